// Every handler of the server's messages over any payload: the input's bytes are the
// payload's 16-bit units, handed to the dispatch table both as they are and checked and
// scrambled through the whole receive step. The game state is reset for every input, with
// small tables and a few known users so that the handlers reach past their look-ups. A
// handler either applies a message or refuses it; it never grows a table it fills by index.
#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_tables.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Answers go nowhere; a message box answers OK at once.
class QuietLink : public vx::ServerLink {
  public:
    void Send(vx::MessageCode, const std::vector<vx::MessageField>&) override {}
};

void PrepareState() {
    vx::ResetGameState();
    auto& tables = vx::Tables();
    tables.StoreStock.assign(8, vx::StoreStockEntry{});
    tables.CompanionStoreStock.assign(8, vx::StoreStockEntry{});
    tables.spells.SpellCount = 4;
    tables.spells.SpellTable.assign(5, vx::SpellTableEntry{});
    vx::RulesData().GuildTable.assign(16, vx::GuildRecord{});
    for (const char* key : {"1", "2", "7"})
        vx::GameUsersData().users[key] = vx::clsUserInfo{};
    vx::NetState().mpClientState = vx::kLoggedIn;
    vx::Flags().InGame = true;
}

void CheckSizes() {
    const auto& tables = vx::Tables();
    if (tables.StoreStock.size() != 8 || tables.CompanionStoreStock.size() != 8 ||
        tables.spells.SpellTable.size() != 5)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietLink link;
    static vx::ScopedService<vx::ServerLink> linkSlot(link);
    std::u16string payload;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        payload.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    PrepareState();
    vx::DispatchServerMessage(payload);
    CheckSizes();

    PrepareState();
    std::u16string unit = payload;
    if (!vx::MangleMessage(unit)) std::abort();
    if (vx::ProcessMessageFromServer(unit) != -1) std::abort();
    CheckSizes();
    return 0;
}
