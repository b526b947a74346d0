// An install is all or nothing: a damaged package is refused before any system's folder
// changes, and an install stopped at any stage is finished (committed) or thrown away by the
// next start, leaving nothing behind.
#include "client/data/system_list.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_install.hpp"
#include "platform/vbrt/folders.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>

namespace vxtest {
namespace {

// Has the form of an install's temporary name: 22 hexadecimal digits. It names both the staging
// folder and, with .VXI added, the second name of the package.
constexpr const char* kIdentifier = "0123456789ABCDEF012345";

// The bytes of one entry of a packed file, found through its directory.
struct EntrySpan {
    // Both stay 0 when the entry is not found.
    std::uint32_t offset = 0, size = 0;
};

// Copies the bytes because directory fields follow names of varying length and may not be aligned.
// The caller must make sure that four bytes exist at `at`.
std::uint32_t U32(const Bytes& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Bytes 8 to 11 hold the directory's offset. The directory starts with the entry count and four
// bytes skipped here, then come the entries: name length, name, data offset, data size. For the 15
// letters of vexmoritems.vxd the offset is at +19, the size at +23 and the next entry at +27.
// Names are compared with their case, so callers pass them as the package spells them.
EntrySpan FindEntry(const Bytes& bytes, const std::string& wanted) {
    const std::uint32_t dirOffset = U32(bytes, 8);
    const std::uint32_t count = U32(bytes, dirOffset);
    std::size_t at = dirOffset + 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t len = U32(bytes, at);
        const std::string name(reinterpret_cast<const char*>(bytes.data() + at + 4), len);
        if (name == wanted) return {U32(bytes, at + 4 + len), U32(bytes, at + 8 + len)};
        at += 12 + len;
    }
    return {};
}

class InstallStagingTest : public LifecycleTest {
  protected:
    // An installed, played world of version 1.00r2, and an update for it in the System folder.
    void SetUp() override {
        LifecycleTest::SetUp();
        WriteSystem("Vexmor/", vx::generator::StarterHeader("1.00r2"));
        vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
        ASSERT_EQ(LoadVexmor(), 0);
        vx::Flags().SystemLoaded = false; // no save before the install: the world stays as it is
        PackSystem("Update.VXI", vx::generator::StarterHeader("1.00v3"));
        // Set again after packing so that each test starts with exactly this one entry; the list
        // sizes checked below depend on it.
        vx::System().SystemList = {vx::SystemListEntry{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
        // Taken last, after loading and packing, so any later difference comes from the install
        // under test. The package lies beside this folder and is not part of the snapshot.
        world = Snapshot(SystemFolder() + "Vexmor");
        gameBoxes->boxes.clear();
    }
    // Every file under a folder with its bytes.
    static std::map<std::string, Bytes> Snapshot(const std::string& folder) {
        // Keys are paths relative to the folder, so snapshots of different folders can be
        // compared. Empty folders leave no trace in the map.
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = ReadDisk(entry.path().string());
        return files;
    }
    std::string InstalledVersion() {
        vx::SystemHeader header;
        // The text returned on failure matches no version, so a comparison fails and shows why.
        if (vx::sysLoadSystemHeader(Live(vx::kSystemHeaderFile), header) != 0) return "unreadable";
        return header.SystemVersion;
    }
    // Nothing but the packed file, the list and the systems' folders in the System folder,
    // and no temporary file anywhere under it.
    void ExpectNoLeftovers() {
        EXPECT_TRUE(fs::exists(SystemFolder() + "Update.VXI")) << "the packed file keeps its name";
        for (const auto& entry : fs::recursive_directory_iterator(SystemFolder())) {
            const auto name = entry.path().filename().string();
            // Names with a leading dot cover the writers' temporary files as well as the install's
            // commit note. The second argument of the next check tells files from folders, since
            // the two have different leftover forms.
            EXPECT_NE(name.front(), '.') << entry.path();
            EXPECT_FALSE(vx::IsInstallLeftoverName(name, !entry.is_directory())) << entry.path();
        }
    }

    std::map<std::string, Bytes> world;
};

// ---- a damaged package ---------------------------------------------------------------------

struct DamageCase {
    std::string name;
    // Edits the bytes of the whole package in place and may change their length, as the truncation
    // case does.
    std::function<void(Bytes&)> damage;
    std::string reason; // in the report; "" = the header's own message box instead
};

// The size must not be 0, because it is a divisor here. Bit 19, for example, is bit 3 of byte 2,
// mask 0x08. The same bit can be drawn twice and flip back, so `bits` is the most that can end up
// changed. The fixed seed repeats the same damage in each run.
void FlipBits(Bytes& bytes, std::uint32_t from, std::uint32_t size, int bits, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < bits; ++i) {
        const std::uint32_t bit = random() % (size * 8);
        bytes[from + bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    }
}

// Flips `bits` random bits in one entry's bytes.
std::function<void(Bytes&)> FlipInEntry(std::string entry, int bits, unsigned seed) {
    // Captures by copy, since the lambda runs long after this function has returned. The entry is
    // looked up only then, because the package does not exist while the case table is built.
    return [=](Bytes& bytes) {
        const auto e = FindEntry(bytes, entry);
        FlipBits(bytes, e.offset, e.size, bits, seed);
    };
}

class DamagedPackageTest : public InstallStagingTest, public testing::WithParamInterface<DamageCase> {};

// Rewrites the package with its damage and tries to install it. Refusal has two forms: a damaged
// header raises a message box, other damage gives exactly one report with the reason in it. Either
// way the call returns -1, no wipe question appears and the installed folder keeps its bytes.
TEST_P(DamagedPackageTest, IsRefusedWithItsReasonAndTheWorldIsUntouched) {
    const auto& c = GetParam();
    auto bytes = ReadDisk(SystemFolder() + "Update.VXI");
    c.damage(bytes);
    WriteDisk(SystemFolder() + "Update.VXI", bytes);
    EXPECT_EQ(vx::sysInstallSystem(SystemFolder() + "Update.VXI", true), -1);
    if (c.reason.empty()) {
        ASSERT_FALSE(gameBoxes->boxes.empty());
        EXPECT_EQ(gameBoxes->boxes.back().text, "Error reading the system file!");
    } else {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], "The system file Update.VXI cannot be installed: " + c.reason +
                                  ".  The installed systems are unchanged.");
    }
    for (const auto& b : gameBoxes->boxes)
        EXPECT_EQ(b.title.find("Wipe"), std::string::npos) << "nothing is asked about a damaged package";
    EXPECT_EQ(Snapshot(SystemFolder() + "Vexmor"), world);
    ExpectNoLeftovers();
}

INSTANTIATE_TEST_SUITE_P(Packages, DamagedPackageTest,
                         testing::ValuesIn(std::vector<DamageCase>{
                             {"BitsFlippedInASealedEntry", FlipInEntry("vexmoritems.vxd", 200, 1),
                              "the entry vexmoritems.vxd is damaged"},
                             {"OneBitFlippedInTheLastSealedEntry",
                              [](Bytes& b) {
                                  // Flips a single bit in the entry's last byte, so a check that
                                  // stopped short of the end would miss it.
                                  const auto e = FindEntry(b, "vexmortextures.vxd");
                                  b[e.offset + e.size - 1] ^= 0x10;
                              },
                              "the entry vexmortextures.vxd is damaged"},
                             {"BitsFlippedInTheHeader", FlipInEntry("vexmorsystemheader.msf", 20, 2), ""},
                             {"AnEntryCountBeyondTheFile",
                              [](Bytes& b) {
                                  // The count is the first field of the directory. The largest
                                  // positive signed 32-bit value promises far more entries than
                                  // the file holds, so the reader must check the count against the
                                  // file instead of following it.
                                  const std::uint32_t huge = 0x7FFFFFFF;
                                  std::memcpy(b.data() + U32(b, 8), &huge, 4);
                              },
                              "its list of files cannot be read"},
                             {"ATruncatedFile", [](Bytes& b) { b.resize(b.size() - 9); },
                              "its list of files cannot be read"},
                             {"ANameChangedInTheList",
                              [](Bytes& b) {
                                  const std::string name = "vexmoritems.vxd";
                                  // Searching from the directory onwards changes the listed name
                                  // and not a like text in the data before it.
                                  const auto at =
                                      std::search(b.begin() + U32(b, 8), b.end(), name.begin(), name.end());
                                  ASSERT_NE(at, b.end());
                                  // Index 9, counted from 0, is the letter m, so the list now
                                  // reads vexmoritefs.vxd. The length stays the same, which keeps
                                  // the rest of the directory readable, and the entry's data is
                                  // not touched. The install must therefore notice that a needed
                                  // table is absent.
                                  at[9] = 'f'; // vexmoritfms.vxd: its seal still passes, the table is gone
                              },
                              "the entry VEXMORItems.VXD is missing"},
                         }),
                         ParamName{});

// ---- an install stopped at each stage -------------------------------------------------------

enum class Stage { Unpacked, LaidOut, Committed, HalfMoved, AllButTheHeaderMoved, AllMoved };

struct InterruptedCase {
    std::string name;
    Stage stage;
    // True for the stages that still have the commit note: from that point the install can only go
    // forward, because live files may already have been replaced.
    bool finished; // the next start finishes it (else it throws it away)
};

class InterruptedInstallTest : public InstallStagingTest,
                               public testing::WithParamInterface<InterruptedCase> {
  protected:
    // The install's own steps up to `stage`, as a crash right after it would leave them.
    void StopAt(Stage stage) {
        const std::string staging = SystemFolder() + kIdentifier + "/";
        // Gives the package a second name for unpacking, so Update.VXI itself stays in place. The
        // unpacker takes the path without its extension and fills the folder of the same name.
        vb::LinkFile(SystemFolder() + "Update.VXI", SystemFolder() + kIdentifier + ".VXI");
        ASSERT_EQ(VXVUnpackVXI((SystemFolder() + kIdentifier).c_str()), 1);
        // No commit note exists yet, so the next start must discard the folder.
        if (stage == Stage::Unpacked) return;
        // Lays the unpacked files out for their move and leaves the note .install-commit, which
        // names the target system.
        vx::CommitStaging(staging, vx::StagedInstall{"Vexmor/", "VEXMOR-STARTER", "Vexmor", false});
        if (stage == Stage::LaidOut) {
            fs::remove(staging + ".install-commit"); // the moment before the note took its name
            return;
        }
        // The names are listed before anything moves, so the loop does not depend on a folder that
        // changes under it.
        const auto names = vb::Dir(staging);
        std::size_t moving = 0;
        // Rounds down: of 9 names the first 4 are taken, and a header among them is still left
        // behind by the loop below.
        if (stage == Stage::HalfMoved) moving = names.size() / 2;
        if (stage == Stage::AllButTheHeaderMoved || stage == Stage::AllMoved) moving = names.size();
        // The header goes last because it carries the version: while it is in staging, the live
        // folder still reports the old one. Only AllMoved takes it along.
        for (std::size_t i = 0; i < moving; ++i)
            if (stage == Stage::AllMoved || names[i].find(".msf") == std::string::npos)
                vb::NameReplacing(staging + names[i], Live(names[i]));
        // The archives move only in this stage. In the others they wait in the staging folder's
        // Resource, and the next start has to move them.
        if (stage == Stage::AllMoved)
            for (const auto& name : vb::Dir(staging + "Resource/"))
                vb::NameReplacing(staging + "Resource/" + name, Live("Resource/" + name));
    }
};

TEST_P(InterruptedInstallTest, IsFinishedOrThrownAwayByTheNextStart) {
    const auto& c = GetParam();
    // A failed assertion inside StopAt leaves only StopAt, so it has to be passed on here;
    // otherwise the test would go on from a half-built stage.
    ASSERT_NO_FATAL_FAILURE(StopAt(c.stage));
    // Temporary files of writers that died, in the System folder and the system's folder.
    WriteDisk(SystemFolder() + ".VexmorSystemMain.MSF.a1B2c3", Bytes{1});
    WriteDisk(Live(".VEXMORCharacters.VXD.x9Y8z7"), Bytes{2});
    // Expected contents come from the folder the package was packed from, not from anything the
    // install wrote.
    const auto packaged = Snapshot(dir.folder() + "pack/Update");

    vx::FinishInterruptedInstalls();

    EXPECT_EQ(InstalledVersion(), c.finished ? "1.00v3" : "1.00r2");
    if (c.finished) {
        for (const auto& [name, bytes] : packaged) {
            // The pack folder holds archives beside the other files, but an installed system keeps
            // them under Resource/. The extension is tested in both spellings.
            const bool archive =
                name.find(".VXR") != std::string::npos || name.find(".vxr") != std::string::npos;
            EXPECT_EQ(ReadDisk(vb::ResolvePath(Live((archive ? "Resource/" : "") + name))), bytes) << name;
        }
        std::string folder = "Vexmor";
        EXPECT_EQ(vx::sysLoadSystem(folder), 0) << "the finished system loads";
    } else {
        auto now = Snapshot(SystemFolder() + "Vexmor");
        // This test planted the file after the world was recorded, so it is left out of the
        // comparison. ExpectNoLeftovers checks that it is really gone.
        now.erase(".VEXMORCharacters.VXD.x9Y8z7");
        auto before = world;
        EXPECT_EQ(now, before) << "the world is as it was";
    }
    EXPECT_EQ(vx::System().SystemList.size(), 1u) << "a listed system is not listed again";
    ExpectNoLeftovers();
}

// The outcome turns on the commit note alone: the two stages without it are thrown away, the four
// with it are finished, however many files had moved.
INSTANTIATE_TEST_SUITE_P(Stages, InterruptedInstallTest,
                         testing::ValuesIn(std::vector<InterruptedCase>{
                             {"Unpacked", Stage::Unpacked, false},
                             {"LaidOutWithoutItsNote", Stage::LaidOut, false},
                             {"Committed", Stage::Committed, true},
                             {"HalfMoved", Stage::HalfMoved, true},
                             {"AllButTheHeaderMoved", Stage::AllButTheHeaderMoved, true},
                             {"AllMovedStagingLeft", Stage::AllMoved, true},
                         }),
                         ParamName{});

TEST_F(InstallStagingTest, ANewSystemFinishedAtStartJoinsTheList) {
    const std::string staging = SystemFolder() + kIdentifier + "/";
    fs::create_directories(staging);
    // Builds the staging folder directly from the packed system's source files, so this test needs
    // neither link nor unpacking.
    for (const auto& entry : fs::directory_iterator(dir.folder() + "pack/Update"))
        fs::copy_file(entry.path(), staging + entry.path().filename().string());
    // The target folder World/ does not exist yet, so finishing must create it as well as fill it.
    vx::CommitStaging(staging, vx::StagedInstall{"World/", "WORLD", "World", false});

    vx::FinishInterruptedInstalls();

    EXPECT_TRUE(vb::FileExists(SystemFolder() + "World/" + vx::kSystemHeaderFile));
    ASSERT_EQ(vx::System().SystemList.size(), 2u);
    // The entry repeats the values given to CommitStaging in another order: the staged install
    // starts with the folder, the list entry ends with it. The new system is added after the
    // existing one.
    EXPECT_EQ(vx::System().SystemList[1], (vx::SystemListEntry{"WORLD", "World", "World/"}));
    EXPECT_EQ(Snapshot(SystemFolder() + "Vexmor"), world) << "the other system is untouched";
    ExpectNoLeftovers();
}

TEST_F(InstallStagingTest, AnUpdateInstalledWholeLeavesNothingBehind) {
    // Read beforehand to show that installing from a package does not alter it. The install below
    // runs its stages in one call, without a restart to finish them.
    const auto package = ReadDisk(SystemFolder() + "Update.VXI");
    ASSERT_EQ(vx::sysInstallSystem(SystemFolder() + "Update.VXI", true), 0)
        << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(InstalledVersion(), "1.00v3");
    EXPECT_EQ(ReadDisk(SystemFolder() + "Update.VXI"), package);
    ExpectNoLeftovers();
}

// Needs no files, as the rule looks only at the name and at whether it belongs to a file. A folder
// must be exactly 22 hexadecimal digits in either case, and a file must have .vxi after them. The
// refused names swap the two forms, use the letter G or are ordinary system names, which a cleanup
// must not remove.
TEST(InstallLeftoverNames, AreTheIdentifiersNamesOnly) {
    EXPECT_TRUE(vx::IsInstallLeftoverName("0123456789ABCDEF012345", false));
    EXPECT_TRUE(vx::IsInstallLeftoverName("0123456789abcdef012345.vxi", true));
    EXPECT_FALSE(vx::IsInstallLeftoverName("0123456789ABCDEF012345.VXI", false));
    EXPECT_FALSE(vx::IsInstallLeftoverName("0123456789ABCDEF012345", true));
    EXPECT_FALSE(vx::IsInstallLeftoverName("Vexmor", false));
    EXPECT_FALSE(vx::IsInstallLeftoverName("0123456789ABCDEF01234G", false));
    EXPECT_FALSE(vx::IsInstallLeftoverName("VEXMOR.VXI", true));
}

} // namespace
} // namespace vxtest
