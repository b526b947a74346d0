// The main window's panes during play in the default game system's dungeon on the OpenGL
// driver, headless, with the client's own start-up and wiring and a party of four at the
// entrance. First a frame of play with both panels up, the portrait row, the companions and the
// automap pane shown and the party refreshed as a combat round refreshes it, against the bare
// view frame with both panels hidden, in the same run. Then a refresh of the party with nothing
// changed against one in which every member's sketch, hits bar, bar picture and spell points
// change. Prints the times and ratios, then the run's error reports.
#include "bench/bench_dungeon.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "tests/playthrough/play_world.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kBottomPanel = 1, kAutomapPane = 1;

struct PanesPlay {
    PanesPlay() {
        try {
            if (!world.Start() || !world.CreateParty() || !world.EnterDungeon() ||
                vxv::CurrentView() == nullptr) {
                failure = "the party did not enter the dungeon";
                return;
            }
            main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
            if (main == nullptr) {
                failure = "the main window is not the client's";
                return;
            }
            world.Frame();
            ready = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // Both panels up with the automap pane, or both hidden; the window laid out again.
    void ShowPanels(bool shown) {
        main->SetMazeFullSize(false);
        for (int i = 0; i < 2; ++i)
            main->picCharData[i].SetVisible(shown);
        if (shown) main->QVActivateDataSection(kBottomPanel, kAutomapPane);
        main->modConfigureUI();
        world.Frame();
    }
    // What a combat round redraws of the party: the portrait row and the companions.
    static void RefreshParty() {
        vx::MainPanes().UpdatePartyInfo();
        vx::qvcharShowCompanions(vx::Party().ShownCharacter);
    }
    // Every member's sketch, hits, spell points and poison changed, so each picture and bar is
    // fetched or resized again; the next call puts them back.
    void ChangeEveryMember() {
        auto& party = vx::Party();
        flip = !flip;
        for (int i = 0; i <= party.UpperBound(); ++i) {
            auto& c = party.Member(i);
            auto& other = party.Member((i + 1) % (party.UpperBound() + 1));
            std::swap(c.Sketch, other.Sketch);
            c.Hits = static_cast<std::int16_t>(flip ? c.MaxHits / 2 : c.MaxHits);
            c.SpellPoints = static_cast<std::int16_t>(flip ? 0 : c.SpellPoints + 1);
            const std::string key = std::to_string(c.UserKey);
            if (vx::HasGameUser(key)) vx::GameUser(key).Special[0] = flip ? 1 : 0;
        }
    }
    vxplay::PlayWorld world{vxplay::PlayOptions{.seed = 1234.5f, .width = kWidth, .height = kHeight}};
    vx::screens::FrmMain* main = nullptr;
    bool ready = false;
    bool flip = false;
    std::string failure;
};

std::unique_ptr<PanesPlay>& ThePlay() {
    static std::unique_ptr<PanesPlay> play;
    return play;
}

bool Ready(benchmark::State& state) {
    if (ThePlay()->ready) return true;
    state.SkipWithError(ThePlay()->failure.c_str());
    return false;
}

void BM_BareViewFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    PanesPlay& play = *ThePlay();
    play.ShowPanels(false);
    for (auto _ : state)
        play.world.Frame();
}
BENCHMARK(BM_BareViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanesFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    PanesPlay& play = *ThePlay();
    play.ShowPanels(true);
    for (auto _ : state) {
        PanesPlay::RefreshParty();
        play.world.Frame();
    }
}
BENCHMARK(BM_PanesFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshUnchanged(benchmark::State& state) {
    if (!Ready(state)) return;
    ThePlay()->ShowPanels(true);
    PanesPlay::RefreshParty();
    for (auto _ : state)
        PanesPlay::RefreshParty();
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RefreshAllChanged(benchmark::State& state) {
    if (!Ready(state)) return;
    PanesPlay& play = *ThePlay();
    play.ShowPanels(true);
    for (auto _ : state) {
        play.ChangeEveryMember();
        PanesPlay::RefreshParty();
    }
    // Back as the play left it: an even number of changes.
    if (play.flip) play.ChangeEveryMember();
}
BENCHMARK(BM_RefreshAllChanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { ThePlay() = std::make_unique<PanesPlay>(); },
        [](const vxbench::RatioReporter& reporter) {
            const double bare = vxbench::TimeOf(reporter, "BM_BareViewFrame/real_time");
            const double panes = vxbench::TimeOf(reporter, "BM_PanesFrame/real_time");
            if (bare > 0 && panes > 0)
                std::printf("frame with both panels, portraits, companions and automap pane and the party "
                            "refreshed %.3f ms, bare view frame %.3f ms, ratio %.2f\n",
                            panes, bare, panes / bare);
            const double same = vxbench::TimeOf(reporter, "BM_RefreshUnchanged/real_time");
            const double changed = vxbench::TimeOf(reporter, "BM_RefreshAllChanged/real_time");
            if (same > 0 && changed > 0)
                std::printf("party refresh with everything changed %.3f us, with nothing changed %.3f us, "
                            "ratio %.2f\n",
                            changed, same, changed / same);
        });
    std::map<std::string, int> reports;
    for (const auto& error : ThePlay()->world.Errors())
        ++reports[error];
    for (const auto& [text, count] : reports)
        std::fprintf(stderr, "report (%d times): %s\n", count, text.c_str());
    ThePlay().reset();
    return 0;
}
