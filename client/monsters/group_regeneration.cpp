/*
 * Decides whether a group's area should get new monsters. It passes over areas that have nothing
 * to generate, has monGetMonsters make the group's state available, then weighs the time since
 * sub-group 0 was last stamped against a wait in seconds. Living monsters double that wait.
 */
#include "client/monsters/group_regeneration.hpp"

#include <cmath>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

bool monCheckGroupRegen(int group) {
    bool due = false;
    RunReported("modVEXMORMonstersShared", "monCheckGroupRegen", [&] {
        const auto& definitions = Maze().dungeon.groupDefinitions;
        if (group < 0 || static_cast<std::size_t>(group) >= definitions.size()) vb::Raise(vb::ErrSubscript);
        const GroupDefinition& definition = definitions[static_cast<std::size_t>(group)];
        if (LikeTypeMask(definition) == 0 && FixedMonster(definition) == 0) return;
        if (!monGetMonsters(group)) {
            due = true;
            return;
        }
        int factor = 1;
        for (int s = 0; s < 4; ++s)
            if (GroupSlot(group, s).Count > 0) {
                // One living sub-group is enough: a wait of 2000 seconds becomes 4000.
                factor = 2;
                break;
            }
        const bool server = IsServer();
        due = Groups().RegenerateEveryRoom && !server;
        const int minutes = RegenMinutes(definition);
        // 546 minutes make 32760 seconds, which still fits 16 bits; 547 would make 32820.
        if (minutes > 546) vb::Raise(vb::ErrOverflow); // the seconds are an Integer
        const int interval = minutes > 0 ? minutes * 60 : 1800;
        // The client waits longer the deeper its party stands; the server the fewer its users.
        double extra = Party().Member(0).MazeLevel / 2.0 * 3 * 60;
        if (server) {
            const int limit = GenerationHooks().PlayerLimit();
            if (limit <= 0) vb::Raise(vb::ErrDivisionByZero);
            // With a limit of 10, no users add 594 seconds and a full server adds 54.
            extra = 540 * (1.1 - static_cast<double>(GenerationHooks().ConnectedUserCount()) / limit);
        }
        float wait = static_cast<float>(extra + interval);
        if (interval / 4.0f > wait) wait = interval / 4.0f;
        MonsInfo& lead = GroupSlot(group, 0);
        // The -1 is stored back as 0, and a time of 0 makes a group above 0 due at once, whatever
        // the wait.
        if (lead.LastTime == -1) lead.LastTime = 0;
        if (group > 0 && (std::fabs(vb::Timer() - lead.LastTime) > wait * factor || lead.LastTime == 0))
            due = true;
    });
    return due;
}

} // namespace vx
