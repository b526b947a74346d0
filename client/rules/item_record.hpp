// Item kinds (ItemRecord, one row of the item table) and item instances
// (InventoryEntry, one carried or banked item).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/rules/record_forms.hpp"

namespace vx {

// One item a character carries or banks. 62 bytes in memory (the give-item message),
// 40 on file (inside the character record).
struct InventoryEntry {
    std::int16_t Reserved0 = 0;
    std::int16_t Reserved2 = 0;
    std::int16_t TableIndex = 0; // row of the item table; -1 empty slot
    std::int16_t ItemID = 0;     // the kind's ItemID when the entry was made; -1 cleared
    std::int16_t Alignment = 0;  // 0 unaligned, else character alignment + 1
    std::int16_t Charges = 0;
    std::uint8_t Equipped = 0; // 1 equipped
    std::uint8_t Reserved13 = 0;
    std::int16_t IDLevel = 0; // 0 completely .. 3 barely identified; other values unidentified
    std::int16_t Cursed = 0;
    std::string UniqueID; // String*22

    bool operator==(const InventoryEntry&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, InventoryEntry& e) {
    io.Integer(e.Reserved0);
    io.Integer(e.Reserved2);
    io.Integer(e.TableIndex);
    io.Integer(e.ItemID);
    io.Integer(e.Alignment);
    io.Integer(e.Charges);
    io.Byte(e.Equipped);
    io.Byte(e.Reserved13);
    io.Integer(e.IDLevel);
    io.Integer(e.Cursed);
    io.FixedText(e.UniqueID, 22);
}

inline constexpr std::size_t kInventoryEntryMemorySize = 62;
inline constexpr std::size_t kInventoryEntryFileSize = 40;
VX_LAYOUT_ASSERT(LayoutSize<InventoryEntry>(true) == kInventoryEntryMemorySize);
VX_LAYOUT_ASSERT(LayoutSize<InventoryEntry>(false) == kInventoryEntryFileSize);

std::vector<std::uint8_t> InventoryEntryToMemoryBytes(const InventoryEntry& entry);
// Throws DataError when fewer than 62 bytes are given.
InventoryEntry InventoryEntryFromMemoryBytes(std::span<const std::uint8_t> bytes);

// One item kind. On file the name is a counted text and the numeric fields follow
// packed, 304 bytes, so a record takes 306 + name length bytes.
struct ItemRecord {
    std::string Name;
    std::int16_t ItemID = 0;
    std::int16_t AttackBonus = 0;
    std::int16_t DefenceBonus = 0;
    std::int32_t Price = 0;
    std::int16_t Level = 0;
    std::int16_t Frequency = 0;
    std::array<float, 17> Specials{}; // by special ability; element 16 not read
    std::int16_t Swings = 0;
    std::int16_t UseCode = 0;
    std::int16_t SpellIndex = 0;
    std::int16_t CastSpell = 0;
    std::int16_t Charges = 0;
    std::int16_t Reserved92 = 0;
    std::int32_t GuildMask = 0;
    std::int16_t GuildLevelBase = 0;
    float DamageModifier = 0;
    std::int32_t AlignmentMask = 0;
    std::int16_t Hands = 0;
    std::int16_t Class = 0;
    std::array<std::int16_t, 12> Resistances{};
    std::array<std::int16_t, 7> StatRequirements{};
    std::array<std::int16_t, 7> StatModifiers{};
    std::int16_t Cursed = 0;
    std::int16_t SpellLevel = 0;
    std::int16_t ClassRestricted = 0;
    std::array<float, 21> KindMultipliers{};
    std::int16_t GuildInterest = 0;
    std::int16_t InfoIndex = 0;
    std::array<std::int16_t, 6> Extras{}; // 0 KnowledgeSpell, 3 Uniqueness, 4 Picture
    std::array<std::int16_t, 4> Sounds1{};
    std::array<std::int16_t, 4> Sounds2{};
    std::array<std::int16_t, 4> Sounds3{};
    std::array<std::int16_t, 4> Sounds4{};
    std::int16_t Reserved302 = 0;

    std::int16_t KnowledgeSpell() const { return Extras[0]; }
    std::int16_t Uniqueness() const { return Extras[3]; }
    std::int16_t Picture() const { return Extras[4]; }

    bool operator==(const ItemRecord&) const = default;
};

// The packed fields after the name.
template <class Io> constexpr void TransferItemFields(Io& io, ItemRecord& r) {
    const auto integer = [](auto& x, auto& v) { x.Integer(v); };
    const auto single = [](auto& x, auto& v) { x.Single(v); };
    io.Integer(r.ItemID);
    io.Integer(r.AttackBonus);
    io.Integer(r.DefenceBonus);
    io.Long(r.Price);
    io.Integer(r.Level);
    io.Integer(r.Frequency);
    io.Array(r.Specials, single);
    io.Integer(r.Swings);
    io.Integer(r.UseCode);
    io.Integer(r.SpellIndex);
    io.Integer(r.CastSpell);
    io.Integer(r.Charges);
    io.Integer(r.Reserved92);
    io.Long(r.GuildMask);
    io.Integer(r.GuildLevelBase);
    io.Single(r.DamageModifier);
    io.Long(r.AlignmentMask);
    io.Integer(r.Hands);
    io.Integer(r.Class);
    io.Array(r.Resistances, integer);
    io.Array(r.StatRequirements, integer);
    io.Array(r.StatModifiers, integer);
    io.Integer(r.Cursed);
    io.Integer(r.SpellLevel);
    io.Integer(r.ClassRestricted);
    io.Array(r.KindMultipliers, single);
    io.Integer(r.GuildInterest);
    io.Integer(r.InfoIndex);
    io.Array(r.Extras, integer);
    io.Array(r.Sounds1, integer);
    io.Array(r.Sounds2, integer);
    io.Array(r.Sounds3, integer);
    io.Array(r.Sounds4, integer);
    io.Integer(r.Reserved302);
}

template <class Io> void Transfer(Io& io, ItemRecord& r) {
    io.CountedText(r.Name);
    TransferItemFields(io, r);
}

inline constexpr std::size_t kItemFieldsSize = 304;
VX_LAYOUT_ASSERT([] {
    ItemRecord r{};
    LayoutSizer sizer(false);
    TransferItemFields(sizer, r);
    return sizer.size();
}() == kItemFieldsSize);

// Converts an item kind as the base-data loader keeps it (its name and the 304 bytes of
// fields after it). Throws DataError when short.
ItemRecord ItemFromFields(const std::string& name, std::span<const std::uint8_t> fields);
template <class Raw> ItemRecord ItemFromRaw(const Raw& raw) {
    return ItemFromFields(raw.Name, raw.Numeric);
}

// Row of the first kind of rows 0 to itemCount - 1 whose ItemID equals `itemId`, -1 when none.
int FindItemIndex(std::span<const ItemRecord> itemTable, int itemCount, std::int16_t itemId);

} // namespace vx
