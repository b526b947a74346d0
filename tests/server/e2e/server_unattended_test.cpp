// The server program end to end: the client's install code puts the default game system into
// a throw-away working folder, and `vexmor-server --unattended` started there tells its port
// (a free one), accepts a connection on the loopback, saves its files and ends with exit code 0
// when asked to terminate, without a word on standard error. Every wait on the child is
// bounded by its output or its end.
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_startup.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/server/e2e/piped_child.hpp"
#include "tests/server/e2e/server_home.hpp"

#include "client/systems/system_install.hpp"
#include "platform/winapi/data_folder.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using vxtest::PipedChild;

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
        ASSERT_TRUE(vxtest::InstallServerSystem(VEXMOR_PACKED_SYSTEM, SystemFolder(), dir.folder(),
                                                [this] { return LoadVexmor(); }));
        vxtest::WriteServerSettings("0");
        // A runtime folder of its own, as a session has: without one the toolkit says so on
        // standard error, which the server is to leave silent.
        const fs::path runtime = dir.path() / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // What the server logged tells why it did not come up.
        if (HasFailure())
            for (const auto& entry : fs::directory_iterator(winapi::ServerDataFolder()))
                if (entry.path().extension() == ".txt")
                    std::cerr << entry.path().filename() << ":\n"
                              << std::ifstream(entry.path()).rdbuf() << "\n";
        LifecycleTest::TearDown();
    }
    std::optional<std::string> oldRuntime;
};

TEST_F(UnattendedServer, ListensAcceptsSavesAndEndsOnTermination) {
    const std::string errors = dir.folder() + "server-errors.txt";
    PipedChild server({VEXMOR_SERVER_PROGRAM, "--unattended"}, false, errors);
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
    // Nobody is asked whether to close: the termination says nothing on standard error.
    std::ifstream told(errors);
    const std::string said{std::istreambuf_iterator<char>(told), std::istreambuf_iterator<char>()};
    EXPECT_EQ(said, "");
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
    PipedChild server({VEXMOR_SERVER_PROGRAM, "--unattended"}, true);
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
