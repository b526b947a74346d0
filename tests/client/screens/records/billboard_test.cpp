/*
 * Drives the billboard form through its commands, list selections and timers, and checks what it
 * lists, asks and sends. In local play the lines come from the bounty table and the news files. In
 * a connected party the form sends requests, and its timers move replies from the shared
 * RecordReplies caches into the lists; the tests put those replies there themselves and tick the
 * timers by hand. Each list line must stay tied to its own entry while entries arrive or are
 * deleted. Message box answers are queued before the command that asks.
 */
#include "client/data/data_paths.hpp"
#include "client/data/system_identity.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/story_news.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/records/billboard_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

using testing::ElementsAre;
using vx::screens::BillboardCommand;
using vxtest::BillboardTest;
using vxtest::Bounty;

constexpr int kYes = 6;
constexpr int kNo = 7;

struct LineCase {
    std::string name;
    vx::BountyRecord bounty;
    std::string line;
};

class LocalBountyLines : public BillboardTest, public testing::WithParamInterface<LineCase> {};

// The wanted kind chooses the opening words: 0 seeks an item, 1 names a kill and its level, 2 asks
// for a companion to be brought. An offered item with 50 gold ends in "and gold", but an offer of
// kind 2 is gold already and says so once. An ID that the rules do not know becomes
// "<!unavailable!>" and the line is still shown.
TEST_P(LocalBountyLines, NameWhatIsWantedAndOffered) {
    Post({GetParam().bounty});
    auto& b = Open();
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre(GetParam().line));
    EXPECT_EQ(b.lblBounties.Caption(), "There is 1 bounty");
    EXPECT_TRUE(b.RTVListBounties.Enabled());
}
INSTANTIATE_TEST_SUITE_P(
    Billboard, LocalBountyLines,
    testing::Values(LineCase{"KillOnALevelForAnItemAndGold", vxtest::Bounty(1, 102, 0, 13, 50, "t", 3),
                             "Kill Wolf on lev 3, offering a Shield and gold."},
                    LineCase{"ItemForACompanion", vxtest::Bounty(0, 11, 1, 103, 0),
                             "Seeking Long Sword, offering one Ogre"},
                    LineCase{"BringForGoldNeverAddsAndGold", vxtest::Bounty(2, 101, 2, 0, 75),
                             "Return with Rat, offering Gold."},
                    LineCase{"UnavailableKinds", vxtest::Bounty(0, 99, 1, 999, 0),
                             "Seeking <!unavailable!>, offering one <!unavailable!>"},
                    LineCase{"UnavailableMonsterAndItem", vxtest::Bounty(1, 999, 0, 99, 0, "t", 2),
                             "Kill <!unavailable!> on lev 2, offering a <!unavailable!>"},
                    LineCase{"ReturnUnavailable", vxtest::Bounty(2, 999, 2, 0, 0),
                             "Return with <!unavailable!>, offering Gold."}),
    vxtest::ParamName{});

// Local play has no messages and needs no server, so the message list is hidden and nothing is
// sent. The "<NONE>" line is not a bounty, and the disabled list keeps it from being chosen.
TEST_F(BillboardTest, AnEmptyTableShowsNoneInADisabledList) {
    auto& b = Open();
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("<NONE>"));
    EXPECT_FALSE(b.RTVListBounties.Enabled());
    EXPECT_EQ(b.lblBounties.Caption(), "There are 0 bounties");
    EXPECT_FALSE(b.RTVListMessages.Visible());
    EXPECT_TRUE(b.imgCommand(7).Visible());
    EXPECT_FALSE(b.imgCommand(5).Visible());
    EXPECT_TRUE(Sent().empty());
    forms::input::SaveScreenshot(b, "billboard_empty");
}

TEST_F(BillboardTest, AClickShowsTheTextAndWhoCompletedIt) {
    auto claimed = Bounty(1, 101, 2, 0, 10, "Slay the rat.", 2);
    claimed.ClaimedBy = "Zed";
    Post({claimed, Bounty(0, 11, 2, 0, 10, "Find a <b>sword</b>.")});
    auto& b = Open();
    EXPECT_EQ(b.RTVListTextInfo.Text(), "Find a <b>sword</b>."); // line 0 is chosen on entry
    b.RTVListBounties.SetListIndex(1);
    EXPECT_EQ(b.RTVListTextInfo.Text(), "Slay the rat.\r\n\r\nAlready completed by Zed");
    forms::input::SaveScreenshot(b, "billboard_bounties");
}

// The table starts as new, old with "old" selected at index 1. The bounty added during the
// question makes it extra, new, old, so deleting by the remembered index would remove "new". The
// command has to find the bounty it asked about.
TEST_F(BillboardTest, DeletingAsksAndRemovesTheBountyAskedAbout) {
    Post({Bounty(0, 11, 2, 0, 10, "old"), Bounty(0, 12, 2, 0, 10, "new")});
    auto& b = Open();
    b.RTVListBounties.SetListIndex(1); // "old"
    // While the question is open another bounty comes to the head of the table.
    gameBoxes.onQuestion = [] {
        auto extra = vxtest::Bounty(0, 13, 2, 0, 1, "extra");
        vx::qvAddBountyEntry(extra);
    };
    gameBoxes.answers = {kYes};
    b.Command(BillboardCommand::DeleteBounty);
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    EXPECT_EQ(gameBoxes.boxes[0].text, "Are you sure you want to delete this bounty?");
    EXPECT_EQ(gameBoxes.boxes[0].title, "Delete Bounty");
    EXPECT_EQ(gameBoxes.boxes[0].flags, 36);
    const auto& table = vx::Bounties().BountyTable;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Text, "extra");
    EXPECT_EQ(table[1].Text, "new");
    EXPECT_EQ(Lines(b.RTVListBounties).size(), 2u);
    EXPECT_EQ(b.RTVListTextInfo.Text(), "");
    // Emptying the state in memory and reading the file back shows that the deletion was saved,
    // including the bounty that arrived during the question.
    vx::ResetBountyState();
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    EXPECT_EQ(vx::Bounties().BountyTable.size(), 2u);
}

TEST_F(BillboardTest, DecliningTheDeletionKeepsTheBounty) {
    Post({Bounty(0, 11, 2, 0, 10, "kept")});
    auto& b = Open();
    // No line is selected here because the first one is already chosen when the form opens.
    gameBoxes.answers = {kNo};
    b.Command(BillboardCommand::DeleteBounty);
    EXPECT_EQ(vx::Bounties().BountyTable.size(), 1u);
    EXPECT_FALSE(vx::Bounties().Empty());
}

// A random bounty must not appear while the player is answering, so the generator returns 0 during
// the question. Holds must be back at 0 afterwards, or the generator would stay blocked.
TEST_F(BillboardTest, TheGeneratorWaitsWhileAQuestionIsOpen) {
    Post({Bounty(0, 11, 2, 0, 10, "kept")});
    auto& b = Open();
    // Starts at a value other than the expected 0, so the check also fails if the hook never runs.
    int generated = -2;
    gameBoxes.onQuestion = [&] { generated = vx::qvGenerateBounty(); };
    gameBoxes.answers = {kNo};
    b.Command(BillboardCommand::DeleteBounty);
    EXPECT_EQ(generated, 0);
    EXPECT_EQ(vx::BountyGenerator().Holds, 0);
}

class LocalNews : public BillboardTest {
  protected:
    // Entries are numbered from 1 in the order written, so the highest number is the newest. A
    // failed assertion leaves only this helper, and the calling test goes on.
    static void WriteNews(int count) {
        for (int i = 1; i <= count; ++i) {
            std::string text = "News number " + std::to_string(i);
            ASSERT_TRUE(vx::qvWriteNewsEntry(text));
        }
    }
};

TEST_F(LocalNews, ComeNewestFirstOneATick) {
    WriteNews(5);
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    EXPECT_EQ(b.BillboardMode(), 1);
    EXPECT_EQ(b.lblBounties.Caption(), "There are 5 news entries.");
    EXPECT_TRUE(b.lblLoading.Visible());
    EXPECT_TRUE(b.imgCommand(6).Visible());
    EXPECT_FALSE(b.imgCommand(4).Visible());
    while (forms::input::Tick(b.timLoadNews)) {
    }
    std::vector<int> order;
    for (int i = 0; i < b.RTVListBounties.ListCount(); ++i)
        order.push_back(b.RTVListBounties.ItemData(i));
    EXPECT_THAT(order, ElementsAre(5, 4, 3, 2, 1));
    EXPECT_FALSE(b.lblLoading.Visible());
    EXPECT_FALSE(b.timLoadNews.Enabled());
    b.RTVListBounties.SetListIndex(3);
    EXPECT_EQ(b.RTVListTextInfo.Text(), vx::qvReadNewsEntry(2));
    forms::input::SaveScreenshot(b, "billboard_news");
    b.Command(BillboardCommand::ShowRandomBounties);
    EXPECT_EQ(b.BillboardMode(), 0);
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("<NONE>"));
}

// The command adds the newest entry itself, before any tick. With a single entry nothing is left
// for the timer, so neither it nor the loading label comes on.
TEST_F(LocalNews, OneEntryStartsNoTimer) {
    WriteNews(1);
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    EXPECT_EQ(b.RTVListBounties.ListCount(), 1);
    EXPECT_FALSE(b.timLoadNews.Enabled());
    EXPECT_FALSE(b.lblLoading.Visible());
}

TEST_F(LocalNews, NoneShowAnErrorLine) {
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("<ERROR! NO NEWS!>"));
    EXPECT_FALSE(b.RTVListBounties.Enabled());
}

// A news file or index that cannot be read is said in the list in words, not shown as no news.
struct DamagedNewsCase {
    std::string name;
    const char* file;
    // Changes the bytes of a file that was valid with three entries, so each case differs from a
    // good file in one respect.
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

class DamagedNews : public LocalNews, public testing::WithParamInterface<DamagedNewsCase> {};

// The file is read whole, changed in memory and written back before the form opens. Truncating on
// writing matters for the halved file, which would otherwise keep its old second half.
TEST_P(DamagedNews, IsSaidInTheListInWords) {
    WriteNews(3);
    const std::string path = vx::sysGetFileName(GetParam().file);
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    GetParam().damage(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    // The damage is noticed when the command runs, so the message is the only line, the count is
    // given as 0 and the timer is not started.
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre(vx::kNewsDamagedText));
    EXPECT_FALSE(b.RTVListBounties.Enabled());
    EXPECT_FALSE(b.timLoadNews.Enabled());
    EXPECT_EQ(b.lblBounties.Caption(), "There are 0 news entries.");
    reports.clear(); // the reads report the damaged file themselves
}

INSTANTIATE_TEST_SUITE_P(Billboard, DamagedNews,
                         testing::ValuesIn(std::vector<DamagedNewsCase>{
                             {"NewsCountAtItsLargest", vx::kNewsFile,
                              [](std::vector<std::uint8_t>& bytes) {
                                  // Read as a little-endian 16-bit number, FF 7F is 32767, far
                                  // more than the three entries written. The reader must not trust
                                  // such a count.
                                  bytes[0] = 0xFF;
                                  bytes[1] = 0x7F;
                              }},
                             {"NewsCutInHalf", vx::kNewsFile,
                              [](std::vector<std::uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }},
                             {"IndexCountAtItsLargest", vx::kNewsIndexFile,
                              [](std::vector<std::uint8_t>& bytes) {
                                  bytes[0] = 0xFF;
                                  bytes[1] = 0x7F;
                              }},
                             {"IndexPointingInsideAnEntry", vx::kNewsIndexFile,
                              [](std::vector<std::uint8_t>& bytes) { bytes[2] += 1; }},
                         }),
                         vxtest::ParamName{});

// The limit counts the text as read back, including what the file puts before it. 49 characters
// stay whole, while 50 already get the dots although nothing is cut off, and 120 are cut to 50
// plus the dots.
struct CutCase {
    std::string name;
    std::size_t storedLength; // the entry's text as the news file gives it back
    bool dots;
};

class NewsCuts : public LocalNews, public testing::WithParamInterface<CutCase> {};

TEST_P(NewsCuts, AtFiftyCharacters) {
    // A first entry shows how much the file puts before a text.
    std::string probe = "p";
    ASSERT_TRUE(vx::qvWriteNewsEntry(probe));
    const std::size_t before = vx::qvReadNewsEntry(1).size() - 1;
    // Both values are unsigned, so without this check a longer prefix would make the subtraction
    // below wrap to a huge length.
    ASSERT_LT(before, GetParam().storedLength);
    std::string text(GetParam().storedLength - before, 'x');
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    const std::string stored = vx::qvReadNewsEntry(2);
    // Confirms that the second entry got a prefix as long as the probe's, on which the computed
    // text length depends.
    ASSERT_EQ(stored.size(), GetParam().storedLength);
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    const std::string line = b.RTVListBounties.List(0);
    EXPECT_EQ(line, GetParam().dots ? stored.substr(0, 50) + "..." : stored);
}
INSTANTIATE_TEST_SUITE_P(Billboard, NewsCuts,
                         testing::Values(CutCase{"Short", 49, false}, CutCase{"ExactlyFifty", 50, true},
                                         CutCase{"Long", 120, true}),
                         vxtest::ParamName{});

// ---- a party of internet play ----------------------------------------------------------------

class ConnectedBillboard : public BillboardTest {
  protected:
    // The form looks at these flags when it opens, so they are set before any test calls Open. The
    // system data file has to exist to give this installation its own ID, by which the deletion
    // test tells its own bounties from those of others.
    void SetUp() override {
        BillboardTest::SetUp();
        users.connected = true;
        users.internetParty = true;
        ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
        ASSERT_FALSE(vx::GetQVGUID().empty());
    }
    // Stands in for a server reply by filing a bounty under its ID as text; a second call with the
    // same ID replaces the first. The list picks it up at the next tick of timLoadBounties. The
    // default qvuid makes it someone else's.
    static void Arrive(std::int32_t id, std::int32_t wanted, std::int32_t offered,
                       std::string qvuid = "other") {
        vx::clsBounty b;
        b.BountyID = id;
        b.Wanted = vx::BountyGoods::Item;
        b.WantedValue = wanted;
        b.Offered = vx::BountyGoods::Gold;
        b.OfferedValue = offered;
        b.SourceCharName = "Poster" + std::to_string(id);
        b.SourceUserName = "user" + std::to_string(id);
        b.QVUID = std::move(qvuid);
        b.SourceMessage = "<i>comment</i>";
        b.Time = "1/1/2026";
        vx::RecordReplies().BillboardBounties[std::to_string(id)] = b;
    }
    // Files a message the same way. The qvuid must not be empty for an ordinary player's message,
    // since an empty one is treated as coming from the administrators.
    static void Message(std::int32_t id, std::string qvuid = "sender") {
        vx::clsBaseMessage m;
        m.MessageID = id;
        m.Message = "Message " + std::to_string(id);
        m.CharacterName = "Char" + std::to_string(id);
        m.UserName = "User" + std::to_string(id);
        m.QVUID = std::move(qvuid);
        m.Time = "2/2/2026";
        vx::RecordReplies().BillboardMessages[std::to_string(id)] = m;
    }
};

// Opening sends one request for bounties and one for messages, and the single timer then serves
// both lists. New replies are appended behind the lines already there, so the keys grow from 7, 9
// to 7, 9, 12. A tick that finds nothing new ends the loading label.
TEST_F(ConnectedBillboard, AsksForBountiesAndMessagesAndAddsThemByTimer) {
    auto& b = Open();
    EXPECT_THAT(Sent(), ElementsAre(ElementsAre("27", "21"), ElementsAre("27", "24")));
    EXPECT_TRUE(b.timLoadBounties.Enabled());
    EXPECT_TRUE(b.imgCommand(5).Visible());
    EXPECT_TRUE(b.imgCommand(9).Visible());
    Arrive(7, 11, 300);
    // Item 99 is not in the rules, so its line reads "!ERROR!". It still takes a line and a key,
    // or the keys after it would point to the wrong bounties.
    Arrive(9, 99, 5);
    ASSERT_TRUE(forms::input::Tick(b.timLoadBounties));
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("Seeking Long Sword, Offering 300 Gold", "!ERROR!"));
    EXPECT_THAT(b.BountyKeys(), ElementsAre(7, 9));
    EXPECT_EQ(b.lblBounties.Caption(), "There are 2 bounties");
    EXPECT_EQ(b.lblNumMessages.Caption(), "You have no messages waiting for you.");
    EXPECT_TRUE(b.lblLoading.Visible());
    Arrive(12, 13, 1);
    Message(4);
    ASSERT_TRUE(forms::input::Tick(b.timLoadBounties));
    EXPECT_EQ(b.RTVListBounties.List(2), "Seeking Shield, Offering 1 Gold");
    EXPECT_THAT(b.BountyKeys(), ElementsAre(7, 9, 12));
    EXPECT_THAT(Lines(b.RTVListMessages), ElementsAre("2/2/2026 From Char4 (User4)"));
    EXPECT_EQ(b.lblNumMessages.Caption(), "You have 1 messages waiting for you!");
    ASSERT_TRUE(forms::input::Tick(b.timLoadBounties));
    EXPECT_FALSE(b.lblLoading.Visible());
    EXPECT_EQ(b.NumBounties(), 3);
    b.RTVListBounties.SetListIndex(0);
    EXPECT_EQ(b.RTVListTextInfo.Text(),
              vx::modmpGetBountyInfo(vx::RecordReplies().BillboardBounties.at("7")));
    forms::input::SaveScreenshot(b, "billboard_connected");
}

struct OwnCase {
    std::string name;
    bool own;
    int answer;
    bool sent;
};

class DeletingServerBounties : public ConnectedBillboard, public testing::WithParamInterface<OwnCase> {};

// A bounty with a foreign ID is refused by a box, and the queued Yes changes nothing. For an own
// one a Yes sends the deletion of bounty 5 and then asks for the whole list again, so the list is
// empty until new replies come. A No sends nothing.
TEST_P(DeletingServerBounties, OnlyOwnAfterTheQuestion) {
    const auto& c = GetParam();
    auto& b = Open();
    Arrive(5, 11, 10, c.own ? vx::GetQVGUID() : std::string("someone"));
    forms::input::Tick(b.timLoadBounties);
    b.RTVListBounties.SetListIndex(0);
    // Drops the requests made on opening, so that only those caused by the command are compared.
    server.sent.clear();
    gameBoxes.answers = {c.answer};
    b.Command(BillboardCommand::DeleteBounty);
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    if (!c.own) {
        EXPECT_EQ(gameBoxes.boxes[0].text, "You cannot delete bounties that you did not post!");
        EXPECT_EQ(gameBoxes.boxes[0].title, "Delete Post");
    }
    if (c.sent) {
        EXPECT_THAT(Sent(), ElementsAre(ElementsAre("27", "28", "5"), ElementsAre("27", "21")));
        EXPECT_EQ(b.RTVListBounties.ListCount(), 0);
    } else {
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(b.RTVListBounties.ListCount(), 1);
    }
}
INSTANTIATE_TEST_SUITE_P(Billboard, DeletingServerBounties,
                         testing::Values(OwnCase{"OwnConfirmed", true, kYes, true},
                                         OwnCase{"OwnDeclined", true, kNo, false},
                                         OwnCase{"SomeoneElses", false, kYes, false}),
                         vxtest::ParamName{});

TEST_F(ConnectedBillboard, DeletingAMessageKeepsEveryLineWithItsOwnMessage) {
    auto& b = Open();
    for (int id : {31, 32, 33})
        Message(id);
    forms::input::Tick(b.timLoadBounties);
    b.RTVListMessages.SetListIndex(1);
    server.sent.clear();
    gameBoxes.answers = {kYes, kYes};
    b.Command(BillboardCommand::DeleteMessage);
    EXPECT_EQ(gameBoxes.boxes.back().text, "Are you sure you want to delete this personal message?");
    EXPECT_THAT(b.MessageKeys(), ElementsAre(31, 33));
    // Going through -1 makes the next selection a change, whatever index the deletion left behind.
    b.RTVListMessages.SetListIndex(-1);
    b.RTVListMessages.SetListIndex(1);
    EXPECT_EQ(b.RTVListTextInfo.Text(),
              vx::modmpGetMessageString(vx::RecordReplies().BillboardMessages.at("33")));
    b.Command(BillboardCommand::DeleteMessage);
    EXPECT_THAT(Sent(), ElementsAre(ElementsAre("27", "29", "32"), ElementsAre("27", "29", "33")));
    EXPECT_THAT(Lines(b.RTVListMessages), ElementsAre("2/2/2026 From Char31 (User31)"));
}

// An empty qvuid marks a message from the administrators. The dialog text shows the state the
// window was opened in: "server" for writing to the administrators, then the addressee and the
// text filled in beforehand.
struct SendCase {
    std::string name;
    int selected; // -1 none
    std::string qvuid;
    int answer;
    std::string dialog;
};

class SendingMessages : public ConnectedBillboard, public testing::WithParamInterface<SendCase> {};

// A question appears only when an administrators' message is selected. Yes opens the window in
// server mode with no addressee, No answers the name on the message as for a player. With nothing
// selected the window opens blank, and the queued answer is not used.
TEST_P(SendingMessages, OpenTheWindowInTheRightState) {
    const auto& c = GetParam();
    auto& b = Open();
    Message(8, c.qvuid);
    forms::input::Tick(b.timLoadBounties);
    b.RTVListMessages.SetListIndex(c.selected);
    gameBoxes.answers = {c.answer};
    b.Command(BillboardCommand::SendMessage);
    EXPECT_EQ(gameBoxes.boxes.size(), c.qvuid.empty() && c.selected >= 0 ? 1u : 0u);
    EXPECT_THAT(dialogs, ElementsAre(c.dialog));
}
INSTANTIATE_TEST_SUITE_P(
    Billboard, SendingMessages,
    testing::Values(
        SendCase{"NothingSelectedWritesANewMessage", -1, "x", kYes, "frmBillboardMessage to  (): "},
        SendCase{"APlayersMessageIsAnsweredAtOnce", 0, "x", kYes,
                 "frmBillboardMessage to Char8 (User8): RESPONSE TO YOUR MESSAGE!\r\n"},
        SendCase{"TheAdministratorsAnsweredByYes", 0, "", kYes, "frmBillboardMessage server to  (): "},
        SendCase{"TheAdministratorsNoWritesToItsSender", 0, "", kNo,
                 "frmBillboardMessage to Char8 (User8): RESPONSE TO YOUR MESSAGE!\r\n"}),
    vxtest::ParamName{});

TEST_F(ConnectedBillboard, ReplyingToABountyAddressesItsPoster) {
    auto& b = Open();
    Arrive(3, 11, 10);
    forms::input::Tick(b.timLoadBounties);
    b.RTVListBounties.SetListIndex(0);
    b.Command(BillboardCommand::ReplyToBounty);
    EXPECT_THAT(dialogs, ElementsAre("frmBillboardMessage to Poster3 (user3): RESPONSE TO YOUR BOUNTY!\r\n"));
}

TEST_F(ConnectedBillboard, PostingABountyOpensThePostWindowAndTheAdminCommandTheServerMode) {
    auto& b = Open();
    b.Command(BillboardCommand::PostBounty);
    b.Command(BillboardCommand::MessageToAdmin);
    EXPECT_THAT(dialogs, ElementsAre("frmBillboardPost", "frmBillboardMessage server to  (): "));
}

class ConnectedNews : public ConnectedBillboard {
  protected:
    static void NewsArrives(std::int16_t index, std::string text) {
        vx::clsNewsInfo info;
        info.NewsIndex = index;
        info.NewsString = std::move(text);
        info.Time = vb::MonotonicSeconds();
        vx::RecordReplies().NewsInfoCache[std::to_string(index)] = info;
    }
    // Keeps the requests whose first field is "38", so those for bounties and messages do not
    // disturb the counts. The size check comes first because two fields are needed.
    std::vector<std::vector<std::string>> NewsRequests() const {
        std::vector<std::vector<std::string>> asked;
        for (const auto& m : Sent())
            if (m.size() >= 2 && m[0] == "38") asked.push_back(m);
        return asked;
    }
};

// One request is open at a time: first the count, then entry 1, and entry 2 only in the tick that
// finds entry 1 in the cache. Unlike local news the entries are listed from 1 upwards. Three
// requests in all serve two entries, and leaving the news stops the timer.
TEST_F(ConnectedNews, AskTheCountThenEachEntryInTurn) {
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    EXPECT_THAT(NewsRequests(), ElementsAre(ElementsAre("38", "2", "")));
    EXPECT_FALSE(b.timLoadBounties.Enabled());
    EXPECT_TRUE(b.imgCommand(4).Visible());
    EXPECT_FALSE(b.imgCommand(6).Visible());
    forms::input::Tick(b.timLoadNews); // no count yet: nothing
    EXPECT_EQ(NewsRequests().size(), 1u);
    vx::RecordReplies().NewsCountReply = 2;
    forms::input::Tick(b.timLoadNews);
    EXPECT_EQ(NewsRequests().back(), (std::vector<std::string>{"38", "3", "1"}));
    NewsArrives(1, "First <u>news</u>");
    forms::input::Tick(b.timLoadNews);
    EXPECT_EQ(NewsRequests().back(), (std::vector<std::string>{"38", "3", "2"}));
    // An entry that arrives with no text still counts as received. It is listed as "!ERROR!" and
    // not asked for again.
    NewsArrives(2, "");
    forms::input::Tick(b.timLoadNews);
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("First <u>news</u>", "!ERROR!"));
    EXPECT_EQ(b.lblBounties.Caption(), "There are 2 news entries.");
    b.RTVListBounties.SetListIndex(0);
    EXPECT_EQ(b.RTVListTextInfo.Text(), "First <u>news</u>");
    EXPECT_EQ(NewsRequests().size(), 3u);
    b.Command(BillboardCommand::ShowPlayerBounties);
    EXPECT_FALSE(b.timLoadNews.Enabled());
}

// Entry 1 is already cached, so the first tick can ask for entry 2, which does not come. Forty
// ticks a quarter second apart end at 9.75 seconds, and requests two seconds apart fall at about
// 0, 2, 4, 6 and 8. The clock is moved by hand, so no real time passes.
TEST_F(ConnectedNews, AMissingEntryIsAskedAgainEveryTwoSecondsFiveTimesAtMost) {
    auto& b = Open();
    b.Command(BillboardCommand::SwitchToNews);
    vx::RecordReplies().NewsCountReply = 3;
    NewsArrives(1, "one");
    for (int tick = 0; tick < 40; ++tick) {
        forms::input::Tick(b.timLoadNews);
        vb::AdvanceClock(0.25);
    }
    int asks = 0;
    for (const auto& m : NewsRequests())
        if (m == std::vector<std::string>{"38", "3", "2"}) ++asks;
    EXPECT_EQ(asks, 5);
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("one"));
    // Once it comes, the next is asked.
    NewsArrives(2, "two");
    // Having asked five times does not close the matter: a late reply is still taken, and the same
    // tick asks for entry 3.
    forms::input::Tick(b.timLoadNews);
    EXPECT_EQ(NewsRequests().back(), (std::vector<std::string>{"38", "3", "3"}));
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("one", "two"));
}

// The lists have the keyboard focus, so they must pass on what they do not use. 'A' is handed to
// the game as 65 and the form stays open, while Escape, 27, closes it.
TEST_F(BillboardTest, EscapeInAListClosesTheBillboardAndOtherKeysGoToPlay) {
    auto& b = Open();
    forms::input::KeyDown(b.RTVListTextInfo, 'A');
    EXPECT_TRUE(b.Loaded());
    EXPECT_THAT(keySeams.keys, ElementsAre("65 0"));
    forms::input::KeyDown(b.RTVListBounties, 27);
    EXPECT_FALSE(b.Loaded());
}

TEST_F(BillboardTest, TheCitysPlaceOpensTheBillboard) {
    Post({Bounty(2, 101, 2, 0, 40, "Bring a rat.")});
    vx::screens::CityPlaceScreens places;
    places.OpenBillboard();
    auto* shown = dynamic_cast<vx::screens::FrmBillboard*>(forms::Screen().ActiveForm());
    // The cast gives null when another form is active, so this must hold before the pointer is
    // used.
    ASSERT_NE(shown, nullptr);
    EXPECT_THAT(Lines(shown->RTVListBounties), ElementsAre("Return with Rat, offering Gold."));
    shown->Command(BillboardCommand::Exit);
    EXPECT_FALSE(shown->Loaded());
}

} // namespace
