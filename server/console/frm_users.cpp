/*
 * Fills two lists, the registered users and the bans, from the shared user records and acts on the
 * selected line. A line carries a number that a KeyIds object gives for the record's QVUID, and a
 * command turns that number back into the record, so it does not depend on the line's position.
 * After a change the affected list is refilled first and UpdateCommands runs last, because it
 * derives the button states from the selections the refill leaves. The window lives in one holder
 * that the free functions at the end share.
 */
#include "server/console/frm_users.hpp"

#include "server/console/console_window.hpp"

#include "server/console/console_bans.hpp"
#include "server/console/console_windows.hpp"
#include "server/console/frm_management.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/ui_codes.hpp"

#include <memory>

namespace vx::server {
namespace {

// A function-local static is built on the first call, so it does not depend on the order in which
// other global objects are set up.
ConsoleWindow<FrmUsers>& Window() {
    static ConsoleWindow<FrmUsers> window;
    return window;
}

constexpr const char* kGoneUser = "That user is no longer registered.";

} // namespace

// There is no singular form: a count of 1 gives "A total of 1 users have been on your server."
std::string UserCountText(std::int64_t count) {
    return "A total of " + std::to_string(count) + " users have been on your server.";
}

FrmUsers::FrmUsers() : forms::Form("frmUsers") {
    SetMDIChild(true);
    SetCaption("User Management");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetControlBox(false);
    SetShowInTaskbar(false);
    FitClientArea(*this, 6375, 6300);

    auto& logged = lblLabel.Add(1);
    logged.SetCaption("Logged User List");
    logged.Move(75, 75, 1440, 195);
    lstUsers.Move(75, 315, 4695, 2790);
    const struct {
        int index;
        const char* caption;
        float left, top;
    } buttons[] = {{kBan, "&Ban from Server", 4830, 315},
                   {kLeaveMessage, "&Leave Message", 4815, 690},
                   {kDelete, "&Delete User", 4815, 1065},
                   {kRemove, "&Remove", 4830, 3840},
                   {kExit, "E&xit", 4800, 5880}};
    // The table's index becomes the control array index, which is the number CommandClick
    // receives, so a new button needs an entry here and a case there.
    for (const auto& place : buttons) {
        auto& button = cmdCommand.Add(place.index);
        button.SetCaption(place.caption);
        button.Move(place.left, place.top, 1470, 330);
    }
    cmdCommand[kLeaveMessage].SetEnabled(false);
    cmdCommand[kDelete].SetEnabled(false);
    // Exit is both the default and the cancel button: Esc presses it, and so does Enter unless
    // another button has the focus.
    cmdCommand[kExit].SetDefault(true);
    cmdCommand[kExit].SetCancel(true);
    lblUsers.Move(120, 3180, 4680, 210);
    auto& upper = imgLine.Add(0);
    upper.SetBorderStyle(1);
    upper.Move(60, 3465, 6270, 45);
    auto& banned = lblLabel.Add(2);
    banned.SetCaption("Banned User List");
    banned.Move(75, 3600, 1440, 195);
    lstBannedUsers.Move(75, 3840, 4695, 1815);
    auto& lower = imgLine.Add(1);
    lower.SetBorderStyle(1);
    lower.Move(60, 5715, 6315, 45);

    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    lstUsers.OnClick = [this] { UpdateCommands(); };
    lstBannedUsers.OnClick = [this] { UpdateCommands(); };
    // The lists must be filled before UpdateCommands, which reads their selections.
    OnLoad = [this] {
        UpdateUserList();
        UpdateBannedUserList();
        UpdateCommands();
    };
}

bool FrmUsers::UpdateUserList() {
    return AnswerOrShowError("frmUsers:UpdateUserList", false, [this] {
        std::vector<ListLine> lines;
        for (const RegisteredUser& user : UserRecords().RegisteredUsers)
            lines.push_back(
                {user.Name + " -- " + user.Address + " -- " + user.Time, userIds_.IdOf(user.QVUID)});
        FillList(lstUsers, lines, true);
        return true;
    });
}

bool FrmUsers::UpdateBannedUserList() {
    return AnswerOrShowError("frmUsers:UpdateBannedUserList", false, [this] {
        std::vector<ListLine> lines;
        // The map is rebuilt together with the list, so it holds copies of the bans on display and
        // no leftovers from an earlier fill.
        shownBans_.clear();
        for (const BannedUser& ban : UserRecords().BannedUsers) {
            const std::int32_t id = banIds_.IdOf(ban.QVUID);
            shownBans_[id] = ban;
            lines.push_back({ban.UserName + " -- " + ban.Address, id});
        }
        FillList(lstBannedUsers, lines, false);
        return true;
    });
}

// No selection gives an empty optional and so a disabled button. The count comes from the records
// and not from the list, so it can run ahead of the lines until the next refill.
bool FrmUsers::UpdateCommands() {
    const bool user = SelectedId(lstUsers).has_value();
    for (const int index : {kBan, kLeaveMessage, kDelete})
        cmdCommand[index].SetEnabled(user);
    cmdCommand[kRemove].SetEnabled(SelectedId(lstBannedUsers).has_value());
    lblUsers.SetCaption(UserCountText(UserRecords().RegisteredUsers.Count()));
    return true;
}

void FrmUsers::CommandClick(int index) {
    switch (index) {
    case kBan:
        BanSelected();
        break;
    case kRemove:
        LiftSelected();
        break;
    case kExit:
        Unload();
        break;
    case kDelete:
        DeleteSelected();
        break;
    default:
        // "&Leave Message" has no action.
        break;
    }
}

// Goes from the line's id to the QVUID and from there to the record. The result is a copy, so it
// stays usable after the record is removed from the collection.
std::optional<RegisteredUser> FrmUsers::SelectedUser() {
    const auto id = SelectedId(lstUsers);
    if (!id) return std::nullopt;
    const auto key = userIds_.KeyOf(*id);
    auto& users = UserRecords().RegisteredUsers;
    // The user may have been removed since the list was filled. The refill drops the stale line,
    // and the buttons are then set from the new selection.
    if (!key || !users.Contains(*key)) {
        forms::MsgBox(kGoneUser, kExclamation, "User Management");
        UpdateUserList();
        UpdateCommands();
        return std::nullopt;
    }
    return users.Item(*key);
}

void FrmUsers::BanSelected() {
    if (const auto user = SelectedUser()) {
        // The success text depends on monBanUser's answer; the refresh below runs either way, even
        // with no user selected.
        if (monBanUser(BannedUser{user->Name, "", user->QVUID, user->Address}))
            forms::MsgBox("User has been banned!", kExclamation, "Ban User");
    }
    UpdateBannedUserList();
    UpdateCommands();
}

void FrmUsers::LiftSelected() {
    if (const auto id = SelectedId(lstBannedUsers)) {
        // The ban is taken from the copy made when the list was filled, not looked up in the
        // current records, so LiftUserBan is given the ban that the line showed.
        const auto shown = shownBans_.find(*id);
        if (shown != shownBans_.end() && LiftUserBan(shown->second))
            forms::MsgBox("Ban has been lifted from user!", kInformation, "Un-Ban User");
    }
    UpdateBannedUserList();
    UpdateCommands();
}

void FrmUsers::DeleteSelected() {
    const auto user = SelectedUser();
    if (!user) return;
    // An answer other than Yes leaves the records and the list as they were.
    if (forms::MsgBox("Are you sure you want to delete User " + user->Name + "?", kYesNoQuestion,
                      "Delete User") != kYes)
        return;
    // The key comes from the copy that SelectedUser returned. The ban list is a separate
    // collection and is not touched here.
    UserRecords().RegisteredUsers.Remove(user->QVUID);
    forms::MsgBox("User Deleted!", kOkOnly, "Delete User");
    UpdateUserList();
    UpdateCommands();
}

FrmUsers& UsersWindow() {
    return Window().Get();
}

bool UsersWindowLoaded() {
    return Window().Loaded();
}

void OpenUsersWindow() {
    Window().Show();
}

void UnloadUsersWindow() {
    Window().Unload();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "users window", server::UnloadUsersWindow)
} // namespace vx
