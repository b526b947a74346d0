// The review windows of recorded transfers and chat: their lines newest first with each
// record's place as item data, the count label and the buttons over the states of the file,
// the prefix searches, the bans of either party, the deletion of the file and the days box.
#include "server/console/review_list.hpp"
#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/console/console_review_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace review_list_test {

using namespace vx::server;
using vxtest::ReviewConsoleTest;

// Reads the list from top to bottom, so index 0 is the newest record. An empty list gives its
// single "<NONE>" line.
std::vector<std::string> Lines(const FrmReviewList& w) {
    std::vector<std::string> lines;
    for (int i = 0; i < w.lstRecords.ListCount(); ++i)
        lines.push_back(w.lstRecords.List(i));
    return lines;
}

// The item data line by line, in the same order as Lines. Each number is the record's place in the
// file counted from 1, so three records give 3, 2, 1.
std::vector<std::int32_t> Data(const FrmReviewList& w) {
    std::vector<std::int32_t> data;
    for (int i = 0; i < w.lstRecords.ListCount(); ++i)
        data.push_back(w.lstRecords.ItemData(i));
    return data;
}

// Which buttons are on: delete all, search character, search user, ban, execute, exit.
std::string ButtonStates(const FrmReviewList& w) {
    // One digit for each button, in the order of the loop below. "111001" means that delete all
    // and both searches are on, ban and execute are off and exit is on; "000001" leaves only exit.
    std::string states;
    for (const int index :
         {FrmReviewList::kDeleteAll, FrmReviewList::kSearchCharacter, FrmReviewList::kSearchUser,
          FrmReviewList::kBanSelected, FrmReviewList::kExecuteOld, FrmReviewList::kExit})
        states += w.cmdCommand[index].Enabled() ? '1' : '0';
    return states;
}

// Long enough to show that neither window cuts a name off in its lines.
const std::string kLongName(120, 'W');

// ---- the lines over the states of the file ----------------------------------------------------

enum class FileState { Missing, CountZero, One, Many, LongNames };

// One state of one file and all that its window should show. The flag picks the window: transfers
// when true, chat when false.
struct LinesCase {
    std::string name;
    bool transactions;
    FileState state;
    std::vector<std::string> lines;
    // Compared only when the list is enabled, so the cases that end in "<NONE>" leave it empty.
    std::vector<std::int32_t> data;
    std::string label;
    bool listEnabled;
    std::string buttons;
};

class ReviewLines : public ReviewConsoleTest, public testing::WithParamInterface<LinesCase> {};

// Writes the file for the case, opens the matching window and compares lines, places, label,
// buttons and caption before anything is selected. The same records serve each state, so the cases
// differ only in how many of them reach the file.
TEST_P(ReviewLines, ShowNewestFirstWithPlacesAndCount) {
    const LinesCase& c = GetParam();
    const std::vector<clsTransaction> transfers = {
        Transfer("Ann", "Annika", "Bob", "Bobby", "Gave 10 Gold"),
        Transfer("Carl", "Carlos", "STORE", "STORE", "Purchased the item Sword (A)"),
        Transfer("Bob", "Bobby", "Ann", "Annika", "Gave the item Ring")};
    const std::vector<vx::clsBaseMessage> chat = {ChatLine("Ann", "Annika", "Annika -- \"hello\""),
                                                  ChatLine("Bob", "Bobby", "Bobby -- \"hi\""),
                                                  ChatLine("Carl", "Carlos", "Carlos -- \"bye\"")};
    switch (c.state) {
    // Nothing is written, so the window has to cope with a file that does not exist. The next
    // state differs in that the file is there but holds no records.
    case FileState::Missing:
        break;
    case FileState::CountZero:
        c.transactions ? WriteTransfers({}) : WriteChat({});
        break;
    case FileState::One:
        c.transactions ? WriteTransfers({transfers[0]}) : WriteChat({chat[0]});
        break;
    case FileState::Many:
        c.transactions ? WriteTransfers(transfers) : WriteChat(chat);
        break;
    case FileState::LongNames:
        c.transactions ? WriteTransfers({Transfer(kLongName, kLongName, "Bob", "Bobby", "Gave 1 Gold")})
                       : WriteChat({ChatLine(kLongName, kLongName, "x")});
        break;
    }
    c.transactions ? OpenTransactionsWindow() : OpenMessagesWindow();
    FrmReviewList* w = c.transactions ? TransactionsWindow() : MessagesWindow();
    // Stops the test here if no window was opened, because the lines below dereference the
    // pointer.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Lines(*w), c.lines);
    // The "<NONE>" line has item data too, but it stands for no record, so nothing is expected of
    // its value.
    if (c.listEnabled) {
        EXPECT_EQ(Data(*w), c.data);
    }
    EXPECT_EQ(w->lblNumber.Caption(), c.label);
    EXPECT_EQ(w->lstRecords.Enabled(), c.listEnabled);
    EXPECT_EQ(ButtonStates(*w), c.buttons);
    EXPECT_EQ(w->Caption(), c.transactions ? "Review Transactions" : "Review Messages");
    EXPECT_EQ(w->MdiParent(), &MainWindow());
}

// The start of each transfer line: the time followed by a dash. The time has to agree with the one
// that Transfer puts into its records.
const std::string kT = "3/14/2026 3:09:26 PM -- ";
// Ends in an open parenthesis because a chat line continues with the user's name, as in "(Bob) --
// new".
const std::string kM = "3/14/2026 3:10:00 PM (";

// In the Many cases the records are written as Ann, Carl, Bob or Ann, Bob, Carl and listed in
// reverse, with the places 3, 2, 1. Chat lines add only the user's name: the character names shown
// come from the message text itself, as the long name case with its bare "x" makes plain. The
// label keeps its plural for one record.
INSTANTIATE_TEST_SUITE_P(
    States, ReviewLines,
    testing::ValuesIn(std::vector<LinesCase>{
        {"TransactionsNoFile", true, FileState::Missing, {"<NONE>"}, {}, "0 Transactions", false, "000001"},
        {"TransactionsCountZero",
         true,
         FileState::CountZero,
         {"<NONE>"},
         {},
         "0 Transactions",
         false,
         "000001"},
        {"TransactionsOne",
         true,
         FileState::One,
         {kT + "Ann (Annika) Gave 10 Gold Bob (Bobby)"},
         {1},
         "1 Transactions",
         true,
         "111001"},
        {"TransactionsMany",
         true,
         FileState::Many,
         {kT + "Bob (Bobby) Gave the item Ring Ann (Annika)",
          kT + "Carl (Carlos) Purchased the item Sword (A) STORE (STORE)",
          kT + "Ann (Annika) Gave 10 Gold Bob (Bobby)"},
         {3, 2, 1},
         "3 Transactions",
         true,
         "111001"},
        {"TransactionsLongNames",
         true,
         FileState::LongNames,
         {kT + kLongName + " (" + kLongName + ") Gave 1 Gold Bob (Bobby)"},
         {1},
         "1 Transactions",
         true,
         "111001"},
        {"MessagesNoFile", false, FileState::Missing, {"<NONE>"}, {}, "0 Messages", false, "000001"},
        {"MessagesCountZero", false, FileState::CountZero, {"<NONE>"}, {}, "0 Messages", false, "000001"},
        {"MessagesOne",
         false,
         FileState::One,
         {kM + "Ann) -- Annika -- \"hello\""},
         {1},
         "1 Messages",
         true,
         "111001"},
        {"MessagesMany",
         false,
         FileState::Many,
         {kM + "Carl) -- Carlos -- \"bye\"", kM + "Bob) -- Bobby -- \"hi\"",
          kM + "Ann) -- Annika -- \"hello\""},
         {3, 2, 1},
         "3 Messages",
         true,
         "111001"},
        {"MessagesLongNames",
         false,
         FileState::LongNames,
         {kM + kLongName + ") -- x"},
         {1},
         "1 Messages",
         true,
         "111001"},
    }),
    vxtest::ParamName());

// ---- selection, the window's own copy, opening -------------------------------------------------

TEST_F(ReviewConsoleTest, SelectingTheTopLineShowsTheNewestRecordAndOffersTheBan) {
    WriteTransfers({Transfer("Ann", "Annika", "Bob", "Bobby", "A"),
                    Transfer("Bob", "Bobby", "Ann", "Annika", "B"),
                    Transfer("Carl", "Carlos", "Ann", "Annika", "C")});
    OpenTransactionsWindow();
    FrmReviewList& w = *TransactionsWindow();
    // With records listed but none selected the ban has no target, so its button is off until the
    // first selection.
    EXPECT_FALSE(w.cmdCommand[FrmReviewList::kBanSelected].Enabled());
    w.lstRecords.SetListIndex(0);
    EXPECT_EQ(w.txtRecord.Text(), "C");
    EXPECT_TRUE(w.cmdCommand[FrmReviewList::kBanSelected].Enabled());
    w.lstRecords.SetListIndex(2);
    EXPECT_EQ(w.txtRecord.Text(), "A");
}

// The file starts with one line and one more waits in memory. Opening has to save the waiting line
// and then list both.
TEST_F(ReviewConsoleTest, OpeningAppendsWhatWaitsAndLaterRecordsDoNotMoveTheLines) {
    WriteChat({ChatLine("Ann", "Annika", "first")});
    BoardRecords().MonitoredMessages.Add(ChatLine("Bob", "Bobby", "waiting"));
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    EXPECT_EQ(w.lstRecords.ListCount(), 2);
    EXPECT_EQ(BoardRecords().MonitoredMessages.Count(), 0) << "written to the file";
    // A line recorded and saved while the window is open changes neither its lines nor its ids.
    BoardRecords().MonitoredMessages.Add(ChatLine("Carl", "Carlos", "later"));
    // Asserted because the rest proves something only if the third line really reached the file
    // while the window still shows two.
    ASSERT_TRUE(monWriteMessageFile());
    // The top line still leads to "waiting", the newest record at the time of opening, and not to
    // the newer one now in the file.
    w.lstRecords.SetListIndex(0);
    EXPECT_EQ(w.txtRecord.Text(), "waiting");
    EXPECT_EQ(w.lblNumber.Caption(), "2 Messages");
    // Opening again only brings the same window forward.
    OpenMessagesWindow();
    // Comparing addresses shows that no second window took the place of the first.
    EXPECT_EQ(MessagesWindow(), &w);
    EXPECT_EQ(w.lstRecords.ListCount(), 2);
}

// No file exists beforehand, so opening has to create it from the transfers in memory before it
// can list them.
TEST_F(ReviewConsoleTest, TransfersRecordedBeforeOpeningAreWrittenAndListed) {
    BoardRecords().RecordedTransfers.Add(Transfer("Ann", "Annika", "Bob", "Bobby", "Gave 5 Gold"));
    OpenTransactionsWindow();
    EXPECT_EQ(TransactionsWindow()->lstRecords.List(0), kT + "Ann (Annika) Gave 5 Gold Bob (Bobby)");
    EXPECT_TRUE(std::filesystem::exists(FilePath(kTransactionsFileName)));
}

// The file holds nothing but the number -4. The window must still open, with an empty list, and
// the log has to name the function that read the file.
TEST_F(ReviewConsoleTest, ADamagedFileIsReportedAndListsNothing) {
    WriteBytes(kTransactionsFileName, vxtest::FileBytesBuilder().Long(-4));
    OpenTransactionsWindow();
    FrmReviewList& w = *TransactionsWindow();
    EXPECT_EQ(Lines(w), std::vector<std::string>{"<NONE>"});
    EXPECT_NE(ErrorLogText().find("monReadTransactionsFile"), std::string::npos) << ErrorLogText();
}

// 40000 lies above 32767, the largest signed 16-bit number, so a count, index or place kept in
// such a type would overflow here.
TEST_F(ReviewConsoleTest, MoreLinesThanASixteenBitCountAreListedWithTheirPlaces) {
    constexpr int kCount = 40000;
    std::vector<vx::clsBaseMessage> lines(kCount, ChatLine("Ann", "Annika", "x"));
    lines.back().Message = "last";
    WriteChat(lines);
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    ASSERT_EQ(w.lstRecords.ListCount(), kCount);
    EXPECT_EQ(w.lblNumber.Caption(), "40000 Messages");
    EXPECT_EQ(w.lstRecords.ItemData(0), kCount);
    // The bottom line, index 39999, carries place 1, the oldest record.
    EXPECT_EQ(w.lstRecords.ItemData(kCount - 1), 1);
    w.lstRecords.SetListIndex(0);
    EXPECT_EQ(w.txtRecord.Text(), "last");
}

// ---- the searches -------------------------------------------------------------------------------

struct SearchCase {
    // A search, the answer typed into its box and the outcome. The flags choose the window and
    // which of the two names is compared.
    std::string name;
    bool transactions;
    bool byCharacter;
    std::string answer; // "" answers the box with nothing
    int line;           // the line selected afterwards, -1 none
    // The message boxes expected after the search. The prompt of the input box is recorded
    // separately and does not count here.
    std::vector<std::string> boxes;
};

class ReviewSearch : public ReviewConsoleTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(ReviewSearch, FindsTheOldestRecordWhoseNameBeginsWithTheAnswer) {
    const SearchCase& c = GetParam();
    // Oldest first: place 1 is the bottom line (line 3 of 4).
    WriteTransfers(
        {Transfer("Dora", "Delphine", "Ann", "Annabel", "1"), Transfer("Anna", "Annika", "Bob", "Bobby", "2"),
         Transfer("Bob", "Bobby", "Xander", "Xeno", "3"), Transfer("Anne", "Annie", "Bob", "Bobby", "4")});
    // Both files are written in every case, with the same sources and speakers in the same order,
    // so the two windows can be compared by place.
    WriteChat({ChatLine("Dora", "Delphine", "1"), ChatLine("Anna", "Annika", "2"),
               ChatLine("Bob", "Bobby", "3"), ChatLine("Anne", "Annie", "4")});
    c.transactions ? OpenTransactionsWindow() : OpenMessagesWindow();
    FrmReviewList& w = c.transactions ? *TransactionsWindow() : *MessagesWindow();
    // Queues the text that the input box will return when the button is clicked.
    inputs = {c.answer};
    w.cmdCommand[c.byCharacter ? FrmReviewList::kSearchCharacter : FrmReviewList::kSearchUser].RaiseClick();
    EXPECT_EQ(inputPrompts, std::vector<std::string>{c.byCharacter ? "Name of Character?" : "Name of User?"});
    EXPECT_EQ(w.lstRecords.ListIndex(), c.line);
    EXPECT_EQ(boxes.Prompts(), c.boxes);
    // Skipped for searches that found nothing, since there is no line to find again.
    if (c.line >= 0) {
        // The same search again finds the same record.
        inputs = {c.answer};
        // Clears the selection, so that a search that did nothing could not pass on the result of
        // the first one.
        w.lstRecords.SetListIndex(-1);
        w.cmdCommand[c.byCharacter ? FrmReviewList::kSearchCharacter : FrmReviewList::kSearchUser]
            .RaiseClick();
        EXPECT_EQ(w.lstRecords.ListIndex(), c.line);
        EXPECT_EQ(w.txtRecord.Text(),
                  w.Entries()[static_cast<std::size_t>(w.lstRecords.ItemData(c.line)) - 1].detail);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReviewSearch,
    testing::ValuesIn(std::vector<SearchCase>{
        // Transfers match either side: the destination "Annabel" of place 1 is the oldest.
        {"TransferCharacterEitherSideOldestWins", true, true, "ann", 3, {}},
        {"TransferCharacterLetterCase", true, true, "XEN", 1, {}},
        {"TransferUser", true, false, "bOb", 2, {}},
        {"TransferOnlyInsideDoesNotMatch", true, true, "nni", -1, {"Character not found!"}},
        {"TransferNameShorterThanAnswer", true, false, "Bobby", -1, {"User not found!"}},
        {"TransferEmptyCharacterSaysNothing", true, true, "", -1, {}},
        {"TransferEmptyUserSaysNotFound", true, false, "", -1, {"User not found!"}},
        {"MessageCharacterOldestWins", false, true, "ANNI", 2, {}},
        {"MessageUser", false, false, "anne", 0, {}},
        {"MessageNoMatch", false, false, "Zed", -1, {"User not found!"}},
        {"MessageEmptyCharacterSaysNothing", false, true, "", -1, {}},
        {"MessageEmptyUserSaysNotFound", false, false, "", -1, {"User not found!"}},
    }),
    vxtest::ParamName());

// ---- bans ----------------------------------------------------------------------------------------

TEST_F(ReviewConsoleTest, ATransferBansItsSourceAndReportsTheStoreWithoutAnId) {
    // Only Ann is registered. STORE has no record, so the second half of the ban has no id to work
    // with and must end in the error box.
    Register("Ann", "10.1.1.1");
    WriteTransfers({Transfer("Ann", "Annika", "STORE", "STORE", "Sold the item Ring")});
    OpenTransactionsWindow();
    FrmReviewList& w = *TransactionsWindow();
    w.lstRecords.SetListIndex(0);
    // Ban the source? Yes. Ban "Ann"? Yes. Ban the destination? Yes.
    boxes.answers = {forms::vbYes, forms::vbYes, forms::vbOK, forms::vbYes, forms::vbOK};
    // The reason typed for Ann, which has to arrive in her ban record below.
    inputs = {"duping"};
    w.cmdCommand[FrmReviewList::kBanSelected].RaiseClick();
    // Five boxes match the five queued answers: three questions answered Yes and two notices
    // answered OK. A box more or less would shift the later answers onto the wrong prompts.
    EXPECT_EQ(boxes.Prompts(),
              (std::vector<std::string>{"Ban the source user Ann?", "Ban \"Ann\" from the Server?",
                                        "Source user has been banned!", "Ban the destination user STORE?",
                                        "Error!  ID for User STORE not found!"}));
    // The reason is asked for only once, because the ban of STORE fails before it gets that far.
    EXPECT_EQ(inputPrompts, std::vector<std::string>{"Enter Reason (if any)"});
    ASSERT_TRUE(UserRecords().BannedUsers.Contains("ID-Ann"));
    // Compares the whole record, so the address given at registration has to be carried into the
    // ban along with name, reason and id.
    EXPECT_EQ(UserRecords().BannedUsers.Item("ID-Ann"), (BannedUser{"Ann", "duping", "ID-Ann", "10.1.1.1"}));
    EXPECT_EQ(w.lstRecords.ListCount(), 1) << "a ban leaves the list";
}

TEST_F(ReviewConsoleTest, ATransferBansOnlyTheDestinationWhenTheSourceIsDeclined) {
    // Both parties are registered, so the only thing that keeps Ann from being banned is the
    // refusal.
    Register("Ann");
    Register("Bob");
    WriteTransfers({Transfer("Ann", "Annika", "Bob", "Bobby", "Gave 3 Gold")});
    OpenTransactionsWindow();
    FrmReviewList& w = *TransactionsWindow();
    w.lstRecords.SetListIndex(0);
    // No to the source, then Yes to the destination, Yes to the ban of Bob and OK to the notice.
    // Declining the first party must not end the dialogue.
    boxes.answers = {forms::vbNo, forms::vbYes, forms::vbYes, forms::vbOK};
    w.cmdCommand[FrmReviewList::kBanSelected].RaiseClick();
    EXPECT_FALSE(IsBanned("ID-Ann"));
    EXPECT_TRUE(IsBanned("ID-Bob"));
    EXPECT_EQ(boxes.Prompts().back(), "Destination user has been banned!");
    EXPECT_EQ(UserRecords().BannedUsers.Item("ID-Bob").Reason, "")
        << "a cancelled reason box bans all the same";
}

// No answers are queued, since the existing ban is found before any question. The reason stays
// "old", so a second attempt does not overwrite the first ban.
TEST_F(ReviewConsoleTest, AnAlreadyBannedUserIsToldAndNothingIsAsked) {
    Register("Ann");
    ASSERT_EQ(AddBan(BannedUser{"Ann", "old", "ID-Ann", ""}), BanResult::Added);
    WriteChat({ChatLine("Ann", "Annika", "hi")});
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    w.lstRecords.SetListIndex(0);
    w.cmdCommand[FrmReviewList::kBanSelected].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"User has already been banned!"});
    EXPECT_EQ(UserRecords().BannedUsers.Item("ID-Ann").Reason, "old");
}

// A chat line has a single party, so the question about source or destination is left out and the
// ban itself is asked at once.
TEST_F(ReviewConsoleTest, AChatLineBansItsSpeakerOrReportsAnUnregisteredOne) {
    Register("Bob");
    WriteChat({ChatLine("Ghost", "Shade", "boo"), ChatLine("Bob", "Bobby", "spam")});
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    w.lstRecords.SetListIndex(0);
    boxes.answers = {forms::vbYes, forms::vbOK};
    inputs = {"spam"};
    w.cmdCommand[FrmReviewList::kBanSelected].RaiseClick();
    EXPECT_EQ(boxes.Prompts(),
              (std::vector<std::string>{"Ban \"Bob\" from the Server?", "User has been banned!"}));
    EXPECT_TRUE(IsBanned("ID-Bob"));

    // Empties the record of the first ban's boxes, so that the check below sees only what the
    // second click brings up.
    boxes.asked.clear();
    w.lstRecords.SetListIndex(1);
    w.cmdCommand[FrmReviewList::kBanSelected].RaiseClick();
    // An unknown speaker is noted in the log without a box, unlike a transfer's unknown
    // destination, which is reported to the operator directly.
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_NE(ErrorLogText().find("No registered user under Ghost"), std::string::npos) << ErrorLogText();
}

// ---- deleting the file ----------------------------------------------------------------------------

TEST_F(ReviewConsoleTest, DecliningTheDeletionReadsTheFileAgainOnce) {
    // Answering No keeps the file but still fills the list from it again. The test selects the
    // older record first, to see that the refill brings the selection back.
    WriteTransfers(
        {Transfer("Ann", "Annika", "Bob", "Bobby", "A"), Transfer("Bob", "Bobby", "Ann", "Annika", "B")});
    OpenTransactionsWindow();
    FrmReviewList& w = *TransactionsWindow();
    w.lstRecords.SetListIndex(1);
    boxes.answer = forms::vbNo;
    w.cmdCommand[FrmReviewList::kDeleteAll].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Delete all previous Transactions?"});
    EXPECT_EQ(boxes.asked[0].title, "Delete File");
    // Two places, not four: the second read replaces the entries instead of adding to them.
    EXPECT_EQ(Data(w), (std::vector<std::int32_t>{2, 1}));
    EXPECT_TRUE(std::filesystem::exists(FilePath(kTransactionsFileName)));
    EXPECT_EQ(w.lstRecords.ListIndex(), 1) << "the selected record stays selected";
    EXPECT_EQ(w.txtRecord.Text(), "A");
}

// Declining the deletion is used here as the way to make an open window read its file again after
// the file has grown.
TEST_F(ReviewConsoleTest, AReadAfterNewRecordsKeepsTheSelectedRecordByItsPlace) {
    WriteChat({ChatLine("Ann", "Annika", "one"), ChatLine("Bob", "Bobby", "two")});
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    // Selects "two", which is place 2 and the top line as long as there are only two records.
    w.lstRecords.SetListIndex(0);
    ASSERT_EQ(w.txtRecord.Text(), "two");
    // Two lines saved meanwhile go on top; the record chosen moves down with its place.
    BoardRecords().MonitoredMessages.Add(ChatLine("Carl", "Carlos", "three"));
    BoardRecords().MonitoredMessages.Add(ChatLine("Dora", "Delphine", "four"));
    ASSERT_TRUE(monWriteMessageFile());
    boxes.answer = forms::vbNo;
    w.cmdCommand[FrmReviewList::kDeleteAll].RaiseClick();
    EXPECT_EQ(Data(w), (std::vector<std::int32_t>{4, 3, 2, 1}));
    EXPECT_EQ(w.lstRecords.ListIndex(), 2);
    EXPECT_EQ(w.txtRecord.Text(), "two");
    EXPECT_TRUE(w.cmdCommand[FrmReviewList::kBanSelected].Enabled());
}

// Follows the file through deletion, the emptied window and a fresh start, to show that no old
// record comes back.
TEST_F(ReviewConsoleTest, DeletingLeavesNoneAndLaterLinesStartANewFile) {
    WriteChat({ChatLine("Ann", "Annika", "old")});
    OpenMessagesWindow();
    FrmReviewList& w = *MessagesWindow();
    w.lstRecords.SetListIndex(0);
    // Confirms that the ban button is on beforehand, so that finding it off after the deletion is
    // a real change.
    ASSERT_TRUE(w.cmdCommand[FrmReviewList::kBanSelected].Enabled());
    boxes.answer = forms::vbYes;
    w.cmdCommand[FrmReviewList::kDeleteAll].RaiseClick();
    // The wording is exact: this prompt writes "messages" with a small letter, while the one for
    // transfers has a capital.
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Delete all previous messages?"});
    EXPECT_FALSE(std::filesystem::exists(FilePath(kMonitoredMessagesFileName)));
    EXPECT_EQ(Lines(w), std::vector<std::string>{"<NONE>"});
    EXPECT_EQ(w.lblNumber.Caption(), "0 Messages");
    // The buttons follow the empty list at once: no ban without a record.
    EXPECT_EQ(ButtonStates(w), "000001");

    // Saved after the deletion, so the writer has to create the file anew, with this as its only
    // record.
    BoardRecords().MonitoredMessages.Add(ChatLine("Bob", "Bobby", "new"));
    ASSERT_TRUE(monWriteMessageFile());
    // The window has to be closed first, because opening it while it is loaded only brings it
    // forward and would not read the new file.
    w.cmdCommand[FrmReviewList::kExit].RaiseClick();
    OpenMessagesWindow();
    EXPECT_EQ(Lines(*MessagesWindow()), std::vector<std::string>{kM + "Bob) -- new"});
}

// ---- the days box ---------------------------------------------------------------------------------

struct DaysCase {
    std::string name;
    bool transactions;
    std::string typed; // "-" leaves the box as it opened
    // The setting expected after Exit, starting from 30.
    std::int32_t stored;
};

class ReviewDays : public ReviewConsoleTest, public testing::WithParamInterface<DaysCase> {};

// Types into the days box, leaves through Exit and reads the setting. The number is stored by
// closing the window this way, with no separate button to save it.
TEST_P(ReviewDays, ExitStoresTheBoxsNumber) {
    const DaysCase& c = GetParam();
    // Both settings start from the same value, so the last check can tell whether a window wrote
    // to the setting of the other.
    Options().TransactionMaxAgeDays = 30;
    Options().MessageMaxAgeDays = 30;
    c.transactions ? OpenTransactionsWindow() : OpenMessagesWindow();
    FrmReviewList& w = c.transactions ? *TransactionsWindow() : *MessagesWindow();
    EXPECT_EQ(w.txtText[0].Text(), "30");
    // The box is disabled for the user, but its text can still be set from code, and Exit reads it
    // all the same.
    EXPECT_FALSE(w.txtText[0].Enabled());
    if (c.typed != "-") w.txtText[0].SetText(c.typed);
    w.cmdCommand[FrmReviewList::kExit].RaiseClick();
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(c.transactions ? Options().TransactionMaxAgeDays : Options().MessageMaxAgeDays, c.stored);
    // The arms are swapped compared with the line above: this is the setting that belongs to the
    // other window, which has to remain 30.
    EXPECT_EQ(c.transactions ? Options().MessageMaxAgeDays : Options().TransactionMaxAgeDays, 30);
}

// Halves go to the nearest even number, so 2.5 becomes 2 and 3.5 becomes 4. Empty or unreadable
// text counts as 0 and is stored, whereas a negative number is not stored and the old 30 stays.
INSTANTIATE_TEST_SUITE_P(Texts, ReviewDays,
                         testing::ValuesIn(std::vector<DaysCase>{
                             {"TransactionsKeptAsOpened", true, "-", 30},
                             {"MessagesKeptAsOpened", false, "-", 30},
                             {"Number", true, "7", 7},
                             {"HalfToEven", false, "2.5", 2},
                             {"HalfUp", false, "3.5", 4},
                             {"EmptyIsZero", false, "", 0},
                             {"TextIsZero", true, "abc", 0},
                             {"NegativeLeavesTheSetting", true, "-3", 30},
                         }),
                         vxtest::ParamName());

// ---- pictures -------------------------------------------------------------------------------------

TEST_F(ReviewConsoleTest, ScreenshotsOfBothReviewWindows) {
    // Fills both files, then takes a picture of each window with its top record selected, so that
    // the record's text and the enabled ban button are in view. The checks cover only that the
    // picture files exist.
    WriteTransfers({Transfer("Ann", "Annika", "Bob", "Bobby", "Gave 10 Gold"),
                    Transfer("Carl", "Carlos", "STORE", "STORE", "Purchased the item Sword (A)")});
    WriteChat(
        {ChatLine("Ann", "Annika", "Annika -- \"hello\""), ChatLine("Bob", "Bobby", "Bobby -- \"hi\"")});
    OpenTransactionsWindow();
    TransactionsWindow()->lstRecords.SetListIndex(0);
    EXPECT_TRUE(
        std::filesystem::exists(forms::input::SaveScreenshot(*TransactionsWindow(), "console_transactions")));
    // Opened while the transactions window is still loaded, so both review windows are open at the
    // same time.
    OpenMessagesWindow();
    MessagesWindow()->lstRecords.SetListIndex(0);
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(*MessagesWindow(), "console_messages")));
}

} // namespace review_list_test
