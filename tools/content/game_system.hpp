// The default game system in memory: every table of every shipped file, built from
// the source tables under content/ and written with the game's own writers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/data/language_file.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records.hpp"
#include "tools/generator/dungeon_writer.hpp"

namespace vx::content {

// A record's fixed text as the name of a file: its trailing blanks and NULs dropped.
inline std::string BareName(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// The info files and their texts, by file name.
using InfoFiles = std::map<std::string, std::vector<std::string>>;

// Where a special cell of the dungeon lies and what it is, for the checks.
struct SpecialCell {
    int column = 0, row = 0, level = 0;
    std::int16_t kind = 0;
    std::int16_t value = 0;
    std::string text;
};

// A stair object: on `level` at column and row, facing the way it climbs.
struct Stair {
    int column = 0, row = 0, level = 0;
    int facing = 1; // 1 north, 2 east, 3 south, 4 west
};

// One picture of a graphic server as the picture table lists it: drawn by its kind at its
// size, with its caption.
struct InterfacePicture {
    std::string server; // "GENERAL", "CITY", "CITYGUILD", "UI"
    int number = 0;
    std::string kind;
    int width = 0, height = 0;
    std::string caption;
};

struct GameSystem {
    SystemHeader header;
    std::vector<GuildTitleRecord> titles;
    SoundTables sound;
    CoreTables core;
    ItemTables items;
    SpellTables spells;
    MonsterTables monsters;
    std::vector<StoryRecord> story;
    std::vector<QuestRecord> quests;
    std::vector<BountyTemplate> bounties;
    std::vector<DefaultSketchRecord> sketches;
    std::vector<LanguageRecord> languages;
    InfoFiles info;
    generator::DungeonContent dungeon;
    std::vector<SpecialCell> specials;
    std::vector<Stair> stairs;

    // Plain text files: CDMusic.TXT in the system, the boot file and the help pages
    // beside the programs, and the phrases of the general graphic server.
    std::string musicFile;
    std::string bootFile;
    std::map<std::string, std::string> helpPages; // file name -> page
    std::map<int, std::string> generalStrings;    // text number -> text

    // The graphic servers' pictures the picture table lists, one entry a number, and the
    // folder of hand-made pictures that take the place of drawn ones (<pack name>/<number>.png).
    std::vector<InterfacePicture> pictures;
    std::string pictureFolder;

    // Names of the like-types (monster classes), by index, for the checks.
    std::vector<std::string> likeTypes;
};

} // namespace vx::content
