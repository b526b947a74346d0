// The fields of a group area's definition that the monster groups read. The maze keeps
// the definition as its raw bytes; the monster code names the fields by their offsets.
#pragma once

#include <cstdint>

#include "client/maze/dungeon_records.hpp"

namespace vx {

// Bit t allows monsters of like-type t.
inline std::int32_t LikeTypeMask(const GroupDefinition& d) {
    return d.LongAt(0);
}
// A family number (0 or less none) and the chance class of choosing from it.
inline std::int16_t DefinitionFamily(const GroupDefinition& d) {
    return d.IntegerAt(4);
}
inline std::int16_t FamilyChance(const GroupDefinition& d) {
    return d.IntegerAt(6);
}
// A monster ID (0 or less none) and the chance class of choosing it.
inline std::int16_t FixedMonster(const GroupDefinition& d) {
    return d.IntegerAt(8);
}
inline std::int16_t FixedMonsterChance(const GroupDefinition& d) {
    return d.IntegerAt(10);
}
// The encounter level the area is made for.
inline std::int16_t DefinitionBaseLevel(const GroupDefinition& d) {
    return d.IntegerAt(16);
}
// Minutes between regenerations; 0 or less the default.
inline std::int16_t RegenMinutes(const GroupDefinition& d) {
    return d.IntegerAt(18);
}

inline void SetLikeTypeMask(GroupDefinition& d, std::int32_t v) {
    d.SetLongAt(0, v);
}
inline void SetDefinitionFamily(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(4, v);
}
inline void SetFamilyChance(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(6, v);
}
inline void SetFixedMonster(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(8, v);
}
inline void SetFixedMonsterChance(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(10, v);
}
inline void SetDefinitionBaseLevel(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(16, v);
}
inline void SetRegenMinutes(GroupDefinition& d, std::int16_t v) {
    d.SetIntegerAt(18, v);
}

} // namespace vx
