#include "client/monsters/group_victory.hpp"

#include <string>

#include "client/data/info_files.hpp"
#include "client/data/text_markup.hpp"
#include "client/data/world_records.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/monsters/bounty_records.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/messages.hpp"
#include "client/protocol/server_sends.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// Markup modes of the records' texts.
constexpr int kNeedsStory = 0;      // [n]: shown only once story index n is reached
constexpr int kUntilStory = 1;      // <n>: shown only until story index n is reached
constexpr int kPostOnce = 3;        // *W*: posted as news the first time only
constexpr int kRecordOnce = 4;      // *X*: only records that the text was seen
constexpr int kPostedOffset = 1000; // story index of "this victory text was posted"

// The news writer; on the server an entry that tells a deed goes with its reporter.
void WriteNews(const std::string& text, std::optional<std::int32_t> reporter) {
    if (reporter)
        Service<WorldRecordsLink>().WriteReportedNewsEntry(text, *reporter);
    else
        Service<WorldRecordsLink>().WriteNewsEntry(text);
}

// The client shows the text; the server sends it to the group's players as a game message:
// a line of their message log, or a box under "As the battle ends...".
void Announce(int group, const std::string& text, bool asMessage) {
    if (!IsServer()) {
        if (asMessage)
            LogMessage(text);
        else
            AskMessageBox("\"" + text + "\"", kInformation, "As the battle ends...");
        return;
    }
    msg::GameMessage message{asMessage ? 1 : 0, "\"" + text + "\"", {}};
    if (!asMessage) message.title = "As the battle ends...";
    Service<ServerSends>().Send(ToGroup(group), message);
}

// Whether a text guarded by [n] and <m> shows now; both marks are cut out of `text`.
bool StoryAllows(std::string& text) {
    const int needs = TakeTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || StoryRecords().qvCheckStoryIndex(needs);
    if (text.empty()) return show;
    const int until = TakeTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !StoryRecords().qvCheckStoryIndex(until);
    return show;
}

void VictoryText(int group, const MonsterRecord& kind, std::optional<std::int32_t> reporter) {
    std::string text = qvReadInfoFile("VEXMORInfoGeneral.VXD", kind.VictoryText);
    const bool show = StoryAllows(text);
    const int posted = kind.VictoryText + kPostedOffset;
    if (TakeTextMarkup(kPostOnce, text) != 0 && !StoryRecords().qvCheckStoryIndex(posted)) {
        WriteNews("\"" + text + "\"", reporter);
        StoryRecords().qvWriteStoryIndex(posted);
    }
    if (TakeTextMarkup(kRecordOnce, text) != 0 && !StoryRecords().qvCheckStoryIndex(posted))
        StoryRecords().qvWriteStoryIndex(posted);
    if (!show) return;
    Announce(group, text, kind.VictoryAsMessage != 0);
    if (kind.VictoryNews != 0) Service<WorldRecordsLink>().WriteNewsEntry("COMBAT NEWS:  " + text);
}

void StoryStep(const MonsterRecord& kind, std::optional<std::int32_t> reporter) {
    std::string text = qvReadInfoFile("VEXMORInfoStory.VXD", kind.VictoryStory);
    const int needs = TakeTextMarkup(kNeedsStory, text);
    bool show = needs < 0 || StoryRecords().qvCheckStoryIndex(needs);
    const int until = TakeTextMarkup(kUntilStory, text);
    if (until >= 0) show = show && !StoryRecords().qvCheckStoryIndex(until);
    if (!show) return;
    WriteNews(text, reporter);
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

bool monCheckGroupActivates(int group, std::optional<std::int32_t> reporter) {
    bool result = false;
    RunReported("modVEXMORMonstersShared", "monCheckGroupActivates", [&] {
        result = false;
        // A connection id is an Integer.
        if (reporter && (*reporter < INT16_MIN || *reporter > INT16_MAX)) vb::Raise(vb::ErrOverflow);
        const bool server = IsServer();
        const MonsInfo& first = GroupSlot(group, 0);
        // On the client kind row 0 is a kind like any other: only an empty first sub-group
        // activates nothing. The server's form takes kinds from row 1.
        if (first.KindIndex < (server ? 1 : 0)) return;
        const MonsterRecord kind = MonsterKind(first.KindIndex);
        if (kind.VictoryText >= 0 && first.Kills >= 1) VictoryText(group, kind, reporter);
        if (kind.VictoryStory >= 0 && first.Kills > 0 && !StoryRecords().qvCheckStoryIndex(kind.VictoryStory))
            StoryStep(kind, reporter);
        if (!server && kind.VictoryBounty >= 0 && first.Kills > 0 &&
            BountyTemplateUsed(kind.VictoryBounty) == false)
            PostBounty(kind);
        result = true;
    });
    return result;
}

} // namespace vx
