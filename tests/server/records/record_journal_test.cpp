// The journals beside the record files: a torn or damaged tail ends the entries read and is cut
// off by the next commit; every kind of record, and every removal, made after the last save
// comes back at the next start when only its journal holds it; a save starts the journal afresh;
// and a writer killed at random while it records, commits and appends never loses a record it
// had committed, nor appends one twice.
#include "tests/server/records/records_fixture.hpp"

#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"
#include "server/records/record_journal.hpp"

#include "tests/support/kill_at_random.hpp"
#include "tests/support/param_name.hpp"

#include "platform/vbrt/files.hpp"

#include <fstream>

namespace record_journal_test {

using namespace vx::server;
using vx::BountyGoods;
using vx::clsGuildLogEntry;
using vxtest::Bytes;

// The payload is plain text and no real record, because the tests using it look only at how
// entries are framed and not at what a kind means.
JournalEntry Entry(std::uint8_t kind, const std::string& text) {
    return JournalEntry{kind, Bytes(text.begin(), text.end())};
}

// A journal has no header or count of its own: it is the encoded entries one behind the other, so
// joining them gives a complete file.
Bytes Encoded(const std::vector<JournalEntry>& entries) {
    Bytes bytes;
    for (const JournalEntry& entry : entries) {
        const Bytes one = EncodeJournalEntry(entry);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// The function changes the third entry's bytes in place and may shorten them. Each case is a
// lambda without captures, which is what lets it be stored as a plain function pointer.
struct TailCase {
    const char* name;
    // What becomes of the third entry's bytes.
    void (*damage)(Bytes& third);
};

// The first 4 bytes of an entry are its length. Some cases make that length wrong, too large or
// zero; OneByteChanged flips a single bit and leaves the length right, so only a check of the
// content can find it.
const TailCase kTails[] = {
    {"CutInItsHead", [](Bytes& b) { b.resize(5); }},
    {"CutInItsPayload", [](Bytes& b) { b.resize(b.size() - 2); }},
    {"OneByteChanged", [](Bytes& b) { b[b.size() - 1] ^= 0x40; }},
    {"ZerosInPlaceOfIt", [](Bytes& b) { std::fill(b.begin(), b.end(), std::uint8_t{0}); }},
    {"ALengthBeyondTheFile", [](Bytes& b) { b[2] = 0x7f; }},
    {"ALengthOfNothing", [](Bytes& b) { std::fill(b.begin(), b.begin() + 4, std::uint8_t{0}); }},
};

class TornTails : public testing::TestWithParam<TailCase> {};

TEST_P(TornTails, EndTheEntriesAtTheLastWholeOne) {
    const std::vector<JournalEntry> whole = {Entry(1, "first"), Entry(2, "second")};
    Bytes bytes = Encoded(whole);
    // The offset just behind the second entry, where the damaged one begins.
    const std::size_t end = bytes.size();
    Bytes third = EncodeJournalEntry(Entry(1, "third, cut short"));
    GetParam().damage(third);
    bytes.insert(bytes.end(), third.begin(), third.end());
    // A whole entry behind the damage must not be read either, because the reader doesn't search
    // for a new start. In the cut cases its first bytes also fill the gap, so the third entry
    // seems long enough and the length alone doesn't give it away.
    const Bytes fourth = EncodeJournalEntry(Entry(1, "after the damage"));
    bytes.insert(bytes.end(), fourth.begin(), fourth.end());

    const JournalContent content = DecodeJournal(bytes);
    // Stops the test here on a wrong count, since the next lines index the second entry.
    ASSERT_EQ(content.entries.size(), 2u);
    EXPECT_EQ(content.entries[1].kind, 2);
    EXPECT_EQ(std::string(content.entries[1].fields.begin(), content.entries[1].fields.end()), "second");
    // The end has to lie before the damage and not behind it, because that is where the next
    // commit cuts the file.
    EXPECT_EQ(content.end, end);
}

INSTANTIATE_TEST_SUITE_P(Journals, TornTails, testing::ValuesIn(kTails), vxtest::ParamName());

// The tests share one path: record, commit, Killed, Started, then compare the collections.
// Everything found after Started was read from the record files and their journals, since Killed
// clears the memory in between.
class Journals : public vxtest::RecordsTest {
  protected:
    const Poster ann{"Ann", "Ann's hero", "ID-Ann", "10.0.0.1"};
    const Poster bea{"Bea", "Bea's hero", "ID-Bea", "10.0.0.2"};

    // The process ends without a save: only what reached the disk stays.
    static void Killed() {
        // The folders are copied before the reset and put back after it, so that the next start
        // looks for its files in the same test directory.
        const vx::DataFolders folders = vx::Folders();
        vx::ResetGameState();
        vb::CloseAllFiles();
        vx::Folders() = folders;
    }
    // Reads the record files and replays their journals over them into the global collections that
    // the checks look at.
    static void Started() { FileBoardRecords().ReadBoardFiles(); }

    // One overload for each record type, so that Texts can handle all the collections although
    // each type keeps its text in another member.
    static std::string TextOf(const clsBounty& bounty) { return bounty.SourceMessage; }
    static std::string TextOf(const clsBaseMessage& message) { return message.Message; }
    static std::string TextOf(const clsPrivateMessage& personal) { return personal.Message.Message; }
    static std::string TextOf(const clsGuildLogEntry& entry) { return entry.LogEntry; }
    static std::string TextOf(const clsTransaction& transfer) { return transfer.Description; }
    template <class T> static std::vector<std::string> Texts(vb::Collection<T>& records) {
        std::vector<std::string> texts;
        for (const T& record : records)
            texts.push_back(TextOf(record));
        return texts;
    }

    static clsBounty Bounty(const std::string& text) {
        clsBounty bounty;
        bounty.Wanted = BountyGoods::Gold;
        bounty.WantedValue = 10;
        bounty.Offered = BountyGoods::Gold;
        bounty.OfferedValue = 5;
        bounty.SourceMessage = text;
        return bounty;
    }

    // Adds six records of different kinds, all bearing the tag, but writes no record file. A
    // failed ASSERT in here leaves only this helper; the calling test goes on.
    void RecordOneOfEach(const std::string& tag) {
        ASSERT_EQ(PostBounty(ann, Bounty("bounty " + tag)), PostResult::Recorded);
        ASSERT_EQ(PostServerMessage(ann, "to the administrator " + tag), PostResult::Recorded);
        ASSERT_EQ(PostPersonalMessage(ann, "Bea's hero", "Bea", "ID-Bea", "to Bea " + tag),
                  PostResult::Recorded);
        clsGuildLogEntry entry;
        entry.LogEntry = "guild line " + tag;
        AddGuildLogEntry(entry);
        RecordTransfer(RecordParty{"Ann", "Ann's hero", "ID-Ann"}, RecordParty{"Bea", "Bea's hero", "ID-Bea"},
                       "gift " + tag);
        RecordChatLine(RecordParty{"Ann", "Ann's hero", "ID-Ann"}, "chat " + tag);
    }

    // Expects the records in the order of the tags and nothing else, so an empty list means six
    // empty collections. Transfers and chat lines are looked for in their queues, which makes this
    // usable only while no append has emptied them.
    void ExpectOneOfEach(const std::vector<std::string>& tags) {
        std::vector<std::string> bounties, admin, personal, guild, gifts, chat;
        for (const std::string& tag : tags) {
            bounties.push_back("bounty " + tag);
            admin.push_back("to the administrator " + tag);
            personal.push_back("to Bea " + tag);
            guild.push_back("guild line " + tag);
            gifts.push_back("gift " + tag);
            chat.push_back("chat " + tag);
        }
        EXPECT_EQ(Texts(BillboardRecords().Bounties), bounties);
        EXPECT_EQ(Texts(BillboardRecords().ServerMessages), admin);
        EXPECT_EQ(Texts(BillboardRecords().PersonalMessages), personal);
        EXPECT_EQ(Texts(BoardRecords().GuildLogEntries), guild);
        EXPECT_EQ(Texts(BoardRecords().RecordedTransfers), gifts) << "waiting for the next save's append";
        EXPECT_EQ(Texts(BoardRecords().MonitoredMessages), chat);
    }

    // Five files hold the six kinds of record, because messages to the administrator and personal
    // messages share one. The test stays alive afterwards, so a later Killed shows what the files
    // and new journal entries give together.
    static void SaveBoard() {
        EXPECT_EQ(WriteBountiesFile(), WriteResult::Written);
        EXPECT_EQ(WriteMessagesFile(), WriteResult::Written);
        EXPECT_TRUE(monWriteGuildLogFile());
        EXPECT_TRUE(monWriteTransactionsFile());
        EXPECT_TRUE(monWriteMessageFile());
    }
};

TEST_F(Journals, EveryKindOfRecordCommittedButNeverSavedComesBackAtTheNextStart) {
    RecordOneOfEach("one");
    RecordOneOfEach("two");
    // Recording alone leaves the entries pending; it is CommitJournals that brings them to the
    // disk and clears the pending state.
    EXPECT_TRUE(JournalsPending());
    EXPECT_TRUE(CommitJournals());
    EXPECT_FALSE(JournalsPending());
    Killed();
    Started();
    ExpectOneOfEach({"one", "two"});
}

TEST_F(Journals, WhatWasNotCommittedIsNotThere) {
    RecordOneOfEach("one");
    ASSERT_TRUE(CommitJournals());
    // Held in memory and never committed, so these six records go with the process while the six
    // before them stay.
    RecordOneOfEach("never told");
    Killed();
    Started();
    ExpectOneOfEach({"one"});
}

TEST_F(Journals, ASaveStartsEachJournalAfreshAndTheRecordsAfterItAreReplayedOverTheFiles) {
    RecordOneOfEach("saved");
    ASSERT_TRUE(CommitJournals());
    SaveBoard();
    // A save empties the journal but leaves the file there; file_size would throw if it were
    // missing. The billboard's journals lie in the program folder and the other three in the
    // system folder.
    for (const char* name : {kBountiesFileName, kBillboardMessagesFileName})
        EXPECT_EQ(std::filesystem::file_size(JournalPath(name, RecordFolder::Program)), 0u) << name;
    for (const char* name : {kGuildLogFileName, kTransactionsFileName, kMonitoredMessagesFileName})
        EXPECT_EQ(std::filesystem::file_size(JournalPath(name, RecordFolder::System)), 0u) << name;
    RecordOneOfEach("after");
    ASSERT_TRUE(CommitJournals());
    Killed();
    Started();
    // The append files' saved records are in the files; what waits is only what came after.
    std::vector<std::string> bounties = {"bounty saved", "bounty after"};
    EXPECT_EQ(Texts(BillboardRecords().Bounties), bounties);
    EXPECT_EQ(Texts(BoardRecords().GuildLogEntries),
              (std::vector<std::string>{"guild line saved", "guild line after"}));
    // The saved transfer is already in its file. If the journal brought it back into the queue,
    // the next append would write it a second time.
    EXPECT_EQ(Texts(BoardRecords().RecordedTransfers), std::vector<std::string>{"gift after"});
    EXPECT_EQ(Texts(BoardRecords().MonitoredMessages), std::vector<std::string>{"chat after"});
}

TEST_F(Journals, RemovalsAndAClearedGuildLogAreReplayedToo) {
    RecordOneOfEach("one");
    RecordOneOfEach("two");
    ASSERT_TRUE(CommitJournals());
    // Saving first puts the records into the files and empties the journals, so the removals below
    // are all the journals hold. Replay must therefore apply them to records read from the files.
    SaveBoard();
    // The ids are read before anything is removed, while positions still match the order of
    // recording. Items count from 1, so this is bounty "one", whereas the server message taken
    // next is "two".
    const std::string bounty = std::to_string(BillboardRecords().Bounties.Item(1).BountyID);
    const std::int32_t message = BillboardRecords().ServerMessages.Item(2).MessageID;
    const std::string personal =
        std::to_string(BillboardRecords().PersonalMessages.Item(1).Message.MessageID);
    EXPECT_EQ(WithdrawBounty("ID-Ann", bounty), Withdrawal::Removed);
    RemoveServerMessage(message);
    // Withdrawn under Bea's id, the receiver's, although Ann sent it; the bounty above goes by the
    // id of Ann, who posted it.
    EXPECT_EQ(WithdrawPersonalMessage("ID-Bea", personal), Withdrawal::Removed);
    // The order in the journal matters: replaying the clearing after the new line would leave the
    // log empty, and skipping it would leave three lines.
    ClearGuildLog();
    clsGuildLogEntry entry;
    entry.LogEntry = "after the clearing";
    AddGuildLogEntry(entry);
    ASSERT_TRUE(CommitJournals());
    Killed();
    Started();
    EXPECT_EQ(Texts(BillboardRecords().Bounties), std::vector<std::string>{"bounty two"});
    EXPECT_EQ(Texts(BillboardRecords().ServerMessages), std::vector<std::string>{"to the administrator one"});
    EXPECT_EQ(Texts(BillboardRecords().PersonalMessages), std::vector<std::string>{"to Bea two"});
    EXPECT_EQ(Texts(BoardRecords().GuildLogEntries), std::vector<std::string>{"after the clearing"});
}

TEST_F(Journals, FilesRestoredFromABackupReplayNothingOfTheFilesTheyReplaced) {
    RecordOneOfEach("before the restore");
    ASSERT_TRUE(CommitJournals());
    // The committed entries belong to files that the backup has replaced. No record file was saved
    // in this test, so the empty collections after the start show that the journals gave nothing
    // back.
    FileBoardRecords().FilesRestored();
    Killed();
    Started();
    ExpectOneOfEach({});
}

TEST_F(Journals, ATornEntryIsCutOffSoTheNextCommitIsReadBack) {
    RecordOneOfEach("one");
    ASSERT_TRUE(CommitJournals());
    const std::string journal = JournalPath(kBountiesFileName, RecordFolder::Program);
    // Six bytes: a length of 9 followed by only two more, as if the process had ended while
    // writing the entry.
    const Bytes torn = {9, 0, 0, 0, 1, 2};
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the restart reads it.
    std::ofstream(journal, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(torn.data()), static_cast<std::streamsize>(torn.size()));
    Killed();
    Started();
    // If the torn bytes stayed in front of this second commit, the next replay would stop at them
    // and lose bounty "two". Only the bounties' journal was torn; the other kinds have to come
    // through as usual.
    RecordOneOfEach("two");
    ASSERT_TRUE(CommitJournals());
    Killed();
    Started();
    ExpectOneOfEach({"one", "two"});
}

TEST_F(Journals, AWriterKilledAtRandomKeepsEveryCommittedRecordOnce) {
    // The child records and commits transfers and chat lines, appends them every few, and notes
    // each committed number in a ledger after its commit; the parent starts again after each kill.
    const std::string ledger = (dir.path() / "ledger").string();
    // The number of the next record. It serves as the text of both the transfer and the chat line,
    // so each pair can be counted later by that text.
    int next = 0;
    vxtest::KillWhileWriting(
        vxtest::KillCount(16), 2101,
        [&] {
            const std::string text = std::to_string(next++);
            RecordTransfer(RecordParty{"Ann", "Ann's hero", "ID-Ann"}, StoreParty(), text);
            RecordChatLine(RecordParty{"Ann", "Ann's hero", "ID-Ann"}, text);
            if (!CommitJournals()) ::_exit(4);
            // Written only after the commit succeeded, so a number in the ledger must be on the
            // disk. The reverse doesn't hold: a kill between the two steps leaves a committed
            // number that the ledger lacks.
            std::ofstream(ledger, std::ios::app) << text << "\n";
            // Appends whenever next reaches a multiple of 4, for example after numbers 0 to 3.
            // Exit status 5 tells a failed append from a failed commit, which gives 4.
            if (next % 4 == 0 && !(monWriteTransactionsFile() && monWriteMessageFile())) ::_exit(5);
        },
        [&](int kill) {
            Killed();
            Started();
            // Appends whatever the journals put back into the queues, so the two files now hold
            // each surviving record. A record that was appended just before the kill and is still
            // in the journal must not be written again.
            ASSERT_TRUE(monWriteTransactionsFile());
            ASSERT_TRUE(monWriteMessageFile());
            std::map<std::string, int> transfers, lines;
            for (const clsTransaction& t : DecodeTransactionsFile(FileBytes(kTransactionsFileName)).records)
                ++transfers[t.Description];
            for (const clsBaseMessage& m :
                 DecodeMonitoredMessagesFile(FileBytes(kMonitoredMessagesFileName)).records)
                ++lines[m.Message];
            std::ifstream in(ledger);
            for (std::string line; std::getline(in, line);) {
                // getline sets eof when the last line has no newline. Such a line may be part of a
                // number, say 12 of 123, and would be looked up wrongly.
                if (in.eof()) break; // a line the kill cut short
                // A number that is missing from the file is created here with a count of 0, so a
                // lost record fails the check just as a doubled one does.
                EXPECT_EQ(transfers[line], 1) << "kill " << kill << ": transfer " << line;
                EXPECT_EQ(lines[line], 1) << "kill " << kill << ": chat line " << line;
                next = std::max(next, std::stoi(line) + 1);
            }
            // Goes over all transfers found, including those committed without reaching the
            // ledger, which the loop above can't see.
            for (const auto& [text, count] : transfers)
                EXPECT_EQ(count, 1) << "kill " << kill << ": transfer " << text << " appended twice";
            // The next child goes on after the numbers the last one may have used.
            next += 1000;
        },
        std::chrono::microseconds(20000));
}

} // namespace record_journal_test
