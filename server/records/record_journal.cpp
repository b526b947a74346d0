/*
 * Keeps an append-only log beside a record file, so that a new record can reach the disk without
 * that file being rewritten. JournalRecord frames an entry and queues it in memory under the
 * journal's path; a commit appends the queue after the last whole entry and syncs it. At start-up
 * ReplayJournal hands the entries back in order, and once the record file itself has been saved,
 * ResetJournal empties the log. Queues and known ends live in one shared map, so an end stays
 * right only while these functions alone write the journal.
 */
#include "server/records/record_journal.hpp"

#include "server/shell/server_logs.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/owner_only_file.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <map>

namespace vx::server {
namespace {

constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kCommitPlace = "modMonitoring:CommitJournals";
// The head of an entry: the payload's length and its check value.
constexpr std::size_t kEntryHead = 2 * kLongSize;
// No record comes near this; a longer length is damage, not a record.
constexpr std::uint32_t kMostEntryBytes = 16u * 1024 * 1024;

struct JournalFile {
    // Encoded entries not yet on disk.
    std::vector<std::uint8_t> waiting;
    // Where the whole entries on disk end; unknown (-1) until the journal was read.
    std::int64_t end = -1;
};

struct JournalState {
    // By the journal's path.
    std::map<std::string, JournalFile> files;
    // Means something only while an entry waits; JournalsPendingSince answers 0 otherwise.
    double pendingSince = 0;
};
JournalState& Journals() {
    static JournalState state;
    return state;
}
void ResetJournals() {
    Journals() = JournalState{};
}

// FNV-1a: a stopped write leaves zeros or a cut payload, which this tells from a whole one.
std::uint32_t CheckValue(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The caller makes sure that four bytes lie at `at`. Each byte is widened to unsigned before
    // its shift, so a high byte of 128 or more cannot run into a sign bit; the bytes 5, 1, 0, 0
    // give 261.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    if (!vb::FileExists(path)) return {};
    vb::FileNumber file(path);
    return vb::ReadAllBytes(file.get());
}

// Where the whole entries on disk end: read once, then followed by each commit.
std::int64_t KnownEnd(const std::string& path, JournalFile& journal) {
    // A missing journal decodes to an end of 0, so its first commit starts the file.
    if (journal.end < 0) journal.end = static_cast<std::int64_t>(DecodeJournal(ReadBytes(path)).end);
    return journal.end;
}

} // namespace

std::string JournalPath(const std::string& fileName, RecordFolder folder) {
    const std::string path = ServerRecordPath(fileName, folder);
    return path.empty() ? path : path + kJournalSuffix;
}

std::vector<std::uint8_t> EncodeJournalEntry(const JournalEntry& entry) {
    std::vector<std::uint8_t> payload;
    payload.reserve(entry.fields.size() + 1);
    payload.push_back(entry.kind);
    payload.insert(payload.end(), entry.fields.begin(), entry.fields.end());
    RecordWriter writer;
    // Both numbers are written as signed longs and read back as unsigned with the same bits. The
    // length counts the kind byte: three field bytes give a length of 4 and an entry of 12 bytes.
    writer.Long(static_cast<std::int32_t>(payload.size()));
    writer.Long(static_cast<std::int32_t>(CheckValue(payload)));
    std::vector<std::uint8_t> bytes = writer.Take();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

JournalContent DecodeJournal(std::span<const std::uint8_t> bytes) {
    JournalContent content;
    std::size_t at = 0;
    while (bytes.size() - at >= kEntryHead) {
        const std::uint32_t length = LittleEndian32(bytes, at);
        // Zero is refused because a payload has at least its kind byte, which is read below. The
        // loop's condition has shown that the head is there, so the subtraction cannot wrap: with
        // 20 bytes left, a length of 12 passes and 13 ends the reading.
        if (length == 0 || length > kMostEntryBytes || length > bytes.size() - at - kEntryHead) break;
        const auto payload = bytes.subspan(at + kEntryHead, length);
        if (CheckValue(payload) != LittleEndian32(bytes, at + kLongSize)) break;
        content.entries.push_back(JournalEntry{payload[0], {payload.begin() + 1, payload.end()}});
        at += kEntryHead + length;
    }
    content.end = at;
    return content;
}

std::vector<JournalEntry> ReadJournal(const std::string& fileName, RecordFolder folder) {
    const std::string path = JournalPath(fileName, folder);
    if (path.empty()) return {};
    return AnswerOrShowError("modMonitoring:ReadJournal", std::vector<JournalEntry>{}, [&] {
        JournalContent content = DecodeJournal(ReadBytes(path));
        // Remembering the end here spares the next commit a second read of the file and makes it
        // start where a torn tail begins.
        Journals().files[path].end = static_cast<std::int64_t>(content.end);
        return std::move(content.entries);
    });
}

void ReplayJournal(const std::string& fileName, RecordFolder folder, const std::string& place,
                   const std::function<void(const JournalEntry&)>& apply) {
    for (const JournalEntry& entry : ReadJournal(fileName, folder)) {
        try {
            apply(entry);
        } catch (const std::exception& error) {
            ShowError(ServerErrorText(vb::RuntimeError(5, error.what()), place));
            return;
        }
    }
}

void JournalRecord(const std::string& fileName, RecordFolder folder, std::uint8_t kind,
                   std::vector<std::uint8_t> fields) {
    const std::string path = JournalPath(fileName, folder);
    // Without a folder there is no record file either: the save reports that.
    if (path.empty()) return;
    auto& state = Journals();
    // Asked before the entry is added: afterwards something would be waiting in any case, and the
    // time would not be set.
    if (!JournalsPending()) state.pendingSince = vb::MonotonicSeconds();
    const std::vector<std::uint8_t> bytes = EncodeJournalEntry(JournalEntry{kind, std::move(fields)});
    auto& waiting = state.files[path].waiting;
    waiting.insert(waiting.end(), bytes.begin(), bytes.end());
}

bool JournalsPending() {
    for (const auto& [path, journal] : Journals().files)
        if (!journal.waiting.empty()) return true;
    return false;
}

double JournalsPendingSince() {
    return JournalsPending() ? Journals().pendingSince : 0;
}

namespace {

bool Commit(const std::string& path, JournalFile& journal) {
    if (journal.waiting.empty()) return true;
    const bool written = AnswerOrShowError(kCommitPlace, false, [&] {
        const std::int64_t end = KnownEnd(path, journal);
        vb::AppendAndSync(path, end, journal.waiting);
        // The end moves only after the append has returned, so after a failure the next commit
        // starts at the same offset.
        journal.end = end + static_cast<std::int64_t>(journal.waiting.size());
        return true;
    });
    // What could not be written does not wait either: its records are in memory, and the next
    // save writes them.
    journal.waiting.clear();
    return written;
}

} // namespace

bool CommitJournals() {
    bool written = true;
    // Commit stands before the && so that a failure in one journal does not keep the later ones
    // from being written.
    for (auto& [path, journal] : Journals().files)
        written = Commit(path, journal) && written;
    Journals().pendingSince = 0;
    return written;
}

bool CommitJournal(const std::string& fileName, RecordFolder folder) {
    const std::string path = JournalPath(fileName, folder);
    if (path.empty()) return true;
    const bool written = Commit(path, Journals().files[path]);
    // Another journal may still have entries waiting, and then their time must stay.
    if (!JournalsPending()) Journals().pendingSince = 0;
    return written;
}

bool ResetJournal(const std::string& fileName, RecordFolder folder, const std::string& place) {
    const std::string path = JournalPath(fileName, folder);
    if (path.empty()) return true;
    JournalFile& journal = Journals().files[path];
    // Call this only after the record file has been written: the waiting entries are dropped even
    // when cutting the journal fails.
    journal.waiting.clear();
    return AnswerOrShowError(place, false, [&] {
        if (vb::FileExists(path)) vb::AppendAndSync(path, 0, {});
        journal.end = 0;
        return true;
    });
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server record journals", server::ResetJournals)
} // namespace vx
