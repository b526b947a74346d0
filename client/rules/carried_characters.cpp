/*
 * Keeps a member's CarriedCharacter, the shared carry link key and the carry line in step with
 * each other. qvcharGetCarry picks a dead companion and hands over to qvcharShowCharry, which
 * checks the active member's carry and writes the line. DropCarried ends the carrying of a
 * character and calls back into qvcharShowCharry, and CarryBusy stops that circle.
 * UpdateCarriedCharacter moves the body along with the leader, through the stored record in single
 * player and through a message in multiplayer. The link key has to stay filled until the last
 * message of a carry is sent, because the senders read it at that moment.
 */
#include "client/rules/carried_characters.hpp"

#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";

// 999 is the carry link only in a multiplayer game; in single player it is the key of the
// character in slot 995 like any other carried character.
bool IsCarryLink(std::int16_t carried) {
    return carried == kCarryLink && InMultiplayerMode();
}

void CombatLine(const std::string& text) {
    DungeonScreen().AddCombatMessage(text, 8);
}

// Raises the subscript error for a slot outside the array, such as the -1 of a member carrying
// nothing, which the cast below would turn into a huge index.
CompanionEntry& Slot(CharacterRecord& c, int slot) {
    if (slot < 0 || slot >= kCompanionSlots) vb::Raise(vb::ErrSubscript);
    return c.Companions[static_cast<std::size_t>(slot)];
}

// Clears CarryBusy however qvcharShowCharry ends.
struct CarryBusyGuard {
    ~CarryBusyGuard() { CarryBusy() = false; }
};

} // namespace

bool& CarryBusy() {
    static bool busy = false;
    return busy;
}

namespace {
// A call ended by an error before it clears its flag leaves it set; a fresh run has none.
void ClearCarryBusy() {
    CarryBusy() = false;
}
} // namespace
VX_GAME_STATE_PART(Session, Rules, "carry busy flag", ClearCarryBusy)

void qvcharGetCarry(int index) {
    RunReported(kModule, "qvcharGetCarry", [&] {
        auto& party = Party();
        auto& c = party.Member(index);
        bool changed = false;
        // A member carrying a character (4 and above) does not give it up for a companion: the
        // choice is skipped, and the second loop drops the companions at 0 hits.
        if (c.CarriedCharacter < 4) {
            int best = -1;
            for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
                auto& e = Slot(c, slot);
                if (e.MonsterType < 0 || e.Hits >= 1) continue;
                // Hits may have fallen below 0; they are set to 0 because the dropping loop
                // further down looks for exactly 0.
                e.Hits = 0;
                // The comparison is strict, so the lower slot wins a tie: with maximum hits of 12,
                // 20 and 20 in slots 0 to 2, best goes from 0 to 1 and stays there.
                if (best == -1) {
                    best = slot;
                } else if (e.MaxHits > Slot(c, best).MaxHits) {
                    CombatLine(QuotedName(c.Name) + " dropped " +
                               qvcharGetCompName(index, c.CarriedCharacter) + " to carry " +
                               qvcharGetCompName(index, slot) + ".");
                    best = slot;
                }
            }
            if (best >= 0) changed = true;
            // A body that is already carried is not announced a second time, but changed is set
            // above, so the companion display is still refreshed.
            if (best >= 0 && best != c.CarriedCharacter) {
                const std::string name = qvcharGetCompName(index, best);
                const int size = MonsterFields(Slot(c, best).MonsterType).Size;
                // A body may be one size larger than its carrier's race: for a race of size 2, a
                // companion of size 3 is carried and one of size 4 is removed.
                if (size - RaceRow(c.Race).Size >= 2) {
                    qvcharRemoveComp(index, best);
                    CombatLine(index == party.ShownCharacter
                                   ? name + " was too big to carry."
                                   : vb::Trim(c.Name) + ", " + name + " was too big to carry.");
                } else {
                    c.CarriedCharacter = static_cast<std::int16_t>(best);
                    CombatLine(index == party.ActiveCharacter
                                   ? "You are now carrying " + name + "."
                                   : vb::Trim(c.Name) + ", you are now carrying " + name + ".");
                    // The user's companion objects are keyed by the slot number as text, so slot 2
                    // is looked up as "2"; a slot without an object is passed over.
                    auto& user = MemberUser(index);
                    if (const auto found = user.Companions.find(std::to_string(best));
                        found != user.Companions.end())
                        DeleteCompanionObject(user, found->second);
                }
            }
        }
        // Has to follow the choice above, since the chosen body is spared only by its slot number
        // in CarriedCharacter.
        for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
            const auto& e = Slot(c, slot);
            if (e.MonsterType < 0 || e.Hits != 0 || slot == c.CarriedCharacter) continue;
            const std::string name = qvcharGetCompName(index, slot);
            qvcharRemoveComp(index, slot);
            changed = true;
            CombatLine(index == party.ActiveCharacter ? "You had to drop " + name + "."
                                                      : QuotedName(c.Name) + " had to drop " + name + ".");
        }
        if (changed) qvcharShowCompanions(index);
        qvcharShowCharry();
    });
}

void qvcharShowCharry() {
    // A nested call, reached through DropCarried below, leaves here before a guard exists; a guard
    // made earlier would clear the flag while the outer call still needs it.
    if (CarryBusy()) return;
    CarryBusy() = true;
    const CarryBusyGuard guard;
    RunReported(kModule, "qvcharShowCharry", [&] {
        auto& party = Party();
        const int a = party.ActiveCharacter;
        auto& c = party.Member(a);
        if (IsCarryLink(c.CarriedCharacter)) {
            QVcharQVUpdateCarryInfo();
        } else {
            if (c.CarriedCharacter >= 0 && c.CarriedCharacter <= 3) {
                const auto& e = Slot(c, c.CarriedCharacter);
                // A companion with hits again is no longer a body, so the carry simply ends.
                if (e.Hits > 0 && e.MonsterType >= 0)
                    c.CarriedCharacter = -1;
                else if (e.MonsterType == -1)
                    DropCarried(a, true);
            }
            if (a == party.ShownCharacter) {
                std::string line;
                if (c.CarriedCharacter > 3) {
                    // User keys are stored raised by 4 to keep clear of companion slots 0 to 3:
                    // key 7 is carried as 11. A user who is no longer dead is dropped and the line
                    // stays empty.
                    auto& user = GameUser(c.CarriedCharacter - 4);
                    if (user.Dead() > 0)
                        line = "Carrying \"" + user.Name + "\"";
                    else
                        DropCarried(a);
                } else if (c.CarriedCharacter >= 0) {
                    const std::string name = vb::Trim(Slot(c, c.CarriedCharacter).Name);
                    line = name.empty() ? "Carrying " + qvcharGetCompName(a, c.CarriedCharacter) + "."
                                        : "Carrying \"" + name + "\".";
                }
                MainPanes().SetCarryLine(line);
            }
        }
        MainPanes().RefreshCarryLine();
    });
}

// Failures end in a report here instead of reaching the caller, so DropCarried goes on to release
// the body even when its record could not be stored. In multiplayer the arguments play no part:
// the target is the shared link.
void UpdateCarriedCharacter(int key, int raiseChance, int raiseKind) {
    try {
        const auto& leader = Party().Member(0);
        if (InMultiplayerMode()) {
            const std::string link = GameUsersData().CarryLinkKey;
            // A leader whose DeathState is not 0 is the carried side of the link, so it has no
            // carrier's position to send.
            if (link.empty() || !HasGameUser(link) || leader.DeathState != 0) return;
            LinkToServer().Send(msg::PickUpRequest{link, msg::PickUpAction::CarrierMoved,
                                                   msg::Record<6>{LeaderPositionBytes()}});
            return;
        }
        auto& user = GameUser(key);
        CharacterRecord r;
        // A record that could not be read is never written back over the stored one.
        if (QVReadCharacter(user.SaveIndex, r) != 0)
            vb::Raise(vb::ErrDeviceIo, "the carried character could not be read");
        r.MazeX = leader.MazeX;
        r.MazeZ = leader.MazeZ;
        r.MazeLevel = leader.MazeLevel;
        // A chance of 0 leaves a raise already pending in the record as it is; DropCarried relies
        // on this when it stores the last position.
        if (raiseChance > 0) {
            r.RaiseChance = static_cast<std::int16_t>(raiseChance);
            r.RaiserName = PadText(vb::RTrim(leader.Name), 30);
            r.RaiseKind = static_cast<std::int16_t>(raiseKind);
            user.Raise = static_cast<std::int16_t>(raiseChance);
        }
        // The user in memory follows the record, with other axis names: its Y takes the maze level
        // and its Z takes MazeZ.
        user.SetGroup(leader.CellGroup);
        user.SetLocationX(leader.MazeX);
        user.SetLocationY(leader.MazeLevel);
        user.SetLocationZ(leader.MazeZ);
        r.CellGroup = leader.CellGroup;
        r.MazeLevel = leader.MazeLevel;
        if (QVWriteCharacter(user.SaveIndex, r) != 0)
            vb::Raise(vb::ErrDeviceIo, "the carried character could not be written");
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' updating Character Carried!");
    }
}

bool DropCarried(int index, bool quiet) {
    bool dropped = false;
    RunReported(kModule, "DropCarried", [&] {
        auto& party = Party();
        auto& c = party.Member(index);
        if (c.CarriedCharacter == -1) return;
        if (c.CarriedCharacter >= 4) {
            // Stores or sends the last position while the link is still filled. For a carry link
            // the key passed is 999 - 4 = 995, which the multiplayer branch does not read.
            UpdateCarriedCharacter(c.CarriedCharacter - 4, 0, 0);
            auto& link = GameUsersData().CarryLinkKey;
            if (party.UpperBound() == 0) {
                if (IsCarryLink(c.CarriedCharacter)) {
                    LogMessage(link.empty()
                                   ? "You are no longer carrying the dead character..."
                                   : "You are no longer carrying \"" + GameUser(link).CharName + "\".");
                    // Reads the link key for its target, so it must come before link.clear()
                    // below.
                    SendDropChar();
                    if (HasGameUser(link)) {
                        GameUser(link).Carried = -1;
                        Users().CreatePlayerObject(link);
                    }
                } else {
                    auto& user = GameUser(c.CarriedCharacter - 4);
                    LogMessage("You are no longer carrying \"" + user.Name + "\".");
                    user.Carried = -1;
                    Users().CreatePlayerObject(user.Key);
                }
            } else {
                if (quiet) return;
                auto& user = GameUser(c.CarriedCharacter - 4);
                LogMessage(QuotedName(c.Name) + " is no longer carrying \"" + user.Name + "\".");
                user.Carried = -1;
            }
            // Cleared before the redraw; otherwise qvcharShowCharry would still find the old carry
            // and could turn back to DropCarried.
            c.CarriedCharacter = -1;
            link.clear();
        }
        qvcharShowCharry();
        QVcharQVUpdateCarryInfo();
        dropped = true;
    });
    return dropped;
}

void QVcharQVUpdateCarryInfo() {
    auto& link = GameUsersData().CarryLinkKey;
    if (link.empty()) {
        MainPanes().SetCarryLine("");
        return;
    }
    // A pick-up waiting for its answer names no user yet; its answer completes it.
    if (link.front() == '*') return;
    // The linked user is gone. Forgetting the key makes the next call take the empty branch above
    // and blank the line.
    if (!HasGameUser(link)) {
        link.clear();
        return;
    }
    const std::string name = GameUser(link).CharName;
    // One link key serves both ends of a carry; the first member's DeathState tells whether this
    // player is the body or the bearer.
    const bool carried = Party().Member(0).DeathState != 0;
    MainPanes().SetCarryLine((carried ? "Carried by " : "Carrying ") + name);
}

std::vector<std::uint8_t> LeaderPositionBytes() {
    const auto& l = Party().Member(0);
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t v : {l.MazeX, l.MazeZ, l.MazeLevel}) {
        // The unsigned copy keeps the bit pattern of a negative value for the split: 300 is sent
        // as 44, 1 and -1 as 255, 255.
        const auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

void SendDropChar() {
    LinkToServer().Send(msg::PickUpRequest{GameUsersData().CarryLinkKey, msg::PickUpAction::Drop,
                                           msg::Record<6>{LeaderPositionBytes()}});
}

} // namespace vx
