/*
 * Wraps a text by measured width and inserts the pieces into a list. The list box overload puts an
 * adapter round the control and hands it to the LineList version, which cuts off one line, inserts
 * it and goes round again with the marked rest until that fits. Widths come from the installed
 * TextMeasurer; with the default one, a non-empty text ends in a reported error.
 */
#include "client/foundation/message_list.hpp"

#include "client/foundation/error_report.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx {
namespace {

class ListBoxLines : public LineList {
  public:
    // The cast gives null for a plain list box, and Insert chooses its call by that.
    explicit ListBoxLines(forms::ListBox& list)
        : list_(list), text_(dynamic_cast<forms::RTVListText*>(&list)) {}
    int Count() override { return list_.ListCount(); }
    void Insert(int index, const std::string& line) override {
        // The list-text control scrolls to its last line as each one comes.
        if (text_)
            text_->AddItem(line, index, true);
        else
            list_.AddItem(line, index);
    }
    void SetItemData(int index, std::int32_t data) override { list_.SetItemData(index, data); }
    void Select(int index) override { list_.SetListIndex(index); }
    // Container units turned into pixels and rounded: a width of 3000 at 15 units per pixel gives
    // 200.
    int WidthPixels() override {
        return static_cast<int>(std::lround(list_.Width() / list_.GetContainer().UnitsPerPixel()));
    }
    void Refresh() override { list_.Refresh(); }

  private:
    forms::ListBox& list_;
    forms::RTVListText* text_;
};

bool IsContinuation(const std::string& text) {
    return text.rfind(kContinuationMark, 0) == 0;
}

} // namespace

int TextMeasurer::MeasureTextWidth(HWND, const std::string&) {
    RaiseNotAvailable("Measuring text");
}

int DeviceTextMeasurer::MeasureTextWidth(HWND window, const std::string& text) {
    const HDC dc = GetDC(window);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    ReleaseDC(window, dc);
    return size.cx;
}

VX_DEFINE_SERVICE(TextMeasurer, TextMeasurer)

void qvAddStringToList(HWND window, LineList& list, std::string& text, bool atTop, bool selectFirst,
                       std::optional<std::int16_t> itemNumber) {
    try {
        int index = atTop ? 0 : list.Count();
        if (!text.empty()) {
            // The room is the width less 4 pixels and a vertical scroll bar: a 200-pixel list with
            // a 17-pixel bar leaves 179.
            const int room = list.WidthPixels() - 4 - GetSystemMetrics(SM_CXVSCROLL);
            auto fits = [&](const std::string& part) { return MeasureTextWidth(window, part) <= room; };
            auto add = [&](const std::string& line) {
                list.Insert(index, line);
                if (itemNumber) list.SetItemData(index, *itemNumber);
                // At the top, the next piece goes below this one, which keeps the reading order.
                index = atTop ? index + 1 : list.Count();
            };
            for (;;) {
                if (fits(text)) {
                    add(text);
                    break;
                }
                // A break at a space must leave text on both lines: not the space of a line
                // that starts with one, nor the mark's own spaces on a continuation line.
                const std::size_t content = IsContinuation(text) ? 4 : 1;
                std::size_t lastSpace = 0;
                std::size_t d = 1;
                for (; d <= text.size(); ++d) {
                    // The space is noted before the width test because the line ends in front of
                    // it. With room for nine characters, "hello world" stops at d = 10 with
                    // lastSpace = 6: "hello" is added and " -- world" goes round again.
                    if (text[d - 1] == ' ' && d > content) lastSpace = d;
                    if (!fits(text.substr(0, d))) break;
                }
                std::string line;
                std::size_t restFrom; // 1-based position where the continuation resumes
                if (lastSpace > 0) {
                    line = text.substr(0, lastSpace - 1);
                    restFrom = lastSpace;
                } else {
                    // One character fewer than fits; at least one character of the text itself,
                    // so that even a list too narrow for anything makes progress.
                    const std::size_t keep = d >= content + 2 ? d - 2 : content;
                    // Here d is the first length that is too wide: at d = 10, eight characters are
                    // kept. A continuation keeps at least four, the mark and one more.
                    line = text.substr(0, keep);
                    restFrom = keep + 1;
                }
                add(line);
                if (restFrom > text.size()) { // nothing left after the mark
                    text = line;
                    break;
                }
                text = std::string(kContinuationMark) + text.substr(restFrom - 1);
            }
        }
        if (list.Count() > 0) list.Select(selectFirst ? 0 : list.Count() - 1);
        list.Refresh();
    } catch (const std::exception& error) {
        // Lines inserted before the error stay in the list, and the caller sees no exception.
        ReportRuntimeError(AsRuntimeError(error), "GRAPHICS", "qvAddStringToList");
    }
}

void qvAddStringToList(HWND window, forms::ListBox& list, std::string& text, bool atTop, bool selectFirst,
                       std::optional<std::int16_t> itemNumber) {
    ListBoxLines lines(list);
    qvAddStringToList(window, lines, text, atTop, selectFirst, itemNumber);
}

} // namespace vx
