// Starting other programs and waiting for them, and opening documents and web addresses with
// the desktop's handler. Programs get their arguments as a vector, never through a shell.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <string>
#include <vector>

using HANDLE = std::uint32_t;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD STILL_ACTIVE = 259;

// A handle on a running (or ended but not yet waited for) process; 0 when there is none.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT after `milliseconds` (INFINITE: no limit).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The exit code, or STILL_ACTIVE while it runs; a process ended by a signal gives 128 + signal.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
BOOL CloseHandle(HANDLE handle);
// Opens `file`: a program is started with `parameters`; a document, folder or an address
// ("http:", "mailto:" ...) goes to the desktop's handler. Only the default verb ("open" or none)
// exists. Above 32 on success; 2 when the file is missing, 31 when nothing can open it.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);

namespace winapi {

// Starts the program of a Windows-style command line (first word: the program, found beside
// this program, in the current folder or on the PATH; "NAME.EXE" also finds "name"); returns the
// process id, 0 when it could not start.
DWORD StartProgram(const std::string& commandLine, int showCommand);
// Splits a command line the Windows way: blanks separate, quotes group, \" is a quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The program that opens documents and addresses ("xdg-open" unless replaced).
void SetDesktopOpener(const std::string& program);

// Where this program's process starts end: the system by default. Every start of this layer
// goes through it after its checks, so a test installs a recorder and sees what would start.
class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `program` with `arguments` (the first is the program's own name) in `folder` (empty:
    // the current one); a program without a '/' is looked up on the PATH. The process id, 0 when
    // it could not start.
    virtual DWORD Start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder);
    // Hands a checked address to the desktop's opener; true when the opener started.
    virtual bool OpenAddress(const std::string& address);
};
// Installs `starter` (null: the system's again); returns the one installed before, null for the
// system's. The caller keeps ownership.
ProcessStarter* InstallProcessStarter(ProcessStarter* starter);

// Starts an existing executable program named by an absolute path (names found without regard
// to case), with no arguments and no shell, in the program's own folder. The process id; 0 when
// the path is not absolute, names no executable program, or the start fails.
DWORD StartProgramInItsFolder(const std::string& path);
// Opens a "file:", "http:" or "https:" address with the desktop's opener. False for any other
// scheme, an address with blanks or control characters, a file address naming no existing file,
// or when the opener cannot start.
bool OpenAddress(const std::string& address);

} // namespace winapi
