// Three players and the game server playing together on the loopback: `vexmor-server
// --unattended` on a throw-away working folder, and three whole clients, each a player program
// of its own in a home of its own, driven by lines and acting only as users do. Each stage is
// checked from each client's own state as the client reports it. Every wait is bounded by an
// answer line or the end of a program, and each program is ended by its own id.
#include "server/shell/server_settings.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/server/e2e/server_home.hpp"
#include "tests/support/child_program.hpp"

#include "client/systems/system_install.hpp"
#include "platform/winapi/data_folder.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A player's command runs to its end (a connection, a walk to the dungeon) within this.
constexpr auto kCommandBound = 240s;
// The seconds a player waits for what another program brings.
constexpr const char* kAwaitSeconds = "60";
// The most of the window another player's figure a cell away may cover, in hundredths of a
// per cent: a camera inside a figure changes nearly all of it.
constexpr int kMostFigureShare = 3000;

// One player: its program, the name it plays under and its character, and the start's words
// that shape the character.
struct Seat {
    std::string player, password, character;
    int race, guild;
    std::string shape;
};

// A and B fight a group: enough hit points that no blow of its kills them, and no default
// action, so that each fights only as its player orders. B's votary is of the guild level that
// raises the dead; C's character dies soon on the quicksand and is raised surely but for a few
// in a hundred.
const std::vector<Seat>& Seats() {
    static const std::vector<Seat> seats{
        {"Ailsa", "amber7", "Corwen", 1, 0, "hits=500 action=0"},
        {"Bertil", "birch4", "Dagny", 2, 2, "hits=500 action=0 guildlevel=5"},
        {"Cyrille", "cedar9", "Emrys", 3, 3, "hits=6 constitution=16"},
    };
    return seats;
}

constexpr std::size_t kA = 0, kB = 1, kC = 2;

// A word of an answer; empty when the answer has none.
std::string Get(const std::map<std::string, std::string>& words, const std::string& name) {
    const auto it = words.find(name);
    return it == words.end() ? std::string{} : it->second;
}

// An answer's "name=value" words.
std::map<std::string, std::string> Words(const std::string& answer) {
    std::map<std::string, std::string> words;
    std::istringstream in(answer);
    std::string w;
    in >> w; // "ok"
    while (in >> w)
        if (const auto eq = w.find('='); eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

// A state's words as one line, for a failure's message.
std::string StateText(const std::map<std::string, std::string>& words) {
    std::string text;
    for (const auto& [name, value] : words)
        text += name + "=" + value + " ";
    return text;
}

class PlayTogether : public vxtest::LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // The server's working folder: the default system installed as the client's first run
        // installs it, and registered by the client's first load.
        ASSERT_TRUE(vxtest::InstallServerSystem(VEXMOR_PACKED_SYSTEM, SystemFolder(), dir.folder(),
                                                [this] { return LoadVexmor(); }));
        vxtest::WriteServerSettings("0");
    }
    void TearDown() override {
        if (HasFailure()) {
            if (server) std::cerr << "server log:\n" << server->LogTail() << "\n";
            for (std::size_t i = 0; i < players.size(); ++i)
                std::cerr << "player " << Seats()[i].player << " log:\n" << players[i].LogTail() << "\n";
        }
        // Each program ended by its own id: the players asked to quit, then stopped if they
        // do not; the server told to end.
        for (auto& p : players) {
            if (p.Ended()) continue;
            p.SendLine("quit");
            p.CloseInput();
            if (!p.WaitFor(30s)) p.Signal(SIGKILL);
            p.WaitFor(10s);
        }
        if (server && !server->Ended()) {
            server->Signal(SIGTERM);
            if (!server->WaitFor(60s)) server->Signal(SIGKILL);
            server->WaitFor(10s);
        }
        players.clear();
        server.reset();
        LifecycleTest::TearDown();
    }

    // The server started; its port told on its first line.
    void StartServer() {
        vxtest::ChildProgram::Options options;
        options.args = {"--unattended"};
        options.lines = true;
        options.logFile = (dir.path() / "server.log").string();
        server.emplace(VEXMOR_SERVER_PROGRAM, options);
        ASSERT_TRUE(server->Started());
        const std::string prefix = "Listening on 127.0.0.1 port ";
        for (int line = 0; line < 50 && port == 0; ++line) {
            const auto said = server->ReadLine(120s);
            ASSERT_TRUE(said) << "the server told no port; it " << server->HowItEnded();
            if (said->rfind(prefix, 0) == 0) port = std::stoi(said->substr(prefix.size()));
        }
        ASSERT_GT(port, 0);
    }

    // The first `count` seats' players.
    void StartPlayers(std::size_t count = Seats().size()) {
        for (std::size_t i = 0; i < count; ++i) {
            const Seat& seat = Seats()[i];
            vxtest::ChildProgram::Options options;
            options.lines = true;
            options.logFile = (dir.path() / (seat.player + ".log")).string();
            players.emplace_back(VEXMOR_PLAYER_PROGRAM, options);
            ASSERT_TRUE(players.back().Started());
        }
    }

    // A command to player `i` and its answer, which must be "ok": its words.
    std::map<std::string, std::string> Ask(std::size_t i, const std::string& command) {
        return Tell(i, command) ? Answer(i, command) : std::map<std::string, std::string>{};
    }
    // One command to several players at once, each acting on its own client meanwhile; their
    // answers, in the players' order.
    std::vector<std::map<std::string, std::string>> AskTogether(const std::vector<std::size_t>& seats,
                                                                const std::string& command) {
        std::vector<bool> told;
        for (std::size_t i : seats)
            told.push_back(Tell(i, command));
        std::vector<std::map<std::string, std::string>> answers;
        for (std::size_t n = 0; n < seats.size(); ++n)
            answers.push_back(told[n] ? Answer(seats[n], command) : std::map<std::string, std::string>{});
        return answers;
    }
    bool Tell(std::size_t i, const std::string& command) {
        vxtest::ChildProgram& p = players[i];
        sentAt[i] = std::chrono::steady_clock::now();
        if (p.SendLine(command)) return true;
        ADD_FAILURE() << Seats()[i].player << " no longer reads: " << p.HowItEnded();
        return false;
    }
    std::map<std::string, std::string> Answer(std::size_t i, const std::string& command) {
        vxtest::ChildProgram& p = players[i];
        const auto answer = p.ReadLine(kCommandBound);
        TellTime(i, command, answer ? Get(Words(*answer), "backlog") : "-");
        if (!answer) {
            p.WaitFor(1s);
            ADD_FAILURE() << Seats()[i].player << " gave no answer to \"" << command << "\"; it "
                          << p.HowItEnded();
            return {};
        }
        EXPECT_EQ(answer->rfind("ok", 0), 0u) << Seats()[i].player << ": " << command << ": " << *answer;
        return Words(*answer);
    }
    // What each command took, a line in the test's log: where a slow or loaded machine spends
    // the run's time, and the server's messages the client had not yet handled when it answered.
    void TellTime(std::size_t i, const std::string& command, const std::string& backlog) const {
        const auto now = std::chrono::steady_clock::now();
        const auto seconds = [](auto span) { return std::chrono::duration<double>(span).count(); };
        std::cerr << std::fixed << std::setprecision(1) << "playtogether: at " << seconds(now - begun)
                  << " s " << Seats()[i].player << " took " << seconds(now - sentAt.at(i)) << " s (backlog "
                  << (backlog.empty() ? "-" : backlog) << "): " << command << "\n";
    }
    // Every player's state once its word has the value (each waits on its own client).
    std::vector<std::map<std::string, std::string>> AwaitAll(const std::string& word,
                                                             const std::string& value) {
        std::vector<std::map<std::string, std::string>> states;
        for (std::size_t i = 0; i < players.size(); ++i)
            states.push_back(Ask(i, "await " + word + " " + value + " " + kAwaitSeconds));
        return states;
    }

    // Each player turns round on its cell.
    void TurnRound(std::initializer_list<std::size_t> seats, const std::string& stage) {
        for (std::size_t i : seats) {
            Ask(i, "key frmDungeonMain | 37");
            Ask(i, "key frmDungeonMain | 37");
            Ask(i, "play " + stage);
        }
    }
    // The other players' figures found in what player `i` draws: its view drawn with them
    // and again without them differs clearly, where two draws of one view hardly do.
    // A figure a cell ahead covers several per cent of the window, never most of it: the view
    // stays clean around it.
    void ExpectFiguresSeen(std::size_t i, const std::string& shot) {
        const auto [figures, still] = Look(i, shot);
        EXPECT_GT(figures, 100) << Seats()[i].player << " sees no other figure in " << shot;
        EXPECT_LT(figures, kMostFigureShare) << Seats()[i].player << "'s view is covered in " << shot;
        EXPECT_LT(still, 20) << Seats()[i].player << "'s view changes by itself";
    }
    // Players on one cell: the others' figures stand where this player's eye is, and the view
    // shows none of them from inside; it is the view without them.
    void ExpectCleanSharedCell(std::size_t i, const std::string& shot) {
        const auto [figures, still] = Look(i, shot);
        EXPECT_LT(figures, 20) << Seats()[i].player << " sees a figure from inside in " << shot;
        EXPECT_LT(still, 20) << Seats()[i].player << "'s view changes by itself";
    }
    // What the others' figures change in player `i`'s view, and what two draws without them
    // differ by: in hundredths of a per cent of the window's pixels.
    std::pair<int, int> Look(std::size_t i, const std::string& shot) {
        const auto look = Ask(i, "look " + Seats()[i].player + "_" + shot);
        return {std::atoi(Get(look, "figures").c_str()), std::atoi(Get(look, "still").c_str())};
    }

    // C's character dies, A picks it up, carries it and drops it, B raises it and C accepts.
    void DeathCarryAndRaise();
    // A and B walk into one group's area and fight it through the server's rounds to its end.
    void FightAGroupTogether();

    std::optional<vxtest::ChildProgram> server;
    std::vector<vxtest::ChildProgram> players;
    int port = 0;
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
    std::map<std::size_t, std::chrono::steady_clock::time_point> sentAt; // each player's last command
};

// The beats of the dungeon's timers C waits on the quicksand at the most before it dies.
constexpr int kMostSinkingWaits = 30;
// The casts of the raise at the most: an accepted raise fails a few times in a hundred.
constexpr int kMostRaises = 5;

void PlayTogether::DeathCarryAndRaise() {
    const std::string carrier = Seats()[kA].character, body = Seats()[kC].character;
    const std::string user = "user." + body;
    // ---- C walks onto the quicksand (4,7) and waits there, the dungeon's timers ticking, until
    // it dies; each client sees it dead.
    Ask(kC, "walkto 4 7");
    ASSERT_FALSE(HasFailure());
    std::map<std::string, std::string> sinking;
    for (int wait = 0; wait < kMostSinkingWaits && Get(sinking, "dead") != "1"; ++wait) {
        Ask(kC, "wait frmDungeonMain | 4");
        sinking = Ask(kC, "play sinking");
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_EQ(Get(sinking, "dead"), "1") << "C died on the quicksand: " << StateText(sinking);
    EXPECT_EQ(Get(sinking, "hits"), "0");
    EXPECT_EQ(Get(sinking, "at"), "4,7,1");
    for (std::size_t i : {kA, kB}) {
        const auto seen = Ask(i, "await " + user + ".dead 1 " + kAwaitSeconds);
        EXPECT_EQ(Get(seen, user + ".dead"), "1") << Seats()[i].player << " sees C dead";
    }
    for (std::size_t i = 0; i < players.size(); ++i)
        Ask(i, "shot " + Seats()[i].player + "_" + body + "_dead");
    ASSERT_FALSE(HasFailure());

    // ---- A walks there, presses P and picks the body up: A carries C, C is carried by A, and
    // C's figure leaves both views.
    Ask(kA, "walkto 4 7");
    Ask(kA, "key frmDungeonMain | 80");
    Ask(kA, "choose Pick up Dead Character | " + body);
    Ask(kA, "play pickup");
    const auto carrying = Ask(kA, "await carrying " + body + " " + kAwaitSeconds);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Get(carrying, "partner"), Get(carrying, user + ".key")) << "A's carry link is C's key";
    EXPECT_EQ(Get(carrying, "carry_line"), "Carrying_" + body);
    const auto carried = Ask(kC, "await carried_by " + carrier + " " + kAwaitSeconds);
    EXPECT_EQ(Get(carried, "carry_line"), "Carried_by_" + carrier);
    EXPECT_EQ(Get(carried, "partner"), Get(carried, "user." + carrier + ".key"));
    for (std::size_t i : {kA, kB}) {
        const auto seen = Ask(i, "await " + user + ".figure 0 " + kAwaitSeconds);
        EXPECT_EQ(Get(seen, user + ".figure"), "0") << Seats()[i].player << " no longer shows C's figure";
    }
    Ask(kA, "shot " + carrier + "_carrying_" + body);
    ASSERT_FALSE(HasFailure());

    // ---- A carries the body west to 3,7, outside the monsters' areas; C's place follows A.
    // P drops it there.
    Ask(kA, "walkto 3 7");
    EXPECT_EQ(Get(Ask(kC, std::string("await at 3,7,1 ") + kAwaitSeconds), "at"), "3,7,1")
        << "C's body came along";
    Ask(kA, "key frmDungeonMain | 80");
    const auto dropped = Ask(kA, "play drop");
    EXPECT_EQ(Get(dropped, "carrying"), "-");
    EXPECT_EQ(Get(dropped, "partner"), "-");
    const auto lying = Ask(kC, std::string("await partner - ") + kAwaitSeconds);
    EXPECT_EQ(Get(lying, "dead"), "1");
    EXPECT_EQ(Get(lying, "carried_by"), "-");
    EXPECT_EQ(Get(lying, "at"), "3,7,1");
    ASSERT_FALSE(HasFailure());

    // ---- B walks there and waits until its client has the body back in the game at 3,7; then
    // casts the raise on it, and C accepts the offer. The offer is a box C's player answers at
    // its turn, so the acceptance is asked of C before the cast.
    Ask(kB, "walkto 3 7");
    // What B's raise asks of the body: in the game again, where B stands, carried by none, with
    // no hits; each comes with the records C's client sends, once it has sent its place at 3,7.
    EXPECT_EQ(Get(Ask(kC, std::string("await sent.at 3,7,1 ") + kAwaitSeconds), "sent.at"), "3,7,1");
    for (const auto& [word, value] : std::vector<std::pair<std::string, std::string>>{
             {".ingame", "1"}, {".at", "3,7,1"}, {".carried", "-1"}, {".hits", "0"}, {".shown", "3,7,1"}}) {
        const auto back = Ask(kB, "await " + user + word + " " + value + " " + kAwaitSeconds);
        ASSERT_FALSE(HasFailure()) << StateText(back);
    }
    const int pointsBefore = std::stoi(Get(Ask(kB, "state"), "spellpoints"));
    std::map<std::size_t, std::string> refusedBefore;
    for (std::size_t i : {kA, kC})
        refusedBefore[i] = Get(Ask(i, "state"), "refused");
    std::map<std::string, std::string> raised;
    for (int cast = 0; cast < kMostRaises && Get(raised, "raised") != "1"; ++cast) {
        const std::string accept = std::string("accept ") + kAwaitSeconds;
        ASSERT_TRUE(Tell(kC, accept));
        Ask(kB, "cast Zeriza Healing | Stir the Fallen | " + body);
        ASSERT_FALSE(HasFailure());
        const auto answer = players[kC].ReadLine(kCommandBound);
        TellTime(kC, accept, answer ? Get(Words(*answer), "backlog") : "-");
        ASSERT_TRUE(answer) << "C gave no answer to the raise; it " << players[kC].HowItEnded();
        ASSERT_EQ(answer->rfind("ok", 0), 0u) << *answer;
        raised = Words(*answer);
    }
    ASSERT_EQ(Get(raised, "raised"), "1") << StateText(raised);
    EXPECT_EQ(Get(raised, "dead"), "0");
    EXPECT_EQ(Get(raised, "hits"), "1");
    EXPECT_EQ(Get(raised, "raise_offer"), "0") << "no raise is pending";
    EXPECT_EQ(Get(raised, "at"), "3,7,1");
    EXPECT_LT(std::stoi(Get(Ask(kB, "state"), "spellpoints")), pointsBefore) << "B paid for the raise";
    for (std::size_t i : {kA, kB}) {
        const auto alive = Ask(i, "await " + user + ".dead 0 " + kAwaitSeconds);
        EXPECT_EQ(Get(alive, user + ".dead"), "0") << Seats()[i].player << " sees C alive";
        const auto shown = Ask(i, "await " + user + ".shown 3,7,1 " + kAwaitSeconds);
        EXPECT_EQ(Get(shown, user + ".shown"), "3,7,1") << Seats()[i].player << " shows C's figure";
    }
    // The cast's particles reached A and C, which came before C's life, as a notice their
    // clients could place.
    for (std::size_t i : {kA, kC})
        EXPECT_EQ(Get(Ask(i, "state"), "refused"), refusedBefore[i]) << Seats()[i].player << " refused none";
    Ask(kC, "shot " + body + "_raised");
    for (std::size_t i : {kA, kB})
        Ask(i, "shot " + Seats()[i].player + "_sees_" + body + "_raised");
}

// The reads at the most until both fighters' counts of the group's monsters agree.
constexpr int kMostCountReads = 5;
// The steps at the most A's and B's walk to the fight's group takes.
constexpr int kMostRouteSteps = 80;

// The column and row of a place "column,row,level".
std::pair<std::string, std::string> ColumnRow(const std::string& at) {
    const auto first = at.find(','), second = at.find(',', first + 1);
    return {at.substr(0, first), at.substr(first + 1, second - first - 1)};
}

// ---- A and B, a party, walk into one monster group's area, each on its own client, and
// fight it through the server's rounds to its end: both see the group and its monsters alike,
// both give the fight order, both see the last monster fall, and both are paid the same share
// of its gold.
void PlayTogether::FightAGroupTogether() {
    // A group of the first level whose figure stands where a blow reaches it.
    const std::string group = "13";
    const std::vector<std::size_t> fighters{kA, kB};
    std::map<std::size_t, long> goldBefore;
    // B stands on A's cell. A leads the way to the group a step at a time, and after each of
    // A's steps B's client has stepped after it by itself: both stand on one cell. A group on
    // the way that holds them A fights off (B, giving no order, stands by).
    std::vector<std::map<std::string, std::string>> stepped{Ask(kA, "state"), Ask(kB, "state")};
    ASSERT_EQ(Get(stepped[1], "at"), Get(stepped[0], "at")) << "B on A's cell";
    for (int step = 0; step < kMostRouteSteps && Get(stepped[0], "arrived") != "1"; ++step) {
        stepped[0] = Ask(kA, "route " + group + " steps=1");
        ASSERT_FALSE(HasFailure());
        // (Arrived, A walks up to the group's figure it sees; B does so after it.)
        if (Get(stepped[0], "arrived") == "1") break;
        stepped[1] = Ask(kB, "await at " + Get(stepped[0], "at") + " " + kAwaitSeconds);
        ASSERT_EQ(Get(stepped[1], "at"), Get(stepped[0], "at")) << "B stepped after A, step " << step;
    }
    ASSERT_EQ(Get(stepped[0], "arrived"), "1") << "A came to the group: " << StateText(stepped[0]);
    stepped[1] = Ask(kB, "route " + group);
    ASSERT_FALSE(HasFailure());
    std::map<std::size_t, std::map<std::string, std::string>> there;
    there[kA] = stepped[0];
    there[kB] = stepped[1];
    for (std::size_t i : fighters) {
        EXPECT_EQ(Get(there[i], "group"), group) << Seats()[i].player << " stands in the group's area";
        EXPECT_EQ(Get(there[i], "party"), "2") << Seats()[i].player << " is still in the party";
    }
    // The group as the server sent it, alike on both clients once the server's notices of what
    // befell it (a monster that ran from one) reached both.
    std::map<std::size_t, std::map<std::string, std::string>> met;
    met[kA] = Ask(kA, "state");
    // (A group on the way that held one of them was fought off and paid before.)
    for (std::size_t i : fighters)
        goldBefore[i] = std::stol(Get(Ask(i, "state"), "gold"));
    EXPECT_NE(Get(met[kA], "foe.count"), "0") << StateText(met[kA]);
    // A monster may leave one while the other awaits its count: the counts are read again
    // until the two agree, a few times at the most.
    for (int read = 0; read < kMostCountReads; ++read) {
        met[kB] = Ask(kB, "await foe.count " + Get(met[kA], "foe.count") + " " + kAwaitSeconds);
        met[kA] = Ask(kA, "state");
        ASSERT_FALSE(HasFailure());
        if (Get(met[kA], "foe.count") == Get(met[kB], "foe.count")) break;
    }
    EXPECT_EQ(Get(met[kA], "foe.count"), Get(met[kB], "foe.count"))
        << "the group's monsters alike on both: A " << StateText(met[kA]) << "; B " << StateText(met[kB]);
    // (Its figures walk up to each player in the view, each client's its own way.)
    for (std::size_t i : fighters)
        EXPECT_NE(Get(met[i], "figures"), "-") << Seats()[i].player << " sees the group's figures";

    // Both give the fight order with F; the group is hostile to both.
    for (std::size_t i : fighters) {
        Ask(i, "key frmDungeonMain | 70");
        const auto ordered = Ask(i, "play fight");
        EXPECT_EQ(Get(ordered, "order"), "1") << Seats()[i].player << " fights: " << StateText(ordered);
    }
    for (std::size_t i : fighters) {
        const auto hostile = Ask(i, std::string("await foe.hostile 1 ") + kAwaitSeconds);
        EXPECT_EQ(Get(hostile, "foe.hostile"), "1") << Seats()[i].player;
        Ask(i, "shot " + Seats()[i].player + "_" + Seats()[i].character + "_fights");
    }
    ASSERT_FALSE(HasFailure());

    // The rounds come from the server until the last monster falls, seen on both clients.
    // Both fight at once, each giving its order again whenever it was spent, as players do.
    const auto over = AskTogether(fighters, "awaitcombat 180");
    for (std::size_t n = 0; n < fighters.size(); ++n)
        EXPECT_EQ(Get(over[n], "foe.count"), "0") << Seats()[fighters[n]].player;
    ASSERT_FALSE(HasFailure());
    // One fight, one end: whoever's blow felled the last monster, each client tells its player
    // of the victory.
    for (std::size_t i : fighters) {
        const auto won = Ask(i, std::string("await won 1 ") + kAwaitSeconds);
        EXPECT_EQ(Get(won, "won"), "1") << Seats()[i].player << ": " << StateText(won);
        EXPECT_EQ(Get(won, "foe.count"), "0") << Seats()[i].player;
    }
    for (std::size_t i : fighters)
        Ask(i, "shot " + Seats()[i].player + "_" + Seats()[i].character + "_victory");
    ASSERT_FALSE(HasFailure());
    // Its treasure lies in a container: A walks to it and opens it. The server shares the gold
    // among the group's fighters: each is told its share and gets it.
    if (Get(Ask(kA, "state"), "chest").rfind("0,", 0) != 0) Ask(kA, "openchest");
    std::map<std::size_t, long> shares;
    for (std::size_t i : fighters) {
        const auto paid = Ask(i, std::string("awaitview ") + kAwaitSeconds + " Your share is ");
        ASSERT_FALSE(HasFailure());
        shares[i] = std::stol(Get(paid, "share"));
        EXPECT_GT(shares[i], 0) << Seats()[i].player;
        EXPECT_EQ(std::stol(Get(paid, "gold")), goldBefore[i] + shares[i]) << Seats()[i].player;
        EXPECT_EQ(Get(paid, "party"), "2")
            << Seats()[i].player << " is still in the party: " << StateText(paid);
    }
    EXPECT_EQ(shares[kA], shares[kB]) << "an equal share to each";
    // B walks back to A's side, where what A gives reaches it.
    const std::string at = Get(Ask(kA, "state"), "at");
    const auto [column, row] = ColumnRow(at);
    EXPECT_EQ(Get(Ask(kB, "route " + group + " " + column + " " + row), "at"), at) << "B beside A";
    // B says it is back: its moves reach A before its line does, so A does not take a cell B
    // passed on its way here for where it stands now.
    const std::string back = "Back at your side";
    Ask(kB, "chat " + back);
    Ask(kA, std::string("awaitlog ") + kAwaitSeconds + " " + back);
    const std::string bAt = "user." + Seats()[kB].character + ".at";
    EXPECT_EQ(Get(Ask(kA, "state"), bAt), at) << "A sees B beside it";
    // What A gives goes to a user in the game on its cell, as B's records tell A's client.
    const std::string bIn = "user." + Seats()[kB].character + ".ingame";
    const auto bBack = Ask(kA, "await " + bIn + " 1 " + kAwaitSeconds);
    EXPECT_EQ(Get(bBack, bIn), "1") << "A has B in the game: " << StateText(bBack);
}

TEST_F(PlayTogether, ThreePlayersJoinSeeEachOtherAndLeave) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartPlayers());
    const std::string address = "127.0.0.1:" + std::to_string(port);

    // ---- Each client's first start in its own home, with its own internet character.
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Seat& s = Seats()[i];
        Ask(i, "start " + s.character + " " + std::to_string(s.race) + " " + std::to_string(s.guild) + " " +
                   s.shape);
    }
    ASSERT_FALSE(HasFailure());

    // ---- Each player connects through the multiplayer window as a new user does.
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Seat& s = Seats()[i];
        auto state = Ask(i, "connect " + s.player + " " + s.password + " " + address);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(state["state"], "5") << s.player << " logged in";
        EXPECT_EQ(state["name"], s.character) << "the internet character loaded";
        EXPECT_EQ(state["internet"], "1");
    }
    // ---- The window opened again shows the server's facts and its three users.
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto state = Ask(i, "lists 3");
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(state["listed"], "3") << Seats()[i].player;
        EXPECT_NE(state["facts"], "0") << Seats()[i].player;
    }
    // ---- Each enters the dungeon through the city.
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto state = Ask(i, "dungeon");
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(state["dungeon"], "1") << Seats()[i].player;
    }

    // ---- Each client knows the three users, their characters and where they stand.
    const auto states = AwaitAll("named", "3");
    ASSERT_FALSE(HasFailure());
    for (std::size_t i = 0; i < players.size(); ++i)
        for (const Seat& other : Seats()) {
            EXPECT_EQ(states[i].count("user." + other.character + ".at"), 1u)
                << Seats()[i].player << " knows " << other.character;
        }
    // Each client's watch sends its player's record, so every client has every user in the
    // game, its own included.
    for (std::size_t i = 0; i < players.size(); ++i)
        for (const Seat& other : Seats()) {
            const std::string word = "user." + other.character + ".ingame";
            EXPECT_EQ(Get(Ask(i, "await " + word + " 1 " + kAwaitSeconds), word), "1")
                << Seats()[i].player << " has " << other.character << " in the game";
        }
    ASSERT_FALSE(HasFailure());
    // All three stand on the dungeon's first cell: each has the others at its own eye, and sees
    // its view as it is without them.
    for (std::size_t i = 0; i < players.size(); ++i)
        ExpectCleanSharedCell(i, "entered_together");
    ASSERT_FALSE(HasFailure());

    // ---- A turns twice and steps on; B and C see A's figure go to A's new cell, and A sees
    // B's where B stands.
    Ask(kA, "key frmDungeonMain | 37");
    Ask(kA, "key frmDungeonMain | 37");
    Ask(kA, "key frmDungeonMain | 38");
    const auto walked = Ask(kA, "play walk");
    ASSERT_FALSE(HasFailure());
    const std::string cell = Get(walked, "at");
    EXPECT_NE(cell, "2,2,1") << "A stepped";
    for (std::size_t i : {kB, kC}) {
        const std::string figure = "user." + Seats()[kA].character + ".shown";
        const auto seen = Ask(i, "await " + figure + " " + cell + " " + kAwaitSeconds);
        EXPECT_EQ(Get(seen, figure), cell) << Seats()[i].player << " sees A's figure";
    }
    const auto bStands = Ask(kB, "state");
    const std::string bFigure = "user." + Seats()[kB].character + ".shown";
    const auto aSees = Ask(kA, "await " + bFigure + " " + Get(bStands, "at") + " " + kAwaitSeconds);
    EXPECT_EQ(Get(aSees, bFigure), Get(bStands, "at")) << "A sees B's figure";
    ASSERT_FALSE(HasFailure());

    // ---- The figures are in the views: B and C turn round to face A's new cell and A turns
    // round to face theirs; each finds the others' figures in what it draws, then turns back.
    TurnRound({kA, kB, kC}, "face");
    ExpectFiguresSeen(kA, "sees_the_others");
    for (std::size_t i : {kB, kC})
        ExpectFiguresSeen(i, "sees_A_step");
    TurnRound({kA, kB, kC}, "turn_back");
    ASSERT_FALSE(HasFailure());

    // ---- A types a chat line in the dungeon; B and C read it among their messages.
    const std::string said = "Well met below";
    Ask(kA, "chat " + said);
    for (std::size_t i : {kB, kC})
        Ask(i, std::string("awaitlog ") + kAwaitSeconds + " " + said);
    ASSERT_FALSE(HasFailure());

    // ---- B asks to join A's party; both see the party of two that A leads.
    Ask(kB, "key frmDungeonMain | 65");
    Ask(kB, "choose Ask to Join | " + Seats()[kA].character);
    Ask(kB, "play join");
    for (std::size_t i : {kA, kB}) {
        const auto party = Ask(i, std::string("await party 2 ") + kAwaitSeconds);
        EXPECT_EQ(Get(party, "leader"), Seats()[kA].character) << Seats()[i].player;
    }
    ASSERT_FALSE(HasFailure());

    // ---- B turns round and steps onto A's cell. Then A leads: it turns back the way it came
    // and steps, and B's client steps after it by itself, to A's new cell and facing A's way.
    Ask(kB, "key frmDungeonMain | 37");
    Ask(kB, "key frmDungeonMain | 37");
    Ask(kB, "key frmDungeonMain | 38");
    EXPECT_EQ(Get(Ask(kB, "play follow"), "at"), cell) << "B on A's cell";
    for (const char* key : {"37", "37", "38"})
        Ask(kA, std::string("key frmDungeonMain | ") + key);
    const auto led = Ask(kA, "play lead");
    const std::string ahead = Get(led, "at");
    EXPECT_NE(ahead, cell) << "A stepped on";
    const auto followed = Ask(kB, "await at " + ahead + " " + kAwaitSeconds);
    EXPECT_EQ(Get(followed, "at"), ahead) << "B's client stepped after A";
    EXPECT_EQ(Get(followed, "facing"), Get(led, "facing")) << "B faces where A goes";
    // One party line on each: the member's names its leader, the leader's has all here.
    const std::string leaderLine = "Party_Leader_is_" + Seats()[kA].character + "_in_area";
    EXPECT_EQ(Get(Ask(kB, "await partyline " + leaderLine + " " + kAwaitSeconds), "partyline"), leaderLine);
    EXPECT_EQ(
        Get(Ask(kA, std::string("await partyline All_party_members_are_here ") + kAwaitSeconds), "partyline"),
        "All_party_members_are_here");
    ASSERT_FALSE(HasFailure());
    // ---- F6 shows the users pane: it lists the three players of the area at once, no right
    // click first. Tab brings the automap back.
    for (std::size_t i : {kA, kB}) {
        Ask(i, "key frmDungeonMain | 117");
        Ask(i, "play users_pane");
        const auto listed = Ask(i, std::string("await userpane 3 ") + kAwaitSeconds);
        EXPECT_EQ(Get(listed, "userpane"), "3") << Seats()[i].player << "'s users pane";
        Ask(i, "shot " + Seats()[i].player + "_users_pane");
        Ask(i, "key frmDungeonMain | 9");
        Ask(i, "play automap");
    }
    ASSERT_FALSE(HasFailure());
    // The leader's client has B where B's own moves put it. B says it has come: its moves reach
    // the leader before its line does.
    const std::string arrived = "Right behind you";
    Ask(kB, "chat " + arrived);
    Ask(kA, std::string("awaitlog ") + kAwaitSeconds + " " + arrived);
    const std::string bAt = "user." + Seats()[kB].character + ".at";
    const auto leaderSees = Ask(kA, "state");
    EXPECT_EQ(Get(leaderSees, bAt), ahead) << StateText(leaderSees);
    EXPECT_EQ(Get(leaderSees, "party"), "2");
    EXPECT_EQ(Get(Ask(kB, "state"), "party"), "2") << "B is still in the party";
    ASSERT_FALSE(HasFailure());

    ASSERT_NO_FATAL_FAILURE(FightAGroupTogether());

    // ---- A gives B gold and an item it does not wear: what A loses B gains.
    const auto aBefore = Ask(kA, "state"), bBefore = Ask(kB, "state");
    const std::string loose = Get(aBefore, "loose");
    ASSERT_NE(loose, "0") << "A carries an item it does not wear: " << StateText(aBefore);
    Ask(kA, "key frmDungeonMain | 73");
    Ask(kA, "choose Give to Character | " + Seats()[kB].character);
    Ask(kA, "type frmInteract | 10");
    Ask(kA, "click frmInteract | named | imgCommand | 5");
    Ask(kA, "type frmInteract | " + loose);
    Ask(kA, "click frmInteract | named | imgCommand | 5");
    Ask(kA, "play give");
    // The gold goes at once; the item once B's client has taken it and answered.
    Ask(kA, std::string("awaitlog ") + kAwaitSeconds + " Give of Item complete!");
    const long goldA = std::stol(Get(aBefore, "gold")), goldB = std::stol(Get(bBefore, "gold"));
    const int itemsA = std::stoi(Get(aBefore, "items")), itemsB = std::stoi(Get(bBefore, "items"));
    const auto bAfter = Ask(kB, "await items " + std::to_string(itemsB + 1) + " " + kAwaitSeconds);
    const auto aAfter = Ask(kA, "state");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(std::stol(Get(aAfter, "gold")), goldA - 10);
    EXPECT_EQ(std::stol(Get(bAfter, "gold")), goldB + 10);
    EXPECT_EQ(std::stoi(Get(aAfter, "items")), itemsA - 1);
    EXPECT_EQ(std::stoi(Get(bAfter, "items")), itemsB + 1);
    EXPECT_EQ(std::stol(Get(aAfter, "gold")) + std::stol(Get(bAfter, "gold")), goldA + goldB)
        << "the gold in the game is the same";
    ASSERT_FALSE(HasFailure());

    ASSERT_NO_FATAL_FAILURE(DeathCarryAndRaise());

    // ---- C leaves: its program ends, and its figure goes from the others' views.
    Ask(kC, "quit");
    EXPECT_TRUE(players[kC].WaitFor(60s)) << "C's program ends";
    EXPECT_TRUE(players[kC].EndedWithCode(0)) << players[kC].HowItEnded();
    for (std::size_t i : {kA, kB}) {
        const auto state = Ask(i, std::string("await users 2 ") + kAwaitSeconds);
        EXPECT_EQ(state.count("user." + Seats()[kC].character + ".at"), 0u) << Seats()[i].player;
    }
    ASSERT_FALSE(HasFailure());

    // ---- The server ends. Each client comes back to single-player order by itself, its
    // notice on the screen and nothing waiting on it; the player dismisses the notice.
    std::map<std::size_t, std::string> errorsBefore;
    for (std::size_t i : {kA, kB})
        errorsBefore[i] = Get(Ask(i, "files"), "errors");
    server->Signal(SIGTERM);
    EXPECT_TRUE(server->WaitFor(60s)) << "the server ends";
    for (std::size_t i : {kA, kB}) {
        const auto back = Ask(i, std::string("await multiplayer 0 ") + kAwaitSeconds);
        EXPECT_EQ(Get(back, "connected"), "0") << Seats()[i].player;
        EXPECT_EQ(Get(back, "state"), "0") << Seats()[i].player;
        EXPECT_EQ(Get(back, "users"), "0") << Seats()[i].player;
        EXPECT_EQ(Get(back, "notices"), "1") << Seats()[i].player << " is told";
        Ask(i, "answer You have been disconnected from the server! | OK");
        const auto dismissed = Ask(i, "play dismissed");
        EXPECT_EQ(Get(dismissed, "notices"), "0") << Seats()[i].player;
        EXPECT_EQ(Get(dismissed, "menu"), "1") << Seats()[i].player << " is at the main menu";
        const auto files = Ask(i, "files");
        EXPECT_EQ(Get(files, "files"), "1") << Seats()[i].player << "'s files are its own";
        EXPECT_EQ(Get(files, "errors"), errorsBefore[i]) << Seats()[i].player << " reported no error";
    }
}

// A player in the dungeon when the server goes: the notice answered, Quit in the main menu ends
// the program by itself with exit code 0, and the characters file it saved on the way out is
// whole.
TEST_F(PlayTogether, QuittingAfterTheServerHasGoneEndsTheProgramCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartPlayers(1));
    const Seat& s = Seats()[kA];
    Ask(kA, "start " + s.character + " " + std::to_string(s.race) + " " + std::to_string(s.guild) + " " +
                s.shape);
    EXPECT_EQ(
        Ask(kA, "connect " + s.player + " " + s.password + " 127.0.0.1:" + std::to_string(port))["state"],
        "5");
    EXPECT_EQ(Ask(kA, "dungeon")["dungeon"], "1");
    ASSERT_FALSE(HasFailure());

    server->Signal(SIGTERM);
    EXPECT_TRUE(server->WaitFor(60s)) << "the server ends";
    EXPECT_EQ(Get(Ask(kA, std::string("await multiplayer 0 ") + kAwaitSeconds), "notices"), "1");
    Ask(kA, "answer You have been disconnected from the server! | OK");
    EXPECT_EQ(Get(Ask(kA, "play dismissed"), "menu"), "1");
    ASSERT_FALSE(HasFailure());

    const auto quit = Ask(kA, "menuquit");
    EXPECT_EQ(Get(quit, "characters"), "whole");
    EXPECT_EQ(Get(quit, "party"), "none") << "an internet character keeps no party file";
    EXPECT_TRUE(players[kA].WaitFor(60s)) << "the program ends";
    EXPECT_TRUE(players[kA].EndedWithCode(0)) << players[kA].HowItEnded() << "\n" << players[kA].LogTail();
}

} // namespace
