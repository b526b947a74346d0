// The server's start-up: the registry, the game system the client installed, the world files
// (made once when missing, then read), the server's records, the windows and the
// configuration dialog. Every outside call goes through StartupCalls, so the order can be
// checked on recorded calls; GameStartupCalls makes the real ones.
#pragma once

#include <optional>
#include <string>

namespace vx::server {

// A home where no game system is installed and the default one could not be installed either
// (why was reported before): the line that says so, followed by the system's folder, and
// LoadSystem's code.
inline constexpr const char* kNoSystemText =
    "No game system is installed, and the default system could not be installed.  System folder: ";
inline constexpr int kNoSystem = -1;

// The world files start-up makes when they are missing.
enum class WorldFile { News, Storyline, GuildSpells, HallInfo, Library, Store, CompanionStore, GuildMasters };
const char* WorldFileName(WorldFile file);

class StartupCalls {
  public:
    virtual ~StartupCalls() = default;
    virtual bool AnotherInstanceRunning() = 0;
    virtual void ShowSplash() = 0;
    virtual void SetSplashText(const std::string& text) = 0;
    virtual void UnloadSplash() = 0;
    virtual void ReadRegistry() = 0;
    virtual void InitGameTables() = 0;
    // sysLoadSystem in the server role, after the client's first start where the home never
    // had one: 0 loaded, else the failing step's code.
    virtual int LoadSystem(std::string& folder) = 0;
    // Whether the file exists in the loaded system's folder.
    virtual bool WorldFileExists(WorldFile file) = 0;
    virtual int CreateWorldFile(WorldFile file) = 0;
    virtual void SetupMonsterKinds() = 0;
    // 0 read, else a failure.
    virtual int ReadLibrary() = 0;
    virtual int ReadWorldFile(WorldFile file) = 0;
    virtual void ReadServerRecords() = 0;
    // The main window shown; its Load reads the settings file (InitializeData).
    virtual void ShowMainWindow() = 0;
    // The configuration dialog, modal.
    virtual void Configure() = 0;
    virtual void UpdateServerStatus() = 0;
    // The status window shown: the waiting process-log lines appear and the server activates.
    virtual void ShowStatusWindow() = 0;
};

struct StartupOptions {
    // No configuration dialog: a server started by a service manager or a test.
    bool unattended = false;
};

// modServer.Main up to the message loop: the exit code when start-up ends the program, none
// when the loop is to run.
std::optional<int> RunServerStartup(StartupCalls& calls, const StartupOptions& options);

// The server's qvReadRegistry: the client's key as the client reads it, and the two server
// switches, which only ever turn on.
bool ServerReadRegistry();

// frmMain.InitializeData: reads the settings file; "Error reading the Server Data File!" when
// that fails.
void InitializeData();

// The calls as the program makes them.
class GameStartupCalls : public StartupCalls {
  public:
    bool AnotherInstanceRunning() override;
    void ShowSplash() override;
    void SetSplashText(const std::string& text) override;
    void UnloadSplash() override;
    void ReadRegistry() override;
    void InitGameTables() override;
    int LoadSystem(std::string& folder) override;
    bool WorldFileExists(WorldFile file) override;
    int CreateWorldFile(WorldFile file) override;
    void SetupMonsterKinds() override;
    int ReadLibrary() override;
    int ReadWorldFile(WorldFile file) override;
    void ReadServerRecords() override;
    void ShowMainWindow() override;
    void Configure() override;
    void UpdateServerStatus() override;
    void ShowStatusWindow() override;
};

} // namespace vx::server
