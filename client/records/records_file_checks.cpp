/*
 * Judges a records file by running its reader and turning what that throws into a line of text.
 * RecordsFileProblem picks the check by name: plain files are parsed directly, sealed ones go
 * through CheckSecured, and either news file starts the joint check of both. The parsed data is
 * dropped; what counts is whether the parsing gets through.
 */
#include "client/records/records_file_checks.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/record_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/story_news.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <functional>
#include <span>

namespace vx {
namespace {

constexpr std::size_t kHallFileRecords = 12;
constexpr std::size_t kHallFileRecordSize = 42;
constexpr const char* kBountyIndexName = "VEXMORBountyIndex.VXD";

// Case is ignored, so a name spelled in other capitals still picks its check.
bool Is(const std::string& name, const char* file) {
    return vb::UCase(name) == vb::UCase(file);
}

// Every position of the index begins an entry of the news file.
void CheckNews() {
    // Each reader checks its own file's counts and lengths, which leaves the link between the two.
    // Both sides count positions from 1 and compare directly. A news entry that no position names
    // passes.
    const auto news = ReadNewsFile(ReadPlainRecordFile(sysGetFileName(kNewsFile)));
    const auto positions = ReadNewsIndex(ReadPlainRecordFile(sysGetFileName(kNewsIndexFile)));
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (std::none_of(news.begin(), news.end(),
                         [&](const NewsFileEntry& e) { return e.Position == positions[i]; }))
            throw DataError(std::string(kNewsIndexFile) + ": news entry " + std::to_string(i + 1) +
                            " at position " + std::to_string(positions[i]) + " begins no entry of " +
                            kNewsFile);
}

void CheckSecured(const std::string& name, const std::function<void(std::span<const std::uint8_t>)>& parse) {
    const auto path = sysGetFileName(name);
    // A failure told by the return value is made into an exception here, so it leaves the same way
    // as one thrown while parsing.
    if (ReadSecuredFile(path, parse) != kDone) throw DataError(name + ": the file fails its check");
}

} // namespace

std::string RecordsFileProblem(const std::string& name) {
    // This tests the named file alone. If the other news file is missing, it reads as empty, so an
    // index with entries but no news file fails the joint check.
    if (!vb::FileExists(sysGetFileName(name))) return {};
    try {
        if (Is(name, kNewsFile) || Is(name, kNewsIndexFile)) {
            CheckNews();
        } else if (Is(name, kGuildLogFile)) {
            ReadGuildLogFile(ReadPlainRecordFile(sysGetFileName(kGuildLogFile)));
        } else if (Is(name, kBountyIndexName)) {
            if (ReadPlainRecordFile(sysGetFileName(kBountyIndexName)).size() % 2 != 0)
                throw DataError(std::string(kBountyIndexName) +
                                ": an index of Integers holds an odd number of bytes");
        } else if (Is(name, kStoryIndexFileName)) {
            CheckSecured(name, [](std::span<const std::uint8_t> data) { ReadStoryIndexData(data); });
        } else if (Is(name, kHallOfRecordsFile)) {
            CheckSecured(name, [&](std::span<const std::uint8_t> data) {
                // This is a minimum: 12 records of 42 bytes make 504, so 503 bytes fail and longer
                // data passes.
                if (data.size() < kHallFileRecords * kHallFileRecordSize)
                    throw DataError(name + ": " + std::to_string(data.size()) + " bytes hold fewer than " +
                                    std::to_string(kHallFileRecords) + " records");
            });
        }
    } catch (const DataError& error) {
        return error.what();
    } catch (const vb::RuntimeError& error) {
        // The DataError texts built here carry the file's name already; a runtime error's
        // description gets it put in front.
        return name + ": " + error.description();
    }
    return {};
}

} // namespace vx
