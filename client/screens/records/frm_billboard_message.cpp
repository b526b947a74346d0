/*
 * Runs the small window that sends text either to another player's character or to the server's
 * administrator. Each public opener goes through Prepare, which loads the form, picks the mode and
 * empties the boxes, and then stays in RunDialog until the window closes. The mode has no field of
 * its own: it is the Enabled state of name box 0, set in Prepare and read back through ServerMode
 * when the send panel is clicked. That click passes the box texts to modPostMessage, and the form
 * unloads only if the post went out.
 */
#include "client/screens/records/frm_billboard_message.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/screens/records/billboard_panels.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmBillboardMessage";
constexpr std::uint32_t kLightGrey = 0xE0E0E0;

void SetPointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

} // namespace

FrmBillboardMessage::FrmBillboardMessage() : forms::Form("frmBillboardMessage") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetControlBox(false);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 6735, 3600);
    SetBackColor(kLightGrey);
    struct Place {
        int index;
        float left, top, width, height;
        int maxLength;
    };
    // The index fixes the meaning of a box, because PanelClick hands the texts on by number: 0 is
    // the character name, 1 the message body, 2 the user name. Only the body takes several lines.
    for (const Place& p : {Place{0, 810, 840, 2640, 225, 64}, Place{1, 540, 1710, 5610, 975, 1024},
                           Place{2, 4290, 840, 1680, 225, 64}}) {
        auto& box = txtMessage.Add(p.index);
        box.Move(p.left, p.top, p.width, p.height);
        box.SetMaxLength(p.maxLength);
        box.SetBorderStyle(0);
        box.SetBackColor(0);
        box.SetForeColor(kYellow);
        if (p.index == 1) box.SetMultiLine(true);
    }
    // Panel 0 sends and panel 1 closes without sending; PanelClick tells them apart by these
    // indexes.
    MakePicturePanel(panCommand.Add(0), 255, 2760, 1035, 825, 1933, 1934);
    MakePicturePanel(panCommand.Add(1), 5220, 2730, 1350, 825, 1935, 1936);
    panCommand.Handle(&forms::Visual::OnClick, [this](int panel) { PanelClick(panel); });
    RunDialog = [](forms::Form& form) { RunGameDialog(form); };
}

// The early returns all come before the hourglass is set and the panels are disabled, so they have
// nothing to restore. From there on, success and exception both run through the lines after the
// catch.
bool FrmBillboardMessage::modPostMessage(const std::string& characterName, const std::string& message,
                                         const std::string& userName, bool serverPost) {
    bool sent = false;
    try {
        // A message to the administrator uses neither name, so these checks are for player
        // messages only. The first missing entry decides the text shown: with all three empty, the
        // player is told about the character name.
        if (!serverPost) {
            const char* missing = nullptr;
            if (characterName.empty())
                missing = "You must enter all, or part of a Character Name!";
            else if (userName.empty())
                missing = "You must enter all, or part of a User Name!";
            else if (message.empty())
                missing = "You must enter a Message!";
            if (missing != nullptr) {
                qvMessageBox(missing, kExclamation, "Post Message");
                return false;
            }
        }
        if (!TextsFitAMessage({&characterName, &message, &userName}, "Post Message")) return false;
        SetPointer(forms::vbHourglass);
        // Both panels stay disabled during the send and its confirmation, so a second click cannot
        // post the same text again.
        for (auto* panel : panCommand.Elements())
            panel->SetEnabled(false);
        if (serverPost) {
            LinkToServer().Send(msg::MessageToAdministrator{message});
            qvMessageBox("Message Posted!");
        } else {
            LinkToServer().Send(msg::PostPersonalMessage{characterName, userName, "", message});
            qvMessageBox("Message posted.  If there is a problem, the server will inform you!", kInformation,
                         "Post Message");
        }
        sent = true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modPostMessage");
    }
    // This stands outside the try so that a failed send also gives back working panels and the
    // normal pointer; otherwise the window could no longer be closed by its own panels.
    for (auto* panel : panCommand.Elements())
        panel->SetEnabled(true);
    SetPointer(0);
    return sent;
}

// The same form object can be opened many times and in either mode, so every opening sets the
// state of both name boxes again and clears what the last one left. Callers must fill in their
// texts after this call, not before.
void FrmBillboardMessage::Prepare(int background, bool serverMode) {
    Load();
    ShowDialogBackground(*this, background);
    for (int box : {0, 2}) {
        txtMessage(box).SetEnabled(!serverMode);
        txtMessage(box).SetVisible(!serverMode);
        txtMessage(box).SetText("");
    }
    txtMessage(1).SetText("");
}

// The server's stored reply for this BountyID supplies the names when there is one, and the
// caller's record serves otherwise. The result is true even after a cancel or an error, so it does
// not tell whether an answer was sent.
bool FrmBillboardMessage::PostResponse(const clsBounty& bounty) {
    try {
        Prepare(kMessageBackground, false);
        const auto& bounties = RecordReplies().BillboardBounties;
        const auto it = bounties.find(std::to_string(bounty.BountyID));
        // This is a reference into the reply table or to the argument, not a copy. It is read only
        // before RunDialog starts, so later changes to the table while the window is open do not
        // matter here.
        const clsBounty& source = it == bounties.end() ? bounty : it->second;
        txtMessage(0).SetText(source.SourceCharName);
        txtMessage(2).SetText(source.SourceUserName);
        txtMessage(1).SetText("RESPONSE TO YOUR BOUNTY!\r\n");
        RunDialog(*this);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "PostResponse");
    }
    return true;
}

// Works like the bounty answer, but looks up MessageID among the stored messages and takes the
// names from the fields of a message record.
bool FrmBillboardMessage::PostResponse(const clsBaseMessage& message) {
    try {
        Prepare(kMessageBackground, false);
        const auto& messages = RecordReplies().BillboardMessages;
        const auto it = messages.find(std::to_string(message.MessageID));
        const clsBaseMessage& source = it == messages.end() ? message : it->second;
        txtMessage(0).SetText(source.CharacterName);
        txtMessage(2).SetText(source.UserName);
        txtMessage(1).SetText("RESPONSE TO YOUR MESSAGE!\r\n");
        RunDialog(*this);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "PostResponse");
    }
    return true;
}

bool FrmBillboardMessage::PostServerMessage() {
    try {
        Prepare(kServerMessageBackground, true);
        RunDialog(*this);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "PostServerMessage");
    }
    return true;
}

bool FrmBillboardMessage::PostNewMessage() {
    try {
        Prepare(kMessageBackground, false);
        RunDialog(*this);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "PostNewMessage");
    }
    return true;
}

// Panel 1 skips the post through the short circuit and goes straight to Unload. A refused or
// failed post on panel 0 returns early, which keeps the window and the typed text for another try.
void FrmBillboardMessage::PanelClick(int panel) {
    if (panel == 0 &&
        !modPostMessage(txtMessage(0).Text(), txtMessage(1).Text(), txtMessage(2).Text(), ServerMode()))
        return;
    Unload();
}

} // namespace vx::screens
