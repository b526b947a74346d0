// Loading libraries by their Windows names: "Name.dll" or "Name" is the project's
// libName.so beside the program (matched without regard to case), so the graph drivers,
// the renderer and the sound and scrambling libraries load as the callers name them.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <string>

using FARPROC = void*;

// Loads a library: a path is taken as given (a ".dll" file name in it maps as above); a bare
// name is looked for in the program's folder first, then in the system's library path. Loading
// an already loaded library gives its handle again and counts one more load. 0 on failure.
HMODULE LoadLibraryA(const char* name);
// The exported function or variable, or null when the module lacks it.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Undoes one load; the library is unloaded with its last one.
BOOL FreeLibrary(HMODULE module);
// Null gives the program itself; a name gives a library already loaded, else 0.
HMODULE GetModuleHandleA(const char* name);
// The full path of the program (module 0 or the program's handle) or of a loaded library.
// Returns the characters copied; a short buffer gets a cut, NUL-terminated text and `size`.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

namespace winapi {

// Why the last LoadLibraryA or GetProcAddress failed.
std::string LastModuleError();

} // namespace winapi
