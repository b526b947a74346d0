/*
 * Ends the client in one of two ways. qvEndProgram is the full end: it saves the game, closes the
 * renderer, the system and the windows, and records for the next start whether the save worked.
 * ReleaseEndedStart only lets go of what a half-finished start holds. Both read and clear the
 * shared RendererStarted flag, so a view closed by one is not closed again by the other.
 */
#include "client/startup/end_program.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/files.hpp"

#include <algorithm>

namespace vx {
namespace {

// Swallows only exceptions derived from std::exception; other types still leave the ending.
template <class F> void PassedOver(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        // Each step of the ending runs whatever the one before did.
    }
}

// Unloads every loaded form, the first ones first; a form that refuses is passed over and
// tried again after the others, for a bounded number of rounds.
void UnloadAllForms() {
    // Bounds the tries, so a form that keeps refusing cannot hold up the end: 3 loaded forms give
    // (3 + 1) * 3 = 12.
    const std::size_t limit = (forms::Forms().size() + 1) * kUnloadRounds;
    std::size_t index = 0;
    bool failed = false;
    for (std::size_t attempt = 0; attempt < limit && !forms::Forms().empty(); ++attempt) {
        const auto& loaded = forms::Forms();
        if (index >= loaded.size()) index = 0;
        forms::Form* form = loaded[index];
        bool unloaded = false;
        PassedOver([&] { unloaded = form->Unload(); });
        if (!unloaded) failed = true;
        // Until a form refuses, the index stays 0, because the next form moves to the front. After
        // a refusal it moves on at each try and wraps at the end, so a form passed over comes up
        // again in a later round.
        if (failed) index = index + 1 >= forms::Forms().size() ? 0 : index + 1;
    }
}

} // namespace

void ReleaseEndedStart() {
    auto& flags = Flags();
    PassedOver([&] {
        if (!flags.RendererStarted) return;
        Service<RendererViewExports>().VXVDone();
        flags.RendererStarted = false;
        flags.RendererDataLoaded = false;
    });
    PassedOver([] { Service<SoundServices>().qvDeInitializeFX(); });
    PassedOver(UnloadAllForms);
    vb::CloseAllFiles();
}

void qvEndProgram(bool skipSave) {
    auto& flags = Flags();
    auto& renderer = Service<RendererViewExports>();
    auto& sound = Service<SoundServices>();
    try {
        flags.ShuttingDown = true;
        MainWindow().StopMultiplayerTimer();
        renderer.VXVRenderPriority(0);
        sound.qvDeInitializeFX();
        Multiplayer().DisconnectFromServer();
        bool saveFailed = false;
        // With skipSave the save is not even tried, saveFailed stays false and the end is recorded
        // as successful.
        if (!skipSave && QVSaveGameData(true) != 0) {
            qvMessageBox(
                "An Error occurred saving the game data!  Restoration recommended before next gameplay!");
            flags.SaveFailed = true;
            saveFailed = true;
        }
        if (flags.RendererStarted) {
            renderer.VXVDone();
            flags.RendererStarted = false;
            flags.RendererDataLoaded = false;
        }
        if (auto* dungeon = DungeonScreen().Form(); dungeon && forms::IsFormLoaded(*dungeon))
            dungeon->Unload();
        flags.DungeonEntered = false;
        sysUnloadSystem();

        // From here every error is passed over.
        PassedOver(UnloadAllForms);
        PassedOver([&] {
            if (!Settings().NoMusic && sound.VXSCdIsPlaying()) sound.VXSCdStop();
        });
        flags.QuitRequested = true;
        // Written after the windows are gone but before the files are closed.
        PassedOver([&] { WriteSetting("SuccessfulExit", saveFailed ? "False" : "True"); });
        vb::CloseAllFiles();
    } catch (const std::exception& error) {
        qvMessageBox(ErrorReportText(AsRuntimeError(error).description(), "modMainModule", "qvEndProgram"));
        vb::CloseAllFiles();
    }
}

} // namespace vx
