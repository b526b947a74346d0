// The server program end to end: the client's install code puts the default game system into
// a throw-away working folder, and `vexmor-server --unattended` started there tells its port
// (a free one), accepts a connection on the loopback, saves its files and ends with exit code 0
// when asked to terminate. Every wait on the child is bounded by its output or its end.
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_startup.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"

#include "client/systems/system_install.hpp"
#include "platform/winapi/data_folder.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A child program with its standard output in a pipe.
class Child {
  public:
    // `withErrors`: standard error goes into the same pipe.
    explicit Child(const std::vector<std::string>& arguments, bool withErrors = false) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    bool Started() const { return pid_ > 0; }
    // The next whole line of output; none at its end or when `limit` passed first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd wait{output_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char bytes[256];
            const ssize_t got = ::read(output_, bytes, sizeof bytes);
            if (got <= 0) return std::nullopt;
            buffer_.append(bytes, static_cast<std::size_t>(got));
        }
    }
    // True when the output ended (the child closed it by ending) before `limit`.
    bool OutputEnds(std::chrono::milliseconds limit) {
        while (ReadLine(limit)) {
        }
        pollfd wait{output_, POLLIN, 0};
        char byte;
        return ::poll(&wait, 1, 0) == 1 && ::read(output_, &byte, 1) == 0;
    }
    // Every line until the output ends or `limit` passes.
    std::vector<std::string> Lines(std::chrono::milliseconds limit) {
        std::vector<std::string> lines;
        while (auto line = ReadLine(limit))
            lines.push_back(*line);
        return lines;
    }
    void Signal(int number) { ::kill(pid_, number); }
    // The exit code once the child ended; -1 when it ended otherwise (a signal).
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

bool ConnectsTo(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

class UnattendedServer : public vxtest::LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // Installed as the client's first run installs it, in the working folder the registry names.
        fs::copy_file(VEXMOR_PACKED_SYSTEM, SystemFolder() + "VEXMOR.VXI");
        ASSERT_EQ(vx::sysInstallSystem(SystemFolder() + "VEXMOR.VXI", true), 0);
        // The client's first load registers the installation, which the server asks for.
        ASSERT_EQ(LoadVexmor(), 0);
        vx::sysUnloadSystem();
        ASSERT_TRUE(vx::WriteSetting("WorkingDirectory", dir.folder()));
        // Its own settings: the loopback and any free port.
        auto& settings = vx::server::Settings();
        vx::server::ApplyServerDefaults(settings);
        vx::server::AssignFixed(settings.Info.Address, "127.0.0.1", 128);
        vx::server::AssignFixed(settings.Info.Port, "0", 5);
        const std::string folder = winapi::ServerDataFolder();
        fs::create_directories(folder);
        const auto bytes = vx::server::EncodeServerSettings(settings);
        std::ofstream(folder + vx::server::kServerDataFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override {
        // What the server logged tells why it did not come up.
        if (HasFailure())
            for (const auto& entry : fs::directory_iterator(winapi::ServerDataFolder()))
                if (entry.path().extension() == ".txt")
                    std::cerr << entry.path().filename() << ":\n"
                              << std::ifstream(entry.path()).rdbuf() << "\n";
        LifecycleTest::TearDown();
    }
};

TEST_F(UnattendedServer, ListensAcceptsSavesAndEndsOnTermination) {
    Child server({VEXMOR_SERVER_PROGRAM, "--unattended"});
    ASSERT_TRUE(server.Started());
    const auto line = server.ReadLine(120s);
    ASSERT_TRUE(line) << "no port told";
    const std::string prefix = "Listening on 127.0.0.1 port ";
    ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
    const int port = std::stoi(line->substr(prefix.size()));
    EXPECT_GT(port, 0);
    EXPECT_TRUE(ConnectsTo(port));

    const std::string store = Live("VEXMORStore.QRN");
    ASSERT_TRUE(fs::remove(store)) << "start-up makes the store";
    server.Signal(SIGTERM);
    EXPECT_TRUE(server.OutputEnds(60s));
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_TRUE(fs::exists(store)) << "the shut-down saved the store";
    EXPECT_FALSE(ConnectsTo(port));
}

// A host's first start: a home where neither program ever ran, only the server's own settings
// (the loopback, a free port). The default system is installed by the client's first start,
// which has the unpacker the server does not load: the server says in one line what is missing
// and how to prepare it, ends with code 1, and does not crash on its way out (its splash was
// up when start-up stopped).
class FreshHome : public testing::Test {
  protected:
    void SetUp() override {
        auto& settings = vx::server::Settings();
        vx::server::ApplyServerDefaults(settings);
        vx::server::AssignFixed(settings.Info.Address, "127.0.0.1", 128);
        vx::server::AssignFixed(settings.Info.Port, "0", 5);
        const std::string folder = winapi::ServerDataFolder();
        fs::create_directories(folder);
        const auto bytes = vx::server::EncodeServerSettings(settings);
        std::ofstream(folder + vx::server::kServerDataFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { vx::server::ResetServerSettings(); }

    vxtest::TempDir dir;
    vxtest::ScopedXdgHome home{dir};
};

TEST_F(FreshHome, SaysWhatIsMissingAndHowToPrepareItThenEndsWithCode1) {
    Child server({VEXMOR_SERVER_PROGRAM, "--unattended"}, true);
    ASSERT_TRUE(server.Started());
    const std::vector<std::string> lines = server.Lines(120s);
    EXPECT_EQ(server.Wait(), 1) << "a crash on the way out ends with a signal";
    const std::string folder = (dir.path() / "data" / "vexmor" / "System" / "Vexmor").string() + "/";
    const auto told = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(vx::server::kNoSystemText) != std::string::npos;
    });
    ASSERT_NE(told, lines.end()) << "said: " << ::testing::PrintToString(lines);
    EXPECT_NE(told->find(folder), std::string::npos) << *told;
    EXPECT_FALSE(fs::exists(folder)) << "nothing is made in the system's place";
}

} // namespace
