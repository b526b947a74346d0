// frmUsers: every registered user and every ban, a child window of the main window. A user is
// banned or deleted, a ban lifted, through the id its line carries: a line always names the
// item it shows, whatever changed in the collection since.
#pragma once

#include "server/console/console_lists.hpp"
#include "server/records/user_registry.hpp"

#include "platform/forms/forms.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vx::server {

class FrmUsers : public forms::Form {
  public:
    FrmUsers();

    static constexpr int kBan = 0, kRemove = 1, kExit = 2, kLeaveMessage = 3, kDelete = 4;

    // The registered users, the selected position kept (or the last line); true.
    bool UpdateUserList();
    // The bans; the selection is not kept; true.
    bool UpdateBannedUserList();
    // The buttons after the selections, and the count; true.
    bool UpdateCommands();

    void CommandClick(int index);

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ListBox lstUsers{*this, "lstUsers"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::Label lblUsers{*this, "lblUsers"};
    forms::ControlArray<forms::Image> imgLine{*this, "imgLine"};
    forms::ListBox lstBannedUsers{*this, "lstBannedUsers"};

  private:
    // The registered user of the selected line; none (and said why) when it is gone.
    std::optional<RegisteredUser> SelectedUser();
    void BanSelected();
    void LiftSelected();
    void DeleteSelected();

    KeyIds userIds_;
    KeyIds banIds_;
    // The bans as their lines showed them, by id: a ban lifted elsewhere is still named.
    std::map<std::int32_t, BannedUser> shownBans_;
};

// "A total of <n> users have been on your server."
std::string UserCountText(std::int64_t count);

// The one window, made on first use; shown inside the main window.
FrmUsers& UsersWindow();
bool UsersWindowLoaded();
void UnloadUsersWindow();

} // namespace vx::server
