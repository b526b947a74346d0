// What a beaten group leaves behind: victory text, story step and bounty, with the
// records kept in memory.
#include <gtest/gtest.h>

#include <memory>

#include "client/data/info_files.hpp"
#include "client/foundation/program_role.hpp"
#include "client/monsters/group_victory.hpp"
#include "client/protocol/server_sends.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/client/monsters/records_fake.hpp"
#include "tests/support/param_name.hpp"

namespace {

// Every test here runs with a fake of the world records installed, so news, bounty steps and
// availability checks can be read back from `records_`. Story writes, log lines and message boxes
// are read from `link_`, and error reports from `reports_`.
class GroupVictoryTest : public monstertest::MonsterTest {
  protected:
    // The info files of the system with these texts.
    void InfoTexts(const std::string& file, const std::vector<std::string>& texts) {
        // A text's row is its place in `texts`, counted from 0. Tests put fillers such as "zero"
        // in front to move the text they need to a given row.
        SealFile(file, vx::WriteInfoFileData(texts));
    }
    // A kind leading group 1's first sub-group with `kills` kills.
    int Leading(vx::MonsterRecord kind, int kills) {
        // The row returned here goes into the slot as its kind, and the first kind added gets row
        // 0. The slot is replaced as a whole, so the kills must be set after that.
        const int index = AddKind(kind);
        vx::GroupSlot(1, 0) = SubGroup(index, 0);
        vx::GroupSlot(1, 0).Kills = static_cast<std::int16_t>(kills);
        return index;
    }
    // A kind with no victory effect, on which a test switches on just the ones it needs. The value
    // for "none" is -1, because 0 is a usable row for texts and bounties.
    static vx::MonsterRecord Quiet() {
        vx::MonsterRecord k = Kind("Troll", 30);
        k.VictoryText = -1;
        k.VictoryStory = -1;
        k.VictoryBounty = -1;
        return k;
    }

    // The fake must be declared before the slot that refers to it: members are built in this order
    // and destroyed in reverse, so the fake outlives its installation.
    monstertest::RecordsFake recordsFake_;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{recordsFake_};
    monstertest::RecordsFake* records_ = &recordsFake_;
};

// One victory text with the story indexes reached beforehand and the full output expected. An
// empty list is a check too: it demands that nothing arrived there.
struct VictoryTextCase {
    const char* name;
    // A leading [n] or <n> ties the text to story index n, and *W* or *X* asks for a record. None
    // of this markup appears in the expected output.
    std::string text;
    std::set<int> storyBefore;
    bool asMessage, asNews;
    std::vector<std::string> log, boxes, news;
    // The number written for a marked text is 1000 plus its row. The text under test sits at row
    // 2, hence 1002, and the same number in `storyBefore` keeps *W* from posting its news again.
    std::vector<int> storyWrites;
};

const VictoryTextCase kTexts[] = {
    {"a plain text in a box",
     "The troll falls.",
     {},
     false,
     false,
     {},
     {"Box 64 As the battle ends...: \"The troll falls.\""},
     {},
     {}},
    {"a message with news",
     "The troll falls.",
     {},
     true,
     true,
     {"The troll falls."},
     {},
     {"COMBAT NEWS:  The troll falls."},
     {}},
    {"needs a story index not reached", "[4]Hidden.", {}, true, false, {}, {}, {}, {}},
    {"needs a story index reached", "[4]Shown.", {4}, true, false, {"Shown."}, {}, {}, {}},
    {"shown only until a story index", "<6>Gone.", {6}, true, false, {}, {}, {}, {}},
    {"*W* posts quoted news once",
     "*W*Victory!",
     {},
     true,
     false,
     {"Victory!"},
     {},
     {"\"Victory!\""},
     {1002}},
    {"*W* already posted", "*W*Victory!", {1002}, true, false, {"Victory!"}, {}, {}, {}},
    {"*X* only records", "*X*Seen.", {}, true, false, {"Seen."}, {}, {}, {1002}},
};

class VictoryTextTest : public GroupVictoryTest, public testing::WithParamInterface<VictoryTextCase> {};

TEST_P(VictoryTextTest, MarkupDecidesWhatShowsAndWhatIsRecorded) {
    const VictoryTextCase& c = GetParam();
    // Two fillers put the text at row 2, which must agree with `VictoryText` below and with the
    // 1002 in the table.
    InfoTexts("VEXMORInfoGeneral.VXD", {"zero", "one", c.text});
    link_.story = c.storyBefore;
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 2;
    k.VictoryAsMessage = c.asMessage ? 1 : 0;
    k.VictoryNews = c.asNews ? 1 : 0;
    Leading(k, 1);
    // The result is true even for the texts whose story condition hides them: it tells that the
    // group has a kind, not that something was shown.
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(link_.log, c.log);
    std::vector<std::string> boxes;
    // The link records other calls as well, so the boxes are picked out by their prefix; `rfind`
    // with position 0 matches at the start of the string only.
    for (const auto& call : link_.calls)
        if (call.rfind("Box", 0) == 0) boxes.push_back(call);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(records_->news, c.news);
    EXPECT_EQ(link_.storyWrites, c.storyWrites);
}

INSTANTIATE_TEST_SUITE_P(Texts, VictoryTextTest, testing::ValuesIn(kTexts), vxtest::SafeParamName());

// The group is not set up again between the two calls, so the second runs on whatever the first
// left behind. It still returns true but adds no news.
TEST_F(GroupVictoryTest, AStoryStepIsPostedAndRecordedOnce) {
    InfoTexts("VEXMORInfoStory.VXD", {"zero", "The siege is broken."});
    vx::MonsterRecord k = Quiet();
    k.VictoryStory = 1;
    Leading(k, 2);
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(records_->news, std::vector<std::string>{"The siege is broken."});
    EXPECT_EQ(link_.storyWrites, std::vector<int>{1});
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(records_->news.size(), 1u);
}

// The bounty number picks the template row. Row 0 holds a blank template and row 1 one with level
// 3, so adding the wrong row would show in the comparison.
TEST_F(GroupVictoryTest, TheBountyIsReadAddedWrittenAndListedInThisOrderOnce) {
    vx::MonsterRecord k = Quiet();
    k.VictoryBounty = 1;
    Leading(k, 1);
    vx::BountyTemplate templ;
    templ.Level = 3;
    records_->bountyTemplates = {vx::BountyTemplate{}, templ};
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(records_->steps, (std::vector<std::string>{"read 1", "add", "write", "index 1"}));
    EXPECT_EQ(records_->bountiesAdded, std::vector<vx::BountyTemplate>{templ});
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    // Still the four steps of the first call: the second neither reads the template again nor adds
    // another bounty.
    EXPECT_EQ(records_->steps.size(), 4u);
}

// Bounty 0 is a real row, so the read is tried. When it fails, the add, write and index steps are
// left out, yet the call returns true and the group counts as active.
TEST_F(GroupVictoryTest, AFailedTemplateReadPostsNothing) {
    vx::MonsterRecord k = Quiet();
    k.VictoryBounty = 0;
    Leading(k, 1);
    records_->bountyRecordsAvailable = false;
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(records_->steps, std::vector<std::string>{"read 0"});
}

// Availability is asked about once over three victories. The call that finds the records missing
// returns false and reports; the later ones return true and skip the bounty without a word.
TEST_F(GroupVictoryTest, BountyRecordsThatAreNotAvailableAreReportedAtTheFirstVictoryOnly) {
    vx::MonsterRecord k = Quiet();
    k.VictoryBounty = 1;
    records_->tableAvailable = false;
    for (int victory = 0; victory < 3; ++victory) {
        // The slot is filled anew in each pass, so every pass is a victory with a kill and the
        // silence of the later ones is not due to missing kills.
        Leading(k, 1);
        EXPECT_EQ(vx::monCheckGroupActivates(1), victory > 0) << victory;
    }
    EXPECT_EQ(records_->templateChecks, 1);
    ASSERT_EQ(reports_.size(), 1u) << testing::PrintToString(reports_);
    EXPECT_NE(reports_[0].find("The bounty records are not available"), std::string::npos) << reports_[0];
    EXPECT_TRUE(records_->steps.empty());
}

// Text, story and bounty are set to 0 rather than to the -1 that switches them off, so the missing
// kill is what holds them back. The result is still true, since the sub-group has a kind.
TEST_F(GroupVictoryTest, WithoutKillsNothingHappens) {
    InfoTexts("VEXMORInfoGeneral.VXD", {"Won."});
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 0;
    k.VictoryAsMessage = 1;
    k.VictoryStory = 0;
    k.VictoryBounty = 0;
    Leading(k, 0);
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_TRUE(link_.log.empty());
    EXPECT_TRUE(records_->steps.empty());
    EXPECT_TRUE(link_.storyWrites.empty());
}

TEST_F(GroupVictoryTest, TheFirstKindRowActivatesAnEmptyFirstSubGroupDoesNot) {
    InfoTexts("VEXMORInfoGeneral.VXD", {"Won."});
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 0;
    k.VictoryAsMessage = 1;
    // The test is about the lowest row, so it stops here if the kind did not land on row 0.
    ASSERT_EQ(Leading(k, 1), 0);
    EXPECT_TRUE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(link_.log, std::vector<std::string>{"Won."});

    // A blank slot has no kind, so the call returns false and the log keeps its single line from
    // the first victory.
    vx::GroupSlot(1, 0) = vx::BlankMonsInfo();
    EXPECT_FALSE(vx::monCheckGroupActivates(1));
    EXPECT_EQ(link_.log.size(), 1u);
}

TEST_F(GroupVictoryTest, WithoutTheRecordsTheFailureIsReported) {
    // Takes the place of the fixture's fake for this test. The bounty step then fails, and the
    // failure comes back as false with one report naming the function.
    vx::ScopedService<vx::WorldRecordsLink> plainRecords(data_.records);
    vx::MonsterRecord k = Quiet();
    k.VictoryBounty = 0;
    Leading(k, 1);
    EXPECT_FALSE(vx::monCheckGroupActivates(1));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("monCheckGroupActivates"), std::string::npos);
}

// The server's form: the text goes to the group's players as a game message, news telling
// the deed names the reporting connection, kinds start at row 1 and no bounty is posted.
class ServerVictoryTest : public GroupVictoryTest {
  protected:
    // Keeps what would go out to the players. Each send must be addressed to a group, and the
    // payload is turned from UTF-16 into code page 1252 so that it compares with plain string
    // literals.
    struct SentToGroup : vx::ServerSends {
        std::vector<std::pair<int, std::string>> sent;

      protected:
        bool SendPayload(const vx::SendTarget& target, std::u16string_view payload) override {
            EXPECT_EQ(target.kind, vx::SendTarget::Kind::Group);
            sent.emplace_back(target.id, vb::Utf16ToCp1252(payload));
            return true;
        }
    };
    void SetUp() override {
        GroupVictoryTest::SetUp();
        // Set after the base set-up, so the shared fixture is complete before the role changes,
        // and the kinds and texts a test adds are already handled in the server's role.
        vx::SetProgramRole(vx::ProgramRole::Server);
    }
    std::vector<std::pair<int, std::string>> Sent() const { return hooks_.sent; }

    // Declared before its slot for the same reason as the records fake: the object must exist as
    // long as it is installed.
    SentToGroup hooks_;
    vx::ScopedService<vx::ServerSends> hooksSlot_{hooks_};
};

// The server's counterpart of the text cases, with payloads in place of log lines and boxes, and
// the connections named in the news.
struct ServerTextCase {
    const char* name;
    std::string text;
    std::set<int> storyBefore;
    bool asMessage, asNews;
    // The second field of a payload follows `asMessage`: 1 for a message line, 0 for a box, which
    // also carries the box title as a last field.
    std::vector<std::string> sent, news;
    // Stays empty for plain combat news; the *W* case expects the 5 that the test passes as
    // reporting connection.
    std::vector<std::int32_t> reporters;
    std::vector<int> storyWrites;
};

const ServerTextCase kServerTexts[] = {
    {"a message line", "The troll falls.", {}, true, false, {"46~!:1~!:\"The troll falls.\""}, {}, {}, {}},
    {"a message box with combat news",
     "The troll falls.",
     {},
     false,
     true,
     {"46~!:0~!:\"The troll falls.\"~!:As the battle ends..."},
     {"COMBAT NEWS:  The troll falls."},
     {},
     {}},
    {"a story index not reached", "[12]Hidden.", {}, true, false, {}, {}, {}, {}},
    {"a story index reached", "[12]Shown.", {12}, true, false, {"46~!:1~!:\"Shown.\""}, {}, {}, {}},
    {"*W* names the reporter",
     "*W*Victory!",
     {},
     true,
     false,
     {"46~!:1~!:\"Victory!\""},
     {"\"Victory!\""},
     {5},
     {1002}},
    {"*W* posted before", "*W*Victory!", {1002}, true, false, {"46~!:1~!:\"Victory!\""}, {}, {}, {}},
    {"*X* only records", "*X*Seen.", {}, true, false, {"46~!:1~!:\"Seen.\""}, {}, {}, {1002}},
};

class ServerTextTest : public ServerVictoryTest, public testing::WithParamInterface<ServerTextCase> {};

TEST_P(ServerTextTest, MarkupDecidesWhatIsSentAndWritten) {
    const ServerTextCase& c = GetParam();
    InfoTexts("VEXMORInfoGeneral.VXD", {"zero", "one", c.text});
    link_.story = c.storyBefore;
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 2;
    k.VictoryAsMessage = c.asMessage ? 1 : 0;
    k.VictoryNews = c.asNews ? 1 : 0;
    // This leaves the slot on row 0, which does not count on the server, so the kind is added a
    // second time and the slot moved to row 1.
    Leading(k, 1);
    AddKind(k); // row 1: the server's kinds start there
    vx::GroupSlot(1, 0).KindIndex = 1;
    EXPECT_TRUE(vx::monCheckGroupActivates(1, 5));
    std::vector<std::string> sent;
    for (const auto& [group, payload] : Sent()) {
        EXPECT_EQ(group, 1);
        sent.push_back(payload);
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(records_->news, c.news);
    EXPECT_EQ(records_->newsReporters, c.reporters);
    EXPECT_EQ(link_.storyWrites, c.storyWrites);
    // In the server's role the text goes out as a payload, and nothing may reach the local log.
    EXPECT_TRUE(link_.log.empty());
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

INSTANTIATE_TEST_SUITE_P(ServerTexts, ServerTextTest, testing::ValuesIn(kServerTexts),
                         vxtest::SafeParamName());

// Clears the same group twice. The victory text is sent each time, while the quoted news, the
// story step and their two records appear once.
TEST_F(ServerVictoryTest, NewsIsWrittenOnceAndTheStoryStepOnceOverTwoClearings) {
    InfoTexts("VEXMORInfoGeneral.VXD", {"*W*The gate is ours."});
    InfoTexts("VEXMORInfoStory.VXD", {"zero", "The siege is broken."});
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 0;
    k.VictoryAsMessage = 1;
    k.VictoryStory = 1;
    k.VictoryBounty = 0;
    Leading(k, 1);
    const int row = AddKind(k);
    for (int clearing = 0; clearing < 2; ++clearing) {
        // Kind and kills are set again in each pass, so the second clearing is a full victory and
        // not a call on a used-up slot.
        vx::GroupSlot(1, 0).KindIndex = static_cast<std::int16_t>(row);
        vx::GroupSlot(1, 0).Kills = 2;
        EXPECT_TRUE(vx::monCheckGroupActivates(1, 9));
    }
    EXPECT_EQ(records_->news, (std::vector<std::string>{"\"The gate is ours.\"", "The siege is broken."}));
    EXPECT_EQ(records_->newsReporters, (std::vector<std::int32_t>{9, 9}));
    // 1000 is 1000 plus text row 0, recorded for the *W* news; 1 is the story step itself. The
    // text is handled before the story.
    EXPECT_EQ(link_.storyWrites, (std::vector<int>{1000, 1}));
    // One payload for each clearing, which is the victory text. The story step is posted as news
    // and sends the group nothing.
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(records_->steps.empty()); // no bounty on the server
}

TEST_F(ServerVictoryTest, WithoutKillsNothingIsSentButTheKindCounts) {
    InfoTexts("VEXMORInfoGeneral.VXD", {"Won."});
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 0;
    k.VictoryAsMessage = 1;
    Leading(k, 0);
    // Moves the slot to row 1, so a false result could not come from the kind row, and the kills
    // stay at 0.
    vx::GroupSlot(1, 0).KindIndex = static_cast<std::int16_t>(AddKind(k));
    EXPECT_TRUE(vx::monCheckGroupActivates(1, 2));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(records_->news.empty());
}

// The opposite of the client's rule: there a kind in row 0 activates the group, here the same
// set-up returns false and sends nothing despite the kill.
TEST_F(ServerVictoryTest, KindRowZeroActivatesNothing) {
    InfoTexts("VEXMORInfoGeneral.VXD", {"Won."});
    vx::MonsterRecord k = Quiet();
    k.VictoryText = 0;
    k.VictoryAsMessage = 1;
    ASSERT_EQ(Leading(k, 1), 0);
    EXPECT_FALSE(vx::monCheckGroupActivates(1, 2));
    EXPECT_TRUE(Sent().empty());
}

// 40000 is above 32767, the largest 16-bit value. The kind is quiet, so no news would need the
// reporter, yet the call fails with a report.
TEST_F(ServerVictoryTest, AReporterOutsideTheIntegerRangeIsReported) {
    vx::MonsterRecord k = Quiet();
    Leading(k, 1);
    vx::GroupSlot(1, 0).KindIndex = static_cast<std::int16_t>(AddKind(k));
    EXPECT_FALSE(vx::monCheckGroupActivates(1, 40000));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("monCheckGroupActivates"), std::string::npos);
}

} // namespace
