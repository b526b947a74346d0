/*
 * Loads the base data files into the shared tables and turns such tables back into file bytes.
 * qvReadDataFile finds the parser registered for a name, opens the file through the secured reader
 * and lets the parser run the matching layout template on its data. The Write functions run the
 * same templates with a RecordWriter, so a layout change reaches both directions at once. Order
 * matters: the guild spells, stock and guild master parsers take counts from Tables(), so the
 * core, item, spell and monster files they depend on must be loaded first.
 */
#include "client/data/base_data_files.hpp"

#include <functional>
#include <map>

#include "client/data/data_paths.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/program_role.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

using Parser = std::function<void(RecordReader&)>;

// The parser of each accepted name: it reads into a fresh group and commits it only
// once the whole file has been read.
const std::map<std::string, Parser>& Parsers() {
    // Built on the first call and not changed afterwards, so the iterator that qvReadDataFile
    // keeps while the file is read stays valid.
    static const std::map<std::string, Parser> parsers = [] {
        std::map<std::string, Parser> p;
        p[kGuildTitlesFile] = [](RecordReader& io) {
            std::vector<GuildTitleRecord> titles;
            TransferGuildTitlesFile(io, titles);
            Tables().GuildTitleTable = std::move(titles);
        };
        p[kSoundDataFile] = [](RecordReader& io) {
            SoundTables t;
            std::string v;
            TransferSoundDataFile(io, t, v);
            Tables().sound = std::move(t);
        };
        p[kDataFile] = [](RecordReader& io) {
            CoreTables t;
            std::string v;
            TransferDataFile(io, t, v);
            Tables().data = std::move(t);
        };
        p[kItemsFile] = [](RecordReader& io) {
            ItemTables t;
            std::string v;
            TransferItemsFile(io, t, v);
            Tables().items = std::move(t);
        };
        p[kSpellsFile] = [](RecordReader& io) {
            SpellTables t;
            std::string v;
            TransferSpellsFile(io, t, v);
            Tables().spells = std::move(t);
        };
        p[kMonstersFile] = [](RecordReader& io) {
            MonsterTables t;
            std::string v;
            TransferMonstersFile(io, t, v);
            Tables().monsters = std::move(t);
        };
        // This parser starts from a copy of the loaded spell table, because the file holds only
        // the per-guild values; names and other numeric fields must survive. Working on the copy
        // keeps a failure halfway from leaving some spells with new values and others with old
        // ones.
        const Parser guildSpells = [](RecordReader& io) {
            auto& tables = Tables();
            auto spells = tables.spells.SpellTable;
            std::string v;
            TransferGuildSpellsFile(io, spells, tables.spells.SpellCount, tables.data.GuildCount, v);
            tables.spells.SpellTable = std::move(spells);
        };
        p[kGuildSpellsFile] = guildSpells;
        p[kGuildSpellsServerFile] = guildSpells;
        const Parser store = [](RecordReader& io) {
            std::vector<StoreStockEntry> stock;
            std::string v;
            // The stamp parameter is passed by value, so the stamp read from the file is dropped
            // here. ItemCount fixes the table size: with 200 item kinds the stock gets 201
            // entries, however many the file stores.
            TransferStockFile(io, stock, 0, Tables().items.ItemCount, v);
            Tables().StoreStock = std::move(stock);
        };
        p[kStoreFile] = store;
        p[kStoreServerFile] = store;
        const Parser companionStore = [](RecordReader& io) {
            std::vector<StoreStockEntry> stock;
            std::string v;
            // Same layout as the item store, but entries are indexed by monster kind, so the
            // monsters must be loaded before.
            TransferStockFile(io, stock, 0, Tables().monsters.MonsterCount, v);
            Tables().CompanionStoreStock = std::move(stock);
        };
        p[kCompanionStoreFile] = companionStore;
        p[kCompanionStoreServerFile] = companionStore;
        p[kGuildMastersFile] = [](RecordReader& io) {
            std::vector<GuildMasterRecord> masters;
            std::string v;
            // This file stores no count of its own; the loaded GuildCount alone decides how many
            // masters are read.
            TransferGuildMastersFile(io, masters, Tables().data.GuildCount, v);
            Tables().GuildMasterTable = std::move(masters);
        };
        return p;
    }();
    return parsers;
}

// Runs one layout template against a new writer and hands out the bytes. The templates take
// non-const references because reading fills the same arguments, which is why the Write functions
// receive their tables by value.
template <class Fill> std::vector<std::uint8_t> Written(Fill&& fill) {
    RecordWriter writer;
    fill(writer);
    return writer.Take();
}

} // namespace

std::string StoreFileName() {
    return IsServer() ? kStoreServerFile : kStoreFile;
}
std::string CompanionStoreFileName() {
    return IsServer() ? kCompanionStoreServerFile : kCompanionStoreFile;
}
std::string GuildSpellsFileName() {
    return IsServer() ? kGuildSpellsServerFile : kGuildSpellsFile;
}

int qvReadDataFile(const std::string& name) {
    // The match is exact, including case. An unknown name counts as done and touches neither the
    // disk nor the tables.
    const auto found = Parsers().find(name);
    if (found == Parsers().end()) return kDone;
    return RunReported(StandardErrorText("QVMainShared", "qvReadDataFile"), kInvalid, [&] {
        const auto path = sysGetFileName(name);
        // Only the titles file may be absent: one title for guild 0 from level 0 then stands in.
        // For the other names a missing file is left to ReadSecuredFile.
        if (name == kGuildTitlesFile && !vb::FileExists(path)) {
            Tables().GuildTitleTable = {GuildTitleRecord{0, 0, "Adventurer"}};
            return kDone;
        }
        // Every base file that was read is sealed again for any installation (owner 0).
        return ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) {
            auto reader = DataReader(data, name);
            found->second(reader);
        });
    });
}

std::vector<std::uint8_t> WriteGuildTitlesData(std::vector<GuildTitleRecord> titles) {
    return Written([&](RecordWriter& w) { TransferGuildTitlesFile(w, titles); });
}

std::vector<std::uint8_t> WriteSoundData(SoundTables tables) {
    // The version needs a named string since the template binds it by reference. It becomes the
    // first field of the file; the parsers above read it into a local and do not compare it.
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferSoundDataFile(w, tables, version); });
}

std::vector<std::uint8_t> WriteCoreData(CoreTables tables) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferDataFile(w, tables, version); });
}

std::vector<std::uint8_t> WriteItemsData(ItemTables tables) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferItemsFile(w, tables, version); });
}

std::vector<std::uint8_t> WriteSpellsData(SpellTables tables) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferSpellsFile(w, tables, version); });
}

std::vector<std::uint8_t> WriteMonstersData(MonsterTables tables) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferMonstersFile(w, tables, version); });
}

// The vector needs at least spellCount entries, and guildCount may not exceed kMaxSpellGuilds, or
// the layout throws.
std::vector<std::uint8_t> WriteGuildSpellsData(std::vector<SpellTableEntry> spells, std::int16_t spellCount,
                                               std::int16_t guildCount) {
    std::string version = kDataVersion;
    return Written(
        [&](RecordWriter& w) { TransferGuildSpellsFile(w, spells, spellCount, guildCount, version); });
}

std::vector<std::uint8_t> WriteStockData(std::vector<StoreStockEntry> stock, std::int16_t stamp,
                                         std::int16_t kindCount) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferStockFile(w, stock, stamp, kindCount, version); });
}

// The count is not written, so the file must later be read with the same guildCount.
std::vector<std::uint8_t> WriteGuildMastersData(std::vector<GuildMasterRecord> masters,
                                                std::int16_t guildCount) {
    std::string version = kDataVersion;
    return Written([&](RecordWriter& w) { TransferGuildMastersFile(w, masters, guildCount, version); });
}

} // namespace vx
