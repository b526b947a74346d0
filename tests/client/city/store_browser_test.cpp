/*
 * Checks the store browser's list logic: which classes and items the stock offers, how far the
 * lists scroll, the text of a stock line and the search by name. The fixture fills the class and
 * item tables, and a test then offers kinds by writing them into the shared stock table. Stock
 * rows and kinds carry the same number here, so an expected position can be read as a kind. The
 * scrolling functions depend on their arguments alone and are tested from tables of cases without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/city/store_browser.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::item_store;

// Kinds 1 to 7 by general class: 1 and 5 weapons (1), 2 and 6 armour (2), 3 rings (3),
// 4 wands (4), 7 weapons.
class StoreBrowser : public vxtest::CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        vx::ClassNameRecord itemClass;
        vx::Tables().data.ItemClassTable.assign(10, itemClass);
        // Each class from 1 to 4 is its own general class, so the numbers in `classes` below can
        // be read as either.
        for (int c = 1; c <= 4; ++c)
            vx::Tables().data.ItemClassTable[static_cast<std::size_t>(c)].Parent =
                static_cast<std::int16_t>(c);
        const int classes[] = {0, 1, 2, 3, 4, 1, 2, 1};
        // "Sword" is also the start of "Swordbreaker", which the search cases use to tell a whole
        // name from a shared beginning.
        const char* names[] = {"Nothing", "Sword", "Plate", "Ring", "Wand", "Swordbreaker", "Mail", "Axe"};
        for (int kind = 0; kind < 8; ++kind) {
            Item(kind).Class = static_cast<std::int16_t>(classes[kind]);
            Item(kind).Name = names[kind];
        }
    }
    // Puts each kind in the stock row of its own number, so the order of the arguments has no
    // effect. The amounts stay as they were.
    static void Offer(std::initializer_list<int> kinds) {
        for (int kind : kinds)
            vx::Tables().StoreStock[static_cast<std::size_t>(kind)].Kind = static_cast<std::int16_t>(kind);
    }
};

// The order comes from the stock rows, not from the call to Offer: rows 1, 2, 4, 5 and 7 hold
// classes 1, 2, 4, 1 and 1, and each class is listed once, where it first appears.
TEST_F(StoreBrowser, ClassesInTheOrderTheStockFirstOffersThem) {
    Offer({2, 5, 1, 4, 7});
    EXPECT_EQ(StoreClassList(), (std::vector<std::int16_t>{1, 2, 4}));
    EXPECT_EQ(StoreItemsOfClass(1), (std::vector<std::int16_t>{1, 5, 7}));
    EXPECT_EQ(StoreItemsOfClass(3), std::vector<std::int16_t>{});
}

TEST_F(StoreBrowser, KindsNotOfferedAreLeftOutEvenWithCounts) {
    Offer({3});
    // Row 6 has an amount but no Kind, and a row counts as offered by its Kind alone.
    Stock(6, 1) = 4; // counted but not listed
    EXPECT_EQ(StoreClassList(), std::vector<std::int16_t>{3});
    EXPECT_EQ(StoreItemsOfClass(2), std::vector<std::int16_t>{});
}

struct ScrollCase {
    int items;
    int maximum;
};

class ScrollMaximum : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollMaximum, RoundsTheSpareRows) {
    EXPECT_EQ(ItemScrollMaximum(GetParam().items), GetParam().maximum);
}

// Up to nine items need no scrolling. Above that the cases fit (items - 9) / 3 rounded to the
// nearest whole, plus 1: 11 items give 2 / 3, so 1 + 1 = 2, and 13 give 4 / 3, also 2.
INSTANTIATE_TEST_SUITE_P(StoreBrowser, ScrollMaximum,
                         testing::ValuesIn(std::vector<ScrollCase>{
                             {0, 0}, {9, 0}, {10, 1}, {11, 2}, {13, 2}, {14, 3}, {16, 3}, {17, 4}}));

struct StripCase {
    std::string name;
    int top;
    int classes;
    bool forward;
    bool toTheEnd;
    int expected;
};

class ClassStrip : public testing::TestWithParam<StripCase> {};

// The top class stays between 0 and the class count less three, or at 0 when there are fewer than
// three. Four classes stop at 1, six at 3, and two stay at 0 instead of going to -1.
TEST_P(ClassStrip, StaysWithinTheClasses) {
    const StripCase& c = GetParam();
    EXPECT_EQ(StripTop(c.top, c.classes, c.forward, c.toTheEnd), c.expected);
}

INSTANTIATE_TEST_SUITE_P(StoreBrowser, ClassStrip,
                         testing::ValuesIn(std::vector<StripCase>{
                             {"ForwardToTheLastThree", 0, 4, true, false, 1},
                             {"ForwardAtTheEnd", 1, 4, true, false, 1},
                             {"Back", 1, 4, false, false, 0},
                             {"BackAtTheStart", 0, 4, false, false, 0},
                             {"DoubleClickLast", 0, 6, true, true, 3},
                             {"DoubleClickFirst", 3, 6, false, true, 0},
                             {"DoubleClickLastWithTwoClasses", 0, 2, true, true, 0},
                         }),
                         vxtest::ParamName{});

struct LineCase {
    std::string name;
    std::array<std::int16_t, 5> held;
    std::string line;
    int single;
};

class StockLines : public StoreBrowser, public testing::WithParamInterface<LineCase> {};

// Alignments with a count of zero are left out of the line, and the space after the name stays
// even when nothing follows it.
TEST_P(StockLines, NameTheCountsOfTheFourAlignments) {
    vx::Tables().StoreStock[1].Amount = GetParam().held;
    EXPECT_EQ(StockLine(1), GetParam().line);
    EXPECT_EQ(SingleStockedAlignment(1), GetParam().single);
}

// The line and the single alignment treat the fifth count differently: five held in alignment 4 do
// not show in the text, yet 4 is returned as the only one stocked. -1 stands both for no stock and
// for stock in more than one alignment.
INSTANTIATE_TEST_SUITE_P(StoreBrowser, StockLines,
                         testing::ValuesIn(std::vector<LineCase>{
                             {"ThreeUnaligned", {3, 0, 0, 0, 0}, "Sword 3(u)", 0},
                             {"GoodAndEvil", {0, 1, 0, 2, 0}, "Sword 1(g)2(e)", -1},
                             {"FifthNeverShown", {0, 0, 0, 0, 5}, "Sword ", 4},
                             {"None", {0, 0, 0, 0, 0}, "Sword ", -1},
                         }),
                         vxtest::ParamName{});

struct SearchCase {
    std::string name;
    std::string text;
    SearchOutcome outcome;
    int position;
};

class StockSearch : public StoreBrowser, public testing::WithParamInterface<SearchCase> {};

TEST_P(StockSearch, FindsByTheStartOfTheName) {
    Offer({1, 2, 3, 5, 6});
    const SearchResult found = FindStockItem(GetParam().text);
    EXPECT_EQ(found.outcome, GetParam().outcome);
    // The position has a meaning only for a found item, so the -1 in the other cases is not
    // compared.
    if (found.outcome == SearchOutcome::Found) {
        EXPECT_EQ(found.stockPosition, GetParam().position);
    }
}

// Letter case is ignored. "sWORD" begins two offered names but equals one of them, so it is found
// at 1, while "Swo" equals neither and is ambiguous. "Axe" is a known item whose row was not
// offered, so it is not found.
INSTANTIATE_TEST_SUITE_P(StoreBrowser, StockSearch,
                         testing::ValuesIn(std::vector<SearchCase>{
                             {"WholeNameWinsOverLonger", "sWORD", SearchOutcome::Found, 1},
                             {"StartOfTwoNamesIsAmbiguous", "Swo", SearchOutcome::Ambiguous, -1},
                             {"StartOfOneName", "swordb", SearchOutcome::Found, 5},
                             {"LongerThanEveryName", "Swordbreaker of the north", SearchOutcome::NotFound,
                              -1},
                             {"NotOffered", "Axe", SearchOutcome::NotFound, -1},
                             {"Empty", "", SearchOutcome::NotFound, -1},
                         }),
                         vxtest::ParamName{});

struct RowCase {
    int position;
    int top;
};

class SearchRow : public testing::TestWithParam<RowCase> {};

TEST_P(SearchRow, ShowsTheFoundRowLowest) {
    EXPECT_EQ(SearchTopRow(GetParam().position), GetParam().top);
}

// Positions up to 8 need no scrolling. The cases beyond fit (position - 8) / 3 rounded up: 9 and
// 10 give 1, and 12 gives 4 / 3, so 2.
INSTANTIATE_TEST_SUITE_P(StoreBrowser, SearchRow,
                         testing::ValuesIn(std::vector<RowCase>{{0, 0}, {8, 0}, {9, 1}, {10, 1}, {12, 2}}));

} // namespace
