// Turns the source tables into the default game system and checks it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/content/game_system.hpp"
#include "tools/content/source_tables.hpp"

namespace vx::content {

// Names the tables refer to each other by, gathered while building.
struct NameIndex {
    std::vector<std::string> races, guilds, itemClasses, itemCategories, likeTypes, monsterCategories;
    std::map<std::string, std::int16_t> itemIds;    // item name -> ItemID
    std::map<std::string, std::int16_t> spellRows;  // spell name -> table row
    std::map<std::string, std::int16_t> monsterIds; // monster name -> ID
    std::map<std::string, std::int16_t> treasureKeys;
    std::map<std::string, std::int16_t> talkEntries; // talk index name -> entry
    std::map<std::string, std::int16_t> textures;    // texture string id -> number
    std::map<std::string, std::int16_t> wallKinds;   // wall kind source name -> number
    std::map<std::string, std::int16_t> sounds;      // play id -> sound index
    std::map<std::string, std::int16_t> soundNames;  // sound name -> sound index
    std::map<std::string, std::int16_t> particles;   // particle definition name -> index
};

// Index of `name` in `names`; ContentError naming `what` when it is not there.
int IndexOf(const std::vector<std::string>& names, const std::string& name, const std::string& what,
            const std::string& where);
// The value `name` maps to in `index`; ContentError when it does not.
std::int16_t Lookup(const std::map<std::string, std::int16_t>& index, const std::string& name,
                    const std::string& what, const std::string& where);

// The builders, in the order BuildGameSystem runs them.
void BuildTexts(SourceTables& source, GameSystem& system, NameIndex& names);
void BuildDungeon(SourceTables& source, GameSystem& system, NameIndex& names);
void BuildCatalogue(SourceTables& source, GameSystem& system, NameIndex& names);
void BuildStory(SourceTables& source, GameSystem& system, NameIndex& names);
// The group areas, stairs, special squares and objects, once monsters and sounds exist.
void FinishDungeon(SourceTables& source, GameSystem& system, NameIndex& names);

// The whole system from the content folder (ContentError on a malformed table).
GameSystem BuildGameSystem(const std::filesystem::path& contentFolder);

// What the system misses of the coverage every rule needs, and references that do
// not resolve: one line each; empty when the system is complete.
std::vector<std::string> CheckGameSystem(const GameSystem& system);

} // namespace vx::content
