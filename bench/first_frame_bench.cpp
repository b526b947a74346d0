// The first frame of the default game system's dungeon on the OpenGL driver at 800 x 600,
// headless: its textures, wall kinds, object kinds and cells installed as the client installs
// them, then the one frame that builds every room and loads every texture and model it
// shows, against a bare clear-and-present frame of the same driver in the same run. Prints
// both and the ratio.
//
// Then the first frame of a fresh process, which a re-install in a warm process does not show
// (the rasteriser compiles its programs once a process): the program starts itself three times
// with --fresh_frame, each child installing the dungeon as the client does, drawing the first
// frame ahead as the client's loading step does (and, to compare, once without), then timing
// its first frame and the frames of a walk after it. Prints each child's figures, and the goal
// line "first-frame-fresh": the median first frame over the median warm walk frame.
#include "bench/bench_dungeon.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"
#include "view/assets/object_defs.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/objects/object_instance.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr HWND kWindow = 0x7500;
constexpr int kWidth = 800, kHeight = 600;

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

struct DefaultDungeon {
    DefaultDungeon()
        : system(vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR)),
          view(kWindow, kWidth, kHeight, "vexmor-first-frame",
               [this](const std::filesystem::path& folder) { vx::content::WriteMazeMedia(system, folder); }) {
    }
    // Everything anew, so the next frame is a first frame: no texture, model or room kept.
    void Install() {
        VXVRemoveObject(0);
        for (std::uint32_t definition : definitions)
            if (definition != 0) VXVRemoveObjectDef(definition);
        VXVRemoveTexture(-1);
        VXVRemoveWallKind(-1);
        const auto& tables = system.dungeon.textures;
        for (const auto& t : tables.textures)
            if (t.number > 0 && !Trimmed(t.secondFile).empty())
                VXVInstallTextureFile(Trimmed(t.firstFile).c_str(), Trimmed(t.secondFile).c_str(), t.number,
                                      0, 0, 0);
        for (const auto& w : tables.wallKinds) {
            if (w.number < 1) continue;
            const std::string model = Trimmed(w.name);
            VXVInstallWallKind(w.number, w.texture, model.empty() ? nullptr : model.c_str(), w.door, 0,
                               w.walkThrough, 0, 0, 0, 0, w.secretValue1, w.secretValue2, 0);
        }
        const auto& kinds = system.dungeon.objectKinds.kinds;
        definitions.assign(kinds.size(), 0);
        for (std::size_t i = 1; i < kinds.size(); ++i)
            definitions[i] = VXVInstallObjectDefFile(0, kinds[i].blocking, kinds[i].blocking, 0, 0, 0,
                                                     Trimmed(kinds[i].definitionFile).c_str());
        vxbench::SetDungeonCells(system.dungeon.dungeon);
        // The stairs, as the hand-over places the maze's objects.
        std::size_t stairs = 0;
        for (std::size_t i = 1; i < kinds.size(); ++i)
            if (kinds[i].stringId == "STAIRS") stairs = i;
        for (const auto& s : system.stairs) {
            const vxv::Location at{static_cast<float>(s.column - 1),
                                   static_cast<float>(s.level - 1),
                                   static_cast<float>(s.row - 1),
                                   0,
                                   static_cast<float>(s.facing - 1) * 0.25f,
                                   0};
            VXVAddObject(&at, definitions[stairs], 0);
        }
        // The entrance, looking south down the first corridor.
        const vxv::Location start{1, 0, 1, 0, 0.5f, 0};
        VXVSetCameraPos(&start);
        VXVInstantaneous();
    }
    vx::content::GameSystem system;
    vxbench::DungeonView view;
    std::vector<std::uint32_t> definitions;
};

DefaultDungeon& TheDungeon() {
    static DefaultDungeon dungeon;
    return dungeon;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheDungeon().view.ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FirstFrame(benchmark::State& state) {
    if (!TheDungeon().view.ready) state.SkipWithError("no OpenGL view");
    for (auto _ : state) {
        if (!TheDungeon().view.ready) break;
        state.PauseTiming();
        TheDungeon().Install();
        state.ResumeTiming();
        VXVIdle();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// ---- The fresh process --------------------------------------------------------------------------

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The child: the dungeon installed, the first frame drawn ahead as the loading step does (unless
// `warmUp` is false), then the first frame and a walk of warm frames timed. Prints one line:
// "fresh <prepare ms> <first ms> <walk ms>".
int FreshFrame(bool warmUp) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    DefaultDungeon& dungeon = TheDungeon();
    if (!dungeon.view.ready) return 1;
    dungeon.Install();
    const vxv::Location start{1, 0, 1, 0, 0.5f, 0};
    auto begin = std::chrono::steady_clock::now();
    if (warmUp && VXVPrepareFirstFrame(&start) != 1) return 1;
    const double prepare = MillisecondsSince(begin);
    begin = std::chrono::steady_clock::now();
    VXVIdle();
    const double first = MillisecondsSince(begin);
    // A walk as in the maze benchmark: a step or a turn every twelve frames; the frames after the
    // first hundred are timed, each on its own.
    static constexpr int kScript[] = {1, 1, 1, 7, 7, 1, 1, 1, 7, 7};
    std::vector<double> frames;
    for (int frame = 0; frame < 340; ++frame) {
        if (frame % 12 == 0) VXVMovePlayer(kScript[frame / 12 % std::size(kScript)]);
        begin = std::chrono::steady_clock::now();
        VXVIdle();
        if (frame >= 100) frames.push_back(MillisecondsSince(begin));
    }
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2),
                     frames.end());
    std::printf("fresh %.3f %.3f %.3f\n", prepare, first, frames[frames.size() / 2]);
    return 0;
}

struct FreshFigures {
    double prepare = 0, first = 0, walk = 0;
};

// Runs this program again with --fresh_frame=<mode> and reads the child's line.
bool RunFreshChild(const char* self, bool warmUp, FreshFigures& out) {
    int pipe[2];
    if (::pipe(pipe) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::string mode = std::string("--fresh_frame=") + (warmUp ? "prepared" : "unprepared");
    char* const args[] = {const_cast<char*>(self), mode.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const auto at = text.rfind("fresh ");
    return at != std::string::npos &&
           std::sscanf(text.c_str() + at, "fresh %lf %lf %lf", &out.prepare, &out.first, &out.walk) == 3;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Three children with the first frame drawn ahead, each beside one without, interleaved.
void ReportFreshProcesses(const char* self) {
    std::vector<double> firsts, walks, unpreparedFirsts;
    for (int run = 0; run < 3; ++run) {
        for (const bool warmUp : {false, true}) {
            FreshFigures f;
            if (!RunFreshChild(self, warmUp, f)) {
                std::printf("fresh process %d (%s): no figures\n", run + 1,
                            warmUp ? "prepared" : "unprepared");
                continue;
            }
            std::printf(
                "fresh process %d, %s: drawn ahead %.1f ms, first frame %.1f ms, warm walk frame %.2f "
                "ms, ratio %.2f  (%s)\n",
                run + 1, warmUp ? "first frame drawn ahead in the loading step" : "nothing drawn ahead",
                f.prepare, f.first, f.walk, f.walk > 0 ? f.first / f.walk : 0.0, vxbench::LoadNote().c_str());
            (warmUp ? firsts : unpreparedFirsts).push_back(f.first);
            if (warmUp) walks.push_back(f.walk);
        }
    }
    const double walk = Median(walks);
    if (walk > 0) {
        std::printf(
            "fresh process medians: first frame %.1f ms (nothing drawn ahead: %.1f ms), warm walk frame "
            "%.2f ms\n",
            Median(firsts), Median(unpreparedFirsts), walk);
        vxbench::PrintGoal("first-frame-fresh", Median(firsts) / walk, vxbench::Bound::AtMost, 3.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--fresh_frame=", 14) == 0)
            return FreshFrame(std::strcmp(argv[i] + 14, "prepared") == 0);
    // The program's own path, for its children (argv[0] may be relative to a folder left).
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { TheDungeon(); },
        [](const vxbench::RatioReporter& reporter) {
            // Also on the processor time of all the program's threads (the rasteriser's threads
            // wait for turns on a busy machine, which the wall clock counts).
            for (const bool processor : {false, true}) {
                const auto time = [&](const std::string& name) {
                    const std::string full = name + "/process_time/real_time";
                    return processor ? vxbench::CpuTimeOf(reporter, full) : vxbench::TimeOf(reporter, full);
                };
                const double bare = time("BM_BareFrame"), first = time("BM_FirstFrame");
                if (bare > 0 && first > 0)
                    std::printf(
                        "%s: first frame of the default dungeon %.3f ms, bare clear-and-present frame "
                        "%.3f ms, ratio %.2f  (%s)\n",
                        processor ? "processor time" : "wall clock", first, bare, first / bare,
                        vxbench::LoadNote().c_str());
            }
        });
    std::fflush(stdout);
    ReportFreshProcesses(self.c_str());
    return 0;
}
