// Treasure clauses: splitting into keywords and values, quoting, bounds, the lists'
// chains, and the selection with its random draws in order.
#include <gtest/gtest.h>

#include "client/monsters/treasure_strings.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

using vx::TreasureClause;

// Puts clause text through monParseTreasureString and parsed clauses through
// monSelectTreasureFromParseString, on small tables built in memory. Parse and SetLists write the
// clause tables the parser reads, while With and Clauses build clauses directly, for comparison or
// to skip the parser. A selection draws for the clause first, then for the item and then for the
// variant where these are open, so scripted rolls must stand in that order. The kinds made here
// are what it picks from, and a `find` of 0 keeps a kind out of the draw.
vx::ItemRecord Item(const std::string& name, std::int16_t id, std::int16_t level, std::int16_t find,
                    std::int16_t itemClass = 0, std::int32_t price = 10, std::int32_t mask = 0) {
    vx::ItemRecord item;
    item.Name = name;
    item.ItemID = id;
    item.Level = level;
    item.Frequency = find;
    item.Class = itemClass;
    item.Price = price;
    item.AlignmentMask = mask;
    return item;
}

class TreasureTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        auto& data = vx::Tables().data;
        // As in the item table, one blank row follows the rows that the count covers.
        data.ItemClassTable = {{"Sword", 0}, {"Ring", 1}, {}};
        data.ItemClassCount = 2;
        data.ItemCategoryTable = {{"Weapon", 0}, {"Jewel", 0}, {}};
        data.ItemCategoryCount = 2;
        // The apostrophe in King's is deliberate: a quoted clause value can't contain one, and the
        // clause 'Sword of Kings' must still find this item.
        SetItems({Item("Sword of King's", 50, 3, 5), Item("Dagger", 51, 2, 5), Item("Gold Ring", 52, 2, 5, 1),
                  Item("Rusty Blade", 53, 2, 0), Item("Short Sword", 54, 2, 5)});
    }
    static void SetItems(std::vector<vx::ItemRecord> items) {
        auto& rules = vx::RulesData();
        // The count is taken before the blank row is added, so that row is never counted as an
        // item.
        rules.ItemCount = static_cast<std::int16_t>(items.size());
        items.emplace_back();
        rules.ItemTable = std::move(items);
    }
    // One clause in the clause table, parsed alone.
    static TreasureClause Parse(const std::string& text) {
        // The call with a third argument reads this one clause directly, without a list or its
        // links.
        vx::Tables().monsters.TreasureClauseTable = {{0, text}};
        std::vector<TreasureClause> clauses;
        EXPECT_TRUE(vx::monParseTreasureString(0, clauses, 0)) << text;
        // A failed parse may leave no clause. A default one then lets the comparison fail normally
        // instead of indexing an empty vector.
        return clauses.empty() ? TreasureClause{} : clauses[0];
    }
    // The lists: each a key and its clauses, chained in order.
    static void SetLists(const std::vector<std::pair<std::int16_t, std::vector<std::string>>>& lists) {
        auto& m = vx::Tables().monsters;
        m.TreasureStringTable.clear();
        // Node 0 is a placeholder, because a next link of 0 ends a chain. Real nodes therefore
        // start at 1.
        m.TreasureLinkTable.assign(1, {});
        m.TreasureClauseTable.clear();
        for (const auto& [key, clauses] : lists) {
            const auto first = static_cast<std::int16_t>(m.TreasureLinkTable.size());
            for (std::size_t i = 0; i < clauses.size(); ++i) {
                const bool last = i + 1 == clauses.size();
                // Before the push, the table's size is this node's own index, so size + 1 is the
                // node after it. The clause index is likewise the size before the clause is added,
                // which is why the link is pushed first. Lists of one and four clauses take nodes
                // 1 and 2 to 5, the second chained 2, 3, 4, 5, 0.
                m.TreasureLinkTable.push_back(
                    {0, static_cast<std::int16_t>(m.TreasureClauseTable.size()),
                     static_cast<std::int16_t>(last ? 0 : m.TreasureLinkTable.size() + 1), 0});
                m.TreasureClauseTable.push_back({0, clauses[i]});
            }
            // An empty list gets a count of 0 and first link 0, the placeholder node.
            m.TreasureStringTable.push_back({key, "list", static_cast<std::int16_t>(clauses.size()),
                                             clauses.empty() ? std::int16_t{0} : first});
        }
    }
    // Starts from a default clause, so a case names only the fields that change and the comparison
    // still covers the others.
    static TreasureClause With(std::function<void(TreasureClause&)> set) {
        TreasureClause c;
        set(c);
        return c;
    }
};

struct ClauseCase {
    const char* text;
    std::function<void(TreasureClause&)> expected;
};

TEST_F(TreasureTest, ClausesSplitIntoKeywordsAndValues) {
    // Limits are stored inclusive: <5 becomes a maximum of 4 and >4 a minimum of 5. An unquoted
    // word that begins with a container name counts as that keyword, so Boxing turns the chest
    // into a box, while 'Boxing' in quotes stays a value. Halves round to the even number: 12.5
    // gives 12 and 13.5 gives 14. A class name matches in capitals, so SWORD finds class 0 and
    // Sword finds none. An unknown item or an empty value leaves its field alone, and the parse
    // goes on.
    const ClauseCase cases[] = {
        {"BOX GOLD 50", [](TreasureClause& c) { c.Container = 1, c.Gold = 50; }},
        {"CHEST ITEM 'Sword of Kings'", [](TreasureClause& c) { c.Container = 2, c.ItemID = 50; }},
        {"chest lev <5 class SWORD",
         [](TreasureClause& c) { c.Container = 2, c.LevelMax = 4, c.LevelMin = 1, c.Class = 0; }},
        {"chest lev <5 class Sword",
         [](TreasureClause& c) { c.Container = 2, c.LevelMax = 4, c.LevelMin = 1; }},
        {"CHEST CLASS WEAPON", [](TreasureClause& c) { c.Container = 2, c.GeneralClass = 0; }},
        {"CHEST WITH Ring",
         [](TreasureClause& c) { c.Container = 2, c.With = "Ring", c.LevelMin = 0, c.LevelMax = 1; }},
        {"CHEST WITH Boxing", [](TreasureClause& c) { c.Container = 1; }},
        {"CHEST WITH 'Boxing'",
         [](TreasureClause& c) { c.Container = 2, c.With = "Boxing", c.LevelMin = 0, c.LevelMax = 1; }},
        {"CHEST LEV =3", [](TreasureClause& c) { c.Container = 2, c.LevelMin = 3, c.LevelMax = 3; }},
        {"CHEST LEV 3", [](TreasureClause& c) { c.Container = 2, c.LevelMin = 3, c.LevelMax = 3; }},
        {"CHEST LEV <0", [](TreasureClause& c) { c.Container = 2; }},
        {"CHEST LEV <1", [](TreasureClause& c) { c.Container = 2, c.LevelMax = 0, c.LevelMin = 1; }},
        {"LEV >4 LEV <9", [](TreasureClause& c) { c.Container = -1, c.LevelMin = 5, c.LevelMax = 8; }},
        {"VALUE >100 FIND <3", [](TreasureClause& c) { c.ValueMin = 101, c.FindMax = 2; }},
        {"% 40", [](TreasureClause& c) { c.Chance = 40; }},
        {"%40", [](TreasureClause& c) { c.Chance = 40; }},
        {"CHESTS", [](TreasureClause& c) { c.Container = 2; }},
        {"50 BOX", [](TreasureClause& c) { c.Container = 1; }},
        {"GOLD 12.5", [](TreasureClause& c) { c.Gold = 12; }},
        {"GOLD 1 2", [](TreasureClause& c) { c.Gold = 2; }}, // each value replaces the last
        {"GOLD &H10", [](TreasureClause& c) { c.Gold = 0; }},
        {"GOLD 13.5 ALIGN Evil", [](TreasureClause& c) { c.Gold = 14, c.Align = "Evil"; }},
        {"ITEM 'No Such Thing' GOLD 3", [](TreasureClause& c) { c.Gold = 3; }},
        {"WITH '' GOLD 3", [](TreasureClause& c) { c.Gold = 3; }},
        {"  BOX   GOLD   7  ", [](TreasureClause& c) { c.Container = 1, c.Gold = 7; }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), With(c.expected)) << c.text;
}

TEST_F(TreasureTest, AMalformedClauseEndsTheParseWithAReport) {
    // The first has an opening quote without a closing one. The second number is too large for 32
    // bits, and 40000 is over 32,767, the signed 16-bit limit.
    for (const char* text : {"CHEST ITEM 'Sword", "GOLD 99999999999", "% 40000"}) {
        SCOPED_TRACE(text);
        reports_.clear();
        vx::Tables().monsters.TreasureClauseTable = {{0, text}};
        std::vector<TreasureClause> clauses;
        EXPECT_FALSE(vx::monParseTreasureString(0, clauses, 0));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find(")modMonsterTreasureShared!"), std::string::npos) << reports_[0];
    }
}

TEST_F(TreasureTest, AListIsReadAlongItsChainWithKeywordAndAlignCarried) {
    // The lone 20 still belongs to GOLD, even with a blank clause between them.
    SetLists({{0, {"GOLD 1"}}, {7, {"ALIGN Good GOLD 10", "   ", "20", "BOX"}}, {8, {}}});
    std::vector<TreasureClause> clauses;
    ASSERT_TRUE(vx::monParseTreasureString(7, clauses));
    ASSERT_EQ(clauses.size(), 3u); // the blank clause is left out
    EXPECT_EQ(clauses[0].Gold, 10);
    EXPECT_EQ(clauses[1].Gold, 20);      // a value opening a clause belongs to the keyword before
    EXPECT_EQ(clauses[1].Align, "Good"); // carried
    EXPECT_EQ(clauses[1].Container, -1);
    EXPECT_EQ(clauses[2].Container, 1);
    EXPECT_EQ(clauses[2].Align, "Good");
    // A list without clauses leaves the array as it was; an unknown key reads entry 0.
    EXPECT_FALSE(vx::monParseTreasureString(8, clauses));
    EXPECT_EQ(clauses.size(), 3u);
    // 0 is the index of the first list, whose only clause is GOLD 1. That is why the unknown key
    // parses without an error below.
    EXPECT_EQ(vx::monFindParsedTreasure(99), 0);
    ASSERT_TRUE(vx::monParseTreasureString(99, clauses));
    // One clause, not four: a successful parse replaces what the array held.
    ASSERT_EQ(clauses.size(), 1u);
    EXPECT_EQ(clauses[0].Gold, 1);
}

TEST_F(TreasureTest, ADamagedChainIsRefusedInsteadOfFollowedForever) {
    SetLists({{3, {"GOLD 1", "GOLD 2"}}});
    auto& links = vx::Tables().monsters.TreasureLinkTable;
    // The chain now runs 1, 2, 1 and never reaches the 0 that ends it.
    links[2].NextLink = 1; // back to the first node
    std::vector<TreasureClause> clauses;
    EXPECT_FALSE(vx::monParseTreasureString(3, clauses));
    // The loop is undone first, so the second refusal can only come from the clause index.
    links[2].NextLink = 0;
    links[1].Clause = 40; // no such clause
    EXPECT_FALSE(vx::monParseTreasureString(3, clauses));
    EXPECT_EQ(reports_.size(), 2u);
    // Nothing is handed back, not even GOLD 1, which comes before the damage.
    EXPECT_TRUE(clauses.empty());
}

std::vector<TreasureClause> Clauses(std::initializer_list<std::function<void(TreasureClause&)>> sets) {
    std::vector<TreasureClause> out;
    for (const auto& set : sets) {
        TreasureClause c;
        set(c);
        out.push_back(c);
    }
    return out;
}

TEST_F(TreasureTest, AClauseIsChosenByItsShareOfTheChances) {
    struct Case {
        float roll;
        std::int16_t gold;
    };
    // GOLD 10 gets 100 / 2 = 50 against GOLD 20 % 3: the first reaches 50 / 53 = 94.34%.
    for (const Case c : {Case{0.0f, 10}, Case{0.94f, 10}, Case{0.9435f, 20}, Case{0.999f, 20}}) {
        // Built anew for each roll, because the selection writes the worked-out chances back into
        // the clauses.
        auto clauses = Clauses(
            {[](TreasureClause& t) { t.Gold = 10; }, [](TreasureClause& t) { t.Gold = 20, t.Chance = 3; }});
        // Clears the draw count as well, so the check below counts this selection alone.
        vb::ResetRandom();
        vb::ScriptRandom({c.roll});
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses);
        EXPECT_EQ(pick.Gold, c.gold) << c.roll;
        EXPECT_EQ(pick.ItemID, -1);
        EXPECT_EQ(pick.Container, -1);
        EXPECT_EQ(clauses[0].Chance, 50);
        // Only the clause is drawn. It names no item, so there is nothing further to roll for.
        EXPECT_EQ(vb::RandomDraws(), 1u);
    }
    auto three = Clauses({[](TreasureClause&) {}, [](TreasureClause&) {}, [](TreasureClause&) {}});
    vx::monSelectTreasureFromParseString(three);
    // 100 / 3 is kept as a whole number, so the three chances add up to 99 and not 100.
    for (const auto& c : three)
        EXPECT_EQ(c.Chance, 33);
}

TEST_F(TreasureTest, AnItemIsDrawnAmongTheKindsThatFitWithTheEndsAtHalfChance) {
    struct Case {
        float roll;
        std::int16_t item;
    };
    // LEV 2: Dagger, Gold Ring, Short Sword (the Rusty Blade is never found).
    for (const Case c : {Case{0.24f, 51}, Case{0.26f, 52}, Case{0.74f, 52}, Case{0.76f, 54}}) {
        std::vector<TreasureClause> clauses = {Parse("CHEST LEV 2")};
        vb::ResetRandom();
        // The first roll settles the clause, the second the item. The second is scaled by the last
        // index, 2, and rounded: 0.24 gives 0.48 and so 0, 0.26 gives 0.52 and so 1, 0.74 gives
        // 1.48 and so 1, 0.76 gives 1.52 and so 2. The middle kind thus gets half of the range and
        // each end a quarter.
        vb::ScriptRandom({0.5f, c.roll});
        std::string names;
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses, &names);
        EXPECT_EQ(pick.ItemID, c.item) << c.roll;
        EXPECT_EQ(pick.Container, 2);
        EXPECT_EQ(names, "Dagger, Gold Ring, Short Sword");
        EXPECT_EQ(vb::RandomDraws(), 2u);
    }
    // A preferred item among the candidates costs one more draw of the same kind first.
    std::vector<TreasureClause> clauses = {Parse("CHEST LEV 2 CLASS SWORD")};
    vb::ResetRandom();
    // Clause, extra draw, item. CLASS SWORD leaves only Dagger and Short Sword, as the ring is of
    // class 1, and the final 0.1 rounds to index 0, the Dagger, although 54 was preferred.
    vb::ScriptRandom({0.5f, 0.9f, 0.1f});
    EXPECT_EQ(vx::monSelectTreasureFromParseString(clauses, nullptr, 54).ItemID, 51);
    EXPECT_EQ(vb::RandomDraws(), 3u);
}

TEST_F(TreasureTest, TheVariantIsDrawnUntilItsBitIsSet) {
    struct Case {
        std::int32_t mask;
        std::vector<float> variantRolls;
        std::int16_t variant;
    };
    // A variant roll is multiplied by 4 and cut to a whole number: 0.0 gives 0, 0.6 gives 2, 0.3
    // gives 1 and 0.8 gives 3. Mask 10 is 8 + 2, so 1 and 3 are accepted.
    const Case cases[] = {
        {10, {0.0f, 0.6f, 0.3f}, 1}, // bits 1 and 3: 0 and 2 are drawn again
        {10, {0.8f}, 3},
        {1, {}, 0},  // below 2: no draw
        {16, {}, 0}, // none of bits 0 to 3: variant 0, no endless draw
    };
    for (const Case& c : cases) {
        SetItems({Item("Charm", 60, 1, 5, 0, 10, c.mask)});
        std::vector<TreasureClause> clauses = {Parse("BOX ITEM Charm")};
        vb::ResetRandom();
        // The 0.5 is for the clause. An item given by name needs no draw, so the variant rolls
        // follow directly, and the script's length is the exact number of draws expected.
        std::vector<float> script = {0.5f};
        script.insert(script.end(), c.variantRolls.begin(), c.variantRolls.end());
        vb::ScriptRandom(script);
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses);
        EXPECT_EQ(pick.ItemID, 60);
        EXPECT_EQ(pick.Variant, c.variant) << c.mask;
        EXPECT_EQ(vb::RandomDraws(), script.size()) << c.mask;
    }
}

TEST_F(TreasureTest, AFailedSelectionGivesNoItemRatherThanItemZero) {
    // 40000 gold passes the parser but is over the 32,767 that the pick's 16-bit gold can hold, so
    // the failure only comes at the selection.
    for (const char* text : {"CHEST GOLD 40000", "CHEST ITEM 'Dagger'"}) {
        SCOPED_TRACE(text);
        std::vector<TreasureClause> clauses = {Parse(text)};
        // The name was already turned into ID 51 by the parse. Replacing the items afterwards
        // leaves the clause with an ID that no longer leads to a kind.
        if (clauses[0].ItemID == 51) SetItems({Item("Other", 70, 1, 5)}); // the ID no kind has now
        reports_.clear();
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses);
        // The item must be -1, because a 0 could be taken for a real item number. The other fields
        // stay at 0.
        EXPECT_EQ(pick, (vx::TreasurePick{-1, 0, 0, 0}));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find("modMonsterTreasureShared:monSelectTreasureFromParseString"),
                  std::string::npos);
    }
}

} // namespace
