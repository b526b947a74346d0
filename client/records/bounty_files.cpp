/*
 * Keeps one bounty table and its number counter in memory and carries both to and from a secured
 * file. A scripted bounty starts as a template read by index, becomes an entry with its text, and
 * is then numbered and put at the head of the table. Such changes stay in memory until the bounty
 * file is written. Separate index files tell whether a template was posted and, outside
 * multiplayer mode, whether an item kind was found. The functions in records forward to these or
 * work on the same state.
 */
#include "client/records/bounty_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/info_files.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

inline constexpr const char* kQuestInfoFile = "VEXMORInfoQuest.VXD";

ErrorText HallErrorText(const std::string& procedure) {
    return ErrorTextEndingWith("' occurred in HALL:" + procedure + "!");
}

// The Integers of a plain or secured index, in file order; an odd byte at the end is damage.
std::vector<std::int16_t> IndexEntries(std::span<const std::uint8_t> bytes, const std::string& file,
                                       std::int64_t baseOffset) {
    // baseOffset goes only into the reader's context; it does not shift where reading starts.
    RecordReader reader(bytes, RecordContext{file, "index", baseOffset});
    if (bytes.size() % 2 != 0) reader.Fail("an index of Integers holds an odd number of bytes");
    // Two bytes make one entry, so 6 bytes give 3 entries and an empty index gives an empty list.
    std::vector<std::int16_t> entries(bytes.size() / 2);
    for (auto& entry : entries)
        reader.Integer(entry);
    return entries;
}

// Entries are compared as int, so a number outside the 16-bit range matches nothing instead of
// wrapping onto a listed one.
bool Lists(const std::vector<std::int16_t>& entries, int number) {
    for (const auto entry : entries)
        if (entry == number) return true;
    return false;
}

} // namespace

// The state is built on the first call. A reset assigns into this same object, so a reference to
// the state stays good, but references to table entries do not.
BountyState& Bounties() {
    static BountyState state;
    return state;
}

void ResetBountyState() {
    Bounties() = BountyState{};
}
VX_GAME_STATE_PART(World, Records, "bounty table", ResetBountyState)

std::vector<std::uint8_t> BountyFileData(const BountyState& state) {
    // The order is counter, count, then a mark and a record for each bounty; ReadBountyFileData
    // has to follow the same order.
    RecordWriter writer;
    writer.Long(state.BountyCounter);
    // The marker entry is not a bounty: a table holding only it is written with count 0.
    const auto count = state.Empty() ? std::int16_t{0} : static_cast<std::int16_t>(state.BountyTable.size());
    writer.Integer(count);
    for (std::int16_t i = 0; i < count; ++i) {
        writer.Integer(kBountyEntryMark);
        BountyRecord copy = state.BountyTable[static_cast<std::size_t>(i)];
        Transfer(writer, copy);
    }
    return writer.Take();
}

BountyState ReadBountyFileData(std::span<const std::uint8_t> data) {
    auto reader = DataReader(data, kGameBountiesFile);
    BountyState state;
    reader.Long(state.BountyCounter);
    std::int16_t count = 0;
    reader.Integer(count);
    // Without entries the state keeps its initial marker entry, while the counter just read is
    // kept, so numbering continues.
    if (count <= 0) return state;
    // Each entry needs at least its mark and the fixed part of a record, which bounds the count by
    // the bytes left before the table is sized from it.
    reader.CheckCount(count,
                      static_cast<std::int64_t>(reader.remaining() / (kIntegerSize + kBountyRecordFixedSize)),
                      "bounty count");
    state.BountyTable.assign(static_cast<std::size_t>(count), BountyRecord{});
    for (std::int16_t i = 0; i < count; ++i) {
        reader.SetRecord("bounty " + std::to_string(i));
        std::int16_t mark = 0;
        reader.Integer(mark);
        Transfer(reader, state.BountyTable[static_cast<std::size_t>(i)]);
    }
    return state;
}

int qvReadBountyFile() {
    return RunReported(StandardErrorText("modVEXMORRecordsShared", "qvReadBountyFile"), kUnsealFailed, [] {
        // Parsing fills a local state, so damage found halfway through, or any result but kDone,
        // leaves the live table and counter alone.
        BountyState read;
        const int result =
            ReadSecuredFile(sysGetFileName(kGameBountiesFile),
                            [&](std::span<const std::uint8_t> data) { read = ReadBountyFileData(data); });
        if (result == kDone) Bounties() = std::move(read);
        return result;
    });
}

int qvWriteBountyFile() {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvWriteBountyFile"), kSealFailed, [] {
        return WriteSecuredFile(sysGetFileName(kGameBountiesFile), BountyFileData(Bounties()));
    });
}

void qvAddBountyEntry(BountyRecord& entry) {
    RunAndReport(HallErrorText("qvAddBountyEntry"), [&] {
        auto& state = Bounties();
        // Checked before anything changes: 2147483647 can still be given out, and the call after
        // that raises with entry, counter and table untouched.
        if (state.BountyCounter == INT32_MAX) vb::Raise(vb::ErrOverflow);
        entry.Number = ++state.BountyCounter;
        // The marker has to be replaced, not pushed back, or it would stay behind the new entry
        // and count as a bounty.
        if (state.Empty())
            state.BountyTable.assign(1, entry);
        else
            state.BountyTable.insert(state.BountyTable.begin(), entry);
    });
}

bool qvRemoveBountyEntry(int index) {
    return RunReported(HallErrorText("qvRemoveBountyEntry"), false, [&] {
        auto& table = Bounties().BountyTable;
        if (index < 0 || index >= static_cast<int>(table.size())) return false;
        if (table.size() == 1) {
            // The last entry stays as the empty marker, its other fields as they were.
            table.front().WantedKind = kBountyNone;
            return true;
        }
        // Later entries move down one place, so indexes held by a caller go stale: removing index
        // 1 of three turns index 2 into index 1.
        table.erase(table.begin() + index);
        return true;
    });
}

BountyRecord BountyFromTemplate(const BountyTemplate& templ) {
    BountyRecord entry;
    entry.Level = templ.Level;
    entry.WantedKind = templ.WantedKind;
    entry.WantedId = templ.WantedId;
    entry.OfferedKind = templ.OfferedKind;
    entry.OfferedId = templ.OfferedId;
    entry.Gold = templ.Gold;
    entry.Text = qvReadInfoFile(kQuestInfoFile, templ.TextNumber);
    return entry;
}

int qvReadBountyEntry(int index, BountyTemplate& templ) {
    return RunReported(HallErrorText("qvReadBountyEntry"), kUnsealFailed, [&] {
        // Starts as a copy of the caller's template, so the early return for an index out of range
        // copies back the same values.
        BountyTemplate read = templ;
        const int result =
            ReadSecuredFile(sysGetFileName(kBountyDataFile), [&](std::span<const std::uint8_t> data) {
                auto header = DataReader(data, kBountyDataFile);
                std::int16_t count = 0;
                header.Integer(count);
                if (count == 0 || index < 0 || index > count - 1) return;
                // The offsets lie four bytes apart, though only an Integer is read from each:
                // index 2 is looked up at 19 + 8 = 27. An offset of 100 found there puts the
                // template at 112.
                auto where = DataReaderAt(data, 19 + 4LL * index, kBountyDataFile, "template offset");
                std::int16_t offset = 0;
                where.Integer(offset);
                auto reader =
                    DataReaderAt(data, 12LL + offset, kBountyDataFile, "template " + std::to_string(index));
                Transfer(reader, read);
            });
        if (result == kDone) templ = read;
        return result;
    });
}

bool qvCheckBountyIndex(int number) {
    return RunReported(HallErrorText("qvCheckBountyIndex"), false, [&] {
        const auto bytes = ReadPlainRecordFile(sysGetFileName(kBountyIndexFile), true);
        return Lists(IndexEntries(bytes, kBountyIndexFile, 0), number);
    });
}

void qvWriteBountyIndex(int number) {
    RunAndReport(HallErrorText("qvWriteBountyIndex"), [&] {
        const auto path = sysGetFileName(kBountyIndexFile);
        auto bytes = ReadPlainRecordFile(path);
        IndexEntries(bytes, kBountyIndexFile, 0); // a damaged index is refused, not extended
        // Checked before the cast below, which would otherwise turn 32768 into -32768 and list the
        // wrong template.
        if (number < INT16_MIN || number > INT16_MAX) vb::Raise(vb::ErrOverflow);
        // Writing at the current length appends: with three entries listed, the new one lands at
        // byte 6. Nothing looks for duplicates here, so listing a number twice stores it twice.
        SetIntegerAt(bytes, bytes.size(), static_cast<std::int16_t>(number));
        ReplacePlainRecordFile(path, bytes);
    });
}

bool qvCheckItemIndex(std::int16_t itemNumber) {
    return RunReported(HallErrorText("qvCheckItemIndex"), false, [&] {
        if (Users().MultiplayerMode()) {
            // Only what the first party member carries counts; no file is read.
            const auto& items = RulesData().ItemTable;
            // Inventory entries hold an index into the item table, not the item kind itself. Index
            // 0 and below are passed over, and the upper bound is tested before the table is
            // accessed.
            for (const auto& entry : Party().Member(0).Inventory)
                if (entry.TableIndex > 0 && static_cast<std::size_t>(entry.TableIndex) < items.size() &&
                    items[static_cast<std::size_t>(entry.TableIndex)].ItemID == itemNumber)
                    return true;
            return false;
        }
        const auto path = sysGetFileName(kItemIndexFile);
        // A missing or zero-length index means nothing was found yet, and is answered before the
        // secured read is tried.
        if (!vb::FileExists(path) || vb::FileLen(path) == 0) return false;
        bool found = false;
        // A match counts only if the whole read ends in kDone; otherwise the answer is false even
        // when the number was seen.
        if (ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) {
                found = Lists(IndexEntries(data, kItemIndexFile, SecuredDataStart - 1), itemNumber);
            }) != kDone)
            return false;
        return found;
    });
}

namespace records {

// Unlike ResetBountyState, this keeps the counter: if 12 was the last number given out, the next
// bounty still gets 13.
void ResetBountyTable() {
    Bounties().BountyTable.assign(1, BountyState::EmptyBountyTableEntry());
}

int ReadBountyTemplate(int number, BountyTemplate& templ) {
    return qvReadBountyEntry(number, templ);
}

// The number is assigned to the local entry and the stored one, so the caller does not learn it
// from this call.
void AddBountyFromTemplate(const BountyTemplate& templ) {
    BountyRecord entry = BountyFromTemplate(templ);
    qvAddBountyEntry(entry);
}

int WriteBountyFile() {
    return qvWriteBountyFile();
}

// Returns a copy; changing it does not touch the live table.
std::vector<BountyRecord> BountyTable() {
    return Bounties().BountyTable;
}

bool CheckBountyIndex(int number) {
    return qvCheckBountyIndex(number);
}

void WriteBountyIndex(int number) {
    qvWriteBountyIndex(number);
}

// Stops at the first match and leaves the entry in the table; an unknown number changes nothing.
void CompleteBounty(std::int32_t number, const std::string& claimedBy) {
    for (auto& bounty : Bounties().BountyTable)
        if (bounty.Number == number) {
            bounty.ClaimedBy = claimedBy;
            return;
        }
}

} // namespace records

} // namespace vx
