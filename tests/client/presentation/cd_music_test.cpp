/*
 * Checks how the CD music lists are read from a text file and how a track is then chosen.
 * modFillArrayFromString turns one comma list into numbers, modReadMusicFile fills the shared
 * vx::Music() state, and modPlayCDTrack picks from that state for the place of the leader. The
 * recording sound object shows which calls were made and in what order. Playing before a
 * successful read does nothing, so Load reads the file first and then forgets the calls this made.
 */
#include "tests/client/presentation/presentation_fixture.hpp"

#include <fstream>

namespace vxtest {
namespace {

struct ListCase {
    const char* name;
    std::string text;
    std::vector<std::int16_t> list;
    bool filled;
    bool reported;
};

class FillArray : public PresentationTest, public testing::WithParamInterface<ListCase> {};

TEST_P(FillArray, ReadsTheListByPosition) {
    const auto& c = GetParam();
    // Starts with old values, so a list that is not emptied first would show a 9.
    std::vector<std::int16_t> list{9, 9, 9};
    EXPECT_EQ(vx::modFillArrayFromString(c.text, list), c.filled);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(!reports.empty(), c.reported);
}

// An empty field inside the list counts as 0, but a comma at the end adds no field. Blanks vanish
// even between digits, so " 1 2" is 12. 40000 does not fit 16 bits: the 3 read before it stays,
// and the 5 after it is not reached.
INSTANTIATE_TEST_SUITE_P(Lists, FillArray,
                         testing::ValuesIn(std::vector<ListCase>{
                             {"InOrder", "2,3,4", {2, 3, 4}, true, false},
                             {"OneTrack", "7", {7}, true, false},
                             {"EmptyFieldIsZero", "5,,7", {5, 0, 7}, true, false},
                             {"TrailingCommaJoinsTheLastField", "5,", {5}, true, false},
                             {"Empty", "", {0}, false, false},
                             {"BlanksBetweenDigitsAreSkipped", " 1 2,3", {12, 3}, true, false},
                             {"HalvesToEven", "2.5,3.5", {2, 4}, true, false},
                             {"TextStopsTheNumber", "4x,6", {4, 6}, true, false},
                             {"TooLargeStopsTheList", "3,40000,5", {3}, false, true},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

class MusicTest : public PresentationTest {
  protected:
    void WriteMusicFile(const std::string& text) {
        std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
        std::ofstream(dir.path() / "System" / "Vexmor" / "CDMusic.TXT", std::ios::binary) << text;
    }
    // A failed assertion leaves only this method, not the test that called it. The calls are
    // cleared because reading sets the CD folder.
    void Load(const std::string& text) {
        WriteMusicFile(text);
        ASSERT_TRUE(vx::modReadMusicFile());
        sound.calls.clear();
    }
};

TEST_F(MusicTest, TheFileIsReadByPositionAndNamesTheMusicFolder) {
    WriteMusicFile("RAND=0\r\nCITY=2,3,4\r\nDUNG 5\r\nOther line\r\ncity=6,7\r\n");
    EXPECT_TRUE(vx::modReadMusicFile());
    const auto& m = vx::Music();
    EXPECT_TRUE(m.MusicFileLoaded);
    EXPECT_FALSE(m.MusicRandom);
    EXPECT_EQ(m.CityTracks, (std::vector<std::int16_t>{6, 7})) << "a later line replaces the earlier";
    EXPECT_EQ(m.DungeonTracks, (std::vector<std::int16_t>{5}));
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"VXSCdSetFolder " + dir.folder() + "System/Vexmor/Music/"}));
}

TEST_F(MusicTest, TheFileIsFoundWhateverTheCaseOfItsFolderAndName) {
    std::filesystem::create_directories(dir.path() / "System" / "VEXMOR");
    std::ofstream(dir.path() / "System" / "VEXMOR" / "cdmusic.txt", std::ios::binary) << "DUNG=5\r\n";
    EXPECT_TRUE(vx::modReadMusicFile());
    EXPECT_EQ(vx::Music().DungeonTracks, (std::vector<std::int16_t>{5}));
    EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
}

TEST_F(MusicTest, RandomChoiceByTheLastDigit) {
    Load("rand=1\r\nCITY=2\r\n");
    EXPECT_TRUE(vx::Music().MusicRandom);
    vx::ResetMusic();
    Load("RAND 0");
    EXPECT_FALSE(vx::Music().MusicRandom);
}

struct BadFileCase {
    const char* name;
    std::string text;
};

class MusicFileErrors : public MusicTest, public testing::WithParamInterface<BadFileCase> {};

// A bad line spoils the whole file: a valid CITY line before the bare one does not leave music
// usable.
TEST_P(MusicFileErrors, StopTheReadingAndLeaveMusicUnloaded) {
    WriteMusicFile(GetParam().text);
    EXPECT_FALSE(vx::modReadMusicFile());
    EXPECT_FALSE(vx::Music().MusicFileLoaded);
    EXPECT_EQ(reports.size(), 1u);
    vx::modPlayCDTrack();
    EXPECT_TRUE(sound.Calls("VXSCdPlayTrack").empty());
}

INSTANTIATE_TEST_SUITE_P(Files, MusicFileErrors,
                         testing::ValuesIn(std::vector<BadFileCase>{
                             {"EmptyFile", ""},
                             {"RandWithoutDigit", "RAND=x\r\n"},
                             {"BareCity", "CITY=2\r\nCITY\r\n"},
                             {"BareDung", "DUNG\r\n"},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

// An absent file is no error: music goes off without a report, unlike a bad file, which gives one.
TEST_F(MusicTest, AMissingFileSwitchesMusicOff) {
    EXPECT_FALSE(vx::modReadMusicFile());
    EXPECT_TRUE(vx::Settings().NoMusic);
    EXPECT_TRUE(reports.empty());
}

// The position advances before it is used: from 0 it goes to 1, 2, back to 0 and to 1, which gives
// 3, 4, 2, 3. The dungeon has its own position; a shared one would have given 8 before 9.
TEST_F(MusicTest, TracksInOrderStartWithTheSecond) {
    Load("CITY=2,3,4\r\nDUNG=8,9\r\n");
    PlaceLeader(1, 1, 0);
    for (int i = 0; i < 4; ++i)
        vx::modPlayCDTrack();
    PlaceLeader(1, 1, 3);
    vx::modPlayCDTrack();
    vx::modPlayCDTrack();
    EXPECT_EQ(sound.Calls("VXSCdPlayTrack"),
              (std::vector<std::string>{"VXSCdPlayTrack 3", "VXSCdPlayTrack 4", "VXSCdPlayTrack 2",
                                        "VXSCdPlayTrack 3", "VXSCdPlayTrack 9", "VXSCdPlayTrack 8"}));
    EXPECT_EQ(sound.Calls("VXSCdStop").size(), 6u) << "each start stops the CD first";
}

TEST_F(MusicTest, RandomChoiceRoundsRndTimesTheLastPosition) {
    Load("RAND=1\r\nCITY=2,3,4\r\n");
    // With three tracks the last position is 2: 0.2 gives 0.4 and position 0, 0.3 gives 0.6 and
    // position 1, 0.99 gives 1.98 and position 2.
    vb::ScriptRandom({0.0f, 0.2f, 0.3f, 0.99f});
    for (int i = 0; i < 4; ++i)
        vx::modPlayCDTrack();
    EXPECT_EQ(sound.Calls("VXSCdPlayTrack"),
              (std::vector<std::string>{"VXSCdPlayTrack 2", "VXSCdPlayTrack 2", "VXSCdPlayTrack 3",
                                        "VXSCdPlayTrack 4"}));
    EXPECT_EQ(vx::Music().CityTrackPosition, 2);
}

// While the CD plays, even a given track number sends nothing, not even a stop.
TEST_F(MusicTest, APlayingTrackIsNeverInterrupted) {
    Load("CITY=2,3\r\n");
    sound.cdPlaying = true;
    vx::modPlayCDTrack();
    vx::modPlayCDTrack(6);
    EXPECT_TRUE(sound.calls.empty());
    sound.cdPlaying = false;
    vx::modPlayCDTrack(6);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"VXSCdStop", "VXSCdPlayTrack 6"}));
    EXPECT_EQ(vx::Music().CityTrackPosition, 0) << "a given track leaves the order alone";
}

TEST_F(MusicTest, NothingWithMusicOffOrUnread) {
    vx::modPlayCDTrack(6);
    EXPECT_TRUE(sound.calls.empty()) << "not read";
    Load("CITY=2,3\r\n");
    vx::Settings().NoMusic = true;
    vx::modPlayCDTrack(6);
    EXPECT_TRUE(sound.calls.empty());
}

// Without a list there is no track to choose, so the one report comes with NoMusic set, which
// keeps later calls quiet.
TEST_F(MusicTest, NoListForThePlaceSwitchesMusicOff) {
    Load("DUNG=2,3\r\n");
    PlaceLeader(1, 1, 0);
    vx::modPlayCDTrack();
    EXPECT_TRUE(vx::Settings().NoMusic);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(sound.Calls("VXSCdPlayTrack").empty());
}

} // namespace
} // namespace vxtest
