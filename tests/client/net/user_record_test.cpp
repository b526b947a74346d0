/*
 * Checks the forms in which a user's state travels: a 460-byte binary image of UserRecord and a
 * text change list of "|item|value" pairs. The image tests write a record to bytes, look at single
 * 16-bit units or alter bytes, and read the record back. Change lists come from comparing two
 * records, with the field table giving the order of the items. Reading a list takes two steps: the
 * whole text is converted first, then each change is applied to a clsUserInfo.
 */
#include "client/net/user_record.hpp"

#include "client/data/record_codec.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using vx::UserRecord;

// Joins two bytes with the low one first, so 02 01 reads as 0x0102. Neither index is checked, so
// at + 1 must lie inside bytes.
std::uint16_t UnitAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A record with a distinct value in every field.
UserRecord Sample() {
    UserRecord r;
    // Truths are held as -1 for true and 0 for false, which gives 0xFFFF in the image and True in
    // a change list.
    r.InGame = -1;
    vx::AssignFixed(r.Name, "bj", 30);
    vx::AssignFixed(r.CharName, "Bjorn", 30);
    vx::AssignFixed(r.Address, "10.0.0.1:26000", 128);
    r.ConnectionID = 0x0102;
    r.Guild = 3;
    r.Hits = 40;
    r.MaxHits = 41;
    r.Level = 7;
    r.LocationX = 10;
    r.LocationY = 2;
    r.LocationZ = 11;
    r.Group = -1;
    r.Alignment = 5;
    r.Dead = 0;
    r.Sex = 1;
    r.Race = 4;
    r.Sketch = 12;
    r.SpellPoints = 9;
    r.MaxSpellPoints = 19;
    for (std::size_t i = 0; i < r.Special.size(); ++i)
        r.Special[i] = static_cast<float>(i) + 0.5f;
    r.Carried = -1;
    r.Automap = {-1, 0, -1};
    return r;
}

// The offsets as the protocol lays them out, written down apart from the field table.
struct Slot {
    const char* name;
    std::size_t offset;
    std::uint16_t unit;
};

// A text takes two bytes a character: the 30 of Name fill bytes 2 to 61 and the 128 of Address
// fill 122 to 377. The padding at 410 brings the four-byte Special values to 412, a multiple of
// four; ten of them end where Carried begins at 452.
TEST(UserRecordImage, EachFieldAtItsProtocolOffset) {
    const std::vector<std::uint8_t> bytes = vx::UserRecordBytes(Sample());
    // A wrong size stops the test here, because UnitAt would otherwise read past the end.
    ASSERT_EQ(bytes.size(), 460u);
    const std::vector<Slot> slots = {
        {"InGame", 0, 0xFFFF},
        {"Name", 2, 'b'},
        {"Name+1", 4, 'j'},
        {"Name pad", 6, ' '},
        {"Name end", 60, ' '},
        {"CharName", 62, 'B'},
        {"CharName end", 120, ' '},
        {"Address", 122, '1'},
        {"Address end", 376, ' '},
        {"ConnectionID", 378, 0x0102},
        {"Guild", 380, 3},
        {"Hits", 382, 40},
        {"MaxHits", 384, 41},
        {"Level", 386, 7},
        {"LocationX", 388, 10},
        {"LocationY", 390, 2},
        {"LocationZ", 392, 11},
        {"Group", 394, 0xFFFF},
        {"Alignment", 396, 5},
        {"Dead", 398, 0},
        {"Sex", 400, 1},
        {"Race", 402, 4},
        {"Sketch", 404, 12},
        {"SpellPoints", 406, 9},
        {"MaxSpellPoints", 408, 19},
        {"padding", 410, 0},
        {"Special(0) low", 412, 0x0000},
        {"Special(0) high", 414, 0x3F00}, // 0.5f
        {"Special(9) high", 450, 0x4118}, // 9.5f
        {"Carried", 452, 0xFFFF},
        {"Automap(0)", 454, 0xFFFF},
        {"Automap(1)", 456, 0},
        {"Automap(2)", 458, 0xFFFF},
    };
    for (const Slot& s : slots)
        EXPECT_EQ(UnitAt(bytes, s.offset), s.unit) << s.name << " at " << s.offset;
}

TEST(UserRecordImage, NeverSetTextsAreZeroAndAFreshRecordIsAllZero) {
    // A text never assigned is written as zero units, while AssignFixed pads with spaces, so the
    // two states stay apart in the image.
    const std::vector<std::uint8_t> bytes = vx::UserRecordBytes(UserRecord{});
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(460, 0));
}

TEST(UserRecordImage, TextsTravelAsUtf16AndReadBackOneCharacterAUnit) {
    UserRecord r;
    vx::AssignFixed(r.CharName, "M\xE9lo", 30); // e acute in Windows-1252
    std::vector<std::uint8_t> bytes = vx::UserRecordBytes(r);
    EXPECT_EQ(UnitAt(bytes, 64), 0x00E9);
    // A unit the code page lacks reads as '?' and the width stays.
    bytes[66] = 0x3A;
    // CharName starts at 62, so bytes 66 and 67 are its third character. They now hold the unit
    // 0x263A in place of the l; one unit gives one character, so the o after it keeps its place.
    bytes[67] = 0x26;
    const UserRecord back = vx::UserRecordFromBytes(bytes);
    EXPECT_EQ(back.CharName.size(), 30u);
    EXPECT_EQ(back.CharName.substr(0, 4), "M\xE9?o");
}

TEST(UserRecordImage, RoundTripsAndPaddingIsNotRead) {
    const UserRecord sample = Sample();
    std::vector<std::uint8_t> bytes = vx::UserRecordBytes(sample);
    // Both padding bytes become non-zero. Reading drops them, so the record equals the sample and
    // writing it again gives zeros there.
    bytes[410] = 0x55;
    bytes[411] = 0xAA;
    const UserRecord back = vx::UserRecordFromBytes(bytes);
    EXPECT_EQ(back, sample);
    EXPECT_EQ(vx::UserRecordBytes(back), vx::UserRecordBytes(sample));
}

TEST(UserRecordImage, AnImageOfAnotherSizeIsRefused) {
    for (std::size_t size : {0u, 2u, 459u, 461u, 920u}) {
        try {
            vx::UserRecordFromBytes(std::vector<std::uint8_t>(size, 0));
            ADD_FAILURE() << size << " bytes accepted";
        } catch (const vx::DataError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "UserRecord needs 460 bytes, " + std::to_string(size) + " given");
        }
    }
}

// The table is not sorted by item number: Alignment, item 14, precedes InGame, item 1, and Group,
// item 13. Special(9) has a row with item 0 between items 29 and 30. A lookup of 0 still gives
// null, so 0 marks a field without a number and cannot be used to find that row.
TEST(UserRecordFields, TableOrderIsTheChangeListOrderWithSpecialNineUnnumbered) {
    std::vector<int> items;
    for (const vx::UserField& f : vx::UserRecordFields())
        items.push_back(f.item);
    const std::vector<int> expected = {2,  3,  4,  5,  6,  14, 16, 17, 18, 1,  7,  8,  9, 10, 11, 12, 13,
                                       15, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 0, 30, 31, 32, 33};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(vx::UserFieldOfItem(0), nullptr);
    EXPECT_EQ(vx::UserFieldOfItem(34), nullptr);
    EXPECT_STREQ(vx::UserFieldOfItem(13)->name, "Group");
}

// ---- change lists ------------------------------------------------------------------------------

struct ListCase {
    std::string name;
    std::function<void(UserRecord&)> change; // applied to a copy of the sample
    std::string list;
};
class ChangeLists : public testing::TestWithParam<ListCase> {};

TEST_P(ChangeLists, ItemsForTheFieldsThatMovedInTableOrder) {
    UserRecord now = Sample();
    GetParam().change(now);
    EXPECT_EQ(vx::UserChangeList(now, Sample()), GetParam().list);
}

// Two cases expect an empty list despite a change: Special(9) has no item number, and a CharName
// of five characters equals the same name padded to 30. A name that does change is written at its
// full width.
INSTANTIATE_TEST_SUITE_P(Fields, ChangeLists,
                         testing::ValuesIn(std::vector<ListCase>{
                             {"NothingMoved", [](UserRecord&) {}, ""},
                             {"HitsOnly", [](UserRecord& r) { r.Hits = 12; }, "|7|12"},
                             {"SpecialNineAloneIsNotListed", [](UserRecord& r) { r.Special[9] = 3; }, ""},
                             {"GuildBeforeAlignmentAfterTexts",
                              [](UserRecord& r) {
                                  // Assigned in the reverse of the expected order, so the list
                                  // must follow the table. Guild shows that a value of 0 is
                                  // written when it differs.
                                  r.Alignment = 2;
                                  r.Guild = 0;
                                  r.ConnectionID = 9;
                              },
                              "|5|9|6|0|14|2"},
                             {"InGameAfterSketchBeforeHits",
                              [](UserRecord& r) {
                                  r.Hits = 1;
                                  r.InGame = 0;
                                  r.Sketch = 2;
                              },
                              "|18|2|1|False|7|1"},
                             {"GroupAsNumber", [](UserRecord& r) { r.Group = 17; }, "|13|17"},
                             {"SinglesWithSevenDigits",
                              [](UserRecord& r) {
                                  r.Special[0] = 4;
                                  r.Special[8] = 12345678.0f;
                              },
                              "|21|4|29|1.234568E+07"},
                             {"CarriedThenAutomapTruths",
                              [](UserRecord& r) {
                                  // The sample has {-1, 0, -1}, so the first two truths flip and
                                  // are listed as items 31 and 32; the third is equal and item 33
                                  // stays out.
                                  r.Automap = {0, -1, -1};
                                  r.Carried = 3;
                              },
                              "|30|3|31|False|32|True"},
                             {"NameAtFullWidth", [](UserRecord& r) { vx::AssignFixed(r.Name, "al", 30); },
                              "|2|al" + std::string(28, ' ')},
                             {"SameTextUnpaddedIsNoChange", [](UserRecord& r) { r.CharName = "Bjorn"; }, ""},
                         }),
                         vxtest::ParamName());

// Special(9) is set here and does not appear, even against an empty record. InGame and Carried
// both hold -1, yet one is written as True and the other as a number, because the form belongs to
// the field.
TEST(ChangeListsFromZero, TheFirstListCarriesEveryNonZeroFieldInOrder) {
    UserRecord now;
    vx::AssignFixed(now.Name, "bj", 30);
    vx::AssignFixed(now.CharName, "B", 30);
    vx::AssignFixed(now.Address, "h:1", 128);
    now.InGame = -1;
    now.Hits = 5;
    now.Carried = -1;
    now.Special[9] = 1;
    EXPECT_EQ(vx::UserChangeList(now, UserRecord{}), "|2|bj" + std::string(28, ' ') + "|3|B" +
                                                         std::string(29, ' ') + "|4|h:1" +
                                                         std::string(125, ' ') + "|1|True|7|5|30|-1");
}

TEST(ChangeListsTrimmed, TheServerFormWritesTextsWithoutTheirPadding) {
    UserRecord now;
    vx::AssignFixed(now.Name, "bj", 30);
    vx::AssignFixed(now.Address, "h:1", 128);
    EXPECT_EQ(vx::UserChangeList(now, UserRecord{}, vx::ChangeListTexts::Trimmed), "|2|bj|4|h:1");
}

// A NaN is unequal to itself, so a plain comparison would list item 23 for an unchanged record
// each time.
TEST(ChangeListsNan, TwoNaNsAreNoChange) {
    UserRecord a;
    a.Special[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(vx::UserChangeList(a, a), "");
}

// ---- reading change lists -------------------------------------------------------------------

struct ReadCase {
    std::string name;
    std::string list;
    std::string error; // empty: read
    // Empty for the cases that expect an error, which must return before it is called.
    std::function<void(const vx::clsUserInfo&)> check;
};
class ReadChangeLists : public testing::TestWithParam<ReadCase> {};

// The error cases fail inside ReadUserChangeList, before a change has been handed out. In
// "|7|55|13|40000" item 7 is valid, but the caller gets no list at all and so cannot apply half of
// it.
TEST_P(ReadChangeLists, ConvertEveryItemBeforeAnyIsApplied) {
    vx::clsUserInfo user;
    user.Hits = 1;
    if (!GetParam().error.empty()) {
        try {
            vx::ReadUserChangeList(GetParam().list);
            ADD_FAILURE() << "read";
        } catch (const vx::DataError& error) {
            EXPECT_EQ(std::string(error.what()), GetParam().error);
        }
        return;
    }
    for (const vx::UserChange& change : vx::ReadUserChangeList(GetParam().list))
        vx::ApplyUserChange(user, change);
    GetParam().check(user);
}

// An unknown item number is skipped together with its value, even one such as 1e999 that overflows
// a double, and the items after it still count. As the value of a known item 1e999 is an error. A
// truth may be written as a word or as a number.
INSTANTIATE_TEST_SUITE_P(
    Lists, ReadChangeLists,
    testing::ValuesIn(std::vector<ReadCase>{
        {"HalvesRoundToEven", "|7|2.5|8|3.5|6|-2.5", "",
         [](const vx::clsUserInfo& u) {
             // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
             EXPECT_EQ(u.Hits, 2);
             EXPECT_EQ(u.MaxHits, 4);
             EXPECT_EQ(u.Guild, -2);
         }},
        {"NamesTrimmedAddressAsSent", "|2|  bj  |3| Bjorn |4| h:1 ", "",
         [](const vx::clsUserInfo& u) {
             EXPECT_EQ(u.Name, "bj");
             EXPECT_EQ(u.CharName, "Bjorn");
             EXPECT_EQ(u.Address, " h:1 ");
         }},
        {"ABarInANameStartsTheNextItem", "|2|a|7|9", "",
         [](const vx::clsUserInfo& u) {
             // A bar has no escape, so "a|7|9" cannot be a name: it ends at a, and 7 becomes the
             // next item number.
             EXPECT_EQ(u.Name, "a");
             EXPECT_EQ(u.Hits, 9);
         }},
        {"UnknownItemsSkipped", "|99|5|0|1|7|3", "", [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 3); }},
        {"PlacesAndGroup", "|10|4|11|2|12|6|13|-1", "",
         [](const vx::clsUserInfo& u) {
             EXPECT_EQ(u.LocationX(), 4);
             EXPECT_EQ(u.LocationY(), 2);
             EXPECT_EQ(u.LocationZ(), 6);
             EXPECT_EQ(u.Group(), -1);
         }},
        {"SpecialsAndAutomap", "|21|3|29|7|31|True|33|False", "",
         [](const vx::clsUserInfo& u) {
             EXPECT_EQ(u.SpecialValue(0), 3);
             EXPECT_EQ(u.SpecialValue(8), 7);
             EXPECT_EQ(u.Automap[0], -1);
             EXPECT_EQ(u.Automap[2], 0);
         }},
        {"InGameNumberTruth", "|1|-1", "", [](const vx::clsUserInfo& u) { EXPECT_TRUE(u.InGame); }},
        {"NumberBeyondSixteenBits", "|7|55|13|40000", "change list item 13: number out of range", nullptr},
        {"WordForATruth", "|32|maybe", "change list item 32: not a truth value", nullptr},
        {"NumberPastEveryRange", "|7|1e999", "change list item 7: number out of range", nullptr},
        {"ItemNumberPastEveryRangeSkipped", "|1e999|5|7|3", "",
         [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 3); }},
    }),
    vxtest::ParamName());

TEST(ChangeListRoundTrip, WhatOneSideWritesTheOtherReads) {
    UserRecord now = Sample();
    now.Special[4] = 2;
    now.Group = 31;
    vx::clsUserInfo user;
    for (const vx::UserChange& change : vx::ReadUserChangeList(vx::UserChangeList(now, UserRecord{})))
        vx::ApplyUserChange(user, change);
    EXPECT_EQ(user.Name, "bj");
    EXPECT_EQ(user.CharName, "Bjorn");
    EXPECT_EQ(user.Address, "10.0.0.1:26000" + std::string(114, ' '));
    EXPECT_EQ(user.ConnectionID, 0x0102);
    EXPECT_EQ(user.Group(), 31);
    EXPECT_EQ(user.SpecialValue(4), 2);
    EXPECT_EQ(user.SpecialValue(1), 2); // 1.5 rounds to even
    EXPECT_EQ(user.SpecialValue(9), 0); // only whole records carry it
    // Zero in the sample too, so no item was sent and the user's own start value remains.
    EXPECT_EQ(user.Automap[1], 0);
    EXPECT_EQ(user.Automap[2], -1);
}

// Address is not set here and still becomes 128 spaces, unlike the zero text of a fresh record.
// Automap(1) holds 1 and becomes -1, so the truth is converted and not copied.
TEST(UserRecordOfUser, TextsPaddedStatesAsSinglesTruthsAsMinusOne) {
    vx::clsUserInfo user;
    user.SetName("bj");
    user.CharName = "Bjorn";
    user.InGame = true;
    user.ConnectionID = 7;
    user.SetGroup(4);
    user.SetLocationY(3);
    user.SetSpecial(9, 2);
    user.Automap[1] = 1;
    const UserRecord r = vx::UserRecordOf(user);
    EXPECT_EQ(r.Name, "bj" + std::string(28, ' '));
    EXPECT_EQ(r.Address, std::string(128, ' '));
    EXPECT_EQ(r.InGame, -1);
    EXPECT_EQ(r.ConnectionID, 7);
    EXPECT_EQ(r.Group, 4);
    EXPECT_EQ(r.LocationY, 3);
    EXPECT_EQ(r.Special[9], 2.0f);
    EXPECT_EQ(r.Automap[1], -1);
    user.ConnectionID = 40000;
    EXPECT_THROW(vx::UserRecordOf(user), vb::RuntimeError);
}

// The range is checked as well as the rounding: 1e6 exceeds 16 bits, and a NaN has no whole number
// to round to.
TEST(SpecialIntegers, RoundHalfToEvenAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(vx::SpecialInteger(2.5f), 2);
    EXPECT_EQ(vx::SpecialInteger(-3.5f), -4);
    EXPECT_THROW(vx::SpecialInteger(1e6f), vx::DataError);
    EXPECT_THROW(vx::SpecialInteger(std::numeric_limits<float>::quiet_NaN()), vx::DataError);
}

} // namespace
