/*
 * Fills the table of scene steps when the library loads and checks that it is complete. The
 * installers of the maze, object, sight, automap and particle parts run one after another, then
 * the shared table behind Scene() is tested entry by entry. Empty entries are gathered into one
 * exception, so a forgotten installer stops the load with its name.
 */
#include "view/effects/particle_defs.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/maze_scene.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"
#include "view/windows/automap_view.hpp"

#include <stdexcept>

namespace vxv {

void InstallScenePasses() {
    InstallMazeScene();
    InstallObjectScene();
    InstallSightScene();
    InstallAutomapScene();
    InstallParticleDefScene();
    InstallPictureLookup();
    // The check has to follow the last installer, or passes still to be filled would be reported
    // as missing.
    const std::vector<std::string> missing = MissingScenePasses(Scene());
    if (missing.empty()) return;
    std::string names;
    // The separator goes before every name but the first, so two gaps read "drawRooms,
    // pickObject".
    for (const auto& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    throw std::logic_error("The renderer's scene passes " + names + " were never installed");
}

// This list is kept by hand: a pass added to ScenePasses needs its own line here, at its place in
// the declaration, or its absence goes unreported.
std::vector<std::string> MissingScenePasses(const ScenePasses& passes) {
    std::vector<std::string> missing;
    auto note = [&missing](const auto& pass, const char* name) {
        if (!pass) missing.emplace_back(name);
    };
    note(passes.refreshWallTextures, "refreshWallTextures");
    note(passes.clearRooms, "clearRooms");
    note(passes.ensureRooms, "ensureRooms");
    note(passes.updateCamera, "updateCamera");
    note(passes.placeDriverCamera, "placeDriverCamera");
    note(passes.drawRooms, "drawRooms");
    note(passes.updateAutomap, "updateAutomap");
    note(passes.resetCamera, "resetCamera");
    note(passes.clearSceneTables, "clearSceneTables");
    note(passes.readObjectFile, "readObjectFile");
    note(passes.segmentHitsObjects, "segmentHitsObjects");
    note(passes.pushOutOfObjects, "pushOutOfObjects");
    note(passes.pickObject, "pickObject");
    note(passes.objectDriverInstance, "objectDriverInstance");
    note(passes.releaseParticleDefs, "releaseParticleDefs");
    note(passes.makeAutomap, "makeAutomap");
    note(passes.releaseAutomap, "releaseAutomap");
    note(passes.automapCellAt, "automapCellAt");
    note(passes.invalidateAutomapPoint, "invalidateAutomapPoint");
    note(passes.automapCursorShown, "automapCursorShown");
    note(passes.invalidateAutomapAll, "invalidateAutomapAll");
    note(passes.viewStarted, "viewStarted");
    note(passes.roomsMarked, "roomsMarked");
    return missing;
}

} // namespace vxv
