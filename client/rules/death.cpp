/*
 * Carries a character through death and back. qvcharSetDead records the death, and qvcharIsDead
 * then deals with its results: companions, carried characters and orders go, and a party of one
 * gets the dead screen and the chance of being raised. A raise through a waiting raiser or the
 * morgue ends in qvcahrIsNotDead, which saves the record and returns the player to the city or the
 * dungeon. qvcharSetDead has to come first, since qvcharIsDead ignores the living, and DeathBusy
 * keeps the leader's handling from starting again while it runs.
 */
#include "client/rules/death.hpp"

#include <cmath>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/winapi/windows.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";
constexpr int kConstitution = 3;

void RefreshStatPanel() {
    MainPanes().RefreshStats(false, 50);
}

// Int(Rnd x 100): a whole number from 0 to 99.
int RollPercent() {
    return static_cast<int>(std::floor(vb::Rnd() * 100.0F));
}

void ListWhatIsInSight() {
    RebuildGameUsers();
    MazeRules().QVmazLookAround();
}

// Clears the busy flag however qvcharIsDead ends.
struct DeathBusyGuard {
    ~DeathBusyGuard() { DeathBusy() = false; }
};

// The morgue of the city: the fee, the offer, the payment and the roll. Returns when the
// character stays dead; calls qvcahrIsNotDead on success.
void OfferMorgue(int index) {
    auto& c = Party().Member(index);
    // A body from the rock gets no offer, so neither a fee nor a roll takes place.
    if (c.DeathState == kDeathRock) {
        AskMessageBox(
            "You are in the morgue.  However, since you were pulled from Rock, they can't help you.", 64,
            "Morgue");
        return;
    }
    const std::int32_t fee =
        InMultiplayerMode() ? qvcharGetRaiseCost(Users().OwnConnectionId()) : qvcharGetRaiseCost(c.UserKey);
    // The fee is whole gold; the text and the comparison take it as a Currency amount.
    const vb::Currency feeAmount = vb::CCur(static_cast<double>(fee));
    MessageBeep(0);
    std::string text =
        "A small fee of " + FormatNumberText(feeAmount, false) + " is required for your Resurrection.";
    // Gold in hand and in the bank count together. A fee of 500 against 200 and 300 is still paid
    // by the character; only a larger fee goes to the guild.
    const bool guildPays = feeAmount > vb::CurAdd(c.Gold, c.BankGold);
    if (guildPays)
        text += "\rHowever, since you are COMPLETELY BROKE, your guild offers to pay for your resurrection."
                "\rIs this acceptable?";
    else
        text += "\rDo you wish to pay?";
    text += "\rChance of success is " + std::to_string(qvcharGetRaisePercent(-1, -1)) + "%.";
    if (AskMessageBox(text, 36, "Welcome to the morgue!") != 6) {
        ListWhatIsInSight();
        return;
    }
    // The guild's case skips the purchase altogether. Otherwise the fee is taken before the roll,
    // so a failed raise still costs it.
    if (!guildPays && !qvcharBuy(fee)) {
        AskMessageBox("Not Enough Gold!", 48, "Sorry!");
        return;
    }
    if (RollPercent() > qvcharGetRaisePercent(-1, -1)) {
        AskMessageBox("Raise Failed!", 48, "Raise Info");
        return;
    }
    Service<SoundServices>().VXSPlayWaveObject(11);
    AskMessageBox("Success!", 48, "Raise Info");
    DungeonPlay().ShowWaitButton(false);
    // A reference into the record: every change below acts on the stored Constitution at once.
    auto& con = c.Attributes[kConstitution];
    // Must be tested before DeathState is cleared, which would lose the kind of death.
    if (c.DeathState == kDeathStoned) {
        --con;
        qvcharStatRaiseMessage(index, kConstitution, -1);
    }
    c.DeathState = 0;
    qvcharAddAge(false, index, 54, 0);
    Service<WorldRecordsLink>().WriteGuildLogEntry(index, c.CurrentGuild,
                                                   QuotedName(c.Name) + " was resurrected in the morgue.");
    c.Hits = 1;
    c.SpellPoints = 1;
    const float r = vb::Rnd() * 100.0F;
    // The lower the Constitution, the likelier the loss: at 8 the limit is 18, so about 18 draws
    // in 100 cost a point; from 13 up the limit is negative and nothing is lost. A point already
    // taken for being stoned counts here.
    if (r < static_cast<float>(50 - 4 * con)) {
        LogMessage("MORGUE: You lost a point of Constitution during the raise.");
        --con;
    }
    const std::int16_t floor = RaceRow(c.Race).StatMinimum[kConstitution];
    // Both losses together cannot push the value under the race's minimum: from a minimum of 5 it
    // may drop to 3 and is set back to 5.
    if (con < floor) con = floor;
    // Runs after the last change to Constitution, so the items are checked against the final
    // value.
    qvcharCheckItems(index, true);
    // Comes last because it saves the record, with the cleared death state, the hits and the
    // attributes already set.
    qvcahrIsNotDead(index);
    RefreshStatPanel();
}

} // namespace

bool& DeathBusy() {
    static bool busy = false;
    return busy;
}

namespace {
// A call ended by an error before it clears its flag leaves it set; a fresh run has none.
void ClearDeathBusy() {
    DeathBusy() = false;
}
} // namespace
VX_GAME_STATE_PART(Session, Rules, "death busy flag", ClearDeathBusy)

void qvcharSetDead(int index, int kind) {
    RunReported(kModule, "qvcharSetDead", [&] {
        auto& leader = Party().Member(0);
        auto& c = Party().Member(index);
        // Only the first death counts: a second call leaves the kind, the death count and the
        // guild log alone.
        if (c.DeathState != 0) return;
        Service<SoundServices>().VXSPlayWaveObject(1, c.Sex);
        if (kind == kDeathRock) {
            // The cell is marked only when neither disorientation value is set, and it is taken
            // from the leader's position, while the cell group below uses the character's own.
            if (c.Disoriented[0] == 0 && c.Disoriented[1] == 0) {
                // A death outside the maze (a teleport below the last level) has no cell to mark.
                auto& maze = MazeRules();
                const int cell = maze.QVCurrentDataPosition(leader.MazeX, leader.MazeZ, leader.MazeLevel);
                if (cell > 0) maze.SetCellState(cell, kCellStateBodyInRock);
            }
            if (c.MazeLevel > 0) {
                // Worked out again from the position, so the stored group matches the cell the
                // character died in.
                c.CellGroup =
                    static_cast<std::int16_t>(MazeRules().GetCellGroup(c.MazeX, c.MazeZ, c.MazeLevel));
            } else {
                // A level of 0 or below is stored as 0 with no cell group.
                c.MazeLevel = 0;
                c.CellGroup = -1;
            }
        }
        c.Hits = 0;
        c.DeathState = static_cast<std::int16_t>(kind);
        // The statistic is a Currency, so adding the scale constant raises it by exactly one.
        c.Statistics[1] = vb::CurAdd(c.Statistics[1], vb::kCurrencyScale);
        // A disoriented character does not know the level, so the log line leaves it out.
        Service<WorldRecordsLink>().WriteGuildLogEntry(
            index, c.CurrentGuild,
            c.Disoriented[0] != 0
                ? QuotedName(c.Name) + " died somewhere in the dungeon."
                : QuotedName(c.Name) + " died on level " + std::to_string(c.MazeLevel) + ".");
    });
}

void qvcharIsDead(int index, bool noOffers) {
    auto& party = Party();
    // An index outside the party or a living character is ignored before the busy flag is touched.
    if (index < 0 || index > party.UpperBound() || party.Member(index).DeathState == 0) return;
    if (DeathBusy() && index == 0) return;
    DeathBusy() = true;
    const DeathBusyGuard guard;
    RunReported(kModule, "qvcharIsDead", [&] {
        if (InMultiplayerMode()) {
            Users().LeaveParty();
            Users().SendPlayerMovement(0, 12);
            Users().SendPlayerMovement(0, 9);
        }
        DungeonPlay().ClearDungeonTexts();
        for (int slot = 0; slot < 4; ++slot)
            qvcharRemoveComp(index, slot);
        {
            auto& c = party.Member(index);
            // Values from 4 up hold another character's user key plus 4, so 7 means key 3. That
            // character is told it is no longer carried; values 0 to 3 are companion slots,
            // already cleared by the removals above.
            if (c.CarriedCharacter >= 4) {
                const int key = c.CarriedCharacter - 4;
                UpdateCarriedCharacter(key, 0, 0);
                if (HasGameUser(std::to_string(key))) GameUser(key).Carried = -1;
            }
        }
        DropCarried(index, true);
        qvcharShowCharry();
        party.CombatActions[static_cast<std::size_t>(index)].StolenGold = 0;
        qvcharResetSpecial(index);
        // Saved after the companions, the carried load and the special state are gone, so the
        // stored record matches.
        SaveCharacterRecord(index);
        if (Dialogs().ChoiceDialogLoaded()) {
            // The dialog stays open, refreshed, when it serves another active member; otherwise it
            // closes.
            if (party.UpperBound() > 0 && index != party.ActiveCharacter) {
                Dialogs().RefreshChoiceDialog();
            } else {
                Dialogs().HideChoiceDialog();
                DoMPEvents();
            }
        }
        DoMPEvents();
        // The party may have shrunk during the event handling, so the index is checked and the
        // member looked up again.
        if (index > party.UpperBound()) return;
        auto& c = party.Member(index);
        // In a larger party the others play on: only the dead mark and the list change, with no
        // dead screen and no offer.
        if (party.UpperBound() > 0) {
            if (HasGameUser(std::to_string(c.UserKey))) GameUser(c.UserKey).SetDead(c.DeathState);
            MainPanes().UpdatePartyList();
            return;
        }
        // A party of one: the dead screen.
        DungeonPlay().ShowDeadScreen();
        RulesEnvironment& environment = Environment();
        environment.monShowMonsters(-1);
        environment.monShowChest();
        environment.monShowMood();
        environment.monShowCursor();
        RefreshStatPanel();
        // The state was non-zero on entry; if the steps since have cleared it, the death is
        // recorded again so the texts below have a kind to go by.
        if (c.DeathState == 0) qvcharSetDead(index, kDeathDead);
        if (c.DeathState == kDeathRock) DungeonPlay().ShowDeadLabel(std::string(DeathStateNames[7]));
        DungeonPlay().SetWaitButtonPicture(c.MazeLevel < 1 ? 1702 : 1700);
        if (c.DeathState == kDeathRock) {
            LogMessage("You are Dead.  You must be summoned out of the Rock before you can be resurrected.");
        } else {
            DungeonPlay().ClearDungeonText(1);
            DungeonPlay().ShowWaitButton(true);
            LogMessage(InMultiplayerMode()
                           ? "You are Dead.  You may be resurrected by the morgue or a character, "
                             "or wait for rescue, or run another character."
                           : "You are Dead.  You may be resurrected by the morgue or a character, wait for "
                             "rescue, or run another character.");
        }
        DungeonPlay().RefreshDungeon();
        // The dead screen is complete at this point; the flag only holds back the raise attempt
        // and the morgue.
        if (noOffers) return;
        // A raiser's chance left on the record is tried before the morgue. A failure uses it up
        // and blanks the raiser's name, and the save keeps it from being tried again later.
        if (c.DeathState > 0 && c.RaiseChance > 0) {
            if (qvcharAttemptRaise(index)) {
                qvcahrIsNotDead(index);
                return;
            }
            c.RaiseChance = 0;
            c.RaiserName = PadText(" ", 30);
            SaveCharacterRecord(index);
        }
        // The morgue serves only level 0, the city; a body in the dungeon just gets its
        // surroundings listed.
        if (c.MazeLevel != 0) {
            ListWhatIsInSight();
            return;
        }
        OfferMorgue(index);
    });
}

// The caller must have cleared DeathState already, because this only saves and displays what the
// record holds.
void qvcahrIsNotDead(int index) {
    RunReported(kModule, "qvcahrIsNotDead", [&] {
        if (InMultiplayerMode()) Users().SendPlayerMovement(0, 10);
        if (Dialogs().ChoiceDialogLoaded()) Dialogs().HideChoiceDialog();
        DoMPEvents();
        SaveCharacterRecord(index);
        RefreshStatPanel();
        RebuildGameUsers();
        const auto& c = Party().Member(index);
        // In the city there is no maze view to rebuild, so the dungeon steps are skipped.
        if (c.MazeLevel < 1) {
            DungeonPlay().ReturnToCity();
            return;
        }
        DungeonPlay().ResumeDungeon();
        const auto& leader = Party().Member(0);
        auto& maze = MazeRules();
        maze.QVmazLookAround();
        // The step is checked at the leader's level, and the view is redrawn last so that it shows
        // the outcome.
        maze.QVmazCheckStep(leader.MazeLevel, 0);
        maze.mazRefreshView();
    });
}

} // namespace vx
