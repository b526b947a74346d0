/*
 * Builds and saves the store stocks, the guild spell values and the guild masters from the tables
 * in memory. The creators derive a first stock from the item or monster table, turn it into file
 * data, put it in the shared tables and then write it sealed. qvWriteDataFile later saves those
 * same stock tables. The item and monster tables, their counts and their file stamps must
 * therefore be loaded before any stock is created or saved.
 */
#include "client/data/store_guild_files.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {

// The position is the guild number: qvCreateGMFile gives entry g to guild g, so reordering the
// list changes which guild gets which master.
const std::array<DefaultGuildMaster, 12> kDefaultGuildMasters = {{
    {"Wulfmoore", 64},
    {"Borin Hollowstave", 56},
    {"Ysa", 62},
    {"Teiran", 48},
    {"Hobb", 67},
    {"Edwyth", 77},
    {"Silentstrider", 56},
    {"Bram the Grey Oak", 54},
    {"Ravenmantle", 52},
    {"Guldur", 61},
    {"Thalos", 48},
    {"Lucky Pim Dorn", 65},
}};

namespace {

// The count is passed apart from the list because a table in memory can hold one entry more than
// there are kinds, the spare that WithSpare adds.
std::vector<std::uint8_t> StockFileData(const std::vector<StoreStockEntry>& stock, std::int16_t stamp,
                                        std::int16_t count) {
    return WriteStockData(stock, stamp, count);
}

// The stock table as it stays in memory after a creator: one entry per kind and the
// zero spare entry the loader gives it.
std::vector<StoreStockEntry> WithSpare(std::vector<StoreStockEntry> stock) {
    stock.emplace_back();
    return stock;
}

// Called before the count is converted to an unsigned size, where a negative number would turn
// into an enormous one. Zero passes and gives an empty stock.
void CheckKindCount(std::int16_t count, const char* what) {
    if (count < 0) throw DataError(std::string(what) + " " + std::to_string(count) + " is negative");
}

} // namespace

int qvWriteDataFile(const std::string& name) {
    const bool store = name == kStoreFile || name == kStoreServerFile;
    const bool companions = name == kCompanionStoreFile || name == kCompanionStoreServerFile;
    // A name that is none of the four store files counts as done, so a caller need not sort names
    // beforehand.
    if (!store && !companions) return kDone;
    if (name == kStoreFile && Flags().Connected) {
        MessageLog().qvcharMessage("ERROR - Store write while connected! - PLEASE REPORT!", -1);
        return kInvalid;
    }
    return RunReported(StandardErrorText("MAINSHD", "qvWriteDataFile"), kInvalid, [&] {
        const auto& tables = Tables();
        // Each stock carries the stamp and count of the table it was built from: items for the
        // item store, monsters for the companion store.
        const auto data =
            store ? StockFileData(tables.StoreStock, tables.items.ItemFileStamp, tables.items.ItemCount)
                  : StockFileData(tables.CompanionStoreStock, tables.monsters.MonsterFileStamp,
                                  tables.monsters.MonsterCount);
        return WriteSecuredFile(sysGetFileName(name), data);
    });
}

// Writes the same data as CreateGuildSpellFile, but seals it with the current owner value, so
// SystemOwnerValue must be set first.
int modIpdateGSFile() {
    return RunReported(ErrorTextEndingWith("' occurred in FRMCTYG:modIpdateGSFile!"), kInvalid, [] {
        const auto& tables = Tables();
        const auto data =
            WriteGuildSpellsData(tables.spells.SpellTable, tables.spells.SpellCount, tables.data.GuildCount);
        return WriteSecuredFile(sysGetFileName(GuildSpellsFileName()), data,
                                SealKey{.owner = System().SystemOwnerValue});
    });
}

int qvCreateStoreFile() {
    // The standard report text gets a closing apostrophe here, which is why StandardErrorText is
    // not used.
    const ErrorText text = [](const std::string& description) {
        return ErrorReportText(description, "modMainModule", "qvCreateStoreFile") + "'";
    };
    return RunReported(text, kInvalid, [] {
        auto& tables = Tables();
        const auto count = tables.items.ItemCount;
        CheckKindCount(count, "item count");
        // The list is indexed by item kind, with one entry per kind. Kinds that are not common
        // keep their default entry instead of being left out, so later positions do not shift.
        std::vector<StoreStockEntry> stock(static_cast<std::size_t>(count));
        for (std::int16_t i = 0; i < count; ++i) {
            const auto& item = tables.items.ItemTable.at(static_cast<std::size_t>(i));
            if (!IsCommonItemKind(item)) continue;
            auto& entry = stock[static_cast<std::size_t>(i)];
            entry.Kind = i;
            entry.Number = item.Number();
            // A mask below 2 stocks only slot 0: 99 pieces of a level 1 item, 5 of any other
            // level. A larger mask, such as 6, puts one piece in each of slots 1 to 3 and leaves
            // slot 0 alone.
            if (item.AlignmentMask() < 2) {
                entry.Amount[0] = item.Level() == 1 ? 99 : 5;
            } else {
                entry.Amount[1] = entry.Amount[2] = entry.Amount[3] = 1;
            }
        }
        // The file data must be built before the next line moves `stock` away. The table in memory
        // is replaced before the write, so it holds the new stock even when the write fails.
        const auto data = StockFileData(stock, tables.items.ItemFileStamp, count);
        tables.StoreStock = WithSpare(std::move(stock));
        return WriteSecuredFile(sysGetFileName(StoreFileName()), data,
                                SealKey{.owner = System().SystemOwnerValue});
    });
}

int qvCreateCStoreFile() {
    return RunReported(StandardErrorText("modMainModule", "qvCreateCStoreFile"), kInvalid, [] {
        auto& tables = Tables();
        const auto count = tables.monsters.MonsterCount;
        CheckKindCount(count, "monster count");
        // Kind -1 marks the monsters that are not stocked; only common kinds have it replaced by
        // their own number below.
        std::vector<StoreStockEntry> stock(static_cast<std::size_t>(count), StoreStockEntry{.Kind = -1});
        for (std::int16_t i = 0; i < count; ++i) {
            const auto& monster = tables.monsters.MonsterTable.at(static_cast<std::size_t>(i));
            if (!IsCommonMonsterKind(monster)) continue;
            auto& entry = stock[static_cast<std::size_t>(i)];
            entry.Kind = i;
            // The alignment picks the slot of Amount, and at() throws for one beyond its range.
            // The amount is 1 plus the whole part of twice the random number: 0.3 gives 1 + 0 = 1,
            // and 0.7 gives 1 + 1 = 2.
            entry.Number = monster.Id();
            // One or two companions of the kind's own alignment, with equal chance.
            entry.Amount.at(monster.Alignment()) =
                static_cast<std::int16_t>(1 + static_cast<int>(2 * vb::Rnd()));
        }
        const auto data = StockFileData(stock, tables.monsters.MonsterFileStamp, count);
        tables.CompanionStoreStock = WithSpare(std::move(stock));
        return WriteSecuredFile(sysGetFileName(CompanionStoreFileName()), data,
                                SealKey{.owner = System().SystemOwnerValue});
    });
}

// Passes no owner value when sealing, unlike modIpdateGSFile, which otherwise writes the same
// data.
int CreateGuildSpellFile() {
    FrontEnd().ShowLoadingLabel("Creating Guild Spell File...");
    return RunReported(StandardErrorText("modMainShared", "CreateGuildSpellFile"), kInvalid, [] {
        const auto& tables = Tables();
        const auto data =
            WriteGuildSpellsData(tables.spells.SpellTable, tables.spells.SpellCount, tables.data.GuildCount);
        return WriteSecuredFile(sysGetFileName(GuildSpellsFileName()), data);
    });
}

int qvCreateGMFile(int keepExisting) {
    FrontEnd().ShowLoadingLabel("Creating GM File...");
    return RunReported(StandardErrorText("modMainShared", "qvCreateGMFile"), kInvalid, [&] {
        auto& tables = Tables();
        // A negative guild count is treated as no guilds, which gives an empty table.
        const auto guilds = static_cast<std::size_t>(tables.data.GuildCount > 0 ? tables.data.GuildCount : 0);
        auto masters = keepExisting != 0 ? tables.GuildMasterTable : std::vector<GuildMasterRecord>{};
        // Fits a kept table to the current number of guilds: surplus masters are dropped and new
        // guilds get fresh records.
        masters.resize(guilds);
        // Defaults exist for guilds 0 to 11; a system with fewer guilds fills only its own.
        for (std::size_t g = 0; g < kDefaultGuildMasters.size() && g < guilds; ++g) {
            if (!masters[g].IsFree()) continue;
            masters[g].Name = kDefaultGuildMasters[g].name;
            // Names have a fixed width of 30, so "Ysa" is followed by 27 blanks. The log text
            // below trims them off again.
            masters[g].Name.resize(30, ' ');
            masters[g].Level = kDefaultGuildMasters[g].level;
        }
        const auto data = WriteGuildMastersData(masters, static_cast<std::int16_t>(guilds));
        tables.GuildMasterTable = masters;
        const int result = WriteSecuredFile(sysGetFileName(kGuildMastersFile), data);
        // The appointments are logged only after the file is written, so a failed write leaves no
        // entries about them.
        if (result != kDone) return result;
        for (std::size_t g = 0; g < guilds; ++g)
            Service<WorldRecordsLink>().WriteGuildLogEntry(0, static_cast<int>(g),
                                                           "\"" + TrimTrailingBlanks(masters[g].Name) +
                                                               "\" was appointed GuildMaster.");
        return kDone;
    });
}

} // namespace vx
