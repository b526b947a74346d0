#include "server/app/server_program.hpp"

#include "server/app/server_wiring.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_splash.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_shutdown.hpp"
#include "server/shell/server_startup.hpp"

#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/data_folder.hpp"
#include "platform/winapi/desktop_session.hpp"
#include "platform/winapi/termination_signal.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vx::server {

std::string DefaultServerDataFolder() {
    return winapi::ServerDataFolder();
}

namespace {

// Makes the folder and any missing folder above it.
void MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!vb::FolderExists(part)) vb::MkDir(part);
    }
}

// Tells whoever started an unattended server where it listens; false when it does not.
bool AnnounceListening() {
    auto& control = Service<ServerControl>();
    if (!control.Listening()) {
        std::fprintf(stderr, "%s: not listening on %s:%s\n", kServerTitle, Info().Address.c_str(),
                     Info().Port.c_str());
        return false;
    }
    const std::string address = vb::Trim(ExtractNullString(Info().Address));
    std::printf("Listening on %s port %d\n", address.empty() ? "every address" : address.c_str(),
                control.BoundPort());
    std::fflush(stdout);
    return true;
}

// An unattended start that is refused has no window to show its errors in: whoever started
// it reads them on standard error.
void TellRefusal() {
    const ProcessLog& log = Logs().processLog;
    const auto tell = [](const std::string& line) {
        if (line.find("ERROR: ") != std::string::npos)
            std::fprintf(stderr, "%s: %s\n", kServerTitle, line.c_str());
    };
    std::for_each(log.Lines().begin(), log.Lines().end(), tell);
    std::for_each(log.Waiting().begin(), log.Waiting().end(), tell);
}

// The windows go before the program returns, on every way out: the toolkit they live in is
// gone by the time static objects are destroyed.
struct WindowsReleased {
    ~WindowsReleased() {
        winapi::OnTerminationRequest(nullptr);
        UnloadSplash();
        UnloadMainWindow();
    }
};

} // namespace

int RunServerProgram(const std::vector<std::string>& arguments) {
    SetProgramRole(ProgramRole::Server);
    SetProgramTitle(kServerTitle);
    StartupOptions options;
    options.unattended = std::find(arguments.begin(), arguments.end(), "--unattended") != arguments.end();
    // An unattended server needs no display: a host without one draws its windows off screen.
    // The administrator's windows do, and without one there is no way to answer them.
    if (options.unattended) {
        winapi::DrawOffscreenWithoutDisplay();
    } else if (!winapi::HasDisplay()) {
        std::fprintf(stderr, "%s: %s\n", kServerTitle, kNoDisplayText);
        return 1;
    }
    try {
        const WindowsReleased release;
        const std::string folder = DefaultServerDataFolder();
        MakeFolders(folder);
        SetServerFolders(folder, folder);
        if (options.unattended && !CopyProcessLogTo(Folders().current + kProcessLogFileName))
            std::fprintf(stderr, "%s: the process log file %s%s cannot be written\n", kServerTitle,
                         Folders().current.c_str(), kProcessLogFileName);
        WireServer();
        // A termination request closes the main window as the system's shut-down does.
        winapi::OnTerminationRequest([] { CloseMainWindow(UnloadMode::SystemShutdown); });
        StatusState().configureOnBindFailure = !options.unattended;
        RunState().Unattended = options.unattended;
        if (options.unattended)
            forms::SetMessageBoxResponder([](const forms::MessageBoxRequest& box) {
                // Whoever started it reads why it stops or what it went past.
                std::fprintf(stderr, "%s: %s\n", kServerTitle, box.prompt.c_str());
                return UnattendedBoxAnswer(box.prompt, box.buttons, box.title);
            });
        forms::SetModalPump(ModalPump);
        GameStartupCalls calls;
        if (const auto exitCode = RunServerStartup(calls, options)) {
            if (options.unattended) TellRefusal();
            return *exitCode;
        }
        if (options.unattended && !AnnounceListening()) return 1;
        RunMainLoop();
        return 0;
    } catch (const ProgramEndRequest& end) {
        return end.exitCode;
    } catch (const std::exception& error) {
        // Nothing is there yet to report it in: the folder or the wiring failed.
        std::fprintf(stderr, "%s: %s\n", kServerTitle, error.what());
        return 1;
    }
}

} // namespace vx::server
