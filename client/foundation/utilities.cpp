/*
 * Tests paths and files, handles flag bits, formats numbers, parses coordinate texts and opens
 * help pages. The bit functions share BitValue and AsLong, which raise on input out of range,
 * while the file and folder tests turn errors into a plain answer. OpenHelpFile works through the
 * front end, the main window and the settings.
 */
#include "client/foundation/utilities.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/processes.hpp"
#include "platform/winapi/windows.hpp"

#include <unistd.h>

#include <limits>

namespace vx {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::int32_t AsLong(std::int64_t flags) {
    if (flags < std::numeric_limits<std::int32_t>::min() || flags > std::numeric_limits<std::int32_t>::max())
        vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(flags);
}

// The power of two of a bit, as the table of 36 Currency entries holds it, taken as a Long.
std::int32_t BitValue(std::int16_t bit) {
    if (bit < 0 || bit > 35) vb::Raise(vb::ErrSubscript);
    // The shift is done in 64 bits so that bit 31 gives 2147483648, one above the Long maximum,
    // and AsLong can raise Overflow instead of the value turning negative.
    return AsLong(std::int64_t{1} << bit);
}

} // namespace

std::string GetFileNamePart(const std::string& path) {
    // The comparison comes before the decrement, so i runs from the last index down to 1: "a/b"
    // gives "b", "/abc" comes back whole, and an empty path skips the loop.
    for (std::size_t i = path.size(); i-- > 1;) {
        const char c = path[i];
        if (c == ':' || IsSeparator(c)) return path.substr(i + 1);
    }
    return path;
}

bool FileExists(std::string& fileName) {
    // The caller's text is cut even when the answer turns out false.
    fileName = ExtractNullString(fileName);
    try {
        return !fileName.empty() && vb::FileExists(fileName);
    } catch (const vb::RuntimeError& err) {
        // Being refused access counts as the file being there; other runtime errors count as
        // absent.
        return err.number() == vb::ErrPermissionDenied;
    } catch (...) {
        return false;
    }
}

std::string AddBackslash(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back())) return path;
    return path + "/";
}

bool ChangeToDirectory(const std::string& folder) {
    try {
        char buffer[4096];
        // The current folder is saved first, because entering the tested folder would otherwise
        // leave no way back. A failed return also answers false.
        if (!getcwd(buffer, sizeof buffer)) return false;
        const std::string resolved = vb::ResolvePath(folder);
        if (resolved.empty() || chdir(resolved.c_str()) != 0) return false;
        return chdir(buffer) == 0;
    } catch (...) {
        return false;
    }
}

std::string ExtractNullString(const std::string& text) {
    const auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

bool IsBitSet(std::int16_t bit, std::int64_t flags) {
    const std::int32_t value = BitValue(bit);
    return (value & AsLong(flags)) != 0;
}

std::int32_t SetBit(std::int16_t bit, std::int64_t flags, std::int16_t set) {
    const std::int32_t value = BitValue(bit);
    const std::int32_t current = AsLong(flags);
    if (set != 0) return current | value;
    // XOR would switch on a bit that is off, hence the test first: clearing bit 1 of 6 gives 6 ^ 2
    // = 4, and clearing it again leaves 4.
    return (current & value) != 0 ? current ^ value : current;
}

std::string FormatNumberText(std::int64_t amount, bool blank) {
    if (blank) return {};
    if (amount == 0) return "0";
    try {
        std::string text = vb::FormatCurrency(amount, "###,###,###,###,###");
        // The pattern has no 0 place, so an amount that rounds to nothing can format as empty
        // text.
        return text.empty() ? "0" : text;
    } catch (...) {
        return {};
    }
}

MazeCoords QVGetCoords(const std::string& text) {
    MazeCoords coords;
    if (text.empty()) return coords;
    try {
        std::string collected;
        int field = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool last = i + 1 == text.size();
            // A field closes at a comma or at the last character, which is collected before
            // closing. For "12,3" the comma stores 12 in X, the final "3" goes to Y, and Z stays
            // 0.
            if (text[i] != ',' || last) collected += text[i];
            if (text[i] == ',' || last) {
                const std::int16_t value = vb::CInt(vb::Val(collected));
                if (field == 0)
                    coords.X = value;
                else if (field == 1)
                    coords.Y = value;
                else
                    coords.Z = value;
                ++field;
                collected.clear();
            }
        }
        return coords;
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "MAINSHD", "QVGetCoords");
        // Returns a fresh value so that fields read before the failing one are dropped: "12,40000"
        // gives 0, 0, 0 and not 12, 0, 0.
        return MazeCoords{};
    }
}

void OpenHelpFile(std::int32_t topic) {
    try {
        if (FrontEnd().ShowWebWindow(topic)) return;
        if (Flags().FullScreenLayout)
            if (auto* main = MainWindow().MainForm()) main->SetWindowState(forms::vbMinimized);
        // Nothing reads the marker; it notes that a help page was once opened outside the game.
        if (ReadSetting("IHELP").empty()) WriteSetting("IHELP", "Yes");
        std::string page = FrontEnd().GetHelpLessonPath(topic, true);
        // The second lookup runs only when the first finds no page; if both come back empty,
        // nothing is opened.
        if (page.empty()) page = FrontEnd().GetHelpLessonPath(topic, false);
        if (page.empty()) return;
        const auto* main = MainWindow().MainForm();
        ShellExecuteA(main ? main->hWnd() : 0, nullptr, page.c_str(), nullptr, "/", SW_SHOWNORMAL);
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "modMainShared", "OpenHelpFile");
    }
}

} // namespace vx
