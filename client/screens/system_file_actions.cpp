/*
 * Holds the one installed SystemFileActions object, whose default operations only add a system and
 * name the loaded one. FileActions hands out a reference to it and SetFileActions swaps in
 * another; the default object is created at first use.
 */
#include "client/screens/system_file_actions.hpp"

#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"

namespace vx::screens {
namespace {
std::unique_ptr<SystemFileActions>& Installed() {
    static std::unique_ptr<SystemFileActions> actions = std::make_unique<SystemFileActions>();
    return actions;
}
} // namespace

// Without the life-cycle operations nothing is loaded, deleted, backed up or restored.
int SystemFileActions::LoadSystem(std::string& /*folder*/) {
    return -1;
}
bool SystemFileActions::AddSystem(const std::string& fileName) {
    return sysAddSystem(fileName);
}
bool SystemFileActions::DeleteSystem(const std::string& /*folder*/) {
    return false;
}
bool SystemFileActions::BackupGameFiles(const std::string& /*folder*/) {
    return false;
}
bool SystemFileActions::RestoreGameFiles() {
    return false;
}
void SystemFileActions::EndProgram(bool /*noSave*/) {}
std::string SystemFileActions::LoadedSystemName() {
    return System().LoadedSystemHeader.SystemName;
}

SystemFileActions& FileActions() {
    return *Installed();
}

// Ownership of the previous object passes to the caller, so references taken earlier from
// FileActions still refer to that object and end with it. A null argument puts a default object
// back, which keeps FileActions from dereferencing null.
std::unique_ptr<SystemFileActions> SetFileActions(std::unique_ptr<SystemFileActions> actions) {
    auto previous = std::move(Installed());
    Installed() = actions ? std::move(actions) : std::make_unique<SystemFileActions>();
    return previous;
}

} // namespace vx::screens
