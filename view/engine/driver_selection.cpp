/*
 * Finds graph drivers in the program's folder, loads them and answers the exported calls that
 * list, describe and choose them. A caller's name is reduced to a title, matched against the
 * titles found on disk, and only then turned into a path to load. DriverLibrary holds the module
 * while it is questioned and frees it afterwards unless it is detached. Choosing a driver only
 * records its title in the library state; the running view is not touched.
 */
#include "view/engine/driver_selection.hpp"

#include "platform/winapi/modules.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/graph_driver.hpp"
#include "view/engine/library_frame.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vxv {
namespace {

constexpr std::string_view kPrefix = "lib";
constexpr std::string_view kSuffix = ".so";
constexpr std::string_view kTitleStart = "graph";

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so the walk over b cannot run past its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsNoCase(std::string_view s, std::string_view start) {
    return s.size() >= start.size() && EqualNoCase(s.substr(0, start.size()), start);
}

bool EndsNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && EqualNoCase(s.substr(s.size() - end.size()), end);
}

// The title a file name of the folder stands for, or empty when it is no driver file.
std::string TitleOfFile(std::string_view file) {
    // "libGraphOGL.so" has 14 characters; without three at each end it leaves "GraphOGL". A bare
    // "lib.so" leaves an empty title, which fails the next test.
    if (!StartsNoCase(file, kPrefix) || !EndsNoCase(file, kSuffix)) return {};
    std::string_view title = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
    if (!StartsNoCase(title, kTitleStart)) return {};
    return std::string(title);
}

// The title a caller's name asks for: a bare title, or one with the Windows or the
// file's own decoration. Names with a folder part are refused.
std::string TitleOfName(std::string_view name) {
    // Refusing separators and the drive colon keeps a name from pointing outside the module
    // folder.
    if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return {};
    if (EndsNoCase(name, ".dll")) return std::string(name.substr(0, name.size() - 4));
    if (StartsNoCase(name, kPrefix) && EndsNoCase(name, kSuffix)) return TitleOfFile(name);
    // A bare title is not checked here; DriverPath accepts it only if it matches a file that was
    // found.
    return std::string(name);
}

} // namespace

std::vector<std::string> DriverTitles() {
    std::vector<std::string> titles;
    const std::string& folder = Library().moduleFolder;
    if (folder.empty()) return titles;
    std::error_code ec;
    // Error codes replace exceptions here: a folder that cannot be read gives an empty list, and a
    // failing step ends the scan with the titles found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string title = TitleOfFile(it->path().filename().string());
        if (!title.empty()) titles.push_back(std::move(title));
    }
    std::sort(titles.begin(), titles.end()); // byte order: upper case before lower case
    return titles;
}

std::string DriverPath(const std::string& name) {
    const std::string wanted = TitleOfName(name);
    if (wanted.empty()) return {};
    // The path takes the title as spelled on disk, not as the caller wrote it. If two titles
    // differ only in case, the first in byte order wins. The folder is joined directly, so
    // moduleFolder must already end in a separator.
    for (const std::string& title : DriverTitles())
        if (EqualNoCase(title, wanted))
            return Library().moduleFolder + std::string(kPrefix) + title + std::string(kSuffix);
    return {};
}

DriverLibrary::DriverLibrary(const std::string& name) {
    const std::string path = DriverPath(name);
    // A refused name or failed load leaves the module at 0, which the other methods accept.
    if (!path.empty()) module_ = LoadLibraryA(path.c_str());
}

DriverLibrary::~DriverLibrary() {
    if (module_) FreeLibrary(module_);
}

void* DriverLibrary::Function(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
}

bool DriverLibrary::Validates() const {
    // A library without this function counts as not valid.
    auto validate = reinterpret_cast<GraphValidateFn>(Function("GraphValidate"));
    return validate && validate() != 0;
}

HMODULE DriverLibrary::Detach() {
    // Clearing the member keeps the destructor from freeing a module that now belongs to the
    // caller.
    return std::exchange(module_, 0);
}

} // namespace vxv

using namespace vxv;

namespace {

// Copies at most 63 characters and always ends the text.
void CopyName(char* destination, const char* source) {
    // strncpy leaves a text of 63 or more characters without an end, hence the explicit zero. The
    // destination must have room for 64 bytes.
    std::strncpy(destination, source, 63);
    destination[63] = '\0';
}

} // namespace

extern "C" {

int VXVEnumGraphicsDrivers(VXVDriverEnumCallback callback) {
    return GuardExport([&] {
        LibraryInit();
        int reported = 0;
        for (const std::string& title : DriverTitles()) {
            // Each driver is loaded for its own turn and freed before the next one.
            const DriverLibrary driver(title);
            if (!driver.Validates()) continue;
            // The text belongs to the temporary list, so a callback that needs it later must copy
            // it. Without a callback the call just tells whether a valid driver exists.
            if (callback) callback(title.c_str());
            reported = 1;
        }
        LibraryRelease();
        return reported;
    });
}

int VXVGetGraphicsDriverInfo(const char* driverFileName, char* info) {
    return GuardExport([&] {
        // This return comes before LibraryInit because each init must be matched by the release at
        // the end.
        if (!info) return 0;
        LibraryInit();
        // The caller's buffer must hold 128 bytes: the API name goes in the first 64, the driver's
        // name in the second.
        std::memset(info, 0, 128);
        int result = 0;
        {
            // The inner block frees the driver before LibraryRelease; the names are copied out
            // while it is still loaded. A null file name becomes an empty one, which loads nothing
            // and gives 0.
            const DriverLibrary driver(driverFileName ? driverFileName : "");
            if (driver.Loaded()) {
                auto api = reinterpret_cast<GraphGetNameFn>(driver.Function("GraphGetRenderingAPIName"));
                if (const char* text = api ? api() : nullptr) {
                    CopyName(info, text);
                    result = 1;
                }
                auto name = reinterpret_cast<GraphGetNameFn>(driver.Function("GraphGetGraphDriverName"));
                if (const char* text = name ? name() : nullptr)
                    CopyName(info + 64, text);
                else
                    result = 0;
            }
        }
        LibraryRelease();
        return result;
    });
}

int VXVSetGraphicsDriver(const char* driverName) {
    return GuardExport([&] {
        if (!driverName) return 0;
        const DriverLibrary driver(driverName);
        if (!driver.Validates()) return 0;
        // The test copy of the driver is freed on return. The title keeps the caller's spelling,
        // which DriverPath matches without regard to case.
        Library().driverName = TitleOfName(driverName);
        return 1;
    });
}

int VXVSetFullScreen(int on) {
    return GuardExport([&] {
        LibraryState& lib = Library();
        // The wish is stored before the view is looked at, so it stays recorded without a view,
        // which counts as success, and also without a driver, which answers 0.
        lib.fullScreen = on != 0;
        DungeonView* view = lib.view.get();
        if (!view) return 1;
        if (!view->driver) return 0;
        return on ? int(view->driver->SetFullScreenMode(800, 600, 16, 0))
                  : int(view->driver->SetWindowedMode());
    });
}

} // extern "C"
