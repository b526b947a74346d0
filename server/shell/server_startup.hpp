// The server's start-up: the registry, the game system the client installed, the world files
// (made once when missing, then read), the server's records, the windows and the
// configuration dialog. What a test must pin (the one-instance lock, the game system, the
// world files and records, the modal configuration dialog) goes through StartupCalls;
// GameStartupCalls makes the real calls. The windows and the registry are always the real ones.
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
    virtual void InitGameTables() = 0;
    // sysLoadSystem in the server role, after the client's first start where the home never
    // had one: 0 loaded, else the failing step's code.
    virtual int LoadSystem(std::string& folder) = 0;
    // Whether the file exists in the loaded system's folder.
    virtual bool WorldFileExists(WorldFile file) = 0;
    virtual int CreateWorldFile(WorldFile file) = 0;
    virtual void SetupMonsterKinds() = 0;
    // 0 read, else a failure.
    virtual int ReadWorldFile(WorldFile file) = 0;
    virtual void ReadServerRecords() = 0;
    // The configuration dialog, modal.
    virtual void Configure() = 0;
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
    void InitGameTables() override;
    int LoadSystem(std::string& folder) override;
    bool WorldFileExists(WorldFile file) override;
    int CreateWorldFile(WorldFile file) override;
    void SetupMonsterKinds() override;
    int ReadWorldFile(WorldFile file) override;
    void ReadServerRecords() override;
    void Configure() override;
};

} // namespace vx::server
