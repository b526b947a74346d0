// The party and item keys of the key handler: swap, equip and use items by slot, ask a
// character to join, leave, give, choose the active member, carry and drop, pool the gold
// and the experience report. Each answers whether the command ends here.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <cstdlib>

namespace vx::screens {
namespace {

// Numbers that the screens' panes and sections are addressed by; the three item commands open this
// section before they ask for a slot.
constexpr int kBottomPanel = 1, kItemsSection = 2;
constexpr int kInventorySlotCount = 40;
constexpr int kGoldField = 10;
// The colour bytes run blue, green, red, so 0x80FFFF is full red and green with half blue.
constexpr int kLightYellow = 0x80FFFF;
constexpr int kNotice = 48;
// Bounds a party in single player only; when connected, AskToJoin counts the party's connections
// instead.
constexpr int kFullParty = 4;
// CarriedCharacter holds three kinds of value: -1 for nothing, 0 to 3 for one of the member's
// companions, and from 4 up a user key plus 4. A value of 7 therefore means user key 3. This 4 is
// separate from kFullParty, though the numbers are equal.
constexpr int kCarriedCharacterBase = 4;
// Currency is a 64-bit whole number with four implied decimals, so 1 point is stored as 10000.
constexpr std::int64_t kCurrencyScale = 10000;

void Message(const std::string& text, int colour = -1) {
    GameLog().qvcharMessage(text, colour);
}
int ActiveIndex() {
    return Party().ActiveCharacter;
}
// Hands out a reference to the party's record, so what the commands change through it is changed
// in the party itself.
CharacterRecord& ActiveMember() {
    return Party().Member(ActiveIndex());
}
std::string Quoted(const std::string& name) {
    return "\"" + vb::RTrim(name) + "\"";
}
std::string Prompt(const std::string& title, const std::string& question, const std::string& tag) {
    return Dialogs().InteractPrompt(title, question, "", tag);
}
// The answer's leading number rounded to an Integer (0 when there is none).
int AnswerNumber(const std::string& answer) {
    // Val reads as far as the text is numeric, so "7abc" gives 7 and stray letters do not raise a
    // conversion error.
    return vb::CInt(vb::Val(answer));
}

} // namespace

// Ends the command on an answer it cannot use, without a message. After a completed swap it
// answers false, so the key handler goes on with the key.
bool PlayKeys::SwapItems() {
    main_.QVActivateDataSection(kBottomPanel, kItemsSection);
    const std::string answer =
        Prompt("Swap Items", "Enter the Item Slots to Swap\r(i.e '12,17')", "TELEPORT");
    const auto comma = answer.find(',');
    // Five characters are enough for the longest valid answer, two slots of two digits and the
    // comma. A comma in first place means that the first slot is missing.
    if (answer.empty() || comma == std::string::npos || answer.size() > 5 || comma == 0) return true;
    const int first = vb::CInt(std::string_view(answer).substr(0, comma));
    const int second = vb::CInt(std::string_view(answer).substr(comma + 1));
    if (first < 1 || first > kInventorySlotCount || second < 1 || second > kInventorySlotCount) return true;
    // The player counts slots from 1 and the swap counts from 0: "12,17" exchanges 11 and 16. The
    // range test above keeps both within 0 to 39.
    qvcharSwapItems(ActiveIndex(), first - 1, second - 1);
    Message("Item swap completed!");
    // Both refreshes come after the swap, so that they work from the new slot order.
    ShopScreens().RefreshItemStore();
    main_.Panes().items.UpdateBuffers();
    return false;
}

void PlayKeys::ShowActiveCharacter() {
    // The shown member can differ from the active one; the switch is made only then, and otherwise
    // the key changes nothing.
    if (Party().ShownCharacter != Party().ActiveCharacter) qvmulSwitchChar(Party().ActiveCharacter);
}

bool PlayKeys::EquipItem() {
    main_.QVActivateDataSection(kBottomPanel, kItemsSection);
    const std::string answer = Prompt("Equip Item", "Enter the Item Slot you wish to Equip", "EQUIPITEM");
    if (answer == "-1" || answer.empty()) return true;
    qvcharEquipItem(ActiveIndex(), vb::CInt(answer));
    return false;
}

bool PlayKeys::UseItem() {
    // Level 0 is the city. The test comes before the prompt, so the player is not asked for a slot
    // that could not be used.
    if (ActiveMember().MazeLevel <= 0) {
        Message("Must be in Dungeon to Use items.");
        return false;
    }
    main_.QVActivateDataSection(kBottomPanel, kItemsSection);
    const std::string answer = Prompt("Use Item", "Enter the Item Slot you wish to Use", "USEITEM");
    if (answer.empty()) return true;
    Service<RuleHooks>().qvcharUseItem(ActiveIndex(), vb::CInt(answer));
    return false;
}

// Connected, this only sends a request to the server. In single player it loads the stored
// character into a new slot behind the last member and then tests it there, so every refusal after
// the load must unload that slot again or the refused character would stay in the party.
bool PlayKeys::AskToJoin() {
    auto& party = Party();
    if (party.Member(0).DeathState != 0) return false;
    auto& users = Users();
    const bool connected = users.MultiplayerMode();
    // One connection on the list does not count as a party; LeaveParty uses the same limit.
    if (connected && users.PartyMemberConnectionIds().size() >= 2) {
        Message("Already in a party!");
        return true;
    }
    // UpperBound is the highest index, not the count: at 2 there are three members and a fourth
    // fits, at 3 the party is full.
    if (!connected && party.UpperBound() + 1 >= kFullParty) {
        Message("Your party is too full!");
        return true;
    }
    // The answer is read as the number of a game user, which serves as the key for the lookups
    // below, and not as a name.
    const int key = AnswerNumber(Prompt("Ask to Join", "Character's Name?", "JOIN"));
    if (key == -1) return true;
    const std::string keyText = std::to_string(key);
    if (connected) {
        if (!HasGameUser(keyText)) {
            Message("Player is gone!");
            return false;
        }
        Message("Attempting to join \"" + GameUser(keyText).CharName + "\"...");
        party.PartyInfo.Leader = keyText;
        LinkToServer().Send(msg::JoinParty{keyText});
        return false;
    }
    // An empty answer also comes out of AnswerNumber as 0, so it ends here before a user is looked
    // up.
    if (key == 0) return true;
    const clsUserInfo& user = GameUser(keyText);
    CharacterRecord stored;
    // A trial read: it stops an unreadable record before a party slot is taken. The record read
    // here is not used further, as the load below fills the slot itself.
    if (QVReadCharacter(user.SaveIndex, stored) == -1) {
        qvMessageBox("Error reading character!", kNotice, "Error!");
        return true;
    }
    const int index = party.UpperBound() + 1;
    const int loaded = QVcharLoadCharacter(user.Name, index, false);
    if (loaded != 0) {
        qvMessageBox("Unknown error" + std::to_string(loaded) + " reading character!", kNotice, "SORRY!");
        return true;
    }
    auto& joiner = party.Member(index);
    for (int m = 0; m < index; ++m) {
        // Neighbouring alignments may travel together: 0 and 1 pass, 0 and 2 do not. The joiner is
        // compared with each earlier member, and one mismatch is enough to refuse.
        if (std::abs(party.Member(m).Alignment - joiner.Alignment) > 1) {
            Message(Quoted(joiner.Name) + " is oppositely aligned to one or more members of the party!");
            qvcharUnload(index);
            return true;
        }
    }
    CopyPartyFields(true);
    if (joiner.DeathState != 0) {
        const int carried = ActiveMember().CarriedCharacter;
        if (monNumMonsters() > 0) {
            Message("Cannot raise character in Combat!");
            qvcharUnload(index);
            return true;
        }
        // Refuses a joiner whom the active member is carrying. The user is looked up only after
        // HasGameUser confirms the key, and the names are compared without trailing blanks. A
        // carried value of 9 stands for user key 5.
        if (carried >= kCarriedCharacterBase &&
            HasGameUser(std::to_string(carried - kCarriedCharacterBase)) &&
            vb::RTrim(GameUser(std::to_string(carried - kCarriedCharacterBase)).Name) ==
                vb::RTrim(joiner.Name)) {
            Message("Drop the character before you raise them!");
            qvcharUnload(index);
            return true;
        }
        // The raise is attempted only with a chance above 0, because the first test
        // short-circuits. The message below belongs to the hopeless case alone; a failed attempt
        // just unloads the joiner.
        if (joiner.RaiseChance <= 0 || !qvcharAttemptRaise(index)) {
            if (joiner.RaiseChance <= 0)
                Message(Quoted(joiner.Name) + " is Dead!  Cast a Resurrect spell on the character" +
                        " to have them re-join!");
            qvcharUnload(index);
            return true;
        }
    }
    const auto& leader = party.Member(0);
    auto& member = party.Member(index);
    // The newcomer takes over member 0's square and facing, so that the party stands in one place,
    // whatever position was stored with the character.
    member.Facing = leader.Facing;
    member.MazeX = leader.MazeX;
    member.MazeZ = leader.MazeZ;
    member.MazeLevel = leader.MazeLevel;
    const std::string memberKey = std::to_string(member.UserKey);
    // The old object under this key goes first, so the new one does not meet it.
    users.DeletePlayerObject(memberKey);
    users.CreatePlayerObject(memberKey);
    qvmulNewCharacter(index);
    // Only a joiner who was already alive gets here during a fight, since a dead one was turned
    // away above. The fight is the one in member 0's group.
    if (monNumMonsters() > 0) qvmulLoadFight(party.Member(0).CellGroup, index);
    return false;
}

void PlayKeys::LeaveParty() {
    auto& users = Users();
    // Without a server the active member alone leaves; with one, the player leaves the party as a
    // connection.
    if (!users.MultiplayerMode()) {
        qvmulCharLeave(ActiveIndex());
        return;
    }
    if (users.PartyMemberConnectionIds().size() > 1)
        Users().LeaveParty();
    else
        Message("You aren't in a party!");
}

void PlayKeys::Give() {
    Users().QVInterfaceGive();
}

void PlayKeys::NextMember() {
    auto& party = Party();
    if (Users().MultiplayerMode() || party.UpperBound() < 1) return;
    // Wraps around: with an upper bound of 2 the order is 0, 1, 2, 0.
    qvmulSwitchChar(party.ActiveCharacter >= party.UpperBound() ? 0 : party.ActiveCharacter + 1);
}

bool PlayKeys::ChooseMember(int keyCode, int shift) {
    int sub = -1;
    // Alt alone always selects a member. Other shift states do so only while monGetGroup reports
    // -1, and Shift alone never does. A false answer leaves the digit to the rest of the key
    // handler.
    const bool free = shift == keys::kAlt || (monGetGroup(sub) == -1 && shift != keys::kShift);
    // Digit 1 is member 0. Only the upper end is tested below, so the caller must pass codes from
    // kDigit1 up.
    const int member = keyCode - keys::kDigit1;
    if (!free || member > Party().UpperBound()) return false;
    qvmulSwitchChar(member);
    return true;
}

void PlayKeys::CarryOrDrop() {
    auto& active = ActiveMember();
    const int carried = active.CarriedCharacter;
    if (carried == -1) {
        Users().QVInterfacePickup();
        return;
    }
    if (carried < kCarriedCharacterBase) {
        // The name is fetched before the companion is removed, while its slot still holds it.
        Message(Quoted(active.Name) + " is no longer carrying " + qvcharGetCompName(ActiveIndex(), carried) +
                ".");
        qvcharRemoveComp(ActiveIndex(), carried);
        DropCarried(ActiveIndex(), true);
        return;
    }
    if (Users().MultiplayerMode()) {
        DropCarried(0);
        DropCarried(ActiveIndex(), true);
        return;
    }
    const int key = carried - kCarriedCharacterBase;
    Message(Quoted(active.Name) + " is no longer carrying " + Quoted(GameUser(std::to_string(key)).Name) +
            ".");
    UpdateCarriedCharacter(key, 0, 0);
    DropCarried(ActiveIndex());
    DropCarried(ActiveIndex(), true);
}

bool PlayKeys::PoolGold() {
    auto& party = Party();
    const auto& leader = party.Member(0);
    // The order matters: the group number is known to be 0 or more before GroupSlot is asked. Only
    // slot 0 of the group decides, and monsters that are not hostile do not prevent pooling.
    if (leader.MazeLevel > 0 && monNumMonsters() > 0 && leader.CellGroup >= 0 &&
        GroupSlot(leader.CellGroup, 0).Hostile == 1) {
        Message("Cannot pool gold while in combat!");
        return true;
    }
    if (party.UpperBound() < 1) {
        Message("Nobody else in party to Pool to!");
        return false;
    }
    auto& receiver = ActiveMember();
    for (int m = 0; m <= party.UpperBound(); ++m) {
        // Without this skip the receiver's own gold would be doubled and then cleared. With 100,
        // 50 and 30 and member 1 active, member 1 ends with 180 and the others with 0.
        if (m == ActiveIndex()) continue;
        receiver.Gold += party.Member(m).Gold;
        party.Member(m).Gold = 0;
    }
    main_.Panes().stats.qvcharStats(true, kGoldField);
    Message("Pool of party's on-hand gold to " + Quoted(receiver.Name) + " completed!");
    return false;
}

void PlayKeys::ExperienceReport() {
    const auto& c = ActiveMember();
    // Experience is Currency; the need and the pin are whole numbers.
    const std::int64_t need = std::int64_t{qvcharGetExp(ActiveIndex())} * kCurrencyScale;
    // Widened to 64 bits before the multiplication, because 300000 points times 10000 no longer
    // fits in 32 bits.
    const std::int64_t pinned = std::int64_t{c.PinnedExperience} * kCurrencyScale;
    std::string text;
    if (c.Experience < need) {
        const int level = c.Guilds.at(static_cast<std::size_t>(c.CurrentGuild)).Level + 1;
        // The difference is passed on still scaled: a need of 1500 points against 1250 leaves
        // 2500000, which stands for 250 points.
        text = "You need " + FormatNumberText(need - c.Experience, false) + " more experience for level " +
               std::to_string(level) + ".";
    } else if (c.Experience == pinned) {
        text = "You are Pinned.";
    } else {
        text = "You need " + FormatNumberText(pinned - c.Experience, false) + " more experience to pin.";
    }
    Message(text, kLightYellow);
}

} // namespace vx::screens
