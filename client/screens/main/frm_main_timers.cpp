// frmMain's slow timers: the music every minute, the saving of the party every minute, the
// play time and the world's changes over time every minute, and the watch over a connection
// to a game server every two seconds. None does anything while no game is in play, except the
// connection watch, which the multiplayer client switches on and off.
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/perception.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/party_leader_watch.hpp"
#include "client/net/server_ping.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/store_restocking.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/startup/play_session.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr double kSecondsPerDay = 86400;
// The world changes only within this many seconds of play after a key press, and not in
// the first seconds of a new game.
constexpr std::int64_t kActivityWindow = 20 * vb::kCurrencyScale;
constexpr std::int64_t kFirstSeconds = 5 * vb::kCurrencyScale;
// The connection watch: seconds of silence before a time-out (four times as many while the
// dungeon window is in the background), and no silence time-out this soon after midnight.
constexpr double kServerPatience = 120;
constexpr double kServerWarning = 30;
constexpr double kMidnightGrace = 100;
constexpr std::int32_t kOkBox = 1;

// Runs the steps of a timer in order; a step whose error the filter passes over runs again,
// any other error is reported and ends the tick.
template <class... Steps> void RunSteps(const char* procedure, Steps&&... steps) {
    (RetryOrReport("frmMain", procedure, std::forward<Steps>(steps)) && ...);
}

bool DungeonInBackground() {
    forms::Form* dungeon = DungeonScreen().Form();
    return dungeon != nullptr && forms::IsFormLoaded(*dungeon) && !DungeonScreen().Activated();
}

} // namespace

void FrmMain::WireTimers() {
    timGameMusic.OnTimer = [this] { timGameMusic_Timer(); };
    timPartySave.OnTimer = [this] { timPartySave_Timer(); };
    timGameUpdate.OnTimer = [this] { timGameUpdate_Timer(); };
    timMultiplayer.OnTimer = [this] { timMultiplayer_Timer(); };
}

void FrmMain::timGameMusic_Timer() {
    if (!Flags().InGame) return;
    RunReported("frmMain", "timGameMusic_Timer", [&] {
        if (!Flags().GameMinimized) Service<SoundServices>().modPlayPlaceTrack();
    });
}

void FrmMain::timPartySave_Timer() {
    if (!Flags().InGame) return;
    RunReported("frmMain", "timPartySave_Timer", [&] { SavePartyCharacters(); });
}

void FrmMain::timGameUpdate_Timer() {
    if (Flags().GameMinimized || !Flags().InGame) return;
    auto& clock = WorldClock();
    double elapsed = 0;
    bool played = false;
    RunSteps(
        "timGameUpdate_Timer",
        [&] {
            const double now = vb::Timer();
            const double last = clock.WorldTimeMark;
            elapsed = now >= last ? std::abs(now - last) : std::abs(kSecondsPerDay - last + now);
            clock.WorldTimeMark = static_cast<float>(now);
            played = std::llabs(clock.WorldUpdateSeconds - clock.LastActivitySeconds) < kActivityWindow &&
                     clock.WorldUpdateSeconds > kFirstSeconds;
        },
        [&] {
            if (played) qvReplenishStore();
        },
        [&] {
            if (played) qvReplenishCStore();
        },
        [&] {
            if (played) Service<WorldRecordsLink>().qvGenerateBounty();
        },
        [&] {
            if (!played) return;
            MazeItemPlace place;
            qvmazPlaceItem(place, 0, 0);
        },
        [&] { clock.WorldUpdateSeconds = vb::CurAdd(clock.WorldUpdateSeconds, vb::CCur(elapsed)); });
}

void FrmMain::timMultiplayer_Timer() {
    // The watch's boxes wait for the player while the timer keeps ticking.
    if (multiplayerBusy_) return;
    multiplayerBusy_ = true;
    bool timedOut = false;
    RunSteps(
        "timMultiPlayer_Timer", [] { PingServer(NetState().mpServerAddress); },
        [] {
            std::string& carrier = GameUsersData().CarryLinkKey;
            if (Party().Member(0).DeathState > 0 && !carrier.empty() && !HasGameUser(carrier)) {
                GameLog().qvcharMessage("The player carrying you has suddenly disappeared!", -1);
                ClearCarryLinkKey();
                QVcharQVUpdateCarryInfo();
            }
        },
        [&] { timedOut = CheckServerTimeout(); },
        [&] {
            if (!timedOut) Users().SendUserInfo();
        },
        [&] {
            if (timedOut || !Flags().InGame) return;
            QVmazLookRoom();
            // The shown area or user list is filled afresh: players come and go.
            int fill = -1;
            QVmazLookAround(fill, -1);
        },
        [&] {
            if (!timedOut) CheckPartyLocation();
        });
    multiplayerBusy_ = false;
}

bool FrmMain::CheckServerTimeout() {
    const double now = vb::Timer();
    if (LastServerDataTime() == 0) SetLastServerDataTime(static_cast<float>(now));
    const double patience = DungeonInBackground() ? 4 : 1;
    const double silence = std::abs(now - LastServerDataTime());
    if (!Users().ClientConnected() || (silence > kServerPatience * patience && now > kMidnightGrace)) {
        // One time-out: the watch stops before its box can let another tick in.
        timMultiplayer.SetEnabled(false);
        qvMessageBox("You have timed out from the server!", kOkBox, "Timeout");
        ProcessDisconnection();
        qvOutOfGame();
        UpdateServerInfo();
        return true;
    }
    if (silence > kServerWarning && patience == 1)
        qvMessageBox("Server hasn't responded in " + vb::CStr(static_cast<float>(silence)) +
                         " seconds...  Disconnection is likely...",
                     kOkBox, "Timeout");
    return false;
}

} // namespace vx::screens
