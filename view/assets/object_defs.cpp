/*
 * Keeps the table of installed object definitions and the C functions through which the client
 * creates, changes, removes and counts them. Installing fills a definition, issues a handle for it
 * and stores a reference in the table. The setters and the removal turn that handle back into the
 * definition through ResolveObjectDef, and removal takes the reference out again.
 */
#include "view/assets/object_defs.hpp"

#include "view/engine/asset_registry.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"

#include <algorithm>

namespace vxv {

std::vector<RefHandle<ObjectDef>>& ObjectDefTable() {
    // Never destroyed: definitions dropped at unload still revoke their handles.
    static auto& table = *new std::vector<RefHandle<ObjectDef>>;
    return table;
}

ObjectDef* ResolveObjectDef(std::uint32_t handle) {
    return handle ? Handles().Resolve<ObjectDef>(handle, HandleKind::ObjectDef) : nullptr;
}

} // namespace vxv

using namespace vxv;

extern "C" {

std::uint32_t VXVInstallObjectDefFile(int soundId, int blocksAll, int blocksWalkers, float standHeight,
                                      int placement, int automapIcon, const char* fileName) {
    return static_cast<std::uint32_t>(GuardExport([&] {
        RefHandle<ObjectDef> def(new ObjectDef);
        def->standHeight = standHeight;
        def->placement = static_cast<std::uint16_t>(placement);
        def->soundId = soundId;
        if (fileName && *fileName) {
            // A model that is already known is shared. If none can be found or loaded, the
            // definition is still installed, with an empty model.
            def->model = FindModel(fileName);
            if (!def->model) {
                // The model is made through the running driver; without one there is none.
                DungeonView* view = CurrentView();
                if (view && view->driver) {
                    // Only the definition that loads a model is set on it; a later one that finds
                    // the same model leaves that link alone.
                    def->model = LoadModel(*view->driver, fileName);
                    if (def->model) def->model->SetDefinition(def.get());
                }
            }
        }
        def->animationBase = 0;
        def->animationRange = 0;
        def->automapIcon = static_cast<std::int16_t>(automapIcon);
        // The two flags are separate bits, so a definition with both holds 1 | 2 = 3.
        if (blocksWalkers) def->blocking |= kBlocksWalkers;
        if (blocksAll) def->blocking |= kBlocksAll;
        const std::uint32_t handle = Handles().Issue(*def, HandleKind::ObjectDef);
        // Without a handle the definition does not enter the table, and the caller gets 0, which
        // ResolveObjectDef answers with null.
        if (handle == 0) return 0;
        ObjectDefTable().push_back(def);
        return static_cast<int>(handle);
    }));
}

int VXVSetObjectDefScale(std::uint32_t handle, float scale) {
    return GuardExport([&] {
        ObjectDef* def = ResolveObjectDef(handle);
        if (!def) return 0;
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // scales.
        if (!(scale > 1e-6f)) return int(ErrorBox("Invalid object def scale!"));
        def->scale = scale;
        return 1;
    });
}

int VXVSetObjectDefRadius(std::uint32_t handle, float radius) {
    return GuardExport([&] {
        ObjectDef* def = ResolveObjectDef(handle);
        if (!def || !(radius >= 0)) return 0;
        // An object never reaches beyond its cell's half width.
        def->radius = std::min(radius + 0.05f, 0.49f);
        return 1;
    });
}

// Limits the speed to 0 through 50: 80 becomes 50, a negative value or NaN becomes 0. Unlike the
// scale and radius setters, this one returns 1 even when the handle names no definition, as do the
// two that follow.
int VXVSetObjectDefMonsterSpeed(std::uint32_t handle, float speed) {
    return GuardExport([&] {
        if (ObjectDef* def = ResolveObjectDef(handle))
            def->monsterSpeed = !(speed > 0) ? 0.0f : std::min(speed, 50.0f);
        return 1;
    });
}

int VXVSetObjectDefTextureOverride(std::uint32_t handle, int textureIndex) {
    return GuardExport([&] {
        if (ObjectDef* def = ResolveObjectDef(handle)) def->textureOverride = textureIndex;
        return 1;
    });
}

int VXVSetObjectDefAnimation(std::uint32_t handle, float base, float range) {
    return GuardExport([&] {
        if (ObjectDef* def = ResolveObjectDef(handle)) {
            def->animationBase = base;
            def->animationRange = range;
        }
        return 1;
    });
}

int VXVRemoveObjectDef(std::uint32_t handle) {
    return GuardExport([&] {
        ObjectDef* def = ResolveObjectDef(handle);
        if (!def) return 0;
        // Without a view there are no rooms to rebuild; the definition only leaves the table.
        if (DungeonView* view = CurrentView()) view->MarkRoomsForRebuild();
        // Keeps the definition alive through the erase, which drops the table's reference while
        // def is still in use here.
        RefHandle<ObjectDef> hold(def);
        auto& table = ObjectDefTable();
        auto it = std::find_if(table.begin(), table.end(),
                               [def](const RefHandle<ObjectDef>& entry) { return entry.get() == def; });
        if (it != table.end()) table.erase(it);
        return 1;
    });
}

int VXVGetObjectDefCount() {
    return static_cast<int>(ObjectDefTable().size());
}

} // extern "C"
