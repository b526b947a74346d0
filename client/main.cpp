// The client. Its services are wired first; until the start-up of the game takes its place,
// it shows the forms layer's sample window and ends when that window is closed.
#include "client/screens/client_wiring.hpp"
#include "platform/forms/demo_window.hpp"

int main() {
    vx::WireClient();
    return forms::demo::RunSample();
}
