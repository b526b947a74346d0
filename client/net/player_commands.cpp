// The give, pick-up and raise commands while connected: the player chooses another player's
// character in the choice dialog and the request goes to that player's client through the
// server; its answer completes it.
#include <string>

#include "client/foundation/error_report.hpp"
#include "client/net/client_link.hpp"
#include "client/net/player_requests.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/local_give_and_carry.hpp"
#include "client/rules/open_requests.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMultiPlayer";
constexpr int kParalysed = 2; // condition
constexpr int kLastInventorySlot = 39;

std::string Ask(const std::string& title, const std::string& question, const std::string& tag) {
    return Dialogs().InteractPrompt(title, question, "", tag);
}

// An empty answer and "-1" both count as a cancelled dialog.
bool Declined(const std::string& answer) {
    return answer.empty() || answer == "-1";
}

// Set while a give is handed over (the choice dialog pumps events meanwhile).
bool& GiveInProgress() {
    static bool busy = false; // not game state: set only while one give is handed over
    return busy;
}

// Clears the flag on every way out of the scope, an exception included; a flag left set would
// refuse all later gives.
struct GiveGuard {
    GiveGuard() { GiveInProgress() = true; }
    ~GiveGuard() { GiveInProgress() = false; }
};

} // namespace

// Asks for the receiver, the gold and the item in turn, and hands over only when all three are
// answered. True does not prove that something was given: a paralysed character also ends the
// command with true.
bool GiveToPlayer() {
    bool done = false;
    RetryOrReport(kModule, "QVInterfaceGive", [&] {
        // Reset inside the body as well, so that a repeated run cannot return the result of an
        // earlier one.
        done = false;
        auto& party = Party();
        if (GiveInProgress()) {
            LogMessage("Still waiting for previous give to complete!");
            return;
        }
        // -1 means that no item is waiting in a trade.
        if (party.TradeSlot != -1) {
            LogMessage("Give of an item already initiated.  Wait for completion...");
            return;
        }
        if (party.Member(party.ActiveCharacter).Conditions[kParalysed] != 0) {
            done = true;
            return;
        }
        if (GameUsersData().users.empty()) {
            LogMessage("Nobody in game to give to!");
            return;
        }
        const std::string key = Ask("Give to Character", "Character's Name?", "GIVE");
        if (Declined(key) || !HasGameUser(key)) return;
        const std::string name = GameUser(key).CharName;
        const std::string title = "Give to \"" + name + "\"";
        const std::int32_t gold = vb::CLng(Ask(title, "How much Gold?", "GIVEGOLD"));
        if (gold == -1) return;
        const int item = vb::CInt(vb::Val(Ask(title, "Which Item #?", "GIVEITEM")));
        if (item == -1) return;
        // Players count items from 1, the inventory from 0. Answer 40 gives slot 39, the last one,
        // and 41 is refused. Answer 0 gives slot -1, which is let through so that gold can be
        // given without an item; answer -1 has already ended the command above.
        const int slot = item - 1;
        if (slot < -1 || slot > kLastInventorySlot) {
            LogMessage("Invalid Item Slot!");
            return;
        }
        const GiveGuard guard;
        qvcharGiveItemGold(0, GiveTarget{key}, name, slot, gold);
        done = true;
    });
    return done;
}

// Only sends the request; the carrying itself waits for the other client's answer. A paralysed or
// dead character ends the command with true and no dialog.
bool PickUpPlayer() {
    bool done = false;
    RetryOrReport(kModule, "QVInterfacePickup", [&] {
        done = false;
        auto& active = Party().Member(Party().ActiveCharacter);
        if (active.Conditions[kParalysed] != 0 || active.DeathState != 0) {
            done = true;
            return;
        }
        // -1 means nobody is being carried; a character carries one at a time.
        if (active.CarriedCharacter != -1) {
            LogMessage(
                "You need to drop who/what you are currently carrying in order to pick up somebody else!");
            return;
        }
        const std::string key = Ask("Pick up Dead Character", "Pickup Who?", "PICKUP");
        if (Declined(key)) return;
        // The name is looked up ahead of the send, so a key without a user stops the command here.
        const std::string name = GameUser(key).CharName;
        LogMessage("Attempting to pick up " + name + "...");
        // Noted before the request goes out. The asterisk sets it apart from a plain key: user 7
        // is stored as "*7".
        GameUsersData().CarryLinkKey = "*" + key;
        LinkToServer().Send(msg::PickUpRequest{key, msg::PickUpAction::PickUp, {}});
        done = true;
    });
    return done;
}

// RaiseByChoice does the choosing and calls back with the chosen key and spell record; the
// callback replaces the local raise with a request to the other player's client.
bool RaisePlayer(int caster, int spell) {
    return RaiseByChoice(caster, spell, [caster](const std::string& key, const SpellRecord& record) {
        // A key that names nobody ends the command before anything is sent.
        (void)GameUser(key).CharName;
        LinkToServer().Send(msg::RaiseRequest{key, record.Number});
        // The request carries just the key and the spell number, so the caster is recorded on this
        // side.
        RecordRaiseRequest(key, caster, 0, 0);
        return true;
    });
}

} // namespace vx

namespace vx {

void NetUsersLink::CheckSingleParty() {
    if (MultiplayerMode()) vx::CheckSingleParty();
}

// Needs no mode test of its own, because SendLeaveParty returns at once while not connected.
void NetUsersLink::LeaveParty() {
    SendLeaveParty();
}

void NetUsersLink::ProcessPartyMove() {
    vx::ProcessPartyMove();
}

std::vector<std::int32_t> NetUsersLink::PartyMemberConnectionIds() {
    return vx::PartyMemberConnectionIds();
}

// The same command serves both modes: between players through the server, or between the
// characters of the local party.
bool NetUsersLink::QVInterfaceGive() {
    return MultiplayerMode() ? GiveToPlayer() : GiveInLocalParty();
}

bool NetUsersLink::QVInterfacePickup() {
    return MultiplayerMode() ? PickUpPlayer() : PickUpLocalCharacter();
}

// Without a callback RaiseByChoice handles the raise locally.
bool NetUsersLink::QVInterfaceRaise(int character, int spell) {
    return MultiplayerMode() ? RaisePlayer(character, spell) : RaiseByChoice(character, spell);
}

} // namespace vx
