/*
 * Carries out the choices of the popup menu. RunPopupCommand picks a handler by menu type, and the
 * handler works on the active character, on a slot read from the items pane when the command runs,
 * or on the whole party. Handlers change the shared party records directly or through the rules'
 * functions and ask for the redraws they need. The result travels back to the menu form: certain
 * refusals of the item and companion menus give false, while a command that found nothing to do
 * counts as done and gives true.
 */
#include "client/screens/main/popup_commands.hpp"

#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/monsters/companion_binding.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/automap_annotations.hpp"
#include "client/screens/main/companion_slots.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/stat_pane.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

namespace vx {}

namespace vx::screens {
namespace {

constexpr std::int32_t kQuestionBox = 36;
// Inventory slots run from 0 to 39, the same range that a quick buffer's value reserves for items.
constexpr int kLastInventorySlot = 39;
constexpr int kStatPanel = 0, kResistancesPane = 1, kMiscPane = 3;
constexpr std::int16_t kItemInfoKind = 1;
constexpr int kGoodAlignment = 0;
constexpr int kParalysisCondition = 2;
constexpr int kGoldField = 10;
constexpr int kJoinKey = 'A';

void Message(const std::string& text) {
    GameLog().qvcharMessage(text, -1);
}

int Active() {
    return Party().ActiveCharacter;
}

// Gives the live record, so a write through it changes the party at once. The active number is
// read anew on each call.
CharacterRecord& ActiveMember() {
    return Party().Member(Active());
}

bool Ask(const std::string& question, const std::string& title) {
    return qvMessageBox(question, kQuestionBox, title) == kYes;
}

// ---- type 0: the item menu on the main window's selected slot

// False after a refusal that keeps the menu loaded.
bool DropItem(FrmMain& main, int slot) {
    // A slot past the inventory, or an empty one with a table index below 0, has nothing to drop;
    // that counts as done and lets the menu close.
    if (slot > kLastInventorySlot) return true;
    const auto& entry = ActiveMember().Inventory.at(static_cast<std::size_t>(slot));
    if (entry.TableIndex < 0) return true;
    if (!qvcharIsNotGuildCoded(entry.TableIndex)) {
        Message(kGuildItemKept);
        return false;
    }
    // A negative trade slot means that no slot is on offer, so it must not be compared with the
    // selected one.
    if (Party().TradeSlot >= 0 && Party().TradeSlot == slot) {
        Message(kTradedItemKept);
        return false;
    }
    const std::string name =
        qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
    if (!Ask("Drop the " + name + "?", "Drop Item")) return true;
    // The curse holds an item just while it is equipped; a cursed item that is not worn can be
    // dropped. The test follows the question, so the refusal comes after the player has confirmed.
    if (entry.Equipped == 1 && entry.Cursed != 0) {
        MessageBeep(0);
        Message(kCursedItemKept);
        return false;
    }
    // entry refers into the inventory, so it must not be read as the dropped item after this call.
    // ShowItem then redraws the slot from the changed record.
    qvcharRemoveItem(Active(), slot);
    main.ShowItem(Active(), slot);
    return true;
}

bool ItemCommand(FrmMain& main, int item) {
    const int slot = main.Panes().items.SelectedItem();
    if (slot < 0) return true;
    switch (item) {
    case 0:
        qvcharEquipItem(Active(), slot);
        // Equipping can change the resistances, so their page is activated again if it is the one
        // on show.
        if (main.ActiveStatFrame() == kResistancesPane)
            main.QVActivateDataSection(kStatPanel, kResistancesPane);
        return true;
    case 1:
        // A maze level below 1 means the city. The refusal still returns true, so unlike a refused
        // drop it closes the menu.
        if (ActiveMember().MazeLevel < 1)
            Message(kUseOutsideDungeon);
        else
            Hooks().qvcharUseItem(Active(), slot);
        return true;
    case 2:
        return DropItem(main, slot);
    case 3: {
        const auto& entry = ActiveMember().Inventory.at(static_cast<std::size_t>(slot));
        if (entry.TableIndex < 0) return true;
        // The numbers are handed over before the misc page is activated, so that the page comes up
        // with this item and not the one shown before.
        main.qvcharSetInfo({kItemInfoKind, entry.TableIndex, entry.Alignment, entry.IDLevel, 0, 0});
        main.QVActivateDataSection(kStatPanel, kMiscPane);
        return true;
    }
    default:
        return true;
    }
}

// ---- type 1: the party member menu (the portrait pressed made its member active)

void MemberCommand(int item) {
    switch (item) {
    case 0:
        // Joining goes through the main window's key handling as the key A, so the menu and the
        // keyboard share one route.
        Seams().qvcharProcessKey(kJoinKey, 0);
        break;
    case 1:
        // The active and the shown character can differ, as pressing a portrait changes the active
        // one; the switch is skipped when they already agree.
        if (Party().ShownCharacter != Active()) qvmulSwitchChar(Active());
        break;
    case 2:
        if (Hooks().monNumMonsters() > 0)
            Message(kOptionsInCombat);
        else if (!FrontEnd().ShowPartyOptions())
            Message("The party options are not available.");
        break;
    case 3:
        qvmulCharLeave(Active());
        break;
    default:
        break;
    }
}

// ---- type 2: the automap annotations

void AutomapCommand(int item) {
    // Items 0 and 2 both write an annotation and differ just in the flag they pass. Codes outside
    // 0 to 3 do nothing.
    switch (item) {
    case 0:
        modWriteAnnotation(false);
        break;
    case 1:
        modGetAnnotation(true);
        break;
    case 2:
        modWriteAnnotation(true);
        break;
    case 3:
        modDeleteAnnotation(false);
        break;
    default:
        break;
    }
}

// ---- type 3: the companion menu on the selected slot of the active character

constexpr std::size_t kCompanionNameLength = 15;

void RenameCompanion(int slot) {
    auto& entry = ActiveMember().Companions.at(static_cast<std::size_t>(slot));
    // Renaming ends without a message while monsters are present or when the slot is empty
    // (monster type below 0).
    if (Hooks().monNumMonsters() > 0 || entry.MonsterType < 0) return;
    const std::string answer =
        Dialogs().InteractPrompt("Name " + qvcharGetCompName(Active(), slot), "New Name?", "", "COMPNAME");
    // The answer -1 counts as cancelling, so it cannot become a name; an empty answer is not a
    // cancel.
    if (answer == "-1") return;
    // The stored name has a fixed width of 15: a 20-character answer loses its last five
    // characters, and a 6-character one is filled up with nine more.
    entry.Name =
        PadText(answer.substr(0, std::min(answer.size(), kCompanionNameLength)), kCompanionNameLength);
    qvcharShowCompanions(Active());
}

void DropDeadCompanion(int slot) {
    auto& member = ActiveMember();
    const auto& entry = member.Companions.at(static_cast<std::size_t>(slot));
    // The holder must be free of paralysis and the companion must have exactly 0 hits; a living
    // companion stays where it is.
    if (member.Conditions[kParalysisCondition] != 0 || entry.MonsterType < 0 || entry.Hits != 0) return;
    // The message comes before the removal because the companion's name is looked up through its
    // slot.
    Message("\"" + vb::RTrim(member.Name) + "\" is no longer carrying " + qvcharGetCompName(Active(), slot) +
            ".");
    qvcharRemoveComp(Active(), slot);
    qvcharShowCompanions(Active());
}

// False when refused in the city (the menu stays loaded).
bool KickOutCompanion(int slot) {
    // The city test reads the level of party member 0, not that of the active character.
    if (Party().Member(0).MazeLevel == 0) {
        Message(kKickOutInCity);
        return false;
    }
    const auto& entry = ActiveMember().Companions.at(static_cast<std::size_t>(slot));
    std::string question = "Kick out " + qvcharGetCompName(Active(), slot) + "?";
    if (entry.BindLevel > 0)
        question += "\r\rWARNING: Since the companion is bound, you will risk them turning on you!";
    if (Ask(question, "Kick Out Companion") && entry.MonsterType > 0) {
        // entry is a reference into the record, so the second type test sees what the attack check
        // did to the slot. The companion is removed here just when it did not attack and is still
        // there.
        if (!monCheckCompAttack(Active(), slot, false) && entry.MonsterType > 0)
            qvcharRemoveComp(Active(), slot);
    }
    // The question box took the focus, so it is given back after either answer.
    FocusActiveScreen();
    return true;
}

void AttackCompanion(int slot) {
    const auto& member = ActiveMember();
    if (member.MazeLevel < 1) return;
    if (!Ask("Attack your companion?", "Attack Companion")) return;
    // The refusal needs both sides to be good; if either one is not, the attack goes ahead.
    if (member.Alignment == kGoodAlignment &&
        member.Companions.at(static_cast<std::size_t>(slot)).Alignment == kGoodAlignment) {
        Message(kGoodCompanionSpared);
        return;
    }
    monCheckCompAttack(Active(), slot, true);
}

bool CompanionCommand(FrmMain& main, int slot, int item) {
    // Keeps the slot within the companion places before the handlers index with it; no selection
    // counts as done.
    if (slot < 0 || slot >= kUsedCompanionSlots) return true;
    switch (item) {
    case 0:
        RenameCompanion(slot);
        return true;
    case 1:
        ShowCompanionDetails(main, Active(), slot);
        return true;
    case 2:
        DropDeadCompanion(slot);
        return true;
    case 3:
        return KickOutCompanion(slot);
    case 4:
        AttackCompanion(slot);
        return true;
    default:
        return true;
    }
}

// ---- type 4: the bank menu over the whole party (Currency values)

void BankCommand(FrmMain& main, int item) {
    auto& party = Party();
    auto& active = ActiveMember();
    const char* done = nullptr;
    switch (item) {
    case 0:
        // Each member's gold goes to that member's own account, so the active character plays no
        // special part here.
        for (auto& member : party.PartyCharacters) {
            member.BankGold += member.Gold;
            member.Gold = 0;
        }
        done = "All party members have deposited their gold into their accounts!";
        break;
    case 1:
        for (auto& member : party.PartyCharacters) {
            // The amount is taken out before it is added, which also works when member is the
            // active character. With 100 banked, 50 carried by the active one and 30 by another,
            // the account ends at 180.
            const std::int64_t gold = member.Gold;
            member.Gold = 0;
            active.BankGold += gold;
        }
        done = "All party members have deposited their gold into active character's account!";
        break;
    case 2:
        for (int i = 0; i <= party.UpperBound(); ++i) {
            auto& member = party.Member(i);
            // The active character moves just the carried gold. Going through the general step
            // would add the account to itself and then set it to 0.
            if (i == Active()) {
                active.BankGold += active.Gold;
                active.Gold = 0;
                continue;
            }
            active.BankGold += member.BankGold + member.Gold;
            member.BankGold = 0;
            member.Gold = 0;
        }
        done = "All party members gold has been transfered to active character's account!";
        break;
    default:
        // An unknown item leaves before the message, since done is still null and no gold has
        // moved.
        return;
    }
    Message(done);
    // Both places that show gold are refreshed: the stat page's gold field and the shop's bank
    // figure.
    main.qvcharStats(true, kGoldField);
    ShopScreens().RefreshBankGold();
}

} // namespace

bool RunPopupCommand(FrmMain& main, int type, int item) {
    switch (type) {
    case kPopupItemMenu:
        return ItemCommand(main, item);
    case kPopupMemberMenu:
        MemberCommand(item);
        return true;
    case kPopupAutomapMenu:
        AutomapCommand(item);
        return true;
    case kPopupCompanionMenu:
        // The companion slot comes from the items pane at the time of the command and may be
        // negative; CompanionCommand checks it.
        return CompanionCommand(main, main.Panes().items.SelectedCompanion(), item);
    case kPopupBankMenu:
        BankCommand(main, item);
        return true;
    default:
        return true;
    }
}

} // namespace vx::screens
