// A view without the window layer, for the renderer's tests and benchmarks: a window
// port that only keeps its hooks, a window surface that catches what the driver
// presents, and texture and font files written in the library's texture format.
#pragma once

#include "platform/winapi/gdi.hpp"
#include "view/engine/view_window_port.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vxvtest {

class FakeWindowPort final : public vxv::ViewWindowPort {
  public:
    explicit FakeWindowPort(HWND window) : window_(window) {}
    bool CreateTopLevel(int, int, int) override { return true; }
    bool CreateInContainer(HWND) override { return true; }
    bool AttachDC(HDC) override { return true; }
    HWND Window() const override { return window_; }
    bool IsShown() const override { return shown; }
    bool IsMinimized() const override { return minimized; }
    bool AddMessageHook(vxv::ViewMessageHook h, void* u) override {
        hook = h;
        user = u;
        return true;
    }
    bool RemoveMessageHook(vxv::ViewMessageHook, void*) override {
        hook = nullptr;
        return true;
    }
    void ClearClassBackground() override {}
    void SetMouseCapture(bool on) override { captured = on; }
    void FocusParent() override {}
    void ValidateAll() override {}
    void InvalidateAll() override {}
    void PlaceTopmost(int, int) override {}
    void ResizeWindow(HWND, int, int) override {}

    // Sends a message through the view's hook; false when unhandled.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
        LRESULT r = 0;
        const bool handled = hook && hook(message, wParam, lParam, &r, user);
        if (result) *result = r;
        return handled;
    }

    bool shown = true;
    bool minimized = false;
    bool captured = false;
    vxv::ViewMessageHook hook = nullptr;
    void* user = nullptr;

  private:
    HWND window_;
};

// The ports the next view gets: the view window first, then the automap window.
inline std::vector<FakeWindowPort*>& MadePorts() {
    static std::vector<FakeWindowPort*> ports;
    return ports;
}

inline void UseFakeWindows(HWND first = 0x5101) {
    MadePorts().clear();
    vxv::SetViewWindowFactory([first]() {
        auto port = std::make_unique<FakeWindowPort>(static_cast<HWND>(first + MadePorts().size()));
        MadePorts().push_back(port.get());
        return port;
    });
}

// One window's pixels, lent to GDI through the window surface hooks.
class WindowSurface {
  public:
    WindowSurface(HWND window, int width, int height) : width_(width), height_(height) {
        Current() = this;
        window_ = window;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        SetWindowSurfaceHooks(WindowSurfaceHooks{&Acquire, &Release});
    }
    ~WindowSurface() {
        SetWindowSurfaceHooks(WindowSurfaceHooks{});
        Current() = nullptr;
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top-down
    int presents = 0;

  private:
    static WindowSurface*& Current() {
        static WindowSurface* current = nullptr;
        return current;
    }
    static GdiSurface Acquire(HWND window) {
        WindowSurface* s = Current();
        if (!s || window != s->window_) return GdiSurface{};
        return GdiSurface{s->width_, s->height_, s->pixels.data(), s->width_};
    }
    static void Release(HWND, bool changed) {
        if (Current() && changed) ++Current()->presents;
    }
    HWND window_ = 0;
    int width_, height_;
};

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A one-frame texture file: 32-bit pixels (bytes red, green, blue, alpha; code 0x1220)
// or 8-bit palette indexes with a palette (code 0x808 or 0xA08); rows difference coded.
inline void WriteTextureFile(const std::filesystem::path& path, int width, int height, std::uint32_t code,
                             const std::vector<std::uint32_t>& values,
                             const std::vector<std::uint32_t>& paletteRgba = {}) {
    std::vector<std::uint8_t> out = {'V', 'X', 'T', 'v', '1', '.', '0', 0};
    PutU32(out, 1);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU32(out, code);
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    if (code & 0x800)
        for (int i = 0; i < 256; ++i)
            PutU32(out,
                   i < static_cast<int>(paletteRgba.size()) ? paletteRgba[static_cast<std::size_t>(i)] : 0);
    const int bytes = static_cast<int>((code >> 3) & 7);
    const int pitch = (width * bytes + 3) & ~3;
    const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(pitch), 0);
        std::uint32_t previous = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = values[static_cast<std::size_t>(y * width + x)];
            const std::uint32_t coded = (x == 0 ? v : v - previous) & mask;
            previous = v;
            for (int b = 0; b < bytes; ++b)
                row[static_cast<std::size_t>(x * bytes + b)] = static_cast<std::uint8_t>(coded >> (8 * b));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// Red, green, blue, alpha as the 32-bit value of a 0x1220 pixel.
constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
}

// A font picture of 224 cells, 16 to a row: cells 6 wide and 8 high, each followed by
// a marker column, rows separated by a marker row. Ink values 1..15, markers 255.
inline void WriteFontFile(const std::filesystem::path& path) {
    constexpr int kCell = 6, kRow = 8, kPerRow = 16, kRows = 14;
    constexpr int width = kPerRow * (kCell + 1), height = kRows * (kRow + 1);
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool marker = (x % (kCell + 1)) == kCell || (y % (kRow + 1)) == kRow;
            const int c = 32 + (y / (kRow + 1)) * kPerRow + x / (kCell + 1);
            const int cx = x % (kCell + 1), cy = y % (kRow + 1);
            const bool ink =
                c > 32 && cx >= 1 && cx <= 4 && cy >= 1 && cy <= 6 && ((c >> ((cx + cy) % 7)) & 1);
            values[static_cast<std::size_t>(y * width + x)] = marker ? 255 : ink ? 15 : 0;
        }
    WriteTextureFile(path, width, height, 0x808, values,
                     std::vector<std::uint32_t>(256, Rgba(255, 255, 255)));
}

} // namespace vxvtest
