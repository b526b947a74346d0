/*
 * Carries a conversation with a sub-group from the choice of a talk entry to its consequences. The
 * kind's talk number leads to a list of entries, one is drawn, and its text is stripped of markups
 * that tie it to story progress or make the monsters attack, leave or fall silent. What remains is
 * shown to the player, and then the attack or the departure follows. Lasting effects live in the
 * group's slot and in the story index, which also keeps once-only news from being repeated.
 */
#include "client/monsters/monster_talk.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "client/data/info_files.hpp"
#include "client/data/text_markup.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

using namespace talk_markup;

// The list's pieces: its first character always opens the first piece; after it each comma
// ends a piece, except a comma that is the text's last character.
std::vector<std::string> ListPieces(const std::string& list) {
    std::vector<std::string> pieces;
    if (list.empty()) return pieces;
    // The text "12,7," yields "12" and "7,": the last comma stays in its piece, where Val stops
    // reading at it and still gives 7.
    std::string piece(1, list.front());
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i] == ',' && i + 1 < list.size()) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += list[i];
        }
    }
    pieces.push_back(piece);
    return pieces;
}

std::string SubGroupName(int count, const MonsInfo& info) {
    return monGetMonsterName(Party().ActiveCharacter, count, info);
}

// The group turns on the party and strikes first.
void GroupAttacks(int group) {
    // Set on sub-group 0, whose mood stands for the whole group, and before the mood display is
    // refreshed.
    GroupSlot(group, 0).Hostile = 1;
    monShowMood();
    DungeonHooks& screen = DungeonScreen();
    // The timer stays off while the monsters strike and the round is started, and is turned on
    // again afterwards.
    screen.SetCombatTimer(false);
    qvmulMonsterAttack(group, 0);
    // Connected, this only tells the server that a round begins.
    if (Flags().Connected) qvmulInitiateCombatRound(Party().Member(0).CellGroup);
    screen.SetCombatTimer(true);
    qvmulLoadFight(group, -1);
    monShowMonsters(0);
    monShowCursor();
}

} // namespace

// Applies the story conditions in a fixed order: a needed story not yet recorded, or an ending
// story already recorded, empties the text. Later markups are then looked for in the emptied text,
// so the conditions must stay ahead of the story that the text tells.
void ReadTalkStory(std::string& text) {
    StoryRecordServices& story = StoryRecords();
    const int needs = TakeTextMarkup(kNeedsStory, text);
    if (needs >= 0 && !story.qvCheckStoryIndex(needs)) text.clear();
    const int until = TakeTextMarkup(kUntilStory, text);
    if (until >= 0 && story.qvCheckStoryIndex(until)) text.clear();
    const int tell = TakeTextMarkup(kTellStory, text);
    // The index is both the test and the mark, so a story gets into the news once. The mark is
    // written after the news entry.
    if (tell >= 0 && !story.qvCheckStoryIndex(tell)) {
        Service<WorldRecordsLink>().WriteNewsEntry("\"" + qvReadInfoFile("VEXMORInfoStory.VXD", tell) + "\"");
        story.qvWriteStoryIndex(tell);
    }
}

// Takes the numbers after "--", or without that marker those after the first character, and draws
// one evenly. A list of 4,4,9 therefore gives 4 two times in three. An empty list, or an error
// before the pick, answers 0.
int monGetTalkIndex(int talkIndex) {
    int result = 0;
    RunReported("modVEXMORMonstersShared", "monGetTalkIndex", [&] {
        const std::string text = qvReadInfoFile(kTalkIndexFile, talkIndex);
        const auto marker = text.find("--");
        const std::string list =
            marker != std::string::npos ? text.substr(marker + 2) : (text.size() > 1 ? text.substr(1) : "");
        std::vector<int> numbers;
        for (const std::string& piece : ListPieces(list))
            numbers.push_back(vb::CInt(vb::Val(piece)));
        if (numbers.empty()) return;
        const auto pick =
            static_cast<std::size_t>(std::floor(vb::Rnd() * static_cast<float>(numbers.size())));
        // Guards the top end, where the float product could round up to the size of the list.
        result = numbers.at(pick < numbers.size() ? pick : numbers.size() - 1);
    });
    return result;
}

// Answers true when the talk ran its course or met with silence, and false when the monsters
// attack, have ended talking, or an error cuts the talk short.
bool monTalkToMonster(int group, int sub) {
    bool result = false;
    RunReported("modVEXMORMonstersShared", "monTalkToMonster", [&] {
        result = false;
        // The copy supplies the kind and the name for the rest of the talk, while lasting changes
        // go to the slot itself.
        MonsInfo copy{};
        if (group >= 0) copy = GroupSlot(group, sub);
        const MonsterRecord kind = MonsterKind(copy.KindIndex);
        if (kind.AttacksWhenTalkedTo != 0) {
            GroupAttacks(group);
            return;
        }
        if (GroupSlot(group, sub).TalkEnded != 0) {
            LogMessage("This creature is not interested in talking further...");
            return;
        }
        if (kind.TalkNumber < 0) {
            LogMessage("You get no response...");
            result = true;
            return;
        }
        const int entry = monGetTalkIndex(kind.TalkNumber);
        PartyState& party = Party();
        std::string text = monGetTalkTalk(party.ActiveCharacter, entry);

        StoryRecordServices& story = StoryRecords();
        // Comes before the empty test below, since a story condition may clear the text.
        ReadTalkStory(text);
        // The markups are taken out before the text is tested, so a text made of nothing else
        // counts as no response. The two settings stored in the slot still hold in that case, but
        // attack and leave are not acted on.
        const bool attack = TakeTextMarkup(kAttack, text) != 0;
        const bool leave = TakeTextMarkup(kLeave, text) != 0;
        if (TakeTextMarkup(kAttackOnMove, text) != 0) GroupSlot(group, sub).AttacksOnMove = -1;
        if (TakeTextMarkup(kTalkEnded, text) != 0) GroupSlot(group, sub).TalkEnded = -1;
        if (text.empty()) {
            LogMessage("You get no response...");
            result = true;
            return;
        }

        // Heard talks share the story index with the story numbers, shifted by a fixed offset.
        const int heard = entry + kHeardOffset;
        // The markup is taken first, so it is removed from the shown text even when this talk was
        // already posted.
        if (TakeTextMarkup(kPostOnce, text) != 0 && !story.qvCheckStoryIndex(heard)) {
            Service<WorldRecordsLink>().WriteNewsEntry(
                "\"" + vb::RTrim(party.Member(party.ActiveCharacter).Name) + "\" talked with " +
                SubGroupName(copy.Count, copy) + ": \"" + text + "\"");
            story.qvWriteStoryIndex(heard);
        }
        if (TakeTextMarkup(kRecordOnce, text) != 0 && !story.qvCheckStoryIndex(heard))
            story.qvWriteStoryIndex(heard);
        // Shown before the attack or departure, so the player reads the words first.
        AskMessageBox(text, kInformation, "Talking with " + SubGroupName(copy.Count, copy));

        if (attack) {
            GroupAttacks(group);
            return;
        }
        // Reached only when the text did not call for an attack, which takes precedence over
        // leaving.
        if (kind.LeavesAfterTalk != 0 || leave) {
            // It walks off: no kill is counted.
            monKillMonster(0, sub, false, group, false, true);
            int none = -1;
            monShowMonsters(monGetGroup(none) >= 0 ? party.Member(0).CellGroup : 0);
        }
        result = true;
    });
    return result;
}

} // namespace vx
