// A view without the window layer, for the renderer's tests and benchmarks: a window
// port that only keeps its hooks, a window surface that catches what the driver
// presents, and the content tools' writers of texture and font files.
#pragma once

#include "platform/winapi/gdi.hpp"
#include "tools/generator/model_files.hpp"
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

// The texture and font writers are the content tools' own.
using vx::generator::Rgba;
using vx::generator::WriteFontFile;
using vx::generator::WriteTextureFile;

} // namespace vxvtest
