// The one record of a player character. It has three forms with the same fields in
// the same order: in memory and on the wire (8768 bytes, message 49) and on file
// (5785 bytes, the character file). Both are produced from one field list.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/rules/item_record.hpp"
#include "client/rules/record_forms.hpp"

namespace vx {

// The character's standing in one guild (72 bytes in memory, 48 on file).
struct GuildEntry {
    std::int16_t Level = 0; // 0 = never joined
    std::int16_t HighestLevel = 0;
    std::int64_t GuildExperience = 0; // Currency
    std::int16_t QuestKind = 0;       // 0 none, 1 kill a monster kind, 2 bring an item
    std::int16_t QuestTarget = 0;
    std::int16_t QuestDone = 0; // -1 completed
    float GuildAttack = 0;
    float GuildDefence = 0;
    std::string GuildText; // String*22

    bool operator==(const GuildEntry&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, GuildEntry& g) {
    io.Integer(g.Level);
    io.Integer(g.HighestLevel);
    io.Currency(g.GuildExperience);
    io.Integer(g.QuestKind);
    io.Integer(g.QuestTarget);
    io.Integer(g.QuestDone);
    io.Single(g.GuildAttack);
    io.Single(g.GuildDefence);
    io.FixedText(g.GuildText, 22);
}

// One companion bound to the character (136 bytes in memory, 77 on file).
struct CompanionEntry {
    std::string Name;             // String*15; a single blank when empty
    std::int16_t MonsterType = 0; // -1 empty entry
    std::int16_t MonsterID = 0;
    std::int16_t Hits = 0;
    std::int16_t MaxHits = 0;
    std::int16_t Alignment = 0;
    std::int16_t Attack = 0;
    std::int16_t Defence = 0;
    std::int16_t BindLevel = 0;
    std::int16_t IDLevel = 0;
    std::string CompanionText48; // String*22
    std::string CompanionText92; // String*22

    bool operator==(const CompanionEntry&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, CompanionEntry& c) {
    io.FixedText(c.Name, 15);
    io.Integer(c.MonsterType);
    io.Integer(c.MonsterID);
    io.Integer(c.Hits);
    io.Integer(c.MaxHits);
    io.Integer(c.Alignment);
    io.Integer(c.Attack);
    io.Integer(c.Defence);
    io.Integer(c.BindLevel);
    io.Integer(c.IDLevel);
    io.FixedText(c.CompanionText48, 22);
    io.FixedText(c.CompanionText92, 22);
}

// A stored dungeon position (6 bytes in both forms).
struct MazePosition {
    std::int16_t X = 0;
    std::int16_t Z = 0;
    std::int16_t Level = 0;

    bool operator==(const MazePosition&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, MazePosition& p) {
    io.Integer(p.X);
    io.Integer(p.Z);
    io.Integer(p.Level);
}

inline constexpr int kInventorySlots = 41; // slots 0 to 39 used, 40 never filled
inline constexpr int kUsableSlots = 40;
inline constexpr int kGuildSlots = 16;
inline constexpr int kCompanionSlots = 5; // entries 0 to 3 used

struct CharacterRecord {
    std::int16_t Slot = 0;  // 1-based slot in the character file; 0 never saved
    std::string Name;       // String*30
    std::string UniqueID;   // String*22
    std::string SystemCode; // String*22
    std::int16_t Race = 0;
    std::int16_t Alignment = 0; // 0 Good, 1 Neutral, 2 Evil
    std::int16_t Sex = 0;
    float AgeDays = 0;
    std::int16_t SpellPoints = 0;
    std::int16_t MazeLevel = 0; // 0 or below: in the city
    std::int16_t MazeX = 0;
    std::int16_t MazeZ = 0;
    float Attack = 0;
    float Defence = 0;
    std::array<std::int16_t, 6> Attributes{};
    std::int16_t UserKey = 0;
    std::array<std::int16_t, 7> AttributeModifiers{};
    std::array<InventoryEntry, kInventorySlots> Inventory{};
    std::array<InventoryEntry, kInventorySlots> BankItems{};
    std::array<std::int16_t, 36> EquippedByClass{};
    std::int16_t Reserved5360 = 0;
    std::int32_t Reserved5364 = 0;
    std::int32_t Reserved5368 = 0;
    std::int16_t Facing = 0; // 1 North, 2 East, 3 South, 4 West
    std::int16_t Sketch = 0;
    std::int64_t Experience = 0; // Currency
    std::int64_t Gold = 0;       // Currency
    std::int16_t Hits = 0;
    std::int16_t MaxHits = 0;
    std::int16_t Reserved5396 = 0;
    std::int64_t BankGold = 0; // Currency
    std::int16_t ExtraSwings = 0;
    std::int16_t CurrentGuild = 0;
    std::array<GuildEntry, kGuildSlots> Guilds{};
    std::array<CompanionEntry, kCompanionSlots> Companions{};
    std::int16_t HandsInUse = 0;
    std::int16_t RaiseKind = 0;
    std::int16_t RaiseChance = 0;
    std::string RaiserName;                   // String*30
    std::array<std::int64_t, 9> Statistics{}; // Currency counters
    std::array<std::int16_t, 6> PartyOptions{};
    std::int16_t DeathState = 0;
    std::int16_t CarriedCharacter = 0;
    std::string Reserved7400;  // String*10
    std::string SystemVersion; // String*5
    std::string Reserved7430;  // String*373
    std::int32_t PinnedExperience = 0;
    std::int32_t Reserved8180 = 0;
    std::array<std::int16_t, 2> WieldedItem{};
    std::int16_t NextADLevel = 0;
    std::array<std::int16_t, 11> QuickBuffers{};
    std::int16_t CellGroup = 0;
    std::int16_t Reserved8214 = 0;
    std::int16_t Reserved8216 = 0;
    MazePosition SavedPosition{};
    std::array<std::int16_t, 3> Disoriented{};
    std::int16_t LightLevel = 0;
    std::int16_t SpellLight = 0;
    std::int32_t MultiplayerCharacter = 0; // 1 multiplayer, 0 single player
    std::array<float, 10> Conditions{};
    std::array<std::int16_t, 12> Resistances{};
    std::array<std::int16_t, 12> ItemResistances{};
    std::array<std::int16_t, 12> SpellResistances{};
    std::array<std::int16_t, 12> Reserved8352{};
    std::array<float, 10> Abilities{};
    std::array<float, 10> AbilityTimers{};
    std::array<float, 10> SpellAbilities{};
    std::array<float, 17> Specials{};
    std::array<float, 17> ItemSpecials{};
    std::array<float, 17> SpellSpecials{};
    std::array<float, 17> Reserved8700{};

    bool operator==(const CharacterRecord&) const = default;
};

template <class Io> constexpr void Transfer(Io& io, CharacterRecord& r) {
    const auto integer = [](auto& x, auto& v) { x.Integer(v); };
    const auto single = [](auto& x, auto& v) { x.Single(v); };
    const auto currency = [](auto& x, auto& v) { x.Currency(v); };
    const auto nested = [](auto& x, auto& v) { Transfer(x, v); };
    io.Integer(r.Slot);
    io.FixedText(r.Name, 30);
    io.FixedText(r.UniqueID, 22);
    io.FixedText(r.SystemCode, 22);
    io.Integer(r.Race);
    io.Integer(r.Alignment);
    io.Integer(r.Sex);
    io.Single(r.AgeDays);
    io.Integer(r.SpellPoints);
    io.Integer(r.MazeLevel);
    io.Integer(r.MazeX);
    io.Integer(r.MazeZ);
    io.Single(r.Attack);
    io.Single(r.Defence);
    io.Array(r.Attributes, integer);
    io.Integer(r.UserKey);
    io.Array(r.AttributeModifiers, integer);
    io.Array(r.Inventory, nested);
    io.Array(r.BankItems, nested);
    io.Array(r.EquippedByClass, integer);
    io.Integer(r.Reserved5360);
    io.Long(r.Reserved5364);
    io.Long(r.Reserved5368);
    io.Integer(r.Facing);
    io.Integer(r.Sketch);
    io.Currency(r.Experience);
    io.Currency(r.Gold);
    io.Integer(r.Hits);
    io.Integer(r.MaxHits);
    io.Integer(r.Reserved5396);
    io.Currency(r.BankGold);
    io.Integer(r.ExtraSwings);
    io.Integer(r.CurrentGuild);
    io.Array(r.Guilds, nested);
    io.Array(r.Companions, nested);
    io.Integer(r.HandsInUse);
    io.Integer(r.RaiseKind);
    io.Integer(r.RaiseChance);
    io.FixedText(r.RaiserName, 30);
    io.Array(r.Statistics, currency);
    io.Array(r.PartyOptions, integer);
    io.Integer(r.DeathState);
    io.Integer(r.CarriedCharacter);
    io.FixedText(r.Reserved7400, 10);
    io.FixedText(r.SystemVersion, 5);
    io.FixedText(r.Reserved7430, 373);
    io.Long(r.PinnedExperience);
    io.Long(r.Reserved8180);
    io.Array(r.WieldedItem, integer);
    io.Integer(r.NextADLevel);
    io.Array(r.QuickBuffers, integer);
    io.Integer(r.CellGroup);
    io.Integer(r.Reserved8214);
    io.Integer(r.Reserved8216);
    Transfer(io, r.SavedPosition);
    io.Array(r.Disoriented, integer);
    io.Integer(r.LightLevel);
    io.Integer(r.SpellLight);
    io.Long(r.MultiplayerCharacter);
    io.Array(r.Conditions, single);
    io.Array(r.Resistances, integer);
    io.Array(r.ItemResistances, integer);
    io.Array(r.SpellResistances, integer);
    io.Array(r.Reserved8352, integer);
    io.Array(r.Abilities, single);
    io.Array(r.AbilityTimers, single);
    io.Array(r.SpellAbilities, single);
    io.Array(r.Specials, single);
    io.Array(r.ItemSpecials, single);
    io.Array(r.SpellSpecials, single);
    io.Array(r.Reserved8700, single);
}

inline constexpr std::size_t kCharacterMemorySize = 8768;
inline constexpr std::size_t kCharacterFileSize = 5785;
inline constexpr std::size_t kGuildEntryMemorySize = 72;
inline constexpr std::size_t kGuildEntryFileSize = 48;
inline constexpr std::size_t kCompanionEntryMemorySize = 136;
inline constexpr std::size_t kCompanionEntryFileSize = 77;
VX_LAYOUT_ASSERT(LayoutSize<GuildEntry>(true) == kGuildEntryMemorySize);
VX_LAYOUT_ASSERT(LayoutSize<GuildEntry>(false) == kGuildEntryFileSize);
VX_LAYOUT_ASSERT(LayoutSize<CompanionEntry>(true) == kCompanionEntryMemorySize);
VX_LAYOUT_ASSERT(LayoutSize<CompanionEntry>(false) == kCompanionEntryFileSize);
VX_LAYOUT_ASSERT(LayoutSize<MazePosition>(true) == 6 && LayoutSize<MazePosition>(false) == 6);
VX_LAYOUT_ASSERT(LayoutSize<CharacterRecord>(true) == kCharacterMemorySize);
VX_LAYOUT_ASSERT(LayoutSize<CharacterRecord>(false) == kCharacterFileSize);

// The file form (5785 bytes): fixed texts one Windows-1252 byte a character, no holes.
std::vector<std::uint8_t> CharacterToFileBytes(const CharacterRecord& record);
// Throws DataError (naming `context`) when the bytes are short.
CharacterRecord CharacterFromFileBytes(std::span<const std::uint8_t> bytes, const RecordContext& context);

// The memory form (8768 bytes) that travels in message 49.
std::vector<std::uint8_t> CharacterToMemoryBytes(const CharacterRecord& record);
CharacterRecord CharacterFromMemoryBytes(std::span<const std::uint8_t> bytes, const RecordContext& context);

// Message 49's record payload: the memory form two bytes a code unit, low byte first.
std::u16string CharacterToMessageUnits(const CharacterRecord& record);
CharacterRecord CharacterFromMessageUnits(std::u16string_view units);

// Names compared as stored: the 30 padded characters, or trimmed and upper-cased.
bool SameStoredName(const std::string& a, const std::string& b);
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// Leading and trailing blanks removed.
std::string TrimmedName(const std::string& name);

} // namespace vx
