// The graphic servers' packs of the default system: every picture number the screens ask for
// and every number the system's tables decide is served, the general phrases too, through the
// game's own graphic servers; the table reader refuses bad lines; the drawing is repeatable.
#include "tests/tools/content/content_fixture.hpp"

#include "client/rules/game_vocabulary.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/place_scenes.hpp"

#include <cstdlib>
#include <set>

namespace contenttest {
namespace {

// The numbers the screens ask each server for, written down apart from the picture table so
// that a number the table drops is caught.
struct Wanted {
    const char* server;
    int first, last, step;
};
const Wanted kWanted[] =
    {
        {"UI", 100, 122, 1},   // panes, the interface frame, pane and stat tabs
        {"UI", 132, 132, 1},   // the plain portrait bar
        {"UI", 134, 136, 1},   // dead screen, main menu, hall of records
        {"UI", 140, 169, 1},   // the city views' place buttons
        {"UI", 500, 502, 1},   // option window backdrop, Cancel, OK
        {"UI", 505, 506, 1},   // Cancel and OK lit
        {"UI", 509, 510, 1},   // video driver information
        {"UI", 600, 605, 1},   // multiplayer backdrop and lit buttons
        {"UI", 607, 621, 1},   // multiplayer buttons
        {"UI", 700, 707, 1},   // creation wizard backdrop and panel buttons
        {"UI", 710, 716, 1},   // its working areas
        {"UI", 720, 724, 1},   // its finish button, statistic arrows and sketch arrows
        {"UI", 1000, 1021, 1}, // item store
        {"UI", 1030, 1039, 1}, // guild hall
        {"UI", 1040, 1045, 1}, // guild library
        {"UI", 1050, 1069, 1}, // companion store
        {"UI", 1070, 1081, 1}, // bank
        {"UI", 1100, 1107, 1}, // the lord's hall
        {"UI", 1110, 1119, 1}, // seer
        {"UI", 1120, 1127, 1}, // morgue
        {"UI", 1130, 1149, 1}, // billboard
        {"UI", 1350, 1353, 1}, // hall of joining
        {"UI", 1500, 1513, 1}, // party options
        {"UI", 1600, 1608, 1}, // portrait bars
        {"UI", 1700, 1703, 1}, // wait for rescue
        {"UI", 1800, 1857, 3}, // main menu items, plain
        {"UI", 1801, 1858, 3}, // and lit
        {"UI", 1863, 1866, 3},        {"UI", 1864, 1867, 3}, {"UI", 1901, 1903, 1}, // audio options
        {"UI", 1905, 1911, 1},                                                      // files options
        {"UI", 1920, 1924, 1},                                                      // sketch manager
        {"UI", 1930, 1936, 1}, // billboard posting and messages
        {"UI", 1940, 1945, 1}, // close, info and talk
        {"UI", 1960, 1964, 1}, // welcome
        {"UI", 1970, 1970, 1}, // combat paused
        {"UI", 1980, 1980, 1}, // about and help pages
        {"UI", 2000, 2006, 1}, // no more room
        {"UI", 2010, 2010, 1}, // check boxes
        {"UI", 2020, 2021, 1}, // splash pictures
        {"UI", 2030, 2034, 1}, // guild log
        {"UI", 3020, 3026, 1}, // disarm odds
        {"UI", 3030, 3033, 1}, // chest panel, locked, cannot be made out, disarmed
        {"UI", 3100, 3100, 1}, // video options
        {"UI", 3210, 3259, 1}, // popup menus
        {"CITY", 200, 203, 1},        {"CITY", 900, 901, 1}, {"CITY", 905, 908, 1},
        {"CITY", 910, 911, 1},        {"CITY", 950, 950, 1}, {"CITYGUILD", 920, 921, 1},
        {"GENERAL", 10001, 10004, 1}, // the dungeon view's cursors
};

class ContentPicturesTest : public ContentFixture {
  protected:
    void SetUp() override {
        ContentFixture::SetUp();
        vxg::SetPackFolder((dir_.path() / "bin").string());
        vxg::SetGraphicReport([this](const std::string& text) { reports_.push_back(text); });
    }
    // The system's packs written and served by the game's graphic servers.
    void Serve(const vx::content::GameSystem& system) {
        vx::content::WritePicturePacks(system, dir_.path() / "bin");
        for (const auto& server : vx::content::kPictureServers) {
            std::string problem;
            const std::string className =
                std::string(server.key) == "GENERAL"     ? "GeneralGraphicServer.Interface"
                : std::string(server.key) == "CITY"      ? "CityGraphicServer.Interface"
                : std::string(server.key) == "CITYGUILD" ? "GuildGraphicServer.Interface"
                                                         : "UIGraphicServer.Interface";
            auto created = vxg::GraphicServer::Create(className, problem);
            ASSERT_TRUE(created) << problem;
            servers_[server.key] = std::move(created);
        }
    }
    void TearDown() override {
        vxg::SetGraphicReport(nullptr);
        vxg::SetPackFolder("");
        ContentFixture::TearDown();
    }
    void ExpectPicture(const std::string& server, int number) {
        SCOPED_TRACE(server + " " + std::to_string(number));
        auto& s = *servers_.at(server);
        ASSERT_TRUE(s.HasGraphic(number));
        const auto picture = s.GetGraphic(static_cast<std::int16_t>(number));
        EXPECT_GT(picture.Width(), 0);
        EXPECT_GT(picture.Height(), 0);
    }
    std::map<std::string, std::unique_ptr<vxg::GraphicServer>> servers_;
    std::vector<std::string> reports_;
};

TEST_F(ContentPicturesTest, EveryNumberTheScreensAndTablesNameIsServed) {
    ASSERT_NO_FATAL_FAILURE(Serve(Shipped()));
    for (const Wanted& w : kWanted)
        for (int n = w.first; n <= w.last; n += w.step)
            ExpectPicture(w.server, n);
    // Decided by the tables: a tapestry per guild, two pictures per trap kind, a class icon.
    ASSERT_GT(Shipped().core.GuildCount, 0);
    for (int g = 0; g < Shipped().core.GuildCount; ++g)
        ExpectPicture("CITYGUILD", vx::content::kTapestryBase + g);
    for (std::size_t k = 0; k < vx::TrapNames.size(); ++k) {
        ExpectPicture("UI", vx::content::kTrapBase + static_cast<int>(k));
        ExpectPicture("UI", vx::content::kTrapSprungBase + static_cast<int>(k));
    }
    for (std::size_t k = 0; k < vx::SpellClassNames.size(); ++k)
        ExpectPicture("UI", vx::content::kSpellClassBase + static_cast<int>(k));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ContentPicturesTest, TheGeneralServerHoldsEveryBountyPhrase) {
    // The texts only: the listed pictures are left out to keep the test quick.
    auto system = Shipped();
    system.pictures.clear();
    ASSERT_NO_FATAL_FAILURE(Serve(system));
    auto& general = *servers_.at("GENERAL");
    ASSERT_FALSE(Shipped().generalStrings.empty());
    for (const auto& [number, text] : Shipped().generalStrings)
        EXPECT_EQ(general.GetString(number), text) << number;
    // Each block's count text names how many phrases follow its base.
    const std::pair<int, int> kBlocks[] = {{4, 200},  {6, 400},   {5, 300},   {7, 500},
                                           {9, 700},  {8, 600},   {10, 800},  {12, 1000},
                                           {11, 900}, {13, 1100}, {14, 1200}, {15, 1300}};
    for (const auto& [count, base] : kBlocks) {
        const int phrases = std::atoi(general.GetString(count).c_str());
        EXPECT_GT(phrases, 0) << count;
        for (int k = 0; k < phrases; ++k)
            EXPECT_FALSE(general.GetString(base + k).empty()) << base + k;
    }
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(general.GetString(31999), "");
    EXPECT_EQ(reports_.size(), 1u) << "a missing text is reported";
}

TEST_F(ContentPicturesTest, PicturesShowTheirRoles) {
    // Only the pictures looked at here, drawn from their entries.
    auto system = Shipped();
    const std::set<std::pair<std::string, int>> wanted = {
        {"UI", 112},  {"UI", 140},  {"UI", 141},  {"UI", 1000}, {"UI", 1001},
        {"UI", 1940}, {"UI", 1941}, {"UI", 1836}, {"UI", 1837}, {"GENERAL", 10002}};
    std::erase_if(system.pictures, [&](const auto& p) { return !wanted.count({p.server, p.number}); });
    ASSERT_EQ(system.pictures.size(), wanted.size());
    ASSERT_NO_FATAL_FAILURE(Serve(system));
    auto& ui = *servers_.at("UI");
    // The interface frame: see-through (black) inside, a border that is never black.
    const auto frame = ui.GetGraphic(112);
    ASSERT_EQ(frame.Width(), 800);
    EXPECT_EQ(frame.Pixel(300, 200), 0u);
    EXPECT_NE(frame.Pixel(2, 2), 0u);
    EXPECT_NE(frame.Pixel(580, 200), 0u) << "the child screens' area is framed too";
    // A button's two states differ, and both have its size.
    for (const int up : {140, 1000, 1940, 1836}) {
        SCOPED_TRACE(up);
        const auto a = ui.GetGraphic(static_cast<std::int16_t>(up));
        const auto b = ui.GetGraphic(static_cast<std::int16_t>(up + 1));
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        EXPECT_NE(a.Argb(), b.Argb());
    }
    // A cursor is an arrow on black: its corners are see-through, its middle is not.
    const auto cursor = servers_.at("GENERAL")->GetGraphic(10002);
    EXPECT_EQ(cursor.Pixel(0, 0), 0u);
    EXPECT_NE(cursor.Pixel(16, 20), 0u);
    // Different guilds have different tapestries.
    auto& guild = *servers_.at("CITYGUILD");
    EXPECT_NE(guild.GetGraphic(922).Argb(), guild.GetGraphic(923).Argb());
}

// Each place the player enters is a drawing of its own, not the same street under another
// name: their upper parts are far apart.
TEST(ContentPictureTable, EveryCityPlaceHasASceneOfItsOwn) {
    std::vector<std::pair<std::string, vxg::PackPicture>> scenes;
    for (const auto& entry : vx::content::InterfacePictures(Shipped()))
        if (entry.kind == "scene")
            scenes.emplace_back(entry.caption, vx::content::DrawInterfacePicture(entry));
    ASSERT_GE(scenes.size(), 15u);
    for (std::size_t a = 0; a < scenes.size(); ++a)
        for (std::size_t b = a + 1; b < scenes.size(); ++b) {
            const auto& pa = scenes[a].second;
            const auto& pb = scenes[b].second;
            ASSERT_EQ(pa.width, pb.width);
            double difference = 0;
            int count = 0;
            for (int y = 0; y < pa.height / 2; y += 2)
                for (int x = 0; x < pa.width; x += 2) {
                    const auto at = static_cast<std::size_t>(y * pa.width + x);
                    for (const int shift : {0, 8, 16})
                        difference += std::abs(static_cast<int>(pa.pixels[at] >> shift & 255) -
                                               static_cast<int>(pb.pixels[at] >> shift & 255));
                    count += 3;
                }
            EXPECT_GT(difference / count, 12.0)
                << scenes[a].first << " and " << scenes[b].first << " look alike";
        }
}

// A street view's name is read between the city window's controls: its place buttons along
// the lower edge, the Next and Back arrows in the upper corners and the player count under Back
// (the window's pixels, 582 x 394).
TEST(ContentPictureTable, TheStreetViewsNamesKeepClearOfTheCityWindowsControls) {
    struct Box {
        const char* control;
        int left, top, right, bottom;
    };
    const Box controls[] = {{"place buttons", 8, 333, 575, 394},
                            {"Next", 1, 3, 94, 36},
                            {"Back", 482, 3, 575, 36},
                            {"player count", 360, 40, 573, 57}};
    int views = 0;
    for (const auto& entry : vx::content::InterfacePictures(Shipped())) {
        if (entry.server != "CITY" || entry.number < 200 || entry.number > 203) continue;
        ++views;
        ASSERT_EQ(entry.width, 582);
        const auto plate = vx::content::NamePlatePlace(entry.caption, entry.width, entry.height);
        EXPECT_GE(plate.left, 0) << entry.caption;
        EXPECT_LE(plate.right, entry.width) << entry.caption;
        for (const Box& box : controls)
            EXPECT_FALSE(plate.left < box.right && box.left < plate.right && plate.top < box.bottom &&
                         box.top < plate.bottom)
                << entry.caption << "'s name lies under the " << box.control;
    }
    EXPECT_EQ(views, 4);
}

TEST(ContentPictureTable, TheSameEntryGivesTheSamePicture) {
    const auto entries = vx::content::InterfacePictures(Shipped());
    ASSERT_GT(entries.size(), 300u);
    for (std::size_t k = 0; k < entries.size(); k += 17) {
        const auto a = vx::content::DrawInterfacePicture(entries[k]);
        const auto b = vx::content::DrawInterfacePicture(entries[k]);
        EXPECT_EQ(a.pixels, b.pixels) << entries[k].server << " " << entries[k].number;
        EXPECT_EQ(a.width, entries[k].width);
        EXPECT_EQ(a.height, entries[k].height);
    }
}

TEST(ContentPictureTable, LinesExpandIntoNumbersAndStates) {
    const auto pictures = vx::content::ReadPictureTable("# comment\n"
                                                        "UI 140 pair 96x40 Guild|Bank\n"
                                                        "UI 3210 litpair 10x10 Equip|-\n"
                                                        "UI 1854 menu 20x10 Audio||Files\n"
                                                        "CITY 200 scene 50x40 Gate\n",
                                                        "t");
    std::vector<std::string> got;
    for (const auto& p : pictures)
        got.push_back(p.server + " " + std::to_string(p.number) + " " + p.kind + " " + p.caption);
    EXPECT_EQ(
        got, (std::vector<std::string>{"UI 140 up Guild", "UI 141 down Guild", "UI 142 up Bank",
                                       "UI 143 down Bank", "UI 3210 lit Equip", "UI 3211 up Equip",
                                       "UI 3212 lit ", "UI 3213 up ", "UI 1854 up Audio", "UI 1855 lit Audio",
                                       "UI 1860 up Files", "UI 1861 lit Files", "CITY 200 scene Gate"}));
}

TEST(ContentPictureTable, BadLinesAreRefusedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case kCases[] = {
        {"UI 140 pair\n", "t:1: expected <server>"},
        {"SOUND 1 up 10x10 A\n", "t:1: no graphic server \"SOUND\""},
        {"UI x1 up 10x10 A\n", "t:1: bad number \"x1\""},
        {"UI 1 up 10by10 A\n", "t:1: bad size \"10by10\""},
        {"UI 1 up 0x10 A\n", "t:1: bad size"},
        {"\nUI 1 up 10x10 A\nUI 0 pair 10x10 B\n", "t:3: UI picture 1 is listed twice"},
        {"UI 32767 pair 10x10 A\n", "t:1: number 32768 out of range"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        try {
            vx::content::ReadPictureTable(c.text, "t");
            ADD_FAILURE() << "accepted";
        } catch (const vx::content::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    vx::content::InterfacePicture unknown{"UI", 1, "hologram", 4, 4, ""};
    EXPECT_THROW(vx::content::DrawInterfacePicture(unknown), vx::content::ContentError);
}

} // namespace
} // namespace contenttest
