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

} // namespace winapi
