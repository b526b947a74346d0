/*
 * Switches a member's paralysis on or off and turns dealt damage into experience. The paralysis
 * change runs inside RunReported, and its result stays empty unless the change and the refresh
 * both went through; the experience path has no such guard, so its errors pass to the caller.
 */
#include "client/monsters/paralysis_and_experience.hpp"

#include <algorithm>
#include <cmath>

#include "client/foundation/error_report.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {
constexpr std::size_t kParalyzed = 2;
constexpr int kAttackDefenceLine = 8;
} // namespace

std::optional<bool> monParalyzeCharacter(int member, std::int32_t mode, int strength) {
    std::optional<bool> result;
    RunReported("modVEXMORMonsters", "monParalyzeCharacter", [&] {
        const float state = Party().Member(member).Conditions[kParalyzed];
        if (mode == kParalyze) {
            if (state != 0) return;
            // qvcharSetAD is called while the condition still has its old value, both on the way
            // in and on the way out; keep that order.
            qvcharSetAD(member, 1);
            Party().Member(member).Conditions[kParalyzed] = static_cast<float>(strength);
        } else if (mode == kEndParalysis) {
            if (state == 0) return;
            qvcharSetAD(member, 2);
            Party().Member(member).Conditions[kParalyzed] = 0;
        }
        MainPanes().RefreshStats(false, kAttackDefenceLine);
        result = true;
    });
    return result;
}

// Damage 1 against monster level 10 with factor 1 and guild level 0 gives 0.83 * 6 * 2, about
// 9.97, so 10; guild level 333 doubles the divisor and leaves 5. Zero damage must leave early
// because its logarithm does not exist.
std::int32_t DamageExperience(int damage, int monsterLevel, int guildLevel, float factor) {
    if (damage <= 0) return 0;
    const double d = damage;
    const float divisor = static_cast<float>(guildLevel / 999.0 * 3 + 1);
    const double amount = (0.9 - vb::Log(d + 1) / 10) * d * (monsterLevel / 10.0 + 5) *
                          (2 - vb::Log(d) / 10) * factor / divisor;
    // The first factor turns negative for damage above about 8100: such a blow earns
    // nothing rather than taking experience away.
    return std::max<std::int32_t>(0, vb::CLng(amount));
}

void monAwardDamageExperience(int member, int damage, int kind, float factor) {
    if (damage <= 0) return;
    const CharacterRecord& c = Party().Member(member);
    if (c.CurrentGuild < 0 || c.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    std::int32_t experience = DamageExperience(
        damage, MonsterKind(kind).Level, c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level, factor);
    if (experience > 0) qvcharAddExperience(member, experience);
}

} // namespace vx
