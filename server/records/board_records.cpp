/*
 * Keeps the transfers, monitored chat lines and guild log entries the server records, and carries
 * them between memory, their journals and their files. A new record is journalled first and then
 * put in the shared BoardRecords() state. Transfers and chat lines wait there until a save appends
 * them behind the records already on disk, while the guild log is held whole and rewritten whole.
 * Start-up reads the guild log and replays the journals, so that what the last save did not finish
 * is there again. The billboard's two files are only passed on to their own reads and writes.
 */
#include "server/records/board_records.hpp"

#include "server/records/billboard_records.hpp"
#include "server/records/record_files.hpp"
#include "server/records/record_journal.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/owner_only_file.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <limits>

namespace vx::server {
namespace {

constexpr const char* kUnknown = "<unknown>";
constexpr const char* kStore = "STORE";
// Guild log ids are drawn up to this.
constexpr double kGuildLogIdRange = 1566453432.0;
// The least bytes a guild log entry takes: five text lengths, the id and the guild.
constexpr std::size_t kGuildLogEntryBytes = 5 * kLongSize + kLongSize + kIntegerSize;

// The file's order of a transfer's texts.
template <class Io, class Transfer> void TransferTransaction(Io& io, Transfer& t) {
    // Io is a RecordReader or a RecordWriter, so one list of fields serves reading and writing and
    // the two cannot drift apart. The files and the journal entries both use this order; moving a
    // line makes those already on disk unreadable or swaps their texts.
    io.LongCountedText(t.Description);
    io.LongCountedText(t.DestCharName);
    io.LongCountedText(t.DestQVUID);
    io.LongCountedText(t.DestName);
    io.LongCountedText(t.SourceCharName);
    io.LongCountedText(t.SourceQVUID);
    io.LongCountedText(t.SourceName);
    io.LongCountedText(t.Time);
}

// Used for the chat file and for its journal entries alike, so the order of these five texts is
// fixed by what is already on disk.
template <class Io, class Message> void TransferMessage(Io& io, Message& m) {
    io.LongCountedText(m.CharacterName);
    io.LongCountedText(m.QVUID);
    io.LongCountedText(m.Message);
    io.LongCountedText(m.Time);
    io.LongCountedText(m.UserName);
}

// Five counted texts come first, then the id and the guild in fixed sizes. kGuildLogEntryBytes is
// reckoned from this list and must change with it.
template <class Io, class Entry> void TransferGuildLogEntry(Io& io, Entry& e) {
    io.LongCountedText(e.CharName);
    io.LongCountedText(e.UserName);
    io.LongCountedText(e.LogEntry);
    io.LongCountedText(e.Time);
    io.LongCountedText(e.QVUID);
    io.Long(e.EntryID);
    io.Integer(e.Guild);
}

// What the journals of these files hold. A transfer or chat line is journalled as it is
// recorded; before its save appends the waiting records, the count the file will have after
// them is journalled too, so a replay can tell whether that append finished.
enum BoardJournal : std::uint8_t {
    // The numbers 1 to 4 are stored in the journals, so a new kind goes at the end; renumbering
    // would misread a journal left by an earlier run. The append files' journals hold kinds 1 and
    // 2, the guild log's 3 and 4.
    kRecordAdded = 1,
    kAppendedUpTo,
    kGuildLogAdded,
    kGuildLogCleared,
};

// Writes the record with the same field order as its file. The callers do this before they add the
// record to memory, so nothing is held that the journal was not given first.
template <class Record, class Transfer>
void JournalAddedRecord(const char* fileName, std::uint8_t kind, const Record& record, Transfer transfer) {
    RecordWriter writer;
    transfer(writer, record);
    JournalRecord(fileName, RecordFolder::System, kind, writer.Take());
}

// The count at the head of an append file; 0 when it is missing or shorter than a count.
std::int64_t AppendedCount(const std::string& path) {
    if (path.empty() || !vb::FileExists(path)) return 0;
    vb::FileNumber file(path);
    // File positions count from 1 here, as in Visual Basic, so 1 is the first byte.
    return vb::Lof(file.get()) >= static_cast<std::int64_t>(kLongSize) ? vb::GetLong(file.get(), 1) : 0;
}

// The journalled records that the append file does not hold: those after the last append that
// reached its count.
template <class Record, class Transfer>
void ReplayAppended(const char* fileName, const char* place, vb::Collection<Record>& waiting,
                    Transfer transfer) {
    // If the count cannot be read, the error is shown and 0 stands in. No mark above 0 is then
    // reached and the journalled records all wait again: they may be appended twice, but are not
    // lost.
    const std::int64_t count =
        AnswerOrShowError(place, std::int64_t{0}, [&] { return AppendedCount(ServerRecordPath(fileName)); });
    std::vector<Record> records;
    ReplayJournal(fileName, RecordFolder::System, place, [&](const JournalEntry& entry) {
        if (entry.kind == kAppendedUpTo) {
            std::int32_t upTo = 0;
            ReadJournalFields(entry, fileName, [&](RecordReader& r) { r.Long(upTo); });
            // The append behind this mark finished, so the records before it are in the file.
            // Example: the file held 10, two records were journalled, then the mark 12, then one
            // more record. With a count of 12 only the last one waits; with 10 all three do. A
            // count above the mark means a later append finished too.
            if (count >= upTo) records.clear();
            return;
        }
        if (entry.kind != kRecordAdded) throw DataError("a journal entry of an unknown kind");
        Record record;
        ReadJournalFields(entry, fileName, [&](RecordReader& r) { transfer(r, record); });
        records.push_back(std::move(record));
    });
    // Added only after the whole replay, because a later mark can still drop records gathered
    // earlier. The collection is not emptied first.
    for (Record& record : records)
        waiting.Add(std::move(record));
}

// An append file's content: the count, then the records.
template <class Range, class Transfer>
std::vector<std::uint8_t> EncodeAppended(Range&& records, std::size_t count, Transfer transfer) {
    // The count is passed in because the range may be a span or a collection, which give their
    // sizes differently.
    RecordWriter writer;
    writer.Long(static_cast<std::int32_t>(count));
    for (const auto& record : records)
        transfer(writer, record);
    return writer.Take();
}

// The counted records that are whole, and the offset after the last of them. A file too short
// for its count holds no record yet.
template <class Record, class Transfer>
std::vector<Record> DecodeAppended(std::span<const std::uint8_t> bytes, const char* fileName,
                                   Transfer transfer, std::size_t& end) {
    std::vector<Record> records;
    end = 0;
    // An end of 0 tells AppendWaiting that there is not even a count to keep, so it starts the
    // file anew from its first byte.
    if (bytes.size() < kLongSize) return records;
    RecordReader reader(bytes, RecordContext{fileName, "count", 0});
    std::int32_t count = 0;
    reader.Long(count);
    // This failure lies outside the loop's catch and reaches the caller: a negative count means a
    // damaged head, not a stopped append.
    if (count < 0) reader.Fail("a negative record count");
    end = reader.offset();
    for (std::int32_t i = 0; i < count; ++i) {
        reader.SetRecord("record " + std::to_string(i + 1));
        Record record;
        try {
            transfer(reader, record);
        } catch (const DataError&) {
            // Example: a count of 5 with three whole records and part of a fourth gives three
            // records, and `end` lies just behind the third, where the next append writes.
            break; // an append that was stopped: its records were never counted whole
        }
        records.push_back(std::move(record));
        // Moved only once a record is whole, so that a partly read one is not counted in.
        end = reader.offset();
    }
    return records;
}

// Appends the waiting records to the file of the game system's folder, and they stop waiting.
// A file whose head cannot be read is set aside and a new one begun.
template <class Record, class Encode, class Decode>
bool AppendWaiting(const char* fileName, const std::string& place, vb::Collection<Record>& waiting,
                   Encode encode, Decode decode) {
    // An error raised inside is shown and answered with false. The waiting records are emptied
    // only after the append, so a failed save leaves them for the next one.
    return AnswerOrShowError(place, false, [&] {
        const std::string path = ServerRecordPath(fileName);
        if (path.empty())
            vb::Raise(vb::ErrPathNotFound, std::string("No game system folder for ") + fileName);
        std::size_t end = 0;
        std::int64_t count = 0;
        auto& ends = BoardRecords().appendEnds;
        if (vb::FileExists(path)) {
            vb::FileNumber file(path);
            const auto last = ends.find(path);
            // When length and count are still those this run left behind, the end is known and the
            // file need not be decoded again. If either differs, the file is read whole to find
            // the end of its last whole record.
            if (last != ends.end() && vb::Lof(file.get()) == last->second.size &&
                vb::GetLong(file.get(), 1) == last->second.count) {
                end = static_cast<std::size_t>(last->second.size);
                count = last->second.count;
            } else {
                const std::vector<std::uint8_t> bytes = vb::ReadAllBytes(file.get());
                // Closed before the catch below may rename the file, which an open handle can
                // prevent.
                file.Close();
                try {
                    // The number of whole records counts here, not the number in the head, so a
                    // head that promises more is put right by the new total.
                    count = static_cast<std::int64_t>(decode(bytes, end).size());
                } catch (const DataError& error) {
                    ShowError(ServerErrorText(vb::RuntimeError(5, error.what()), place));
                    vb::NameReplacing(path, path + ".corrupt");
                    AddProcess(std::string(fileName) + " is damaged: it was set aside as " + fileName +
                               ".corrupt");
                    end = 0;
                    count = 0;
                }
            }
        }
        // Example: 3 records on disk and 2 waiting make 5. The sum is taken in 64 bits and
        // checked, because the file's count is a 32-bit number.
        const std::int64_t total = count + waiting.Count();
        if (total > std::numeric_limits<std::int32_t>::max()) vb::Raise(vb::ErrOverflow);
        // The encoded bytes begin with a count of the waiting records alone, 2 in that example,
        // which must not land in the middle of the file.
        std::vector<std::uint8_t> tail = encode(waiting);
        // Behind the old records the new ones go without a count of their own; a new file's
        // count says 0 until its records are down.
        if (end > 0)
            tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(kLongSize));
        else
            std::fill(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(kLongSize), std::uint8_t{0});
        RecordWriter head;
        head.Long(static_cast<std::int32_t>(total));
        JournalRecord(fileName, RecordFolder::System, kAppendedUpTo, head.bytes());
        // The mark must be committed before the file is touched. Without it, a stop between the
        // append and the journal's reset would let the replay take records already in the file as
        // still waiting, and the next save would append them again.
        if (!CommitJournal(fileName, RecordFolder::System)) return false;
        // Forgotten until the append is through: if that raises, the next save decodes the file
        // instead of relying on an end that may no longer hold.
        ends.erase(path);
        vb::AppendAndSync(path, static_cast<std::int64_t>(end), tail, head.Take());
        // With an end of 200 and a tail of 80 bytes the file now ends at 280. For a new file the
        // end is 0 and the tail still has its count in front, so the sum is again the whole
        // length.
        ends[path] =
            AppendEnd{static_cast<std::int64_t>(end + tail.size()), static_cast<std::int32_t>(total)};
        waiting = {};
        // The answer is not needed. If the journal stays, its mark equals the file's count and the
        // replay drops the records just appended.
        ResetJournal(fileName, RecordFolder::System, place);
        return true;
    });
}

// Adds the file's records to `into`; a missing file adds nothing.
template <class Record, class Decode>
bool ReadAppended(const char* fileName, const std::string& place, vb::Collection<Record>& into,
                  Decode decode) {
    const std::string path = ServerRecordPath(fileName);
    if (path.empty() || !vb::FileExists(path)) return false;
    return AnswerOrShowError(place, false, [&] {
        std::vector<std::uint8_t> bytes;
        {
            // The inner block closes the file before decoding starts.
            vb::FileNumber file(path);
            bytes = vb::ReadAllBytes(file.get());
        }
        std::size_t end = 0;
        std::vector<Record> records;
        try {
            records = decode(bytes, end);
        } catch (const DataError& error) {
            // Damage is passed on as runtime error 5, with the decoder's text, to be shown under
            // `place`. Nothing has been added to `into` by then.
            vb::Raise(5, error.what());
        }
        for (Record& record : records)
            into.Add(std::move(record));
        return true;
    });
}

WriteResult ResultOf(bool written) {
    return written ? WriteResult::Written : WriteResult::Failed;
}

} // namespace

BoardRecordsState& BoardRecords() {
    static BoardRecordsState state;
    return state;
}

// Drops the waiting records, the guild log and the remembered append ends from memory; the files
// and journals on disk are not touched.
void ResetBoardRecords() {
    BoardRecords() = BoardRecordsState{};
}

// Both names carry the placeholder and the installation id stays empty, as it does for the store
// below.
RecordParty UnknownParty() {
    return RecordParty{kUnknown, kUnknown, ""};
}

RecordParty StoreParty() {
    return RecordParty{kStore, kStore, ""};
}

std::string RecordTimeNow() {
    return vb::DateText(vb::Now());
}

void RecordTransfer(const RecordParty& source, const RecordParty& dest, const std::string& description) {
    clsTransaction t;
    t.Description = description;
    t.DestCharName = dest.CharName;
    t.DestQVUID = dest.QVUID;
    t.DestName = dest.Name;
    t.SourceCharName = source.CharName;
    t.SourceQVUID = source.QVUID;
    t.SourceName = source.Name;
    t.Time = RecordTimeNow();
    JournalAddedRecord(kTransactionsFileName, kRecordAdded, t,
                       [](RecordWriter& w, const clsTransaction& record) { TransferTransaction(w, record); });
    // Added as a copy, since the log line below still reads `t`.
    BoardRecords().RecordedTransfers.Add(t);
    std::string line = t.SourceCharName + " " + t.Description + " to " + t.DestCharName;
    AddServerMessage(line);
}

// The line goes to the journal and then waits in memory; the chat file itself is not written until
// monWriteMessageFile.
void RecordChatLine(const RecordParty& speaker, const std::string& line) {
    clsBaseMessage message;
    message.UserName = speaker.Name;
    message.CharacterName = speaker.CharName;
    message.Message = line;
    message.Time = RecordTimeNow();
    message.QVUID = speaker.QVUID;
    JournalAddedRecord(kMonitoredMessagesFileName, kRecordAdded, message,
                       [](RecordWriter& w, const clsBaseMessage& m) { TransferMessage(w, m); });
    BoardRecords().MonitoredMessages.Add(std::move(message));
}

std::vector<std::uint8_t> EncodeTransactions(std::span<const clsTransaction> transfers) {
    return EncodeAppended(transfers, transfers.size(),
                          [](RecordWriter& w, const clsTransaction& t) { TransferTransaction(w, t); });
}

std::vector<std::uint8_t> EncodeMonitoredMessages(std::span<const clsBaseMessage> messages) {
    return EncodeAppended(messages, messages.size(),
                          [](RecordWriter& w, const clsBaseMessage& m) { TransferMessage(w, m); });
}

// Returns the whole records together with the offset behind them, which the save needs and the
// plain read ignores. Raises DataError on a negative count only; a cut-off record just ends the
// list.
TransactionsFile DecodeTransactionsFile(std::span<const std::uint8_t> bytes) {
    TransactionsFile file;
    file.records = DecodeAppended<clsTransaction>(
        bytes, kTransactionsFileName, [](RecordReader& r, clsTransaction& t) { TransferTransaction(r, t); },
        file.end);
    return file;
}

MonitoredMessagesFile DecodeMonitoredMessagesFile(std::span<const std::uint8_t> bytes) {
    MonitoredMessagesFile file;
    file.records = DecodeAppended<clsBaseMessage>(
        bytes, kMonitoredMessagesFileName, [](RecordReader& r, clsBaseMessage& m) { TransferMessage(r, m); },
        file.end);
    return file;
}

// The two lambdas fit the transfer's encoder and decoder to AppendWaiting, which takes the number
// of old records and the end offset from the decoder.
bool monWriteTransactionsFile() {
    return AppendWaiting(
        kTransactionsFileName, "modMonitoring:monWriteTransactionsFile", BoardRecords().RecordedTransfers,
        [](vb::Collection<clsTransaction>& waiting) {
            return EncodeAppended(
                waiting, static_cast<std::size_t>(waiting.Count()),
                [](RecordWriter& w, const clsTransaction& t) { TransferTransaction(w, t); });
        },
        [](std::span<const std::uint8_t> bytes, std::size_t& end) {
            TransactionsFile file = DecodeTransactionsFile(bytes);
            end = file.end;
            return file.records;
        });
}

bool monWriteMessageFile() {
    return AppendWaiting(
        kMonitoredMessagesFileName, "modMonitoring:monWriteMessageFile", BoardRecords().MonitoredMessages,
        [](vb::Collection<clsBaseMessage>& waiting) {
            return EncodeAppended(waiting, static_cast<std::size_t>(waiting.Count()),
                                  [](RecordWriter& w, const clsBaseMessage& m) { TransferMessage(w, m); });
        },
        [](std::span<const std::uint8_t> bytes, std::size_t& end) {
            MonitoredMessagesFile file = DecodeMonitoredMessagesFile(bytes);
            end = file.end;
            return file.records;
        });
}

// Adds what the file holds to `into` without emptying it. Transfers still waiting for a save are
// not among them.
bool monReadTransactionsFile(vb::Collection<clsTransaction>& into) {
    return ReadAppended(kTransactionsFileName, "frmManagement:monReadTransactionsFile", into,
                        [](std::span<const std::uint8_t> bytes, std::size_t&) {
                            return DecodeTransactionsFile(bytes).records;
                        });
}

bool monReadMessageFile(vb::Collection<clsBaseMessage>& into) {
    return ReadAppended(kMonitoredMessagesFileName, "modMonitoring:monReadMessageFile", into,
                        [](std::span<const std::uint8_t> bytes, std::size_t&) {
                            return DecodeMonitoredMessagesFile(bytes).records;
                        });
}

void DecodeGuildLogFile(RecordReader& reader, GuildLogFile& into) {
    into.version = ReadRecordVersion(reader);
    reader.SetRecord("count");
    const std::int32_t count = ReadRecordCount(reader, kGuildLogEntryBytes, "guild log entry count");
    // Serves as a set of the ids seen; the stored 0 has no meaning. Ids must be unique because
    // monReadGuildLogFile uses them as collection keys.
    vb::Collection<char> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        reader.SetRecord("entry " + std::to_string(i + 1));
        clsGuildLogEntry entry;
        TransferGuildLogEntry(reader, entry);
        const std::string key = std::to_string(entry.EntryID);
        if (ids.Contains(key)) reader.Fail("a second entry of one id");
        ids.Add(0, key);
        // Handed over one by one, so the entries before a damaged one remain in `into` when the
        // reader raises.
        into.entries.push_back(std::move(entry));
    }
}

namespace {

// Takes any range of entries, so the save can encode the live collection without copying it into a
// GuildLogFile.
template <class Range>
std::vector<std::uint8_t> EncodeGuildLog(const std::string& version, Range&& entries, std::size_t count) {
    RecordWriter writer;
    WriteRecordVersion(writer, version);
    writer.Long(static_cast<std::int32_t>(count));
    for (const clsGuildLogEntry& entry : entries)
        TransferGuildLogEntry(writer, entry);
    return writer.Take();
}

} // namespace

std::vector<std::uint8_t> EncodeGuildLogFile(const GuildLogFile& file) {
    return EncodeGuildLog(file.version, file.entries, file.entries.size());
}

// The log is emptied, filled from the file and then brought up to date from the journal, in that
// order. The answer speaks of the file alone: with a missing file it is false, though the journal
// may have supplied entries.
bool monReadGuildLogFile() {
    auto& entries = BoardRecords().GuildLogEntries;
    entries = {};
    GuildLogFile file;
    const RecordFileRead read =
        ReadServerRecordFile(kGuildLogFileName, "modMonitoring:monReadGuildLogFile",
                             [&](RecordReader& reader) { DecodeGuildLogFile(reader, file); });
    // Runs whatever the read answered, so entries decoded before a damage are kept.
    for (clsGuildLogEntry& entry : file.entries) {
        const std::string key = std::to_string(entry.EntryID);
        entries.Add(std::move(entry), key);
    }
    ReplayJournal(kGuildLogFileName, RecordFolder::System, "modMonitoring:monReadGuildLogFile",
                  [&](const JournalEntry& journalled) {
                      if (journalled.kind == kGuildLogCleared) {
                          // A clearing removes the file's entries and those journalled before it;
                          // the ones journalled after it are put in again as the replay goes on.
                          entries = {};
                          return;
                      }
                      if (journalled.kind != kGuildLogAdded)
                          throw DataError("a journal entry of an unknown kind");
                      clsGuildLogEntry entry;
                      ReadJournalFields(journalled, kGuildLogFileName,
                                        [&](RecordReader& r) { TransferGuildLogEntry(r, entry); });
                      const std::string key = std::to_string(entry.EntryID);
                      // The id may be in the collection already: when a save wrote the file but
                      // its journal was not reset, the same entry comes from both.
                      PutRecord(entries, key, std::move(entry));
                  });
    return read == RecordFileRead::Read;
}

bool monWriteGuildLogFile() {
    constexpr const char* place = "modMonitoring:monWriteGuildLogFile";
    auto& entries = BoardRecords().GuildLogEntries;
    // The journal is reset only after the file is written; the other way round, a failed write
    // would lose the entries held only by the journal. The version written is the current
    // kDataVersion, whatever version was read.
    return WriteServerRecordFile(
               kGuildLogFileName, place,
               EncodeGuildLog(kDataVersion, entries, static_cast<std::size_t>(entries.Count()))) &&
           ResetJournal(kGuildLogFileName, RecordFolder::System, place);
}

void ClearGuildLog() {
    // An entry without fields; its kind says it all. It is journalled before memory is emptied, or
    // a restart would bring the old entries back.
    JournalRecord(kGuildLogFileName, RecordFolder::System, kGuildLogCleared, {});
    BoardRecords().GuildLogEntries = {};
}

std::int32_t AddGuildLogEntry(clsGuildLogEntry entry) {
    auto& entries = BoardRecords().GuildLogEntries;
    // The id is checked against the entries now held, and set before journalling so that the
    // journal and the collection agree on it.
    entry.EntryID =
        DrawRecordId(kGuildLogIdRange, [&](const std::string& key) { return entries.Contains(key); });
    // Copied out because the entry is moved away below, and the id is needed for the key and the
    // answer.
    const std::int32_t id = entry.EntryID;
    JournalAddedRecord(kGuildLogFileName, kGuildLogAdded, entry,
                       [](RecordWriter& w, const clsGuildLogEntry& e) { TransferGuildLogEntry(w, e); });
    entries.Add(std::move(entry), std::to_string(id));
    return id;
}

WriteResult FileBoardRecords::WriteBountiesFile() {
    // The `server::` is needed in these members: without it the name would find the member itself,
    // which would call itself without end.
    return server::WriteBountiesFile();
}

WriteResult FileBoardRecords::WriteMessagesFile() {
    return server::WriteMessagesFile();
}

WriteResult FileBoardRecords::monWriteGuildLogFile() {
    return ResultOf(server::monWriteGuildLogFile());
}

// Lets the caller skip an empty save, as TransfersPending does for transfers; monWriteMessageFile
// does not check and would journal a mark and write the file's head with nothing to add.
bool FileBoardRecords::MessagesPending() {
    return BoardRecords().MonitoredMessages.Count() > 0;
}

WriteResult FileBoardRecords::monWriteMessageFile() {
    return ResultOf(server::monWriteMessageFile());
}

bool FileBoardRecords::TransfersPending() {
    return BoardRecords().RecordedTransfers.Count() > 0;
}

WriteResult FileBoardRecords::monWriteTransactionsFile() {
    return ResultOf(server::monWriteTransactionsFile());
}

// Each read's answer is ignored, so a missing file does not keep the next from being read. Call it
// with both waiting collections empty: the replays add to them, and a second call before a save
// would double the records.
void FileBoardRecords::ReadBoardFiles() {
    ReadBountiesFile();
    ReadMessagesFile();
    monReadGuildLogFile();
    // What was recorded after the last save's append waits for the next one again.
    auto& state = BoardRecords();
    ReplayAppended(kTransactionsFileName, "modMonitoring:monReadTransactionsFile", state.RecordedTransfers,
                   [](RecordReader& r, clsTransaction& t) { TransferTransaction(r, t); });
    ReplayAppended(kMonitoredMessagesFileName, "modMonitoring:monReadMessageFile", state.MonitoredMessages,
                   [](RecordReader& r, clsBaseMessage& m) { TransferMessage(r, m); });
}

// The journals describe changes to the files that the restored ones replaced; replayed at the next
// start, they would mix those changes into the restored contents. The billboard's journals are
// kept under the Program folder, the other three under System.
void FileBoardRecords::FilesRestored() {
    constexpr const char* place = "modServer:BackupRestoreServerFiles";
    for (const char* name : {kBountiesFileName, kBillboardMessagesFileName})
        ResetJournal(name, RecordFolder::Program, place);
    for (const char* name : {kGuildLogFileName, kTransactionsFileName, kMonitoredMessagesFileName})
        ResetJournal(name, RecordFolder::System, place);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server board records", server::ResetBoardRecords)
} // namespace vx
