/*
 * Builds and runs the game's main window: two panels beside and below the view, their panes and
 * buttons, the message rows and the timers. The constructor makes the controls first, then the
 * panes object that works on them, and the form's event handlers last. Loading, resizing and
 * closing then arrive as events, while modConfigureUI settles which panels show and whether the
 * automap stands in its pane or in the dungeon window. The saved automap rectangle, the saved
 * panel visibility and the flags for a forced and a full-size layout carry that state from one
 * call to the next.
 */
#include "client/screens/main/frm_main.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/startup/play_session.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr float kTwips = 15;
constexpr int kClientWidth = 800, kClientHeight = 600;
// Pane buttons and panes of the bottom panel, in pixels.
constexpr int kButtonRow = 24;
// The bottom panel is split in two halves of this width, 800 / 2 pixels.
constexpr int kSlotWidth = 400;
constexpr int kLabelHeight = 16;
// The messages pane's rows: as many label heights as lie between its top and the ping line
// (140), so the log fills the pane and the chat line keeps its place below.
constexpr int kMessageRows = 8;
constexpr std::int32_t kQuestionBox = 36, kInformationBox = 64;

float Px(int pixels) {
    return static_cast<float>(pixels) * kTwips;
}

void Report(const vb::RuntimeError& error, const char* procedure) {
    ReportRuntimeError(error, "frmMain", procedure);
}

} // namespace

FrmMain::FrmMain(GameMessageLog* log)
    : forms::MdiForm("frmMain"), picTop(*this, "picTop"), picCharData(*this, "picCharData"),
      picPaneHide(*this, "picPaneHide"), picStatPane(*this, "picStatPane"),
      imgStatSelection(*this, "imgStatSelection"), picItemPane(*this, "picItemPane"),
      imgItemSelection(*this, "imgItemSelection"), picAutomap(*this, "picAutomap"),
      RTVListTextUserList(*this, "RTVListTextUserList"), lblUserListInfo(*this, "lblUserListInfo"),
      lblMessage_(*this, "lblMessage"), rtvScrollbarMessages(*this, "RTVScrollbarMessages"),
      txtMessage(*this, "txtMessage"), lblPing(*this, "lblPing"), lblConnection(*this, "lblConnection"),
      lblCall(*this, "lblCall"), imgStatsGraph(*this, "imgStatsGraph"),
      lblPaneResistanceRes(*this, "lblPaneResistanceRes"),
      imgPaneResistanceResTooltip(*this, "imgPaneResistanceResTooltip"),
      lblPaneResistanceAbility(*this, "lblPaneResistanceAbility"),
      imgPaneResistanceAbilityTooltip(*this, "imgPaneResistanceAbilityTooltip"),
      lblPaneResistanceLanguages(*this, "lblPaneResistanceLanguages"),
      lblPaneResistanceName(*this, "lblPaneResistanceName"),
      lblPaneResistanceHeading(*this, "lblPaneResistanceHeading"),
      lblPaneGuildInfo(*this, "lblPaneGuildInfo"), lblPaneGuildSkills(*this, "lblPaneGuildSkills"),
      imgPaneGuildSkillsTooltip(*this, "imgPaneGuildSkillsTooltip"),
      lblPaneGuildPenalty(*this, "lblPaneGuildPenalty"),
      lblPaneGuildAbilities(*this, "lblPaneGuildAbilities"),
      imgPaneGuildAbilitiesTooltip(*this, "imgPaneGuildAbilitiesTooltip"),
      lblPaneGuildSkillName(*this, "lblPaneGuildSkillName"),
      lblPaneGuildHeading(*this, "lblPaneGuildHeading"), panMiscTalk(*this, "panMiscTalk"),
      timGameMusic(*this, "timGameMusic"), timPartySave(*this, "timPartySave"),
      timGameUpdate(*this, "timGameUpdate"), timMultiplayer(*this, "timMultiplayer") {
    // Tab shows the automap from the panes, as the keys page says.
    SetTabIsKey(true);
    messageLog_ = log;
    // The window works without a log; with one, the destructor undoes this link.
    if (log != nullptr) log->SetMainPane(this);
    // The controls come before the panes object, which is given this form to work on, and before
    // the wiring that attaches handlers to them.
    BuildControls();
    panes_ = std::make_unique<MainWindowPanes>(*this);
    WireChatLine();
    WirePaneKeys();
    WireTimers();
    // Set last, so events raised while the controls are being built and moved find no handler
    // here.
    OnLoad = [this] { OnFormLoad(); };
    OnResize = [this] { OnFormResize(); };
    OnActivate = [this] { OnFormActivate(); };
    OnQueryUnload = [this](int& cancel, int mode) { OnFormQueryUnload(cancel, mode); };
}

FrmMain::~FrmMain() {
    // The log would otherwise keep a pointer to a window that is gone.
    if (messageLog_ != nullptr) messageLog_->DetachPane(this);
}

void FrmMain::BuildControls() {
    SetBackColor(forms::vbBlack);
    SetCaption("");
    Move(0, 0, Px(kClientWidth), Px(kClientHeight));
    picTop.SetAlign(forms::vbAlignTop);
    picTop.SetHeight(kTwips);
    picTop.SetVisible(false);

    // The two panels, hidden until play starts. The bottom one is made first: it takes the
    // window's whole width and the stat panel stands on it.
    auto& bottom = picCharData.Add(1);
    bottom.SetAlign(forms::vbAlignBottom);
    bottom.SetHeight(kBottomPanelHeight);
    auto& left = picCharData.Add(0);
    left.SetAlign(forms::vbAlignLeft);
    left.SetWidth(kStatPanelWidth);
    for (int i = 0; i < 2; ++i) {
        auto& panel = picCharData[i];
        panel.SetBorderStyle(0);
        panel.SetBackColor(forms::vbBlack);
        panel.SetFontName("Arial");
        panel.SetFontSize(8.25f);
        panel.SetVisible(false);
    }
    auto& hideLeft = picPaneHide.Add(0);
    hideLeft.SetContainer(left);
    // Bare figures are twips: at 15 to the pixel this tab starts 195 pixels from the left and
    // measures 20 x 11.
    hideLeft.Move(2925, 0, 300, 165);
    auto& hideBottom = picPaneHide.Add(1);
    hideBottom.SetContainer(bottom);
    hideBottom.Move(11775, 15, 180, 315);
    for (int i = 0; i < 2; ++i) {
        picPaneHide[i].SetBorderStyle(0);
        picPaneHide[i].SetBackColor(forms::Rgb(64, 64, 64));
        picPaneHide[i].SetVisible(false);
        picPaneHide[i].OnClick = [this, i] { picPaneHide_Click(i); };
    }

    // Stat panel: four panes above their four buttons.
    const float statHeight = Px(kClientHeight - 206 - 34);
    // The height comes to 600 - 206 - 34 = 360 pixels. The buttons start 4 lower, at 364, and end
    // at 390, inside the 394 that remain above the bottom 206.
    for (int i = 0; i < 4; ++i) {
        auto& pane = picStatPane.Add(i);
        pane.SetContainer(left);
        pane.SetBorderStyle(0);
        pane.SetBackColor(forms::vbBlack);
        // The band under the pages holds the companions and the carry line.
        pane.Move(0, Px(12), kStatPanelWidth, statHeight - Px(12) - Px(kCompanionBandHeight));
        pane.SetVisible(false);
        auto& button = imgStatSelection.Add(i);
        button.SetContainer(left);
        button.SetStretch(true);
        // Buttons 50 pixels wide at a pitch of 53 start at 4, 57, 110 and 163.
        button.Move(Px(4 + i * 53), statHeight + Px(4), Px(50), Px(26));
    }
    // Bottom panel: the six pane buttons, the left slot's panes 0 to 3, the right slot's 4 and 5.
    for (int i = 0; i < 6; ++i) {
        auto& button = imgItemSelection.Add(i);
        button.SetContainer(bottom);
        button.SetStretch(true);
        button.Move(Px(4 + i * 44), 0, Px(42), Px(kButtonRow - 2));
        auto& pane = picItemPane.Add(i);
        pane.SetContainer(bottom);
        pane.SetBorderStyle(0);
        pane.SetBackColor(forms::vbBlack);
        // Panes of the same half share one rectangle, 392 x 180 pixels, so two of them visible at
        // once would cover each other. That is why they start hidden.
        pane.Move(Px(i < 4 ? 0 : kSlotWidth), Px(kButtonRow), Px(kSlotWidth - 8), Px(206 - kButtonRow - 2));
        pane.SetVisible(false);
    }
    // Item pane 1 is the automap's home; modConfigureUI records this rectangle and returns the map
    // to it after a full-size view.
    picAutomap.SetContainer(picItemPane[1]);
    picAutomap.SetBorderStyle(0);
    picAutomap.SetBackColor(forms::vbBlack);
    picAutomap.Move(Px(8), Px(4), Px(220), Px(170));

    lblUserListInfo.SetContainer(picItemPane[3]);
    lblUserListInfo.Move(Px(4), Px(2), Px(380), Px(kLabelHeight));
    lblUserListInfo.SetForeColor(forms::Rgb(255, 255, 0));
    lblUserListInfo.SetBackStyle(0);
    RTVListTextUserList.SetContainer(picItemPane[3]);
    RTVListTextUserList.Move(Px(4), Px(20), Px(380), Px(150));

    // Messages pane: the first label (the others are loaded when play starts), the scroll
    // bar and the hidden chat line.
    auto& first = lblMessage_.Add(0);
    first.SetContainer(picItemPane[5]);
    first.Move(Px(4), Px(2), Px(360), Px(kLabelHeight));
    first.SetBackStyle(0);
    first.SetForeColor(forms::Rgb(255, 255, 0));
    first.SetFontName("Arial");
    first.SetFontSize(8.25f);
    first.SetToolTipText("Double-click on a message to switch to the sizeable window");
    lblMessage_.Handle(&forms::Label::OnDblClick, [](int) { Seams().ShowFloatingMessages(); });
    rtvScrollbarMessages.SetContainer(picItemPane[5]);
    // As tall as the rows beside it: 8 * 16 = 128 pixels, which from 2 ends at 130, clear of the
    // ping line at 140.
    rtvScrollbarMessages.Move(Px(368), Px(2), Px(16), Px(kMessageRows * kLabelHeight));
    rtvScrollbarMessages.SetOrientation(1);
    rtvScrollbarMessages.SetMinValue(0);
    rtvScrollbarMessages.SetMaxValue(1);
    rtvScrollbarMessages.SetValue(0);
    txtMessage.SetContainer(picItemPane[5]);
    txtMessage.Move(Px(4), Px(160), Px(380), Px(18));
    txtMessage.SetBackColor(forms::Rgb(64, 64, 64));
    txtMessage.SetForeColor(forms::Rgb(255, 255, 0));
    txtMessage.SetBorderStyle(0);
    txtMessage.SetMaxLength(256);
    txtMessage.SetVisible(false);
    lblPing.SetContainer(picItemPane[5]);
    lblPing.Move(Px(4), Px(140), Px(100), Px(kLabelHeight));
    lblPing.SetAlignment(forms::vbCenter);
    lblPing.SetForeColor(forms::Rgb(0, 255, 0));
    lblPing.SetBackStyle(0);
    lblPing.SetVisible(false);
    lblConnection.SetContainer(picItemPane[5]);
    lblConnection.Move(Px(280), Px(140), Px(100), Px(kLabelHeight));
    lblConnection.SetAlignment(forms::vbRightJustify);
    lblConnection.SetForeColor(forms::Rgb(255, 255, 0));
    lblConnection.SetBackStyle(0);
    lblConnection.SetCaption("0 users online");
    lblConnection.SetVisible(false);
    lblCall.SetVisible(false);
    // The hit-point and spell-point bars of the character page; the Tag is the full width.
    for (int i = 0; i < 2; ++i) {
        auto& bar = imgStatsGraph.Add(i);
        bar.SetContainer(picStatPane[0]);
        bar.SetStretch(true);
        bar.Move(Px(90), Px(250 + 16 * i), 1215, Px(10));
        // Must match the width in the Move above. Scaling a bar by hits or spell points overwrites
        // its width, and the tag is then what still tells the full one.
        bar.SetTag("1215");
    }

    BuildStatPaneControls();
    // Intervals are in milliseconds: three timers run once a minute, and the multiplayer timer
    // every two seconds once it is switched on.
    timGameMusic.SetInterval(60000);
    timPartySave.SetInterval(60000);
    timGameUpdate.SetInterval(60000);
    timMultiplayer.SetInterval(2000);
    timMultiplayer.SetEnabled(false);
}

int FrmMain::NumMessageLabels() {
    // Zero means the count is not settled yet; the first call fixes it, and a count already stored
    // is kept.
    if (numMessageLabels_ == 0) numMessageLabels_ = kMessageRows;
    return numMessageLabels_;
}

int FrmMain::LineWidthPixels() {
    // The label's width is in the pane's units, so dividing gives pixels: as built, 5400 / 15 =
    // 360.
    return static_cast<int>(lblMessage_[0].Width() / picItemPane[5].UnitsPerPixel());
}

forms::Label& FrmMain::lblMessage(int index) {
    // The rows beyond the first are made on first demand. An index at or above NumMessageLabels is
    // still missing after the load, so callers must stay below that count.
    if (!lblMessage_.Exists(index)) LoadMessageLabels();
    return lblMessage_[index];
}

void FrmMain::LoadMessageLabels() {
    const int count = NumMessageLabels();
    // Row 0 was made with the other controls and is the pattern for the rest. Row i stands i label
    // heights below it, so row 3 is at 2 + 3 * 16 = 50 pixels.
    for (int i = 1; i < count; ++i) {
        // A row that exists is not loaded twice, but it is placed and shown anew, so this can be
        // called again after row 0 has moved.
        if (!lblMessage_.Exists(i)) lblMessage_.Load(i);
        auto& label = lblMessage_[i];
        label.SetTop(lblMessage_[0].Top() + static_cast<float>(i) * lblMessage_[0].Height());
        label.SetVisible(true);
    }
}

// ---- the frame -------------------------------------------------------------------------

int FrmMain::Initialize() {
    try {
        Show();
        FrontEnd().UnloadWelcome();
        FrontEnd().ShowMainMenu();
        LoadingWindow().SetInfo("Loading...", 1);
        ShowWindow(hWnd(), SW_SHOWNORMAL);
        LoadingWindow().AdvanceStep();
        // The loading window goes last, after the menu has been shown and this window is in its
        // normal state.
        LoadingWindow().Unload();
    } catch (const vb::RuntimeError& error) {
        Report(error, "Initialize");
    }
    // The result is 0 after an error too: it has been reported, and the caller is not told.
    return 0;
}

void FrmMain::SizeMainForm() {
    try {
        // A minimized window has no client area to fit, and in full screen the window's size is
        // left alone.
        if (WindowState() == forms::vbMinimized || Flags().FullScreenActive) return;
        // The size set below is meant for a normal window, so a maximized one is restored first.
        if (WindowState() == forms::vbMaximized) SetWindowState(forms::vbNormal);
        const auto& screen = forms::Screen();
        // The caption first, then the fixed frame (the player cannot resize the window), and the
        // size last: the outer size counts that frame's insets, so the client area is the game's.
        SetFormCaption();
        const LONG style = GetWindowLongA(hWnd(), GWL_STYLE);
        SetWindowLongA(hWnd(), GWL_STYLE, static_cast<LONG>((style & ~WS_THICKFRAME) | WS_DLGFRAME));
        // The system's own measures are added to the client height: with a caption of 23 pixels
        // and a frame of 3, the window is 600 + 23 + 6 = 629 pixels high. The width has no caption
        // to add and comes to 806.
        SetHeight(static_cast<float>(kClientHeight + GetSystemMetrics(SM_CYCAPTION) +
                                     2 * GetSystemMetrics(SM_CYDLGFRAME)) *
                  screen.TwipsPerPixelY());
        SetWidth(static_cast<float>(kClientWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME)) *
                 screen.TwipsPerPixelX());
    } catch (const vb::RuntimeError& error) {
        Report(error, "SizeMainForm");
    }
}

void FrmMain::SetFormCaption() {
    try {
        const auto& screen = forms::Screen();
        // On a screen of exactly the game's width the window is designed without a caption.
        if (std::lround(screen.Width() / screen.TwipsPerPixelX()) == kClientWidth || Flags().FullScreenActive)
            return;
        std::string caption = ProgramTitle() + " (" + kReleaseText + ")";
        // The multiplayer mark is nested in this test, so a connection without a loaded system
        // leaves no trace in the caption.
        if (Flags().SystemLoaded) {
            caption += " System '" + vb::Trim(Lifecycle().LoadedSystemName) + "' ";
            if (Flags().Connected) caption += " [MULTIPLAYER MODE]";
        }
        caption += " -- Build " + std::to_string(kProgramRevision);
        SetCaption(caption);
    } catch (const vb::RuntimeError& error) {
        Report(error, "SetFormCaption");
    }
}

void FrmMain::OnFormLoad() {
    // Placing relies on the final size, so sizing comes first, and when that step returns false
    // the placing is not tried.
    if (!RunLoadStep([this] { SizeMainForm(); })) return;
    RunLoadStep([this] {
        PositionDialogForm(*this);
        // On a screen of the game's own size the whole client area is on it: the frame and the
        // title bar lie beyond the screen's top and left edges, however thick this desktop's are.
        const auto& screen = forms::Screen();
        if (std::lround(screen.Width() / screen.TwipsPerPixelX()) == kClientWidth &&
            std::lround(screen.Height() / screen.TwipsPerPixelY()) == kClientHeight &&
            !Flags().FullScreenActive) {
            // Converting the client point (0, 0) tells where the client area's corner lies on the
            // screen. Moving the window back by that much brings the corner to the screen's own:
            // from (3, 26) pixels the window goes 45 twips left and 390 up.
            POINT origin{0, 0};
            ClientToScreen(hWnd(), &origin);
            Move(Left() - static_cast<float>(origin.x) * screen.TwipsPerPixelX(),
                 Top() - static_cast<float>(origin.y) * screen.TwipsPerPixelY());
        }
    });
}

void FrmMain::OnFormActivate() {
    try {
        forms::Form* dungeon = DungeonScreen().Form();
        // The maze view gets the focus only while the dungeon window is loaded and the party's
        // first member is on a maze level. The pointer is tested first because IsFormLoaded is
        // given the form by reference.
        if (dungeon && forms::IsFormLoaded(*dungeon) && Party().Member(0).MazeLevel > 0)
            if (forms::Visual* view = DungeonScreen().MazeWindow()) view->SetFocus();
    } catch (const vb::RuntimeError&) {
        // The focus is a convenience: nothing to report.
    }
}

void FrmMain::OnFormResize() {
    // SizeMainForm, called below, changes the window's state and size, which can raise this event
    // again; the flag turns the nested call away.
    if (resizeBusy_) return;
    resizeBusy_ = true;
    try {
        auto& sound = Service<SoundServices>();
        if (WindowState() == forms::vbMinimized) {
            // The renderer is called only once the dungeon screen has been activated, here as in
            // the other branch.
            if (DungeonScreen().Activated()) Service<RendererViewExports>().VXVRenderPriority(0);
            sound.VXSPlayWave(-1, true);
            sound.VXSCdStop();
            Flags().GameMinimized = true;
        } else {
            if (DungeonScreen().Activated()) Service<RendererViewExports>().VXVRenderPriority(3);
            // Takes up the music that minimizing stopped, provided sound was started at all.
            if (Flags().SoundStarted) sound.modPlayPlaceTrack();
            Flags().GameMinimized = false;
        }
        // Runs in both cases, but returns at once for a minimized window.
        SizeMainForm();
    } catch (const vb::RuntimeError& error) {
        Report(error, "MDIForm_Resize");
    }
    // Reached after a reported error as well, since the handler above falls through. Left set, the
    // flag would make later resizes do nothing.
    resizeBusy_ = false;
}

void FrmMain::OnFormQueryUnload(int& cancel, int unloadMode) {
    try {
        const std::string& title = ProgramTitle();
        // Tested before all else, so the title bar's close box is refused even while the game is
        // shutting down. Setting `cancel` to 1 keeps the window open.
        if (unloadMode == forms::vbFormControlMenu) {
            qvMessageBox("Please use the " + title + " EXIT buttons to leave the game.", kInformationBox,
                         "Exit " + title);
            cancel = 1;
            return;
        }
        // The player has already decided by now, so the unload goes ahead without a question and
        // without the monster check.
        if (Flags().ShuttingDown || Flags().QuitRequested) return;
        const auto& first = Party().Member(0);
        // The first member stands for the party: leaving is refused while that member is alive, in
        // the maze and has monsters around. If that member is dead, the question below is asked
        // even with monsters near.
        if (first.DeathState < 1 && first.MazeLevel != 0 && Hooks().monNumMonsters() > 0) {
            MessageBeep(0);
            GameLog().qvcharMessage("Cannot exit while monsters are in the area!", -1);
            cancel = 1;
            return;
        }
        if (qvMessageBox("Exit " + title + "?", kQuestionBox, "Exit Game") == kYes) {
            // Done only after the player's yes, so a refused exit leaves the party together.
            if (Flags().InGame) DisbandParty();
        } else {
            cancel = 1;
        }
    } catch (const vb::RuntimeError& error) {
        qvMessageBox("Error '" + error.description() + "' occurred in FRMMAIN:MDIForm_QueryUnload", 0, "");
        // After an error the window stays open, since the checks that allow leaving did not
        // finish.
        cancel = 1;
    }
}

bool FrmMain::UpdateLoadedForms() {
    // The loop walks a copy of the list, so a form that loads or unloads while another is being
    // sized does not disturb it.
    for (forms::Form* form : std::vector<forms::Form*>(forms::Forms())) {
        if (form == this || !form->MDIChild()) continue;
        // The dungeon and city windows are the ones that fill the area; the sizing call takes the
        // opposite of this flag.
        const bool fill = form == DungeonScreen().Form() || form == CityScreen().Form();
        QVSizeFormToMDI(*form, !fill);
    }
    return true;
}

void FrmMain::ActivateAutomapMenu() {
    ShowPopupMenu(2);
}

void FrmMain::picPaneHide_Click(int index) {
    // The panel is switched before the layout call, which reads its visibility to decide what to
    // arrange.
    picCharData[index].SetVisible(!picCharData[index].Visible());
    modConfigureUI();
}

// ---- layout ----------------------------------------------------------------------------

bool FrmMain::modConfigureUI() {
    try {
        // Only the first call gets in here, before the automap has been moved by this method. The
        // panels count as visible until the player hides one in the dungeon.
        if (!automapHomeSaved_) {
            savedPanelVisible_[0] = savedPanelVisible_[1] = true;
            automapHomeSaved_ = true;
            automapHome_[0] = std::round(picAutomap.Left());
            automapHome_[1] = std::round(picAutomap.Top());
            automapHome_[2] = std::round(picAutomap.Width());
            automapHome_[3] = std::round(picAutomap.Height());
        }
        // Outside the dungeon, and with the software driver, both panels always show.
        if (vb::UCase(Settings().GraphicsMode) == "GRAPHSWR" || Party().Member(0).MazeLevel == 0) {
            // The player's own choice is not overwritten here. The flag set below records that the
            // panels were forced, and the next call that gets past this branch puts the saved
            // visibility back.
            picCharData[0].SetVisible(true);
            picCharData[1].SetVisible(true);
            picPaneHide[0].SetVisible(false);
            picPaneHide[1].SetVisible(false);
            panelsForced_ = true;
            return false;
        }
        picPaneHide[0].SetVisible(true);
        // ZOrder 0 brings the tab to the front, so that a sibling control does not cover it.
        picPaneHide[0].ZOrder(0);
        // The bottom panel can be hidden only after the left one.
        picPaneHide[1].SetVisible(!picCharData[0].Visible());
        if (!picCharData[0].Visible()) picPaneHide[1].ZOrder(0);
        // Only the first call after a forced layout restores the saved state. Doing it each time
        // would undo the click that led here.
        if (panelsForced_) {
            picCharData[0].SetVisible(savedPanelVisible_[0]);
            picCharData[1].SetVisible(savedPanelVisible_[1]);
        }
        panelsForced_ = false;
        forms::Form* dungeon = DungeonScreen().Form();
        const bool dungeonShown = dungeon && forms::IsFormLoaded(*dungeon) && dungeon->Visible();
        // Visibility is saved only while the dungeon window shows, so what is kept is the player's
        // choice there. The window is then sized again, because a panel that came or went changes
        // the room it has.
        if (dungeonShown) {
            savedPanelVisible_[0] = picCharData[0].Visible();
            savedPanelVisible_[1] = picCharData[1].Visible();
            QVSizeFormToMDI(*dungeon);
        }
        auto& renderer = Service<RendererViewExports>();
        HWND& home = ViewBridge().SavedAutomapParent;
        // One visible panel is enough for the normal layout; the view is full size only when both
        // are hidden.
        if (picCharData[0].Visible() || picCharData[1].Visible()) {
            renderer.VXVSetBorderTexture(kNormalBorderTexture);
            if (mazeFullSize_) {
                // The automap gets its old parent back before the Move below, so that its saved
                // position counts from its own pane again. A zero `home` means it was not taken
                // out.
                if (home != 0) SetParent(picAutomap.hWnd(), home);
                HideDungeonPartyPictures();
            }
            picAutomap.Move(automapHome_[0], automapHome_[1], automapHome_[2], automapHome_[3]);
            mazeFullSize_ = false;
        } else {
            // Acts as a left click on the button of pane 1, the automap's own, before the map is
            // taken out of it.
            imgItemSelection_MouseDown(1, forms::vbLeftButton);
            if (dungeon != nullptr) {
                // The original parent is read only while none is stored; read again after the next
                // line, it would be the dungeon window.
                if (home == 0) home = GetParent(picAutomap.hWnd());
                SetParent(picAutomap.hWnd(), dungeon->hWnd());
            }
            // The saved size is in the container's units while MoveWindow takes pixels: as built,
            // 3300 / 15 = 220 wide and 2550 / 15 = 170 high.
            const float upp = picAutomap.GetContainer().UnitsPerPixel();
            // ArrangePartyColumn counts from the same top of 45 pixels, so the two figures must
            // change together.
            MoveWindow(picAutomap.hWnd(), 20, 45, static_cast<int>(automapHome_[2] / upp),
                       static_cast<int>(automapHome_[3] / upp), TRUE);
            // Done on entering full size and not on later calls while it lasts, so the column is
            // not laid out again each time.
            if (!mazeFullSize_) {
                renderer.VXVSetBorderTexture(kFullSizeBorderTexture);
                // Set before the column is arranged, because that shows the companions again, and
                // their dungeon copies are drawn only when the window reports full size.
                mazeFullSize_ = true;
                ArrangePartyColumn();
            }
        }
        PlaceChestPanel();
        return true;
    } catch (const vb::RuntimeError& error) {
        Report(error, "modConfigureUI");
        return false;
    }
}

void FrmMain::HideDungeonPartyPictures() {
    auto& dungeon = DungeonScreen();
    for (int i = 0; i < 4; ++i) {
        if (forms::Visual* portrait = dungeon.LayoutPicture(DungeonHooks::kPartyPortrait, i)) {
            // The tag holds the sketch last drawn: the party display draws it afresh next time.
            portrait->SetTag("-1");
            portrait->SetVisible(false);
        }
        // These are hidden with their tags untouched: the companion bar's tag is read for its full
        // width when it is next drawn.
        for (int part : {DungeonHooks::kHitsBar, DungeonHooks::kSpellPointsBar,
                         DungeonHooks::kCompanionPortrait, DungeonHooks::kCompanionHitsBar})
            if (forms::Visual* picture = dungeon.LayoutPicture(part, i)) picture->SetVisible(false);
    }
}

void FrmMain::ArrangePartyColumn() {
    auto& dungeon = DungeonScreen();
    forms::Visual* first = dungeon.LayoutPicture(DungeonHooks::kPartyPortrait, 0);
    // The whole column is aligned to the first portrait's left edge, so without it nothing can be
    // placed.
    if (first == nullptr) return;
    // Gaps are in pixels, converted to the dungeon window's units.
    forms::Form* window = dungeon.Form();
    const float px = window != nullptr ? window->UnitsPerPixel() : kTwips;
    // The map was placed with MoveWindow in pixels, so its height is asked of the window itself.
    RECT automap{};
    GetWindowRect(picAutomap.hWnd(), &automap);
    // A map 170 pixels high ends at (45 + 170) * 15 = 3225, and the first portrait goes 10 pixels
    // below, at 3375.
    const float automapBottom = (45.0f + static_cast<float>(automap.bottom - automap.top)) * px;
    forms::Visual* previousSpellBar = nullptr;
    for (int i = 0; i < 4; ++i) {
        forms::Visual* portrait = dungeon.LayoutPicture(DungeonHooks::kPartyPortrait, i);
        forms::Visual* hits = dungeon.LayoutPicture(DungeonHooks::kHitsBar, i);
        forms::Visual* spell = dungeon.LayoutPicture(DungeonHooks::kSpellPointsBar, i);
        forms::Visual* companion = dungeon.LayoutPicture(DungeonHooks::kCompanionPortrait, i);
        forms::Visual* companionHits = dungeon.LayoutPicture(DungeonHooks::kCompanionHitsBar, i);
        // A member lacking one of the five pictures is skipped whole, and the next portrait hangs
        // from the last complete one.
        if (!portrait || !hits || !spell || !companion || !companionHits) continue;
        dungeon.SetPortraitBorder(i, 0);
        if (i == 0) {
            portrait->SetTop(automapBottom + 10 * px);
        } else if (previousSpellBar != nullptr) {
            // Each member starts 5 pixels below the spell bar of the one before. The bars below
            // are placed from the portrait's new position, so the portrait has to be moved first.
            portrait->SetTop(previousSpellBar->Top() + previousSpellBar->Height() + 5 * px);
            portrait->SetLeft(first->Left());
        }
        hits->Move(first->Left(), portrait->Top() + portrait->Height() + 3 * px);
        spell->Move(first->Left(), hits->Top() + hits->Height() + 3 * px);
        // Only an image without a picture borrows the character page's; another kind of control
        // fails the cast and is left as it is.
        if (auto* bar = dynamic_cast<forms::Image*>(spell); bar && bar->GetPicture().IsNothing())
            bar->SetPicture(imgStatsGraph[1].GetPicture());
        companion->Move(portrait->Left() + portrait->Width() + 5 * px, portrait->Top());
        companionHits->Move(companion->Left(), hits->Top());
        previousSpellBar = spell;
    }
    // The contents are drawn after the places are settled, which also brings back what
    // HideDungeonPartyPictures had hidden.
    Panes().portraits.modUpdatePartyInfo();
    qvcharShowCompanions(Party().ActiveCharacter);
    // The loop cleared the borders of the portraits it placed, so the current character's is set
    // afterwards.
    dungeon.SetPortraitBorder(Party().CurrentCharacter, 1);
}

void FrmMain::PlaceChestPanel() {
    // Where the chest panel goes is a matter of looks: a failure is passed over.
    try {
        forms::Form* dungeon = DungeonScreen().Form();
        forms::Visual* panel = DungeonScreen().LayoutPicture(DungeonHooks::kTrapPanel, 0);
        if (dungeon && panel) {
            // The chest panel stands against the window's right edge, with a gap of 210 units when
            // both panels show and 300 otherwise.
            const bool bothPanels = picCharData[0].Visible() && picCharData[1].Visible();
            panel->SetLeft(dungeon->Width() - panel->Width() - (bothPanels ? 210.0f : 300.0f));
        }
        // A hidden window can't take the focus, so visibility is tested along with the pointers.
        if (forms::Visual* view = DungeonScreen().MazeWindow(); view && dungeon && dungeon->Visible())
            view->SetFocus();
    } catch (const vb::RuntimeError&) {
        // The focus stays where it is; the panes are placed all the same.
    }
}

// ---- the main window's hooks --------------------------------------------------------------

forms::Visual* FrmMainHooks::CharPane(int index) {
    // Just panels 0 and 1 are made, so another index gives null and does not reach the control
    // array.
    return index == 0 || index == 1 ? &form_.picCharData[index] : nullptr;
}

forms::Form* FrmMainHooks::PopupForm() {
    // The pointer leads into the window's panes object, which keeps ownership; callers must not
    // delete it or hold it longer than the window.
    return &form_.Panes().popup;
}

void FrmMainHooks::PopupLostFocus() {
    form_.Panes().popup.SetLostFocusX(true);
}

void FrmMainHooks::ActivatePopupMenu(int menuType) {
    form_.Panes().popup.ActivateMenu(menuType);
}

void FrmMainHooks::AddUserListLine(const std::string& text, int itemData) {
    auto& list = form_.RTVListTextUserList;
    list.AddItem(text);
    // The data belongs to the line just added, which is taken to be the last one, at ListCount() -
    // 1.
    list.SetItemData(list.ListCount() - 1, itemData);
}

} // namespace vx::screens
