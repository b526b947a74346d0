/*
 * Brings the dungeon window up and runs it until the party leaves. Window activation leads through
 * ActivateDungeon to EnterSteps, which prepares the level and the 3D view, places the camera,
 * starts the timers and sets `activated_` last. From then on timer ticks take breath, play sounds
 * and start combat rounds, with busy flags keeping a tick from running inside itself.
 * DeactivateDungeon hides the window but leaves the view initialized for the next entry, while
 * unloading shuts the view down. The rest of the client reaches the controls through
 * FrmDungeonMainHooks, which turns plain numbers into controls and optional values.
 */
#include "client/screens/dungeon/frm_dungeon_main.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/monsters/companion_breathing.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/rescue_wait.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/spells_pane.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

constexpr const char* kEntryLine = "You have entered the dungeon...";

constexpr const char* kModule = "frmDungeonMain";
constexpr int kBreathing = 7;
constexpr int kCompanionSlots = 5;
constexpr int kActionStatusEntering = 1, kActionStatusInDungeon = 2;
constexpr int kCombatIntervalMs = 1000;
constexpr int kEnteredMoveCode = 11;
constexpr int kHighRenderPriority = 3;
// A group area's sound kind: a random sound now and then while the party is in it.
constexpr int kAreaRandomSound = 5;

// Narrows to the 16-bit fields of the records. The value is not range checked: 40000 would come
// out as -25536.
std::int16_t Int16(int value) {
    return static_cast<std::int16_t>(value);
}

// Renderer position of a character's place: (column - 1, level - 1, row - 1).
std::array<float, 3> ViewPosition(const CharacterRecord& c) {
    // Maze places count from 1 and the renderer from 0, with the level as the middle (height)
    // value. MazeX 5, MazeLevel 1, MazeZ 3 gives (4, 0, 2).
    return {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
            static_cast<float>(c.MazeZ - 1)};
}

void SendActionStatus(int status) {
    LinkToServer().Send(msg::ActionStatus{status});
}

// SendPlayerMovement tells the server when connected; either way the camera follows the party.
void AnnounceEntry() {
    if (InMultiplayerMode())
        Users().SendPlayerMovement(0, kEnteredMoveCode);
    else
        Service<RendererBridge>().SetCameraView();
}

bool HasModifier(int kind) {
    return QVCheckForModifier(Int16(kind), Movement().PartyCellModifiers) >= 0;
}

// Call this after HasModifier has said yes for the same kind. Without a match the search gives a
// negative number, which the cast would turn into a huge index.
std::int16_t ModifierValue(int kind) {
    const auto& modifiers = Movement().PartyCellModifiers;
    return modifiers[static_cast<std::size_t>(QVCheckForModifier(Int16(kind), modifiers))].value;
}

std::string QuotedName(const CharacterRecord& c) {
    return "\"" + vb::RTrim(c.Name) + "\"";
}

// Returns a reference to the pointer, so the constructor and destructor can assign through it.
FrmDungeonMain*& CurrentDungeonWindow() {
    // not game state: the window, set and cleared by its own life
    static FrmDungeonMain* window = nullptr;
    return window;
}

} // namespace

// Null before a window is built and after the current one is destroyed, so callers must test it.
FrmDungeonMain* TheDungeonWindow() {
    return CurrentDungeonWindow();
}

bool MultiplayerWindowIsActive() {
    forms::Form* window = MultiplayerWindowView().Window();
    // The null test comes first: with no multiplayer window and no active form, two null pointers
    // would compare equal and give true.
    return window != nullptr && forms::Screen().ActiveForm() == window;
}

void UnloadFormsNamed(const std::string& name) {
    // Walks a copy of the form list, because unloading a form can change the list during the loop.
    // The loop does not stop at the first match, so several forms of the same name all go.
    for (forms::Form* form : std::vector<forms::Form*>(forms::Forms()))
        if (form->Name() == name) form->Unload();
}

FrmDungeonMain::FrmDungeonMain(FrmMain* main)
    : forms::Form("frmDungeonMain"), picMazeWindow(*this, "picMazeWindow"),
      prgBreathing(*this, "prgBreathing"), txtMessage(*this, "txtMessage"),
      picPartyChar(*this, "picPartyChar"), picPartyHits(*this, "picPartyHits"),
      picPartySpells(*this, "picPartySpells"), picPartyComp(*this, "picPartyComp"),
      picPartyCompHits(*this, "picPartyCompHits"), picTrap(*this, "picTrap"), imgLocked(picTrap, "imgLocked"),
      imgDisarm(picTrap, "imgDisarm"), imgTrap(picTrap, "imgTrap"), lblTrap(picTrap, "lblTrap"),
      timAbilityTimer(*this, "timAbilityTimer"), timSounds(*this, "timSounds"), timCombat(*this, "timCombat"),
      timAilment(*this, "timAilment"), imgWait(*this, "imgWait"), lblCombat(*this, "lblCombat"),
      lblDead(*this, "lblDead") {
    main_ = main;
    BuildControls();
    WireEvents();
    // Registered last, so the window others find already has its controls and handlers.
    CurrentDungeonWindow() = this;
}

FrmDungeonMain::~FrmDungeonMain() {
    // Clears the pointer if it still names this window. A newer window built before this one is
    // destroyed keeps its registration.
    if (CurrentDungeonWindow() == this) CurrentDungeonWindow() = nullptr;
}

void FrmDungeonMain::BuildControls() {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    SetMDIChild(true);
    SetKeyPreview(true);
    SetTabIsKey(true);
    SetBackColor(forms::vbBlack);
    SetFontName("Arial");
    SetFontSize(9.75f);
    SetFontBold(true);
    // Positions and sizes are in layout units, not pixels. At 15 units a pixel the window is 581
    // by 394 pixels.
    Move(5610, 1080, 8715, 5910);

    picMazeWindow.SetBackColor(forms::vbBlack);
    picMazeWindow.SetScaleMode(forms::vbPixels);
    picMazeWindow.SetBorderStyle(0);
    picMazeWindow.Move(0, 0, 8715, 5910);

    prgBreathing.Move(5775, 5550, 2730, 150);
    prgBreathing.SetFloodType(1);
    prgBreathing.SetFloodColor(forms::Rgb(64, 128, 255));
    prgBreathing.SetFloodPercent(100);
    prgBreathing.SetVisible(false);

    txtMessage.SetBackColor(forms::Rgb(64, 64, 64));
    txtMessage.SetForeColor(forms::Rgb(255, 255, 0));
    txtMessage.SetBorderStyle(0);
    txtMessage.SetFontName("Arial");
    txtMessage.SetFontSize(9.75f);
    txtMessage.Move(3225, 8505, 5325, 300);
    txtMessage.SetVisible(false);

    for (int i = 0; i < 4; ++i) {
        // One column per party member, 750 units apart: member 2 starts at 195 + 2 * 750 = 1695.
        // The boxes are 720 wide, which leaves a gap of 30.
        const float left = 195.0f + static_cast<float>(i) * 750.0f;
        auto& portrait = picPartyChar.Add(i);
        portrait.SetTag("ABC");
        portrait.Move(left, 6690, 720, 720);
        picPartyHits.Add(i).Move(left, 7440, 720, 180);
        picPartySpells.Add(i).Move(left, 7635, 720, 180);
        picPartyComp.Add(i).Move(left, 7875, 720, 720);
        picPartyCompHits.Add(i).Move(left, 8625, 720, 180);
        for (forms::PictureBox* box :
             {&portrait, &picPartyHits[i], &picPartySpells[i], &picPartyComp[i], &picPartyCompHits[i]}) {
            box->SetBorderStyle(0);
            box->SetVisible(false);
        }
    }

    picTrap.SetBackColor(forms::Rgb(255, 255, 224));
    picTrap.SetFontName("MS Sans Serif");
    picTrap.SetFontSize(8.25f);
    picTrap.SetFontBold(true);
    picTrap.SetBorderStyle(0);
    // kChestPanelTop is also the lowest position OnFormResize allows, so the panel can move up
    // from here but not down.
    picTrap.Move(4920, kChestPanelTop, 3615, 870);
    picTrap.SetVisible(false);
    // Each image the size of the pictures it shows: the trap's name across the top, the odds
    // below it, the odds text to its right. The trap's name starts at the panel's top edge, not
    // above it, so none of its picture is cut off there.
    imgLocked.Move(870, 225, 2265, 510);
    imgDisarm.Move(2025, 360, 1695, 360);
    imgTrap.Move(210, 0, 2535, 360);
    lblTrap.SetCaption("85%");
    lblTrap.SetForeColor(forms::Rgb(192, 0, 0));
    lblTrap.SetAlignment(1);
    lblTrap.SetBackStyle(0);
    lblTrap.Move(2760, 105, 810, 210);
    lblTrap.SetVisible(false);

    timAbilityTimer.SetInterval(kAbilityInterval);
    timSounds.SetInterval(kSoundsInterval);
    timCombat.SetInterval(kCombatInterval);
    timAilment.SetInterval(kAilmentInterval);
    // The timers stay off until EnterSteps has a party in the maze, because their handlers read
    // the party and its cell.
    for (forms::Timer* timer : {&timAbilityTimer, &timSounds, &timCombat, &timAilment})
        timer->SetEnabled(false);

    imgWait.Move(525, 900, 2205, 465);
    imgWait.SetVisible(false);

    lblCombat.SetFontName("MS Sans Serif");
    lblCombat.SetFontSize(8.25f);
    lblCombat.SetBackStyle(0);
    lblCombat.SetForeColor(forms::Rgb(255, 255, 255));
    lblCombat.Move(5085, 6450, 3240, 225);

    lblDead.SetCaption("YOU ARE DEAD");
    lblDead.SetForeColor(forms::Rgb(255, 255, 0));
    lblDead.SetAlignment(2);
    lblDead.SetBackStyle(0);
    lblDead.SetFontName("MS Sans Serif");
    lblDead.SetFontSize(24);
    lblDead.SetFontBold(true);
    lblDead.Move(2160, 2430, 4695, 600);
    lblDead.SetVisible(false);
}

void FrmDungeonMain::WireEvents() {
    OnActivate = [this] {
        // ActivateDungeon makes the same test, but resets the chest rounds before it. Testing here
        // as well keeps a mere return of focus to the running screen from resetting them, and
        // keeps an activation raised by Show during the entry from starting a second one.
        if (!activated_ && !entering_) ActivateDungeon();
    };
    OnKeyDown = [this](int& keyCode, int shift) { OnFormKeyDown(keyCode, shift); };
    OnResize = [this] { OnFormResize(); };
    OnUnload = [this](int& /*cancel*/) { OnFormUnload(); };
    picMazeWindow.OnResize = [this] { OnMazeWindowResize(); };
    picMazeWindow.OnPaint = [this] { OnMazeWindowPaint(); };
    txtMessage.OnKeyDown = [this](int& keyCode, int /*shift*/) { txtMessage_KeyDown(keyCode); };
    txtMessage.OnLostFocus = [this] { HideChatLine(); };
    timAbilityTimer.OnTimer = [this] { timAbilityTimer_Timer(); };
    timSounds.OnTimer = [this] { timSounds_Timer(); };
    timCombat.OnTimer = [this] { timCombat_Timer(); };
    timAilment.OnTimer = [this] { timAilment_Timer(); };
    imgWait.OnClick = [this] { WaitForRescue(imgWait); };
    imgWait.OnMouseMove = [this](int, int, float, float) { LightWaitButton(true); };
    // The form's own mouse move stands for the pointer having left the button, so it puts the
    // light out.
    OnMouseMove = [this](int, int, float, float) { LightWaitButton(false); };
}

void FrmDungeonMain::LightWaitButton(bool lit) {
    // Mouse moves arrive in streams. The picture is fetched again just when the state changes.
    if (waitButtonLit_ == lit) return;
    waitButtonLit_ = lit;
    imgWait.SetPicture(GetGraphic("UI", WaitButtonPicture(lit)));
}

// ---- entering and leaving ----------------------------------------------------------------

bool FrmDungeonMain::ActivateDungeon() {
    // The chest rounds start afresh on every call, also when the screen is already up.
    Party().ChestRounds.assign(5, 0);
    // False therefore also means that the screen is already up or still entering, not just that
    // the entry failed.
    if (activated_ || entering_) return false;
    entering_ = true;
    bool entered = false;
    // `entered` stays false unless EnterSteps runs to a result, so an error on the way counts as
    // not entered.
    RunReported(kModule, "ActivateDungeon", [&] { entered = EnterSteps(); });
    entering_ = false;
    return entered;
}

void FrmDungeonMain::PlaceCamera() {
    // The camera stands where member 0 stands, whoever the active character is. The facing has to
    // be converted because the renderer numbers directions its own way.
    const auto& leader = Party().Member(0);
    const auto at = ViewPosition(leader);
    VXVTeleportPlayer(at[0], at[1], at[2], QVGetVXVDirectionFromQV(leader.Facing));
    Service<RendererMazeExports>().VXVInstantaneous();
}

bool FrmDungeonMain::EnterSteps() {
    auto& party = Party();
    auto& flags = Flags();
    if (InMultiplayerMode()) SendActionStatus(kActionStatusEntering);
    // On the entry that sets the view up the combat text has no area yet: the line waits until
    // the view is ready instead of being lost.
    bool entryLineDue = !flags.DungeonEntered;
    if (entryLineDue && ViewBridge().DungeonInitialized) {
        AddCombatMessage(kEntryLine, 0);
        entryLineDue = false;
    }
    // Stays set until the form is unloaded. Leaving by DeactivateDungeon keeps it, so coming back
    // to the hidden window does not print the entry line again.
    flags.DungeonEntered = true;
    for (std::size_t m = 0; m < 4; ++m) {
        // -1 means nothing chosen. A spell or item picked before the entry must not be used in the
        // first combat round.
        party.CombatActions[m].Spell = -1;
        party.CombatActions[m].ItemSlot = -1;
    }
    SetCurrentForm(this);
    // The combat rounds come once a second while the active character stands in the maze.
    if (party.ActiveCharacter >= 0 && party.ActiveCharacter <= party.UpperBound() &&
        party.Member(party.ActiveCharacter).MazeLevel > 0)
        timCombat.SetInterval(kCombatIntervalMs);
    ResetCellEntryForDungeon();
    party.CombatActions.at(static_cast<std::size_t>(party.ActiveCharacter)).TargetGroup = -1;
    auto& layout = ScreenLayout()[kDungeonLayoutEntry];
    layout.CurrentHeight = vb::CInt(Height());
    layout.CurrentWidth = vb::CInt(Width());
    // Window handles carry 32 significant bits even in a 64-bit process, so the cast loses
    // nothing. OnFormUnload sets the entry back to 0.
    layout.WindowHandle = static_cast<std::int32_t>(hWnd());
    Move(0, 0);
    if (mazValidateLevel(0) == 0) {
        ReportError("Error Preparing maze!  Aborting to City!");
        Unload();
        // Level 0 marks the character as out of the dungeon. It is set before the city is
        // activated, so the city finds the character already outside.
        if (party.ActiveCharacter <= party.UpperBound()) party.Member(party.ActiveCharacter).MazeLevel = 0;
        CityScreen().ActivateCity(false);
        return false;
    }
    Cls();
    if (QVInitializeDungeon()) {
        // The line held back above can be printed now, since the view that makes the text area
        // exists.
        if (entryLineDue) AddCombatMessage(kEntryLine, 0);
        PlaceCamera();
        const auto speed = static_cast<float>(Settings().GraphicsMazeSpeed);
        SetCameraMoveAndTurnSpeed(speed, speed);
    } else {
        qvMessageBox("Error Initializing the Dungeon!", 0, "");
        // Without a connection under way there is nothing to wait for; with one, the
        // server's data can still arrive, so the screen comes up without the camera.
        if (!Users().ClientConnected()) {
            Unload();
            return false;
        }
    }
    {
        auto& leader = party.Member(0);
        // Worked out before the monster checks below, which read it. Outside the maze it is -1,
        // and the first strike further down is then skipped.
        leader.CellGroup =
            Int16(leader.MazeLevel == 0 ? -1 : GetCellGroup(leader.MazeX, leader.MazeZ, leader.MazeLevel));
        const auto& active = party.Member(party.ActiveCharacter);
        // Values of 4 and more name a carried character, passed on less 4: 6 becomes 2. Smaller
        // values need no update here.
        if (active.CarriedCharacter >= 4) UpdateCarriedCharacter(active.CarriedCharacter - 4, 0, 0);
    }
    Show();
    if (party.Member(0).DeathState > 0)
        qvcharIsDead(0);
    else
        qvcahrIsNotDead(0);
    // Tested again because the life check above can act on the party. Returning here leaves the
    // timers off and `activated_` false, so the next activation goes through the whole entry
    // again.
    if (party.Member(0).MazeLevel == 0) return false;
    QVSetCharSight(party.ActiveCharacter);
    QVSetHeightOffset(party.ActiveCharacter);
    playerPosition_ = ViewPosition(party.Member(0));
    monCheckGroupInfo(party.Member(0).CellGroup, playerPosition_);
    if (main_ != nullptr) main_->QVActivateDataSection(1, 1);
    PlaceCamera();
    if (ViewBridge().DungeonInitialized)
        Service<RendererViewExports>().VXVRenderPriority(kHighRenderPriority);
    if (InMultiplayerMode()) SendActionStatus(kActionStatusInDungeon);
    EnableTimers(true);
    Service<RendererViewExports>().VXVSetBorderTexture(
        main_ != nullptr && main_->MazeFullSize() ? kFullSizeBorderTexture : kNormalBorderTexture);
    // Must be set before combat ticks are of use: timCombat_Timer switches its own timer off while
    // this flag is false.
    flags.InDungeon = true;
    // With member 0 dead there is neither a first strike nor a look around.
    if (party.Member(0).DeathState == 0) {
        const int group = party.Member(0).CellGroup;
        if (group >= 0) {
            // Slot 0 speaks for the whole group: a KindIndex of -1 means it is empty, and a
            // Hostile of 0 means the monsters do not attack.
            const MonsInfo& first = GroupSlot(group, 0);
            // The monsters strike once, before any combat round: the cell check run while the
            // party's life was checked may have entered their area and struck already.
            if (first.KindIndex != -1 && first.Hostile != 0 && !Movement().GroupAreaEntered) {
                // The timer is off during the strike, so a combat round cannot start in the middle
                // of it if events are handled meanwhile.
                timCombat.SetEnabled(false);
                qvmulMonsterAttack(group, 1);
                timCombat.SetEnabled(true);
            }
        }
        QVmazLookAround();
    }
    for (const auto& [key, user] : GameUsersData().users)
        if (user.Group() >= 0) Users().CreatePlayerObject(key);
    AnnounceEntry();
    SetFocus();
    if (main_ != nullptr) main_->imgItemSelection_MouseDown(1, forms::vbLeftButton);
    forms::Screen().SetMousePointer(forms::vbDefault);
    qvcharUpdateTime();
    timAbilityTimer.SetEnabled(true);
    timAilment.SetEnabled(true);
    // Switched on a second time because a tick handled between EnableTimers and the setting of
    // InDungeon would have turned this timer off for good.
    timCombat.SetEnabled(true);
    timSounds.SetEnabled(true);
    picTrap.SetPicture(GetGraphic("UI", kChestPanelGraphic));
    if (main_ != nullptr) main_->modConfigureUI();
    Service<SoundServices>().modPlayPlaceTrack();
    // Set as the last step: an error or an early return above leaves it false, and the next
    // activation tries again.
    activated_ = true;
    return true;
}

void FrmDungeonMain::EnableTimers(bool on) {
    for (forms::Timer* timer : {&timAilment, &timCombat, &timSounds, &timAbilityTimer})
        timer->SetEnabled(on);
}

bool FrmDungeonMain::DeactivateDungeon() {
    return RunReported("frmDungeonmain", "DeactivateDungeon", [&] {
        // Cleared first, so the screen can be entered again even if a later step here fails.
        activated_ = false;
        // An empty text clears the combat lines and their backdrop. The area itself stays, and the
        // next entry prints straight into it.
        AddDungeonText(kTextCombat, "");
        Service<RendererMazeExports>().VXVAction(2, 0);
        UnloadFormsNamed("frmEditChar");
        // The dungeon window stays visible while the multiplayer window is the active one. The
        // same test is made again after the figures are gone.
        if (!MultiplayerWindowIsActive()) Hide();
        EnableTimers(false);
        for (const std::string& key : GameUserKeys())
            Users().DeletePlayerObject(key);
        if (InMultiplayerMode()) {
            // SendPlayerRemove: the player's figure leaves the shared view.
            LinkToServer().Send(msg::RemoveOwnFigure{});
        }
        // Even if the combat timer were started again, its next tick would see this flag and stop
        // it.
        Flags().InDungeon = false;
        if (!MultiplayerWindowIsActive()) Hide();
    });
}

// ---- form events -------------------------------------------------------------------------

void FrmDungeonMain::OnFormKeyDown(int& keyCode, int shift) {
    // Errors are passed over: a key that cannot be handled is simply not taken.
    try {
        // Setting the code to 0 marks the key as taken, so the control with the focus does not
        // handle it as well.
        if (Seams().qvcharProcessKey(keyCode, shift)) keyCode = 0;
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

void FrmDungeonMain::OnFormResize() {
    try {
        // The box's own resize handler then fits the renderer's window to it.
        picMazeWindow.Move(0, 0, Width(), Height());
        // The chest panel keeps above the combat text, whose top is a share of the view's height:
        // in a view lower than the designed one it moves up rather than cover the first lines.
        const float px = UnitsPerPixel();
        // Rounded down to a whole pixel. With a share of 0.75, a height of 5910 and 15 units a
        // pixel, 4432.5 becomes 4425, which puts the top of the 870 high panel at 3555 before
        // clamping. The -1 says the combat area has no sub-group.
        const float combatTop = std::floor(TextAreaOf(kTextCombat, -1).top * Height() / px) * px;
        picTrap.SetTop(std::clamp(combatTop - picTrap.Height(), 0.0f, kChestPanelTop));
        const float barHeight = prgBreathing.Height();
        // Keeps the bar two bar heights from the right edge and its top three from the bottom. At
        // 8715 by 5910 the 2730 by 150 bar goes to 5685, 5460, replacing the place BuildControls
        // gave it.
        prgBreathing.Move(Width() - prgBreathing.Width() - 2 * barHeight, Height() - 3 * barHeight);
    } catch (const std::exception&) {
        // The view keeps its last size until the next resize.
    }
}

void FrmDungeonMain::OnMazeWindowResize() {
    forms::Screen().SetMousePointer(forms::vbHourglass);
    // Without a renderer window there is nothing to fit, and the pointer is still set back below.
    if (const HWND view = Service<RendererViewExports>().VXVGetHWND()) {
        const float twips = UnitsPerPixel();
        const int width = static_cast<int>(std::lround(picMazeWindow.Width() / twips));
        const int height = static_cast<int>(std::lround(picMazeWindow.Height() / twips));
        // The renderer's window is sized in pixels: a box 8715 units wide becomes 581 at 15 units
        // a pixel. The flags make the call ignore the zero position and keep the stacking order.
        SetWindowPos(view, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    forms::Screen().SetMousePointer(forms::vbDefault);
}

void FrmDungeonMain::OnMazeWindowPaint() {
    // The renderer owns the view; while the party lies dead the main window's background
    // stands in the view's place.
    auto& party = Party();
    // The party's size is tested first, since an empty party has no member 0 to ask.
    if (party.UpperBound() < 0 || party.Member(0).DeathState < 1) return;
    if (mainBackground_.Handle() != 0)
        picMazeWindow.PaintPicture(mainBackground_, 0, 0, picMazeWindow.ScaleWidth(),
                                   picMazeWindow.ScaleHeight());
}

void FrmDungeonMain::OnFormUnload() {
    QVDeInitializeDungeon();
    ScreenLayout()[kDungeonLayoutEntry].WindowHandle = 0;
    ReleaseDungeonTexts();
    // Cleared just when it still names this form. If another screen has already taken over, its
    // entry must survive this unload.
    if (ScreenFocus().CurrentScreenForm == this) SetCurrentForm(nullptr);
    // The next entry counts as a first one again and prints the entry line.
    Flags().DungeonEntered = false;
    activated_ = false;
    forms::Screen().SetMousePointer(forms::vbHourglass);
}

// ---- the chat and spell line -----------------------------------------------------------

void FrmDungeonMain::HideChatLine() {
    // After Enter or Escape this runs twice, once through the lost focus and once by the direct
    // call. The second run finds the line already hidden and empty.
    txtMessage.SetVisible(false);
    txtMessage.SetText("");
}

void FrmDungeonMain::txtMessage_KeyDown(int& keyCode) {
    RunReported(kModule, "txtMessage_KeyDown", [&] {
        if (keyCode != keys::kEnter && keyCode != keys::kEscape) return;
        // Hiding the line takes its focus, which empties it: the text is taken first.
        const std::string line = txtMessage.Text();
        if (keyCode == keys::kEnter && main_ != nullptr) {
            // Any tag other than "SPELL" makes the line chat. A spell goes into the spell pane's
            // field first, because the cast button's handler works from there. Escape drops the
            // line unused.
            if (txtMessage.Tag() != "SPELL") {
                main_->modParseMessage(line);
            } else {
                main_->Panes().spells.txtSpell.SetText(line);
                Seams().imgCast_Click();
            }
        }
        HideChatLine();
        // Read after the line has been handled, because a command can change the current screen.
        // The form must be known to be loaded before Visible is asked of it.
        forms::Form* screen = ScreenFocus().CurrentScreenForm;
        if (screen != nullptr && forms::IsFormLoaded(*screen) && screen->Visible()) screen->SetFocus();
    });
}

// ---- the breath bar --------------------------------------------------------------------

float FrmDungeonMain::BreathMark() const {
    // The mark is the breath that counts as a full bar, kept as text in the bar's tag. A tag that
    // was never set reads as 0.
    return static_cast<float>(vb::Val(prgBreathing.Tag()));
}

void FrmDungeonMain::SetBreathMark(float mark) {
    prgBreathing.SetTag(vb::CStr(mark));
}

// ---- the timers ----------------------------------------------------------------------

void FrmDungeonMain::MemberBreathMessage(int member, const std::string& one, const std::string& many) {
    auto& party = Party();
    // A party of one is addressed as "You"; otherwise the quoted name comes first, as in "Anna" is
    // Drowning! Colour 1 is red.
    AddCombatMessage(party.UpperBound() == 0 ? one : QuotedName(party.Member(member)) + many, 0, 1);
}

// Handles one tick without breath for member `i`. False tells the caller to end its pass. `i` is
// taken by reference because a death can shift the members behind it.
bool FrmDungeonMain::Drown(int& i, float breath) {
    auto& party = Party();
    Service<SoundServices>().VXSPlayWaveObject(kDrowningSound);
    MemberBreathMessage(i, "You are Drowning!", " is Drowning!");
    // Every second without breath hurts 5 more than the last.
    auto& c = party.Member(i);
    // A breath of -1 costs 5 hits, -2 costs 10 and -3 costs 15, so three ticks cost 30. CInt
    // rounds halves to the even number: -0.5 gives 2.5 and costs 2.
    c.Hits = Int16(c.Hits - vb::CInt(std::fabs(breath) * 5.0));
    if (main_ != nullptr) {
        main_->qvcharStats(true, 7);
        main_->Panes().portraits.modUpdatePartyInfo();
    }
    if (c.Hits >= 1) return true;
    const int before = party.UpperBound();
    qvcharSetDead(i, 1);
    qvcharIsDead(i);
    UpdatePartyList();
    if (party.UpperBound() == 0) return false;
    // The party closed up: the next pass sees the member that now has this index.
    if (party.UpperBound() < before) --i;
    return true;
}

void FrmDungeonMain::timAbilityTimer_Timer() {
    auto& flags = Flags();
    // The busy flag matters because a death can show boxes that handle events, and a tick arriving
    // then would take breath twice.
    if (flags.GameMinimized || monWaitingForGroup() || abilityTickBusy_) return;
    abilityTickBusy_ = true;
    RetryOrReportWith(
        "frmDungeonMain:timAbilityTimer_Timer!",
        [](const vb::RuntimeError& err) {
            ReportRuntimeErrorAt(err, "frmDungoenMain:timAbilityTimer_Timer");
        },
        [&] {
            auto& party = Party();
            // Out of the water each tick gives the members their full breathing time back, so a
            // single dry cell is enough to recover.
            if (!HasModifier(ModUnderWater)) {
                prgBreathing.SetVisible(false);
                prgBreathing.SetFloodPercent(100);
                for (int i = 0; i <= party.UpperBound(); ++i) {
                    QVSetAbilitiesTime(i, kBreathing, QVGetBreathingTime(i));
                    for (int slot = 0; slot < kCompanionSlots; ++slot)
                        monCheckCompanionBreathing(i, slot, 0);
                }
                return;
            }
            for (int i = 0; i <= party.UpperBound(); ++i) {
                auto& c = party.Member(i);
                c.AbilityTimers[kBreathing] -= 1;
                const float breath = c.AbilityTimers[kBreathing];
                if (breath < 0 && c.DeathState == 0) {
                    const int member = i;
                    if (!Drown(i, breath)) return;
                    // Drown changed the index because the party closed up. The companions of the
                    // one who died are gone from this place, so their check is skipped.
                    if (i != member) continue;
                } else if (breath <= static_cast<float>(vb::CInt(QVGetBreathingTime(i) / 4.0f))) {
                    MemberBreathMessage(i, "You are running out of breath!!", " is running out of breath!!");
                }
                for (int slot = 0; slot < kCompanionSlots; ++slot)
                    monCheckCompanionBreathing(i, slot, 1);
            }
            // The bar shows the active character's breath against the most seen; a mark of 0
            // shows it empty.
            const auto& active = party.Member(party.ActiveCharacter);
            const float breath = active.AbilityTimers[kBreathing];
            int fill = 0;
            if (breath >= 0) {
                // The mark rises to the highest breath seen and is never lowered here. With a mark
                // of 60, a breath of 40 fills 40 / 60 = 67 percent.
                if (breath > BreathMark()) SetBreathMark(breath);
                const float mark = BreathMark();
                fill = mark > 0 ? vb::CInt(breath / mark * 100.0f) : 0;
            }
            prgBreathing.SetFloodPercent(fill);
        });
    // The returns inside the steps leave just the lambda, so they still reach this line and the
    // next tick can run.
    abilityTickBusy_ = false;
}

void FrmDungeonMain::timSounds_Timer() {
    const auto& flags = Flags();
    if (Settings().NoFX || flags.GameMinimized || flags.CombatPaused) return;
    try {
        // Runs before the death test, so a dead party still gets this step but none of the random
        // sounds below.
        qvmazHearSounds();
        auto& party = Party();
        if (party.Member(0).DeathState != 0) return;
        auto& sound = Service<SoundServices>();
        // The modifier test guards ModifierValue, which needs a match. The draw then lets about
        // half of the ticks play the sound.
        if (HasModifier(ModPlayRandomSound) && vb::Rnd() * 100.0f > 50.0f)
            sound.VXSPlayWave(ModifierValue(ModPlayRandomSound));
        const int group = Movement().LastStepGroup;
        const auto& definitions = Maze().dungeon.groupDefinitions;
        // The last step may have been into no group (a negative number), and the number must also
        // exist in this dungeon's definitions before it is used as an index.
        if (group >= 0 && group < static_cast<int>(definitions.size())) {
            const GroupDefinition& area = definitions[static_cast<std::size_t>(group)];
            // Drawn separately from the cell's own sound, so a tick can play both, one or neither.
            if (area.EventKind() == kAreaRandomSound && vb::Rnd() * 100.0f > 50.0f)
                sound.VXSPlayWave(area.EventValue());
        }
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in FRMDUNGEONMAIN:timsounds_Timer!");
    }
}

void FrmDungeonMain::timCombat_Timer() {
    // In internet play the rounds come from the server.
    if (InMultiplayerMode()) return;
    const auto& flags = Flags();
    if (!flags.InDungeon) {
        // The timer stops itself instead of ticking idly. EnterSteps starts it again on the next
        // entry.
        timCombat.SetEnabled(false);
        return;
    }
    const auto& leader = Party().Member(0);
    // The monster labels follow even while a round runs or the game is paused.
    monShowMonsters(leader.CellGroup);
    if (combatTickBusy_ || flags.GameMinimized || flags.CombatPaused) return;
    if (leader.MazeLevel == 0) {
        timCombat.SetEnabled(false);
        return;
    }
    // A round shows boxes that pump events: a tick arriving meanwhile finds the flag set.
    const heartbeat::BusyFlag busy(combatTickBusy_);
    qvmulInitiateCombatRound(leader.CellGroup);
}

// ---- the screen as the rest of the client reaches it --------------------------------------

void FrmDungeonMainHooks::AddCombatMessage(const std::string& text, int colourId) {
    form_.AddCombatMessage(text, 0, colourId);
}

void FrmDungeonMainHooks::AddCombatMessageRgb(const std::string& text, int rgb) {
    // -1 means no colour given and prints in palette colour 0, white. It cannot clash with a real
    // RGB value, which is never negative; 255, for example, is pure red.
    if (rgb == -1)
        form_.AddCombatMessage(text, 0, 0);
    else
        form_.AddCombatMessage(text, 0, rgb, true);
}

void FrmDungeonMainHooks::AddDungeonText(int window, const std::string& text, int colourId, int line) {
    // Callers pass a negative number for "not given", which becomes an empty optional here. 0 is a
    // real value for both: palette colour 0 and sub-group 0, as `line` is handed on as the
    // sub-group.
    form_.AddDungeonText(window, text,
                         colourId >= 0 ? std::optional<DungeonTextColour>(colourId) : std::nullopt,
                         line >= 0 ? std::optional<int>(line) : std::nullopt);
}

void FrmDungeonMainHooks::ClearDungeonText(int window, int line) {
    form_.ClearDungeonText(window, line >= 0 ? std::optional<int>(line) : std::nullopt);
}

forms::Visual* FrmDungeonMainHooks::LayoutPicture(int part, int index) {
    // There are four boxes of each kind, so other indexes give null, as do unknown parts. The trap
    // panel exists once and answers to index 0 alone.
    if (index < 0 || index > 3) return nullptr;
    switch (part) {
    case kPartyPortrait:
        return &form_.picPartyChar[index];
    case kHitsBar:
        return &form_.picPartyHits[index];
    case kSpellPointsBar:
        return &form_.picPartySpells[index];
    case kCompanionPortrait:
        return &form_.picPartyComp[index];
    case kCompanionHitsBar:
        return &form_.picPartyCompHits[index];
    case kTrapPanel:
        return index == 0 ? &form_.picTrap : nullptr;
    default:
        return nullptr;
    }
}

void FrmDungeonMainHooks::SetPortraitBorder(int member, int style) {
    if (member >= 0 && member <= 3) form_.picPartyChar[member].SetBorderStyle(style);
}

void FrmDungeonMainHooks::SetBreathGauge(float full, int percent) {
    // The timer can raise the mark but not lower it, so a shorter breathing time has to be set
    // here. If the full time fell from 60 to 40 with the old mark kept, full breath would show as
    // 67 percent.
    form_.SetBreathMark(full);
    form_.prgBreathing.SetFloodPercent(percent);
}

// Unknown numbers give null. The functions below rely on that: they report such a control as not
// visible and ignore changes to it.
forms::Visual* FrmDungeonMainHooks::ChestControl(int control) {
    switch (control) {
    case kChestPanel:
        return &form_.picTrap;
    case kChestLocked:
        return &form_.imgLocked;
    case kChestDisarm:
        return &form_.imgDisarm;
    case kChestTrap:
        return &form_.imgTrap;
    case kChestLabel:
        return &form_.lblTrap;
    default:
        return nullptr;
    }
}

bool FrmDungeonMainHooks::ChestControlVisible(int control) {
    forms::Visual* visual = ChestControl(control);
    return visual != nullptr && visual->Visible();
}

void FrmDungeonMainHooks::SetChestControlVisible(int control, bool visible) {
    if (forms::Visual* visual = ChestControl(control)) visual->SetVisible(visible);
}

void FrmDungeonMainHooks::SetChestGraphic(int control, int graphic) {
    // A negative number stands for no picture and empties the control.
    forms::Picture picture = graphic < 0 ? forms::Picture() : GetGraphic("UI", graphic);
    if (control == kChestPanel) {
        form_.picTrap.SetPicture(std::move(picture));
        return;
    }
    // The panel is a picture box and was handled above. The cast lets the three images through,
    // while the label and unknown controls give null and are left alone.
    if (auto* image = dynamic_cast<forms::Image*>(ChestControl(control)))
        image->SetPicture(std::move(picture));
}

bool FrmDungeonMain::ChatBoxHasFocus() const {
    return forms::Screen().ActiveControl() == &txtMessage;
}

void FrmDungeonMain::SetChatBoxText(const std::string& text, int caret) {
    txtMessage.SetVisible(true);
    txtMessage.SetText(text);
    // Comes after the text is set, because the caret position counts within the text the box
    // holds.
    txtMessage.SetSelStart(caret);
}

// The line's tag tells its Enter handler whether the text is chat or a spell to cast.
void FrmDungeonMain::OpenChatBox(const std::string& mode) {
    txtMessage.SetTag(mode);
    txtMessage.SetVisible(true);
    // A control can remain invisible after being shown, for instance on a hidden form, and giving
    // focus to an invisible control is an error.
    if (txtMessage.Visible()) txtMessage.SetFocus();
}

} // namespace vx::screens
