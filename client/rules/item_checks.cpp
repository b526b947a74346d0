/*
 * Decides whether a member may use an item kind by running a chain of tests that stops at the
 * first refusal text. qvcharCheckItem turns that text into a yes or no and can log it, while a
 * runtime error counts as a no. The tests read the member's record and the item tables but change
 * neither.
 */
#include "client/rules/item_checks.hpp"

#include <string>

#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

// The first failing test's refusal, empty when the item may be used.
std::string Refusal(int index, int tableIndex, bool alreadyInUse) {
    const auto& c = Party().Member(index);
    const auto& item = ItemKind(tableIndex);
    const int general = GeneralClassOf(item.Class);
    if (!alreadyInUse) {
        // With one hand in use, a two-handed item makes 3 and is refused.
        if (vb::IntAdd(c.HandsInUse, item.Hands) > 2) return "No Free Hands!";
        const int most = GeneralClassMaxEquipped(general);
        // A maximum of 0 or below means no limit, and the per-class count is then not read at all.
        if (most > 0) {
            if (general < 0 || general >= static_cast<int>(c.EquippedByClass.size()))
                vb::Raise(vb::ErrSubscript);
            if (c.EquippedByClass[static_cast<std::size_t>(general)] == most) return "Using too Many!";
        }
    }
    const int guilds = GuildCount();
    const auto levelIn = [&c](int g) {
        if (g < 0 || g >= kGuildSlots) vb::Raise(vb::ErrSubscript);
        return c.Guilds[static_cast<std::size_t>(g)].Level;
    };
    // With ClassRestricted 0, one joined guild in the mask is enough; with any other value the
    // current guild itself must be in it.
    if (item.ClassRestricted == 0) {
        bool allowed = false;
        for (int g = 0; g < guilds && !allowed; ++g)
            allowed = MaskBitSet(item.GuildMask, g) && levelIn(g) > 0;
        if (!allowed) return "Your currently joined guilds cannot use this item!";
    } else if (!MaskBitSet(item.GuildMask, c.CurrentGuild)) {
        return "Your current guild cannot use this item!";
    }
    // Only -1 ties the level test to the current guild. Other values accept any guild in the mask
    // whose level is high enough.
    if (item.ClassRestricted == -1) {
        if (levelIn(c.CurrentGuild) < GetItemGuildLevel(tableIndex, c.CurrentGuild))
            return "Your guild level is too low to use item!";
    } else {
        bool qualified = false;
        // The test for at least level 1 keeps out a guild the member has not joined when the
        // item's required level there is 0.
        for (int g = 0; g < guilds && !qualified; ++g)
            qualified = MaskBitSet(item.GuildMask, g) && levelIn(g) >= 1 &&
                        levelIn(g) >= GetItemGuildLevel(tableIndex, g);
        if (!qualified) return "All guild levels too low to use item!";
    }
    // Modifiers count: an attribute of 14 with a modifier of 2 meets a requirement of 16 but not
    // 17.
    for (std::size_t i = 0; i <= 5; ++i)
        if (vb::IntAdd(c.Attributes[i], c.AttributeModifiers[i]) < item.StatRequirements[i])
            return "One or more stats are too low!";
    return {};
}

} // namespace

bool MaskBitSet(std::int32_t mask, int bit) {
    // Must come before the shift, which is undefined in C++ for a negative count or one of 32 and
    // above.
    if (bit < 0 || bit > 31) return false;
    return ((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0;
}

bool qvcharCheckItem(int index, int tableIndex, bool showReasons, bool alreadyInUse) {
    try {
        const std::string refusal = Refusal(index, tableIndex, alreadyInUse);
        if (refusal.empty()) return true;
        if (showReasons) LogMessage(refusal);
        return false;
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, "QVMainModule", "qvcharCheckItem");
        return false;
    }
}

bool qvcharIsNotGuildCoded(int tableIndex) {
    try {
        if (tableIndex <= 0) return false;
        const int use = ItemKind(tableIndex).UseCode;
        // Guild-issued codes start at 500, one for each guild: with 12 guilds, 500 to 511 answer
        // false, while 499 and 512 answer true.
        return use > 499 + GuildCount() || use < 500;
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

} // namespace vx
