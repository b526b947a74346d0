// The group state file's reader on any bytes. A file that reads must write back to data
// that reads as the same tables, and every sub-group and treasure image a server could
// send must be refused or checked without harm (the third input byte gives the number of
// loaded kinds).
#include "client/monsters/group_records.hpp"
#include "tests/fuzz/group_state_fuzz.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::int32_t groups = (data[0] | (data[1] << 8)) % (vxfuzz::kMaxFuzzGroups + 1);
    const bool shared = (data[2] & 1) != 0;
    const int kinds = data[2] >> 1;
    const std::span<const std::uint8_t> body(data + 3, size - 3);

    vx::MonsterGroupState state;
    try {
        vx::ParseGroupStateData(body, groups, shared, state);
    } catch (const vx::DataError&) {
        if (state.MonsInfoTable.size() != 1) std::abort(); // a refused file changes nothing
        return 0;
    }
    if (state.MonsInfoTable.size() != static_cast<std::size_t>(groups) * 4 + 1) std::abort();
    vx::DungeonHeader header;
    header.groupCount = groups;
    const auto written = vx::BuildGroupStateData(state, header);
    vx::MonsterGroupState again;
    vx::ParseGroupStateData(written, groups, false, again);
    // Compared as bytes: a Single read from the file may be a NaN, which equals nothing.
    if (vx::BuildGroupStateData(again, header) != written) std::abort();

    // The same bytes as the server's images of one sub-group and one treasure.
    for (std::size_t at = 0; at + vx::kMonsInfoImageSize <= body.size(); at += vx::kMonsInfoImageSize) {
        const vx::MonsInfo m =
            vx::CheckedServerMonsInfo(vx::MonsInfoFromImage(body.subspan(at, vx::kMonsInfoImageSize)), kinds);
        if (m.NameLevel > 2 || m.Count < 0 || m.Count > vx::kMaxSubGroupCount) std::abort();
    }
    if (body.size() >= vx::kTreasureInfoImageSize) {
        const vx::TreasureInfo t =
            vx::CheckedServerTreasureInfo(vx::TreasureInfoFromImage(body.first(vx::kTreasureInfoImageSize)));
        if (t.ContainerKind < 0 || t.ContainerKind > 2 || t.TrapKind < 0 || t.TrapKind > 17) std::abort();
    }
    return 0;
}
