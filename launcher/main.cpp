// vexmor-autorun: the start window of the game's CD.
#include "launcher/cd_launcher.hpp"

int main() {
    return vx::launcher::Run();
}
