/*
 * Runs the give and pickup dialogs for characters of this client and applies the result to the
 * party and user records. Both functions start from the active character, ask for a user key and
 * treat -1 as declined. Giving hands its checked answers to qvcharGiveItemGold, while pickup links
 * carrier and carried itself. Multiplayer mode raises an error before the first prompt.
 */
#include "client/rules/local_give_and_carry.hpp"

#include "client/foundation/error_report.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kParalysed = 2; // condition
constexpr int kLastInventorySlot = 39;
// CarriedCharacter holds -1 for nothing, a value below 4 for a companion, or a user key plus 4:
// key 7 is stored as 11.
constexpr int kCarriedCharacterBase = 4;

std::string Ask(const std::string& title, const std::string& question, const std::string& tag) {
    return Dialogs().InteractPrompt(title, question, "", tag);
}
// The answer's leading number rounded to an Integer (0 when there is none).
int AnswerNumber(const std::string& answer) {
    return vb::CInt(vb::Val(answer));
}
std::string Quoted(const std::string& name) {
    return "\"" + vb::RTrim(name) + "\"";
}

} // namespace

bool GiveInLocalParty() {
    auto& party = Party();
    if (party.TradeSlot != -1) {
        LogMessage("Give of an item already initiated.  Wait for completion...");
        return false;
    }
    const int giver = party.ActiveCharacter;
    // A paralysed giver ends the request with true and no message, unlike the refusals, which
    // return false.
    if (party.Member(giver).Conditions[kParalysed] != 0) return true;
    if (InMultiplayerMode()) RaiseNotAvailable("Giving to another player");
    if (party.UpperBound() < 1) {
        LogMessage("Nobody in party to give to!");
        return false;
    }
    const int key = AnswerNumber(Ask("Give to Character", "Character's Name?", "GIVE"));
    if (key == -1) return false;
    const clsUserInfo& receiver = GameUser(std::to_string(key));
    const std::string title = "Give to \"" + receiver.Name + "\"";
    // The gold answer goes straight to CLng, not through Val as the other two answers do, and
    // keeps the full 32-bit range.
    const std::int32_t gold = vb::CLng(Ask(title, "How much Gold?", "GIVEGOLD"));
    if (gold == -1) return false;
    const int item = AnswerNumber(Ask(title, "Which Item #?", "GIVEITEM"));
    if (item == -1) return false;
    const int slot = item - 1;
    // Item numbers are typed from 1, so 40 means slot 39. An answer of 0 becomes slot -1, which is
    // let through so that gold can be given without an item.
    if (slot < -1 || slot > kLastInventorySlot) {
        LogMessage("Invalid Item Slot!");
        return false;
    }
    qvcharGiveItemGold(giver, GiveTarget{static_cast<int>(receiver.CIIndex)}, receiver.Name, slot, gold);
    return true;
}

bool PickUpLocalCharacter() {
    auto& party = Party();
    const int carrier = party.ActiveCharacter;
    auto& active = party.Member(carrier);
    if (active.Conditions[kParalysed] != 0 || active.DeathState != 0) return true;
    if (active.CarriedCharacter != -1) {
        LogMessage("You need to drop who/what you are currently carrying in order to pick up somebody else!");
        return false;
    }
    if (InMultiplayerMode()) RaiseNotAvailable("Picking up another player's character");
    const int key = AnswerNumber(Ask("Pickup Character", "Character's Name?", "PICKUP"));
    if (key == -1) return false;
    const std::string keyText = std::to_string(key);
    clsUserInfo& target = GameUser(keyText);
    if (target.Carried > -1) {
        LogMessage(Quoted(target.CharName) + " is already being carried!");
        return false;
    }
    CharacterRecord stored;
    // The record's contents are not used afterwards; the read only proves that the character can
    // be loaded, and a failure raises before any carrying state changes.
    if (QVReadCharacter(target.SaveIndex, stored) != 0)
        vb::Raise(vb::ErrObjectRequired, "The character cannot be read");
    // The choice dialog pumps events: what the carrier holds may have changed meanwhile.
    const int held = active.CarriedCharacter;
    // The load was refused earlier if anything was held, so this branch only handles what was
    // gained during the prompt. The value is copied first because the steps below clear the
    // carrier's load.
    if (held != -1) {
        if (held < kCarriedCharacterBase) {
            LogMessage(Quoted(active.Name) + " is no longer carrying " + qvcharGetCompName(carrier, held) +
                       ".");
            qvcharRemoveComp(carrier, held);
        } else {
            LogMessage(Quoted(active.Name) + " is no longer carrying " +
                       Quoted(GameUser(std::to_string(held - kCarriedCharacterBase)).Name) + ".");
            UpdateCarriedCharacter(held - kCarriedCharacterBase, 0, 0);
        }
        DropCarried(carrier, true);
    }
    // The link is kept on both sides and must be set together: the carrier stores the offset key,
    // the carried user stores the carrier's party index, where -1 means free.
    active.CarriedCharacter = static_cast<std::int16_t>(key + kCarriedCharacterBase);
    target.Carried = static_cast<std::int16_t>(carrier);
    // The carried character's player object is deleted under the same key that was used to look up
    // the user.
    Users().DeletePlayerObject(keyText);
    LogMessage(Quoted(active.Name) + " is now carrying " + Quoted(target.Name) + ".");
    qvcharShowCharry();
    return true;
}

} // namespace vx
