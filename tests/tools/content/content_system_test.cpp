// The shipped game system, written with the game's writers, loads through the game's
// own readers, comes out the same from the same sources, and survives packing.
#include "tests/tools/content/content_fixture.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/info_files.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/record_files.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_list.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/race_guild_records.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/worth.hpp"
#include "tools/content/media_files.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"

#include <algorithm>

namespace contenttest {
namespace {

using vx::content::GameSystem;

// The tests of this fixture write the built system to a folder with the game's writers, load it
// with the game's readers, and compare the tables the readers fill with the system that was
// written. Shipped() is the source side of each comparison. The loaded side is state shared across
// the program, vx::Tables() and vx::Maze(), so a test writes first, loads next and only then
// looks. Failures the readers report gather in reports_, which is checked to be empty between the
// steps.
class ContentSystemTest : public ContentFixture {
  protected:
    // A failed ASSERT leaves only this helper, not the calling test. The streamed reports_.front()
    // is evaluated only when the assertion fails, so it is never called on an empty list.
    void WriteShipped() {
        vx::content::WriteSystemFiles(Shipped(), SystemDir());
        ASSERT_TRUE(reports_.empty()) << reports_.front();
    }
};

// The check returns every problem as a list, so one failing run prints them all.
TEST_F(ContentSystemTest, TheShippedContentMissesNothing) {
    const auto problems = vx::content::CheckGameSystem(Shipped());
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

TEST_F(ContentSystemTest, EveryBaseFileLoadsThroughTheGameReaders) {
    WriteShipped();
    const GameSystem& s = Shipped();
    // EXPECT lets the loop go on after a failure, so one run names each file that does not load.
    // The ASSERT after it then stops the test before half-filled tables are compared.
    for (const char* name : {vx::kSoundDataFile, vx::kDataFile, vx::kGuildTitlesFile, vx::kSpellsFile,
                             vx::kItemsFile, vx::kMonstersFile})
        EXPECT_EQ(vx::qvReadDataFile(name), 0) << name;
    ASSERT_TRUE(reports_.empty()) << reports_.front();
    // A reference to the shared tables: what the later reads put in them, such as the store stock,
    // is seen through t without fetching it again.
    const auto& t = vx::Tables();
    EXPECT_EQ(t.data.RaceCount, s.core.RaceCount);
    EXPECT_EQ(t.data.GuildCount, s.core.GuildCount);
    EXPECT_EQ(t.items.ItemCount, s.items.ItemCount);
    EXPECT_EQ(t.spells.SpellCount, s.spells.SpellCount);
    EXPECT_EQ(t.monsters.MonsterCount, s.monsters.MonsterCount);
    EXPECT_EQ(t.monsters.TreasureClauseTable.size(), s.monsters.TreasureClauseTable.size());
    EXPECT_EQ(t.GuildTitleTable.size(), s.titles.size());
    EXPECT_EQ(t.sound.SoundCount, s.sound.SoundCount);
    EXPECT_EQ(t.data.StartingItemTable.size(), s.core.StartingItemTable.size());
    // The rules read the records the way the tool meant them.
    const vx::ItemRecord bareHands = vx::ItemFromRaw(t.items.ItemTable.at(0));
    EXPECT_EQ(bareHands.ItemID, 0);
    // Every guild's starting gear can be worn at its first level, and the weapons are the
    // wielded general class.
    for (const auto& start : t.data.StartingItemTable) {
        // The starting table holds item numbers while the rules work with rows. Row 0 is the bare
        // hands, which are no gear to check, so rows from 0 down are skipped.
        const int row = vx::FindItemIndex(start.ItemNumber);
        if (row <= 0) continue;
        const vx::ItemRecord& item = vx::ItemKind(row);
        EXPECT_EQ(vx::GetItemGuildLevel(row, start.Guild), 1) << item.Name;
        const int general = vx::GeneralClassOf(item.Class);
        const std::string category = vx::GeneralClassName(general);
        // Consumables are exempt from the worn-item limit. For other categories a limit of 0 would
        // mean gear the character could never put on.
        if (category != "Consumable") {
            EXPECT_NE(vx::GeneralClassMaxEquipped(general), 0) << item.Name;
        }
        // This compares two conditions and so checks both directions: a weapon outside general
        // class 0 fails, and so does a class 0 item whose category is not "Weapon".
        EXPECT_EQ(category == "Weapon", general == 0) << item.Name << " " << category;
    }
    // A kind without a bane weapon is hurt by every weapon (item 0 is the bare hands).
    for (int k = 0; k < t.monsters.MonsterCount; ++k) {
        // Bane weapon 0 would name the bare hands, so only -1 for none or a real item number above
        // 0 passes.
        const vx::MonsterRecord kind = vx::MonsterKind(k);
        EXPECT_TRUE(kind.BaneWeaponID == -1 || kind.BaneWeaponID > 0) << kind.Name;
    }
    for (int r = 0; r < t.data.RaceCount; ++r) {
        const vx::RaceRecord race = vx::RaceFromRaw(t.data.RaceTable.at(static_cast<std::size_t>(r)));
        EXPECT_GE(race.StatPoints, 1) << race.Name;
        // A race's info index has to equal its row, so reordering the races without their texts is
        // caught.
        EXPECT_EQ(race.InfoIndex, r);
    }
    for (int g = 0; g < t.data.GuildCount; ++g) {
        const vx::GuildRecord guild = vx::GuildFromRaw(t.data.GuildTable.at(static_cast<std::size_t>(g)));
        // The text is picked by the guild's own InfoIndex, not by g. An index past the shipped
        // texts makes at() throw, which fails the test.
        EXPECT_EQ(vx::qvReadInfoFile("VEXMORInfoRaceGuild.VXD", guild.InfoIndex),
                  s.info.at("VEXMORInfoRaceGuild.VXD").at(static_cast<std::size_t>(guild.InfoIndex)));
        // Level 1 is asked for because every new member starts there; a guild for which the lookup
        // gives "Adventurer" has no first title of its own.
        EXPECT_NE(vx::qvCharGetGuildTitle(t.GuildTitleTable, g, 1), "Adventurer") << guild.Name;
    }
    // The stock and guild files a new world makes come from these tables.
    EXPECT_EQ(vx::qvCreateStoreFile(), 0);
    // The file has to be created before it can be read. The read fills t.StoreStock, where at
    // least one entry must have a kind above 0, or the store would open empty.
    EXPECT_EQ(vx::qvReadDataFile(vx::kStoreFile), 0);
    EXPECT_TRUE(std::any_of(t.StoreStock.begin(), t.StoreStock.end(),
                            [](const vx::StoreStockEntry& e) { return e.Kind > 0; }));
    EXPECT_EQ(vx::CreateGuildSpellFile(), 0);
    EXPECT_EQ(vx::qvReadDataFile(vx::kGuildSpellsFile), 0);
    EXPECT_EQ(vx::qvCreateGMFile(0), 0);
    EXPECT_EQ(vx::qvReadDataFile(vx::kGuildMastersFile), 0);
    // The library of a new world knows the common item and monster kinds.
    EXPECT_EQ(vx::qvCreateLibraryFile(), 0);
    // No read comes between, so both libraries are checked as the create call leaves them in the
    // tables.
    EXPECT_FALSE(t.ItemLibrary.empty());
    EXPECT_FALSE(t.MonsterLibrary.empty());
    EXPECT_EQ(vx::qvCreateHallFile(), 0);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ContentSystemTest, StoryTextsSketchesAndLanguagesLoad) {
    WriteShipped();
    const GameSystem& s = Shipped();
    vx::SystemHeader header;
    // The header is read into a local record, while the loaders below take no target and fill the
    // shared tables.
    EXPECT_EQ(vx::sysLoadSystemHeader(Path(vx::kSystemHeaderFile), header), 0);
    EXPECT_EQ(header.SystemCode, s.header.SystemCode);
    EXPECT_EQ(header.EntranceLevel, 1);
    EXPECT_EQ(vx::sysLoadStorylineInfo(), 0);
    EXPECT_EQ(vx::sysLoadQuestInfo(), 0);
    EXPECT_EQ(vx::sysLoadBountyInfo(), 0);
    EXPECT_EQ(vx::LoadDefaultSketches(), 0);
    const auto& t = vx::Tables();
    EXPECT_EQ(t.StoryTable.size(), s.story.size());
    EXPECT_EQ(t.QuestTable.size(), s.quests.size());
    // The bounty templates are compared whole; the story, quest and sketch tables around them only
    // by their size.
    EXPECT_EQ(t.BountyTemplateTable, s.bounties);
    EXPECT_EQ(t.DefaultSketchTable.size(), s.sketches.size());
    // Each text is fetched singly by file and index, the way the game asks for it. ASSERT stops at
    // the first difference, since one shifted text would make all those after it fail too.
    for (const auto& [file, texts] : s.info)
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(vx::qvReadInfoFile(file, static_cast<int>(i)), texts[i]) << file << " " << i;
    // The language file is unsealed and parsed directly here. An unsealing failure gives an empty
    // optional, which must be ruled out before it is dereferenced.
    const auto unsealed = Unseal(vx::kLanguagesFile);
    ASSERT_TRUE(unsealed.has_value());
    const auto languages = vx::ParseLanguageData(*unsealed);
    ASSERT_EQ(languages.size(), s.languages.size());
    // Trailing blanks are trimmed from the name that was read, so padding in the file does not
    // count as a difference.
    EXPECT_EQ(vx::TrimTrailingBlanks(languages[0].Name), s.languages[0].Name);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ContentSystemTest, TheDungeonLoadsWithItsSpecialSquaresAndObjects) {
    WriteShipped();
    // The maze state outlives a test, so it is reset before loading, to keep leftovers from
    // passing as loaded data, and again at the end for the tests that follow. Each load is an
    // ASSERT because the checks below index into what the loaders fill.
    vx::ResetMazeState();
    vx::InitializeModifierData();
    ASSERT_EQ(vx::QVReadDungeonFile(), 0);
    ASSERT_EQ(vx::LoadMazeObjectIndexData(false), 0);
    ASSERT_EQ(vx::LoadObjects(), 0);
    ASSERT_EQ(vx::LoadTextures(vx::Maze().textures), 0);
    ASSERT_EQ(vx::qvReadDungeonGroupFile(), 0);
    ASSERT_TRUE(reports_.empty()) << reports_.front();
    const GameSystem& s = Shipped();
    EXPECT_EQ(vx::Maze().dungeon.header.levelCount, s.dungeon.dungeon.header.levelCount);
    // Kinds the client names by number stand at their index, past the blank kinds of a gap.
    const auto& kinds = vx::Maze().objectKinds.kinds;
    // The size is checked first because the lookups below use operator[], which does not check its
    // index.
    ASSERT_GT(kinds.size(), static_cast<std::size_t>(vx::kOwnFigureObjectKind));
    for (const int number : {vx::kChestObjectKind, vx::kOwnFigureObjectKind})
        EXPECT_EQ(kinds[static_cast<std::size_t>(number)].number, number);
    EXPECT_EQ(vx::GetObjectKindFromStringID("SELF"), vx::kOwnFigureObjectKind);
    EXPECT_EQ(vx::GetObjectKindFromStringID("CHEST"), vx::kChestObjectKind);
    // The slot just below the player's own figure is one of the blank kinds. It carries its index
    // as its number but names no definition file, which keeps the next kind at the index the
    // client expects.
    const vx::ObjectKind& gap = kinds[static_cast<std::size_t>(vx::kOwnFigureObjectKind - 1)];
    EXPECT_EQ(gap.number, vx::kOwnFigureObjectKind - 1);
    EXPECT_EQ(vx::TrimTrailingBlanks(gap.definitionFile), "");
    EXPECT_EQ(vx::Maze().dungeon.groupValues, s.dungeon.dungeon.groupValues);
    // A wall kind's name text is the model the renderer draws it with: blank, or a model shipped.
    const auto models = vx::content::ModelFileNames(s);
    ASSERT_GT(vx::Maze().textures.wallKinds.size(), 1u);
    for (const auto& w : vx::Maze().textures.wallKinds) {
        // The stored name may end in blanks or null characters, so both are stripped before the
        // comparison. "wooden_door" with padding becomes "wooden_door" and is looked for as
        // "wooden_door.VXO"; a name of padding alone becomes empty and is skipped.
        std::string model = w.name;
        while (!model.empty() && (model.back() == ' ' || model.back() == '\0'))
            model.pop_back();
        if (model.empty()) continue;
        EXPECT_NE(std::find(models.begin(), models.end(), model + ".VXO"), models.end())
            << "wall kind " << w.number << " names the model " << model;
    }
    // Every special square and stair is in its cell's list.
    for (const auto& sp : s.specials) {
        // The lists are made anew for every square, so a modifier found at one cell cannot satisfy
        // the check for another.
        std::vector<vx::CellModifier> modifiers;
        std::vector<std::int32_t> ids;
        vx::GetModifiers(static_cast<std::int16_t>(sp.level), modifiers, ids,
                         vx::QVCurrentPosition(static_cast<std::int16_t>(sp.column),
                                               static_cast<std::int16_t>(sp.row),
                                               static_cast<std::int16_t>(sp.level)));
        // The result is an index into the list, so 0 is a hit and only a negative value means the
        // kind is absent.
        EXPECT_GE(vx::QVCheckForModifier(sp.kind, modifiers), 0)
            << "kind " << sp.kind << " at " << sp.column << "," << sp.row << "," << sp.level;
    }
    for (const auto& st : s.stairs) {
        std::vector<vx::MazeObject> objects;
        std::vector<std::int32_t> ids;
        vx::GetObjects(static_cast<std::int16_t>(st.level), objects, ids,
                       vx::QVCurrentPosition(static_cast<std::int16_t>(st.column),
                                             static_cast<std::int16_t>(st.row),
                                             static_cast<std::int16_t>(st.level)));
        // Stairs are looked for by object class 1, not by kind number; as above, an index of 0 or
        // more means found.
        EXPECT_GE(vx::GetObjectIndexByClass(1, objects), 0) << "stairs at " << st.column << "," << st.row;
    }
    // The items' home-place file ships too (the game data save seals it again), with no home.
    EXPECT_TRUE(std::filesystem::exists(SystemDir() / vx::kMazeItemsFileName));
    vx::MazeItemPlace place{};
    EXPECT_FALSE(vx::CheckMazeItem(1, place));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    vx::ResetMazeState();
}

// What the view and the automap take from the shipped wall kinds: doors drawn by the door
// models the tool writes, and each kind's automap icons from the icon strip: stone slabs,
// water, lava and black stone floors, and the bands of stone, doors and the water's and
// lava's edges. A secret door shows as stone until found, which keeps its two band icons apart.
TEST_F(ContentSystemTest, TheWallKindsCarryTheirModelsAndAutomapIcons) {
    struct Icons {
        // kind labels the row in failure messages and marks the secret door. It is not compared
        // with the record, whose name field holds the model instead.
        std::string kind, model;
        std::int16_t floor, band, hiddenBand;
    };
    const Icons expected[] = {
        {"Stone Wall", "", 64, 16, 16},
        {"Stone Floor", "", 32, -2, -2},
        {"Stone Ceiling", "", 64, -2, -2},
        {"Wooden Door", "wooden_door", 64, 18, 18},
        {"Secret Door", "secret_door", 64, 20, 16},
        {"Stairwell", "", 59, -2, -2},
        {"Water", "", 33, 22, 22},
        {"Lava", "", 34, 24, 24},
        {"Black Stone Wall", "", 64, 26, 26},
        {"Black Stone Floor", "", 35, -2, -2},
    };
    const auto& kinds = Shipped().dungeon.textures.wallKinds;
    // The table leaves out kind 0, so row i describes kinds[i + 1]: "Stone Wall", row 0, is kind
    // 1, and ten rows need eleven kinds. A kind added to the content needs a row here.
    ASSERT_EQ(kinds.size(), std::size(expected) + 1);
    const auto models = vx::content::ModelFileNames(Shipped());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Icons& e = expected[i];
        const vx::WallKind& w = kinds[i + 1];
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(w.name, e.model);
        if (!e.model.empty()) {
            EXPECT_NE(std::find(models.begin(), models.end(), e.model + ".VXO"), models.end());
        }
        EXPECT_EQ(w.installArg9, e.floor);
        EXPECT_EQ(w.installArg10, e.floor);
        EXPECT_EQ(w.secretValue1, e.band);
        EXPECT_EQ(w.secretValue2, e.hiddenBand);
        EXPECT_EQ(w.installArg13, e.hiddenBand);
        // The two band values may differ for the secret door alone: 20 against 16, where 16 is
        // also the stone wall's band. A wooden door has 18 twice and so does not count as secret.
        EXPECT_EQ(w.secretValue1 != w.secretValue2, e.kind == "Secret Door") << "the rules' secret-door test";
    }
}

TEST_F(ContentSystemTest, TheSameSourcesGiveTheSameBytes) {
    // A second build from the source folder, independent of Shipped(), so that differences between
    // builds show as well as those between writes.
    const GameSystem again = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    vx::content::WriteSystemFiles(Shipped(), dir_.path() / "first");
    vx::content::WriteSystemFiles(again, dir_.path() / "second");
    const auto first = FolderFiles(dir_.path() / "first");
    // Comparing the two folders would not notice a file missing from both, so the count is held
    // against the list of names first.
    EXPECT_EQ(first.size(), vx::content::SystemFileNames(Shipped()).size());
    EXPECT_EQ(first, FolderFiles(dir_.path() / "second"));
    vx::content::PackSystemFolder(dir_.path() / "first");
    vx::content::PackSystemFolder(dir_.path() / "second");
    // The two folders have different names, so equal packs also show that the folder's name does
    // not get into the bytes.
    EXPECT_EQ(FileBytes(dir_.path() / "first.VXI"), FileBytes(dir_.path() / "second.VXI"));
}

TEST_F(ContentSystemTest, ThePackedSystemUnpacksToTheWrittenFiles) {
    const auto folder = dir_.path() / "VEXMOR";
    vx::content::WriteSystemFiles(Shipped(), folder);
    vx::content::PackSystemFolder(folder);
    const auto unpacked = dir_.path() / "unpacked";
    // The unpacker is given a path without the extension. Copying the pack under another name
    // makes it unpack into a folder of its own, so the written files stay untouched for the
    // comparison.
    std::filesystem::copy_file(dir_.path() / "VEXMOR.VXI", dir_.path() / "unpacked.VXI");
    std::vector<std::string> errors;
    // The sink holds a reference to the local errors list, so it must be taken off again before
    // the test ends.
    vxv::SetErrorBoxSink([&](const std::string& text, const std::string&) { errors.push_back(text); });
    // Success is 1 here, unlike the game's readers above, which return 0.
    EXPECT_EQ(VXVUnpackVXI(unpacked.string().c_str()), 1);
    vxv::SetErrorBoxSink(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(FolderFiles(unpacked), FolderFiles(folder));
}

} // namespace
} // namespace contenttest
