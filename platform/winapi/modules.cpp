// Modules over dlopen with one process-wide table of module handles.
#include "platform/winapi/modules.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

// The program has no entry in the table. Library handles start at 0x100 and count up, so they do
// not meet this value, and FreeLibrary refuses it as unknown.
constexpr HMODULE kProgramModule = 1;

struct LoadedModule {
    void* library = nullptr;
    std::string path;
    // Equals the number of dlopen calls not yet matched by dlclose, because LoadLibraryA and
    // FreeLibrary change both together.
    int loads = 0;
};

struct ModuleTable {
    std::map<HMODULE, LoadedModule> modules;
    // Not turned back when a library is freed, so an old handle does not come to mean a different
    // library.
    HMODULE next = 0x100;
    std::string lastError;
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

std::string Stem(const std::string& file) {
    return winapi::EndsWithIgnoringCase(file, ".dll") ? file.substr(0, file.size() - 4) : file;
}

bool HasOwnExtension(const std::string& file) {
    // True for "driver.so", false for "driver" and "driver.dll"; the last extension counts as the
    // Windows form to be mapped.
    return !winapi::EndsWithIgnoringCase(file, ".dll") && file.find('.') != std::string::npos;
}

// The files a Windows library name may stand for, most specific first.
std::vector<std::string> CandidateNames(const std::string& file) {
    // "Graph.dll" gives libGraph.so, then Graph.so. "x.drv" is tried as it stands first, then as
    // libx.drv.so and x.drv.so.
    std::vector<std::string> names;
    if (HasOwnExtension(file)) names.push_back(file);
    names.push_back("lib" + Stem(file) + ".so");
    names.push_back(Stem(file) + ".so");
    return names;
}

// The path of the library a name means (found = true), or for a bare name that is not beside
// the program, the file name for the system's library search (never the current folder).
std::string ResolveLibrary(const std::string& name, bool& found) {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    const std::size_t slash = n.rfind('/');
    const bool bare = slash == std::string::npos;
    const std::string file = bare ? n : n.substr(slash + 1);
    // The slash stays in the folder part so that "/name" looks in the root and not in an empty
    // path.
    const std::string folder =
        bare ? winapi::ProgramFolder() : winapi::FindPathIgnoringCase(n.substr(0, slash + 1));
    found = true;
    // An empty folder means the directory does not exist. It must be skipped, because
    // FindInFolderIgnoringCase would take it as the current folder.
    if (!folder.empty())
        for (const std::string& candidate : CandidateNames(file)) {
            const std::string path = winapi::FindInFolderIgnoringCase(folder, candidate);
            // One absolute, normalised spelling lets GetModuleHandleA compare its result with the
            // path stored at loading.
            if (!path.empty()) return std::filesystem::absolute(path).lexically_normal().string();
        }
    found = false;
    // A name with a folder part is not searched for elsewhere; the empty result makes LoadLibraryA
    // fail.
    if (!bare) return {};
    // Without a slash in the name, dlopen searches the system's library path.
    return HasOwnExtension(file) ? file : "lib" + Stem(file) + ".so";
}

} // namespace

HMODULE LoadLibraryA(const char* name) {
    ModuleTable& t = Table();
    if (!name || !*name) {
        t.lastError = "No library name";
        return 0;
    }
    bool found = false;
    const std::string target = ResolveLibrary(name, found);
    if (target.empty()) {
        t.lastError = std::string("Library not found: ") + name;
        return 0;
    }
    void* library = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is fetched once and kept.
        const char* why = dlerror();
        t.lastError = std::string("Cannot load ") + name + ": " + (why ? why : "unknown error");
        return 0;
    }
    // dlopen returns the same pointer for a library that is already open, even under another name.
    // The existing handle is then given again, and the extra dlopen stays open to be paired with a
    // later FreeLibrary.
    for (auto& [handle, module] : t.modules)
        if (module.library == library) {
            ++module.loads;
            return handle;
        }
    std::string path = target;
    if (!found) {
        // Found by the system's search: ask the loader where it came from.
        link_map* map = nullptr;
        // If the loader gives no answer, the bare file name remains as the path.
        if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
    }
    const HMODULE handle = t.next++;
    t.modules.emplace(handle, LoadedModule{library, path, 1});
    return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    ModuleTable& t = Table();
    if (!name) return nullptr;
    void* library = nullptr;
    if (module == kProgramModule) {
        // A null name opens the program itself, whose symbol search also covers the libraries
        // loaded with it.
        library = dlopen(nullptr, RTLD_NOW);
    } else {
        auto it = t.modules.find(module);
        if (it == t.modules.end()) {
            t.lastError = "Invalid module handle";
            return nullptr;
        }
        library = it->second.library;
    }
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol) t.lastError = std::string("Procedure not found: ") + name;
    return symbol;
}

BOOL FreeLibrary(HMODULE module) {
    ModuleTable& t = Table();
    auto it = t.modules.find(module);
    if (it == t.modules.end()) return FALSE;
    // Runs on every call, not just the last: each load made its own dlopen, and the loader keeps
    // its own count. The entry goes when the count reaches 0, and the handle is invalid from then
    // on.
    dlclose(it->second.library);
    if (--it->second.loads == 0) t.modules.erase(it);
    return TRUE;
}

HMODULE GetModuleHandleA(const char* name) {
    if (!name) return kProgramModule;
    bool found = false;
    // Resolves the name exactly as LoadLibraryA does but opens nothing, so asking does not change
    // the load count.
    const std::string target = ResolveLibrary(name, found);
    if (!found) return 0;
    for (const auto& [handle, module] : Table().modules)
        if (module.path == target) return handle;
    return 0;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    std::string path;
    if (module == 0 || module == kProgramModule) {
        path = winapi::ProgramPath();
    } else {
        auto it = Table().modules.find(module);
        if (it == Table().modules.end()) return 0;
        path = it->second.path;
    }
    if (!buffer || size == 0 || path.empty()) return 0;
    // Equality is already too short because the NUL needs a place. A path of 5 characters with
    // size 5 copies 4, ends with NUL and returns 5.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    // Copies the NUL as well, though the returned length leaves it out.
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

namespace winapi {

std::string LastModuleError() {
    return Table().lastError;
}

} // namespace winapi
