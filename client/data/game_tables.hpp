// The tables a loaded game system works from, in one state object. Each base file
// fills its own group; a load replaces a group whole, so a file that fails to read
// leaves the group it would have filled as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/data/base_records.hpp"
#include "client/data/world_records.hpp"

namespace vx {

// VEXMORSoundData.VXD
struct SoundTables {
    std::int16_t SoundCount = 0;
    std::int16_t AmbientSoundCount = 0;
    std::vector<SoundDefRecord> SoundDefTable{1};
    std::vector<AmbientSoundRecord> AmbientSoundTable{1};
};

// VEXMORData.VXD
struct CoreTables {
    std::int16_t RaceCount = 0;
    std::int16_t GuildCount = 0;
    std::int16_t ItemClassCount = 0;
    std::int16_t ItemCategoryCount = 0;
    std::int16_t MonsterClassCount = 0;
    std::int16_t MonsterCategoryCount = 0;
    std::vector<RaceTableEntry> RaceTable;   // RaceCount + 1 entries (one spare)
    std::vector<GuildTableEntry> GuildTable; // GuildCount entries
    std::vector<StartingItemRecord> StartingItemTable;
    std::vector<SeerSpellRecord> SeerSpellTable;
    std::vector<ParticleDefRecord> ParticleDefTable;
    std::vector<std::int32_t> ParticleHandleTable; // sized like ParticleDefTable, filled by the renderer
    std::vector<MasterParticleRecord> MasterParticleTable;
    std::vector<ParticleLinkRecord> ParticleLinkTable;
    std::vector<ClassNameRecord> ItemClassTable; // each class table: count + 1 entries
    std::vector<ClassNameRecord> ItemCategoryTable;
    std::vector<ClassNameRecord> MonsterClassTable;
    std::vector<ClassNameRecord> MonsterCategoryTable;
};

// VEXMORItems.VXD
struct ItemTables {
    std::int16_t ItemFileStamp = 0;
    std::int16_t ItemCount = 0;
    std::vector<ItemTableEntry> ItemTable{1}; // ItemCount + 1 entries, or one when empty
};

// VEXMORSpells.VXD (the guild-spells file changes the per-guild arrays in place)
struct SpellTables {
    std::int16_t SpellCount = 0;
    std::vector<SpellTableEntry> SpellTable{1}; // SpellCount + 1 entries
};

// VEXMORMonsters.VXD
struct MonsterTables {
    std::int16_t MonsterFileStamp = 0;
    std::int16_t MonsterCount = 0;
    std::vector<MonsterTableEntry> MonsterTable{1}; // MonsterCount + 1 entries, or one when empty
    std::vector<std::int16_t> MonsterIntegerList = std::vector<std::int16_t>(1);
    std::vector<TreasureStringRecord> TreasureStringTable{1};
    std::vector<TreasureLinkRecord> TreasureLinkTable{1};
    std::vector<TreasureClauseRecord> TreasureClauseTable{1};
};

struct GameTables {
    SoundTables sound;
    CoreTables data;
    ItemTables items;
    SpellTables spells;
    MonsterTables monsters;
    std::vector<GuildTitleRecord> GuildTitleTable{1};
    std::vector<StoreStockEntry> StoreStock{1};
    std::vector<StoreStockEntry> CompanionStoreStock{1};
    std::vector<GuildMasterRecord> GuildMasterTable;

    // Story, quests and bounties (fixed material of the world).
    std::vector<StoryRecord> StoryTable{1};
    std::vector<QuestRecord> QuestTable;
    std::vector<BountyTemplate> BountyTemplateTable;

    std::vector<DefaultSketchRecord> DefaultSketchTable{1};

    // The library of item and monster knowledge, and its two entry counts
    // (monster entries, item entries).
    std::vector<LibraryRecord> ItemLibrary;
    std::vector<LibraryRecord> MonsterLibrary;
    std::array<std::int16_t, 2> LibraryEntryCounts{};
};

GameTables& Tables();
void ResetGameTables();

} // namespace vx
