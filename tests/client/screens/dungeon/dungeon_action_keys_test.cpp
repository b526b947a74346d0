/*
 * Presses the action keys of the dungeon window and checks what they leave behind: the first
 * member's combat order, the chest rounds, the monster groups, the log and the message boxes. A
 * test usually lays out monsters or a chest, presses a key and then reads the party and group
 * state directly. Questions to the item and spell rules go to a fake that writes each call into
 * the fixture's journal and gives preset answers, so no item or spell takes effect. Two tables
 * carry the refusals and the quick-use buffers.
 */
#include "client/monsters/group_records.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

namespace keys = vx::screens::keys;

// Using items and casting, as the rules would be asked.
class BufferRules : public vxtest::CastingRules {
  public:
    // Keeps a reference to the fixture's journal, so that vector has to outlive this object.
    // Readers pick these calls out by their "qvchar" prefix.
    explicit BufferRules(std::vector<std::string>& journal) : journal_(journal) {}
    // The answer of qvcharSpellKind for whatever spell is asked about; the buffer cases set it.
    int kind = 0;
    bool qvcharUseItem(int index, int slot) override {
        journal_.push_back("qvcharUseItem " + std::to_string(index) + " " + std::to_string(slot));
        return true;
    }
    bool qvcharCastSpell(int member, int spell, int level, int group) override {
        journal_.push_back("qvcharCastSpell " + std::to_string(member) + " " + std::to_string(spell) + " " +
                           std::to_string(level) + " " + std::to_string(group));
        return true;
    }
    // The group comes before the caster here. "qvcharCastKnownSpell 0 3 1 -1" is member 0, spell
    // 3, group 1 and caster -1.
    bool qvcharCastKnownSpell(int member, int spell, int group, int caster) override {
        journal_.push_back("qvcharCastKnownSpell " + std::to_string(member) + " " + std::to_string(spell) +
                           " " + std::to_string(group) + " " + std::to_string(caster));
        return true;
    }
    int qvcharSpellKind(int) override { return kind; }
    // The bool is written as 0 or 1. The answer, castable, is inherited, and a test sets it to
    // false to have an order refused.
    bool qvcharCheckCast(int member, int spell, bool quiet) override {
        journal_.push_back("qvcharCheckCast " + std::to_string(member) + " " + std::to_string(spell) + " " +
                           std::to_string(quiet));
        return castable;
    }

  private:
    std::vector<std::string>& journal_;
};

class ActionKeys : public vxtest::PlayKeysTest {
  protected:
    // Frees every companion slot, since -1 means empty, so a join is held back only where a test
    // fills the slots or pauses the combat.
    void SetUp() override {
        PlayKeysTest::SetUp();
        InDungeon();
        for (auto& companion : Member(0).Companions)
            companion.MonsterType = -1;
    }
    // A reference to the live order of member 0, so reading it after a key press shows what the
    // key did.
    vx::CombatAction& Order() { return vx::Party().CombatActions[0]; }
    // One object answers for both services, and it stands before the two slots so that they let go
    // of it before it is destroyed.
    BufferRules bufferRules{journal};
    vx::ScopedService<vx::RuleHooks> bufferSlot{bufferRules};
    vx::ScopedService<vx::SpellRuleServices> bufferSlotSpells{bufferRules};
};

// ---- refusals ------------------------------------------------------------------------------

struct Refusal {
    // One key press that must be turned down. Normally just one of log and combat holds a text,
    // and the empty one asserts that nothing was written there.
    const char* name;
    int key;
    int shift;
    bool monsters;      // a hostile sub-group 0 in the party's group
    int target;         // the active character's target
    const char* log;    // the log's line, "" none
    const char* combat; // the combat text's line, "" none
};
const Refusal kRefusals[] = {
    {"TalkWithNobodyNear", 'T', keys::kShift, false, 0, "Nothing here to talk with!", ""},
    {"TalkWithoutATarget", 'T', keys::kShift, true, -1, "Nothing here to talk with!", ""},
    {"TalkWhileAttacked", 'T', keys::kShift, true, 0, "", "Talk? You are being attacked!"},
    {"PartyOptionsBesideMonsters", 'O', keys::kAlt, true, 0,
     "Cannot set default options while monsters are in the area!", ""},
    {"NoChestHere", 'O', keys::kNone, true, 0, "There is no chest here!", ""},
};
class Refusals : public ActionKeys, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, SayWhyAndChangeNothing) {
    const Refusal& r = GetParam();
    // Charmed monsters are waiting and, below, all companion slots are taken. The table's keys
    // have to give their own answer in spite of this.
    if (r.monsters) Monsters(1, 0).JoinCount = 2;
    Order().TargetGroup = static_cast<std::int16_t>(r.target);
    for (auto& companion : Member(0).Companions)
        companion.MonsterType = 3; // every companion slot taken
    // A copy, so the comparison at the end covers the whole order and not just one field.
    const auto orderBefore = Order();
    EXPECT_TRUE(Press(r.key, r.shift));
    EXPECT_EQ(log.Texts(), r.log[0] ? std::vector<std::string>{r.log} : std::vector<std::string>{});
    EXPECT_EQ(CombatLines(), r.combat[0] ? std::vector<std::string>{r.combat} : std::vector<std::string>{});
    EXPECT_EQ(Order(), orderBefore);
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Keys, Refusals, testing::ValuesIn(kRefusals), vxtest::ParamName());

// The list redraw that ends J belongs to the monster display, which needs the monster kinds;
// only the refusal is looked at here.
TEST_F(ActionKeys, JoinWithoutRoomKeepsTheCharmedMonsters) {
    Monsters(1, 0).JoinCount = 2;
    for (auto& companion : Member(0).Companions)
        companion.MonsterType = 3;
    EXPECT_TRUE(Press('J'));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Join - No room for more Companions!"});
    // A refused join keeps both numbers: the two charmed monsters stay charmed and stay in their
    // sub-group.
    EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, 2);
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 2);
}

TEST_F(ActionKeys, JoinWhilePausedDoesNothing) {
    Monsters(1, 0).JoinCount = 2;
    vx::Flags().CombatPaused = true;
    EXPECT_TRUE(Press('J'));
    // The slots are free here, so only the pause stops the key, and it does so without a line in
    // the log.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, 2);
}

TEST_F(ActionKeys, TheTalkAttackLineIsPink) {
    Monsters(1, 0);
    // The order has to name the sub-group. With a target of -1 the answer would be the log line
    // about nobody to talk with.
    Order().TargetGroup = 0;
    Press('T', keys::kShift);
    EXPECT_EQ(CombatColours(), std::vector<vx::screens::TextColour>{vx::screens::PaletteColour(8)});
}

// G on a square where nothing lies says so, instead of leaving the player without an answer.
TEST_F(ActionKeys, TakingWhereNothingLiesSaysSo) {
    vx::Flags().InDungeon = true;
    EXPECT_TRUE(Press('G'));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Nothing here to take!"});
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ActionKeys, PartyOptionsWithNoMonstersOpenTheWindow) {
    EXPECT_TRUE(Press('O', keys::kAlt));
    EXPECT_EQ(Lines("ShowPartyOptions").size(), 1u);
}

TEST_F(ActionKeys, SuicideBesideMonstersIsRefusedByABox) {
    Monsters(1, 1);
    // 1 is the result of the OK button, the only one this box offers.
    boxes.answers = {"1"};
    EXPECT_FALSE(Press('K', keys::kAlt));
    ASSERT_EQ(boxes.asked.size(), 1u);
    // 48 is the warning icon with a plain OK, so the player is told and not asked.
    EXPECT_EQ(boxes.asked[0].flags, 48);
    EXPECT_EQ(boxes.asked[0].title, "Commit Suicide");
    EXPECT_EQ(Member(0).DeathState, 0);
}

TEST_F(ActionKeys, SuicideAnsweredNoChangesNothing) {
    boxes.answers = {"7"};
    Press('K', keys::kAlt);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Are you sure you want to commit suicide?!");
    // 36 is 4 for Yes and No plus 32 for the question icon.
    EXPECT_EQ(boxes.asked[0].flags, 36);
    EXPECT_EQ(Member(0).DeathState, 0);
}

// ---- defend and fight ----------------------------------------------------------------------

TEST_F(ActionKeys, DefendSetsTheOrderAndGivesUpTheChest) {
    Monsters(1, 0);
    vx::Party().ChestRounds[0] = 3;
    // A spell left from an earlier order, so that the -1 below shows the key cleared it.
    Order().Spell = 4;
    EXPECT_TRUE(Press('D'));
    EXPECT_EQ(Order().Action, 2);
    EXPECT_EQ(Order().Spell, -1);
    EXPECT_EQ(Order().ItemSlot, -1);
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
}

TEST_F(ActionKeys, AParalysedDefenderKeepsItsOrderAndItsChest) {
    Monsters(1, 0);
    // This condition is the paralysis. It stops the key before it touches the order or gives up
    // the chest, so the count stays at 3 and does not become -1.
    Member(0).Conditions[2] = 1;
    vx::Party().ChestRounds[0] = 3;
    EXPECT_TRUE(Press('D'));
    EXPECT_EQ(Order().Action, 0);
    EXPECT_EQ(vx::Party().ChestRounds[0], 3);
}

TEST_F(ActionKeys, FightOnAHostileGroupOnlySetsTheOrder) {
    Monsters(1, 0);
    Order().Spell = 5;
    // Makes sure the timer is off beforehand; otherwise the last check could not tell whether F
    // had started a round.
    ASSERT_FALSE(dungeonWindow->timCombat.Enabled());
    EXPECT_TRUE(Press('F'));
    EXPECT_EQ(Order().Action, 1);
    EXPECT_EQ(Order().Spell, -1);
    EXPECT_FALSE(dungeonWindow->timCombat.Enabled()) << "no round of its own";
}

TEST_F(ActionKeys, FightWithoutMonstersDoesNothing) {
    EXPECT_TRUE(Press('F'));
    EXPECT_EQ(Order().Action, 0);
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 0);
}

TEST_F(ActionKeys, TheFrameRateIsWrittenOrSaidToBeMissing) {
    // No rate has been set yet, which gives the "not available" text. The second press comes after
    // 59.5 is set.
    Press('F', keys::kAlt);
    moving.fps = 59.5f;
    Press('F', keys::kAlt);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Current Frames Per Second: not available",
                                                     "Current Frames Per Second: 59.5"}));
}

// ---- the chest -----------------------------------------------------------------------------

TEST_F(ActionKeys, OpeningUnderFireWithThePanelUpCountsRoundsAndASecondOGivesUp) {
    Monsters(1, 0);
    auto& chest = vx::GroupTreasure(1);
    chest.ContainerKind = 1;
    chest.ContainerColumn = 2;
    chest.ContainerRow = 2;
    chest.ContainerLevel = 1;
    ShowDungeonWindow();
    // The trap label is what makes the panel count as up; the next test leaves it out and gets no
    // count.
    dungeonWindow->lblTrap.SetVisible(true);
    EXPECT_TRUE(Press('O'));
    // Only a lower bound is checked, as the exact number of rounds is left open.
    EXPECT_GE(vx::Party().ChestRounds[0], 2);
    EXPECT_EQ(Order().Action, 0);
    Press('O');
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
}

TEST_F(ActionKeys, OpeningUnderFireWithoutThePanelStartsNoCount) {
    Monsters(1, 0);
    auto& chest = vx::GroupTreasure(1);
    chest.ContainerKind = 1;
    chest.ContainerColumn = 2;
    chest.ContainerRow = 2;
    chest.ContainerLevel = 1;
    Press('O');
    // Still 0, the value for no count begun, and not the -1 that stands for a chest given up.
    EXPECT_EQ(vx::Party().ChestRounds[0], 0);
}

TEST_F(ActionKeys, ALockedChestIsLeftAlone) {
    auto& chest = vx::GroupTreasure(1);
    chest.ContainerKind = 1;
    chest.MagicLock = 1;
    Press('O');
    // The empty log also means the chest was noticed, since without one the key writes "There is
    // no chest here!".
    EXPECT_TRUE(log.lines.empty());
}

// ---- targets and quick-use buffers -----------------------------------------------------------

TEST_F(ActionKeys, ADigitTargetsOnlyASubGroupWithMonsters) {
    Monsters(1, 0);
    Order().TargetGroup = 0;
    // Digits count from 1 and sub-groups from 0, so key 3 means sub-group 2.
    EXPECT_TRUE(Press('3'));
    EXPECT_EQ(Order().TargetGroup, 0) << "sub-group 2 is empty";
    Monsters(1, 2);
    Press('3');
    EXPECT_EQ(Order().TargetGroup, 2);
}

struct BufferCase {
    const char* name;
    int key;
    // Counted from 0: key 1 reads buffer 0, key 2 buffer 1, and key 0 comes last with buffer 9.
    int buffer;
    // What the buffer holds. -1 is empty, 7 and 12 are inventory slots, and 43 is spell 3, since
    // spells are stored with 40 added.
    int value;
    bool monsters;
    int hostile;
    // What the rules answer as the spell's kind. It matters beside peaceful monsters, where kinds
    // 0 and 2 become an order and kind 1 is cast at once.
    int kind;
    const char* call; // the rule asked, "" none
    int orderedSpell; // the order's spell afterwards
};
// With no monsters the spell is cast at once, and beside hostile ones the kind 1 spell is ordered.
// An order shows as qvcharCheckCast with spell 3 stored, a cast as qvcharCastKnownSpell with the
// order's spell still at 0.
const BufferCase kBuffers[] = {
    {"EmptyBuffer", '1', 0, -1, false, 0, 0, "", 0},
    {"ItemInBufferZeroOfKey1", '1', 0, 7, false, 0, 0, "qvcharUseItem 0 7", 0},
    {"Key0UsesBufferNine", keys::kDigit0, 9, 12, false, 0, 0, "qvcharUseItem 0 12", 0},
    // A buffer's spell is the character's own: cast as known (paid and checked), not as an item's.
    {"SpellWithNobodyNearIsCastAtOnce", '2', 1, 43, false, 0, 0, "qvcharCastKnownSpell 0 3 1 -1", 0},
    {"CombatSpellBesideHostilesIsOrdered", '2', 1, 43, true, 1, 1, "qvcharCheckCast 0 3 0", 3},
    {"CombatSpellBesidePeacefulMonstersIsOrdered", '2', 1, 43, true, 0, 0, "qvcharCheckCast 0 3 0", 3},
    {"HealingBesidePeacefulMonstersIsOrdered", '2', 1, 43, true, 0, 2, "qvcharCheckCast 0 3 0", 3},
    {"OtherSpellBesidePeacefulMonstersIsCast", '2', 1, 43, true, 0, 1, "qvcharCastKnownSpell 0 3 1 -1", 0},
};
class Buffers : public ActionKeys, public testing::WithParamInterface<BufferCase> {};

TEST_P(Buffers, UseTheItemOrOrderOrCastTheSpell) {
    const BufferCase& b = GetParam();
    Member(0).QuickBuffers[static_cast<std::size_t>(b.buffer)] = static_cast<std::int16_t>(b.value);
    // Three charmed monsters, so that the last check can see an order let them go.
    if (b.monsters) Monsters(1, 0, 2, b.hostile).JoinCount = 3;
    bufferRules.kind = b.kind;
    vx::Party().ChestRounds[0] = 4;
    // A known start value: an expected 0 afterwards means the key stored no spell.
    Order().Spell = 0;
    EXPECT_TRUE(Press(b.key, keys::kShift));
    std::vector<std::string> calls;
    // Keeps only the rule calls, as the journal may hold other lines as well.
    for (const auto& line : journal)
        if (line.rfind("qvchar", 0) == 0) calls.push_back(line);
    EXPECT_EQ(calls, b.call[0] ? std::vector<std::string>{b.call} : std::vector<std::string>{});
    EXPECT_EQ(Order().Spell, b.orderedSpell);
    EXPECT_EQ(vx::Party().ChestRounds[0], b.value < 0 ? 4 : -1) << "only a used buffer gives up the chest";
    if (b.orderedSpell != 0) {
        EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, 0);
    }
}
INSTANTIATE_TEST_SUITE_P(Keys, Buffers, testing::ValuesIn(kBuffers), vxtest::ParamName());

TEST_F(ActionKeys, ARefusedOrderKeepsTheCharmedMonsters) {
    // 45 is spell 5, by the same offset of 40.
    Member(0).QuickBuffers[0] = 45;
    Monsters(1, 0).JoinCount = 2;
    bufferRules.castable = false;
    Press('1', keys::kShift);
    // The spell is in the order although the check said no. What the refusal holds back is the
    // release of the charmed monsters, which an accepted order sets to 0.
    EXPECT_EQ(Order().Spell, 5);
    EXPECT_EQ(vx::GroupSlot(1, 0).JoinCount, 2);
}

} // namespace
