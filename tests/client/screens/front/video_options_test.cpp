// The video options: the stored selections, the driver list and its information, blood and
// particles, what saving writes (and in which order), and when a restart is asked for.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/front/frm_options_video.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cstring>
#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmOptionsVideo;

// RestartAsked compares whole strings, so this text has to match the window's prompt character for
// character, spelling included.
constexpr const char* kRestartNotice =
    "You have made changes that will not come into affect until you exit and restart the game...";

// Copies at most 64 characters and fills the rest of the field with zeros. The text must be
// shorter than 64 characters for the field to end in a zero, which holds for the short names used
// below.
void Put(std::array<char, 64>& field, const char* text) {
    std::strncpy(field.data(), text, field.size());
}

// Stands in for the renderer behind both interfaces at once. Its answers are set through the
// public fields before the window loads, and the calls it receives are recorded so a test can
// check what was asked and how often.
class DriverRenderer : public vx::RendererViewExports, public vx::RendererDriverExports {
  public:
    std::vector<std::string> drivers{"GraphNull", "GraphOGL"};
    // When false, the enumeration reports 0 and never calls back, which is how a test produces a
    // failed driver list.
    bool enumerates = true;
    // The file names asked about, in order and with repeats, so a second request for the same
    // driver would show up.
    std::vector<std::string> infoAsked;
    std::vector<int> flares;
    int preInits = 0;
    bool viewRunning = false;

    // Counts the calls and returns the new count, so the first call already answers with a
    // non-zero result.
    int VXVPreInit() override { return ++preInits; }
    // Names are handed over one at a time, in list order and before this returns, so the label
    // indexes in the window can be compared with the indexes in `drivers`.
    int VXVEnumGraphicsDrivers(vx::ViewDriverEnumCallback callback) override {
        if (!enumerates) return 0;
        for (const auto& name : drivers)
            callback(name.c_str());
        return 1;
    }
    // Packs two zero-ended texts into one 128-byte record, the first at offset 0 and the second at
    // offset 64. For "GraphOGL.DLL" they are "OpenGL 3.3" and "Driver GraphOGL.DLL". Clearing the
    // record first leaves no remains between them, and the second text has 64 bytes including its
    // ending zero.
    int VXVGetGraphicsDriverInfo(const std::string& file, std::array<char, 128>& info) override {
        infoAsked.push_back(file);
        info = {};
        std::strcpy(info.data(), "OpenGL 3.3");
        std::strcpy(info.data() + 64, ("Driver " + file).c_str());
        return 1;
    }
    // Without a running view the record is left untouched and 0 is returned, so the window has to
    // show whatever it put there itself: empty texts and no acceleration.
    int VXVGetVideoDriverInfo(vx::VideoDriverInfo& info) override {
        if (!viewRunning) return 0;
        Put(info.RenderingAPI, "OpenGL");
        Put(info.GraphicsDriver, "GraphOGL");
        Put(info.DeviceName, "llvmpipe");
        Put(info.DeviceDetails, "Mesa");
        Put(info.DeviceVersion, "3.3");
        info.HardwareAcceleration = 1;
        return 1;
    }
    void VXVSetLightFlares(int on) override { flares.push_back(on); }
};

// Puts the recording renderer and sounds in place, turns the game clock by hand and owns the
// window under test. Tests store settings first, then load the window, act on it and read the
// results back from the settings, the message boxes and the recorders.
class VideoOptions : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        // The driver list waits two seconds of game time with the pump turning.
        vb::SetClock(46000.5);
        // Each turn of the pump moves the clock a quarter of a second, so the two-second wait
        // passes after about eight turns. Message boxes are answered in the same turn, since a box
        // left open would hold up the code that asked.
        pump.onPump = [this] {
            vb::AdvanceClock(0.25);
            if (boxes.autoAnswer) boxes.AnswerNewest();
        };
    }
    // Saving and closing already unload the window, but many tests end with it still loaded. It is
    // unloaded here while the services it uses are still in place and before the base fixture
    // cleans up.
    void TearDown() override {
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    void Save() { forms::input::Click(window.panCommand(FrmOptionsVideo::kSave)); }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& request : boxes.asked)
            out.push_back(request.prompt);
        return out;
    }
    // Looks through all prompts rather than the newest, because loading or saving may have raised
    // other boxes as well.
    bool RestartAsked() const {
        const auto prompts = Prompts();
        return std::find(prompts.begin(), prompts.end(), kRestartNotice) != prompts.end();
    }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    DriverRenderer renderer;
    vx::ScopedService<vx::RendererViewExports> rendererSlot{renderer};
    vx::ScopedService<vx::RendererDriverExports> driverInfoSlot{renderer};
    // Declared after the service slots on purpose of lifetime: members are built in order and
    // destroyed in reverse, so the services are in place before the window exists and outlast it.
    FrmOptionsVideo window;
};

// One stored pair of detail level and maze speed, the labels it should select, and the speed that
// saving should write. There is no saved detail level because it equals the label index.
struct StoredCase {
    const char* name;
    std::int32_t detail;
    std::int16_t speed;
    int detailLabel;
    // A label index, not a speed. The cases below pair label 0 with speed 10, label 1 with 4,
    // label 2 with 3 and label 3 with 2.
    int speedLabel;
    std::int16_t savedSpeed;
};

class StoredSelections : public VideoOptions, public testing::WithParamInterface<StoredCase> {};

// Sets both values before loading, checks which labels the window selects, then saves without
// touching anything. Whatever differs afterwards comes from the window replacing a value it had no
// label for.
TEST_P(StoredSelections, AreSelectedAndSavedBack) {
    const auto& c = GetParam();
    vx::Settings().GraphicsDetailLevel = c.detail;
    vx::Settings().GraphicsMazeSpeed = c.speed;
    window.Load();
    EXPECT_EQ(window.Selection("lblDetailLevel").CurrentSelection(), c.detailLabel);
    EXPECT_EQ(window.Selection("lblMazeSpeed").CurrentSelection(), c.speedLabel);
    EXPECT_TRUE(window.lblDetailLevel(c.detailLabel).FontBold());
    Save();
    EXPECT_EQ(vx::ReadSetting("GraphicsDetailLevel"), std::to_string(c.detailLabel));
    EXPECT_EQ(vx::ReadSetting("GraphicsMazeSpeed"), std::to_string(c.savedSpeed));
    EXPECT_EQ(vx::Settings().GraphicsMazeSpeed, c.savedSpeed);
    // Saving untouched selections can still change a value. A stored detail of -1 becomes 2 and a
    // stored speed of 7 becomes 4, and either one must ask for a restart; a stored 4 with speed 2
    // comes back the same and must not.
    const bool changed = c.detail != c.detailLabel || c.speed != c.savedSpeed;
    EXPECT_EQ(RestartAsked(), changed);
    // Saving also closes the window, whether or not a restart was asked for.
    EXPECT_FALSE(forms::IsFormLoaded(window));
}

// The columns after the name are stored detail, stored speed, detail label, speed label and saved
// speed. The first and last rows hold values without a label of their own, and both fall back to
// the normal choice.
INSTANTIATE_TEST_SUITE_P(Cases, StoredSelections,
                         testing::ValuesIn(std::vector<StoredCase>{
                             {"NoneStoredSelectsNormalAndAsksForARestart", -1, 4, 2, 1, 4},
                             {"LowestAndFastest", 0, 10, 0, 0, 10},
                             {"HighestAndVerySlow", 4, 2, 4, 3, 2},
                             {"Slow", 3, 3, 3, 2, 3},
                             {"AnUnknownSpeedSelectsNormal", 1, 7, 1, 1, 4},
                         }),
                         ParamName());

// Uses three drivers so that the stored one sits in the middle, where neither a first-entry nor a
// last-entry default could pass for a real match.
TEST_F(VideoOptions, LoadingListsTheDriversAndSelectsTheStoredOne) {
    renderer.drivers = {"GraphNull", "GraphOGL", "GraphSoft"};
    vx::Settings().GraphicsMode = "GraphOGL";
    window.Load();
    EXPECT_EQ(renderer.preInits, 1);
    // An assertion rather than an expectation, since the loop below indexes the labels by
    // position.
    ASSERT_EQ(window.lblDisplayType.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.lblDisplayType(i).Caption(), renderer.drivers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window.lblDisplayType(i).Tag(), renderer.drivers[static_cast<std::size_t>(i)]);
    }
    // Entries are stacked without a gap: each added label starts where the one above it ends.
    EXPECT_FLOAT_EQ(window.lblDisplayType(2).Top(),
                    window.lblDisplayType(1).Top() + window.lblDisplayType(1).Height());
    EXPECT_EQ(window.Selection("lblDisplayType").CurrentSelection(), 1);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(VideoOptions, ADriverNotListedIsWrittenBackUnchanged) {
    vx::Settings().GraphicsMode = "GraphGone";
    // Keeps the detail level out of the result. Left at -1 it would be saved as 2 and ask for a
    // restart by itself.
    vx::Settings().GraphicsDetailLevel = 2;
    window.Load();
    // No label matches the stored name, so nothing is selected. Saving must then keep the stored
    // name instead of writing one taken from a label.
    EXPECT_EQ(window.Selection("lblDisplayType").CurrentSelection(), -1);
    Save();
    EXPECT_EQ(vx::ReadSetting("GraphicsMode"), "GraphGone");
    EXPECT_FALSE(RestartAsked());
}

// With no names called back, the single label already on the form remains. It shows "DEFAULT" but
// stands for a driver of another name, so saving turns the stored "DEFAULT" into "GRAPHD3D".
TEST_F(VideoOptions, AFailedDriverListLeavesTheDefaultEntry) {
    renderer.enumerates = false;
    vx::Settings().GraphicsMode = "DEFAULT";
    vx::Settings().GraphicsDetailLevel = 2;
    window.Load();
    ASSERT_EQ(window.lblDisplayType.Count(), 1);
    EXPECT_EQ(window.lblDisplayType(0).Caption(), "DEFAULT");
    const auto prompts = Prompts();
    EXPECT_NE(std::find(prompts.begin(), prompts.end(),
                        "An error occurred attempting to retrieve the list of graphic drivers!"),
              prompts.end());
    Save();
    EXPECT_EQ(vx::ReadSetting("GraphicsMode"), "GRAPHD3D") << "the selected default label's driver";
    // The detail level was already at 2, so the restart comes from the changed graphics mode.
    EXPECT_TRUE(RestartAsked());
}

TEST_F(VideoOptions, TheSwitchesAreShownAndSavedInOrder) {
    // A reference to the shared settings, not a copy: it shows what saving changes, and assigning
    // to it further down resets the settings themselves.
    auto& s = vx::Settings();
    s.GraphicsDetailLevel = 2;
    s.NoUnderwater = true;
    s.NoAutolook = true;
    s.NoLanguage = true;
    window.Load();
    EXPECT_TRUE(window.chkOption(FrmOptionsVideo::kNoUnderwater).Value());
    EXPECT_TRUE(window.chkOption(FrmOptionsVideo::kNoAutolook).Value());
    EXPECT_TRUE(window.chkViolence(FrmOptionsVideo::kNoLanguage).Value());
    EXPECT_FALSE(window.chkOption(FrmOptionsVideo::kNoLightFlares).Value());
    // These clicks turn two switches on and one that was stored as on back off, so saving is
    // checked in both directions.
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoLightFlares));
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoMultiRoom));
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoUnderwater));
    EXPECT_FALSE(s.NoLightFlares) << "nothing changes before saving";
    Save();
    // The switch says "no flares" while the renderer takes "flares on", so a ticked box arrives as
    // 0. The single entry also shows that loading and clicking sent nothing.
    EXPECT_EQ(renderer.flares, std::vector<int>{0}) << "the flares go off at once";
    const std::vector<std::pair<const char*, const char*>> written = {
        {"NoUnderwater", "False"}, {"NoAutomapEdges", "False"}, {"NoAutolook", "True"},
        {"NoParticles", "False"},  {"NoLightFlares", "True"},   {"NoMultiRoomCallback", "True"},
        {"NoBlood", "False"},      {"NoLanguage", "True"},
    };
    for (const auto& [name, value] : written)
        EXPECT_EQ(vx::ReadSetting(name), value) << name;
    // Wipes the values in memory before reading the stored ones again, so the checks below prove
    // what was written and not what was left over.
    s = vx::ClientSettings{};
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_TRUE(s.NoLightFlares);
    EXPECT_TRUE(s.NoMultiRoomCallback);
    EXPECT_FALSE(s.NoUnderwater);
    EXPECT_EQ(s.GraphicsDetailLevel, 2);
    // Underwater, light flares and multi-room all changed here, and none of them needs a restart.
    EXPECT_FALSE(RestartAsked());
}

TEST_F(VideoOptions, AutomapEdgesAskForARestart) {
    // With the detail level already at 2, the automap switch is left as the change that asks for
    // the restart.
    vx::Settings().GraphicsDetailLevel = 2;
    window.Load();
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoAutomapEdges));
    Save();
    EXPECT_TRUE(vx::Settings().NoAutomapEdges);
    EXPECT_TRUE(RestartAsked());
}

TEST_F(VideoOptions, BloodStaysOffWhileParticlesAreOff) {
    window.Load();
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoParticles));
    // Ticking "no particles" ticks "no blood" along with it, without a message.
    EXPECT_TRUE(window.chkViolence(FrmOptionsVideo::kNoBlood).Value());
    // Tries to turn blood back on. The box must stay ticked and one message must explain why.
    forms::input::Click(window.chkViolence(FrmOptionsVideo::kNoBlood));
    EXPECT_TRUE(window.chkViolence(FrmOptionsVideo::kNoBlood).Value());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Blood cannot be turned on while particles are turned off...");
    EXPECT_EQ(boxes.asked[0].title, "Disable Blood");
    EXPECT_EQ(boxes.asked[0].flags, 64);
    // Turning particles on again does not clear "no blood"; it takes the next click to do that,
    // and the unchanged message count shows that this click was accepted.
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoParticles));
    forms::input::Click(window.chkViolence(FrmOptionsVideo::kNoBlood));
    EXPECT_FALSE(window.chkViolence(FrmOptionsVideo::kNoBlood).Value()) << "free again with particles on";
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// The same coupling applied while loading. Setting the box from stored values must not raise the
// message that a player's click would.
TEST_F(VideoOptions, StoredParticlesOffShowBloodOffWithoutAsking) {
    vx::Settings().NoParticles = true;
    window.Load();
    EXPECT_TRUE(window.chkViolence(FrmOptionsVideo::kNoBlood).Value());
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(VideoOptions, CloseChangesNothing) {
    window.Load();
    forms::input::Click(window.lblDetailLevel(0));
    forms::input::Click(window.chkOption(FrmOptionsVideo::kNoAutolook));
    forms::input::Click(window.panCommand(FrmOptionsVideo::kClose));
    EXPECT_FALSE(forms::IsFormLoaded(window));
    // An empty text means the setting was never written, so closing stored nothing. The value in
    // memory is also still the -1 it started with.
    EXPECT_EQ(vx::ReadSetting("GraphicsDetailLevel"), "");
    EXPECT_EQ(vx::ReadSetting("NoAutolook"), "");
    EXPECT_EQ(vx::Settings().GraphicsDetailLevel, -1);
    EXPECT_TRUE(renderer.flares.empty());
}

TEST_F(VideoOptions, ClicksSelectAndMovesHighlightWithSounds) {
    window.Load();
    // Drops the sounds made while loading, so the list compared below holds just the click and the
    // moves.
    sounds.calls.clear();
    forms::input::Click(window.lblMazeSpeed(3));
    forms::input::MouseMove(window.lblDetailLevel(4), 0, 0, 10, 10);
    // A second move over the same label must stay silent: the highlight is already there, so two
    // moves give one sound.
    forms::input::MouseMove(window.lblDetailLevel(4), 0, 0, 20, 10);
    EXPECT_EQ(window.Selection("lblMazeSpeed").CurrentSelection(), 3);
    EXPECT_EQ(window.Selection("lblDetailLevel").CurrentHighlight(), 4);
    EXPECT_EQ(sounds.Calls("VXSPlayWave"), (std::vector<std::string>{"VXSPlayWave 104", "VXSPlayWave 66"}));
    Save();
    // The fourth label, index 3, is saved as speed 2.
    EXPECT_EQ(vx::ReadSetting("GraphicsMazeSpeed"), "2");
}

// The renderer is asked when the pointer reaches another label, not on each move. The file asked
// about is the driver's name with ".DLL" added, and the caption joins the second text of the
// record, a colon and the first text.
TEST_F(VideoOptions, HoveringADriverAsksForItsNamesOnce) {
    window.Load();
    forms::input::MouseMove(window.lblDisplayType(1), 0, 0, 5, 5);
    forms::input::MouseMove(window.lblDisplayType(1), 0, 0, 9, 5);
    EXPECT_EQ(renderer.infoAsked, std::vector<std::string>{"GraphOGL.DLL"});
    EXPECT_EQ(window.lblDriverInfo.Caption(), "Driver GraphOGL.DLL: OpenGL 3.3");
    // The information line moves level with the driver it describes.
    EXPECT_FLOAT_EQ(window.lblDriverInfo.Top(), window.lblDisplayType(1).Top());
    forms::input::MouseMove(window.lblDisplayType(0), 0, 0, 5, 5);
    EXPECT_EQ(renderer.infoAsked.size(), 2u);
}

// The click raises a message and leaves the selection on the stored driver, index 0, instead of
// moving it to index 1.
TEST_F(VideoOptions, ClickingADriverOnlyExplainsHowToChangeIt) {
    vx::Settings().GraphicsMode = "GraphNull";
    window.Load();
    forms::input::Click(window.lblDisplayType(1));
    EXPECT_EQ(window.Selection("lblDisplayType").CurrentSelection(), 0);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt,
              "You must exit, and run the VEXMORrc Utility to change your rendering DLL...");
    EXPECT_EQ(boxes.asked[0].title, "Change DLL");
}

struct InfoCase {
    const char* name;
    bool viewRunning;
    const char* text;
};

class DriverInformation : public VideoOptions, public testing::WithParamInterface<InfoCase> {};

// Checks the full text, so the order of the lines, the line ends and the missing line end after
// the last one all count. An acceleration value of 0 reads "No" and 1 reads "Yes".
TEST_P(DriverInformation, ListsTheRecordsTexts) {
    renderer.viewRunning = GetParam().viewRunning;
    window.Load();
    forms::input::Click(window.panCommand(FrmOptionsVideo::kDriverInfo));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, GetParam().text);
    EXPECT_EQ(boxes.asked[0].title, "Video Information");
    // Calls the method directly for its result, which is -1 with and without a running view.
    EXPECT_EQ(window.DisplayDriverInfo(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverInformation,
                         testing::ValuesIn(std::vector<InfoCase>{
                             {"WithoutAView", false,
                              "Device Details: \r\nDevice Name: \r\nDevice Version: \r\nGraphics Driver: \r\n"
                              "Hardware Acceleration: No\r\nRendering API: "},
                             {"WithARunningView", true,
                              "Device Details: Mesa\r\nDevice Name: llvmpipe\r\nDevice Version: "
                              "3.3\r\nGraphics Driver: GraphOGL\r\n"
                              "Hardware Acceleration: Yes\r\nRendering API: OpenGL"},
                         }),
                         ParamName());

TEST_F(VideoOptions, TheMenuOpensItAndWaitsForIt) {
    vx::WriteSetting("NotFirstTime", "True");
    vx::screens::FrmMenu menu;
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(vx::screens::FrmMenu::kOptions));
    bool seen = false;
    // Replaces the fixture's handler, so it has to move the clock and answer the boxes itself. The
    // menu opens a window of its own, which is why the handler searches the forms by name; the
    // fixture's window is not loaded and is passed over.
    pump.onPump = [&] {
        vb::AdvanceClock(0.25);
        for (forms::Form* form : forms::Forms()) {
            if (form->Name() != "frmOptionsVideo" || !forms::IsFormLoaded(*form)) continue;
            auto* video = static_cast<FrmOptionsVideo*>(form);
            // The caption is empty until the driver list is filled in. Waiting for it keeps the
            // handler from closing the window in the middle of loading.
            if (video->lblDisplayType(0).Caption().empty()) continue;
            seen = true;
            forms::input::Click(video->panCommand(FrmOptionsVideo::kClose));
        }
        boxes.AnswerNewest();
    };
    // Returns after the handler has closed the options window, so `seen` and the menu's busy state
    // can be checked straight away.
    menu.ItemClick(1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FALSE(menu.ClickBusy());
    menu.Unload();
}

TEST_F(VideoOptions, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    reports.clear();
    vx::Settings().GraphicsMode = "GraphOGL";
    window.Load();
    window.Show();
    // Puts a highlight in the picture as well as the selections.
    forms::input::MouseMove(window.lblDetailLevel(3), 0, 0, 5, 5);
    forms::DoEvents();
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(window, "video_options")));
}

} // namespace
} // namespace vxtest
