// The lord's story missions without their screen: the requirement tokens and the reward of
// a mission, the status of the current mission, giving the next one with its briefing and
// starting item, completing one with its reward and news, and the history of them all. The
// progress itself is the records' story index; the missions are the storyline table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kStoryInfoFile = "VEXMORInfoStory.VXD";

enum class StoryTokenKind { Index, Item, RItem, RwMon, None };
struct StoryToken {
    StoryTokenKind kind = StoryTokenKind::None;
    std::int16_t number = 0;
    bool operator==(const StoryToken&) const = default;
};
// One requirement: the first keyword test that applies decides its kind ("INDEX" anywhere,
// "ITEM" at the start, "RITEM" or "RWMON" anywhere, without regard to case); the number is
// read from the text after the keyword's length.
StoryToken ParseStoryToken(const std::string& token);
// The tokens of a mission's requirements, split at commas: a trailing comma adds none, a
// leading one an empty token, and an empty text is one empty token.
std::vector<std::string> SplitRequirements(const std::string& requirements);

struct StoryReward {
    char kind = 0; // 'G' gold, 'I' an item, 'E' experience, 'M' a companion; another: none
    std::int32_t number = 0;
    bool operator==(const StoryReward&) const = default;
};
StoryReward ParseStoryReward(const std::string& reward);

// The number of missions in the storyline table.
int StoryMissionCount();
// The current story index; none when the records cannot tell it now.
std::optional<std::int16_t> CurrentStoryIndex();

// Whether every requirement of the current mission is met. With `consume`, and only when
// all are, the ITEM and RWMON requirements take what they name from the party.
bool CheckStoryAdvance(bool consume);

// What the hall shows of the current mission.
struct StoryStatus {
    bool known = false; // false: the story index could not be read, nothing was changed
    std::string text;
    bool seeLord = false; // the "see the lord" button: no mission yet, or the current one done
    bool history = false; // the history button (hidden before the first mission)
};
StoryStatus ReadStoryStatus();

// A mission given: its briefing text.
struct StoryBriefing {
    bool given = false;
    std::string text;
};
// Advances the current index and gives that mission: its story flag marked, its starting
// item to party member 0. Not given past the last mission (a message-log line) or when the
// index cannot be read or stored.
StoryBriefing ActivateNextStory();
// Tells the completion, pays the reward to the active character, writes the news.
bool CompleteStory();
// The lord's button: the first mission, or the current one handed in and the next given.
StoryBriefing SeeTheLord();
// Every mission given so far: its briefing, its summary and, when done, its completion.
std::string StoryHistoryText();

} // namespace vx
