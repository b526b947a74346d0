// Small sample tables of a game system, made with the record accessors.
#pragma once

#include "client/data/game_tables.hpp"

#include <string>

namespace vxtest {

// Numeric fields are written by their offsets in the record, so a sample holds the same bytes that
// a table file would carry. Fields without a parameter keep the entry's defaults.
inline vx::ItemTableEntry Item(const std::string& name, std::int16_t number, std::int32_t price,
                               std::int16_t level, std::int32_t alignmentMask = 1, std::int16_t cursed = 0) {
    vx::ItemTableEntry item;
    item.Name = name;
    item.SetIntegerAt(vx::ItemTableEntry::kNumber, number);
    item.SetLongAt(vx::ItemTableEntry::kPrice, price);
    item.SetIntegerAt(vx::ItemTableEntry::kLevel, level);
    item.SetLongAt(vx::ItemTableEntry::kAlignmentMask, alignmentMask);
    item.SetIntegerAt(vx::ItemTableEntry::kCursed, cursed);
    item.SetByteAt(303, 0xA5); // the last numeric byte travels too
    return item;
}

inline vx::MonsterTableEntry Monster(const std::string& name, std::int16_t id, std::uint8_t grade,
                                     std::int16_t frequency, std::uint8_t alignment = 0) {
    vx::MonsterTableEntry m;
    m.Name = name;
    m.SetIntegerAt(vx::MonsterTableEntry::kId, id);
    m.SetByteAt(vx::MonsterTableEntry::kGrade, grade);
    m.SetIntegerAt(vx::MonsterTableEntry::kFrequency, frequency);
    m.SetByteAt(vx::MonsterTableEntry::kAlignment, alignment);
    // A nonzero byte this far into the record reveals a save or load that stops short.
    m.SetByteAt(331, 0x5A);
    return m;
}

// Gives each guild its own pair of numbers, so mixed-up guilds or columns show. With base 10,
// guild 2 gets level 12 and value -12. The base plus the last guild index must fit in 16 bits.
inline vx::SpellTableEntry Spell(const std::string& name, std::int16_t base) {
    vx::SpellTableEntry s;
    s.Name = name;
    for (std::size_t g = 0; g < vx::SpellTableEntry::kGuildCount; ++g) {
        s.SetGuildLevel(g, static_cast<std::int16_t>(base + g));
        // The index is narrowed first to keep the subtraction signed; size_t would turn it
        // unsigned.
        s.SetGuildValue(g, static_cast<std::int16_t>(-base - static_cast<std::int16_t>(g)));
    }
    return s;
}

inline vx::ItemTables Items(std::vector<vx::ItemTableEntry> entries, std::int16_t stamp = 77) {
    vx::ItemTables t;
    t.ItemFileStamp = stamp;
    // The count is taken before the move empties the source, and it leaves out the blank entry
    // added below: three items give a count of 3 and a table of 4.
    t.ItemCount = static_cast<std::int16_t>(entries.size());
    t.ItemTable = std::move(entries);
    t.ItemTable.emplace_back();
    return t;
}

inline vx::MonsterTables Monsters(std::vector<vx::MonsterTableEntry> entries, std::int16_t stamp = 88) {
    vx::MonsterTables t;
    t.MonsterFileStamp = stamp;
    t.MonsterCount = static_cast<std::int16_t>(entries.size());
    t.MonsterTable = std::move(entries);
    // The blank entry is again outside the count, so loops must stop at MonsterCount, not at the
    // table's size.
    t.MonsterTable.emplace_back();
    return t;
}

// Built like the other two tables, with one blank entry past the count, but without a file stamp.
inline vx::SpellTables Spells(std::vector<vx::SpellTableEntry> entries) {
    vx::SpellTables t;
    t.SpellCount = static_cast<std::int16_t>(entries.size());
    t.SpellTable = std::move(entries);
    t.SpellTable.emplace_back();
    return t;
}

} // namespace vxtest
