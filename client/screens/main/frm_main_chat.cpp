// frmMain's chat line and messages pane: the chat box opened by the chat key and sent with
// Enter, the parsing and sending of a line (code 4), and the messages scroll bar.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/chat_line.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/game_info.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"

namespace vx::screens {
namespace {

// The common key handler shows the chat help for "?" with shift.
constexpr int kHelpKey = 191, kHelpShift = 1;

ChatContext CurrentChatContext() {
    ChatContext context;
    context.ownName = Party().Member(0).Name;
    auto& users = Users();
    context.partyMembers = static_cast<int>(users.PartyMemberConnectionIds().size());
    for (const std::string& key : GameUserKeys())
        context.users.push_back({GameUser(key).CharName, UserConnectionID(key)});
    return context;
}

void FocusCurrentScreen() {
    forms::Form* screen = ScreenFocus().CurrentScreenForm;
    if (screen != nullptr && forms::IsFormLoaded(*screen) && screen->Visible()) screen->SetFocus();
}

} // namespace

void FrmMain::WireChatLine() {
    txtMessage.OnKeyDown = [this](int& keyCode, int /*shift*/) { txtMessage_KeyDown(keyCode); };
    txtMessage.OnLostFocus = [this] {
        txtMessage.SetVisible(false);
        txtMessage.SetText("");
    };
    rtvScrollbarMessages.OnChange = [this] { RTVScrollbarMessages_Change(); };
    // The wheel over the messages scrolls them a few lines a notch, as over any list.
    picItemPane[5].OnMouseWheel = [this](int notches, int) {
        rtvScrollbarMessages.SetValue(rtvScrollbarMessages.Value() - notches * kWheelLines);
    };
    rtvScrollbarMessages.OnKeyDown = [this](int& keyCode, int shift) { ProcessKey(keyCode, shift); };
    RTVListTextUserList.OnKeyDown = [this](int& keyCode, int shift) { ProcessKey(keyCode, shift); };
}

void FrmMain::WirePaneKeys() {
    // A click or a drop leaves the keyboard on a pane: the game's keys go on working there, and
    // a key taken goes no further.
    auto forward = [this](int& keyCode, int shift) {
        if (ProcessKey(keyCode, shift)) keyCode = 0;
    };
    for (int i = 0; i < picStatPane.Count(); ++i)
        picStatPane[i].OnKeyDown = forward;
    for (int i = 0; i < picItemPane.Count(); ++i)
        picItemPane[i].OnKeyDown = forward;
}

bool FrmMain::ProcessKey(int keyCode, int shift) {
    if (Flags().InGame) WorldClock().LastActivitySeconds = WorldClock().WorldUpdateSeconds;
    return Seams().qvcharProcessKey(keyCode, shift);
}

void FrmMain::txtMessage_KeyDown(int keyCode) {
    RunReported("frmMain", "txtMessage_KeyDown", [&] {
        if (keyCode != keys::kEnter && keyCode != keys::kEscape) return;
        // Hiding the box takes its focus, which empties it: the line is taken first.
        const std::string line = txtMessage.Text();
        if (keyCode == keys::kEnter) modParseMessage(line);
        txtMessage.SetVisible(false);
        txtMessage.SetText("");
        FocusCurrentScreen();
    });
}

void FrmMain::RTVScrollbarMessages_Change() {
    if (scrollBusy_ || messageLog_ == nullptr) return;
    scrollBusy_ = true;
    messageLog_->qvcharShowMessages(rtvScrollbarMessages.Value());
    scrollBusy_ = false;
}

bool FrmMain::modParseMessage(const std::string& message) {
    bool sent = false;
    RunReported("frmMain", "txtMessage_ParseMessage", [&] {
        txtMessage.SetVisible(false);
        if (mazeFullSize_) DungeonScreen().HideChatBox();
        if (message.empty()) {
            sent = true;
            return;
        }
        const ChatLine line = ParseChatLine(message, CurrentChatContext());
        switch (line.action) {
        case ChatLine::Action::Nothing:
            sent = true;
            break;
        case ChatLine::Action::Help:
            Seams().qvcharProcessKey(kHelpKey, kHelpShift);
            break;
        case ChatLine::Action::GameInfo:
            modShowGameInfo(line.text);
            break;
        case ChatLine::Action::Refuse:
            GameLog().qvcharMessage(line.text, -1);
            break;
        case ChatLine::Action::Send:
            LinkToServer().Send(msg::ChatRequest{std::to_string(line.target), line.kind, line.text});
            txtMessage.SetText("");
            sent = true;
            break;
        }
    });
    return sent;
}

} // namespace vx::screens
