// The records of a game system's base data files, each with the one field list that
// reads and writes it. Records that belong to other subsystems (items, spells,
// monsters, races, guilds) are kept whole here: the name and the unbroken block of
// numeric fields after it, with accessors for the few fields the data layer reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/data/record_codec.hpp"

namespace vx {

// A name (counted text) followed by N bytes of numeric fields, kept as laid on file.
template <std::size_t N> struct NamedRecord {
    static constexpr std::size_t kNumericSize = N;
    std::string Name;
    std::array<std::uint8_t, N> Numeric{};

    std::uint8_t ByteAt(std::size_t at) const { return Numeric.at(at); }
    std::int16_t IntegerAt(std::size_t at) const {
        return static_cast<std::int16_t>(Load<std::uint16_t>(at));
    }
    std::int32_t LongAt(std::size_t at) const { return static_cast<std::int32_t>(Load<std::uint32_t>(at)); }
    void SetByteAt(std::size_t at, std::uint8_t v) { Numeric.at(at) = v; }
    void SetIntegerAt(std::size_t at, std::int16_t v) {
        Store<std::uint16_t>(at, static_cast<std::uint16_t>(v));
    }
    void SetLongAt(std::size_t at, std::int32_t v) {
        Store<std::uint32_t>(at, static_cast<std::uint32_t>(v));
    }

  private:
    template <class U> U Load(std::size_t at) const {
        U v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            v = static_cast<U>(v | static_cast<U>(static_cast<U>(Numeric.at(at + i)) << (8 * i)));
        return v;
    }
    template <class U> void Store(std::size_t at, U v) {
        for (std::size_t i = 0; i < sizeof(U); ++i)
            Numeric.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

template <class Io, std::size_t N> void Transfer(Io& io, NamedRecord<N>& r) {
    io.CountedText(r.Name);
    io.Array(r.Numeric, [](auto& x, std::uint8_t& b) { x.Byte(b); });
}

// One item kind (306 + L bytes on file).
struct ItemTableEntry : NamedRecord<304> {
    static constexpr std::size_t kNumber = 0, kPrice = 6, kLevel = 10, kAlignmentMask = 104, kClass = 110,
                                 kCursed = 164;
    std::int16_t Number() const { return IntegerAt(kNumber); }
    std::int32_t Price() const { return LongAt(kPrice); }
    std::int16_t Level() const { return IntegerAt(kLevel); }
    std::int32_t AlignmentMask() const { return LongAt(kAlignmentMask); }
    std::int16_t Class() const { return IntegerAt(kClass); }
    std::int16_t Cursed() const { return IntegerAt(kCursed); }
};

// A common item kind: not cursed, and either of level 1 priced at most 350 or of level 0
// priced above 0. The store stocks such kinds first and the library knows them.
inline bool IsCommonItemKind(const ItemTableEntry& item) {
    if (item.Cursed() != 0) return false;
    return (item.Level() == 1 && item.Price() <= 350) || (item.Level() == 0 && item.Price() > 0);
}

// One spell (128 + L bytes on file) with its two per-guild arrays of 16 Integers.
struct SpellTableEntry : NamedRecord<126> {
    static constexpr std::size_t kGuildCount = 16, kGuildLevels = 48, kGuildValues = 80;
    std::int16_t GuildLevel(std::size_t guild) const {
        return IntegerAt(kGuildLevels + 2 * GuildIndex(guild));
    }
    std::int16_t GuildValue(std::size_t guild) const {
        return IntegerAt(kGuildValues + 2 * GuildIndex(guild));
    }
    void SetGuildLevel(std::size_t guild, std::int16_t v) {
        SetIntegerAt(kGuildLevels + 2 * GuildIndex(guild), v);
    }
    void SetGuildValue(std::size_t guild, std::int16_t v) {
        SetIntegerAt(kGuildValues + 2 * GuildIndex(guild), v);
    }

  private:
    static std::size_t GuildIndex(std::size_t guild);
};

// One monster kind (334 + L bytes on file).
struct MonsterTableEntry : NamedRecord<332> {
    static constexpr std::size_t kId = 4, kTexture = 10, kGrade = 14, kFrequency = 184, kAlignment = 192,
                                 kClass = 220;
    std::int16_t Id() const { return IntegerAt(kId); }
    std::int16_t Texture() const { return IntegerAt(kTexture); }
    std::uint8_t Grade() const { return ByteAt(kGrade); }
    std::int16_t Frequency() const { return IntegerAt(kFrequency); }
    std::uint8_t Alignment() const { return ByteAt(kAlignment); }
    std::int16_t Class() const { return IntegerAt(kClass); }
};

// A common monster kind: grade at most 3 and frequency above 2. The companion store
// offers such kinds and the library knows them.
inline bool IsCommonMonsterKind(const MonsterTableEntry& monster) {
    return monster.Grade() <= 3 && monster.Frequency() > 2;
}

// One race (104 + L bytes) and one guild (306 + L bytes); only the name is read here.
struct RaceTableEntry : NamedRecord<102> {};
struct GuildTableEntry : NamedRecord<304> {};

struct GuildTitleRecord {
    std::int16_t Guild = 0;
    std::int16_t MinLevel = 0;
    std::string Title;
};
template <class Io> void Transfer(Io& io, GuildTitleRecord& r) {
    io.Integer(r.Guild);
    io.Integer(r.MinLevel);
    io.CountedText(r.Title);
}

// On file the four text lengths come first, then the four texts' characters, then the values.
struct SoundDefRecord {
    std::string Text0, FileName0, FileName1, PlayId;
    std::array<std::int16_t, 7> Value{}; // Value[6] is the sound's category
};

struct AmbientSoundRecord {
    std::int16_t Sound = 0;
    std::string Text;
    std::int16_t Mode = 0;
    std::int16_t Value = 0;
    float Interval = 0;
};
template <class Io> void Transfer(Io& io, AmbientSoundRecord& r) {
    io.Integer(r.Sound);
    io.CountedText(r.Text);
    io.Integer(r.Mode);
    io.Integer(r.Value);
    io.Single(r.Interval);
}

struct StartingItemRecord {
    std::int16_t Guild = 0;
    std::int16_t ItemNumber = 0;
    std::int16_t Spare = 0;
};
template <class Io> void Transfer(Io& io, StartingItemRecord& r) {
    io.Integer(r.Guild);
    io.Integer(r.ItemNumber);
    io.Integer(r.Spare);
}
inline constexpr std::size_t kStartingItemSize = 6;

struct SeerSpellRecord {
    std::int16_t Spell = 0;
    std::int32_t Cost = 0;
    std::int16_t Level = 0;
    std::string ToolTip;
};
template <class Io> void Transfer(Io& io, SeerSpellRecord& r) {
    io.Integer(r.Spell);
    io.Long(r.Cost);
    io.Integer(r.Level);
    io.CountedText(r.ToolTip);
}

struct ClassNameRecord {
    std::string Name;
    std::int16_t Parent = 0;
};
template <class Io> void Transfer(Io& io, ClassNameRecord& r) {
    io.CountedText(r.Name);
    io.Integer(r.Parent);
}

// The four-byte values are kept as Singles; their bits pass through unchanged.
struct ParticleDefRecord {
    std::string Name; // 42 characters
    float StartValue = 0;
    std::int16_t Spare0 = 0;
    float InstallValue = 0;
    std::int16_t Kind = 0; // 0 radial, 1 target, 2 blood
    std::array<float, 21> Param{};
    std::string Tag; // 8 characters
    std::array<float, 3> TargetParam{};
    float StartCount = 0;
    float StartSpan = 0;
    std::array<std::array<float, 4>, 6> Curve{};
};
template <class Io> void Transfer(Io& io, ParticleDefRecord& r) {
    auto single = [](auto& x, float& v) { x.Single(v); };
    io.FixedText(r.Name, 42);
    io.Single(r.StartValue);
    io.Integer(r.Spare0);
    io.Single(r.InstallValue);
    io.Integer(r.Kind);
    io.Array(r.Param, single);
    io.FixedText(r.Tag, 8);
    io.Array(r.TargetParam, single);
    io.Single(r.StartCount);
    io.Single(r.StartSpan);
    io.Array(r.Curve, [&](auto& x, std::array<float, 4>& c) { x.Array(c, single); });
}
inline constexpr std::size_t kParticleDefSize = 262;

struct MasterParticleRecord {
    std::string Name; // 56 characters
    std::string Id;   // 8 characters
    std::int32_t FirstLink = 0;
    std::int32_t Spare0 = 0;
    std::int32_t Spare1 = 0;
};
template <class Io> void Transfer(Io& io, MasterParticleRecord& r) {
    io.FixedText(r.Name, 56);
    io.FixedText(r.Id, 8);
    io.Long(r.FirstLink);
    io.Long(r.Spare0);
    io.Long(r.Spare1);
}
inline constexpr std::size_t kMasterParticleSize = 76;

struct ParticleLinkRecord {
    std::int32_t Def = 0;
    std::int32_t SourceKind = 0;
    std::int32_t TargetKind = 0;
    std::array<std::int32_t, 3> Spare{};
    std::int32_t NextLink = 0;
    std::int32_t Spare3 = 0;
};
template <class Io> void Transfer(Io& io, ParticleLinkRecord& r) {
    auto lng = [](auto& x, std::int32_t& v) { x.Long(v); };
    io.Long(r.Def);
    io.Long(r.SourceKind);
    io.Long(r.TargetKind);
    io.Array(r.Spare, lng);
    io.Long(r.NextLink);
    io.Long(r.Spare3);
}
inline constexpr std::size_t kParticleLinkSize = 32;

struct TreasureStringRecord {
    std::int16_t Id = 0;
    std::string Text;
    std::int16_t ClauseCount = 0;
    std::int16_t FirstLink = 0;
};
template <class Io> void Transfer(Io& io, TreasureStringRecord& r) {
    io.Integer(r.Id);
    io.CountedText(r.Text);
    io.Integer(r.ClauseCount);
    io.Integer(r.FirstLink);
}

struct TreasureLinkRecord {
    std::int16_t Spare0 = 0;
    std::int16_t Clause = 0;
    std::int16_t NextLink = 0;
    std::int16_t Spare1 = 0;
};
template <class Io> void Transfer(Io& io, TreasureLinkRecord& r) {
    io.Integer(r.Spare0);
    io.Integer(r.Clause);
    io.Integer(r.NextLink);
    io.Integer(r.Spare1);
}
inline constexpr std::size_t kTreasureLinkSize = 8;

struct TreasureClauseRecord {
    std::int16_t Value = 0;
    std::string Text;
};
template <class Io> void Transfer(Io& io, TreasureClauseRecord& r) {
    io.Integer(r.Value);
    io.CountedText(r.Text);
}

// The master of one guild: a free slot has a blank or NUL-led name.
struct GuildMasterRecord {
    std::string Name = std::string(30, '\0'); // 30 characters, NUL-filled until set
    std::int16_t Level = 0;
    bool IsFree() const;
};
template <class Io> void Transfer(Io& io, GuildMasterRecord& r) {
    io.FixedText(r.Name, 30);
    io.Integer(r.Level);
}
inline constexpr std::size_t kGuildMasterSize = 32;

// Stock of one item or monster kind, at the kind's own index.
struct StoreStockEntry {
    std::int16_t Kind = 0;                // table index while on sale; 0 (items) or -1 (companions) when not
    std::int16_t Number = 0;              // the kind's number
    std::array<std::int16_t, 5> Amount{}; // by alignment code
    bool operator==(const StoreStockEntry&) const = default;
};
template <class Io> void Transfer(Io& io, StoreStockEntry& r) {
    io.Integer(r.Kind);
    io.Integer(r.Number);
    io.Array(r.Amount, [](auto& x, std::int16_t& v) { x.Integer(v); });
}
inline constexpr std::size_t kStoreStockEntrySize = 14;

} // namespace vx
