#include "client/monsters/companion_base_price.hpp"

#include <array>
#include <utility>

#include "client/foundation/error_report.hpp"
#include "client/rules/monster_record.hpp"

namespace vx {
namespace {

constexpr int kStrength = 0, kDexterity = 5;

// Special attacks that add level × multiplier + 1, in the order they are tested.
constexpr std::array<std::pair<int, std::int16_t>, 7> kAttackWeights{{
    {3, 22},  // Breathe Fire
    {4, 22},  // Breathe Cold
    {5, 15},  // Spit Acid
    {6, 15},  // Electrocute
    {8, 15},  // Stone
    {10, 15}, // Critical Hit
    {11, 5},  // Backstab
}};

// Spell classes that add (level + 1) × multiplier. Fire counts only for a positive strength;
// the others for any strength but 0, a negative one included.
constexpr int kFireClass = 0;
constexpr std::int32_t kFireWeight = 52;
constexpr std::array<std::pair<int, std::int32_t>, 9> kSpellClassWeights{{
    {1, 22},  // Cold
    {2, 32},  // Electrical
    {3, 22},  // Mind
    {4, 42},  // Damage
    {5, 42},  // Element
    {6, 32},  // Kill
    {18, 42}, // Zeriza Damage
    {19, 42}, // Zeriza Death
    {20, 42}, // Zeriza Alchemy
}};

constexpr int kPricedResistances = 11; // resistances 0 to 10; 11 is reserved

vb::Currency Whole(std::int64_t gold) {
    return gold * vb::kCurrencyScale;
}

vb::Currency Scaled(vb::Currency c, double factor) {
    return vb::CCur(vb::CurToDouble(c) * factor);
}

} // namespace

vb::Currency modBaseCompCost(std::int16_t kind) {
    vb::Currency cost = 0;
    try {
        const MonsterRecord r = MonsterKind(kind);
        cost = Whole(vb::IntMul(5, r.AvgAttack)) + Whole(vb::IntMul(5, r.AvgDefence)) +
               Whole(vb::IntMul(2, r.BaseHits));
        cost = Scaled(cost, vb::Log(vb::IntAdd(r.Stats[kStrength], r.Stats[kDexterity])));
        cost = Scaled(cost, vb::Log(vb::IntAdd(r.Level, 1)));
        for (const auto& [attack, weight] : kAttackWeights)
            if (r.SpecialAttack[static_cast<std::size_t>(attack)] > 0)
                cost = vb::CurAdd(cost, Whole(vb::IntAdd(vb::IntMul(r.Level, weight), 1)));
        const std::int32_t levelAbove = vb::IntAdd(r.Level, 1);
        if (r.SpellClasses[kFireClass] > 0)
            cost = vb::CurAdd(cost, Whole(vb::LngMul(levelAbove, kFireWeight)));
        for (const auto& [spellClass, weight] : kSpellClassWeights)
            if (r.SpellClasses[static_cast<std::size_t>(spellClass)] != 0)
                cost = vb::CurAdd(cost, Whole(vb::LngMul(levelAbove, weight)));
        for (int resistance = 0; resistance < kPricedResistances; ++resistance) {
            const std::int16_t percent = r.Resistances[static_cast<std::size_t>(resistance)];
            if (percent > 0) cost = vb::CurAdd(cost, Whole(vb::IntMul(5, percent)));
        }
        // A kind of one hit is a nuisance, not a fighter: it comes at the least price.
        if (r.BaseHits == 1) cost = Whole(1);
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "frmCityConfinement", "modBaseCompCost");
    }
    return cost;
}

} // namespace vx
