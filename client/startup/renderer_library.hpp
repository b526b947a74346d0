// The renderer library's own exports (resource folders, the packed system files, the view's
// priority and end), bound by name from the program folder. The renderer bridge builds the
// view's start on top of this; until then HasRendererBridge stays false.
#pragma once

#include "client/foundation/client_hooks.hpp"

namespace vx {

class RendererLibraryHooks : public RendererHooks {
  public:
    int VXVPreInit() override;
    int VXVSetBitmapDir(const std::string& path) override;
    int VXVSetTextureDir(const std::string& path) override;
    int VXVSetObjectDir(const std::string& path) override;
    int VXVUnpackVXI(const std::string& pathWithoutExtension) override;
    void VXVRenderPriority(int on) override;
    void VXVDone() override;
};

// The client's one binding (the library is loaded on first use).
RendererLibraryHooks& RendererLibrary();
// The renderer library's export `name`, or null when the library or the export is missing.
void* RendererExport(const char* name);

} // namespace vx
