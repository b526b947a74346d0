// frmServerBillboard ("Review Billboard"): the posted bounties and the messages players wrote to
// the administrator, each line carrying its entry's id; the selected one shown in full, deleted
// after a question, or answered through frmServerBillboardPost ("Post Message"), which leaves a
// personal message from the administrator for one registered user. A panel below sets the
// billboard settings, filled from the stored ones when the window opens; each change is stored
// at once and saved with the settings.
//
// Both windows work on the server's collections in memory; the billboard files follow at the
// next save. The lists are filled when the window opens and do not follow later posts.
#pragma once

#include "server/console/console_windows.hpp"

#include "platform/forms/forms.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::server {

class FrmServerBillboard : public forms::Form {
  public:
    FrmServerBillboard();

    static constexpr int kBounties = 0, kMessages = 1;
    static constexpr int kDeleteBounty = 0, kDeleteMessage = 1, kExit = 2, kSendMessage = 3, kPostToAll = 4;
    // The settings boxes, in the settings' order.
    static constexpr int kBountyPosts = 0, kMessagePosts = 1, kBountyDays = 2, kAdminMessageDays = 3,
                         kPrivateMessageDays = 4, kAdminMessage = 5;

    // Form_Load: the count, the two lists and the settings boxes.
    void LoadWindow();
    void modLoadBounties();
    void modLoadServerMessages();
    // True when the entry was there and is gone; false after a reported error.
    bool modDeleteBounty(std::int32_t id);
    bool modDeleteMessage(std::int32_t id);
    void ListClick(int index);
    void CommandClick(int index);
    void DataChange(int index);

    // The installation of the author of the entry selected last; none after a delete.
    const std::optional<std::string>& SelectedUser() const { return selectedUser_; }

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ControlArray<forms::ListBox> lstBillboard{*this, "lstBillboard"};
    forms::TextBox txtInfo{*this, "txtInfo"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::ControlArray<forms::Label> imgLine{*this, "imgLine"};
    forms::ControlArray<forms::TextBox> txtData{*this, "txtData"};

  private:
    void DeleteSelected(int list);
    std::optional<std::string> selectedUser_;
    bool filling_ = false;
};

class FrmServerBillboardPost : public forms::Form {
  public:
    FrmServerBillboardPost();

    static constexpr int kPost = 0, kExit = 1;

    // Fills the addressees (the registered users, each line carrying its place in the window's
    // list of them) and selects `userId`'s, else the first; false when there is no one to write to.
    bool Prepare(const std::optional<std::string>& userId);
    void CommandClick(int index);
    // "&Post": true when the message was left and the window closed.
    bool Post();

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ComboBox cmbUser{*this, "cmbUser"};
    forms::TextBox txtMessage{*this, "txtMessage"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};

  private:
    struct Addressee {
        std::string name;
        std::string id;
    };
    std::vector<Addressee> addressees_;
};

// PostMessage: the Post Message window, shown modally for `userId`'s installation (or the
// first registered user); nothing is shown when no user is registered.
bool PostMessageTo(const std::optional<std::string>& userId);

FrmServerBillboard* BillboardWindow();
void UnloadBillboardWindow();

} // namespace vx::server
