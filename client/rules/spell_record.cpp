/*
 * Converts a spell between the data layer's name and raw bytes and the record with named fields.
 * Both directions run the same TransferSpellFields list, so a change to that list alters reading
 * and writing together.
 */
#include "client/rules/spell_record.hpp"

#include <algorithm>
#include <vector>

#include "client/rules/table_lookups.hpp"

namespace vx {

SpellRecord SpellRecordOf(const SpellTableEntry& entry) {
    RecordReader reader(entry.Numeric, RecordContext{"VEXMORSpells.VXD", entry.Name, 0});
    SpellRecord record;
    record.Name = entry.Name;
    TransferSpellFields(reader, record);
    return record;
}

SpellTableEntry ToSpellTableEntry(const SpellRecord& record) {
    // The field list takes a non-const record.
    SpellRecord copy = record;
    std::vector<std::uint8_t> bytes;
    RecordWriter writer(bytes);
    TransferSpellFields(writer, copy);
    SpellTableEntry entry;
    entry.Name = record.Name;
    std::copy_n(bytes.begin(), std::min(bytes.size(), entry.Numeric.size()), entry.Numeric.begin());
    return entry;
}

SpellRecord SpellAt(int row) {
    return SpellRecordOf(SpellRow(row));
}

} // namespace vx
