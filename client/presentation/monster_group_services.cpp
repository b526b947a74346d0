#include "client/presentation/monster_group_services.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " not available");
}

} // namespace

SubGroupSounds MonsterGroupServices::SubGroup(int, int) {
    NotAvailable("Monster groups");
}

std::int32_t MonsterGroupServices::monGetNearestMonsterID(int, int, int, float, const SoundVector&, bool,
                                                          bool) {
    NotAvailable("Monster groups");
}

VX_DEFINE_SERVICE(MonsterGroupServices, MonsterGroupServices)

} // namespace vx
