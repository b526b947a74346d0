/*
 * Turns the name and packed field block of a race or guild into its record, and reads single
 * integers out of a guild's raw data block.
 */
#include "client/rules/race_guild_records.hpp"

#include "client/rules/record_forms.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::int16_t GuildRecord::DataBlockInteger(std::size_t fileOffset) const {
    // Both bytes must lie in the block: offset 264 is the last accepted, as 264 + 2 equals 74 +
    // 192.
    if (fileOffset < kGuildDataBlockOffset || fileOffset + 2 > kGuildDataBlockOffset + DataBlock.size())
        vb::Raise(vb::ErrSubscript);
    const std::size_t at = fileOffset - kGuildDataBlockOffset;
    // Low byte first and signed, so FF FF reads as -1.
    return static_cast<std::int16_t>(DataBlock[at] | (DataBlock[at + 1] << 8));
}

RaceRecord RaceFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    return FromNamedFields<RaceRecord>(name, fields, "VEXMORData.VXD", [](RecordReader& r, RaceRecord& race) {
        TransferRaceFields(r, race);
    });
}

GuildRecord GuildFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    return FromNamedFields<GuildRecord>(
        name, fields, "VEXMORData.VXD",
        [](RecordReader& r, GuildRecord& guild) { TransferGuildFields(r, guild); });
}

} // namespace vx
