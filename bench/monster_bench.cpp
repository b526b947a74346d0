// Monsters on the OpenGL driver at 320 x 240, headless, pacing off, a fixed step, on a
// 32 x 32 level: an open hall in the west half around the camera, a grid of small
// rooms with doorways in the east half and a walled-off corner.
// - PathSearch per call between cells across the level, for reachable and unreachable
//   goals, against the straight-walk test between the same cells.
// - A frame with 50 monsters walking in the hall against the same frame with them
//   standing, and both against a bare clear-and-present frame of the same driver.
// Prints the times and the ratios.
#include "bench/bench_view.hpp"
#include "bench/ratio_reporter.hpp"
#include "tests/view/headless_view.hpp"
#include "tools/generator/model_files.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_state.hpp"
#include "view/objects/object_instance.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr HWND kWindow = 0x7500;
constexpr int kWidth = 320, kHeight = 240, kSize = 32, kMonsters = 50;
constexpr int kStone = 1, kFloor = 2, kCeiling = 3, kDoor = 4;

std::vector<std::uint32_t> Plain(std::uint32_t colour) {
    return std::vector<std::uint32_t>(16 * 16, colour);
}

// Whether a side of a cell has a wall: the outer walls, the room grid of the east
// half (walls every fourth cell, a doorway in each, a door in some) and the closed
// corner x, z >= 28.
int WallAt(int x, int z, int side) {
    const bool east = x >= 16;
    switch (side) {
    case vxv::kSidePlusX:
        if (x == kSize - 1) return kStone;
        if (x == 27 && z >= 28) return kStone;
        if (east && x % 4 == 3) return z % 4 == 1 ? (z % 8 == 1 ? kDoor : 0) : kStone;
        if (x == 15 && z % 4 != 1) return kStone;
        return 0;
    case vxv::kSideMinusX:
        return x == 0 ? kStone : WallAt(x - 1, z, vxv::kSidePlusX);
    case vxv::kSidePlusZ:
        if (z == kSize - 1) return kStone;
        if (z == 27 && x >= 28) return kStone;
        if (east && z % 4 == 3) return x % 4 == 1 ? 0 : kStone;
        return 0;
    case vxv::kSideMinusZ:
        return z == 0 ? kStone : WallAt(x, z - 1, vxv::kSidePlusZ);
    default:
        return 0;
    }
}

struct Level {
    Level() : surface(kWindow, kWidth, kHeight) {
        using vx::generator::Rgba;
        folder =
            std::filesystem::temp_directory_path() / ("vexmor-monster-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        vx::generator::WriteTextureFile(folder / "Stone.vxt", 16, 16, 0x1220, Plain(Rgba(130, 120, 110)));
        vx::generator::WriteTextureFile(folder / "Floor.vxt", 16, 16, 0x1220, Plain(Rgba(80, 75, 70)));
        vx::generator::WriteTextureFile(folder / "Planks.vxt", 16, 16, 0x1220, Plain(Rgba(170, 110, 50)));
        vx::generator::WriteTextureFile(folder / "Red.vxt", 16, 16, 0x1220, Plain(Rgba(220, 30, 30)));
        vx::generator::WriteObjectFile(folder / "Door.VXO", vx::generator::DoorModel("Planks"));
        vx::generator::WriteObjectFile(folder / "Ogre.VXO", vx::generator::PillarModel("Red"));
        ready = vxbench::StartBenchView(kWindow, kWidth, kHeight, folder, now);
        if (!ready) return;
        VXVInstallTextureFile("Stone", nullptr, 1, 0, 0, 0);
        VXVInstallTextureFile("Floor", nullptr, 2, 0, 0, 0);
        VXVInstallWallKind(kStone, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(kFloor, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(kCeiling, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(kDoor, 0, "Door", 1, 0, 1, 0, 0, 64, 64, -2, -2, -2);
        const vxv::Point3i size{kSize, 1, kSize};
        VXVSetMazeDimensions(&size);
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x) {
                const vxv::Point3i at{x, 0, z};
                VXVSetCellWalls(&at, WallAt(x, z, vxv::kSidePlusZ), WallAt(x, z, vxv::kSideMinusZ),
                                WallAt(x, z, vxv::kSidePlusX), WallAt(x, z, vxv::kSideMinusX), kFloor,
                                kCeiling);
            }
        const float ambient[3] = {0.5f, 0.5f, 0.5f};
        VXVSetAmbientLight(ambient);
        VXVSetFpsOverride(50); // a fixed step of 0.02 s
        const vxv::Location start{8, 0, 1, 0, 0, 0};
        VXVSetCameraPos(&start);
        VXVInstantaneous();
        VXVIdle();
        const std::uint32_t kind = VXVInstallObjectDefFile(0, 0, 0, 0, vxv::kRestsOnFloor, -1, "Ogre");
        for (int i = 0; i < kMonsters; ++i) {
            const vxv::Location at{
                static_cast<float>(2 + i % 10), 0, static_cast<float>(4 + i / 10 * 2), 0, 0, 0};
            monsters.push_back(VXVAddObject(&at, kind, 0));
        }
        vxv::SeedLibraryRandom(11);
        VXVIdle();
    }
    ~Level() {
        VXVDone();
        std::filesystem::remove_all(folder);
    }
    void SetWalking(bool on) {
        for (std::uint32_t h : monsters)
            VXVSetMonsterMode(h, on ? 4 : 0);
        walking = on;
        frame = 0;
    }
    // Each monster is sent to another spot of the hall every two seconds.
    void Step() {
        if (walking && frame++ % 100 == 0)
            for (std::size_t i = 0; i < monsters.size(); ++i) {
                const int k = static_cast<int>(i) + frame / 100;
                const vxv::Location to{
                    static_cast<float>(2 + k * 7 % 12), 0, static_cast<float>(3 + k * 5 % 11), 0, 0, 0};
                VXVMonsterWalk(monsters[i], &to);
            }
        VXVIdle();
    }
    vxvtest::WindowSurface surface;
    std::filesystem::path folder;
    std::vector<std::uint32_t> monsters;
    std::uint32_t now = 1000;
    bool ready = false, walking = false;
    int frame = 0;
};

Level& TheLevel() {
    static Level level;
    return level;
}

struct CellPair {
    vxv::Point3i from, to;
};
// Across the level through the hall, the room grid and its doors.
constexpr CellPair kReachable[] = {
    {{1, 0, 1}, {25, 0, 22}}, {{13, 0, 30}, {18, 0, 2}}, {{29, 0, 9}, {3, 0, 26}}, {{20, 0, 20}, {6, 0, 6}}};
// Into the walled-off corner: every reachable cell is searched.
constexpr CellPair kUnreachable[] = {{{1, 0, 1}, {30, 0, 30}}, {{20, 0, 5}, {29, 0, 29}}};

vxv::Vec3 Centre(const vxv::Point3i& p) {
    return {static_cast<float>(p.x), 0, static_cast<float>(p.z)};
}

void BM_StraightWalkTest(benchmark::State& state) {
    if (!TheLevel().ready) state.SkipWithError("no OpenGL view");
    std::size_t i = 0;
    for (auto _ : state) {
        const CellPair& p = kReachable[i++ % std::size(kReachable)];
        benchmark::DoNotOptimize(vxv::IsStraightWalkable(Centre(p.from), Centre(p.to), false));
    }
}
BENCHMARK(BM_StraightWalkTest)->Unit(benchmark::kMicrosecond);

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheLevel().ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PathSearch(benchmark::State& state) {
    if (!TheLevel().ready) state.SkipWithError("no OpenGL view");
    std::size_t i = 0;
    bool found = true;
    for (auto _ : state) {
        const CellPair& p = kReachable[i++ % std::size(kReachable)];
        vxv::Point3i s = p.from;
        found = found && vxv::PathSearch(s, p.to, false, -1);
    }
    if (!found) state.SkipWithError("a reachable goal was not found");
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMicrosecond);

void BM_PathSearchUnreachable(benchmark::State& state) {
    if (!TheLevel().ready) state.SkipWithError("no OpenGL view");
    std::size_t i = 0;
    bool found = false;
    for (auto _ : state) {
        const CellPair& p = kUnreachable[i++ % std::size(kUnreachable)];
        vxv::Point3i s = p.from;
        found = found || vxv::PathSearch(s, p.to, false, -1);
    }
    if (found) state.SkipWithError("an unreachable goal was found");
}
BENCHMARK(BM_PathSearchUnreachable)->Unit(benchmark::kMicrosecond);

void BM_StandingFrame(benchmark::State& state) {
    if (!TheLevel().ready) state.SkipWithError("no OpenGL view");
    TheLevel().SetWalking(false);
    for (auto _ : state)
        if (TheLevel().ready) TheLevel().Step();
}
BENCHMARK(BM_StandingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WalkingFrame(benchmark::State& state) {
    if (!TheLevel().ready) state.SkipWithError("no OpenGL view");
    TheLevel().SetWalking(true);
    for (auto _ : state)
        if (TheLevel().ready) TheLevel().Step();
    TheLevel().SetWalking(false);
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxv::SetErrorBoxSink(
        [](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); });
    TheLevel();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "BM_PathSearch", "BM_StraightWalkTest");
    vxbench::PrintRatio(reporter, "BM_PathSearchUnreachable", "BM_StraightWalkTest");
    vxbench::PrintRatio(reporter, "BM_WalkingFrame/real_time", "BM_StandingFrame/real_time");
    for (const char* frame : {"BM_StandingFrame/real_time", "BM_WalkingFrame/real_time"})
        vxbench::PrintRatio(reporter, frame, "BM_BareFrame/real_time");
    benchmark::Shutdown();
    return 0;
}
