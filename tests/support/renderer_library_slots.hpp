// Installs the client's one binding of the renderer library in every slot of the renderer's
// exports for a scope, as the wiring does, then puts the previous ones back.
#pragma once

#include "client/startup/renderer_library.hpp"

namespace vxtest {

class ScopedRendererLibrary {
  public:
    explicit ScopedRendererLibrary(vx::RendererLibraryExports& library)
        : view_(library.view), resources_(library.resources), maze_(library.maze), objects_(library.objects),
          effects_(library.effects), windows_(library.windows), callbacks_(library.callbacks),
          drivers_(library.drivers) {}

  private:
    vx::ScopedService<vx::RendererViewExports> view_;
    vx::ScopedService<vx::RendererResourceExports> resources_;
    vx::ScopedService<vx::RendererMazeExports> maze_;
    vx::ScopedService<vx::RendererObjectExports> objects_;
    vx::ScopedService<vx::RendererEffectExports> effects_;
    vx::ScopedService<vx::RendererWindowExports> windows_;
    vx::ScopedService<vx::RendererCallbackExports> callbacks_;
    vx::ScopedService<vx::RendererDriverExports> drivers_;
};

} // namespace vxtest
