// One monster kind with every field named, and the one field list that reads and writes
// the 332 bytes of numeric fields that follow the kind's name in the monster kinds file.
// The data layer keeps each kind as its name and those bytes (MonsterTableEntry); the
// game reads a kind through this list, and the content tools write one the same way.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/base_records.hpp"
#include "client/rules/record_forms.hpp"

namespace vx {

struct MonsterRecord {
    std::string Name;
    std::int16_t AvgAttack = 0;
    std::int16_t AvgDefence = 0;
    std::int16_t ID = 0;
    std::int16_t BaseHits = 0;
    std::uint8_t SubGroups = 0;
    std::uint8_t SpellChance = 0;
    std::int16_t Figure = 0;
    std::int16_t LockChance = 0;
    std::uint8_t EncounterLevel = 0;
    std::uint8_t TrapChance = 0;
    std::array<std::int16_t, 12> Resistances{};  // by resistance kind; 11 reserved
    std::array<float, 7> Specials{};             // special defences; 6 reserved
    std::array<float, 16> SpecialAttack{};       // special attacks; 15 reserved
    std::array<std::int16_t, 24> SpellClasses{}; // highest spell level by class; 23 reserved
    float Power = 0;
    std::int16_t Frequency = 0;
    std::int32_t Reserved186 = 0;
    std::int16_t AlwaysPeaceful = 0;
    std::uint8_t Alignment = 0;
    std::uint8_t BlockHelp = 0;
    std::uint8_t GroupSize = 0;
    std::uint8_t Temperament = 0;
    std::int32_t GoldPerMonster = 0;
    std::int32_t TrapKinds = 0;
    std::int16_t Level = 0;
    std::array<std::int16_t, 7> Stats{}; // Strength first; 6 reserved
    std::int16_t LikeType = 0;
    std::int16_t Blows = 0;
    std::int16_t AttacksOnMove = 0;
    std::int16_t CompanionLikeType = 0;
    std::int16_t CompanionMode = 0;
    std::int16_t CompanionID = 0;
    std::int16_t Treasure = 0;
    std::int16_t Breathing = 0;
    std::array<std::uint8_t, 16> Reserved236{};
    std::int16_t BloodKind = 0;
    std::int16_t Family = 0;
    std::int16_t CompanionFamily = 0;
    std::uint8_t Size = 0;
    std::uint8_t ScalesWithParty = 0;
    std::int32_t Reserved260 = 0;
    std::int16_t BaneWeaponID = 0;
    std::int16_t BaneSpell = 0;
    std::int16_t InfoText = 0;
    std::int16_t TalkNumber = 0;
    std::int16_t BattleCryTalk = 0;
    std::int16_t Reserved274 = 0;
    std::int16_t PeacefulTalk = 0;
    std::int16_t HostileTalk = 0;
    std::int16_t VictoryText = 0;
    std::int16_t VictoryAsMessage = 0;
    std::int16_t VictoryNews = 0;
    std::int16_t VictoryStory = 0;
    std::int32_t Reserved288 = 0;
    std::int16_t VictoryBounty = 0;
    std::int16_t AttacksWhenTalkedTo = 0;
    std::int16_t TrapOnly = 0;
    std::int16_t LeavesAfterTalk = 0;
    std::array<std::int16_t, 3> AttackSounds{};
    std::array<std::int16_t, 3> HurtSounds{};
    std::array<std::int16_t, 3> DeathSounds{};
    std::array<std::int16_t, 3> GeneralSounds{};
    std::array<std::int16_t, 3> HitSounds{};
    std::int16_t WeaponSoundChoice = 0;

    bool operator==(const MonsterRecord&) const = default;
};

// The numeric fields in file order, without holes (the name travels apart).
template <class Io> constexpr void TransferMonsterFields(Io& io, MonsterRecord& r) {
    const auto integer = [](auto& x, auto& v) { x.Integer(v); };
    const auto single = [](auto& x, auto& v) { x.Single(v); };
    const auto byte = [](auto& x, auto& v) { x.Byte(v); };
    io.Integer(r.AvgAttack);
    io.Integer(r.AvgDefence);
    io.Integer(r.ID);
    io.Integer(r.BaseHits);
    io.Byte(r.SubGroups);
    io.Byte(r.SpellChance);
    io.Integer(r.Figure);
    io.Integer(r.LockChance);
    io.Byte(r.EncounterLevel);
    io.Byte(r.TrapChance);
    io.Array(r.Resistances, integer);
    io.Array(r.Specials, single);
    io.Array(r.SpecialAttack, single);
    io.Array(r.SpellClasses, integer);
    io.Single(r.Power);
    io.Integer(r.Frequency);
    io.Long(r.Reserved186);
    io.Integer(r.AlwaysPeaceful);
    io.Byte(r.Alignment);
    io.Byte(r.BlockHelp);
    io.Byte(r.GroupSize);
    io.Byte(r.Temperament);
    io.Long(r.GoldPerMonster);
    io.Long(r.TrapKinds);
    io.Integer(r.Level);
    io.Array(r.Stats, integer);
    io.Integer(r.LikeType);
    io.Integer(r.Blows);
    io.Integer(r.AttacksOnMove);
    io.Integer(r.CompanionLikeType);
    io.Integer(r.CompanionMode);
    io.Integer(r.CompanionID);
    io.Integer(r.Treasure);
    io.Integer(r.Breathing);
    io.Array(r.Reserved236, byte);
    io.Integer(r.BloodKind);
    io.Integer(r.Family);
    io.Integer(r.CompanionFamily);
    io.Byte(r.Size);
    io.Byte(r.ScalesWithParty);
    io.Long(r.Reserved260);
    io.Integer(r.BaneWeaponID);
    io.Integer(r.BaneSpell);
    io.Integer(r.InfoText);
    io.Integer(r.TalkNumber);
    io.Integer(r.BattleCryTalk);
    io.Integer(r.Reserved274);
    io.Integer(r.PeacefulTalk);
    io.Integer(r.HostileTalk);
    io.Integer(r.VictoryText);
    io.Integer(r.VictoryAsMessage);
    io.Integer(r.VictoryNews);
    io.Integer(r.VictoryStory);
    io.Long(r.Reserved288);
    io.Integer(r.VictoryBounty);
    io.Integer(r.AttacksWhenTalkedTo);
    io.Integer(r.TrapOnly);
    io.Integer(r.LeavesAfterTalk);
    io.Array(r.AttackSounds, integer);
    io.Array(r.HurtSounds, integer);
    io.Array(r.DeathSounds, integer);
    io.Array(r.GeneralSounds, integer);
    io.Array(r.HitSounds, integer);
    io.Integer(r.WeaponSoundChoice);
}

inline constexpr std::size_t kMonsterFieldsSize = 332;
inline constexpr std::size_t kMonsterIdOffset = 4;

constexpr std::size_t MonsterFieldsSize() {
    MonsterRecord record{};
    LayoutSizer sizer(false);
    TransferMonsterFields(sizer, record);
    return sizer.size();
}
VX_LAYOUT_ASSERT(MonsterFieldsSize() == kMonsterFieldsSize);
static_assert(MonsterTableEntry::kNumericSize == kMonsterFieldsSize);

// A kind as the data layer keeps it, read field by field.
inline MonsterRecord MonsterRecordOf(const MonsterTableEntry& entry) {
    RecordReader reader(entry.Numeric, RecordContext{"VEXMORMonsters.VXD", entry.Name, 0});
    MonsterRecord record;
    record.Name = entry.Name;
    TransferMonsterFields(reader, record);
    return record;
}

// The kind in the data layer's form, for the writers of the monster kinds file.
inline MonsterTableEntry ToMonsterTableEntry(const MonsterRecord& record) {
    MonsterRecord copy = record;
    std::vector<std::uint8_t> bytes;
    RecordWriter writer(bytes);
    TransferMonsterFields(writer, copy);
    MonsterTableEntry entry;
    entry.Name = record.Name;
    std::copy(bytes.begin(), bytes.end(), entry.Numeric.begin());
    return entry;
}

// The loaded kinds (rows 0 to MonsterCount - 1); a row outside raises "Subscript out of range".
int MonsterCount();
MonsterRecord MonsterKind(int index);
// Writes a corrected kind back into the loaded table.
void SetMonsterKind(int index, const MonsterRecord& record);

// The first kind with that ID, searched over rows 0 to MonsterCount - 1; -1 when none.
int monGetTypeIndex(std::int16_t id);

} // namespace vx
