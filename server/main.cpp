// The game server.
#include "server/app/server_program.hpp"

// Hands the command line to the server program without the program's own name.
int main(int argc, char** argv) {
    return vx::server::RunServerProgram(std::vector<std::string>(argv + 1, argv + argc));
}
