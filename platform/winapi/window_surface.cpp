#include "platform/winapi/window_surface.hpp"

namespace winapi {

SurfaceView AcquireWindowSurface(HWND hwnd) {
    SurfaceView view;
    if (WindowBackend* b = BackendOf(hwnd); !b || !b->AcquireSurface(view)) view = SurfaceView{};
    return view;
}

void ReleaseWindowSurface(HWND hwnd, bool changed) {
    if (WindowBackend* b = BackendOf(hwnd)) b->ReleaseSurface(changed);
}

} // namespace winapi
