// Writes the seed inputs of the group state file fuzz target into a folder, made with the
// game's own writer: empty, blank and filled tables, and a server-owned read.
#include "client/monsters/group_records.hpp"
#include "tests/fuzz/group_state_fuzz.hpp"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The folder must already exist, as the stream does not create it; a seed of the same name is
// replaced whole.
void WriteSeed(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

vx::MonsterGroupState Filled(std::int32_t groups) {
    vx::MonsterGroupState state;
    vx::SizeGroupTables(state, groups);
    // Stops one short of the end, so the last entry stays as SizeGroupTables left it; adding to i
    // instead of subtracting from size() cannot wrap on an empty table.
    for (std::size_t i = 0; i + 1 < state.MonsInfoTable.size(); ++i) {
        vx::MonsInfo& m = state.MonsInfoTable[i];
        m = vx::BlankMonsInfo();
        // The differing remainders mix the values: entry 7 gets kind 2, count 3 and name level 1.
        // Kinds stay within 0 to 4, below the 5 that GroupStateInput gives by default.
        m.KindIndex = static_cast<std::int16_t>(i % 5);
        m.ShownKindIndex = m.KindIndex;
        m.Count = static_cast<std::int16_t>(i % 4);
        m.Hits = m.MaxHits = 12;
        m.LastTime = 40000.5f;
        m.NameLevel = static_cast<std::uint8_t>(i % 3);
    }
    for (vx::TreasureInfo& t : state.TreasureInfoTable) {
        t.ContainerKind = 2;
        t.Gold = 450000;
        t.TrapKind = 3;
        t.MagicLock = -1;
        t.ItemID = -1;
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Each count is below kMaxFuzzGroups + 1, so the target's remainder leaves it unchanged and it
    // matches the tables written here.
    for (const std::int32_t groups : {0, 1, 3, 8}) {
        vx::DungeonHeader header{2, 16, 16, groups};
        vx::MonsterGroupState blank;
        vx::SizeGroupTables(blank, groups);
        WriteSeed(folder, "blank_" + std::to_string(groups),
                  vxfuzz::GroupStateInput(groups, false, vx::BuildGroupStateData(blank, header)));
        WriteSeed(folder, "filled_" + std::to_string(groups),
                  vxfuzz::GroupStateInput(groups, false, vx::BuildGroupStateData(Filled(groups), header)));
    }
    // Sharing shows only in the input's third byte, 11 here instead of 10.
    const vx::DungeonHeader three{1, 8, 8, 3};
    WriteSeed(folder, "shared_3",
              vxfuzz::GroupStateInput(3, true, vx::BuildGroupStateData(Filled(3), three)));
    return 0;
}
