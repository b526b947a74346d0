// One spell with every field named, and the one field list that reads and writes the
// 126 bytes of numeric fields that follow the spell's name in the spell file. The data
// layer keeps each spell as its name and those bytes (SpellTableEntry); the spell rules
// read a spell through this list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/data/base_records.hpp"
#include "client/rules/record_forms.hpp"

namespace vx {

struct SpellRecord {
    std::string Name;
    std::int16_t Number = 0;
    std::int16_t Class = 0; // 0..22, SpellClassNames
    std::int16_t Level = 0; // above 7 opens no fight (charms excepted)
    std::int16_t Reserved6 = 0;
    std::int16_t Range = 0;    // reach of a combat spell in cells
    std::int16_t KillVerb = 0; // SpellKillWords index
    std::int16_t MaxPerGroup = 0;
    std::int16_t Groups = 0;
    std::int16_t Power = 0; // 0: no damage
    std::int16_t ExtraPower = 0;
    std::int16_t EffectCode = 0;                   // 200 and above: the whole party, code minus 200
    std::array<std::int16_t, 6> StatRequirement{}; // Strength first; 0 or less: none
    std::int16_t Reserved34 = 0;
    std::int16_t ResistanceKind = 0; // negative: none
    std::int16_t InfoText = 0;       // negative: none
    std::int16_t CastSound = 0;      // below 1: by class
    std::array<std::int16_t, 3> Reserved42{};
    std::array<std::int16_t, 16> GuildLevel{};  // by guild; 0 or less: not taught
    std::array<std::int16_t, 16> GuildFactor{}; // by guild: spell-point factor
    std::int16_t Particle = 0;
    std::array<std::int16_t, 6> Reserved114{};

    bool operator==(const SpellRecord&) const = default;
};

// The numeric fields in file order, without holes (the name travels apart).
template <class Io> constexpr void TransferSpellFields(Io& io, SpellRecord& r) {
    const auto integer = [](auto& x, auto& v) { x.Integer(v); };
    io.Integer(r.Number);
    io.Integer(r.Class);
    io.Integer(r.Level);
    io.Integer(r.Reserved6);
    io.Integer(r.Range);
    io.Integer(r.KillVerb);
    io.Integer(r.MaxPerGroup);
    io.Integer(r.Groups);
    io.Integer(r.Power);
    io.Integer(r.ExtraPower);
    io.Integer(r.EffectCode);
    io.Array(r.StatRequirement, integer);
    io.Integer(r.Reserved34);
    io.Integer(r.ResistanceKind);
    io.Integer(r.InfoText);
    io.Integer(r.CastSound);
    io.Array(r.Reserved42, integer);
    io.Array(r.GuildLevel, integer);
    io.Array(r.GuildFactor, integer);
    io.Integer(r.Particle);
    io.Array(r.Reserved114, integer);
}

inline constexpr std::size_t kSpellFieldsSize = 126;

constexpr std::size_t SpellFieldsSize() {
    SpellRecord record{};
    LayoutSizer sizer(false);
    TransferSpellFields(sizer, record);
    return sizer.size();
}
VX_LAYOUT_ASSERT(SpellFieldsSize() == kSpellFieldsSize);
static_assert(SpellTableEntry::kNumericSize == kSpellFieldsSize);

// A spell as the data layer keeps it, read field by field.
SpellRecord SpellRecordOf(const SpellTableEntry& entry);
// The spell in the data layer's form, for writers and test fixtures.
SpellTableEntry ToSpellTableEntry(const SpellRecord& record);

// The loaded spell of a row (0 to SpellCount - 1); a row outside raises "Subscript out of range".
SpellRecord SpellAt(int row);

// Spell classes and resistance kinds with rules of their own.
inline constexpr int kClassCharm = 7, kClassHeal = 9, kClassZerizaDamage = 18, kClassZerizaAlchemy = 20,
                     kClassZerizaHealing = 21, kClassZerizaMovement = 22;
// The offset that marks a spell row cast from an item.
inline constexpr int kItemSpellOffset = 1000;

} // namespace vx
