// A party member's melee: hands and swings, reach and retargeting, weapon refusals, the
// combat line's words, the item's special hits and the end of the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/monsters/blow_multiplier.hpp"
#include "client/monsters/character_melee.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/client/monsters/monster_view_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

// Each turn of a wait moves the frozen clock on by a second.
class ClockPump : public vx::MultiplayerHooks {
  public:
    // A wait that watches the frozen clock would not end without this step.
    bool ProcessClientQueue() override {
        vb::AdvanceClock(1.0);
        return false;
    }
};

// Notes the record checks and both kinds of cast in the same list as the other recorded calls, so
// a test can compare their order as well as their arguments.
class MeleeLink : public monstertest::RecordingLink {
  public:
    void qvhalCheckRecord(int category, int index, int value) override {
        calls.push_back("record " + std::to_string(category) + " " + std::to_string(index) + " " +
                        std::to_string(value));
    }
    // The last argument is not written to the note, so no expectation can depend on it.
    bool qvcharCastKnownSpell(int member, int spell, int group, int) override {
        calls.push_back("cast " + std::to_string(member) + " " + std::to_string(spell) + " " +
                        std::to_string(group));
        return true;
    }
    bool qvcharCastSpell(int member, int spell, int level, int group) override {
        calls.push_back("item cast " + std::to_string(member) + " " + std::to_string(spell) + " " +
                        std::to_string(level) + " " + std::to_string(group));
        return true;
    }
};

// Sets up a leader with one neutral weapon against orcs, with the clock frozen and the combat
// lines, view calls and link calls recorded. A test places its orcs with Orcs(), scripts the
// numbers of each swing with Script() and then runs the leader's attack.
class MeleeTest : public monstertest::MonsterViewTest {
  protected:
    void SetUp() override {
        MonsterViewTest::SetUp();
        vxtest::InstallRulesServices(link_);
        vx::Settings().NoFX = true; // the sound sets draw nothing
        vx::InstallService<vx::DungeonHooks>(&lines_);
        vx::InstallService<vx::MultiplayerHooks>(&pump_);
        vb::SetClock(45000.25);
        // The environment found here is kept so that TearDown can put it back.
        previous_ = vx::InstallService<vx::RulesEnvironment>(&env_);
        auto& items = vx::RulesData().ItemTable;
        items.assign(4, vx::ItemRecord{});
        for (auto& item : items) {
            // Neutral values: one swing per hand and factors of 1, so a test sees just the effect
            // of the field it changes.
            item.Swings = 1;
            item.DamageModifier = 1;
            item.Level = 1;
            item.KindMultipliers.fill(1);
        }
        // Only row 1 gets this ID. The refusal tests use it to tell the required weapon in one
        // hand from another item in the other.
        items[1].ItemID = 101;
        auto& p = Leader();
        p.Name = "Ayla";
        p.MazeX = p.MazeZ = p.MazeLevel = 1;
        p.CellGroup = 1;
        p.Attack = 50;
        p.Attributes[0] = 100;
        p.Hits = p.MaxHits = 10;
        p.PinnedExperience = 1000000; // far from the pin: each award counts
        // The hands hold rows of the item table, and -1 is an empty hand.
        p.WieldedItem = {1, -1};
        auto& order = vx::Party().CombatActions[0];
        order = {};
        order.Action = 1;
        // With -1 the order is a weapon attack; the other values used in these tests make the
        // attack cast a spell instead.
        order.Spell = -1;
        vx::MonsterRecord orc = Kind("Orc", 10);
        // No particular weapon is needed to hurt this kind.
        orc.BaneWeaponID = -1;
        orc.BaseHits = 20;
        orc.Stats[3] = 1;
        orc_ = orc;
    }
    void TearDown() override {
        // The installed services are members of this fixture, so the slots have to let go of them
        // before the fixture is destroyed.
        vx::InstallService<vx::RulesEnvironment>(previous_);
        vx::ResetServiceSlots();
        vb::UseSystemClock();
        vx::RulesData().ItemTable.assign(1, vx::ItemRecord{});
        MonsterViewTest::TearDown();
    }
    // The experience one award for `damage` to an orc earns the leader at full share, measured
    // on the leader and taken back.
    static std::int64_t AwardFor(int damage) {
        // As the total is put back, a test may call this between its own readings of the
        // experience, as the first test does.
        auto& leader = vx::Party().Member(0);
        const std::int64_t before = leader.Experience;
        vx::monAwardDamageExperience(0, damage, 0, 1.0f);
        const std::int64_t award = leader.Experience - before;
        leader.Experience = before;
        return award;
    }
    // Sub-group `sub` of group 1 of the orc kind with a figure in reach (or far and hidden).
    void Orcs(int sub, int count, int hits, bool inReach = true) {
        // The kind is added from orc_ as it stands at this call, so a test that changes orc_ has
        // to do so before placing the orcs.
        vx::MonsInfo m = SubGroup(AddKind(orc_), count);
        m.Hits = static_cast<std::int16_t>(hits);
        m.MaxHits = 20;
        vx::GroupSlot(1, sub) = m;
        // Sub-group 0 gets figure 51, the handle the expectations on the view calls name.
        const std::int32_t handle = 51 + sub;
        monstertest::PlaceMonster(mv_, 1, sub, handle,
                                  inReach ? vx::ViewPoint{0, 0, 0} : vx::ViewPoint{9, 0, 9});
        if (!inReach) mv_.hidden.insert(handle);
    }
    // The damage of a landed blow of the leader with the default values.
    static int RolledDamage() {
        // These are the last four numbers of Hit(), so the damage worked out here is that of a
        // blow scripted with Hit(). The reset afterwards leaves nothing of this script for the
        // test's own swing.
        vb::ScriptRandom({0.5f, 0.5f, 0.0f, 0.0f});
        const int damage = vx::monRollHit(50, 0, 0, 100, 0.0f, 100, 100);
        vb::ResetRandom();
        return damage;
    }
    // Joins the swings into one list, because all hands and swings of an attack draw from the same
    // run of numbers.
    static void Script(std::initializer_list<std::vector<float>> swings) {
        std::vector<float> all;
        for (const auto& swing : swings)
            all.insert(all.end(), swing.begin(), swing.end());
        vb::ScriptRandom(all);
    }
    // Critical hit and backstab missed, then a blow that lands or misses.
    static std::vector<float> Hit() { return {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f}; }
    // Differs from Hit() in the sixth number alone: 0.0 lands the blow and 0.99 misses. Both use
    // up six draws.
    static std::vector<float> Miss() { return {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.99f}; }

    vx::MonsterRecord orc_;
    vxtest::RecordingDungeon lines_;
    ClockPump pump_;
    vx::MonsterRulesEnvironment env_;
    MeleeLink link_;
    vx::RulesEnvironment* previous_ = nullptr;
};

TEST_F(MeleeTest, AOneMemberPartyHitsWithYou) {
    Orcs(0, 2, 20);
    const int damage = RolledDamage();
    ASSERT_GT(damage, 0);
    Script({Hit()});
    const std::int64_t before = Leader().Experience;
    EXPECT_TRUE(vx::monCharacterAttack(0, 1));
    // The number in front of the text is the line's colour: 3 for a landed blow, and in the tests
    // below 4 for a miss or a refused weapon.
    EXPECT_EQ(lines_.ColouredLines(),
              std::vector<std::string>{"3 You hit one Orc for " + std::to_string(damage) + " damage!"});
    EXPECT_EQ(vx::GroupSlot(1, 0).Hits, 20 - damage);
    ASSERT_GT(AwardFor(damage), 0);
    // Experience follows the damage dealt, so the gain has to equal a separately measured award
    // for the same damage.
    EXPECT_EQ(Leader().Experience - before, AwardFor(damage));
    EXPECT_EQ(vb::RandomDraws(), 6u);
    // The search for a target may ask the view about figures first, so those calls are skipped.
    // The first other call has to turn the view to the target; the figure's action may come
    // anywhere in the list.
    const auto look = std::find_if(mv_.calls.begin(), mv_.calls.end(), [](const std::string& c) {
        return c.rfind("VXVCheckObjectInView", 0) != 0;
    });
    ASSERT_NE(look, mv_.calls.end());
    EXPECT_EQ(*look, "VXVLookAtObject 51");
    EXPECT_NE(std::find(mv_.calls.begin(), mv_.calls.end(), "VXVMonsterAction 51 3"), mv_.calls.end());
}

TEST_F(MeleeTest, ALargerPartyNamesTheMemberAndAMissAwardsNothing) {
    // A second member is what changes "You" in the line to the quoted name.
    vx::Party().PartyCharacters.push_back(Leader());
    Orcs(0, 2, 20);
    Script({Miss()});
    const std::int64_t before = Leader().Experience;
    EXPECT_TRUE(vx::monCharacterAttack(0, 1));
    EXPECT_EQ(lines_.ColouredLines(), std::vector<std::string>{"4 \"Ayla\" missed!"});
    EXPECT_EQ(Leader().Experience, before);
}

// The hands hold item table rows, and the extra swings count for each hand in use. Since every
// swing is scripted to miss and a miss writes one line, the number of lines is the number of
// swings.
struct SwingCase {
    const char* name;
    int extra;
    std::array<std::int16_t, 2> hands;
    int swingsOfItem2;
    std::size_t lines;
};

class SwingCases : public MeleeTest, public testing::WithParamInterface<SwingCase> {};

TEST_P(SwingCases, HandsAndSwings) {
    const SwingCase& c = GetParam();
    vx::RulesData().ItemTable[2].Swings = static_cast<std::int16_t>(c.swingsOfItem2);
    Leader().ExtraSwings = static_cast<std::int16_t>(c.extra);
    Leader().WieldedItem = c.hands;
    Orcs(0, 2, 20);
    // Five misses, one more than the largest case needs, so a surplus swing would show up as an
    // extra line.
    Script({Miss(), Miss(), Miss(), Miss(), Miss()});
    EXPECT_TRUE(vx::monCharacterAttack(0, 1));
    EXPECT_EQ(lines_.lines.size(), c.lines);
    // Six draws for each line show that no swing went by without writing one.
    EXPECT_EQ(vb::RandomDraws(), 6 * c.lines);
}

// A hand swings its item's swings plus the extra ones, and not at all if that is zero or less.
// Hands {1, 2} with 1 extra give (1 + 1) + (1 + 1) = 4; with -3 swings on item 2 and no extra they
// give 1 + 0 = 1.
const SwingCase kSwings[] = {
    {"one item one swing", 0, {1, -1}, 1, 1},
    {"extra swings add to every hand", 1, {1, 2}, 1, 4},
    {"an item without swings does nothing", 0, {2, -1}, 0, 0},
    {"extra swings make up for it", 2, {2, -1}, 0, 2},
    {"negative swings do nothing", 0, {1, 2}, -3, 1},
    {"both hands empty fight bare handed", 0, {-1, -1}, 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Swings, SwingCases, testing::ValuesIn(kSwings), vxtest::SafeParamName());

TEST_F(MeleeTest, BareHandsStayInHandZero) {
    Leader().WieldedItem = {-1, -1};
    Orcs(0, 2, 20);
    Script({Miss()});
    vx::monCharacterAttack(0, 1);
    // For a bare-handed fight the first hand is given table row 0 in place of -1, and the attack
    // leaves it there.
    EXPECT_EQ(Leader().WieldedItem[0], 0);
}

// The first numbers describe the orc: the ID of the weapon it requires, its two weapon resistances
// and its encounter level. The last field is the order's action after the attack, which starts at
// 1 and becomes 2 when a refusal changes the order.
struct RefusalCase {
    const char* name;
    int bane, resistance, complete, encounterLevel;
    std::vector<std::string> lines;
    int action;
};

class RefusalCases : public MeleeTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalCases, WeaponRefusals) {
    const RefusalCase& c = GetParam();
    // The kind is changed before Orcs() copies it into the table.
    orc_.BaneWeaponID = static_cast<std::int16_t>(c.bane);
    orc_.Specials[4] = static_cast<float>(c.resistance);
    orc_.Specials[5] = static_cast<float>(c.complete);
    orc_.EncounterLevel = static_cast<std::uint8_t>(c.encounterLevel);
    // Item 2 lacks ID 101, so a kind that requires 101 can be hit with the first hand but not with
    // the second.
    Leader().WieldedItem = {1, 2};
    Orcs(0, 2, 20);
    Script({Miss(), Miss()});
    vx::monCharacterAttack(0, 1);
    EXPECT_EQ(lines_.ColouredLines(), c.lines);
    EXPECT_EQ(vx::Party().CombatActions[0].Action, c.action);
}

// The required weapon is looked at first: a match skips both resistances, and any other item is
// useless. After that a level 1 item still gets through at encounter level 3 but not at 4.
// Complete resistance refuses the weapon whatever its level, yet leaves the action at 1, while the
// other refusals set it to 2.
const RefusalCase kRefusals[] = {
    {"another item is useless against a bane kind, each hand",
     101 + 5,
     0,
     0,
     0,
     {"4 Your Weapon is useless against this creature!", "4 Your Weapon is useless against this creature!"},
     2},
    {"the required item skips the resistances",
     101,
     1,
     1,
     20,
     {"4 You missed!", "4 Your Weapon is useless against this creature!"},
     2},
    {"weapon resistance above the item's level",
     -1,
     1,
     0,
     4,
     {"4 Your Weapon has no effect!", "4 Your Weapon has no effect!"},
     2},
    {"weapon resistance at the item's level lets it through",
     -1,
     1,
     0,
     3,
     {"4 You missed!", "4 You missed!"},
     1},
    {"complete resistance leaves the order",
     -1,
     0,
     1,
     0,
     {"4 Your Weapon has no effect!", "4 Your Weapon has no effect!"},
     1},
};
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalCases, testing::ValuesIn(kRefusals), vxtest::SafeParamName());

TEST_F(MeleeTest, AnOutOfReachTargetMovesToASubGroupInReach) {
    Orcs(0, 2, 20, false);
    Orcs(1, 2, 20, true);
    Script({Miss()});
    EXPECT_TRUE(vx::monCharacterAttack(0, 1));
    // The new target is stored in the order itself, not just used for this one blow.
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, 1);
    EXPECT_EQ(lines_.ColouredLines(), std::vector<std::string>{"4 You missed!"});
}

TEST_F(MeleeTest, NoSubGroupInReachEndsEachHand) {
    Leader().WieldedItem = {1, 2};
    Orcs(0, 2, 20, false);
    // The result is true although no blow was swung. Each hand looks for a target on its own,
    // which is why the line appears twice.
    EXPECT_TRUE(vx::monCharacterAttack(0, 1));
    EXPECT_EQ(lines_.ColouredLines(),
              (std::vector<std::string>{"-1 No monsters in this group within attack range!",
                                        "-1 No monsters in this group within attack range!"}));
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(MeleeTest, ParalysisASpellOrderOrNoMonstersNeverSwing) {
    Orcs(0, 2, 20);
    // This is the condition that paralysis sets; any strength above zero stops the attack.
    Leader().Conditions[2] = 3;
    EXPECT_FALSE(vx::monCharacterAttack(0, 1));
    Leader().Conditions[2] = 0;
    auto& order = vx::Party().CombatActions[0];
    order.Spell = 5;
    EXPECT_FALSE(vx::monCharacterAttack(0, 1));
    // Casting uses up the order: its action is cleared.
    EXPECT_EQ(order.Action, 0);
    // This spell is cast from an item: slot 4 leads to table row 3, whose spell level 7 is passed
    // on, giving "item cast 0 1003 7 1". Spell 5 above went through the member's own known spells
    // instead.
    order.Spell = 1003;
    order.ItemSlot = 4;
    Leader().Inventory[4].TableIndex = 3;
    vx::RulesData().ItemTable[3].SpellLevel = 7;
    EXPECT_FALSE(vx::monCharacterAttack(0, 1));
    EXPECT_EQ(link_.calls, (std::vector<std::string>{"cast 0 5 1", "item cast 0 1003 7 1"}));
    order.Spell = -1;
    vx::GroupSlot(1, 0).Count = 0;
    EXPECT_FALSE(vx::monCharacterAttack(0, 1));
    EXPECT_TRUE(lines_.lines.empty());
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

// The specials are the numbers drawn after the six of the landed blow: two for stoning and one for
// beheading. The front hits are what the last orc has left.
struct KillCase {
    const char* name;
    float stone, behead;
    std::vector<float> specials;
    int frontHits;
    std::string line;
};

class KillCases : public MeleeTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillCases, TheLastMonsterDiesAndTheFightEnds) {
    const KillCase& c = GetParam();
    auto& sword = vx::RulesData().ItemTable[1];
    sword.Specials[11] = c.stone;
    sword.Specials[12] = c.behead;
    Orcs(0, 1, c.frontHits);
    std::vector<float> swing = Hit();
    swing.insert(swing.end(), c.specials.begin(), c.specials.end());
    Script({swing});
    const std::int64_t before = Leader().Experience;
    // The result is false because the last monster's death ends the fight.
    EXPECT_FALSE(vx::monCharacterAttack(0, 1));
    EXPECT_EQ(lines_.ColouredLines(),
              (std::vector<std::string>{"3 " + c.line, "-1 Victory!", "-1 You didn't find any Gold!"}))
        << "the fight ended";
    // The award is for the hits the orc still had, not for the full blow: the killing blow on an
    // orc with 1 hit left earns the award for 1, and stoning one with 15 left earns the award for
    // 15.
    EXPECT_EQ(Leader().Experience - before, AwardFor(c.frontHits));
    EXPECT_NE(std::find(link_.calls.begin(), link_.calls.end(), "record 6 0 10"), link_.calls.end());
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 0);
}

// With both powers the two stoning numbers come before the one for beheading.
const KillCase kKills[] = {
    {"a killing blow", 0, 0, {}, 1, "You killed one Orc!"},
    {"stoning takes the remaining hits", 1, 0, {0.0f, 0.5f}, 15, "You Stoned one Orc!"},
    {"beheading takes the remaining hits", 0, 1, {0.0f}, 15, "You Beheaded one Orc!"},
    {"both words with and", 1, 1, {0.0f, 0.5f, 0.0f}, 15, "You Stoned, and Beheaded one Orc!"},
};
INSTANTIATE_TEST_SUITE_P(Kills, KillCases, testing::ValuesIn(kKills), vxtest::SafeParamName());

TEST_F(MeleeTest, LineWords) {
    using vx::kHitBackstab, vx::kHitBurn, vx::kHitCritical, vx::kHitElectrocute;
    // The kHit constants are bit positions, not masks, so they have to be shifted before they are
    // combined.
    const auto bit = [](int b) { return std::int32_t{1} << b; };
    EXPECT_EQ(vx::MeleeLine("You", 0, false, "Orc", 4), "You hit one Orc for 4 damage!");
    EXPECT_EQ(vx::MeleeLine("You", bit(kHitCritical) | bit(kHitBurn), false, "Orc", 12),
              "You Critically hit, and Burned one Orc for 12 damage!");
    // A critical hit together with a backstab becomes the single word "Severed" in place of the
    // two words.
    EXPECT_EQ(vx::MeleeLine("\"Ayla\"", bit(kHitCritical) | bit(kHitBackstab), false, "Orc", 3),
              "\"Ayla\" Severed one Orc for 3 damage!");
    // The true marks a kill, which drops the damage from the line. The words are joined by commas,
    // with "and" before the last.
    EXPECT_EQ(vx::MeleeLine("You", bit(kHitBackstab) | bit(kHitBurn) | bit(kHitElectrocute), true, "Orc", 3),
              "You Backstabbed, Burned, and Electrocuted one Orc!");
}

TEST_F(MeleeTest, ElementsCompoundAndResistancesCut) {
    // A copy, so the powers set here do not reach the shared item table.
    auto item = vx::RulesData().ItemTable[1];
    item.Level = 3;
    item.Specials[6] = 1; // burn
    item.Specials[7] = 1; // freeze
    vx::MonsterRecord target = orc_;
    int damage = 10;
    std::int32_t flags = 0;
    vx::ApplySpecialHits(0, item, target, 20, damage, flags);
    EXPECT_EQ(damage, 12); // 10 + 1 = 11, then 11 + 1.1 = 12.1
    EXPECT_TRUE(vx::HasHitBit(flags, vx::kHitBurn) && vx::HasHitBit(flags, vx::kHitFreeze));
    target.Resistances[0] = 100;
    target.Resistances[1] = 50;
    damage = 20;
    flags = 0;
    vx::ApplySpecialHits(0, item, target, 20, damage, flags);
    // Full resistance cancels the burn and its flag as well; half resistance halves the freeze's
    // tenth, so 2 becomes 1.
    EXPECT_EQ(damage, 21); // 20 + 2 x 0.5
    EXPECT_FALSE(vx::HasHitBit(flags, vx::kHitBurn));
    EXPECT_TRUE(vx::HasHitBit(flags, vx::kHitFreeze));
    // The elements are certain, not rolled for.
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(MeleeTest, TheMultiplierHalvesForUnseenInvisibleTargetsAndTakesTheClassFactor) {
    auto item = vx::RulesData().ItemTable[1];
    // The 1.6 is a percentage, so the scripted 0.01 falls under it and 0.5 is far above it.
    item.Specials[4] = 1; // a critical-hit power: chance at least Ln 2 x Ln 10 = 1.6
    vx::RulesData().GuildTable.resize(1);
    vx::MonsterRecord target = orc_;
    std::int32_t flags = 0;
    vb::ScriptRandom({0.01f, 0.5f});
    EXPECT_FLOAT_EQ(vx::BlowMultiplier(0, item, target, flags), 5.0f);
    EXPECT_TRUE(vx::HasHitBit(flags, vx::kHitCritical));
    target.Specials[1] = 1;
    item.KindMultipliers[0] = 3;
    vb::ScriptRandom({0.5f, 0.5f});
    // Without a critical hit or a backstab the base is 0, and neither the halving nor the factor
    // of 3 changes that.
    EXPECT_FLOAT_EQ(vx::BlowMultiplier(0, item, target, flags), 0.0f);
    // The critical bit from the first call was still in flags, so the 0 shows that the function
    // starts its flags afresh.
    EXPECT_EQ(flags, 0);
    vb::ScriptRandom({0.01f, 0.5f});
    EXPECT_FLOAT_EQ(vx::BlowMultiplier(0, item, target, flags), 7.5f); // (0 + 5) halved, x 3
}

} // namespace
