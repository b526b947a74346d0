/*
 * Resolves one combat spell against the four sub-groups of a monster group. qvcharCastCombatSpell
 * builds a CombatCast for a single cast and calls Run, which checks the reach, takes the spell
 * points and then walks the sub-groups. For a sub-group in reach, Strike rolls and applies the
 * damage and leaves its outcome in K_, W_ and C_; SubGroupLine then turns those counters into the
 * combat line. Run moves the caster's TargetGroup along as it walks and settles it again at the
 * end.
 */
#include "client/spells/combat_spells.hpp"
#include "client/rules/game_users.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

const std::string Q = "\"";
constexpr int kLineColour = 1, kNoEffectColour = 4;
constexpr std::size_t kInvisible = 1;    // the Invisible special defence
constexpr std::size_t kSeeInvisible = 5; // the See Invisible status value
constexpr int kDeadliestCreature = 6;    // the hall of records' category

void CombatLine(const std::string& text, int colour) {
    DungeonScreen().AddCombatMessage(text, colour);
}

void RefreshStats(int part) {
    MainPanes().RefreshStats(false, part);
}

// A range test: it relies on the drain classes having consecutive values between these two.
bool IsDrain(int spellClass) {
    return spellClass >= kClassZerizaDamage && spellClass <= kClassZerizaAlchemy;
}

// The caster's figure as the source of a strike's particle; none without a user entry.
std::optional<std::int32_t> CasterFigure() {
    const std::string key = std::to_string(Party().Member(Party().ActiveCharacter).UserKey);
    if (!HasGameUser(key)) return std::nullopt;
    return GameUser(key).PlayerObjectID;
}

// One cast as it runs through the sub-groups.
class CombatCast {
  public:
    CombatCast(int character, int spell, std::int16_t spellLevel, int caster, int group)
        : character_(character), spellRow_(spell), spellLevel_(spellLevel), caster_(caster), group_(group),
          spell_(SpellAt(spell)) {}

    bool Run();

  private:
    bool ByCharacter() const { return caster_ == -1; }
    CharacterRecord& Caster() const { return Party().Member(character_); }
    CombatAction& Order() const { return Party().CombatActions.at(static_cast<std::size_t>(character_)); }
    // With NoPartyFX set, only the active character's casts are heard.
    bool SoundOn() const { return !Settings().NoPartyFX || character_ == Party().ActiveCharacter; }
    // Usable only after Run has filled radius_ and position_. A `from` of -1 starts a fresh
    // search, and a negative result means that nothing is in reach.
    std::int32_t NearestInReach(int sub, std::int32_t from) const {
        return monGetNearestMonsterID(Caster().CellGroup, sub, from, radius_, position_);
    }
    void Strike(int sub, int m);
    void ShowStrike(std::int32_t source, std::int32_t monster, int sub, int k) const;
    void Drain(int dealt);
    std::string SubGroupLine(int sub, int type);
    void CheckRecord(int sub, const MonsterRecord& kind);

    const int character_;
    const int spellRow_;
    const std::int16_t spellLevel_;
    const int caster_;
    const int group_;
    const SpellRecord spell_;
    float radius_ = 0;
    ViewPoint position_{};
    std::string P_, J_;
    // Strike's outcome for the current sub-group: K_ counts kills, W_ is the roll that left a
    // monster alive, C_ counts charms. Run zeroes K_ before each Strike and W_ once the line is
    // built, so neither leaks into the next sub-group's line.
    int K_ = 0, W_ = 0, C_ = 0;
    bool struck_ = false; // a strike has done damage: later particles leave out the caster's own
};

bool CombatCast::Run() {
    auto& party = Party();
    const std::int16_t t0 = Order().TargetGroup;
    int t = t0;
    radius_ = static_cast<float>(spell_.Range);
    const CharacterRecord& c = Caster();
    // Maze coordinates count from 1 and the view's from 0, with the level in the middle: X 5,
    // level 2, Z 7 becomes (4, 1, 6).
    position_ = {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
                 static_cast<float>(c.MazeZ - 1)};

    GroupSlot(group_, 0).JoinCount = 0;
    bool inReach = false;
    // One living sub-group in reach is enough to go on. The count is tested first, so empty
    // sub-groups are not searched.
    for (int s = 0; s <= 3 && !inReach; ++s)
        inReach = GroupSlot(group_, s).Count > 0 && NearestInReach(s, -1) >= 0;
    if (!inReach) {
        if (ByCharacter() && FirstOutOfReachLineOfTheRound())
            CombatLine("No monsters in range for spell " + Q + spell_.Name + Q + "!", kNoEffectColour);
        return false;
    }
    // From here on the group is hostile, even if a charm is then refused for lack of room.
    GroupSlot(group_, 0).Hostile = 1;
    monShowMonsters(0);

    const bool alone = party.UpperBound() == 0;
    const std::string name = TrimmedName(c.Name);
    P_ = alone ? "You " : Q + name + Q + " ";
    // Refused before the spell points are taken, so a charm without room for a companion costs
    // none.
    if (spell_.Class == kClassCharm && qvcharFreeCompanionSlots(character_) == 0) {
        LogMessage(Q + spell_.Name + Q + " - No room for more Companions!");
        Casting().CastingInProgress = false;
        return false;
    }
    J_ = P_;
    // `caster_` is a zero-based companion slot: slot 0 of a lone character reads "Your Companion
    // #1 ".
    if (!ByCharacter()) {
        const std::string k = std::to_string(caster_ + 1);
        J_ = alone ? "Your Companion #" + k + " " : Q + name + Q + "'s Companion #" + k + " ";
    }
    CombatLine(J_ + "cast " + Q + spell_.Name + Q + " on group #" + std::to_string(t + 1) + "!", kLineColour);
    // Only a character casting from its own points pays; companions and spells cast from an item
    // (ItemSlot other than -1) do not.
    if (ByCharacter() && Order().ItemSlot == -1) {
        Caster().SpellPoints = vb::IntSub(
            Caster().SpellPoints, static_cast<std::int16_t>(qvcharGetSpellPoints(character_, spellRow_)));
        RefreshStats(5);
    }

    // `done` counts the sub-groups handled, `tried` also the empty ones stepped over, and both
    // must stay below spell_.Groups to go on. With Groups 2 and a start on an empty sub-group 0,
    // sub-group 1 is handled, `tried` reaches 2 and the walk ends after that one.
    int done = 0, tried = 0;
    for (;;) {
        if (t > 3) t = 0;
        if (t == -1) {
            Casting().CastingInProgress = false;
            return false;
        }
        bool ended = false;
        // Steps over empty sub-groups, wrapping from 3 to 0. The limit on `tried` keeps this from
        // looping forever when all four are empty.
        while (GroupSlot(group_, t).Count <= 0) {
            ++tried;
            if (++t == 4) t = 0;
            if (tried > 3) {
                ended = true;
                break;
            }
        }
        if (ended) break;

        if (NearestInReach(t, -1) >= 0) {
            if (SoundOn()) qvPlaySpellCast(spellRow_);
            // The order's target follows the walk; the original choice is kept in t0 and restored
            // after the loop.
            Order().TargetGroup = static_cast<std::int16_t>(t);
            const int r = monGetNumMonstersInRange(Order().TargetGroup, radius_);
            const MonsInfo& info = GroupSlot(group_, t);
            // Copied before Strike, so the sounds and the record check use the kind that stood
            // here when the strikes began.
            const int type = info.KindIndex;
            // The smallest of the spell's limit, the living monsters and those in range: 6, 5 and
            // 3 give 3 strikes.
            int m = std::min<int>(spell_.MaxPerGroup, info.Count);
            if (r > 0) m = std::min(m, r);
            K_ = 0;
            if (r > 0) Strike(t, m);
            const std::string n = std::to_string(t + 1);
            if (r == 0) {
                if (ByCharacter()) CombatLine("No monsters in range in group #" + n + "!", kNoEffectColour);
            } else {
                const std::string line = SubGroupLine(t, type);
                // Worked out before W_ is cleared, since a wound alone already counts as an
                // effect.
                const int colour = W_ <= 0 && K_ <= 0 && C_ <= 0 ? kNoEffectColour : kLineColour;
                W_ = 0;
                CombatLine(line + "!", colour);
                if (ByCharacter() && character_ == party.ActiveCharacter) qvHalt(0.5f);
            }
            monShowMonsters(Caster().CellGroup);
            int first = -1;
            if (monGetGroup(first) == -1) {
                monShowCursor();
                break;
            }
        }
        ++t;
        ++done;
        ++tried;
        if (!(done < spell_.Groups && tried < spell_.Groups)) break;
    }

    // Drain healed either the character or one of its companions, so only the matching pane is
    // redrawn.
    if (IsDrain(spell_.Class)) {
        if (ByCharacter())
            RefreshStats(7);
        else
            qvcharShowCompanions(character_);
    }
    int first = -1;
    // Returns to the sub-group first ordered if monsters are left in it, otherwise takes the one
    // monGetGroup finds. The range test comes first because t0 is used as an index.
    if (t0 >= 0 && t0 <= 3 && GroupSlot(group_, t0).Count > 0)
        Order().TargetGroup = t0;
    else
        Order().TargetGroup = static_cast<std::int16_t>(monGetGroup(first));
    monShowMonsters(Caster().CellGroup);
    monShowCursor();
    int left = -1;
    if (monGetGroup(left, group_) == -1) monCleanup(group_);
    RefreshStats(50);
    return true;
}

// The strike's particles from the caster's figure to the monster. The other players find the
// caster by this client's user and the monster as the k-th nearest of sub-group `sub`; without
// those their clients could place the effect on no figure and would refuse the notice.
void CombatCast::ShowStrike(std::int32_t source, std::int32_t monster, int sub, int k) const {
    ParticleParties parties;
    parties.sourceKind = "0";
    parties.sourceKey = std::to_string(Users().OwnConnectionId());
    parties.targetKind = "2";
    parties.targetKey = std::to_string(sub);
    parties.targetNumber = std::to_string(k);
    MonsterViewHooks().VXVActivateSharedParticle(spell_.Particle, source, monster, struck_, parties);
}

// Up to `m` strikes on sub-group `sub`, each on its front monster, while each one dies.
void CombatCast::Strike(int sub, int m) {
    MonsInfo& info = GroupSlot(group_, sub);
    const bool charm = spell_.Class == kClassCharm;
    std::int32_t monster = -1;
    for (int k = 1; k <= m; ++k) {
        int spell = spellRow_; // the roll may rewrite its copy of the row
        int d = monGetSpellHits(character_, spell, kPartyCasts, caster_, spellLevel_);
        // A roll of 0 shows no particle but still runs on below: the monster survives, W_ becomes
        // 0 and the line reports no effect.
        if (d > 0) {
            monster = NearestInReach(sub, monster);
            if (monster >= 0) {
                if (const auto source = CasterFigure()) ShowStrike(*source, monster, sub, k);
            }
            // Set after ShowStrike, so the first particle goes out with false and the later ones
            // with true, across sub-groups too.
            struck_ = true;
        }
        // Effect 100 is all or nothing: against 20 hits a roll of 15 changes nothing, while a roll
        // of 20 kills.
        if (spell_.EffectCode == 100 && info.Hits - d > 0) break;
        const MonsterRecord kind = MonsterKind(info.KindIndex);
        // A kind with a bane spell takes damage from that spell alone.
        if (kind.BaneSpell >= 0 && kind.BaneSpell != spell_.Number) break;
        // A charm that falls short does no harm: a roll of 9 against 12 hits becomes 0, so W_
        // stays 0 as well.
        if (charm && info.Hits - d > 0) d = 0;

        const std::int16_t h0 = info.Hits;
        int hits = info.Hits - d;
        int dealt = d;
        // Trims overkill: a roll of 12 against 5 hits gives -7, so `dealt` becomes 5 and the hits
        // 0. Drain must get this figure, not the roll.
        if (hits < 0) {
            dealt = d + hits;
            hits = 0;
        }
        info.Hits = static_cast<std::int16_t>(hits);
        if (IsDrain(spell_.Class)) Drain(dealt);
        // h0 is the hits before this strike, so experience covers only hits really lost. A
        // companion's strike earns its master a quarter.
        monAwardDamageExperience(character_, h0 - info.Hits, info.KindIndex, ByCharacter() ? 1.0f : 0.25f);
        RefreshStats(9);
        // A survivor ends the strikes on this sub-group, whatever is left of `m`.
        if (info.Hits > 0) {
            W_ = d;
            break;
        }
        if (charm)
            ++C_;
        else
            ++K_;
        const bool charmedByCharacter = charm && ByCharacter();
        monKillMonster(character_, sub, !ByCharacter(), group_, charmedByCharacter);
        if (charmedByCharacter) {
            // Run made sure of one free slot, but earlier charms of this cast may have filled it.
            // The count is taken back so that the line does not claim this monster.
            if (qvcharFreeCompanionSlots(character_) == 0) {
                --C_;
                break;
            }
            // h0 is passed because the strike has already brought info.Hits down to 0.
            qvcharCharmMonster(character_, ToMonsterSubGroup(GroupSlot(group_, sub)), h0, spellRow_);
        }
        if (info.Count <= 0) break;
        monGetANewMonster(sub, group_);
    }
}

// Half of the hits actually taken (not of the roll) heals the caster, up to its maximum.
void CombatCast::Drain(int dealt) {
    if (ByCharacter()) {
        CharacterRecord& c = Caster();
        // CInt rounds halves to the even number, as in Visual Basic: 10 hits plus 5 / 2.0 is 12.5
        // and gives 12, while 11 plus 2.5 gives 14.
        c.Hits = std::min(vb::CInt(c.Hits + dealt / 2.0), c.MaxHits);
    } else {
        CompanionEntry& companion = Caster().Companions.at(static_cast<std::size_t>(caster_));
        companion.Hits = std::min(vb::CInt(companion.Hits + dealt / 2.0), companion.MaxHits);
    }
}

// A kill counts for the record only if the kind was shown as what it is, and an invisible kind
// only if the caster can see invisible.
void CombatCast::CheckRecord(int sub, const MonsterRecord& kind) {
    const MonsInfo& info = GroupSlot(group_, sub);
    if (info.ShownKindIndex == info.KindIndex &&
        (kind.Specials[kInvisible] <= 0 || Caster().Conditions[kSeeInvisible] != 0))
        StoryRecords().qvhalCheckRecord(kDeadliestCreature, character_, kind.ID);
}

// The sound rule's kill and wound sounds are the kind's hurt and death sounds, in that
// order, as the game has always played them.
std::string CombatCast::SubGroupLine(int sub, int type) {
    const std::string n = std::to_string(sub + 1);
    const MonsInfo& info = GroupSlot(group_, sub);
    // Charms take precedence over kills and wounds. Entry 11 of CountWords serves every count
    // above 10.
    if (C_ > 0)
        return P_ + " charmed " + std::string(CountWords.at(static_cast<std::size_t>(std::min(C_, 11))));
    if (K_ > 0) {
        if (SoundOn()) musPlayMonsterHurtSound(type);
        CheckRecord(sub, MonsterKind(type));
        // Capped after the record check and before both uses below; Run only tests whether K_ is
        // above 0, so the cap does not disturb it.
        if (K_ > 10) K_ = 11;
        std::string line = J_ + std::string(SpellKillWords.at(static_cast<std::size_t>(spell_.KillVerb))) +
                           " " + std::string(CountWords.at(static_cast<std::size_t>(K_))) + " " +
                           monGetMonsterName(character_, K_, info);
        if (W_ > 0) {
            if (SoundOn()) musPlayMonsterDeathSound(type);
            line += " and damaged one for " + std::to_string(W_);
        }
        return line;
    }
    if (W_ > 0) {
        if (SoundOn()) musPlayMonsterDeathSound(type);
        return J_ + "damaged one " + monGetMonsterName(character_, K_, info) + " for " + std::to_string(W_);
    }
    if (ByCharacter()) {
        SetCombatState(character_, 1);
        return Q + spell_.Name + Q + " had no effect on group " + n;
    }
    return J_ + "'s casting of " + Q + spell_.Name + Q + " had no effect on group " + n;
}

} // namespace

bool qvcharCastCombatSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster,
                           int& group) {
    bool result = false;
    // `result` lives outside the lambda, so it is still false if Run is cut short by an error.
    RunReported("modMainModule", "qvcharCastCombatSpell", [&] {
        CombatCast cast(character, spell, spellLevel, caster, group);
        result = cast.Run();
    });
    return result;
}

} // namespace vx
