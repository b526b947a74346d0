// The records of the object kinds file and of the maze object index, each with its
// one field list for reading and writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/data/record_codec.hpp"

namespace vx {

struct ObjectKind {
    std::int16_t number = 0;    // equal to the kind's index
    std::string name;           // String*56
    std::string stringId;       // String*6, key of GetObjectKindFromStringID
    std::int16_t defArg6 = 0;   // sixth argument of the definition install
    std::string definitionFile; // String*44
    float scale = 0;            // default scale of the definition
    std::int16_t kept114 = 0;
    float animation = 0; // above 0: the definition is animated
    std::int16_t kept120 = 0;
    std::int16_t ambientSound = 0; // above 0: objects of this kind sound near the party
    std::int16_t blocking = 0;     // non-zero: blocks a step into its cell
    std::int32_t defArg5 = 0;      // fifth argument of the definition install
    std::int16_t classValue = 0;   // key of GetObjectIndexByClass (1 and 2: stairs)
    std::int32_t defArg4 = 0;      // fourth argument of the definition install
    std::int16_t kept136 = 0;
};
template <class Io> void Transfer(Io& io, ObjectKind& k) {
    io.Integer(k.number);
    io.FixedText(k.name, 56);
    io.FixedText(k.stringId, 6);
    io.Integer(k.defArg6);
    io.FixedText(k.definitionFile, 44);
    io.Single(k.scale);
    io.Integer(k.kept114);
    io.Single(k.animation);
    io.Integer(k.kept120);
    io.Integer(k.ambientSound);
    io.Integer(k.blocking);
    io.Long(k.defArg5);
    io.Integer(k.classValue);
    io.Long(k.defArg4);
    io.Integer(k.kept136);
}
inline constexpr std::size_t kObjectKindSize = 138;

struct MazeObject {
    std::int32_t handle = 0;          // renderer object handle once placed
    std::int16_t kind = 0;            // > 0 object kind; < 0 particle emitter of kind -kind - 1
    float offsetX = 0;                // added to column - 1
    float offsetY = 0;                // added to level - 1
    float offsetZ = 0;                // added to row - 1
    float scale = 0;                  // > 0 placed scaled; -1 starts an emitter with the dungeon
    float location5 = 0;              // fifth renderer location value; an emitter's target x
    float location4 = 0;              // fourth renderer location value; an emitter's target y
    float location6 = 0;              // sixth renderer location value; an emitter's target z
    std::int16_t animate = 0;         // non-zero: animated when placed
    std::int16_t textureOverride = 0; // 0 or above: the placed object's texture
};
template <class Io> void Transfer(Io& io, MazeObject& o) {
    io.Long(o.handle);
    io.Integer(o.kind);
    io.Single(o.offsetX);
    io.Single(o.offsetY);
    io.Single(o.offsetZ);
    io.Single(o.scale);
    io.Single(o.location5);
    io.Single(o.location4);
    io.Single(o.location6);
    io.Integer(o.animate);
    io.Integer(o.textureOverride);
}
inline constexpr std::size_t kMazeObjectSize = 38;

struct CellModifier {
    std::int16_t id = 0;    // its own index in its pool
    std::int16_t kind = 0;  // 0..28
    std::int16_t value = 0; // meaning by kind ("Item": the item kind's number)
    // String*12, meaning by kind. A new record's text is twelve zero characters, as the
    // zeroed entries of existing files hold; an empty text is written as blanks.
    std::string text = std::string(12, '\0');
};
template <class Io> void Transfer(Io& io, CellModifier& m) {
    io.Integer(m.id);
    io.Integer(m.kind);
    io.Integer(m.value);
    io.FixedText(m.text, 12);
}
inline constexpr std::size_t kCellModifierSize = 18;

// Per level: its number of cells and the index in CellHeads of its cell number 1.
struct LevelHead {
    std::int32_t cellCount = 0;
    std::int32_t firstHead = 0;
};
template <class Io> void Transfer(Io& io, LevelHead& h) {
    io.Long(h.cellCount);
    io.Long(h.firstHead);
}
inline constexpr std::size_t kLevelHeadSize = 8;

// A node of a cell's object or modifier list.
struct ListNode {
    std::int32_t entry = 0;    // pool index of the object or modifier
    std::int32_t next = 0;     // 0 = none
    std::int32_t previous = 0; // the previous node; for a list's first node minus its cell head
};
template <class Io> void Transfer(Io& io, ListNode& n) {
    io.Long(n.entry);
    io.Long(n.next);
    io.Long(n.previous);
}
inline constexpr std::size_t kListNodeSize = 12;

struct CellHead {
    std::int16_t modifierCount = 0;
    std::int16_t objectCount = 0;
    std::int32_t firstModifier = 0; // node, 0 = none
    std::int32_t firstObject = 0;   // node, 0 = none
};
template <class Io> void Transfer(Io& io, CellHead& h) {
    io.Integer(h.modifierCount);
    io.Integer(h.objectCount);
    io.Long(h.firstModifier);
    io.Long(h.firstObject);
}
inline constexpr std::size_t kCellHeadSize = 12;

// The 29 cell-modifier kinds.
enum ModifierKind : std::int16_t {
    ModNone = 0,
    ModExtinguish = 1,
    ModWater = 2,
    ModQuickSand = 3,
    ModRotator = 4,
    ModAntiMagic = 5,
    ModParticle = 6,
    ModFog = 7,
    ModStud = 8,
    ModNoTP = 9,
    ModLava = 10,
    ModDescription = 11,
    ModPlaySoundEnter = 12,
    ModPlaySoundLeave = 13,
    ModPlayRandomSound = 14,
    ModItem = 15,
    ModRegenHits = 16,
    ModRegenSpells = 17,
    ModDrainHits = 18,
    ModDrainSpells = 19,
    ModNorth = 20,
    ModEast = 21,
    ModSouth = 22,
    ModWest = 23,
    ModPit = 24,
    ModPortal = 25,
    ModTeleporter = 26,
    ModUnderWater = 27,
    ModEnterCity = 28,
};
inline constexpr int kModifierKindCount = 29;

// A monster's renderer object in its group's sub-group list.
struct MonsterObjectEntry {
    std::int32_t handle = 0;
    std::int32_t group = 0;
    std::int32_t subGroup = 0; // 0..4
    std::int32_t next = -1;    // -1 = none
    std::int32_t previous = -1;
};

inline constexpr int kSubGroups = 5;
struct GroupMonsterObjectList {
    std::int32_t count[kSubGroups] = {};
    std::int32_t first[kSubGroups] = {-1, -1, -1, -1, -1};
};

} // namespace vx
