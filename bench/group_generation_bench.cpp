// One monster group generated from a table of 1,000 kinds (ten like-types of 100 kinds,
// levels rising within each) against one pass over the table summing the kinds'
// frequencies, the least any choice among the kinds costs. Prints both and the ratio.
#include "bench/ratio_reporter.hpp"
#include "client/data/game_tables.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The client's shared state (maze, groups, monster tables, rules data and party) is filled once by
// SetUpWorld, and both benchmarks then work on it. main generates the group once as a trial before
// anything is timed and ends with 1 if that fails. Each timed pass generates the same group at the
// same place again with no reset between passes, while the summing pass only reads the monster
// table.
constexpr int kLikeTypes = 10, kKindsPerType = 100, kGroup = 1;

void SetUpWorld() {
    vx::DungeonTables d;
    d.header.levelCount = 1;
    d.header.largestRows = d.header.largestColumns = 8;
    d.header.groupCount = 2;
    // Level and group are both numbered 1, so these arrays need two entries for index 1 to exist.
    // A larger kGroup would need larger sizes here, in groupCount and in SizeGroupTables.
    d.levels.resize(2);
    d.levels[1].rows = d.levels[1].columns = 8;
    d.levels[1].levelNumber = 1;
    vx::LayOutDungeonCells(d);
    d.groupDefinitions.resize(2);
    d.groupValues.assign(2, 30000);
    // One bit for each like-type: (1 << 10) - 1 is 1023, bits 0 to 9, matching the LikeType values
    // 0 to 9 given to the kinds below.
    vx::SetLikeTypeMask(d.groupDefinitions[kGroup], (1 << kLikeTypes) - 1);
    vx::SetDefinitionBaseLevel(d.groupDefinitions[kGroup], 25);
    vx::Maze().dungeon = d;
    vx::Maze().baseSet = vx::EmptyObjectSet(d.header);
    vx::Maze().playSet = vx::NewWorldPlaySet(d.header);
    vx::SizeGroupTables(vx::Groups(), 2);

    auto& monsters = vx::Tables().monsters;
    std::vector<std::int16_t> types;
    for (int t = 0; t < kLikeTypes; ++t)
        for (int i = 0; i < kKindsPerType; ++i) {
            vx::MonsterRecord k;
            k.Name = "Kind " + std::to_string(t) + "-" + std::to_string(i);
            k.ID = static_cast<std::int16_t>(t * kKindsPerType + i + 1);
            k.LikeType = static_cast<std::int16_t>(t);
            // Two kinds share each level, so i from 0 to 99 gives levels 1 to 50 within a
            // like-type, on both sides of the group's base level of 25 (i = 48 and 49).
            k.EncounterLevel = static_cast<std::uint8_t>(1 + i / 2);
            k.Level = static_cast<std::int16_t>(1 + i / 2);
            // Frequencies cycle through 1 to 7: fourteen full cycles of 28, then 1 and 2, make 395
            // for a like-type and 3,950 for the table.
            k.Frequency = static_cast<std::int16_t>(1 + i % 7);
            k.SubGroups = 3;
            k.GroupSize = 4;
            k.BaseHits = 20;
            k.Alignment = 2;
            k.Power = 1;
            k.Family = static_cast<std::int16_t>(1 + i % 5);
            k.CompanionLikeType = static_cast<std::int16_t>(t);
            k.CompanionMode = 1;
            monsters.MonsterTable.push_back(vx::ToMonsterTableEntry(k));
            types.push_back(k.LikeType);
        }
    // Counted before the blank entry below is added, so the count is 1,000 while the table gains
    // 1,001 entries. It covers just the kinds added here, so it fits the indices only if the table
    // began empty.
    monsters.MonsterCount = static_cast<std::int16_t>(types.size());
    monsters.MonsterTable.emplace_back();
    vx::monSetupTypes(types, kLikeTypes, vx::RulesData().MonsterKindRange);

    auto& leader = vx::Party().Member(0);
    leader.MazeX = leader.MazeZ = leader.MazeLevel = 1;
    leader.MazeLevel = 5;
}

void BM_SumFrequencies(benchmark::State& state) {
    for (auto _ : state) {
        std::int64_t total = 0;
        for (int i = 0; i < vx::MonsterCount(); ++i)
            total += vx::MonsterKind(i).Frequency;
        // Keeps the sum in use; otherwise the compiler could drop the loop and the baseline would
        // time nothing.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SumFrequencies)->Unit(benchmark::kMicrosecond);

void BM_GenerateGroup(benchmark::State& state) {
    for (auto _ : state) {
        const bool made = vx::monGenerateMonsters(kGroup, {1, 1, 1});
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_GenerateGroup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SetUpWorld();
    // A benchmark of a refused generation would measure nothing.
    if (!vx::monGenerateMonsters(kGroup, {1, 1, 1}) || vx::GroupSlot(kGroup, 0).Count <= 0) {
        std::fprintf(stderr, "the group was not generated\n");
        return 1;
    }
    // The names given to PrintRatio must match the registered functions, without a suffix, since
    // neither benchmark asks for real time.
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "BM_GenerateGroup", "BM_SumFrequencies");
    benchmark::Shutdown();
    return 0;
}
