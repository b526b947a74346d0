// Review Billboard and Post Message: the two lists with each entry's id as item data over the
// states of the collections, the selected entry and its author, deletion after the question with
// the selection moved on, the settings boxes filled from and stored into the settings, and the
// administrator's personal message with its addressee.
#include "server/console/frm_server_billboard.hpp"
#include "server/records/billboard_records.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/console/console_review_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace billboard_windows_test {

using namespace vx::server;
using vxtest::ReviewConsoleTest;

// A hundred characters for the user and again for the character make a list line of 5 + 100 + 1 +
// 100 + 1 = 207 characters, which the LongNames case expects back whole, neither cut nor wrapped.
const std::string kLongName(100, 'L');

// The id is built as "ID-" plus the user name, the form the tests expect for users entered through
// Register. A bounty of "Ann" therefore belongs to a registered Ann, while a name nobody
// registered gives an author that cannot be found.
clsBounty Bounty(std::int32_t id, const std::string& user, const std::string& character) {
    clsBounty b;
    b.BountyID = id;
    b.SourceUserName = user;
    b.SourceCharName = character;
    b.QVUID = "ID-" + user;
    b.Wanted = vx::BountyGoods::Gold;
    b.WantedValue = 100;
    b.Offered = vx::BountyGoods::Gold;
    b.OfferedValue = 50;
    b.Time = "3/14/2026";
    return b;
}

// Follows the same "ID-" rule as Bounty, so a message and a bounty of one user name lead to the
// same author.
clsBaseMessage AdminMessage(std::int32_t id, const std::string& user, const std::string& character,
                            const std::string& text) {
    clsBaseMessage m;
    m.MessageID = id;
    m.UserName = user;
    m.CharacterName = character;
    m.QVUID = "ID-" + user;
    m.Message = text;
    m.Time = "3/14/2026";
    return m;
}

// The key is the id in decimal text, so Remove("5") means the bounty with id 5 and not the fifth
// entry. Deletion in the window depends on the same key.
void AddBounty(const clsBounty& b) {
    BillboardRecords().Bounties.Add(b, std::to_string(b.BountyID));
}
void AddAdminMessage(const clsBaseMessage& m) {
    BillboardRecords().ServerMessages.Add(m, std::to_string(m.MessageID));
}

std::vector<std::string> Lines(const forms::ListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.ListCount(); ++i)
        lines.push_back(list.List(i));
    return lines;
}

std::vector<std::int32_t> Data(const forms::ListBox& list) {
    std::vector<std::int32_t> data;
    for (int i = 0; i < list.ListCount(); ++i)
        data.push_back(list.ItemData(i));
    return data;
}

// Tests put their records and settings in place first and call Open afterwards, because the lists
// and boxes are checked as they stand after opening. Open hands out a reference to the window that
// OpenBillboardWindow made, so nothing may use it once that window is gone.
class Billboard : public ReviewConsoleTest {
  protected:
    FrmServerBillboard& Open() {
        OpenBillboardWindow();
        return *BillboardWindow();
    }
};

// ---- the lists over the states of the collections ----------------------------------------------

struct ListsCase {
    std::string name;
    int entries; // bounties and messages each: 0, 1, 3; -1 one of long names
    std::vector<std::string> bountyLines;
    // Compared only when there are entries: the item data of the placeholder line "NONE" is left
    // open.
    std::vector<std::int32_t> bountyIds;
    std::vector<std::string> messageLines;
    std::vector<std::int32_t> messageIds;
};

class BillboardLists : public Billboard, public testing::WithParamInterface<ListsCase> {};

// The ids are spread so that a mix-up shows: bounties get 900, 907, 914 and messages 500000,
// 500001, 500002. Neither a line's index nor the other list's id could pass for the right item
// data.
TEST_P(BillboardLists, ShowOneLinePerEntryWithItsId) {
    const ListsCase& c = GetParam();
    if (c.entries < 0) {
        AddBounty(Bounty(7, kLongName, kLongName));
        AddAdminMessage(AdminMessage(8, kLongName, kLongName, "hi"));
    }
    // With -1 entries this loop does not run, so the long-named pair above stays the only content;
    // with 0 both lists are left empty.
    for (int i = 0; i < c.entries; ++i) {
        const std::string n = std::to_string(i);
        AddBounty(Bounty(900 + i * 7, "User" + n, "Hero" + n));
        AddAdminMessage(AdminMessage(500000 + i, "User" + n, "Hero" + n, "help " + n));
    }
    // Four in every case, whatever the lists hold, so the number in the label can only come from
    // the personal messages and not from either list.
    for (int i = 0; i < 4; ++i) {
        clsPrivateMessage p;
        p.Message.MessageID = 10 + i;
        BillboardRecords().PersonalMessages.Add(p, std::to_string(p.Message.MessageID));
    }
    FrmServerBillboard& w = Open();
    EXPECT_EQ(w.Caption(), "Review Billboard");
    EXPECT_EQ(w.lblLabel[5].Caption(), "There are currently 4 Private Messages in the queue.");
    const auto& bounties = w.lstBillboard[FrmServerBillboard::kBounties];
    const auto& messages = w.lstBillboard[FrmServerBillboard::kMessages];
    EXPECT_EQ(Lines(bounties), c.bountyLines);
    EXPECT_EQ(Lines(messages), c.messageLines);
    // An empty collection still shows one line, "NONE", but its list is disabled so that the
    // placeholder cannot be picked as an entry.
    EXPECT_EQ(bounties.Enabled(), c.entries != 0);
    EXPECT_EQ(messages.Enabled(), c.entries != 0);
    if (c.entries != 0) {
        EXPECT_EQ(Data(bounties), c.bountyIds);
        EXPECT_EQ(Data(messages), c.messageIds);
    }
    EXPECT_FALSE(w.cmdCommand[FrmServerBillboard::kPostToAll].Enabled());
}

INSTANTIATE_TEST_SUITE_P(States, BillboardLists,
                         testing::ValuesIn(std::vector<ListsCase>{
                             {"None", 0, {"NONE"}, {}, {"NONE"}, {}},
                             {"One", 1, {"From Hero0(User0)"}, {900}, {"From Hero0(User0)"}, {500000}},
                             {"Many",
                              3,
                              {"From Hero0(User0)", "From Hero1(User1)", "From Hero2(User2)"},
                              {900, 907, 914},
                              {"From Hero0(User0)", "From Hero1(User1)", "From Hero2(User2)"},
                              {500000, 500001, 500002}},
                             {"LongNames",
                              -1,
                              {"From " + kLongName + "(" + kLongName + ")"},
                              {7},
                              {"From " + kLongName + "(" + kLongName + ")"},
                              {8}},
                         }),
                         vxtest::ParamName());

// ---- selection ------------------------------------------------------------------------------------

TEST_F(Billboard, SelectingShowsTheEntryAndTakesItsRegisteredAuthor) {
    // Only Ann is registered. Ghost, who wrote the message below, is left out on purpose, so the
    // second selection meets an author whose look-up fails.
    Register("Ann");
    AddBounty(Bounty(31, "Ann", "Annika"));
    AddAdminMessage(AdminMessage(41, "Ghost", "Shade", "where am I"));
    FrmServerBillboard& w = Open();
    w.lstBillboard[FrmServerBillboard::kBounties].SetListIndex(0);
    // The expected text comes from the shared formatter over an equal bounty built anew, so the
    // test holds the window to that formatter and not to a fixed wording.
    EXPECT_EQ(w.txtInfo.Text(), vx::modmpGetBountyInfo(Bounty(31, "Ann", "Annika")));
    EXPECT_EQ(w.SelectedUser(), std::optional<std::string>("ID-Ann"));
    // An author who is not registered: the text shows, the failed look-up is reported and the
    // author chosen before stays.
    OpenStatusWindow();
    w.lstBillboard[FrmServerBillboard::kMessages].SetListIndex(0);
    EXPECT_EQ(w.txtInfo.Text(), vx::modmpGetMessageString(AdminMessage(41, "Ghost", "Shade", "where am I")));
    EXPECT_EQ(w.SelectedUser(), std::optional<std::string>("ID-Ann"));
    // Stops the test here when nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(ProcessLines().empty());
    EXPECT_NE(ProcessLines().back().find("ERROR: "), std::string::npos) << ProcessLines().back();
}

// ---- deleting ---------------------------------------------------------------------------------------

struct DeleteCase {
    std::string name;
    // Index into lstBillboard, which also decides the button pressed, the wording of the question
    // and the collection checked afterwards.
    int list;
    int answer;
    // -1 leaves the list without a selection.
    int selected;
    std::vector<std::int32_t> idsAfter;
    int selectedAfter;
};

class BillboardDelete : public Billboard, public testing::WithParamInterface<DeleteCase> {};

// Each case starts from ids 11, 22 and 33 in both collections and checks the list and the records
// separately, because a deletion must reach both and leave them in the same order.
TEST_P(BillboardDelete, RemovesTheSelectedEntryByIdAndMovesTheSelection) {
    const DeleteCase& c = GetParam();
    for (const std::int32_t id : {11, 22, 33}) {
        AddBounty(Bounty(id, "U" + std::to_string(id), "H"));
        AddAdminMessage(AdminMessage(id, "U" + std::to_string(id), "H", "m"));
    }
    FrmServerBillboard& w = Open();
    auto& list = w.lstBillboard[c.list];
    if (c.selected >= 0) list.SetListIndex(c.selected);
    // Set before the click, because the question is asked and answered while RaiseClick is still
    // running.
    boxes.answer = c.answer;
    const bool bounties = c.list == FrmServerBillboard::kBounties;
    w.cmdCommand[bounties ? FrmServerBillboard::kDeleteBounty : FrmServerBillboard::kDeleteMessage]
        .RaiseClick();
    // Expected in every case, so the question comes even when no line is selected; only afterwards
    // does the missing selection leave everything as it was.
    EXPECT_EQ(boxes.Prompts(),
              std::vector<std::string>{bounties ? "Delete Selected Bounty?" : "Delete Selected Message?"});
    EXPECT_EQ(boxes.asked[0].title, bounties ? "Delete Bounty" : "Delete Message");
    EXPECT_EQ(Data(list), c.idsAfter);
    EXPECT_EQ(list.ListIndex(), c.selectedAfter);
    // The collection is walked in its own order and must match the list's item data, which catches
    // a line removed without its record as well as the reverse.
    std::vector<std::int32_t> held;
    if (bounties) {
        for (const clsBounty& b : BillboardRecords().Bounties)
            held.push_back(b.BountyID);
    } else {
        for (const clsBaseMessage& m : BillboardRecords().ServerMessages)
            held.push_back(m.MessageID);
    }
    EXPECT_EQ(held, c.idsAfter);
    // The authors U11, U22 and U33 are never registered, so selecting their entries finds no user.
    // The empty value here does not show that deleting clears an author chosen earlier.
    EXPECT_FALSE(w.SelectedUser().has_value());
}

// The selection keeps its row where it can. Deleting row 1 of 11, 22, 33 leaves 11, 33 with row 1
// now on 33; deleting row 2 leaves rows 0 and 1, so the selection drops to 1. A "no" keeps both
// the entries and the selection.
INSTANTIATE_TEST_SUITE_P(
    Answers, BillboardDelete,
    testing::ValuesIn(std::vector<DeleteCase>{
        {"MiddleBountyNextMovesUp", FrmServerBillboard::kBounties, forms::vbYes, 1, {11, 33}, 1},
        {"LastMessageSelectsTheNewLast", FrmServerBillboard::kMessages, forms::vbYes, 2, {11, 22}, 1},
        {"AnsweredNo", FrmServerBillboard::kBounties, forms::vbNo, 0, {11, 22, 33}, 0},
        {"NothingSelected", FrmServerBillboard::kMessages, forms::vbYes, -1, {11, 22, 33}, -1},
    }),
    vxtest::ParamName());

// Here no row is left to move to, so the index must become -1. The list ends with no lines at all,
// unlike a window opened over an empty collection, which shows "NONE".
TEST_F(Billboard, DeletingTheOnlyLineLeavesNoSelection) {
    AddBounty(Bounty(5, "Ann", "Annika"));
    FrmServerBillboard& w = Open();
    auto& list = w.lstBillboard[FrmServerBillboard::kBounties];
    list.SetListIndex(0);
    boxes.answer = forms::vbYes;
    w.cmdCommand[FrmServerBillboard::kDeleteBounty].RaiseClick();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(BillboardRecords().Bounties.Count(), 0);
}

// The window still lists ids 5 and 6 when 5 leaves the records. Bounty 6 is then first in the
// collection, so a deletion by row would take the wrong one; looking up key "5" fails instead, the
// failure is logged, and only the stale line goes.
TEST_F(Billboard, AnEntryWithdrawnMeanwhileIsReportedAndItsLineGoes) {
    AddBounty(Bounty(5, "Ann", "Annika"));
    AddBounty(Bounty(6, "Bob", "Bobby"));
    FrmServerBillboard& w = Open();
    auto& list = w.lstBillboard[FrmServerBillboard::kBounties];
    list.SetListIndex(0);
    // The player withdraws it while the window is open; the other entry moved to its place.
    BillboardRecords().Bounties.Remove("5");
    OpenStatusWindow();
    boxes.answer = forms::vbYes;
    w.cmdCommand[FrmServerBillboard::kDeleteBounty].RaiseClick();
    EXPECT_EQ(Data(list), std::vector<std::int32_t>{6});
    ASSERT_EQ(BillboardRecords().Bounties.Count(), 1) << "the other entry stays";
    EXPECT_FALSE(ProcessLines().empty());
}

// ---- the settings boxes -----------------------------------------------------------------------------

TEST_F(Billboard, TheSettingsBoxesStartFromTheStoredSettingsAndAllShow) {
    Settings().Billboard = BillboardSettings{"Be nice", 3, 4, 10, 20, 30};
    FrmServerBillboard& w = Open();
    // The boxes do not follow the order of the settings' fields: the message comes first in
    // BillboardSettings but sits in the last box, index 5, after the two post limits and the three
    // day counts.
    const std::vector<std::string> expected = {"3", "4", "10", "20", "30", "Be nice"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.txtData[i].Text(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(w.txtData[i].Visible()) << i;
    }
    EXPECT_TRUE(w.lblLabel[1].Visible());
    EXPECT_TRUE(w.lblLabel[2].Visible());
    // A change to a box is stored at once, so filling the boxes while opening could write
    // half-filled values back. Comparing the whole settings would show that.
    EXPECT_EQ(Settings().Billboard, (BillboardSettings{"Be nice", 3, 4, 10, 20, 30}))
        << "opening changes nothing";
}

struct SettingCase {
    std::string name;
    int box;
    std::string typed;
    // The complete settings and not just the edited field, so a box that writes into a neighbour's
    // field fails too.
    BillboardSettings after;
};

class BillboardSettingsBoxes : public Billboard, public testing::WithParamInterface<SettingCase> {};

TEST_P(BillboardSettingsBoxes, EachChangeIsStoredAtOnce) {
    const SettingCase& c = GetParam();
    Settings().Billboard = BillboardSettings{"Be nice", 3, 4, 10, 20, 30};
    FrmServerBillboard& w = Open();
    // Setting the text is the whole action: no button is pressed and the window is not closed
    // before the settings are compared.
    w.txtData[c.box].SetText(c.typed);
    EXPECT_EQ(Settings().Billboard, c.after);
}

// Numbers are read leniently. "2.5" becomes 2 because halves round to the even number, "12x" gives
// its leading 12, and "abc" or an empty box gives 0 instead of keeping the old value. The
// administrator's message is stored untrimmed, with its spaces at both ends.
INSTANTIATE_TEST_SUITE_P(
    Typed, BillboardSettingsBoxes,
    testing::ValuesIn(std::vector<SettingCase>{
        {"BountyPosts", FrmServerBillboard::kBountyPosts, "7", {"Be nice", 7, 4, 10, 20, 30}},
        {"MessagePostsHalfToEven", FrmServerBillboard::kMessagePosts, "2.5", {"Be nice", 3, 2, 10, 20, 30}},
        {"BountyDaysLeadingNumber", FrmServerBillboard::kBountyDays, "12x", {"Be nice", 3, 4, 12, 20, 30}},
        {"AdminDaysNoNumber", FrmServerBillboard::kAdminMessageDays, "abc", {"Be nice", 3, 4, 10, 0, 30}},
        {"PrivateDaysEmpty", FrmServerBillboard::kPrivateMessageDays, "", {"Be nice", 3, 4, 10, 20, 0}},
        {"AdminMessageAsTyped",
         FrmServerBillboard::kAdminMessage,
         "  Hello all ",
         {"  Hello all ", 3, 4, 10, 20, 30}},
    }),
    vxtest::ParamName());

// ---- Post Message -------------------------------------------------------------------------------------

class PostMessage : public Billboard {
  protected:
    // Send Message shows its window modally, so the test's click does not return until that window
    // closes. This handler acts from inside that wait: it copies what the window offers into the
    // members for later checks, then types and presses one button per call.
    void SetUp() override {
        Billboard::SetUp();
        // The Post Message window: note what it offers, type, press a button.
        otherModal = [this] {
            for (forms::Form* form : forms::Forms()) {
                auto* post = dynamic_cast<FrmServerBillboardPost*>(form);
                // Other forms, the billboard among them, are open at the same time and must be
                // passed over.
                if (!post || !post->Visible()) continue;
                ++shown;
                offered = Lines(post->cmbUser);
                chosen = post->cmbUser.ListIndex();
                startText = post->txtMessage.Text();
                if (typed) post->txtMessage.SetText(*typed);
                // With no presses listed it leaves by Exit, since a window nobody closes would
                // keep the modal call waiting.
                post->cmdCommand[presses.empty() ? FrmServerBillboardPost::kExit : presses.front()]
                    .RaiseClick();
                if (!presses.empty()) presses.erase(presses.begin());
                // Prepared for a further call: if the first post is refused and the window stays,
                // the next round types this text.
                typed = "a second try";
                // Leaves the loop at once, because the click may have closed the form and changed
                // the collection being walked.
                return;
            }
        };
    }
    // Inside this class the name hides the namespace's Lines for list boxes, so the fixture and
    // its tests reach only this combo box version unless they qualify the other.
    static std::vector<std::string> Lines(const forms::ComboBox& combo) {
        std::vector<std::string> lines;
        for (int i = 0; i < combo.ListCount(); ++i)
            lines.push_back(combo.List(i));
        return lines;
    }
    int shown = 0;
    std::vector<std::string> offered;
    // Neither a row nor the -1 of an empty selection, so a handler that never ran cannot be taken
    // for a result.
    int chosen = -2;
    std::string startText;
    // Left unset, the window keeps its starting text; an empty string is different and clears the
    // box.
    std::optional<std::string> typed;
    // Button indexes in the order of pressing, one used up at each call.
    std::vector<int> presses;
    std::string shotPath;
};

TEST_F(PostMessage, WithoutASelectionItOffersEveryUserAndChoosesTheFirst) {
    Register("Ann");
    Register("Bob");
    FrmServerBillboard& w = Open();
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(startText, "Text1");
    EXPECT_TRUE(BillboardRecords().PersonalMessages.Count() == 0) << "E&xit posts nothing";
}

// Bob is registered second, so his row is 1. The default choice would be row 0, which makes the 1
// proof that the selected entry's author was used.
TEST_F(PostMessage, TheSelectedEntrysAuthorIsTheAddresseeAndTheMessageIsTheAdministrators) {
    Register("Ann");
    Register("Bob");
    AddAdminMessage(AdminMessage(41, "Bob", "Bobby", "help"));
    FrmServerBillboard& w = Open();
    w.lstBillboard[FrmServerBillboard::kMessages].SetListIndex(0);
    typed = "Fixed it";
    presses = {FrmServerBillboardPost::kPost};
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Message Sent to Bob!"});
    EXPECT_EQ(boxes.asked[0].title, "Send Message");
    ASSERT_EQ(BillboardRecords().PersonalMessages.Count(), 1);
    // The collection counts from 1, so this is the first and only message.
    const clsPrivateMessage& sent = BillboardRecords().PersonalMessages.Item(1);
    EXPECT_EQ(sent.DestCharName, "X");
    EXPECT_EQ(sent.DestUsername, "Bob");
    EXPECT_EQ(sent.DestCharQVUID, "ID-Bob");
    EXPECT_EQ(sent.Message.UserName, "#SERVER ADMINISTRATOR#");
    EXPECT_EQ(sent.Message.CharacterName, "");
    EXPECT_EQ(sent.Message.QVUID, "");
    EXPECT_EQ(sent.Message.Message, "Fixed it");
    EXPECT_TRUE(BillboardRecords().PersonalMessages.Contains(std::to_string(sent.Message.MessageID)));
}

// Two presses of Post: the first meets the empty text and is refused, the second sends the text
// the handler typed meanwhile. Two prompts but one stored message show that the refused try left
// nothing behind.
TEST_F(PostMessage, AnEmptyMessageIsRefusedAndTheWindowStays) {
    Register("Ann");
    FrmServerBillboard& w = Open();
    typed = "";
    presses = {FrmServerBillboardPost::kPost, FrmServerBillboardPost::kPost};
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_EQ(boxes.Prompts(),
              (std::vector<std::string>{"You must enter a message!", "Message Sent to Ann!"}));
    EXPECT_EQ(boxes.asked[0].title, "Post Message");
    ASSERT_EQ(BillboardRecords().PersonalMessages.Count(), 1);
    EXPECT_EQ(BillboardRecords().PersonalMessages.Item(1).Message.Message, "a second try");
}

// Both users show as "Ann", so only the id tells them apart. The bounty's user name "Ann-2" is
// chosen to yield "ID-Ann-2", the twin's id; a search by name would stop at the first Ann, in row
// 0.
TEST_F(PostMessage, TwoUsersOfOneNameEachGetTheirOwn) {
    Register("Ann");
    vx::server::RegisteredUser twin;
    twin.Name = "Ann";
    twin.QVUID = "ID-Ann-2";
    UserRecords().RegisteredUsers.Add(twin, twin.QVUID);
    AddBounty(Bounty(3, "Ann-2", "Twin"));
    FrmServerBillboard& w = Open();
    w.lstBillboard[FrmServerBillboard::kBounties].SetListIndex(0);
    typed = "to the second Ann";
    presses = {FrmServerBillboardPost::kPost};
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(BillboardRecords().PersonalMessages.Count(), 1);
    EXPECT_EQ(BillboardRecords().PersonalMessages.Item(1).DestCharQVUID, "ID-Ann-2");
}

// Without a possible addressee neither the window nor a message box may appear.
TEST_F(PostMessage, NoRegisteredUserShowsNothing) {
    FrmServerBillboard& w = Open();
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(boxes.asked.empty());
}

// ---- pictures -----------------------------------------------------------------------------------------

TEST_F(PostMessage, ScreenshotsOfBothWindows) {
    Register("Ann");
    Register("Bob");
    AddBounty(Bounty(31, "Ann", "Annika"));
    AddAdminMessage(AdminMessage(41, "Bob", "Bobby", "The door on level 2 will not open."));
    Settings().Billboard = BillboardSettings{"Welcome, adventurers", 3, 4, 10, 20, 30};
    FrmServerBillboard& w = Open();
    w.lstBillboard[FrmServerBillboard::kMessages].SetListIndex(0);
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(w, "console_billboard")));
    // Replaces the handler from SetUp before the click, because the picture has to be taken while
    // the modal window is up. It still ends with Exit, so that the click below can return.
    otherModal = [this] {
        for (forms::Form* form : forms::Forms())
            if (auto* post = dynamic_cast<FrmServerBillboardPost*>(form); post && post->Visible()) {
                post->txtMessage.SetText("The door is fixed.");
                shotPath = forms::input::SaveScreenshot(*post, "console_post_message");
                post->cmdCommand[FrmServerBillboardPost::kExit].RaiseClick();
                return;
            }
    };
    w.cmdCommand[FrmServerBillboard::kSendMessage].RaiseClick();
    EXPECT_TRUE(std::filesystem::exists(shotPath));
}

} // namespace billboard_windows_test
