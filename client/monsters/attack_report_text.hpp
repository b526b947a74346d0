// The combat report of one sub-group's turn on a party character: a line of breath, spit
// and spells, a line of melee blows and a line of special effects.
#pragma once

#include <string>
#include <vector>

#include "client/monsters/monster_combat_services.hpp"

namespace vx {

struct ReportLine {
    std::string text;
    int colour = 0;
    bool operator==(const ReportLine&) const = default;
};

// The lines for what `report` holds, naming the monsters of `groupBefore` (the sub-group as
// it was before the turn) as `character` knows them. At most three; none for an empty report.
std::vector<ReportLine> AttackReportLines(int character, const AttackReport& report,
                                          const MonsInfo& groupBefore);

// Shows those lines as combat messages. An error is reported (once for the same text) and
// the lines not yet shown are left out.
void monProcessAttackString(int character, const AttackReport& report, const MonsInfo& groupBefore);

} // namespace vx
