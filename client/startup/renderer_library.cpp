#include "client/startup/renderer_library.hpp"

#include "client/foundation/error_report.hpp"
#include "platform/winapi/modules.hpp"

namespace vx {
namespace {

using PathCall = int (*)(const char*);
using IntCall = int (*)(int);
using VoidCall = int (*)();

template <class F> F Bound(const char* name) {
    return reinterpret_cast<F>(RendererExport(name));
}

int CallPath(const char* name, const std::string& path) {
    const auto f = Bound<PathCall>(name);
    return f ? f(path.c_str()) : 0;
}

} // namespace

void* RendererExport(const char* name) {
    static HMODULE module = [] {
        const HMODULE m = LoadLibraryA("VexmorView");
        if (!m) ReportError("The renderer library could not be loaded: " + winapi::LastModuleError());
        return m;
    }();
    return module ? GetProcAddress(module, name) : nullptr;
}

int RendererLibraryHooks::VXVPreInit() {
    const auto f = Bound<VoidCall>("VXVPreInit");
    return f ? f() : 0;
}
int RendererLibraryHooks::VXVSetBitmapDir(const std::string& path) {
    return CallPath("VXVSetBitmapDir", path);
}
int RendererLibraryHooks::VXVSetTextureDir(const std::string& path) {
    return CallPath("VXVSetTextureDir", path);
}
int RendererLibraryHooks::VXVSetObjectDir(const std::string& path) {
    return CallPath("VXVSetObjectDir", path);
}
int RendererLibraryHooks::VXVUnpackVXI(const std::string& pathWithoutExtension) {
    return CallPath("VXVUnpackVXI", pathWithoutExtension);
}
void RendererLibraryHooks::VXVRenderPriority(int on) {
    if (const auto f = Bound<IntCall>("VXVRenderPriority")) f(on);
}
void RendererLibraryHooks::VXVDone() {
    if (const auto f = Bound<VoidCall>("VXVDone")) f();
}

RendererLibraryHooks& RendererLibrary() {
    static RendererLibraryHooks hooks;
    return hooks;
}

} // namespace vx
