// The library's frame: its start and end, the process-wide library state, and the
// guard every C export runs its body under.
#pragma once

#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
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
// Tests script the generator: the given values come out first, in order, then the
// seeded sequence goes on.
void ScriptLibraryRandom(std::initializer_list<int> values);
void ClearLibraryRandomScript();
std::size_t ScriptedRandomLeft();
// The next n bits (n at most 25) of an endless stream over a fixed table of 256
// random bytes: a reservoir takes whole bytes at its top and hands out its lowest bits.
std::uint32_t RandomBits(int n);
void ResetRandomBits();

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
