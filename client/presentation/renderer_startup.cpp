// Starting the renderer on the client's two windows, preparing it for the dungeon and shutting
// it down again.
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/systems/system_load.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "platform/vbrt/clock_random.hpp"
#include <cmath>
#include <cstring>

namespace vx {
namespace {

// Called by the renderer inside VXVEnumGraphicsDrivers, once for each valid driver.
void DriverFound(const char* name) {
    // The list must already hold one element, and VXVGetGraphicsDrivers puts a single empty string
    // in it before the enumeration. The first name fills that string and later ones are appended:
    // with drivers A and B the list goes from one blank to A, then to A and B.
    auto& list = ViewBridge().GraphicsDriverList;
    // At most 260 characters are read, so a name with no terminator within that length is cut
    // there; a null name becomes an empty string.
    const std::string text = name ? std::string(name, ::strnlen(name, 260)) : std::string();
    if (!list[0].empty()) list.emplace_back();
    list.back() = text;
}

} // namespace

bool InitializeVXVEngine(HWND viewWindow, HWND automapWindow) {
    return AnswerOrReport("modVXVModule", "InitializeVXVEngine", false, [&] {
        ProgramFlags& flags = Flags();
        // A renderer that is already running also answers false, so false does not by itself mean
        // that the start failed.
        if (flags.RendererStarted) return false;
        ViewBridge().DungeonTextAreas.clear();
        ViewBridgeServices& services = BridgeServices();
        if (!sysRegisterResources()) {
            ReportError("Error Registering system resources! (InitializeVXVEngine)");
            return false;
        }
        services.LoadDungeonForm();
        ClientSettings& settings = Settings();
        RendererViewExports& view = Service<RendererViewExports>();
        RendererWindowExports& windows = Service<RendererWindowExports>();
        if (!settings.NoFullScreen) {
            flags.FullScreenActive = true;
            flags.FullScreenLayout = true;
            view.VXVSetFullScreen(-1);
        }
        // The driver is set before the windows are attached, because a failed attach is reported
        // as a failure of this driver.
        view.VXVSetGraphicsDriver(settings.GraphicsMode);
        if (view.VXVInitHWNDContainerMap(viewWindow, automapWindow) == 0) {
            qvMessageBox("Error Initializaing VXV with the driver " + settings.GraphicsMode + "!", 0, "");
            return false;
        }
        // The renderer's switches take -1 for on and 0 for off, while the settings are worded the
        // other way round: NoAutomapEdges true sends 0.
        windows.VXVSetAutomapEdges(settings.NoAutomapEdges ? 0 : -1);
        view.VXVRenderPriority(0);
        // A level of -1 is replaced by 4 in the settings themselves, so later readers see 4 as
        // well.
        if (settings.GraphicsDetailLevel == -1) settings.GraphicsDetailLevel = 4;
        view.VXVSetDetailLevel(settings.GraphicsDetailLevel);
        view.VXVSetLightFlares(settings.NoLightFlares ? 0 : -1);
        // Set only after the last step, so the early returns above leave the flag as it was and
        // the start can be tried again.
        flags.RendererStarted = true;
        return true;
    });
}

bool QVInitializeDungeon() {
    return AnswerOrReport("QVMazeModule", "QVInitializeDungeon", false, [] {
        ViewBridgeState& state = ViewBridge();
        ViewBridgeServices& services = BridgeServices();
        // DungeonInitialized skips the engine, data and sound steps, while DungeonRegistered below
        // skips only the registering. When RegisterVXVData fails, DungeonInitialized is not set,
        // so the next call repeats the data step.
        if (!state.DungeonInitialized) {
            if (!Flags().RendererStarted) {
                InitializeVXVEngine(services.MazeWindowHandle(), services.AutomapWindowHandle());
                Flags().RendererStarted = true;
            }
            if (!InitializeVXVData()) {
                qvMessageBox("Error initializing VXV!", 48, "");
                return false;
            }
            // A failed sound set-up does not stop the preparation; it only leaves the view
            // callbacks unregistered.
            if (QVInitializeVXVSound()) RegisterViewCallbacks();
        }
        if (state.DungeonRegistered) {
            state.DungeonInitialized = true;
            return true;
        }
        if (RegisterVXVData()) {
            state.DungeonInitialized = true;
            return true;
        }
        qvMessageBox("Error Registering VXV data! (possible disconnect)", 48, "");
        return false;
    });
}

bool QVDeInitializeDungeon(bool skipSave) {
    ViewBridgeServices& services = BridgeServices();
    AnswerOrReport("QVVXVModule", "QVDeInitializeDungeon", false, [&] {
        ProgramFlags& flags = Flags();
        services.SetMousePointer(11);
        if (flags.RendererDataLoaded || flags.RendererStarted) {
            // The save comes before VXVDone, and a failed one does not stop the shutdown: the
            // player is told and SaveFailed keeps the fact.
            if (!skipSave && services.SaveGameData() != 0) {
                qvMessageBox("An Error occurred saving the game data!  Restoration recommended before next "
                             "gameplay!",
                             0, "");
                flags.SaveFailed = true;
            }
            flags.DungeonEntered = false;
            if (flags.RendererStarted) {
                Service<RendererViewExports>().VXVDone();
                ViewBridge().DungeonTextAreas.clear();
            }
            flags.RendererStarted = false;
            flags.RendererDataLoaded = false;
            // VXVDone dropped the maze with the view: the next preparation must start, install
            // and hand over again instead of answering True with no view.
            ViewBridge().DungeonInitialized = false;
            ViewBridge().DungeonRegistered = false;
        }
        return true;
    });
    // This stands outside the reported body, so the pointer is also put back after a reported
    // error. The body's own answer is dropped.
    services.SetMousePointer(0);
    return true;
}

// Unlike QVDeInitializeDungeon this saves nothing and leaves DungeonEntered as it is; with no
// started renderer it changes nothing.
bool DeInitializeViewport() {
    AnswerOrReport("QVMazeModule", "DeInitializeViewport", false, [] {
        ProgramFlags& flags = Flags();
        if (!flags.RendererStarted) return true;
        Service<RendererViewExports>().VXVRenderPriority(0);
        Service<RendererViewExports>().VXVDone();
        ViewBridge().DungeonTextAreas.clear();
        flags.RendererStarted = false;
        flags.RendererDataLoaded = false;
        // Both flags must fall with the view; if either stayed true, QVInitializeDungeon would
        // skip steps that the next view needs.
        ViewBridge().DungeonRegistered = false;
        ViewBridge().DungeonInitialized = false;
        return true;
    });
    return true;
}

bool VXVGetGraphicsDrivers() {
    return AnswerOrReport("modVXVShared", "VXVGetGraphicsDrivers", false, [] {
        ViewBridgeState& state = ViewBridge();
        state.GraphicsDriverList.assign(1, std::string());
        if (Service<RendererDriverExports>().VXVEnumGraphicsDrivers(&DriverFound) == 0) {
            qvMessageBox("VXVEnumGraphicsDrivers returned FALSE", 48, "ERROR");
            return false;
        }
        // Events are pumped for two seconds before the answer. Timer counts seconds since
        // midnight, so it can fall from 86399 to 0 during the wait; fabs turns that into 86399 and
        // ends the loop, where a plain difference of -86399 would keep it running for about a day.
        const float start = vb::Timer();
        while (std::fabs(vb::Timer() - start) < 2.0f)
            DoMPEvents();
        return !state.GraphicsDriverList[0].empty();
    });
}

} // namespace vx
