#include "tests/playtogether/player_commands.hpp"

#include "tests/support/picture_changes.hpp"
#include "tests/uiplay/play_script.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/new_character.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/forms/list_controls.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/message_queue.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

namespace vxplay {
namespace {

using namespace std::chrono_literals;
using vxui::Player;

const std::string kMultiplayer = "frmMultiPlayer"; // untitled: found by its form's name
const std::string kMainWindow = "frmMain";
// What comes from the server or another player arrives within this, however loaded the
// machine.
constexpr auto kNetworkBound = 60s;
// The city's views a walk to the dungeon's door passes at most.
constexpr int kCityViews = 6;
// The longest the client sleeps between two looks when no event comes.
constexpr DWORD kLookMilliseconds = 5;
// The most game time the timers tick for at one look, in seconds.
constexpr double kMostBehind = 2.0;
// How often the log's new lines are written out while the user watches.
constexpr auto kEchoEvery = 250ms;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The rows of a shown window's list; -1 without the list.
int ListRows(const std::string& window, const std::string& list) {
    forms::Form* w = Player::Window(window);
    if (w == nullptr) return -1;
    for (forms::Control* c : w->Controls())
        if (auto* rows = dynamic_cast<forms::ListControl*>(c); rows && c->Name() == list)
            return rows->ListCount();
    return -1;
}

} // namespace

// The line from its word `first` on, as typed.
std::string Rest(const std::string& line, std::size_t first) {
    std::size_t at = 0;
    for (std::size_t w = 0; w < first; ++w) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos) return {};
    }
    const std::size_t start = line.find_first_not_of(' ', at);
    return start == std::string::npos ? std::string{} : line.substr(start);
}

// The arguments of an act, separated by " | " (titles and texts hold blanks).
std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find(" | ", from);
        parts.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return parts;
        from = bar + 3;
    }
}

namespace {

Answer Ok(const std::string& text = {}) {
    return {text.empty() ? "ok" : "ok " + text};
}

Answer Error(const std::string& why) {
    return {"error " + why};
}

// An internet-play character as the creation screen and its rules make one, stored in the
// character file and named by the setting the log-in loads it by.
bool StoreInternetCharacter(const std::string& name, int race, int guild,
                            const std::vector<std::string>& shape, std::string& error) {
    auto& party = vx::Party();
    party.PartyCharacters.assign(1, vx::CharacterRecord{});
    auto& c = party.PartyCharacters[0];
    c.Race = static_cast<std::int16_t>(race);
    c.CurrentGuild = static_cast<std::int16_t>(guild);
    c.Alignment = 0;
    c.Sex = 0;
    c.Attributes = {14, 12, 12, 14, 12, 12};
    if (vx::CreateCharData(name, true) != -1) return false;
    party.PartyCharacters[0].MultiplayerCharacter = 1;
    if (!ApplyStartWords(party.PartyCharacters[0], shape, error)) return false;
    // A spare of its first item, carried unworn as one bought in the store is: something to give.
    const int kind = party.PartyCharacters[0].Inventory[0].TableIndex;
    if (kind < 1 || vx::qvcharAddItem(0, kind, vx::MakeItemEntry(0, kind)) < 0) return false;
    const bool stored = vx::SaveCharacterRecord(0) == 0;
    vx::ResetPartyState();
    return stored && vx::WriteSetting("MPCharacter", name);
}

// The user words: "user.<character name>.<what>" for each user the client knows.
void AddUsers(StateWords& words) {
    int count = 0, named = 0;
    for (const auto& [key, user] : vx::GameUsersData().users) {
        ++count;
        // A user's record comes before its character's name and place do.
        const bool known = !vb::Trim(user.CharName).empty();
        if (known) ++named;
        const std::string name = known ? vb::Trim(user.CharName) : "key" + key;
        const std::string at = std::to_string(user.LocationX()) + "," + std::to_string(user.LocationZ()) +
                               "," + std::to_string(user.LocationY());
        words["user." + name + ".at"] = at;
        words["user." + name + ".figure"] = user.PlayerObjectID > 0 ? "1" : "0";
        // Where the renderer shows the figure, as the cell it stands in (x = X - 1,
        // y = level - 1, z = Z - 1).
        std::array<float, 6> place{};
        if (user.PlayerObjectID > 0 &&
            vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(user.PlayerObjectID, place) != 0)
            words["user." + name + ".shown"] = std::to_string(std::lround(place[0]) + 1) + "," +
                                               std::to_string(std::lround(place[2]) + 1) + "," +
                                               std::to_string(std::lround(place[1]) + 1);
        words["user." + name + ".player"] = vb::Trim(user.Name);
        words["user." + name + ".dead"] = std::to_string(user.Dead());
        words["user." + name + ".ingame"] = user.InGame ? "1" : "0";
        words["user." + name + ".group"] = std::to_string(user.Group());
    }
    words["users"] = std::to_string(count);
    words["named"] = std::to_string(named);
    // The party: its members and its leader's character.
    const auto& party = vx::Party().PartyInfo;
    words["party"] = std::to_string(party.Members().size());
    const auto leader = vx::GameUsersData().users.find(party.Leader);
    words["leader"] =
        leader == vx::GameUsersData().users.end() ? std::string("-") : vb::Trim(leader->second.CharName);
    // The party's lines over the view, joined by "/", each blank an underscore: one word.
    std::string lines;
    for (const std::string& line : vx::screens::ShownDungeonText(vx::screens::kTextPartyPlaces))
        lines += (lines.empty() ? "" : "/") + line;
    std::replace(lines.begin(), lines.end(), ' ', '_');
    words["partyline"] = lines.empty() ? std::string("-") : lines;
}

// The notices on the screen that nothing waits on: the game's boxes shown while no box waits.
int OpenNotices() {
    if (vx::OpenMessageBoxCount() > 0) return 0;
    int shown = 0;
    for (forms::Form* f : forms::Forms())
        if (f->Name() == "frmMessageBox" && forms::IsFormLoaded(*f) && f->Visible()) ++shown;
    return shown;
}

std::string& ClientHome() {
    static std::string home;
    return home;
}

// The client plays from its own home: its system folder there and its store file read from
// it. "1", or what is amiss (one word).
std::string OwnFiles() {
    const std::string& home = ClientHome();
    if (home.empty() || vx::SystemFolder().rfind(home, 0) != 0) return "system:" + vx::SystemFolder();
    std::error_code error;
    const std::string store = vx::sysGetFileName(vx::StoreFileName());
    if (store.rfind(home, 0) != 0 || !std::filesystem::is_regular_file(store, error)) return "store:" + store;
    return "1";
}

// The frames the view draws before a look: walking figures reach their cells.
constexpr int kLookFrames = 8;

// The dungeon view drawn as it stands now, its figures in their places, and saved as a shot.
forms::Picture DrawnView(const std::string& shot) {
    vx::Service<vx::RendererMazeExports>().VXVInstantaneous();
    // Whatever walks in the view (a monster, a door) stands still meanwhile: the looks differ
    // by what was taken away alone.
    Player::HoldTheView(true);
    auto seed = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom"));
    for (int f = 0; f < kLookFrames; ++f) {
        // The torch flickers alike in every look.
        if (seed) seed(4321);
        vx::Service<vx::RendererViewExports>().VXVIdle();
    }
    Player::HoldTheView(false);
    // The main window shows the view the renderer drew for the dungeon window.
    forms::Form* main = forms::MainMdiForm();
    if (main == nullptr) return {};
    main->Refresh();
    forms::Picture picture = forms::input::Snapshot(*main);
    forms::input::SavePicture(picture, shot);
    return picture;
}

// The share of the view that the other players' figures make: the view drawn with them, and
// again with each taken away; then each made again as the client makes it. The second view
// without them tells what changes between two draws of one view.
std::string FiguresSeen(const std::string& shot) {
    const forms::Picture with = DrawnView(shot);
    std::vector<std::string> others;
    for (auto& [key, user] : vx::GameUsersData().users)
        if (user.CIIndex < 0 && user.PlayerObjectID > 0) {
            vx::DeletePlayerObject(user);
            others.push_back(key);
        }
    const forms::Picture without = DrawnView(shot + "_without_others");
    const forms::Picture again = DrawnView(shot + "_without_others_again");
    for (const std::string& key : others)
        vx::CreatePlayerObject(vx::GameUsersData().users.at(key));
    const auto share = [](const forms::Picture& a, const forms::Picture& b) {
        return std::to_string(std::lround(vxtest::ChangedShare(a, b, 0, 0, 1, 1) * 10000));
    };
    // In hundredths of a per cent of the view's pixels.
    return "others=" + std::to_string(others.size()) + " figures=" + share(without, with) +
           " still=" + share(without, again);
}

// The lines of the error log so far.
int ErrorLines() {
    std::ifstream log(vx::ErrorLogPath());
    int lines = 0;
    for (std::string line; std::getline(log, line);)
        if (!line.empty()) ++lines;
    return lines;
}

} // namespace

void RealTimeClock::Follow() {
    vb::KeepPaceWithRealTime(true);
}

void RealTimeClock::Look() {
    const double game = vb::MonotonicSeconds();
    // Game time a long wait inside the client took (a loaded machine) is not ticked for at
    // once: the timers would tick many times over with no turn of the loop between them to take
    // what the server sent meanwhile, and the connection's watch would count that as the
    // server's silence.
    if (started_) owed_ = std::min(owed_ + (game - lastGame_), kMostBehind);
    started_ = true;
    lastGame_ = game;
    for (; owed_ >= 1.0; owed_ -= 1.0)
        Player::TickTimers(kMainWindow, 1.0, &waited_, false);
}

void RealTimeClock::Pause() {
    vb::KeepPaceWithRealTime(false);
    started_ = false;
    owed_ = 0;
}

StateWords ReadState() {
    StateWords words;
    const auto& flags = vx::Flags();
    words["state"] = std::to_string(vx::NetState().mpClientState);
    // The server's messages received and not yet handled: the loop takes one a pass.
    words["backlog"] = std::to_string(vx::NetState().ring.Pending());
    // The record the client last told the server of its player.
    const auto& sent = vx::NetState().LastSentUserRecord;
    words["sent.ingame"] = std::to_string(sent.InGame);
    words["sent.at"] = std::to_string(sent.LocationX) + "," + std::to_string(sent.LocationZ) + "," +
                       std::to_string(sent.LocationY);
    words["connected"] = flags.Connected ? "1" : "0";
    words["multiplayer"] = flags.MultiplayerActive ? "1" : "0";
    words["ingame"] = flags.InGame ? "1" : "0";
    words["dungeon"] = flags.InDungeon ? "1" : "0";
    auto& party = vx::Party();
    words["members"] = std::to_string(party.PartyCharacters.size());
    if (!party.PartyCharacters.empty()) {
        const auto& c = party.Member(0);
        words["name"] = vb::Trim(c.Name);
        words["at"] =
            std::to_string(c.MazeX) + "," + std::to_string(c.MazeZ) + "," + std::to_string(c.MazeLevel);
        words["facing"] = std::to_string(c.Facing);
        words["gold"] = std::to_string(std::llround(vb::CurToDouble(c.Gold))); // whole gold pieces
        words["experience"] = std::to_string(std::llround(vb::CurToDouble(c.Experience)));
        words["hits"] = std::to_string(c.Hits);
        words["internet"] = std::to_string(c.MultiplayerCharacter);
        // The items carried, and the number of the first that is not worn (0: none).
        int items = 0, loose = 0;
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(vx::kUsableSlots); ++slot) {
            if (c.Inventory[slot].TableIndex < 1) continue;
            ++items;
            if (loose == 0 && c.Inventory[slot].Equipped == 0) loose = static_cast<int>(slot) + 1;
        }
        words["items"] = std::to_string(items);
        words["loose"] = std::to_string(loose);
        words["group"] = std::to_string(c.CellGroup);
    }
    AddUsers(words);
    AddCarryWords(words);
    AddFightWords(words);
    // The rows of the users pane's list (the players in the area, or every user), as shown.
    vx::MainWindowHooks& main = vx::MainWindow();
    words["userpane"] = main.ActiveItemFrame() == 3 ? std::to_string(main.UserListCount()) : "-";
    words["menu"] = Player::Window(vxui::kMenu) != nullptr ? "1" : "0";
    words["notices"] = std::to_string(OpenNotices());
    return words;
}

std::string StateLine(const StateWords& words) {
    std::string line;
    for (const auto& [name, value] : words)
        line += (line.empty() ? "" : " ") + name + "=" + value;
    return line;
}

PlayerCommands::PlayerCommands() = default;
PlayerCommands::~PlayerCommands() = default;

bool PlayerCommands::IdlePass() {
    player_->FollowRealTime(true);
    player_->Watch();
    clock_.Follow();
    // What came meanwhile is handled before the timers tick: the connection's watch then
    // counts the server's silence from its last message.
    bool idle = false;
    if (!vx::MainLoopPass(&idle)) return false;
    clock_.Look();
    if (const auto now = std::chrono::steady_clock::now(); now - echoed_ > kEchoEvery) {
        echoed_ = now;
        EchoLog();
    }
    if (idle) ::WaitMessageTimeout(kLookMilliseconds);
    return true;
}

void PlayerCommands::EchoLog() {
    const auto lines = Player::LogLines();
    auto from = lines.begin();
    if (!lastEchoed_.empty())
        if (const auto last = std::find(lines.rbegin(), lines.rend(), lastEchoed_); last != lines.rend())
            from = last.base();
    if (from == lines.end()) return;
    const double now = vb::MonotonicSeconds();
    for (auto line = from; line != lines.end(); ++line)
        std::cerr << "log " << std::fixed << std::setprecision(3) << now << ": " << *line << "\n";
    lastEchoed_ = lines.back();
}

bool PlayerCommands::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto since = std::chrono::steady_clock::now();
    bool seen = false;
    for (;;) {
        if ((seen = done())) break;
        if (std::chrono::steady_clock::now() - since > bound || !IdlePass()) break;
    }
    player_->FollowRealTime(false);
    clock_.Pause();
    return seen;
}

void PlayerCommands::End() {
    player_.reset();
    started_ = false;
}

Answer PlayerCommands::Run(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return Error("no command");
    const std::string& command = words[0];
    if (command == "start") return Start(words);
    if (command == "quit") {
        Answer answer = Ok();
        answer.quit = true;
        return answer;
    }
    if (!started_) return Error("the client has not started");
    Player& p = *player_;
    // A command is the user's play: game time moves by the turn again.
    p.FollowRealTime(false);
    clock_.Pause();
    if (command == "state") return Ok(StateLine(ReadState()));
    if (command == "files") return Ok("files=" + OwnFiles() + " errors=" + std::to_string(ErrorLines()));
    if (command == "menuquit") return QuitFromTheMenu();
    if (command == "await") return Await(words);
    if (command == "connect") return Connect(words);
    if (command == "dungeon") return EnterDungeon();
    if (command == "lists") return Lists(words);
    if (command == "shot" && words.size() == 2) return Ok(p.Shot(who_ + "_" + words[1]));
    // look <name>: the others' figures found in the dungeon view (shots under the name).
    if (command == "look" && words.size() == 2) {
        p.Shot(who_ + "_" + words[1]);
        return Ok(FiguresSeen(who_ + "_" + words[1] + "_view") + " " + StateLine(ReadState()));
    }
    if (command == "chat" && words.size() >= 2) {
        // Enter opens the chat line under the view; the line typed and sent with Enter.
        p.Key(vxui::kDungeon, vx::screens::keys::kEnter);
        p.Type("frmMain", Rest(line, 1));
        p.Key("frmMain", vx::screens::keys::kEnter);
        p.Play(who_ + "_" + "chat");
        return Ok();
    }
    if (command == "awaitlog" && words.size() >= 3) {
        const std::string text = Rest(line, 2);
        const auto bound = std::chrono::milliseconds(static_cast<long>(std::stod(words[1]) * 1000));
        if (!RunUntil([&] { return vxui::LogHas(text); }, bound)) return Error("not in the log: " + text);
        return Ok();
    }
    if (auto answer = Carry(line, words)) return *answer;
    if (auto fight = RunFight(words)) return *fight;
    if (Queued(command, Parts(Rest(line, 1)))) return Ok("queued");
    if (command == "play") {
        p.Play(who_ + "_" + (words.size() > 1 ? words[1] : "acts"));
        return Ok(StateLine(ReadState()));
    }
    return Error("unknown command: " + line);
}

// The acts a user makes, queued until "play": each names its window first.
//   key <window> | <key code> [| <shift>]      type <window> | <text>
//   answer <text shown> | <button>             choose <title> | <entry>
//   click <window> | tip, caption or named | <what> [| <index>]
//   wait <window> | <seconds>
bool PlayerCommands::Queued(const std::string& command, const std::vector<std::string>& a) {
    Player& p = *player_;
    if (command == "key" && a.size() >= 2) {
        p.Key(a[0], std::stoi(a[1]), a.size() > 2 ? std::stoi(a[2]) : 0);
    } else if (command == "type" && a.size() == 2) {
        p.Type(a[0], a[1]);
    } else if (command == "answer" && a.size() == 2) {
        p.Answer(a[0], a[1]);
    } else if (command == "choose" && a.size() == 2) {
        p.Choose(a[0], a[1]);
    } else if (command == "wait" && a.size() == 2) {
        p.Wait(a[0], std::stod(a[1]));
    } else if (command == "click" && a.size() >= 3) {
        const Player::Finder finder = a[1] == "tip" ? Player::Tip(a[2])
                                      : a[1] == "caption"
                                          ? Player::Caption(a[2])
                                          : Player::Named(a[2], a.size() > 3 ? std::stoi(a[3]) : -1);
        p.Click(a[0], finder, a[2]);
    } else {
        return false;
    }
    return true;
}

// start <character name> <race> <guild> [name=value ...]: the client's first start in its home,
// its first-run boxes answered, then its internet character stored, shaped by the words.
Answer PlayerCommands::Start(const std::vector<std::string>& words) {
    if (started_) return Error("already started");
    if (words.size() < 4) return Error("start <character> <race> <guild> [name=value ...]");
    player_ = std::make_unique<Player>();
    Player& p = *player_;
    // What an act waits for comes from another program as the network's waits do: past their
    // bound the player fails with the act named, before the test's bound for the command ends.
    p.BoundWaitsInRealTime(kNetworkBound);
    p.Answer("first time", "OK");
    p.Answer("Automatic backups are off", "OK");
    p.Answer("Welcome to VEXMOR", "OK");
    if (!p.Start()) return Error("the client did not start");
    p.Play("playtogether_start");
    started_ = true;
    ClientHome() = p.Home();
    if (Player::Window(vxui::kMenu) == nullptr) return Error("no main menu");
    who_ = "playtogether_" + words[1];
    std::string refused;
    if (!StoreInternetCharacter(words[1], std::stoi(words[2]), std::stoi(words[3]),
                                std::vector<std::string>(words.begin() + 4, words.end()), refused))
        return Error(refused.empty() ? "the internet character could not be stored" : refused);
    return Ok(p.Home());
}

// connect <player name> <password> <address>: as a new user does it: the main menu's
// "Multiplayer", the name and password asked at the first opening, the address added to the
// book, its row chosen, connect; the log-in waited for; the book saved and the window closed.
Answer PlayerCommands::Connect(const std::vector<std::string>& words) {
    if (words.size() != 4) return Error("connect <player> <password> <address>");
    Player& p = *player_;
    p.Click(vxui::kMenu, Player::Tip("Multiplayer"), "Multiplayer");
    p.Type("Player Name", words[1]);
    p.Answer("Player Name", "OK");
    p.Type("Password", words[2]);
    p.Answer("Password", "OK");
    p.Click(kMultiplayer, Player::Named("panCommand", 2), "add an address");
    p.Type("Add Address", words[3]);
    p.Answer("Add Address", "OK");
    p.ClickAt(kMultiplayer, Player::Named("lstServers"), 0.5, 0.05, "the address's row");
    p.Click(kMultiplayer, Player::Named("panCommand", 0), "connect");
    // The user waits while the window's connection watch takes the log-in through, a second
    // of its timer at a time, until the server has let the player in.
    p.Until(
        "logged in", [] { return vx::NetState().mpClientState == vx::kLoggedIn; }, kNetworkBound,
        kMultiplayer);
    // The server's greeting follows the log-in; the window shows the server's facts and the
    // player among its users; its picture; the address book saved and the window closed.
    p.Answer("WELCOME!", "OK");
    p.Until(
        "the server's facts and its users listed",
        [] {
            return ListRows(kMultiplayer, "lstServerInfo") > 0 && ListRows(kMultiplayer, "lstPlayers") > 0;
        },
        kNetworkBound);
    const std::string shot = who_ + "_connected";
    p.See("the window shot", [shot] {
        forms::Form* window = Player::Window(kMultiplayer);
        return window != nullptr && !forms::input::SaveScreenshot(*window, shot).empty();
    });
    p.Click(kMultiplayer, Player::Named("panCommand", 1), "save and close");
    p.Until(
        "back at the main menu",
        [] { return Player::Window(vxui::kMenu) != nullptr && Player::Window(kMultiplayer) == nullptr; },
        kNetworkBound);
    p.Play(who_ + "_logged_in");
    return Ok(StateLine(ReadState()));
}

// lists <users>: the multiplayer window opened again from the main menu while connected: the
// server's facts and its users listed, as many as given; a shot; saved and closed.
Answer PlayerCommands::Lists(const std::vector<std::string>& words) {
    if (words.size() != 2) return Error("lists <users>");
    Player& p = *player_;
    const int users = std::stoi(words[1]);
    p.Click(vxui::kMenu, Player::Tip("Multiplayer"), "Multiplayer");
    p.Until(
        "the server's facts and its users listed",
        [users] {
            return ListRows(kMultiplayer, "lstServerInfo") > 0 &&
                   ListRows(kMultiplayer, "lstPlayers") == users;
        },
        kNetworkBound);
    const std::string shot = who_ + "_window";
    auto rows = std::make_shared<std::string>();
    p.See("the window shot", [shot, rows] {
        forms::Form* window = Player::Window(kMultiplayer);
        *rows = "facts=" + std::to_string(ListRows(kMultiplayer, "lstServerInfo")) +
                " listed=" + std::to_string(ListRows(kMultiplayer, "lstPlayers"));
        return window != nullptr && !forms::input::SaveScreenshot(*window, shot).empty();
    });
    p.Click(kMultiplayer, Player::Named("panCommand", 1), "save and close");
    p.Play(who_ + "_lists");
    return Ok(*rows + " " + StateLine(ReadState()));
}

// dungeon: from the main menu into play and through the city's dungeon door.
Answer PlayerCommands::EnterDungeon() {
    Player& p = *player_;
    p.Click(vxui::kMenu, Player::Tip("Play Game"), "Play Game");
    p.Play(who_ + "_" + "play");
    if (Player::Window(vxui::kCity) == nullptr) return Error("not in the city");
    // The city's views browsed by their arrows to the dungeon's door: which view a character
    // starts on varies, and with it the arrow shown.
    auto door = [] {
        forms::Form* city = Player::Window(vxui::kCity);
        return city != nullptr && Player::ByToolTip(*city, "Enter the Dungeon") != nullptr;
    };
    for (int view = 0; view < kCityViews && !door(); ++view) {
        // "<< Back" at the view's upper right, or "Next >>" at its upper left.
        p.Click(
            vxui::kCity,
            [](forms::Form& w) {
                forms::Control* back = Player::AtPlace(w, 0.92, 0.05);
                return back != nullptr ? back : Player::AtPlace(w, 0.08, 0.05);
            },
            "the view's arrow");
        p.Play(who_ + "_city_views");
    }
    p.Click(vxui::kCity, Player::Tip("Enter the Dungeon"), "Enter the Dungeon");
    p.Answer("first time that VEXMOR will load and display the dungeon", "OK");
    p.Play(who_ + "_dungeon_entered");
    if (!vx::Flags().InDungeon) return Error("not in the dungeon");
    return Ok(StateLine(ReadState()));
}

// menuquit: Quit clicked in the main menu; the program ends by itself. Then the files the end
// saved: the characters and the party, sealed whole ("whole", "broken", or "none" when there
// is no such file). The program then ends as it would.
Answer PlayerCommands::QuitFromTheMenu() {
    Player& p = *player_;
    // Where the files lie and the keys that seal them, read while the system is loaded.
    const vx::SecurityKeyTexts keys = vx::CurrentSecurityKeyTexts();
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : {"characters=VEXMORCharacters.VXD", "party=VEXMORPartyData.VXD"}) {
        const std::string word(name);
        const auto eq = word.find('=');
        files.emplace_back(word.substr(0, eq), vb::ResolvePath(vx::sysGetFileName(word.substr(eq + 1))));
    }
    p.Click(vxui::kMenu, Player::Tip("Quit"), "Quit");
    p.Play(who_ + "_quit");
    if (!vx::Flags().QuitRequested) return Error("the program goes on");
    std::string words = "quit=1";
    for (const auto& [word, path] : files) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        words += " " + word + "=" +
                 (!in.is_open()                               ? "none"
                  : vx::SecuredFileIntact(bytes, keys, false) ? "whole"
                                                              : "broken");
    }
    Answer answer = Ok(words);
    answer.quit = true;
    return answer;
}

// await <word> <value> <seconds>: the client runs until its state's word has the value.
Answer PlayerCommands::Await(const std::vector<std::string>& words) {
    if (words.size() != 4) return Error("await <word> <value> <seconds>");
    const std::string word = words[1], value = words[2];
    const auto bound = std::chrono::milliseconds(static_cast<long>(std::stod(words[3]) * 1000));
    if (!RunUntil([&] { return ReadState()[word] == value; }, bound))
        return Error("not in time: " + word + "=" + value + "; " + StateLine(ReadState()));
    return Ok(StateLine(ReadState()));
}

} // namespace vxplay
