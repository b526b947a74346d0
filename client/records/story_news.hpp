// The story index (which story events happened, and the current story mission) and the
// news (dated one-line texts). Kept in the game system's files, or asked of the game server
// while connected: a question waits for its answer at most a few seconds, a write goes out
// and returns at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kStoryIndexFileName = "VEXMORStoryIndex.VXD";
inline constexpr const char* kNewsFile = "VEXMORGameNews.VXD";
inline constexpr const char* kNewsIndexFile = "VEXMORGameNewsIndex.VXD";
// The server keeps the story index and the news under names of its own.
inline constexpr const char* kServerStoryIndexFile = "VEXMORStoryline.QRN";
inline constexpr const char* kServerNewsFile = "VEXMORNews.QRN";
inline constexpr const char* kServerNewsIndexFile = "VEXMORNewsIndex.QRN";

// The story index, news and news index files in this program's form.
std::string StoryIndexFileName();
std::string NewsFileName();
std::string NewsIndexFileName();

// The story index file's data (from position 13): the current index, then the indexes
// marked done in marking order. Refuses damaged data (DataError).
struct StoryIndexData {
    std::int16_t Current = -1;
    std::vector<std::int16_t> Done;
};
StoryIndexData ReadStoryIndexData(std::span<const std::uint8_t> data);
// The data ReadStoryIndexData reads back.
std::vector<std::uint8_t> WriteStoryIndexData(const StoryIndexData& data);

// One entry of the news file.
struct NewsFileEntry {
    std::int32_t Day = 0;
    std::string Text;
    std::int64_t Position = 0; // 1-based file position of the entry (read only)
    bool operator==(const NewsFileEntry&) const = default;
};
// The news file's entries with their positions, and the news index's positions (entry n at
// n - 1). Both refuse damaged files (DataError); empty files hold none.
std::vector<NewsFileEntry> ReadNewsFile(std::span<const std::uint8_t> bytes);
std::vector<std::int32_t> ReadNewsIndex(std::span<const std::uint8_t> bytes);

// With `current` the current story index into `index` (true when it could be had); else
// whether `index` is marked done.
bool qvCheckStoryIndex(std::int16_t& index, bool current = false);
// With `current` sets the current story index, else marks `index` done: 0, -2 refused,
// -3 sealing failed (locally); 0 once sent while connected.
int qvWriteStoryIndex(std::int16_t index, bool current = false);
// The number of news entries (0 without an answer or a file).
std::int16_t qvGetNumNewsEntries();
// Entry `number` (1 the oldest) behind its age; empty when there is none.
std::string qvReadNewsEntry(std::int16_t number);
// Appends `text` as a news entry of today to the news file and its index; both are checked
// before either grows, and a damaged one raises its error.
void AppendNewsEntry(const std::string& newsPath, const std::string& indexPath, const std::string& text);
// The text with its party markers expanded ("++" the party, "**" the active character),
// written into `text` and appended as a news entry; true when written or sent.
// The server expands the markers from the users connected: "++" the reporter's group, "**"
// the reporter's user name, the reporter being the user of connection `reporter`. A text
// that needs a reporter it cannot find is reported and not written.
bool qvWriteNewsEntry(std::string& text, std::optional<std::int32_t> reporter = std::nullopt);

// "++" and "**" replaced in one left-to-right pass, so names holding markers stay as they are.
std::string ExpandPartyMarkers(const std::string& text);
// The same pass with the texts given for each marker.
std::string ReplacePartyMarkers(const std::string& text, const std::string& party, const std::string& name);

namespace records {
void WriteNewsEntry(const std::string& text, std::optional<std::int32_t> reporter = std::nullopt);
} // namespace records

} // namespace vx
