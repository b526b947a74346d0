// The multiplayer watch's tick with 15 other users: each user's change list and move taken
// through the dispatcher and applied to its figure on a counting renderer, and the player's
// own change list built and sent; against a plain split of the same messages, in the same
// run; prints the ratio.
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/net/user_info.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_state.hpp"

#include "bench/bench_messages.hpp"
#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vx::MessageField;

// Each tick holds two messages per user, so 30 payloads go through the dispatcher in one timed
// pass.
constexpr int kOthers = 15;

// A renderer that hands out figures and counts what is asked of them.
class CountingRenderer : public vx::RendererObjectExports {
  public:
    // Handles start at 1, so the first figure added gets 1 rather than 0; adding a figure does not
    // raise the call count.
    std::uint32_t next = 1;
    std::size_t calls = 0;
    // The overrides that change or remove a figure all end here, so each answers 1 whatever handle
    // it is given.
    int Count() {
        ++calls;
        return 1;
    }
    std::uint32_t VXVAddObject(const vxv::Location&, std::uint32_t, float) override { return next++; }
    int VXVRemoveObject(std::uint32_t) override { return Count(); }
    int VXVSetObjectLocation(std::uint32_t, const vxv::Location&) override { return Count(); }
    int VXVMonsterWalk(std::uint32_t, const vxv::Location&) override { return Count(); }
    int VXVSetMonsterMode(std::uint32_t, int) override { return Count(); }
    int VXVSetObjectTextureOverride(std::int32_t, int) override { return Count(); }
};
class HeldDungeon : public vx::RendererBridge {
  public:
    bool DungeonRegistered() override { return true; }
};
class CountingLink : public vx::ServerLink {
  public:
    std::size_t sent = 0;
    void Send(vx::MessageCode, const std::vector<MessageField>&) override { ++sent; }
};

// Packs three 16-bit values low byte first, in the order x, z, level: Place(3, 2, 1) gives the
// bytes 03 00 02 00 01 00.
std::vector<std::uint8_t> Place(std::int16_t x, std::int16_t z, std::int16_t level) {
    std::vector<std::uint8_t> bytes;
    for (std::int16_t v : {x, z, level}) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Two ticks' messages: the users step east and back.
struct Watch {
    // These four are installed as services by address, so the Watch has to stay in place for as
    // long as messages are dispatched.
    CountingRenderer renderer;
    HeldDungeon bridge;
    CountingLink link;
    vx::NetUsersLink users;
    std::vector<std::u16string> ticks[2];
    int tick = 0;

    Watch() {
        // The reset comes first, so that the flags, tables and users set below are put on fresh
        // state.
        vx::ResetGameState();
        vx::InstallService<vx::RendererObjectExports>(&renderer);
        vx::InstallService<vx::RendererBridge>(&bridge);
        vx::NetState().mpClientState = vx::kLoggedIn;
        vx::InstallService<vx::ServerLink>(&link);
        vx::InstallService<vx::UsersLink>(&users);
        vx::Flags().Connected = true;
        vx::Flags().InGame = true;
        vx::SetRendererDataInstalled(true);
        vx::Maze().objectKinds.defHandles.assign(200, 7);
        vx::DungeonTables& d = vx::Maze().dungeon;
        d.header.levelCount = 1;
        d.header.largestRows = 20;
        d.header.largestColumns = 20;
        d.header.groupCount = 1;
        // Levels are indexed by their number: level 1 sits at index 1, and entry 0 stays at its
        // defaults.
        d.levels.resize(2);
        d.levels[1].rows = 20;
        d.levels[1].columns = 20;
        d.levels[1].levelNumber = 1;
        // The cells are laid out only once the level count, rows and columns above are filled in.
        vx::LayOutDungeonCells(d);
        std::vector<std::uint8_t> records;
        for (int u = 0; u < kOthers; ++u) {
            vx::UserRecord r;
            // Connection numbers run from 1 to 15; the tick messages below name the users by the
            // same numbers.
            r.ConnectionID = static_cast<std::int16_t>(u + 1);
            vx::AssignFixed(r.Name, "player" + std::to_string(u), 30);
            vx::AssignFixed(r.CharName, "Hero " + std::to_string(u), 30);
            r.LocationX = static_cast<std::int16_t>(u + 1);
            r.LocationZ = 1;
            r.LocationY = 1;
            r.Hits = 30;
            const auto image = vx::UserRecordBytes(r);
            // The record images lie back to back in one raw field, with their count sent as text
            // ahead of them.
            records.insert(records.end(), image.begin(), image.end());
        }
        const std::u16string list =
            vx::ServerMessageText(5, {MessageField::Text("5"), MessageField::Text(std::to_string(kOthers)),
                                      MessageField::Raw(records)});
        // The users must be listed before any tick names them; an unhandled list ends the run
        // instead of timing messages that do nothing.
        if (vx::DispatchServerMessage(list) != vx::DispatchResult::Handled) std::abort();
        for (int t = 0; t < 2; ++t)
            for (int u = 0; u < kOthers; ++u) {
                const std::string id = std::to_string(u + 1);
                // Every user's values differ between the ticks: "|7|20|19|5|21|0|15|0" in tick 0
                // and "|7|21|19|6|21|1|15|0" in tick 1.
                ticks[t].push_back(vx::ServerMessageText(
                    48, vx::TextFields({id, "|7|" + std::to_string(20 + t) + "|19|" + std::to_string(5 + t) +
                                                "|21|" + std::to_string(t) + "|15|0"})));
                // Users were listed at z 1, so tick 0 moves them to z 2 and tick 1 back to z 1;
                // even the first pass is a real move.
                ticks[t].push_back(vx::ServerMessageText(
                    5, {MessageField::Text("7"), MessageField::Text(id), MessageField::Text("11"),
                        MessageField::Raw(
                            Place(static_cast<std::int16_t>(u + 1), static_cast<std::int16_t>(2 - t), 1)),
                        MessageField::Text("2")}));
            }
    }
};

// Built at the first call and shared by both benchmarks, which call it ahead of their timed loops,
// so the setup is not measured.
Watch& TheWatch() {
    static Watch watch;
    return watch;
}

void WatchTick(benchmark::State& state) {
    Watch& watch = TheWatch();
    vx::CharacterRecord& own = vx::Party().Member(0);
    for (auto _ : state) {
        // The counter lives in the Watch because the library may run this function several times;
        // a local one would restart at 0 and could replay the tick just applied.
        const int t = watch.tick++ & 1;
        for (const auto& payload : watch.ticks[t])
            if (vx::DispatchServerMessage(payload) != vx::DispatchResult::Handled) std::abort();
        // Hits alternate between 10 and 11, so the player's own record differs from the previous
        // pass each time it is sent.
        own.Hits = static_cast<std::int16_t>(10 + t);
        vx::SendUserInfo();
    }
    benchmark::DoNotOptimize(watch.renderer.calls + watch.link.sent);
}
BENCHMARK(WatchTick)->Unit(benchmark::kMicrosecond);

void PlainSplit(benchmark::State& state) {
    Watch& watch = TheWatch();
    // A local counter is enough here, since splitting the payloads leaves the game state
    // untouched.
    int tick = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(vxbench::SplitFieldUnits(watch.ticks[tick++ & 1]));
}
BENCHMARK(PlainSplit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The two names must match the registered benchmark functions.
    return vxbench::RunAndPrintRatio(argc, argv, "WatchTick", "PlainSplit");
}
