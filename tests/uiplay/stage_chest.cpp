// Stage 4, on: in a nook of the first level's dens the party meets scavengers whose chest is
// always trapped, fights them with the fight key to the victory and has the thief open the chest
// with O; the trap is disarmed or goes off, as the view tells.
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxui {

namespace {

// The nook's mouth, and the first cell of the nook south of it.
constexpr Cell kMouth{7, 15};
constexpr Cell kNook{7, 14};
constexpr int kThief = 3; // Pip, who opens the chest
constexpr std::size_t kPoisonedCondition = 0;

// A line of the view's combat text after the last one that holds `after` holds `text`.
bool ViewSaysSince(const std::string& after, const std::string& text) {
    const auto lines = Player::CombatLines();
    std::size_t from = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(after) != std::string::npos) from = i;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return true;
    return false;
}

std::string Quoted(int member) {
    return "\"" + vb::RTrim(vx::Party().Member(member).Name) + "\"";
}

} // namespace

void StageTrappedChest(Player& p) {
    auto& party = vx::Party();
    const Spot start = Here();
    ASSERT_EQ(start.level, 1) << "the party is on the first level";
    int facing = start.facing;
    const std::string way = Way(start.column, start.row, kMouth.column, kMouth.row);
    ASSERT_FALSE(way.empty()) << "no way from " << Text(start) << " to the nook";
    Walk(p, facing, way);
    Walk(p, facing, "S");
    p.Play("into the nook");
    ASSERT_EQ(Here(), (Spot{kNook.column, kNook.row, 1, South}));
    const int group = party.Member(0).CellGroup;
    ASSERT_GT(group, 0) << "the nook is a group's area";
    ASSERT_GT(vx::monNumMonsters(group), 0) << "the nook's group was met on the way in";
    p.See("the group met", [] { return ViewHas("An Encounter!"); });
    const vx::MonsInfo lead = vx::GroupSlot(group, 0);
    ASSERT_GE(lead.KindIndex, 0);
    EXPECT_EQ(vb::RTrim(vx::MonsterKind(lead.KindIndex).Name), "Grubkin Scavenger");
    p.Shot("stage4_nook_met");

    // Round by round with the fight key until the view tells of the victory.
    Approach(p);
    p.Play("up to the scavengers");
    for (int round = 0; round < 30 && !ViewSaysSince("An Encounter!", "Victory!"); ++round) {
        if (LastLineSays("within attack range")) {
            Approach(p);
            p.Play("up to the scavengers");
        }
        OrderRound(p, 'F');
        PlayRound(p, "scavenger round " + std::to_string(round));
    }
    ASSERT_TRUE(ViewSaysSince("An Encounter!", "Victory!"))
        << vx::monNumMonsters(group) << " scavengers left";
    EXPECT_EQ(vx::monNumMonsters(group), 0);
    for (int m = 0; m <= party.UpperBound(); ++m)
        ASSERT_EQ(party.Member(m).DeathState, 0)
            << vb::Trim(party.Member(m).Name) << " fell to the scavengers";
    p.Shot("stage4_nook_victory");

    // The chest: the scavengers always trap it. Opened by the thief, the trap is either
    // disarmed or goes off on the party.
    const vx::TreasureInfo waiting = vx::GroupTreasure(group);
    ASSERT_GT(waiting.ContainerKind, 0) << "the scavengers left a container";
    ASSERT_GT(waiting.TrapKind, 0) << "the scavengers' container is trapped";
    ASSERT_LT(static_cast<std::size_t>(waiting.TrapKind), vx::TrapNames.size());
    const std::string trap(vx::TrapNames[static_cast<std::size_t>(waiting.TrapKind)]);
    std::vector<int> hitsBefore;
    std::vector<float> poisonBefore;
    for (int m = 0; m <= party.UpperBound(); ++m) {
        hitsBefore.push_back(party.Member(m).Hits);
        poisonBefore.push_back(party.Member(m).Conditions[kPoisonedCondition]);
    }
    const vx::TreasureInfo chest = OpenGroupChest(p, group);
    EXPECT_EQ(chest.TrapKind, waiting.TrapKind);
    p.Shot("stage4_trapped_chest");
    const bool disarmed = ViewSaysSince("Victory!", Quoted(kThief) + " disarmed a '" + trap + "' trap!");
    const bool sprung = ViewSaysSince("Victory!", "Opened Chest: " + trap + "!");
    EXPECT_TRUE(disarmed != sprung) << "the view tells the '" << trap << "' trap disarmed or sprung, once";
    if (sprung) {
        EXPECT_EQ(vx::GroupTreasure(group).TrapKind, 0) << "a trap that went off is spent";
    }
    int changed = 0;
    for (int m = 0; m <= party.UpperBound(); ++m) {
        const auto& member = party.Member(m);
        const auto i = static_cast<std::size_t>(m);
        const int lost = hitsBefore[i] - member.Hits;
        const bool poisoned = poisonBefore[i] <= 0 && member.Conditions[kPoisonedCondition] > 0;
        if (disarmed) {
            EXPECT_EQ(lost, 0) << vb::Trim(member.Name) << ": a disarmed trap hurts no one";
            EXPECT_FALSE(poisoned) << vb::Trim(member.Name);
            continue;
        }
        // A trap that went off: each hurt or poisoned member is named in the view with it.
        EXPECT_GE(lost, 0) << vb::Trim(member.Name);
        if (lost > 0) {
            ++changed;
            EXPECT_TRUE(ViewSaysSince("Opened Chest: ", Quoted(m)) &&
                        ViewSaysSince("Opened Chest: ", std::to_string(lost) + "!"))
                << vb::Trim(member.Name) << " lost " << lost << " hits unseen";
        }
        if (poisoned) {
            ++changed;
            EXPECT_TRUE(ViewSaysSince("Opened Chest: ", Quoted(m) + " was poisoned!"))
                << vb::Trim(member.Name);
        }
    }
    if (sprung) {
        EXPECT_TRUE(changed > 0 || ViewSaysSince("Opened Chest: ", "The trap caused no damage!"))
            << "the '" << trap << "' trap went off and did nothing the view tells";
    }
    for (int m = 0; m <= party.UpperBound(); ++m)
        EXPECT_EQ(party.Member(m).DeathState, 0) << vb::Trim(party.Member(m).Name);
    ExpectNoErrorReport(p, "the trapped chest");
}

} // namespace vxui
