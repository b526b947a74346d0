// The server's own world files: the guild masters (defaults, the file's bytes both ways, damaged
// files refused, read and write in the system folder), the story index begun empty and the news
// begun and appended to.
#include "server/shell/server_world_files.hpp"

#include "client/data/record_codec.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/story_news.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/format.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace vx::server;
using vxtest::ByteBuilder;
using vxtest::Bytes;

// Runs each test in the server's role with a fixed clock and the world files' state reset. The
// server's folders and the clock are global, so TearDown puts both back for the tests that follow.
class WorldFiles : public vxtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::SetProgramRole(vx::ProgramRole::Server);
        // With the clock held, the date in a default master and the day of a news entry can be
        // compared with a value worked out later in the test.
        vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(15, 9, 26));
        ResetServerWorldFiles();
        // The server's error log goes to its current folder: the temporary one.
        savedServerFolders_ = vx::server::Folders();
        // Both folders become the system folder, so ErrorLogText finds the log beside the world
        // files. The copy of the old folders has to be taken before this call overwrites them.
        vx::server::SetServerFolders(SystemDir().string(), SystemDir().string());
    }
    void TearDown() override {
        vx::server::Folders() = savedServerFolders_;
        ResetServerWorldFiles();
        vb::UseSystemClock();
        DataFixture::TearDown();
    }
    Bytes Read(const std::string& name) const { return ReadDisk(Path(name)); }
    std::string ErrorLogText() const { return ReadText(Path(vx::server::kErrorLogName)); }
    // Reads in binary so that the text keeps its bytes as they are. A file that cannot be opened
    // gives an empty string, not an error.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Makes the folder first, so a test can place a file before anything else has been written
    // there.
    void Write(const std::string& name, const Bytes& bytes) const {
        std::filesystem::create_directories(SystemDir());
        WriteDisk(Path(name), bytes);
    }
    // The numbers follow from the guild, so a record read into the wrong place shows. Guild 2
    // gives "uid-2", experience 123458 and level 42.
    static clsGuildMaster Master(std::int16_t guild, std::string name) {
        clsGuildMaster master;
        master.Guild = guild;
        master.CharName = std::move(name);
        master.UserName = "owner";
        master.QVUID = "uid-" + std::to_string(guild);
        master.Time = "3/14/2026";
        master.Experience = 123456 + guild;
        master.Level = static_cast<std::int16_t>(40 + guild);
        return master;
    }

  private:
    vx::server::ServerFolders savedServerFolders_;
};

TEST_F(WorldFiles, EveryGuildGetsItsDefaultMasterInMemory) {
    // The guild count decides how many masters are made: 14 gives guilds 0 to 13, each at the
    // index of its own number.
    vx::Tables().data.GuildCount = 14;
    EXPECT_EQ(CreateDefaultGuildMasters(), 0);
    const auto& masters = ServerGuildMasters().Items();
    ASSERT_EQ(masters.size(), 14u);
    for (std::size_t g = 0; g < masters.size(); ++g) {
        EXPECT_EQ(masters[g].Guild, static_cast<std::int16_t>(g));
        EXPECT_EQ(masters[g].UserName, "Ridu Vuzadavo");
        EXPECT_EQ(masters[g].QVUID, "");
        EXPECT_EQ(masters[g].Experience, 0);
        EXPECT_EQ(masters[g].Time, vb::FormatDate(vb::Now(), "Short Date"));
        ASSERT_EQ(masters[g].CharName.size(), 30u);
    }
    // The names and levels the client's new file gives its masters too.
    struct Default {
        std::size_t guild;
        const char* name;
        std::int16_t level;
    };
    for (const Default& d : {Default{0, "Wulfmoore", 64}, Default{1, "Borin Hollowstave", 56},
                             Default{7, "Bram the Grey Oak", 54}, Default{11, "Lucky Pim Dorn", 65}}) {
        // Names are held at a fixed width of 30, filled up with spaces: "Wulfmoore" has 9
        // characters and is followed by 21 spaces.
        std::string padded = d.name;
        padded.resize(30, ' ');
        EXPECT_EQ(masters[d.guild].CharName, padded);
        EXPECT_EQ(masters[d.guild].Level, d.level);
    }
    // A name that was not given is 30 zero characters, not 30 spaces, so the two cases can be told
    // apart.
    EXPECT_EQ(masters[12].CharName, std::string(30, '\0')) << "a guild past the defaults has no name";
    EXPECT_EQ(masters[12].Level, 0);
    // Masters are looked up by the guild number written as text.
    EXPECT_NE(ServerGuildMasters().Find("11"), nullptr);
    EXPECT_FALSE(Exists(kGuildMastersServerFile)) << "the next save writes them";
}

TEST_F(WorldFiles, TheGuildMastersFileHasItsLayout) {
    GuildMasterList masters;
    masters.Put(Master(2, "Ann"));
    // Each text follows its own length, so "3/14/2026" comes after 9. After the version and the
    // count of 1, the record holds the character name, user name, time, QVUID, experience, guild
    // and level. Time stands before QVUID here, unlike in Master.
    const Bytes expected = ByteBuilder{}
                               .L(6)
                               .T("1.00v3")
                               .L(1)
                               .L(3)
                               .T("Ann")
                               .L(5)
                               .T("owner")
                               .L(9)
                               .T("3/14/2026")
                               .L(5)
                               .T("uid-2")
                               .L(123458)
                               .I(2)
                               .I(42)
                               .bytes;
    EXPECT_EQ(WriteGuildMastersData(masters), expected);
}

TEST_F(WorldFiles, WrittenMastersReadBackInTheirOrder) {
    GuildMasterList masters;
    // The guilds go in as 5, 0, 11, out of numeric order, so a list that sorted them would fail
    // the checks by index below.
    masters.Put(Master(5, "Five"));
    // A name of nothing but spaces: if reading trimmed it, the bytes written again would differ.
    masters.Put(Master(0, std::string(30, ' ')));
    masters.Put(Master(11, "Eleven"));
    masters.Put(Master(5, "Five again")); // replaces in place
    const Bytes written = WriteGuildMastersData(masters);
    const GuildMasterList read = ReadGuildMastersData(written);
    EXPECT_EQ(WriteGuildMastersData(read), written);
    // Four were put in but three remain, as the second master for guild 5 took the first one's
    // place at index 0.
    ASSERT_EQ(read.Items().size(), 3u);
    EXPECT_EQ(read.Items()[0].Guild, 5);
    EXPECT_EQ(read.Items()[2].QVUID, "uid-11");
    EXPECT_EQ(read.Items()[1].Experience, 123456);
    EXPECT_EQ(read.Find("5")->CharName, "Five again");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores, as GoogleTest demands.
struct DamagedMasters {
    std::string name;
    Bytes bytes;
};

class DamagedMastersFile : public WorldFiles, public testing::WithParamInterface<DamagedMasters> {};

TEST_P(DamagedMastersFile, IsRefusedNamingTheFile) {
    // Reading without an exception runs on into FAIL. An exception of another type is not caught
    // here, and GoogleTest reports it as a failure too.
    try {
        ReadGuildMastersData(GetParam().bytes);
        FAIL() << "read a damaged file";
    } catch (const vx::DataError& error) {
        EXPECT_NE(std::string(error.what()).find(kGuildMastersServerFile), std::string::npos) << error.what();
    }
}

// Each entry breaks one rule. A length may not pass the end: 60 is claimed where 6 characters
// follow, and 500 where the name has 3. "CutInTheLastRecord" has four empty texts, the experience
// and the guild, but no level. "AGuildTwice" holds two complete records, both for guild 3, so only
// the repetition can be refused.
const DamagedMasters kDamaged[] = {
    {"Empty", {}},
    {"VersionLongerThanTheFile", ByteBuilder{}.L(60).T("1.00v3").bytes},
    {"NegativeVersionLength", ByteBuilder{}.L(-1).bytes},
    {"NoCount", ByteBuilder{}.L(6).T("1.00v3").bytes},
    {"CountBeyondTheFile", ByteBuilder{}.L(6).T("1.00v3").L(1000000).bytes},
    {"NegativeCount", ByteBuilder{}.L(6).T("1.00v3").L(-3).bytes},
    {"NameLongerThanTheFile",
     ByteBuilder{}.L(6).T("1.00v3").L(1).L(500).T("Ann").L(0).L(0).L(0).L(0).I(0).I(0).bytes},
    {"CutInTheLastRecord", ByteBuilder{}.L(6).T("1.00v3").L(1).L(0).L(0).L(0).L(0).L(0).I(0).bytes},
    {"AGuildTwice", ByteBuilder{}
                        .L(6)
                        .T("1.00v3")
                        .L(2)
                        .L(0)
                        .L(0)
                        .L(0)
                        .L(0)
                        .L(0)
                        .I(3)
                        .I(1)
                        .L(0)
                        .L(0)
                        .L(0)
                        .L(0)
                        .L(0)
                        .I(3)
                        .I(2)
                        .bytes},
};
INSTANTIATE_TEST_SUITE_P(Files, DamagedMastersFile, testing::ValuesIn(kDamaged),
                         [](const auto& test) { return test.param.name; });

TEST_F(WorldFiles, TheSavedMastersAreReadAtTheNextStart) {
    vx::Tables().data.GuildCount = 3;
    CreateDefaultGuildMasters();
    EXPECT_EQ(monWriteGuildMastersFile(), WriteResult::Written);
    const Bytes saved = WriteGuildMastersData(ServerGuildMasters());
    // Empties the memory, so that the masters compared below can only have come from the file.
    ResetServerWorldFiles();
    EXPECT_TRUE(monReadGuildMastersFile());
    EXPECT_EQ(WriteGuildMastersData(ServerGuildMasters()), saved);
    EXPECT_EQ(ServerGuildMasters().Items().size(), 3u);
}

TEST_F(WorldFiles, NoFileReadsNothingAndKeepsTheDefaults) {
    vx::Tables().data.GuildCount = 2;
    CreateDefaultGuildMasters();
    // Nothing has been saved in this test, so the read returns false, and it must not clear the
    // two masters already made.
    EXPECT_FALSE(monReadGuildMastersFile());
    EXPECT_EQ(ServerGuildMasters().Items().size(), 2u);
}

TEST_F(WorldFiles, ADamagedFileOnDiskIsReportedAndKeepsTheMastersInMemory) {
    vx::Tables().data.GuildCount = 2;
    CreateDefaultGuildMasters();
    // The header is sound but claims 40 masters with no record after it. The count itself is
    // refused, and the log names it.
    Write(kGuildMastersServerFile, ByteBuilder{}.L(6).T("1.00v3").L(40).bytes);
    EXPECT_FALSE(monReadGuildMastersFile());
    EXPECT_EQ(ServerGuildMasters().Items().size(), 2u);
    EXPECT_NE(ErrorLogText().find("guild master count 40 out of range"), std::string::npos)
        << "the report is logged in the server's folder";
}

TEST_F(WorldFiles, TheStoryIndexBeginsWithNoStory) {
    // The owner value is the key the index is sealed with, so it is set before the file is made
    // and the same value is given to Unseal.
    vx::System().SystemOwnerValue = 0x2468;
    EXPECT_EQ(CreateServerStoryIndex(), 0);
    EXPECT_EQ(Unseal(kStorylineServerFile, 0x2468), ByteBuilder{}.I(-1).I(-1).bytes);
}

TEST_F(WorldFiles, NewsEntriesAppendToTheFileAndTheIndex) {
    // Two entries are needed: the second shows that the first is kept and that the index grows
    // along with the file.
    AppendServerNewsEntry("The gates opened.");
    AppendServerNewsEntry("A second day.");
    const auto news = vx::ReadNewsFile(Read(kNewsServerFile));
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].Text, "The gates opened.");
    EXPECT_EQ(news[1].Text, "A second day.");
    EXPECT_EQ(news[0].Day, vx::TodayDayNumber());
    const auto index = vx::ReadNewsIndex(Read(kNewsIndexServerFile));
    ASSERT_EQ(index.size(), 2u);
    // The index holds the position of each entry as the news file's reader reports it, in the same
    // order.
    EXPECT_EQ(index[0], news[0].Position);
    EXPECT_EQ(index[1], news[1].Position);
}

TEST_F(WorldFiles, ADamagedNewsFileIsNeverExtended) {
    Write(kNewsServerFile, ByteBuilder{}.I(3).bytes);
    EXPECT_THROW(AppendServerNewsEntry("lost?"), vx::DataError);
    // The bytes are the same after the exception, so the old file is checked before anything is
    // written. The index is not begun either.
    EXPECT_EQ(Read(kNewsServerFile), ByteBuilder{}.I(3).bytes);
    EXPECT_FALSE(Exists(kNewsIndexServerFile));
}

} // namespace
