// What the server records of its players, in the game system's folder: the transfers of gold,
// items and store goods ("VEXMORTransactions.QRN"), the chat lines said to all or to a group
// ("VEXMORMessages.QRN"; the billboard's file of that name lies in the server's data folder)
// and the guild logs ("VEXMORGuildLog.QRN").
//
// Transfers and chat lines wait in memory until a save appends them (and in their files'
// journals, which start-up replays: see record_journal.hpp): the records go to the end
// of the file and reach the disk before the count at its head is raised, so a count never
// covers a record that is not whole. A reader takes the counted records that are whole and
// nothing after them; the next append cuts off what a stopped one left. Records whose append
// failed stay waiting for the next save. The guild log is rewritten whole by every save.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/data/record_codec.hpp"
#include "client/records/record_classes.hpp"
#include "platform/vbrt/collection.hpp"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kTransactionsFileName = "VEXMORTransactions.QRN";
// The monitored chat's file in the game system's folder.
inline constexpr const char* kMonitoredMessagesFileName = "VEXMORMessages.QRN";
inline constexpr const char* kGuildLogFileName = "VEXMORGuildLog.QRN";

// The longest guild log text kept: the client's entries are a line or two.
inline constexpr std::size_t kMostGuildLogText = 1024;

// One recorded transfer; the other side is "STORE" (with no id) for the shared stores.
class clsTransaction {
  public:
    std::string SourceName;
    std::string SourceQVUID;
    std::string DestName;
    std::string DestQVUID;
    std::string Description;
    std::string Time;
    std::string SourceCharName;
    std::string DestCharName;
    bool operator==(const clsTransaction&) const = default;
};

// Where an append file's records ended after this program's last append to it, and their count:
// while the file keeps that size and count, the next append goes there without reading it.
struct AppendEnd {
    std::int64_t size = 0;
    std::int32_t count = 0;
};

struct BoardRecordsState {
    // Waiting for the next append, in the order recorded.
    vb::Collection<clsTransaction> RecordedTransfers;
    vb::Collection<clsBaseMessage> MonitoredMessages;
    // Keyed by the decimal text of EntryID.
    vb::Collection<clsGuildLogEntry> GuildLogEntries;
    // By path.
    std::map<std::string, AppendEnd> appendEnds;
};
BoardRecordsState& BoardRecords();
void ResetBoardRecords();

// Who took part in a recorded event, as the connection's record names them.
struct RecordParty {
    std::string Name;
    std::string CharName;
    std::string QVUID;
};
// A side whose connection has no user any more.
RecordParty UnknownParty();
// The shared stores.
RecordParty StoreParty();

// The record times' one format, read back by the age checks.
std::string RecordTimeNow();

// Adds a transfer (time now) and its line to the main window's list.
void RecordTransfer(const RecordParty& source, const RecordParty& dest, const std::string& description);
// Adds a chat line as said by `speaker` (time now).
void RecordChatLine(const RecordParty& speaker, const std::string& line);

// The append files' records as they lie: a count, then records of texts.
std::vector<std::uint8_t> EncodeTransactions(std::span<const clsTransaction> transfers);
std::vector<std::uint8_t> EncodeMonitoredMessages(std::span<const clsBaseMessage> messages);
// What an append file holds: the counted records that are whole, and where they end. Raises a
// DataError on a negative count.
struct TransactionsFile {
    std::vector<clsTransaction> records;
    std::size_t end = 0;
};
struct MonitoredMessagesFile {
    std::vector<clsBaseMessage> records;
    std::size_t end = 0;
};
TransactionsFile DecodeTransactionsFile(std::span<const std::uint8_t> bytes);
MonitoredMessagesFile DecodeMonitoredMessagesFile(std::span<const std::uint8_t> bytes);

// Appends the waiting records; true when they are on disk, and then they no longer wait.
bool monWriteTransactionsFile();
bool monWriteMessageFile();
// Adds the file's records to `into`, oldest first; false when there is no file or it is damaged.
bool monReadTransactionsFile(vb::Collection<clsTransaction>& into);
bool monReadMessageFile(vb::Collection<clsBaseMessage>& into);

// The guild log file.
struct GuildLogFile {
    std::string version = kDataVersion;
    std::vector<clsGuildLogEntry> entries;
};
// Fills `into` entry by entry; raises a DataError on damage or an id twice.
void DecodeGuildLogFile(RecordReader& reader, GuildLogFile& into);
std::vector<std::uint8_t> EncodeGuildLogFile(const GuildLogFile& file);
// Into GuildLogEntries (emptied first); true when the file was read whole.
bool monReadGuildLogFile();
bool monWriteGuildLogFile();
// The administrator's clearing of every guild log entry.
void ClearGuildLog();
// Gives the entry a free random id and keeps it; the id.
std::int32_t AddGuildLogEntry(clsGuildLogEntry entry);

// The records slot's part for these files.
class FileBoardRecords : public ServerBoardRecords {
  public:
    WriteResult WriteBountiesFile() override;
    WriteResult WriteMessagesFile() override;
    WriteResult monWriteGuildLogFile() override;
    bool MessagesPending() override;
    WriteResult monWriteMessageFile() override;
    bool TransfersPending() override;
    WriteResult monWriteTransactionsFile() override;
    void ReadBoardFiles() override;
    void FilesRestored() override;
};

} // namespace vx::server
