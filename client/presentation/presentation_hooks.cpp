/*
 * Keeps one pointer to the installed monster group services; MonsterGroups returns that object, or
 * a shared default one while the pointer is null. The default's two lookups raise an error.
 */
#include "client/presentation/presentation_hooks.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " not available");
}

MonsterGroupServices*& Installed() {
    static MonsterGroupServices* services = nullptr;
    return services;
}

} // namespace

SubGroupSounds MonsterGroupServices::SubGroup(int, int) {
    NotAvailable("Monster groups");
}

std::int32_t MonsterGroupServices::monGetNearestMonsterID(int, int, int, float, const SoundVector&, bool,
                                                          bool) {
    NotAvailable("Monster groups");
}

MonsterGroupServices& MonsterGroups() {
    static MonsterGroupServices defaults;
    return Installed() ? *Installed() : defaults;
}

// The object is not owned and must outlive its use; null brings the default back.
void SetMonsterGroupServices(MonsterGroupServices* services) {
    Installed() = services;
}

} // namespace vx
