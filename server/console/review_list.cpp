/*
 * Runs two review windows, transactions and messages, with one form class whose texts, sizes, file
 * reader and age setting come from a ReviewKind. Opening a window writes out waiting records,
 * reads the file into entries_ and lists them with the newest on top. A line's item data is the
 * record's 1-based place in entries_, and selecting, searching and banning find the record through
 * it, so the list and entries_ must be rebuilt together. UpdateControls has to follow a read,
 * since it takes the list's enabled state to mean that there are records.
 */
#include "server/console/review_list.hpp"

#include "server/console/console_bans.hpp"

#include "server/net/login.hpp"
#include "server/records/board_records.hpp"
#include "server/records/record_files.hpp"
#include "server/shell/frm_input_box.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <memory>

namespace vx::server {
namespace {

// Shown as the single line of an empty list. The list is disabled along with it, and that state,
// not this text, is what the other methods test.
constexpr const char* kNone = "<NONE>";

ReviewParty PartyOf(const std::string& name, const std::string& charName, const std::string& id) {
    return ReviewParty{name, charName, id};
}

// Appends to the vector without clearing it; ReadRecords empties it beforehand.
void ReadTransactions(std::vector<ReviewEntry>& into) {
    vb::Collection<clsTransaction> records;
    monReadTransactionsFile(records);
    into.reserve(into.size() + static_cast<std::size_t>(records.Count()));
    for (clsTransaction& t : records) {
        ReviewEntry entry;
        // The line must be put together before the description is moved into detail below, or that
        // part of the line would be empty.
        entry.line = t.Time + " -- " + t.SourceName + " (" + t.SourceCharName + ") " + t.Description + " " +
                     t.DestName + " (" + t.DestCharName + ")";
        entry.source = PartyOf(t.SourceName, t.SourceCharName, t.SourceQVUID);
        entry.dest = PartyOf(t.DestName, t.DestCharName, t.DestQVUID);
        entry.hasDest = true;
        // Moving is fine here because the records are a local collection that is dropped when the
        // function returns.
        entry.detail = std::move(t.Description);
        into.push_back(std::move(entry));
    }
}

// A message has one party, so hasDest stays false and the search looks at the source alone.
void ReadMessages(std::vector<ReviewEntry>& into) {
    vb::Collection<clsBaseMessage> records;
    monReadMessageFile(records);
    into.reserve(into.size() + static_cast<std::size_t>(records.Count()));
    for (clsBaseMessage& m : records) {
        ReviewEntry entry;
        entry.line = m.Time + " (" + m.UserName + ") -- " + m.Message;
        entry.source = PartyOf(m.UserName, m.CharacterName, m.QVUID);
        entry.detail = std::move(m.Message);
        into.push_back(std::move(entry));
    }
}

// A name matches when it begins with the answer, letter case not counted.
bool BeginsWith(const std::string& name, const std::string& answer) {
    // The length test comes first so that a short name cannot match. "Robert" matches "rob"
    // because "ROB" equals "ROB", while "Ro" fails on length. An empty answer matches every name,
    // so callers have to rule it out.
    return name.size() >= answer.size() && vb::UCase(name.substr(0, answer.size())) == vb::UCase(answer);
}

// The two windows, each made on first use.
struct ReviewWindows {
    std::unique_ptr<FrmReviewList> transactions;
    std::unique_ptr<FrmReviewList> messages;
};

ReviewWindows& Windows() {
    static ReviewWindows windows;
    return windows;
}

// Returns the owning pointer by reference so that Open can put a new window into the slot.
std::unique_ptr<FrmReviewList>& TransactionsSlot() {
    return Windows().transactions;
}

std::unique_ptr<FrmReviewList>& MessagesSlot() {
    return Windows().messages;
}

// A window that was closed still sits in its slot, so a filled slot is not enough: the form must
// also be loaded.
FrmReviewList* LoadedOrNull(std::unique_ptr<FrmReviewList>& slot) {
    return slot && slot->Loaded() ? slot.get() : nullptr;
}

void Open(std::unique_ptr<FrmReviewList>& slot, const ReviewKind& kind) {
    // Its place is inside the main window.
    MainWindow();
    // A window that is already open is brought forward without reading the file again, so its list
    // stays as it was last read.
    if (LoadedOrNull(slot)) {
        slot->Show();
        slot->ZOrder(0);
        return;
    }
    // This also destroys a closed window left in the slot, so reopening starts from a new form.
    // The records are loaded before Show, so the window appears with its list filled.
    slot = std::make_unique<FrmReviewList>(kind);
    slot->LoadRecords();
    slot->Show();
}

} // namespace

// The form keeps a reference to its kind, not a copy, so the kind is a static object and must not
// become a temporary.
const ReviewKind& TransactionsReview() {
    static const ReviewKind kind = [] {
        ReviewKind k;
        k.formName = "frmTransactions";
        k.listName = "lstTransactions";
        k.textName = "txtTransaction";
        k.caption = "Review Transactions";
        k.listLabel = "Transaction List";
        k.countSuffix = " Transactions";
        k.deleteAllCaption = "&Delete All Transactions";
        k.executeCaption = "&Execute Deletion of Old Transactions Now";
        k.daysLead = "Delete Transactions over";
        k.deleteQuestion = "Delete all previous Transactions?";
        k.width = 7770;
        k.height = 4680;
        k.askEachParty = true;
        k.place = "frmTransactions";
        // With nothing waiting the write is skipped altogether.
        k.writePending = [] {
            if (BoardRecords().RecordedTransfers.Count() > 0) monWriteTransactionsFile();
        };
        k.read = ReadTransactions;
        k.filePath = [] { return ServerRecordPath(kTransactionsFileName); };
        // The return type has to be spelled out: without it the lambda would return a copy, and
        // ExitWindow needs a reference to store the setting.
        k.maxAgeDays = []() -> std::int32_t& { return Options().TransactionMaxAgeDays; };
        return k;
    }();
    return kind;
}

// askEachParty keeps its default of false, so a ban from this window asks no question first and
// reports success with bannedText.
const ReviewKind& MessagesReview() {
    static const ReviewKind kind = [] {
        ReviewKind k;
        k.formName = "frmMessages";
        k.listName = "lstMessages";
        k.textName = "txtMessage";
        k.caption = "Review Messages";
        k.listLabel = "Message List";
        k.countSuffix = " Messages";
        k.deleteAllCaption = "&Delete All Messages";
        k.executeCaption = "&Execute Deletion of Old Messages";
        k.daysLead = "Delete Messages over";
        k.deleteQuestion = "Delete all previous messages?";
        k.width = 8130;
        k.height = 4320;
        k.left = 45;
        k.top = 330;
        k.bannedText = "User has been banned!";
        k.place = "frmMessages";
        // Lines whose append fails keep waiting for the next save.
        k.writePending = [] {
            if (BoardRecords().MonitoredMessages.Count() > 0) monWriteMessageFile();
        };
        k.read = ReadMessages;
        k.filePath = [] { return ServerRecordPath(kMonitoredMessagesFileName); };
        k.maxAgeDays = []() -> std::int32_t& { return Options().MessageMaxAgeDays; };
        return k;
    }();
    return kind;
}

// The initializers read the parameter kind rather than kind_, because kind_ is declared after the
// two controls and is not set yet when they are built.
FrmReviewList::FrmReviewList(const ReviewKind& kind)
    : forms::Form(kind.formName), lstRecords(*this, kind.listName), txtRecord(*this, kind.textName),
      kind_(kind) {
    SetMDIChild(true);
    SetCaption(kind.caption);
    SetBorderStyle(forms::vbFixedDialog);
    SetControlBox(false);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    // The sizes are of the inside: the title bar and the frame come on top, so "E&xit" shows.
    Move(kind.left, kind.top, kind.width, kind.height + 480);
    // One grid for both windows: the right column follows the width, the lower part the height.
    const float dx = kind.width - 8130, dy = kind.height - 4320;
    // Messages are 8130 by 4320, so dx and dy are 0 and the numbers below are the final places.
    // Transactions are 7770 by 4680, which gives dx = -360 and dy = 360: the right column moves
    // 360 to the left and the lower part 360 down.
    auto& title = lblLabel.Add(0);
    title.SetCaption(kind.listLabel);
    title.SetFontBold(true);
    title.Move(75, 15, 2520, 240);
    lblNumber.SetAlignment(forms::vbRightJustify);
    lblNumber.Move(6255 + dx, 15, 1710, 195);
    // The list takes up both differences: for transactions it is 7920 - 360 = 7560 wide and 1230 +
    // 360 = 1590 high.
    lstRecords.Move(60, 270, 7920 + dx, 1230 + dy);
    txtRecord.SetMultiLine(true);
    // Locked stops typing, while the code can still set the text when a line is selected.
    txtRecord.SetLocked(true);
    txtRecord.Move(90, 1560 + dy, 3705 + dx, 885);
    struct Button {
        int index;
        std::string caption;
        float left, top, width, height;
    };
    const Button buttons[] = {
        {kSearchUser, "&Search for User", 3870 + dx, 1560 + dy, 1950, 420},
        {kSearchCharacter, "&Search for Character", 6015 + dx, 1560 + dy, 1950, 420},
        {kBanSelected, "&Ban Selected", 3870 + dx, 2025 + dy, 1950, 420},
        {kDeleteAll, kind.deleteAllCaption, 5985 + dx, 2655 + dy, 1950, 420},
        {kExecuteOld, kind.executeCaption, 3870 + dx, 3135 + dy, 4065, 495},
        {kExit, "E&xit", 6675 + dx, 3855 + dy, 1305, 405},
    };
    // The index is both the place in the control array and the case in CommandClick, so the two
    // must agree.
    for (const Button& b : buttons) {
        auto& button = cmdCommand.Add(b.index);
        button.SetCaption(b.caption);
        button.Move(b.left, b.top, b.width, b.height);
    }
    // UpdateControls does not touch this button, so it stays disabled for the life of the window.
    cmdCommand[kExecuteOld].SetEnabled(false);
    // Enter, unless another button has the focus, and Esc both press Exit, so they go through
    // ExitWindow and its storing of the days value.
    cmdCommand[kExit].SetDefault(true);
    cmdCommand[kExit].SetCancel(true);
    for (const int line : {0, 1}) {
        auto& rule = imgLine.Add(line);
        rule.SetBorderStyle(1);
        // Before dy is added, the upper rule at 2520 lies between the ban button, which ends at
        // 2445, and the days row, which begins at 2640. The lower one at 3750 lies between the
        // execute button, which ends at 3630, and Exit at 3855.
        rule.Move(60, (line == 0 ? 2520 : 3750) + dy, 7980 + dx, 30);
    }
    auto& lead = lblLabel.Add(2);
    lead.SetCaption(kind.daysLead);
    lead.Move(165, 2685 + dy, 2175, 240);
    auto& days = txtText.Add(0);
    days.SetMaxLength(3);
    days.Move(2400, 2640 + dy, 540, 315);
    auto& tail = lblLabel.Add(3);
    tail.SetCaption("days old.");
    tail.Move(3015, 2685 + dy, 855, 240);
    // Deleting by age is not offered: the row only shows the setting.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&lead, &days, &tail})
        c->SetEnabled(false);
    lstRecords.OnClick = [this] { ListClick(); };
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
}

// The waiting records must be written before the read, or they would be absent from this window's
// copy. UpdateControls comes last because it depends on what the read found.
void FrmReviewList::LoadRecords() {
    kind_.writePending();
    // The box shows the stored setting, so that leaving the window keeps it.
    txtText[0].SetText(std::to_string(kind_.maxAgeDays()));
    ReadRecords();
    UpdateControls();
}

bool FrmReviewList::ReadRecords() {
    return AnswerOrShowError(kind_.place + ":ReadRecords", false, [&] {
        // The entries, the lines and the text are emptied together, so no old item data can point
        // into the new entries. The reader appends, so without this clear a second read would list
        // the records twice.
        entries_.clear();
        lstRecords.Clear();
        txtRecord.SetText("");
        kind_.read(entries_);
        if (entries_.empty()) {
            lstRecords.AddItem(kNone);
            // Disabling the list marks it as empty: EntryOfLine then refuses its lines and
            // UpdateControls turns off the buttons that need records.
            lstRecords.SetEnabled(false);
        } else {
            // Newest at the top: each line's item data is its record's place, counted from 1.
            for (std::size_t i = entries_.size(); i-- > 0;) {
                lstRecords.AddItem(entries_[i].line);
                // NewIndex refers to the line just added, so this has to follow its AddItem
                // directly.
                lstRecords.SetItemData(lstRecords.NewIndex(), static_cast<std::int32_t>(i + 1));
            }
            lstRecords.SetEnabled(true);
        }
        lblNumber.SetCaption(std::to_string(entries_.size()) + kind_.countSuffix);
        return true;
    });
}

bool FrmReviewList::UpdateControls() {
    const bool any = lstRecords.Enabled();
    for (const int index : {kDeleteAll, kSearchCharacter, kSearchUser})
        cmdCommand[index].SetEnabled(any);
    // Banning needs a selected record as well as a filled list. With no selection ListIndex is -1,
    // which EntryOfLine answers with null.
    cmdCommand[kBanSelected].SetEnabled(any && EntryOfLine(lstRecords.ListIndex()) != nullptr);
    lblNumber.SetCaption(std::to_string(entries_.size()) + kind_.countSuffix);
    return true;
}

// The pointer leads into entries_, so it is good only until the next ReadRecords; code that may
// cause a read has to copy the entry first.
const ReviewEntry* FrmReviewList::EntryOfLine(int line) const {
    if (!lstRecords.Enabled() || line < 0 || line >= lstRecords.ListCount()) return nullptr;
    const std::int32_t position = lstRecords.ItemData(line);
    // Valid places run from 1 to the number of entries. The test for less than 1 comes first, so a
    // negative value is not cast to a huge unsigned one, and the subtraction below cannot go under
    // 0.
    if (position < 1 || static_cast<std::size_t>(position) > entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(position) - 1];
}

void FrmReviewList::ListClick() {
    // Without a valid entry the text box keeps what it showed, but the buttons are still brought
    // up to date.
    if (const ReviewEntry* entry = EntryOfLine(lstRecords.ListIndex())) txtRecord.SetText(entry->detail);
    UpdateControls();
}

void FrmReviewList::CommandClick(int index) {
    // The errors that BanSelected and BanParty raise end up here and are reported under the
    // window's own name, such as "frmMessages:cmdCommand_Click".
    AnswerOrShowError(kind_.place + ":cmdCommand_Click", false, [&] {
        switch (index) {
        case kDeleteAll:
            DeleteAll();
            break;
        case kExit:
            ExitWindow();
            break;
        case kSearchCharacter: {
            const std::string answer =
                ServerInputBox("Search for Character", "Name of Character?", "", false);
            // An empty answer to this one ends the search without a word.
            if (!answer.empty()) SearchCharacter(answer);
            break;
        }
        case kSearchUser:
            SearchUser(ServerInputBox("Search for User", "Name of User?", "", false));
            break;
        case kBanSelected:
            BanSelected();
            break;
        default: // deleting by age is not offered
            break;
        }
        return true;
    });
}

// The answer must not be empty, as an empty one would match the oldest record; CommandClick checks
// this before calling.
bool FrmReviewList::SearchCharacter(const std::string& answer) {
    if (Search(answer, true)) return true;
    forms::MsgBox("Character not found!", kBoxExclamation, "Search for Character");
    return false;
}

bool FrmReviewList::SearchUser(const std::string& answer) {
    // The test for an empty answer is needed because BeginsWith would accept it for the first
    // record. Here it leads to the "not found" box instead.
    if (!answer.empty() && Search(answer, false)) return true;
    forms::MsgBox("User not found!", kBoxExclamation, "Search for User");
    return false;
}

bool FrmReviewList::Search(const std::string& answer, bool byCharacter) {
    // The oldest match wins, so the same search finds the same record again.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ReviewEntry& e = entries_[i];
        const auto matches = [&](const ReviewParty& p) {
            return BeginsWith(byCharacter ? p.charName : p.name, answer);
        };
        if (matches(e.source) || (e.hasDest && matches(e.dest))) {
            // The index is turned into a 1-based place. In a list of three, a match at i = 0 is
            // place 1, which is the bottom line.
            SelectPosition(static_cast<std::int32_t>(i + 1));
            return true;
        }
    }
    return false;
}

// Looks for the item data instead of computing the line, so it does not rely on the display order.
// If no line carries the place, the selection stays as it is.
void FrmReviewList::SelectPosition(std::int32_t position) {
    for (int line = 0; line < lstRecords.ListCount(); ++line)
        if (lstRecords.ItemData(line) == position) {
            lstRecords.SetListIndex(line);
            return;
        }
}

void FrmReviewList::BanSelected() {
    const ReviewEntry* entry = EntryOfLine(lstRecords.ListIndex());
    // Through the button this is reported by CommandClick; a direct caller has to handle the
    // raised error itself.
    if (!entry) vb::Raise(vb::ErrInvalidCall, "No record is selected");
    // A copy: a ban's boxes can let the list be read again.
    const ReviewEntry chosen = *entry;
    // A message has just its source, which is banned without a question. The true has no effect on
    // the text then, since BanParty uses bannedText.
    if (!kind_.askEachParty) {
        BanParty(chosen.source, true);
        return;
    }
    // The two questions are independent: a No for the source, or a source that is not registered,
    // still leads on to the destination.
    if (forms::MsgBox("Ban the source user " + chosen.source.name + "?", forms::vbYesNo + kBoxQuestion,
                      "Ban Source User") == forms::vbYes)
        BanParty(chosen.source, true);
    if (!chosen.hasDest) return;
    if (forms::MsgBox("Ban the destination user " + chosen.dest.name + "?", forms::vbYesNo + kBoxQuestion,
                      "Ban Destination User") == forms::vbYes)
        BanParty(chosen.dest, false);
}

// The registration is found by id, not by name, so the ban gets the name and address registered
// now, even if the recorded name differs.
void FrmReviewList::BanParty(const ReviewParty& party, bool source) {
    auto& users = UserRecords().RegisteredUsers;
    if (party.id.empty() || !users.Contains(party.id)) {
        // A raise would end the whole command, so it is used where there is one party. With two, a
        // box is shown and the method returns, so that the other party can still be handled.
        if (!kind_.askEachParty) vb::Raise(vb::ErrInvalidCall, "No registered user under " + party.name);
        forms::MsgBox("Error!  ID for User " + party.name + " not found!", forms::vbOKOnly, kServerTitle);
        return;
    }
    // Taken as a copy, so the texts and the ban do not depend on the collection staying unchanged
    // meanwhile.
    const RegisteredUser user = users.Item(party.id);
    // When monBanUser answers false no success text is shown.
    if (!monBanUser(BannedUser{user.Name, "", user.QVUID, user.Address})) return;
    const std::string said = !kind_.askEachParty ? kind_.bannedText
                             : source            ? "Source user has been banned!"
                                                 : "Destination user has been banned!";
    forms::MsgBox(said, kBoxExclamation, "Ban User");
}

void FrmReviewList::DeleteAll() {
    const ReviewEntry* selected = EntryOfLine(lstRecords.ListIndex());
    // The place is kept as a number because the pointer is no longer valid once ReadRecords clears
    // the entries. 0 stands for no selection.
    std::int32_t position = selected ? lstRecords.ItemData(lstRecords.ListIndex()) : 0;
    if (forms::MsgBox(kind_.deleteQuestion, forms::vbYesNo + kBoxQuestion, "Delete File") == forms::vbYes) {
        const std::string path = kind_.filePath();
        // The file may not exist yet, and VB's Kill raises an error for a missing file.
        if (!path.empty() && vb::FileExists(path)) vb::Kill(path);
        // Forgets the place, so that a different record which later holds the same place is not
        // selected by mistake.
        position = 0;
    }
    ReadRecords();
    // The file only grows at its end, so a kept record has the same place after the read.
    if (position > 0 && static_cast<std::size_t>(position) <= entries_.size()) SelectPosition(position);
    // The buttons follow the list at once, so no ban is offered on an empty list.
    UpdateControls();
}

void FrmReviewList::ExitWindow() {
    // Val reads a leading number and gives 0 for empty text, so LoadRecords must have filled the
    // box, or leaving would set the days to 0.
    const double days = vb::Val(txtText[0].Text());
    // A value of -1 or less leaves the setting alone. Others are rounded to a whole number and
    // written through the reference: "30" stores 30.
    if (days > -1) kind_.maxAgeDays() = vb::CLng(days);
    // The form object stays in its slot after this, and LoadedOrNull then treats the slot as
    // having no window.
    Unload();
}

// The slot keeps ownership. The pointer must not be held across a reopening or
// UnloadReviewWindows, since both can destroy the form.
FrmReviewList* TransactionsWindow() {
    return LoadedOrNull(TransactionsSlot());
}

FrmReviewList* MessagesWindow() {
    return LoadedOrNull(MessagesSlot());
}

void OpenTransactionsWindow() {
    Open(TransactionsSlot(), TransactionsReview());
}

void OpenMessagesWindow() {
    Open(MessagesSlot(), MessagesReview());
}

// Destroys both forms whether they are open or closed; the next opening builds them anew and reads
// the file again.
void UnloadReviewWindows() {
    TransactionsSlot().reset();
    MessagesSlot().reset();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "review windows", server::UnloadReviewWindows)
} // namespace vx
