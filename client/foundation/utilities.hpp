// Small procedures the whole client shares: path and file tests, number formatting, bit
// flags held in numbers, coordinate texts, keyed-collection tests, C-style texts and help
// pages. Paths here use '/' (a '\' of an older text is accepted where paths are split).
#pragma once

#include "platform/vbrt/collection.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

// The part after the last ':', '/' or '\'; the whole text when the only separator is its
// first character or there is none; empty for an empty text or one ending in a separator.
std::string GetFileNamePart(const std::string& path);
// Cuts the caller's text before its first NUL, then: true when a normal file matches it
// (wildcards allowed; folders do not count). Never raises.
bool FileExists(std::string& fileName);
// The path with a '/' appended unless it already ends with a separator ("" gives "/").
std::string AddBackslash(const std::string& path);
// True when the folder exists and can be entered; the current folder stays as it was.
bool ChangeToDirectory(const std::string& folder);
// The characters before the first NUL (the whole text when there is none).
std::string ExtractNullString(const std::string& text);

// True when the collection holds an object under the key that is not null. Items that are
// not objects answer false; never raises.
template <class T> bool CollectionHasKey(const vb::Collection<T>& collection, const std::string& key) {
    try {
        if (!collection.Contains(key)) return false;
        if constexpr (requires(const T& item) { item == nullptr; })
            return !(collection.Item(key) == nullptr);
        else
            return false;
    } catch (...) {
        return false;
    }
}

// Bit flags held in a number: the bit's power of two and the flags (a whole number) are both
// taken as a Long before they are combined, so bits 0 to 30 are usable; bits 31 to 35, or
// flags outside the Long range, raise Overflow (6), and a bit outside 0 to 35 Subscript out
// of range (9).
bool IsBitSet(std::int16_t bit, std::int64_t flags);
std::int32_t SetBit(std::int16_t bit, std::int64_t flags, std::int16_t set);

// A Currency amount (raw) as a whole number with thousands separators; "0" for 0 and for
// amounts that round to nothing; empty when `blank` is set. Never raises.
std::string FormatNumberText(std::int64_t amount, bool blank);

struct MazeCoords {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Z = 0;
    bool operator==(const MazeCoords&) const = default;
};
// "12,3,40" gives 12, 3, 40; missing fields stay 0; a fourth and later number overwrites Z.
// A number outside the Integer range is reported and gives 0, 0, 0.
MazeCoords QVGetCoords(const std::string& text);

// Opens a help page: in the game's own web window when there is one, else outside the game
// with the desktop's handler (the main window minimised first in full-screen layout).
void OpenHelpFile(std::int32_t topic);

// The help pages beyond the lessons: every key and mouse action (F1 in play), and how to form
// a party and read the main window.
inline constexpr std::int32_t kKeysHelpTopic = 6;
inline constexpr std::int32_t kPlayingHelpTopic = 7;

} // namespace vx
