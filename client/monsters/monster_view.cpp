/*
 * Holds the one installed MonsterView that callers reach through MonsterViewHooks; while none is
 * set, or after null, a default object answers. The view is borrowed and must outlive its
 * installation.
 */
#include "client/monsters/monster_view.hpp"

#include "client/foundation/client_hooks.hpp"

namespace vx {
namespace {
MonsterView*& InstalledView() {
    static MonsterView* view = nullptr;
    return view;
}
} // namespace

int MonsterView::VXVGetObjectLocation(std::int32_t object, std::array<float, 6>& location) {
    return Renderer().VXVGetObjectLocation(object, location);
}

MonsterView& MonsterViewHooks() {
    static MonsterView none;
    return InstalledView() ? *InstalledView() : none;
}

void SetMonsterView(MonsterView* view) {
    InstalledView() = view;
}

} // namespace vx
