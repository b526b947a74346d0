// The item store's shared stock state: when the stock table last changed and whether that
// change completed it. The store screen writes the time when it asks the server for the
// stock; the client's store message handler writes both as the answer comes in.
#pragma once

namespace vx {

struct ItemStoreStockState {
    float StoreStockTime = 0.0f;     // seconds since midnight; 0 until a request or answer
    bool StoreStockComplete = false; // the last change completed the stock
};

ItemStoreStockState& ItemStoreStock();

} // namespace vx
