/*
 * Builds the starting hall of records and library of a new world, and reads and rewrites the
 * library file. ItemLibrary, MonsterLibrary and LibraryEntryCounts have to change together:
 * creating fills them from the item and monster tables, which must be loaded first, and then
 * writes the file, while reading replaces them only after the whole file has parsed. The hall goes
 * from its defaults straight to its file.
 */
#include "client/data/record_files.hpp"

#include <cmath>

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/program_role.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {

// Holder numbers count from 1, so holder n is entry n - 1. Names beyond 30 characters would be cut
// in the hall.
const std::array<const char*, 9> kFirstRecordHolders = {
    "Brother Aldous", "Mirela Quickhand", "Old Tamsin",      "Garrick Oakheart", "Lady Verenne",
    "Pell the Swift", "Dunmar Coldbrook", "Sorcha Windcall", "Wenna Brightmoor"};

namespace {

// Amounts are held as whole ten-thousandths: 14 becomes 140000.
constexpr std::int64_t kCurrencyScale = 10000;

// Cuts as well as fills, so the result is exactly `width` characters long.
std::string Padded(const char* text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

// Two to six days before today.
std::int32_t RecentDay(std::int32_t today) {
    // Rnd stays below 1, so the cast gives 0 to 4 and the sum 2 to 6.
    return today - (static_cast<std::int32_t>(vb::Rnd() * 5) + 2);
}

} // namespace

std::string HallFileName() {
    return IsServer() ? kHallOfRecordsServerFile : kHallOfRecordsFile;
}

std::string LibraryFileName() {
    return DataFileName(kLibraryFile);
}

std::vector<HallRecord> DefaultHallRecords() {
    struct Default {
        std::int64_t value;
        int holder; // 1 to 9
    };
    // One row per category, in category order. A row left out would have holder 0, and holder - 1
    // would index outside the names.
    static constexpr Default kDefaults[kHallCategories] = {{14, 1}, {15, 2}, {18, 3},      {14, 4},   {15, 5},
                                                           {17, 6}, {1, 1},  {1322451, 1}, {5466, 6}, {17, 7},
                                                           {6, 8},  {15, 6}, {0, 9}};
    std::vector<HallRecord> hall;
    for (const auto& d : kDefaults)
        hall.push_back(HallRecord{d.value * kCurrencyScale,
                                  Padded(kFirstRecordHolders[static_cast<std::size_t>(d.holder - 1)], 30),
                                  0});
    return hall;
}

int qvCreateHallFile() {
    FrontEnd().ShowLoadingLabel("Creating Hall File...");
    return RunReported(StandardErrorText("modMainModule", "qvCreateHallFile"), kInvalid, [] {
        RecordWriter writer;
        for (auto& record : DefaultHallRecords())
            Transfer(writer, record);
        return WriteSecuredFile(sysGetFileName(HallFileName()), writer.bytes());
    });
}

int qvCreateLibraryFile() {
    FrontEnd().ShowLoadingLabel("Creating Library File...");
    return RunReported(StandardErrorText("modMainModule", "qvCreateLibraryFile"), kInvalid, [] {
        auto& tables = Tables();
        const auto itemCount = tables.items.ItemCount;
        const auto monsterCount = tables.monsters.MonsterCount;
        // Has to come before the casts to size_t below, where a negative count would turn into a
        // huge size.
        if (itemCount < 0 || monsterCount < 0) throw DataError("negative item or monster count");
        // The whole part of Now is the day and the fraction the time of day.
        const auto today = static_cast<std::int32_t>(std::floor(vb::Now()));

        std::vector<LibraryRecord> monsters(static_cast<std::size_t>(monsterCount));
        std::int16_t monsterEntries = 0;
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            auto& entry = monsters[i];
            const auto& monster = tables.monsters.MonsterTable.at(i);
            // Other kinds keep their slot, marked by Knowledge -1, so entry i still matches
            // MonsterTable entry i. They are not counted in monsterEntries, which can thus be
            // smaller than the table.
            if (!IsCommonMonsterKind(monster)) {
                entry.Knowledge = -1;
                continue;
            }
            entry.Id = monster.Id();
            entry.Knowledge = 4;
            entry.Recorder = std::string(30, ' ');
            // A whole number from 1 to 5, then scaled: 10000 to 50000.
            entry.Count = (static_cast<std::int64_t>(vb::Rnd() * 5) + 1) * kCurrencyScale;
            entry.Date = RecentDay(today);
            entry.Place = Padded("?", 8);
            entry.Final = 0;
            ++monsterEntries;
        }

        std::vector<LibraryRecord> items(static_cast<std::size_t>(itemCount));
        std::int16_t itemEntries = 0;
        for (std::size_t j = 0; j < items.size(); ++j) {
            auto& entry = items[j];
            const auto& item = tables.items.ItemTable.at(j);
            // Items follow the same slot rule as monsters.
            if (!IsCommonItemKind(item)) {
                entry.Knowledge = -1;
                continue;
            }
            entry.Id = item.Number();
            entry.Knowledge = 4;
            entry.Recorder = std::string(30, ' ');
            entry.Date = RecentDay(today);
            entry.Place = Padded("1", 8);
            entry.Source = -1;
            entry.Count = kCurrencyScale;
            ++itemEntries;
        }

        // Both lists are complete here, so an exception in the loops leaves the old tables in
        // place. The new ones stay even if the write below fails.
        tables.MonsterLibrary = std::move(monsters);
        tables.ItemLibrary = std::move(items);
        // Monsters come first, the order in which TransferLibraryFile puts the counts on file.
        tables.LibraryEntryCounts = {monsterEntries, itemEntries};
        return qvWriteLibraryFile();
    });
}

int qvWriteLibraryFile() {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvWriteLibraryFile"), kInvalid, [] {
        auto& tables = Tables();
        RecordWriter writer;
        TransferLibraryFile(writer, tables.ItemLibrary, tables.MonsterLibrary, tables.LibraryEntryCounts);
        const int result = WriteSecuredFile(sysGetFileName(LibraryFileName()), writer.bytes());
        // A failed seal is reported with the same code that qvReadLibraryFile returns for its
        // failures.
        return result == kSealFailed ? kUnsealFailed : result;
    });
}

int qvReadLibraryFile() {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvReadLibraryFile"), kUnsealFailed, [] {
        const auto path = sysGetFileName(LibraryFileName());
        if (!vb::FileExists(path)) return kUnsealFailed;
        const int result = ReadSecuredFile(path, [&path](std::span<const std::uint8_t> data) {
            auto reader = DataReader(data, FileNamePart(path));
            // Parsed into locals because TransferLibraryFile can throw midway, on a bad count for
            // example, and the shared tables must not end up half read.
            std::vector<LibraryRecord> items, monsters;
            std::array<std::int16_t, 2> counts{};
            TransferLibraryFile(reader, items, monsters, counts);
            auto& tables = Tables();
            tables.ItemLibrary = std::move(items);
            tables.MonsterLibrary = std::move(monsters);
            tables.LibraryEntryCounts = counts;
        });
        // A damaged library counts as one that failed its check, and so does one that
        // could not be sealed again.
        return result == kDone ? kDone : kUnsealFailed;
    });
}

} // namespace vx
