/*
 * Sells two services: raising the dead and sending rescuers into the maze. The raise prompt's
 * answer decides the path: a number below -1 means a companion of the active character, anything
 * else a character, who is raised through the server in multiplayer and in the local records
 * otherwise. A rescue asks for a name and a place, takes its fee, and then tests in turn whether
 * the rescuers return, whether the place was right and what state the character is in. In both
 * services the price is quoted and accepted before Pay takes it, and the outcome is settled
 * afterwards.
 */
#include "client/city/morgue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/maze_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/open_requests.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "frmCityMorgue";
constexpr int kRaiseSound = 11, kFailSound = 38;
constexpr int kGoldLine = 10;
constexpr int kRaiseSpell = -1;
// Cells the rescuers cover to each side of the given spot, on that level alone.
constexpr int kSearchReach = 7;
// Share of full hits at or below which a living character is brought home: 10 hits or fewer out of
// 50.
constexpr double kBadShape = 0.2;

std::string AskPrompt(const std::string& title, const std::string& question, const std::string& keyword) {
    return Dialogs().InteractPrompt(title, question, "", keyword);
}

std::string Gold(std::int32_t amount) {
    // Widened to 64 bits before the multiplication, so a high price times the currency scale does
    // not overflow 32 bits.
    return FormatNumberText(static_cast<std::int64_t>(amount) * vb::kCurrencyScale, false);
}

bool DeadCompanion(const CompanionEntry& companion) {
    // A negative MonsterType is an empty slot; without that test its zero hits would pass for a
    // dead companion.
    return companion.MonsterType >= 0 && companion.Hits == 0;
}

// Pays from gold and bank; a price that cannot be paid is told in a box titled `title`.
bool Pay(std::int32_t price, const std::string& title) {
    if (qvcharBuy(price)) return true;
    qvMessageBox("Not enough gold!", kExclamation, title);
    return false;
}

void RaiseStoredCharacter(const std::string& answer) {
    const std::int16_t index = vb::CInt(vb::Val(answer));
    if (index == -1) return;
    clsUserInfo& user = GameUser(index);
    // State 8 is a character stuck in rock, which this service turns down before a price is named.
    if (user.Dead() == 8) {
        qvMessageBox("We are unable to help a rocked character.  You'll need to find somebody who can cast "
                     "'resurrect'.  Sorry!",
                     kExclamation, "Sorry!");
        return;
    }
    // Keeps the player from paying a second time for a character already handled.
    if (user.Raise > 0) {
        qvMessageBox("This character has already been taken care of!", kExclamation, "Sorry!");
        return;
    }
    // A character with no chance of being raised ends the matter before a price is quoted.
    if (qvcharGetRaisePercent(index, kRaiseSpell) == 0) return;
    const std::int32_t cost = qvcharGetRaiseCost(index);
    const int chance = qvcharGetRaisePercent(index, kRaiseSpell);
    const std::string question = "Cost to raise " + user.Name + " is " + Gold(cost) +
                                 ".  Chance of success is " + std::to_string(chance) +
                                 ".\rDo you wish to pay?";
    if (qvMessageBox(question, kYesNoQuestion, "RAISE CHARACTER") != kYes) return;
    if (!Pay(qvcharGetRaiseCost(index), "SORRY!")) return;
    UpdateCarriedCharacter(index, qvcharGetRaisePercent(index, kRaiseSpell), kMorgueRaiseKind);
    qvMessageBox("Character taken care of!", kExclamation, "DONE!");
}

void RaisePlayersCharacter(const std::string& key) {
    const clsUserInfo& user = GameUser(key);
    if (user.Dead() == 8) {
        LogMessage("We regret to inform you that the character was pulled from rock and cannot be raised by "
                   "our services.");
        return;
    }
    const std::int32_t cost = qvcharGetRaiseCost(key);
    const std::string question =
        "Cost to raise " + user.CharName + " is " + Gold(cost) + ".\rDo you wish to pay?";
    if (qvMessageBox(question, kYesNoInformation, "Raise Character") != kYes) return;
    auto& party = Party();
    const int payer = party.ActiveCharacter;
    // A full copy, not a reference: Pay says only whether it succeeded, so comparing the record
    // before and after is how the shares taken from gold and from bank are learned.
    const CharacterRecord before = party.Member(payer);
    if (!Pay(cost, "SORRY!")) return;
    const CharacterRecord& after = party.Member(payer);
    // The fee is held with the request: a refusal, no answer or the end of the connection
    // gives it back.
    const std::int64_t gold = vb::CurSub(before.Gold, after.Gold);
    const std::int64_t bank = vb::CurSub(before.BankGold, after.BankGold);
    // The request is recorded only once it has been sent. If sending fails, the fee goes back at
    // once and the error is passed on to RunReported in MorgueRaise.
    try {
        LinkToServer().Send(msg::RaiseRequest{key, -1});
    } catch (const std::exception&) {
        ReturnRaiseFee({key, payer, gold, bank, 0});
        throw;
    }
    RecordRaiseRequest(key, payer, gold, bank);
}

// The sought character as the rescuers look for it.
struct Sought {
    // True for a character kept on this machine. `index` and `record` are filled only then; the
    // rest is filled either way, from the record or from the user entry.
    bool local = false;
    int index = -1;
    CharacterRecord record;
    std::string name;
    int x = 0, z = 0, level = 0, hits = 0, maxHits = 0, dead = 0;
};

// Brings a local character to the city: level 0 on its record and its user entry, out of any
// group, its figure gone, the record written back.
void BringToCity(Sought& sought, const std::string& key) {
    // Needs a local character whose record has been read: with `index` still -1 there is no entry
    // to change, and an unread record would overwrite the stored one.
    clsUserInfo& user = GameUser(sought.index);
    sought.record.MazeLevel = 0;
    user.SetLocationY(0);
    user.SetGroup(-1);
    Users().DeletePlayerObject(key);
    if (QVWriteCharacter(user.SaveIndex, sought.record) != 0)
        vb::Raise(vb::ErrDeviceIo, "The rescued character could not be written");
}

// Gives a row of the spell table, the lowest one with the rescue effect, or -1 when there is none.
int FirstRescueSpell() {
    const auto& spells = Tables().spells;
    for (int row = 0; row < spells.SpellCount; ++row)
        if (SpellRecordOf(SpellRow(row)).EffectCode == kRescueEffect) return row;
    return -1;
}

} // namespace

std::int32_t CompanionRaiseCost(int maxHits, int homeLevel) {
    // For 20 hits and home level 3: 20 * 2.34 * 3 = 140.4, rounded to 140.
    return vb::CLng(maxHits * 2.34 * homeLevel);
}

int CompanionRaiseChance(int monsterLevel) {
    // A level 5 monster gives 80; from level 23 on the cap of 98 holds.
    return std::min(monsterLevel + 75, 98);
}

// The empty result covers a slot out of range, an empty slot and a living companion alike, so
// callers need no checks of their own. The price uses the kind's EncounterLevel, while the chance
// in RaiseCompanion uses its Level.
std::optional<std::int32_t> CompanionRaiseCostOf(int slot) {
    if (slot < 0 || slot >= kUsedCompanionSlots) return std::nullopt;
    const CompanionEntry& companion = ActiveCompanionSlot(slot);
    if (!DeadCompanion(companion)) return std::nullopt;
    return CompanionRaiseCost(companion.MaxHits, MonsterKind(companion.MonsterType).EncounterLevel);
}

// Offers the dead companion in the lowest slot, priced and named for the tool tip; empty when none
// is dead.
std::optional<CompanionRaiseOffer> FirstDeadCompanionOffer() {
    for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
        if (const auto cost = CompanionRaiseCostOf(slot)) {
            CompanionRaiseOffer offer;
            offer.slot = slot;
            offer.cost = *cost;
            offer.toolTip = std::string(kMorgueRaiseTip) + "    right-click to raise " +
                            qvcharGetCompName(Party().ActiveCharacter, slot) + " for " + Gold(*cost);
            return offer;
        }
    }
    return std::nullopt;
}

RaiseOutcome RaiseCompanion(int slot) {
    // Each dead companion is priced for itself: the first one's price would charge the wrong
    // amount for any other.
    const auto cost = CompanionRaiseCostOf(slot);
    if (!cost) {
        LogMessage("There is no dead companion to raise in that slot!");
        return RaiseOutcome::Nothing;
    }
    // Slots count from 0 in the code and from 1 for the player.
    const std::string question = "Raise Companion #" + std::to_string(slot + 1) + " for " + Gold(*cost) + "?";
    if (qvMessageBox(question, kYesNo, "Raise Companion") != kYes) return RaiseOutcome::Nothing;
    if (!Pay(*cost, "RAISE COMPANION")) return RaiseOutcome::Nothing;
    const int active = Party().ActiveCharacter;
    CharacterRecord& c = Party().Member(active);
    CompanionEntry& companion = c.Companions[static_cast<std::size_t>(slot)];
    const int chance = CompanionRaiseChance(MonsterKind(companion.MonsterType).Level);
    // A whole number from 0 to 99 that fails only above the chance: with a chance of 80 the rolls
    // 0 to 80 succeed, and at the cap of 98 only a 99 fails.
    const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0F));
    auto& sound = Service<SoundServices>();
    if (roll > chance) {
        sound.VXSPlayWaveObject(kFailSound, c.Sex);
        LogMessage("Raise Failed!");
        // A failed raise loses the companion altogether, and the price stays paid.
        qvcharRemoveComp(active, slot);
    } else {
        sound.VXSPlayWaveObject(kRaiseSound);
        LogMessage("Raise Was Successful!");
        // The hits have to be restored before the companion is handed to AddUserCompanion, or it
        // would be passed on with none.
        companion.Hits = companion.MaxHits;
        // The raised companion is the active character's, so it joins that character's user.
        AddUserCompanion(std::to_string(c.UserKey), companion, slot);
    }
    MainPanes().RefreshStats(true, kGoldLine);
    DropCarried(active);
    qvcharShowCompanions(active);
    qvcharShowCharry();
    // Returned for a failure as well as a success, since the slot has changed in both cases.
    return RaiseOutcome::CompanionHandled;
}

RaiseOutcome MorgueRaise() {
    // Stays Nothing for the character raises, and also when RaiseCompanion ends in an error, as
    // the assignment happens only after it returns.
    RaiseOutcome outcome = RaiseOutcome::Nothing;
    RunReported(kModule, "imgCommand_Click", [&] {
        const std::string answer = AskPrompt("Raise Dead Character", "Raise Who?", "SPELLRAISE");
        if (answer.empty() || answer == "-1") return;
        // Val gives 0 for text that does not start with a number, so a key in letters goes on to
        // the character branches.
        const double value = vb::Val(answer);
        if (value < -1) {
            // Companion answers count down from -10: -10 is slot 0, -11 slot 1, -12 slot 2.
            outcome = RaiseCompanion(static_cast<int>(std::abs(value + 10)));
        } else if (Users().MultiplayerMode()) {
            RaisePlayersCharacter(answer);
        } else {
            RaiseStoredCharacter(answer);
        }
    });
    return outcome;
}

std::int32_t RescueCost(int level) {
    // Uses the natural logarithm, so the price climbs faster than the level: level 1 gives 0.693 *
    // 372.52 = 258, level 3 gives 1.386 * 372.52 * 3 = 1549.
    return vb::CLng(std::log(level + 1.0) * 372.52 * level);
}

// A search at 15,5 on level 3 finds a character at 22,12 on that level, but not one at 23,12, nor
// one on level 4.
bool RescuersFind(int searchX, int searchZ, int searchLevel, int x, int z, int level) {
    return std::abs(searchZ - z) <= kSearchReach && std::abs(searchX - x) <= kSearchReach &&
           searchLevel == level;
}

void HireRescuers() {
    RunReported(kModule, "imgCommand_Click", [&] {
        const std::string key = AskPrompt("Rescue Character", "Character's Name?", "RESCUE");
        if (key.empty() || key == "-1") return;
        const std::string place =
            AskPrompt("Location?", "Last known coords?\r(I.E. \"15,5,3\" for 15,5 Level 3)", "TELEPORT");
        if (place.empty() || place == "0" || place == "-1") return;
        const MazeCoords at = QVGetCoords(place);
        // Levels start at 1 here, so the city, level 0, cannot be searched, and RescueCost gets a
        // level that yields a price above zero.
        if (at.X < 1 || at.Y < 1 || at.Z < 1) {
            qvMessageBox("We require proper coordinates (X,Y,Level) before we can dispatch rescuers!",
                         kExclamation, "Bad coordinates");
            return;
        }
        if (at.Z > Maze().dungeon.header.levelCount) {
            qvMessageBox("Invalid Coordinates!", kExclamation, "Sorry!");
            return;
        }
        Sought sought;
        sought.local = QVCheckForLocalCharacer(key);
        if (sought.local) {
            // Local characters are looked up by number and read from storage; others are known by
            // key, through their user entry.
            sought.index = vb::CInt(vb::Val(key));
            if (sought.index == -1) return;
            if (QVReadCharacter(GameUser(sought.index).SaveIndex, sought.record) != 0)
                vb::Raise(vb::ErrDeviceIo, "The character could not be read");
            const CharacterRecord& r = sought.record;
            sought.name = vb::Trim(r.Name);
            sought.x = r.MazeX;
            sought.z = r.MazeZ;
            sought.level = r.MazeLevel;
            sought.hits = r.Hits;
            sought.maxHits = r.MaxHits;
            sought.dead = r.DeathState;
        } else {
            const clsUserInfo& user = GameUser(key);
            sought.name = user.CharName;
            sought.x = user.LocationX();
            sought.z = user.LocationZ();
            // On the user entry Y is the level, while X and Z are the position on the floor.
            sought.level = user.LocationY();
            sought.hits = user.Hits;
            sought.maxHits = user.MaxHits;
            sought.dead = user.Dead();
        }
        const std::int32_t cost = RescueCost(at.Z);
        const std::string question =
            "Cost will be " + Gold(cost) + " to search for \"" + sought.name + "\".\rDo you accept?";
        if (qvMessageBox(question, kYesNoQuestion, "Start Search?") != kYes) return;
        if (!Pay(cost, "HIRE RESCUERS")) return;
        const float roll = vb::Rnd() * 100.0F;
        // Four in a hundred per level: at level 5 a roll of 20 or less loses the rescuers. The fee
        // is already paid, and from level 25 on they do not come back at all.
        if (roll <= 4.0F * static_cast<float>(at.Z)) {
            LogMessage("Rescuers never returned...  Don't you feel guilty now?");
            return;
        }
        // The player types X,Y,Level, so the typed Y is compared with the character's z and the
        // typed Z with the level.
        if (!RescuersFind(at.X, at.Y, at.Z, sought.x, sought.z, sought.level)) {
            LogMessage(sought.name + " was not found at or around the specified location.");
            return;
        }
        // Has to come before the test for any death state, as 8 is one of them. Coming after the
        // place test, it is told only when the place was right.
        if (sought.dead == 8) {
            LogMessage("The only thing they saw were feet sticking out of rock.");
            return;
        }
        if (sought.dead != 0) {
            if (sought.local) {
                LogMessage(sought.name + " was found at " + std::to_string(sought.x) + "," +
                           std::to_string(sought.z) + "," + std::to_string(sought.level) +
                           " and brought to the morgue!");
                // The death state in the record is left as it is, so the character lies in the
                // city still dead and can then be raised.
                BringToCity(sought, key);
                return;
            }
            const int spell = FirstRescueSpell();
            if (spell < 0) return;
            // Another player's client carries out the rescue; without a connection there is
            // nobody to tell.
            if (Users().MultiplayerMode()) LinkToServer().Send(msg::CastSpellRequest{key, spell, -1, {}});
            LogMessage("Rescuers have been dispatched!");
            return;
        }
        // Only a local character can be healed and fetched. One of another player who is alive
        // gets the message below, whatever their hits.
        if (sought.local && sought.hits <= kBadShape * sought.maxHits) {
            LogMessage(sought.name +
                       " was found alive, and in pretty bad shape, so we healed them and brought them "
                       "back!");
            // The rescuers' word holds: the character comes back with full hits.
            sought.record.Hits = sought.record.MaxHits;
            BringToCity(sought, key);
            return;
        }
        LogMessage(sought.name + " was found, but was alive and well!");
    });
}

} // namespace vx
