/*
 * Prices a companion from its kind's base price, the store's stock of that kind and alignment, and
 * the companion's own levels. A larger stock lowers the buying, selling and identifying prices;
 * binding ignores stock and goes by the kind's level and the present bind level. Each price runs
 * inside Priced, which turns an error into a report and the answer 0, so a caller has to read a
 * buying price of 0 as no price at all.
 */
#include "client/city/companion_prices.hpp"

#include <algorithm>
#include <cmath>

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/monsters/companion_base_price.hpp"
#include "client/rules/monster_record.hpp"

namespace vx::companion_store {
namespace {

constexpr const char* kModule = "frmCityConfinement";

double BasePrice(std::int16_t kind) {
    return vb::CurToDouble(modBaseCompCost(kind));
}

template <class Result, class Step> Result Priced(const char* procedure, Step&& step) {
    return AnswerOrReport(kModule, procedure, Result{0}, std::forward<Step>(step));
}

} // namespace

std::int32_t modItemCost(std::int16_t alignment, std::int16_t kind) {
    return Priced<std::int32_t>("modItemCost", [&] {
        const double base = std::max(BasePrice(kind), 10.0);
        // The count is capped at 10 so that a large stock stops lowering the price, and its
        // logarithm makes each further companion matter less. With a base of 1000, one held gives
        // 1500 / 1.15 / 8.5, or 153; ten or more give 1500 / 3.45 / 8.5, or 51.
        const int held = std::min<int>(StockCount(Tables().CompanionStoreStock, kind, alignment), 10);
        return vb::CLng(base * 1.5 / (vb::Log(held) + 1.15) / 8.5);
    });
}

std::int32_t modSellCompValue(std::int16_t slot) {
    return Priced<std::int32_t>("modSellCompValue", [&] {
        const CompanionEntry& companion = ActiveCompanionSlot(slot);
        const double base = BasePrice(companion.MonsterType);
        // The count itself divides here, not its logarithm as in the purchase price.
        const int held =
            SaleStockCount(Tables().CompanionStoreStock, companion.MonsterType, companion.Alignment);
        // The identification level plus 1 divides the value, so each level makes the companion
        // worth less. Base 1000, one counted and level 0 give 900 / 2.15 / 11.5, or 36; level 1
        // gives 18.
        const std::int32_t value =
            vb::CLng(vb::Div(base * 0.9 / (held + 1.15), companion.IDLevel + 1.0) / 11.5);
        return std::max(value, 0);
    });
}

std::int32_t modIDCompCost(std::int16_t slot) {
    return Priced<std::int32_t>("modIDCompCost", [&] {
        const CompanionEntry& companion = ActiveCompanionSlot(slot);
        const double base = BasePrice(companion.MonsterType);
        const int held = std::min<int>(
            StockCount(Tables().CompanionStoreStock, companion.MonsterType, companion.Alignment), 9);
        // Half the count plus 1 keeps the divisor above zero with nothing in stock. The result is
        // rounded here and again after halving, with halves going to the even number: base 1000,
        // one held and level 0 give 592.6, so 593, then 296.5, so 296.
        const std::int32_t step =
            vb::CLng(vb::Div(base * 0.8 / ((held / 2.0 + 1) * 0.9), companion.IDLevel + 1.0));
        return std::max(vb::CLng(step / 2.0), 0);
    });
}

vb::Currency modBindCompCost(std::int16_t slot) {
    return Priced<vb::Currency>("modBindCompCost", [&] {
        const CompanionEntry& companion = ActiveCompanionSlot(slot);
        const std::int16_t bind = companion.BindLevel;
        const std::int16_t level = MonsterKind(companion.MonsterType).Level;
        // The step factor falls again near the top: levels 9, 10 and 11 give 3, 2 and 1.
        std::int16_t factor = 18;
        if (bind >= 0) {
            factor = vb::IntAdd(bind, 4);
            if (factor > 12) factor = vb::IntSub(12, bind);
        }
        constexpr vb::Currency kRate = 123000; // 12.3
        // The bind level is itself a factor, so an unbound companion (level 0) costs nothing. Kind
        // level 10 at bind level 6 gives 12.3 x 10 x 10 x 6 = 7380, a quarter of which is 1845. A
        // negative bind level makes the product negative, which fabs undoes.
        const vb::Currency price = kRate * level * factor * bind;
        return vb::CCur(std::fabs(vb::CurToDouble(price) / 4));
    });
}

int NextBindLevel(int bindLevel) {
    if (bindLevel <= 0) return 6;
    if (bindLevel >= 12) return -1;
    // The last step is cut short: 6 goes to 10, and 10 goes to 12 rather than 14.
    return std::min(bindLevel + 4, 12);
}

} // namespace vx::companion_store
