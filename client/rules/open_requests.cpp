/*
 * Keeps the gold gifts, the item trade and the raises that wait for another player's answer, and
 * gives back what was held when they end without one. A raise joins the back of its list when sent
 * and leaves it by an answer, by age or because its player is gone. The two Forget functions share
 * one routine, which takes a player's key or null for everyone. All of this state lives in
 * Party().
 */
#include "client/rules/open_requests.hpp"

#include <algorithm>

#include "client/foundation/utilities.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

bool ToOrAll(const std::string& target, const std::string* key) {
    return key == nullptr || target == *key;
}

// Ends the requests to `key` (all when null).
void Forget(const std::string* key) {
    auto& party = Party();
    bool goldBack = false;
    auto& gifts = party.PendingGoldGifts;
    for (auto gift = gifts.begin(); gift != gifts.end();) {
        if (!ToOrAll(gift->target, key)) {
            ++gift;
            continue;
        }
        auto& leader = party.Member(0);
        // The amount is in whole gold, so it is scaled to Currency first: a gift of 50 adds
        // 500000. The erase comes after, so if the addition raises, the gift stays on the list.
        leader.Gold = vb::CurAdd(leader.Gold, static_cast<std::int64_t>(gift->amount) * vb::kCurrencyScale);
        goldBack = true;
        gift = gifts.erase(gift);
    }
    if (goldBack) LogMessage("A gift of gold got no answer; the gold is yours again.");
    if (party.TradeSlot >= 0 && ToOrAll(party.TradeTarget, key)) {
        party.TradeSlot = -1;
        party.TradeTarget.clear();
    }
    auto& raises = party.PendingRaises;
    // Ended raises leave the open list before any fee is paid back, so none of them can be
    // refunded a second time by a later call.
    std::vector<PartyState::RaiseRequest> ended;
    for (auto raise = raises.begin(); raise != raises.end();) {
        if (!ToOrAll(raise->target, key)) {
            ++raise;
            continue;
        }
        ended.push_back(*raise);
        raise = raises.erase(raise);
    }
    for (const auto& raise : ended)
        ReturnRaiseFee(raise);
    if (goldBack || !ended.empty()) MainPanes().RefreshStats(true, 10);
}

} // namespace

void RecordRaiseRequest(const std::string& target, int payer, std::int64_t gold, std::int64_t bank) {
    // The monotonic clock is used so that a change of the system time neither expires a raise
    // early nor keeps it open.
    Party().PendingRaises.push_back({target, payer, gold, bank, vb::MonotonicSeconds()});
}

std::optional<PartyState::RaiseRequest> TakeRaiseRequest(const std::string& responder) {
    auto& raises = Party().PendingRaises;
    // New raises go to the back, so the first match is the oldest; a second one to the same player
    // stays open.
    const auto found = std::find_if(raises.begin(), raises.end(),
                                    [&](const PartyState::RaiseRequest& r) { return r.target == responder; });
    if (found == raises.end()) return std::nullopt;
    PartyState::RaiseRequest taken = *found;
    raises.erase(found);
    return taken;
}

void ReturnRaiseFee(const PartyState::RaiseRequest& raise) {
    if (raise.gold == 0 && raise.bank == 0) return;
    auto& party = Party();
    // The payer may have left the party meanwhile: the first member takes the fee then.
    auto& payer = party.Member(raise.payer >= 0 && raise.payer <= party.UpperBound() ? raise.payer : 0);
    payer.Gold = vb::CurAdd(payer.Gold, raise.gold);
    payer.BankGold = vb::CurAdd(payer.BankGold, raise.bank);
    LogMessage("The morgue returned your fee of " +
               FormatNumberText(vb::CurAdd(raise.gold, raise.bank), false) + " gold.");
}

void ExpireRaiseRequests(double now) {
    auto& raises = Party().PendingRaises;
    std::vector<PartyState::RaiseRequest> ended;
    for (auto raise = raises.begin(); raise != raises.end();) {
        // The limit itself counts as too old: a raise sent at 100 is kept at 159.9 and closed at
        // 160. `now` has to come from the same clock as sentAt.
        if (now - raise->sentAt < kRaiseAnswerSeconds) {
            ++raise;
            continue;
        }
        ended.push_back(*raise);
        raise = raises.erase(raise);
    }
    for (const auto& raise : ended) {
        LogMessage("A Timeout occurred!  Try again!");
        ReturnRaiseFee(raise);
    }
    if (!ended.empty()) MainPanes().RefreshStats(true, 10);
}

void ForgetGiftsAndRaisesTo(const std::string& key) {
    try {
        Forget(&key);
    } catch (const std::exception&) {
        // Never raises: a departure or a disconnection goes on whatever happens here.
    }
}

void ForgetAllGiftsAndRaises() {
    try {
        Forget(nullptr);
    } catch (const std::exception&) {
        // As above.
    }
}

} // namespace vx
