/*
 * Checks installing, updating and deleting systems on real files in a throw-away System folder. A
 * typical test packs a starter system with a chosen header, sets the system list, runs the install
 * and then looks at the disk, the list and the recorded boxes. The update fixture extends the
 * install fixture by writing and loading version 1.00r2 first, so that the packed file meets an
 * installed system with the same code. An install answers 0 when done and -1 when refused or
 * failed, while a delete answers -1 when done and 0 when refused.
 */
#include "client/data/system_list.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <cstring>

namespace vxtest {
namespace {

// Base for the install, update and delete tests. The packed files lie in the System folder itself,
// next to the systems' own folders, so the leftover check has to tell the two apart.
class SystemInstallTest : public LifecycleTest {
  protected:
    // Nothing of a stopped or finished install is left in the System folder but the packed
    // file under its own name and the systems' folders.
    void ExpectNoLeftovers(const std::string& packed) {
        EXPECT_TRUE(fs::exists(SystemFolder() + packed)) << "the packed file keeps its name";
        for (const auto& entry : fs::directory_iterator(SystemFolder())) {
            const auto name = entry.path().filename().string();
            // The list file may be there or not. A folder passes this line and is judged by the
            // next check: it must hold a system header, so an unpacking folder left behind without
            // one fails the test.
            EXPECT_TRUE(name == packed || name == vx::kSystemListFile || entry.is_directory()) << name;
            if (entry.is_directory()) {
                EXPECT_TRUE(vb::FileExists((entry.path() / vx::kSystemHeaderFile).string())) << name;
            }
        }
    }
    // Skips the load by default, so a test sees the effect of the install alone; passing false for
    // noLoad lets the load follow.
    int Install(const std::string& name, bool noLoad = true) {
        return vx::sysInstallSystem(SystemFolder() + name, noLoad);
    }
};

// The first start's list holds the default system's folder without a code: the install into
// that folder fills the entry in, so the one system installed is listed once.
TEST_F(SystemInstallTest, ANewSystemGoesIntoAFolderOfItsNameAndIntoTheList) {
    PackSystem("World.VXI");
    vx::System().SystemList = {vx::SystemListEntry{"", "Vexmor", "Vexmor/"}};
    // The load has to run here, because SystemLoaded is checked below.
    ASSERT_EQ(Install("World.VXI", false), 0);
    EXPECT_TRUE(vb::FileExists(Live(vx::kSystemHeaderFile))) << "unpacked names are found in any case";
    EXPECT_TRUE(fs::is_directory(SystemFolder() + "Vexmor/Resource"));
    EXPECT_EQ(vx::System().SystemList,
              (std::vector<vx::SystemListEntry>{{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}}));
    EXPECT_TRUE(vx::Flags().SystemLoaded) << "installed and loaded";
    ExpectNoLeftovers("World.VXI");
}

// The counter is added to the last name tried, not to the first one: Vexmor is taken, so 1 is
// appended; Vexmor1 is taken, so 2 is appended to that, giving Vexmor12 and not Vexmor2. The two
// folders made here are empty, so ExpectNoLeftovers, which wants a header in each folder, cannot
// be used.
TEST_F(SystemInstallTest, ATakenFolderNameGetsTheCounterAppended) {
    fs::create_directories(SystemFolder() + "Vexmor");
    fs::create_directories(SystemFolder() + "Vexmor1");
    PackSystem("World.VXI");
    vx::System().SystemList = {vx::SystemListEntry{"", "Vexmor", "Vexmor/"}};
    ASSERT_EQ(Install("World.VXI"), 0);
    EXPECT_TRUE(vb::FileExists(SystemFolder() + "Vexmor12/" + vx::kSystemHeaderFile));
    ASSERT_EQ(vx::System().SystemList.size(), 2u) << "an entry without a code for another folder stays";
    EXPECT_EQ(vx::System().SystemList.back().Folder, "Vexmor12/");
}

// Two ways to have no header: the file does not exist, or it is a well-formed packed file with
// nothing but a text file inside. Both must be refused before a system folder is made.
TEST_F(SystemInstallTest, AMissingFileOrOneWithoutHeaderIsRefused) {
    EXPECT_EQ(Install("Nothing.VXI"), -1);
    fs::create_directories(dir.folder() + "pack/Empty");
    WriteDisk(dir.folder() + "pack/Empty/readme.txt", Bytes{'x'});
    // The pack export answers 1 for success and writes Empty.VXI beside the folder it packs, hence
    // the move into the System folder.
    ASSERT_EQ(VXVPackVXI((dir.folder() + "pack/Empty").c_str()), 1);
    fs::rename(dir.folder() + "pack/Empty.VXI", SystemFolder() + "Empty.VXI");
    EXPECT_EQ(Install("Empty.VXI"), -1);
    EXPECT_FALSE(fs::exists(SystemFolder() + "Vexmor"));
    ExpectNoLeftovers("Empty.VXI");
}

// The folder name comes from the header's SystemName, so these names reach the install from inside
// a correctly packed file.
TEST_F(SystemInstallTest, ASystemNameThatIsNoFolderNameIsRefused) {
    // Seen from System/, the name ../Outside would land beside it in the temporary folder, which
    // is the path checked below. The others stand for the parent, an absolute path and the System
    // folder itself.
    for (const std::string name : {"..", "../Outside", "/tmp/abs", "."}) {
        SCOPED_TRACE(name);
        auto header = vx::generator::StarterHeader();
        header.SystemName = name;
        PackSystem("Bad.VXI", header);
        EXPECT_EQ(Install("Bad.VXI"), -1);
        EXPECT_FALSE(fs::exists(dir.folder() + "Outside"));
        EXPECT_TRUE(vx::System().SystemList.size() <= 1);
        ExpectNoLeftovers("Bad.VXI");
        fs::remove(SystemFolder() + "Bad.VXI");
    }
}

// A packed file whose entry names try to leave the folder it is unpacked into.
TEST_F(SystemInstallTest, HostileEntryNamesNeverLandOutsideTheSystemFolder) {
    PackSystem("World.VXI");
    // Rebuild the packed file with two extra hostile entries in its directory.
    auto bytes = ReadDisk(SystemFolder() + "World.VXI");
    // The layout as this test reads it: the four bytes at offset 8 give the directory's position.
    // The directory starts with the entry count and a second four-byte word, followed by the
    // entries.
    std::uint32_t dirOffset = 0;
    std::memcpy(&dirOffset, bytes.data() + 8, 4);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + dirOffset, 4);
    // One directory entry: the name, where its data starts in the file, and the data's length in
    // bytes.
    struct Entry {
        std::string name;
        std::uint32_t offset, size;
    };
    std::vector<Entry> entries;
    // Skips the count and the word after it, eight bytes in all, to reach the first entry.
    std::size_t at = dirOffset + 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t len = 0;
        std::memcpy(&len, bytes.data() + at, 4);
        Entry e{std::string(reinterpret_cast<const char*>(bytes.data() + at + 4), len), 0, 0};
        std::memcpy(&e.offset, bytes.data() + at + 4 + len, 4);
        std::memcpy(&e.size, bytes.data() + at + 8 + len, 4);
        entries.push_back(e);
        // Three four-byte numbers (name length, offset, size) plus the name itself: a name of 5
        // characters makes an entry of 17 bytes.
        at += 12 + len;
    }
    // The hostile entries get data of their own, placed where the directory was.
    bytes.resize(dirOffset);
    // The absolute path still points into the test's own temporary folder, so nothing is written
    // elsewhere even if the check fails.
    const std::string absolute = dir.folder() + "abs.txt";
    // Both list elements must have the same type for the loop to deduce it, hence c_str() beside
    // the literal.
    for (const std::string name : {"../escape.txt", absolute.c_str()}) {
        // The entry must be added before its data, since the current size of the buffer is the
        // offset at which the four bytes will start.
        entries.push_back({name, static_cast<std::uint32_t>(bytes.size()), 4});
        bytes.insert(bytes.end(), {'b', 'a', 'd', '!'});
    }
    // The directory now follows the added data, so the position stored at offset 8 has to be
    // replaced or the old one would point at the hostile data.
    const auto newDirOffset = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(bytes.data() + 8, &newDirOffset, 4);
    // Names starting with a dot or a slash sort ahead of names starting with a letter, so the
    // hostile entries come before such files in the directory.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Appends the low byte first: 0x01020304 becomes 04 03 02 01. The memcpy reads above use the
    // machine's own order, so the two agree on a little-endian machine.
    auto u32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    u32(static_cast<std::uint32_t>(entries.size()));
    u32(0);
    for (const auto& e : entries) {
        u32(static_cast<std::uint32_t>(e.name.size()));
        bytes.insert(bytes.end(), e.name.begin(), e.name.end());
        u32(e.offset);
        u32(e.size);
    }
    WriteDisk(SystemFolder() + "World.VXI", bytes);

    // The install still succeeds: the hostile entries are left out and the rest of the system goes
    // in.
    ASSERT_EQ(Install("World.VXI"), 0);
    // Two places are checked for the relative name, because where it would land depends on the
    // folder it is resolved from: one level up from System/ or from a folder inside it.
    EXPECT_FALSE(fs::exists(dir.folder() + "escape.txt"));
    EXPECT_FALSE(fs::exists(SystemFolder() + "escape.txt"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(rendererBoxes.empty()) << "the renderer library refused the names";
    ExpectNoLeftovers("World.VXI");
}

// ---- updates -------------------------------------------------------------------------------

class SystemUpdateTest : public SystemInstallTest {
  protected:
    // The base set-up goes first, as it points the data folders at the temporary folder and
    // installs the services that the writing and the load use. The boxes are cleared last, so that
    // a test sees those of its own install and none from this load.
    void SetUp() override {
        SystemInstallTest::SetUp();
        WriteSystem("Vexmor/", vx::generator::StarterHeader("1.00r2"));
        vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
        ASSERT_EQ(LoadVexmor(), 0);
        gameBoxes->boxes.clear();
    }
    // Only builds a header and installs nothing. A test changes its fields and then hands it to
    // PackSystem.
    vx::SystemHeader Update(const std::string& version) {
        auto h = vx::generator::StarterHeader(version);
        return h;
    }
};

// One update to a system at 1.00r2. In these cases the box answer 6 accepts the wipe and 7
// declines it; where no question is expected the answer stays unused.
struct WipeCase {
    std::string name;
    std::string wipeVersion;
    std::int16_t wipeCharacters;
    int answer;
    std::string question; // "" = none asked
    int result;
};

class WipeQuestionTest : public SystemUpdateTest, public testing::WithParamInterface<WipeCase> {};

TEST_P(WipeQuestionTest, TheWipeQuestionComparesWholeVersionTexts) {
    const auto& c = GetParam();
    auto header = Update("1.00v3");
    header.WipeVersion = c.wipeVersion;
    header.WipeCharactersFlag = c.wipeCharacters;
    PackSystem("Update.VXI", header);
    vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    // Taken before the install, so that a declined wipe can be shown to have left the installed
    // header unchanged byte for byte.
    const auto installedHeader = ReadDisk(Live(vx::kSystemHeaderFile));
    gameBoxes->answers = {c.answer};
    EXPECT_EQ(Install("Update.VXI"), c.result);
    std::vector<std::string> asked;
    for (const auto& b : gameBoxes->boxes)
        if (b.title == "Manditory Wipe Required") asked.push_back(b.text);
    if (c.question.empty()) {
        EXPECT_TRUE(asked.empty());
    } else {
        // Comparing the whole list also proves that the question was asked exactly once.
        EXPECT_EQ(asked, std::vector<std::string>{c.question});
    }
    if (c.result != 0) {
        EXPECT_EQ(ReadDisk(Live(vx::kSystemHeaderFile)), installedHeader) << "a refusal installs nothing";
    }
    ExpectNoLeftovers("Update.VXI");
}

// The tests compare these texts whole, so spelling and the two spaces before the last word count.
const std::string kFullWipe = "This new version requires a manditory wipe of all game files.  Proceed?";
const std::string kCharacterWipe = "This new version requires a manditory wipe of character files.  Proceed?";

// The case 1.00r10 matters because a plain character comparison would put it before 1.00r2. The
// character flag leads to a question only together with a wipe version: with an older one it asks,
// with an empty one it does not.
INSTANTIATE_TEST_SUITE_P(
    Versions, WipeQuestionTest,
    testing::ValuesIn(std::vector<WipeCase>{
        // Installed "1.00r2": a wipe version of "1.00r2" or later asks for the full wipe...
        {"SameVersionDeclined", "1.00r2", 0, 7, kFullWipe, -1},
        {"LaterVersionAccepted", "1.00r10", 0, 6, kFullWipe, 0},
        // ...an older one (whose leading number is the same) does not.
        {"OlderVersion", "1.00r1", 0, 6, "", 0},
        {"OlderVersionWipesCharacters", "1.00r1", 1, 7, kCharacterWipe, -1},
        {"NoWipeVersion", "", 1, 6, "", 0},
    }),
    ParamName{});

// The update requires 1.00v3 and the installed version is 1.00r2, which compares lower, so a box
// explains the refusal.
TEST_F(SystemUpdateTest, ARequiredVersionAboveTheInstalledOneIsRefused) {
    auto header = Update("1.00v3");
    header.RequiredVersion = "1.00v3";
    PackSystem("Update.VXI", header);
    vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    EXPECT_EQ(Install("Update.VXI"), -1);
    ASSERT_FALSE(gameBoxes->boxes.empty());
    EXPECT_EQ(gameBoxes->boxes.back().title, "Cannot Install");
    ExpectNoLeftovers("Update.VXI");
}

TEST_F(SystemUpdateTest, AFailureWhileCopyingTakesBackTheTemporaryFiles) {
    PackSystem("Update.VXI", Update("1.00v3"));
    vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    fs::remove(Live("VEXMORItems.VXD"));
    // A folder standing where a file should go makes the copy fail after the install has already
    // begun its work.
    fs::create_directories(Live("VEXMORItems.VXD")); // the copy onto it fails
    EXPECT_EQ(Install("Update.VXI"), -1);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find(")modVEXMORSystem:sysInstallSystem! ("), std::string::npos)
        << reports.back();
    EXPECT_TRUE(fs::exists(SystemFolder() + "Update.VXI"));
    // Stricter than ExpectNoLeftovers, which would accept an extra folder as long as it holds a
    // header; here the installed system's folder is the only one allowed.
    for (const auto& entry : fs::directory_iterator(SystemFolder()))
        EXPECT_TRUE(entry.path().filename() == "Update.VXI" || entry.path().filename() == "Vexmor" ||
                    entry.path().filename() == vx::kSystemListFile)
            << entry.path();
}

// Arden in the character file, wearing the robe: a conversion takes it off.
int StoreWornRobe(std::int16_t equipped = 1) {
    vx::CharacterRecord c;
    c.Name = "Arden" + std::string(25, ' ');
    c.Hits = c.MaxHits = 12;
    // An ItemID and TableIndex of -1 mark an empty slot. All slots are emptied first and the robe
    // then goes into slot 0.
    for (int i = 0; i < vx::kInventorySlots; ++i)
        c.Inventory[static_cast<std::size_t>(i)].TableIndex =
            c.Inventory[static_cast<std::size_t>(i)].ItemID = -1;
    c.Inventory[0].ItemID = 2;
    c.Inventory[0].TableIndex = 2;
    c.Inventory[0].Equipped = equipped;
    vx::Party().PartyCharacters = {c};
    EXPECT_EQ(vx::SaveCharacterRecord(0), 0);
    // Read from the party's member after the save, because the party holds a copy of c and the
    // save works on that copy.
    return vx::Party().Member(0).Slot;
}

// Reads the record back through the character file instead of looking at the party in memory, so
// it shows what a conversion stored.
std::int16_t RobeWorn(int slot) {
    vx::CharacterRecord after;
    EXPECT_EQ(vx::QVReadCharacter(slot, after), 0);
    return after.Inventory[0].Equipped;
}

// The pending mark makes the next load convert the characters and then remove the mark. With the
// mark gone, a second load must leave a newly worn robe alone.
TEST_F(SystemUpdateTest, AConversionCutOffAfterTheFilesWereInPlaceRunsAtTheNextLoadAndOnlyOnce) {
    const int slot = StoreWornRobe();
    vx::MarkUpdateConversionPending(Live("")); // what the committed files of an update carry
    ASSERT_EQ(LoadVexmor(), 0);
    EXPECT_EQ(RobeWorn(slot), 0) << "converted at the load";
    EXPECT_FALSE(fs::exists(Live("VEXMORUpdate.mark")));

    const int again = StoreWornRobe(); // a robe worn after the update
    ASSERT_EQ(LoadVexmor(), 0);
    EXPECT_EQ(RobeWorn(again), 1) << "never converted twice";
}

// The other state of the mark: the conversion is already stored, so the load just removes the
// mark. The robe staying worn shows that no second conversion ran.
TEST_F(SystemUpdateTest, AConversionWhoseGroupCommittedIsNotRunAgain) {
    const int slot = StoreWornRobe();
    vx::MarkUpdateConversionDone(Live("")); // the crash came between the commit and the mark's removal
    ASSERT_EQ(LoadVexmor(), 0);
    EXPECT_EQ(RobeWorn(slot), 1);
    EXPECT_FALSE(fs::exists(Live("VEXMORUpdate.mark")));
}

// A character is stored first, so that the update has one to convert before its mark must be gone.
TEST_F(SystemUpdateTest, AnUpdateLeavesNoConversionMark) {
    StoreWornRobe();
    PackSystem("Update.VXI", Update("1.00v3"));
    vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    ASSERT_EQ(Install("Update.VXI"), 0) << (reports.empty() ? "" : reports.back());
    EXPECT_FALSE(fs::exists(Live("VEXMORUpdate.mark")));
}

// Stores one character that carries a case of each rule, updates the system and reads the record
// back. Kept and removed kinds sit side by side, so clearing too much fails as well as clearing
// too little.
TEST_F(SystemUpdateTest, AnUpdateRewritesTheStoredCharacters) {
    vx::CharacterRecord c;
    c.Name = "Arden" + std::string(25, ' ');
    // Hits 5 of 12 with a death state must come back as 12 hits and death state 0.
    c.Hits = 5;
    c.MaxHits = 12;
    c.DeathState = 2;
    c.MazeLevel = 3;
    c.CellGroup = 7;
    c.Inventory[0] = vx::InventoryEntry{};
    c.Inventory[0].ItemID = 2; // Robe, still there after the update
    c.Inventory[0].TableIndex = 2;
    c.Inventory[0].Equipped = 1;
    c.Inventory[1].ItemID = 99; // a kind the update does not have
    c.Inventory[1].TableIndex = 5;
    for (int i = 2; i < vx::kInventorySlots; ++i)
        c.Inventory[static_cast<std::size_t>(i)].TableIndex =
            c.Inventory[static_cast<std::size_t>(i)].ItemID = -1;
    c.Companions[0].MonsterID = 42; // no such monster kind
    c.Companions[0].MonsterType = 1;
    c.Companions[1].MonsterID = 2; // the wolf stays
    c.Companions[1].MonsterType = 1;
    vx::Party().PartyCharacters = {c};
    ASSERT_EQ(vx::SaveCharacterRecord(0), 0);
    const int slot = vx::Party().Member(0).Slot;
    auto header = Update("1.00v3");
    // Without this flag in the header the test would have no reason to expect the maze position to
    // be reset.
    header.ReturnToCityFlag = 1;
    PackSystem("Update.VXI", header);
    vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    ASSERT_EQ(Install("Update.VXI"), 0) << (reports.empty() ? "" : reports.back());
    vx::CharacterRecord after;
    ASSERT_EQ(vx::QVReadCharacter(slot, after), 0);
    EXPECT_EQ(after.Inventory[0].ItemID, 2);
    EXPECT_EQ(after.Inventory[0].Equipped, 0) << "everything taken off";
    EXPECT_EQ(after.Inventory[1].ItemID, -1) << "an item of a removed kind is cleared";
    EXPECT_EQ(after.Inventory[1].TableIndex, -1);
    EXPECT_EQ(after.Companions[0].MonsterType, -1) << "a companion of a removed kind is released";
    EXPECT_EQ(after.Companions[1].MonsterID, 2);
    EXPECT_EQ(after.Hits, 12) << "alive with hits: back with full hits";
    EXPECT_EQ(after.DeathState, 0);
    EXPECT_EQ(after.MazeLevel, 0) << "returned to the city";
    EXPECT_EQ(after.CellGroup, -1);
}

// ---- deleting ------------------------------------------------------------------------------

TEST_F(SystemInstallTest, DeleteRefusesEverythingButASystemFolder) {
    WriteSystem();
    // The paths lead to the System folder itself, to its parent or to an absolute place;
    // Vexmor/../.. starts with a real system and still climbs out. Missing/ is a plain name with
    // no folder behind it.
    for (const std::string folder : {"", ".", "..", "../", "Vexmor/../..", "/tmp", "Missing/"})
        EXPECT_EQ(vx::sysDeleteSystem(folder), 0) << folder;
    EXPECT_TRUE(vb::FileExists(Live(vx::kSystemHeaderFile))) << "unpacked names are found in any case";
}

TEST_F(SystemInstallTest, DeleteRemovesTheFilesAndTheListEntry) {
    WriteSystem("Other/");
    fs::create_directories(SystemFolder() + "Other/Resource/VEXMORTextures/Source");
    WriteDisk(SystemFolder() + "Other/Resource/VEXMORTextures/a.tex", Bytes{1});
    WriteDisk(SystemFolder() + "Other/Resource/VEXMORTextures/Source/keep.txt", Bytes{1});
    vx::System().SystemList = {vx::SystemListEntry{"", "Vexmor", "Vexmor/"},
                               vx::SystemListEntry{"X", "Other", "Other/"}};
    // A finished delete answers -1, the opposite of the install's convention.
    EXPECT_EQ(vx::sysDeleteSystem("Other/"), -1);
    EXPECT_EQ(vx::System().SystemList.size(), 1u);
    EXPECT_FALSE(fs::exists(SystemFolder() + "Other/" + vx::kSystemHeaderFile));
    EXPECT_FALSE(fs::exists(SystemFolder() + "Other/Resource/VEXMORTextures/a.tex"));
    EXPECT_TRUE(fs::exists(SystemFolder() + "Other/Resource/VEXMORTextures/Source/keep.txt"))
        << "a resource Source folder with files survives";
}

// Digits compare as numbers, so r10 is above r9 and 2.0 below 10.0; letters compare without regard
// to case, and a text that merely continues another is the greater one.
TEST(VersionTexts, CompareAsWholeTexts) {
    struct Case {
        const char *a, *b;
        int sign;
    };
    for (const auto& c : std::vector<Case>{{"1.00v3", "1.00r2", 1},
                                           {"1.00r10", "1.00r9", 1},
                                           {"1.00r2", "1.00r2", 0},
                                           {"1.00", "1.00r1", -1},
                                           {"2.0", "10.0", -1},
                                           {"1.00R2", "1.00r2", 0},
                                           {"", "1", -1}}) {
        // Reduces the result to -1, 0 or 1, since only its sign is checked: 5 becomes 1 and -3
        // becomes -1.
        const int r = vx::CompareVersionTexts(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

} // namespace
} // namespace vxtest
