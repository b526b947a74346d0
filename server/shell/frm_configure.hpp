// frmconfigure: the modal dialog in which the administrator edits the server's settings (name,
// bound address and port, connect address, player count, password, welcome text, master
// server). Save stores the entries and rewrites the settings file; Close drops them. The
// password is never shown: a set password shows as a placeholder, which stays the stored
// password when left alone, removes it when emptied and gives way to new text.
#pragma once

#include "platform/forms/forms.hpp"

#include <optional>
#include <string>

namespace vx::server {

class FrmConfigure : public forms::Form {
  public:
    FrmConfigure();

    static constexpr int kName = 0, kPort = 1, kPlayers = 2, kMaster = 3, kConnect = 4, kPassword = 5;
    static constexpr int kSave = 0, kClose = 1;
    static constexpr int kAutoStart = 0, kLogging = 1;

    // Fills the boxes from the settings in memory; true.
    bool FillData();
    // The machine's addresses into the bound-address list; false when they cannot be had.
    bool GetAddresses();
    // Stores the entries into the settings; false after a reported error.
    bool VerifyData();
    void SaveCommand();
    void OptionClick(int index);

    // What the password box shows for a password that is set.
    static const std::string& PasswordPlaceholder();

    forms::ControlArray<forms::TextBox> txtData{*this, "txtData"};
    forms::ControlArray<forms::Label> lblData{*this, "lblData"};
    forms::ComboBox cmbData{*this, "cmbData"};
    forms::Label lblVersion{*this, "lblVersion"};
    forms::TextBox txtWelcome{*this, "txtWelcome"};
    forms::ControlArray<forms::CheckBox> chkOption{*this, "chkOption"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};

  private:
    // The password field's next content: the stored one, blank, or the new password's hash.
    std::string NextPasswordField() const;

    bool filling_ = false;
    bool passwordEdited_ = false;
};

} // namespace vx::server
