#include "client/monsters/group_victory.hpp"

#include <string>

#include "client/data/data_services.hpp"
#include "client/data/info_files.hpp"
#include "client/data/world_records.hpp"
#include "client/foundation/error_report.hpp"
#include "client/monsters/bounty_records.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_services.hpp"

namespace vx {
namespace {

// Markup modes of the records' texts.
constexpr int kNeedsStory = 0;      // [n]: shown only once story index n is reached
constexpr int kUntilStory = 1;      // <n>: shown only until story index n is reached
constexpr int kPostOnce = 3;        // *W*: posted as news the first time only
constexpr int kRecordOnce = 4;      // *X*: only records that the text was seen
constexpr int kPostedOffset = 1000; // story index of "this victory text was posted"
constexpr int kInformation = 64;

// Whether a text guarded by [n] and <m> shows now; both marks are cut out of `text`.
bool StoryAllows(std::string& text) {
    DataServices& records = Services();
    const int needs = records.ExpandTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || Hooks().qvCheckStoryIndex(needs);
    if (text.empty()) return show;
    const int until = records.ExpandTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !Hooks().qvCheckStoryIndex(until);
    return show;
}

void VictoryText(const MonsterRecord& kind) {
    DataServices& records = Services();
    std::string text = qvReadInfoFile("VEXMORInfoGeneral.VXD", kind.VictoryText);
    const bool show = StoryAllows(text);
    const int posted = kind.VictoryText + kPostedOffset;
    if (records.ExpandTextMarkup(kPostOnce, text) != 0 && !Hooks().qvCheckStoryIndex(posted)) {
        records.WriteNewsEntry("\"" + text + "\"");
        Hooks().qvWriteStoryIndex(posted);
    }
    if (records.ExpandTextMarkup(kRecordOnce, text) != 0 && !Hooks().qvCheckStoryIndex(posted))
        Hooks().qvWriteStoryIndex(posted);
    if (!show) return;
    if (kind.VictoryAsMessage != 0)
        LogMessage(text);
    else
        AskMessageBox("\"" + text + "\"", kInformation, "As the battle ends...");
    if (kind.VictoryNews != 0) records.WriteNewsEntry("COMBAT NEWS:  " + text);
}

void StoryStep(const MonsterRecord& kind) {
    std::string text = qvReadInfoFile("VEXMORInfoStory.VXD", kind.VictoryStory);
    DataServices& records = Services();
    const int needs = records.ExpandTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || Hooks().qvCheckStoryIndex(needs);
    const int until = records.ExpandTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !Hooks().qvCheckStoryIndex(until);
    if (!show) return;
    records.WriteNewsEntry(text);
    Hooks().qvWriteStoryIndex(kind.VictoryStory);
}

void PostBounty(const MonsterRecord& kind) {
    DataServices& records = Services();
    BountyTemplate templ;
    if (records.ReadBountyTemplate(kind.VictoryBounty, templ) != 0) return;
    records.AddBountyFromTemplate(templ);
    records.WriteBountyFile();
    records.WriteBountyIndex(kind.VictoryBounty);
}

} // namespace

bool monCheckGroupActivates(int group) {
    bool result = false;
    RunReported("modVEXMORMonstersShared", "monCheckGroupActivates", [&] {
        result = false;
        const MonsInfo& first = GroupSlot(group, 0);
        // Kind row 0 is a kind like any other: only an empty first sub-group activates nothing.
        if (first.KindIndex < 0) return;
        const MonsterRecord kind = MonsterKind(first.KindIndex);
        if (kind.VictoryText >= 0 && first.Kills >= 1) VictoryText(kind);
        if (kind.VictoryStory >= 0 && first.Kills > 0 && !Hooks().qvCheckStoryIndex(kind.VictoryStory))
            StoryStep(kind);
        if (kind.VictoryBounty >= 0 && first.Kills > 0 && BountyTemplateUsed(kind.VictoryBounty) == false)
            PostBounty(kind);
        result = true;
    });
    return result;
}

} // namespace vx
