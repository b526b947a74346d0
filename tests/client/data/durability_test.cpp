// No saved file is lost to a crash: a writer killed at any moment, during a first
// creation or a replacement, leaves the old file or the new one whole (or none yet),
// the game's own reader opens what is there, and no temporary file piles up. An empty
// file left by an older build counts as missing where a creator makes its own file.
#include "client/data/character_file_setup.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_list.hpp"
#include "tests/client/data/data_fixture.hpp"
#include "tests/support/kill_at_random.hpp"

#include <filesystem>
#include <fstream>

namespace {

using vxtest::Bytes;

class DurabilityTest : public vxtest::DataFixture {
  public:
    using DataFixture::Path;

  protected:
    // The data of a secured file as the game reads it; nullopt when it is refused.
    std::optional<Bytes> ReadBack(const std::string& path, vx::SealKey key = {}) {
        Bytes data;
        const int result = vx::ReadSecuredFile(
            path, [&](std::span<const std::uint8_t> d) { data.assign(d.begin(), d.end()); }, key);
        if (result != vx::kDone) return std::nullopt;
        return data;
    }
    // Temporary files in the system's folder and in the folder of the system list.
    int Temporaries() const {
        return vxtest::HiddenFilesIn(SystemDir()) + vxtest::HiddenFilesIn(SystemDir().parent_path());
    }
};

const Bytes kOld(3000, 0x11);
const Bytes kNew(5000, 0x22);

TEST_F(DurabilityTest, AKilledFirstCreationLeavesNoFileOrAWholeOne) {
    const std::string path = Path("VEXMORBountyData.VXD");
    vxtest::KillWhileWriting(
        40, 14,
        [&] {
            std::filesystem::remove(path);
            vx::WriteSecuredFile(path, kNew);
        },
        [&](int kill) {
            if (std::filesystem::exists(path)) {
                EXPECT_EQ(ReadBack(path), kNew) << "kill " << kill;
            }
            EXPECT_LE(Temporaries(), 1) << "kill " << kill;
        });
    ASSERT_EQ(vx::WriteSecuredFile(path, kNew), vx::kDone);
    EXPECT_EQ(Temporaries(), 0) << "the next write clears what the dead writer left";
}

TEST_F(DurabilityTest, AKilledReplacementLeavesTheOldFileOrTheNew) {
    const std::string path = Path("VEXMORQuestData.VXD");
    ASSERT_EQ(vx::WriteSecuredFile(path, kOld), vx::kDone);
    bool useNew = false;
    vxtest::KillWhileWriting(
        40, 15,
        [&] {
            useNew = !useNew;
            vx::WriteSecuredFile(path, useNew ? kNew : kOld);
        },
        [&](int kill) {
            const auto data = ReadBack(path);
            ASSERT_TRUE(data.has_value()) << "kill " << kill;
            EXPECT_TRUE(*data == kOld || *data == kNew) << "kill " << kill;
            EXPECT_LE(Temporaries(), 1) << "kill " << kill;
        });
    // The next write that changes the file clears what the dead writer left.
    ASSERT_EQ(vx::WriteSecuredFile(path, Bytes(100, 0x33)), vx::kDone);
    EXPECT_EQ(Temporaries(), 0);
}

// The creators of the files every start needs, killed while they make them.
struct Creator {
    const char* name;
    std::function<std::string(DurabilityTest&)> path;
    std::function<int()> create;
    std::function<bool()> opens; // the game's own reader accepts the file
};

class CreatorKillTest : public DurabilityTest, public testing::WithParamInterface<Creator> {};

TEST_P(CreatorKillTest, EveryStartAfterAKillOpensTheFile) {
    const Creator& c = GetParam();
    const std::string path = c.path(*this);
    vxtest::KillWhileWriting(
        30, 16,
        [&] {
            std::filesystem::remove(path);
            c.create();
        },
        [&](int kill) {
            // The next start: the creator makes a missing file, then the reader opens it.
            reports_.clear();
            EXPECT_EQ(c.create(), vx::kDone) << "kill " << kill;
            EXPECT_TRUE(c.opens()) << "kill " << kill;
            EXPECT_TRUE(reports_.empty()) << "kill " << kill << ": " << reports_.front();
            EXPECT_LE(Temporaries(), 1) << "kill " << kill;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Creators, CreatorKillTest,
    testing::Values(Creator{"CharacterFile",
                            [](DurabilityTest& fixture) { return fixture.Path(vx::kCharactersFile); },
                            [] { return vx::sysCreateCharacterFile(); },
                            [] { return vx::sysFixCharacterFile() == vx::kInvalid; }},
                    Creator{"SystemList", [](DurabilityTest&) { return vx::SystemListPath(); },
                            [] {
                                return vx::SecuredFilePresent(vx::SystemListPath())
                                           ? vx::kDone
                                           : vx::sysCreateMasterSystemHeader();
                            },
                            [] { return vx::sysLoadMasterSystemHeader() == vx::kDone; }}),
    [](const auto& param) { return std::string(param.param.name); });

// A file left empty by an interrupted first write of an older build is made again.
TEST_F(DurabilityTest, AnEmptyFileIsMadeAgainByItsCreator) {
    const struct {
        const char* name;
        std::string path;
        std::function<int()> load;
    } cases[] = {
        {"character file", Path(vx::kCharactersFile), [] { return vx::sysCreateCharacterFile(); }},
        {"system list", vx::SystemListPath(), [] { return vx::sysLoadMasterSystemHeader(); }},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(std::filesystem::path(c.path).parent_path());
        std::ofstream(c.path, std::ios::binary).flush();
        EXPECT_EQ(c.load(), vx::kDone) << c.name;
        EXPECT_GT(std::filesystem::file_size(c.path), vx::kSecuredHeaderSize) << c.name;
    }
    EXPECT_TRUE(reports_.empty());
}

// A write that never reaches its seal leaves no file under the final name.
TEST_F(DurabilityTest, AFileAppearsOnlyWithItsWholeSealedContent) {
    const std::string path = Path("VEXMORHallOfRecords.VXD");
    {
        vx::DataFile file(path);
        file.SetData(kNew);
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing on disk before the seal";
        ASSERT_TRUE(file.Seal());
    }
    EXPECT_EQ(ReadBack(path), kNew);
    {
        vx::DataFile file(Path("VEXMORLibrary.VXD"));
        file.SetData(kOld);
        file.Close();
    }
    EXPECT_FALSE(Exists("VEXMORLibrary.VXD"));
    EXPECT_EQ(Temporaries(), 0);
}

} // namespace
