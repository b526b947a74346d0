/*
 * Builds a small game system in memory and writes it into a folder. The header is made the loaded
 * one and written first, then come the secured data files, the dungeon and the maze items. Each
 * step reports 0 on success, and the first other result ends the run and is returned.
 */
#include "tools/generator/starter_system.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_list.hpp"
#include "client/maze/maze_items.hpp"
#include "tools/generator/dungeon_writer.hpp"

#include <filesystem>

namespace vx::generator {
namespace {

// The price is stored as a 32-bit value and the number and level as 16-bit ones, each through the
// setter that matches.
ItemTableEntry Item(const std::string& name, std::int16_t number, std::int32_t price, std::int16_t level) {
    ItemTableEntry item;
    item.Name = name;
    item.SetIntegerAt(ItemTableEntry::kNumber, number);
    item.SetLongAt(ItemTableEntry::kPrice, price);
    item.SetIntegerAt(ItemTableEntry::kLevel, level);
    item.SetLongAt(ItemTableEntry::kAlignmentMask, 1);
    return item;
}

// The kind goes into the class field; in Core's monster class table row 0 is "Beast" and row 1 is
// "Undead".
MonsterTableEntry Monster(const std::string& name, std::int16_t id, std::int16_t kind) {
    MonsterTableEntry m;
    m.Name = name;
    m.SetIntegerAt(MonsterTableEntry::kId, id);
    m.SetByteAt(MonsterTableEntry::kGrade, 1);
    m.SetIntegerAt(MonsterTableEntry::kFrequency, 5);
    m.SetIntegerAt(MonsterTableEntry::kClass, kind);
    return m;
}

// The counts cover only the named rows. The race, class and category tables hold one blank row
// more, so two races make three rows, while the guild table has exactly two.
CoreTables Core() {
    CoreTables t;
    t.RaceCount = 2;
    t.RaceTable.resize(3);
    t.RaceTable[0].Name = "Human";
    t.RaceTable[1].Name = "Elf";
    t.GuildCount = 2;
    t.GuildTable.resize(2);
    t.GuildTable[0].Name = "Fighter";
    t.GuildTable[1].Name = "Mage";
    // Each list holds at least one entry on file.
    t.StartingItemTable = {{0, 1, 1}};
    t.SeerSpellTable.resize(1);
    t.ParticleDefTable.resize(1);
    t.MasterParticleTable.resize(1);
    t.ParticleLinkTable.resize(1);
    t.ItemClassCount = 1;
    t.ItemClassTable = {{"Sword", 0}, {}};
    t.ItemCategoryCount = 1;
    t.ItemCategoryTable = {{"Weapon", 0}, {}};
    t.MonsterClassCount = 2;
    t.MonsterClassTable = {{"Beast", 0}, {"Undead", 0}, {}};
    t.MonsterCategoryCount = 1;
    t.MonsterCategoryTable = {{"Creature", 0}, {}};
    return t;
}

} // namespace

// The caller chooses only the version; the other values set here are fixed.
SystemHeader StarterHeader(const std::string& version) {
    SystemHeader h;
    h.SystemCode = "VEXMOR-STARTER";
    h.SystemName = "Vexmor";
    h.CreatedOn = "01/01/2026";
    h.SystemVersion = version;
    h.Creator = "VEXMOR";
    h.EntranceX = 1;
    h.EntranceY = 1;
    h.EntranceLevel = 1;
    return h;
}

// The folder must end in '/', because file names are appended to it directly. After a failure the
// files already written remain.
int WriteStarterSystem(const std::string& folder, const SystemHeader& header) {
    // Missing parent folders are created too, and a folder that already exists is no error. This
    // overload throws when creation fails.
    std::filesystem::create_directories(folder);
    SetLoadedSystemHeader(header);
    if (int r = WriteSystemHeaderFile(folder + kSystemHeaderFile, header); r != 0) return r;
    auto seal = [&](const char* name, const std::vector<std::uint8_t>& data) {
        return WriteSecuredFile(folder + name, data);
    };
    SoundTables sound;
    ItemTables items;
    // The "(none)" item counts as one of the three, which keeps each item's number equal to its
    // row. The blank row at the end is not counted.
    items.ItemCount = 3;
    items.ItemTable = {Item("(none)", 0, 0, 0), Item("Dagger", 1, 20, 1), Item("Robe", 2, 15, 1), {}};
    SpellTables spells;
    spells.SpellCount = 1;
    spells.SpellTable.resize(2);
    spells.SpellTable[0].Name = "Light";
    MonsterTables monsters;
    monsters.MonsterCount = 3;
    monsters.MonsterTable = {Monster("Rat", 1, 0), Monster("Wolf", 2, 0), Monster("Skeleton", 3, 1), {}};
    // All the data is encoded while this array is built, before the first of these files is
    // written. They are then written in the order listed.
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {kSoundDataFile, WriteSoundData(sound)},
        {kDataFile, WriteCoreData(Core())},
        {kGuildTitlesFile, WriteGuildTitlesData({{0, 1, "Squire"}, {1, 1, "Apprentice"}})},
        {kSpellsFile, WriteSpellsData(spells)},
        {kItemsFile, WriteItemsData(items)},
        {kMonstersFile, WriteMonstersData(monsters)},
        {kStorylineFile, WriteStorylineData({StoryRecord{}})},
        {kQuestDataFile, WriteQuestData({QuestRecord{}})},
        {kBountyDataFile, WriteBountyData({BountyTemplate{}})},
    };
    for (const auto& [name, data] : files)
        if (int r = seal(name, data); r != 0) return r;
    if (int r = WriteDungeonFiles(BuildStarterDungeon(), folder); r != 0) return r;
    // The items that lie in the maze from the start (none in this system).
    return WriteMazeItemsFile({}, folder);
}

} // namespace vx::generator
