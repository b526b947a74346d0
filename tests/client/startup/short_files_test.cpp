// A start-up file left empty or cut inside its header (a full disk, an older build's
// interrupted write): the next start makes the file anew where the load has a maker for it
// and says so once in the error log; elsewhere it ends in the restore offer, which names it.
#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "platform/vbrt/folders.hpp"
#include "tests/client/startup/startup_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <cctype>
#include <fstream>
#include <iterator>

namespace vxtest {
namespace {

struct ShortFileCase {
    std::string name;      // the case's name
    std::string file;      // in the current system's folder, or with "../" in the System folder
    bool made;             // the load makes it anew
    std::uintmax_t length; // what is left of it
};

class ShortFileTest : public StartupTest, public testing::WithParamInterface<ShortFileCase> {
  protected:
    static std::string Upper(std::string text) {
        for (auto& ch : text)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return text;
    }
    std::string Log() const {
        std::ifstream in(vx::ErrorLogPath(), std::ios::binary);
        return Upper(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_P(ShortFileTest, TheNextStartMakesItAnewOrNamesIt) {
    const auto& c = GetParam();
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    // The shipped files keep the case the packed system gives them; the game finds them
    // whatever their case.
    const std::string path = vb::ResolvePath(Live(c.file));
    if (c.file == "VEXMORPartyData.VXD") {
        // The party file is read only for a leader; it appears with the party's first save.
        StoreCharacters({"Alder", "Brisk"});
        FormParty({"Alder", "Brisk"});
        ASSERT_FALSE(HasFatalFailure());
    }
    fs::resize_file(path, c.length);
    const std::string bare = Upper(fs::path(path).filename().string());

    if (c.file == "VEXMORPartyData.VXD") {
        // The members' records do not name their party: the leader starts alone, told why,
        // and the file is kept aside.
        ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
        EXPECT_TRUE(EndRequests().empty());
        const auto texts = BoxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with("The party file VEXMORPartyData.VXD was empty or damaged"))
            << texts[0];
        EXPECT_EQ(vx::Party().UpperBound(), 0) << "the leader alone";
        EXPECT_FALSE(fs::exists(path));
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            kept = kept || (entry.path().filename().string().starts_with("VEXMORPartyData.VXD.damaged-") &&
                            fs::file_size(entry.path()) == c.length);
        EXPECT_TRUE(kept);
        ASSERT_TRUE(Start()) << "and again";
        EXPECT_TRUE(BoxTexts().empty()) << "said once";
        return;
    }
    if (c.made) {
        ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
        EXPECT_TRUE(EndRequests().empty());
        EXPECT_EQ(Count(Log(), bare), 1) << Log();
        ASSERT_TRUE(Start()) << "and again";
        EXPECT_EQ(Count(Log(), bare), 1) << "said once";
        return;
    }
    EXPECT_FALSE(Start());
    EXPECT_EQ(EndRequests().size(), 1u);
    const auto texts = BoxTexts();
    const auto offer = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.starts_with("Here are your restore choices:");
    });
    ASSERT_NE(offer, texts.end()) << (texts.empty() ? "" : texts.back());
    EXPECT_NE(Upper(*offer).find(bare), std::string::npos) << *offer;
}

// The start-up files a started world holds (the news and the bounty board come with the
// world's records, which this world has none of).
std::vector<ShortFileCase> Cases() {
    const std::pair<const char*, bool> files[] = {
        {"VEXMORCharacters.VXD", true},     {"VEXMORMultiConfig.VXD", true},
        {"VEXMORAutomap.VXD", true},        {"VEXMORMazeMonsters.VXD", true},
        {"VEXMORMazeItemIndex.VXD", true},  {"VEXMORHallOfRecords.VXD", true},
        {"VEXMORGuildMasters.VXD", true},   {"VEXMORStoryIndex.VXD", true},
        {"VEXMORStore.VXD", true},          {"VEXMORCompanionStore.VXD", true},
        {"VEXMORGuildSpells.VXD", true},    {"VEXMORObjectsISP.VXD", true},
        {"VEXMORLibrary.VXD", true},        {"VEXMORSystemData.VXD", false},
        {"VEXMORPartyData.VXD", true},      {"../VexmorSystemMain.MSF", true},
        {"VEXMORSoundData.VXD", false},     {"VEXMORData.VXD", false},
        {"VEXMORGuildTitles.VXD", false},   {"VEXMORSpells.VXD", false},
        {"VEXMORItems.VXD", false},         {"VEXMORMonsters.VXD", false},
        {"VEXMORDungeon.VXD", false},       {"VEXMORMazeItems.VXD", false},
        {"VEXMORDungeonGroups.VXD", false},
    };
    std::vector<ShortFileCase> cases;
    for (const auto& [file, made] : files) {
        const std::string name = fs::path(file).stem().string();
        // Cut inside what every whole file of its kind holds: a secured file's header, the
        // party file's member count.
        const std::uintmax_t cut = name == "VEXMORPartyData" ? 1 : 7;
        cases.push_back({name + "Empty", file, made, 0});
        cases.push_back({name + "CutShort", file, made, cut});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StartupFiles, ShortFileTest, testing::ValuesIn(Cases()), ParamName{});

} // namespace
} // namespace vxtest
