/*
 * Turns treasure lists into records and draws a find from them. monParseTreasureString collects a
 * list's clause texts by following its chain of links, then has ParseClause read them in order;
 * the current keyword and the alignment carry over from one clause to the next, so that order
 * matters. monSelectTreasureFromParseString picks one of the records by weight, filters the item
 * table with it and draws an item and a variant. Runtime errors raised by bad data are caught and
 * reported in both, so the caller sees false or an empty pick.
 */
#include "client/monsters/treasure_strings.hpp"

#include <array>
#include <string_view>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// In the order they are tried: the first whose letters begin the text wins.
constexpr std::array<std::string_view, 12> kKeywords = {"CHEST", "BOX",  "GOLD", "ITEM", "LEV", "VALUE",
                                                        "ALIGN", "WITH", "FIND", "%",    "ALL", "CLASS"};

// Indexes come from table data, so they are checked here; a bad one raises the subscript error,
// which ends the parse or selection in progress.
template <class T> const T& Row(const std::vector<T>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// Clause numbers are decimal only: the runtime's &H and &O forms read as no number (0).
double Number(const std::string& text) {
    const auto start = text.find_first_not_of(' ');
    // Val alone would read "&H10" as 16.
    if (start != std::string::npos && text[start] == '&') return 0;
    return vb::Val(text);
}

// A bound written "<N", ">N", "=N" or "N".
void SetBound(const std::string& value, std::int16_t& min, std::int16_t& max) {
    // "<5" sets max to 4, ">2" sets min to 3, and "5" sets both. The first two forms leave the
    // other bound alone, so "LEV >2 <6" means 3 to 5.
    const char first = value.empty() ? '\0' : value.front();
    if (first == '<') {
        max = vb::CInt(Number(value.substr(1)) - 1);
    } else if (first == '>') {
        min = vb::CInt(Number(value.substr(1)) + 1);
    } else {
        min = max = vb::CInt(Number(first == '=' ? value.substr(1) : value));
    }
}

// Apostrophes delimit quoted values, so a quoted name cannot contain one; the table's name is
// compared with its own removed.
std::string WithoutApostrophes(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != '\'') out += c;
    return out;
}

void ApplyValue(std::string_view keyword, const std::string& value, TreasureClause& clause) {
    if (keyword == "GOLD") {
        clause.Gold = vb::CLng(Number(value));
    } else if (keyword == "ITEM") {
        const auto& items = RulesData().ItemTable;
        const std::string wanted = vb::UCase(value);
        // A name that is not found raises no error and leaves ItemID unchanged.
        for (int i = 0; i < RulesData().ItemCount && i < static_cast<int>(items.size()); ++i)
            if (vb::UCase(WithoutApostrophes(items[static_cast<std::size_t>(i)].Name)) == wanted) {
                clause.ItemID = items[static_cast<std::size_t>(i)].ItemID;
                break;
            }
    } else if (keyword == "LEV") {
        SetBound(value, clause.LevelMin, clause.LevelMax);
    } else if (keyword == "VALUE") {
        SetBound(value, clause.ValueMin, clause.ValueMax);
    } else if (keyword == "FIND") {
        SetBound(value, clause.FindMin, clause.FindMax);
    } else if (keyword == "ALIGN") {
        clause.Align = value;
    } else if (keyword == "WITH") {
        clause.With = value;
    } else if (keyword == "%") {
        clause.Chance = vb::CInt(Number(value));
    } else if (keyword == "CLASS") {
        // The value must be written in upper case to match a class name.
        const auto& data = Tables().data;
        for (int i = 0; i < data.ItemClassCount && i < static_cast<int>(data.ItemClassTable.size()); ++i)
            if (vb::UCase(data.ItemClassTable[static_cast<std::size_t>(i)].Name) == value) {
                clause.Class = static_cast<std::int16_t>(i);
                break;
            }
        // General classes are searched when no item class is set, so an item class wins over a
        // general class of the same name.
        if (clause.Class == -1)
            for (int i = 0; i < data.ItemCategoryCount && i < static_cast<int>(data.ItemCategoryTable.size());
                 ++i)
                if (vb::UCase(data.ItemCategoryTable[static_cast<std::size_t>(i)].Name) == value) {
                    clause.GeneralClass = static_cast<std::int16_t>(i);
                    break;
                }
    }
    // CHEST, BOX and ALL take no value.
}

// In "CHEST LEV <5 % 20", CHEST sets the container, "<5" is the value of LEV and 20 that of %.
// `keyword` belongs to the caller, so a value at the start of a clause goes to the last keyword of
// the clause before.
void ParseClause(const std::string& text, std::string_view& keyword, TreasureClause& clause) {
    std::string tail = text;
    do {
        tail = vb::Trim(tail);
        if (tail.empty()) break;
        bool matched = false;
        // Keywords match as prefixes and are tried before values, so "%20" needs no blank, while
        // an unquoted GOLDEN is read as GOLD with the value EN. A value beginning like a keyword
        // therefore needs apostrophes.
        for (const auto k : kKeywords)
            if (vb::UCase(vb::Left(tail, static_cast<std::int64_t>(k.size()))) == k) {
                tail = vb::Trim(tail.substr(k.size()));
                keyword = k;
                if (k == "CHEST") clause.Container = 2;
                if (k == "BOX") clause.Container = 1;
                matched = true;
                break;
            }
        if (matched) continue;
        std::string value;
        if (tail.front() == '\'') {
            tail.erase(0, 1);
            // For 'Long Sword' % 20 the value is Long Sword, blank included, and parsing goes on
            // at the % sign.
            const auto closing = tail.find('\'');
            if (closing == std::string::npos) vb::Raise(vb::ErrInvalidCall); // no closing apostrophe
            value = tail.substr(0, closing);
        } else {
            const auto blank = tail.find(' ');
            value = blank == std::string::npos ? tail : tail.substr(0, blank);
        }
        ApplyValue(keyword, value, clause);
        if (!tail.empty() && tail.front() == '\'') tail.erase(0, 1); // the quoted value was empty
        // The value and the blank or closing apostrophe after it.
        tail = value.size() < tail.size() ? tail.substr(value.size() + 1) : std::string();
    } while (!tail.empty());
    // "LEV <5" becomes 1 to 4, which leaves out level 0. A clause with WITH and no level bounds
    // gets 0 to levelCount; the selection looks at those bounds, not at With, to see that an item
    // is asked for.
    if (clause.LevelMin == -1) {
        if (clause.LevelMax == -1 && !clause.With.empty()) {
            clause.LevelMin = 0;
            clause.LevelMax = Maze().dungeon.header.levelCount;
        }
        if (clause.LevelMin == -1 && clause.LevelMax >= 0) clause.LevelMin = 1;
    }
}

// The clause texts of the list named `key`.
std::vector<std::string> ClauseTexts(std::int16_t key, int clauseNumber) {
    const auto& monsters = Tables().monsters;
    std::vector<std::string> texts;
    if (clauseNumber != -1) {
        const auto& clause = Row(monsters.TreasureClauseTable, clauseNumber);
        if (!vb::Trim(clause.Text).empty()) texts.push_back(clause.Text);
        return texts;
    }
    // An unknown key gives row 0, the same answer as for a match in the first list, so that list
    // is then used.
    const auto& list = Row(monsters.TreasureStringTable, monFindParsedTreasure(key));
    if (list.ClauseCount == 0) return texts;
    // A damaged chain that loops back is cut after as many steps as there are nodes.
    std::size_t steps = 0;
    int node = list.FirstLink;
    do {
        if (++steps > monsters.TreasureLinkTable.size())
            vb::Raise(vb::ErrSubscript, "Treasure list chain loops");
        const auto& link = Row(monsters.TreasureLinkTable, node);
        const auto& clause = Row(monsters.TreasureClauseTable, link.Clause);
        if (!vb::Trim(clause.Text).empty()) texts.push_back(clause.Text);
        // Node 0 can be the head of a chain through FirstLink, but as a NextLink any value below 1
        // ends it.
        node = link.NextLink;
    } while (node >= 1);
    return texts;
}

// Bits count from 0: mask 6 holds bits 1 and 2.
bool HasBit(std::int32_t mask, int bit) {
    return ((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0;
}

// All conditions that are set must hold. Bounds are inclusive, and With matches anywhere in the
// name without regard to case.
bool Fits(const TreasureClause& c, const ItemRecord& item) {
    const auto& data = Tables().data;
    if (c.Class >= 0 && item.Class != c.Class) return false;
    if (c.GeneralClass >= 0 && Row(data.ItemClassTable, item.Class).Parent != c.GeneralClass) return false;
    if (c.LevelMin >= 0 && item.Level < c.LevelMin) return false;
    if (c.LevelMax >= 0 && item.Level > c.LevelMax) return false;
    if (c.FindMin >= 0 && item.Frequency < c.FindMin) return false;
    if (c.FindMax >= 0 && item.Frequency > c.FindMax) return false;
    if (c.ValueMin >= 0 && item.Price < c.ValueMin) return false;
    if (c.ValueMax >= 0 && item.Price > c.ValueMax) return false;
    if (!vb::Trim(c.With).empty() && vb::InStr(vb::UCase(item.Name), vb::UCase(c.With)) == 0) return false;
    return item.Frequency > 0; // a find level of 0 or below: never found as treasure
}

// Rnd x (m - 1) rounded: the ends have half the chance of each one between them.
std::size_t DrawCandidate(std::size_t m) {
    // For m = 3, r runs from 0 to just under 2 and rounds to 0, 1 or 2 with chances of 1/4, 1/2
    // and 1/4. m must be at least 1; a single candidate still uses up one Rnd.
    const float r = vb::Rnd() * static_cast<float>(m - 1);
    return static_cast<std::size_t>(vb::CInt(r));
}

} // namespace

int monFindParsedTreasure(std::int16_t key) {
    const auto& lists = Tables().monsters.TreasureStringTable;
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].Id == key) return static_cast<int>(i);
    return 0;
}

bool monParseTreasureString(std::int16_t key, std::vector<TreasureClause>& clauses, int clauseNumber) {
    bool result = false;
    try {
        const std::vector<std::string> texts = ClauseTexts(key, clauseNumber);
        if (texts.empty()) return false;
        clauses.assign(texts.size(), TreasureClause{});
        // Starting at CHEST means that a value before the first keyword is ignored, as CHEST takes
        // none.
        std::string_view keyword = kKeywords[0];
        std::string align;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            clauses[i].Align = align;
            // If this raises, `clauses` keeps its full length: the failing clause may be partly
            // filled and the later ones hold defaults.
            ParseClause(texts[i], keyword, clauses[i]);
            align = clauses[i].Align;
        }
        result = true;
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in (" + ProgramTitle() +
                    ")modMonsterTreasureShared!");
    }
    return result;
}

TreasurePick monSelectTreasureFromParseString(std::vector<TreasureClause>& clauses, std::string* names,
                                              std::int16_t preferred) {
    TreasurePick pick;
    const bool done = RunReported("modMonsterTreasureShared", "monSelectTreasureFromParseString", [&] {
        const std::size_t n = clauses.size();
        if (n == 0) vb::Raise(vb::ErrSubscript);
        // Among three clauses an unset chance becomes 33; among eight, 12.5 rounds to the even 12.
        // A second selection from the same records finds these filled in.
        for (auto& c : clauses)
            if (c.Chance == 0) c.Chance = vb::CInt(100.0 / static_cast<double>(n));
        std::int32_t total = 0;
        for (const auto& c : clauses)
            total = vb::LngAdd(total, c.Chance);
        const float r = vb::Rnd() * 100.0f;
        std::size_t chosen = 0;
        std::int32_t sum = clauses[0].Chance;
        for (std::size_t j = 0; j < n; ++j) {
            // The weights need not add up to 100: with 20 and 50 the total is 70, so the first
            // clause is chosen for r up to about 28.57.
            if (static_cast<float>(vb::Div(sum, total) * 100) >= r) {
                chosen = j;
                break;
            }
            if (j + 1 < n) sum = vb::LngAdd(sum, clauses[j + 1].Chance);
        }
        const TreasureClause& c = clauses[chosen];

        const auto& items = RulesData().ItemTable;
        std::vector<int> candidates;
        const bool asksItem = c.FindMax >= 0 || c.FindMin >= 0 || c.LevelMax >= 0 || c.LevelMin >= 0 ||
                              c.ValueMax >= 0 || c.ValueMin >= 0 || c.Class >= 0 || c.GeneralClass >= 0 ||
                              c.ItemID > 0;
        TreasurePick result;
        // A named item skips Fits, so neither the clause's bounds nor the item's Frequency count
        // for it.
        if (asksItem && c.ItemID != -1) {
            const int index = FindItemIndex(c.ItemID);
            if (index < 0) vb::Raise(vb::ErrSubscript); // no item kind has that ID
            result.ItemID = c.ItemID;
            candidates.push_back(index);
        } else if (asksItem) {
            for (int i = 0; i < RulesData().ItemCount && i < static_cast<int>(items.size()); ++i)
                if (Fits(c, items[static_cast<std::size_t>(i)])) candidates.push_back(i);
            if (!candidates.empty()) {
                if (preferred > 0)
                    for (const int i : candidates)
                        if (items[static_cast<std::size_t>(i)].ItemID == preferred) {
                            // The result is dropped: this just moves the random sequence on, and
                            // the item comes from the next draw. Without it, later draws would
                            // come out differently.
                            DrawCandidate(candidates.size());
                            break;
                        }
                const int drawn = candidates[DrawCandidate(candidates.size())];
                result.ItemID = items[static_cast<std::size_t>(drawn)].ItemID;
            }
        }
        if (names != nullptr && !candidates.empty()) {
            std::string joined;
            for (std::size_t i = 0; i < candidates.size(); ++i)
                joined += (i > 0 ? ", " : "") + items[static_cast<std::size_t>(candidates[i])].Name;
            *names = joined;
        }
        if (!candidates.empty()) {
            const int index = FindItemIndex(result.ItemID);
            const std::int32_t mask = index >= 0 ? items[static_cast<std::size_t>(index)].AlignmentMask : 0;
            // A mask with none of the four variant bits would never end the draw: variant 0.
            if (mask >= 2 && (mask & 0xF) != 0) {
                // With mask 6, draws of 0 and 3 are repeated until 1 or 2 comes up. Mask 1 skips
                // the loop, since variant 0 is the default.
                int v = 0;
                do {
                    v = static_cast<int>(vb::Int(vb::Rnd() * 4.0f));
                } while (!HasBit(mask, v));
                result.Variant = static_cast<std::int16_t>(v);
            }
        }
        // Gold above 32767 does not fit 16 bits; CInt then raises, and the whole pick, item
        // included, is given up for the empty one.
        result.Gold = vb::CInt(static_cast<double>(c.Gold));
        result.Container = c.Container;
        pick = result;
    });
    if (!done) pick = TreasurePick{};
    return pick;
}

} // namespace vx
