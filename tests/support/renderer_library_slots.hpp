// Installs the client's one binding of the renderer library in every slot of the renderer's
// exports for a scope, as the wiring does, then puts the previous ones back.
#pragma once

#include "client/startup/renderer_library.hpp"
#include "tests/support/recording_renderer_exports.hpp"

namespace vxtest {

class ScopedRendererLibrary : public ScopedRendererSlots {
  public:
    explicit ScopedRendererLibrary(vx::RendererLibraryExports& library)
        : ScopedRendererSlots(library.view, library.resources, library.maze, library.objects, library.effects,
                              library.windows, library.callbacks, library.drivers) {}
};

} // namespace vxtest
