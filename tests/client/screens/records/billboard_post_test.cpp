/*
 * Tests the two windows that send to the billboard: one posts a bounty, the other a message to a
 * player or to the server. A bounty's wanted and offered texts are first turned into numbers by
 * VerifyValue, whose results 0 and -1 mean not found and ambiguous; after that the free text is
 * checked for the protocol's marks, and then one message is sent and a box confirms it. The tests
 * drive the windows by their boxes and buttons and compare the recorded messages field by field.
 * Dialogs are replaced by hooks that act while the window would be open.
 */
#include "platform/forms/input.hpp"
#include "tests/client/screens/records/billboard_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// Holds a bounty window that is already loaded and a message window that is not. Its own windows
// are separate from those of the billboard, which exists only after Open.
class PostingTest : public vxtest::BillboardTest {
  protected:
    void SetUp() override {
        BillboardTest::SetUp();
        // Both switches are on before the window loads, so it loads in the state of connected
        // internet play.
        users.connected = true;
        users.internetParty = true;
        post.Load();
    }
    void TearDown() override {
        // Tests may close either window themselves, and most do not load the second, so both are
        // asked first. They go before the base takes the main window down.
        if (post.Loaded()) post.Unload();
        if (message.Loaded()) message.Unload();
        BillboardTest::TearDown();
    }
    // The text boxes are not in the order of the parameters: 1 is wanted, 2 offered, 0 the comment
    // and 3 the contact. Kind 0 is an item and 1 is gold.
    void Fill(int wantedKind, const std::string& wanted, int offeredKind, const std::string& offered,
              const std::string& comment = "Need it", const std::string& contact = "me@example.org") {
        post.cmbPost(0).SetListIndex(wantedKind);
        post.txtPost(1).SetText(wanted);
        post.cmbPost(1).SetListIndex(offeredKind);
        post.txtPost(2).SetText(offered);
        post.txtPost(0).SetText(comment);
        post.txtPost(3).SetText(contact);
    }

    vx::screens::FrmBillboardPost post;
    vx::screens::FrmBillboardMessage message;
};

// The result is an item's number or an amount of gold, with 0 for not found and -1 for ambiguous.
// For a unique match the text is replaced by the item's full name; in the other cases it must come
// back unchanged.
struct VerifyCase {
    std::string name;
    int kind;
    std::string text;
    std::int32_t result;
    std::string completed; // the text afterwards
};

class VerifyValues : public PostingTest, public testing::WithParamInterface<VerifyCase> {};

// Items: "Zero" 10, "Long Sword" 11, "Long Bow" 12, "Shield" 13.
TEST_P(VerifyValues, CheckOneValue) {
    const auto& c = GetParam();
    // A copy, because VerifyValue writes the completed name back into its argument and the row
    // itself is constant.
    std::string text = c.text;
    EXPECT_EQ(post.VerifyValue(c.kind, text), c.result);
    EXPECT_EQ(text, c.completed);
}
// "long s" fits just item 11 and becomes "Long Sword"; "Long" fits 11 and 12 and gives -1. Gold
// reads the leading number, so "  75 coins" is 75, and halves go to the even neighbour: 2.5 to 2,
// 3.5 to 4. Gold of -1 yields the same number as the ambiguous code.
INSTANTIATE_TEST_SUITE_P(
    Billboard, VerifyValues,
    testing::Values(VerifyCase{"EmptyIsNotFound", 0, "", 0, ""},
                    VerifyCase{"ExactNameAnyCase", 0, "shield", 13, "Shield"},
                    VerifyCase{"UniquePrefixIsCompleted", 0, "long s", 11, "Long Sword"},
                    VerifyCase{"SharedPrefixIsAmbiguous", 0, "Long", -1, "Long"},
                    VerifyCase{"NoMatch", 0, "Axe", 0, "Axe"}, VerifyCase{"GoldWhole", 1, "250", 250, "250"},
                    VerifyCase{"GoldLeadingBlanksAndTail", 1, "  75 coins", 75, "  75 coins"},
                    VerifyCase{"GoldHalfDownToEven", 1, "2.5", 2, "2.5"},
                    VerifyCase{"GoldHalfUpToEven", 1, "3.5", 4, "3.5"},
                    VerifyCase{"GoldWithoutANumber", 1, "lots", 0, "lots"},
                    VerifyCase{"GoldMinusOne", 1, "-1", -1, "-1"},
                    VerifyCase{"OtherKind", 2, "Shield", 0, "Shield"}),
    vxtest::ParamName{});

TEST_F(PostingTest, TheListsOfferItemAndGold) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(post.cmbPost(i).ListCount(), 2);
        EXPECT_EQ(post.cmbPost(i).List(0), "Item");
        EXPECT_EQ(post.cmbPost(i).List(1), "Gold");
        EXPECT_EQ(post.cmbPost(i).ListIndex(), 0);
    }
    forms::input::SaveScreenshot(post, "billboard_post");
}

// One rejected post and the box it brings up. The contact is not part of the row, so it keeps the
// default from Fill.
struct RefusalCase {
    std::string name;
    int wantedKind;
    std::string wanted;
    int offeredKind;
    std::string offered;
    std::string comment;
    std::string box;
};

class PostRefusals : public PostingTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PostRefusals, KeepTheWindowOpenAndSendNothing) {
    const auto& c = GetParam();
    Fill(c.wantedKind, c.wanted, c.offeredKind, c.offered, c.comment);
    // Goes through the real button, 0 for posting, rather than calling the send function, so its
    // wiring is covered as well.
    forms::input::Click(post.panCommand(0));
    // Has to stop the test on failure, since the next lines read the first box.
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    EXPECT_EQ(gameBoxes.boxes[0].text, c.box);
    // 48 is the exclamation icon with a single OK button.
    EXPECT_EQ(gameBoxes.boxes[0].flags, 48);
    EXPECT_EQ(gameBoxes.boxes[0].title, "Error!");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(post.Loaded());
    // What was typed is left in place, so the user can correct it and post again.
    EXPECT_EQ(post.txtPost(1).Text(), c.wanted);
}
// Gold uses the same two codes as items, so an amount of 0 is answered as not found and -1 as
// ambiguous. The two rows with marks have valid values on both sides, which leaves the comment as
// the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Billboard, PostRefusals,
    testing::Values(
        RefusalCase{"WantedAmbiguous", 0, "Long", 1, "5", "c",
                    "Wanted value ambiguous!  Did you spell the item correctly?"},
        RefusalCase{"WantedNotFound", 0, "Axe", 1, "5", "c",
                    "Wanted value not found!  Did you spell the item correctly?"},
        RefusalCase{"OfferedZeroGold", 0, "Shield", 1, "0", "c",
                    "Offered value not found!  Did you spell the item correctly?"},
        RefusalCase{"OfferedMinusOneGold", 0, "Shield", 1, "-1", "c",
                    "Offered value ambiguous!  Did you spell the item correctly?"},
        RefusalCase{"FieldMarkInTheComment", 0, "Shield", 1, "5", "a~!:b",
                    "Your text may not contain \"~!:\" or \"|||\".  Please change it and post again."},
        RefusalCase{"FrameMarkInTheComment", 0, "Shield", 1, "5", "a|||b",
                    "Your text may not contain \"~!:\" or \"|||\".  Please change it and post again."}),
    vxtest::ParamName{});

TEST_F(PostingTest, ABountyIsSentAsItsFieldsAndTheListAskedAgain) {
    int asked = 0;
    post.OnBountySent = [&] { ++asked; };
    // The amount -20 is neither 0 nor -1, so it is not taken for a failure code. The markup in the
    // comment shows that the text is sent unchanged.
    Fill(0, "long s", 1, "-20", "Wanted <b>badly</b>", "Kay");
    ASSERT_TRUE(post.SendBountyPost());
    // The completed name is not written back into the box.
    EXPECT_EQ(post.txtPost(1).Text(), "long s");
    // After the two command numbers come the wanted kind and number, the offered kind and amount,
    // the comment and the contact. "long s" is sent as item 11, not as a name.
    EXPECT_THAT(Sent(),
                ElementsAre(ElementsAre("27", "23", "0", "11", "1", "-20", "Wanted <b>badly</b>", "Kay")));
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    EXPECT_EQ(gameBoxes.boxes[0],
              (vxtest::RecordingMessageBoxes::Box{"Bounty sent to server!", 64, "Post Bounty"}));
    EXPECT_EQ(asked, 1);
    // Posting leaves the window open; it is button 1 that closes it.
    forms::input::Click(post.panCommand(1));
    EXPECT_FALSE(post.Loaded());
}

TEST_F(PostingTest, TheBillboardAsksForItsBountiesAfterAPost) {
    auto& b = Open();
    // Drops what opening the billboard may have sent, so the count below starts at the post.
    server.sent.clear();
    // Uses the billboard's own window, since that is the one it listens to; the fixture's post
    // window has no link to it.
    b.PostWindow().Load();
    // Wanted is switched to gold, while offered is left on its first entry, Item, which is why
    // "Shield" is accepted there.
    b.PostWindow().cmbPost(0).SetListIndex(1);
    b.PostWindow().txtPost(1).SetText("10");
    b.PostWindow().txtPost(2).SetText("Shield");
    ASSERT_TRUE(b.PostWindow().SendBountyPost());
    // The post comes first and the request for the list second. The check stops the test if the
    // second is missing, because the next line reads it.
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_THAT(Sent()[1], ElementsAre("27", "21"));
    EXPECT_TRUE(b.timLoadBounties.Enabled());
}

// An empty sent list stands for a refusal: the call must return false and nothing may reach the
// server. Either way exactly one box is expected.
struct MessageCase {
    std::string name;
    std::string character;
    std::string user;
    std::string text;
    bool serverPost;
    std::vector<std::string> sent; // empty: refused
    vxtest::RecordingMessageBoxes::Box box;
};

class PostingMessages : public PostingTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(PostingMessages, CheckAndSend) {
    const auto& c = GetParam();
    // The order is character, text, user, unlike the row's. All three are strings, so a swap would
    // compile without complaint.
    EXPECT_EQ(message.modPostMessage(c.character, c.text, c.user, c.serverPost), !c.sent.empty());
    if (c.sent.empty()) {
        EXPECT_TRUE(Sent().empty());
    } else {
        EXPECT_THAT(Sent(), ElementsAre(c.sent));
    }
    EXPECT_THAT(gameBoxes.boxes, ElementsAre(c.box));
    // Holds after a refusal as well as after a send, so the user can go on to another message.
    EXPECT_TRUE(message.panCommand(0).Enabled());
}
// A personal message needs character, user and text, each with its own box when empty. A server
// post skips these checks, so even an empty one goes out, as "27", "27" and the text.
INSTANTIATE_TEST_SUITE_P(
    Billboard, PostingMessages,
    testing::Values(
        MessageCase{
            "Personal",
            "Kay",
            "kay1",
            "Hello",
            false,
            {"27", "26", "Kay", "kay1", "", "Hello"},
            {"Message posted.  If there is a problem, the server will inform you!", 64, "Post Message"}},
        MessageCase{"NoCharacterName",
                    "",
                    "kay1",
                    "Hello",
                    false,
                    {},
                    {"You must enter all, or part of a Character Name!", 48, "Post Message"}},
        MessageCase{"NoUserName",
                    "Kay",
                    "",
                    "Hello",
                    false,
                    {},
                    {"You must enter all, or part of a User Name!", 48, "Post Message"}},
        MessageCase{
            "NoMessage", "Kay", "kay1", "", false, {}, {"You must enter a Message!", 48, "Post Message"}},
        MessageCase{"ServerPostEvenEmpty", "", "", "", true, {"27", "27", ""}, {"Message Posted!", 0, ""}},
        MessageCase{"MarksRefused",
                    "Kay",
                    "kay1",
                    "a~!:b",
                    false,
                    {},
                    {"Your text may not contain \"~!:\" or \"|||\".  Please change it and post again.", 48,
                     "Post Message"}}),
    vxtest::ParamName{});

TEST_F(PostingTest, TheServerMessageModeHidesTheNameBoxes) {
    // Runs inside PostServerMessage in place of the waiting dialog, so the hidden boxes are
    // checked while the window is open, and the click then sends.
    message.RunDialog = [this](forms::Form&) {
        EXPECT_TRUE(message.ServerMode());
        EXPECT_FALSE(message.txtMessage(0).Visible());
        EXPECT_FALSE(message.txtMessage(2).Visible());
        message.txtMessage(1).SetText("Please help");
        forms::input::Click(message.panCommand(0));
    };
    EXPECT_TRUE(message.PostServerMessage());
    EXPECT_THAT(Sent(), ElementsAre(ElementsAre("27", "27", "Please help")));
    // The window closed itself after the send; the test did not unload it.
    EXPECT_FALSE(message.Loaded());
}

TEST_F(PostingTest, AResponseToABountyAddressesItsPoster) {
    vx::clsBounty b;
    b.BountyID = 4;
    b.SourceCharName = "Poster";
    b.SourceUserName = "puser";
    // Replies are kept under the bounty's ID as text, so the key must match BountyID 4.
    vx::RecordReplies().BillboardBounties["4"] = b;
    // Carries nothing but the ID, so the poster's names in the boxes can have come only from the
    // stored bounty.
    vx::clsBounty asked;
    asked.BountyID = 4;
    message.RunDialog = [this](forms::Form&) {
        EXPECT_EQ(message.txtMessage(0).Text(), "Poster");
        EXPECT_EQ(message.txtMessage(2).Text(), "puser");
        EXPECT_EQ(message.txtMessage(1).Text(), "RESPONSE TO YOUR BOUNTY!\r\n");
        forms::input::SaveScreenshot(message, "billboard_message");
        forms::input::Click(message.panCommand(0));
    };
    message.PostResponse(asked);
    // The answer goes out as an ordinary personal message, "27" and "26". The prepared first line,
    // with its line break, is text enough to pass the check for an empty message.
    EXPECT_THAT(Sent(),
                ElementsAre(ElementsAre("27", "26", "Poster", "puser", "", "RESPONSE TO YOUR BOUNTY!\r\n")));
}

} // namespace
