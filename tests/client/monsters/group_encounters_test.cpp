// Entering a group's area alone and connected, and the encounter that follows: library,
// mood and fear, join offers and the announcement. Draws are scripted and counted.
#include <gtest/gtest.h>

#include "client/data/info_files.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_records.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/records/records_service.hpp"
#include "tests/client/monsters/encounter_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using monstertest::EncounterTest;

constexpr std::array<float, 3> kAtParty{0, 0, 0};
// A lone monster of a steady level-1 kind fears a member of no guild level one point for
// every 30 hits the member has.
constexpr int kHitsPerFear = 30;

// The tests script the random numbers and then check how many were drawn, so a roll added, dropped
// or moved in the encounter code shows up here even when the outcome stays the same. Meet lays out
// one group, a single call to monCheckGroupInfo runs the whole encounter, and the checks read the
// coloured lines, the group slot and the draw count.
class GroupEncountersTest : public EncounterTest {
  protected:
    // Group `group`'s first sub-group: `count` of a new kind, in sight unless `hidden`.
    int Meet(int alignment, int count, std::int16_t hostile, bool hidden = false, int group = 1) {
        // Adding the group number gives the kinds of different groups different numbers: 11 for
        // group 1, 12 for group 2.
        const int kind = AddAlignedKind("Orc", static_cast<std::int16_t>(10 + group), alignment);
        vx::GroupSlot(group, 0) = SubGroup(kind, count);
        // The assignment above replaces the whole slot, so the mood has to be written after it or
        // it would be lost.
        vx::GroupSlot(group, 0).Hostile = hostile;
        Figures(0, count, hidden, group);
        return kind;
    }
    // The kind neither timid nor fearless: its fear is the member's strength as it stands.
    static void Steady(int kind) {
        // The record is a copy. Without the write back through SetMonsterKind the changed
        // temperament would never reach the table.
        vx::MonsterRecord k = vx::MonsterKind(kind);
        k.Temperament = 1;
        vx::SetMonsterKind(kind, k);
    }
    // A server answer carries four sub-group images. The last three are blank here, so a stored
    // answer counts as one group in the announcement.
    static std::array<std::u16string, 4> Images(const vx::MonsInfo& first) {
        return {vx::MonsInfoUnits(first), vx::MonsInfoUnits(vx::BlankMonsInfo()),
                vx::MonsInfoUnits(vx::BlankMonsInfo()), vx::MonsInfoUnits(vx::BlankMonsInfo())};
    }
    // Expected lines start with their colour number, -1 for these two. The plural follows the
    // count: 1 gives "1 Group of monsters!", 2 gives "2 Groups of monsters!".
    static std::vector<std::string> Announcement(int groups) {
        return {"-1 ---", "-1 An Encounter!  " + std::to_string(groups) + " Group" + (groups > 1 ? "s" : "") +
                              " of monsters!"};
    }
};

// The stolen gold of 50000 and the chest round of 2 act as markers. An entry that goes ahead turns
// them into 0 and -1, as the next test shows, so finding both unchanged proves the call left
// before touching any state.
TEST_F(GroupEncountersTest, OutsideTheDungeonNothingHappens) {
    for (const int level : {0, 2}) {
        Leader().MazeLevel = static_cast<std::int16_t>(level);
        vx::Party().CombatActions[0].StolenGold = 50000;
        vx::monCheckGroupInfo(1, kAtParty);
        EXPECT_EQ(vx::Party().CombatActions[0].StolenGold, 50000) << level;
        EXPECT_EQ(vx::Party().ChestRounds[0], 2) << level;
        EXPECT_TRUE(WindowCalls().empty()) << level;
        EXPECT_EQ(vx::Groups().PendingGroup, 0) << level;
    }
}

TEST_F(GroupEncountersTest, AloneTheStoredGroupIsAnnouncedAtOnce) {
    Meet(2, 2, 1);
    vx::Party().CombatActions[0].StolenGold = 50000; // the last group's theft is lost
    // One number is enough. The kind has alignment 2, so no mood roll is taken, and the party's
    // single member costs one fear roll.
    vb::ScriptRandom({0.5f});
    vx::monCheckGroupInfo(1, kAtParty);

    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
    EXPECT_EQ(vx::Party().CombatActions[0].StolenGold, 0);
    // Only the first window call is pinned: the combat timer must stop before anything else is
    // asked of the window.
    EXPECT_EQ(WindowCalls().front(), "SetCombatTimer 0");
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement(1));
    EXPECT_EQ(vx::Groups().PendingGroup, 1);
    EXPECT_TRUE(vx::Groups().PendingGroupReady);
    EXPECT_FALSE(vx::monWaitingForGroup());
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 1) << "evil kind, no neutral roll";
    EXPECT_TRUE(ChestPanelDrawn());
    // This check ends the test on failure, because the lines below index the first record.
    ASSERT_EQ(records_->monsterLibraryRecords.size(), 1u) << "the sighting";
    EXPECT_EQ(records_->monsterLibraryRecords[0].subGroupImage, vx::MonsInfoImage(vx::GroupSlot(1, 0)));
    EXPECT_EQ(records_->monsterLibraryRecords[0].killed, 0);
    EXPECT_EQ(records_->monsterLibraryRecords[0].third, -1);
    EXPECT_EQ(records_->monsterLibraryRecords[0].character, 0);
    EXPECT_EQ(vb::RandomDraws(), 1u) << "only the fear roll";
    EXPECT_TRUE(link_.sent.empty());
    // GoogleTest evaluates the streamed message only when the check fails, and then the list holds
    // at least one report, so front() is not reached on an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// The library marks a counted sighting in the sub-group's record; the marked sub-group is left
// out of the library when the party meets it again, so its monsters are counted once.
TEST_F(GroupEncountersTest, TheLibraryCountsASightingOnce) {
    const int kind = Meet(2, 2, 1);
    vx::LibraryRecord never;
    never.Knowledge = -1;
    // The table is sized after Meet has added its kind, so the entry read at the end exists. A
    // knowledge of -1 stands for a kind never seen, and the sighting has to raise it to 1 or more.
    vx::Tables().MonsterLibrary.assign(static_cast<std::size_t>(vx::Tables().monsters.MonsterCount), never);
    vx::RecordsService library;
    // This replaces the recording fake with the real records service. The slot is declared after
    // the service, so it is destroyed first and the service outlives its registration.
    vx::ScopedService<vx::WorldRecordsLink> slot{library};
    vb::ScriptRandom({0.5f, 0.5f});
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_EQ(vx::GroupSlot(1, 0).NoLibrary, 1);
    EXPECT_TRUE(vx::monGetGroupMonsters(1)) << "met again";
    const auto& entry = vx::Tables().MonsterLibrary.at(static_cast<std::size_t>(kind));
    EXPECT_GE(entry.Knowledge, 1);
    // The count is kept in units of kCurrencyScale. Two monsters seen once give 2 units; counting
    // the second meeting too would give 4.
    EXPECT_EQ(entry.Count, 2 * vb::kCurrencyScale);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// Neither sub-group is in sight, yet both are announced and the chest panel is drawn.
TEST_F(GroupEncountersTest, AMonsterOutOfSightIsCountedButNotRecorded) {
    Meet(2, 1, 0, true);
    const int other = AddAlignedKind("Rat", 20, 2);
    // Slot 1 is skipped on purpose. The announcement says 2 groups, so filled slots are counted
    // and the highest slot number does not matter.
    vx::GroupSlot(1, 2) = SubGroup(other, 3);
    Figures(2, 3, true);
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement(2));
    EXPECT_TRUE(ChestPanelDrawn());
}

// With no monsters the group still becomes ready. Only the two announcement lines are left out.
TEST_F(GroupEncountersTest, AGroupWithoutMonstersAnnouncesNothing) {
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_TRUE(dungeon_.ColouredLines().empty());
    EXPECT_TRUE(vx::Groups().PendingGroupReady);
}

TEST_F(GroupEncountersTest, ADeadLeaderHearsOnlyThatItIsDead) {
    Meet(2, 1, 0);
    Leader().DeathState = 1;
    vx::monCheckGroupInfo(1, kAtParty);
    // Comparing the whole list also proves that the announcement is missing, although the group
    // holds a monster.
    EXPECT_EQ(dungeon_.ColouredLines(), std::vector<std::string>{"-1 You are dead..."});
}

struct AreaCase {
    const char* name;
    int standingKind, enteredKind;
    // Goes into LastStepLevel. With 1 the standing cell's step sound plays; -1 counts as a change
    // of level and keeps it silent.
    int lastStepLevel;
    std::vector<int> waves;
    std::string description;
};

TEST_F(GroupEncountersTest, TheAreaTellsItsTextOrPlaysItsSound) {
    // The text sits at index 2, the number of the group being entered. The expected description
    // has two spaces added at its end.
    SealFile("VEXMORInfoDungeon.VXD", vx::WriteInfoFileData({"", "", "A cold hall."}));
    const AreaCase cases[] = {
        {"info text", 0, 11, 1, {}, "A cold hall.  "},
        {"entry sound", 0, 12, 1, {2}, "kept"},
        {"step sound of the standing cell", 4, 0, 1, {44}, "kept"},
        {"no step sound after a change of level", 4, 0, -1, {}, "kept"},
    };
    // Integer 12 of a definition selects what the area does, integer 14 the wave it plays. The
    // standing area holds wave 44 and the entered one wave 2, so the wave heard tells which area
    // played it. In these cases 11 shows the text, 12 plays on entry and 4 plays on a step.
    for (const AreaCase& c : cases) {
        Definition(1).SetIntegerAt(12, static_cast<std::int16_t>(c.standingKind));
        Definition(1).SetIntegerAt(14, 44);
        Definition(2).SetIntegerAt(12, static_cast<std::int16_t>(c.enteredKind));
        Definition(2).SetIntegerAt(14, 2);
        vx::Movement().LastStepLevel = static_cast<std::int16_t>(c.lastStepLevel);
        // Set again in each round, or the text of the first case would still be there when the
        // later ones expect "kept".
        vx::Movement().AreaDescription = "kept";
        sound_.calls.clear();
        vx::monCheckGroupInfo(2, kAtParty);
        EXPECT_EQ(sound_.Sounds("VXSPlayWave"), c.waves) << c.name;
        EXPECT_EQ(vx::Movement().AreaDescription, c.description) << c.name;
    }
}

TEST_F(GroupEncountersTest, ConnectedTheServerIsAskedAndOneWaitMarkShows) {
    vx::Flags().Connected = true;
    Meet(2, 2, 1);
    // Meet has already stored monsters for this group, but a connected client does not use them:
    // it asks the server and announces nothing until the answer comes.
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_EQ(link_.sent,
              (std::vector<std::vector<std::string>>{{"36", "1", "0", "1"}, {"36", "1", "2", "1"}}));
    EXPECT_TRUE(vx::monWaitingForGroup());
    EXPECT_TRUE(dungeon_.ColouredLines().empty());
    ASSERT_EQ(mv_.areas.size(), 1u);
    EXPECT_EQ(mv_.areas.begin()->second.texture, 7) << "SWAIT";
    EXPECT_EQ(mv_.areas.begin()->second.rect, (std::array<float, 4>{0.1f, 0.8f, 0.2f, 0.9f}));

    // The party walks on before the answer: the new wait mark replaces the old one.
    Leader().CellGroup = 2;
    vx::monCheckGroupInfo(2, kAtParty);
    // Two areas were made but one remains, so the first wait mark was removed and not just
    // covered.
    EXPECT_EQ(mv_.AreasMade(), 2);
    EXPECT_EQ(mv_.areas.size(), 1u);

    // The answer for the group left behind is stored and sets up nothing.
    vx::MonsInfo late = SubGroup(0, 2);
    late.Hostile = 1;
    // An answer for a group other than the awaited one is accepted, with true as its result, but
    // the wait for group 2 goes on.
    EXPECT_TRUE(vx::monReceiveGroupState(1, Images(late), 0.25f));
    EXPECT_TRUE(dungeon_.ColouredLines().empty());
    EXPECT_TRUE(vx::monWaitingForGroup());

    // The awaited answer: the mark goes and the encounter is set up, the server's mood kept.
    Figures(0, 1, false, 2);
    vx::MonsInfo first = SubGroup(0, 1);
    first.Hostile = 1;
    // Taken just before the answer, so the check below covers only the draws this one call makes.
    const auto draws = vb::RandomDraws();
    EXPECT_TRUE(vx::monReceiveGroupState(2, Images(first), 0.5f));
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement(1));
    EXPECT_FALSE(vx::monWaitingForGroup());
    EXPECT_EQ(vb::RandomDraws(), draws) << "no mood or fear roll when connected";
    // Looks for the wait mark's texture instead of demanding an empty list, so areas of another
    // kind may remain.
    for (const auto& [area, shown] : mv_.areas)
        EXPECT_NE(shown.texture, 7);
}

TEST_F(GroupEncountersTest, AnAnswerAfterTheWaitWasGivenUpSetsUpNothing) {
    vx::Flags().Connected = true;
    vx::monCheckGroupInfo(1, kAtParty);
    // Giving up removes the mark and ends the wait at once, without any answer from the server.
    vx::monCancelGroupWait();
    EXPECT_TRUE(mv_.areas.empty());
    EXPECT_FALSE(vx::monWaitingForGroup());
    vx::MonsInfo first = SubGroup(AddAlignedKind("Orc", 10, 2), 1);
    Figures(0, 1);
    EXPECT_TRUE(vx::monReceiveGroupState(1, Images(first), 0.5f));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 1) << "stored all the same";
    EXPECT_TRUE(dungeon_.ColouredLines().empty());
}

// Group 0 means no area. Even when connected, nothing is sent for it, so no wait can begin that no
// answer would end.
TEST_F(GroupEncountersTest, OutsideEveryAreaNothingIsAwaited) {
    for (const bool connected : {false, true}) {
        vx::Flags().Connected = connected;
        Leader().CellGroup = 0;
        vx::monCheckGroupInfo(0, kAtParty);
        EXPECT_FALSE(vx::monWaitingForGroup()) << connected;
        EXPECT_TRUE(mv_.areas.empty()) << connected;
        EXPECT_TRUE(link_.sent.empty()) << connected;
    }
}

struct JoinCase {
    const char* name;
    // The offers are the sub-group's JoinCount before the party arrives. They stand when the kind
    // shares the character's alignment or is neutral (1), and its level is not above the level in
    // the current guild. A kind of level 2 still joins at guild level 2; one of level 3 does not,
    // and its count falls to 0.
    int kindAlignment, activeAlignment, kindLevel, guildLevel, offers;
    int standing; // the offers left
    std::vector<std::string> messages;
};

TEST_F(GroupEncountersTest, JoinOffersStandOnlyForTheRightAlignmentAndLevel) {
    const JoinCase cases[] = {
        {"same alignment", 0, 0, 2, 2, 2, 2, {"8 2 Orcs offer to 'j'oin."}},
        {"a neutral kind", 1, 2, 1, 1, 1, 1, {"8 1 Orc offers to 'j'oin."}},
        {"good kind, evil character", 0, 2, 1, 5, 2, 0, {}},
        {"kind above the guild level", 1, 1, 3, 2, 2, 0, {}},
    };
    for (const JoinCase& c : cases) {
        // Clears the figures of the case before, so that only this round's two are present.
        vx::ResetMonsterObjects(3);
        const int kind = AddAlignedKind("Orc", 10, c.kindAlignment, c.kindLevel);
        vx::GroupSlot(1, 0) = SubGroup(kind, 2);
        vx::GroupSlot(1, 0).Hostile = 0;
        vx::GroupSlot(1, 0).JoinCount = static_cast<std::int16_t>(c.offers);
        Figures(0, 2);
        Leader().Alignment = static_cast<std::int16_t>(c.activeAlignment);
        Leader().CurrentGuild = 3;
        // The level counts only for the guild named by CurrentGuild, so both have to point to
        // guild 3.
        Leader().Guilds[3].Level = static_cast<std::int16_t>(c.guildLevel);
        dungeon_.Clear();
        sound_.calls.clear();
        vx::monCheckGroupInfo(1, kAtParty);
        EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, c.standing) << c.name;
        std::vector<std::string> expected = Announcement(1);
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(dungeon_.ColouredLines(), expected) << c.name;
        // Wave 182 goes with the offer line: once when an offer stands, not at all otherwise.
        EXPECT_EQ(sound_.Sounds("VXSPlayWave"),
                  c.messages.empty() ? std::vector<int>{} : std::vector<int>{182})
            << c.name;
    }
}

struct MoodCase {
    const char* name;
    int leaderAlignment, kindAlignment;
    bool alwaysPeaceful;
    std::vector<float> rolls;
    std::int16_t hostile;
    // One draw is the fear roll, taken whatever the mood turns out to be. A neutral kind adds the
    // mood roll before it, which makes two: 0.39 ends peaceful, 0.40 already ends hostile.
    std::uint64_t draws;
};

TEST_F(GroupEncountersTest, TheMoodOfAHostileGroupAlone) {
    const MoodCase cases[] = {
        {"good meets good", 0, 0, false, {0.99f}, 0, 1},
        {"evil meets evil", 2, 2, false, {0.0f}, 1, 1},
        {"neutral kind, 40 percent peaceful", 2, 1, false, {0.39f, 0.99f}, 0, 2},
        {"neutral kind, 60 percent hostile", 2, 1, false, {0.40f, 0.99f}, 1, 2},
        {"a peaceful kind", 2, 2, true, {0.99f}, 0, 1},
    };
    for (const MoodCase& c : cases) {
        vx::ResetMonsterObjects(3);
        vx::MonsterRecord kind = Kind("Orc", 10);
        kind.Figure = monstertest::kWalkerTexture;
        kind.Alignment = static_cast<std::uint8_t>(c.kindAlignment);
        kind.AlwaysPeaceful = c.alwaysPeaceful ? 1 : 0;
        vx::GroupSlot(1, 0) = SubGroup(AddKind(kind), 1);
        vx::GroupSlot(1, 0).Hostile = 1;
        Figures(0, 1);
        Leader().Alignment = static_cast<std::int16_t>(c.leaderAlignment);
        // Resets the draw counter too, so each case is compared with its own number of draws.
        vb::ResetRandom();
        vb::ScriptRandom(c.rolls);
        vx::monCheckGroupInfo(1, kAtParty);
        EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, c.hostile) << c.name;
        EXPECT_EQ(vb::RandomDraws(), c.draws) << c.name;
    }
}

// A mood of 0 on arrival skips both rolls. The kind is neutral, so in a hostile group it would
// have cost two draws.
TEST_F(GroupEncountersTest, APeacefulGroupIsNotRolledAgain) {
    Meet(1, 1, 0);
    Leader().Hits = 30 * 150; // a fear any roll would show
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 0);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement(1)) << "no fear line";
}

TEST_F(GroupEncountersTest, FearWordsByHowMuchTheMonstersFear) {
    const std::pair<int, const char*> words[] = {{25, "slightly wary"}, {26, "fairly wary"},
                                                 {50, "fairly wary"},   {75, "extremely wary"},
                                                 {100, "afraid"},       {101, "very afraid"}};
    // The pairs fix two borders exactly: 25 is still "slightly wary" and 26 is not, 100 is still
    // "afraid" and 101 is "very afraid". The hits are 30 times the fear, at most 3030, which fits
    // the 16-bit field.
    for (const auto& [fear, word] : words) {
        vx::ResetMonsterObjects(3);
        Steady(Meet(2, 1, 1));
        Leader().Hits = static_cast<std::int16_t>(kHitsPerFear * fear);
        vb::ScriptRandom({0.0f}); // a roll of 1: below every fear here
        dungeon_.Clear();
        vx::monCheckGroupInfo(1, kAtParty);
        // One fear line comes before the two lines of the announcement. The frightened group also
        // turns peaceful, as the last check shows.
        ASSERT_EQ(dungeon_.ColouredLines().size(), 3u) << fear;
        EXPECT_EQ(dungeon_.ColouredLines()[0],
                  std::string("8 One or more creature(s) seem to be ") + word + " of you.");
        EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 0) << fear;
    }
}

TEST_F(GroupEncountersTest, EveryCharacterIsTestedForFear) {
    vx::Party().PartyCharacters.resize(3);
    vx::Party().Member(0).Name = "Ann";
    vx::Party().Member(1).Name = "Bram";
    vx::Party().Member(2).Name = "Cil";
    Steady(Meet(2, 1, 1));
    // A fear of 1 never shows (the roll is at least 1); a fear above the roll does.
    const int fears[] = {60, 1, 101};
    for (int m = 0; m < 3; ++m)
        vx::Party().Member(m).Hits = static_cast<std::int16_t>(kHitsPerFear * fears[m]);
    // One number for each member in party order. Ann's 60 lies above the roll from 0.5, Bram's 1
    // does not exceed the lowest roll of 1, and Cil's 101 is above even the roll from 0.99. So Ann
    // and Cil get a line, named in quotes where a lone character is called "you".
    vb::ScriptRandom({0.5f, 0.0f, 0.99f});
    vx::monCheckGroupInfo(1, kAtParty);
    EXPECT_EQ(dungeon_.ColouredLines()[0], "8 One or more creature(s) seem to be extremely wary of \"Ann\".");
    EXPECT_EQ(dungeon_.ColouredLines()[1], "8 One or more creature(s) seem to be very afraid of \"Cil\".");
    EXPECT_EQ(dungeon_.ColouredLines().size(), 4u);
    EXPECT_EQ(vb::RandomDraws(), 3u) << "one fear roll for each member";
}

// The view reaches another group's area: its monsters get their figures there.
TEST_F(GroupEncountersTest, TheViewsGroupCallbackMakesTheFiguresOfTheGroupItReaches) {
    vx::GroupSoundServices groups;
    vx::ScopedService<vx::MonsterGroupServices> groupsSlot{groups};
    vx::GroupGenerationServices generation;
    vx::ScopedService<vx::GroupGenerationHooks> generationSlot{generation};
    // Two cells and a sub-group of two: the callback alone has to make both figures, since none
    // are placed beforehand.
    SetGroupCells(2, {{3, 3, 1}, {4, 3, 1}});
    vx::GroupSlot(2, 0) = SubGroup(AddFigureKind("Bat", 12, 1), 2);
    vx::VXVGroupCallback(2, nullptr, 1);
    EXPECT_EQ(Chain(2, 0).size(), 2u);
    vx::ResetViewBridge();
}

// ---- a step in a peaceful group's area

struct RouseCase {
    const char* name;
    std::int16_t hostile; // the group's mood before the step
    int attackingSub;     // the sub-group that attacks on moves; -1 none
    int partyCellGroup;   // the group of the cell the party stepped into
    bool roused;
};

class RouseOnStep : public GroupEncountersTest, public testing::WithParamInterface<RouseCase> {};

// The rouse needs three things at once: a mood of 0, a sub-group flagged to attack on moves, and
// the party standing in a cell of this group. Each unroused case below breaks exactly one of them.
TEST_P(RouseOnStep, APeacefulGroupWithAnAttackerTurnsOnThePartyInItsArea) {
    const RouseCase& k = GetParam();
    Meet(2, 2, k.hostile);
    // Any slot's flag will do. The later case flags slot 2 while the monsters stand in slot 0, and
    // slot 0 is still the one whose mood turns to 1.
    if (k.attackingSub >= 0) vx::GroupSlot(1, k.attackingSub).AttacksOnMove = 1;
    SetCellGroups(k.partyCellGroup);
    vx::monRouseOnStep(1);
    // The condition groups as (roused or already hostile) ? 1 : 0. A group that was hostile before
    // stays so, but the timer is left alone.
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, k.roused || k.hostile != 0 ? 1 : 0);
    // The combat timer rests while the group strikes first; the fight's lists follow.
    const std::vector<std::string> calls = WindowCalls();
    if (k.roused) {
        // The range below reads two elements, so a shorter list has to stop the test here.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
                  (std::vector<std::string>{"SetCombatTimer 0", "SetCombatTimer 1"}));
    } else {
        EXPECT_TRUE(calls.empty());
    }
}

// The names become part of the test names, where GoogleTest accepts no spaces, hence the
// run-together words.
INSTANTIATE_TEST_SUITE_P(Steps, RouseOnStep,
                         testing::Values(RouseCase{"FirstSubAttacks", 0, 0, 1, true},
                                         RouseCase{"LaterSubAttacks", 0, 2, 1, true},
                                         RouseCase{"NoSubAttacksOnMoves", 0, -1, 1, false},
                                         RouseCase{"AlreadyHostile", 1, 0, 1, false},
                                         RouseCase{"PartyOutsideTheArea", 0, 0, 2, false}),
                         vxtest::ParamName());

} // namespace
