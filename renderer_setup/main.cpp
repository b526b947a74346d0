// vexmor-rc: the renderer set-up utility that the client runs while no graph driver is chosen.
#include "renderer_setup/renderer_setup.hpp"

int main() {
    return vx::rc::Run();
}
