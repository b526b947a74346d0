// Treasure clauses: each monster kind names a treasure list, a chain of short clauses
// ("BOX GOLD 50", "CHEST LEV <5 CLASS SWORD % 20"). The parser turns a list into records;
// the selection picks one clause by chance and an item kind that fits it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TreasureClause {
    std::int16_t Class = -1;        // item class the item must have; -1 any
    std::int16_t GeneralClass = -1; // general class the item's class must belong to; -1 any
    std::int16_t ItemID = -1;       // one particular item kind; -1 none
    std::int16_t LevelMin = -1;     // bounds below 0 set no bound
    std::int16_t LevelMax = -1;
    std::string With; // text the item's name must contain
    std::int16_t FindMin = -1;
    std::int16_t FindMax = -1;
    std::int16_t ValueMin = -1;
    std::int16_t ValueMax = -1;
    std::int16_t Container = -1; // 2 chest, 1 box, -1 none named
    std::int16_t Chance = 0;     // weight; 0 an equal share
    std::int32_t Gold = 0;
    std::string Align; // carried from the clause before; the selection does not use it

    bool operator==(const TreasureClause&) const = default;
};

struct TreasurePick {
    std::int16_t ItemID = -1; // -1 none
    std::int16_t Container = 0;
    std::int16_t Gold = 0;
    std::int16_t Variant = 0;

    bool operator==(const TreasurePick&) const = default;
};

// The first treasure list whose key equals `key`; 0 when none does.
int monFindParsedTreasure(std::int16_t key);

// Parses the clauses of the list named `key` (or only clause `clauseNumber` of the clause
// table when it is not -1) into `clauses` from index 0. False when no clause was found
// (`clauses` unchanged) or a clause is malformed (reported; the clauses parsed so far stay).
bool monParseTreasureString(std::int16_t key, std::vector<TreasureClause>& clauses, int clauseNumber = -1);

// Picks one clause by chance (zero chances are filled in, into `clauses`) and an item kind
// that fits it. `names`, when given, receives the candidate items' names. `preferred` (an
// item ID above 0) only adds one draw when it is among the candidates. A failed selection
// is reported and gives no item (ItemID -1), no container and no gold.
TreasurePick monSelectTreasureFromParseString(std::vector<TreasureClause>& clauses,
                                              std::string* names = nullptr, std::int16_t preferred = 0);

} // namespace vx
