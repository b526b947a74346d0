// Talking to monsters: the talk number drawn from an index list, the answer's markup with
// the story, news and the group's later behaviour, the attack sequence, a leaving monster.
#include <gtest/gtest.h>

#include <set>

#include "client/data/info_files.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/talk_texts.hpp"
#include "tests/client/monsters/blow_recorder.hpp"
#include "tests/client/monsters/encounter_fixture.hpp"

namespace {

class MonsterTalkTest : public monstertest::EncounterTest {
  protected:
    // The plain recorder of the records: the real markup.
    vx::ScopedService<vx::WorldRecordsLink> plainRecordsSlot_{data_.records};

    void SetUp() override {
        EncounterTest::SetUp();
        // This has to follow the base SetUp, so that the turn's blows go to the recorder and not
        // to the rules installed there.
        vx::InstallService<vx::RulesEnvironment>(&blows_); // the fixture's reset puts it back
        records_ = nullptr;
        Leader().Name = "Ann";
        // The tale is entry 8 counted from 0, the one that the code {8} tells.
        SealFile("VEXMORInfoStory.VXD",
                 vx::WriteInfoFileData({"", "", "", "", "", "", "", "", "The eighth tale."}));
    }
    // Group 1's first sub-group: two of a kind answering talk entry 0 with `answer`.
    int Talker(const std::string& answer, std::int16_t talkNumber = 0) {
        // The talk number picks an entry of the index file, here the single entry 0, whose list
        // holds only 0 and so leads to the first answer text. A talk number of -1 makes a kind
        // that does not answer.
        vx::MonsterRecord orc = Kind("Orc", 10);
        orc.Figure = monstertest::kWalkerTexture;
        orc.TalkNumber = talkNumber;
        const int kind = AddKind(orc);
        vx::ResetMonsterObjects(3);
        // Replacing the whole slot clears what an earlier talk left behind, such as hostility, an
        // ended talk or a lower count. Tests can therefore call this again for each case.
        vx::GroupSlot(1, 0) = SubGroup(kind, 2);
        Figures(0, 2);
        Answers({answer});
        SealFile(vx::kTalkIndexFile, vx::WriteInfoFileData({"Orcs--0"}));
        return kind;
    }
    void Answers(const std::vector<std::string>& texts) {
        SealFile(vx::kTalkInfoFile, vx::WriteInfoFileData(texts));
    }
    // The link keeps its calls from one talk to the next, so a test with several talks clears them
    // before looking here.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const auto& call : link_.calls)
            if (call.rfind("Box ", 0) == 0) boxes.push_back(call);
        return boxes;
    }
    monstertest::BlowRecorder blows_;
};

struct IndexCase {
    std::string entry;
    std::vector<float> rolls;
    int talk;
    std::uint64_t draws;
};

TEST_F(MonsterTalkTest, TheTalkNumberIsDrawnEvenlyFromTheList) {
    // The roll is scaled by the length of the list and truncated: 0.34 x 3 = 1.02 takes the second
    // number, 7. A list of one still costs a draw, an empty one does not. A gap between commas
    // counts as an item worth 0, while a trailing comma adds none. Spaces inside a number are
    // dropped, and fractions round half to even, so 2.5 gives 2 and 3.5 gives 4.
    const IndexCase cases[] = {
        {"Orcs--12,7,30", {0.0f}, 12, 1},
        {"Orcs--12,7,30", {0.34f}, 7, 1},
        {"Orcs--12,7,30", {0.99f}, 30, 1},
        {"Orcs--7", {0.5f}, 7, 1},
        {"Orcs--", {}, 0, 0},
        {"Orcs--12,,30", {0.5f}, 0, 1},
        {"x--,5,6", {0.0f}, 0, 1},
        {"x--,5,6", {0.6f}, 6, 1},
        {"x--7,", {0.9f}, 7, 1},
        {"A12,7", {0.0f}, 12, 1},
        {"Orcs-- 1 2 ,3", {0.0f}, 12, 1},
        {"Orcs--2.5,3.5", {0.0f}, 2, 1},
        {"Orcs--2.5,3.5", {0.9f}, 4, 1},
    };
    for (const IndexCase& c : cases) {
        SealFile(vx::kTalkIndexFile, vx::WriteInfoFileData({c.entry}));
        // Starts the count of draws again, so that each case is checked on its own draws.
        vb::ResetRandom();
        vb::ScriptRandom(c.rolls);
        // The first roll is read only if there is one, since the case with the empty list has no
        // rolls.
        EXPECT_EQ(vx::monGetTalkIndex(0), c.talk) << c.entry << " " << (c.rolls.empty() ? -1 : c.rolls[0]);
        EXPECT_EQ(vb::RandomDraws(), c.draws) << c.entry;
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MonsterTalkTest, AMissingEntryGivesZeroAndAHugeNumberIsReported) {
    // 99999 does not fit a 16-bit number, whose limit is 32767. Both a missing entry and this one
    // give 0, and only the report tells them apart.
    SealFile(vx::kTalkIndexFile, vx::WriteInfoFileData({"Orcs--99999"}));
    EXPECT_EQ(vx::monGetTalkIndex(3), 0);
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(vx::monGetTalkIndex(0), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modVEXMORMonstersShared:monGetTalkIndex"), std::string::npos);
}

struct AnswerCase {
    const char* name;
    std::string answer;
    // The story steps known before the talk. The steps that the talk itself must record are in
    // storyWrites.
    std::set<int> story;
    std::string shown; // empty: no response
    std::vector<std::string> news;
    std::vector<int> storyWrites;
};

TEST_F(MonsterTalkTest, TheAnswersMarkupFollowsTheStory) {
    // [5] holds the answer back until step 5 is known, and <5> does the reverse. {8} tells its
    // tale as news and records step 8, but only the first time. *W* makes news of the answer and
    // records step 1000, while *X* records the step without news. With both codes the news still
    // shows *X*, because that code is taken out only after the news is written. Codes are
    // recognised in either case but removed only in upper case.
    const AnswerCase cases[] = {
        {"plain", "Hail, stranger.", {}, "Hail, stranger.", {}, {}},
        {"5 before step 5", "Turn back [5]now", {}, "", {}, {}},
        {"5 after step 5", "Turn back [5]now", {5}, "Turn back now", {}, {}},
        {"<5> before step 5", "Go <5>home", {}, "Go home", {}, {}},
        {"<5> after step 5", "Go <5>home", {5}, "", {}, {}},
        {"ending with the closing bracket", "Turn back [5] and rest [here]", {5}, "Turn back ", {}, {}},
        {"an unclosed form drops the rest", "Go [5 away", {5}, "Go ", {}, {}},
        {"{8} told the first time", "Hello {8}there", {}, "Hello there", {"\"The eighth tale.\""}, {8}},
        {"{8} known already", "Hello {8}there", {8}, "Hello there", {}, {}},
        {"*W* once", "*W*Beware.", {}, "Beware.", {"\"Ann\" talked with Orcs: \"Beware.\""}, {1000}},
        {"*W* heard before", "*W*Beware.", {1000}, "Beware.", {}, {}},
        {"*W* with *X*",
         "*W**X*Beware.",
         {},
         "Beware.",
         {"\"Ann\" talked with Orcs: \"*X*Beware.\""},
         {1000}},
        {"*X* records only", "*X*Beware.", {}, "Beware.", {}, {1000}},
        {"*x* in lower case records too and stays", "*x*Beware.", {}, "*x*Beware.", {}, {1000}},
        {"codes alone", "*V*", {}, "", {}, {}},
    };
    for (const AnswerCase& c : cases) {
        Talker(c.answer);
        // The story and the recorders are set afresh, so a step or news item from one case cannot
        // decide the next.
        link_.story = c.story;
        link_.storyWrites.clear();
        link_.calls.clear();
        link_.log.clear();
        data_.records.news.clear();
        EXPECT_TRUE(vx::monTalkToMonster(1, 0)) << c.name;
        // An answer that its markup leaves empty gives the same log line as no answer at all, and
        // no box.
        if (c.shown.empty()) {
            EXPECT_TRUE(Boxes().empty()) << c.name;
            EXPECT_EQ(link_.log, std::vector<std::string>{"You get no response..."}) << c.name;
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Box 64 Talking with Orcs: " + c.shown}) << c.name;
        }
        EXPECT_EQ(data_.records.news, c.news) << c.name;
        EXPECT_EQ(link_.storyWrites, c.storyWrites) << c.name;
    }
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(MonsterTalkTest, AKindThatNeverAnswers) {
    // An answer is on file, so the missing box comes from the talk number of -1.
    Talker("Hail.", -1);
    EXPECT_TRUE(vx::monTalkToMonster(1, 0));
    EXPECT_EQ(link_.log, std::vector<std::string>{"You get no response..."});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonsterTalkTest, AKindThatAttacksWhenTalkedTo) {
    vx::MonsterRecord troll = Kind("Troll", 11);
    troll.AttacksWhenTalkedTo = 1;
    vx::GroupSlot(1, 0) = SubGroup(AddKind(troll), 1);
    Answers({"Friendly words."});
    EXPECT_FALSE(vx::monTalkToMonster(1, 0));
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 1);
    EXPECT_TRUE(Boxes().empty());
    // The group's strike: its one sub-group's blow at the leader, as in a round.
    EXPECT_EQ(blows_.blows, std::vector<std::string>{"blow 0 0 1"});
    // The timer is stopped for the group's first strike and started again.
    const std::vector<std::string> calls = WindowCalls();
    // The restart must be the very next window call after the first stop.
    const auto off = std::find(calls.begin(), calls.end(), "SetCombatTimer 0");
    ASSERT_NE(off, calls.end());
    EXPECT_EQ(*(off + 1), "SetCombatTimer 1");
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(MonsterTalkTest, AnAttackCodeAttacksAfterTheAnswerAndNobodyLeaves) {
    // A code in lower case counts as well and stays in the text.
    const std::pair<std::string, std::string> answers[] = {{"*a*Die!", "*a*Die!"}, {"*A**L*Die!", "Die!"}};
    for (const auto& [answer, shown] : answers) {
        Talker(answer);
        blows_.blows.clear();
        link_.calls.clear();
        EXPECT_FALSE(vx::monTalkToMonster(1, 0)) << answer;
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Box 64 Talking with Orcs: " + shown}) << answer;
        EXPECT_EQ(blows_.blows, std::vector<std::string>{"blow 0 0 1"}) << answer;
        // The second answer also holds *L*, but the attack takes precedence and both monsters
        // stay.
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, 2) << answer;
    }
}

TEST_F(MonsterTalkTest, ConnectedTheAttackTellsTheServerARoundBegins) {
    vx::Flags().Connected = true;
    link_.multiplayer = true;
    Leader().Hits = 10;
    vx::Groups().PendingGroup = 1; // the group's state is here
    vx::Groups().PendingGroupReady = true;
    Talker("*A*Die!");
    vx::monTalkToMonster(1, 0);
    // Stops the test here if nothing was sent, since back() needs an element. Only the last
    // message is compared.
    ASSERT_FALSE(link_.sent.empty());
    EXPECT_EQ(link_.sent.back(), (std::vector<std::string>{"36", "2", "0", "1"}));
}

TEST_F(MonsterTalkTest, TheFrontMonsterLeavesWithoutAKill) {
    for (const bool byKind : {false, true}) {
        const int kind = Talker(byKind ? "Farewell." : "*L*Farewell.");
        if (byKind) {
            vx::MonsterRecord leaving = vx::MonsterKind(kind);
            leaving.LeavesAfterTalk = 1;
            // The record above is a copy, so the change takes effect only once it is written back.
            vx::SetMonsterKind(kind, leaving);
        }
        // Without this the second pass could find the mode call left by the first.
        mv_.calls.clear();
        EXPECT_TRUE(vx::monTalkToMonster(1, 0)) << byKind;
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, 1) << byKind;
        EXPECT_EQ(vx::GroupSlot(1, 0).Kills, 0) << byKind;
        EXPECT_NE(std::find(mv_.calls.begin(), mv_.calls.end(), "VXVSetMonsterMode 1100 3"), mv_.calls.end())
            << byKind;
    }
}

TEST_F(MonsterTalkTest, CodesChangeHowTheGroupBehavesLater) {
    Talker("*N**V*Leave us.");
    EXPECT_TRUE(vx::monTalkToMonster(1, 0));
    EXPECT_EQ(vx::GroupSlot(1, 0).AttacksOnMove, -1);
    EXPECT_EQ(vx::GroupSlot(1, 0).TalkEnded, -1);
    link_.log.clear();
    link_.calls.clear();
    // False does not always mean an attack: a group that has ended the talk gives it too, with
    // only a log line.
    EXPECT_FALSE(vx::monTalkToMonster(1, 0));
    EXPECT_EQ(link_.log, std::vector<std::string>{"This creature is not interested in talking further..."});
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
