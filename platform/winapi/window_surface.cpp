/*
 * Hands GDI the pixels of a window by asking that window's backend, and gives them back with word
 * of whether they were changed.
 */
#include "platform/winapi/window_surface.hpp"

#include "platform/winapi/gdi.hpp"

namespace winapi {

SurfaceView AcquireWindowSurface(HWND hwnd) {
    SurfaceView view;
    // A refused acquire could leave the view half filled, so it is reset.
    if (WindowBackend* b = BackendOf(hwnd); !b || !b->AcquireSurface(view)) view = SurfaceView{};
    return view;
}

void ReleaseWindowSurface(HWND hwnd, bool changed) {
    if (WindowBackend* b = BackendOf(hwnd)) b->ReleaseSurface(changed);
}

void InstallWindowSurfaceHooks() {
    WindowSurfaceHooks hooks;
    hooks.acquire = [](HWND hwnd) {
        const SurfaceView v = AcquireWindowSurface(hwnd);
        return GdiSurface{v.width, v.height, v.pixels, v.stride};
    };
    hooks.release = &ReleaseWindowSurface;
    SetWindowSurfaceHooks(hooks);
}

} // namespace winapi
