// The real `vexmor-server --unattended` as a black box for the network tests and the soak: a
// throw-away home prepared the way a host's first client start prepares it (the default game
// system installed and the installation registered), the server's settings file written in
// its documented layout (the loopback, a free port, a master server when one is asked for),
// limits as registry values, then the program started with its output read on a thread of
// its own. Nothing of the server is linked: it is spoken to only through the protocol.
#pragma once

#include "tests/support/temp_dir.hpp"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

struct ServerOptions {
    int maxPlayers = 16;
    std::string serverPassword; // blank: none asked
    std::string welcome = "Welcome to the VEXMOR Server!";
    int masterPort = 0; // 0: not listed with a master server (its address stays blank)
    bool logging = true;
    // The options that record the chat lines said to all and the transfers.
    bool recordChatAndTransfers = false;
    // The billboard's posts per installation and day (0: the server's default).
    int postsPerDay = 0;
    // Registry text values under the shared settings key (ServerMaxMessageBytes, ...).
    std::map<std::string, std::string> settings;
};

// A home of its own (the process's XDG folders point into it while it lives).
class ServerHome {
  public:
    // Installs the packed system at `packedSystem`; Error() says what failed.
    explicit ServerHome(const std::string& packedSystem);
    ~ServerHome();
    ServerHome(const ServerHome&) = delete;
    ServerHome& operator=(const ServerHome&) = delete;

    const std::string& Error() const { return error_; }
    // The server's data folder, where its settings file and logs live.
    std::string ServerFolder() const;
    // Writes the settings file and the registry values of `options`.
    bool Configure(const ServerOptions& options);
    // The text of every file of the server's data folder and of the game system's folder
    // whose name ends in .txt or .log (the server's logs), joined.
    std::string LogFiles() const;
    // The text of one file of the server's data folder ("" when missing).
    std::string FileText(const std::string& name) const;
    // Waits until the file `name` of the server's data folder holds `text` (woken by the
    // folder's changes, never by a sleep); true when it does within the time.
    bool WaitForFileText(const std::string& name, const std::string& text,
                         std::chrono::milliseconds within) const;
    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
    ScopedXdgHome xdg_{dir_};
    std::string error_;
};

class ServerProcess {
  public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the program and waits for its "Listening on <address> port <n>" line.
    bool Start(const std::string& program, std::chrono::milliseconds within = std::chrono::seconds(120));
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    bool Running() const;
    // Every line the program wrote to its standard output and error so far.
    std::vector<std::string> Lines() const;
    std::string Output() const;
    // Waits until a line holding `text` was written; true when one was.
    bool WaitForLine(const std::string& text, std::chrono::milliseconds within) const;
    // Resident memory in kilobytes (VmRSS of /proc/<pid>/status); -1 when gone.
    long ResidentKb() const;
    // Processor seconds the program used (user and system).
    double ProcessorSeconds() const;
    // SIGTERM and the end awaited (then SIGKILL); the exit code, or -1.
    int Stop(std::chrono::milliseconds within = std::chrono::seconds(60));

  private:
    void ReadOutput();

    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool ended_ = false;
    std::vector<std::string> lines_;
    std::string partial_;
};

} // namespace vxtest
