/*
 * Turns a key pressed during play into an action of the main window, the party or the renderer.
 * qvcharProcessKey drops keys that belong to an open box or a focused chat line and gives the rest
 * to ActOnKey; what that does not finish goes on to qvcharProcessKeyD while the active member is
 * alive in the maze. Two answers travel separately: taken is the caller's result, and ActOnKey's
 * return value says whether handling stops there. Chat and spell entry go to the dungeon window or
 * to the main window, depending on MazeFullSize.
 */
#include "client/screens/dungeon/key_commands.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/authoring_mode.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_messages_float.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/startup/play_session.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

#include <array>

namespace vx::screens {
namespace {

constexpr int kStatPanel = 0, kBottomPanel = 1;
constexpr int kSpellsSection = 0, kAutomapSection = 1, kItemsSection = 2, kAreaSection = 3,
              kBuffersSection = 4, kMessagesSection = 5;

constexpr std::array<const char*, 8> kChatHelp = {
    "Commands are as follows:",
    "/w <name> <message> -- Whisper",
    "/a <message> -- Area",
    "/i <name> -- Add/Remove name from Ignore List",
    "/me <expression> -- Show expression",
    "/g -- Guild Info",
    "/c -- Character Info",
    "** Talk commands only available in MP",
};

void Message(const std::string& text) {
    GameLog().qvcharMessage(text, -1);
}

CharacterRecord& ActiveMember() {
    return Party().Member(Party().ActiveCharacter);
}

// Compares addresses, so it is true for that very control and not for another one of the same
// kind.
bool HasFocus(const forms::Visual& control) {
    return forms::Screen().ActiveControl() == &control;
}

} // namespace

bool PlayKeys::qvcharProcessKey(int keyCode, int shift) {
    bool taken = false;
    RunReported("modMainModule", "qvcharProcessKey", [&] {
        // An open box takes every key; what was typed there is no play command.
        if (OpenMessageBoxCount() > 0) return;
        if (HasFocus(main_.txtMessage)) return;
        if (main_.MazeFullSize())
            if (const FrmDungeonMain* dungeon = TheDungeonWindow();
                dungeon != nullptr && dungeon->ChatBoxHasFocus())
                return;
        if (!Flags().InGame) return;
        // Stamped for each key that gets past the guards, even if no command belongs to it.
        WorldClock().LastActivitySeconds = WorldClock().WorldUpdateSeconds;
        if (ActOnKey(keyCode, shift, taken)) return;
        const auto& active = ActiveMember();
        // Replaces the value ActOnKey set: in the maze with a living member, the dungeon handler's
        // answer is the one the caller gets.
        if (active.MazeLevel >= 1 && active.DeathState == 0) taken = qvcharProcessKeyD(keyCode, shift);
    });
    return taken;
}

// Runs the command of one key. True means the key is finished; false lets qvcharProcessKey offer
// it to the dungeon handler as well. Cases that return false may still set taken, which then
// counts only when the dungeon handler is not called.
bool PlayKeys::ActOnKey(int keyCode, int shift, bool& taken) {
    using namespace keys;
    switch (keyCode) {
    case 'Q':
        qvcharProcessKey(kEscape, kNone);
        return false;
    case kSlash:
        if (shift == kShift) {
            ShowChatHelp();
            taken = true;
            return true;
        }
        if (shift == kCtrlShiftAlt) {
            OpenAuthoringEditor(); // the authoring character editor (authoring_mode.hpp)
            taken = true;
            return false;
        }
        OpenChatLineWithSlash();
        return false;
    // Swallowed here, so the space bar never reaches the dungeon handler.
    case kSpace:
        taken = true;
        return true;
    case '\t':
        main_.QVActivateDataSection(kBottomPanel, kAutomapSection);
        return false;
    case kF1:
        OpenHelpFile(kKeysHelpTopic);
        taken = true;
        return false;
    case 'W':
        taken = true;
        if (shift == kAlt) {
            ShowActiveCharacter();
            return false;
        }
        return SwapItems();
    case 'A':
        taken = true;
        return AskToJoin();
    case kBackquote:
        taken = true;
        return false;
    case kEnter:
        if (shift != kNone) return false;
        OpenChatLine();
        taken = true;
        return false;
    case kF6:
        main_.QVActivateDataSection(kBottomPanel, kAreaSection);
        taken = true;
        return false;
    case kF2:
    case kF3:
    case kF5:
        // F2, F3 and F5 open sections 0, 1 and 2 of the stat panel; F8 below opens section 3.
        main_.QVActivateDataSection(kStatPanel, keyCode == kF2 ? 0 : keyCode == kF3 ? 1 : 2);
        taken = true;
        return false;
    case kF4:
        ExperienceReport();
        return false;
    case kF7:
        main_.QVActivateDataSection(kBottomPanel, kBuffersSection);
        taken = true;
        return false;
    case kF8:
        main_.QVActivateDataSection(kStatPanel, 3);
        return false;
    case kF9:
        main_.QVActivateDataSection(kBottomPanel, kItemsSection);
        return false;
    case kF10:
        main_.QVActivateDataSection(kBottomPanel, kSpellsSection);
        return false;
    case 'C':
        taken = true;
        return OpenSpellEntry();
    case 'E':
        taken = true;
        return EquipItem();
    case 'U':
        taken = true;
        return UseItem();
    case kEscape: {
        bool ends = false;
        taken = ExitToMenu(ends);
        return ends;
    }
    case 'P':
        taken = true;
        if (shift == kAlt) return PoolGold();
        if (shift == kShift)
            ToggleCombatPause();
        else
            CarryOrDrop();
        return false;
    case 'L':
        LeaveParty();
        taken = true;
        return false;
    case 'I':
        Give();
        taken = true;
        return false;
    case 'N':
        NextMember();
        taken = true;
        return false;
    default:
        // The digits 1 to 4 choose a party member only outside multiplayer; there they fall
        // through to the dungeon handler.
        if (keyCode >= kDigit1 && keyCode <= kDigit4 && !Users().MultiplayerMode())
            return ChooseMember(keyCode, shift);
        return false;
    }
}

void PlayKeys::ShowChatHelp() {
    for (const char* line : kChatHelp)
        Message(line);
}

// Places a slash with the caret behind it, so that typing continues the command.
void PlayKeys::OpenChatLineWithSlash() {
    if (main_.MazeFullSize()) {
        if (FrmDungeonMain* dungeon = TheDungeonWindow()) dungeon->SetChatBoxText("/", 1);
    } else {
        main_.txtMessage.SetVisible(true);
        main_.txtMessage.SetText("/");
        main_.txtMessage.SetSelStart(1);
    }
    // Sent as a plain Enter through the full key path, so the focus guards apply again: if the
    // chat box already has the focus, nothing more happens, otherwise OpenChatLine runs.
    qvcharProcessKey(keys::kEnter, keys::kNone);
}

void PlayKeys::OpenChatLine() {
    // Noted before the focus moves to the chat box, while the active child is still the screen the
    // player was using.
    ScreenFocus().CurrentScreenForm = main_.ActiveChild();
    if (main_.MazeFullSize()) {
        if (FrmDungeonMain* dungeon = TheDungeonWindow()) dungeon->OpenChatBox("");
        return;
    }
    main_.QVActivateDataSection(kBottomPanel, kMessagesSection);
    main_.txtMessage.SetVisible(true);
    if (main_.txtMessage.Visible()) main_.txtMessage.SetFocus();
}

// Opens the line for typing a spell. For a member who is dead or on level 0 it returns true, which
// ends the key without opening anything.
bool PlayKeys::OpenSpellEntry() {
    const auto& active = ActiveMember();
    if (active.MazeLevel == 0 || active.DeathState != 0) return true;
    if (main_.MazeFullSize()) {
        if (FrmDungeonMain* dungeon = TheDungeonWindow()) dungeon->OpenChatBox("SPELL");
        return false;
    }
    main_.QVActivateDataSection(kBottomPanel, kSpellsSection);
    auto& entry = main_.Panes().spells.txtSpell;
    entry.SetVisible(true);
    entry.SetFocus();
    main_.UpdateCharData("SPELL");
    return false;
}

// The return value becomes taken, while ends tells ActOnKey whether to stop. A refusal gives false
// with ends set; answering No gives false with ends clear, so Escape still goes on to the dungeon
// handler.
bool PlayKeys::ExitToMenu(bool& ends) {
    const auto& leader = Party().Member(0);
    // Leaving is possible on level 0, in a maze without monsters near, or when the active member
    // is dead. A leader on level 3 with two monsters counted and a living active member is
    // refused.
    const bool allowed = leader.MazeLevel == 0 || (leader.MazeLevel > 0 && monNumMonsters() == 0) ||
                         ActiveMember().DeathState > 0;
    if (!allowed) {
        MessageBeep(0);
        Message("Cannot exit while monsters are in the area!");
        ends = true;
        return false;
    }
    if (qvMessageBox("Exit to Main Menu?", kYesNoQuestion, "Exit Game") != kYes) return false;
    qvOutOfGame();
    ends = true;
    return true;
}

// Pauses or resumes combat; it does nothing while the party's first member is dead.
void PlayKeys::ToggleCombatPause() {
    if (Party().Member(0).DeathState != 0) return;
    auto& flags = Flags();
    // Resuming is tested before the conditions for pausing, so a pause can be lifted even when no
    // monsters are left.
    if (flags.CombatPaused) {
        flags.CombatPaused = false;
        Service<RendererViewExports>().VXVPause(0);
        FrontEnd().UnloadCombatPaused();
        return;
    }
    // A pause starts only in single player with at least one monster counted.
    if (Users().MultiplayerMode() || monNumMonsters() < 1) return;
    flags.CombatPaused = true;
    Service<RendererViewExports>().VXVPause(1);
    FrontEnd().ShowCombatPaused();
}

void PlayKeys::imgCast_Click() {
    main_.Panes().spells.imgCast_Click();
}

void PlayKeys::modUpdatePartyInfo() {
    main_.Panes().portraits.modUpdatePartyInfo();
}

// Draws a member's hits either on the member's own portrait or on the first stats picture. A
// member whose key is not among the known users is skipped, since the drawing needs that user's
// record.
void PlayKeys::vxsSetCharacterHitsGraphic(int member, bool portrait) {
    const std::string key = std::to_string(Party().Member(member).UserKey);
    if (!HasGameUser(key)) return;
    auto& portraits = main_.Panes().portraits;
    forms::Image& target = portrait ? portraits.imgPartyHits[member] : main_.imgStatsGraph[0];
    portraits.vxsSetCharacterHitsGraphic(&GameUser(key), target, portrait);
}

// Null both when no floating window was set and when it is not loaded, so callers need a single
// test.
MessagesPane* PlayKeys::FloatingMessages() {
    return floating_ != nullptr && floating_->Loaded() ? floating_ : nullptr;
}

void PlayKeys::ShowFloatingMessages() {
    if (floating_ != nullptr) floating_->Open();
}

// Empty while the renderer has no window, which keeps "no view" apart from a rate of 0.
std::optional<float> PlayKeys::VXVGetFps() {
    auto& renderer = Service<RendererViewExports>();
    if (renderer.VXVGetHWND() == HWND{}) return std::nullopt;
    return renderer.VXVGetFps();
}

} // namespace vx::screens
