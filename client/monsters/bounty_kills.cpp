/*
 * Decides whether a monster just killed was the one with a bounty on its head, and settles the
 * bounty if so. The checks run from cheap to final: multiplayer, a mark on the sub-group, the
 * bounty still posted, then the draw. Any error ends up in the rule error report.
 */
#include "client/monsters/bounty_kills.hpp"

#include <cmath>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/monsters/bounty_records.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {

void monCheckBountyKill(int killer, int sub, bool byCompanion) {
    try {
        if (Party().Member(0).MultiplayerCharacter != 0) return;
        // A reference into the group, so clearing the number below takes the mark off the
        // sub-group itself.
        MonsInfo& slot = GroupSlot(Party().Member(0).CellGroup, sub);
        if (slot.BountyNumber <= -1) return;
        const std::optional<std::vector<BountyRecord>> bounties = PostedBounties();
        // No value means the records are known to be unavailable; the first such failure arrives
        // as an exception and is reported below.
        if (!bounties) return;
        bool posted = false;
        for (const BountyRecord& bounty : *bounties)
            if (bounty.Number == slot.BountyNumber) {
                posted = true;
                break;
            }
        // A bounty taken down since the group was made: the mark stays, nothing is drawn.
        if (!posted) return;

        // The roll is 0 to 99. With 4 monsters the chance is 25, met by rolls 0 to 24.
        const float roll = std::floor(vb::Rnd() * 100.0f);
        const float chance = 100.0f / static_cast<float>(slot.Count);
        if (!(chance > roll || slot.Count == 1)) return;

        const std::string name = vb::RTrim(Party().Member(killer).Name);
        LogMessage("\"" + name + "\"" + (byCompanion ? "'s companion killed the " : " killed the ") +
                   MonsterKind(slot.KindIndex).Name + " with the bounty on its head!");
        Service<WorldRecordsLink>().CompleteBounty(slot.BountyNumber,
                                                   byCompanion ? name + "' companion" : name);
        // Cleared only after CompleteBounty has used the number and returned; if that call throws,
        // the mark stays and the file is not written.
        slot.BountyNumber = -1;
        Service<WorldRecordsLink>().WriteBountyFile();
    } catch (const std::exception& error) {
        ReportRuleErrorOnce("Error '" + AsRuntimeError(error).description() +
                            "' occurred in MONSMOD:monCheckBountyKill!");
    }
}

} // namespace vx
