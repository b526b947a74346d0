/*
 * Lays out character data as a version text, a count, a slot table and then the records, each used
 * slot holding the file position of its record. Creation seals the empty layout only where no file
 * is present. The upgrade unseals the file, reads its version, rebuilds the data in memory when
 * that version is the old one, and seals with the same owner value. Conversion starts from the
 * same empty layout, appends records and patches the count and slots in place.
 */
#include "client/data/character_file_setup.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// Both offsets assume a version text of fixed length in front: a longer or shorter one would shift
// the count and the table. Offset 8 is position 21 because the data starts at position 13.
constexpr std::size_t kCountOffset = 8;  // data offset of the character count (position 21)
constexpr std::size_t kSlotsOffset = 10; // data offset of slot 1 (position 23)

// Stores the low byte first, so 4023 becomes B7 0F 00 00. The unsigned cast lets negative values
// shift as plain bits, and at() throws if the four bytes would pass the end of the data.
void PutLong(std::vector<std::uint8_t>& data, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        data.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

void PutInteger(std::vector<std::uint8_t>& data, std::size_t at, std::int16_t value) {
    for (std::size_t i = 0; i < 2; ++i)
        data.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> (8 * i));
}

// Needs a record of at least 32 bytes, as the name is read without a length check. A first byte of
// zero or thirty spaces counts as no name.
bool HasName(std::span<const std::uint8_t> record) {
    const std::string name(reinterpret_cast<const char*>(record.data() + kCharacterNameOffset),
                           kCharacterNameLength);
    return name[0] != '\0' && name.find_first_not_of(' ') != std::string::npos;
}

} // namespace

std::vector<std::uint8_t> EmptyCharacterFileData(const std::string& version) {
    RecordWriter writer;
    writer.CountedText(version);
    writer.Integer(0);
    for (int i = 0; i < kCharacterSlots; ++i)
        writer.Long(0);
    return writer.Take();
}

std::vector<std::uint8_t> ConvertCharacterFileData(std::span<const std::uint8_t> oldData) {
    auto reader = DataReader(oldData, kCharactersFile, "header");
    std::string version;
    std::int16_t oldCount = 0;
    reader.CountedText(version);
    reader.Integer(oldCount);
    std::vector<std::int32_t> slots(static_cast<std::size_t>(kCharacterSlots));
    for (auto& slot : slots)
        reader.Long(slot);

    auto data = EmptyCharacterFileData(kDataVersion);
    PutInteger(data, kCountOffset, oldCount);
    std::int16_t copied = 0;
    // Stops once as many records are copied as the old count names, so later slots are not
    // examined. Free and nameless slots do not use up that count.
    for (std::size_t i = 0; i < slots.size() && copied < oldCount; ++i) {
        if (slots[i] < 1) continue;
        const auto offset = static_cast<std::int64_t>(slots[i]) - SecuredDataStart;
        // The sums are 64-bit, so a huge slot value cannot wrap past the test. A slot from 1 to 12
        // gives a negative offset and is refused too. One bad slot ends the whole conversion.
        if (offset < 0 || offset + static_cast<std::int64_t>(kCharacterFileRecordSize) >
                              static_cast<std::int64_t>(oldData.size()))
            throw DataError(std::string(kCharactersFile) + ": slot " + std::to_string(i + 1) +
                            " points at position " + std::to_string(slots[i]) +
                            ", outside the file's records");
        const auto record = oldData.subspan(static_cast<std::size_t>(offset), kCharacterFileRecordSize);
        if (!HasName(record)) continue;
        // Taken before the insert, while the data size still marks where this record will begin.
        // With 4010 bytes of header and table the first record lies at 13 + 4010 = 4023, the
        // second at 4023 + 5785 = 9808.
        const auto position = static_cast<std::int32_t>(SecuredDataStart + data.size());
        data.insert(data.end(), record.begin(), record.end());
        PutLong(data, kSlotsOffset + 4 * static_cast<std::size_t>(copied), position);
        ++copied;
        PutInteger(data, kCountOffset, copied);
    }
    return data;
}

int sysCreateCharacterFile() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysCreateCharacterFile"), kInvalid, [] {
        const auto path = sysGetFileName(kCharactersFile);
        // An empty file left by an interrupted first write is made again.
        if (SecuredFilePresent(path)) return kDone;
        return WriteSecuredFile(path, EmptyCharacterFileData(kDataVersion),
                                SealKey{.owner = System().SystemOwnerValue});
    });
}

int sysFixCharacterFile() {
    return RunReported(StandardErrorText("modQVSystem", "sysFixCharacterFile"), kUnsealFailed, [] {
        const auto path = sysGetFileName(kCharactersFile);
        if (!SecuredFilePresent(path)) return kDone;
        const auto owner = System().SystemOwnerValue;
        DataFile file(path);
        if (!file.Unseal(owner)) {
            ReportError("QVCharGetList Decryption Failure!");
            return kUnsealFailed;
        }
        const auto data = file.Data();
        auto reader = DataReader(data, kCharactersFile, "version");
        std::string version;
        reader.CountedText(version);
        if (version == kOldCharacterVersion) {
            // The converted data replaces the file in one sealed write; a temporary copy
            // left by an older run is never relied on.
            const auto converted = ConvertCharacterFileData(data);
            const auto temp = sysGetFileName(kCharactersTempFile);
            if (vb::FileExists(temp)) vb::Kill(temp);
            file.SetData(converted);
        }
        // Reached for current files as well as converted ones. An error during conversion leaves
        // before this step, so partly converted data is never sealed.
        if (!file.Seal(owner)) return kSealFailed;
        file.Close();
        return kInvalid; // examined
    });
}

} // namespace vx
