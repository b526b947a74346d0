/*
 * Keeps one commit record path for both halves of a save: the group that commits it and the
 * start-up recovery that finishes or drops it.
 */
#include "client/data/save_group.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/settings.hpp"

#include <filesystem>
#include <vector>

namespace vx {

SaveGroup::SaveGroup() : vb::FileGroup(SaveRecordPath()) {}

std::string SaveRecordPath() {
    return Folders().systemFolder + ".VEXMORSave.commit";
}

int RecoverInterruptedSave() {
    namespace fs = std::filesystem;
    const std::string system = Folders().systemFolder;
    std::vector<std::string> folders{system};
    std::error_code error;
    // With the error code nothing is thrown for an unreadable folder: the walk ends there and
    // recovery runs on the folders gathered so far, at least the System folder.
    for (fs::directory_iterator it(system, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error)) folders.push_back(it->path().string());
    const int placed = vb::RecoverFileGroup(SaveRecordPath(), folders);
    if (placed > 0)
        LogNotice("The last save was interrupted after it was complete; its " + std::to_string(placed) +
                  " remaining file(s) were put in place.");
    return placed;
}

} // namespace vx
