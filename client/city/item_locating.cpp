/*
 * Finds who may carry an item kind, working backwards from its name. The typed name is matched to
 * a row of the item table, its level is tested against the caster's reach, and a fee is taken
 * before a draw decides whether the search learns much. A search that gets through collects the
 * treasure lists that can yield the item, then the monster kinds that carry one of those lists,
 * and names up to three. With more luck it has the item generated in a group and tells a scattered
 * place.
 */
#include "client/city/item_locating.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/quest_groups.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vx {
namespace {

constexpr const char* Q = "\"";
const std::string CR = "\r";
constexpr int kHourglass = 11;
constexpr int kSeerReach = 12;

// One monster kind that may carry the item; `chosen` keeps an entry drawn twice from being named
// twice.
struct Carrier {
    int kind = 0;
    bool chosen = false;
};

void SetPointer(int pointer) {
    MainPanes().SetMousePointer(pointer);
}

const ItemRecord& ItemRow(int row) {
    const auto& table = RulesData().ItemTable;
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(row)];
}

// The treasure lists whose pick can yield the item, by the names the pick offers.
std::vector<std::int16_t> TreasureNumbers(const ItemRecord& item) {
    std::vector<std::int16_t> numbers;
    for (const TreasureStringRecord& list : Tables().monsters.TreasureStringTable) {
        std::vector<TreasureClause> clauses;
        if (!monParseTreasureString(list.Id, clauses)) continue;
        std::string names;
        monSelectTreasureFromParseString(clauses, &names, item.ItemID);
        if (vb::InStr(names, item.Name) > 0) numbers.push_back(list.Id);
    }
    return numbers;
}

// No treasure numbers means no scan of the monster table, and the empty result makes Search answer
// that no carrier is sensed.
std::vector<Carrier> Carriers(const std::vector<std::int16_t>& numbers) {
    std::vector<Carrier> carriers;
    if (numbers.empty()) return carriers;
    for (int j = 0; j < MonsterCount(); ++j) {
        const std::int16_t treasure = MonsterKind(j).Treasure;
        for (const std::int16_t number : numbers)
            if (number == treasure) carriers.push_back({j, false});
    }
    return carriers;
}

std::string Search(const LocatingCaster& caster, const std::string& S, const ItemRecord& item) {
    const std::string name = item.Name;
    std::vector<Carrier> carriers = Carriers(TreasureNumbers(item));
    if (carriers.empty())
        return S + " unable to sense the presence of a creature " +
               "who specifically carries the item known as " + Q + name + Q + ".";
    const int n = static_cast<int>(carriers.size());
    // Rnd is below 1, so the draw is above 0 and at most n; the next line rounds it and keeps it
    // from 1 to 3. With n = 5, a Rnd of 0.3 gives 3.5, rounded to 4 and cut to 3; 0.95 gives 0.25,
    // rounded to 0 and raised to 1.
    const float draw = static_cast<float>(n) - static_cast<float>(n) * vb::Rnd();
    const int g = std::max(1, std::min({static_cast<int>(vb::CInt(draw)), 3, n}));
    std::string text = "The creature(s) known as ";
    int last = -1;
    for (int i = 0; i < g; ++i) {
        const int k = static_cast<int>(vb::Int(vb::Rnd() * n + 1));
        Carrier& carrier = carriers.at(static_cast<std::size_t>(k - 1));
        // Set before the repeat test, so the place told below belongs to the final draw, even when
        // that kind was already named.
        last = carrier.kind;
        if (carrier.chosen) continue;
        carrier.chosen = true;
        text += MonsterKind(carrier.kind).Name + " and ";
    }
    text = vb::Left(text, static_cast<std::int64_t>(text.size()) - 5);
    text += caster.SeerMode() ? " come to me as possible carriers for the item known as "
                              : " come to you as possible carriers for the item known as ";
    text += std::string(Q) + name + Q + ".";
    const MonsterRecord carrierKind = MonsterKind(last);
    const int home = carrierKind.EncounterLevel;
    // Needs the carrier's home level to exist in this dungeon and a draw at twice the item's
    // Frequency: 20 passes about 40 times in 100.
    if (home <= Maze().dungeon.header.levelCount && !(vb::Rnd() * 100 > item.Frequency * 2)) {
        QuestPlace place;
        if (monGenerateQuestItem(item.ItemID, home, place)) {
            std::int16_t column = place.column, row = place.row;
            ScatterLocation(column, row, home, kLocateSpread);
            text += " " + S + " sure the item is currently in the vicinty of " + std::to_string(column) +
                    "," + std::to_string(row) + "," + std::to_string(place.level) + ".";
        }
    }
    return text;
}

// `result` is set just before the returns that count as an answer, so an exception on the way
// leaves it false.
bool Locate(const LocatingCaster& caster, bool& result) {
    const std::string answer = Dialogs().InteractPrompt("LOCATE ITEM", "Name of the Item?", "", "INQUERY");
    if (answer.empty()) return false;
    const std::string S = SpeakerPhrase(caster);
    const ItemMatch match = MatchItemKind(answer);
    if (match.count == 0) {
        AskMessageBox(S + " unable to locate an item by the name of '" + answer + "'.", kInformation,
                      "Sorry!");
        return false;
    }
    if (match.count > 1) {
        AskMessageBox("The name provided is shared by more than one item.", kInformation, "Sorry!");
        return false;
    }
    const ItemRecord item = ItemRow(match.kind);
    const int I = item.Level;
    const std::string name = item.Name;
    // The seer has a fixed limit, while a spell measures the distance from the caster's maze level
    // and skips the test for item levels of 0 and below. The character is dereferenced only when
    // SeerMode() is false.
    const bool beyond = caster.SeerMode() ? I > kSeerReach
                                          : std::abs(I - Party().Member(*caster.character).MazeLevel) >
                                                    SpellReach(caster.spellLevel) &&
                                                I > 0;
    if (beyond) {
        AskMessageBox(caster.SeerMode()
                          ? "Unfortunately, the item known as " + std::string(Q) + name + Q +
                                " is found on a level beyond the reach of my powers."
                          : "Unfortunately, the item known as " + std::string(Q) + name + Q +
                                " is found on a level beyond the reach of your powers.  " +
                                "Maybe if you were closer to the starting level for finding this item...",
                      kInformation, "Sorry!");
        result = true;
        return true;
    }
    // Level -1 marks an item without a known place; leaving before the fee keeps this answer free.
    if (I == -1) {
        AskMessageBox(S + " sure that the item known as " + Q + name + Q +
                          " does exist, but where it is found is a mystery...",
                      kInformation, "Sorry!");
        result = true;
        return true;
    }
    // The remaining levels below 1 become a depth for the fee by adding 10 and dropping the sign:
    // -7 gives 3, 0 gives 10.
    const int depth = I < 1 ? std::abs(I + 10) : I;
    PaidFee paid;
    const std::string sensed = "a creature who may carry the item known as '" + name + "'";
    switch (TakeSearchFee(caster, LocatingFee(depth), sensed, "Locate Item", paid)) {
    case SearchFee::Declined:
        result = true;
        return true;
    case SearchFee::ShortOfGold:
        return false;
    case SearchFee::Paid:
        break;
    }
    // Deeper items are harder to sense. At level 4 a D100() below 20 ends the search here, and a
    // second draw then tells nothing in about 20 of 100 cases and the starting level in the rest.
    if (D100() < I * 5) {
        const std::string text = vb::Rnd() * 100 < I * 5
                                     ? S + " unable to locate a creature who may have the item known as " +
                                           Q + name + Q + ".  Another try may work, though."
                                     : S + " able to detect the item known as " + Q + name + Q +
                                           " starting to be found somewhere on level " + std::to_string(I) +
                                           ", but that is all." + CR +
                                           "Another try may reveal more information.";
        AskMessageBox(text, kInformation, "Locate Item");
        result = true;
        return true;
    }
    SetPointer(kHourglass);
    const std::string text = Search(caster, S, item);
    SetPointer(0);
    AskMessageBox(text, kInformation, "Locate Item");
    result = true;
    return true;
}

} // namespace

// Case does not matter. For "sword", a "Sword of Fire" in row 3 is counted first, then the exact
// "Sword" in row 8 drops that count and returns {8, 1}.
ItemMatch MatchItemKind(const std::string& answer) {
    ItemMatch match;
    const std::string wanted = vb::UCase(answer);
    const auto& data = RulesData();
    const int count = std::min<int>(data.ItemCount, static_cast<int>(data.ItemTable.size()));
    for (int j = 0; j < count; ++j) {
        const std::string name = vb::UCase(data.ItemTable[static_cast<std::size_t>(j)].Name);
        if (vb::Left(name, static_cast<std::int64_t>(wanted.size())) == wanted) {
            match.kind = j;
            ++match.count;
        }
        if (name == wanted) return {j, 1};
    }
    return match;
}

bool modLocateItem(const LocatingCaster& caster) {
    bool result = false;
    // Named so that it lives until the function returns; a temporary would end with its own
    // statement.
    const SeerSearchGuard guard;
    if (!guard.Granted()) return false;
    try {
        Locate(caster, result);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in FRMCITYSEER:modLocateItem!");
    }
    // Also reached after an error, when the hourglass may still be up.
    SetPointer(0);
    return result;
}

} // namespace vx
