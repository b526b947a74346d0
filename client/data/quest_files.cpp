/*
 * Loads the storyline, quest and bounty files into the shared tables and builds the bytes of the
 * same three files. Each loader parses into a local vector and moves it into its table as the last
 * step, so a DataError on the way leaves that table as it was. Writers and loaders must agree on
 * how offsets count: those of missions and quests count from 1 at the start of the data, while the
 * first bounty template is named by a file position.
 */
#include "client/data/quest_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// The least bytes counted for one mission, 18 + 16 = 34. It serves only to bound the mission
// count.
constexpr std::size_t kMinStorySize = 9 * 2 + 4 * 4;

// Refuses a count below 0 and one that cannot fit in the bytes that follow.
void CheckTableCount(RecordReader& reader, std::int64_t count, std::size_t entrySize, const char* what) {
    // The division rounds down: 100 bytes left at 38 bytes an entry allow a count of 0 to 2.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / entrySize), what);
}

// Overwrites four bytes already in the data, low byte first as RecordReader::Long expects. The
// space must exist beforehand, or at() throws.
template <class T> void PutLongAt(std::vector<std::uint8_t>& data, std::size_t at, T value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        data.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

int sysLoadStorylineInfo() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadStorylineInfo"), kInvalid, [] {
        const auto path = sysGetFileName(kStorylineFile);
        if (!vb::FileExists(path)) {
            // A missing file does replace the table, with one default mission, and still returns
            // kInvalid.
            Tables().StoryTable.assign(1, StoryRecord{});
            return kInvalid;
        }
        return ReadSecuredFile(path, [](std::span<const std::uint8_t> data) {
            auto header = DataReader(data, kStorylineFile);
            std::int16_t count = 0;
            header.Integer(count);
            CheckTableCount(header, count, 4 + kMinStorySize, "mission count");
            std::vector<StoryRecord> missions(static_cast<std::size_t>(count));
            for (std::int16_t i = 0; i < count; ++i) {
                std::int32_t offset = 0;
                header.SetRecord("offset of mission " + std::to_string(i));
                header.Long(offset);
                // Offsets count from 1, hence the minus 1: in a file of one mission the offset is
                // 7 and the record starts 6 bytes into the data. Each mission gets its own reader,
                // so records need not lie in order.
                auto reader = DataReaderAt(data, SecuredDataStart - 1LL + offset, kStorylineFile,
                                           "mission " + std::to_string(i));
                Transfer(reader, missions[static_cast<std::size_t>(i)]);
            }
            Tables().StoryTable = std::move(missions);
        });
    });
}

int sysLoadQuestInfo() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadQuestInfo"), kInvalid, [] {
        return ReadSecuredFile(sysGetFileName(kQuestDataFile), [](std::span<const std::uint8_t> data) {
            auto header = DataReader(data, kQuestDataFile);
            std::int16_t spare = 0, count = 0;
            std::int32_t offset = 0;
            header.Integer(spare);
            header.Integer(count);
            header.Long(offset);
            // Only the first quest has an offset; the others follow it back to back.
            auto reader = DataReaderAt(data, SecuredDataStart - 1LL + offset, kQuestDataFile, "quest 0");
            CheckTableCount(reader, count, kQuestRecordSize, "quest count");
            std::vector<QuestRecord> quests(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < quests.size(); ++i) {
                reader.SetRecord("quest " + std::to_string(i));
                Transfer(reader, quests[i]);
            }
            Tables().QuestTable = std::move(quests);
        });
    });
}

int sysLoadBountyInfo() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadBountyInfo"), kInvalid, [] {
        return ReadSecuredFile(sysGetFileName(kBountyDataFile), [](std::span<const std::uint8_t> data) {
            auto header = DataReader(data, kBountyDataFile);
            std::int16_t count = 0;
            header.Integer(count);
            // Returns before the position is read, so data holding nothing but a zero count is
            // accepted.
            if (count == 0) return;
            std::int32_t position = 0;
            header.Long(position);
            // This is already a file position, so SecuredDataStart - 1 is not added. The offsets
            // per template are not used here; templates are read one after another.
            auto reader = DataReaderAt(data, position, kBountyDataFile, "template 0");
            CheckTableCount(reader, count, kBountyTemplateSize, "template count");
            std::vector<BountyTemplate> templates(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < templates.size(); ++i) {
                reader.SetRecord("template " + std::to_string(i));
                Transfer(reader, templates[i]);
            }
            Tables().BountyTemplateTable = std::move(templates);
        });
    });
}

std::vector<std::uint8_t> WriteStorylineData(std::vector<StoryRecord> missions) {
    RecordWriter writer;
    writer.Integer(static_cast<std::int16_t>(missions.size()));
    for (std::size_t i = 0; i < missions.size(); ++i)
        writer.Long(0);
    auto data = writer.Take();
    for (std::size_t i = 0; i < missions.size(); ++i) {
        // The size before the record is appended is where the mission starts. With two missions
        // the table ends after 10 bytes, so mission 0 gets offset 11.
        PutLongAt(data, 2 + 4 * i, data.size() + 1);
        RecordWriter record(data);
        Transfer(record, missions[i]);
    }
    return data;
}

std::vector<std::uint8_t> WriteQuestData(std::vector<QuestRecord> quests, std::int16_t spare) {
    RecordWriter writer;
    writer.Integer(spare);
    writer.Integer(static_cast<std::int16_t>(quests.size()));
    writer.Long(9); // the first quest follows the 8-byte header
    for (auto& quest : quests)
        Transfer(writer, quest);
    return writer.Take();
}

std::vector<std::uint8_t> WriteBountyData(std::vector<BountyTemplate> templates) {
    RecordWriter writer;
    const auto count = templates.size();
    // With two templates this is 2 + 4 + 8 = 14, and the offsets written below are 15 and 15 +
    // kBountyTemplateSize.
    const std::size_t first = 2 + 4 + 4 * count; // data offset of template 0
    writer.Integer(static_cast<std::int16_t>(count));
    writer.Long(static_cast<std::int32_t>(SecuredDataStart + first)); // a file position
    for (std::size_t i = 0; i < count; ++i)
        writer.Long(
            static_cast<std::int32_t>(first + kBountyTemplateSize * i + 1)); // offsets from the data's start
    for (auto& t : templates)
        Transfer(writer, t);
    return writer.Take();
}

} // namespace vx
