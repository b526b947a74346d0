/*
 * Handles both sorts of guild quest for the active character. CheckQuest walks the quest table for
 * records matching the current guild and the character's level there, and reports, assigns or pays
 * them. DrawNextQuest instead rolls a random quest, taking its target from GetQuestMonster or
 * PickQuestItem. Both paths note the open quest in the character's GuildEntry as QuestKind and
 * QuestTarget, then have the target generated and a line written to the guild log. Paying a reward
 * leaves those two fields as they are.
 */
#include "client/city/guild_quests.hpp"

#include <cmath>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/text_markup.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/quest_groups.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::guild {
namespace {

constexpr const char* kQuestTexts = "VEXMORInfoQuest.VXD";
constexpr int kRewardSound = 41;

// A row outside the table raises the subscript error instead of reading past the vector, so a
// caller must rule out -1 first or be ready for the exception.
MonsterRecord MonsterKind(int row) {
    const auto& table = Tables().monsters.MonsterTable;
    if (row < 0 || row >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return MonsterRecordOf(table[static_cast<std::size_t>(row)]);
}

bool StoryDone(int entry) {
    return StoryRecords().qvCheckStoryIndex(entry);
}

// Options 1 and 2 for one matching record; true when the search ends with `result`.
bool AssignRecord(const QuestRecord& q, int& result) {
    CharacterRecord& c = Active();
    int target = -1;
    std::string objective;
    // Kind settles both which table `target` is a row of (items for 1, monsters for 0 and 2) and
    // the wording used in the log and the message.
    switch (q.Kind) {
    case 0:
        target = monGetTypeIndex(q.Target);
        if (target >= 0) objective = "defeat one " + MonsterKind(target).Name;
        break;
    case 1:
        target = FindItemIndex(q.Target);
        if (target >= 0) objective = "return with one " + ItemKind(target).Name;
        break;
    case 2:
        target = monGetTypeIndex(q.Target);
        if (target >= 0) objective = "return with one " + MonsterKind(target).Name + " as a companion";
        break;
    default:
        break;
    }
    // An unknown Kind or a target missing from its table ends the whole search with 0; later
    // matching records are not tried.
    if (target < 0) {
        result = 0;
        return true;
    }
    std::string text = qvReadInfoFile(kQuestTexts, q.AssignText);
    // The assign text carries its own conditions: markup 0 names a story entry that must be done,
    // markup 1 one that must not be. A negative number means no condition. When a condition fails,
    // false sends CheckQuest on to the next matching record.
    const int needed = TakeTextMarkup(0, text);
    if (needed >= 0 && !StoryDone(needed)) return false;
    const int barred = TakeTextMarkup(1, text);
    if (barred >= 0 && StoryDone(barred)) return false;
    Service<WorldRecordsLink>().WriteGuildLogEntry(
        ActiveIndex(), c.CurrentGuild,
        Quoted(ShortName(c)) + " was assigned the required level " + std::to_string(q.GuildLevel) +
            " quest to " + objective + ".");
    GuildEntry& e = Entry(c, c.CurrentGuild);
    // Stored one higher than in the table, because 0 in the entry means no quest: a kill is 1, an
    // item 2, a companion 3. DrawNextQuest writes the same codes 1 and 2.
    e.QuestKind = static_cast<std::int16_t>(q.Kind + 1);
    e.QuestTarget = q.Target;
    std::string message = "You have been assigned the required level " + std::to_string(q.GuildLevel) +
                          " quest for this guild." + kCR + kCR;
    if (q.AssignText >= 0) message += text + kCR + kCR;
    message += "  You must " + objective + ".";
    AskMessageBox(message, kStyleInformation, "Required Quest Information");
    QuestPlace place;
    // The branch must follow the switch above, since `target` is an item row for kind 1 and a
    // monster row otherwise. The quest is already recorded and announced, so a target with a level
    // below 1 only goes without being generated.
    if (q.Kind == 1) {
        if (ItemKind(target).Level >= 1) monGenerateQuestItem(q.Target, ItemKind(target).Level, place);
    } else if (MonsterKind(target).EncounterLevel > 0) {
        monGenerateQuestMonster(q.Target, MonsterKind(target).EncounterLevel, place);
    }
    result = -1;
    return true;
}

void GiveCompanion(const QuestRecord& q) {
    CharacterRecord& c = Active();
    // Takes the first of the four slots whose MonsterType is -1. With none free only the companion
    // is forgone; PayRewards still goes on to the gold and the news.
    int slot = -1;
    for (int s = 0; s < 4 && slot < 0; ++s)
        if (c.Companions[static_cast<std::size_t>(s)].MonsterType == -1) slot = s;
    if (slot < 0) {
        LogMessage("You do not have room to receive the reward!");
        return;
    }
    const int m = monGetTypeIndex(q.RewardNumber);
    if (m < 0) return;
    const MonsterRecord kind = MonsterKind(m);
    CompanionEntry& companion = c.Companions[static_cast<std::size_t>(slot)];
    FillCompanionFromKind(companion, static_cast<std::int16_t>(m), kind, 5);
    // An emptied slot may still hold an old name: the reward is a new companion.
    companion.Name = " ";
    // The monster's row goes into the group low byte first, in bytes 0 and 1 and again in 2 and 3:
    // row 300 is written as 44, 1, 44, 1.
    std::vector<std::uint8_t> group(44, 0);
    group[0] = static_cast<std::uint8_t>(m & 0xFF);
    group[1] = static_cast<std::uint8_t>((m >> 8) & 0xFF);
    group[2] = group[0];
    group[3] = group[1];
    qvhalRecordMonsterInLibrary(group, false, false, false, ActiveIndex());
    qvcharShowCompanions(ActiveIndex());
    LogMessage("You have received a " + kind.Name + " for a companion as reward.");
    Service<SoundServices>().VXSPlayWaveObject(kRewardSound, c.Sex);
    // Without a user entry for the character there is nobody to tell.
    const std::string key = std::to_string(c.UserKey);
    if (HasGameUser(key)) AddUserCompanion(key, companion, slot);
}

void GiveItem(const QuestRecord& q) {
    CharacterRecord& c = Active();
    const int i = FindItemIndex(q.RewardNumber);
    // Row 0 is refused along with a missing item; PickQuestItem likewise starts its search at row
    // 1.
    if (i < 1) return;
    const ItemRecord& kind = ItemKind(i);
    InventoryEntry entry;
    entry.TableIndex = static_cast<std::int16_t>(i);
    entry.ItemID = kind.ItemID;
    // The character's alignment is stored one higher, which keeps 0 for items whose mask ties them
    // to none.
    entry.Alignment = static_cast<std::int16_t>(kind.AlignmentMask > 1 ? c.Alignment + 1 : 0);
    // Above one charge the count varies by less than half either way, the first draw choosing the
    // direction. For n = 10 the second draw adds or takes 0 to 4, giving 6 to 14.
    const int n = kind.Charges;
    if (n <= 0)
        entry.Charges = 0;
    else if (n == 1)
        entry.Charges = 1;
    else if (vb::Int(2 * vb::Rnd()) == 0)
        entry.Charges = vb::CInt(n + vb::Int(n * vb::Rnd() / 2));
    else
        entry.Charges = vb::CInt(n - vb::Int(n * vb::Rnd() / 2));
    entry.IDLevel = 0;
    entry.Cursed = kind.Cursed;
    entry.Reserved13 = c.Inventory[0].Reserved13;
    const int placed = qvcharAddItem(ActiveIndex(), i, entry);
    // The answer of qvcharAddItem steers the rest: -1 ends without sound, message or library
    // entry, anything lower means the bank, and 0 or above is the inventory slot to redraw.
    if (placed == -1) return;
    Service<SoundServices>().VXSPlayWaveObject(kRewardSound, c.Sex);
    if (placed < -1) {
        ShopScreens().UpdateBankItems();
        LogMessage("You have received one " + qvcharGetItemName(i, 0, entry.Alignment, entry.Charges) +
                   " as reward.  It has been placed in the bank.");
    } else {
        MainPanes().ShowItem(ActiveIndex(), placed);
        const InventoryEntry& now = c.Inventory[static_cast<std::size_t>(placed)];
        LogMessage("You have received one " +
                   qvcharGetItemName(now.TableIndex, now.IDLevel, now.Alignment, now.Charges) +
                   " as reward.");
    }
    qvhalRecordItemInLibrary(ActiveIndex(), i, 0, -2, true);
}

void PayRewards(const QuestRecord& q) {
    if (q.CompleteText >= 0)
        AskMessageBox(qvReadInfoFile(kQuestTexts, q.CompleteText), kStyleExclamation, "Quest Completed!");
    if (q.RewardKind == 1) GiveCompanion(q);
    if (q.RewardKind == 2) GiveItem(q);
    if (q.Gold >= 1) {
        CharacterRecord& c = Active();
        c.Gold += WholeGold(q.Gold);
        LogMessage("You have received " + GoldText(WholeGold(q.Gold)) + " gold as reward.");
        MainPanes().RefreshStats(true, 10);
    }
    // StoryIndex serves twice: here it picks the news text, and in CheckQuest it is the story
    // entry that closes the record when NeedsStory is 1.
    if (q.StoryIndex >= 0) {
        std::string news = "GUILD NEWS:  " + qvReadInfoFile(kQuestTexts, q.StoryIndex);
        qvWriteNewsEntry(news);
    }
}

// Runs from 0 up to, but not including, 100. Callers that round it with CInt can still get 100,
// while those that cut it with Int get 99 at most.
double Rnd100() {
    return 100.0 * vb::Rnd();
}

} // namespace

int CheckQuest(int option) {
    int result = 0;
    RunReported("frmCityGuild", "modCheckQuest", [&] {
        CharacterRecord& c = Active();
        const int g = c.CurrentGuild;
        const GuildEntry& e = Entry(c, g);
        // A character below the highest level it once reached gets no required quest and no
        // reward; the answer stays 0.
        if (e.Level < e.HighestLevel) return;
        for (const QuestRecord& q : Tables().QuestTable) {
            if (q.Guild != g || q.GuildLevel != e.Level) continue;
            // A finished story ends the search altogether, not just this record, so the order of
            // records in the table matters.
            if (q.NeedsStory == 1 && StoryDone(q.StoryIndex)) return;
            if (option == kAskQuest) {
                result = -1;
                return;
            }
            if (option == kAssignQuest) {
                if (AssignRecord(q, result)) return;
            } else if (option == kRewardQuest) {
                // The loop goes on after paying, so further records for the same guild and level
                // are paid too, until one is stopped by the story check.
                PayRewards(q);
            }
        }
    });
    return option == kRewardQuest ? 0 : result;
}

int GetQuestMonster(int /*kind*/, int maxLevel) {
    try {
        if (maxLevel < 2) maxLevel = 2;
        const auto& ranges = RulesData().MonsterKindRange;
        const int classes = Tables().data.MonsterClassCount;
        for (int tries = 0; tries < kQuestDrawTries; ++tries) {
            const int cls = static_cast<int>(vb::Int(vb::Rnd() * classes));
            if (cls < 0 || cls >= static_cast<int>(ranges.size())) vb::Raise(vb::ErrSubscript);
            const int first = ranges[static_cast<std::size_t>(cls)].first;
            const int last = ranges[static_cast<std::size_t>(cls)].last;
            // Four tries in ten start at the first row of the class. The others wait for the first
            // row whose level reaches maxLevel, which favours monsters near the limit.
            int start = vb::Int(Rnd100()) < 40 ? first : -1;
            int end = -1;
            if (first != -1) {
                for (int j = first; j <= last; ++j) {
                    const int home = MonsterKind(j).EncounterLevel;
                    if (start == -1 && home >= maxLevel) start = j;
                    // The scan stops at the first row above the limit or at the last row of the
                    // class, and `end` is the row before it. With rows 10 to 14 at levels 1, 1, 2,
                    // 3, 4 and maxLevel 2, `end` is 12, and `start` is 10 or 12.
                    if (!(home <= maxLevel && j != last)) {
                        end = j - 1;
                        break;
                    }
                }
            }
            if (start == -1) start = first;
            int pick = start + vb::CInt(vb::Rnd() * (end - start));
            // A class without rows has `first` at -1, which leaves start, end and pick at -1 too;
            // the draw then ends without trying another class.
            if (pick == -1) return -1;
            const double r = Rnd100();
            if (pick < 0) vb::Raise(vb::ErrSubscript);
            const int frequency = MonsterKind(pick).Frequency;
            // A frequency below 1 is always refused, and one from 1 to 9 passes only about one
            // time in four. A refused pick costs a try and a new class is drawn.
            if ((r > 25 && frequency < 10) || frequency < 1) pick = -1;
            if (end == -1) return -1;
            if (MonsterKind(end).EncounterLevel > maxLevel || pick == -1) continue;
            return pick;
        }
        return -1;
    } catch (const std::exception& error) {
        // A failure is reported and answered like an unlucky draw, so DrawNextQuest needs no
        // handling of its own for it.
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in FRMCITYGUILD:modGetQuestMonster!");
        return -1;
    }
}

int QuestItemTier(int difficulty) {
    // Difficulty 1 gives tier 1, 2 gives 2, 3 gives 3, and the highest that DrawNextQuest passes,
    // 15, gives 11.
    return static_cast<int>(vb::Int(difficulty / 1.5)) + 1;
}

int PickQuestItem(int tier) {
    const int count = RulesData().ItemCount;
    const int classes = Tables().data.ItemClassCount;
    for (int tries = 0; tries < kQuestDrawTries; ++tries) {
        const int cls = static_cast<int>(vb::Int(vb::Rnd() * classes));
        int s = -1;
        for (int i = 1; i <= count - 1 && s < 0; ++i)
            if (ItemKind(i).Class == cls) s = i;
        if (s < 0 || ItemKind(s).Level > tier) continue;
        // Counts on the rows of a class standing together, since the run ends at the first row of
        // another class or above the tier. If rows 20 to 23 fit, j stops at 24, e is 23 and k is
        // drawn evenly from 20 to 23.
        int j = s;
        while (j != count - 1 && ItemKind(j).Level <= tier && ItemKind(j).Class == cls)
            ++j;
        const int e = std::max(j - 1, s);
        const int k = s + static_cast<int>(vb::Int(vb::Rnd() * (e - s + 1)));
        const ItemRecord& item = ItemKind(k);
        if (item.Price < 100 || item.Cursed != 0 || item.Level < 1) continue;
        const float q = 100.0f * vb::Rnd();
        if (item.Frequency < 2 || (item.Frequency <= 5 && q > 25)) continue;
        return k;
    }
    return -1;
}

DrawOutcome DrawNextQuest() {
    CharacterRecord& c = Active();
    const int g = c.CurrentGuild;
    GuildEntry& e = Entry(c, g);
    const int level = e.Level;
    int p = vb::CInt(Rnd100());
    // Low levels are given the worst roll, so below level 5 a quest comes only from a guild whose
    // chance is at least 100.
    if (level < 5) p = 100;
    if (p > QuestChance(GuildRow(g))) return DrawOutcome::kNoQuest;
    LogMessage("Questmaster is going through his books...");
    // Difficulty grows by one for about 15 levels, rounded and held between 1 and 15: level 22
    // gives 1, level 23 gives 2.
    int d = vb::CInt(level / 15.0);
    if (d < 1) d = 1;
    if (d > 15) d = 15;
    if (vb::CInt(Rnd100()) <= 5) {
        LogMessage("Questmaster lets you off the hook.");
        return DrawOutcome::kLetOff;
    }
    // An item quest needs a level above 15 and comes up about one time in four. The kind is stored
    // before a target is known, so both failure paths below must set it back to 0.
    e.QuestKind = static_cast<std::int16_t>(vb::CInt(Rnd100()) < 25 && level > 15 ? 2 : 1);
    const std::string name = Quoted(ShortName(c));
    QuestPlace place;
    if (e.QuestKind == 1) {
        const int m = GetQuestMonster(e.QuestKind, d);
        if (m == -1) {
            e.QuestKind = 0;
            LogMessage("Error assigning Quest Monster.  You got lucky!");
            return DrawOutcome::kNoMonster;
        }
        const MonsterRecord kind = MonsterKind(m);
        // The table's ID is stored, not the row, in line with the targets of required quests,
        // which monGetTypeIndex and FindItemIndex turn back into rows.
        e.QuestTarget = kind.ID;
        LogMessage("You must defeat one " + kind.Name + ".");
        monGenerateQuestMonster(kind.ID, kind.EncounterLevel, place);
        Service<WorldRecordsLink>().WriteGuildLogEntry(
            ActiveIndex(), g, name + " was assigned a quest to kill one " + kind.Name + ".");
        return DrawOutcome::kQuestGiven;
    }
    const int k = PickQuestItem(QuestItemTier(d));
    if (k < 0) {
        // No item of the tier can pass: no quest, as when no monster can be found.
        e.QuestKind = 0;
        LogMessage("Error assigning Quest Monster.  You got lucky!");
        return DrawOutcome::kNoMonster;
    }
    const ItemRecord& item = ItemKind(k);
    e.QuestTarget = item.ItemID;
    LogMessage("You must return one " + item.Name + ".");
    monGenerateQuestItem(item.ItemID, item.Level, place);
    Service<WorldRecordsLink>().WriteGuildLogEntry(
        ActiveIndex(), g, name + " was assigned a quest to return with " + item.Name + ".");
    return DrawOutcome::kQuestGiven;
}

} // namespace vx::guild
