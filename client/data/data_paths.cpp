/*
 * Turns file names into paths and names for the running program. Paths start from the folder
 * settings held by Folders(), so they follow a change of the current system, while data file
 * extensions depend on whether the program is the server.
 */
#include "client/data/data_paths.hpp"

#include "client/data/record_codec.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

#include <cctype>

namespace vx {
namespace {

bool EndsWithSeparator(const std::string& text) {
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// A folder given as a full path is used as it stands. The drive colon of the original
// form still counts, so folder texts kept from it keep their meaning.
bool IsAbsoluteFolder(const std::string& folder) {
    return (!folder.empty() && folder.front() == '/') || folder.find(':') != std::string::npos;
}

} // namespace

std::string sysGetFileName(const std::string& name, const std::string& folder, bool deleteFirst) {
    try {
        if (IsAbsoluteFolder(folder)) return folder + name;
        // A separator is added after the system folders when missing, but not after `folder`:
        // "Sketches" without its slash would run into the file name.
        std::string base = Folders().systemFolder + Folders().currentSystemFolder;
        if (!EndsWithSeparator(base)) base += '/';
        std::string path = base + folder + name;
        if (deleteFirst && vb::FileExists(path)) vb::Kill(path);
        return path;
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "modVEXMORSystem", "sysGetFileName");
        return {};
    }
}

// Compares text, not numbers: "1.00r2" is judged by "1.0" alone, so later characters may differ
// freely.
bool IsVersionMismatch(const std::string& version) {
    const std::string current(kDataVersion);
    return version.substr(0, 3) != current.substr(0, 3);
}

bool qvCheckFileVersions() {
    return true;
}

std::string QVBackupFileName(const std::string& name) {
    const auto dot = name.find('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";
}

// The ending is matched in either case, so the server turns "VEXMORStores.vxd" into
// "VEXMORStores.QRN". Only .VXD is cut off; another ending stays and gets the new one after it.
std::string DataFileName(const std::string& name) {
    std::string base = name;
    // Shorter names skip this, since size() - 4 would wrap around.
    if (base.size() >= 4) {
        std::string ext = base.substr(base.size() - 4);
        for (auto& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".VXD") base.resize(base.size() - 4);
    }
    return base + (IsServer() ? ".QRN" : ".VXD");
}

} // namespace vx
