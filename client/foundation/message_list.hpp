// Running text in list controls that do not wrap: qvAddStringToList breaks a text wider than
// the list into several lines, at the last space that fits where there is one and inside a
// word otherwise, each continuation line beginning with " --"; then it selects the newest
// (or the first) line. Text widths are measured through the text measurer's slot.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace forms {
class ListBox;
}

namespace vx {

// Continuation mark of a wrapped text's later lines.
inline constexpr const char* kContinuationMark = " --";

// The pixel width of a text (Windows-1252) shown in `window`. The slot's default raises
// "not available"; the wirings install DeviceTextMeasurer, tests measure their own.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual int MeasureTextWidth(HWND window, const std::string& text);
};
VX_DECLARE_SERVICE(TextMeasurer);

// The game's own: measured on the window's device context.
class DeviceTextMeasurer : public TextMeasurer {
  public:
    int MeasureTextWidth(HWND window, const std::string& text) override;
};
inline int MeasureTextWidth(HWND window, const std::string& text) {
    return Service<TextMeasurer>().MeasureTextWidth(window, text);
}

// What the procedure needs of a list.
class LineList {
  public:
    virtual ~LineList() = default;
    virtual int Count() = 0;
    // Inserts a line at `index` (Count() appends).
    virtual void Insert(int index, const std::string& line) = 0;
    virtual void SetItemData(int index, std::int32_t data) = 0;
    virtual void Select(int index) = 0;
    virtual int WidthPixels() = 0;
    virtual void Refresh() = 0;
};

// Adds `text` to the list, measured on `window`; afterwards `text` holds the last line added
// (unchanged when it fitted). With `atTop` the lines go to the top in reading order; with
// `itemNumber` each added line carries it as its item data.
void qvAddStringToList(HWND window, LineList& list, std::string& text, bool atTop, bool selectFirst,
                       std::optional<std::int16_t> itemNumber = {});
// The same for a list box or a list-text control (which scrolls to its last line).
void qvAddStringToList(HWND window, forms::ListBox& list, std::string& text, bool atTop, bool selectFirst,
                       std::optional<std::int16_t> itemNumber = {});

} // namespace vx
