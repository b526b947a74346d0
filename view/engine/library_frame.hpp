// The library's frame: its start and end, the process-wide library state, and the
// guard every C export runs its body under.
#pragma once

#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace vxv {

struct LibraryState {
    std::int32_t initCount = 0; // LibraryInit calls not yet matched by LibraryRelease
    std::string moduleFolder;   // the executable's folder, with a trailing separator
    std::string caption;        // caption of every error box
    bool releaseAtExit = false; // the first init asked for one more release at unload
    bool quit = false;          // set by PostQuitEvent, never cleared
    bool preInitialised = false;
    bool fullScreen = false; // requested full screen, read at driver start
    std::string driverName = "GraphOGL";
    RefHandle<DungeonView> view; // the one view, or none
};

LibraryState& Library();

void LibraryInit();
void LibraryRelease();
const std::string& ModuleFolder();
const std::string& LibraryCaption();
void PostQuitEvent();

// The library's own random numbers, 0..32767; seeded at the first LibraryInit.
// Private to the library, so game code drawing its own numbers is not disturbed.
int LibraryRandom();
void SeedLibraryRandom(std::uint32_t seed);
// Tests script the generator: while a script is set, it answers in the generator's
// place (its values taken modulo 32768). An empty script restores the generator.
void ScriptLibraryRandom(std::function<int()> script);

// Drops the view and the folder chains and clears the state as a fresh load has
// it; the init count and the module folder stay.
void ResetLibraryState();

// Runs an export's body; an exception never crosses the C boundary.
template <class F> int GuardExport(F&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    } catch (...) {
        ErrorBox("Unexpected failure");
    }
    return 0;
}

} // namespace vxv
