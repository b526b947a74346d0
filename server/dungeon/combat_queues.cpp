/*
 * Keeps one turn queue per monster group and moves the turns from a timer. Ready users enter at
 * once; leaving is by default only noted and carried out at the start of the next tick, before the
 * turns are looked at. The tick then asks the queue of each running fight whether its turn is over
 * and, if so, picks the next player and sends it the turn. Queues and pending removals sit in one
 * shared state, which the session reset replaces.
 */
#include "server/dungeon/combat_queues.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/frm_main.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/monsters/group_state.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <algorithm>

namespace vx::server {
namespace {

constexpr const char* kInactivityNotice = "Due to inactivity, you have been removed "
                                          "from the combat queue of this encounter!  Exit the room and "
                                          "re-enter to reactivate...";

// The group's mood and whether any of its four sub-groups has monsters left.
bool FightGoesOn(std::int32_t group) {
    // The mood is read from sub-group 0 alone and stands for the whole group.
    if (GroupSlot(group, 0).Hostile != 1) return false;
    for (int sub = 0; sub < 4; ++sub)
        if (GroupSlot(group, sub).Count > 0) return true;
    return false;
}

// Only the record ServerUsers holds for its connection, never a copy of it.
bool IsLiveRecord(const clsUserInfo& user) {
    return ServerUser(user.ConnectionID) == &user;
}

void GiveTurn(CombatQueue& queue) {
    const std::optional<std::int32_t> next = NextCombatPlayer(queue);
    if (!next) {
        // Nobody ready and living to take it: the queue waits for one to enter.
        queue.CurrentPlayer.reset();
        queue.TurnGiven = false;
        return;
    }
    queue.CurrentPlayer = next;
    queue.TurnGiven = true;
    queue.CombatTime = vb::MonotonicSeconds();
    Send(ToConnection(*next), msg::CombatTurn{queue.Group});
}

// Whether the queue's turn moves on this tick; drops a current player over its time.
bool Advances(CombatQueue& queue) {
    // True makes the tick call GiveTurn: after a reported round, with no current player, or with a
    // newcomer who is marked current but has not been told yet.
    if (queue.CombatComplete || !queue.CurrentPlayer || !queue.TurnGiven) return true;
    // Exactly 30 seconds still counts as in time: a turn given at 100.0 stands at 130.0 and is
    // lost at the first tick after that.
    if (vb::MonotonicSeconds() - queue.CombatTime <= kTurnLimitSeconds) return false;
    const std::int32_t idle = *queue.CurrentPlayer;
    Send(ToConnection(idle), msg::Chat{ChatKind::Whisper, kInactivityNotice});
    queue.PlayersInQueue.erase(idle);
    // CurrentPlayer still names the dropped player, so the search goes on from its place: with 3,
    // 5 and 9 queued and 5 dropped, 9 comes next, not 3.
    if (!queue.PlayersInQueue.empty()) return true;
    // The last player left: whoever enters next starts the queue afresh.
    queue.CurrentPlayer.reset();
    queue.TurnGiven = false;
    return false;
}

} // namespace

CombatQueueState& CombatState() {
    static CombatQueueState state;
    return state;
}

void ResetCombatQueues() {
    CombatState() = CombatQueueState{};
}

CombatQueue* FindCombatQueue(std::int32_t group) {
    auto& queues = CombatState().CombatQueues;
    const auto it =
        std::find_if(queues.begin(), queues.end(), [&](const CombatQueue& q) { return q.Group == group; });
    // Points into the vector, so it holds only until a queue is added or removed.
    return it == queues.end() ? nullptr : &*it;
}

bool modAddFromCombat(const clsUserInfo& user, std::int32_t group) {
    if (user.ActionStatus() != 2) return false;
    CombatQueue* queue = FindCombatQueue(group);
    if (!queue) {
        CombatState().CombatQueues.push_back(CombatQueue{});
        queue = &CombatState().CombatQueues.back();
        queue->Group = group;
    }
    queue->PlayersInQueue.insert(user.ConnectionID);
    if (!queue->CurrentPlayer) {
        queue->CurrentPlayer = user.ConnectionID;
        // Nothing is sent here; the next tick sees the turn as not given and hands it out.
        queue->TurnGiven = false;
    }
    return true;
}

void modRemoveFromCombat(std::int32_t connectionId, std::int32_t group, bool immediately) {
    if (!immediately) {
        CombatState().PendingCombatRemovals.push_back({connectionId, group});
        return;
    }
    CombatQueue* queue = FindCombatQueue(group);
    if (!queue) return;
    queue->PlayersInQueue.erase(connectionId);
    if (queue->PlayersInQueue.empty()) {
        auto& queues = CombatState().CombatQueues;
        // The pointer's distance from the vector's start gives the iterator to erase. Pointers to
        // this queue and the later ones are invalid afterwards.
        queues.erase(queues.begin() + (queue - queues.data()));
        return;
    }
    if (queue->CurrentPlayer == connectionId) {
        // With no current player, the next tick starts again from the first player able to take
        // the turn.
        queue->CurrentPlayer.reset();
        queue->TurnGiven = false;
    }
}

void SetCombatComplete(std::int32_t group) {
    if (CombatQueue* queue = FindCombatQueue(group)) queue->CombatComplete = true;
}

std::optional<std::int32_t> NextCombatPlayer(const CombatQueue& queue) {
    std::optional<std::int32_t> first;
    for (const auto& [id, user] : NetState().ServerUsers) {
        if (!queue.PlayersInQueue.count(id) || user.Group() != queue.Group || user.Dead() > 0 ||
            user.ActionStatus() != 2)
            continue;
        // With 3, 5 and 9 ready and 5 current, 3 is kept as the fallback, 5 is passed over and 9
        // is returned. With 9 current nothing comes after it, so the turn wraps to 3.
        if (!queue.CurrentPlayer || id > *queue.CurrentPlayer) return id;
        if (!first) first = id;
    }
    return first;
}

void CombatTick() {
    auto& state = CombatState();
    if (state.busy) return;
    state.busy = true;
    // Clears the flag on every way out, an exception included; a flag left set would stop all
    // later ticks.
    struct Clear {
        ~Clear() { CombatState().busy = false; }
    } clear;
    AnswerOrReport("frmMain", "timCombat_Timer", false, [&] {
        // Taken first: a removal's queue can be gone, and a queue may go meanwhile.
        const std::vector<PendingCombatRemoval> removals = std::move(state.PendingCombatRemovals);
        // Removals noted while this tick runs gather here and wait for the next one.
        state.PendingCombatRemovals.clear();
        for (const PendingCombatRemoval& removal : removals)
            modRemoveFromCombat(removal.ConnectionID, removal.Group, true);
        for (CombatQueue& queue : state.CombatQueues) {
            if (queue.PlayersInQueue.empty() || !FightGoesOn(queue.Group)) continue;
            // Advances may empty a queue but does not erase it, so the vector being walked keeps
            // its elements.
            if (Advances(queue)) GiveTurn(queue);
        }
        return true;
    });
}

void StartCombatTimer() {
    forms::Timer& timer = MainWindow().timCombat;
    timer.OnTimer = [] { CombatTick(); };
    timer.SetEnabled(true);
}

void StopCombatTimer() {
    if (MainWindowLoaded()) MainWindow().timCombat.SetEnabled(false);
    CombatState().CombatQueues.clear();
}

void ServerCombatMembership::Enter(clsUserInfo& user, int group) {
    if (IsLiveRecord(user)) modAddFromCombat(user, group);
}

void ServerCombatMembership::Leave(const clsUserInfo& user, int group) {
    // No queue is ever kept for "no group".
    if (group >= 0 && IsLiveRecord(user)) modRemoveFromCombat(user.ConnectionID, group);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server combat queues", server::ResetCombatQueues)
} // namespace vx
