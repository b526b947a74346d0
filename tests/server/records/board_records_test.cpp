// The transfers, monitored chat and guild log files: byte for byte both ways, appends that
// raise their count only over whole records (across saves, after a torn append, with a writer
// killed at random), failed appends kept waiting, damaged files refused and set aside, and the
// guild log's random ids.
#include "tests/server/records/records_fixture.hpp"

#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"
#include "server/shell/server_saving.hpp"

#include "tests/support/kill_at_random.hpp"

#include <cstring>

#include <sys/stat.h>

namespace board_records_test {

using namespace vx::server;
using vx::clsBaseMessage;
using vx::clsGuildLogEntry;
using vxtest::Bytes;
using vxtest::FileBytesBuilder;

// The giver is Bea in each transfer. A dest of "STORE" gets an empty installation id and "STORE"
// again as its hero; another name gets "QV-C" and a hero made from it, so the default "Cal" gives
// "Cal's hero".
clsTransaction Transfer(const std::string& description, const std::string& dest = "Cal") {
    return clsTransaction{"Bea",        "QV-B",
                          dest,         dest == "STORE" ? "" : "QV-C",
                          description,  "3/14/2026 3:09:26 PM",
                          "Bea's hero", dest == "STORE" ? dest : dest + "'s hero"};
}

// MessageID is left as constructed, since the chat file stores five texts per line and no id. The
// text is wrapped as the chat shows it: hi becomes Hero -- "hi".
clsBaseMessage Line(const std::string& text) {
    clsBaseMessage message;
    message.CharacterName = "Hero";
    message.QVUID = "QV-A";
    message.Message = "Hero -- \"" + text + "\"";
    message.Time = "3/14/2026 3:09:26 PM";
    message.UserName = "Ann";
    return message;
}

// The id is 32 bits and the guild 16 bits wide, which fixes the 4 and 2 bytes that follow the
// texts of each entry in the file.
clsGuildLogEntry LogEntry(std::int32_t id, std::int16_t guild, const std::string& text) {
    clsGuildLogEntry entry;
    entry.Time = "3/14/2026 3:09:26 PM";
    entry.QVUID = "QV-A";
    entry.LogEntry = text;
    entry.CharName = "Hero";
    entry.UserName = "Ann";
    entry.EntryID = id;
    entry.Guild = guild;
    return entry;
}

// Every field of each record, for comparing whole records.
std::vector<std::vector<std::string>> Fields(const std::vector<clsBaseMessage>& messages) {
    // MessageID is compared too although the file has no place for it, so a decoded line has to
    // come back with the same id as a freshly built one.
    std::vector<std::vector<std::string>> fields;
    for (const clsBaseMessage& m : messages)
        fields.push_back(
            {m.CharacterName, m.QVUID, m.Message, m.Time, m.UserName, std::to_string(m.MessageID)});
    return fields;
}

// Numbers are turned into decimal text so that one nested vector comparison covers the whole entry
// and a failure prints readable values.
std::vector<std::vector<std::string>> Fields(const std::vector<clsGuildLogEntry>& entries) {
    std::vector<std::vector<std::string>> fields;
    for (const clsGuildLogEntry& e : entries)
        fields.push_back({e.Time, e.QVUID, e.LogEntry, e.CharName, e.UserName, std::to_string(e.EntryID),
                          std::to_string(e.Guild)});
    return fields;
}

// Copies the records out in the collection's own order, so that tests compare order as well as
// content.
template <class T> std::vector<T> Items(vb::Collection<T>& collection) {
    std::vector<T> items;
    for (T& item : collection)
        items.push_back(item);
    return items;
}

// Reads into a collection of its own, so records from the file don't mix with those still waiting
// in BoardRecords().RecordedTransfers. A failed read marks the test as failed but doesn't stop it;
// the caller still gets whatever was read.
std::vector<clsTransaction> ReadTransfersBack() {
    vb::Collection<clsTransaction> read;
    EXPECT_TRUE(monReadTransactionsFile(read));
    return Items(read);
}

class BoardFiles : public vxtest::RecordsTest {};

TEST_F(BoardFiles, EachFileIsLaidOutAsItsFieldsInFileOrder) {
    // The file order isn't the member order: the description comes first, then the receiver's
    // hero, id and name, then the giver's, and the time last. A swap of two fields would survive a
    // round trip, so only bytes spelled out by hand can catch it.
    const clsTransaction gift = Transfer("Gave 50 Gold");
    EXPECT_EQ(EncodeTransactions(std::vector{gift}),
              Bytes(FileBytesBuilder().Long(1).Texts({"Gave 50 Gold", "Cal's hero", "QV-C", "Cal",
                                                      "Bea's hero", "QV-B", "Bea", "3/14/2026 3:09:26 PM"})));
    EXPECT_EQ(EncodeMonitoredMessages(std::vector{Line("hi")}),
              Bytes(FileBytesBuilder().Long(1).Texts(
                  {"Hero", "QV-A", "Hero -- \"hi\"", "3/14/2026 3:09:26 PM", "Ann"})));
    // The guild log differs from the two append files: a version text stands before the count, and
    // each entry ends in two binary numbers instead of being texts only.
    GuildLogFile log;
    log.entries = {LogEntry(0x01020304, 3, "died")};
    Bytes expected = FileBytesBuilder().Text("1.00v3").Long(1).Texts(
        {"Hero", "Ann", "died", "3/14/2026 3:09:26 PM", "QV-A"});
    // Both numbers are stored low byte first: the id 0x01020304 becomes 04 03 02 01 and guild 3
    // becomes 03 00.
    expected.insert(expected.end(), {0x04, 0x03, 0x02, 0x01, 0x03, 0x00});
    EXPECT_EQ(EncodeGuildLogFile(log), expected);
    // Of the 14 bytes, 4 are the count and 6 the characters of "1.00v3"; the other 4 belong to the
    // framing of the version text.
    EXPECT_EQ(EncodeGuildLogFile(GuildLogFile{}).size(), 14u) << "an empty log: the version and a count of 0";
}

// One size and style of content, used for all three files at once. The version goes into the guild
// log only; a value other than the usual one shows that the reader keeps what it finds.
struct RoundTrip {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::size_t records;
    bool emptyTexts;
    std::string version;
};

class BoardRoundTrips : public vxtest::RecordsTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(BoardRoundTrips, BytesComeBackExactly) {
    const RoundTrip& c = GetParam();
    std::vector<clsTransaction> transfers;
    std::vector<clsBaseMessage> lines;
    GuildLogFile log;
    log.version = c.version;
    // Odd records go to the store and even ones to Cal, so both forms of receiver appear from two
    // records up. The factor 7919 spreads the ids beyond 16 bits: record 299 gets 2367781.
    for (std::size_t i = 0; i < c.records; ++i) {
        const std::string n = c.emptyTexts ? "" : std::to_string(i);
        transfers.push_back(c.emptyTexts ? clsTransaction{}
                                         : Transfer("Gave " + n + " Gold", i % 2 ? "STORE" : "Cal"));
        lines.push_back(c.emptyTexts ? clsBaseMessage{} : Line(n));
        log.entries.push_back(c.emptyTexts ? LogEntry(static_cast<std::int32_t>(i), 0, "")
                                           : LogEntry(static_cast<std::int32_t>(i) * 7919, 2, n));
        // LogEntry fills in a time, names and an id text by itself, so the entry just added is
        // replaced by one whose five texts are all empty. Its id stays i, to keep the entries
        // distinct.
        if (c.emptyTexts)
            log.entries.back() = clsGuildLogEntry{"", "", "", "", "", static_cast<std::int32_t>(i), 0};
    }
    const Bytes transferBytes = EncodeTransactions(transfers);
    const TransactionsFile transfersBack = DecodeTransactionsFile(transferBytes);
    EXPECT_EQ(transfersBack.records, transfers);
    // The end offset has to equal the size, which shows that the decoder used all bytes and left
    // no rest it took for a torn record.
    EXPECT_EQ(transfersBack.end, transferBytes.size());
    EXPECT_EQ(EncodeTransactions(transfersBack.records), transferBytes);

    const Bytes lineBytes = EncodeMonitoredMessages(lines);
    const MonitoredMessagesFile linesBack = DecodeMonitoredMessagesFile(lineBytes);
    // Compared through Fields so that each member counts; encoding the result again then shows
    // that the bytes match as well.
    EXPECT_EQ(Fields(linesBack.records), Fields(lines));
    EXPECT_EQ(EncodeMonitoredMessages(linesBack.records), lineBytes);

    const Bytes logBytes = EncodeGuildLogFile(log);
    GuildLogFile logBack;
    // The guild log is decoded through a reader and fills a GuildLogFile passed by reference, so
    // AtEnd is what proves that no bytes were left over.
    vx::RecordReader reader(logBytes, {"log", "", 0});
    DecodeGuildLogFile(reader, logBack);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(logBack.version, c.version);
    EXPECT_EQ(Fields(logBack.entries), Fields(log.entries));
    EXPECT_EQ(EncodeGuildLogFile(logBack), logBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoardRoundTrips,
    testing::Values(RoundTrip{"empty", 0, false, "1.00v3"}, RoundTrip{"one", 1, false, "1.00v3"},
                    RoundTrip{"many", 300, false, "1.00v3"}, RoundTrip{"empty_texts", 3, true, "1.00v3"},
                    RoundTrip{"another_version", 2, false, "0.99 beta"}),
    [](const testing::TestParamInfo<RoundTrip>& p) { return std::string(p.param.name); });

TEST_F(BoardFiles, AppendsAcrossSavesCountEveryRecordInTheOrderRecorded) {
    // A reference to the live queue that monWriteTransactionsFile empties, so the counts below
    // show what the writer did to it.
    auto& waiting = BoardRecords().RecordedTransfers;
    EXPECT_FALSE(monReadTransactionsFile(waiting)) << "no file yet";
    waiting.Add(Transfer("one"));
    waiting.Add(Transfer("two"));
    ASSERT_TRUE(monWriteTransactionsFile());
    EXPECT_EQ(waiting.Count(), 0) << "written records no longer wait";
    waiting.Add(Transfer("three"));
    waiting.Add(Transfer("four", "STORE"));
    ASSERT_TRUE(monWriteTransactionsFile());
    const std::vector<clsTransaction> expected = {Transfer("one"), Transfer("two"), Transfer("three"),
                                                  Transfer("four", "STORE")};
    // Two appends must give the same bytes as one encoding of all four records: a single count at
    // the front, raised from 2 to 4, and nothing between the two batches.
    EXPECT_EQ(FileBytes(kTransactionsFileName), EncodeTransactions(expected));
    EXPECT_EQ(ReadTransfersBack(), expected);
    struct stat info {};
    ASSERT_EQ(::stat(FilePath(kTransactionsFileName).c_str(), &info), 0);
    // The mask keeps the permission bits only; 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "it names installation ids";

    // Three lines, then two, in the game system's folder (not the billboard's in the data folder).
    for (const char* text : {"a", "b", "c"})
        BoardRecords().MonitoredMessages.Add(Line(text));
    ASSERT_TRUE(monWriteMessageFile());
    for (const char* text : {"d", "e"})
        BoardRecords().MonitoredMessages.Add(Line(text));
    ASSERT_TRUE(monWriteMessageFile());
    // The chat file keeps the same rule with uneven batches: three lines and then two give one
    // count of 5 and the lines in the order they were added.
    EXPECT_EQ(FileBytes(kMonitoredMessagesFileName),
              EncodeMonitoredMessages(std::vector{Line("a"), Line("b"), Line("c"), Line("d"), Line("e")}));
    vb::Collection<clsBaseMessage> read;
    ASSERT_TRUE(monReadMessageFile(read));
    EXPECT_EQ(read.Count(), 5);
}

TEST_F(BoardFiles, AWriteWithNothingWaitingLeavesTheCountAndMakesAMissingFileEmpty) {
    // Called directly with an empty queue, the writer still creates the file, as a bare 4-byte
    // count of 0 that later reads accept.
    ASSERT_TRUE(monWriteTransactionsFile());
    EXPECT_EQ(FileBytes(kTransactionsFileName), Bytes(FileBytesBuilder().Long(0)));
    EXPECT_TRUE(ReadTransfersBack().empty()) << "a count of 0 reads as no records";
    BoardRecords().RecordedTransfers.Add(Transfer("one"));
    ASSERT_TRUE(monWriteTransactionsFile());
    // The second write finds the queue empty. Had the first one left its record waiting, "one"
    // would now be in the file twice.
    ASSERT_TRUE(monWriteTransactionsFile());
    EXPECT_EQ(FileBytes(kTransactionsFileName), EncodeTransactions(std::vector{Transfer("one")}));
}

// What a stopped append may leave: the reader takes the whole counted records, and the next
// append goes right after them.
struct TornCase {
    const char* name;
    Bytes bytes;
    // How many records the reader must return from the bytes, whatever count they claim.
    std::size_t whole;
};

// Builds each state by hand from two good encodings. They share the 4-byte count and the first
// record, so what lies in the longer one beyond the length of the shorter is exactly the second
// record.
std::vector<TornCase> TornCases() {
    const Bytes two = EncodeTransactions(std::vector{Transfer("one"), Transfer("two")});
    const Bytes one = EncodeTransactions(std::vector{Transfer("one")});
    // The count says 2 but the last 5 bytes are gone, so only the first record is whole.
    Bytes countedButCut = two;
    countedButCut.resize(two.size() - 5);
    // The count still says 1 while a complete second record follows it, as when an append stops
    // after writing its record and before raising the count. That record doesn't count.
    Bytes uncounted = one;
    const Bytes second(two.begin() + static_cast<std::ptrdiff_t>(one.size()), two.end());
    uncounted.insert(uncounted.end(), second.begin(), second.end());
    // Two bytes are fewer than the count itself needs, which reads as a file without records and
    // not as damage.
    Bytes headless = {0, 0};
    // The same stop during the very first append: a count of 0, then one whole record, taken from
    // the encoding without its own count.
    Bytes newFileUncounted = FileBytesBuilder().Long(0);
    newFileUncounted.insert(newFileUncounted.end(), one.begin() + 4, one.end());
    return {
        {"counted_record_cut", countedButCut, 1},
        {"record_not_counted_yet", uncounted, 1},
        {"head_cut", headless, 0},
        {"new_file_not_counted_yet", newFileUncounted, 0},
    };
}

class TornAppends : public vxtest::RecordsTest, public testing::WithParamInterface<TornCase> {};

TEST_P(TornAppends, ReadToTheLastWholeRecordAndAppendedRightAfterIt) {
    const TornCase& c = GetParam();
    WriteBytes(kTransactionsFileName, c.bytes);
    const std::vector<clsTransaction> read = ReadTransfersBack();
    ASSERT_EQ(read.size(), c.whole);
    BoardRecords().RecordedTransfers.Add(Transfer("next"));
    ASSERT_TRUE(monWriteTransactionsFile());
    // The expected file is built from what was read before the append. Comparing all bytes shows
    // that the torn rest was overwritten and that nothing of it remains behind the new record.
    std::vector<clsTransaction> expected = read;
    expected.push_back(Transfer("next"));
    EXPECT_EQ(FileBytes(kTransactionsFileName), EncodeTransactions(expected));
}

INSTANTIATE_TEST_SUITE_P(Files, TornAppends, testing::ValuesIn(TornCases()),
                         [](const testing::TestParamInfo<TornCase>& p) { return std::string(p.param.name); });

TEST_F(BoardFiles, AFileChangedSinceTheLastAppendIsReadAgainBeforeTheNext) {
    BoardRecords().RecordedTransfers.Add(Transfer("one"));
    BoardRecords().RecordedTransfers.Add(Transfer("two"));
    ASSERT_TRUE(monWriteTransactionsFile());
    // Cut inside the second record, its count left: only the first is whole now.
    Bytes cut = FileBytes(kTransactionsFileName);
    // Three bytes fewer leave the count at 2 over one whole record. A writer relying on the end it
    // reached in its last append would put "three" behind the torn rest, and the file would no
    // longer match.
    cut.resize(cut.size() - 3);
    WriteBytes(kTransactionsFileName, cut);
    BoardRecords().RecordedTransfers.Add(Transfer("three"));
    ASSERT_TRUE(monWriteTransactionsFile());
    EXPECT_EQ(FileBytes(kTransactionsFileName),
              EncodeTransactions(std::vector{Transfer("one"), Transfer("three")}));
    // Replaced by a file of another count: its own records are kept.
    WriteBytes(kTransactionsFileName, EncodeTransactions(std::vector{Transfer("other")}));
    // The new file holds one record the writer never wrote. The append must go after that record
    // and raise its count from 1 to 2, with nothing of "one" or "three" coming back.
    BoardRecords().RecordedTransfers.Add(Transfer("four"));
    ASSERT_TRUE(monWriteTransactionsFile());
    EXPECT_EQ(FileBytes(kTransactionsFileName),
              EncodeTransactions(std::vector{Transfer("other"), Transfer("four")}));
}

TEST_F(BoardFiles, AnAppendFileWithANegativeCountIsRefusedThenSetAsideByTheNextWrite) {
    // A count below zero can't come from an append that stopped halfway, so it is treated as
    // damage and not as a torn end.
    const Bytes damaged = FileBytesBuilder().Long(-3).Text("x");
    WriteBytes(kMonitoredMessagesFileName, damaged);
    vb::Collection<clsBaseMessage> read;
    EXPECT_FALSE(monReadMessageFile(read));
    EXPECT_EQ(read.Count(), 0);
    EXPECT_NE(ErrorLogText().find("negative record count"), std::string::npos) << ErrorLogText();
    BoardRecords().MonitoredMessages.Add(Line("after"));
    // Reading left the bad file in place; it is the write that moves it to ".corrupt", unchanged,
    // and starts a new file with only the waiting line.
    ASSERT_TRUE(monWriteMessageFile());
    EXPECT_EQ(FileBytes(std::string(kMonitoredMessagesFileName) + ".corrupt"), damaged);
    EXPECT_EQ(FileBytes(kMonitoredMessagesFileName), EncodeMonitoredMessages(std::vector{Line("after")}));
}

TEST_F(BoardFiles, AFailedAppendKeepsItsRecordsWaitingForTheNextSave) {
    // A folder with something in it now stands where each file belongs, so opening the path for
    // writing fails.
    std::filesystem::create_directories(FilePath(kTransactionsFileName) / "in the way");
    std::filesystem::create_directories(FilePath(kMonitoredMessagesFileName) / "in the way");
    BoardRecords().RecordedTransfers.Add(Transfer("kept"));
    BoardRecords().MonitoredMessages.Add(Line("kept"));
    // The object works on the same queues as BoardRecords(), so the records added above are the
    // ones it reports as pending.
    FileBoardRecords records;
    EXPECT_EQ(records.monWriteTransactionsFile(), WriteResult::Failed);
    EXPECT_EQ(records.monWriteMessageFile(), WriteResult::Failed);
    EXPECT_TRUE(records.TransfersPending());
    EXPECT_TRUE(records.MessagesPending());
    std::filesystem::remove_all(FilePath(kTransactionsFileName));
    std::filesystem::remove_all(FilePath(kMonitoredMessagesFileName));
    // Nothing was added again since the failure: the records written here are the ones the failed
    // calls left in their queues.
    EXPECT_EQ(records.monWriteTransactionsFile(), WriteResult::Written);
    EXPECT_EQ(records.monWriteMessageFile(), WriteResult::Written);
    EXPECT_FALSE(records.TransfersPending());
    EXPECT_FALSE(records.MessagesPending());
    EXPECT_EQ(ReadTransfersBack(), std::vector{Transfer("kept")});
}

TEST_F(BoardFiles, AnAppenderKilledAtRandomNeverLeavesACountOverAPartRecord) {
    // Each append adds a batch of three; a dead one may leave a torn rest, never a count over it.
    constexpr std::size_t kBatch = 3;
    // The number of records found after the previous kill. It lives outside the check so that each
    // kill is measured against the one before.
    std::size_t before = 0;
    // The first function runs in the process that gets killed, the second looks at the file it
    // left behind. A batch is three texts of 200 letters, a, b and c, so record i must begin with
    // 'a' + i % 3. Exit status 4 marks a write that failed by itself and not through a kill.
    vxtest::KillWhileWriting(
        vxtest::KillCount(12), 1979,
        [] {
            for (std::size_t i = 0; i < kBatch; ++i)
                BoardRecords().RecordedTransfers.Add(Transfer(std::string(200, static_cast<char>('a' + i))));
            if (!monWriteTransactionsFile()) ::_exit(4);
        },
        [&](int kill) {
            const Bytes bytes = FileBytes(kTransactionsFileName);
            const TransactionsFile file = DecodeTransactionsFile(bytes);
            // The count is taken straight from the first 4 bytes, since the decoder stops at the
            // last whole record and would hide a count that is too high. A shorter file counts as
            // 0.
            std::int32_t count = 0;
            if (bytes.size() >= 4) std::memcpy(&count, bytes.data(), 4);
            EXPECT_EQ(static_cast<std::size_t>(count), file.records.size()) << "kill " << kill;
            // The count goes up once for the whole batch, so a number such as 4 or 5 would mean
            // that part of a batch had been counted.
            EXPECT_EQ(file.records.size() % kBatch, 0u) << "kill " << kill;
            EXPECT_GE(file.records.size(), before) << "kill " << kill << ": counted records were lost";
            for (std::size_t i = 0; i < file.records.size(); ++i)
                EXPECT_EQ(file.records[i].Description[0], static_cast<char>('a' + i % kBatch))
                    << "record " << i;
            before = file.records.size();
        });
}

TEST_F(BoardFiles, TheGuildLogIsReadIntoItsKeyedCollectionAndWrittenWholeBySaves) {
    GuildLogFile log;
    log.entries = {LogEntry(11, 3, "died"), LogEntry(22, 1, "raised")};
    WriteBytes(kGuildLogFileName, EncodeGuildLogFile(log));
    FileBoardRecords records;
    records.ReadBoardFiles();
    // Entries are found by their id as decimal text, here "11" and "22".
    auto& entries = BoardRecords().GuildLogEntries;
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries.Item("22").LogEntry, "raised");
    entries.Remove("11");
    // This file isn't appended to: a save replaces it with the entries still held, which is how
    // the removal of 11 reaches the disk.
    EXPECT_EQ(records.monWriteGuildLogFile(), WriteResult::Written);
    GuildLogFile left;
    left.entries = {LogEntry(22, 1, "raised")};
    EXPECT_EQ(FileBytes(kGuildLogFileName), EncodeGuildLogFile(left));
}

struct GuildLogDamage {
    const char* name;
    Bytes bytes;
    // The number of entries that must stay in the collection although the read as a whole fails.
    std::int64_t kept;
};

std::vector<GuildLogDamage> GuildLogDamages() {
    // Two equal entries with id 7 and guild 1. The first goes in; the second is refused because
    // its id is already taken.
    Bytes twice = FileBytesBuilder().Text("1.00v3").Long(2);
    for (int i = 0; i < 2; ++i) {
        const Bytes entry = FileBytesBuilder().Texts({"Hero", "Ann", "x", "t", "QV"});
        twice.insert(twice.end(), entry.begin(), entry.end());
        twice.insert(twice.end(), {7, 0, 0, 0, 1, 0});
    }
    Bytes cut = twice;
    // Takes the second entry's two guild bytes and the last byte of its id, so the read stops
    // there with the first entry kept. The last case below claims 5000 entries and holds none, so
    // it keeps 0.
    cut.resize(cut.size() - 3);
    return {
        {"an_id_twice", twice, 1},
        {"entry_cut", cut, 1},
        {"count_beyond_the_bytes", FileBytesBuilder().Text("1.00v3").Long(5000), 0},
    };
}

class DamagedGuildLogs : public vxtest::RecordsTest, public testing::WithParamInterface<GuildLogDamage> {};

TEST_P(DamagedGuildLogs, AreRefusedReportedAndSetAsideKeepingWhatCameBefore) {
    const GuildLogDamage& c = GetParam();
    WriteBytes(kGuildLogFileName, c.bytes);
    // Unlike the append files, a damaged guild log is set aside by the read itself. Its next save
    // writes the file whole and would otherwise overwrite the bytes that are kept here.
    EXPECT_FALSE(monReadGuildLogFile());
    EXPECT_EQ(BoardRecords().GuildLogEntries.Count(), c.kept);
    EXPECT_FALSE(std::filesystem::exists(FilePath(kGuildLogFileName)));
    EXPECT_EQ(FileBytes(std::string(kGuildLogFileName) + ".corrupt"), c.bytes);
    EXPECT_NE(ErrorLogText().find(kGuildLogFileName), std::string::npos) << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedGuildLogs, testing::ValuesIn(GuildLogDamages()),
                         [](const testing::TestParamInfo<GuildLogDamage>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(BoardFiles, GuildLogIdsAreAFractionOfTheirRangeDrawnAgainWhileTaken) {
    // The three draws are fixed in advance. The range is 1566453432, so 0.5 gives 783226716 and
    // 0.25 gives 391613358. The second entry draws 0.5 first, finds that id taken and draws again.
    vb::ScriptRandom({0.5f, 0.5f, 0.25f});
    EXPECT_EQ(AddGuildLogEntry(LogEntry(0, 1, "a")), 783226716);
    EXPECT_EQ(AddGuildLogEntry(LogEntry(0, 1, "b")), 391613358) << "the second 0.5 was taken";
    // The 0 passed in is replaced: the drawn id is both the key and the entry's own EntryID.
    EXPECT_EQ(BoardRecords().GuildLogEntries.Item("783226716").LogEntry, "a");
    EXPECT_EQ(BoardRecords().GuildLogEntries.Item("391613358").EntryID, 391613358);
}

TEST_F(BoardFiles, ASaveWritesTheGuildLogEveryTimeAndAppendsOnlyWhatWaits) {
    FileBoardRecords records;
    // Makes SaveServerData write through this object for the length of the test. It is declared
    // after records and so is destroyed first, never outliving what it refers to.
    vx::ScopedService<ServerBoardRecords> slot{records};
    SaveServerData();
    // The guild log is written even when empty, whereas the append files are skipped when nothing
    // waits. That differs from calling their writers directly, which creates a file with a count
    // of 0.
    EXPECT_EQ(FileBytes(kGuildLogFileName), EncodeGuildLogFile(GuildLogFile{}));
    EXPECT_FALSE(std::filesystem::exists(FilePath(kTransactionsFileName))) << "nothing waited";
    EXPECT_FALSE(std::filesystem::exists(FilePath(kMonitoredMessagesFileName)));
    BoardRecords().MonitoredMessages.Add(Line("saved"));
    SaveServerData();
    EXPECT_EQ(FileBytes(kMonitoredMessagesFileName), EncodeMonitoredMessages(std::vector{Line("saved")}));
    // The file of the same name in the program folder is the billboard's, saved beside.
    const std::string billboard = vxtest::ReadFile(dir.path() / "program" / kMonitoredMessagesFileName);
    EXPECT_EQ(Bytes(billboard.begin(), billboard.end()),
              EncodeBillboardMessagesFile(BillboardMessagesFile{}));
}

} // namespace board_records_test
