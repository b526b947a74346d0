// The players' notices about the shared groups (code 36): what each changes in the tables and
// who hears what, as tables; the gold shares and the item's recipient under scripted draws;
// the traps that bring monsters or destroy the chest; and notices refused whole.
#include "server/dungeon/dungeon_service.hpp"

#include "server/dungeon/combat_queues.hpp"
#include "tests/server/dungeon/dungeon_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/foundation/message_units.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <functional>
#include <map>

namespace dungeon_service_test {

using namespace vx::server;
using vx::MonsInfo;
using vx::TreasureInfo;
using Sends = std::map<int, std::vector<std::u16string>>;

// Decimal digits are plain ASCII, so widening each char to one 16-bit unit gives the text a notice
// carries; a negative value keeps its minus sign.
std::u16string N(long long value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Three longs of a door's cell; the middle one's bytes spell the separator.
std::u16string DoorCell() {
    // Read as little-endian 16-bit units, bytes 4 to 9 are exactly "~!:", so the separator sits
    // inside the twelve-byte cell. A reader that split the whole notice at separators would cut
    // the cell apart; it has to be taken by its length.
    return vx::BytesToUnits(std::vector<std::uint8_t>{1, 0, 0, 0, '~', 0, '!', 0, ':', 0, 0, 0});
}

// Three Singles of an effect's place.
std::u16string EffectPlace() {
    // The first Single, bytes 0, 0, 128, 63, is 1.0. As in the door's cell, the next six bytes
    // spell "~!:", so this field too must be taken by length and not by searching for the
    // separator.
    return vx::BytesToUnits(std::vector<std::uint8_t>{0, 0, 128, 63, '~', 0, '!', 0, ':', 0, 0, 0});
}

// Index 1 is the kind the fixture adds second, after index 0; with two kinds loaded, 2 is the
// first index beyond the table. The hits match that kind's base of 10, and the fields not set here
// keep their blank values.
MonsInfo Rats(std::int16_t count) {
    MonsInfo m = vx::BlankMonsInfo();
    m.KindIndex = 1;
    m.ShownKindIndex = 1;
    m.Count = count;
    m.Hits = 10;
    m.MaxHits = 10;
    return m;
}

// Users 1, 2 and 3 stand in group 1, user 4 in group 2. Group 1 holds two sub-groups of rats
// (2 and 1) and a chest of kind 0 with 150 gold, item 7 and trap 3.
class DungeonService : public dungeon_fixture::DungeonTest {
  protected:
    // The base fixture runs first because it loads the four groups and the monster kinds that
    // everything below indexes. The chest's container kind is left alone, so group 1 starts
    // without a container unless a test sets one.
    void SetUp() override {
        DungeonTest::SetUp();
        InstallDungeonServiceHandler();
        SizeServerDungeon();
        // The id is 22 characters long, the same width as the run of zero units expected for a
        // group that was never regenerated.
        DungeonState().GroupCreatedIDs[1] = "0123456789ABCDEF012345";
        // 1234.5 is exact as a Single, so the group query's answer can be compared with the text
        // "1234.5".
        vx::Groups().GroupSeeds[1] = 1234.5f;
        // All four sub-group slots are blanked before two are filled, so slots 2 and 3 hold blank
        // records and not default-constructed ones; the two are written by different calls in the
        // expected answers.
        for (int s = 0; s < 4; ++s)
            vx::GroupSlot(1, s) = vx::BlankMonsInfo();
        vx::GroupSlot(1, 0) = Rats(2);
        vx::GroupSlot(1, 0).JoinCount = 5;
        vx::GroupSlot(1, 1) = Rats(1);
        TreasureInfo& chest = vx::GroupTreasure(1);
        // Gold is a Currency count of ten-thousandths, so 150 whole pieces are stored as
        // 1,500,000.
        chest.Gold = 150 * 10000;
        chest.ItemID = 7;
        chest.TrapKind = 3;
        chest.MagicLock = 1;
        for (const int id : {1, 2, 3})
            UserIn(id, 1);
        UserIn(4, 2);
        // Connecting and logging in may send messages of their own; dropping them here lets the
        // tests compare complete message lists.
        ClearSent();
    }
    // Every connection's messages, by id, those with none left out.
    Sends AllSent() {
        // A user who heard nothing has no entry, so comparing the map with an expected one also
        // checks who was left out, and an empty map means silence for all four users.
        Sends all;
        for (const int id : {1, 2, 3, 4})
            if (!SentUnits(id).empty()) all[id] = SentUnits(id);
        return all;
    }
    // Copies of both whole tables, not of one group's rows. The defaulted equality compares every
    // record, so a stray change to another group or slot fails a test as well.
    struct Tables {
        std::vector<MonsInfo> monsters;
        std::vector<TreasureInfo> chests;
        bool operator==(const Tables&) const = default;
    };
    static Tables Now() { return {vx::Groups().MonsInfoTable, vx::Groups().TreasureInfoTable}; }
    static std::u16string Chest(const TreasureInfo& t) { return vx::TreasureInfoUnits(t); }
    // A share message of group 1 as user `opener` ended the fight or opened the chest.
    static std::u16string Share(int opener, std::int64_t gold, std::int32_t recipient, TreasureInfo chest) {
        // The chest arrives by value, so only this copy's gold becomes the share, scaled to
        // Currency. The rest should be the chest as it stood before the payout, for instance still
        // with item 7; callers therefore copy it before dispatching.
        chest.Gold = gold * 10000;
        return u"36~!:1~!:7~!:1~!:user" + N(opener) + u"'s hero~!:" + Chest(chest) + u"~!:" + N(recipient);
    }
};

// What a notice from `sender` changes (applied to the tables before it) and who hears what.
struct NoticeCase {
    const char* name;
    int sender;
    // Requests and expected messages are functions, so record images are built while a test runs
    // and not while the static table is initialised.
    std::function<std::u16string()> request;
    // Edits copies of the tables. Monsters are indexed by group * 4 + slot, so group 1 owns
    // entries 4 to 7; chests are indexed by group.
    std::function<void(std::vector<MonsInfo>&, std::vector<TreasureInfo>&)> change;
    // Expected messages per user in the order they arrive; a user missing from the map must have
    // heard nothing.
    std::function<Sends()> sent;
};

// The four images stand back to back with no separator between them. They have to agree with what
// SetUp puts in group 1, including the join count of 5 in the first slot.
std::u16string GroupOneImages() {
    std::u16string units;
    MonsInfo first = Rats(2);
    first.JoinCount = 5;
    for (const MonsInfo& m : {first, Rats(1), vx::BlankMonsInfo(), vx::BlankMonsInfo()})
        units += vx::MonsInfoUnits(m);
    return units;
}

// Must stay equal to the chest SetUp writes into group 1, since expected answers are built from it
// and not read back from the table.
TreasureInfo GroupOneChest() {
    TreasureInfo chest;
    chest.Gold = 150 * 10000;
    chest.ItemID = 7;
    chest.TrapKind = 3;
    chest.MagicLock = 1;
    return chest;
}

const auto kNoChange = [](std::vector<MonsInfo>&, std::vector<TreasureInfo>&) {};

// Every case starts from a fresh SetUp, so no case sees another's changes. Kill notices come in as
// group, slot, count and two flags; they are passed on with the sender's id inserted between the
// count and the flags.
const NoticeCase kNotices[] = {
    {"DoorToEveryoneTheSenderToo", 4, [] { return u"36~!:0~!:" + DoorCell() + u"~!:4"; }, kNoChange,
     [] {
         const std::u16string door = u"36~!:0~!:" + DoorCell() + u"~!:4";
         return Sends{{1, {door}}, {2, {door}}, {3, {door}}, {4, {door}}};
     }},
    {"GroupQueryFromAnywhere", 4, [] { return std::u16string(u"36~!:1~!:0~!:1"); }, kNoChange,
     [] {
         // The answer is the request with three fields added: the images, the seed and the created
         // id. User 4 gets it while standing in group 2, so asking needs no presence in the group.
         return Sends{{4, {u"36~!:1~!:0~!:1~!:" + GroupOneImages() + u"~!:1234.5~!:0123456789ABCDEF012345"}}};
     }},
    {"QueryOfANeverRegeneratedGroupCarriesSeedZero", 1, [] { return std::u16string(u"36~!:1~!:0~!:3"); },
     kNoChange,
     [] {
         // SetUp never touches group 3, so its slots are expected as default-constructed records,
         // its seed as 0 and its created id as 22 zero units.
         std::u16string images;
         for (int s = 0; s < 4; ++s)
             images += vx::MonsInfoUnits(MonsInfo{});
         return Sends{{1, {u"36~!:1~!:0~!:3~!:" + images + u"~!:0~!:" + std::u16string(22, u'\0')}}};
     }},
    {"SubGroupReplacedTellsTheGroupItIsOutOfDate", 2,
     [] { return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(Rats(4)); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) { m[1 * 4 + 2] = Rats(4); },
     [] {
         // The notice names the group but not the slot or the new record, and the sender receives
         // it too.
         const std::u16string stale = u"36~!:1~!:1~!:1";
         return Sends{{1, {stale}}, {2, {stale}}, {3, {stale}}};
     }},
    {"ChestQuery", 4, [] { return std::u16string(u"36~!:1~!:2~!:1"); }, kNoChange,
     [] {
         return Sends{{4, {u"36~!:1~!:2~!:1~!:" + vx::TreasureInfoUnits(GroupOneChest())}}};
     }},
    {"OperationThreeIsNothing", 1, [] { return std::u16string(u"36~!:1~!:3~!:1"); }, kNoChange,
     [] { return Sends{}; }},
    {"KillToTheOthersOfTheGroup", 2, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:1~!:0~!:0"); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) {
         // Entry 4 is group 1, slot 0: one of two rats falls, leaving a count of 1 and one kill.
         m[4].Count = 1;
         m[4].Kills = 1;
     },
     [] {
         // The 2 after the count is the sender's id; the sender gets no copy, and user 4 in the
         // other group hears nothing.
         const std::u16string kill = u"36~!:1~!:4~!:1~!:0~!:1~!:2~!:0~!:0";
         return Sends{{1, {kill}}, {3, {kill}}};
     }},
    {"CharmedAwayIsNoKillAndClearsTheJoinCount", 2,
     [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:1~!:-1~!:0"); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) {
         // With -1 in the first flag the count still drops from 2 to 1, but the kills stay as they
         // were and the join count goes from 5 to 0.
         m[4].Count = 1;
         m[4].JoinCount = 0;
     },
     [] {
         const std::u16string kill = u"36~!:1~!:4~!:1~!:0~!:1~!:2~!:-1~!:0";
         return Sends{{1, {kill}}, {3, {kill}}};
     }},
    {"TalkedAwayIsNoKill", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:1~!:1~!:0~!:True"); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) { m[5].Count = 0; },
     [] {
         // The second flag is passed on in the sender's own spelling, "True", and not rewritten as
         // a number.
         const std::u16string kill = u"36~!:1~!:4~!:1~!:1~!:1~!:1~!:0~!:True";
         return Sends{{2, {kill}}, {3, {kill}}};
     }},
    {"EmptyingOneSubGroupOfTwoPaysNothing", 3,
     [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:2~!:0~!:0"); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) {
         // Both rats of slot 0 fall, yet slot 1 still holds one, so the group is not empty and no
         // share message follows the kill.
         m[4].Count = 0;
         m[4].Kills = 2;
     },
     [] {
         const std::u16string kill = u"36~!:1~!:4~!:1~!:0~!:2~!:3~!:0~!:0";
         return Sends{{1, {kill}}, {2, {kill}}};
     }},
    {"ChestUnlockedToEveryoneElse", 1, [] { return std::u16string(u"36~!:1~!:9~!:1"); },
     [](std::vector<MonsInfo>&, std::vector<TreasureInfo>& t) { t[1].MagicLock = -1; },
     [] {
         // User 4 hears this from group 2: an unlocked chest is announced beyond the group, unlike
         // a kill or an ordinary trap.
         const std::u16string unlocked = u"36~!:1~!:9~!:1";
         return Sends{{2, {unlocked}}, {3, {unlocked}}, {4, {unlocked}}};
     }},
    {"TrapRemovedAnsweredToTheWholeGroup", 3, [] { return std::u16string(u"36~!:1~!:8~!:1"); },
     [](std::vector<MonsInfo>&, std::vector<TreasureInfo>& t) { t[1].TrapKind = 0; },
     [] {
         // The reply has the form of a chest query's answer, operation 2, and not an echo of
         // operation 8; it goes to the sender as well.
         TreasureInfo chest = GroupOneChest();
         chest.TrapKind = 0;
         const std::u16string answer = u"36~!:1~!:2~!:1~!:" + vx::TreasureInfoUnits(chest);
         return Sends{{1, {answer}}, {2, {answer}}, {3, {answer}}};
     }},
    {"OrdinaryTrapToTheOthersAndDisarmed", 1, [] { return std::u16string(u"36~!:1~!:6~!:1~!:3"); },
     [](std::vector<MonsInfo>&, std::vector<TreasureInfo>& t) { t[1].TrapKind = 0; },
     [] {
         const std::u16string trap = u"36~!:1~!:6~!:1~!:3";
         return Sends{{2, {trap}}, {3, {trap}}};
     }},
    {"DestroyingTrapTakesTheChestAndGold", 2, [] { return std::u16string(u"36~!:1~!:6~!:1~!:17"); },
     [](std::vector<MonsInfo>&, std::vector<TreasureInfo>& t) {
         // Kind 17 clears the container kind and the gold besides the trap. The item stays in the
         // expected record.
         t[1].TrapKind = 0;
         t[1].ContainerKind = 0;
         t[1].Gold = 0;
     },
     [] {
         const std::u16string trap = u"36~!:1~!:6~!:1~!:17";
         return Sends{{1, {trap}}, {3, {trap}}};
     }},
    {"CombatStartedMarksTheGroup", 1, [] { return std::u16string(u"36~!:2~!:0~!:1"); },
     [](std::vector<MonsInfo>& m, std::vector<TreasureInfo>&) {
         // Just the first slot is expected to change; the rats in slot 1 keep their record.
         m[4].Hostile = 1;
         m[4].JoinCount = 0;
     },
     [] { return Sends{}; }},
    {"EffectToTheSendersGroupWithATrailingSeparator", 2,
     [] { return u"36~!:5~!:12~!:" + EffectPlace() + u"~!:0~!:2~!:0~!:2~!:0~!:1~!:False~!:-1~!:0"; },
     kNoChange,
     [] {
         // The relayed notice is the request plus one separator at the end, sent to the sender's
         // group without the sender.
         const std::u16string effect =
             u"36~!:5~!:12~!:" + EffectPlace() + u"~!:0~!:2~!:0~!:2~!:0~!:1~!:False~!:-1~!:0~!:";
         return Sends{{1, {effect}}, {3, {effect}}};
     }},
    // Each field passed on as the sender wrote it, whether or not it reads as its kind.
    {"EffectFieldsPassedOnAsWritten", 2,
     [] { return u"36~!:05~!:x~!:" + EffectPlace() + u"~!: 0~!:\u4e00~!:~!:y~!:2~!:0~!:yes~!:~!:z"; },
     kNoChange,
     [] {
         // "05" still reads as sub-code 5 but is relayed as "05". Blank fields in the middle are
         // accepted, whereas a blank last field is refused, as the refused cases show.
         const std::u16string effect =
             u"36~!:05~!:x~!:" + EffectPlace() + u"~!: 0~!:\u4e00~!:~!:y~!:2~!:0~!:yes~!:~!:z~!:";
         return Sends{{1, {effect}}, {3, {effect}}};
     }},
    {"SubCodeThreeIsNothing", 1, [] { return std::u16string(u"36~!:3~!:1"); }, kNoChange,
     [] { return Sends{}; }},
    {"SubCodeFourIsNothing", 1, [] { return std::u16string(u"36~!:4"); }, kNoChange, [] { return Sends{}; }},
    {"OtherOperationIsNothing", 1, [] { return std::u16string(u"36~!:1~!:12~!:1"); }, kNoChange,
     [] { return Sends{}; }},
};

class Notice : public DungeonService, public testing::WithParamInterface<NoticeCase> {};

// The expected tables are copied before the notice is dispatched and edited by the case, so the
// comparison covers both the wanted change and the absence of others.
TEST_P(Notice, ChangesTheTablesAndReachesItsRecipients) {
    const NoticeCase& c = GetParam();
    Tables expected = Now();
    c.change(expected.monsters, expected.chests);
    EXPECT_EQ(DispatchUnits(c.sender, c.request()), MessageOutcome::Served);
    EXPECT_TRUE(Now() == expected);
    EXPECT_EQ(AllSent(), c.sent());
}

INSTANTIATE_TEST_SUITE_P(Notices, Notice, testing::ValuesIn(kNotices), vxtest::ParamName());

// Notices refused whole: nothing changes and nobody hears anything.
struct RefusedCase {
    const char* name;
    int sender;
    std::function<std::u16string()> request;
};

// The fixture loads four groups, 0 to 3, so group 4 is the first out of range. User 4 stands in
// group 2 and serves as the sender from outside. Several cases differ from an accepted notice in
// one point, which pins the refusal to that point.
const RefusedCase kRefused[] = {
    {"SubCodeNoNumber", 1, [] { return std::u16string(u"36~!:x"); }},
    {"DoorCellShort", 1, [] { return std::u16string(u"36~!:0~!:ab~!:4"); }},
    {"DoorWithoutDirection", 1, [] { return u"36~!:0~!:" + DoorCell(); }},
    {"QueryGroupBeyondTheTables", 1, [] { return std::u16string(u"36~!:1~!:0~!:4"); }},
    {"QueryGroupNegative", 1, [] { return std::u16string(u"36~!:1~!:0~!:-1"); }},
    {"ChestQueryGroupNoNumber", 1, [] { return std::u16string(u"36~!:1~!:2~!:one"); }},
    {"ReplacedFromOutsideTheGroup", 4, [] { return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(Rats(4)); }},
    {"ReplacedSubGroupBeyondThree", 1, [] { return u"36~!:1~!:1~!:1~!:4~!:" + vx::MonsInfoUnits(Rats(4)); }},
    {"ReplacedImageShort", 1,
     [] { return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(Rats(4)).substr(0, 21); }},
    {"ReplacedImageLong", 1, [] { return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(Rats(4)) + u"x"; }},
    {"ReplacedKindBeyondTheTable", 1,
     [] {
         // The fixture has kinds 0 and 1, so 2 is the first index past the end.
         MonsInfo m = Rats(4);
         m.KindIndex = 2;
         return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(m);
     }},
    {"ReplacedMonstersWithoutAKind", 1,
     [] {
         // The record claims four monsters but names no kind, and that combination is what gets
         // refused.
         MonsInfo m = Rats(4);
         m.KindIndex = -1;
         return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(m);
     }},
    {"ReplacedNegativeCount", 1,
     [] {
         MonsInfo m = Rats(4);
         m.Count = -3;
         return u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(m);
     }},
    {"KillFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:1~!:0~!:0"); }},
    {"KillOfNone", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:0~!:0~!:0"); }},
    {"KillOfMoreThanAreLeft", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:3~!:0~!:0"); }},
    {"KillNegative", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:-1~!:0~!:0"); }},
    {"KillInAnEmptySubGroup", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:2~!:1~!:0~!:0"); }},
    {"KillWithoutItsFlags", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:1~!:0"); }},
    {"KillFlagNoTruth", 1, [] { return std::u16string(u"36~!:1~!:4~!:1~!:0~!:1~!:maybe~!:0"); }},
    {"ChestOpenedFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:1~!:5~!:1"); }},
    {"TrapFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:1~!:6~!:1~!:17"); }},
    {"TrapKindZero", 1, [] { return std::u16string(u"36~!:1~!:6~!:1~!:0"); }},
    {"TrapKindEighteen", 1, [] { return std::u16string(u"36~!:1~!:6~!:1~!:18"); }},
    {"TrapRemovedFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:1~!:8~!:1"); }},
    {"UnlockedFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:1~!:9~!:1"); }},
    {"CombatStartedFromOutsideTheGroup", 4, [] { return std::u16string(u"36~!:2~!:0~!:1"); }},
    {"CombatStartedGroupBeyondTheTables", 1, [] { return std::u16string(u"36~!:2~!:0~!:9"); }},
    {"EffectOfElevenFields", 1,
     [] { return u"36~!:5~!:12~!:" + EffectPlace() + u"~!:0~!:2~!:0~!:2~!:0~!:1~!:False~!:-1"; }},
    {"EffectPlaceShort", 1, [] { return std::u16string(u"36~!:5~!:12~!:ab"); }},
    {"EffectEndingInAnEmptyField", 1,
     [] { return u"36~!:5~!:12~!:" + EffectPlace() + u"~!:0~!:2~!:0~!:2~!:0~!:1~!:False~!:-1~!:"; }},
};

class Refused : public DungeonService, public testing::WithParamInterface<RefusedCase> {};

// The created ids are compared besides the two tables, so a refused notice that regenerated a
// group would show up here too.
TEST_P(Refused, LeavesTheTablesAsTheyWereAndTellsNoOne) {
    const RefusedCase& c = GetParam();
    const Tables before = Now();
    const std::vector<std::string> ids = DungeonState().GroupCreatedIDs;
    EXPECT_EQ(DispatchUnits(c.sender, c.request()), MessageOutcome::Refused);
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(DungeonState().GroupCreatedIDs, ids);
    EXPECT_EQ(AllSent(), Sends{});
}

INSTANTIATE_TEST_SUITE_P(Notices, Refused, testing::ValuesIn(kRefused), vxtest::ParamName());

// The share: whole gold halves to even, a box's half more, a chest's double, shared among the
// living (halves to even), the whole of it when nobody lives.
struct ShareCase {
    const char* name;
    std::int64_t gold; // Currency
    std::int16_t kind;
    // Zero is a valid input: the gold is then not divided.
    int alive;
    std::int32_t share;
};

const ShareCase kShares[] = {
    {"TwoAliveOfThree", 150 * 10000, 0, 2, 75},
    {"BoxRaisesByHalfThenHalvesToEven", 150 * 10000, 1, 2, 112},
    {"ChestDoubles", 150 * 10000, 2, 2, 150},
    {"NobodyAliveTakesTheWhole", 150 * 10000, 0, 0, 150},
    {"GoldHalfPieceToEvenDown", 25000, 0, 1, 2},
    {"GoldHalfPieceToEvenUp", 35000, 0, 1, 4},
    {"ThreeWaysRoundsToNearest", 100 * 10000, 0, 3, 33},
    {"HalfAShareToEven", 5 * 10000, 0, 2, 2},
    {"Empty", 0, 2, 4, 0},
};

class Share : public testing::TestWithParam<ShareCase> {};

TEST_P(Share, IsRoundedHalfToEven) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(GoldShare(c.gold, c.kind, c.alive), c.share);
}

INSTANTIATE_TEST_SUITE_P(Gold, Share, testing::ValuesIn(kShares), vxtest::ParamName());

TEST(GoldShareLimits, AShareBeyondThirtyTwoBitsOverflows) {
    // Two thousand million pieces still fit a signed 32-bit share, whose limit is 2,147,483,647.
    EXPECT_EQ(GoldShare(2'000'000'000LL * 10000, 0, 1), 2'000'000'000);
    // Doubling for container kind 2 makes 4,000,000,000, which is past the limit.
    EXPECT_THROW(GoldShare(2'000'000'000LL * 10000, 2, 1), vb::RuntimeError);
    // A third would be 1,000,000,000 and would fit, but the call throws all the same: the total
    // has to fit before it is divided.
    EXPECT_THROW(GoldShare(3'000'000'000LL * 10000, 0, 3), vb::RuntimeError);
}

struct RecipientCase {
    const char* name;
    int members;
    // The draw on a scale of 0 to 100; a scripted random of 0.9 corresponds to 90.
    float r;
    std::optional<int> index;
};

// Member i, counted from 0, holds the draws up to (i + 1) * 100 / members. For three the bounds
// are about 33.33, 66.67 and 100, so 33.34 falls to index 1; for four, 50 lies exactly on the
// second bound and gives index 1.
const RecipientCase kRecipients[] = {
    {"NoMembers", 0, 10.0f, std::nullopt},  {"OneTakesAll", 1, 99.9f, 0},
    {"LowDrawFirst", 3, 0.0f, 0},           {"ThirdBoundaryIsTheFirst", 3, 33.33333f, 0},
    {"JustPastAThirdSecond", 3, 33.34f, 1}, {"HighDrawLast", 3, 99.99f, 2},
    {"HalfOfFourSecond", 4, 50.0f, 1},
};

class Recipient : public testing::TestWithParam<RecipientCase> {};

TEST_P(Recipient, IsTheFirstWhosePartReachesTheDraw) {
    const RecipientCase& c = GetParam();
    EXPECT_EQ(ItemRecipientIndex(c.members, c.r), c.index);
}

INSTANTIATE_TEST_SUITE_P(Gold, Recipient, testing::ValuesIn(kRecipients), vxtest::ParamName());

TEST_F(DungeonService, TheLastKillOfAGroupWithoutAChestPaysEachPlayerOfTheGroup) {
    // With slot 0 already empty, the one kill in slot 1 empties the whole group, which triggers
    // the payout.
    vx::GroupSlot(1, 0).Count = 0;
    // A dead user lowers the number of gold shares but is still in the group: user 3 hears the
    // share and can be drawn for the item.
    ServerUser(3)->SetDead(1);
    vb::ScriptRandom({0.9f});
    // Copied before the dispatch, because the payout clears the table's gold and item while the
    // message shows the item as it was.
    const TreasureInfo chest = vx::GroupTreasure(1);
    EXPECT_EQ(Dispatch(2, "36~!:1~!:4~!:1~!:1~!:1~!:0~!:0"), MessageOutcome::Served);
    // 150 among the two living; the draw of 90 gives the item to the third of three.
    const std::u16string share = Share(2, 75, 3, chest);
    // Users 1 and 3 also hear the kill first, so only the last message is compared; user 2 made
    // the kill and is not sent it back.
    for (const int id : {1, 2, 3}) {
        const auto sent = SentUnits(id);
        ASSERT_FALSE(sent.empty()) << id;
        EXPECT_EQ(sent.back(), share) << id;
    }
    EXPECT_TRUE(SentUnits(4).empty());
    EXPECT_EQ(vx::GroupTreasure(1).Gold, 0);
    EXPECT_EQ(vx::GroupTreasure(1).ItemID, -1);
    EXPECT_EQ(vx::GroupTreasure(1).Opened, -1);
}

TEST_F(DungeonService, AGroupWithAChestPaysOnlyWhenItIsOpenedAndThenNothingMore) {
    vx::GroupSlot(1, 0).Count = 0;
    // A container of any kind above 0 here holds the payout back until someone opens it.
    vx::GroupTreasure(1).ContainerKind = 1;
    ServerUser(3)->SetDead(1);
    EXPECT_EQ(Dispatch(1, "36~!:1~!:4~!:1~!:1~!:1~!:0~!:0"), MessageOutcome::Served);
    // The list is compared whole, so a share message after the kill would fail the test.
    for (const int id : {2, 3})
        EXPECT_EQ(Sent(id), std::vector<std::string>{"36~!:1~!:4~!:1~!:1~!:1~!:1~!:0~!:0"});
    EXPECT_EQ(vx::GroupTreasure(1).Gold, 150 * 10000);
    ClearSent();

    TreasureInfo chest = vx::GroupTreasure(1);
    // One draw for each of the two openings: 50 lies between 33.33 and 66.67 and picks the second
    // member, 10 picks the first.
    vb::ScriptRandom({0.5f, 0.1f});
    EXPECT_EQ(Dispatch(2, "36~!:1~!:5~!:1"), MessageOutcome::Served);
    // 225 between two living is 112.5: 112; the draw of 50 gives the item to the second.
    const std::u16string opened = u"36~!:3~!:1";
    const std::u16string share = Share(2, 112, 2, chest);
    // The opening is announced to all four users, the share to the three in the group, and always
    // in that order.
    EXPECT_EQ(AllSent(),
              (Sends{{1, {opened, share}}, {2, {opened, share}}, {3, {opened, share}}, {4, {opened}}}));
    // A reference into the table, not a copy, so further down it shows the chest as the second
    // opening left it.
    const TreasureInfo& left = vx::GroupTreasure(1);
    EXPECT_EQ(left.Gold, 0);
    EXPECT_EQ(left.ItemID, -1);
    EXPECT_EQ(left.Opened, -1);
    ClearSent();

    // Opened again: a share of nothing, and no item; the draw of 10 names the first.
    EXPECT_EQ(Dispatch(2, "36~!:1~!:5~!:1"), MessageOutcome::Served);
    // A recipient is still named, but the chest in the message carries item -1 and no gold.
    const std::u16string nothing = Share(2, 0, 1, left);
    EXPECT_EQ(SentUnits(3), (std::vector<std::u16string>{opened, nothing}));
}

TEST_F(DungeonService, AChestOfKindTwoSharesDoubleGold) {
    vx::GroupTreasure(1).ContainerKind = 2;
    ServerUser(3)->SetDead(1);
    vb::ScriptRandom({0.0f});
    EXPECT_EQ(Dispatch(1, "36~!:1~!:5~!:1"), MessageOutcome::Served);
    TreasureInfo chest = GroupOneChest();
    chest.ContainerKind = 2;
    EXPECT_EQ(SentUnits(4), std::vector<std::u16string>{u"36~!:3~!:1"});
    // 150 doubled is 300, and two living users get 150 each; a draw of 0 falls to the first
    // member.
    EXPECT_EQ(SentUnits(2).back(), Share(1, 150, 1, chest));
}

TEST_F(DungeonService, AShareThatOverflowsLeavesTheChestAndSendsNoShare) {
    vx::GroupTreasure(1).ContainerKind = 2;
    vx::GroupTreasure(1).Gold = 2'000'000'000LL * 10000;
    // With users 2 and 3 dead, user 1 is the one living user, and the doubled 4,000,000,000 does
    // not fit a 32-bit share.
    ServerUser(2)->SetDead(1);
    ServerUser(3)->SetDead(1);
    const TreasureInfo before = vx::GroupTreasure(1);
    EXPECT_FALSE(SendMonGetGold(1, 1));
    // The failure must come before the chest is emptied: gold, item and opened mark all stay, no
    // message goes out, and the log names the routine.
    EXPECT_TRUE(vx::GroupTreasure(1) == before);
    EXPECT_EQ(AllSent(), Sends{});
    EXPECT_TRUE(Logged("SendMonGetGold"));
}

TEST_F(DungeonService, ARoundReportSetsTheQueueUnderExactlyThatKey) {
    for (const int id : {1, 2})
        ServerUser(id)->SetActionStatus(2);
    // Asserted and not merely expected, because the lines below dereference the queue of group 1.
    ASSERT_TRUE(modAddFromCombat(*ServerUser(1), 1));
    // "01" is accepted as a number, yet it does not reach the queue kept under "1": the key has to
    // match as written.
    EXPECT_EQ(Dispatch(2, "36~!:2~!:1~!:01"), MessageOutcome::Served);
    EXPECT_FALSE(FindCombatQueue(1)->CombatComplete);
    EXPECT_EQ(Dispatch(2, "36~!:2~!:1~!:x"), MessageOutcome::Refused);
    EXPECT_FALSE(FindCombatQueue(1)->CombatComplete);
    EXPECT_EQ(Dispatch(2, "36~!:2~!:1~!:2"), MessageOutcome::Served);
    EXPECT_FALSE(FindCombatQueue(1)->CombatComplete);
    // The right key from a user outside the group is refused and leaves the queue unfinished.
    EXPECT_EQ(Dispatch(4, "36~!:2~!:1~!:1"), MessageOutcome::Refused);
    EXPECT_FALSE(FindCombatQueue(1)->CombatComplete);
    EXPECT_EQ(Dispatch(2, "36~!:2~!:1~!:1"), MessageOutcome::Served);
    EXPECT_TRUE(FindCombatQueue(1)->CombatComplete);
    EXPECT_EQ(AllSent(), Sends{});
}

// Traps 15 and 16 bring new monsters: every player takes the old chest away (the generation's
// notice), the group is told its copy is stale, the others the trap; the trap is then gone.
struct SummoningCase {
    const char* name;
    int kind;
};

class Summoning : public DungeonService, public testing::WithParamInterface<SummoningCase> {};

TEST_P(Summoning, RenewsTheGroupAndTellsTheGroup) {
    const int kind = GetParam().kind;
    const std::string id = CreatedId(1);
    vx::GroupTreasure(1).ContainerKind = 2;
    EXPECT_EQ(DispatchUnits(2, u"36~!:1~!:6~!:1~!:" + N(kind)), MessageOutcome::Served);
    // A changed created id is the sign that the group was generated anew.
    EXPECT_NE(CreatedId(1), id);
    EXPECT_EQ(vx::GroupTreasure(1).TrapKind, 0);
    const std::u16string gone = u"36~!:4~!:1", stale = u"36~!:1~!:1~!:1",
                         trap = u"36~!:1~!:6~!:1~!:" + N(kind);
    // The order within each list matters: the old chest is taken away first, then the copy is
    // declared stale, then the trap is passed on. User 2 set off the trap and does not get it
    // back; user 4 is outside the group and hears just the first.
    EXPECT_EQ(AllSent(),
              (Sends{{1, {gone, stale, trap}}, {2, {gone, stale}}, {3, {gone, stale, trap}}, {4, {gone}}}));
}

INSTANTIATE_TEST_SUITE_P(Traps, Summoning,
                         testing::Values(SummoningCase{"Summoning", 15}, SummoningCase{"Reinforcing", 16}),
                         vxtest::ParamName());

TEST_F(DungeonService, TheQueryOfNewMonstersReachesOnlyTheGroup) {
    EXPECT_TRUE(SendQueryNewMonsters(2));
    // User 4 is the one user in group 2. The notice is the same stale-copy message that follows a
    // replaced sub-group.
    EXPECT_EQ(Sent(4), std::vector<std::string>{"36~!:1~!:1~!:2"});
}

} // namespace dungeon_service_test
