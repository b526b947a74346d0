// What the city and the companion store cost while the player only looks: the game's own main
// loop measured as processor time per second of wall time, first bare, then with the city
// window up (its 100 ms listener and 5 s sound timers), then with the companion store open
// over it (its 100 ms monster sound timer too), next to a bare sleeping loop (the floor of a
// process doing nothing) in the same run. Sound is not started, as on a machine without a
// device. Prints each share of a core and each one's excess over the bare loop.
#include "client/data/game_tables.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr auto kWallPerIteration = std::chrono::milliseconds(1000);
constexpr int kKinds = 40;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::map<std::string, double>& Shares() {
    static std::map<std::string, double> shares;
    return shares;
}

template <class Period> void Measure(benchmark::State& state, const char* name, Period&& period) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        period();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessSeconds() - cpu0;
    }
    const double share = wall > 0 ? cpu / wall : 0;
    state.counters["cpu_per_wall"] = share;
    Shares()[name] = share;
}

// A party of one in the city and a store offering every kind.
void MakeWorld() {
    auto& party = vx::Party().PartyCharacters;
    party.assign(1, vx::CharacterRecord{});
    for (auto& companion : party[0].Companions)
        companion.MonsterType = -1;
    vx::Party().PartyTimeMarks.assign(1, 0.0f);
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterTable.assign(kKinds + 1, vx::MonsterTableEntry{});
    monsters.MonsterCount = kKinds;
    vx::Tables().CompanionStoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
    for (int k = 0; k < kKinds; ++k) {
        vx::MonsterRecord kind;
        kind.Name = "Beast" + std::to_string(k);
        vx::SetMonsterKind(k, kind);
        auto& entry = vx::Tables().CompanionStoreStock[static_cast<std::size_t>(k)];
        entry.Kind = static_cast<std::int16_t>(k);
        entry.Amount[1] = 1;
    }
}

// The game's loop for one period, ended by a timer.
class IdleLoop {
  public:
    IdleLoop() {
        host_.Load();
        timer_.OnTimer = [] { vx::Flags().QuitRequested = true; };
    }
    ~IdleLoop() {
        timer_.SetEnabled(false);
        vx::Flags().QuitRequested = false;
        host_.Unload();
    }
    void RunPeriod() {
        vx::Flags().QuitRequested = false;
        timer_.SetInterval(static_cast<int>(kWallPerIteration.count())); // starts the count again
        vx::MainWindowProc();
    }

  private:
    forms::Form host_{"frmBenchTimer"};
    forms::Timer timer_{host_, "timEnd"};
};

void BareSleep(benchmark::State& state) {
    Measure(state, "bare sleep", [] { std::this_thread::sleep_for(kWallPerIteration); });
}

void IdleMainLoop(benchmark::State& state) {
    IdleLoop loop;
    Measure(state, "idle main loop", [&] { loop.RunPeriod(); });
}

// The screens are children of the main window, as in the game.
forms::MdiForm& MainWindow() {
    static forms::MdiForm main("frmMain");
    if (!main.Loaded()) {
        main.Load();
        main.Show();
    }
    return main;
}

void IdleCity(benchmark::State& state) {
    MainWindow();
    MakeWorld();
    auto city = std::make_unique<vx::screens::FrmCityMain>();
    city->Load();
    city->Show();
    IdleLoop loop;
    Measure(state, "city", [&] { loop.RunPeriod(); });
    city->Unload();
}

void IdleCompanionStore(benchmark::State& state) {
    MainWindow();
    MakeWorld();
    auto city = std::make_unique<vx::screens::FrmCityMain>();
    city->Load();
    city->Show();
    auto store = std::make_unique<vx::screens::FrmCityCompanion>();
    store->Load();
    store->Show();
    IdleLoop loop;
    Measure(state, "city and companion store", [&] { loop.RunPeriod(); });
    store->Unload();
    city->Unload();
}

BENCHMARK(BareSleep)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleMainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleCity)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleCompanionStore)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nshare of one core over %lld ms periods\n",
                static_cast<long long>(kWallPerIteration.count()));
    const auto& s = Shares();
    for (const auto& [name, share] : s)
        std::printf("  %-26s %.5f\n", name.c_str(), share);
    if (s.count("idle main loop") == 0) return 0;
    const double bare = s.at("idle main loop");
    for (const char* name : {"city", "city and companion store"})
        if (s.count(name) != 0)
            std::printf("%s over the bare idle loop: %+.5f of a core (%.2fx)\n", name, s.at(name) - bare,
                        bare > 0 ? s.at(name) / bare : 0.0);
    return 0;
}
