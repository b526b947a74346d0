#include "client/startup/boot_file.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <fstream>

namespace vx {

bool ProcessBootFile(const std::string& programFolder) {
    try {
        // Without a boot file there is nothing to apply and nothing to say, also on a first
        // run before the default system (whose header the version gates need) is installed.
        const std::string folder =
            AddBackslash(programFolder.empty() ? winapi::ProgramFolder() : programFolder);
        const std::string path = vb::ResolvePath(folder + kBootFileName);
        if (!vb::FileExists(path)) return true;
        // Before the first run's install there is no default system, so no version for the
        // gates to compare with: the file waits for the next start, and nothing is wrong. A
        // header that is there but cannot be read is still reported.
        const std::string headerPath =
            vb::ResolvePath(Folders().systemFolder + "Vexmor/" + kSystemHeaderFile);
        if (!vb::FileExists(headerPath)) return false;
        auto& header = System().LoadedSystemHeader;
        if (sysLoadSystemHeader(headerPath, header) != 0) {
            qvMessageBox("Error loading system header for update!", 0, "");
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) vb::Raise(vb::ErrPathFileAccess);
        std::string line;
        bool any = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            any = true;
            std::string gate = line.substr(0, 8);
            for (auto& c : gate)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (gate == "VERSION:") {
                // Compared as texts, character by character, as the boot file's writers expect.
                if (!(line.substr(8) > header.SystemVersion)) return false;
                continue;
            }
            const auto bar = line.find('|');
            if (bar == std::string::npos) vb::Raise(vb::ErrInvalidCall);
            WriteSetting(line.substr(0, bar), line.substr(bar + 1));
        }
        if (!any) vb::Raise(vb::ErrInputPastEnd);
        return true;
    } catch (const std::exception& error) {
        qvMessageBox("Error '" + AsRuntimeError(error).description() + "' occurred in (" + ProgramTitle() +
                         ")modMainModule2:ProcessBootFile!",
                     0, "");
        return false;
    }
}

std::string GetVersionText(int minorVersion) {
    return minorVersion <= 0 ? std::string(kReleaseText)
                             : std::string(kReleaseText) + " Rev " + std::to_string(minorVersion);
}

} // namespace vx
