/*
 * Shows the current parties as a flat list and rebuilds it from PartiesState() whenever the window
 * loads or a party changes. Parties hold their members as text keys; ConnectionOf turns a key into
 * a connection id and MemberUser finds the user behind it. Either one raises on a bad key, which
 * ends the refill in modUpdateParties and is reported to the server's log.
 */
#include "server/console/frm_parties.hpp"

#include "server/console/console_window.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <charconv>
#include <memory>

namespace vx::server {
namespace {

constexpr const char* kMemberIndent = "          ";

ConsoleWindow<FrmParties>& Window() {
    static ConsoleWindow<FrmParties> window;
    return window;
}

// A member key is its connection id as text; a key without a user is a fault of the parties.
std::int32_t ConnectionOf(const std::string& key) {
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // The whole key must be a number that fits 32 bits: "42" gives 42, while "", "42x" and an
    // overflowing number raise a type mismatch.
    if (error != std::errc{} || end != key.data() + key.size()) vb::Raise(vb::ErrTypeMismatch);
    return id;
}

// The reference points at the server's own user record, so use it at once and do not keep it past
// that user's connection.
const clsUserInfo& MemberUser(const std::string& key) {
    const clsUserInfo* user = ServerUser(ConnectionOf(key));
    if (!user) vb::Raise(vb::ErrInvalidCall);
    return *user;
}

} // namespace

FrmParties::FrmParties() : forms::Form("frmParties") {
    SetMDIChild(true);
    SetCaption("Current Parties");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 4200, 4875);
    lstParties.Move(60, 60, 3975, 3765);
    cmdCommand.SetCaption("&Send Message");
    cmdCommand.Move(60, 3930, 1695, 420);
    OnLoad = [this] { modUpdateParties(); };
}

std::int16_t FrmParties::modUpdateParties() {
    // Taken before Clear, which drops the selection. With nothing selected the first line is used.
    const int remembered = lstParties.ListIndex() >= 0 ? lstParties.ListIndex() : 0;
    // The error path answers 0 and reports without a message box; success answers -1, Visual
    // Basic's True.
    return AnswerOrReportWith(
        std::int16_t{0},
        [](const vb::RuntimeError& err) {
            ReportServerError(ServerErrorText(err, "frmParties:modUpdateParties"));
        },
        [&] {
            lstParties.Clear();
            const auto& parties = PartiesState().Parties;
            if (parties.empty()) {
                lstParties.AddItem("<NONE>");
                lstParties.SetItemData(lstParties.NewIndex(), -1);
                // The placeholder line names nobody, so the list is disabled until a later refill
                // finds a party.
                lstParties.SetEnabled(false);
                return std::int16_t{-1};
            }
            for (const clsPartyInfo& party : parties) {
                // The leader is looked up before a line is added. A party with leader 7 and
                // members 7 and 9 gives three lines with item data 7, 9 and -1.
                const clsUserInfo& leader = MemberUser(party.Leader);
                lstParties.AddItem("1) " + leader.CharName);
                lstParties.SetItemData(lstParties.NewIndex(), ConnectionOf(party.Leader));
                for (const std::string& key : party.Members()) {
                    // The leader already heads the party and must not appear a second time among
                    // the members.
                    if (key == party.Leader) continue;
                    lstParties.AddItem(kMemberIndent + MemberUser(key).CharName);
                    lstParties.SetItemData(lstParties.NewIndex(), ConnectionOf(key));
                }
                lstParties.AddItem("");
                lstParties.SetItemData(lstParties.NewIndex(), -1);
            }
            lstParties.SetEnabled(true);
            // The position is restored, not the user: position 4 is selected again only if the new
            // list has at least five lines.
            if (remembered < lstParties.ListCount()) lstParties.SetListIndex(remembered);
            return std::int16_t{-1};
        });
}

FrmParties& PartiesWindowForm() {
    return Window().Get();
}

bool PartiesWindowLoaded() {
    return Window().Loaded();
}

void UnloadPartiesWindow() {
    Window().Unload();
}

void OpenPartiesWindow() {
    Window().Show();
}

void ConsolePartiesWindow::UpdateParties() {
    // IfLoaded keeps a party change from creating a window nobody opened.
    if (FrmParties* window = Window().IfLoaded()) window->modUpdateParties();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "parties window", server::UnloadPartiesWindow)
} // namespace vx
