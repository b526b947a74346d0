/*
 * Creates and looks up the graphic servers and carries the drawing that the screens share.
 * graCreateServers fills the one server list, which GetGraphic and GetGraphicString search by key,
 * so before it has run they answer with empty results. Many functions run their work through
 * AnswerOrReportAt, giving it a place name and the value to answer on failure, and vb::Raise
 * inside that work signals the error. Drawing takes two ways: through the form objects, or by GDI
 * straight onto a device context with BlitPicture.
 */
#include "client/foundation/graphic_helpers.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx {
namespace {

struct ServerRow {
    const char* key;
    const char* className;
};
// Creation runs down this table: if the CITYGUILD row fails, GENERAL and CITY stay in the list and
// UI is not tried.
constexpr ServerRow kServerTable[] = {
    {"GENERAL", "GeneralGraphicServer.Interface"},
    {"CITY", "CityGraphicServer.Interface"},
    {"CITYGUILD", "GuildGraphicServer.Interface"},
    {"UI", "UIGraphicServer.Interface"},
};

constexpr int kBackgroundPicture = 112;
// A float, so that dividing twips keeps the fraction for lround: at 15 twips to the pixel, 100
// twips give 6.67 and round to 7, where whole-number division would give 6.
constexpr float kTwips = static_cast<float>(forms::TwipsPerPixel);

// Draws `picture` at the top-left corner of a device context, `width` x `height` of it.
void BlitPicture(HDC dc, const forms::Picture& picture, int width, int height) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture.Handle());
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The picture's bitmap has to leave the memory context before that is deleted: GDI lets a
    // bitmap be selected into only one context at a time, and a selected bitmap cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The client size of a window in pixels.
std::pair<int, int> ClientPixels(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

GraphicServerState& GraphicServers() {
    static GraphicServerState state;
    return state;
}

void ResetGraphicServers() {
    GraphicServers() = {};
    // The report of missing pictures goes with the servers that set it up, so a server put in
    // place later reports to whoever makes it.
    vxg::SetGraphicReport(nullptr);
}
// Foundation is the lowest layer, so a full reset drops the servers only after the parts of the
// higher layers have been reset.
VX_GAME_STATE_PART(Screens, Foundation, "graphic servers", ResetGraphicServers)

vxg::GraphicServer* GraphicServer(const std::string& key) {
    // Keys are compared exactly, so "ui" does not find "UI". The list keeps ownership of the
    // server: the pointer survives later additions, which move only the unique_ptr, but not
    // ResetGraphicServers.
    for (auto& [k, server] : GraphicServers().servers)
        if (k == key) return server.get();
    return nullptr;
}

forms::Picture GetGraphic(const std::string& key, int number) {
    auto* server = GraphicServer(key);
    return server ? server->GetGraphic(static_cast<std::int16_t>(number), 0) : forms::Picture{};
}

std::string GetGraphicString(const std::string& key, int number) {
    auto* server = GraphicServer(key);
    return server ? server->GetString(number) : std::string{};
}

bool graCreateServers() {
    // A picture or text a pack lacks goes to the error log, once a number.
    vxg::SetGraphicReport([](const std::string& text) { ReportError(text); });
    return AnswerOrReportAt("GRAPHICS:graCreateServers!", false, [] {
        for (const auto& row : kServerTable) {
            std::string problem;
            auto server = vxg::GraphicServer::Create(row.className, problem);
            if (!server) vb::Raise(429, problem);
            // A second call while the servers exist stops here at GENERAL; the server just made is
            // destroyed with its local pointer and the list stays as it was.
            if (GraphicServer(row.key)) vb::Raise(457);
            GraphicServers().servers.emplace_back(row.key, std::move(server));
        }
        return true;
    });
}

forms::Picture PictureFromBitmap(HBITMAP bitmap, std::int32_t /*palette*/) {
    return forms::Picture::FromBitmap(bitmap, {}, true);
}

bool graCreateDragBitmapIcon(forms::Control& source, forms::Control& target) {
    return AnswerOrReportAt("modVEXMORGraphics:graCreateDragBitmapIcon!", false, [&] {
        forms::Picture picture;
        if (auto* image = dynamic_cast<forms::Image*>(&source)) {
            picture = image->GetPicture();
        } else if (auto* box = dynamic_cast<forms::PictureBox*>(&source)) {
            // A picture box without a picture of its own falls back on its image, so a box that
            // was only drawn on can still give a drag icon.
            picture = box->GetPicture() ? box->GetPicture() : box->GetImage();
        } else {
            vb::Raise(438);
        }
        if (!picture) vb::Raise(481);
        // The whole picture squeezed into 32 x 32, fully opaque.
        const auto small = picture.Scaled(32, 32);
        std::vector<std::uint32_t> argb(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                argb[y * 32 + x] = 0xFF000000u | small.Pixel(x, y);
        auto icon = forms::Picture::FromIconPixels(32, 32, std::move(argb), 16, 16);
        if (target.DragIcon()) target.SetDragIcon({});
        target.SetDragIcon(std::move(icon));
        return true;
    });
}

void CopyPictureBox(forms::PictureBox& source, forms::PictureBox& destination) {
    const int sourceMode = source.ScaleMode();
    const int destinationMode = destination.ScaleMode();
    // Pixel mode gives both boxes' sizes and the PaintPicture positions one common unit; each box
    // gets its own mode back at the end.
    source.SetScaleMode(forms::vbPixels);
    destination.SetScaleMode(forms::vbPixels);
    const int w = static_cast<int>(std::lround(source.ScaleWidth()));
    const int h = static_cast<int>(std::lround(source.ScaleHeight()));
    if (w > 0 && h > 0) {
        const auto tile = source.GetImage();
        // For a box 100 pixels wide and a tile of 30, columns is 3 and tiles land at 0, 30, 60 and
        // 90, the last cut off at 100. In a box of exactly 90 the fourth tile starts at the edge
        // and shows nothing. The test above also keeps these divisions from dividing by zero.
        const long columns = std::lround(destination.ScaleWidth()) / w;
        const long rows = std::lround(destination.ScaleHeight()) / h;
        // Both bounds inclusive: the last partial tile is drawn whole and clipped by the box.
        for (long c = 0; c <= columns; ++c)
            for (long r = 0; r <= rows; ++r)
                destination.PaintPicture(tile, static_cast<float>(c * w), static_cast<float>(r * h),
                                         static_cast<float>(w), static_cast<float>(h));
    }
    source.SetScaleMode(sourceMode);
    destination.SetScaleMode(destinationMode);
}

forms::Picture ComposeSceneAndFrame(const forms::Picture& scene, const forms::Picture& frame, int width,
                                    int height) {
    const auto stretched = scene.Scaled(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Frame pixels land unstretched; its black (and whatever lies beyond it) lets the
            // scene through, as the mask of its black pixels does.
            const bool inFrame = frame && x < frame.Width() && y < frame.Height();
            // Only an exact zero lets the scene through, so a frame pixel of 0x000001 still covers
            // it. With a target 800 wide and a frame 640 wide, x = 700 lies outside the frame and
            // shows the scene. An empty frame leaves the stretched scene alone.
            const std::uint32_t over = inFrame ? frame.Pixel(x, y) : 0;
            pixels[static_cast<std::size_t>(y) * width + x] = over == 0 ? stretched.Pixel(x, y) : over;
        }
    return forms::Picture::FromPixels(width, height, std::move(pixels));
}

namespace {
template <class Target>
bool DrawGraphicMask(const forms::Picture& scene, const forms::Picture& frame, Target& target) {
    // Tested before the target's picture is cleared, so an empty scene leaves the target as it
    // was. A target without a client area does lose its picture and still counts as success.
    if (!scene) return false;
    return AnswerOrReportAt("modVEXMORGraphics:CreateGraphicMask!'", false, [&] {
        target.SetPicture({});
        const auto [width, height] = ClientPixels(target.hWnd());
        if (width <= 0 || height <= 0) return true;
        // The temporary composite lives until the end of this statement, so its bitmap outlasts
        // the blit.
        BlitPicture(target.hDC(), ComposeSceneAndFrame(scene, frame, width, height), width, height);
        target.Refresh();
        return true;
    });
}
} // namespace

bool CreateGraphicMask(const forms::Picture& scene, const forms::Picture& frame, forms::PictureBox& target) {
    return DrawGraphicMask(scene, frame, target);
}

bool CreateGraphicMask(const forms::Picture& scene, const forms::Picture& frame, forms::Form& target) {
    return DrawGraphicMask(scene, frame, target);
}

bool BltBackgroundToMDI() {
    return AnswerOrReportAt("modVEXMORGraphics:BltBackgroundToMDI!", false, [] {
        auto* main = MainWindow().MainForm();
        if (!main) vb::Raise(91);
        HWND area = main->ClientArea();
        const auto picture = GetGraphic("UI", kBackgroundPicture);
        const auto [width, height] = ClientPixels(area);
        // A missing picture skips only the blit: the context is still released and the answer is
        // still true.
        HDC dc = GetDC(area);
        if (picture && width > 0 && height > 0) BlitPicture(dc, picture, width, height);
        ReleaseDC(area, dc);
        return true;
    });
}

void RefreshLabel(forms::Label& label, forms::Visual* /*container*/) {
    AnswerOrReportAt("modVEXMORGraphics:RefreshLabel!", 0, [&] {
        label.Refresh();
        return 0;
    });
}

bool RefreshControl(forms::Control& control, forms::Visual* container, forms::Visual& window) {
    return AnswerOrReportAt("modVEXMORGraphics:RefreshControl!", false, [&] {
        // The far edges add the rounded size to the rounded position, so a control's size in
        // pixels does not vary with where it stands. The container shifts the area by one level
        // only, so its own place must be relative to the window.
        RECT rect{};
        rect.left = std::lround(control.Left() / kTwips);
        rect.top = std::lround(control.Top() / kTwips);
        rect.right = rect.left + std::lround(control.Width() / kTwips);
        rect.bottom = rect.top + std::lround(control.Height() / kTwips);
        if (container) {
            const auto dx = std::lround(container->Left() / kTwips);
            const auto dy = std::lround(container->Top() / kTwips);
            rect.left += dx;
            rect.right += dx;
            rect.top += dy;
            rect.bottom += dy;
        }
        // InvalidateRect only marks the area, with TRUE asking for its background to be erased;
        // UpdateWindow then has the window paint at once instead of when its message queue runs
        // empty.
        InvalidateRect(window.hWnd(), &rect, TRUE);
        UpdateWindow(window.hWnd());
        return true;
    });
}

void graTileFormBackground(const forms::Picture& /*picture*/, forms::Form& /*form*/) {}

} // namespace vx
