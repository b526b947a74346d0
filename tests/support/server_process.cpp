/*
 * Prepares a data folder with an installed system for a real server program, then runs that
 * program as a child process and watches it. ServerHome comes first: its constructor makes the
 * settings key and installs the packed system, and Configure writes the server's settings file.
 * ServerProcess then spawns the program and learns its port from the "Listening on" line. A reader
 * thread collects the output into lines_, which the waiting and reading methods share with it
 * under mutex_, and Stop ends the child before it ends that thread.
 */
#include "tests/support/server_process.hpp"
#include "tests/support/client_key.hpp"

#include "tests/support/process_seconds.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/story_news.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/data_folder.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/records_load_hooks.hpp"
#include "tests/support/service_fakes.hpp"
#include "view/engine/vxv_exports.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// Unpacks for real, since the install needs the files on disk, and leaves the other renderer calls
// to the recorder.
class PackingRenderer : public RecordingRendererExports {
  public:
    using RecordingRendererExports::RecordingRendererExports;
    int VXVUnpackVXI(const std::string& p) override { return ::VXVUnpackVXI(p.c_str()); }
};

// The settings file's fixed descriptions: one byte a character, 439 bytes.
constexpr std::size_t kInfoFileBytes = 439;

// Fills exactly `width` bytes: longer text is cut, shorter text padded with blanks or zeros. "0"
// in a field of 5 becomes "0" and four blanks. The caller must see that at + width stays inside
// `bytes`.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, const std::string& text,
             bool blankPad = true) {
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : (blankPad ? ' ' : 0);
}

// Low byte first; -1 becomes FF FF.
void PutI16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Low byte first, shifted as unsigned so that a negative value keeps its bit pattern: 6 becomes 06
// 00 00 00.
void AppendI32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The server's settings file in its documented layout: version, description, options,
// master server, welcome text, billboard settings.
std::vector<std::uint8_t> SettingsFile(const ServerOptions& o) {
    // The parts follow each other without gaps, so a changed size moves everything after it: the
    // description starts at byte 10, the options at 449, the master server at 467 and the welcome
    // text's length at 906. The whole is 926 bytes plus the welcome text.
    std::vector<std::uint8_t> file;
    AppendI32(file, 6);
    for (char c : std::string("1.00v3"))
        file.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> info(kInfoFileBytes, 0);
    PutI16(info, 2, o.maxPlayers);
    // Each text field starts where the one before ends: 4 + 64 = 68, 68 + 7 = 75, 75 + 5 = 80.
    PutText(info, 4, 64, "VEXMOR TEST SERVER");
    PutText(info, 68, 7, "1.00v3");
    // The master record below keeps its port in this same field. The port the server really
    // listens on is read by ServerProcess::Start from its output.
    PutText(info, 75, 5, "0");
    PutText(info, 80, 128, "127.0.0.1");
    // Without a password the field stays zero rather than blank. 407 + 32 = 439, so it ends with
    // the record.
    if (!o.serverPassword.empty()) PutText(info, 407, 32, o.serverPassword);
    file.insert(file.end(), info.begin(), info.end());
    std::vector<std::uint8_t> options(18, 0);
    // An option that is on is stored as -1; one that is off keeps its zeros.
    if (o.logging) PutI16(options, 0, -1);
    if (o.recordChatAndTransfers) {
        PutI16(options, 4, -1);
        PutI16(options, 6, -1);
    }
    file.insert(file.end(), options.begin(), options.end());
    std::vector<std::uint8_t> master(kInfoFileBytes, 0);
    // A blank address keeps the server from listing itself; -1 keeps it from asking for one.
    PutI16(master, 0, -1);
    PutText(master, 80, 128, o.masterPort > 0 ? "127.0.0.1" : "");
    PutText(master, 75, 5, o.masterPort > 0 ? std::to_string(o.masterPort) : "25537");
    file.insert(file.end(), master.begin(), master.end());
    // The length goes first because the text has no fixed width and no end mark.
    AppendI32(file, static_cast<std::int32_t>(o.welcome.size()));
    file.insert(file.end(), o.welcome.begin(), o.welcome.end());
    // The billboard: an empty administrator's text, then posts per day of bounties and messages
    // and the three ages.
    AppendI32(file, 0);
    file.push_back(0);
    file.push_back(0);
    std::vector<std::uint8_t> billboard(10, 0);
    // Bounties and messages get the same limit; the three ages, bytes 4 to 9, stay zero.
    PutI16(billboard, 0, o.postsPerDay);
    PutI16(billboard, 2, o.postsPerDay);
    file.insert(file.end(), billboard.begin(), billboard.end());
    return file;
}

} // namespace

// Failures are not thrown but left as text in error_. The install and the load run inside this
// process, with fakes in the service slots, before a server is started on the result.
ServerHome::ServerHome(const std::string& packedSystem) {
    vx::ResetGameState();
    vb::UseSystemClock();
    const std::string system = dir_.folder() + "System/";
    vx::Folders() = vx::DataFolders{system, "Vexmor/"};
    fs::create_directories(system);
    InstallOwnServices();
    if (!CreateClientKey()) {
        error_ = "the settings key cannot be made";
        return;
    }
    {
        // The slots are declared after the objects they refer to, so they are destroyed first and
        // do not outlast them.
        DataLinkFakes data;
        RecordingErrorReporter reporter;
        std::vector<std::string> calls;
        PackingRenderer renderer{calls};
        RecordingSoundServices sound{calls};
        RecordsLoadHooks hooks;
        vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
        ScopedRecordingRenderer rendererSlot{renderer};
        vx::ScopedService<vx::SoundServices> soundSlot{sound};
        vx::ScopedService<vx::SystemLoadHooks> loadSlot{hooks};
        vx::InstallService<vx::ProgramEnd>(&ProgramEnd());
        // With an error code a missing packed file becomes a message instead of an exception.
        std::error_code ec;
        fs::copy_file(packedSystem, system + "VEXMOR.VXI", ec);
        std::string folder = "Vexmor";
        if (ec)
            error_ = "no packed system at " + packedSystem;
        else if (vx::sysInstallSystem(system + "VEXMOR.VXI", true) != 0)
            error_ = "the packed system did not install";
        else if (vx::sysLoadSystem(folder) != 0)
            error_ = "the installed system did not load";
        // Runs after a failed install or load too, so that no file of the system stays open in
        // this process.
        vx::sysUnloadSystem();
        vb::CloseAllFiles();
        vx::InstallService<vx::ProgramEnd>(nullptr);
        for (const auto& r : reporter.reports)
            error_ += (error_.empty() ? "" : "; ") + r;
        if (!reporter.reports.empty() && error_.find("did not") == std::string::npos) error_.clear();
    }
    // Skipped once an error stands, so the first message is not replaced.
    if (error_.empty() && !vx::WriteSetting("WorkingDirectory", dir_.folder()))
        error_ = "the working folder cannot be set";
    // Clears what InstallOwnServices and the block above put in place, so the next test starts
    // from empty slots.
    vx::ResetServiceSlots();
    vx::ResetGameState();
}

ServerHome::~ServerHome() = default;

std::string ServerHome::ServerFolder() const {
    return winapi::ServerDataFolder();
}

bool ServerHome::Configure(const ServerOptions& options) {
    const std::string folder = ServerFolder();
    fs::create_directories(folder);
    const auto bytes = SettingsFile(options);
    std::ofstream out(folder + "VEXMORServerData.QRN", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bool ok = static_cast<bool>(out);
    // WriteSetting stands before `ok` in the condition, so one failed setting does not keep the
    // later ones from being written.
    for (const auto& [name, value] : options.settings)
        ok = vx::WriteSetting(name, value) && ok;
    return ok;
}

std::string ServerHome::LogFiles() const {
    std::string text;
    for (const std::string& folder : {ServerFolder(), dir_.folder() + "System/Vexmor/"}) {
        // With the error code a folder that does not exist yet counts as empty instead of
        // throwing. The order of the files within a folder is not defined, so look for a text in
        // the result, not for its place.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const auto ext = entry.path().extension().string();
            if (ext != ".txt" && ext != ".log" && ext != ".TXT" && ext != ".LOG") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text += s.str();
        }
    }
    return text;
}

// A file that is missing or cannot be opened reads as empty text.
std::string ServerHome::FileText(const std::string& name) const {
    std::ifstream in(ServerFolder() + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ServerHome::WaitForFileText(const std::string& name, const std::string& text,
                                 std::chrono::milliseconds within) const {
    const auto deadline = std::chrono::steady_clock::now() + within;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // Without a watch there is one look and no waiting.
    if (watch < 0) return FileText(name).find(text) != std::string::npos;
    ::inotify_add_watch(watch, ServerFolder().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO);
    bool found = false;
    // Watched before the first look, so a line written between the two still wakes the wait.
    while (!(found = FileText(name).find(text) != std::string::npos)) {
        // The time left is worked out anew each round, so a stream of unrelated changes in the
        // folder cannot extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{watch, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the loop's condition, which gives the
        // file one more look before the deadline check ends the wait.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char events[4096];
        // Reads until the queue is empty, which the non-blocking descriptor reports as an error;
        // events left behind would make the next poll return at once.
        while (::read(watch, events, sizeof events) > 0) {
        }
    }
    ::close(watch);
    return found;
}

// Joins the reader thread as well, since destroying a thread that is still joinable ends the
// program.
ServerProcess::~ServerProcess() {
    Stop(std::chrono::seconds(30));
}

// Returns true once the server has announced a port above zero. After a failure the child may
// still be running; Stop or the destructor ends it.
bool ServerProcess::Start(const std::string& program, std::chrono::milliseconds within) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's own descriptors close in the child on exec, but the copies made here stay open as
    // its output and error streams.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--unattended"), nullptr};
    // posix_spawn returns an error number on failure, so pid_ is set to -1 for the checks in the
    // other methods.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // With the write end closed on this side, the child's exit can bring the reader to the end of
    // the output.
    output_ = out[0];
    if (pid_ <= 0) return false;
    reader_ = std::thread([this] { ReadOutput(); });
    const std::string prefix = "Listening on ";
    if (!WaitForLine(prefix, within)) return false;
    // Taken only after the wait, because WaitForLine locks the same mutex.
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        const auto at = line.find(" port ");
        if (line.rfind(prefix, 0) == 0 && at != std::string::npos) {
            port_ = std::atoi(line.c_str() + at + 6);
            return port_ > 0;
        }
    }
    return false;
}

// Runs on the reader thread until the output ends or Stop writes to the wake pipe. Both ways out
// set ended_ and notify, so a waiter does not sit out its deadline.
void ServerProcess::ReadOutput() {
    for (;;) {
        pollfd fds[2] = {{output_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Lets Stop end the thread even if some other process still holds the output open.
        if (fds[1].revents) {
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
            return;
        }
        char bytes[4096];
        const ssize_t got = ::read(output_, bytes, sizeof bytes);
        // Locked after the read, so a slow server does not block the methods that look at the
        // lines.
        std::lock_guard lock(mutex_);
        if (got <= 0) {
            ended_ = true;
            changed_.notify_all();
            return;
        }
        partial_.append(bytes, static_cast<std::size_t>(got));
        // A read may end in the middle of a line: "Listen" stays in partial_ until a later read
        // brings the rest and its line break. A last line without a break does not reach lines_.
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        changed_.notify_all();
    }
}

bool ServerProcess::Running() const {
    return pid_ > 0 && ::kill(pid_, 0) == 0;
}

// Returns a copy, which the caller can walk through while the reader adds lines.
std::vector<std::string> ServerProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ServerProcess::Output() const {
    std::string text;
    for (const auto& line : Lines())
        text += line + "\n";
    return text;
}

// Lines printed before the call count as well, so a test cannot miss one by asking late.
bool ServerProcess::WaitForLine(const std::string& text, std::chrono::milliseconds within) const {
    const auto until = std::chrono::steady_clock::now() + within;
    std::size_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // `seen` survives the wake-ups, so each line is searched once; this relies on lines_ only
        // growing at its end.
        for (; seen < lines_.size(); ++seen)
            if (lines_[seen].find(text) != std::string::npos) return true;
        // Checked after the search, so a match among the last lines still counts when the server
        // has already ended.
        if (ended_) return false;
        // The reader thread tells of every line and of the output's end.
        if (changed_.wait_until(lock, until) == std::cv_status::timeout) return false;
    }
}

// "VmRSS:" is six characters long and atol skips the blanks after it: "VmRSS:  5120 kB" gives
// 5120. Without a process, or without that line, the answer is -1.
long ServerProcess::ResidentKb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double ServerProcess::ProcessorSeconds() const {
    return ProcessSeconds(pid_);
}

// Returns the exit code if the server ended by itself within the time after SIGTERM, and -1 if it
// was killed, ended by a signal or was not running.
int ServerProcess::Stop(std::chrono::milliseconds within) {
    int code = -1;
    if (pid_ > 0) {
        // The end is awaited on a descriptor of the process, with the deadline.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        ::kill(pid_, SIGTERM);
        if (pidfd >= 0) {
            pollfd wait{pidfd, POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(within.count()));
            ::close(pidfd);
        }
        int status = 0;
        // Zero means the child is still running, so it is killed and then reaped with a wait that
        // blocks.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        } else if (done == pid_ && WIFEXITED(status)) {
            code = WEXITSTATUS(status);
        }
        // Makes a second call, such as the destructor's after an explicit Stop, skip the process.
        pid_ = -1;
    }
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    }
    // Joined before the descriptors are closed, because the reader still polls them and a closed
    // number could be given to another file.
    if (reader_.joinable()) reader_.join();
    for (int* fd : {&output_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    return code;
}

} // namespace vxtest
