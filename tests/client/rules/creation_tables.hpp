// Small race and guild tables for the tests of character creation.
#pragma once

#include "client/rules/character_creation.hpp"
#include "client/rules/rules_tables.hpp"

#include <algorithm>
#include <string>

namespace vxtest {

inline vx::RaceRecord RaceRow(const std::string& name, vx::StatValues base, vx::StatValues maximum,
                              int points, int alignments) {
    vx::RaceRecord r;
    r.Name = name;
    r.StatMinimum = base;
    r.StatMaximum = maximum;
    r.StatPoints = static_cast<std::int16_t>(points);
    r.AllowedAlignments = alignments;
    return r;
}

inline vx::GuildRecord GuildRow(const std::string& name, vx::StatValues minimum, int races, int alignments) {
    vx::GuildRecord g;
    g.Name = name;
    std::copy(minimum.begin(), minimum.end(), g.StatRequirement.begin());
    g.AllowedRaces = races;
    g.AllowedAlignments = alignments;
    return g;
}

// Human: every alignment; Elf: Good or Neutral; Orc: Evil only.
// Fighter: everyone; Mage: Humans and Elves; Thief: Neutral or Evil; Paladin: good Humans,
// more than a Human's points can reach.
inline void LoadCreationTables() {
    auto& t = vx::RulesData();
    t.RaceTable = {RaceRow("Human", {8, 8, 8, 8, 8, 8}, {18, 18, 18, 18, 18, 18}, 10, 0b111),
                   RaceRow("Elf", {6, 10, 9, 7, 8, 9}, {16, 19, 18, 16, 18, 19}, 8, 0b011),
                   RaceRow("Orc", {12, 4, 4, 11, 4, 6}, {19, 12, 12, 19, 10, 14}, 2, 0b100),
                   vx::RaceRecord{}};
    t.GuildTable = {GuildRow("Fighter", {12, 0, 0, 10, 0, 0}, 0b111, 0b111),
                    GuildRow("Mage", {0, 14, 0, 0, 0, 10}, 0b011, 0b111),
                    GuildRow("Thief", {0, 0, 0, 0, 0, 14}, 0b111, 0b110),
                    GuildRow("Paladin", {18, 14, 18, 16, 17, 12}, 0b001, 0b001)};
}

} // namespace vxtest
