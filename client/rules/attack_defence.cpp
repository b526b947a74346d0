#include "client/rules/attack_defence.hpp"

#include <algorithm>
#include <cstdlib>

#include "client/foundation/game_state.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule";

void AddToBoth(CharacterRecord& c, double amount) {
    c.Attack = vb::CSng(c.Attack + amount);
    c.Defence = vb::CSng(c.Defence + amount);
}

// Attributes above or below their neutral band, in the fixed order of the terms.
void AddAttributeTerms(CharacterRecord& c) {
    const auto s = [&c](std::size_t i) { return vb::IntAdd(c.Attributes[i], c.AttributeModifiers[i]); };
    if (s(0) > 12) AddToBoth(c, 2 * (s(0) - 12));
    if (s(1) > 14) AddToBoth(c, s(1) - 14);
    if (s(2) > 14) AddToBoth(c, s(2) - 14);
    if (s(5) > 12) AddToBoth(c, 2 * (s(5) - 12));
    if (s(0) < 8) AddToBoth(c, -2 * (8 - s(0)));
    if (s(1) < 8) AddToBoth(c, -(8 - s(1)));
    if (s(2) < 8) AddToBoth(c, -(8 - s(2)));
    if (s(5) < 8) AddToBoth(c, -2 * (8 - s(5)));
}

// An item counts in full for its own alignment or none, by half (halves to even) for a
// neighbouring one and reversed for the opposite one.
void AddEquipmentTerms(CharacterRecord& c) {
    for (int slot = 0; slot < kUsableSlots; ++slot) {
        const auto& entry = c.Inventory[static_cast<std::size_t>(slot)];
        if (entry.Equipped != 1) continue;
        const auto& item = ItemKind(entry.TableIndex);
        const int mark = entry.Alignment;
        const int alignment = c.Alignment;
        if (mark == alignment + 1 || mark <= 0) {
            c.Attack = vb::CSng(c.Attack + item.AttackBonus);
            c.Defence = vb::CSng(c.Defence + item.DefenceBonus);
        } else if (std::abs(alignment - (mark - 1)) == 1) {
            c.Attack = vb::CSng(c.Attack + vb::CInt(item.AttackBonus / 2.0));
            c.Defence = vb::CSng(c.Defence + vb::CInt(item.DefenceBonus / 2.0));
        } else {
            c.Attack = vb::CSng(c.Attack - item.AttackBonus);
            c.Defence = vb::CSng(c.Defence - item.DefenceBonus);
        }
    }
}

// The largest grant of any guild, attack and defence apart; negative grants never count.
void AddGuildTerms(CharacterRecord& c) {
    float attack = 0;
    float defence = 0;
    for (int g = 0; g < GuildCount(); ++g) {
        if (g >= kGuildSlots) vb::Raise(vb::ErrSubscript);
        const auto& entry = c.Guilds[static_cast<std::size_t>(g)];
        if (entry.GuildAttack > attack) attack = entry.GuildAttack;
        if (entry.GuildDefence > defence) defence = entry.GuildDefence;
    }
    c.Attack = vb::CSng(static_cast<double>(c.Attack) + attack);
    c.Defence = vb::CSng(static_cast<double>(c.Defence) + defence);
}

} // namespace

bool& SetADBusy() {
    static bool busy = false;
    return busy;
}

namespace {
// A call ended by an error before it clears its flag leaves it set; a fresh run has none.
void ClearSetADBusy() {
    SetADBusy() = false;
}
} // namespace
VX_GAME_STATE_PART(Session, Rules, "attack and defence busy flag", ClearSetADBusy)

bool qvcharSetAD(int index, int mode) {
    if (SetADBusy()) return false;
    SetADBusy() = true;
    bool done = false;
    try {
        auto& c = Party().Member(index);
        c.Attack = 0;
        c.Defence = 0;
        if (mode == kAttributesOnly || mode == kFullRatings) AddAttributeTerms(c);
        if (mode != kAttributesOnly) {
            AddEquipmentTerms(c);
            AddGuildTerms(c);
            AddToBoth(c, 10);
        }
        done = true;
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharSetAD");
    }
    SetADBusy() = false;
    return done;
}

std::int16_t qvcharGetNextADLevel(int guild, int level) {
    try {
        const auto& g = GuildRow(guild);
        float v = 0;
        if (level > g.ADGrowthLevel) {
            v = g.ADGrowthLevel;
            const double e = guild == 0 ? 3 : 0;
            // A Single loop counter: at most level - growth level + 1 passes.
            for (float x = g.ADGrowthLevel; x <= static_cast<float>(level); x += 1) {
                const double t = vb::CInt(vb::Div(g.ADGrowthLevel / 2.0 + v / 18.0, e + g.ADInterval));
                v = vb::CSng(v + t);
                if (v > level) break;
            }
            if (v == g.ADGrowthLevel) v = vb::CSng(level + 1.0);
        }
        if (level > g.ADLastLevel) v = vb::CSng(v * 1.1);
        return vb::CInt(v);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetNextADLevel");
        return 0;
    }
}

} // namespace vx
