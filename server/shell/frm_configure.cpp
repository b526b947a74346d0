/*
 * Builds the server's configuration dialog and moves values between its controls and the settings.
 * Loading fills the controls from the settings; Save takes them back, writes the server data file
 * and closes the form, while Close only unloads it. The connect address and the two option
 * switches do not wait for Save: they are stored as soon as they change. Two flags, filling_ and
 * passwordEdited_, tell typing in the password box from the form's own filling, so the placeholder
 * is not taken for a new password.
 */
#include "server/shell/frm_configure.hpp"

#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cmath>

namespace vx::server {
namespace {

// Put before a procedure's name to form the place given with an error.
constexpr const char* kForm = "frmconfigure:";

// One row of the form: the index serves both the label and its text box, and maxLength limits what
// can be typed.
struct BoxPlace {
    int index;
    const char* label;
    float top;
    int maxLength;
};
// The text boxes from top to bottom, each with its label on the left.
constexpr BoxPlace kBoxes[] = {
    {FrmConfigure::kName, "Server Name", 120, 30},
    {FrmConfigure::kConnect, "Connect Address", 840, 128},
    {FrmConfigure::kPort, "Bound Port", 1200, 5},
    {FrmConfigure::kPlayers, "Max Num Players", 1920, 2},
    {FrmConfigure::kPassword, "Server Password", 2400, 128},
    {FrmConfigure::kMaster, "Master Server Address", 4440, 128},
};
constexpr float kLabelLeft = 120, kLabelWidth = 1695, kBoxLeft = 1920, kBoxWidth = 2610, kRowHeight = 285;
constexpr int kWelcomeLength = 5000;

// The settings keep fixed-width text, so the filler is taken off before a value is shown.
std::string Bare(const std::string& field) {
    return vb::Trim(ExtractNullString(field));
}

// The Integer the players box holds: its leading number, halves to the even neighbour,
// within 1 to 16 (a number beyond the Integer range cannot overflow here).
std::int16_t PlayerCount(const std::string& text) {
    // 2.5 gives 2 and 3.5 gives 4. Text without a number counts as 0 and is raised to 1, while 99,
    // which the box has room for, comes down to 16.
    const double value = std::nearbyint(std::clamp(vb::Val(text), -1.0e6, 1.0e6));
    return static_cast<std::int16_t>(std::clamp(value, 1.0, static_cast<double>(kDefaultMaxPlayers)));
}

// The stored setting is a word, while the options in memory hold 0 or a nonzero number.
void WriteSwitch(const char* name, std::int16_t value) {
    WriteSetting(name, value != 0 ? "True" : "False");
}

} // namespace

// Only makes the controls and connects their handlers; the values come in when the form loads and
// FillData runs.
FrmConfigure::FrmConfigure() : forms::Form("frmconfigure") {
    SetCaption("Server Configuration");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, 4770, 5760);

    for (const auto& place : kBoxes) {
        auto& label = lblData.Add(place.index);
        label.SetCaption(place.label);
        label.Move(kLabelLeft, place.top, kLabelWidth, kRowHeight);
        auto& box = txtData.Add(place.index);
        box.Move(kBoxLeft, place.top, kBoxWidth, kRowHeight);
        box.SetMaxLength(place.maxLength);
    }
    // Labels 6 to 8 belong to controls outside kBoxes (the address list, the version and the
    // welcome text), so there is no text box to match them.
    auto& addressLabel = lblData.Add(6);
    addressLabel.SetCaption("Bound Address");
    addressLabel.Move(kLabelLeft, 480, kLabelWidth, kRowHeight);
    cmbData.Move(kBoxLeft, 480, kBoxWidth, kRowHeight);
    txtData[kConnect].SetToolTipText("This is the address sent to players for connecting");
    txtData[kPassword].SetPasswordChar("X");

    auto& versionLabel = lblData.Add(7);
    versionLabel.SetCaption("Version");
    versionLabel.Move(kLabelLeft, 1560, kLabelWidth, kRowHeight);
    lblVersion.Move(kBoxLeft, 1560, kBoxWidth, kRowHeight);

    auto& welcomeLabel = lblData.Add(8);
    welcomeLabel.SetCaption("Welcome Message");
    welcomeLabel.Move(kLabelLeft, 2880, kLabelWidth, kRowHeight);
    txtWelcome.SetMultiLine(true);
    txtWelcome.SetMaxLength(kWelcomeLength);
    txtWelcome.Move(kLabelLeft, 3180, 4410, 1080);

    auto& autoStart = chkOption.Add(kAutoStart);
    autoStart.SetCaption("&Auto-Start server on Launch");
    autoStart.SetVisible(false);
    auto& logging = chkOption.Add(kLogging);
    logging.SetCaption("&Activate Logging");
    logging.SetVisible(false);

    auto& save = cmdCommand.Add(kSave);
    save.SetCaption("&Save");
    save.Move(1200, 4920, 1095, 375);
    auto& close = cmdCommand.Add(kClose);
    close.SetCaption("&Close");
    // Lets the Escape key act as this button, which leaves without saving.
    close.SetCancel(true);
    close.Move(2460, 4920, 1095, 375);

    OnLoad = [this] { FillData(); };
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) {
        if (index == kSave)
            SaveCommand();
        else
            Unload();
    });
    chkOption.Handle(&forms::Visual::OnClick, [this](int index) { OptionClick(index); });
    // Each change goes straight into the settings in memory, so VerifyData has no step for this
    // box and Close does not take the change back.
    txtData[kConnect].OnChange = [this] {
        AnswerOrShowError(std::string(kForm) + "txtData_Change", false, [&] {
            AssignFixed(Info().ConnectAddress, txtData[kConnect].Text(), 128);
            return true;
        });
    };
    // Filling the box raises this event too; without the flag, the placeholder would count as an
    // edit and be hashed as the new password on Save.
    txtData[kPassword].OnChange = [this] {
        if (!filling_) passwordEdited_ = true;
    };
}

// Shown in place of a stored password, so neither its text nor its length can be read from the
// box. Nothing compares the box with it: passwordEdited_ alone decides whether the password
// changes.
const std::string& FrmConfigure::PasswordPlaceholder() {
    static const std::string placeholder(8, '*');
    return placeholder;
}

bool FrmConfigure::FillData() {
    // Raised before the first box is set and lowered only after the wrapped step has returned, so
    // a fill that fails partway does not leave later typing ignored. The edit mark starts afresh
    // with each fill.
    filling_ = true;
    passwordEdited_ = false;
    const bool done = AnswerOrShowError(std::string(kForm) + "FillData", false, [&] {
        const ServerInfo& info = Info();
        txtData[kName].SetText(Bare(info.ServerName));
        txtData[kPort].SetText(Bare(info.Port));
        txtData[kPlayers].SetText(std::to_string(info.MaxPlayers));
        txtData[kConnect].SetText(ExtractNullString(info.ConnectAddress));
        txtData[kMaster].SetText(Bare(Settings().MasterServerInfo.Address));
        txtData[kPassword].SetText(HasServerPassword(info.ServerPassword) ? PasswordPlaceholder() : "");
        // Runs before the address is set, because it clears the box. Its result is not used:
        // without a list, the stored address is still shown and the rest is filled.
        GetAddresses();
        cmbData.SetText(Bare(info.Address));
        // Stored at once through the box's change.
        if (vb::Trim(txtData[kConnect].Text()).empty())
            txtData[kConnect].SetText(Bare(info.Address) + ":" + ExtractNullString(info.Port));
        if (Options().AutoStart != 0) chkOption[kAutoStart].SetValue(forms::vbChecked);
        if (Options().Logging != 0) chkOption[kLogging].SetValue(forms::vbChecked);
        lblVersion.SetCaption(kServerVersion);
        txtWelcome.SetText(Settings().WelcomeText);
        return true;
    });
    filling_ = false;
    return done;
}

bool FrmConfigure::GetAddresses() {
    return AnswerOrShowError(std::string(kForm) + "GetAddresses", false, [&] {
        cmbData.Clear();
        const std::optional<std::vector<std::string>> addresses = Service<ServerAddresses>().LocalAddresses();
        // No value means the lookup failed and is told to the administrator. An empty list is a
        // success that only leaves the box without choices.
        if (!addresses) {
            forms::MsgBox("IPPort.dll is not responding.");
            return false;
        }
        for (const auto& address : *addresses)
            cmbData.AddItem(address);
        return true;
    });
}

std::string FrmConfigure::NextPasswordField() const {
    const std::string& stored = Info().ServerPassword;
    // An untouched box returns the stored field as it is; passing that through the hashing below
    // would hash it a second time and change the password.
    if (!passwordEdited_) return stored;
    std::string field;
    const std::string typed = txtData[kPassword].Text().substr(0, kPasswordFieldWidth);
    AssignFixed(field, typed, kPasswordFieldWidth);
    // Hashed here, so the typed password never rests in the settings.
    return StoredPasswordField(field);
}

bool FrmConfigure::VerifyData() {
    return AnswerOrShowError(std::string(kForm) + "VerifyData", false, [&] {
        ServerSettings& s = Settings();
        // The password first: a hash that cannot be made leaves every setting as it was.
        const std::string password = NextPasswordField();
        const std::string name = txtData[kName].Text();
        AssignFixed(s.Info.ServerName, name.empty() ? "[Unnamed]" : name, 64);
        AssignFixed(s.Info.Address, cmbData.Text(), 128);
        AssignFixed(s.Info.Port, txtData[kPort].Text(), 5);
        s.Info.MaxPlayers = PlayerCount(txtData[kPlayers].Text());
        const std::string master = txtData[kMaster].Text();
        // Three cases: an empty box clears both address and port; "host:9000" is split at its
        // first colon into "host" and "9000"; a name without a colon is trimmed and gets the
        // default port.
        if (master.empty()) {
            AssignFixed(s.MasterServerInfo.Address, "", 128);
            AssignFixed(s.MasterServerInfo.Port, "", 5);
        } else if (const auto colon = master.find(':'); colon != std::string::npos) {
            AssignFixed(s.MasterServerInfo.Address, master.substr(0, colon), 128);
            AssignFixed(s.MasterServerInfo.Port, master.substr(colon + 1), 5);
        } else {
            AssignFixed(s.MasterServerInfo.Address, vb::Trim(master), 128);
            AssignFixed(s.MasterServerInfo.Port, kDefaultMasterPort, 5);
        }
        // The placeholder counts as text here, so the reminder also appears when a password set
        // earlier was left untouched.
        if (!txtData[kPassword].Text().empty())
            forms::MsgBox("Just a reminder that you have set a required password to log into your server!",
                          kInformation, "REMINDER!");
        s.Info.ServerPassword = password;
        s.WelcomeText = txtWelcome.Text();
        return true;
    });
}

// The order matters: a failed check returns with the form still open and nothing written, and the
// caption is updated last, when the new settings are in place.
void FrmConfigure::SaveCommand() {
    if (!VerifyData()) return;
    WriteServerDataFile();
    if (Service<ServerControl>().Listening())
        forms::MsgBox(
            "You will have to deactivate and re-activate the server for any changes in address to take "
            "affect.",
            kInformation, "Note");
    Unload();
    Service<ServerControl>().UpdateCaption();
}

void FrmConfigure::OptionClick(int index) {
    AnswerOrShowError(std::string(kForm) + "chkOption_Click", false, [&] {
        // On is -1, Visual Basic's True, and off is 0. The branches below set the option in memory
        // and write its setting at once, so closing the form without Save keeps the change.
        const std::int16_t on = chkOption[index].Value() == forms::vbChecked ? -1 : 0;
        if (index == kLogging) {
            Options().Logging = on;
            WriteSwitch("ServerLogging", on);
        } else if (index == kAutoStart) {
            Options().AutoStart = on;
            WriteSwitch("ServerAutostart", on);
        }
        return true;
    });
}

} // namespace vx::server
