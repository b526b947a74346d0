/*
 * Loads a starter system from a throw-away folder and checks what the load leaves behind: created
 * files, rules tables, mounted resource folders, flags and boxes. Further tests damage or remove
 * one file at a time to separate failures that stop the load from those it repairs. A result of 0
 * means loaded, -1 a missing header and -2 a system file that could not be read. The last groups
 * look at the reads that a program supplies through the load hooks, first unanswered and then
 * answered by the checks that keep nothing.
 */
#include "client/data/record_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/rules/worth.hpp"
#include "client/systems/system_load.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/raised_error.hpp"

#include <algorithm>

namespace vxtest {
namespace {

// The files a new world starts without, which a load creates.
const char* const kNewWorldFiles[] = {
    "VEXMORCharacters.VXD",    "VEXMORMultiConfig.VXD",    "VEXMORAutomap.VXD",      "VEXMORMazeMonsters.VXD",
    "VEXMORMazeItemIndex.VXD", "VEXMORHallOfRecords.VXD",  "VEXMORGuildMasters.VXD", "VEXMORStoryIndex.VXD",
    "VEXMORStore.VXD",         "VEXMORCompanionStore.VXD", "VEXMORGuildSpells.VXD",  "VEXMORObjectsISP.VXD",
    "VEXMORLibrary.VXD"};

class SystemLoadTest : public LifecycleTest {};

// The state is reset after writing, because writing a system also sets program-wide state; the
// load must find everything it needs on disk.
TEST_F(SystemLoadTest, AFreshSystemLoadsAndGetsEveryNewWorldFile) {
    WriteSystem();
    vx::ResetSystemState();
    // A named string is needed, since the load writes the folder back with its closing separator.
    std::string folder = "Vexmor";
    ASSERT_EQ(vx::sysLoadSystem(folder), 0) << (gameBoxes->boxes.empty() ? "" : gameBoxes->boxes.back().text);
    EXPECT_EQ(folder, "Vexmor/") << "the caller's folder ends in a separator";
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    EXPECT_FALSE(vx::Flags().SaveNeeded);
    EXPECT_EQ(vx::Lifecycle().LoadedSystemName, "Vexmor");
    EXPECT_EQ(vx::System().LoadedSystemHeader.Folder, "Vexmor/");
    for (const char* name : kNewWorldFiles)
        EXPECT_TRUE(fs::exists(Live(name))) << name;
    EXPECT_EQ(vx::ReadSetting("LastSystem"), "Vexmor/");
    EXPECT_TRUE(gameBoxes->boxes.empty());
}

// The ranges are inclusive positions in the monster table: the first kind covers 0 to 1 and the
// second 2 to 2, three monsters in all.
TEST_F(SystemLoadTest, TheLoadWiresTheRulesTables) {
    WriteSystem();
    ASSERT_EQ(LoadVexmor(), 0);
    const auto& rules = vx::RulesData();
    EXPECT_EQ(rules.ItemCount, 3) << "the item kinds converted for the rules";
    ASSERT_EQ(rules.MonsterKindRange.size(), 2u);
    EXPECT_EQ(rules.MonsterKindRange[0].first, 0);
    EXPECT_EQ(rules.MonsterKindRange[0].last, 1);
    EXPECT_EQ(rules.MonsterKindRange[1].first, 2);
    EXPECT_EQ(rules.MonsterKindRange[1].last, 2);
    EXPECT_GT(vx::Worths().MaxItemWorth, 0) << "the highest item worth computed from the loaded items";
}

// The file is sealed, so it is read through the secured reader with the loaded system's owner
// value as the key. The load must therefore come first.
TEST_F(SystemLoadTest, TheStoryIndexStartsWithTheCurrentAndOneFinishedIndex) {
    WriteSystem();
    ASSERT_EQ(LoadVexmor(), 0);
    Bytes written;
    // The callback copies the bytes into written, as a span only refers to them and does not own
    // them.
    ASSERT_EQ(vx::ReadSecuredFile(
                  Live("VEXMORStoryIndex.VXD"),
                  [&](std::span<const std::uint8_t> d) { written.assign(d.begin(), d.end()); },
                  vx::SealKey{vx::System().SystemOwnerValue, vx::System().SystemOwnerValue, false}),
              0);
    EXPECT_EQ(written, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SystemLoadTest, ResourceFoldersAreRemountedForEachLoad) {
    WriteSystem();
    ASSERT_EQ(LoadVexmor(), 0);
    const std::string base = SystemFolder() + "Vexmor/Resource";
    // For each of the three kinds the order is an empty path, the Resource folder, then the kind's
    // own subfolder. The journal puts the path after a space, so a call with an empty path ends in
    // one.
    const std::vector<std::string> expected = {"VXVPreInit",
                                               "VXVSetBitmapDir ",
                                               "VXVSetBitmapDir " + base,
                                               "VXVSetBitmapDir " + base + "/VEXMORGraphics",
                                               "VXVSetTextureDir ",
                                               "VXVSetTextureDir " + base,
                                               "VXVSetTextureDir " + base + "/VEXMORTextures",
                                               "VXVSetObjectDir ",
                                               "VXVSetObjectDir " + base,
                                               "VXVSetObjectDir " + base + "/VEXMORObjects"};
    // The sound's start and stop and the dungeon's cell states read back from the view are
    // not mounts.
    std::vector<std::string> mounts;
    for (const auto& c : calls)
        if (c != "qvInitializeFX" && c != "qvDeInitializeFX" && c.rfind("VXVGetCellMisc", 0) != 0)
            mounts.push_back(c);
    EXPECT_EQ(mounts, expected) << "no sound folders before the main window exists";
    // Emptied so that the checks below see the second load alone.
    calls.clear();
    ASSERT_EQ(LoadVexmor(), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "VXVPreInit"), 0) << "prepared once a run";
    EXPECT_EQ(calls.front(), "qvDeInitializeFX") << "the sound stops before the folders change";
}

// The flag afterFirstLoad decides when the damage is done. It is true for files that a first load
// has to create, such as VEXMORStore.VXD, and false for those the starter system already has.
struct DamageCase {
    std::string name;
    std::string file; // damaged after the first good load ("" = before any load)
    bool afterFirstLoad;
    int result;
    std::string message;
};

class SystemLoadDamageTest : public SystemLoadTest, public testing::WithParamInterface<DamageCase> {};

// Runs one load over a damaged or missing file. With result 0 the file was replaced and the load
// finished; otherwise the load stopped and must leave neither the loaded flag nor a pending save.
TEST_P(SystemLoadDamageTest, ADamagedFileStopsTheLoadWithItsMessage) {
    const auto& c = GetParam();
    WriteSystem();
    if (c.afterFirstLoad) {
        ASSERT_EQ(LoadVexmor(), 0);
    }
    if (c.file == "VexmorSystemHeader.MSF") {
        fs::remove(Live(c.file));
    } else {
        Damage(Live(c.file));
    }
    // Set on purpose, so that a stopped load has to clear it: a later save would otherwise write
    // half-loaded data over the good files.
    vx::Flags().SaveNeeded = true;
    gameBoxes->boxes.clear();
    EXPECT_EQ(LoadVexmor(), c.result);
    ASSERT_FALSE(gameBoxes->boxes.empty());
    const std::string& text = gameBoxes->boxes.back().text;
    if (c.result == 0) {
        // A file the world can live without: set aside, made anew, and the load goes on.
        EXPECT_TRUE(text.starts_with(c.message)) << text;
        EXPECT_TRUE(vx::Flags().SystemLoaded);
        EXPECT_TRUE(fs::exists(Live(c.file)));
        // The copy's name starts with the file's own name and .damaged-, and the rest varies, so
        // the folder is searched by that beginning.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(SystemFolder() + "Vexmor/"))
            kept = kept || entry.path().filename().string().starts_with(c.file + ".damaged-");
        EXPECT_TRUE(kept) << "the damaged file is kept aside";
        return;
    }
    EXPECT_TRUE(text.starts_with(c.message)) << text;
    // The header case removes the file, so there is no damaged copy to name.
    if (c.file != "VexmorSystemHeader.MSF") {
        EXPECT_NE(text.find("Damaged: " + c.file + " (a copy is kept as "), std::string::npos) << text;
    }
    EXPECT_FALSE(vx::Flags().SystemLoaded) << "a half-loaded system is never marked loaded";
    EXPECT_FALSE(vx::Flags().SaveNeeded) << "nor saved over the good files";
    // The character file is created by a load, so its absence shows an early stop only when no
    // earlier load has run.
    if (!c.afterFirstLoad) {
        EXPECT_FALSE(fs::exists(Live("VEXMORCharacters.VXD"))) << "no later step ran";
    }
}

// The messages are matched by their beginning, so an entry may hold just the first part of a
// longer text.
INSTANTIATE_TEST_SUITE_P(
    Steps, SystemLoadDamageTest,
    testing::ValuesIn(std::vector<DamageCase>{
        {"HeaderMissing", "VexmorSystemHeader.MSF", false, -1, "Error loading system header!"},
        {"Sounds", "VEXMORSoundData.VXD", false, -2, "Error Loading System File FILE_SOUNDINFO!"},
        {"Items", "VEXMORItems.VXD", false, -2, "Error Loading System File FILE_ITEMS!"},
        {"Monsters", "VEXMORMonsters.VXD", false, -2, "Error Loading System File FILE_MONSTERS!"},
        {"Dungeon", "VEXMORDungeon.VXD", false, -2, "Error Loading System File QVReadDungeonFile!"},
        {"Store", "VEXMORStore.VXD", true, 0,
         "The file VEXMORStore.VXD was damaged.  It held the store's stock"},
        {"MonsterGroups", "VEXMORMazeMonsters.VXD", true, 0, "The file VEXMORMazeMonsters.VXD was damaged."},
        {"Library", "VEXMORLibrary.VXD", true, 0, "The file VEXMORLibrary.VXD was damaged."},
    }),
    ParamName{});

// Without an installed answer for the subsystems' files the load stops at the first of them
// and says which; no file is set aside as damaged for it.
TEST_F(SystemLoadTest, WithoutLoadHooksTheLoadStopsAndSetsNothingAside) {
    WriteSystem();
    // This first load, with the fixture's hooks in place, creates the new-world files. Without it
    // the listing could change for reasons that have nothing to do with damage.
    ASSERT_EQ(LoadVexmor(), 0);
    // Sorted because a directory iterator gives the names in no fixed order. Only names are
    // compared, which is enough to notice a file renamed or set aside.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SystemFolder() + "Vexmor/"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    vx::SystemLoadHooks none;
    // Declared after none, so it is destroyed first and the slot never refers to hooks that are
    // already gone.
    vx::ScopedService<vx::SystemLoadHooks> noneSlot{none};
    reports.clear();
    EXPECT_NE(LoadVexmor(), 0);
    EXPECT_FALSE(vx::Flags().SystemLoaded);
    // Exactly one report shows that the load stopped at the language table and did not go on to
    // the other hooks.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The language table is not available"), std::string::npos) << reports[0];
    EXPECT_EQ(listing(), before);
}

// Each read without an installed answer raises what every empty slot raises ("Object required"),
// naming the file's contents.
struct UnansweredReadCase {
    // Holds a pointer to the hook member to call, so that one test body can try each read on a
    // plain SystemLoadHooks object.
    std::string name;
    int (vx::SystemLoadHooks::*read)();
    std::string text;
};
// Needs no System folder or services, since the hooks raise before touching a file; hence no
// LifecycleTest base.
class UnansweredReadTest : public testing::TestWithParam<UnansweredReadCase> {};
TEST_P(UnansweredReadTest, RaisesNotAvailable) {
    vx::SystemLoadHooks none;
    const auto error = vxtest::RaisedBy([&] { (none.*GetParam().read)(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), vb::ErrObjectRequired);
    EXPECT_EQ(error->description(), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Reads, UnansweredReadTest,
    testing::Values(UnansweredReadCase{"Languages", &vx::SystemLoadHooks::LoadLanguages,
                                       "The language table is not available"},
                    UnansweredReadCase{"MonsterGroups", &vx::SystemLoadHooks::QVReadMonGroupFile,
                                       "The monster groups is not available"},
                    UnansweredReadCase{"Bounties", &vx::SystemLoadHooks::qvReadBountyFile,
                                       "The bounty board is not available"}),
    ParamName{});

// The checks a program that keeps neither the language table, the monster groups nor the bounty
// board answers their reads with (the server's): nothing is kept, a damaged file is refused.
struct FileCheckCase {
    // One check function, the file it reads and the state that file is put in before the call.
    std::string name;
    int (*check)();
    std::string file;
    enum { Intact, Damaged, Missing } state;
    int result;
};
class FileCheckTest : public SystemLoadTest, public testing::WithParamInterface<FileCheckCase> {};
TEST_P(FileCheckTest, RefusesWhatCannotBeRead) {
    const auto& c = GetParam();
    WriteSystem();
    // Creates the monster group file and loads the system that the checks run against.
    ASSERT_EQ(LoadVexmor(), 0);
    if (c.state == FileCheckCase::Missing) fs::remove(Live(c.file));
    // Replaces the whole file instead of using Damage, which needs an existing file of more than
    // 20 bytes; the language and bounty files are not among those a load is expected to create.
    if (c.state == FileCheckCase::Damaged) WriteDisk(Live(c.file), Bytes(64, 0x5A));
    EXPECT_EQ(c.check(), c.result);
}
// A missing file is not judged alike: no language table and no bounty board are normal and give 0,
// while the monster groups must exist and give -2.
INSTANTIATE_TEST_SUITE_P(
    Files, FileCheckTest,
    testing::ValuesIn(std::vector<FileCheckCase>{
        {"MonsterGroupsIntact", vx::CheckMonsterGroupsFile, "VEXMORMazeMonsters.VXD", FileCheckCase::Intact,
         0},
        {"MonsterGroupsDamaged", vx::CheckMonsterGroupsFile, "VEXMORMazeMonsters.VXD", FileCheckCase::Damaged,
         -2},
        {"MonsterGroupsMissing", vx::CheckMonsterGroupsFile, "VEXMORMazeMonsters.VXD", FileCheckCase::Missing,
         -2},
        {"LanguagesMissingIsNone", vx::CheckLanguagesFile, "VEXMORLanguages.VXD", FileCheckCase::Missing, 0},
        {"LanguagesDamaged", vx::CheckLanguagesFile, "VEXMORLanguages.VXD", FileCheckCase::Damaged, -2},
        {"BountyBoardMissingIsEmpty", vx::CheckBountyBoardFile, "VEXMORGameBounties.VXD",
         FileCheckCase::Missing, 0},
        {"BountyBoardDamaged", vx::CheckBountyBoardFile, "VEXMORGameBounties.VXD", FileCheckCase::Damaged,
         -2},
    }),
    ParamName{});

// The empty journal shows that not even the sound was stopped, although a load begins with that.
TEST_F(SystemLoadTest, UnloadWithNothingLoadedOnlyAnswersTrue) {
    EXPECT_TRUE(vx::sysUnloadSystem());
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace vxtest
