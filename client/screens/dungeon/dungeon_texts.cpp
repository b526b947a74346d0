/*
 * Manages the text areas the renderer draws over the 3D view, one for each kind and sub-group, in
 * a map held by the view bridge. The first non-empty text for a key creates its area and stores
 * the handle; later texts print through that handle and are also kept as plain lines, which
 * ShownDungeonText reads back. Clearing empties an area but keeps its handle until
 * ReleaseDungeonTexts drops the whole map. Nothing is added before the dungeon view is
 * initialized.
 */
#include "client/screens/dungeon/dungeon_texts.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/presentation/view_bridge.hpp"

#include <array>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmDungeonMain";
constexpr const char* kFont = "FontArial8pt";
constexpr TextColour kBackdropGrey{0.15f, 0.15f, 0.15f};
constexpr TextColour kNoBackdrop{0, 0, 0};
constexpr float kBackdropOpacity = 0.5f;

bool ViewReady() {
    return ViewBridge().DungeonInitialized;
}

// Kinds 0, 3 and 4 stand over the view without a backdrop; the others get the grey one.
bool HasBackdrop(int kind) {
    return kind != kTextInView && kind != kTextPartyPlaces && kind != kTextMonsterLabel;
}

// The variant holds either a finished colour, used as it is, or a palette number to look up.
TextColour ColourOf(const DungeonTextColour& colour) {
    if (const auto* own = std::get_if<TextColour>(&colour)) return *own;
    return PaletteColour(std::get<int>(colour));
}

} // namespace

TextColour PaletteColour(int number) {
    static constexpr std::array<TextColour, 9> kPalette{{
        {1, 1, 1},
        {1, 0, 0},
        {0, 1, 0},
        {0.75f, 0.75f, 1},
        {0, 1, 1},
        {0, 1, 0.25f},
        {1, 0.75f, 0.25f},
        {1, 1, 0},
        {1, 0.75f, 1},
    }};
    // Numbers outside 0 to 8 get a light grey, so an unknown colour still shows.
    if (number < 0 || number >= static_cast<int>(kPalette.size())) return {0.9f, 0.9f, 0.9f};
    return kPalette[static_cast<std::size_t>(number)];
}

// The lowest byte is red, the next green, the third blue. 33023 is 128 * 256 + 255, giving red 1,
// green about 0.5 and blue 0.
TextColour RgbColour(int rgb) {
    // Integer division truncates toward zero, so a negative value keeps its low bytes' pattern.
    return {static_cast<float>(rgb & 255) / 255.0f, static_cast<float>((rgb / 256) & 255) / 255.0f,
            static_cast<float>((rgb / 65536) & 255) / 255.0f};
}

// Edges are fractions of the view, in the order left, top, right, bottom, followed by the
// backdrop's opacity.
DungeonTextArea TextAreaOf(int kind, int subGroup) {
    switch (kind) {
    case kTextInView:
        return {0.05f, 0.04f, 0.47f, 0.175f, 0};
    case kTextSurroundings:
        return {0.05f, 0.81f, 0.95f, 0.95f, kBackdropOpacity};
    case kTextCombat:
        return {0.65f, 0.19f, 0.95f, 0.8f, kBackdropOpacity};
    case kTextPartyPlaces:
        return {0.6f, 0.04f, 0.95f, 0.175f, 0};
    case kTextMonsterLabel: {
        // Each label is 0.225 wide and starts where the one before ends: sub-group 2 spans 0.55 to
        // 0.775, and sub-group 3 ends at the right edge.
        const float left = 0.1f + static_cast<float>(subGroup) / 4.0f * 0.9f;
        return {left, 0.93f, left + 0.225f, 1.0f, 0};
    }
    default:
        return {0, 0, 0, 0, kBackdropOpacity};
    }
}

// Kind 4 with sub-group 2 gives "X42", without one "X4". A negative sub-group counts as none. The
// numbers have no separator, so keys stay distinct only while kinds have one digit.
std::string DungeonTextKey(int kind, int subGroup) {
    std::string key = "X" + std::to_string(kind);
    if (subGroup >= 0) key += std::to_string(subGroup);
    return key;
}

// Returns true once the text is printed or an existing area is emptied; false if the view is not
// ready, the work fails, or an empty text names an area never made.
bool AddDungeonText(int kind, const std::string& text, std::optional<DungeonTextColour> colour,
                    std::optional<int> subGroup) {
    if (!ViewReady()) return false;
    bool done = false;
    RetryOrReport(kModule, "AddDungeonText", [&] {
        // Reset here because the body may be run again after a failure.
        done = false;
        const int group = subGroup.value_or(-1);
        const std::string key = DungeonTextKey(kind, group);
        auto& areas = ViewBridge().DungeonTextAreas;
        auto& view = Service<RendererWindowExports>();
        auto found = areas.find(key);
        if (found == areas.end()) {
            if (text.empty()) return;
            const DungeonTextArea area = TextAreaOf(kind, group);
            const TextColour backdrop = area.backdropOpacity > 0 ? kBackdropGrey : kNoBackdrop;
            DungeonText made;
            made.Handle = view.VXVTextAreaInit(area.left, area.top, area.right, area.bottom,
                                               area.backdropOpacity, backdrop, kFont);
            // Stored only after the renderer has returned a handle, so a failed creation leaves no
            // entry and a retry starts afresh.
            found = areas.emplace(key, made).first;
        }
        const std::uint32_t handle = found->second.Handle;
        auto& shown = found->second.Shown;
        if (text.empty()) {
            // Opacity 0 removes the backdrop as well, so no grey box stays behind. That is why the
            // next text has to set it again.
            view.VXVTextAreaSetColor(handle, 0, kNoBackdrop);
            view.VXVTextAreaClear(handle);
            shown.clear();
            done = true;
            return;
        }
        if (HasBackdrop(kind))
            view.VXVTextAreaSetColor(handle, kBackdropOpacity, kBackdropGrey);
        else
            view.VXVTextAreaSetColor(handle, 0, kNoBackdrop);
        view.VXVTextAreaPrint(handle, ColourOf(colour.value_or(DungeonTextColour{0})), text + "\r");
        // Recorded after printing, without the line end, so a failed print leaves no line here.
        // Beyond kShownTextLines the oldest goes.
        shown.push_back(text);
        if (shown.size() > kShownTextLines) shown.erase(shown.begin());
        done = true;
    });
    return done;
}

// Empties the area but leaves its backdrop alone, unlike adding an empty text.
bool ClearDungeonText(int kind, std::optional<int> subGroup) {
    return RunReported(kModule, "ClearDungeonText", [&] {
        auto& areas = ViewBridge().DungeonTextAreas;
        const auto found = areas.find(DungeonTextKey(kind, subGroup.value_or(-1)));
        if (found == areas.end()) return;
        Service<RendererWindowExports>().VXVTextAreaClear(found->second.Handle);
        found->second.Shown.clear();
    });
}

std::vector<std::string> ShownDungeonText(int kind, std::optional<int> subGroup) {
    const auto& areas = ViewBridge().DungeonTextAreas;
    const auto found = areas.find(DungeonTextKey(kind, subGroup.value_or(-1)));
    return found == areas.end() ? std::vector<std::string>{} : found->second.Shown;
}

void AddCombatMessage(const std::string& message, int /*messageType*/, std::optional<int> colourId,
                      bool rgbColour) {
    try {
        if (message.empty()) return;
        // The id counts as a packed RGB value only when rgbColour is set; otherwise it is a
        // palette number, with 0, white, when none is given.
        if (!colourId || !rgbColour) {
            AddDungeonText(kTextCombat, message, DungeonTextColour{colourId.value_or(0)});
            return;
        }
        AddDungeonText(kTextCombat, message, DungeonTextColour{RgbColour(*colourId)});
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in FRMDUNGEONMAIN:AddCombatMessage!");
    }
}

void ReleaseDungeonTexts() {
    auto& areas = ViewBridge().DungeonTextAreas;
    if (!areas.empty() && ViewReady()) {
        for (const auto& [key, area] : areas)
            Service<RendererWindowExports>().VXVTextAreaDone(area.Handle);
    }
    // Emptied even when the view is not ready and no handle was given back, so later texts create
    // new areas instead of using old handles.
    areas.clear();
}

} // namespace vx::screens
