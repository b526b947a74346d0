// The client's start: from an empty process to a loaded game system and the main menu's
// hand-over, then the main loop. What start-up learns of the machine (command line, a
// second copy, the screen, the platform's message box, the renderer set-up utility) comes
// through StartupPlatform, so tests can script a machine.
#pragma once

#include <string>

namespace vx {

struct DisplayFacts {
    int bitsPerPixel = 32;
    int width = 1024;
    int dotsPerInch = 96;
};

class StartupPlatform {
  public:
    virtual ~StartupPlatform() = default;
    virtual std::string CommandLine() = 0;
    // False when another copy of the client runs for this user.
    virtual bool TakeInstanceLock() = 0;
    virtual DisplayFacts Display() = 0;
    // The platform's own message box (MessageBoxA): its answer (1 OK, 6 Yes, 7 No).
    virtual int PlatformBox(const std::string& text, const std::string& title, unsigned type) = 0;
    // The program folder, with a trailing separator.
    virtual std::string ProgramFolder() = 0;
    // Runs the program at this absolute path with a normal window and waits until it ends.
    virtual void RunAndWait(const std::string& path) = 0;
};

// The desktop: the command line given, the user's instance lock, the primary screen.
class DesktopStartupPlatform : public StartupPlatform {
  public:
    explicit DesktopStartupPlatform(std::string commandLine) : commandLine_(std::move(commandLine)) {}
    std::string CommandLine() override { return commandLine_; }
    bool TakeInstanceLock() override;
    DisplayFacts Display() override;
    int PlatformBox(const std::string& text, const std::string& title, unsigned type) override;
    std::string ProgramFolder() override;
    void RunAndWait(const std::string& path) override;

  private:
    std::string commandLine_;
};

// The renderer set-up utility.
inline constexpr const char* kRendererSetupProgram = "vexmor-rc";

// The exit code of a start that was refused (a damaged essential file, a failed install).
inline constexpr int kRefusedStart = 1;
// The first start's word on the automatic backup, which is off until the player turns it on.
inline constexpr const char* kBackupsOffText =
    "Automatic backups are off.  Without a backup, a damaged character or dungeon file cannot be "
    "restored.  You can turn them on in the File Options window (Auto-Backup).";

// Notes the running program's absolute folder as the installation folder (the setting
// INSTDIR) when it names another or none: the launcher offers Play for that folder only.
void RecordInstallFolder(const std::string& programFolder);

// Start-up up to the main menu's hand-over. True when the client is ready for the main
// loop. A refused start calls EndProgramNow: the wired one raises ProgramEndRequest out of
// here; a ProgramEnd that returns (tests) makes this return false.
bool StartClient(StartupPlatform& platform);
// StartClient, then the main loop. A refused start releases what it holds (the view, the
// sound, the windows, in that order) before this returns its exit code.
int RunClient(StartupPlatform& platform);
// The program on the desktop: RunClient with the command line given. The process's exit code.
int Main(int argc, char** argv);

} // namespace vx
