// The records of the dungeon file and the group cell file, each with its one field
// list for reading and writing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/data/record_codec.hpp"

namespace vx {

struct DungeonHeader {
    std::int16_t levelCount = 0;
    std::int16_t largestRows = 0;    // at least the rows of any level
    std::int16_t largestColumns = 0; // at least the columns of any level
    std::int32_t groupCount = 0;
};
template <class Io> void Transfer(Io& io, DungeonHeader& h) {
    io.Integer(h.levelCount);
    io.Integer(h.largestRows);
    io.Integer(h.largestColumns);
    io.Long(h.groupCount);
}
inline constexpr std::size_t kDungeonHeaderSize = 10;

struct DungeonLevel {
    std::string text1;             // String*8, kept
    std::int16_t rows = 0;         // z extent
    std::int16_t columns = 0;      // x extent
    std::int16_t levelNumber = 0;  // n for level n
    std::int16_t ItemCapacity = 0; // ten times the scattered items at which the level is full
    std::int16_t value5 = 0;       // kept
    std::int16_t value6 = 0;       // kept
    std::string text2;             // String*38, kept
    std::string text3;             // String*128, kept
};
template <class Io> void Transfer(Io& io, DungeonLevel& l) {
    io.FixedText(l.text1, 8);
    io.Integer(l.rows);
    io.Integer(l.columns);
    io.Integer(l.levelNumber);
    io.Integer(l.ItemCapacity);
    io.Integer(l.value5);
    io.Integer(l.value6);
    io.FixedText(l.text2, 38);
    io.FixedText(l.text3, 128);
}
inline constexpr std::size_t kDungeonLevelSize = 186;

// Cell words, in file order.
enum CellWord : int {
    WordEast = 0,
    WordWest = 1,
    WordNorth = 2,
    WordSouth = 3,
    WordFloor = 4,
    WordCeiling = 5,
    WordState = 6, // automap state: 0 unknown, 1 known, 3 known with the second state bit
    WordGroup = 7, // index in the group definitions
};

struct DungeonCell {
    // A wall word: 0 open, n > 0 wall kind n, negative: that kind on a secret door not yet found.
    std::array<std::int16_t, 8> words{};
    std::uint8_t rock = 0; // non-zero: solid rock
};
template <class Io> void Transfer(Io& io, DungeonCell& c) {
    for (auto& w : c.words)
        io.Integer(w);
    io.Byte(c.rock);
}
inline constexpr std::size_t kDungeonCellSize = 17;

// One monster-group area, read and written as a block; the monster code names its fields.
struct GroupDefinition {
    static constexpr std::size_t kSize = 35;
    std::array<std::uint8_t, kSize> bytes{};

    std::int16_t IntegerAt(std::size_t offset) const {
        return static_cast<std::int16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
    }
    std::int32_t LongAt(std::size_t offset) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(IntegerAt(offset) & 0xFFFF) |
                                         (static_cast<std::uint32_t>(IntegerAt(offset + 2) & 0xFFFF) << 16));
    }
    void SetIntegerAt(std::size_t offset, std::int16_t value) {
        bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
        bytes.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }
    void SetLongAt(std::size_t offset, std::int32_t value) {
        SetIntegerAt(offset, static_cast<std::int16_t>(value & 0xFFFF));
        SetIntegerAt(offset + 2, static_cast<std::int16_t>((value >> 16) & 0xFFFF));
    }

    // 1 or 2: the area has a description text; 4, 12: a sound on entering; 11: an info text.
    std::int16_t EventKind() const { return IntegerAt(12); }
    // The number of that text or sound.
    std::int16_t EventValue() const { return IntegerAt(14); }
    // The area's background sound, an index into the sound table; -1 none.
    std::int16_t BackgroundSound() const { return IntegerAt(20); }
};
template <class Io> void Transfer(Io& io, GroupDefinition& g) {
    for (auto& b : g.bytes)
        io.Byte(b);
}
// On file every definition is followed by its GroupValue (Integer).
inline constexpr std::size_t kGroupEntrySize = GroupDefinition::kSize + 2;

struct GroupCellEntry {
    std::int16_t column = 0, row = 0, level = 0;
};
template <class Io> void Transfer(Io& io, GroupCellEntry& e) {
    io.Integer(e.column);
    io.Integer(e.row);
    io.Integer(e.level);
}
inline constexpr std::size_t kGroupCellEntrySize = 6;

// Per group: where its cells begin in GroupCells and how many there are.
struct GroupCellRange {
    std::int32_t first = 0;
    std::int16_t count = 0;
};

} // namespace vx
