#include "client/rules/race_guild_records.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::int16_t GuildRecord::DataBlockInteger(std::size_t fileOffset) const {
    if (fileOffset < kGuildDataBlockOffset || fileOffset + 2 > kGuildDataBlockOffset + DataBlock.size())
        vb::Raise(vb::ErrSubscript);
    const std::size_t at = fileOffset - kGuildDataBlockOffset;
    return static_cast<std::int16_t>(DataBlock[at] | (DataBlock[at + 1] << 8));
}

RaceRecord RaceFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    RecordReader reader(fields, {"VEXMORData.VXD", "race " + name, 0});
    RaceRecord race;
    race.Name = name;
    TransferRaceFields(reader, race);
    return race;
}

GuildRecord GuildFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    RecordReader reader(fields, {"VEXMORData.VXD", "guild " + name, 0});
    GuildRecord guild;
    guild.Name = name;
    TransferGuildFields(reader, guild);
    return guild;
}

} // namespace vx
