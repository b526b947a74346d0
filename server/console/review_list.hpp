// The review windows of what the server recorded: frmTransactions ("Review Transactions") over
// the transfers file and frmMessages ("Review Messages") over the monitored chat file. Both are
// one window, FrmReviewList, told by a ReviewKind what it lists.
//
// A window reads its own copy of the file when it opens (after appending what still waits) and
// again after "&Delete All ..."; each line carries as item data the 1-based place of its record
// in that copy, which nothing else changes, newest first. Places and counts are 32-bit.
#pragma once

#include "server/console/console_windows.hpp"
#include "server/records/user_registry.hpp"

#include "platform/forms/forms.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx::server {

// One side of a recorded event as the review shows and searches it.
struct ReviewParty {
    std::string name;
    std::string charName;
    std::string id;
};

// One record of the window's copy: its line, the text shown when it is selected, and who took
// part (the source first).
struct ReviewEntry {
    std::string line;
    std::string detail;
    ReviewParty source;
    ReviewParty dest;
    bool hasDest = false;
};

// What a review window lists and how it says so.
struct ReviewKind {
    std::string formName;
    std::string listName; // the list's and the text box's control names
    std::string textName;
    std::string caption;
    std::string listLabel;   // "Transaction List"
    std::string countSuffix; // " Transactions"
    std::string deleteAllCaption;
    std::string executeCaption;
    std::string daysLead; // "Delete Transactions over"
    std::string deleteQuestion;
    float width = 0, height = 0;
    float left = 0, top = 0;
    // Each party of a record is asked about before its ban (both sides of a transfer); without
    // it the one party is banned at once and a missing registration is reported as an error.
    bool askEachParty = false;
    std::string bannedText; // without askEachParty
    std::string place;      // the reports' "form:procedure" prefix
    // Appends the records still waiting, so the file holds them all.
    std::function<void()> writePending;
    // Adds the file's records to `into`, oldest first.
    std::function<void(std::vector<ReviewEntry>& into)> read;
    std::function<std::string()> filePath;
    std::function<std::int32_t&()> maxAgeDays;
};
const ReviewKind& TransactionsReview();
const ReviewKind& MessagesReview();

class FrmReviewList : public forms::Form {
  public:
    explicit FrmReviewList(const ReviewKind& kind);

    static constexpr int kDeleteAll = 0, kExecuteOld = 1, kExit = 2, kSearchCharacter = 3, kSearchUser = 4,
                         kBanSelected = 5;

    // Form_Load: what waits is appended, the file read, the days box filled from the setting.
    void LoadRecords();
    // ReadTransactions / ReadMessages.
    bool ReadRecords();
    bool UpdateControls();
    void ListClick();
    void CommandClick(int index);
    // The searches with the answer given; false when nothing was found (and said so).
    bool SearchCharacter(const std::string& answer);
    bool SearchUser(const std::string& answer);
    void BanSelected();
    void DeleteAll();
    void ExitWindow();

    const ReviewKind& Kind() const { return kind_; }
    const std::vector<ReviewEntry>& Entries() const { return entries_; }
    // The entry of a line, through its item data; null for "<NONE>" or a bad place.
    const ReviewEntry* EntryOfLine(int line) const;

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::Label lblNumber{*this, "lblNumber"};
    forms::ListBox lstRecords;
    forms::TextBox txtRecord;
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::ControlArray<forms::Label> imgLine{*this, "imgLine"};
    forms::ControlArray<forms::TextBox> txtText{*this, "txtText"};

  private:
    bool Search(const std::string& answer, bool byCharacter);
    void BanParty(const ReviewParty& party, bool source);
    void SelectPosition(std::int32_t position);

    const ReviewKind& kind_;
    std::vector<ReviewEntry> entries_;
};

// The windows, made on first use as children of the main window; showing an open one brings
// it forward.
FrmReviewList* TransactionsWindow();
FrmReviewList* MessagesWindow();
void UnloadReviewWindows();

} // namespace vx::server
