/*
 * Carries out one party member's combat order against a monster group: a spell, or the swings of
 * both hands. Swinger::Run validates the member and the target, Prepare reads the figures shared
 * by all swings, then Hand repeats Swing, which finds a monster in reach, rolls, applies the
 * damage and picks the next target. The target sub-group lives in the member's shared order, so it
 * is looked up again at each use. monCharacterAttack wraps the run and turns errors into a report.
 */
#include "client/monsters/character_melee.hpp"

#include <cmath>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/blow_multiplier.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kParalyzed = 2;
// Index into a member's Conditions, while the constants on the next line index a monster kind's
// Specials.
constexpr std::size_t kSeeInvisible = 5;
constexpr std::size_t kInvisible = 1, kWeaponResistance = 4, kCompleteWeaponResistance = 5;
constexpr int kDefend = 2;
// Order numbers from here on mean a spell cast from an item; lower ones are spells the member
// knows.
constexpr int kItemSpellOffset = 1000;
constexpr int kMissColour = 4, kHitColour = 3;
constexpr std::int32_t kHurtAction = 3;
constexpr int kDeadliestCreatureRecord = 6;
constexpr float kSwingPause = 0.25f;
constexpr int kBackstabSound = 70, kCriticalSound = 71, kSeveredSound = 55;

// Raises a subscript error for a member without an order slot instead of reading past the array.
CombatAction& OrderOf(int member) {
    auto& actions = Party().CombatActions;
    if (member < 0 || member >= static_cast<int>(actions.size())) vb::Raise(vb::ErrSubscript);
    return actions[static_cast<std::size_t>(member)];
}

// A percentage of hits to maximum hits; no maximum counts as unhurt.
float HealthPercent(int hits, int maxHits) {
    if (maxHits == 0) return 100.0f;
    return static_cast<float>(static_cast<double>(hits) / maxHits * 100.0);
}

// Removes trailing blanks only; a name of nothing but blanks becomes empty.
std::string TrimmedName(const std::string& name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void Line(const std::string& text, int colour) {
    DungeonScreen().AddCombatMessage(text, colour);
}

// The member's whole action; throws on a run-time error.
class Swinger {
  public:
    Swinger(int member, int group) : member_(member), group_(group) {}

    // True only when both hands were worked through. False covers a member who cannot act, a spell
    // order already carried out, and a fight that ended during the swings, so it does not by
    // itself mean an error.
    bool Run() {
        auto& party = Party();
        if (member_ > party.UpperBound()) return false;
        CharacterRecord& c = party.Member(member_);
        if (c.Conditions[kParalyzed] > 0) return false;
        if (monNumMonsters(group_) == 0) return false;
        CombatAction& order = OrderOf(member_);
        // -1 means no target chosen. It must be replaced before Target() is used, which indexes
        // the group with it.
        if (order.TargetGroup == -1) {
            order.TargetGroup = FirstSubGroup();
            if (order.TargetGroup == -1) return false;
        }
        // The chosen sub-group may have been emptied since the order was given.
        if (Target().Count < 1) order.TargetGroup = FirstSubGroup();
        if (order.TargetGroup == -1) return false;

        // A spell takes the place of the swings. The action is zeroed before the cast, so it stays
        // cleared even if the cast throws.
        if (order.Spell >= 0) {
            order.Action = 0;
            CastOrderedSpell(order);
            return false;
        }

        Prepare(c);
        // With both hands empty, the first gets item 0, so Hand has a row to take swings and
        // figures from. This is written to the character's own record.
        if (c.WieldedItem[0] == -1 && c.WieldedItem[1] == -1) c.WieldedItem[0] = 0;
        for (int hand = 0; hand <= 1; ++hand) {
            const Outcome outcome = Hand(hand);
            if (outcome == Outcome::End) return false;
        }
        return true;
    }

  private:
    // NextSwing goes on with the same hand, LeaveHand gives up its remaining swings, and End stops
    // the whole attack.
    enum class Outcome { NextSwing, LeaveHand, End };

    int FirstSubGroup() {
        int sub = -1;
        return monGetGroup(sub);
    }
    CombatAction& Order() { return OrderOf(member_); }
    CharacterRecord& Member() { return Party().Member(member_); }
    MonsInfo& Target() { return GroupSlot(group_, Order().TargetGroup); }
    bool Active() { return member_ == Party().ActiveCharacter; }
    // With NoPartyFX set, only the active character's swing sounds are played.
    bool SoundGate() { return !Settings().NoPartyFX || Active(); }
    int HandItem(int hand) { return Member().WieldedItem[static_cast<std::size_t>(hand)]; }

    void CastOrderedSpell(const CombatAction& order) {
        if (order.Spell < kItemSpellOffset) {
            SpellRules().qvcharCastKnownSpell(member_, order.Spell, group_, -1);
            return;
        }
        const CharacterRecord& c = Member();
        // The slot comes from the order, so it is checked before indexing the inventory. The
        // spell's level is that of the item in the slot, and the spell number is passed on with
        // its offset.
        if (order.ItemSlot < 0 || order.ItemSlot >= static_cast<int>(c.Inventory.size()))
            vb::Raise(vb::ErrSubscript);
        const int item = c.Inventory[static_cast<std::size_t>(order.ItemSlot)].TableIndex;
        SpellRules().qvcharCastSpell(member_, order.Spell, ItemKind(item).SpellLevel, group_);
    }

    // The values every swing of this attack uses, read once.
    void Prepare(const CharacterRecord& c) {
        // View coordinates are one less than the maze's, with the level in the middle: column 5,
        // level 2, row 7 becomes (4, 1, 6).
        position_ = {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
                     static_cast<float>(c.MazeZ - 1)};
        attack_ = vb::CInt(c.Attack);
        strength_ = vb::IntAdd(c.Attributes[0], c.AttributeModifiers[0]);
        // Defence and health are those of the target at the start; they are not read again when a
        // later swing moves to another sub-group.
        const MonsInfo& target = Target();
        defence_ = target.Defence;
        memberHealth_ = HealthPercent(c.Hits, c.MaxHits);
        targetHealth_ = HealthPercent(target.Hits, target.MaxHits);
        // Called for its side effect. The level is kept now because the rolls inside
        // BlowMultiplier overwrite AbilityState().
        qvcharGetAbility(member_, kFighting, false);
        fightingLevel_ = AbilityState().BestAbilityLevel;
        name_ = Party().UpperBound() == 0 ? std::string("You") : "\"" + TrimmedName(c.Name) + "\"";
    }

    Outcome Hand(int hand) {
        const int item = HandItem(hand);
        if (item < 0) return Outcome::NextSwing;
        // The count is fixed before the first swing: 1 extra and 2 from the item make 3. A sum of
        // 0 or less means no swing.
        const int swings = vb::IntAdd(Member().ExtraSwings, ItemKind(item).Swings);
        for (int swing = 1; swing <= swings; ++swing) {
            const Outcome outcome = Swing(hand);
            // LeaveHand is turned into NextSwing here, so Run carries on with the other hand; End
            // alone is passed up.
            if (outcome != Outcome::NextSwing)
                return outcome == Outcome::End ? Outcome::End : Outcome::NextSwing;
        }
        return Outcome::NextSwing;
    }

    // The monster object within reach, moving the target to another sub-group in reach
    // when its own is out of reach; -1 none.
    std::int32_t Reach() {
        const float radius = monGetRadius(0);
        std::int32_t object = monGetNearestMonsterID(group_, Order().TargetGroup, -1, radius, position_);
        if (object == -1) {
            const int sub = monGetNearestMonsterGroup(group_);
            if (sub >= 0) {
                object = monGetNearestMonsterID(group_, sub, -1, radius, position_);
                // The order changes only once a monster of the other sub-group is really in reach,
                // so a failed search leaves the target as it was.
                if (object >= 0) {
                    Order().TargetGroup = static_cast<std::int16_t>(sub);
                    monShowCursor();
                }
            }
        }
        return object;
    }

    // The refusals of the target kind for the item; true when the swing may go on.
    bool WeaponAccepted(const ItemRecord& item, const MonsterRecord& kind) {
        const std::string useless = Active() ? std::string("Your Weapon is useless against this creature!")
                                             : name_ + "'s Weapon is useless against this creature!";
        const std::string noEffect =
            Active() ? std::string("Your Weapon has no effect!") : name_ + "'s Weapon has no effect!";
        // A kind with a bane weapon accepts that item alone, and the match skips both resistance
        // tests below.
        if (kind.BaneWeaponID >= 0) {
            if (item.ItemID == kind.BaneWeaponID) return true;
            Line(useless, kMissColour);
            SetCombatState(member_, kDefend);
            return false;
        }
        // Encounter level 9 halves to 4, so an item of level 4 passes and one of level 3 is
        // refused.
        if (kind.Specials[kWeaponResistance] > 0 && static_cast<int>(kind.EncounterLevel / 2) > item.Level) {
            Line(noEffect, kMissColour);
            SetCombatState(member_, kDefend);
            return false;
        }
        if (kind.Specials[kCompleteWeaponResistance] > 0) {
            Line(noEffect, kMissColour);
            return false;
        }
        return true;
    }

    Outcome Swing(int hand) {
        // Ends only this hand; the other one still gets its try.
        if (Order().TargetGroup == -1) return Outcome::LeaveHand;
        const std::int32_t object = Reach();
        if (object == -1) {
            if (FirstOutOfReachLineOfTheRound()) Line("No monsters in this group within attack range!", -1);
            return Outcome::LeaveHand;
        }
        MonsterViewHooks().VXVLookAtObject(object);
        int item = HandItem(hand);
        if (item == -1) return Outcome::LeaveHand;
        if (SoundGate()) musPlayItemSound1(member_, item);
        // The item and the monster kind are copies, so the rolls below keep the same figures
        // across the pause.
        const ItemRecord weapon = ItemKind(item);
        // Read after Reach, which may have moved the order to another sub-group; the rest of the
        // swing keeps this number.
        const int sub = Order().TargetGroup;
        const MonsterRecord kind = MonsterKind(Target().KindIndex);
        if (!WeaponAccepted(weapon, kind)) return Outcome::LeaveHand;
        if (Active()) qvWait(kSwingPause);
        // The hand is read again after the pause; if it is empty by then, the attack ends.
        item = HandItem(hand);
        if (item < 0) return Outcome::End;

        std::int32_t flags = 0;
        const float multiplier = BlowMultiplier(member_, weapon, kind, flags);
        int damage = monRollHit(attack_, defence_, fightingLevel_, strength_, multiplier, memberHealth_,
                                targetHealth_);
        // Tested again before the slot is taken, as the order may have lost its target in the
        // meantime.
        if (Order().TargetGroup == -1) return Outcome::End;
        MonsInfo& target = GroupSlot(group_, sub);
        const int oldHits = target.Hits;
        float wound = 0;
        if (damage > 0) {
            // The wound is the share of the maximum hits, such as 10 of 40 = 0.25, taken before
            // the item's powers change the damage. It only sizes the blood effect.
            wound =
                target.MaxHits == 0 ? 0.0f : static_cast<float>(static_cast<double>(damage) / target.MaxHits);
            ApplySpecialHits(member_, weapon, kind, target.Hits, damage, flags);
        }
        std::string text;
        if (damage < 1) {
            text = name_ + " missed!";
        } else {
            monShowBloodSplats(kind.BloodKind, object, std::nullopt, wound);
            // May drop below 0. The sound choice needs just the sign, and the value is set to 0
            // further down, before the experience is worked out.
            target.Hits = vb::IntSub(target.Hits, static_cast<vb::Integer>(damage));
            if (SoundGate()) {
                if (HasHitBit(flags, kHitBackstab))
                    VXSPlayWaveObject(kBackstabSound);
                else if (HasHitBit(flags, kHitCritical))
                    VXSPlayWaveObject(kCriticalSound);
                if (target.Hits > 0)
                    musPlayItemSound2(item, kind.WeaponSoundChoice);
                else
                    musPlayItemSound3(item);
                if (HasHitBit(flags, kHitBackstab) && HasHitBit(flags, kHitCritical))
                    VXSPlayWaveObject(kSeveredSound);
            }
            if (target.Hits < 0)
                target.Hits = 0;
            else
                musPlayMonsterDeathSound(target.KindIndex);
            // The name and kind are taken while the slot still describes the monster that was hit.
            const std::string monster = monGetMonsterName(member_, 1, target);
            const int kindIndex = target.KindIndex;
            if (target.Hits > 0) {
                monSetMonsterAction(group_, sub, 1, kHurtAction);
                text = MeleeLine(name_, flags, false, monster, damage);
                // Pays for the hits really lost, and a kill pays for the hits the monster had
                // left: 30 damage against 8 hits counts as 8.
                monAwardDamageExperience(member_, oldHits - target.Hits, kindIndex, 1.0f);
            } else {
                if (SoundGate()) musPlayMonsterHurtSound(kindIndex);
                // The kill enters this record only when the kind shown is the real one and the
                // member could see the monster.
                if (target.ShownKindIndex == target.KindIndex &&
                    (kind.Specials[kInvisible] <= 0 || Member().Conditions[kSeeInvisible] != 0))
                    StoryRecords().qvhalCheckRecord(kDeadliestCreatureRecord, member_, kind.ID);
                text = MeleeLine(name_, flags, true, monster, damage);
                monAwardDamageExperience(member_, oldHits, kindIndex, 1.0f);
                // Comes last because target refers to a slot of the group being changed; the line
                // and the experience no longer need it.
                monKillMonster(member_, sub, false, group_);
            }
        }
        Line(text, damage < 1 ? kMissColour : kHitColour);
        qvWait(kSwingPause);
        // When the sub-group is used up, the hand goes on with the nearest one. Without a near
        // one, the first remaining sub-group becomes the target but this hand stops.
        if (Order().TargetGroup >= 0 && Target().Count < 1)
            Order().TargetGroup = static_cast<std::int16_t>(monGetNearestMonsterGroup(group_));
        if (Order().TargetGroup < 0) {
            const int first = FirstSubGroup();
            if (first < 0) {
                // No sub-group is left, so the fight is cleaned up before the attack ends.
                monCleanup(group_);
                return Outcome::End;
            }
            Order().TargetGroup = static_cast<std::int16_t>(first);
            return Outcome::LeaveHand;
        }
        monShowMonsters(0);
        monShowCursor();
        return Outcome::NextSwing;
    }

    int member_;
    int group_;
    // Where the member stands, as the origin for the reach search.
    ViewPoint position_{};
    vb::Integer attack_ = 0;
    vb::Integer strength_ = 0;
    vb::Integer defence_ = 0;
    float memberHealth_ = 0;
    float targetHealth_ = 0;
    vb::Integer fightingLevel_ = 0;
    std::string name_;
};

} // namespace

MeleeState& Melee() {
    static MeleeState state;
    return state;
}
void ResetMeleeState() {
    Melee() = MeleeState{};
}
VX_GAME_STATE_PART(World, Monsters, "melee", ResetMeleeState)

std::string MeleeLine(const std::string& attacker, std::int32_t flags, bool kill, const std::string& monster,
                      int damage) {
    // Building the line also plays the sounds of its words, so it should be called once per hit.
    std::string line = attacker + " ";
    std::size_t insertAt = 0;
    int words = 0;
    for (const SpecialHitWord& word : SpecialHitWords(flags)) {
        insertAt = line.size();
        ++words;
        line += word.word;
        if (word.sound != 0) VXSPlayWaveObject(word.sound);
        if (word.queuesSecond) qvQueueWave(2);
    }
    const std::string tail = kill ? "!" : " for " + std::to_string(damage) + " damage!";
    if (words == 0) return line + (kill ? "killed one " : "hit one ") + monster + tail;
    // The words end in ", " and the last one gets "and " in front: a backstab that burns for 12
    // reads "You Backstabbed, and Burned one orc for 12 damage!".
    if (words > 1) line.insert(insertAt, "and ");
    line.resize(line.size() - 2);
    return line + " one " + monster + tail;
}

bool monCharacterAttack(int member, int group) {
    try {
        Swinger swinger(member, group);
        return swinger.Run();
    } catch (const std::exception& error) {
        // Reported once a run in a box; later errors end the attack silently.
        if (!Melee().AttackErrorShown) {
            // Set before the box opens, so an error raised while it is up does not open another.
            Melee().AttackErrorShown = true;
            const std::string text = ErrorReportText(AsRuntimeError(error).description(), "modVEXMORMonsters",
                                                     "monCharacterAttack");
            try {
                // If the box itself fails, the same text goes to ReportError instead, and the
                // exception does not leave this function.
                AskMessageBox(text, 0, "");
            } catch (const std::exception&) {
                ReportError(text);
            }
        }
        return false;
    }
}

} // namespace vx
