// The group tables: the two forms of the sub-group and treasure records, addressing
// sub-groups, blanking a group, fetching a group's state alone and from a server, and
// the checks on what a server sends.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <functional>

#include "client/monsters/group_state.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

using monstertest::MonsterTest;
using vx::MonsInfo;
using vx::TreasureInfo;

// Reads up to four bytes, lowest first: 09 0A gives 0x0A09. A wider value must be read in two
// halves, because the result has 32 bits. Reading past the end throws through at().
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint32_t>(bytes.at(at + i)) << (8 * i);
    return v;
}

// Neighbouring fields hold different values, so a field that slips into the next one's place is
// noticed. The kind indexes are far beyond the kinds these tests add, so this record suits layout
// and copying, not the server checks.
MonsInfo DistinctMonsInfo() {
    MonsInfo m;
    m.Attack = 0x0101;
    m.Defence = 0x0202;
    m.Hits = 0x0303;
    m.MaxHits = 0x0404;
    m.Alignment = 2;
    m.Hostile = 1;
    m.KindIndex = 0x0505;
    m.Count = 0x0606;
    m.LastTime = 43210.5f;
    m.NameLevel = 2;
    m.NoLibrary = 1;
    m.JoinCount = 0x0707;
    m.ShownKindIndex = 0x0808;
    m.BountyNumber = 0x0A090A09;
    m.Reserved32 = 0x0B0B;
    m.TalkEnded = -1;
    m.AttacksOnMove = 0x0C0C;
    m.Kills = 0x0D0D;
    m.Reserved40 = 0x0E0E;
    return m;
}

// Gold needs more than 32 bits, so losing its upper half shows. Container kind 2 and trap kind 17
// must stay within what CheckedServerTreasureInfo accepts, since a test below expects this record
// to pass unchanged.
TreasureInfo DistinctTreasureInfo() {
    TreasureInfo t;
    t.ContainerKind = 2;
    t.OwnerID = 0x0111;
    t.Gold = 1234567890123;
    t.TrapKind = 17;
    t.MagicLock = -1;
    t.ItemID = 0x0222;
    t.ContainerColumn = 3;
    t.ContainerRow = 4;
    t.ContainerLevel = 5;
    t.Opened = -1;
    return t;
}

// Where one field lies in the memory image and in the packed file form. The value is compared
// unsigned at the field's width, so a 16-bit -1 is listed as 0xFFFF.
struct Offset {
    const char* field;
    std::size_t image, file, width;
    std::uint32_t value;
};

// Both forms agree up to offset 24. The image then leaves two bytes free so that BountyNumber
// starts at a multiple of four, 28 against 26 in the file, and every later field stays two bytes
// ahead. Two more bytes round the image up to 44, while the file form ends at 40.
TEST_F(MonsterTest, SubGroupRecordsLieAtTheirOffsetsInBothForms) {
    const MonsInfo m = DistinctMonsInfo();
    const auto image = vx::MonsInfoImage(m);
    std::vector<std::uint8_t> file;
    vx::RecordWriter w(file);
    MonsInfo copy = m;
    vx::Transfer(w, copy);
    ASSERT_EQ(image.size(), 44u);
    ASSERT_EQ(file.size(), 40u);
    const Offset offsets[] = {
        {"Attack", 0, 0, 2, 0x0101},
        {"Defence", 2, 2, 2, 0x0202},
        {"Hits", 4, 4, 2, 0x0303},
        {"MaxHits", 6, 6, 2, 0x0404},
        {"Alignment", 8, 8, 2, 2},
        {"Hostile", 10, 10, 2, 1},
        {"KindIndex", 12, 12, 2, 0x0505},
        {"Count", 14, 14, 2, 0x0606},
        {"LastTime", 16, 16, 4, std::bit_cast<std::uint32_t>(43210.5f)},
        {"NameLevel", 20, 20, 1, 2},
        {"NoLibrary", 21, 21, 1, 1},
        {"JoinCount", 22, 22, 2, 0x0707},
        {"ShownKindIndex", 24, 24, 2, 0x0808},
        {"BountyNumber", 28, 26, 4, 0x0A090A09},
        {"Reserved32", 32, 30, 2, 0x0B0B},
        {"TalkEnded", 34, 32, 2, 0xFFFF},
        {"AttacksOnMove", 36, 34, 2, 0x0C0C},
        {"Kills", 38, 36, 2, 0x0D0D},
        {"Reserved40", 40, 38, 2, 0x0E0E},
    };
    for (const Offset& o : offsets) {
        SCOPED_TRACE(o.field);
        EXPECT_EQ(Le(image, o.image, o.width), o.value);
        EXPECT_EQ(Le(file, o.file, o.width), o.value);
    }
    EXPECT_EQ(Le(image, 26, 2), 0u); // the hole before the Long
    EXPECT_EQ(Le(image, 42, 2), 0u); // the trailing hole
}

TEST_F(MonsterTest, TreasureRecordsLieAtTheirOffsetsInBothForms) {
    const TreasureInfo t = DistinctTreasureInfo();
    const auto image = vx::TreasureInfoImage(t);
    std::vector<std::uint8_t> file;
    vx::RecordWriter w(file);
    TreasureInfo copy = t;
    vx::Transfer(w, copy);
    ASSERT_EQ(image.size(), 28u);
    // Two 16-bit fields, eight bytes of Gold and seven more 16-bit fields make 26; the image is
    // padded to 28.
    ASSERT_EQ(file.size(), 26u);
    // No hole before the Currency: it lies at 4 in both forms.
    for (const std::vector<std::uint8_t>* bytes :
         std::array<const std::vector<std::uint8_t>*, 2>{&image, &file}) {
        EXPECT_EQ(Le(*bytes, 0, 2), 2u);
        EXPECT_EQ(Le(*bytes, 2, 2), 0x0111u);
        // The halves are joined by hand because Le stops at 32 bits: 1234567890123 is 287 x 2^32 +
        // 1912276171.
        EXPECT_EQ(Le(*bytes, 4, 4) | (std::uint64_t{Le(*bytes, 8, 4)} << 32), 1234567890123u);
        EXPECT_EQ(Le(*bytes, 12, 2), 17u);
        EXPECT_EQ(Le(*bytes, 14, 2), 0xFFFFu);
        EXPECT_EQ(Le(*bytes, 16, 2), 0x0222u);
        EXPECT_EQ(Le(*bytes, 24, 2), 0xFFFFu);
    }
    EXPECT_EQ(Le(image, 26, 2), 0u);
}

TEST_F(MonsterTest, ImagesTravelAsUnitsTwoBytesEachAndRoundTrip) {
    const MonsInfo m = DistinctMonsInfo();
    const std::u16string units = vx::MonsInfoUnits(m);
    // A 44-byte image gives 22 units, and byte offset n lies in unit n / 2: the hole at byte 26 is
    // unit 13 and BountyNumber at byte 28 starts in unit 14.
    ASSERT_EQ(units.size(), 22u);
    EXPECT_EQ(units[0], u'\x0101');
    EXPECT_EQ(units[13], u'\x0000');                     // the hole, not transcoded or dropped
    EXPECT_EQ(units[14], static_cast<char16_t>(0x0A09)); // BountyNumber, low half first
    EXPECT_EQ(vx::MonsInfoFromUnits(units), m);
    const TreasureInfo t = DistinctTreasureInfo();
    ASSERT_EQ(vx::TreasureInfoUnits(t).size(), 14u);
    EXPECT_EQ(vx::TreasureInfoFromUnits(vx::TreasureInfoUnits(t)), t);
    // The length must match exactly: one unit too few and one too many are both refused instead of
    // being padded or cut.
    EXPECT_THROW(vx::MonsInfoFromUnits(units.substr(0, 21)), vx::DataError);
    EXPECT_THROW(vx::TreasureInfoFromUnits(std::u16string(15, u'\0')), vx::DataError);
}

// A slot is group x 4 + sub-group, so 2 and 3 give 11. monGetSlotIndex only computes; GroupSlot
// does the checking. It must check the sub-group by itself, because group 1 with sub-group 4 gives
// 8, which is inside the table but belongs to another group.
TEST_F(MonsterTest, SlotsAreComputedWideAndCheckedAgainstTheTable) {
    EXPECT_EQ(vx::monGetSlotIndex(2, 3), 11);
    EXPECT_EQ(vx::monGetSlotIndex(9000, 1), 36001); // beyond 16 bits, never slot 0
    EXPECT_THROW(vx::GroupSlot(9000, 1), vb::RuntimeError);
    EXPECT_THROW(vx::GroupSlot(3, 0), vb::RuntimeError); // slot 12 is the unused last one
    EXPECT_THROW(vx::GroupSlot(1, 4), vb::RuntimeError); // would be group 2's first
    EXPECT_THROW(vx::GroupSlot(0, -1), vb::RuntimeError);
    // The address is compared, not the contents: callers write through the returned reference, so
    // a copy would lose their changes.
    EXPECT_EQ(&vx::GroupSlot(2, 3), &vx::Groups().MonsInfoTable[11]);
}

// The sub-group argument goes in and comes back: -1 asks for any, and subAfter is what the
// caller's variable holds after the call.
struct GetGroupCase {
    const char* name;
    std::array<int, 4> counts;
    int sub, resultExpected, subAfter;
};

// The answer is the return value. Asking for any finds 2 but leaves the variable at -1, while
// asking for an empty sub-group changes it to -1. In the last case the five monsters in sub-group
// 0 are no substitute for the empty sub-group 2.
TEST_F(MonsterTest, TheFirstSubGroupWithMonstersIsFound) {
    const GetGroupCase cases[] = {
        {"any: the first with monsters", {0, 0, 3, 1}, -1, 2, -1},
        {"any: none", {0, 0, 0, 0}, -1, -1, -1},
        {"asked and present", {0, 2, 0, 0}, 1, 1, 1},
        {"asked and empty", {5, 0, 0, 0}, 2, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < 4; ++s)
            vx::GroupSlot(1, s).Count = static_cast<std::int16_t>(c.counts[static_cast<std::size_t>(s)]);
        int sub = c.sub;
        EXPECT_EQ(vx::monGetGroup(sub, 1), c.resultExpected);
        EXPECT_EQ(sub, c.subAfter);
    }
    // Without a group: the leader's; outside the dungeon none.
    Leader().CellGroup = 1;
    // Group 1 still has the counts 5, 0, 0, 0 of the last case, so the leader's group answers with
    // sub-group 0.
    int sub = -1;
    EXPECT_EQ(vx::monGetGroup(sub), 0);
    Leader().CellGroup = -1;
    EXPECT_EQ(vx::monGetGroup(sub), -1);
    // A group outside the tables is reported and answers none, not sub-group 0.
    sub = -1;
    EXPECT_EQ(vx::monGetGroup(sub, 7), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modVEXMORMonsters:monGetGroup"), std::string::npos);
}

TEST_F(MonsterTest, ClearingAGroupBlanksItsFourSubGroupsAndTreasureOnly) {
    for (auto& m : vx::Groups().MonsInfoTable)
        m = DistinctMonsInfo();
    for (auto& t : vx::Groups().TreasureInfoTable)
        t = DistinctTreasureInfo();
    // Chest objects are kept apart from the treasure record, and clearing the group must leave
    // them alone.
    vx::Groups().ChestObjects[1] = 99;
    vx::monClearGroup(1);
    for (int s = 0; s < 4; ++s) {
        // A blank record is not a zeroed one: its kind and bounty number are -1, because 0 is a
        // valid kind index.
        EXPECT_EQ(vx::GroupSlot(1, s), vx::BlankMonsInfo());
        EXPECT_EQ(vx::GroupSlot(1, s).KindIndex, -1);
        EXPECT_EQ(vx::GroupSlot(1, s).BountyNumber, -1);
    }
    EXPECT_EQ(vx::GroupTreasure(1), TreasureInfo{});
    // Slots 3 and 8 border the cleared range of 4 to 7, so a range off by one would blank one of
    // them.
    EXPECT_EQ(vx::GroupSlot(0, 3), DistinctMonsInfo());
    EXPECT_EQ(vx::GroupSlot(2, 0), DistinctMonsInfo());
    EXPECT_EQ(vx::Groups().ChestObjects[1], 99);
}

TEST_F(MonsterTest, AloneTheGroupIsReadyAtOnce) {
    // LastRequestedGroup follows a request only when it is for the group the leader stands in, so
    // the leader is placed there first.
    Leader().CellGroup = 2;
    EXPECT_TRUE(vx::monGetMonsters(2));
    EXPECT_EQ(vx::Groups().PendingGroup, 2);
    EXPECT_TRUE(vx::Groups().PendingGroupReady);
    EXPECT_EQ(vx::Groups().LastRequestedGroup, 2);
    EXPECT_TRUE(link_.sent.empty());
}

// True here means that the requests went out, not that the monsters have arrived:
// PendingGroupReady stays false until then. The two messages differ only in their third field, and
// the last one is the group.
TEST_F(MonsterTest, ConnectedTheGroupIsAskedOfTheServerTwice) {
    vx::Flags().Connected = true;
    Leader().CellGroup = 1;
    EXPECT_TRUE(vx::monGetMonsters(2));
    const std::vector<std::vector<std::string>> expected = {{"36", "1", "0", "2"}, {"36", "1", "2", "2"}};
    EXPECT_EQ(link_.sent, expected);
    EXPECT_FALSE(vx::Groups().PendingGroupReady);
    EXPECT_EQ(vx::Groups().LastRequestedGroup, 0); // not the leader's group
}

TEST_F(MonsterTest, GroupZeroAndNoGenerationBlankTheGroupAndSendNothing) {
    // Connected, so a request could be sent; the empty list at the end shows that these two cases
    // return before the link is used.
    vx::Flags().Connected = true;
    vx::GroupSlot(0, 0) = SubGroup(0, 3);
    EXPECT_TRUE(vx::monGetMonsters(0));
    EXPECT_EQ(vx::GroupSlot(0, 0), vx::BlankMonsInfo());
    vx::Groups().NoMonsterGeneration = true;
    vx::GroupSlot(2, 1) = SubGroup(0, 3);
    EXPECT_TRUE(vx::monGetMonsters(2));
    EXPECT_EQ(vx::GroupSlot(2, 1), vx::BlankMonsInfo());
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_FALSE(vx::Groups().PendingGroupReady);
}

// The server role overrides the connection flag: nothing is sent although Connected is set. Group
// 1 keeps its three monsters and the call still returns true; just group 0 is blanked.
TEST_F(MonsterTest, TheServerFormOnlyBlanks) {
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::Flags().Connected = true;
    vx::GroupSlot(1, 0) = SubGroup(0, 3);
    EXPECT_TRUE(vx::monGetMonsters(1));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 3);
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_FALSE(vx::Groups().PendingGroupReady);
    EXPECT_TRUE(vx::monGetMonsters(0));
    EXPECT_EQ(vx::GroupSlot(0, 0), vx::BlankMonsInfo());
}

TEST_F(MonsterTest, WithoutAServerLinkTheRequestFailsVisibly) {
    vx::Flags().Connected = true;
    // Takes the link away while Connected still says there is one. The call must answer false with
    // one report and not fail on the absent link.
    vxtest::ResetRulesServices();
    EXPECT_FALSE(vx::monGetMonsters(1));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("MONSMOD:monGetMonsters"), std::string::npos);
}

// Each case spoils a fresh, valid sub-group, so a refusal can be traced to the change made here.
struct HostileCase {
    const char* name;
    std::function<void(MonsInfo&)> spoil;
};

TEST_F(MonsterTest, AHostileSubGroupImageGivesAnEmptySubGroup) {
    // Two kinds make 0 and 1 the valid indexes, so a kind index of 2 is the first one beyond the
    // table.
    AddKind(Kind("Rat", 1));
    AddKind(Kind("Bat", 2));
    const HostileCase cases[] = {
        {"kind beyond the table", [](MonsInfo& m) { m.KindIndex = 2; }},
        {"negative kind with monsters", [](MonsInfo& m) { m.KindIndex = -1; }},
        {"kind far below", [](MonsInfo& m) { m.KindIndex = -300; }},
        {"shown kind beyond the table", [](MonsInfo& m) { m.ShownKindIndex = 40; }},
        {"name level 3", [](MonsInfo& m) { m.NameLevel = 3; }},
        {"empty with name level 3", [](MonsInfo& m) { m.KindIndex = -1, m.Count = 0, m.NameLevel = 3; }},
        {"negative count", [](MonsInfo& m) { m.Count = -1; }},
        {"impossible count", [](MonsInfo& m) { m.Count = vx::kMaxSubGroupCount + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonsInfo m = SubGroup(1, 4);
        c.spoil(m);
        // One bad field blanks the whole sub-group; nothing is clamped to the nearest valid value.
        EXPECT_EQ(vx::CheckedServerMonsInfo(m), vx::BlankMonsInfo());
    }
    // The largest count is itself allowed. A blank record passes too, although its kind is -1,
    // because it has no monsters.
    const MonsInfo good = SubGroup(1, vx::kMaxSubGroupCount);
    EXPECT_EQ(vx::CheckedServerMonsInfo(good), good);
    EXPECT_EQ(vx::CheckedServerMonsInfo(vx::BlankMonsInfo()), vx::BlankMonsInfo());
}

// Unlike a sub-group, a treasure is mended field by field: a container or trap kind out of range
// becomes 0 and the gold stays. 3 and 18 are one above the values 2 and 17 that pass in the last
// line.
TEST_F(MonsterTest, AHostileTreasureImageLosesItsContainerOrTrap) {
    TreasureInfo t = DistinctTreasureInfo();
    t.ContainerKind = 3;
    t.TrapKind = 18;
    const TreasureInfo checked = vx::CheckedServerTreasureInfo(t);
    EXPECT_EQ(checked.ContainerKind, 0);
    EXPECT_EQ(checked.TrapKind, 0);
    EXPECT_EQ(checked.Gold, t.Gold);
    t.ContainerKind = -1;
    t.TrapKind = -2;
    EXPECT_EQ(vx::CheckedServerTreasureInfo(t).ContainerKind, 0);
    EXPECT_EQ(vx::CheckedServerTreasureInfo(t).TrapKind, 0);
    EXPECT_EQ(vx::CheckedServerTreasureInfo(DistinctTreasureInfo()), DistinctTreasureInfo());
}

TEST_F(MonsterTest, AServerGroupIsStoredCheckedOrNotAtAll) {
    // One kind makes 0 the only valid index, which the good images use.
    AddKind(Kind("Rat", 1));
    MonsInfo bad = SubGroup(0, 2);
    bad.NameLevel = 9;
    const std::array<std::u16string, 4> images = {vx::MonsInfoUnits(SubGroup(0, 2)), vx::MonsInfoUnits(bad),
                                                  vx::MonsInfoUnits(vx::BlankMonsInfo()),
                                                  vx::MonsInfoUnits(SubGroup(0, 1))};
    ASSERT_TRUE(vx::monStoreServerGroup(2, images, 0.75f));
    EXPECT_EQ(vx::GroupSlot(2, 0), SubGroup(0, 2));
    // The spoiled second image blanks its own slot only; the other three are stored as sent.
    EXPECT_EQ(vx::GroupSlot(2, 1), vx::BlankMonsInfo());
    EXPECT_EQ(vx::GroupSlot(2, 3), SubGroup(0, 1));
    EXPECT_EQ(vx::Groups().GroupSeeds[2], 0.75f);

    // A short image or a group outside the tables changes nothing.
    auto shortImages = images;
    // Only the last image is short. Storing them one by one would already have filled slot 0 of
    // group 1, so all four lengths must be checked before the first write.
    shortImages[3].pop_back();
    EXPECT_FALSE(vx::monStoreServerGroup(1, shortImages, 0.5f));
    EXPECT_FALSE(vx::monStoreServerGroup(3, images, 0.5f));
    EXPECT_EQ(vx::GroupSlot(1, 0), MonsInfo{});
    EXPECT_EQ(vx::Groups().GroupSeeds[1], 0.0f);
    EXPECT_EQ(reports_.size(), 2u);

    TreasureInfo treasure = DistinctTreasureInfo();
    treasure.TrapKind = 40;
    ASSERT_TRUE(vx::monStoreServerTreasure(1, vx::TreasureInfoUnits(treasure)));
    EXPECT_EQ(vx::GroupTreasure(1).TrapKind, 0);
    EXPECT_EQ(vx::GroupTreasure(1).OwnerID, treasure.OwnerID);
    // The group's monster ID is read from the owner in its treasure record, so it is known once
    // the treasure is stored, even with no sub-groups in group 1.
    EXPECT_EQ(vx::monGroupMonsterID(1), treasure.OwnerID);
}

} // namespace
