// The combat queues: the players of one monster group take their turns one at a time. A
// ready user enters its group's queue; death, a change of group and the end of its record
// take it out at the next tick. Every 1.5 s the tick gives the turn of each hostile group
// that still has monsters to its next player, in connection order among the queue's own
// players (ready and living), so that a dead or loading user never holds a fight up; a
// player who keeps its turn longer than 30 s (monotonic: midnight drops no one) is told and
// dropped. A queue with nobody to choose waits without a word.
#pragma once

#include "client/rules/game_users.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr double kTurnLimitSeconds = 30.0;

// clsCombatInfo: one group's queue. Players are kept by connection id.
struct CombatQueue {
    std::int32_t Group = 0;
    std::set<std::int32_t> PlayersInQueue;
    std::optional<std::int32_t> CurrentPlayer;
    // The turn given to the current player, on the monotonic clock.
    bool TurnGiven = false;
    double CombatTime = 0;
    // Set once a client reported a finished round: from then on the turn moves every tick.
    bool CombatComplete = false;
};

// clsRemoveCombat: a removal carried out at the next tick.
struct PendingCombatRemoval {
    std::int32_t ConnectionID = 0;
    std::int32_t Group = 0;
};

struct CombatQueueState {
    std::vector<CombatQueue> CombatQueues; // in the order they were made
    std::vector<PendingCombatRemoval> PendingCombatRemovals;
    bool busy = false;
};
CombatQueueState& CombatState();
void ResetCombatQueues();

// The group's queue; null when it has none.
CombatQueue* FindCombatQueue(std::int32_t group);

// modAddFromCombat: a user ready in the dungeon (ActionStatus 2) enters the group's queue,
// made when missing, and becomes its current player when it has none. False when not ready.
bool modAddFromCombat(const clsUserInfo& user, std::int32_t group);
// modRemoveFromCombat: `immediately` takes the connection out of the group's queue now (the
// queue goes when emptied; its current player's turn ends); else the removal waits for the
// next tick.
void modRemoveFromCombat(std::int32_t connectionId, std::int32_t group, bool immediately = false);

// A client reported its finished round in the group: from now on its queue moves every tick.
void SetCombatComplete(std::int32_t group);

// timCombat's tick.
void CombatTick();
// Whom the queue's turn goes to next: the first of its ready and living players after the
// current one in ServerUsers order, else the first of them; none when it holds nobody.
std::optional<std::int32_t> NextCombatPlayer(const CombatQueue& queue);

// The main window's timCombat run and stopped by the dungeon: started when the dungeon has
// begun; stopped at deactivation, which also drops every queue (pending removals stay, and
// find no queue at the next tick).
void StartCombatTimer();
void StopCombatTimer();

// The user records' side of the queues, installed by the wiring: only a user's live record in
// ServerUsers takes part.
class ServerCombatMembership : public CombatMembership {
  public:
    void Enter(clsUserInfo& user, int group) override;
    void Leave(const clsUserInfo& user, int group) override;
};

} // namespace vx::server
