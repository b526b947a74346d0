// The hall of records and the library of a new world: the hall starts with one record
// per category set by the world's first record holders, the library with the common
// item and monster kinds fully known.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "client/data/record_codec.hpp"
#include "client/data/world_records.hpp"

namespace vx {

inline constexpr const char* kHallOfRecordsFile = "VEXMORHallOfRecords.VXD";
inline constexpr const char* kLibraryFile = "VEXMORLibrary.VXD";
inline constexpr int kHallCategories = 13;
// The server keeps the hall under a name of its own.
inline constexpr const char* kHallOfRecordsServerFile = "VEXMORHallInfo.QRN";
inline constexpr const char* kLibraryServerFile = "VEXMORLibrary.QRN";

// The hall and library files in this program's form (the server's .QRN names).
std::string HallFileName();
std::string LibraryFileName();

// The names of the world's first record holders (holder name 1 to 9).
extern const std::array<const char*, 9> kFirstRecordHolders;
// The hall a new world starts with, category by category.
std::vector<HallRecord> DefaultHallRecords();

// 0 written, -1 failed, -3 sealing failed.
int qvCreateHallFile();
// The library tables of a new world, written: the result of qvWriteLibraryFile, or -1.
int qvCreateLibraryFile();
// Rewrites the library file from ItemLibrary, MonsterLibrary and LibraryEntryCounts:
// 0 written, -1 failed, -2 sealing failed.
int qvWriteLibraryFile();
// Reads the library file into ItemLibrary, MonsterLibrary and LibraryEntryCounts: 0 read,
// -2 refused, damaged, missing or not sealed again; a refused file changes no table.
int qvReadLibraryFile();

// The library file's layout: the two table sizes, the two entry counts, the item
// entries, then the monster entries.
template <class Io>
void TransferLibraryFile(Io& io, std::vector<LibraryRecord>& items, std::vector<LibraryRecord>& monsters,
                         std::array<std::int16_t, 2>& counts) {
    auto monsterCount = static_cast<std::int16_t>(monsters.size());
    auto itemCount = static_cast<std::int16_t>(items.size());
    io.Integer(monsterCount);
    io.Integer(itemCount);
    io.Integer(counts[0]);
    io.Integer(counts[1]);
    if constexpr (std::is_same_v<Io, RecordReader>) {
        const auto limit = static_cast<std::int64_t>(io.remaining() / kLibraryRecordSize);
        io.CheckCount(itemCount, limit, "item entry count");
        io.CheckCount(monsterCount, limit - itemCount, "monster entry count");
        items.assign(static_cast<std::size_t>(itemCount), LibraryRecord{});
        monsters.assign(static_cast<std::size_t>(monsterCount), LibraryRecord{});
    }
    for (auto& r : items)
        Transfer(io, r);
    for (auto& r : monsters)
        Transfer(io, r);
}

} // namespace vx
