// The client: its services are wired, then start-up takes it to the main menu and the main loop.
#include "client/app/client_wiring.hpp"
#include "client/startup/client_startup.hpp"

int main(int argc, char** argv) {
    vx::WireClient();
    return vx::Main(argc, argv);
}
