/*
 * Turns a kind's list price into what the store asks or pays, from the stock count and the state
 * of the character's item. Buying divides by a logarithm of the stock, selling and identifying by
 * terms that grow evenly with it, and uncursing is a fixed multiple. A price that cannot be worked
 * out is 0, so a buying or selling result that rounds to 0 is lifted to 1.
 */
#include "client/city/store_prices.hpp"

#include <cmath>
#include <cstdlib>

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::item_store {
namespace {

constexpr const char* kModule = "frmCityStore";

// Every price is computed in double precision from the kind's price taken whole.
double PriceOf(const ItemRecord& kind) {
    return static_cast<double>(kind.Price);
}

std::int16_t AbsInteger(std::int16_t v) {
    // -32768 has no positive 16-bit counterpart, so the negation goes through the VB Integer
    // helper.
    return v < 0 ? vb::IntSub(0, v) : v;
}

template <class Step> std::int32_t Priced(const char* procedure, Step&& step) {
    return AnswerOrReport(kModule, procedure, std::int32_t{0}, std::forward<Step>(step));
}

} // namespace

bool IsChargedClass(int itemClass) {
    return itemClass >= 23 && itemClass <= 31 && itemClass != 29;
}

std::int32_t modItemCost(std::int16_t alignment, std::int16_t item) {
    return Priced("modItemCost", [&] {
        const ItemRecord& kind = ItemKind(item);
        const double price = PriceOf(kind);
        std::int32_t cost = 0;
        if (kind.Level <= 1) {
            cost = kind.Price;
        } else {
            // One less than the stock, at most 9: a stock of 1 gives 0, while a stock of 0 would
            // lead to Log(0).
            int held = StockCount(Tables().StoreStock, item, alignment) - 1;
            if (held > 9) held = 9;
            // Charges are compared with the table's first kind, whatever kind is priced.
            const std::int16_t spread =
                vb::IntAdd(AbsInteger(vb::IntSub(kind.Charges, ItemKind(0).Charges)), 1);
            const float chargeFactor = static_cast<float>(vb::Log(spread));
            const double demand = vb::Log(held + 1);
            // Price 1000, stock 1 and no charge difference give 1500 / 1.15, rounded to 1304; a
            // stock of 10 or more gives 434.
            cost = vb::CLng(price * 1.5 / (demand + 1.15) - price * 0.05 * chargeFactor);
        }
        return cost == 0 ? 1 : cost;
    });
}

std::int32_t modSellItemValue(std::int16_t slot) {
    std::int32_t value = 0;
    RetryOrReportWith(
        std::string(kModule) + ":modSellItemValue",
        [](const vb::RuntimeError& err) { ReportRuntimeError(err, kModule, "modSellItemValue"); },
        [&] {
            value = 0;
            if (slot == -1) return;
            const InventoryEntry& entry = ActiveInventorySlot(slot);
            const ItemRecord& kind = ItemKind(entry.TableIndex);
            double worth = PriceOf(kind);
            if (kind.Cursed >= 1 && entry.Equipped == 1) worth = 0;
            const int held = SaleStockCount(Tables().StoreStock, entry.TableIndex, entry.Alignment);
            int level = entry.IDLevel;
            std::int16_t charges = entry.Charges;
            float deduction = 1;
            if (kind.Charges > 0 && IsChargedClass(kind.Class)) {
                deduction = 5;
                // A combined item is valued as one full item; the surplus stays with its owner.
                if (charges > kind.Charges) charges = kind.Charges;
            }
            // A full item gives Log(1) = 0 and loses nothing. With 4 of 10 charges left in a
            // charged class, 5 * Log(7) is about 9.73, and a value of 400 drops to 205 below.
            deduction = static_cast<float>(
                deduction * vb::Log(vb::IntAdd(AbsInteger(vb::IntSub(charges, kind.Charges)), 1)));
            if (level <= 0 && kind.Cursed != 0) return;
            if (level < 0) level = 0;
            // Price 1000 with 1 counted in stock gives 419 at IDLevel 0 and 209 at IDLevel 1.
            std::int32_t v = vb::CLng(vb::Div(vb::Div(worth * 0.9, held + 1.15), level + 1.0));
            // The deduction can exceed the value; its size is what counts then.
            v = vb::CLng(std::fabs(v - deduction * (0.05 * v)));
            value = v == 0 ? 1 : v;
        });
    return value;
}

std::int32_t modIDItemCost(std::int16_t slot) {
    return Priced("modIDItemCost", [&] {
        const InventoryEntry& entry = ActiveInventorySlot(slot);
        const ItemRecord& kind = ItemKind(entry.TableIndex);
        int held = StockCount(Tables().StoreStock, entry.TableIndex, entry.Alignment);
        if (held > 9) held = 9;
        // At IDLevel 0, price 1000 gives 256 with none in stock and 46 with 9 or more.
        const double step = vb::Div(PriceOf(kind) * 0.23, (held / 2.0 + 1) * 0.9);
        return vb::CLng(std::fabs(vb::Div(step, entry.IDLevel + 1.0)));
    });
}

std::int32_t modUncurseItemCost(std::int16_t item) {
    // 0.8 / 0.5 is 1.6, so a kind priced 1000 costs 1600; the stock plays no part.
    return Priced("modUncurseItemCost",
                  [&] { return vb::CLng(std::fabs(PriceOf(ItemKind(item)) * 0.8 / 0.5)); });
}

} // namespace vx::item_store
