#include "client/spells/location_spells.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/spells/party_spell_fixture.hpp"
#include "tests/support/halt_recorder.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace spelltest {
namespace {

using vx::Party;

// Two casters stand at column 10, row 10, facing east (2). Member 0 casts, so tests that move or
// turn the caster change Member(0).
class LocationSpellTest : public PartySpellTest {
  protected:
    void SetUp() override {
        PartySpellTest::SetUp();
        MakeCasters(2);
        for (int i = 0; i < 2; ++i) {
            Member(i).MazeX = 10;
            Member(i).MazeZ = 10;
            Member(i).Facing = 2;
        }
        AddPartyUsers();
        // Drops what the setup itself recorded, so that a test finds just the calls of its own
        // casts.
        party_.calls.clear();
    }
    // A cast by member 0 of a spell with the effect code.
    vx::SpellCast Cast(int effect, int level = 10, int spellLevel = 1) {
        // level is the power of the cast, spellLevel the level in the spell's own record; the
        // chest spells' chance depends on both. The closing 7 is the group the cast comes from: a
        // fetched character ends up in it, and the chest spells work on its treasure.
        auto s = Plain("Spell " + std::to_string(effect), effect);
        s.Level = static_cast<std::int16_t>(spellLevel);
        vx::SpellCast cast{0, AddSpellRecord(s), level_, caster_, 7};
        cast.level = level;
        cast.effect = effect;
        return cast;
    }
    std::int16_t level_ = 0;
    std::int16_t caster_ = -1;
};

TEST_F(LocationSpellTest, DepthAndFacingTellAndFindTheParty) {
    for (int i = 0; i < 2; ++i)
        Member(i).Disoriented = {-1, -1, -1};
    // The user entry keeps its own mark for a lost facing beside the one in the character; the
    // facing spell has to clear both.
    vx::GameUser(1).Automap[2] = -1;

    auto depth = Cast(12);
    EXPECT_TRUE(vx::RunLocationSpell(depth));
    EXPECT_TRUE(depth.announced);
    auto facing = Cast(13);
    EXPECT_TRUE(vx::RunLocationSpell(facing));
    EXPECT_TRUE(facing.announced);

    // Disoriented holds level, location and facing in that order, with -1 for lost. Depth clears
    // the first and Facing the third, for both members although only member 0 cast. The location
    // stays lost, so the position line still begins with "Lost" and just its "?" turns into "E".
    EXPECT_EQ(party_.dungeonLines, (std::vector<std::string>{"You are on level 1.", "You are facing East."}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Member(i).Disoriented, (std::array<std::int16_t, 3>{0, -1, 0})) << i;
    EXPECT_EQ(vx::GameUser(1).Automap[2], 0);
    EXPECT_EQ(breathDungeon_.Calls("AddDungeonText 0"),
              (std::vector<std::string>{"AddDungeonText 0 -1 -1 (Lost on 1) ? [ 2 ]",
                                        "AddDungeonText 0 -1 -1 (Lost on 1) E [ 2 ]"}))
        << "the position line shows what the party now knows";
}

// The caster stands at column 10, row 10 of level 1.
TEST_F(LocationSpellTest, LocateTellsTheWayByTheCastersFacing) {
    struct Case {
        const char* what;
        int facing, column, level, row;
        const char* line;
    };
    // Uma stands 2 columns further and 1 row lower. Rows grow to the north, so for a caster facing
    // east the 2 columns are forward and the lower row is 1 to the right; facing west turns both
    // signs around. Down is the difference of the levels: 4 - 1 gives 3, still within range, while
    // level 5 is 4 away and too far. Level 0 is the city and gets its own line before any distance
    // counts.
    const Case cases[] = {
        {"facing east", 2, 12, 1, 9, "\"Uma\" is right 1, forward 2, and down 0."},
        {"facing north", 1, 12, 1, 9, "\"Uma\" is right 2, forward -1,  and down 0."},
        {"facing south", 3, 12, 2, 9, "\"Uma\" is right -2, forward 1, and down 1."},
        {"facing west", 4, 12, 4, 9, "\"Uma\" is right -1, forward -2, and down 3."},
        {"four levels away", 2, 12, 5, 9, "\"Uma\" is too far away to locate."},
        {"in the city", 2, 12, 0, 9, "\"Uma\" is in the city."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Member(0).Facing = static_cast<std::int16_t>(c.facing);
        AddUser("30", "Uma", -1, c.column, c.level, c.row);
        // The dialog answers with the key of the chosen user, not with a name.
        party_.answers = {"30"};
        party_.dungeonLines.clear();
        auto cast = Cast(14);
        // A target that is too far away or in the city still counts as a completed cast.
        EXPECT_TRUE(vx::RunLocationSpell(cast));
        EXPECT_EQ(party_.dungeonLines, std::vector<std::string>{c.line});
    }
    EXPECT_EQ(party_.prompts.back(), "Cast \"Spell 14\" | Locate Who? | LOCATE");

    // Without a target the spell returns false, unlike the cases above, where even a disappointing
    // answer returns true.
    for (const char* answer : {"-1", "31"}) { // cancelled; the character left
        party_.answers = {answer};
        auto cast = Cast(14);
        EXPECT_FALSE(vx::RunLocationSpell(cast));
    }
}

TEST_F(LocationSpellTest, MultiplayerFetchAsksTheTargetsClient) {
    // In a multiplayer game the spell does not move the target itself; it sends a request with the
    // target's key and the spell's index.
    party_.multiplayerGame = true;
    AddUser("30", "Uma", -1, 3, 1, 3);
    AddUser("31", "Vik", -1, 3, 2, 3);
    AddUser("32", "Wes", -1, 3, 9, 3); // beyond the last level
    struct Case {
        const char* answer;
        int partyLevel;
        const char* line; // nullptr: the message went out
    };
    // A target is in reach on the party's own level, or when it is beyond the last level and the
    // party stands on the last, here 3: Wes on level 9 can be fetched from level 3. Vik on level 2
    // is out of reach from level 1. Key 33 belongs to no user.
    const Case cases[] = {
        {"30", 1, nullptr},
        {"31", 1,
         "Character is out of reach!  You must either be on the same level as target character, or as close "
         "as "
         "possible!"},
        {"32", 3, nullptr},
        {"33", 1, "Character doesn't exist anymore!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Member(0).MazeLevel = static_cast<std::int16_t>(c.partyLevel);
        party_.answers = {c.answer};
        party_.dungeonLines.clear();
        party_.sent.clear();
        auto cast = Cast(15);
        // Out of reach or gone, the cast still returns true and counts as announced; of the
        // outcomes here, just the cancelled dialog at the end returns false.
        EXPECT_TRUE(vx::RunLocationSpell(cast));
        EXPECT_TRUE(cast.announced);
        if (c.line == nullptr) {
            EXPECT_EQ(party_.sent, std::vector<std::string>{"24~!:" + std::string(c.answer) +
                                                            "~!:" + std::to_string(cast.spell) + "~!:-1"});
        } else {
            EXPECT_TRUE(party_.sent.empty());
            EXPECT_EQ(party_.dungeonLines, std::vector<std::string>{c.line});
        }
    }
    party_.answers = {"-1"};
    auto cancelled = Cast(15);
    EXPECT_FALSE(vx::RunLocationSpell(cancelled));
}

// Single-player fetch works on the character file.
class FetchTest : public LocationSpellTest {
  protected:
    // Builds an empty character file in a temporary system folder. The folders and the owner value
    // are set first because the character file is looked up and encrypted with them; the
    // encryption below uses the same 77.
    void SetUp() override {
        LocationSpellTest::SetUp();
        vx::Folders().systemFolder = dir_.folder();
        vx::Folders().currentSystemFolder = "Test/";
        std::filesystem::create_directories(dir_.path() / "Test");
        vx::System().SystemOwnerValue = 77;
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, (dir_.path() / "Test" / vx::kCharacterFileName).string());
        vb::UseMemoryImage(fn, vx::CharacterFileImage::Empty().bytes());
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
    }
    // Files are closed here, while dir_ still exists: members are destroyed only after TearDown
    // has run.
    void TearDown() override {
        vb::CloseAllFiles();
        LocationSpellTest::TearDown();
    }
    // Stores a character on `level` and gives it a user entry under `key`; its slot.
    int Stored(const std::string& key, const std::string& name, int level) {
        // The stored place (2, 2) and group 1 differ from the party's (10, 10) and group 7, so a
        // successful fetch is visible in these fields.
        vx::CharacterRecord r;
        r.Name = vx::PadText(name, 30);
        r.MazeLevel = static_cast<std::int16_t>(level);
        r.MazeX = 2;
        r.MazeZ = 2;
        r.CellGroup = 1;
        // SaveCharacterRecord takes an index into the party, so the party is replaced for a moment
        // by this one record and put back afterwards. The slot has to be read before that, as it
        // is found on the temporary member.
        auto party = Party().PartyCharacters;
        Party().PartyCharacters = {r};
        EXPECT_EQ(vx::SaveCharacterRecord(0), 0);
        const int slot = Party().Member(0).Slot;
        Party().PartyCharacters = party;
        // SaveIndex ties the user to the stored record; the fetch gets from the answered key to
        // the file's slot through it.
        AddUser(key, name, -1, 2, level, 2).SaveIndex = static_cast<std::int16_t>(slot);
        return slot;
    }
    vxtest::TempDir dir_;
};

TEST_F(FetchTest, WithinReachTheStoredCharacterAndItsFigureComeToTheParty) {
    const int slot = Stored("40", "Uma", 1);
    party_.answers = {"40"};
    party_.calls.clear();
    auto cast = Cast(15);
    ASSERT_TRUE(vx::RunLocationSpell(cast));

    vx::CharacterRecord stored;
    // The record is read back from the file, since a fetch must change the stored character as
    // well as the user entry checked below. A result of 0 means the read succeeded.
    ASSERT_EQ(vx::QVReadCharacter(slot, stored), 0);
    EXPECT_EQ(stored.MazeX, 10);
    EXPECT_EQ(stored.MazeZ, 10);
    EXPECT_EQ(stored.MazeLevel, 1);
    EXPECT_EQ(stored.CellGroup, 7);
    const auto& u = vx::GameUser(40);
    EXPECT_EQ(u.Group(), 7);
    EXPECT_EQ(u.LocationX(), 10);
    EXPECT_EQ(u.LocationZ(), 10);
    // The figure is made anew where the party stands; the look around that follows redraws
    // the figures of everyone in the area.
    const auto deleted = std::find(party_.calls.begin(), party_.calls.end(), "DeletePlayerObject 40");
    // These two checks stop the test before an end iterator could be dereferenced below.
    ASSERT_NE(deleted, party_.calls.end());
    ASSERT_NE(std::next(deleted), party_.calls.end());
    EXPECT_EQ(*std::next(deleted), "CreatePlayerObject 40");
    EXPECT_EQ(party_.dungeonLines.back(), "Fetch of \"Uma\" was successful!");
    EXPECT_TRUE(cast.announced);
}

TEST_F(FetchTest, ReachIsTheSameLevelOrBeyondTheLastFromTheLast) {
    struct Case {
        int storedLevel, partyLevel;
        bool reached;
    };
    // Level 3 is the last one. A character stored on level 5 is beyond it and comes to a party on
    // 3, taking the party's level; a party on 2 cannot reach it. Being just one level apart, as
    // with 2 and 1, is not enough.
    const Case cases[] = {{2, 1, false}, {5, 3, true}, {5, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedLevel);
        const int slot = Stored("41", "Vik", c.storedLevel);
        Member(0).MazeLevel = static_cast<std::int16_t>(c.partyLevel);
        party_.answers = {"41"};
        party_.dungeonLines.clear();
        auto cast = Cast(15);
        // As in a multiplayer game, a target out of reach still leaves the cast completed; the
        // wording of the line differs.
        ASSERT_TRUE(vx::RunLocationSpell(cast));
        vx::CharacterRecord stored;
        ASSERT_EQ(vx::QVReadCharacter(slot, stored), 0);
        EXPECT_EQ(stored.MazeLevel, c.reached ? c.partyLevel : c.storedLevel);
        if (!c.reached) {
            EXPECT_EQ(party_.dungeonLines.back(), "\"Vik\" is not within reach from here!");
        }
    }
}

TEST_F(FetchTest, AnUnreadableRecordIsNeverWrittenBack) {
    AddUser("42", "Gone", -1, 2, 1, 2).SaveIndex = 900; // a slot that holds no character
    party_.answers = {"42"};
    auto cast = Cast(15);
    ASSERT_TRUE(vx::RunLocationSpell(cast));
    EXPECT_EQ(party_.dungeonLines.back(), "Character doesn't exist anymore!");
    vx::CharacterRecord stored;
    // Had the fetch saved the record it failed to read, slot 900 would now hold a character and
    // this read would succeed. The user entry must stay where it was as well.
    EXPECT_NE(vx::QVReadCharacter(900, stored), 0);
    EXPECT_EQ(vx::GameUser(42).LocationX(), 2);
}

TEST_F(LocationSpellTest, PortalPointIsSetAndUsed) {
    // No point has been saved yet, so the spell refuses with a line and returns false.
    auto unset = Cast(17);
    EXPECT_FALSE(vx::RunLocationSpell(unset));
    EXPECT_EQ(party_.dungeonLines,
              std::vector<std::string>{"\"Establish Mystic Portal\" has not been cast!"});

    auto set = Cast(16);
    ASSERT_TRUE(vx::RunLocationSpell(set));
    EXPECT_EQ(set.target, -1);
    // The point is kept in the caster's own record as column, row and level.
    EXPECT_EQ(Member(0).SavedPosition, (vx::MazePosition{10, 10, 1}));

    // Takes the caster to another cell and level, so that the return has to change all three
    // coordinates. LastStepLevel is set to match, making the way back a change of level from 2 to
    // 1.
    Member(0).MazeX = 3;
    Member(0).MazeZ = 4;
    Member(0).MazeLevel = 2;
    Member(0).AgeDays = 100;
    vx::Movement().LastStepLevel = 2;
    // Turned on so that the messages of the return are recorded. The place goes out as three
    // 16-bit numbers, low byte first: column 10, row 10, level 1.
    party_.multiplayerGame = true;
    auto back = Cast(17);
    ASSERT_TRUE(vx::RunLocationSpell(back));
    EXPECT_EQ(back.target, -1);
    EXPECT_EQ(Member(0).MazeX, 10);
    EXPECT_EQ(Member(0).MazeZ, 10);
    EXPECT_EQ(Member(0).MazeLevel, 1);
    EXPECT_EQ(Member(0).SavedPosition, (vx::MazePosition{10, 10, 1})) << "the point stays";
    EXPECT_EQ(view_.Calls("VXVAction 1"), std::vector<std::string>{"VXVAction 1 1"});
    EXPECT_EQ(LastStep(), (std::vector<int>{10, 10, 1})) << "the party enters the portal's cell";
    EXPECT_EQ(vx::CellAt(10, 10, 1).words[vx::WordState], 3) << "and sees it";
    EXPECT_EQ(renderer_.effects, std::vector<std::string>{"VXSPlayWave 52"});
    // Using the portal ages the caster by 30 days, from 100 to 130.
    EXPECT_FLOAT_EQ(Member(0).AgeDays, 130);
    // The party's group as it enters the portal's square (group 0), then the leader's new place
    // for the other players.
    EXPECT_EQ(party_.sent, (std::vector<std::string>{"37~!:0", "47~!:10~!:<10><0><10><0><1><0>"}));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(LocationSpellTest, MappingMarksTheSquareAroundTheCasterAndWraps) {
    vx::LayOutDungeonCells(vx::Maze().dungeon); // 20 columns, 16 rows a level
    auto& cells = vx::Maze().dungeon.cells;
    const auto stateAt = [&](int column, int row) {
        return cells
            .at(static_cast<std::size_t>(vx::QVCurrentDataPosition(static_cast<std::int16_t>(column),
                                                                   static_cast<std::int16_t>(row), 1)))
            .words[6];
    };
    // A marker in the far corner, which a caster at column 1, row 2 reaches only by wrapping
    // around both edges. It comes back as the 9 in the VXVSetCellMisc call below, where column,
    // level and row count from 0: 19, 0, 15.
    cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(20, 16, 1))).words[7] = 9;

    Member(0).MazeX = 1;
    Member(0).MazeZ = 2;
    // The square reaches one cell further than the radius on either side: radius 1 gives 2 * 2 + 1
    // = 5 cells a side, radius 4 gives 11. From column 1 the two cells to the left are 20 and 19;
    // from row 2 the two below are 1 and 16.
    auto cast = Cast(39, 10); // radius 1: a square of 5
    ASSERT_TRUE(vx::RunLocationSpell(cast));
    EXPECT_EQ(cast.target, -1);
    int marked = 0;
    for (int column = 1; column <= 20; ++column)
        for (int row = 1; row <= 16; ++row)
            marked += stateAt(column, row) == 1;
    // Counting over the whole level shows that no cell outside the square was marked; the loop
    // below shows that the right ones were.
    EXPECT_EQ(marked, 25);
    for (const int column : {19, 20, 1, 2, 3})
        for (const int row : {16, 1, 2, 3, 4})
            EXPECT_EQ(stateAt(column, row), 1) << column << "," << row;
    EXPECT_EQ(renderer_.effects.size(), 25u);
    EXPECT_NE(std::find(renderer_.effects.begin(), renderer_.effects.end(), "VXVSetCellMisc 19 0 15 9 3"),
              renderer_.effects.end());

    renderer_.effects.clear();
    auto widest = Cast(39, 255); // radius 4: a square of 11
    ASSERT_TRUE(vx::RunLocationSpell(widest));
    // 11 * 11 cells. The square fits into 20 by 16 without overlapping itself, and the 25 cells
    // already mapped are sent to the renderer again.
    EXPECT_EQ(renderer_.effects.size(), 121u);
}

TEST_F(LocationSpellTest, MappingIsRefusedOnlyWhileLevelOrLocationIsLost) {
    vx::LayOutDungeonCells(vx::Maze().dungeon);
    // One mark is set at a time, in the order level, location, facing. Only the last lets the cast
    // through, because mapping does not depend on the way the caster faces.
    for (const auto& lost : {std::array<std::int16_t, 3>{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}) {
        Member(0).Disoriented = lost;
        party_.dungeonLines.clear();
        auto cast = Cast(39);
        EXPECT_EQ(vx::RunLocationSpell(cast), lost[2] == -1);
        if (lost[2] != -1) {
            EXPECT_EQ(party_.dungeonLines, std::vector<std::string>{"You cannot cast this spell when lost!"});
        }
    }
}

TEST(ChestSpellChance, FloorsCapsAndThePowerOfOpening) {
    struct Case {
        int effect, spellLevel, spellClassLevel, monsterLevel, monsterByte, chance;
    };
    // The worked rows fit 50 + P - D: 50 + 12 - 2 = 60 for the unlock, 50 + 6 - 9 = 47 for the
    // opening, 50 + 12 - 9 = 53 for identifying. The other rows push the result past its limits:
    // the unlock does not fall below 5 nor the opening below 1, and the cap is 95.
    const Case cases[] = {
        {30, 10, 1, 10, 4, 60},  // P 12, D 2
        {31, 10, 1, 10, 4, 47},  // P halved to 6, D 9
        {37, 10, 1, 10, 4, 53},  // P 12, D 9
        {30, 1, 1, 255, 255, 5}, // floor of the unlock
        {31, 1, 1, 255, 255, 1}, // floor of the others
        {37, 255, 7, 0, 0, 95},  // cap
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            vx::ChestSpellChance(c.effect, c.spellLevel, c.spellClassLevel, c.monsterLevel, c.monsterByte),
            c.chance)
            << c.effect << " " << c.spellLevel;
}

// Puts a locked, trapped chest into the caster's cell as the treasure of group 7, the group Cast
// uses. Its owner's level 10 and encounter level 4 are the numbers of the worked chances above, so
// the rolls in these tests can be set right at the limit.
class ChestSpellTest : public LocationSpellTest {
  protected:
    void SetUp() override {
        LocationSpellTest::SetUp();
        // The group tables need their size before the treasure of group 7 can be reached.
        vx::SizeGroupTables(vx::Groups(), 10);
        vx::MonsterRecord owner;
        owner.ID = 55;
        owner.Level = 10;
        owner.EncounterLevel = 4;
        auto& monsters = vx::Tables().monsters;
        // The chest names its owner by ID 55, so the monster table must have an entry with that ID
        // for the chance to be worked out from its levels.
        Append(monsters.MonsterTable, monsters.MonsterCount, vx::ToMonsterTableEntry(owner));
        auto& chest = vx::GroupTreasure(7);
        chest.ContainerKind = 2;
        chest.OwnerID = 55;
        chest.TrapKind = 3;
        chest.MagicLock = 1;
        chest.ContainerColumn = 10;
        chest.ContainerRow = 10;
        chest.ContainerLevel = 1;
        chestEnv_.groupMonsters[7] = 55; // the group the chest belongs to
    }
};

// At level 10 of a Level 1 spell on this chest: unlock 60, open 47, identify 53.
TEST_F(ChestSpellTest, UnlockSucceedsBelowItsChanceAndTellsTheServer) {
    // On for both casts; the single message expected below shows that the failed one sent nothing.
    party_.multiplayerGame = true;
    // Percent(n) yields a roll of n + 1. The roll has to be below the chance, so 60 against 60
    // fails and 59 succeeds. A failed roll is still a completed cast and returns true.
    vb::ScriptRandom({Percent(59)}); // roll 60: not below 60
    auto failed = Cast(30);
    ASSERT_TRUE(vx::RunLocationSpell(failed));
    EXPECT_EQ(party_.dungeonLines.back(), "\"Spell 30\" failed!");
    EXPECT_EQ(vx::GroupTreasure(7).MagicLock, 1);

    vb::ScriptRandom({Percent(58)}); // roll 59
    auto unlocked = Cast(30);
    ASSERT_TRUE(vx::RunLocationSpell(unlocked));
    EXPECT_EQ(unlocked.target, -1);
    // An unlocked chest is marked -1, not 0.
    EXPECT_EQ(vx::GroupTreasure(7).MagicLock, -1);
    EXPECT_EQ(party_.sent, std::vector<std::string>{"36~!:1~!:9~!:7"});
    EXPECT_TRUE(breathDungeon_.chestVisible[vx::DungeonHooks::kChestPanel]) << "the panel shows the chest";
    EXPECT_EQ(party_.dungeonLines.back(), "\"Spell 30\" was successful!");
    EXPECT_EQ(vb::RandomDraws(), 4u) << "the two casts' rolls, then the panel's look at the trap";
}

TEST_F(ChestSpellTest, RefusalsCostNothingAndRollNothing) {
    auto& chest = vx::GroupTreasure(7);
    struct Case {
        const char* what;
        int effect;
        std::function<void()> arrange;
        const char* log;
        const char* dungeon;
        const char* combat;
    };
    // A refusal goes to one of three places, the log, the dungeon text or the combat text, and a
    // null pointer here means that place stays empty. Both 0 and -1 pass as not locked, so the
    // cases about place and lid clear the lock first; otherwise the complaint about the lock would
    // come before theirs.
    const std::vector<Case> cases = {
        {"unlock: not locked", 30, [&] { chest.MagicLock = -1; }, "There is no locked chest here!", nullptr,
         nullptr},
        {"unlock: another level", 30, [&] { chest.ContainerLevel = 2; }, "There is no locked chest here!",
         nullptr, nullptr},
        {"open: locked", 31, [] {}, nullptr, "Cannot Cast \"Spell 31\" on a locked chest!", nullptr},
        {"open: lid open", 31, [&] { chest.MagicLock = -1, chest.Opened = -1; }, nullptr, nullptr,
         "There is no container here!"},
        {"identify: locked", 37, [] {}, nullptr, nullptr, "Cannot Cast \"Spell 37\" on a locked container!"},
        {"identify: another cell", 37, [&] { chest.MagicLock = 0, chest.ContainerRow = 11; }, nullptr,
         "There is no container here!", nullptr},
        {"identify: no chest", 37, [&] { chest.MagicLock = 0, chest.ContainerKind = 0; }, nullptr,
         "There is no container here!", nullptr},
    };
    // A copy, while chest refers to the live record that the arrange functions change. Restoring
    // it before each case keeps one arrangement from leaking into the next.
    const auto saved = chest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chest = saved;
        c.arrange();
        party_.log.clear();
        party_.dungeonLines.clear();
        breathDungeon_.Clear();
        auto cast = Cast(c.effect);
        EXPECT_FALSE(vx::RunLocationSpell(cast));
        EXPECT_EQ(party_.log, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        EXPECT_EQ(party_.dungeonLines,
                  c.dungeon ? std::vector<std::string>{c.dungeon} : std::vector<std::string>{});
        EXPECT_EQ(breathDungeon_.lines,
                  c.combat ? std::vector<std::string>{c.combat} : std::vector<std::string>{});
    }
    // The conditions are checked before the roll, so a refused cast must not use up a random
    // number.
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(ChestSpellTest, IdentifyNamesTheTrap) {
    auto& chest = vx::GroupTreasure(7);
    // Identifying is refused on a locked container, so the lock goes first. The scripted rolls are
    // 1 for either cast, well below the chance of 53.
    chest.MagicLock = -1;
    vb::ScriptRandom({Percent(0), Percent(0)});
    auto trapped = Cast(37);
    ASSERT_TRUE(vx::RunLocationSpell(trapped));
    EXPECT_EQ(party_.dungeonLines.back(), "\"Spell 37\" has identified the trap as \"Exploding Trap\".");
    // An untrapped chest is no failure: the spell succeeds and says so in a different line.
    chest.TrapKind = 0;
    auto untrapped = Cast(37);
    ASSERT_TRUE(vx::RunLocationSpell(untrapped));
    EXPECT_EQ(party_.dungeonLines.back(), "\"Spell 37\" has identified that the container is not trapped.");
}

TEST_F(ChestSpellTest, OpenByMagicDisarmsThenOpensTheChest) {
    auto& chest = vx::GroupTreasure(7);
    // The opening spell refuses a locked chest and, unlike the unlock, does not lift the lock
    // itself.
    chest.MagicLock = -1;
    Member(0).Hits = Member(0).MaxHits = 20; // the opener stands
    // Has to exist before the cast, so that the pause during the opening is recorded and not
    // waited for.
    vxtest::RecordedHalts pauses;
    // The first roll is 1 against a chance of 47, so the spell succeeds and removes the trap; the
    // second belongs to the opening that follows within the same cast.
    vb::ScriptRandom({Percent(0), Percent(50)}); // the spell's roll, then the opening's
    auto cast = Cast(31);
    EXPECT_TRUE(vx::RunLocationSpell(cast));
    EXPECT_EQ(chest.TrapKind, 0);
    // The spell's sound only: the trap was gone before the chest opened, and it held no gold.
    EXPECT_EQ(renderer_.effects, std::vector<std::string>{"VXSPlayWaveObject 43 -1"});
    EXPECT_EQ(chest.Opened, -1);
    EXPECT_EQ(pauses.halts.size(), 1u) << "the opening is shown a moment";
    EXPECT_EQ(vx::Party().ChestRounds.at(0), -1) << "the caster's rounds at the chest are over";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

} // namespace
} // namespace spelltest
