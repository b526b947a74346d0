/*
 * Lets the administrator review bounties and messages, answer their authors and change the
 * billboard settings. OpenBillboardWindow builds the form and calls LoadWindow, which fills the
 * lists and boxes from the records and settings in memory. Clicking a line shows its entry and
 * remembers the author in selectedUser_, which "Send Message" passes to PostMessageTo; there
 * Prepare must fill the addressees before Post can use them. Edits in the settings boxes go
 * straight to the settings through DataChange, except while filling_ is set.
 */
#include "server/console/frm_server_billboard.hpp"

#include "server/console/console_window.hpp"

#include "server/records/billboard_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/ui_codes.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <memory>

namespace vx::server {
namespace {

constexpr const char* kNone = "NONE";

ConsoleWindow<FrmServerBillboard>& Window() {
    static ConsoleWindow<FrmServerBillboard> window;
    return window;
}

// The windows' errors go to the process log and leave the step.
template <class Step> bool Reported(const std::string& place, Step&& step) {
    // Both a step that raises and a step that returns false answer false; only the first is
    // logged.
    return AnswerOrReportWith(
        false, [&](const vb::RuntimeError& err) { ReportServerError(ServerErrorText(err, place)); },
        std::forward<Step>(step));
}

// Points into the live settings, so LoadWindow reads and DataChange writes through the same
// pairing. Null means the box has no numeric setting, as with kAdminMessage, whose text is stored
// as it is.
std::int16_t* SettingOfBox(int index) {
    auto& s = Settings().Billboard;
    switch (index) {
    case FrmServerBillboard::kBountyPosts:
        return &s.BountyPostsPerDay;
    case FrmServerBillboard::kMessagePosts:
        return &s.MessagePostsPerDay;
    case FrmServerBillboard::kBountyDays:
        return &s.BountyMaxAgeDays;
    case FrmServerBillboard::kAdminMessageDays:
        return &s.AdminMessageMaxAgeDays;
    case FrmServerBillboard::kPrivateMessageDays:
        return &s.PrivateMessageMaxAgeDays;
    default:
        return nullptr;
    }
}

// Fills a list from any collection with Count() and iteration; `line` turns an entry into its text
// and id. An empty collection leaves one placeholder without an id in a disabled list, and
// ListClick and DeleteSelected test that disabled state before they read an id.
template <class Entries, class Line> void FillList(forms::ListBox& list, Entries& entries, Line line) {
    list.Clear();
    if (entries.Count() == 0) {
        list.AddItem(kNone);
        list.SetEnabled(false);
        return;
    }
    for (auto& entry : entries) {
        const auto [text, id] = line(entry);
        list.AddItem(text);
        list.SetItemData(list.NewIndex(), id);
    }
    list.SetEnabled(true);
}

} // namespace

FrmServerBillboard::FrmServerBillboard() : forms::Form("frmServerBillboard") {
    SetMDIChild(true);
    SetCaption("Review Billboard");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    // Tall enough for the settings panel and "E&xit" under the lists.
    Move(0, 0, 7230, 7860);
    auto label = [this](int index, const std::string& caption, float left, float top, float width) {
        auto& l = lblLabel.Add(index);
        l.SetCaption(caption);
        l.Move(left, top, width, 240);
        // The label is returned so the caller can go on setting it, as the centred heading does.
        return &l;
    };
    label(5, "", 60, 60, 6960)->SetAlignment(forms::vbCenter);
    // The dividing lines are labels too: bordered and only 30 twips high.
    auto rule = [this](int index, float top) {
        auto& r = imgLine.Add(index);
        r.SetBorderStyle(1);
        r.Move(60, top, 6960, 30);
    };
    rule(0, 360);
    label(4, "Messages to Admin", 60, 450, 3360);
    label(0, "Posted Bounties", 60, 2460, 3360);
    label(9, "Selected Information", 3540, 450, 3480);
    for (const int index : {kMessages, kBounties}) {
        auto& list = lstBillboard.Add(index);
        list.Move(60, index == kMessages ? 690 : 2700, 3360, 1245);
    }
    txtInfo.SetMultiLine(true);
    txtInfo.SetLocked(true);
    txtInfo.Move(3540, 690, 3480, 3255);
    struct Button {
        int index;
        const char* caption;
        float left, top, width;
    };
    const Button buttons[] = {
        {kDeleteMessage, "Delete Message", 60, 1995, 1695},
        {kDeleteBounty, "Delete Bounty", 60, 4005, 1695},
        {kPostToAll, "Post Message to all Users", 3540, 4005, 2220},
        {kSendMessage, "Send Message", 5820, 4005, 1200},
        {kExit, "E&xit", 5820, 6930, 1200},
    };
    for (const Button& b : buttons) {
        auto& button = cmdCommand.Add(b.index);
        button.SetCaption(b.caption);
        button.Move(b.left, b.top, b.width, 375);
    }
    // What it would send to everyone is not decided: the button stays off.
    cmdCommand[kPostToAll].SetEnabled(false);
    // The cancel button answers Esc, so Esc closes the window.
    cmdCommand[kExit].SetCancel(true);
    rule(1, 4500);
    struct Setting {
        int box, label;
        const char* caption;
    };
    // Box and label numbers are separate series. Labels 4 and 5 are already headings above, so box
    // 3 is paired with label 6 and box 4 with label 7.
    const Setting settings[] = {
        {kBountyPosts, 1, "Number of bounty posts to allow each day"},
        {kMessagePosts, 2, "Number of Message posts to allow each day"},
        {kBountyDays, 3, "Auto-delete Bounties after (days)"},
        {kAdminMessageDays, 6, "Auto-delete messages to admin after (days)"},
        {kPrivateMessageDays, 7, "Auto-delete private messages after (days)"},
    };
    // `top` runs down the panel in steps of 345 twips: the five rows start at 4620, 4965, 5310,
    // 5655 and 6000, which leaves 6345 for the admin message. That row ends at 6630, above the
    // rule at 6840; a further row needs the rule, the exit button and the form's height moved.
    float top = 4620;
    for (const Setting& s : settings) {
        label(s.label, s.caption, 60, top + 30, 3900);
        auto& box = txtData.Add(s.box);
        box.SetMaxLength(3);
        box.Move(4020, top, 540, 285);
        top += 345;
    }
    label(8, "Admin Message", 60, top + 30, 1380);
    txtData.Add(kAdminMessage).Move(1500, top, 5520, 285);
    rule(2, 6840);
    lstBillboard.Handle(&forms::Visual::OnClick, [this](int index) { ListClick(index); });
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    // The loop needs the box constants to run without gaps from kBountyPosts to kAdminMessage.
    // `index` is captured by value, so each handler keeps its own box.
    for (int index = kBountyPosts; index <= kAdminMessage; ++index)
        txtData[index].OnChange = [this, index] { DataChange(index); };
}

void FrmServerBillboard::LoadWindow() {
    lblLabel[5].SetCaption("There are currently " +
                           std::to_string(BillboardRecords().PersonalMessages.Count()) +
                           " Private Messages in the queue.");
    modLoadBounties();
    modLoadServerMessages();
    // The boxes start from what is stored, so a first keystroke edits that value.
    filling_ = true;
    // SettingOfBox is dereferenced unchecked because boxes 0 to 4 all have a numeric setting. A
    // box added to this range needs a case there first.
    for (int index = kBountyPosts; index <= kPrivateMessageDays; ++index)
        txtData[index].SetText(std::to_string(*SettingOfBox(index)));
    txtData[kAdminMessage].SetText(Settings().Billboard.AdminMessage);
    // From here on a change in a box counts as the administrator's, and DataChange stores it.
    filling_ = false;
}

void FrmServerBillboard::modLoadBounties() {
    AnswerOrShowError("frmServerBillboard:modLoadBounties", false, [&] {
        // The line reads like "From Rook(ann)", character name first, and carries the bounty's id
        // for later lookup.
        FillList(lstBillboard[kBounties], BillboardRecords().Bounties, [](const clsBounty& b) {
            return std::pair{"From " + b.SourceCharName + "(" + b.SourceUserName + ")", b.BountyID};
        });
        return true;
    });
}

void FrmServerBillboard::modLoadServerMessages() {
    AnswerOrShowError("frmServerBillboard:modLoadServerMessages", false, [&] {
        FillList(lstBillboard[kMessages], BillboardRecords().ServerMessages, [](const clsBaseMessage& m) {
            return std::pair{"From " + m.CharacterName + "(" + m.UserName + ")", m.MessageID};
        });
        return true;
    });
}

// Removes the entry from the records only; DeleteSelected takes the line out of the list box
// itself.
bool FrmServerBillboard::modDeleteBounty(std::int32_t id) {
    return Reported("frmServerBillboard:modDeleteBounty", [&] {
        RemoveBounty(id);
        return true;
    });
}

bool FrmServerBillboard::modDeleteMessage(std::int32_t id) {
    return Reported("frmServerBillboard:modDeleteMessage", [&] {
        RemoveServerMessage(id);
        return true;
    });
}

void FrmServerBillboard::ListClick(int index) {
    forms::ListBox& list = lstBillboard[index];
    // A disabled list holds only the placeholder, which has no entry behind it.
    if (!list.Enabled() || list.ListIndex() < 0) return;
    Reported("frmServerBillboard:lstBillboard_Click", [&] {
        // The collections are looked up by the id as text, so a line with item data 12 finds the
        // entry under "12".
        const std::string key = std::to_string(list.ItemData(list.ListIndex()));
        std::string author;
        if (index == kBounties) {
            const clsBounty& bounty = BillboardRecords().Bounties.Item(key);
            txtInfo.SetText(modmpGetBountyInfo(bounty));
            author = bounty.QVUID;
        } else {
            const clsBaseMessage& message = BillboardRecords().ServerMessages.Item(key);
            txtInfo.SetText(modmpGetMessageString(message));
            author = message.QVUID;
        }
        if (!UserRecords().RegisteredUsers.Contains(author))
            vb::Raise(vb::ErrInvalidCall, "The author of entry " + key + " is not a registered user");
        selectedUser_ = author;
        return true;
    });
}

// Asks first, then reads the selected line, so what is deleted is the line selected when the
// question is answered. The id has to be read before the line is removed, because it is stored on
// that line.
void FrmServerBillboard::DeleteSelected(int index) {
    const bool bounty = index == kBounties;
    const int answer =
        forms::MsgBox(bounty ? "Delete Selected Bounty?" : "Delete Selected Message?",
                      forms::vbYesNo + kBoxQuestion, bounty ? "Delete Bounty" : "Delete Message");
    forms::ListBox& list = lstBillboard[index];
    const int line = list.ListIndex();
    if (answer == forms::vbYes && list.Enabled() && line >= 0) {
        const std::int32_t id = list.ItemData(line);
        // An entry a player withdrew meanwhile is reported; its line goes all the same.
        if (bounty)
            modDeleteBounty(id);
        else
            modDeleteMessage(id);
        list.RemoveItem(line);
        if (list.ListCount() > 0) list.SetListIndex(std::min(line, list.ListCount() - 1));
    }
    // Comes after SetListIndex, so an author picked up through that new selection does not stay.
    // Until a line is clicked again, "Send Message" starts with the first registered user.
    selectedUser_.reset();
}

void FrmServerBillboard::CommandClick(int index) {
    switch (index) {
    case kDeleteBounty:
        DeleteSelected(kBounties);
        break;
    case kDeleteMessage:
        DeleteSelected(kMessages);
        break;
    case kExit:
        Unload();
        break;
    case kSendMessage:
        PostMessageTo(selectedUser_);
        break;
    default: // nothing is sent to everyone
        break;
    }
}

// Runs at each change of a box's text, not when the edit is finished, so half-typed numbers are
// stored on the way: typing 30 stores 3, then 30. Val reads the leading number as Visual Basic
// does, so "12a" gives 12 and an emptied box gives 0. A number too large for CInt raises before
// the assignment and leaves the setting as it was.
void FrmServerBillboard::DataChange(int index) {
    if (filling_) return;
    AnswerOrShowError("frmServerBillboard:txtData_Change", false, [&] {
        const std::string text = txtData[index].Text();
        if (std::int16_t* setting = SettingOfBox(index))
            *setting = vb::CInt(vb::Val(text));
        else
            Settings().Billboard.AdminMessage = text;
        return true;
    });
}

FrmServerBillboardPost::FrmServerBillboardPost() : forms::Form("frmServerBillboardPost") {
    SetCaption("Post Message");
    SetBorderStyle(forms::vbFixedToolWindow);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, 3795, 2130);
    lblLabel.Add(0).SetCaption("Destination User");
    lblLabel[0].Move(120, 120, 1500, 240);
    cmbUser.SetStyle(2);
    cmbUser.Move(1680, 90, 1905, 315);
    lblLabel.Add(1).SetCaption("Message");
    lblLabel[1].Move(120, 525, 1500, 240);
    txtMessage.SetText("Text1");
    txtMessage.Move(120, 765, 3465, 315);
    const char* captions[] = {"&Post", "E&xit"};
    // kPost and kExit also index `captions`, so they must stay 0 and 1 in the order of that array.
    for (const int index : {kPost, kExit}) {
        auto& button = cmdCommand.Add(index);
        button.SetCaption(captions[index]);
        button.Move(index == kPost ? 1200.0f : 2430.0f, 1215, 1155, 375);
    }
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
}

// Rebuilds the combo box and addressees_ together, since the lines refer to places in that vector.
// With no registered user both stay empty and the caller shows nothing.
bool FrmServerBillboardPost::Prepare(const std::optional<std::string>& userId) {
    cmbUser.Clear();
    addressees_.clear();
    auto& users = UserRecords().RegisteredUsers;
    if (users.Count() == 0) return false;
    int chosen = 0;
    for (const RegisteredUser& user : users) {
        addressees_.push_back(Addressee{user.Name, user.QVUID});
        cmbUser.AddItem(user.Name);
        // The size after push_back is the entry's 1-based place: the first user gets 1, and Post
        // subtracts 1 to find the entry again. The line's own position in the box is never used
        // for that.
        cmbUser.SetItemData(cmbUser.NewIndex(), static_cast<std::int32_t>(addressees_.size()));
        // Ids are compared without regard to case. If none matches, `chosen` stays 0, the first
        // line.
        if (userId && vb::UCase(*userId) == vb::UCase(user.QVUID)) chosen = cmbUser.NewIndex();
    }
    cmbUser.SetListIndex(chosen);
    return true;
}

// Post closes the window itself once the message is left; if it refuses or fails before that, the
// window stays open with the text.
void FrmServerBillboardPost::CommandClick(int index) {
    if (index == kPost)
        Reported("frmServerBillboardPost:cmdCommand_Click", [&] { return Post(); });
    else
        Unload();
}

bool FrmServerBillboardPost::Post() {
    const std::string text = txtMessage.Text();
    if (text.empty()) {
        forms::MsgBox("You must enter a message!", kInformation, "Post Message");
        return false;
    }
    const int line = cmbUser.ListIndex();
    if (line < 0) return false;
    const std::int32_t place = cmbUser.ItemData(line);
    // Guards the subtraction below: only places from 1 to the vector's size name an addressee.
    if (place < 1 || static_cast<std::size_t>(place) > addressees_.size()) return false;
    const Addressee& to = addressees_[static_cast<std::size_t>(place) - 1];
    // The addressee is the installation the line names, even where two users share a name.
    if (!UserRecords().RegisteredUsers.Contains(to.id)) return false;
    PostAdministratorMessage(to.name, to.id, text);
    forms::MsgBox("Message Sent to " + to.name + "!", kInformation, "Send Message");
    // Last, because `to` refers into this window's own addressees_ and is still needed for the
    // message box.
    Unload();
    return true;
}

// Makes a new window for each call, so no text or addressee carries over. True means the step ran
// without an error, not that a message was sent: it is also the answer when nobody is registered
// or the administrator leaves by "E&xit".
bool PostMessageTo(const std::optional<std::string>& userId) {
    return Reported("frmServerBillboardPost:PostMessage", [&] {
        FrmServerBillboardPost window;
        if (!window.Prepare(userId)) return true;
        window.Show(forms::vbModal);
        // Post and "E&xit" unload the window themselves; this covers a modal show that ends with
        // the window still loaded.
        if (window.Loaded()) window.Unload();
        return true;
    });
}

// Null while the window is not loaded; asking does not create it.
FrmServerBillboard* BillboardWindow() {
    return Window().IfLoaded();
}

void OpenBillboardWindow() {
    // Closed, it opens afresh with the lists of the moment.
    if (!Window().Loaded()) {
        Window().Unload();
        // Called only for its effect: the main window is asked for before Get() makes the form,
        // which is an MDI child.
        MainWindow();
        // Runs only on a fresh opening. A window already open is just shown again, with its lists,
        // selection and boxes as they were.
        Window().Get().LoadWindow();
    }
    Window().Show();
}

void UnloadBillboardWindow() {
    Window().Unload();
}

} // namespace vx::server

namespace vx {
// Names the same function that UnloadConsole calls for this window.
VX_GAME_STATE_PART(Screens, App, "billboard review window", server::UnloadBillboardWindow)
} // namespace vx
