/*
 * Lets the player choose detail level, maze speed and the graphics switches, and shows which
 * renderer drivers are installed. The constructor builds the controls and ties each group of
 * labels to an entry of selections_, which keeps the chosen and the highlighted label. FormLoad
 * prepares the renderer if needed, lists the drivers, notes the four settings that need a restart
 * in atLoading_ and fills in the stored values while loading_ silences the box handlers. Choices
 * stay in the controls until Save copies them to Settings and the stored settings, compares them
 * with atLoading_ and closes the window.
 */
#include "client/screens/front/frm_options_video.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/conversions.hpp"

#include <array>

namespace vx::screens {
namespace {

constexpr int kCheckPicture = 2010;
constexpr int kBackground = 3100;
constexpr float kFontSize = 9.75f;
constexpr int kExclamationStyle = 48;
// The choices' letters: light, and yellow under the mouse. The selections' own defaults (black,
// dark blue) vanish on the window's dark backdrop.
constexpr forms::Color kPlainChoice = forms::Rgb(236, 230, 214);
// Given to each selection as its highlight colour in the constructor.
constexpr forms::Color kLitChoice = forms::Rgb(255, 255, 0);

struct Place {
    float left, top, width, height;
};
// A label's index is itself the stored detail level, 0 for lowest to 4 for highest, so the rows
// cannot be reordered without changing what old settings mean.
constexpr Place kDetailLabels[] = {
    {1260, 1560, 3150, 255}, {1260, 1830, 3150, 255}, {1255, 2095, 3150, 255},
    {1250, 2360, 3150, 255}, {1245, 2625, 3150, 255},
};
constexpr const char* kDetailCaptions[] = {"Lowest Detail (fastest)", "Low Detail", "Normal Detail",
                                           "High Detail", "Highest Detail (slowest)"};
constexpr float kSpeedLeft = 5610;
constexpr float kSpeedTops[] = {1560, 1815, 2070, 2325};
constexpr const char* kSpeedCaptions[] = {"Fastest", "Normal (default)", "Slow", "Very Slow"};
// The maze speed stored for each label, kept as the label's tag. Unlike the detail level it is not
// the index: label 0, "Fastest", stands for 10 and label 3 for 2.
constexpr const char* kSpeedTags[] = {"10", "4", "3", "2"};
// Chosen when the stored speed matches none of the tags.
constexpr int kNormalSpeedLabel = 1;
// Chosen when the stored detail level is -1.
constexpr int kNormalDetailLabel = 2;

// One tick box: `violence` picks the control array, chkViolence or chkOption, and `index` is the
// box's number within that array.
struct SwitchBox {
    bool violence;
    int index;
    const char* caption;
    float top;
};
// The rows follow the order on the screen, so the two arrays are mixed here. A new box also needs
// a line in FormLoad and in Save.
constexpr SwitchBox kSwitchBoxes[] = {
    {false, FrmOptionsVideo::kNoUnderwater, "Disable Underwater Effects", 3330},
    {false, FrmOptionsVideo::kNoAutomapEdges, "Disable Automap Edges", 3585},
    {false, FrmOptionsVideo::kNoAutolook, "Disable Auto-look", 3840},
    {false, FrmOptionsVideo::kNoParticles, "Disable Particles", 4095},
    {false, FrmOptionsVideo::kNoLightFlares, "Disable Light-Flares", 4350},
    {true, FrmOptionsVideo::kNoBlood, "Disable Blood", 4605},
    {true, FrmOptionsVideo::kNoLanguage, "Disable Obscene Language", 4875},
    {false, FrmOptionsVideo::kNoMultiRoom, "Disable Multi-Room Generation", 5160},
};

struct PanelPlace {
    Place place;
    int normal, over;
};
// Indexed by the number CommandClick receives.
constexpr PanelPlace kPanels[] = {
    {{2025, 5580, 1485, 1335}, 502, 506},
    {{5670, 5535, 2040, 1515}, 501, 505},
    {{600, 2985, 4020, 600}, 509, 510},
};

std::string TrueFalse(bool on) {
    return on ? "True" : "False";
}

// The text of a fixed field up to its first zero character.
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field, std::size_t from = 0, std::size_t length = N) {
    // `from` and `length` must stay inside the field, because the characters are copied before the
    // text is cut. Text that fills its part without a zero is bounded by `length`.
    return ExtractNullString(std::string(field.data() + from, length));
}

} // namespace

FrmOptionsVideo::FrmOptionsVideo() : forms::Form("frmOptionsVideo") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 9600, 7200);
    auto plainLabel = [](forms::Label& label, const std::string& caption) {
        label.SetBackStyle(0);
        label.SetFontSize(kFontSize);
        label.SetForeColor(kPlainChoice);
        label.SetCaption(caption);
    };
    for (int i = 0; i < 5; ++i) {
        auto& label = lblDetailLevel.Add(i);
        label.Move(kDetailLabels[i].left, kDetailLabels[i].top, kDetailLabels[i].width,
                   kDetailLabels[i].height);
        plainLabel(label, kDetailCaptions[i]);
    }
    for (int i = 0; i < 4; ++i) {
        auto& label = lblMazeSpeed.Add(i);
        label.Move(kSpeedLeft, kSpeedTops[i], 1995, 255);
        plainLabel(label, kSpeedCaptions[i]);
        label.SetTag(kSpeedTags[i]);
    }
    // Just the first driver label is made here, with no text; ListDrivers adds the others once the
    // number of drivers is known.
    plainLabel(lblDisplayType.Add(0), "");
    lblDisplayType(0).Move(1245, 4500, 2610, 285);
    // Right of the driver names and left of the switches: it sits beside the name pointed at.
    lblDriverInfo.Move(3915, 4560, 1620, 900);
    lblDriverInfo.SetBackStyle(0);
    lblDriverInfo.SetForeColor(forms::vbYellow);
    lblDriverInfo.SetWordWrap(true);
    // Each box is added under its own index and not its row number, so that handlers and Save can
    // use the named constants.
    for (const auto& box : kSwitchBoxes) {
        auto& check = box.violence ? chkViolence.Add(box.index) : chkOption.Add(box.index);
        check.Move(5640, box.top, 3300, 255);
        check.SetCaption(box.caption);
    }
    for (int i = 0; i < 3; ++i) {
        auto& panel = panCommand.Add(i);
        const auto& p = kPanels[i].place;
        panel.Move(p.left, p.top, p.width, p.height);
        panel.SetBevelOuter(0);
    }
    // The keys are the names of the control arrays, and the handlers, SelectStoredSettings and
    // Save look the selections up by the same strings. A misspelt key would not be caught by the
    // compiler.
    for (const char* group : {"lblDetailLevel", "lblMazeSpeed", "lblDisplayType"}) {
        selections_[group] = clsSelection{};
        selections_[group].SetHighlightedColor(static_cast<std::int32_t>(kLitChoice));
        selections_[group].SetUnHighlightedColor(static_cast<std::int32_t>(kPlainChoice));
    }
    // The selections receive pointers to control arrays that are members of this window, so they
    // must not be used after it is gone.
    selections_["lblDetailLevel"].SetControls(&lblDetailLevel);
    selections_["lblMazeSpeed"].SetControls(&lblMazeSpeed);
    selections_["lblDisplayType"].SetControls(&lblDisplayType);

    lblDetailLevel.Handle(&forms::Visual::OnClick,
                          [this](int index) { Selection("lblDetailLevel").SetCurrentSelection(index); });
    lblMazeSpeed.Handle(&forms::Visual::OnClick,
                        [this](int index) { Selection("lblMazeSpeed").SetCurrentSelection(index); });
    // A click on a driver name explains where to change the driver and leaves the selection alone.
    // The selected driver is therefore the one SelectStoredSettings found.
    lblDisplayType.Handle(&forms::Visual::OnClick, [](int) {
        qvMessageBox("You must exit, and run the VEXMORrc Utility to change your rendering DLL...", 0,
                     "Change DLL");
    });
    lblDetailLevel.Handle(&forms::Visual::OnMouseMove, [this](int index, int, int, float, float) {
        Selection("lblDetailLevel").SetCurrentHighlight(index);
    });
    lblMazeSpeed.Handle(&forms::Visual::OnMouseMove, [this](int index, int, int, float, float) {
        Selection("lblMazeSpeed").SetCurrentHighlight(index);
    });
    lblDisplayType.Handle(&forms::Visual::OnMouseMove,
                          [this](int index, int, int, float, float) { DisplayTypeMouseMove(index); });
    chkOption.Handle(&forms::Visual::OnClick, [this](int index) { OptionClick(index); });
    chkViolence.Handle(&forms::Visual::OnClick, [this](int index) { ViolenceClick(index); });
    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) { SetPanelPicture(index, true); });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) { SetPanelPicture(index, false); });
    OnLoad = [this] { FormLoad(); };
}

void FrmOptionsVideo::SetPanelPicture(int index, bool pointerOver) {
    // Guards the three rows of kPanels.
    if (index < 0 || index > 2) return;
    panCommand(index).SetPicture(GetGraphic("UI", pointerOver ? kPanels[index].over : kPanels[index].normal));
}

// The order matters: the renderer is prepared before its drivers are listed, and the drivers are
// listed before SelectStoredSettings looks for the stored one among their labels.
void FrmOptionsVideo::FormLoad() {
    // Filling the boxes must not act as the player's clicks.
    loading_ = true;
    const bool loaded = RunReported("frmOptionsVideo", "Form_Load", [&] {
        forms::Screen().SetMousePointer(forms::vbHourglass);
        auto& lifecycle = Lifecycle();
        // The flag belongs to the whole program and not to this window, so opening the window
        // again does not repeat the preparation. It is set after the call, so a call that throws
        // can be tried again.
        if (!lifecycle.RendererPrepared) {
            Service<RendererViewExports>().VXVPreInit();
            lifecycle.RendererPrepared = true;
        }
        ListDrivers();
        const auto& s = Settings();
        // The values follow the field order of atLoading_. They must be taken before Save changes
        // Settings, since Save compares against them for the restart message.
        atLoading_ = {s.GraphicsMode, s.NoAutomapEdges, s.GraphicsDetailLevel, s.GraphicsMazeSpeed};
        SetPicture(GetGraphic("UI", kBackground));
        for (int i = 0; i < 3; ++i)
            SetPanelPicture(i, false);
        SelectStoredSettings();
        // Pairs each box with its starting value, so that the loop below can give picture and tick
        // together. The handlers are silent during loading, so the rule that ties blood to
        // particles has to be applied here as well.
        const std::array<std::pair<forms::SSCheck*, bool>, 8> boxes = {{
            {&chkOption(kNoUnderwater), s.NoUnderwater},
            {&chkOption(kNoAutomapEdges), s.NoAutomapEdges},
            {&chkOption(kNoAutolook), s.NoAutolook},
            {&chkOption(kNoParticles), s.NoParticles},
            {&chkOption(kNoLightFlares), s.NoLightFlares},
            {&chkOption(kNoMultiRoom), s.NoMultiRoomCallback},
            // Blood stays off while particles are off, whatever was stored.
            {&chkViolence(kNoBlood), s.NoBlood || s.NoParticles},
            {&chkViolence(kNoLanguage), s.NoLanguage},
        }};
        for (auto [box, on] : boxes) {
            box->SetPicture(GetGraphic("UI", kCheckPicture));
            box->SetValue(on);
        }
        forms::Screen().SetMousePointer(forms::vbDefault);
    });
    // A load that broke off may have left the hourglass on; a complete one has already put the
    // pointer back.
    if (!loaded) forms::Screen().SetMousePointer(forms::vbDefault);
    loading_ = false;
}

// Fills the driver labels from the list the view bridge holds after a successful request. An empty
// list leaves the first label without text.
void FrmOptionsVideo::ListDrivers() {
    if (!VXVGetGraphicsDrivers()) {
        qvMessageBox("An error occurred attempting to retrieve the list of graphic drivers!",
                     kExclamationStyle, "ERROR!");
        // The fallback shows one text and carries another as its tag; Save stores the tag, not the
        // caption. For listed drivers the two are equal.
        lblDisplayType(0).SetCaption("DEFAULT");
        lblDisplayType(0).SetTag("GRAPHD3D");
        return;
    }
    const auto& names = ViewBridge().GraphicsDriverList;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i);
        // Label 0 exists from the constructor, so `index - 1` is valid whenever this branch is
        // taken. Each new label goes directly below the one before: the second at 4500 + 285 =
        // 4785.
        if (!lblDisplayType.Exists(index)) {
            const auto& previous = lblDisplayType(index - 1);
            lblDisplayType.Load(index).SetTop(previous.Top() + previous.Height());
        }
        auto& label = lblDisplayType(index);
        label.SetCaption(names[i]);
        label.SetTag(names[i]);
        // In Visual Basic a control loaded while the program runs starts out hidden.
        label.SetVisible(true);
    }
}

void FrmOptionsVideo::SelectStoredSettings() {
    const auto& s = Settings();
    // Levels other than -1 are used directly as label indexes.
    const int detail = s.GraphicsDetailLevel;
    Selection("lblDetailLevel")
        .SetCurrentSelection(static_cast<std::int16_t>(detail == -1 ? kNormalDetailLabel : detail));
    int speed = kNormalSpeedLabel;
    for (int i = lblMazeSpeed.LBound(); i <= lblMazeSpeed.UBound(); ++i) {
        // Compares numbers and not texts. A stored 3 matches the tag "3" and selects label 2,
        // "Slow"; a stored 7 matches nothing and leaves "Normal (default)".
        if (vb::CInt(vb::Val(lblMazeSpeed(i).Tag())) == s.GraphicsMazeSpeed) {
            speed = i;
            break;
        }
    }
    Selection("lblMazeSpeed").SetCurrentSelection(static_cast<std::int16_t>(speed));
    // When no label carries the stored driver's name, no driver is selected here, and there is no
    // fallback as there is for the speed.
    for (int i = lblDisplayType.LBound(); i <= lblDisplayType.UBound(); ++i) {
        if (lblDisplayType.Exists(i) && lblDisplayType(i).Caption() == s.GraphicsMode) {
            Selection("lblDisplayType").SetCurrentSelection(static_cast<std::int16_t>(i));
            break;
        }
    }
}

void FrmOptionsVideo::DisplayTypeMouseMove(int index) {
    // A driver that cannot be asked simply shows nothing.
    try {
        Selection("lblDisplayType").SetCurrentHighlight(static_cast<std::int16_t>(index));
        const std::string library = lblDisplayType(index).Caption() + ".DLL";
        // Mouse moves arrive in quick succession over the same label. Comparing with the last
        // library means it is asked once, until the pointer reaches another driver.
        if (library == lastDriverShown_) return;
        lblDriverInfo.SetTop(lblDisplayType(index).Top());
        // Clears and repaints first, so that the previous driver's text does not stand beside this
        // name during the call.
        lblDriverInfo.SetCaption("");
        lblDriverInfo.Refresh();
        // Noted before the call, so a driver that throws is not asked again on the next move; its
        // label stays empty.
        lastDriverShown_ = library;
        std::array<char, 128> info{};
        Service<RendererDriverExports>().VXVGetGraphicsDriverInfo(library, info);
        // The 128 characters are two fields of 64, and the second is shown before the first. The
        // buffer starts zeroed, so a field the driver leaves untouched reads as empty text.
        lblDriverInfo.SetCaption(FieldText(info, 64, 64) + ": " + FieldText(info, 0, 64));
    } catch (const std::exception&) {
        // A driver that cannot tell about itself leaves the label as it was.
    }
}

// Turning particles off also turns blood off. Turning them on again leaves the blood box ticked,
// and the player may then clear it.
void FrmOptionsVideo::OptionClick(int index) {
    if (loading_ || index != kNoParticles) return;
    if (chkOption(kNoParticles).Value()) chkViolence(kNoBlood).SetValue(true);
}

void FrmOptionsVideo::ViolenceClick(int index) {
    if (loading_ || index != kNoBlood) return;
    // Reached after the box has changed, so an empty box means the player has just asked for
    // blood. With particles off the tick is put back.
    if (!chkViolence(kNoBlood).Value() && chkOption(kNoParticles).Value()) {
        qvMessageBox("Blood cannot be turned on while particles are turned off...", kInformation,
                     "Disable Blood");
        // If setting the value raises another click, the box is found ticked and the handler ends
        // without a second message.
        chkViolence(kNoBlood).SetValue(true);
    }
}

void FrmOptionsVideo::CommandClick(int index) {
    switch (index) {
    case kSave:
        // Save is wrapped here for error reporting, while DisplayDriverInfo does its own wrapping.
        RunReported("frmOptionsVideo", "cmdCommand_Click", [&] { Save(); });
        break;
    case kClose:
        Unload();
        break;
    case kDriverInfo:
        DisplayDriverInfo();
        break;
    default:
        break;
    }
}

// Settings are changed first and then written out from there, so the stored text matches what the
// running program uses. An error on the way skips Unload and leaves the window open.
void FrmOptionsVideo::Save() {
    auto& s = Settings();
    s.GraphicsDetailLevel = Selection("lblDetailLevel").CurrentSelection();
    const int driver = Selection("lblDisplayType").CurrentSelection();
    // Without a selected driver the current mode is kept and written back unchanged.
    if (driver >= 0 && lblDisplayType.Exists(driver)) s.GraphicsMode = lblDisplayType(driver).Tag();
    const int speed = Selection("lblMazeSpeed").CurrentSelection();
    // The tag is turned back into a number: "Fastest" gives 10.
    if (speed >= 0 && lblMazeSpeed.Exists(speed))
        s.GraphicsMazeSpeed = vb::CInt(vb::Val(lblMazeSpeed(speed).Tag()));
    s.NoUnderwater = chkOption(kNoUnderwater).Value();
    s.NoAutomapEdges = chkOption(kNoAutomapEdges).Value();
    s.NoAutolook = chkOption(kNoAutolook).Value();
    s.NoParticles = chkOption(kNoParticles).Value();
    s.NoLightFlares = chkOption(kNoLightFlares).Value();
    s.NoMultiRoomCallback = chkOption(kNoMultiRoom).Value();
    WriteSetting("GraphicsDetailLevel", std::to_string(s.GraphicsDetailLevel));
    WriteSetting("GraphicsMazeSpeed", std::to_string(s.GraphicsMazeSpeed));
    WriteSetting("GraphicsMode", s.GraphicsMode);
    WriteSetting("NoUnderwater", TrueFalse(s.NoUnderwater));
    WriteSetting("NoAutomapEdges", TrueFalse(s.NoAutomapEdges));
    WriteSetting("NoAutolook", TrueFalse(s.NoAutolook));
    WriteSetting("NoParticles", TrueFalse(s.NoParticles));
    WriteSetting("NoLightFlares", TrueFalse(s.NoLightFlares));
    WriteSetting("NoMultiRoomCallback", TrueFalse(s.NoMultiRoomCallback));
    // The renderer takes the opposite sense, 1 for flares on, so the switch is inverted. This
    // choice reaches the renderer at once and is not part of the restart check below.
    Service<RendererViewExports>().VXVSetLightFlares(s.NoLightFlares ? 0 : 1);
    s.NoBlood = chkViolence(kNoBlood).Value();
    s.NoLanguage = chkViolence(kNoLanguage).Value();
    WriteSetting("NoBlood", TrueFalse(s.NoBlood));
    WriteSetting("NoLanguage", TrueFalse(s.NoLanguage));
    // Compares with the values noted by FormLoad, so a choice changed and then changed back brings
    // no message. The other switches are left out of the comparison.
    if (s.GraphicsMode != atLoading_.GraphicsMode || s.NoAutomapEdges != atLoading_.NoAutomapEdges ||
        s.GraphicsDetailLevel != atLoading_.GraphicsDetailLevel ||
        s.GraphicsMazeSpeed != atLoading_.GraphicsMazeSpeed)
        qvMessageBox(
            "You have made changes that will not come into affect until you exit and restart the game...", 0,
            "");
    Unload();
}

// Returns -1, Visual Basic's True, once the message has been shown and closed, and 0 if anything
// failed before that.
std::int16_t FrmOptionsVideo::DisplayDriverInfo() {
    std::int16_t done = 0;
    const bool shown = RunReported("frmOptionsVideo", "DisplayDriverInfo", [&] {
        forms::Screen().SetMousePointer(forms::vbHourglass);
        Service<RendererDriverExports>().VXVGetVideoDriverInfo(videoInfo_);
        const std::string text =
            "Device Details: " + FieldText(videoInfo_.DeviceDetails) + "\r\n" +
            "Device Name: " + FieldText(videoInfo_.DeviceName) + "\r\n" +
            "Device Version: " + FieldText(videoInfo_.DeviceVersion) + "\r\n" +
            "Graphics Driver: " + FieldText(videoInfo_.GraphicsDriver) + "\r\n" +
            "Hardware Acceleration: " + (videoInfo_.HardwareAcceleration != 0 ? "Yes" : "No") + "\r\n" +
            "Rendering API: " + FieldText(videoInfo_.RenderingAPI);
        // The pointer goes back before the message box opens, because the box waits for the
        // player.
        forms::Screen().SetMousePointer(forms::vbDefault);
        qvMessageBox(text, 0, "Video Information");
        done = -1;
    });
    // Covers an error raised while the hourglass was on.
    if (!shown) forms::Screen().SetMousePointer(forms::vbDefault);
    return done;
}

// The window and its selections exist for this one dialog, so each opening reads the settings
// afresh.
void ShowOptionsVideo() {
    FrmOptionsVideo window;
    RunGameDialog(window);
}

} // namespace vx::screens
