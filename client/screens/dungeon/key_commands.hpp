// The player's keys during play. qvcharProcessKey is the one entry point: every play screen
// hands it the key-down events it does not handle itself (key code, shift state 1 Shift +
// 2 Ctrl + 4 Alt compared as a whole). It runs the commands that do not need the maze (chat
// line, panes, help, exit, combat pause, the party and item keys) and offers a key it does not
// end to the dungeon keys (qvcharProcessKeyD) while the active character stands alive in the
// maze. True: the key was taken, and the screen clears it.
#pragma once

#include "client/foundation/ui_codes.hpp"
#include "client/screens/main/main_window_seams.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vx::screens {

class FrmMain;
class FrmMessagesFloat;

// The key codes the commands use (ui_codes.hpp).
namespace keys = vx::keys;

// The main window's seams as play answers them: the keys, and the main window's own panes
// and floating message window for the windows that cannot reach the main window.
class PlayKeys : public MainWindowSeams {
  public:
    // `floating`: the floating message window (none in tests that do not open it).
    explicit PlayKeys(FrmMain& main, FrmMessagesFloat* floating = nullptr)
        : main_(main), floating_(floating) {}

    // qvcharProcessKey: true when the key was taken.
    bool qvcharProcessKey(int keyCode, int shift) override;
    // qvcharProcessKeyD: the dungeon's keys (movement, camera and actions); true when taken.
    bool qvcharProcessKeyD(int keyCode, int shift);

    void imgCast_Click() override;
    void modUpdatePartyInfo() override;
    // The stat pane's hits bar (or a portrait's) by the shown member's ailments.
    void vxsSetCharacterHitsGraphic(int member, bool portrait) override;
    MessagesPane* FloatingMessages() override;
    void ShowFloatingMessages() override;

  private:
    // The renderer's frames per second (none: no view draws).
    std::optional<float> VXVGetFps();
    // The key table; true when the row ends the command. `taken` is the row's result.
    bool ActOnKey(int keyCode, int shift, bool& taken);
    void ShowChatHelp();
    void OpenChatLine();
    // The chat line opened with "/" already in it.
    void OpenChatLineWithSlash();
    // True when the spell entry was refused (the command ends).
    bool OpenSpellEntry();
    // True when play was left.
    bool ExitToMenu(bool& ends);
    void ToggleCombatPause();

    // ---- dungeon keys: movement and camera (dungeon_keys.cpp)
    void TiltCamera(float pitch);
    void TurnCamera(float offset);
    void ArrowKey(int keyCode, int shift);
    void Turn(int keyCode, int shift);
    void StepForward();
    // Sub-steps of the step: true when the key ends there (no facing copied).
    bool WaitingForServer();
    void Walk();
    void CopyFacing();

    // ---- dungeon keys: actions (dungeon_action_keys.cpp)
    void TakeItem();
    void Suicide();
    void Defend();
    void Talk();
    void ShowFrameRate();
    void Fight();
    void PartyOptions();
    void OpenChest();
    void JoinCharmed();
    void Target(int sub);
    void QuickBuffer(int buffer);
    void GiveUpChestOpening();

    // ---- party and item keys (party_keys.cpp); true when the row ends the command
    bool SwapItems();
    void ShowActiveCharacter();
    bool EquipItem();
    bool UseItem();
    bool AskToJoin();
    void LeaveParty();
    void Give();
    void NextMember();
    bool ChooseMember(int keyCode, int shift);
    void CarryOrDrop();
    bool PoolGold();
    void ExperienceReport();

    FrmMain& main_;
    FrmMessagesFloat* floating_;
    std::int16_t prevStepX_ = 0, prevStepY_ = 0;
};

} // namespace vx::screens
