// The administrator's console tried as a new administrator tries it: the real server program
// started on a throw-away home under the X display, two players logged in over the loopback,
// and the console's windows opened from the main window's menus and used through X key and
// mouse events (xdotool). Every wait is bounded by its event. The screen is saved after each
// step under the test pictures' folder ("console-live"). Without the xcb platform on an X
// display, or without xdotool, the test is skipped.
#include "server/shell/server_settings.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/server/e2e/piped_child.hpp"
#include "tests/server/e2e/server_home.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"

#include "client/data/system_state.hpp"
#include "client/systems/system_install.hpp"
#include "platform/winapi/data_folder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;
using vxtest::ChildProgram;
using vxtest::PipedChild;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr std::size_t kCharacterBytes = 8768;

// A logged-in player: answers the keep-alive and the server's character requests, keeps the
// rest.
struct Player {
    explicit Player(std::string playerName) : name(std::move(playerName)) {}
    std::string name;
    ProtocolClient link;
    int characterRequests = 0;
    std::vector<Message> heard;
};

// A character record as a client sends it: the fixture's hero with no companions.
vxproto::Bytes CharacterRecord() {
    vxproto::Bytes record(kCharacterBytes, 0);
    const auto put16 = [&](std::size_t at, int value) {
        record[at] = static_cast<std::uint8_t>(value & 0xFF);
        record[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    for (int slot = 0; slot < 4; ++slot)
        put16(6564 + 136 * static_cast<std::size_t>(slot) + 30, -1);
    put16(5392, 17); // hits
    put16(5394, 20); // maximum hits
    for (int attribute = 0; attribute < 6; ++attribute)
        put16(176 + 2 * static_cast<std::size_t>(attribute), 10 + attribute);
    return record;
}

class ConsoleLive : public vxtest::LifecycleTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        if (!fs::exists(kXdotool)) GTEST_SKIP() << "needs xdotool";
        LifecycleTest::SetUp();
        // The places clicked are the windows' places on a screen of at least this size.
        const auto screen = Xdo({"getdisplaygeometry"});
        ASSERT_TRUE(screen) << "xdotool cannot reach the display";
        int width = 0, height = 0;
        std::istringstream(*screen) >> width >> height;
        if (width < 1280 || height < 1024)
            GTEST_SKIP()
                << "needs a screen of 1280 x 1024 or more (xvfb-run -s \"-screen 0 1280x1024x24\"), has "
                << *screen;
        ASSERT_TRUE(vxtest::InstallServerSystem(
            VEXMOR_PACKED_SYSTEM, SystemFolder(), dir.folder(), [this] { return LoadVexmor(); },
            [this] {
                systemCode = vx::System().LoadedSystemHeader.SystemCode;
                systemVersion = vx::System().LoadedSystemHeader.SystemVersion;
            }));
        // The program is started as an administrator starts it, and tells its port nowhere: a
        // port free a moment ago is named.
        {
            vxproto::Listener free;
            ASSERT_TRUE(free.Listening());
            port = free.Port();
        }
        vxtest::WriteServerSettings(std::to_string(port));
        const char* shots = std::getenv("VEXMOR_TEST_SHOTS");
        shotFolder = fs::path(shots && *shots ? shots : "test-shots") / "console-live";
        fs::create_directories(shotFolder);
    }
    void TearDown() override {
        if (!OnAnXDisplay() || !fs::exists(kXdotool)) return;
        if (HasFailure())
            for (const auto& entry : fs::directory_iterator(winapi::ServerDataFolder()))
                if (entry.path().extension() == ".txt")
                    std::cerr << entry.path().filename() << ":\n"
                              << std::ifstream(entry.path()).rdbuf() << "\n";
        LifecycleTest::TearDown();
    }

    // xdotool with these arguments: what it printed, none when it failed or hung.
    std::optional<std::string> Xdo(const std::vector<std::string>& arguments) {
        const std::string log = (dir.path() / "xdotool.log").string();
        ChildProgram xdo(kXdotool, {.args = arguments, .logFile = log});
        if (!xdo.Started() || !xdo.WaitFor(20s) || !xdo.EndedWithCode(0)) return std::nullopt;
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
    // The screen saved as console-live/<name>.png.
    void Shot(const std::string& name) {
        Serve();
        const std::string file = (shotFolder / (name + ".png")).string();
        ChildProgram grab(VEXMOR_SCREEN_GRAB, {.args = {file}});
        ASSERT_TRUE(grab.Started());
        ASSERT_TRUE(grab.WaitFor(20s));
        EXPECT_TRUE(grab.EndedWithCode(0)) << file;
    }
    // The first top-level window whose title matches `pattern`, within the limit.
    std::optional<std::string> WindowNamed(const std::string& pattern, std::chrono::seconds limit = 30s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            if (auto found = Xdo({"search", "--onlyvisible", "--name", pattern}); found && !found->empty())
                return found->substr(0, found->find('\n'));
            Serve(200ms);
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }
    // The ids of the shown top-level windows whose title matches `pattern`.
    std::vector<std::string> WindowsNamed(const std::string& pattern) {
        std::vector<std::string> ids;
        if (const auto found = Xdo({"search", "--onlyvisible", "--name", pattern})) {
            std::istringstream lines(*found);
            for (std::string id; std::getline(lines, id);)
                if (!id.empty()) ids.push_back(id);
        }
        return ids;
    }
    // The box titled `title` (a top-level window: the console's own windows live inside the
    // main window) once it shows, focused, saved as `shot` when one is named, `typed` and then
    // `keys` typed into it, and its going waited for: a box that shows late (a slow reset)
    // never takes keys meant for the next step.
    void AnswerWindow(const std::string& title, const std::vector<std::string>& keys,
                      const std::string& shot = {}, const std::string& typed = {}) {
        const std::string pattern = "^" + title + "$";
        const auto window = WindowNamed(pattern);
        ASSERT_TRUE(window) << "the window \"" << title << "\"";
        ASSERT_TRUE(Xdo({"windowfocus", "--sync", *window}));
        if (!shot.empty()) Shot(shot);
        if (!typed.empty()) {
            ASSERT_TRUE(Xdo({"type", "--delay", "50", typed}));
        }
        Keys(keys);
        const auto until = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            const auto shown = WindowsNamed(pattern);
            if (std::find(shown.begin(), shown.end(), *window) == shown.end()) return;
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the window \"" << title << "\" stays";
            Serve(100ms);
        }
    }
    // Keys typed into the focused window, with time between them for the server to answer.
    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"key", "--delay", "150"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        ASSERT_TRUE(Xdo(arguments));
        Serve(300ms);
    }
    // A left click at (x, y) pixels of the screen: the main window stands at its top left.
    void Click(int x, int y) {
        ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}));
        Serve(300ms);
    }

    // Connects once the server listens, within the limit.
    bool Connect(Player& player, std::chrono::seconds limit = 60s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            if (player.link.Connect("127.0.0.1", port, 1000ms)) return true;
            Serve(100ms); // nothing tells when it listens: asked again
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    // The next message of `player` with `code`, the others served meanwhile.
    std::optional<Message> Await(Player& player, int code, std::chrono::seconds limit = 20s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until && !player.link.PeerClosed()) {
            Serve(0ms);
            for (auto it = player.heard.begin(); it != player.heard.end(); ++it)
                if (it->Code() == code) {
                    Message found = *it;
                    player.heard.erase(it);
                    return found;
                }
            if (auto message = player.link.Read(vxproto::Millis(100))) Answer(player, *message);
        }
        return std::nullopt;
    }
    // The log-in's three requests; true when the server took the player in.
    bool LogIn(Player& player, const std::string& installation) {
        player.link.SendFields({u"21", Wide(installation)});
        const auto ban = Await(player, 21);
        if (!ban || ban->Text(1) != "1") return false;
        player.link.SendFields({u"2", Wide(systemCode), Wide(systemVersion), u"Live"});
        const auto version = Await(player, 2);
        if (!version || version->Text(1) != "1") return false;
        player.link.SendFields({u"1", Wide(player.name), Wide(installation), u"pw", u"pw"});
        const auto in = Await(player, 1);
        if (!in || in->Text(1) != "1") return false;
        // The character chosen: its name at the field's full width.
        std::string hero = player.name + "'s hero";
        hero.resize(30, ' ');
        player.link.SendFields({u"5", u"48", Wide("|3|" + hero)});
        return true;
    }
    void Answer(Player& player, const Message& message) {
        if (message.Code() == 8) {
            player.link.SendFields({u"8"});
        } else if (message.Code() == 49 && message.fields.size() == 1) {
            ++player.characterRequests;
            player.link.Send(u"49~!:" + vxproto::RawUnits(CharacterRecord()));
        } else {
            player.heard.push_back(message);
        }
    }
    // Answers what both players heard, for at least `time`.
    void Serve(std::chrono::milliseconds time = 0ms) {
        const auto until = std::chrono::steady_clock::now() + time;
        do {
            for (Player* player : {&ann, &bea})
                if (player->link.Connected())
                    while (auto message = player->link.Read(vxproto::Millis(0)))
                        Answer(*player, *message);
            if (time.count() > 0) {
                pollfd waits[2];
                nfds_t count = 0;
                for (Player* player : {&ann, &bea})
                    if (player->link.Connected() && !player->link.PeerClosed())
                        waits[count++] = pollfd{player->link.Fd(), POLLIN, 0};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                if (left.count() > 0) ::poll(waits, count, static_cast<int>(left.count()));
            }
        } while (std::chrono::steady_clock::now() < until);
    }

    std::string systemCode, systemVersion;
    fs::path shotFolder;
    int port = 0;
    std::string mainWindow;
    Player ann{"Ann"};
    Player bea{"Bea"};
};

TEST_F(ConsoleLive, EveryWindowOpensFromTheMenusAndWorksOnLoggedInPlayers) {
    PipedChild server({VEXMOR_SERVER_PROGRAM});
    ASSERT_TRUE(server.Started());
    // The configuration dialog of every start, closed as it stands.
    const auto configure = WindowNamed("^Server Configuration$", 120s);
    ASSERT_TRUE(configure) << "the configuration dialog";
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", *configure}));
    Shot("00-configuration");
    Keys({"alt+c"});

    ASSERT_TRUE(Connect(ann));
    ASSERT_TRUE(LogIn(ann, "LIVE-ANN-0001"));
    ASSERT_TRUE(Connect(bea));
    ASSERT_TRUE(LogIn(bea, "LIVE-BEA-0002"));

    const auto main = WindowNamed("^VEXMOR Server \\(");
    ASSERT_TRUE(main) << "the main window";
    mainWindow = *main;
    // Room for the largest console window beside the status window.
    ASSERT_TRUE(Xdo({"windowsize", "--sync", mainWindow, "1270", "1000"}));
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", mainWindow}));
    Serve(500ms);
    Shot("01-main-window");

    // The status window's "&View Character" on Ann's line: her client is asked for her hero.
    // The display may not have settled when the first events arrive: they go again until the
    // request comes, within the limit.
    const auto asked = std::chrono::steady_clock::now() + 60s;
    while (ann.characterRequests == 0 && std::chrono::steady_clock::now() < asked) {
        ASSERT_TRUE(Xdo({"windowfocus", "--sync", mainWindow}));
        Click(125, 148);
        Keys({"alt+v"});
        Serve(1000ms);
    }
    EXPECT_GE(ann.characterRequests, 1) << "the viewer asks the viewed client";
    EXPECT_EQ(bea.characterRequests, 0);
    Serve(500ms);
    Shot("02-character-viewer");
    Keys({"alt+x"});

    // "&Server", "&Manage": the hub lists both players.
    Keys({"alt+s", "m", "Return"});
    Shot("03-management-hub");

    // Bea banned from the hub after its question: her connection ends.
    Click(261, 146);
    Keys({"alt+b"});
    AnswerWindow("Ban User", {"Return"}, "04-ban-question");
    AnswerWindow("Ban User", {"Return"}, "05-ban-reason", "live trial");
    EXPECT_TRUE(bea.link.WaitClosed(20000ms)) << "a banned player's connection ends";
    Shot("06-bea-banned");

    // The users window lists the ban; "&Remove" lifts it and Bea comes back.
    Click(75, 303);
    Shot("07-users-window");
    Click(42, 369);
    Keys({"alt+r"});
    AnswerWindow("Un-Ban User", {"Return"}, "08-ban-lifted");
    bea.link = ProtocolClient();
    bea.heard.clear();
    ASSERT_TRUE(Connect(bea));
    EXPECT_TRUE(LogIn(bea, "LIVE-BEA-0002")) << "the lifted ban lets her in";
    Keys({"alt+x"});

    // The review windows of transfers and messages (nothing moved yet: their lists are empty).
    Click(75, 188);
    Shot("09-review-transactions");
    Keys({"alt+x"});
    Click(75, 246);
    Shot("12-review-messages");
    Keys({"alt+x"});

    // The billboard review; a message posted to a player reaches her client.
    Click(75, 358);
    Shot("13-review-billboard");
    Click(435, 385);
    const auto post = WindowNamed("^Post Message$");
    ASSERT_TRUE(post) << "the post window";
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", *post}));
    Keys({"Tab", "ctrl+a"});
    ASSERT_TRUE(Xdo({"type", "--delay", "50", "Hello from the admin"}));
    Shot("14-post-message");
    Keys({"alt+p"});
    AnswerWindow("Send Message", {"Return"}, "15-message-sent");
    Keys({"alt+x"});
    // The closed window took the display's focus with it.
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", mainWindow}));

    // The data manager: the store reset after its question.
    Click(75, 415);
    Shot("16-data-manager");
    Click(79, 298);
    AnswerWindow("Reset Store", {"Return"}, "17-reset-asked");
    AnswerWindow("Reset Data", {"Return"}, "18-reset-done");
    Keys({"alt+x"});

    // "&Players", "&Parties".
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", mainWindow}));
    Keys({"alt+p", "p"});
    Shot("19-current-parties");

    // "E&xit" ends the program.
    bool ended = false;
    for (int attempt = 0; attempt < 6 && !ended; ++attempt) {
        if (!Xdo({"windowfocus", "--sync", mainWindow})) break; // gone already
        Keys({"alt+s", "x"});
        ended = server.OutputEnds(10s);
    }
    ended = ended || server.OutputEnds(10s);
    if (!ended) Shot("20-not-ended");
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(server.Wait(), 0);
}

} // namespace
