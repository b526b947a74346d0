/*
 * Lets the shown companion speak one of its kind's talk texts in a message box. The talk is
 * refused when no companion is shown or the party is fighting; otherwise the voice plays, a text
 * is picked and its markup is read before anything is displayed. That markup can empty the text,
 * write a news entry or mark the text as heard in the story index, so the order of these reads
 * decides what the player sees.
 */
#include "client/city/companion_talk.hpp"

#include <string>

#include "client/data/text_markup.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

using namespace talk_markup;

constexpr int kFighting = 1;

WorldRecordsLink& Records() {
    return Service<WorldRecordsLink>();
}

// A companion's own kind, named for one.
std::string KindName(int kind) {
    MonsInfo one{};
    one.KindIndex = static_cast<std::int16_t>(kind);
    one.ShownKindIndex = static_cast<std::int16_t>(kind);
    one.Count = 1;
    return monGetMonsterName(Party().ActiveCharacter, 1, one);
}

// The group is the one in the first party member's cell, and its first monster's Hostile value
// speaks for the whole group. The count is tested first so that slot 0 is not read in an empty
// group.
bool PartyFighting() {
    const int group = Party().Member(0).CellGroup;
    return monNumMonsters(group) > 0 && GroupSlot(group, 0).Hostile == kFighting;
}

void PlayVoice(int kind) {
    const CharacterRecord& c = Party().Member(Party().ActiveCharacter);
    // This position serves for a character outside the maze, where MazeLevel is 0. In the maze
    // each coordinate is lowered by one and the level goes in the middle: X 5, level 2, Z 7
    // becomes 4, 1, 6.
    SoundVector position{0, 0, -1};
    if (c.MazeLevel != 0)
        position = {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
                    static_cast<float>(c.MazeZ - 1)};
    musPlayMonsterGeneralSound(kind, position);
}

// The markup that may silence the text or publish a story step; empty when silenced.
void ReadStoryMarkup(std::string& text) {
    // The story marks are read before the loop below can clear the text, so a companion that ends
    // up silent has still had them processed.
    ReadTalkStory(text);
    // A companion neither attacks nor walks off: those marks only keep it silent.
    for (const Mode silencing : {kAttack, kLeave, kAttackOnMove, kTalkEnded})
        if (TakeTextMarkup(silencing, text) != 0) text.clear();
}

} // namespace

void TalkWithCompanion(int kind) {
    RetryOrReportWith(
        "frmMain:panMiscTalk_Click!",
        [](const vb::RuntimeError& err) { ReportRuntimeError(err, "frmMain", "panMiscTalk_Click"); },
        [&] {
            if (kind == -1) {
                LogMessage("Cannot talk to a companion that isn't there!");
                return;
            }
            if (PartyFighting()) {
                LogMessage("Cannot talk with a companion while in combat!");
                return;
            }
            // The voice comes before the text is looked up, so a companion with no talk text is
            // heard as well.
            PlayVoice(kind);
            const MonsterRecord record = MonsterKind(kind);
            // A negative talk number means the kind has no texts, and it must not reach
            // monGetTalkIndex.
            if (record.TalkNumber < 0) {
                AskMessageBox("You get no response...", kInformation, "Talking with " + KindName(kind));
                return;
            }
            const int entry = monGetTalkIndex(record.TalkNumber);
            std::string text = monGetTalkTalk(Party().ActiveCharacter, entry);
            ReadStoryMarkup(text);
            if (text.empty()) {
                AskMessageBox("Apparently, the creature has nothing to say to you...", kInformation,
                              "Talking with Companion...");
                return;
            }
            StoryRecordServices& story = StoryRecords();
            // The offset gives talk texts their own range in the story index. Both once-only marks
            // below use this same entry, so a text already posted is not recorded a second time.
            const int heard = entry + kHeardOffset;
            // The mark is read before the index is asked. With the two tests swapped, a text heard
            // earlier would skip the read and keep its mark in what the player is shown.
            if (TakeTextMarkup(kPostOnce, text) != 0 && !story.qvCheckStoryIndex(heard)) {
                Records().WriteNewsEntry("\"" + vb::RTrim(Party().Member(Party().ActiveCharacter).Name) +
                                         "\" talked with " + KindName(kind) + ": \"" + text + "\"");
                story.qvWriteStoryIndex(heard);
            }
            if (TakeTextMarkup(kRecordOnce, text) != 0 && !story.qvCheckStoryIndex(heard))
                story.qvWriteStoryIndex(heard);
            AskMessageBox(text, kInformation, "Talking with Companion...");
        });
}

} // namespace vx
