// Races and guilds as the rules read them, and the guild titles. The records come
// from the game data file; on file each is a counted name followed by packed fields
// (102 bytes for a race, 304 for a guild).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"

namespace vx {

struct RaceRecord {
    std::string Name;
    std::array<std::int16_t, 6> StatMinimum{};
    std::int16_t Field12 = 0; // not used by the rules
    std::array<std::int16_t, 6> StatMaximum{};
    std::int16_t InfoIndex = 0;
    std::array<std::int16_t, 11> Resistance{};
    std::int16_t Field50 = 0;           // not used by the rules
    std::int32_t AllowedAlignments = 0; // bit mask of alignments
    std::int16_t Size = 0;              // SizeNames index
    std::int16_t StatPoints = 0;
    std::int16_t Field60 = 0; // read by the dungeon screen's ailment timer
    float ExperienceFactor = 0;
    std::array<float, 9> Ability{};

    bool operator==(const RaceRecord&) const = default;
};

template <class Io> constexpr void TransferRaceFields(Io& io, RaceRecord& r) {
    const auto integer = [](auto& x, auto& v) { x.Integer(v); };
    io.Array(r.StatMinimum, integer);
    io.Integer(r.Field12);
    io.Array(r.StatMaximum, integer);
    io.Integer(r.InfoIndex);
    io.Array(r.Resistance, integer);
    io.Integer(r.Field50);
    io.Long(r.AllowedAlignments);
    io.Integer(r.Size);
    io.Integer(r.StatPoints);
    io.Integer(r.Field60);
    io.Single(r.ExperienceFactor);
    io.Array(r.Ability, [](auto& x, auto& v) { x.Single(v); });
}

template <class Io> void Transfer(Io& io, RaceRecord& r) {
    io.CountedText(r.Name);
    TransferRaceFields(io, r);
}

inline constexpr std::size_t kRaceFieldsSize = 102;
inline constexpr std::size_t kGuildFieldsSize = 304;
inline constexpr std::size_t kGuildDataBlockSize = 192;
inline constexpr std::size_t kGuildDataBlockOffset = 74; // file offset of the block after the name

struct GuildRecord {
    std::string Name;
    std::int16_t HitsPerLevel = 0; // hit points a level gives up to ADGrowthLevel
    std::int16_t ADGrowthLevel = 0;
    std::int16_t HitsAboveFullGain = 0; // hit points a level gives above it
    float ExperienceFactor = 0;
    std::int16_t QuestChance = 0; // percent chance of a quest at a new level
    std::array<std::int16_t, 7> StatRequirement{};
    std::int32_t AllowedAlignments = 0;
    std::array<float, 9> AbilityFactor{};
    std::int16_t Field66 = 0;
    std::array<std::int16_t, 3> Field68{};
    std::vector<std::uint8_t> DataBlock = std::vector<std::uint8_t>(kGuildDataBlockSize);
    std::int32_t AllowedRaces = 0;
    std::int16_t GoldFactor = 0;
    float ItemLevelFactor = 0;
    float AttackStep = 0;
    float DefenceStep = 0;
    std::int16_t ADLastLevel = 0;
    float ADInterval = 0;
    std::int16_t PenaltyWeight = 0;
    std::int16_t Field292 = 0;
    std::int16_t InfoIndex = 0;
    std::vector<std::uint8_t> Field296 = std::vector<std::uint8_t>(8);

    // An Integer of the guild data block by its file offset after the name (74 to 264);
    // character creation reads those at 140, 142 and from 166.
    std::int16_t DataBlockInteger(std::size_t fileOffset) const;

    bool operator==(const GuildRecord&) const = default;
};

template <class Io> void TransferGuildFields(Io& io, GuildRecord& g) {
    io.Integer(g.HitsPerLevel);
    io.Integer(g.ADGrowthLevel);
    io.Integer(g.HitsAboveFullGain);
    io.Single(g.ExperienceFactor);
    io.Integer(g.QuestChance);
    io.Array(g.StatRequirement, [](auto& x, auto& v) { x.Integer(v); });
    io.Long(g.AllowedAlignments);
    io.Array(g.AbilityFactor, [](auto& x, auto& v) { x.Single(v); });
    io.Integer(g.Field66);
    io.Array(g.Field68, [](auto& x, auto& v) { x.Integer(v); });
    io.Bytes(g.DataBlock, kGuildDataBlockSize);
    io.Long(g.AllowedRaces);
    io.Integer(g.GoldFactor);
    io.Single(g.ItemLevelFactor);
    io.Single(g.AttackStep);
    io.Single(g.DefenceStep);
    io.Integer(g.ADLastLevel);
    io.Single(g.ADInterval);
    io.Integer(g.PenaltyWeight);
    io.Integer(g.Field292);
    io.Integer(g.InfoIndex);
    io.Bytes(g.Field296, 8);
}

template <class Io> void Transfer(Io& io, GuildRecord& g) {
    io.CountedText(g.Name);
    TransferGuildFields(io, g);
}

// Converts a race or guild as the base-data loader keeps it (its name and the block of
// numeric fields after it) into the record the rules read. Throws DataError when short.
RaceRecord RaceFromFields(const std::string& name, std::span<const std::uint8_t> fields);
GuildRecord GuildFromFields(const std::string& name, std::span<const std::uint8_t> fields);
template <class Raw> RaceRecord RaceFromRaw(const Raw& raw) {
    return RaceFromFields(raw.Name, raw.Numeric);
}
template <class Raw> GuildRecord GuildFromRaw(const Raw& raw) {
    return GuildFromFields(raw.Name, raw.Numeric);
}

// One guild title (the titles file holds these; at least one is loaded).
struct GuildTitleEntry {
    std::int16_t Guild = 0;
    std::int16_t MinLevel = 0;
    std::string Title;

    bool operator==(const GuildTitleEntry&) const = default;
};

// The title a member of `guild` bears at `level`: the entry of that guild with the highest
// minimum level not above `level` (the earlier one of equal levels); "Adventurer" when none.
// Works on any table of entries with Guild, MinLevel and Title.
template <class Titles> std::string qvCharGetGuildTitle(const Titles& titles, int guild, int level) {
    const typename Titles::value_type* best = nullptr;
    for (const auto& entry : titles) {
        if (entry.Guild != guild || level < entry.MinLevel) continue;
        if (best == nullptr || entry.MinLevel > best->MinLevel) best = &entry;
    }
    return best == nullptr ? std::string("Adventurer") : best->Title;
}

} // namespace vx
