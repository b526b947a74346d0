// Journals beside the record files ("<file>.journal"): what the server confirms to a client
// must survive a kill before the next save writes its record file, so each new record (or
// removal) is appended to its file's journal and flushed before the answer leaves. Entries
// wait in memory until CommitJournals, which the end of a loop pass calls once for every
// entry of that pass (one flush per journal, however many records). A save that wrote the
// record file resets its journal; start-up replays the journal over the file it read.
//
// An entry is its payload's length and check value, then the payload (a kind byte and the
// record's fields as the file lays them out). Reading stops at the first entry that is not
// whole or whose check value is wrong: the torn end of a write that was stopped, which the next
// commit cuts off.
#pragma once

#include "server/records/record_files.hpp"

#include "client/data/record_codec.hpp"
#include "platform/vbrt/collection.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx::server {

struct JournalEntry {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> fields;
};

// Where the journal of a record file lies; empty when its folder is not known.
std::string JournalPath(const std::string& fileName, RecordFolder folder);

// The journal's whole entries, oldest first; none when it is missing or cannot be read.
std::vector<JournalEntry> ReadJournal(const std::string& fileName, RecordFolder folder);

// Adds an entry to the journal of the record file; it waits in memory for CommitJournals.
void JournalRecord(const std::string& fileName, RecordFolder folder, std::uint8_t kind,
                   std::vector<std::uint8_t> fields);
// True while entries wait for CommitJournals.
bool JournalsPending();
// Monotonic seconds at which the oldest waiting entry was added; 0 with none waiting.
double JournalsPendingSince();
// Appends every waiting entry to its journal and flushes each journal to disk. False when a
// journal could not be written (reported): its entries then wait for the next save.
bool CommitJournals();
// The same for one record file's journal.
bool CommitJournal(const std::string& fileName, RecordFolder folder);
// The record file holds every record now: its journal starts afresh and its waiting entries
// go (the file has them). False after a failure, reported under `place`.
bool ResetJournal(const std::string& fileName, RecordFolder folder, const std::string& place);

// The framing of the entries, for the readers and the tests.
std::vector<std::uint8_t> EncodeJournalEntry(const JournalEntry& entry);
struct JournalContent {
    std::vector<JournalEntry> entries;
    // Where the whole entries end: a torn tail begins here.
    std::size_t end = 0;
};
JournalContent DecodeJournal(std::span<const std::uint8_t> bytes);

// Applies the journal's entries in their order; an entry `apply` cannot read (a DataError or any
// error) is reported under `place` and ends the replay: nothing after it was confirmed whole.
void ReplayJournal(const std::string& fileName, RecordFolder folder, const std::string& place,
                   const std::function<void(const JournalEntry&)>& apply);

// A replayed record takes the place of the one of its key, else goes to the end.
template <class T> void PutRecord(vb::Collection<T>& items, const std::string& key, T item) {
    if (items.Contains(key))
        items.Item(key) = std::move(item);
    else
        items.Add(std::move(item), key);
}

// Decodes an entry's fields with `read` (a RecordReader's field list); raises a DataError when
// they are damaged or leave bytes over.
template <class Read> void ReadJournalFields(const JournalEntry& entry, const char* fileName, Read&& read) {
    RecordReader reader(entry.fields, RecordContext{fileName, "journal entry", 0});
    read(reader);
    if (!reader.AtEnd()) reader.Fail("bytes after the journal entry's fields");
}

} // namespace vx::server
