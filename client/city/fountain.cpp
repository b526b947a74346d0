/*
 * Prices and carries out healing for the active character. The price is a rounded share of what is
 * missing, first in hit points and then in spell points; modPayToHeal asks the player, takes the
 * payment and only then fills both up and redraws their two lines.
 */
#include "client/city/fountain.hpp"

#include <string>

#include "client/city/store_stock.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kHitsLine = 7, kSpellPointsLine = 5;

void RefreshLine(int part) {
    MainPanes().RefreshStats(true, part);
}

} // namespace

// With 50 of 100 hits and 5 of 10 spell points, the hit share is 50 / 3.23, rounded to 15, and the
// spell share 50 / 25.31, or 1.98. Their sum rounds to 17, and 17 x 17.43 gives 296. Small losses
// round away: 99 of 100 hits with full spell points costs 0 and counts as nothing to heal.
std::int32_t HealingPrice(int hits, int maxHits, int spellPoints, int maxSpellPoints) {
    const std::int32_t hitShare = vb::CLng(vb::Div(100 - vb::Div(hits, maxHits) * 100, 3.23));
    // A character without spell points has none to replenish: 0 / 0 would end the healing in an
    // overflow error for every fighter at the fountain.
    const double spellShare =
        maxSpellPoints <= 0 ? 0.0 : vb::Div(100 - vb::Div(spellPoints, maxSpellPoints) * 100, 25.31);
    const std::int32_t share = vb::CLng(spellShare + hitShare);
    return vb::CLng(share * 17.43);
}

bool modPayToHeal() {
    bool asked = false;
    RunReported("frmCityMain", "modPayToHeal", [&] {
        CharacterRecord& c = ActiveCharacterRecord();
        const std::int16_t maxSpellPoints = qvcharBaseValue(c);
        const std::int32_t price = HealingPrice(c.Hits, c.MaxHits, c.SpellPoints, maxSpellPoints);
        if (price <= 0) {
            LogMessage("No need to heal!");
            return;
        }
        // Set before the question, so a refusal or a short purse still counts as asked.
        asked = true;
        const std::string question =
            "Cost to heal and replenish will be " + std::to_string(price) + ".  Do you wish to pay?";
        if (AskMessageBox(question, kYesNo, "Pay for Healing") != kYes) return;
        // The purchase has to succeed before hits and spell points change, or a character who
        // cannot pay would be healed for nothing.
        if (!qvcharBuy(price)) {
            AskMessageBox("Not enough gold!", kOkOnly, "Pay for Healing");
            return;
        }
        c.Hits = c.MaxHits;
        c.SpellPoints = maxSpellPoints;
        RefreshLine(kHitsLine);
        RefreshLine(kSpellPointsLine);
    });
    return asked;
}

} // namespace vx
