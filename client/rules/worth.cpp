/*
 * Turns the figures of an item kind or a monster type into one Currency number, with some figures
 * added as terms and others multiplied in as factors. Both public worth functions run their
 * calculation through a common error guard, so a row that raises a runtime error counts as 0.
 * ComputeMaxWorths calls them row by row and keeps the highest results in a shared state that
 * holds zeros until then, so the item and monster tables must be loaded first. The guild level
 * calculation does not use that state.
 */
#include "client/rules/worth.hpp"

#include <array>
#include <cstdlib>
#include <limits>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

using vb::CCur;
using vb::CurAdd;
using vb::CurToDouble;
using Currency = std::int64_t;
// Two 64-bit factors can need up to 127 bits, so the product is formed here before it is scaled
// down.
__extension__ typedef __int128 Int128; // the exact product of two Currency values

WorthState& State() {
    static WorthState state;
    return state;
}

// A Currency scaled by a real number: converted to Double, multiplied, converted back.
Currency Scaled(Currency c, double factor) {
    // Each call rounds back to four decimals, so reordering a chain of scalings can change the
    // last digit.
    return CCur(CurToDouble(c) * factor);
}

// Divisors of the special abilities of an item (Levitate .. Behead); 0 adds nothing.
constexpr std::array<int, 16> kItemSpecialDivisors = {10, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0};
// Divisors of a monster's special attacks (Poison .. Behead).
constexpr std::array<int, 15> kSpecialAttackDivisors = {10, 10, 2, 2, 2, 5, 5, 3, 2, 1, 5, 5, 2, 15, 1};
// Divisors of a monster's special defences (See Invisible .. Complete Weapon Resistance).
constexpr std::array<int, 6> kPropertyDivisors = {25, 10, 5, 5, 2, 1};

// Builds two figures, x from the basic combat values and y from the extras, and multiplies them at
// the end. x starts at 1 because it is mostly scaled; y can start at 0 because the damage term is
// added before the product.
Currency ItemWorth(int row) {
    const auto& item = ItemKind(row);
    Currency x = CCur(1);
    Currency y = 0;
    if (item.Swings > 0) x = CurAdd(x, CCur(item.Swings / 2.0 + 1));
    for (std::size_t i = 0; i < 20; ++i)
        if (item.KindMultipliers[i] != 1.0f) y = CurAdd(y, CCur(item.KindMultipliers[i] / 20.0));
    // The bonus grows a little faster than linearly: 16 gives 32 / 10 + 1 = 4.2, and 0 gives the
    // neutral factor 1.
    Currency a = CCur(vb::Power(std::abs(item.AttackBonus), 1.25) / 10 + 1);
    if (item.AttackBonus < 0) a = -a;
    x = CurrencyProduct(x, a);
    Currency d = CCur(vb::Power(std::abs(item.DefenceBonus), 1.25) / 10 + 1);
    // The sign flips only while x is still positive. With both bonuses negative, a second flip
    // would cancel the first and make a doubly bad item look good.
    if (item.DefenceBonus < 0 && x > 0) d = -d;
    x = CurrencyProduct(x, d);
    x = Scaled(x, item.Level / 10.0 + 1);
    // Rarer items count more: a frequency of 100 gives factor 1, a frequency of 90 gives 6.
    x = Scaled(x, (100 - item.Frequency) / 2.0 + 1);
    if (item.SpellIndex >= 0 && item.SpellLevel > 0) {
        y = CurAdd(y, CCur(item.SpellLevel / 100.0 + 1));
        const std::int16_t worthLevel = SpellWorthLevel(SpellRow(item.SpellIndex));
        // Without a worth level of its own the spell counts by the item's level, undivided: item
        // level 5 adds 6, while a worth level of 5 adds 1.5.
        const Currency t =
            worthLevel == -1 ? CCur(vb::IntMul(item.Level, 10) / 10.0 + 1) : CCur(worthLevel / 10.0 + 1);
        x = CurAdd(CurAdd(x, t), CCur(item.Charges / 100.0 + 1));
    }
    for (std::size_t i = 0; i < kItemSpecialDivisors.size(); ++i)
        if (item.Specials[i] > 0 && kItemSpecialDivisors[i] > 0)
            y = CurAdd(y, CCur(item.Specials[i] / static_cast<double>(kItemSpecialDivisors[i]) + 1));
    for (std::size_t i = 0; i <= 10; ++i)
        if (item.Resistances[i] > 0) y = CurAdd(y, CCur(item.Resistances[i] / 100.0 + 1));
    for (std::size_t i = 0; i <= 5; ++i)
        if (item.StatModifiers[i] > 0) y = CurAdd(y, CCur(item.StatModifiers[i] / 2.0 + 1));
    // The halving and the doubling cover what y holds so far; the damage term added below them is
    // left whole.
    if (item.Cursed != 0) y = CCur(CurToDouble(y) / 2);
    if (item.Uniqueness() == -1) y = CurrencyProduct(y, CCur(2));
    y = CurAdd(y, CCur(item.DamageModifier / 10.0 + 1));
    // A price below 1 is taken as 1, whose logarithm is 0, so the factor stays 1 and Log never
    // gets zero or a negative number.
    const Currency p = item.Price < 1 ? CCur(1) : CCur(item.Price);
    return CurrencyProduct(y, Scaled(x, vb::Log(CurToDouble(p)) / 10 + 1));
}

// x gathers the attacking side and y everything else. CombatValues[0] enters both, as a factor of
// x and as a term of y.
Currency MonsterWorth(int row) {
    const MonsterRuleFields m = MonsterFields(row);
    Currency x = CCur(1);
    for (std::size_t i = 0; i < kSpecialAttackDivisors.size(); ++i)
        if (m.SpecialAttacks[i] > 0)
            x = CurAdd(x, CCur(m.SpecialAttacks[i] / static_cast<double>(kSpecialAttackDivisors[i]) + 1));
    x = Scaled(x, m.Attack / 2.0 + 1);
    x = Scaled(x, m.CombatValues[0] / 2.0 + 1);
    x = Scaled(x, m.Defence / 10.0 + 1);
    Currency y = CCur(1);
    for (std::size_t i = 0; i <= 10; ++i)
        if (m.Resistances[i] > 0) y = CurAdd(y, CCur(m.Resistances[i] / 250.0 + 1));
    for (std::size_t j = 0; j < kPropertyDivisors.size(); ++j)
        if (m.Properties[j] > 0)
            y = CurAdd(y, CCur(m.Properties[j] / static_cast<double>(kPropertyDivisors[j]) + 1));
    for (std::size_t k = 0; k < m.SpellClassLevels.size(); ++k)
        if (m.SpellClassLevels[k] > 0) y = Scaled(y, m.SpellClassLevels[k] / 15.0 + 0.1);
    y = CurAdd(y, CCur(m.Level / 150.0 + 1));
    for (std::size_t j = 0; j < m.CombatValues.size(); ++j)
        if (m.CombatValues[j] > 0) y = CurAdd(y, CCur(m.CombatValues[j] / 10.0 + 1));
    y = CurAdd(y, CCur(m.ExtraRating / 15.0 + 1));
    y = CurAdd(y, CCur(m.Size / 25.0 + 1));
    y = CurAdd(y, CCur(m.Hits / 15.0 + 1));
    return CurrencyProduct(x, y);
}

// A worth, or 0 after reporting the error with its own place text.
Currency WorthOrZero(Currency (*worth)(int), int row, const char* place) {
    try {
        return worth(row);
    } catch (const vb::RuntimeError& err) {
        ReportRuleErrorOnce("Error '" + err.description() + "' occurred in " + place + "!");
        return 0;
    }
}

} // namespace

WorthState& Worths() {
    return State();
}

void ResetWorths() {
    State() = WorthState{};
}
VX_GAME_STATE_PART(Tables, Rules, "worths", ResetWorths)

std::int64_t CurrencyProduct(std::int64_t a, std::int64_t b) {
    const Int128 raw = static_cast<Int128>(a) * b;
    const Int128 scale = vb::kCurrencyScale;
    Int128 q = raw / scale;
    const Int128 r = raw % scale;
    // Round the dropped digits to nearest, halves to the even neighbour.
    const Int128 twice = 2 * (r < 0 ? -r : r);
    // The remainder is doubled to compare it with half a unit without fractions. Raw 15000 gives q
    // 1 and remainder 5000, an exact half with q odd, so q becomes 2; raw 5000 stays at 0.
    // Negative products move away from zero in the same way.
    if (twice > scale || (twice == scale && (q % 2) != 0)) q += raw < 0 ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        vb::Raise(vb::ErrOverflow);
    return static_cast<std::int64_t>(q);
}

std::int64_t qvcharGetItemWorth(int itemRow) {
    return WorthOrZero(ItemWorth, itemRow, "MAINSHD:qvcharGetItemWorth");
}

std::int64_t qvcharGetMonsterWorth(int monsterRow) {
    return WorthOrZero(MonsterWorth, monsterRow, "qvcharGetMonsterWorth");
}

void ComputeMaxWorths() {
    auto& state = State();
    // The maximum restarts at 0, so a value from earlier tables cannot survive. Rows that failed
    // or have a negative worth never raise it.
    state.MaxItemWorth = 0;
    for (int row = 0; row < RulesData().ItemCount; ++row) {
        const std::int64_t worth = qvcharGetItemWorth(row);
        if (worth > state.MaxItemWorth) state.MaxItemWorth = worth;
    }
    state.MaxMonsterWorth = 0;
    for (int row = 0; row < Tables().monsters.MonsterCount; ++row) {
        const std::int64_t worth = qvcharGetMonsterWorth(row);
        if (worth > state.MaxMonsterWorth) state.MaxMonsterWorth = worth;
    }
}

std::int16_t GetItemGuildLevel(int itemRow, int guild) {
    const double f = GuildRow(guild).ItemLevelFactor;
    // The factor amounts to 3.97 times f: f = 1 with a base of 10 gives 39.7, which CInt rounds to
    // 40.
    const std::int16_t level = vb::CInt((f * 2.97 + f) * ItemKind(itemRow).GuildLevelBase);
    return level < 1 ? std::int16_t{1} : level;
}

} // namespace vx
