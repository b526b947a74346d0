/*
 * Checks that talking with a companion shows the right line, obeys its markup and leaves the right
 * traces in the news and the story index. A test seals a line into the talk file with Says, calls
 * TalkWithCompanion with a row of the monster table, then reads what the recording services
 * caught. The same fixture drives the refusals: a negative row, a kind without talk, and a living
 * hostile group where the leader stands. Refusals go to the message log, while spoken lines and
 * the lack of an answer go to a message box.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/city/companion_talk.hpp"
#include "client/data/info_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "tests/client/data/data_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

namespace companion_talk_test {

using vxtest::RecordingMessageBoxes;

constexpr int kWarg = 1;

// The story index kept in memory, every write listed.
class StoryIndex : public vx::StoryRecordServices {
  public:
    // The set answers whether a step is done; the vector also shows repeated writes, which the set
    // alone would swallow.
    std::set<int> done;
    std::vector<int> writes;
    bool qvCheckStoryIndex(int entry) override { return done.contains(entry); }
    void qvWriteStoryIndex(int entry) override {
        done.insert(entry);
        writes.push_back(entry);
    }
};

// The news as written; the markup read as stored.
class News : public vx::WorldRecordsLink {
  public:
    std::vector<std::string> entries;
    void WriteNewsEntry(const std::string& text) override { entries.push_back(text); }
};

class CompanionTalk : public vxtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::Settings().NoFX = true;
        auto& monsters = vx::Tables().monsters;
        // Three rows for a count of two: row 0 becomes the Rat, row 1 the Warg, and row 2 stays
        // blank.
        monsters.MonsterTable.assign(3, vx::MonsterTableEntry{});
        monsters.MonsterCount = 2;
        vx::MonsterRecord warg;
        warg.Name = "Warg";
        warg.ID = 42;
        warg.TalkNumber = 0;
        monsters.MonsterTable[kWarg] = vx::ToMonsterTableEntry(warg);
        // Copied from the Warg, so both share ID 42 and differ only in name and talk number; -1
        // means the kind has no talk.
        vx::MonsterRecord rat = warg;
        rat.Name = "Rat";
        rat.TalkNumber = -1;
        monsters.MonsterTable[0] = vx::ToMonsterTableEntry(rat);
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        // Padded with spaces like a fixed-width record field; the news tests expect the name
        // without the padding.
        vx::Party().PartyCharacters[0].Name = "Ann                ";
        // Talk number 0 leads to this first index line, and its 3 leads to entry 3 of the talk
        // file, counted from zero, where Says puts the text.
        Seal(vx::kTalkIndexFile, vx::WriteInfoFileData({"Wargs--3"}));
        // The tale sits at entry 8, counted from zero, so the mark {8} finds it.
        Seal("VEXMORInfoStory.VXD",
             vx::WriteInfoFileData({"", "", "", "", "", "", "", "", "The eighth tale."}));
    }
    void Says(const std::string& text) { Seal(vx::kTalkInfoFile, vx::WriteInfoFileData({"", "", "", text})); }

    // The fakes are declared before the slots that refer to them, because members are destroyed in
    // reverse order and each slot must let go while its fake still exists.
    StoryIndex story;
    News news;
    vxtest::RecordingMessageBoxes boxes;
    vxtest::RecordingMessageLog log;
    vx::ScopedService<vx::StoryRecordServices> storySlot{story};
    vx::ScopedService<vx::WorldRecordsLink> newsSlot{news};
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
    vx::ScopedService<vx::MessageLogHooks> logSlot{log};
};

// One line with its markup, the steps already done before the talk, and what must come out: the
// box text, the news entries and the story steps newly written.
struct MarkupCase {
    std::string name;
    std::string text;
    std::set<int> story;
    std::string shown; // empty: nothing to say
    std::vector<std::string> news;
    std::vector<int> writes;
};

class TalkMarkup : public CompanionTalk, public testing::WithParamInterface<MarkupCase> {};

const std::string kNothing = "Apparently, the creature has nothing to say to you...";

TEST_P(TalkMarkup, FollowsTheStory) {
    const MarkupCase& c = GetParam();
    // Only the done set is filled here, so the list of writes holds nothing but what the talk
    // itself records.
    story.done = c.story;
    Says(c.text);
    vx::TalkWithCompanion(kWarg);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], (RecordingMessageBoxes::Box{c.shown.empty() ? kNothing : c.shown, 64,
                                                          "Talking with Companion..."}));
    EXPECT_EQ(news.entries, c.news);
    EXPECT_EQ(story.writes, c.writes);
    EXPECT_TRUE(reports_.empty());
}

// [5] lets the line through only once step 5 is done, and <5> only until then. A held-back line
// has no side effects: with step 5 open, the {8} behind [5] neither publishes the tale nor writes
// step 8. {8} publishes its tale and *W* the talk itself, each just once, because the written step
// (8 or 1003) stops the next time. *X* writes 1003 without any news.
INSTANTIATE_TEST_SUITE_P(
    CompanionTalk, TalkMarkup,
    testing::ValuesIn(std::vector<MarkupCase>{
        {"Plain", "Good day.", {}, "Good day.", {}, {}},
        {"NeedsStepNotReached", "Soon [5]{8}it begins.", {}, "", {}, {}},
        {"NeedsStepReached", "Soon [5]it begins.", {5}, "Soon it begins.", {}, {}},
        {"UntilStepReached", "Go <5>home.", {5}, "", {}, {}},
        {"TellsTheStoryOnce", "Hear {8}this.", {}, "Hear this.", {"\"The eighth tale.\""}, {8}},
        {"StoryAlreadyTold", "Hear {8}this.", {8}, "Hear this.", {}, {}},
        {"AttackMarkSilences", "Die *A*now.", {}, "", {}, {}},
        {"LeaveMarkSilences", "Bye *L*.", {}, "", {}, {}},
        {"MoveMarkSilences", "Hm *V*.", {}, "", {}, {}},
        {"EndMarkSilences", "Hm *N*.", {}, "", {}, {}},
        {"TalkedWithNewsOnce",
         "I saw a tower*W*.",
         {},
         "I saw a tower.",
         {"\"Ann\" talked with Warg: \"I saw a tower.\""},
         {1003}},
        {"TalkedWithAlreadyHeard", "I saw a tower*W*.", {1003}, "I saw a tower.", {}, {}},
        {"HeardRecordedSilently", "Psst*X*.", {}, "Psst.", {}, {1003}},
    }),
    vxtest::ParamName{});

TEST_F(CompanionTalk, NoCompanionShown) {
    vx::TalkWithCompanion(-1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot talk to a companion that isn't there!"});
    EXPECT_TRUE(boxes.boxes.empty());
}

// No line is sealed here, since a talk number of -1 is answered before one is needed; the title
// carries the kind's name instead of the general one.
TEST_F(CompanionTalk, KindWithoutTalkNamesItself) {
    vx::TalkWithCompanion(0);
    EXPECT_EQ(boxes.boxes,
              (std::vector<RecordingMessageBoxes::Box>{{"You get no response...", 64, "Talking with Rat"}}));
}

// The first talk writes the step that *W* checks, so the second shows the same text but adds no
// news. The story fake has to keep its state between the two calls for this to hold.
TEST_F(CompanionTalk, SecondTalkPublishesNothing) {
    Says("A secret*W*!");
    vx::TalkWithCompanion(kWarg);
    vx::TalkWithCompanion(kWarg);
    EXPECT_EQ(news.entries, std::vector<std::string>{"\"Ann\" talked with Warg: \"A secret!\""});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "A secret!");
}

} // namespace companion_talk_test

namespace companion_talk_test {

// Hostility and head count vary separately, because a refusal needs both.
struct CombatCase {
    std::string name;
    std::int16_t hostile;
    std::int16_t count;
    bool refused;
};

class TalkInCombat : public CompanionTalk, public testing::WithParamInterface<CombatCase> {};

TEST_P(TalkInCombat, IsRefusedOnlyWhileTheGroupFights) {
    Says("Good day.");
    vx::CharacterRecord& leader = vx::Party().PartyCharacters[0];
    leader.MazeLevel = 1;
    leader.CellGroup = 2;
    // The table is filled before the slot is fetched, since assigning it afterwards could leave
    // the reference dangling.
    vx::Groups().MonsInfoTable.assign(16, vx::MonsInfo{});
    vx::MonsInfo& front = vx::GroupSlot(2, 0);
    front.KindIndex = 0;
    front.Count = GetParam().count;
    // The same in each case, so the outcome depends on hostility and count alone.
    front.Hits = 5;
    front.Hostile = GetParam().hostile;
    vx::TalkWithCompanion(kWarg);
    if (GetParam().refused) {
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot talk with a companion while in combat!"});
        EXPECT_TRUE(boxes.boxes.empty());
    } else {
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
}

// Two hostile monsters refuse the talk; two peaceful ones, or a hostile group with a count of 0,
// let it go ahead.
INSTANTIATE_TEST_SUITE_P(CompanionTalk, TalkInCombat,
                         testing::ValuesIn(std::vector<CombatCase>{
                             {"Fighting", 1, 2, true},
                             {"Peaceful", 0, 2, false},
                             {"HostileButNoneLeft", 1, 0, false},
                         }),
                         vxtest::ParamName{});

} // namespace companion_talk_test
