#include "client/monsters/group_victory.hpp"

#include <string>

#include "client/data/info_files.hpp"
#include "client/data/world_records.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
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

// Whether a text guarded by [n] and <m> shows now; both marks are cut out of `text`.
bool StoryAllows(std::string& text) {
    const int needs = Service<WorldRecordsLink>().ExpandTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || StoryRecords().qvCheckStoryIndex(needs);
    if (text.empty()) return show;
    const int until = Service<WorldRecordsLink>().ExpandTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !StoryRecords().qvCheckStoryIndex(until);
    return show;
}

void VictoryText(const MonsterRecord& kind) {
    std::string text = qvReadInfoFile("VEXMORInfoGeneral.VXD", kind.VictoryText);
    const bool show = StoryAllows(text);
    const int posted = kind.VictoryText + kPostedOffset;
    if (Service<WorldRecordsLink>().ExpandTextMarkup(kPostOnce, text) != 0 &&
        !StoryRecords().qvCheckStoryIndex(posted)) {
        Service<WorldRecordsLink>().WriteNewsEntry("\"" + text + "\"");
        StoryRecords().qvWriteStoryIndex(posted);
    }
    if (Service<WorldRecordsLink>().ExpandTextMarkup(kRecordOnce, text) != 0 &&
        !StoryRecords().qvCheckStoryIndex(posted))
        StoryRecords().qvWriteStoryIndex(posted);
    if (!show) return;
    if (kind.VictoryAsMessage != 0)
        LogMessage(text);
    else
        AskMessageBox("\"" + text + "\"", kInformation, "As the battle ends...");
    if (kind.VictoryNews != 0) Service<WorldRecordsLink>().WriteNewsEntry("COMBAT NEWS:  " + text);
}

void StoryStep(const MonsterRecord& kind) {
    std::string text = qvReadInfoFile("VEXMORInfoStory.VXD", kind.VictoryStory);
    const int needs = Service<WorldRecordsLink>().ExpandTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || StoryRecords().qvCheckStoryIndex(needs);
    const int until = Service<WorldRecordsLink>().ExpandTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !StoryRecords().qvCheckStoryIndex(until);
    if (!show) return;
    Service<WorldRecordsLink>().WriteNewsEntry(text);
    StoryRecords().qvWriteStoryIndex(kind.VictoryStory);
}

void PostBounty(const MonsterRecord& kind) {
    BountyTemplate templ;
    if (Service<WorldRecordsLink>().ReadBountyTemplate(kind.VictoryBounty, templ) != 0) return;
    Service<WorldRecordsLink>().AddBountyFromTemplate(templ);
    Service<WorldRecordsLink>().WriteBountyFile();
    Service<WorldRecordsLink>().WriteBountyIndex(kind.VictoryBounty);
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
        if (kind.VictoryStory >= 0 && first.Kills > 0 && !StoryRecords().qvCheckStoryIndex(kind.VictoryStory))
            StoryStep(kind);
        if (kind.VictoryBounty >= 0 && first.Kills > 0 && BountyTemplateUsed(kind.VictoryBounty) == false)
            PostBounty(kind);
        result = true;
    });
    return result;
}

} // namespace vx
