// The game client. Start-up (Main) enters the main loop once it is built; for now the
// program wires its services and ends.
#include "client/screens/client_wiring.hpp"

int main() {
    vx::WireClient();
    return 0;
}
