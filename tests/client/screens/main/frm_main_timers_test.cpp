// frmMain's timers on a set clock: the game-update tick's play time across midnight, the
// 20-second activity rule and the first seconds, the minimised window; the minute's music
// and saving; the connection watch's patience, warning, single time-out and its first
// 100 seconds after midnight, with its box holding off further ticks.
#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_connection.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/party_leader_watch.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/platform/tcp/local_echo_socket.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using vx::screens::FrmMain;

// Seconds as a whole number of ten-thousandths, so 600.5 becomes 6005000. Play times can then be
// compared exactly instead of within a tolerance.
constexpr std::int64_t Cur(double seconds) {
    return static_cast<std::int64_t>(seconds * 10000);
}
// A date at a time of day in seconds.
vb::Date At(double seconds) {
    // The day number is the same for any time, and half a day (43200) gives 45000.5. A case that
    // crosses midnight therefore just moves the time of day back.
    return 45000 + seconds / 86400;
}

// The bounty serves as the sign that a tick changed the world: the tests read this count instead
// of looking into the world data.
class BountyCounter : public vx::WorldRecordsLink {
  public:
    int bounties = 0;
    void qvGenerateBounty() override { ++bounties; }
};

class MusicRecorder : public vxtest::RecordingSoundServices {
  public:
    int placeTracks = 0;
    void modPlayPlaceTrack() override { ++placeTracks; }
};

// What the watch leaves, in one journal: the echo of the ping going out on the connection's
// echo control ("PingServer"), the state sent ("SendUserInfo"), the party line written
// ("CheckPartyLocation"), the main window's server labels ("labels") and the game windows
// closed when the connection ends ("OutOfGame").
class WatchedLink : public vxtest::PumpDriver {
  public:
    // One list shared by the three recorders below through pointers, so the order of calls across
    // different services can be compared.
    std::vector<std::string> calls;
};

class WatchedLabels : public vx::ClientWindows {
  public:
    // Null until SetUp points it at the journal, so these windows must not be installed before
    // that.
    std::vector<std::string>* calls = nullptr;
    void ShowConnection(bool connected, int users) override {
        // The bool prints as 0 or 1, so a lost connection with no users reads "labels 0 0".
        calls->push_back("labels " + std::to_string(connected) + " " + std::to_string(users));
    }
    void OutOfGame() override { calls->push_back("OutOfGame"); }
};

class WatchedUsers : public vx::UsersLink {
  public:
    bool connected = true;
    std::vector<std::string>* calls = nullptr;
    bool ClientConnected() override { return connected; }
    void SendUserInfo() override { calls->push_back("SendUserInfo"); }
};

class BackgroundDungeon : public vx::DungeonHooks {
  public:
    forms::Form form{"frmDungeonMain"};
    // Set to false together with a loaded form, this makes the dungeon count as running in the
    // background, which lengthens the watch's patience.
    bool active = true;
    std::vector<std::string>* calls = nullptr;
    forms::Form* Form() override { return &form; }
    bool Activated() override { return active; }
    // The party line's text area, emptied before the party location check writes it.
    void ClearDungeonText(int window, int) override {
        // Clearing the party's text area is what reveals the location check; clearing any other
        // area is left out of the journal.
        if (window == vx::kPartyTextArea) calls->push_back("CheckPartyLocation");
    }
};

// The party has been down to level 1: the stores restock from what that depth allows.
class FirstLevelReached : public vx::MazeHooks {
  public:
    int DeepestLevelReached() override { return 1; }
    int MaxMazeLevel() override { return 4; }
};

class MainTimers : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The item store saves its stock there when it restocks.
        std::filesystem::create_directories(dir.folder() + "System/");
        vx::InstallService<vx::MultiplayerHooks>(&link);
        // The pump turns while a message box waits, so answering from here keeps a box from
        // blocking the test. TickWhileBoxOpen replaces this function when a box has to stay open.
        link.onPump = [this] {
            if (boxes.autoAnswer) boxes.AnswerNewest();
        };
        users.calls = &link.calls;
        labels.calls = &link.calls;
        dungeon.calls = &link.calls;
        vx::NetState().mpServerAddress = "127.0.0.1:26000";
        main = vxtest::OpenMainWindow(false);
        // Installed after the main window has opened, so label updates during opening do not reach
        // the journal.
        vx::InstallService<vx::ClientWindows>(&labels);
        main->timMultiplayer.SetEnabled(true);
        // Play is on by default. The connection watch tests switch it off again before they tick.
        vx::Flags().InGame = true;
    }
    void TearDown() override {
        // Taken out before the window closes, so closing cannot call into the recorder any more.
        vx::InstallService<vx::ClientWindows>(nullptr);
        dungeon.form.Unload();
        vxtest::CloseMainWindow(main);
        FoundationTest::TearDown();
    }
    // Joins prompt and title as "prompt | title", the form in which the watch cases list their
    // boxes.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.asked)
            texts.push_back(box.prompt + " | " + box.title);
        return texts;
    }

    std::unique_ptr<FrmMain> main;
    BountyCounter records;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot{records};
    MusicRecorder sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    WatchedLink link;
    WatchedLabels labels;
    // The connection whose echo control the ping goes out on; nothing leaves the machine.
    vxtest::LocalEchoSocket echoSocket{
        [this](std::uint32_t, std::span<const std::uint8_t>) { link.calls.push_back("PingServer"); }};
    // Built from the echo socket's calls, so the socket has to be declared before it and is
    // destroyed after it.
    vx::ClientConnection connection{echoSocket.Calls()};
    WatchedUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    BackgroundDungeon dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
    FirstLevelReached maze;
    vx::ScopedService<vx::MazeHooks> mazeSlot{maze};
};

// ---- the game-update tick -------------------------------------------------------------

struct UpdateCase {
    const char* name;
    double mark, now;          // times of day in seconds
    double playTime, activity; // seconds of play: now and at the last key press
    bool minimised;
    bool inGame;
    // Play time grows by the time since the mark, with a day added when the clock has passed
    // midnight: from 86390 to 50 is 50 + 86400 - 86390 = 60, so 600 becomes 660.
    double expectedPlayTime;
    // Idleness is measured on the play time before the tick adds to it: 600 - 590 = 10 counts as
    // active, while 600 - 580 = 20 does not. A new game at 5 seconds is held back even though its
    // last key press is just as recent.
    bool worldChanges;
};

// The two waiting cases keep play time at 600 although 60 seconds went by on the clock, so a
// minimised window or a player out of play gains nothing.
const std::vector<UpdateCase> kUpdateCases = {
    {"a_minute_after_a_key_press", 1000, 1060, 600, 590, false, true, 660, true},
    {"across_midnight", 86390, 50, 600, 590, false, true, 660, true},
    {"idle_player_changes_nothing", 1000, 1060, 600, 500, false, true, 660, false},
    {"activity_exactly_20_seconds_back_is_idle", 1000, 1060, 600, 580, false, true, 660, false},
    {"first_seconds_of_a_new_game", 1000, 1060, 5, 5, false, true, 65, false},
    {"minimised_window_waits", 1000, 1060, 600, 590, true, true, 600, false},
    {"out_of_play_waits", 1000, 1060, 600, 590, false, false, 600, false},
    {"fractions_are_kept_to_four_decimals", 1000, 1000.5, 600, 590, false, true, 600.5, true},
};

class GameUpdateTick : public MainTimers, public testing::WithParamInterface<UpdateCase> {};

TEST_P(GameUpdateTick, AdvancesPlayTimeAndChangesTheWorldOnlyWhilePlayed) {
    const auto& c = GetParam();
    // The clock must be set before the tick, which works out the elapsed time from it and the mark
    // below.
    vb::SetClock(At(c.now));
    auto& clock = vx::WorldClock();
    clock.WorldTimeMark = static_cast<float>(c.mark);
    clock.WorldUpdateSeconds = Cur(c.playTime);
    clock.LastActivitySeconds = Cur(c.activity);
    vx::Flags().GameMinimized = c.minimised;
    vx::Flags().InGame = c.inGame;
    forms::input::Tick(main->timGameUpdate);
    EXPECT_EQ(clock.WorldUpdateSeconds, Cur(c.expectedPlayTime));
    EXPECT_EQ(records.bounties, c.worldChanges ? 1 : 0);
    // The mark is checked just for the cases where play time moved on; the waiting cases make no
    // claim about it.
    if (c.expectedPlayTime != c.playTime) {
        EXPECT_FLOAT_EQ(clock.WorldTimeMark, static_cast<float>(c.now));
    }
    // The restocking reports its own troubles (no loaded system to save the store into);
    // the tick itself goes on to the bounty and the play time.
    for (const auto& report : reports)
        EXPECT_EQ(report.find("timGameUpdate_Timer"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameUpdateTick, testing::ValuesIn(kUpdateCases), vxtest::ParamName());

TEST_F(MainTimers, APlayerWhoStopsPressingKeysChangesTheWorldOnceMore) {
    vb::SetClock(At(1000));
    auto& clock = vx::WorldClock();
    clock.WorldTimeMark = 1000;
    clock.WorldUpdateSeconds = Cur(600);
    clock.LastActivitySeconds = Cur(600);
    // Tick one sees 600 - 600 = 0 seconds since the key press and changes the world. Tick two sees
    // 660 - 600 = 60 and does not, nor does tick three, yet play time still grows by 3 * 60 to
    // 780.
    for (int tick = 1; tick <= 3; ++tick) {
        vb::AdvanceClock(60);
        forms::input::Tick(main->timGameUpdate);
    }
    EXPECT_EQ(records.bounties, 1) << "the key press counts for the next tick only";
    EXPECT_EQ(clock.WorldUpdateSeconds, Cur(780));
}

// ---- music and saving -------------------------------------------------------------------

TEST_F(MainTimers, TheMusicTickPlaysThePlacesTrackUnlessMinimised) {
    forms::input::Tick(main->timGameMusic);
    EXPECT_EQ(sounds.placeTracks, 1);
    vx::Flags().GameMinimized = true;
    forms::input::Tick(main->timGameMusic);
    EXPECT_EQ(sounds.placeTracks, 1);
    // The minimised flag is cleared in the next step, so being out of play is the one thing left
    // to keep the music from starting.
    vx::Flags().InGame = false;
    vx::Flags().GameMinimized = false;
    forms::input::Tick(main->timGameMusic);
    EXPECT_EQ(sounds.placeTracks, 1) << "nothing out of play";
}

// ---- the connection watch -------------------------------------------------------------

TEST_F(MainTimers, AQuietTickPingsSendsTheStateLooksAroundAndFindsTheLeader) {
    vb::SetClock(At(5000));
    // Ten seconds of silence, short enough that neither a warning nor a time-out gets in the way
    // of the tick's usual calls.
    vx::SetLastServerDataTime(4990);
    vx::Flags().InGame = false;
    forms::input::Tick(main->timMultiplayer);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"PingServer", "SendUserInfo", "CheckPartyLocation"}));
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(MainTimers, TheFirstTickStartsTheSilenceCount) {
    // No time of last data is set in this test. The tick has to take the present as its start, or
    // the silence would already count as 5000 seconds and open a box.
    vb::SetClock(At(5000));
    forms::input::Tick(main->timMultiplayer);
    EXPECT_FLOAT_EQ(vx::LastServerDataTime(), 5000);
    EXPECT_TRUE(boxes.asked.empty());
}

struct WatchCase {
    const char* name;
    // Times of day in seconds; the silence is their difference, so 5000 and 4955 give the 45
    // seconds named in the warning.
    double now, lastData;
    bool connected;
    // Raises the limit fourfold to 480 seconds and drops the warning: 5000 - 4600 = 400 passes
    // quietly, 5000 - 4510 = 490 times out.
    bool dungeonInBackground;
    std::vector<std::string> boxes;
    bool timedOut;
};

// Has to stand above the case table, which copies it: namespace-scope objects in one source file
// are initialised from top to bottom.
const std::string kTimeout = "You have timed out from the server! | Timeout";

// At 90 seconds past midnight with data last seen at 86000, the box shows the plain distance,
// 85910. That would be far over the limit, but in the day's first 100 seconds silence alone only
// warns; a closed connection still times out.
const std::vector<WatchCase> kWatchCases = {
    {"thirty_seconds_of_silence_are_fine", 5000, 4970, true, false, {}, false},
    {"a_longer_silence_warns",
     5000,
     4955,
     true,
     false,
     {"Server hasn't responded in 45 seconds...  Disconnection is likely... | Timeout"},
     false},
    {"two_minutes_of_silence_time_out", 5000, 4870, true, false, {kTimeout}, true},
    {"a_closed_connection_times_out_at_once", 5000, 4999, false, false, {kTimeout}, true},
    {"a_background_dungeon_waits_four_times_as_long_without_warning", 5000, 4600, true, true, {}, false},
    {"a_background_dungeon_times_out_after_480_seconds", 5000, 4510, true, true, {kTimeout}, true},
    {"no_silence_time_out_in_the_first_100_seconds",
     90,
     86000,
     true,
     false,
     {"Server hasn't responded in 85910 seconds...  Disconnection is likely... | Timeout"},
     false},
    {"a_closed_connection_times_out_even_then", 90, 80, false, false, {kTimeout}, true},
};

class ConnectionWatch : public MainTimers, public testing::WithParamInterface<WatchCase> {};

TEST_P(ConnectionWatch, WarnsOrTimesOutBySilence) {
    const auto& c = GetParam();
    vb::SetClock(At(c.now));
    vx::SetLastServerDataTime(static_cast<float>(c.lastData));
    users.connected = c.connected;
    if (c.dungeonInBackground) {
        // Both steps are needed for a background dungeon: the form must be loaded and the window
        // must report itself inactive.
        dungeon.form.Load();
        dungeon.active = false;
    }
    main->timMultiplayer.SetEnabled(true);
    vx::Flags().InGame = false;
    forms::input::Tick(main->timMultiplayer);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(vx::NetState().mpDisconnected, c.timedOut);
    EXPECT_EQ(main->timMultiplayer.Enabled(), !c.timedOut);
    // The ping goes out before the watch looks at the silence, so it still appears. The state and
    // the party check do not, because the time-out ends the tick first; the timer is off from then
    // on.
    if (c.timedOut) {
        // The disconnection shows the labels and closes the game windows; the watch shows the
        // labels once more after taking the player out of play.
        EXPECT_EQ(link.calls,
                  (std::vector<std::string>{"PingServer", "labels 0 0", "OutOfGame", "labels 0 0"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionWatch, testing::ValuesIn(kWatchCases), vxtest::ParamName());

// Runs `during` on the pump's first turns while a box is open, then answers it.
void TickWhileBoxOpen(vxtest::ScriptedBoxes& boxes, vxtest::PumpDriver& link, int times,
                      const std::function<void()>& during) {
    // Turned off so that the box stays open until the pump function below has had its turns and
    // answers it.
    boxes.autoAnswer = false;
    // The pump function outlives this call, so the counter is shared with it and not a local. The
    // action is captured by value for the same reason.
    auto count = std::make_shared<int>(0);
    link.onPump = [&boxes, times, during, count] {
        // Turns without an open box, or with one already answered, are not counted, so the action
        // runs only while a box is really waiting.
        if (boxes.open.empty() || boxes.open.back()->answered) return;
        if (*count < times) {
            // Counted before the action runs: the action may pump again and come back here, and
            // counting first limits that nesting to the given number of times.
            ++*count;
            during();
            return;
        }
        boxes.AnswerNewest();
    };
}

TEST_F(MainTimers, TicksWhileTheWarningIsOpenReturnAtOnce) {
    vb::SetClock(At(5000));
    vx::SetLastServerDataTime(4950);
    vx::Flags().InGame = false;
    // The timer is still enabled during a warning, so these ticks do fire. The single box and the
    // single ping show that the handler returns at once while the first call waits in its box.
    TickWhileBoxOpen(boxes, link, 3, [this] { EXPECT_TRUE(forms::input::Tick(main->timMultiplayer)); });
    forms::input::Tick(main->timMultiplayer);
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "PingServer"), 1);
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "SendUserInfo"), 1);
}

TEST_F(MainTimers, TheTimeOutRunsOnce) {
    vb::SetClock(At(5000));
    vx::SetLastServerDataTime(4000);
    vx::Flags().InGame = false;
    // Calls the handler directly, since a tick on a stopped timer does not fire. This shows that
    // the handler itself refuses a second time-out, whatever the timer's state.
    TickWhileBoxOpen(boxes, link, 3, [this] { main->timMultiplayer_Timer(); });
    forms::input::Tick(main->timMultiplayer);
    EXPECT_FALSE(forms::input::Tick(main->timMultiplayer)) << "the watch stops";
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "OutOfGame"), 1) << "one disconnection";
}

TEST_F(MainTimers, ACarrierWhoLeftIsAnnounced) {
    vb::SetClock(At(5000));
    vx::SetLastServerDataTime(4999);
    vx::Flags().InGame = false;
    vx::Party().Member(0).DeathState = 1;
    // Indexing is enough to create an empty entry, which puts user 7 among those present.
    vx::GameUsersData().users["7"];
    vx::GameUsersData().CarryLinkKey = "7";
    forms::input::Tick(main->timMultiplayer);
    EXPECT_EQ(vx::GameUsersData().CarryLinkKey, "7") << "still among the users";
    // No user has key 9, so the next tick must find the carrier gone, write the line and clear the
    // key.
    vx::GameUsersData().CarryLinkKey = "9";
    vxtest::GameLogLines log;
    vx::Flags().InGame = true; // the log takes lines only in play
    forms::input::Tick(main->timMultiplayer);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"The player carrying you has suddenly disappeared!"});
    EXPECT_EQ(vx::GameUsersData().CarryLinkKey, "");
}

} // namespace
