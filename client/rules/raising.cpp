/*
 * Prices a raise, works out its chance and carries raises out. A raise of a character on this
 * client has two stages: RaiseByChoice takes a chance from qvcharGetRaisePercent and hands it with
 * the kind to UpdateCarriedCharacter, and qvcharAttemptRaise later rolls against the member's
 * RaiseChance and applies the effects of its RaiseKind. A companion is rolled for at once, and a
 * raise for another player goes to the callback. The exported functions keep their result outside
 * the guarded body, so an error before the final assignment leaves 0 or false.
 */
#include "client/rules/raising.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/death.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";
// Index into a character's Attributes; the raise chance and both losses of a point work on this
// entry.
constexpr int kConstitution = 3;

// CLng / CInt: to the nearest whole number, halves to even.
double RoundHalfEven(double v) {
    // nearbyint follows the current floating-point rounding mode, so halves go to even (2.5 to 2,
    // 3.5 to 4) as long as the default mode is set.
    return std::nearbyint(v);
}

} // namespace

std::int32_t qvcharGetRaiseCost(const std::string& key) {
    std::int32_t cost = 0;
    RunReported(kModule, "qvcharGetRaiseCost", [&] {
        auto& u = GameUser(key);
        const auto& leader = Party().Member(0);
        // A user entry without maximum hits would give a price of 0. For party member 0 the value
        // is taken from the party record, and it stays in the user entry because u is a reference.
        if (u.MaxHits == 0 && key == std::to_string(leader.UserKey)) u.MaxHits = leader.MaxHits;
        // Rounded before the Rock factor, so the order matters: 30 maximum hits give 66.4, hence
        // 66, and 66 x 25 = 1650 from Rock, where rounding last would give 1660.
        double value = RoundHalfEven(u.MaxHits / 1.5 * 3.32);
        if (u.Dead() == kDeathRock) value *= 25;
        cost = static_cast<std::int32_t>(value);
    });
    return cost;
}

std::int32_t qvcharGetRaiseCost(int key) {
    return qvcharGetRaiseCost(std::to_string(key));
}

int qvcharGetRaisePercent(int target, int kind) {
    int percent = 0;
    RunReported(kModule, "qvcharGetRaisePercent", [&] {
        auto& party = Party();
        // Declared outside the branches because record may point to it until the end of the body.
        CharacterRecord read;
        const CharacterRecord* record = nullptr;
        if (target <= -1) {
            record = &party.Member(party.ActiveCharacter);
        } else {
            const bool connected = InMultiplayerMode();
            if (connected) {
                // In multiplayer the record is party member 0, whatever user key target holds.
                record = &party.Member(0);
            } else {
                // A record whose read failed is never taken as data: no chance then.
                if (QVReadCharacter(GameUser(target).SaveIndex, read) != 0) return;
                record = &read;
            }
            // Of the kinds from 0 up, only 21 works on a stoned character; the morgue's -1 passes
            // as well.
            if (record->DeathState == kDeathStoned && kind != 21 && kind > -1) {
                LogMessage(connected ? "You are stoned!  The cast spell will not work!"
                                     : "Character is stoned!  This Spell will not work!");
                return;
            }
            // Must come before the general Rock test, which also matches kind -1 and would log the
            // spell message instead.
            if (record->DeathState == kDeathRock && kind == -1) {
                AskMessageBox("The morgue cannot help characters pulled from Rock.", 64, "Raise Character");
                return;
            }
            if (record->DeathState == kDeathRock && kind != 22) {
                LogMessage(connected ? "You were pulled from rock!  The cast spell will not work!"
                                     : "Character was pulled from Rock!  This spell will not work!");
                return;
            }
        }
        // Ten times 0.6 of Constitution, held within 10 to 95: 12 gives 72, 1 gives 6 and so 10,
        // 17 gives 102 and so 95. Rock replaces the result with 10 after the limits, however high
        // Constitution is.
        int p = static_cast<int>(RoundHalfEven(record->Attributes[kConstitution] * 0.6 * 10));
        if (p < 10) p = 10;
        if (p > 95) p = 95;
        if (record->DeathState == kDeathRock) p = 10;
        percent = p;
    });
    return percent;
}

// Expects RaiserName, RaiseChance and RaiseKind to be filled in on the member. Declining or a
// failed roll returns before the record is changed, so the character stays dead and those fields
// keep their values.
bool qvcharAttemptRaise(int index) {
    bool raised = false;
    RunReported(kModule, "qvcharAttemptRaise", [&] {
        auto& party = Party();
        auto& c = party.Member(index);
        // Days of age the raise costs: 124 from Rock, 54 otherwise. A stoned character's 84 is set
        // further down, once the roll has succeeded.
        int days = c.DeathState == kDeathRock ? 124 : 54;
        MessageBeep(0);
        const std::string raiser = QuotedName(c.RaiserName);
        const std::string chance = "Chance of success is " + std::to_string(c.RaiseChance) + "%.";
        const std::string prompt =
            party.UpperBound() == 0
                ? raiser + " has initiated a raise on your character.\r" + chance + "\rDo you accept?"
                : raiser + " has initiated a raise on " + QuotedName(c.Name) + ".\r" + chance + "\rDoes " +
                      QuotedName(c.Name) + " accept?";
        if (AskMessageBox(prompt, 36, "RAISE") != 6) return;
        // A whole number from 0 to 99. A roll equal to the chance still succeeds: with 72, rolls 0
        // to 72 raise and 73 to 99 fail.
        const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0F));
        if (roll > c.RaiseChance) {
            AskMessageBox("Raise Failed!", 48, "Raise Info");
            return;
        }
        Service<SoundServices>().VXSPlayWaveObject(11);
        AskMessageBox("Success!", 48, "RAISE");
        // A reference, so both decrements below change the record itself, and the second test sees
        // the result of the first.
        auto& con = c.Attributes[kConstitution];
        if (c.DeathState == kDeathStoned) {
            --con;
            qvcharStatRaiseMessage(index, kConstitution, -1);
            days = 84;
        }
        if (c.RaiseKind == 23) {
            const float r = vb::Rnd() * 100.0F;
            // The higher Constitution is, the smaller the risk: 12 loses a point when r is below
            // 26, and from 25 up the limit is 0 or less, so nothing is lost.
            if (r < static_cast<float>(50 - 2 * con)) {
                LogMessage("MORGUE: " + QuotedName(c.Name) +
                           " lost a point of Constitution during the raise.");
                --con;
            }
        }
        qvcharAddAge(false, index, days, 0);
        c.DeathState = 0;
        // The kind decides how strong the character returns: 20 and 21 give one hit and one spell
        // point, 22 and 23 restore both in full, and other kinds set hits to 1 and leave spell
        // points alone.
        switch (c.RaiseKind) {
        case 20:
        case 21:
            c.Hits = 1;
            c.SpellPoints = 1;
            break;
        case 22:
        case 23:
            c.Hits = c.MaxHits;
            c.SpellPoints = qvcharBaseValue(c);
            break;
        default:
            c.Hits = 1;
            break;
        }
        // Written before RaiserName is blanked below, since the entry quotes it.
        Service<WorldRecordsLink>().WriteGuildLogEntry(index, c.CurrentGuild,
                                                       QuotedName(c.Name) + " was resurrected by " +
                                                           QuotedName(c.RaiserName) + ".");
        c.RaiserName = PadText(" ", 30);
        c.RaiseChance = 0;
        qvcharResetSpecial(index);
        MainPanes().RefreshStats(false, 50);
        qvcharCheckItems(index, true);
        // Saved after the death state, hits and pending raise fields have been set, so the stored
        // record no longer holds the raise; the user list is rebuilt after that.
        SaveCharacterRecord(index);
        RebuildGameUsers();
        raised = true;
    });
    return raised;
}

namespace {

constexpr int kCompanionAnswerBase = -10;
constexpr int kFullRaiseEffect = 22;
constexpr int kCompanionRaiseBase = 85;
constexpr int kCompanionRaiseMost = 98;
// Index into a monster kind's Stats, a different table from the character Attributes that
// kConstitution indexes.
constexpr std::size_t kRaiseModifierStat = 3;

// The caster's dead companion in `slot` comes back or is lost.
void RaiseOwnCompanion(int caster, int slot, const SpellRecord& record) {
    // Checked before the slot is used as an index, because the number comes from a dialog answer.
    if (slot < 0 || slot >= kUsedCompanionSlots) vb::Raise(vb::ErrSubscript);
    auto& c = Party().Member(caster);
    CompanionEntry& entry = c.Companions[static_cast<std::size_t>(slot)];
    const int modifier = MonsterKind(entry.MonsterType).Stats[kRaiseModifierStat];
    // A modifier of 5 gives 90 and one of 20 gives 105, cut to 98. With that ceiling a roll of 99
    // always fails, and a failure removes the companion from its slot.
    const int chance = std::min(kCompanionRaiseBase + modifier, kCompanionRaiseMost);
    const int roll = static_cast<int>(std::floor(vb::Rnd() * 100));
    if (roll > chance) {
        LogMessage("Raise Failed!");
        qvcharRemoveComp(caster, slot);
    } else {
        LogMessage("Raise Was Successful!");
        entry.Hits = record.EffectCode == kFullRaiseEffect ? entry.MaxHits : std::int16_t{1};
        AddCompanionObject(MemberUser(caster), entry, slot, true);
    }
    DropCarried(caster);
    qvcharShowCompanions(caster);
    qvcharShowCharry();
}

} // namespace

bool RaiseByChoice(int caster, int spell, const RemoteRaise& remote) {
    bool raised = false;
    RetryOrReport("QVMultiPlayer", "QVInterfaceRaise", [&] {
        // Set again inside the body so that a repeated run starts from false.
        raised = false;
        const auto& first = Party().Member(0);
        if (first.CarriedCharacter > 3) {
            LogMessage("\"" + vb::RTrim(first.Name) + "\", drop who you're carrying to raise the dead.");
            return;
        }
        const SpellRecord record = SpellAt(spell);
        const std::string title = "Cast \"" + vb::RTrim(record.Name) + "\"";
        const std::string answer = Dialogs().InteractPrompt(title, "Cast on Who?", "", "SPELLRAISE");
        if (answer.empty() || answer == "-1") return;
        const double value = vb::Val(answer);
        // Answers below -1 name a companion slot counted from -10: -10 is slot 0 and -12 is slot
        // 2. The result is true even when the roll fails, since the raise was carried out.
        if (value < -1) {
            RaiseOwnCompanion(caster, static_cast<int>(std::abs(RoundHalfEven(value) - kCompanionAnswerBase)),
                              record);
            raised = true;
            return;
        }
        // With a callback the answer goes on as text and the callback's result is returned; no
        // chance is worked out here.
        if (remote) {
            raised = remote(answer, record);
            return;
        }
        const int target = static_cast<int>(RoundHalfEven(value));
        // The raise kind stored is the spell's effect code: the raise reads its strength from it.
        const int kind = record.EffectCode;
        // An accepted raise has a chance of at least 10, so 0 means it was refused or its record
        // could not be read, and nothing is stored.
        if (qvcharGetRaisePercent(target, kind) == 0) return;
        UpdateCarriedCharacter(target, qvcharGetRaisePercent(target, kind), kind);
        AskMessageBox("Character taken care of!", 48, "DONE!");
        raised = true;
    });
    return raised;
}

void qvcharRollHits(int index) {
    RunReported(kModule, "qvcharRollHits", [&] {
        auto& c = Party().Member(index);
        // The floor gives 0 to MaxHits - 1 and the added 1 shifts that: 20 maximum hits give 1 to
        // 20. A maximum of 0 still gives 1, and spell points follow the same rule.
        c.Hits = static_cast<std::int16_t>(std::floor(vb::Rnd() * static_cast<float>(c.MaxHits)) + 1);
        c.SpellPoints =
            static_cast<std::int16_t>(std::floor(vb::Rnd() * static_cast<float>(qvcharBaseValue(c))) + 1);
    });
}

} // namespace vx
