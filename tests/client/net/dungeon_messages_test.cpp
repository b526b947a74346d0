// The shared dungeon's messages (36) on the monster scene: the table of sub-codes with its
// refusals, the groups kept in SharedGroups, regeneration, the encounter and the chest panel
// shown once, kills, traps and chest shares of other players, every combat-round order answered,
// and other players' particle effects.
#include "client/net/dungeon_messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_records.hpp"
#include "client/monsters/group_state.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/net/shared_groups.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/client/monsters/encounter_fixture.hpp"

namespace {

using vx::MessageField;

// This client's own connection number. SetUp puts it into NetState, and the share cases use it as
// the receiver that keeps the item, while the killers and receivers of other players are written
// as 5 and 8.
constexpr int kOwnId = 3;
constexpr std::array<float, 3> kAtParty{0, 0, 0};

MessageField T(const std::string& text) {
    return MessageField::Text(text);
}

// Every test starts connected, with no shared groups and nothing awaited. Messages go in through
// Dispatch, and the results are read from what the base fixture records: link_ for sent messages,
// dungeon_ for text lines, mv_ for calls on the view and reports_ for error reports.
class DungeonMessagesTest : public monstertest::EncounterTest {
  protected:
    void SetUp() override {
        // The base goes first, so that the values set below are the ones the test body sees, and
        // so that AddAlignedKind finds its fixture ready.
        EncounterTest::SetUp();
        vx::ResetSharedGroups();
        vx::Flags().Connected = true;
        vx::NetState().mpOwnConnectionID = kOwnId;
        // Nothing is awaited unless a test enters an area.
        vx::Groups().PendingGroup = 2;
        vx::Groups().PendingGroupReady = true;
        vx::Groups().PendingTreasureReady = true;
        // A fixed noon keeps the results independent of the hour at which the tests run. TearDown
        // gives the system clock back.
        vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
        vb::SetClockStep(0.5);
        orc_ = AddAlignedKind("Orc", 10, 2);
    }
    void TearDown() override {
        // The shared groups, the connected flag and the clock are program-wide state. They are put
        // back here because anything left behind would reach the next test.
        vx::ResetSharedGroups();
        vx::Flags().Connected = false;
        vb::UseSystemClock();
        EncounterTest::TearDown();
    }

    // Builds the complete text of message 36 and sends it through the general dispatcher, so the
    // packing and the reading of the fields are exercised together. The first field is the
    // sub-code; for sub-codes 1 and 2 a second one follows.
    static vx::DispatchResult Dispatch(const std::vector<MessageField>& fields) {
        return vx::DispatchServerMessage(vx::ServerMessageText(36, fields));
    }
    // Joins the four records into one raw field, sub-group 0 first, with nothing between them. A
    // group answer carries all four, the blank ones too, which is why a field of 40 bytes is
    // refused as too short.
    static MessageField Images(const std::array<vx::MonsInfo, 4>& subs) {
        std::vector<std::uint8_t> bytes;
        for (const vx::MonsInfo& m : subs) {
            const auto image = vx::MonsInfoImage(m);
            bytes.insert(bytes.end(), image.begin(), image.end());
        }
        return MessageField::Raw(bytes);
    }
    static MessageField Chest(const vx::TreasureInfo& t) {
        return MessageField::Raw(vx::TreasureInfoImage(t));
    }
    // Only sub-group 0 has monsters. The other three are blank, so a test that needs a second
    // sub-group fills it in itself.
    std::array<vx::MonsInfo, 4> Subs(int count) const {
        return {SubGroup(orc_, count), vx::BlankMonsInfo(), vx::BlankMonsInfo(), vx::BlankMonsInfo()};
    }
    // The fields in order are sub-codes 1 and 0, the group, the four images, the seed and the
    // creation identifier. The seed 0.25 has an exact binary form, so a test can compare the
    // stored float for equality.
    static std::vector<MessageField> GroupAnswer(int group, const std::array<vx::MonsInfo, 4>& subs,
                                                 const std::string& created) {
        return {T("1"), T("0"), T(std::to_string(group)), Images(subs), T("0.25"), T(created)};
    }
    // Has the same opening as a group answer, with 2 as the second sub-code and a single chest
    // image as the last field. A refusal puts the text 2 where the image would be.
    static std::vector<MessageField> ChestAnswer(int group, const vx::TreasureInfo& t) {
        return {T("1"), T("2"), T(std::to_string(group)), Chest(t)};
    }
    // What went to the server, each message as its texts joined by blanks.
    std::vector<std::string> Sent() const {
        // The message code is the first text of each entry, so the answer to a round order reads
        // "36 2 1 1".
        std::vector<std::string> out;
        for (const auto& fields : link_.sent) {
            std::string line;
            for (const auto& f : fields)
                line += (line.empty() ? "" : " ") + f;
            out.push_back(line);
        }
        return out;
    }
    // The lines expected when a group with one occupied sub-group is announced, in the form
    // ColouredLines gives them, with a number before each text.
    static std::vector<std::string> Announcement() {
        return {"-1 ---", "-1 An Encounter!  1 Group of monsters!"};
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // The monster kind added anew in SetUp. SubGroup needs it to build a sub-group.
    int orc_ = 0;
};

// ---- refusals and malformed fields ---------------------------------------------------------------

struct MalformedCase {
    // Printed with each failed check, since all cases run through the same loop.
    const char* name;
    std::vector<MessageField> fields;
};

TEST_F(DungeonMessagesTest, AMalformedMessageIsRefusedAndChangesNothing) {
    // The chest has a kind, so storing it by mistake would make the group's treasure differ from
    // the blank one that the loop expects.
    vx::TreasureInfo chest;
    chest.ContainerKind = 1;
    // Group 1 is known and holds two monsters. A kill accepted by mistake would lower the count
    // from 2, and an answer accepted for a new group would raise the number of shared groups from
    // 1.
    vx::SharedGroups()["1"] = vx::clsGroupData{};
    vx::GroupSlot(1, 0) = SubGroup(orc_, 2);
    const std::vector<std::uint8_t> shortImage(40, 0);
    // Each case breaks one rule and is otherwise well formed, so the refusal can be put down to
    // the fault in its name. Numbers are read strictly: " 0" with a leading blank is refused just
    // as "two" is, and 40000 is refused because it does not fit 16 bits.
    const MalformedCase cases[] = {
        {"no sub-code", {T("x")}},
        {"group beyond the dungeon", GroupAnswer(3, Subs(1), "A")},
        {"negative group", GroupAnswer(-1, Subs(1), "A")},
        {"group no number", {T("1"), T("0"), T("one"), Images(Subs(1)), T("0.5"), T("A")}},
        {"short monster images", {T("1"), T("0"), T("1"), MessageField::Raw(shortImage), T("0.5"), T("A")}},
        {"no creation identifier", {T("1"), T("0"), T("1"), Images(Subs(1)), T("0.5")}},
        {"short chest", {T("1"), T("2"), T("1"), MessageField::Raw({1, 0, 0, 0})}},
        {"chest of no group", ChestAnswer(7, chest)},
        {"kill of sub-group 4", {T("1"), T("4"), T("1"), T("4"), T("1"), T("5"), T("False"), T("False")}},
        {"kill without a killer", {T("1"), T("4"), T("1"), T("0"), T("1"), T("-1"), T("False"), T("False")}},
        {"kill with no flag", {T("1"), T("4"), T("1"), T("0"), T("1"), T("5"), T("maybe"), T("False")}},
        {"kill of none", {T("1"), T("4"), T("1"), T("0"), T("0"), T("5"), T("False"), T("False")}},
        {"kill count no number", {T("1"), T("4"), T("1"), T("0"), T("two"), T("5"), T("False"), T("False")}},
        {"kill count beyond 16 bits",
         {T("1"), T("4"), T("1"), T("0"), T("40000"), T("5"), T("False"), T("False")}},
        {"kill sub-group with a blank",
         {T("1"), T("4"), T("1"), T(" 0"), T("1"), T("5"), T("False"), T("False")}},
        {"kill group no number", {T("1"), T("4"), T("x"), T("0"), T("1"), T("5"), T("False"), T("False")}},
        {"kill without its last flag", {T("1"), T("4"), T("1"), T("0"), T("1"), T("5"), T("False")}},
        {"refusal of no group", {T("1"), T("0"), T("3"), T("2")}},
        {"trap group no number", {T("1"), T("6"), T("x"), T("1")}},
        {"door without direction", {T("0"), MessageField::Raw(std::vector<std::uint8_t>(12, 1))}},
        {"share without receiver", {T("1"), T("7"), T("1"), T("Bela"), Chest(chest)}},
        {"unlock of no group", {T("1"), T("9"), T("x")}},
        {"chest opened in no group", {T("3"), T("")}},
        {"regenerated no group", {T("4"), T("-")}},
        {"door cell short", {T("0"), MessageField::Raw({1, 0, 0, 0}), T("1")}},
        {"door direction 2", {T("0"), MessageField::Raw(std::vector<std::uint8_t>(12, 1)), T("2")}},
        {"particle kind no number",
         {T("5"), T("x"), MessageField::Raw(std::vector<std::uint8_t>(12, 0)), T("0"), T("7"), T(""), T("0"),
          T("7"), T(""), T("False"), T("1"), T("1")}},
        {"particle beyond 16 bits",
         {T("5"), T("40000"), MessageField::Raw(std::vector<std::uint8_t>(12, 0)), T("0"), T("7"), T(""),
          T("0"), T("7"), T(""), T("False"), T("1"), T("1")}},
        {"particle without its skip flag",
         {T("5"), T("0"), MessageField::Raw(std::vector<std::uint8_t>(12, 0)), T("0"), T("7"), T(""), T("0"),
          T("7"), T("")}},
    };
    for (const MalformedCase& c : cases) {
        // Only the reports are cleared for each case, because each must add exactly one. The sent
        // messages, lines and panel draws are never cleared: they must stay empty over the whole
        // table.
        reports_.clear();
        EXPECT_EQ(Dispatch(c.fields), vx::DispatchResult::Refused) << c.name;
        EXPECT_EQ(reports_.size(), 1u) << c.name;
        EXPECT_EQ(vx::SharedGroups().size(), 1u) << c.name;
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, 2) << c.name;
        EXPECT_EQ(vx::GroupTreasure(1), vx::TreasureInfo{}) << c.name;
        EXPECT_TRUE(link_.sent.empty()) << c.name;
        EXPECT_TRUE(dungeon_.lines.empty()) << c.name;
        EXPECT_EQ(ChestPanelDraws(), 0) << c.name;
    }
}

// Sub-codes for the server or for nobody, and notices about groups of another dungeon than the
// one loaded here (the server sends some to every client), are dropped without a word.
TEST_F(DungeonMessagesTest, SubCodesOfOthersAndGroupsOfOtherDungeonsAreIgnored) {
    // Group 9 is in the shared groups although the loaded dungeon has no such group. Being known
    // is therefore not enough for a kill or a share of group 9 to have an effect.
    vx::SharedGroups()["1"] = vx::clsGroupData{};
    vx::SharedGroups()["9"] = vx::clsGroupData{};
    // A group number out of range is no error in these notices: sub-code 4 for group 3 is passed
    // over, while a group answer for group 3 is refused. Even 40000 is passed over here, though as
    // a kill count it is refused.
    const std::vector<MessageField> cases[] = {
        {T("1"), T("3"), T("1")},
        {T("1"), T("5"), T("1")},
        {T("1"), T("8"), T("1")},
        {T("2"), T("1"), T("1")},
        {T("6"), T("1")},
        {T("-1")},
        {T("1"), T("9"), T("9")},
        {T("3"), T("40000")},
        {T("4"), T("3")},
        {T("1"), T("4"), T("9"), T("0"), T("1"), T("5"), T("False"), T("False")},
        {T("1"), T("7"), T("9"), T("Bela"), Chest(vx::TreasureInfo{}), T("3")},
    };
    for (const auto& fields : cases) {
        EXPECT_EQ(Dispatch(fields), vx::DispatchResult::Handled);
        EXPECT_EQ(vx::SharedGroups().size(), 2u);
        EXPECT_TRUE(dungeon_.lines.empty());
        EXPECT_EQ(ChestPanelDraws(), 0);
        EXPECT_TRUE(link_.sent.empty());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reports_.empty()) << reports_.front();
    }
}

TEST_F(DungeonMessagesTest, ARefusedQueryIsReportedAndChangesNothing) {
    vx::Flags().Connected = true;
    // Makes group 1 the awaited one. Without this the checks at the end could not show that a
    // refusal leaves the waiting as it was.
    vx::monCheckGroupInfo(1, kAtParty);
    link_.sent.clear();
    dungeon_.Clear();
    // The fourth field is the text 2 instead of an image, which marks the server's refusal. Such a
    // message is well formed, so the result is Handled and not Refused, but each of the two leaves
    // a report naming the group.
    EXPECT_EQ(Dispatch({T("1"), T("0"), T("1"), T("2")}), vx::DispatchResult::Handled);
    EXPECT_EQ(Dispatch({T("1"), T("2"), T("1"), T("2")}), vx::DispatchResult::Handled);
    EXPECT_EQ(reports_, (std::vector<std::string>{"monGroupInfo Reject received!  Group 1",
                                                  "msgMonTreasureInfo Reject received!  Group 1"}));
    EXPECT_TRUE(vx::SharedGroups().empty());
    // The refusal does not end the waiting: the group is still awaited and the treasure is still
    // not ready.
    EXPECT_TRUE(vx::monWaitingForGroup());
    EXPECT_FALSE(vx::Groups().PendingTreasureReady);
    EXPECT_EQ(ChestPanelDraws(), 0);
}

// ---- group and chest states ----------------------------------------------------------------------

TEST_F(DungeonMessagesTest, AGroupStateIsKeptAndStoredWithItsSeed) {
    // The answer is stored in two places, both checked below: in the shared groups under the text
    // "1", with its identifier and time, and in the monster scene's own slots, with the seed
    // beside them.
    EXPECT_EQ(Dispatch(GroupAnswer(1, Subs(3), "A")), vx::DispatchResult::Handled);
    ASSERT_EQ(vx::SharedGroups().count("1"), 1u);
    const vx::clsGroupData& kept = vx::SharedGroups().at("1");
    EXPECT_EQ(kept.MonsInfo(0), SubGroup(orc_, 3));
    EXPECT_EQ(kept.CreatedGUID, "A");
    EXPECT_GT(kept.MonsterTime, 0.0f);
    EXPECT_EQ(vx::GroupSlot(1, 0), SubGroup(orc_, 3));
    EXPECT_EQ(vx::Groups().GroupSeeds.at(1), 0.25f);
    EXPECT_TRUE(dungeon_.lines.empty()) << "a group not awaited is only stored";
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

struct RegenerationCase {
    const char* name;
    // The identifier already kept and the one that arrives. An empty first means that the group
    // has no entry at all, which differs from an entry whose identifier is blank.
    std::string first, second;
    bool removed;
};

TEST_F(DungeonMessagesTest, OnlyANewGenerationTakesTheOldFiguresAway) {
    // Figures go only when a real identifier is replaced by a different one: A followed by B
    // removes both. An entry of three blanks counts as not seen yet, so B after it removes
    // nothing. In every case the new identifier is kept.
    const RegenerationCase cases[] = {
        {"same generation", "A", "A", false},
        {"new generation", "A", "B", true},
        {"first answer", "", "B", false},
        {"blank seen", "   ", "B", false},
    };
    for (const RegenerationCase& c : cases) {
        // Each case starts without entries and figures and with an empty removal list, then places
        // two figures for sub-group 0, which get the objects 1100 and 1101.
        vx::ResetSharedGroups();
        vx::ResetMonsterObjects(3);
        mv_.removed.clear();
        Figures(0, 2);
        if (!c.first.empty()) vx::SharedGroups()["1"].CreatedGUID = c.first;
        Dispatch(GroupAnswer(1, Subs(2), c.second));
        const std::vector<std::int32_t> expected =
            c.removed ? std::vector<std::int32_t>{1100, 1101} : std::vector<std::int32_t>{};
        std::vector<std::int32_t> removed = mv_.removed;
        // Sorted because the test does not prescribe the order in which the figures are taken
        // away.
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, expected) << c.name;
        EXPECT_EQ(vx::SharedGroups().at("1").CreatedGUID, c.second) << c.name;
    }
}

TEST_F(DungeonMessagesTest, BadMonsterDataIsCorrectedOncePerSubGroup) {
    std::array<vx::MonsInfo, 4> subs = Subs(1);
    // Sub-groups 1 and 3 claim four monsters but are otherwise blank. Each count is set to 0 in
    // both stores with one report, hence two reports, while the valid sub-group 0 keeps its one
    // monster.
    for (const int s : {1, 3}) {
        subs[static_cast<std::size_t>(s)] = vx::BlankMonsInfo();
        subs[static_cast<std::size_t>(s)].Count = 4;
    }
    Dispatch(GroupAnswer(1, subs, "A"));
    EXPECT_EQ(reports_, std::vector<std::string>(2, "Correcting bad monster data:ProcessDungeonMessage!"));
    for (const int s : {1, 3}) {
        EXPECT_EQ(vx::SharedGroups().at("1").MonsInfo(s).Count, 0) << s;
        EXPECT_EQ(vx::GroupSlot(1, s).Count, 0) << s;
    }
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 1);
}

TEST_F(DungeonMessagesTest, TheAwaitedGroupIsAnnouncedOnce) {
    Figures(0, 1);
    vx::monCheckGroupInfo(1, kAtParty);
    ASSERT_TRUE(vx::monWaitingForGroup());
    // Drops what entering the area wrote, so that only the announcement is compared. The lines are
    // not cleared again before the second answer: another announcement would make four lines
    // instead of two.
    dungeon_.Clear();
    Dispatch(GroupAnswer(1, Subs(1), "A"));
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement());
    EXPECT_FALSE(vx::monWaitingForGroup());
    Dispatch(GroupAnswer(1, Subs(1), "A"));
    EXPECT_EQ(dungeon_.ColouredLines(), Announcement()) << "the second answer announces nothing";
}

TEST_F(DungeonMessagesTest, TheAwaitedChestShowsItsPanelOnce) {
    vx::monCheckGroupInfo(1, kAtParty);
    dungeon_.Clear();
    vx::TreasureInfo chest;
    chest.ContainerKind = 1;
    chest.Gold = 50 * vb::kCurrencyScale;
    // No group answer came before, so the chest's answer itself creates the shared entry for group
    // 1. The panel count below runs on over both answers and must stay at 1.
    Dispatch(ChestAnswer(1, chest));
    EXPECT_EQ(ChestPanelDraws(), 1);
    EXPECT_EQ(vx::GroupTreasure(1), chest);
    ASSERT_EQ(vx::SharedGroups().count("1"), 1u);
    EXPECT_EQ(vx::SharedGroups().at("1").TreasureInfo(), chest);
    EXPECT_GT(vx::SharedGroups().at("1").TreasureTime, 0.0f);
    Dispatch(ChestAnswer(1, chest));
    EXPECT_EQ(ChestPanelDraws(), 1);
}

TEST_F(DungeonMessagesTest, AChestWithoutKindOrCellIsStoredButNotPlaced) {
    struct Case {
        const char* name;
        std::int16_t kind, column;
    };
    // Each case lacks one thing: kind 0 with column 2, or kind 1 with column 0. The chest is
    // stored in both, but the group gets no chest object and nothing is added to the scene.
    for (const Case c : {Case{"no kind", 0, 2}, Case{"no cell", 1, 0}}) {
        vx::TreasureInfo chest;
        chest.ContainerKind = c.kind;
        chest.ContainerColumn = c.column;
        chest.ContainerRow = 1;
        chest.ContainerLevel = 1;
        Dispatch(ChestAnswer(1, chest));
        EXPECT_EQ(vx::GroupTreasure(1), chest) << c.name;
        EXPECT_EQ(vx::Groups().ChestObjects.at(1), 0) << c.name;
        EXPECT_TRUE(mv_.added.empty()) << c.name;
    }
}

// ---- other players ---------------------------------------------------------------------------------

struct KillCase {
    const char* name;
    // The group named in the message, as text. It is also the key of the shared entry that is made
    // when shared is set.
    std::string group;
    bool shared;
    int countAfter;
};

TEST_F(DungeonMessagesTest, AnotherPlayersKillCountsOnlyInThePlayersKnownGroup) {
    // The kill counts when both conditions hold: the group is the one the player is in, here group
    // 1, and an answer for it has been kept. Only the first case meets both, and 2 monsters become
    // 1; the others stay at 2.
    const KillCase cases[] = {
        {"the player's group", "1", true, 1},
        {"another group", "2", true, 2},
        {"a group never answered", "1", false, 2},
    };
    for (const KillCase& c : cases) {
        vx::ResetSharedGroups();
        vx::GroupSlot(1, 0) = SubGroup(orc_, 2);
        vx::GroupSlot(2, 0) = SubGroup(orc_, 2);
        if (c.shared) vx::SharedGroups()[c.group] = vx::clsGroupData{};
        EXPECT_EQ(Dispatch({T("1"), T("4"), T(c.group), T("0"), T("1"), T("5"), T("False"), T("False")}),
                  vx::DispatchResult::Handled)
            << c.name;
        EXPECT_EQ(vx::GroupSlot(std::stoi(c.group), 0).Count, c.countAfter) << c.name;
        EXPECT_TRUE(link_.sent.empty()) << c.name << ": a relayed kill is not sent back";
    }
}

// The relayed kill names how many monsters fell: that many leave here, figures and count, and
// never more than the sub-group holds. The last monster of the group gone, the fight ends here
// as on the killer's client, once; a sub-group left elsewhere keeps it going.
TEST_F(DungeonMessagesTest, AnotherPlayersKillRemovesAsManyMonstersAsItCountsAndEndsTheFight) {
    struct Case {
        const char* name;
        const char* killed;
        int before, countAfter;
        int otherSubGroup; // monsters of sub-group 2
        bool victory;
    };
    // The count left is the old one less those killed, but not below 0: 3 less 2 leaves 1, and 5
    // killed out of 2 leaves 0. In the last case sub-group 0 is emptied, but one monster in the
    // next sub-group holds back the victory.
    const Case cases[] = {
        {"one of three", "1", 3, 2, 0, false},
        {"two of three", "2", 3, 1, 0, false},
        {"all three", "3", 3, 0, 0, true},
        {"more than are left", "5", 2, 0, 0, true},
        {"all of one sub-group of two", "2", 2, 0, 1, false},
    };
    for (const Case& c : cases) {
        vx::ResetSharedGroups();
        // The figures are cleared and placed again to match the count, because the test follows
        // both numbers and they must start equal and end equal.
        vx::ResetMonsterObjects(3);
        dungeon_.lines.clear();
        vx::GroupSlot(1, 0) = SubGroup(orc_, c.before);
        vx::GroupSlot(1, 1) = c.otherSubGroup > 0 ? SubGroup(orc_, c.otherSubGroup) : vx::BlankMonsInfo();
        Figures(0, c.before);
        vx::SharedGroups()["1"] = vx::clsGroupData{};
        // After the sub-codes come the group, the sub-group, the number killed, the killer and two
        // flags. The killer is 5, so the kill comes from another player.
        const std::vector<MessageField> kill{T("1"),      T("4"), T("1"),     T("0"),
                                             T(c.killed), T("5"), T("False"), T("False")};
        EXPECT_EQ(Dispatch(kill), vx::DispatchResult::Handled) << c.name;
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, c.countAfter) << c.name;
        EXPECT_EQ(vx::Maze().groupMonsterObjects.at(1).count[0], c.countAfter) << c.name << ": figures left";
        EXPECT_TRUE(link_.sent.empty()) << c.name << ": a relayed kill is not sent back";
        EXPECT_EQ(Count(dungeon_.lines, "Victory!"), c.victory ? 1 : 0) << c.name;
        // The repeat is tried only where the group is already empty. Elsewhere a second kill would
        // rightly remove more monsters.
        if (!c.victory) continue;
        // A kill relayed after the end changes nothing and ends nothing again.
        Dispatch(kill);
        EXPECT_EQ(Count(dungeon_.lines, "Victory!"), 1) << c.name << ": a second time";
        EXPECT_EQ(vx::GroupSlot(1, 0).Count, 0) << c.name;
    }
}

TEST_F(DungeonMessagesTest, AnotherPlayersTrapGoesOffHereWithoutTellingTheServer) {
    vx::TreasureInfo chest;
    chest.ContainerKind = 1;
    // For a group without an entry the panel is still drawn, but no trap goes off, so no line
    // appears.
    Dispatch({T("1"), T("6"), T("1"), T("0")});
    EXPECT_EQ(ChestPanelDraws(), 1) << "a group never answered";
    EXPECT_TRUE(dungeon_.lines.empty());

    vx::SharedGroups()["1"].SetTreasureInfo(chest);
    // The trap's kind is the server's to act on: a notice without it goes off alike.
    EXPECT_EQ(Dispatch({T("1"), T("6"), T("1")}), vx::DispatchResult::Handled);
    // The draws add up over the test: one from the first notice and one from this one.
    EXPECT_EQ(ChestPanelDraws(), 2);
    ASSERT_FALSE(dungeon_.lines.empty());
    // Searching backwards from position 0 can only match at the start, so this tests that the line
    // begins with the given text. What follows it is left open.
    EXPECT_EQ(dungeon_.lines.front().rfind("Opened Chest: ", 0), 0u) << dungeon_.lines.front();
    EXPECT_TRUE(link_.sent.empty());
}

struct ShareCase {
    const char* name;
    int receiver;
    std::int16_t kind;
    std::int16_t itemAfter;
    std::vector<std::string> lines;
};

// The player is dead, so the share stays in the table where the test can read it and the
// chest panel is not drawn.
TEST_F(DungeonMessagesTest, TheSharesItemGoesOnlyToTheReceiver) {
    // A living player would take the share out of the table at once, as the gold test below shows.
    Leader().DeathState = 1;
    // The item 9 stays when the receiver is this client and becomes -1 when it is connection 8. A
    // share without a container kind writes no line, but its item is stored.
    const ShareCase cases[] = {
        {"this client", kOwnId, 1, 9, {"\"Bela\" opened the container!"}},
        {"another client", 8, 2, -1, {"\"Bela\" opened the container!"}},
        {"no container", kOwnId, 0, 9, {}},
    };
    for (const ShareCase& c : cases) {
        dungeon_.Clear();
        vx::SharedGroups()["1"] = vx::clsGroupData{};
        vx::TreasureInfo share;
        share.ContainerKind = c.kind;
        share.ItemID = 9;
        Dispatch({T("1"), T("7"), T("1"), T("Bela"), Chest(share), T(std::to_string(c.receiver))});
        EXPECT_EQ(dungeon_.lines, c.lines) << c.name;
        EXPECT_EQ(vx::GroupTreasure(1).ItemID, c.itemAfter) << c.name;
        EXPECT_EQ(ChestPanelDraws(), 0) << c.name << ": a dead player's panel stays as it was";
    }
    // Without a shared entry the notice must leave the table alone, so both are emptied first and
    // the table is compared with a blank chest afterwards.
    vx::ResetSharedGroups();
    vx::GroupTreasure(1) = vx::TreasureInfo{};
    Dispatch({T("1"), T("7"), T("1"), T("Bela"), Chest(vx::TreasureInfo{}), T("3")});
    EXPECT_EQ(vx::GroupTreasure(1), vx::TreasureInfo{}) << "a group never answered";
}

TEST_F(DungeonMessagesTest, TheSharesGoldGoesToTheLivingPlayer) {
    vx::SharedGroups()["1"] = vx::clsGroupData{};
    vx::TreasureInfo share;
    share.ContainerKind = 1;
    share.Gold = 40 * vb::kCurrencyScale;
    share.ItemID = -1;
    // The receiver is 8, another client, yet the gold still arrives here: the receiver decides
    // about the item only. The single living player gets all 40, and the table is left with none.
    Dispatch({T("1"), T("7"), T("1"), T("Bela"), Chest(share), T("8")});
    EXPECT_EQ(Leader().Gold, 40 * vb::kCurrencyScale);
    EXPECT_EQ(vx::GroupTreasure(1).Gold, 0);
    EXPECT_EQ(Count(dungeon_.lines, "Your share is 40 Gold!"), 1);
    EXPECT_EQ(ChestPanelDraws(), 1);
}

TEST_F(DungeonMessagesTest, AnUnlockMarksTheChestAndShowsThePanelInThePlayersGroup) {
    // Neither group has a shared entry, and the unlock is stored all the same, unlike a kill. The
    // panel is drawn only for group 1, where the player is.
    Dispatch({T("1"), T("9"), T("2")});
    EXPECT_EQ(vx::GroupTreasure(2).MagicLock, -1);
    EXPECT_EQ(ChestPanelDraws(), 0);
    Dispatch({T("1"), T("9"), T("1")});
    EXPECT_EQ(vx::GroupTreasure(1).MagicLock, -1);
    EXPECT_EQ(ChestPanelDraws(), 1);
}

// ---- combat rounds ---------------------------------------------------------------------------------

struct RoundCase {
    const char* name;
    std::vector<MessageField> fields;
    int living;
    // Whether a round is really played. The answer to the server is expected either way.
    bool round;
};

TEST_F(DungeonMessagesTest, EveryRoundOrderIsAnswered) {
    // Another group, a group without living monsters, an unreadable group and a missing one all
    // get the same answer as a played round. An order that is dropped without an answer would fail
    // here.
    const RoundCase cases[] = {
        {"another group", {T("2"), T("0"), T("2")}, 2, false},
        {"all dead", {T("2"), T("0"), T("1")}, 0, false},
        {"group no number", {T("2"), T("0"), T("x")}, 2, false},
        {"no group", {T("2"), T("0")}, 2, false},
        {"the player's group", {T("2"), T("0"), T("1")}, 2, true},
    };
    for (const RoundCase& c : cases) {
        link_.sent.clear();
        vx::GroupSlot(1, 0) = SubGroup(orc_, c.living);
        // Cleared so that the value 1 afterwards shows that the round took place.
        vx::GroupSlot(1, 0).Hostile = 0;
        Dispatch(c.fields);
        ASSERT_FALSE(link_.sent.empty()) << c.name;
        // The answer must be the last message, after whatever the round itself sent, and must
        // occur exactly once.
        EXPECT_EQ(Sent().back(), "36 2 1 1") << c.name;
        EXPECT_EQ(Count(Sent(), "36 2 1 1"), 1) << c.name;
        EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, c.round ? 1 : 0) << c.name;
    }
}

// ---- particle effects ------------------------------------------------------------------------------

struct ParticleCase {
    const char* name;
    // Each end is a kind with two more texts. Kind 0 takes a user's key, kind 1 a user's key and a
    // companion slot, and kind 2 a sub-group and the number of the monster in it, counted from 1.
    std::array<std::string, 3> source, target;
    // The source and target set on the effect; none when not played. A monster end not found stays
    // -1: the effect is handed on, and only its parts that need no target are set up.
    std::vector<std::string> objects;
};

// Adds to the message fixture one playable effect, number 0, and ends to place it on: user 7 with
// object 900, the companion in slot 2 with object 950, and two monsters with the objects 1100 and
// 1101.
class DungeonParticlesTest : public DungeonMessagesTest {
  protected:
    void SetUp() override {
        DungeonMessagesTest::SetUp();
        // A program-wide switch, so TearDown turns it off again before the base is torn down.
        vx::SetRendererDataInstalled(true);
        auto& d = vx::Tables().data;
        d.ParticleDefTable.assign(1, vx::ParticleDefRecord{});
        d.ParticleDefTable[0].Kind = 1;
        d.ParticleHandleTable = {40};
        vx::ParticleLinkRecord link;
        link.SourceKind = 2;
        link.TargetKind = 4;
        link.NextLink = -1;
        d.ParticleLinkTable = {link};
        d.MasterParticleTable.assign(1, vx::MasterParticleRecord{});
        auto& bela = vx::GameUsersData().users["7"];
        bela.Key = "7";
        bela.PlayerObjectID = 900;
        bela.Companions["2"].ObjectID = 950;
        Figures(0, 2);
    }
    void TearDown() override {
        vx::SetRendererDataInstalled(false);
        DungeonMessagesTest::TearDown();
    }
    // Sends one effect from another player and returns the objects it was set on, in the order of
    // the calls. The object is the last word of each recorded call. The message counts as handled
    // even when nothing is played.
    std::vector<std::string> Play(const ParticleCase& c) {
        mv_.calls.clear();
        const auto result = Dispatch({T("5"), T("0"), MessageField::Raw(std::vector<std::uint8_t>(12, 0)),
                                      T(c.source[0]), T(c.source[1]), T(c.source[2]), T(c.target[0]),
                                      T(c.target[1]), T(c.target[2]), T("False"), T("1"), T("1")});
        EXPECT_EQ(result, vx::DispatchResult::Handled) << c.name;
        std::vector<std::string> objects;
        for (const std::string& line : mv_.Calls("VXVSetParticle"))
            objects.push_back(line.substr(line.rfind(' ') + 1));
        return objects;
    }
};

TEST_F(DungeonParticlesTest, EachEndIsFoundByItsKindOrTheEffectIsNotPlayed) {
    // A missing user or companion, or an unreadable key, stops the whole effect, so no object is
    // set. A monster that is not found stops only its own end: with two monsters, number 3 leaves
    // just the source, 900. Numbers are strict here too, so " 7" and "2x" find nobody.
    const ParticleCase cases[] = {
        {"player to nearest monster", {"0", "7", ""}, {"2", "0", "1"}, {"900", "1100"}},
        {"companion to player", {"1", "7", "2"}, {"0", "7", ""}, {"950", "900"}},
        {"user missing", {"0", "8", ""}, {"0", "7", ""}, {}},
        {"companion missing", {"1", "7", "3"}, {"0", "7", ""}, {}},
        {"a kind without ends", {"3", "7", ""}, {"0", "7", ""}, {}},
        {"more monsters than the sub-group has", {"0", "7", ""}, {"2", "0", "3"}, {"900"}},
        {"the 0th monster", {"0", "7", ""}, {"2", "0", "0"}, {"900"}},
        {"sub-group 4", {"0", "7", ""}, {"2", "4", "1"}, {"900"}},
        {"an empty sub-group", {"0", "7", ""}, {"2", "1", "1"}, {"900"}},
        {"a key that is no number", {"0", " 7", ""}, {"0", "7", ""}, {}},
        {"a slot that is no number", {"1", "7", "2x"}, {"0", "7", ""}, {}},
    };
    for (const ParticleCase& c : cases)
        EXPECT_EQ(Play(c), c.objects) << c.name;
    EXPECT_TRUE(link_.sent.empty()) << "another player's effect is never sent back";
}

// The last values are the sender's own: an effect passed on without them plays alike.
TEST_F(DungeonParticlesTest, AnEffectWithoutItsLastValuesIsPlayed) {
    // The message ends with the skip flag, its tenth field. One field fewer, without that flag, is
    // refused in the table of malformed messages.
    EXPECT_EQ(Dispatch({T("5"), T("0"), MessageField::Raw(std::vector<std::uint8_t>(12, 0)), T("0"), T("7"),
                        T(""), T("1"), T("7"), T("2"), T("False")}),
              vx::DispatchResult::Handled);
    std::vector<std::string> objects;
    for (const std::string& line : mv_.Calls("VXVSetParticle"))
        objects.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(objects, (std::vector<std::string>{"900", "950"}));
}

TEST_F(DungeonParticlesTest, TheSecondMonsterIsSearchedAfterTheFirst) {
    // Play reads only the name and the two ends, so the expected objects stay empty here.
    const auto first = Play({"first", {"0", "7", ""}, {"2", "0", "1"}, {}});
    const auto second = Play({"second", {"0", "7", ""}, {"2", "0", "2"}, {}});
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[1], second[1]);
    // Numbers 1 and 2 must lead to different figures and together cover both. Which of them comes
    // first is not fixed by this test.
    EXPECT_EQ((std::set<std::string>{first[1], second[1]}), (std::set<std::string>{"1100", "1101"}));
}

// What a particle effect's sender builds, as the server passes it on, is read back here and placed
// on the same ends; without its parties the notice is refused.
TEST_F(DungeonParticlesTest, ASentEffectIsPlacedOnTheEndsItsPartiesName) {
    // Stands in for the link to the server and keeps the fields instead of sending them. The code
    // is passed apart from them, so the fields begin with the sub-code, just as Dispatch expects
    // them.
    class Capture : public vx::ServerLink {
      public:
        std::vector<MessageField> fields;
        void Send(vx::MessageCode code, const std::vector<MessageField>& rest) override {
            EXPECT_EQ(vx::CodeNumber(code), 36);
            fields = rest;
        }
    } capture;
    // Puts the capture in place of the server link while this object lives. It is declared after
    // the capture and so goes away before it.
    const vx::ScopedService<vx::ServerLink> sending(capture);
    struct Case {
        const char* name;
        vx::ParticleParties parties;
        bool skip;
        vx::DispatchResult result;
        std::vector<std::string> objects;
    };
    // The objects follow from the parties, not from the 900 and 1100 handed to the sender: the
    // second case passes 1100 as the target, but its parties name user 7, so both ends are 900.
    const Case cases[] = {
        {"a spell's strike on a monster",
         {"0", "7", "", "2", "0", "2"},
         true,
         vx::DispatchResult::Handled,
         {"900", "1101"}},
        {"a cast on the caster's user",
         {"0", "7", "", "0", "7", ""},
         false,
         vx::DispatchResult::Handled,
         {"900", "900"}},
        {"a monster's spell on a member",
         {"2", "0", "1", "0", "7", ""},
         true,
         vx::DispatchResult::Handled,
         {"1100", "900"}},
        {"no parties", {}, false, vx::DispatchResult::Refused, {}},
    };
    vx::BridgeMonsterView sender;
    for (const Case& c : cases) {
        capture.fields.clear();
        // Without parties the sender still reports success and still builds all twelve fields. The
        // refusal comes only when the message is read back.
        EXPECT_TRUE(sender.VXVActivateSharedParticle(0, 900, 1100, c.skip, c.parties)) << c.name;
        ASSERT_EQ(capture.fields.size(), 12u) << c.name;
        EXPECT_EQ(capture.fields[9].text, c.skip ? "True" : "False") << c.name;
        // Cleared after the sending, so that only the calls made by the received message are
        // compared.
        mv_.calls.clear();
        EXPECT_EQ(Dispatch(capture.fields), c.result) << c.name;
        std::vector<std::string> objects;
        for (const std::string& line : mv_.Calls("VXVSetParticle"))
            objects.push_back(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(objects, c.objects) << c.name;
    }
}

} // namespace
