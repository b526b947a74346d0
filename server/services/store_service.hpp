// The shared item store and companion store (code 29): every connected player buys from and
// sells to the server's one stock of each. A stock list answers the asker alone; a trade
// changes one count of one entry and the entry as it then is goes to every player, the trader
// last. A trade is checked whole before anything changes: a stock index from 1 inside both the
// stock table and its kind table, a variant 0 to 3, a quantity of 1, and a purchase only from
// a count above 0 (two players may race for the last piece). A refused trade is answered
// (29, 2) to the trader and changes and records nothing.
#pragma once

#include "server/net/client_dispatch.hpp"

#include "client/foundation/service_slot.hpp"

#include <cstdint>

namespace vx::server {

// The most the item store holds of one variant; a sale beyond it leaves the count.
inline constexpr std::int16_t kMostItemsHeld = 9;

// The administrator's data manager, refreshed after every trade while it is open.
class DataManagerWindow {
  public:
    virtual ~DataManagerWindow() = default;
    // UpdateStore: 0 the item store, 1 the companion store.
    virtual void UpdateStore(int /*kind*/) {}
};

void ProcessStoreMessage(ClientMessage& message);
void InstallStoreHandler();

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::DataManagerWindow);
} // namespace vx
