#include "tests/support/client_process.hpp"

#include "client/app/client_wiring.hpp"
#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/startup/end_program.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/message_queue.hpp"
#include "tests/support/client_key.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_objects.hpp"

#include <vector>

namespace vxtest {
namespace {

constexpr double kStartDay = 45000.5; // noon of a fixed day: the clock moves only with the test

ClientProcess* g_current = nullptr;
std::function<void(const std::string&)>* g_onError = nullptr;

void CollectRendererBox(const char* text, const char*) {
    if (g_onError != nullptr && *g_onError) (*g_onError)(std::string("renderer box: ") + (text ? text : ""));
}

void SetRendererBoxSink(void (*sink)(const char*, const char*)) {
    if (auto set = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
            vx::RendererExport("VXVSetErrorBoxSink")))
        set(sink);
}

// A program starts with the renderer library freshly loaded, its clock at 0; here the library
// stays loaded from one start to the next, and the time it counted would sway the torch and the
// monsters' figures of the next start differently from a first one.
void RestartRendererClock() {
    vxv::Clock().Reset();
    vxv::FrameObjects().SetUp();
}

} // namespace

// The machine: the programs' own folder (the default packed system and the graph driver lie
// there), no second copy running, no set-up utility to run, and its boxes recorded.
class ClientProcess::Machine : public vx::DesktopStartupPlatform {
  public:
    explicit Machine(ClientProcess& p) : vx::DesktopStartupPlatform(""), process(p) {}
    bool TakeInstanceLock() override { return true; }
    void RunAndWait(const std::string&) override {}
    int PlatformBox(const std::string& text, const std::string& title, unsigned) override {
        if (process.onError_) process.onError_("platform box: " + title + ": " + text);
        return 7; // No: a start-up error question ends the start
    }
    ClientProcess& process;
};

void ResetClientProgram() {
    winapi::ResetMessageQueue();
    vx::ResetServiceSlots();
    vx::ResetGameState();
}

ClientProcess::ClientProcess(std::function<void(const std::string&)> onError)
    : onError_(std::move(onError)), machine_(std::make_unique<Machine>(*this)) {
    g_current = this;
    g_onError = &onError_;
}

ClientProcess::~ClientProcess() {
    SetRendererBoxSink(nullptr);
    if (vx::Flags().SystemLoaded) {
        vx::DeInitializeViewport();
        vx::sysUnloadSystem();
    }
    // The program ends: the main window closes without asking.
    vx::Flags().ShuttingDown = true;
    for (forms::Form* form : std::vector<forms::Form*>(forms::Forms()))
        form->Unload();
    vb::CloseAllFiles();
    ResetClientProgram();
    forms::input::HoldTimers(false);
    if (g_current == this) {
        g_current = nullptr;
        g_onError = nullptr;
    }
}

// The client's wiring, then what the test puts in place; the timers run on the test's clock only.
void ClientProcess::Wire(const std::function<void()>& afterWiring) {
    forms::input::HoldTimers(true);
    vx::WireClient();
    if (afterWiring) afterWiring();
    SetRendererBoxSink(&CollectRendererBox);
}

bool ClientProcess::Start(const std::function<void()>& afterWiring, ClientSeeds seeds) {
    ResetClientProgram();
    vb::ResetRandom();
    vb::SetClock(kStartDay);
    vx::Folders() = vx::DataFolders{Home() + "System/", "Vexmor/"};
    CreateClientKey();
    vx::WriteSetting("WorkingDirectory", Home());
    vx::WriteSetting("GraphicsMode", "GraphOGL");
    vx::WriteSetting("NoFullScreen", "True");
    return Boot(afterWiring, seeds);
}

bool ClientProcess::StartAgain(const std::function<void()>& afterWiring, ClientSeeds seeds) {
    SetRendererBoxSink(nullptr);
    vb::CloseAllFiles();
    const vb::Date now = vb::Now();
    const std::string folder = vx::Folders().systemFolder;
    ResetClientProgram();
    vb::SetClock(now);
    vx::Folders() = vx::DataFolders{folder, "Vexmor/"};
    return Boot(afterWiring, seeds);
}

bool ClientProcess::Boot(const std::function<void()>& afterWiring, ClientSeeds seeds) {
    RestartRendererClock();
    Wire(afterWiring);
    if (!vx::StartClient(*machine_)) return false;
    // Start-up seeded the generators from the clock: the run's own seeds replace them.
    vb::SeedRandom(seeds.game);
    SeedView(seeds.view);
    return vx::Flags().SystemLoaded;
}

void ClientProcess::SeedView(std::uint32_t seed) {
    if (auto set = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom")))
        set(seed);
    else if (onError_)
        onError_("the renderer's generator cannot be seeded");
}

} // namespace vxtest
