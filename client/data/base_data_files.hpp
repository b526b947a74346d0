// The base data files of a game system: catalogue files shipped with it (sounds,
// races and guilds, titles, items, spells, monsters) and the state files the client
// creates (stores, guild spells, guild masters). One layout per file serves reading
// (qvReadDataFile) and writing (the creators here and the system generator).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/data/record_codec.hpp"

namespace vx {

// The file names the loader accepts; the server's .QRN names read like the client's.
inline constexpr const char* kGuildTitlesFile = "VEXMORGuildTitles.VXD";
inline constexpr const char* kSoundDataFile = "VEXMORSoundData.VXD";
inline constexpr const char* kDataFile = "VEXMORData.VXD";
inline constexpr const char* kItemsFile = "VEXMORItems.VXD";
inline constexpr const char* kSpellsFile = "VEXMORSpells.VXD";
inline constexpr const char* kMonstersFile = "VEXMORMonsters.VXD";
inline constexpr const char* kGuildSpellsFile = "VEXMORGuildSpells.VXD";
inline constexpr const char* kGuildSpellsServerFile = "VEXMORGuildSpells.QRN";
inline constexpr const char* kStoreFile = "VEXMORStore.VXD";
inline constexpr const char* kStoreServerFile = "VEXMORStore.QRN";
inline constexpr const char* kCompanionStoreFile = "VEXMORCompanionStore.VXD";
// This name does not follow from the client's by changing the extension, so it can't be derived
// and has to be listed.
inline constexpr const char* kCompanionStoreServerFile = "VEXMORCStore.QRN";
inline constexpr const char* kGuildMastersFile = "VEXMORGuildMasters.VXD";

// The store, companion-store and guild-spells file names of this program's role.
std::string StoreFileName();
std::string CompanionStoreFileName();
std::string GuildSpellsFileName();

// Reads one base file into its tables: 0 read (or a name it does not handle), -1 the
// file is damaged (tables unchanged, file left sealed), -2 refused by its secured
// header or data check, -3 read but sealing it again failed.
int qvReadDataFile(const std::string& name);

// The largest guild count the per-guild spell arrays hold.
inline constexpr int kMaxSpellGuilds = 16;

// True for exactly RecordReader; any other Io type takes the writing path in the templates below.
template <class Io> inline constexpr bool kReading = std::is_same_v<Io, RecordReader>;

namespace file_layout {

// Sizes a table about to be read, after checking that `minEntries` entries of at
// least `minEntrySize` bytes can still follow.
template <class Io, class T>
void SizeTable(Io& io, std::vector<T>& table, std::int64_t entries, std::int64_t readEntries,
               std::size_t minEntrySize, const char* what) {
    // Writing skips all of this, so a table being written must already hold the entries its count
    // promises.
    if constexpr (kReading<Io>) {
        // The division rounds down: 100 bytes left with a minimum of 22 allow 4 entries. Checking
        // before the allocation keeps a damaged count from asking for a huge table. Only stored
        // entries are counted, since spare ones take no room on file.
        const auto limit = static_cast<std::int64_t>(io.remaining() / minEntrySize);
        io.CheckCount(readEntries, limit, what);
        table.assign(static_cast<std::size_t>(entries), T{});
    }
}

// A record preceded by an Integer repeating the length of its text field.
template <class Io, class R> void LengthPrefixed(Io& io, R& r, const std::string& text) {
    // On writing this is the real length. On reading the text is not filled yet, so the value is
    // only a placeholder that the stored Integer replaces; it is then ignored, as the record's own
    // counted text carries the length again.
    auto prefix = static_cast<std::int16_t>(text.size());
    io.Integer(prefix);
    Transfer(io, r);
}

// Names the record about to be read, for the error message.
template <class Io> void Label(Io& io, const char* label, std::int64_t index) {
    if constexpr (kReading<Io>) io.SetRecord(std::string(label) + " " + std::to_string(index));
}

// Entries 0 to count-1 of `table`, each length-prefixed by its name.
template <class Io, class T>
void PrefixedEntries(Io& io, std::vector<T>& table, std::int64_t count, const char* label) {
    for (std::int64_t i = 0; i < count; ++i) {
        Label(io, label, i);
        // Bounds-checked access: when writing, a count larger than the table throws instead of
        // reading past its end.
        auto& entry = table.at(static_cast<std::size_t>(i));
        LengthPrefixed(io, entry, entry.Name);
    }
}

template <class Io, class T>
void Entries(Io& io, std::vector<T>& table, std::int64_t count, const char* label) {
    for (std::int64_t i = 0; i < count; ++i) {
        Label(io, label, i);
        Transfer(io, table.at(static_cast<std::size_t>(i)));
    }
}

// A table of count + 1 entries (one spare) of which `count` are stored, length-prefixed.
template <class Io, class T>
void SpareTable(Io& io, std::vector<T>& table, std::int16_t count, std::size_t minEntrySize, const char* what,
                const char* label) {
    // A count of 0 is allowed and gives one default entry. A count of 3 gives 4 entries, of which
    // 0 to 2 are read and 3 stays default. The count itself is not transferred here, so the caller
    // must do that first.
    if constexpr (kReading<Io>)
        if (count < 0) io.Fail(std::string(what) + " " + std::to_string(count) + " is negative");
    SizeTable(io, table, count < 1 ? 1 : count + 1, count, minEntrySize, what);
    PrefixedEntries(io, table, count, label);
}

// An Integer count then that many entries; below 1 the table keeps one empty entry.
template <class Io, class T, class Each>
void CountedTable(Io& io, std::vector<T>& table, std::size_t minEntrySize, const char* what,
                  const char* label, Each&& each) {
    // On writing the table's size is the count; on reading the stored Integer replaces it. Because
    // a count below 1 still leaves one default entry, a table of size 1 does not prove that the
    // file stored anything.
    auto n = static_cast<std::int16_t>(table.size());
    io.Integer(n);
    if constexpr (kReading<Io>) SizeTable(io, table, n < 1 ? 1 : n, n < 1 ? 0 : n, minEntrySize, what);
    for (std::int64_t i = 0; i < n; ++i) {
        Label(io, label, i);
        each(io, table.at(static_cast<std::size_t>(i)));
    }
}

// Smallest size on file of a length-prefixed named record: the prefix, an empty counted name and
// the numeric block. For an item that is 2 + 2 + 304 = 308 bytes.
constexpr std::size_t NamedSize(std::size_t numeric) {
    return kIntegerSize + CountedTextSize(0) + numeric;
}

} // namespace file_layout

// This layout has no version text at its head, unlike the others. The minimum of 6 is two Integers
// plus the length of an empty title.
template <class Io> void TransferGuildTitlesFile(Io& io, std::vector<GuildTitleRecord>& titles) {
    file_layout::CountedTable(io, titles, 6, "title count", "title",
                              [](auto& x, GuildTitleRecord& t) { Transfer(x, t); });
}

template <class Io> void TransferSoundDataFile(Io& io, SoundTables& t, std::string& version) {
    io.CountedText(version);
    io.Integer(t.SoundCount);
    io.Integer(t.AmbientSoundCount);
    // A negative count is treated as no sounds here, not refused as in SpareTable, while
    // SoundCount itself keeps the value read. The table still gets one default entry.
    const std::int64_t sounds = t.SoundCount > 0 ? t.SoundCount : 0;
    // 22 bytes are the least a sound can take: four text lengths (8) and seven Integers (14), with
    // all texts empty.
    file_layout::SizeTable(io, t.SoundDefTable, sounds > 0 ? sounds : 1, sounds, 22, "sound count");
    for (std::int64_t i = 0; i < sounds; ++i) {
        file_layout::Label(io, "sound", i);
        auto& d = t.SoundDefTable.at(static_cast<std::size_t>(i));
        // The order of these pointers is the order on file, for the lengths and for the characters
        // alike.
        std::string* texts[] = {&d.Text0, &d.FileName0, &d.FileName1, &d.PlayId};
        std::int16_t lengths[4];
        for (int k = 0; k < 4; ++k) {
            lengths[k] = static_cast<std::int16_t>(texts[k]->size());
            io.Integer(lengths[k]);
            // Must come before the texts are read: cast to size_t, a length of -1 would become the
            // largest possible size.
            if constexpr (kReading<Io>)
                if (lengths[k] < 0) io.Fail("negative text length " + std::to_string(lengths[k]));
        }
        // The characters follow one another with no separator, so the lengths gathered above are
        // all that divides them.
        for (int k = 0; k < 4; ++k)
            io.FixedText(*texts[k], static_cast<std::size_t>(lengths[k]));
        io.Array(d.Value, [](auto& x, std::int16_t& v) { x.Integer(v); });
    }
    const std::int64_t ambient = t.AmbientSoundCount > 0 ? t.AmbientSoundCount : 0;
    // 14 is the length prefix, three Integers, an empty counted text and a four-byte Single: 2 + 6
    // + 2 + 4. The prefix stands before the Sound field, not next to the text it measures.
    file_layout::SizeTable(io, t.AmbientSoundTable, ambient > 0 ? ambient : 1, ambient, 14,
                           "ambient sound count");
    for (std::int64_t i = 0; i < ambient; ++i) {
        file_layout::Label(io, "ambient sound", i);
        auto& a = t.AmbientSoundTable.at(static_cast<std::size_t>(i));
        file_layout::LengthPrefixed(io, a, a.Text);
    }
}

template <class Io> void TransferDataFile(Io& io, CoreTables& t, std::string& version) {
    using namespace file_layout;
    // All counts and bounds stand together at the head, ahead of any record, so they have to be
    // transferred in this order before the first table.
    io.CountedText(version);
    io.Integer(t.RaceCount);
    io.Integer(t.GuildCount);
    io.Integer(t.ItemClassCount);
    io.Integer(t.ItemCategoryCount);
    io.Integer(t.MonsterClassCount);
    io.Integer(t.MonsterCategoryCount);

    // The file stores the last index, not the count: 12 starting items are written as 11. An empty
    // table would be written as -1, which reading refuses, so each of these five tables needs at
    // least one entry before writing.
    std::int32_t bounds[5] = {static_cast<std::int32_t>(t.StartingItemTable.size()) - 1,
                              static_cast<std::int32_t>(t.SeerSpellTable.size()) - 1,
                              static_cast<std::int32_t>(t.ParticleDefTable.size()) - 1,
                              static_cast<std::int32_t>(t.MasterParticleTable.size()) - 1,
                              static_cast<std::int32_t>(t.ParticleLinkTable.size()) - 1};
    // The three arrays share one index order, so a new table must be added at the same place in
    // each. The 10 for a seer spell is 2 + 4 + 2 for its numbers and 2 for an empty tooltip.
    const std::size_t sizes[5] = {kStartingItemSize, 10, kParticleDefSize, kMasterParticleSize,
                                  kParticleLinkSize};
    const char* names[5] = {"starting item bound", "seer spell bound", "particle bound",
                            "master particle bound", "particle link bound"};
    for (auto& bound : bounds)
        io.Long(bound);
    if constexpr (kReading<Io>) {
        for (int k = 0; k < 5; ++k)
            if (bounds[k] < 0)
                io.Fail(std::string(names[k]) + " " + std::to_string(bounds[k]) + " is negative");
    }
    // The 1LL widens the sum to 64 bits, so the largest Long bound cannot overflow. Each of the
    // five tables is checked against all the bytes still left, not against their combined size.
    SizeTable(io, t.StartingItemTable, bounds[0] + 1LL, bounds[0] + 1LL, sizes[0], names[0]);
    SizeTable(io, t.SeerSpellTable, bounds[1] + 1LL, bounds[1] + 1LL, sizes[1], names[1]);
    SizeTable(io, t.ParticleDefTable, bounds[2] + 1LL, bounds[2] + 1LL, sizes[2], names[2]);
    // The handles are not on file. They start at zero, one for each particle definition and at the
    // same index.
    if constexpr (kReading<Io>) t.ParticleHandleTable.assign(t.ParticleDefTable.size(), 0);
    SizeTable(io, t.MasterParticleTable, bounds[3] + 1LL, bounds[3] + 1LL, sizes[3], names[3]);
    SizeTable(io, t.ParticleLinkTable, bounds[4] + 1LL, bounds[4] + 1LL, sizes[4], names[4]);

    if constexpr (kReading<Io>)
        if (t.RaceCount < 0 || t.GuildCount < 0) io.Fail("negative race or guild count");
    // Races get one spare entry beyond the stored ones, guilds none: 10 of each make 11 race
    // entries and 10 guild entries.
    SizeTable(io, t.RaceTable, t.RaceCount + 1LL, t.RaceCount, NamedSize(RaceTableEntry::kNumericSize),
              "race count");
    PrefixedEntries(io, t.RaceTable, t.RaceCount, "race");
    SizeTable(io, t.GuildTable, t.GuildCount, t.GuildCount, NamedSize(GuildTableEntry::kNumericSize),
              "guild count");
    PrefixedEntries(io, t.GuildTable, t.GuildCount, "guild");

    // These tables were sized above but their records come only after the races and guilds; moving
    // the calls would change the file layout.
    Entries(io, t.StartingItemTable, bounds[0] + 1LL, "starting item");
    Entries(io, t.SeerSpellTable, bounds[1] + 1LL, "seer spell");
    Entries(io, t.ParticleDefTable, bounds[2] + 1LL, "particle");
    Entries(io, t.MasterParticleTable, bounds[3] + 1LL, "master particle");
    Entries(io, t.ParticleLinkTable, bounds[4] + 1LL, "particle link");

    // The minimum of 6 covers the length prefix, an empty counted name and the parent Integer.
    SpareTable(io, t.ItemClassTable, t.ItemClassCount, 6, "item class count", "item class");
    SpareTable(io, t.ItemCategoryTable, t.ItemCategoryCount, 6, "item category count", "item category");
    SpareTable(io, t.MonsterClassTable, t.MonsterClassCount, 6, "monster class count", "monster class");
    SpareTable(io, t.MonsterCategoryTable, t.MonsterCategoryCount, 6, "monster category count",
               "monster category");
}

template <class Io> void TransferItemsFile(Io& io, ItemTables& t, std::string& version) {
    io.CountedText(version);
    io.Integer(t.ItemFileStamp);
    // The count has to be transferred before SpareTable, which only uses it. On writing, this
    // field and not the vector's size decides how many items go out, so the spare entry stays off
    // the file.
    io.Integer(t.ItemCount);
    file_layout::SpareTable(io, t.ItemTable, t.ItemCount,
                            file_layout::NamedSize(ItemTableEntry::kNumericSize), "item count", "item");
}

template <class Io> void TransferSpellsFile(Io& io, SpellTables& t, std::string& version) {
    io.CountedText(version);
    // The count follows the version directly; this file has no stamp, unlike the items and
    // monsters files.
    io.Integer(t.SpellCount);
    file_layout::SpareTable(io, t.SpellTable, t.SpellCount,
                            file_layout::NamedSize(SpellTableEntry::kNumericSize), "spell count", "spell");
}

template <class Io> void TransferMonstersFile(Io& io, MonsterTables& t, std::string& version) {
    using namespace file_layout;
    io.CountedText(version);
    io.Integer(t.MonsterFileStamp);
    io.Integer(t.MonsterCount);
    // The monsters are counted by the field above, while the four tables after them each carry
    // their own count directly in front of their entries.
    SpareTable(io, t.MonsterTable, t.MonsterCount, NamedSize(MonsterTableEntry::kNumericSize),
               "monster count", "monster");
    // Plain Integers have no Transfer overload, so the element step is given here as a lambda.
    CountedTable(io, t.MonsterIntegerList, 2, "integer list count", "integer",
                 [](auto& x, std::int16_t& v) { x.Integer(v); });
    // 8 is three Integers plus the length of an empty text; a clause, with one Integer and a text,
    // needs 4.
    CountedTable(io, t.TreasureStringTable, 8, "treasure string count", "treasure string",
                 [](auto& x, TreasureStringRecord& r) { Transfer(x, r); });
    CountedTable(io, t.TreasureLinkTable, kTreasureLinkSize, "treasure link count", "treasure link",
                 [](auto& x, TreasureLinkRecord& r) { Transfer(x, r); });
    CountedTable(io, t.TreasureClauseTable, 4, "treasure clause count", "treasure clause",
                 [](auto& x, TreasureClauseRecord& r) { Transfer(x, r); });
}

// Two per-guild values for each spell and guild. On reading, a file written for fewer
// spells than are loaded changes nothing.
template <class Io>
void TransferGuildSpellsFile(Io& io, std::vector<SpellTableEntry>& spells, std::int16_t spellCount,
                             std::int16_t guildCount, std::string& version) {
    io.CountedText(version);
    // A copy, so that reading can compare the file's count with the caller's. On writing both are
    // equal and the early return below is not taken.
    std::int16_t n = spellCount;
    io.Integer(n);
    // With 120 spells loaded, a file for 100 is left unread past this point and is not an error. A
    // file for 130 is used for its first 120 spells and the rest is ignored, which works because
    // the values are grouped by spell.
    if (n < spellCount) return;
    // Applies to reading and writing, and runs before the loop so that no spell has been changed
    // when it throws.
    if (guildCount > kMaxSpellGuilds)
        throw DataError("guild count " + std::to_string(guildCount) + " above " +
                        std::to_string(kMaxSpellGuilds) + " in the guild spells file");
    // Each spell and guild pair takes two Integers, 4 bytes: 100 spells and 10 guilds need 1000
    // pairs, or 4000 bytes. A guild count below zero counts as none.
    if constexpr (kReading<Io>)
        io.CheckCount(static_cast<std::int64_t>(spellCount) * (guildCount > 0 ? guildCount : 0),
                      static_cast<std::int64_t>(io.remaining() / 4), "spell values");
    for (std::int16_t i = 0; i < spellCount; ++i) {
        file_layout::Label(io, "spell", i);
        auto& spell = spells.at(static_cast<std::size_t>(i));
        // The guild count is not on file, so it must match the one used for writing; otherwise
        // values would shift from one spell to the next.
        for (std::int16_t g = 0; g < guildCount; ++g) {
            // The accessors return copies out of the numeric byte block, so the values go through
            // locals and are stored back. On writing this puts back the same values.
            auto level = spell.GuildLevel(static_cast<std::size_t>(g));
            auto value = spell.GuildValue(static_cast<std::size_t>(g));
            io.Integer(level);
            io.Integer(value);
            spell.SetGuildLevel(static_cast<std::size_t>(g), level);
            spell.SetGuildValue(static_cast<std::size_t>(g), value);
        }
    }
}

// A store stock file: the stamp, the count of kinds and one entry per kind. On reading
// the table gets kindCount + 1 zero entries (one spare) before the stored ones.
template <class Io>
void TransferStockFile(Io& io, std::vector<StoreStockEntry>& stock, std::int16_t stamp,
                       std::int16_t kindCount, std::string& version) {
    io.CountedText(version);
    io.Integer(stamp);
    std::int16_t n = kindCount;
    io.Integer(n);
    if constexpr (kReading<Io>) {
        if (kindCount < 0) io.Fail("kind count " + std::to_string(kindCount) + " is negative");
        const auto slots = static_cast<std::int64_t>(kindCount) + 1;
        // The limit is the smaller of the slots and what the remaining bytes can hold: with 200
        // kinds and 1400 bytes left, min(201, 100) allows 100 entries. A negative count is checked
        // as 0, and the loop in Entries then does not run.
        io.CheckCount(n < 0 ? 0 : n, std::min<std::int64_t>(slots, io.remaining() / kStoreStockEntrySize),
                      "stock entry count");
        // Sized by the caller's kind count, not the file's, so that each kind has an entry at its
        // own index even when the file stores fewer; those entries stay zero.
        stock.assign(static_cast<std::size_t>(slots), StoreStockEntry{});
    } else if (stock.size() < static_cast<std::size_t>(n > 0 ? n : 0)) {
        // Only a table that is too small is refused. A larger one, such as a loaded table with its
        // spare entry, is written up to the count.
        throw DataError("stock table of " + std::to_string(stock.size()) +
                        " entries is smaller than the count " + std::to_string(n));
    }
    file_layout::Entries(io, stock, n, "stock entry");
}

template <class Io>
void TransferGuildMastersFile(Io& io, std::vector<GuildMasterRecord>& masters, std::int16_t guildCount,
                              std::string& version) {
    io.CountedText(version);
    // A negative guild count gives an empty table, with no spare or default entry. The records
    // have a fixed size of 32 bytes, 30 for the name and 2 for the level, so the size check is
    // exact.
    const std::int64_t count = guildCount > 0 ? guildCount : 0;
    file_layout::SizeTable(io, masters, count, count, kGuildMasterSize, "guild count");
    file_layout::Entries(io, masters, count, "guild master");
}

// The data bytes (from position 13) of each base file, written with the layouts above.
std::vector<std::uint8_t> WriteGuildTitlesData(std::vector<GuildTitleRecord> titles);
std::vector<std::uint8_t> WriteSoundData(SoundTables tables);
std::vector<std::uint8_t> WriteCoreData(CoreTables tables);
// The counts inside the items and spells groups must not exceed their tables, as bounds-checked
// access throws during writing.
std::vector<std::uint8_t> WriteItemsData(ItemTables tables);
std::vector<std::uint8_t> WriteSpellsData(SpellTables tables);
std::vector<std::uint8_t> WriteMonstersData(MonsterTables tables);
std::vector<std::uint8_t> WriteGuildSpellsData(std::vector<SpellTableEntry> spells, std::int16_t spellCount,
                                               std::int16_t guildCount);
std::vector<std::uint8_t> WriteStockData(std::vector<StoreStockEntry> stock, std::int16_t stamp,
                                         std::int16_t kindCount);
std::vector<std::uint8_t> WriteGuildMastersData(std::vector<GuildMasterRecord> masters,
                                                std::int16_t guildCount);

} // namespace vx
