// Processes over posix_spawn, with a table of the children this program started so they are
// reaped (no zombies) and their exit codes kept for a later wait.
#include "platform/winapi/processes.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

extern char** environ;

namespace {

// The raw waitpid status means something only once `ended` is true; GetExitCodeProcess decodes it.
struct Child {
    bool ended = false;
    int status = 0;
};

// Two maps, because handles and children live apart: several handles may lead to one pid, and
// closing a handle leaves the child's entry, so its exit status outlives every handle on it.
// Entries in `children` are never erased here, only reset when a new child gets the same pid.
struct ProcessTable {
    std::map<pid_t, Child> children;
    std::map<HANDLE, pid_t> handles;
    // Handles count up from here, which keeps 0 free to mean "no handle" in OpenProcess.
    HANDLE next = 0x10000;
    std::string opener = "xdg-open";
};

// Function-local, so the table is built on first use, even when a call comes while other files are
// still initialising.
ProcessTable& Table() {
    static ProcessTable table;
    return table;
}

// Collects the end of a child without blocking (or blocking when asked); true once it ended.
bool Reap(pid_t pid, bool block) {
    // The index would create an entry for an unknown pid, so callers pass only pids already in the
    // table. This also lets ReapEnded call in here while it walks the map, as nothing is inserted.
    Child& child = Table().children[pid];
    // A pid can be collected only once. Asking again would fail and replace the kept status with
    // 0.
    if (child.ended) return true;
    int status = 0;
    pid_t r;
    do {
        // With WNOHANG a child that still runs gives 0, which matches neither branch below and
        // leaves `ended` false. A wait interrupted by a signal is simply repeated.
        r = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid) {
        child.ended = true;
        child.status = status;
    } else if (r < 0) {
        child.ended = true; // no longer ours to wait for
        // Status 0 decodes as a normal exit with code 0.
        child.status = 0;
    }
    return child.ended;
}

// Each call that starts something runs this first, so children nobody waits for are still
// collected. It never blocks.
void ReapEnded() {
    for (auto& [pid, child] : Table().children)
        if (!child.ended) Reap(pid, false);
}

bool IsRunnable(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a program counts; folders and devices do not.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
    // A program, not a document that merely carries the execute bit.
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(magic, 4);
    // The literal is split in two because a hex escape takes every hex digit after it: written in
    // one piece, the E of ELF would become part of the escape.
    return (in.gcount() == 4 && std::memcmp(magic,
                                            "\x7f"
                                            "ELF",
                                            4) == 0) ||
           (in.gcount() >= 2 && magic[0] == '#' && magic[1] == '!');
}

// An existing entry of `folder` for a Windows program name; "NAME.EXE" also finds "name".
std::string FindProgramIn(const std::string& folder, const std::string& name) {
    std::string found = winapi::FindInFolderIgnoringCase(folder, name);
    // The short name is tried both when the full one is missing and when it exists but cannot run
    // here, as with a Windows binary. For "GAME.EXE" the second search is for "GAME", which also
    // matches "game".
    if ((found.empty() || !IsRunnable(found)) && winapi::EndsWithIgnoringCase(name, ".exe"))
        found = winapi::FindInFolderIgnoringCase(folder, name.substr(0, name.size() - 4));
    return !found.empty() && IsRunnable(found) ? found : std::string();
}

// The program a command's first word means; empty when none. `searchPath` is set when the
// name is to be looked up on the PATH by the spawn.
std::string ResolveProgram(const std::string& word, bool& searchPath) {
    // Set first, so that each early return below leaves it false; only the last step turns it on.
    searchPath = false;
    std::string name = word;
    for (char& c : name)
        if (c == '\\') c = '/';
    // A word with a folder is looked up there and nowhere else. "Tools\Edit.exe" becomes
    // "Tools/Edit.exe" with the slash at 5, giving folder "Tools/" and name "Edit.exe". Keeping
    // the slash in the folder part makes "/tool" search "/" and not an empty path.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = winapi::FindPathIgnoringCase(name.substr(0, slash + 1));
        return folder.empty() ? std::string() : FindProgramIn(folder, name.substr(slash + 1));
    }
    // The order matters: a program beside this one wins over one of the same name in the current
    // folder, and both win over the PATH.
    for (const std::string& folder : {winapi::ProgramFolder(), std::string(".")}) {
        const std::string found = FindProgramIn(folder, name);
        if (!found.empty()) return found;
    }
    // Nothing was found, but that is not yet a failure: the bare name, without ".exe", goes to the
    // spawn, which does the PATH lookup and reports whether it worked.
    searchPath = true;
    return winapi::EndsWithIgnoringCase(name, ".exe") ? name.substr(0, name.size() - 4) : name;
}

// The system's starts: posix_spawn (no shell), the child kept in the table to be reaped.
pid_t SpawnNow(const std::string& program, const std::vector<std::string>& args,
               const std::string& directory) {
    // These pointers lead into the strings of `args`, which must stay alive and unchanged until
    // the spawn returns. The list ends with the null that posix_spawn needs to find its end.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child alone; this program's current folder stays as it
    // is.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    // The '/' alone decides between a path and a PATH lookup, which is why Spawn puts "./" before
    // a name found in the current folder.
    const bool searchPath = program.find('/') == std::string::npos;
    const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. A failure becomes 0, which is never the pid
    // of a child.
    if (rc != 0) return 0;
    // Assigning a fresh entry matters when the system hands out a pid again: the old child's
    // `ended` and status must not be taken for the new one's.
    Table().children[pid] = Child{};
    return pid;
}

winapi::ProcessStarter& SystemStarter() {
    static winapi::ProcessStarter starter;
    return starter;
}

// Null stands for the system's starter, so no pointer has to be set up before the first start.
winapi::ProcessStarter* g_starter = nullptr;

winapi::ProcessStarter& Starter() {
    return g_starter ? *g_starter : SystemStarter();
}

// `searchPath`: the name is looked up on the PATH (it then carries no '/').
pid_t Spawn(const std::string& program, bool searchPath, const std::vector<std::string>& args,
            const std::string& directory) {
    // A file found in the current folder may come back as plain "game", which the starter would
    // look up on the PATH. "./game" keeps it the file that was found.
    if (!searchPath && program.find('/') == std::string::npos)
        return static_cast<pid_t>(Starter().Start("./" + program, args, directory));
    return static_cast<pid_t>(Starter().Start(program, args, directory));
}

bool IsAddress(const std::string& text) {
    // A scheme of two or more characters, so "c:\..." stays a path.
    const std::size_t colon = text.find(':');
    // The colon must be at index 2 or later: "http:" has it at 4, while "c:\a" has it at 1 and
    // ":x" at 0, so those two are not addresses.
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    // What follows the first letter may be letters, digits, '+', '-' or '.'. A '/' or blank before
    // the colon therefore makes the text a file name.
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The path of a file address with its %XX escapes decoded; empty when one is malformed or
// decodes to a NUL.
std::string DecodeAddressPath(const std::string& text) {
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: in "/a%2" the '%' is at 2 and the size is 4, so
        // the escape is cut short and the whole path is refused.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return {};
        const char c = static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        // A NUL would end the path early in C calls, so the file checked would not be the one
        // written.
        if (c == '\0') return {};
        path.push_back(c);
        // Skips the two digits, and the loop's own step skips the '%'. "%20" thus adds one
        // character, code 32.
        i += 2;
    }
    return path;
}

// Callers take a value above 32 as success, so the failure codes have to stay at 32 or below.
constexpr HINSTANCE kShellOk = 42;
constexpr HINSTANCE kShellFileNotFound = 2;
constexpr HINSTANCE kShellNoAssociation = 31;

} // namespace

namespace winapi {

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    std::string current;
    // `inWord` is kept apart from `current` being non-empty, so that a pair of quotes with nothing
    // inside still yields an argument: a "" b gives three, the second one empty.
    bool inQuotes = false, inWord = false;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '\\') {
            std::size_t n = 0;
            while (i < line.size() && line[i] == '\\')
                ++n, ++i;
            // Backslashes are special only directly before a quote. Two and a quote give one
            // backslash, and the quote is left for the next round to open or close a group; three
            // and a quote give one backslash and a literal quote. Elsewhere, as in C:\dir\file,
            // they are copied as they are.
            if (i < line.size() && line[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2) {
                    current.push_back('"');
                    ++i;
                }
            } else {
                current.append(n, '\\');
            }
            inWord = true;
        } else if (c == '"') {
            // Inside quotes a doubled quote is one literal quote and the group stays open.
            if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                current.push_back('"');
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord) args.push_back(std::move(current));
            // After the move the string's content is unspecified, so it is cleared before the next
            // word uses it.
            current.clear();
            inWord = false;
            ++i;
        } else {
            current.push_back(c);
            inWord = true;
            ++i;
        }
    }
    // The last word has no blank after it to end it. A quote left open is closed by the end of the
    // line.
    if (inWord) args.push_back(std::move(current));
    return args;
}

DWORD StartProgram(const std::string& commandLine, int /*showCommand*/) {
    ReapEnded();
    std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty()) return 0;
    bool searchPath = false;
    const std::string program = ResolveProgram(args[0], searchPath);
    if (program.empty()) return 0;
    // The program sees the resolved path as its own name, not the word the caller wrote.
    args[0] = program;
    return static_cast<DWORD>(Spawn(program, searchPath, args, {}));
}

void SetDesktopOpener(const std::string& program) {
    Table().opener = program.empty() ? "xdg-open" : program;
}

DWORD ProcessStarter::Start(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder) {
    return static_cast<DWORD>(SpawnNow(program, arguments, folder));
}

bool ProcessStarter::OpenAddress(const std::string& address) {
    // The opener's name is passed twice: as the program to run and as argument 0.
    const std::string& opener = Table().opener;
    return SpawnNow(opener, {opener, address}, {}) != 0;
}

ProcessStarter* InstallProcessStarter(ProcessStarter* starter) {
    ProcessStarter* previous = g_starter;
    // The system's own starter is stored as null, so the value returned by the next call keeps its
    // meaning of null for the system.
    g_starter = starter == &SystemStarter() ? nullptr : starter;
    return previous;
}

DWORD StartProgramInItsFolder(const std::string& path) {
    ReapEnded();
    // The child changes folder before it runs the program; an absolute path still names the same
    // file after that.
    if (path.empty() || path.front() != '/') return 0;
    const std::string program = FindPathIgnoringCase(path);
    if (program.empty() || !IsRunnable(program)) return 0;
    const std::string folder = std::filesystem::path(program).parent_path().string();
    return Starter().Start(program, {program}, folder);
}

bool OpenAddress(const std::string& address) {
    ReapEnded();
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    // Schemes ignore case, so "HTTP:" is lowered before it is compared.
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "file" && scheme != "http" && scheme != "https") return false;
    // One argument for the opener, nothing it could read as two or as an option.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    const std::string rest = address.substr(colon + 1);
    if (scheme == "file") {
        if (rest.rfind("//", 0) != 0) return false;
        const std::size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (slash == std::string::npos || (!host.empty() && host != "localhost")) return false;
        const std::string path = DecodeAddressPath(rest.substr(slash));
        // The error_code form reports a failed lookup as "not a file" where the other form would
        // throw.
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    } else if (rest.rfind("//", 0) != 0 || rest.size() <= 2 || rest[2] == '/') {
        return false;
    }
    // The starter gets the address as written; the decoded path served only for the check.
    return Starter().OpenAddress(address);
}

} // namespace winapi

HANDLE OpenProcess(DWORD /*access*/, BOOL /*inheritHandle*/, DWORD processId) {
    ProcessTable& t = Table();
    const auto pid = static_cast<pid_t>(processId);
    // To kill, 0 and negative numbers mean whole process groups, so they are turned away before
    // the probe below.
    if (pid <= 0) return 0;
    const bool ours = t.children.count(pid) != 0;
    // Signal 0 sends nothing and only asks whether the process can be signalled. Children from the
    // table skip the question, so one that has ended can still be opened for its exit code.
    if (!ours && kill(pid, 0) != 0) return 0;
    const HANDLE handle = t.next++;
    t.handles[handle] = pid;
    return handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ProcessTable& t = Table();
    auto it = t.handles.find(handle);
    if (it == t.handles.end()) return WAIT_FAILED;
    const pid_t pid = it->second;
    const bool ours = t.children.count(pid) != 0;
    // waitpid works only on children of this program; for other processes all that can be asked is
    // whether the pid still answers.
    auto ended = [&](bool block) { return ours ? Reap(pid, block) : kill(pid, 0) != 0; };
    // An endless wait for a child sleeps in the kernel and needs no polling.
    if (milliseconds == INFINITE && ours) return Reap(pid, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The state is checked before the deadline, so a wait of 0 milliseconds is a single look:
    // finished gives WAIT_OBJECT_0, still running gives WAIT_TIMEOUT.
    while (!ended(false)) {
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WAIT_OBJECT_0;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    ProcessTable& t = Table();
    auto it = t.handles.find(process);
    if (it == t.handles.end() || !exitCode) return FALSE;
    const pid_t pid = it->second;
    // The exit code of a process that is not our child cannot be had here; once it is gone, 0 is
    // reported.
    if (!t.children.count(pid)) {
        *exitCode = kill(pid, 0) == 0 ? STILL_ACTIVE : 0;
        return TRUE;
    }
    if (!Reap(pid, false)) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    // An exit with 3 gives 3, an end by signal 9 gives 137. An exit status has 8 bits, so no
    // finished child can be mistaken for STILL_ACTIVE, which is 259.
    const int status = t.children[pid].status;
    *exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                  : (WIFSIGNALED(status) ? 128u + static_cast<DWORD>(WTERMSIG(status)) : 0u);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    // Only the number is forgotten. The process runs on, and its table entry stays for ReapEnded.
    // Closing the same handle twice gives FALSE the second time.
    return Table().handles.erase(handle) ? TRUE : FALSE;
}

HINSTANCE ShellExecuteA(HWND /*owner*/, const char* operation, const char* file, const char* parameters,
                        const char* directory, int /*showCommand*/) {
    ReapEnded();
    if (!file || !*file) return kShellFileNotFound;
    if (operation && *operation && std::strcmp(operation, "open") != 0) return kShellNoAssociation;
    std::string folder = directory ? winapi::FindPathIgnoringCase(directory) : std::string();
    std::error_code ec;
    // A start folder that does not exist or is no folder is dropped, and the child then starts in
    // the current one.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) folder.clear();

    const std::string target = file;
    // Addresses are sorted out first, as the steps after this would treat the text as a file name.
    if (IsAddress(target))
        return Spawn(Table().opener, true, {Table().opener, target}, folder) ? kShellOk : kShellNoAssociation;

    bool searchPath = false;
    const std::string program = ResolveProgram(target, searchPath);
    // A bare name found neither beside this program nor in the current folder comes back with
    // `searchPath` set. It may just as well be a document, so it goes on to the file lookup below
    // and not to the PATH.
    if (!program.empty() && !searchPath) {
        std::vector<std::string> args{program};
        for (std::string& a : winapi::SplitCommandLine(parameters ? parameters : ""))
            args.push_back(std::move(a));
        return Spawn(program, false, args, folder) ? kShellOk : kShellNoAssociation;
    }
    const std::string existing = winapi::FindPathIgnoringCase(target);
    if (existing.empty()) return kShellFileNotFound;
    // An absolute path, so a name starting with '-' is never read as an option.
    const std::string absolute = std::filesystem::absolute(existing, ec).string();
    return Spawn(Table().opener, true, {Table().opener, absolute}, folder) ? kShellOk : kShellNoAssociation;
}
