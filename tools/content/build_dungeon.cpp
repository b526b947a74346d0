// The dungeon from its source: textures, wall and object kinds, one map per level
// drawn in text, stairs, special squares, placed objects and monster-group areas.
//
// A level map is 2 x rows + 1 lines of 2 x columns + 1 characters, north at the top.
// Cells stand at odd line and column positions, walls between them:
//   walls  '#', '|', '-' a wall; ' ' open; 'D' a door; 'S' a secret door (unfound)
//   cells  ' ' or '.' floor; 'X' solid rock; a letter of kSquareLetters a special square
#include <algorithm>
#include <cmath>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/system_builder.hpp"

namespace vx::content {
namespace {

using generator::DungeonBuilder;
using generator::Side;

// Special squares without a value of their own, by their letter in a map.
struct SquareLetter {
    char letter;
    std::int16_t kind;
};
constexpr SquareLetter kSquareLetters[] = {
    {'w', ModWater},       {'q', ModQuickSand}, {'l', ModLava},        {'u', ModUnderWater},
    {'a', ModAntiMagic},   {'f', ModFog},       {'n', ModNoTP},        {'p', ModPit},
    {'c', ModEnterCity},   {'g', ModPortal},    {'e', ModExtinguish},  {'s', ModStud},
    {'r', ModRotator},     {'h', ModRegenHits}, {'m', ModRegenSpells}, {'x', ModDrainHits},
    {'y', ModDrainSpells},
};

// The modifier kinds by the names the specials list uses.
const std::map<std::string, std::int16_t>& ModifierNames() {
    static const std::map<std::string, std::int16_t> names = {
        {"Extinguish", ModExtinguish},
        {"Water", ModWater},
        {"QuickSand", ModQuickSand},
        {"Rotator", ModRotator},
        {"AntiMagic", ModAntiMagic},
        {"Particle", ModParticle},
        {"Fog", ModFog},
        {"Stud", ModStud},
        {"NoTeleport", ModNoTP},
        {"Lava", ModLava},
        {"Description", ModDescription},
        {"SoundEnter", ModPlaySoundEnter},
        {"SoundLeave", ModPlaySoundLeave},
        {"RandomSound", ModPlayRandomSound},
        {"Item", ModItem},
        {"RegenHits", ModRegenHits},
        {"RegenSpells", ModRegenSpells},
        {"DrainHits", ModDrainHits},
        {"DrainSpells", ModDrainSpells},
        {"North", ModNorth},
        {"East", ModEast},
        {"South", ModSouth},
        {"West", ModWest},
        {"Pit", ModPit},
        {"Glyph", ModPortal},
        {"Teleporter", ModTeleporter},
        {"UnderWater", ModUnderWater},
        {"EnterCity", ModEnterCity},
    };
    return names;
}

int FacingOf(const std::string& name, const std::string& where) {
    static const std::vector<std::string> facings = {"north", "east", "south", "west"};
    return IndexOf(facings, name, "facing", where) + 1;
}

float ViewDirection(int facing) {
    return static_cast<float>(facing - 1) * 0.25f;
}

struct Palette {
    std::int16_t wall = 0, floor = 0, ceiling = 0, door = 0, secret = 0, stairwell = 0, water = 0, lava = 0;
};

std::int16_t WallKindNumber(const std::vector<std::string>& wallKinds, const Json& palette, const char* key,
                            const std::string& where) {
    return static_cast<std::int16_t>(
        IndexOf(wallKinds, RequiredText(palette, key, where), "wall kind", where));
}

Palette PaletteOf(const std::vector<std::string>& wallKinds, const Json& palette, const std::string& where) {
    Palette p;
    p.wall = WallKindNumber(wallKinds, palette, "wall", where);
    p.floor = WallKindNumber(wallKinds, palette, "floor", where);
    p.ceiling = WallKindNumber(wallKinds, palette, "ceiling", where);
    p.door = WallKindNumber(wallKinds, palette, "door", where);
    p.secret = WallKindNumber(wallKinds, palette, "secret", where);
    p.stairwell = WallKindNumber(wallKinds, palette, "stairwell", where);
    p.water = WallKindNumber(wallKinds, palette, "water", where);
    p.lava = WallKindNumber(wallKinds, palette, "lava", where);
    return p;
}

class SetBuilder {
  public:
    explicit SetBuilder(const DungeonTables& dungeon)
        : set_(EmptyObjectSet(dungeon.header)), dungeon_(dungeon) {}
    void Modifier(int column, int row, int level, std::int16_t kind, std::int16_t value,
                  const std::string& text) {
        CellModifier m;
        m.kind = kind;
        m.value = value;
        if (!text.empty()) m.text = text;
        AppendModifier(set_, static_cast<std::int16_t>(level), m, Cell(column, row, level));
    }
    void Object(int column, int row, int level, std::int16_t kind, float facing) {
        MazeObject o;
        o.kind = kind;
        // Offsets are from the cell's centre, where the renderer's cell coordinates lie.
        o.location5 = facing;
        AppendObject(set_, static_cast<std::int16_t>(level), o, Cell(column, row, level));
    }
    MazeObjectSet Take() { return std::move(set_); }

  private:
    std::int16_t Cell(int column, int row, int level) const {
        return static_cast<std::int16_t>(
            column + (row - 1) * dungeon_.levels.at(static_cast<std::size_t>(level)).columns);
    }
    MazeObjectSet set_;
    const DungeonTables& dungeon_;
};

// Kind numbers are Integers on file, and a kind stands at the index of its number.
constexpr std::int32_t kHighestObjectKind = 32767;

// What fills a gap in the numbering: no id and no model (the renderer installs a definition
// without one), the neutral scale so installing it sets none.
ObjectKind BlankObjectKind(std::int16_t number) {
    ObjectKind k;
    k.number = number;
    k.scale = 1.0f;
    return k;
}

// The automap icons of a wall kind, as the renderer takes them in its install arguments: the
// floor icon (a cell with this floor) for both signs of a reference, and the wall band for a
// visited cell by sign and for a seen one. A secret door shows as the wall it hides in until it
// is found (a negative reference), and only a visited cell shows it found; its two band icons
// differ, which is also how the rules know a secret door.
void SetAutomapIcons(const Json& entry, WallKind& w, const std::string& where) {
    auto icon = [&](const char* key, std::int16_t fallback) {
        const std::int16_t n = IntegerOf(entry, key, where, fallback);
        if (n < -2 || n >= kAutomapIconCount)
            throw ContentError(where + ": " + key + " " + std::to_string(n) + " is no automap icon");
        return n;
    };
    const std::int16_t floor = icon("FloorIcon", kDefaultFloorIcon);
    const std::int16_t band = icon("WallIcon", kNoIcon);
    w.installArg9 = floor;  // floor icon, positive reference
    w.installArg10 = floor; // floor icon, negative reference
    w.secretValue1 = band;  // wall band of a visited cell, positive reference
    w.secretValue2 = band;  // the same, negative reference
    w.installArg13 = band;  // wall band of a seen cell
    if (!entry.value("Secret", false)) return;
    const std::int16_t hidden = icon("HiddenWallIcon", kNoIcon);
    if (hidden == band)
        throw ContentError(where + ": a secret door needs a HiddenWallIcon other than its WallIcon");
    w.secretValue2 = hidden;
    w.installArg13 = hidden;
}

void BuildKinds(const Json& table, GameSystem& system, NameIndex& names, std::vector<std::string>& wallKinds,
                std::vector<std::string>& objectKinds) {
    auto& textures = system.dungeon.textures;
    textures.textures.assign(1, Texture{});
    textures.wallKinds.assign(1, WallKind{});
    auto& objects = system.dungeon.objectKinds;
    objects.kinds.assign(1, ObjectKind{});
    wallKinds.assign(1, "");
    objectKinds.assign(1, "");
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "objectKinds", "dungeon.json")) {
        const std::string where = "dungeon.json object kind " + std::to_string(++i);
        // A kind takes the number after the one before it. Kinds the rules reach by number say
        // so; a number beyond the next one leaves a gap of blank kinds, because the file keeps
        // a kind at the index of its number.
        const auto next = static_cast<std::int32_t>(objects.kinds.size());
        const std::int32_t wanted = entry.contains("Number") ? NumberOf(entry, "Number", where) : next;
        if (wanted < next || wanted > kHighestObjectKind)
            throw ContentError(where + ": kind number " + std::to_string(wanted) +
                               " is taken or out of range (the next free one is " + std::to_string(next) +
                               ", the highest " + std::to_string(kHighestObjectKind) + ")");
        while (static_cast<std::int32_t>(objects.kinds.size()) < wanted) {
            objects.kinds.push_back(BlankObjectKind(static_cast<std::int16_t>(objects.kinds.size())));
            objectKinds.push_back("");
        }
        ObjectKind k;
        k.number = static_cast<std::int16_t>(wanted);
        k.name = RequiredText(entry, "Name", where);
        k.stringId = RequiredText(entry, "Id", where);
        k.definitionFile = RequiredText(entry, "File", where);
        k.scale = entry.value("Scale", 1.0f);
        k.classValue = IntegerOf(entry, "ClassValue", where);
        k.blocking = IntegerOf(entry, "Blocking", where);
        k.ambientSound = IntegerOf(entry, "AmbientSound", where);
        k.defArg5 = NumberOf(entry, "DefLong1", where);
        objectKinds.push_back(k.stringId);
        objects.kinds.push_back(k);
    }
    objects.defHandles.assign(objects.kinds.size(), 0);
    i = 0;
    for (const auto& entry : ListOf(table, "textures", "dungeon.json")) {
        const std::string where = "dungeon.json texture " + std::to_string(++i);
        Texture t;
        t.number = static_cast<std::int16_t>(i);
        t.stringId = RequiredText(entry, "Id", where);
        // The renderer draws the first file and shapes a companion surface after the second,
        // which must not be blank for the texture to be installed at all.
        t.firstFile = RequiredText(entry, "File", where);
        t.secondFile = t.firstFile;
        t.slide1 = entry.value("Slide", 0.0f);
        t.blend = static_cast<std::uint8_t>(entry.value("Blend", 0));
        if (entry.contains("Figure"))
            t.figureObjectKind = static_cast<std::int16_t>(
                IndexOf(objectKinds, RequiredText(entry, "Figure", where), "object kind", where));
        names.textures[t.stringId] = t.number;
        textures.textures.push_back(t);
    }
    i = 0;
    for (const auto& entry : ListOf(table, "wallKinds", "dungeon.json")) {
        const std::string where = "dungeon.json wall kind " + std::to_string(++i);
        WallKind w;
        w.number = static_cast<std::int16_t>(i);
        // The record's name text is the model the renderer draws the wall with; the source
        // name only keys the palette, so plain walls leave the record's text blank.
        const std::string name = RequiredText(entry, "Name", where);
        w.name = entry.value("Model", std::string());
        w.texture = Lookup(names.textures, RequiredText(entry, "texture", where), "texture", where);
        w.door = static_cast<std::uint8_t>(entry.value("Door", 0));
        w.walkThrough = static_cast<std::uint8_t>(entry.value("WalkThrough", 0));
        SetAutomapIcons(entry, w, where);
        wallKinds.push_back(name);
        names.wallKinds[name] = w.number;
        textures.wallKinds.push_back(w);
    }
}

void LayMap(DungeonBuilder& b, const Json& level, int n, const Palette& p, GameSystem& system, int rows,
            int columns, const std::string& where) {
    const Json& map = ListOf(level, "map", where);
    if (map.size() != static_cast<std::size_t>(2 * rows + 1))
        throw ContentError(where + ": the map needs " + std::to_string(2 * rows + 1) + " lines");
    std::vector<std::string> lines;
    for (const auto& line : map) {
        lines.push_back(line.get<std::string>());
        if (lines.back().size() != static_cast<std::size_t>(2 * columns + 1))
            throw ContentError(where + ": map line " + std::to_string(lines.size() - 1) + " is not " +
                               std::to_string(2 * columns + 1) + " characters long");
    }
    b.LayLevel(n, p.floor, p.ceiling, p.wall);
    auto at = [&](int line, int column) {
        return lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
    };
    auto wallWord = [&](char c, int line, int column) -> std::int16_t {
        switch (c) {
        case ' ':
            return 0;
        case 'D':
            return p.door;
        case 'S':
            return static_cast<std::int16_t>(-p.secret); // not found yet
        case '#':
        case '|':
        case '-':
        case '+':
            return p.wall;
        default:
            throw ContentError(where + ": '" + std::string(1, c) + "' at line " + std::to_string(line) +
                               ", column " + std::to_string(column) + " is no wall");
        }
    };
    for (int r = 1; r <= rows; ++r) {
        const int line = 2 * (rows - r) + 1;
        for (int c = 1; c <= columns; ++c) {
            const int col = 2 * c - 1;
            if (c < columns) b.SetWall(c, r, n, Side::East, wallWord(at(line, col + 1), line, col + 1));
            if (r < rows) b.SetWall(c, r, n, Side::North, wallWord(at(line - 1, col), line - 1, col));
            const char square = at(line, col);
            if (square == ' ' || square == '.') continue;
            if (square == 'X') {
                b.SetRock(c, r, n, p.wall);
                continue;
            }
            const auto letter = std::find_if(std::begin(kSquareLetters), std::end(kSquareLetters),
                                             [&](const SquareLetter& s) { return s.letter == square; });
            if (letter == std::end(kSquareLetters))
                throw ContentError(where + ": '" + std::string(1, square) + "' at row " + std::to_string(r) +
                                   ", column " + std::to_string(c) + " is no square");
            if (letter->kind == ModWater || letter->kind == ModUnderWater)
                b.Cell(c, r, n).words[WordFloor] = p.water;
            if (letter->kind == ModLava) b.Cell(c, r, n).words[WordFloor] = p.lava;
            system.specials.push_back({c, r, n, letter->kind, 0, ""});
        }
    }
    // The outer walls close the level whatever the map's border says.
    for (int c = 1; c <= columns; ++c) {
        b.SetWall(c, 1, n, Side::South, p.wall);
        b.SetWall(c, rows, n, Side::North, p.wall);
    }
    for (int r = 1; r <= rows; ++r) {
        b.SetWall(1, r, n, Side::West, p.wall);
        b.SetWall(columns, r, n, Side::East, p.wall);
    }
}

void BuildGroups(const Json& table, DungeonBuilder& b, const NameIndex& names,
                 std::vector<std::int16_t>& values) {
    const char* other[] = {"Name", "areas", "power", "LikeTypes", "FixedMonster", "BackgroundSound"};
    values.assign(1, 0); // group 0: the dungeon outside every area
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "groups", "dungeon.json")) {
        const int group = static_cast<int>(++i);
        const std::string where = "dungeon.json group " + std::to_string(group);
        GroupDefinition& def = b.tables().groupDefinitions.at(static_cast<std::size_t>(group));
        std::span<std::uint8_t> bytes(def.bytes);
        FillNumericFields(entry, kGroupFields, bytes, other, where);
        def.SetIntegerAt(
            20, entry.contains("BackgroundSound")
                    ? Lookup(names.sounds, RequiredText(entry, "BackgroundSound", where), "sound", where)
                    : static_cast<std::int16_t>(-1));
        if (entry.contains("LikeTypes"))
            def.SetLongAt(0, MaskOf(entry.at("LikeTypes"), names.likeTypes, where));
        if (entry.contains("FixedMonster"))
            def.SetIntegerAt(
                8, Lookup(names.monsterIds, RequiredText(entry, "FixedMonster", where), "monster", where));
        values.push_back(IntegerOf(entry, "power", where));
        for (const auto& area : ListOf(entry, "areas", where)) {
            const int level = IntegerOf(area, "level", where);
            const Json& from = area.at("from");
            const Json& to = area.at("to");
            b.SetGroup(from.at(0).get<int>(), from.at(1).get<int>(), to.at(0).get<int>(), to.at(1).get<int>(),
                       level, group);
        }
    }
}

} // namespace

void BuildDungeon(SourceTables& source, GameSystem& system, NameIndex& names) {
    const Json& table = source.Table("dungeon.json");
    const std::string where = "dungeon.json";
    std::vector<std::string> wallKinds, objectKinds;
    BuildKinds(table, system, names, wallKinds, objectKinds);
    const Json& size = table.at("size");
    const int rows = size.at("rows").get<int>();
    const int columns = size.at("columns").get<int>();
    const Json& levels = ListOf(table, "levels", where);
    const int groups = static_cast<int>(ListOf(table, "groups", where).size()) + 1;
    DungeonBuilder b(static_cast<int>(levels.size()), rows, columns, groups);
    const Json& palette = table.at("palette");
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        const Json& level = levels[n - 1];
        const std::string place = where + " level " + std::to_string(n);
        Json merged = palette;
        if (level.contains("palette")) merged.update(level.at("palette"));
        LayMap(b, level, static_cast<int>(n), PaletteOf(wallKinds, merged, place), system, rows, columns,
               place);
        b.tables().levels[n].ItemCapacity = IntegerOf(level, "ItemCapacity", place, 50);
    }
    // Monster-group areas are laid once the monsters exist; here the cells only.
    system.dungeon.dungeon = b.tables();

    const Json& entrance = table.at("entrance");
    system.header.EntranceX = IntegerOf(entrance, "column", where);
    system.header.EntranceY = IntegerOf(entrance, "row", where);
    system.header.EntranceLevel = IntegerOf(entrance, "level", where);
}

// The parts of the dungeon that name monsters and sounds: group areas, then the cell
// lists, stairs, specials and objects of the base set.
void FinishDungeon(SourceTables& source, GameSystem& system, NameIndex& names) {
    const Json& table = source.Table("dungeon.json");
    const std::string where = "dungeon.json";
    const int levels = system.dungeon.dungeon.header.levelCount;
    DungeonBuilder b(levels, system.dungeon.dungeon.header.largestRows,
                     system.dungeon.dungeon.header.largestColumns, system.dungeon.dungeon.header.groupCount);
    b.tables() = system.dungeon.dungeon;
    std::vector<std::int16_t> values;
    BuildGroups(table, b, names, values);

    std::vector<std::string> objectKinds;
    for (const auto& kind : system.dungeon.objectKinds.kinds)
        objectKinds.push_back(kind.stringId);
    const std::int16_t stairsKind = static_cast<std::int16_t>(
        IndexOf(objectKinds, RequiredText(table, "stairsObject", where), "object kind", where));
    const std::int16_t stairwell =
        Lookup(names.wallKinds, RequiredText(table.at("palette"), "stairwell", where), "wall kind", where);

    for (const auto& entry : ListOf(table, "stairs", where)) {
        Stair s;
        s.level = IntegerOf(entry, "level", where);
        s.column = IntegerOf(entry, "column", where);
        s.row = IntegerOf(entry, "row", where);
        s.facing = FacingOf(RequiredText(entry, "facing", where), where);
        if (s.level < 1 || s.level > levels) throw ContentError(where + ": stairs on no level");
        if (s.level > 1) {
            // The open floor above leads down onto the stair; its ceiling is open too.
            b.Cell(s.column, s.row, s.level - 1).words[WordFloor] = stairwell;
            b.Cell(s.column, s.row, s.level).words[WordCeiling] = stairwell;
        }
        system.stairs.push_back(s);
    }
    system.dungeon.dungeon = b.Finish();
    system.dungeon.dungeon.groupValues = values;

    SetBuilder set(system.dungeon.dungeon);
    for (const auto& s : system.stairs)
        set.Object(s.column, s.row, s.level, stairsKind, ViewDirection(s.facing));
    for (const auto& entry : ListOf(table, "specials", where)) {
        SpecialCell s;
        s.level = IntegerOf(entry, "level", where);
        s.column = IntegerOf(entry, "column", where);
        s.row = IntegerOf(entry, "row", where);
        s.kind = Lookup(ModifierNames(), RequiredText(entry, "kind", where), "square kind", where);
        s.value = entry.contains("item")
                      ? Lookup(names.itemIds, RequiredText(entry, "item", where), "item", where)
                      : IntegerOf(entry, "value", where);
        s.text = TextOf(entry, "text", where);
        system.specials.push_back(s);
    }
    for (const auto& s : system.specials)
        set.Modifier(s.column, s.row, s.level, s.kind, s.value, s.text);
    for (const auto& entry : ListOf(table, "objects", where))
        set.Object(IntegerOf(entry, "column", where), IntegerOf(entry, "row", where),
                   IntegerOf(entry, "level", where),
                   static_cast<std::int16_t>(
                       IndexOf(objectKinds, RequiredText(entry, "kind", where), "object kind", where)),
                   ViewDirection(FacingOf(TextOf(entry, "facing", where, "north"), where)));
    system.dungeon.baseSet = set.Take();
}

} // namespace vx::content
