#include "client/city/guild_levels.hpp"

#include <cmath>

#include "client/city/guild_forfeit.hpp"
#include "client/city/guild_joining.hpp"
#include "client/city/guild_masters.hpp"
#include "client/city/guild_quests.hpp"
#include "client/city/guild_rewards.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::guild {
namespace {

// The character page is redrawn by the stat refresh; the other pages show what the level
// changed only when repainted.
void RepaintActiveStatPane() {
    const int pane = MainWindow().ActiveStatButton();
    if (pane >= 1 && pane <= 4) MainPanes().RepaintStatPage(pane);
}

constexpr const char* kMakeLevel = "Make Level";
constexpr int kLevelSound = 53;

std::string MonsterNameOfId(int id) {
    const int row = monGetTypeIndex(static_cast<std::int16_t>(id));
    if (row < 0) return {};
    return MonsterRecordOf(Tables().monsters.MonsterTable.at(static_cast<std::size_t>(row))).Name;
}

std::string ItemNameOfNumber(int number) {
    const int row = FindItemIndex(static_cast<std::int16_t>(number));
    return row < 0 ? std::string{} : ItemKind(row).Name;
}

std::string Upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

enum class QuestCheck { kDone, kNotDone, kStop };

// Step 2: the quest of the level looked at, its item or companion taken when it is there.
QuestCheck CheckLevelQuest(CharacterRecord& c, GuildEntry& e, std::string& refusal) {
    const int index = ActiveIndex();
    refusal = "Quest has not been completed!";
    switch (e.QuestKind) {
    case 1: {
        const std::string name = MonsterNameOfId(e.QuestTarget);
        if (monGetTypeIndex(e.QuestTarget) >= 0)
            refusal += std::string(1, kCR) + "You must have defeated one " + name + ".";
        return QuestCheck::kNotDone;
    }
    case 2: {
        int found = -1;
        for (int s = 0; s < kCarriedSlots; ++s) {
            const InventoryEntry& slot = c.Inventory[static_cast<std::size_t>(s)];
            if (slot.TableIndex < 0 || ItemKind(slot.TableIndex).ItemID != e.QuestTarget) continue;
            if (found < 0 || slot.Equipped != 1) found = s;
        }
        if (found < 0) {
            if (FindItemIndex(e.QuestTarget) >= 0)
                refusal +=
                    std::string(1, kCR) + "You must return with one " + ItemNameOfNumber(e.QuestTarget) + ".";
            return QuestCheck::kNotDone;
        }
        if (c.Inventory[static_cast<std::size_t>(found)].Equipped == 1 &&
            AskMessageBox(
                "We see that you are currently using the Item that we require from you to make a level.  "
                "Is this the item you wish to turn in?",
                kStyleQuestion, "") == 7)
            return QuestCheck::kStop;
        c.Statistics[4] += vb::kCurrencyScale;
        qvcharRemoveItem(index, found);
        LogMessage("GUILD: We have taken the item for which you were quested for from your person.");
        return QuestCheck::kDone;
    }
    case 3: {
        int taken = -1;
        bool dead = false;
        for (int s = 0; s < 4 && taken < 0; ++s) {
            const CompanionEntry& companion = c.Companions[static_cast<std::size_t>(s)];
            if (companion.MonsterType < 0) continue;
            const auto& table = Tables().monsters.MonsterTable;
            if (companion.MonsterType >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
            if (table[static_cast<std::size_t>(companion.MonsterType)].Id() != e.QuestTarget) continue;
            if (companion.Hits != 0)
                taken = s;
            else
                dead = true;
        }
        if (taken < 0 && dead) {
            LogMessage("GUILD: We don't take dead quests!");
            return QuestCheck::kStop;
        }
        if (taken < 0) {
            if (monGetTypeIndex(e.QuestTarget) >= 0)
                refusal += std::string(1, kCR) + "You must have returned with one " +
                           MonsterNameOfId(e.QuestTarget) + " as a companion.";
            return QuestCheck::kNotDone;
        }
        c.Statistics[3] += vb::kCurrencyScale;
        qvcharRemoveComp(index, taken);
        LogMessage("GUILD: We have taken the creature for which you were quested from your company.");
        return QuestCheck::kDone;
    }
    default:
        return QuestCheck::kDone;
    }
}

// Step 3 and 4: the pinned character's forfeit; always ends the sequence.
void OfferForfeit(CharacterRecord& c, GuildEntry& e, const std::string& refusal) {
    if (c.Experience < WholeGold(c.PinnedExperience)) {
        AskMessageBox(refusal, kStyleExclamation, "MAKE LEVEL");
        return;
    }
    const std::string twoCR(2, kCR);
    if (CheckQuest(kAskQuest) == -1) {
        AskMessageBox(refusal + twoCR +
                          "Even though you are pinned, we cannot allow you to forfeit this quest since it is "
                          "required by the "
                          "guild to prove your abilities." +
                          twoCR + "Return when your quest has been completed.",
                      kStyleInformation, kMakeLevel);
        return;
    }
    if (AskMessageBox(refusal + twoCR + "Since you are pinned and have not yet completed your quest, " +
                          "you are given the opportunity of filing for forfeit.  Do you wish to do so?",
                      kStyleQuestion, kMakeLevel) != kMessageBoxYes)
        return;
    const int level = e.Level;
    const int lost = ForfeitLevels(level);
    const std::string to = std::to_string(level - lost);
    if (AskMessageBox(
            "If you forfeit this quest, you will be reduced to level " + to + ".  This means that " +
                "you will lose any attack, defense, abilities and other guild bonuses given to you within " +
                "the levels you have made since you were level " + to + "." + twoCR +
                "Once you forfeit, it is done." + twoCR + "Do you wish to forfeit your quest?",
            kStyleQuestion, "forfeit Quest") == kMessageBoxYes)
        ForfeitQuest(c.CurrentGuild, lost);
}

void GainHits(CharacterRecord& c, const GuildRecord& r, int level, bool highest) {
    if (highest && level <= FullGainLevel(r)) {
        const int k = static_cast<int>(vb::Int(3 * vb::Rnd())) + 1;
        if (k != 3) c.MaxHits = vb::CInt(c.MaxHits + 1 + vb::Int(HitsPerLevel(r) * vb::Rnd() / 5));
        c.MaxHits = vb::CInt(c.MaxHits + HitsPerLevel(r));
        const int constitution = c.Attributes[3];
        if (constitution > 16 && level < FullGainLevel(r))
            c.MaxHits = vb::CInt(c.MaxHits + 1 + vb::Int((constitution - 16) * vb::Rnd()));
    } else if (highest && level > FullGainLevel(r)) {
        c.MaxHits = vb::CInt(c.MaxHits + HitsAboveFullGain(r));
    }
    if (c.MaxHits > 999) c.MaxHits = 999;
    c.Hits = c.MaxHits;
    c.SpellPoints = qvcharBaseValue(c);
}

void StepAD(CharacterRecord& c, int g, const GuildRecord& r, int level) {
    if (level > r.ADLastLevel) return;
    bool due = false;
    if (level <= FullGainLevel(r)) {
        const int interval = RegularADInterval(g);
        due = interval > 0 && level % interval == 0;
    } else {
        if (c.NextADLevel < level) c.NextADLevel = qvcharGetNextADLevel(g, level);
        due = c.NextADLevel != 0 && level % c.NextADLevel == 0;
    }
    if (due) SetNewAD(g, kRaiseStep);
    c.NextADLevel = qvcharGetNextADLevel(g, level);
}

void IdentifyByPerception(CharacterRecord& c) {
    const int index = ActiveIndex();
    for (int s = 0; s < kCarriedSlots; ++s) {
        InventoryEntry& slot = c.Inventory[static_cast<std::size_t>(s)];
        if (slot.TableIndex <= 0) continue;
        const std::int16_t v = qvcharItemIDLevel(index, slot.TableIndex);
        if (v >= slot.IDLevel) continue;
        slot.IDLevel = v;
        LogMessage("With your increased Perception, you have identified Item #" + std::to_string(s + 1) +
                   " as: " + qvcharGetItemName(slot.TableIndex, slot.IDLevel, slot.Alignment, slot.Charges));
        MainPanes().ShowItem(index, s);
        qvhalRecordItemInLibrary(index, slot.TableIndex, slot.IDLevel, -1, false);
    }
}

void ReportMasterLevel(HallView& hall, CharacterRecord& c, int g, int level) {
    if (ServerConnected()) {
        LinkToServer().Send(msg::GuildLevelReport{g, level, c.Experience / vb::kCurrencyScale});
        return;
    }
    const auto& masters = Tables().GuildMasterTable;
    if (g < 0 || g >= static_cast<int>(masters.size())) vb::Raise(vb::ErrSubscript);
    const GuildMasterRecord& master = masters[static_cast<std::size_t>(g)];
    if (master.IsFree() || master.Level < level) {
        if (SetGuildMaster(hall) != 0) ReportError("Error setting guild master!");
    }
}

} // namespace

int ForfeitLevels(int level) {
    return static_cast<int>(std::floor(std::log(level + 1.0)));
}

bool CanMakeLevel() {
    bool can = false;
    RunReported("frmCityGuild", "modCanMakeLevel", [&] {
        CharacterRecord& c = Active();
        const GuildEntry& e = Entry(c, c.CurrentGuild);
        can = e.Level < kMaxGuildLevel &&
              vb::CurToDouble(c.Experience) >= static_cast<double>(qvcharGetExp(ActiveIndex()));
    });
    return can;
}

bool MakeLevel(HallView& hall) {
    bool made = false;
    RunReported("frmCityGuild", "modMakeLevel", [&] {
        if (!CanMakeLevel()) {
            AskMessageBox("You do not currently have enough experience to make a level.", kStyleInformation,
                          kMakeLevel);
            return;
        }
        CharacterRecord& c = Active();
        const int index = ActiveIndex();
        const int g = c.CurrentGuild;
        GuildEntry& e = Entry(c, g);
        const GuildRecord& r = GuildRow(g);
        if (e.QuestDone == 0) {
            std::string refusal;
            const QuestCheck check = CheckLevelQuest(c, e, refusal);
            if (check == QuestCheck::kStop) return;
            if (check == QuestCheck::kNotDone) {
                OfferForfeit(c, e, refusal);
                return;
            }
        }
        e.QuestDone = -1;
        const std::int32_t price = qvcharGetGold(index);
        if (!qvcharBuy(price)) {
            AskMessageBox("You currently do not have enough gold to make a level.  You need " +
                              GoldText(WholeGold(price)) + " gold.",
                          kStyleInformation, kMakeLevel);
            return;
        }
        CheckQuest(kRewardQuest);
        const std::string oldTitle = qvCharGetGuildTitle(g, e.Level);
        GetNewSpellsLearned(g, e.Level + 1);
        e.Level = vb::CInt(e.Level + 1);
        if (e.HighestLevel < e.Level) e.HighestLevel = e.Level;
        const int level = e.Level;
        const std::string newTitle = qvCharGetGuildTitle(g, level);
        if (newTitle != oldTitle) {
            LogMessage(Upper(r.Name) + "'S GUILD: " + qvcharWasText(index) + " appointed the title of " +
                       Quoted(newTitle) + " for reaching Level " + std::to_string(level) + ".");
            Service<WorldRecordsLink>().WriteGuildLogEntry(
                index, g,
                Quoted(ShortName(c)) + " was appointed the title of " + Quoted(newTitle) +
                    " for reaching Level " + std::to_string(level) + ".");
        }
        GainHits(c, r, level, IsHighestGuild(c, g, level));
        StepAD(c, g, r, level);
        if (UsableSwingFactor(g)) {
            const int swings = SwingCount(r.AbilityFactor[kMultipleSwings], level);
            if (swings > c.ExtraSwings) c.ExtraSwings = static_cast<std::int16_t>(swings);
        }
        MainPanes().RefreshStats(false, 50);
        MainPanes().UpdateBuffers();
        MainPanes().UpdatePartyInfo();
        RefreshSpellClasses();
        Service<SoundServices>().VXSPlayWaveObject(kLevelSound);
        LogMessage("Congratulations! You are now Level " + std::to_string(level) + "!");
        IdentifyByPerception(c);
        c.PinnedExperience = qvcharExpToNext(index);
        ReportMasterLevel(hall, c, g, level);
        for (const int category : {9, 10, 11}) {
            const auto value = qvhalGetIndexValue(category, index, 0);
            if (value) qvhalCheckRecord(category, index, vb::CCur(*value));
        }
        RepaintActiveStatPane();
        e.QuestKind = 0;
        e.QuestTarget = 0;
        e.QuestDone = 0;
        if (CheckQuest(kAssignQuest) != -1) {
            const DrawOutcome outcome = DrawNextQuest();
            if (outcome == DrawOutcome::kLetOff || outcome == DrawOutcome::kNoMonster) return;
        }
        PenaltyInfo(index, g);
        hall.RefreshCharData();
        made = true;
    });
    return made;
}

std::string ExperienceInfoText() {
    CharacterRecord& c = Active();
    const int index = ActiveIndex();
    const GuildEntry& e = Entry(c, c.CurrentGuild);
    std::string text = "We require you to have " + GoldText(WholeGold(qvcharGetExp(index))) +
                       " experience to make the next level." + kCR;
    text += "You currently have " + GoldText(c.Experience) + " experience." + kCR;
    text += "We also require " + GoldText(WholeGold(qvcharGetGold(index))) + " gold." + kCR;
    text += "You currently have " + GoldText(c.Gold + c.BankGold) + " gold." + kCR;
    if (e.QuestKind > 0) {
        text += std::string(1, kCR) + "You have also been assigned a Quest to complete." + kCR;
        if (e.QuestKind == 1 && monGetTypeIndex(e.QuestTarget) >= 0)
            text += "You must kill one " + MonsterNameOfId(e.QuestTarget) + "." + kCR;
        if (e.QuestKind == 2 && FindItemIndex(e.QuestTarget) >= 0)
            text += "You must return with one " + ItemNameOfNumber(e.QuestTarget) +
                    " and present it when making level." + kCR;
        if (e.QuestDone != 0) text += "Your quest has been completed.";
    }
    return text;
}

bool GetExperienceInfo() {
    RunReported("frmCityGuild", "modGetExperienceInfo", [] {
        AskMessageBox(ExperienceInfoText(), kStyleInformation, "Current Experience Information");
    });
    return false;
}

} // namespace vx::guild
