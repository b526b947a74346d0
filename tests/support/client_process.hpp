// The client's own start in a test process: a temporary home (settings and data), the client's
// wiring, its start-up with the machine scripted (the programs' folder, no second copy, no
// set-up utility, the platform's boxes recorded and answered No), the OpenGL driver on EGL, a
// clock that moves only when the test moves it and seeded generators. What a test puts in
// place of a screen or service it installs in `afterWiring`, never here.
#pragma once

#include "client/startup/client_startup.hpp"
#include "tests/support/temp_dir.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vxtest {

struct ClientSeeds {
    float game = 1234.5f;      // the game's generator
    std::uint32_t view = 4321; // the renderer's own generator (the monsters' idling)
};

class ClientProcess {
  public:
    // `onError` hears what a real machine would show in a platform box, and the renderer's
    // error boxes.
    explicit ClientProcess(std::function<void(const std::string&)> onError);
    // The program ends: the system unloaded, every window closed without asking, files closed.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // The first start on the empty home: the settings a new user's first run leaves (working
    // folder, the GL driver, a window), the wiring, the start-up (which installs and loads the
    // default system). True when start-up reached the main menu's hand-over.
    bool Start(const std::function<void()>& afterWiring, ClientSeeds seeds = {});
    // A new start in the same home after the program ended, the clock going on from where it
    // stood.
    bool StartAgain(const std::function<void()>& afterWiring, ClientSeeds seeds = {});

    const std::string& Home() const { return homeText_; }
    // The renderer's generator seeded (the view's monsters idle the same way every run).
    void SeedView(std::uint32_t seed);

  private:
    class Machine;
    bool Boot(const std::function<void()>& afterWiring, ClientSeeds seeds);
    void Wire(const std::function<void()>& afterWiring);

    TempDir dir_;
    ScopedXdgHome home_{dir_};
    std::string homeText_ = dir_.folder();
    std::function<void(const std::string&)> onError_;
    std::unique_ptr<Machine> machine_;
};

// The program's state between two starts (the message queue, the services, the game state).
void ResetClientProgram();

} // namespace vxtest
