#include "tests/playthrough/play_world.hpp"

#include "client/app/client_wiring.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/monsters/character_melee.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_combat_turn.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/new_character.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/store_restocking.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/worth.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "client/startup/client_startup.hpp"
#include "client/startup/end_program.hpp"
#include "client/startup/play_session.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/message_queue.hpp"
#include "tests/support/client_process.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <queue>
#include <sstream>

namespace vxplay {
namespace {

namespace fs = std::filesystem;

constexpr double kPumpSeconds = 0.05; // game time of one turn of a wait's event pump
constexpr int kTwips = 15;
// Game time of one timer interval when ticking by hand (ms).
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr float kFramesPerSecond = 4.0f; // frames of the view in one second of game time

PlayWorld::Parts* g_parts = nullptr;

// The game's message box, answered from the world's script on the next turn of the pump.
class PlayBox : public forms::Form, public vx::MessageBoxDialog {
  public:
    PlayBox() : forms::Form("frmMessageBox") {}
    forms::Form& Window() override { return *this; }
    void SetInfo(const std::string& prompt, std::int32_t flags, const std::string& title) override {
        text = title.empty() ? prompt : title + ": " + prompt;
        yesNo = (flags & 4) != 0;
    }
    void SetInputInfo(const std::string& title, const std::string& prompt, const std::string&) override {
        text = title + ": " + prompt;
        input = true;
    }
    void SetPasswordChar(const std::string&) override {}
    bool InputVisible() override { return input; }
    void FocusInput() override {}
    std::string text;
    bool yesNo = false, input = false;
};

} // namespace

// What the driver puts in place of the screens the client has not got, and the world's home.
struct PlayWorld::Parts {
    explicit Parts(PlayWorld& w) : world(w) {}

    // The event pump of the game's waits: each turn moves the clock a little and answers the
    // open box or choice dialog from the script.
    class Pump : public vx::MultiplayerHooks {
      public:
        explicit Pump(Parts& p) : parts(p) {}
        bool ProcessClientQueue() override {
            vb::AdvanceClock(kPumpSeconds);
            parts.AnswerDialogs();
            return true;
        }
        Parts& parts;
    };

    // The renderer library's window exports as the client binds them, with every line printed
    // into the dungeon window's combat text recorded.
    class WatchedRenderer : public vx::LibraryWindowExports {
      public:
        explicit WatchedRenderer(Parts& p) : parts(p) {}
        int VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                             const std::string& text) override {
            const auto& areas = vx::ViewBridge().DungeonTextAreas;
            const auto combat = areas.find(vx::screens::DungeonTextKey(vx::screens::kTextCombat, -1));
            if (combat != areas.end() && combat->second.Handle == area)
                parts.world.AddMessage(text.substr(0, text.find_last_not_of('\r') + 1));
            return LibraryWindowExports::VXVTextAreaPrint(area, colour, text);
        }
        Parts& parts;
    };

    void AnswerDialogs() {
        for (forms::Form* form : forms::Forms()) {
            if (!form->Visible()) continue;
            if (auto* box = dynamic_cast<PlayBox*>(form)) {
                world.boxes_.push_back(box->text);
                auto& script = world.boxAnswers_;
                std::string answer = box->yesNo ? "6" : "1";
                if (!script.empty()) {
                    answer = script.front();
                    script.pop_front();
                }
                box->SetTag(answer);
                box->Hide();
            } else if (form->Name() == "frmInteract") {
                auto& script = world.choiceAnswers_;
                world.boxes_.push_back("choice: " + form->Caption());
                form->SetTag(script.empty() ? std::string() : script.front());
                if (!script.empty()) script.pop_front();
                form->Hide();
            }
        }
    }

    void Error(const std::string& text) { world.errorReporter_.reports.push_back(text); }
    vx::screens::FrmDungeonMain& Dungeon() const {
        return *dynamic_cast<vx::screens::FrmDungeonMain*>(vx::DungeonScreen().Form());
    }

    PlayWorld& world;
    vxtest::ClientProcess process{[this](const std::string& text) { Error(text); }};
    Pump pump{*this};
    WatchedRenderer renderer{*this};
};

namespace {

// A start that ends the program returns from StartClient instead; the request is an error here.
class EndRequests : public vx::ProgramEnd {
  public:
    void EndProgramNow(int code) override {
        if (g_parts != nullptr) g_parts->Error("end program " + std::to_string(code));
    }
};

constexpr int kMostRounds = 60;

// Living monsters of a hostile group in the party's area.
bool HostileAround() {
    const int group = vx::Party().Member(0).CellGroup;
    int sub = -1;
    return group > 0 && vx::monGetGroup(sub, group) >= 0 && vx::GroupSlot(group, 0).Hostile == 1;
}

} // namespace

std::vector<NewCharacter> DefaultParty() {
    return {
        {"Brannock", 1, 0, 0, 0, {16, 10, 10, 16, 10, 10}}, // a stout shield warden
        {"Ysolde", 4, 1, 1, 1, {8, 18, 12, 8, 12, 10}},     // an arcanist of the scholars
        {"Maelis", 2, 2, 0, 1, {8, 12, 18, 8, 12, 12}},     // a votary of the tall folk
        {"Pip", 3, 3, 1, 0, {10, 10, 10, 10, 12, 16}},      // a quick small shadowhand
    };
}

PlayWorld::PlayWorld(PlayOptions options) : options_(options), parts_(std::make_unique<Parts>(*this)) {
    g_parts = parts_.get();
}

PlayWorld::~PlayWorld() {
    vx::InstallService<vx::ErrorReporter>(nullptr);
    vx::InstallService<vx::ProgramEnd>(nullptr);
    // The program ends with the process.
    parts_.reset();
    g_parts = nullptr;
}

const std::string& PlayWorld::Home() const {
    return parts_->process.Home();
}

std::string PlayWorld::SystemFolder() const {
    return vx::Folders().systemFolder + vx::Folders().currentSystemFolder;
}

// What the driver stands in for after the client's wiring: the game's boxes and the pump of the
// waits; the renderer's combat lines, the message log and every report recorded.
void PlayWorld::InstallStandIns() {
    timerWaits_.clear();
    vx::InstallService<vx::RendererWindowExports>(&parts_->renderer);
    vx::InstallService<vx::ErrorReporter>(&errorReporter_);
    static vx::DialogMessageBoxes boxes([] { return std::make_unique<PlayBox>(); });
    vx::InstallService<vx::MessageBoxes>(&boxes);
    static EndRequests end;
    vx::InstallService<vx::ProgramEnd>(&end);
    // The game's own message log; every line it takes is recorded.
    if (auto* log = dynamic_cast<vx::screens::GameMessageLog*>(&vx::MessageLog()))
        log->OnMessage = [this](const std::string& text, int) { AddMessage(text); };
    vx::InstallService<vx::MultiplayerHooks>(&parts_->pump);
}

// The view at the world's size, drawn on the world's fixed frame clock: what moves in the view
// (the camera, the monsters walking up) does not depend on how fast the machine draws.
void PlayWorld::SettleView() {
    auto& dungeon = parts_->Dungeon();
    dungeon.Move(0, 0, static_cast<float>(options_.width * kTwips),
                 static_cast<float>(options_.height * kTwips));
    if (auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride")))
        fps(kFramesPerSecond);
}

void PlayWorld::ResizeView(int width, int height) {
    parts_->Dungeon().Move(0, 0, static_cast<float>(width * kTwips), static_cast<float>(height * kTwips));
    Frame();
}

bool PlayWorld::Start() {
    const bool started = parts_->process.Start([this] { InstallStandIns(); }, Seeds());
    Note("started");
    return started;
}

bool PlayWorld::CreateParty(const std::vector<NewCharacter>& characters) {
    auto& party = vx::Party();
    for (const NewCharacter& n : characters) {
        // What the creation screen puts into the first entry before the rules fill it in.
        party.PartyCharacters.assign(1, vx::CharacterRecord{});
        auto& c = party.PartyCharacters[0];
        c.Race = static_cast<std::int16_t>(n.race);
        c.CurrentGuild = static_cast<std::int16_t>(n.guild);
        c.Alignment = static_cast<std::int16_t>(n.alignment);
        c.Sex = static_cast<std::int16_t>(n.sex);
        for (std::size_t i = 0; i < c.Attributes.size() && i < n.attributes.size(); ++i)
            c.Attributes[i] = static_cast<std::int16_t>(n.attributes[i]);
        if (vx::CreateCharData(n.name, true) != -1 || vx::SaveCharacterRecord(0) != 0) {
            AddError("could not create " + n.name);
            return false;
        }
    }
    // The main menu: the first character chosen, the others joining its party.
    party.PartyCharacters.assign(1, vx::CharacterRecord{});
    if (vx::QVcharLoadCharacter(characters.front().name, 0, false) != 0) return false;
    for (std::size_t i = 1; i < characters.size(); ++i) {
        if (vx::QVcharLoadCharacter(characters[i].name, static_cast<int>(i), true) != 0) return false;
        vx::qvmulNewCharacter(static_cast<int>(i));
    }
    vx::WriteSetting("Character", characters.front().name);
    if (vx::qvmulSaveParty(true) != -1) AddError("the party was not saved");
    return EnterPlay();
}

bool PlayWorld::EnterPlay() {
    // Play opens the character's screen: the dungeon window when the party stands in the maze.
    vx::EnterGame();
    if (vx::DungeonScreen().Activated()) SettleView();
    return vx::Flags().InGame;
}

bool PlayWorld::EnterTheDungeonWithANewParty(std::size_t members) {
    std::vector<NewCharacter> party = DefaultParty();
    party.resize(std::min(members, party.size()));
    return Start() && CreateParty(party) && EnterDungeon();
}

bool PlayWorld::EnterDungeon() {
    auto* main = vx::MainWindow().MainForm();
    if (main == nullptr) return false;
    PostMessageA(main->hWnd(), vx::EnterDungeonMessage, 0, 0);
    for (int pass = 0; pass < 8 && !vx::DungeonScreen().Activated(); ++pass)
        vx::MainLoopPass();
    if (!vx::DungeonScreen().Activated()) return false;
    SettleView();
    return vx::Flags().InDungeon;
}

vx::PartyState& PlayWorld::Party() {
    return vx::Party();
}
vx::CharacterRecord& PlayWorld::Leader() {
    return vx::Party().Member(0);
}
vx::CharacterRecord& PlayWorld::Member(int index) {
    return vx::Party().Member(index);
}

void PlayWorld::Frame() {
    vx::Service<vx::RendererViewExports>().VXVIdle();
    forms::DoEvents();
    ++frames_;
    Note("frame " + std::to_string(frames_));
}

void PlayWorld::Tick(double seconds) {
    for (double done = 0; done < seconds; done += 1.0) {
        for (int f = 0; f < static_cast<int>(kFramesPerSecond); ++f)
            Frame();
        PassSecond();
        Note("round");
    }
}

void PlayWorld::PassTime(double seconds) {
    for (double done = 0; done < seconds; done += 1.0)
        PassSecond();
}

void PlayWorld::PassSecond() {
    vb::AdvanceClock(1.0);
    TickTimers(1.0);
}

// Each timer of the dungeon window ticks as often as its interval fits into the game time it
// has waited, in the order the window declares them.
void PlayWorld::TickTimers(double seconds) {
    auto& dungeon = parts_->Dungeon();
    forms::Timer* timers[] = {&dungeon.timAbilityTimer, &dungeon.timSounds, &dungeon.timCombat,
                              &dungeon.timAilment};
    timerWaits_.resize(std::size(timers), 0.0);
    for (std::size_t t = 0; t < std::size(timers); ++t) {
        forms::Timer& timer = *timers[t];
        if (!timer.Running()) {
            timerWaits_[t] = 0;
            continue;
        }
        timerWaits_[t] += seconds * kMillisecondsPerSecond;
        while (timer.Interval() > 0 && timerWaits_[t] >= timer.Interval()) {
            timerWaits_[t] -= timer.Interval();
            if (!forms::input::Tick(timer)) break;
        }
    }
}

void PlayWorld::Press(int keyCode, int shift) {
    forms::input::KeyDown(parts_->Dungeon(), keyCode, shift);
}

void SteadyLight() {
    if (auto seed = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom")))
        seed(4321);
}

std::string PlayWorld::Shot(const std::string& name) {
    // A second of the view: the camera settled, a door swung, monsters in their places.
    vx::Service<vx::RendererMazeExports>().VXVInstantaneous();
    for (int f = 0; f < static_cast<int>(kFramesPerSecond); ++f)
        Frame();
    auto& view = parts_->Dungeon().picMazeWindow;
    lastShot_ = forms::input::Snapshot(view);
    return forms::input::SaveScreenshot(view, "playthrough_" + name);
}

std::string PlayWorld::Redraw(const std::string& name) {
    Frame();
    auto& view = parts_->Dungeon().picMazeWindow;
    lastShot_ = forms::input::Snapshot(view);
    return forms::input::SaveScreenshot(view, "playthrough_" + name);
}

void PlayWorld::Turn(vxplay::Turn turn) {
    namespace keys = vx::screens::keys;
    Press(turn == vxplay::Turn::Left    ? keys::kLeft
          : turn == vxplay::Turn::Right ? keys::kRight
                                        : keys::kDown);
    Note("turn");
}

bool PlayWorld::Step() {
    const auto& c = Leader();
    const int column = c.MazeX, row = c.MazeZ, level = c.MazeLevel;
    Press(vx::screens::keys::kUp);
    const bool moved = c.MazeX != column || c.MazeZ != row || c.MazeLevel != level;
    Note(moved ? "step" : "no step");
    return moved;
}

void PlayWorld::Face(int facing) {
    const int now = Leader().Facing;
    const int turn = ((facing - now) % 4 + 4) % 4;
    if (turn == 1) Turn(vxplay::Turn::Right);
    if (turn == 2) Turn(vxplay::Turn::About);
    if (turn == 3) Turn(vxplay::Turn::Left);
}

bool PlayWorld::WalkTo(int column, int row, bool throughSecret) {
    const int level = Leader().MazeLevel;
    const auto& l = vx::LevelAt(level);
    auto id = [&](int c, int r) { return (r - 1) * l.columns + (c - 1); };
    std::vector<int> from(static_cast<std::size_t>(l.columns * l.rows), -1);
    std::queue<std::pair<int, int>> open;
    open.push({Leader().MazeX, Leader().MazeZ});
    from[static_cast<std::size_t>(id(Leader().MazeX, Leader().MazeZ))] = -2;
    while (!open.empty()) {
        const auto [c, r] = open.front();
        open.pop();
        if (c == column && r == row) break;
        // Only the goal may have an open floor: the party would fall through any other.
        if (!(c == Leader().MazeX && r == Leader().MazeZ) &&
            vx::PassableWord(vx::CellAt(c, r, level).words[vx::WordFloor], true))
            continue;
        for (int side = 1; side <= 4; ++side) {
            const vx::SideInfo* s = vx::Side(side);
            const int nc = c + s->dColumn, nr = r + s->dRow;
            if (nc < 1 || nr < 1 || nc > l.columns || nr > l.rows) continue;
            const std::int16_t word = vx::CellAt(c, r, level).words[static_cast<std::size_t>(s->wallWord)];
            if (word < 0 && !throughSecret) continue;
            if (!vx::PassableWord(word, true) || vx::CellAt(nc, nr, level).rock != 0) continue;
            auto& seen = from[static_cast<std::size_t>(id(nc, nr))];
            if (seen != -1) continue;
            seen = side;
            open.push({nc, nr});
        }
    }
    if (from[static_cast<std::size_t>(id(column, row))] == -1) return false;
    std::vector<int> sides;
    for (int c = column, r = row; from[static_cast<std::size_t>(id(c, r))] != -2;) {
        const int side = from[static_cast<std::size_t>(id(c, r))];
        sides.push_back(side);
        c -= vx::Side(side)->dColumn;
        r -= vx::Side(side)->dRow;
    }
    std::reverse(sides.begin(), sides.end());
    for (int side : sides) {
        Face(side);
        // Monsters that block the way are fought, and the step tried again after each round,
        // as a player would.
        bool moved = Step();
        for (int round = 0; !moved && round < kMostRounds && HostileAround(); ++round) {
            Tick(1.0);
            moved = Step();
        }
        if (!moved) return false;
        // One settled frame between steps, as between a player's keys: the view's camera (and
        // with it the group callbacks of the view) is where the party is, however fast the
        // machine draws or repaints.
        vx::Service<vx::RendererMazeExports>().VXVInstantaneous();
        Frame();
        if (Leader().MazeLevel != level) return Leader().MazeX == column && Leader().MazeZ == row;
    }
    return Leader().MazeX == column && Leader().MazeZ == row;
}

bool PlayWorld::Save() {
    // The party and its members as one group, as leaving play saves them, so a kill between
    // the files can never split the party; then the game data in its own group.
    const bool party = vx::SavePartyAndMembers(true);
    return vx::QVSaveGameData(false, true) == 0 && party;
}

bool PlayWorld::Restart() {
    // Closing the main window during play: the party broken up with a save, then the end.
    vx::DisbandParty();
    vx::qvEndProgram();
    if (!parts_->process.StartAgain([this] { InstallStandIns(); }, Seeds())) return false;
    Note("restarted");
    return EnterPlay();
}

namespace {

// Keeps at most `kept` of the newest lines (0: all), dropping the oldest in halves so a line
// costs the same on average.
void KeepNewest(std::vector<std::string>& lines, std::size_t kept) {
    if (kept != 0 && lines.size() >= 2 * kept)
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - kept));
}

} // namespace

void PlayWorld::AddMessage(const std::string& text) {
    ++messageCount_;
    messages_.push_back(text);
    KeepNewest(messages_, options_.keptLines);
    if (watcher_) watcher_(text);
}

vxtest::ClientSeeds PlayWorld::Seeds() const {
    return {options_.seed, options_.viewSeed};
}

void PlayWorld::Note(const std::string& what) {
    std::ostringstream line;
    line << what << ": draws " << vb::RandomDraws() << ", messages " << messageCount_;
    const auto& party = vx::Party().PartyCharacters;
    if (!party.empty()) {
        const auto& c = party.front();
        line << ", at " << c.MazeX << "," << c.MazeZ << "," << c.MazeLevel << "," << c.Facing << " group "
             << c.CellGroup;
        if (c.CellGroup > 0 && vx::Flags().SystemLoaded) line << " of " << vx::monNumMonsters(c.CellGroup);
    }
    for (const auto& m : party)
        line << " | " << m.Hits << "/" << m.MaxHits << " " << m.Gold << " " << m.Experience << " "
             << m.SpellPoints << " " << m.DeathState;
    // Where the view has the monster figures, to the bit: the rules read it for reach and sight.
    std::uint64_t figures = 1469598103934665603ull;
    int placed = 0;
    for (const auto& entry : vx::Maze().monsterObjects) {
        std::array<float, 6> at{};
        if (entry.handle <= 0 ||
            vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(entry.handle, at) == 0)
            continue;
        ++placed;
        for (float v : at)
            figures = (figures ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull;
    }
    line << " | figures " << placed << " " << std::hex << figures;
    course_.push_back(line.str());
    KeepNewest(course_, options_.keptLines);
}

bool PlayWorld::SawMessage(const std::string& part) const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

} // namespace vxplay
