// The working port: a ViewWindowHost of the window layer.
#include "view/engine/view_window_port.hpp"

#include "platform/winapi/windows.hpp"
#include "view/windows/window_host.hpp"

#include <map>

namespace vxv {
namespace {

// Window hooks carry a 32-bit user value; the port maps it back to the hook's own.
struct HookTarget {
    // Both values are kept because together they identify a hook when it is removed.
    ViewMessageHook hook = nullptr;
    void* user = nullptr;
};

std::map<std::uint32_t, HookTarget>& HookTargets() {
    static std::map<std::uint32_t, HookTarget> targets;
    return targets;
}

bool ForwardHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, std::uint32_t user) {
    // A key without an entry belongs to a hook already removed; its message passes on as not
    // handled.
    auto it = HookTargets().find(user);
    return it != HookTargets().end() && it->second.hook(message, wParam, lParam, result, it->second.user);
}

class HostPort final : public ViewWindowPort {
  public:
    HostPort() : host_(MakeRef<ViewWindowHost>()) {}
    // Runs before host_ is released, so messages sent during the window's teardown find no target
    // and can't reach a dead user pointer. Keys already erased by RemoveMessageHook do no harm.
    ~HostPort() override {
        for (std::uint32_t key : keys_)
            HookTargets().erase(key);
    }
    bool CreateTopLevel(int show, int width, int height) override {
        return host_->CreateTopLevel(show, Pair2i{width, height});
    }
    bool CreateInContainer(HWND container) override { return host_->CreateInContainer(container); }
    bool AttachDC(HDC dc) override { return host_->AttachDC(dc); }
    HWND Window() const override { return host_->Window(); }
    bool IsShown() const override { return host_->IsShown(); }
    bool IsMinimized() const override { return host_->IsMinimized(); }
    bool AddMessageHook(ViewMessageHook hook, void* user) override {
        const std::uint32_t key = KeyOf(hook, user);
        // The entry is stored first, so a message that arrives during the registration already
        // finds its hook.
        HookTargets()[key] = HookTarget{hook, user};
        keys_.push_back(key);
        return host_->AddMessageHook(&ForwardHook, key);
    }
    bool RemoveMessageHook(ViewMessageHook hook, void* user) override {
        for (std::uint32_t key : keys_) {
            auto it = HookTargets().find(key);
            // Hook and user must both match. The key stays in keys_, where later searches no
            // longer find it in the map.
            if (it != HookTargets().end() && it->second.hook == hook && it->second.user == user) {
                HookTargets().erase(it);
                return host_->RemoveMessageHook(&ForwardHook, key);
            }
        }
        return false;
    }
    void ClearClassBackground() override {
        // Without a class brush Windows doesn't erase the background before painting. The setting
        // belongs to the window class, so it affects other windows of that class too.
        if (HWND w = Window()) SetClassLongA(w, GCL_HBRBACKGROUND, 0);
    }
    void SetMouseCapture(bool on) override {
        if (on)
            SetCapture(Window());
        else
            ReleaseCapture();
    }
    void FocusParent() override {
        if (HWND parent = GetParent(Window())) SetFocus(parent);
    }
    void ValidateAll() override { ValidateRect(Window(), nullptr); }
    void InvalidateAll() override { InvalidateRect(Window(), nullptr, FALSE); }
    void PlaceTopmost(int x, int y) override {
        // SWP_NOSIZE makes the two zeros irrelevant, and the window doesn't take the focus.
        SetWindowPos(Window(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void ResizeWindow(HWND window, int width, int height) override {
        SetWindowPos(window, 0, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    }

  private:
    static std::uint32_t KeyOf(ViewMessageHook, void*) {
        // Arguments play no part: keys count up from 1, so adding the same hook twice gives two
        // separate entries.
        static std::uint32_t next = 0;
        return ++next;
    }
    RefHandle<ViewWindowHost> host_;
    std::vector<std::uint32_t> keys_;
};

ViewWindowFactory& Factory() {
    static ViewWindowFactory factory;
    return factory;
}

} // namespace

void SetViewWindowFactory(ViewWindowFactory factory) {
    // Affects only ports made afterwards; an empty factory brings back HostPort.
    Factory() = std::move(factory);
}

std::unique_ptr<ViewWindowPort> MakeViewWindowPort() {
    if (Factory()) return Factory()();
    return std::make_unique<HostPort>();
}

} // namespace vxv
