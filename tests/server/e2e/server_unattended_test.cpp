// The server program end to end: `vexmor-server --unattended` started on a throw-away home
// tells its port (a free one), accepts a connection on the loopback, saves its files and ends
// with exit code 0 when asked to terminate, without a word on standard error; on a fresh home
// without a display it makes the client's first start itself. Every wait on the child is
// bounded by its output or its end.
#include "server/app/server_program.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_startup.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/server/e2e/piped_child.hpp"
#include "tests/server/e2e/server_home.hpp"

#include "client/systems/install_staging.hpp"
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
using vxtest::Bytes;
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

// A home for the server program: the server's own settings (the loopback, a free port) and a
// runtime folder of its own, as a session has: without one the toolkit says so on standard
// error, which the server is to leave silent.
class ServerHomeTest : public vxtest::LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        vxtest::WriteServerSettings("0");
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
        if (HasFailure() && fs::exists(winapi::ServerDataFolder()))
            for (const auto& entry : fs::directory_iterator(winapi::ServerDataFolder()))
                if (entry.path().extension() == ".txt")
                    std::cerr << entry.path().filename() << ":\n"
                              << std::ifstream(entry.path()).rdbuf() << "\n";
        vx::server::ResetServerSettings();
        LifecycleTest::TearDown();
    }
    std::optional<std::string> oldRuntime;
};

// The default system installed by the client's install code into a throw-away working folder.
class UnattendedServer : public ServerHomeTest {
  protected:
    void SetUp() override {
        ServerHomeTest::SetUp();
        ASSERT_TRUE(vxtest::InstallServerSystem(VEXMOR_PACKED_SYSTEM, SystemFolder(), dir.folder(),
                                                [this] { return LoadVexmor(); }));
    }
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

// A host's first start on a machine without a display: a home where neither program ever
// ran, only the server's own settings, and neither a display nor a toolkit platform in the
// server's environment. The server draws off screen, makes the client's first start itself (the
// default system beside the programs installed, loaded and saved once), listens, and ends on
// termination with code 0 and its files saved.
class FreshHome : public ServerHomeTest {
  protected:
    // The folders as the programs take them from the fresh home.
    std::string HomeSystemFolder() const {
        return (dir.path() / "data" / "vexmor" / "System").string() + "/";
    }
    std::string Installed(const std::string& name) const { return HomeSystemFolder() + "Vexmor/" + name; }
    // The server started as a host without a display starts it.
    PipedChild StartWithoutDisplay(const std::string& program, bool unattended, const std::string& errors) {
        std::vector<std::string> arguments{program};
        if (unattended) arguments.push_back("--unattended");
        return PipedChild(arguments, errors.empty(), errors,
                          {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    }
    std::optional<std::string> oldRuntime;
};

TEST_F(FreshHome, WithoutADisplayTheServerInstallsTheDefaultSystemListensAndEndsOnTermination) {
    const std::string errors = dir.folder() + "server-errors.txt";
    Bytes identity;
    {
        PipedChild server = StartWithoutDisplay(VEXMOR_SERVER_PROGRAM, true, errors);
        ASSERT_TRUE(server.Started());
        const auto line = server.ReadLine(180s);
        ASSERT_TRUE(line) << "no port told";
        const std::string prefix = "Listening on 127.0.0.1 port ";
        ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
        EXPECT_TRUE(ConnectsTo(std::stoi(line->substr(prefix.size()))));
        const std::string store = Installed("VEXMORStore.QRN");
        ASSERT_TRUE(fs::remove(store)) << "start-up makes the store";
        server.Signal(SIGTERM);
        EXPECT_TRUE(server.OutputEnds(60s));
        EXPECT_EQ(server.Wait(), 0);
        EXPECT_TRUE(fs::exists(store)) << "the shut-down saved the store";
        std::ifstream told(errors);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(told), {}), "");
        identity = ReadDisk(Installed("VEXMORSystemData.VXD"));
    }
    // The first start ended, and what it left is the client's own: the client's next load takes
    // the installation (its identity, its new world) as it would its own first start's.
    EXPECT_FALSE(fs::exists(HomeSystemFolder() + "Vexmor.FirstStart"));
    EXPECT_FALSE(identity.empty());
    vx::Folders() = vx::DataFolders{HomeSystemFolder(), "Vexmor/"};
    EXPECT_EQ(LoadVexmor(), 0);
    vx::sysUnloadSystem();

    // A second start in the same home installs nothing again: the installation keeps its identity.
    PipedChild again = StartWithoutDisplay(VEXMOR_SERVER_PROGRAM, true, errors);
    const auto line = again.ReadLine(120s);
    ASSERT_TRUE(line) << "no port told";
    EXPECT_EQ(line->rfind("Listening on 127.0.0.1 port ", 0), 0u) << *line;
    again.Signal(SIGTERM);
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_EQ(ReadDisk(Installed("VEXMORSystemData.VXD")), identity);
}

// A default system that fails the install's checks is refused whole: the server says so, ends
// with code 1, and nothing is made in the system's place.
TEST_F(FreshHome, ADamagedDefaultSystemIsRefusedWholeAndTheServerEndsWithCode1) {
    // The program from a folder of its own with the libraries it loads by name beside it, the
    // packed system cut short.
    const fs::path programs = dir.path() / "programs";
    fs::create_directories(programs);
    const fs::path program = programs / "vexmor-server";
    fs::copy_file(VEXMOR_SERVER_PROGRAM, program);
    for (const auto& entry : fs::directory_iterator(fs::path(VEXMOR_SERVER_PROGRAM).parent_path()))
        if (entry.path().extension() == ".so")
            fs::create_symlink(entry.path(), programs / entry.path().filename());
    Bytes packed = ReadDisk(VEXMOR_PACKED_SYSTEM);
    packed.resize(packed.size() / 2);
    WriteDisk((programs / "VEXMOR.VXI").string(), packed);

    PipedChild server = StartWithoutDisplay(program.string(), true, {});
    ASSERT_TRUE(server.Started());
    const std::vector<std::string> lines = server.Lines(120s);
    EXPECT_EQ(server.Wait(), 1) << "a crash on the way out ends with a signal";
    const std::string folder = HomeSystemFolder() + "Vexmor/";
    const auto told = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(vx::server::kNoSystemText) != std::string::npos;
    });
    ASSERT_NE(told, lines.end()) << "said: " << ::testing::PrintToString(lines);
    EXPECT_NE(told->find(folder), std::string::npos) << *told;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("The system file VEXMOR.VXI cannot be installed: ") != std::string::npos;
    })) << "the install tells why";
    EXPECT_FALSE(fs::exists(folder)) << "nothing is made in the system's place";
    for (const auto& entry : fs::directory_iterator(HomeSystemFolder()))
        EXPECT_FALSE(vx::IsInstallLeftoverName(entry.path().filename().string(), entry.is_regular_file()))
            << entry.path();
}

// The administrator's windows need a display: without one the server says so and ends with
// code 1 rather than aborting in the toolkit.
TEST_F(FreshHome, WithWindowsButWithoutADisplayTheServerSaysSoAndEndsWithCode1) {
    PipedChild server = StartWithoutDisplay(VEXMOR_SERVER_PROGRAM, false, {});
    ASSERT_TRUE(server.Started());
    const std::vector<std::string> lines = server.Lines(60s);
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_EQ(lines, std::vector<std::string>{std::string(vx::server::kServerTitle) + ": " +
                                              vx::server::kNoDisplayText});
}

} // namespace
