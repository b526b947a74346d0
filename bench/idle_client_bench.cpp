// The real client left idle: the `vexmor` program beside this benchmark started headless (the
// offscreen platform, the null sound device, fresh settings and data folders), given time to
// start up and open its sound devices, then measured as processor time of the whole process
// (every thread, the sound devices' mixing included) per second of wall time over idle
// periods. Prints the share of one core (aim: at most 2 %), the process's threads and whether
// the sound library is loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kStartUp = std::chrono::seconds(6);
constexpr auto kIdlePeriod = std::chrono::seconds(2);

// Processor seconds the process has used so far (user and system, all threads); -1 when gone.
double ProcessSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields after the name start at the third (state); utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool MapsLibrary(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

std::size_t ThreadCount(pid_t pid) {
    std::error_code ec;
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        ++n;
    return n;
}

class IdleClient {
  public:
    IdleClient() : folder_(fs::temp_directory_path() / ("vexmor-idle-client-" + std::to_string(::getpid()))) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "vexmor";
        if (!fs::exists(program)) return;
        fs::create_directories(folder_ / "config" / "Zandrelle");
        fs::create_directories(folder_ / "data");
        // A graph driver already chosen: the set-up utility of a first start waits for a person.
        std::ofstream(folder_ / "config" / "Zandrelle" / "Vexmor.ini")
            << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor]\n\"GraphicsMode\"=\"GraphOGL\"\n";
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        // The one-instance lock lives here: a client run elsewhere on the machine does not count.
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) std::this_thread::sleep_for(kStartUp);
    }
    ~IdleClient() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    IdleClient(const IdleClient&) = delete;
    IdleClient& operator=(const IdleClient&) = delete;
    pid_t Pid() const { return pid_; }

  private:
    fs::path folder_;
    pid_t pid_ = 0;
};

IdleClient& Client() {
    static IdleClient client;
    return client;
}

double& Share() {
    static double share = -1;
    return share;
}

void IdleClientCpu(benchmark::State& state) {
    const pid_t pid = Client().Pid();
    if (pid <= 0 || ProcessSeconds(pid) < 0) {
        state.SkipWithError("the vexmor program did not start");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = ProcessSeconds(pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdlePeriod);
        const double after = ProcessSeconds(pid);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (after < 0) {
            state.SkipWithError("the vexmor program ended");
            return;
        }
        cpu += after - before;
    }
    Share() = wall > 0 ? cpu / wall : 0;
    state.counters["core_share"] = Share();
}
BENCHMARK(IdleClientCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Client();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const pid_t pid = Client().Pid();
    if (Share() >= 0 && pid > 0)
        std::printf("idle client: %.2f %% of one core over %lld s periods (aim: at most 2 %%); %zu threads, "
                    "sound library %s, sound device library %s\n",
                    Share() * 100, static_cast<long long>(kIdlePeriod.count()), ThreadCount(pid),
                    MapsLibrary(pid, "libVexmorSound") ? "loaded" : "not loaded",
                    MapsLibrary(pid, "libopenal") ? "loaded" : "not loaded");
    return 0;
}
