// A seer request on the server over the default dungeon and monster kinds, the kind standing in
// the last group slot and its group's first cell the last any group has in the maze, against
// one plain pass over the maze's cells: what a request would cost if it walked the maze. Prints
// both and the ratio.
#include "bench/ratio_reporter.hpp"
#include "server/dungeon/seer_service.hpp"
#include "tools/generator/dungeon_writer.hpp"
#include "tools/generator/monster_kinds.hpp"

#include "client/data/game_tables.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

std::int16_t gKindId = 0;

// The group whose first cell comes last, and the kind placed in its last slot.
bool SetUpWorld() {
    vx::Maze().dungeon = vx::generator::BuildStarterDungeon().dungeon;
    vx::Tables().monsters = vx::generator::BuildStarterMonsters();
    const int groups = vx::GroupCount();
    vx::SizeGroupTables(vx::Groups(), groups);
    for (auto& slot : vx::Groups().MonsInfoTable)
        slot.KindIndex = -1;
    vx::server::BuildSeerIndex();
    int last = -1;
    vx::server::SeerPlace latest;
    for (int g = 0; g < groups; ++g) {
        const auto place = vx::server::FirstCellOfGroup(g);
        if (!place) continue;
        const auto later = [](const vx::server::SeerPlace& a, const vx::server::SeerPlace& b) {
            if (a.level != b.level) return a.level > b.level;
            if (a.column != b.column) return a.column > b.column;
            return a.row > b.row;
        };
        if (last < 0 || later(*place, latest)) {
            last = g;
            latest = *place;
        }
    }
    if (last < 0 || vx::MonsterCount() == 0) return false;
    const int kind = vx::MonsterCount() - 1;
    gKindId = vx::MonsterKind(kind).ID;
    vx::GroupSlot(last, 3).KindIndex = static_cast<std::int16_t>(kind);
    std::printf("%d groups, %zu cells; the kind's group %d begins at %d,%d,%d\n", groups,
                vx::Maze().dungeon.cells.size(), last, latest.column, latest.row, latest.level);
    return vx::server::SeerAnswer(gKindId) == latest;
}

void BM_PassOverCells(benchmark::State& state) {
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const vx::DungeonCell& cell : vx::Maze().dungeon.cells)
            total += cell.words[vx::WordGroup];
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PassOverCells)->Unit(benchmark::kMicrosecond);

void BM_SeerRequest(benchmark::State& state) {
    for (auto _ : state) {
        const auto place = vx::server::SeerAnswer(gKindId);
        benchmark::DoNotOptimize(place);
    }
}
BENCHMARK(BM_SeerRequest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A benchmark of a request that finds nothing would measure the short way out.
    if (!SetUpWorld()) {
        std::fprintf(stderr, "the seer does not find the kind's group\n");
        return 1;
    }
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "BM_SeerRequest", "BM_PassOverCells");
    benchmark::Shutdown();
    return 0;
}
