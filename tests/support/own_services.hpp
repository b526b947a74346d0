// The test wiring of the program's own services whose slots answer "not available" until the
// client's wiring installs them: a fixture whose code under test makes new identifiers,
// measures texts or casts spells beside its fakes installs them here, after its reset of the
// slots.
#pragma once

#include "client/data/system_identity.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/spells/spell_effect_handlers.hpp"

namespace vxtest {

// Random identifiers and text widths measured on the window's device context, as the wiring
// installs them, in each of these slots a fixture's member has not filled with a fake. The
// slots' reset puts the defaults back.
inline void InstallOwnServices() {
    static vx::RandomIdentifiers identifiers; // not game state: the program's own service
    static vx::DeviceTextMeasurer measurer;
    if (vx::ServiceIsDefault<vx::IdentifierSource>()) vx::InstallService<vx::IdentifierSource>(&identifiers);
    if (vx::ServiceIsDefault<vx::TextMeasurer>()) vx::InstallService<vx::TextMeasurer>(&measurer);
}

// The spells' own effects, for the fixtures of the spells, in the slot unless a member holds a
// recorder there.
inline void InstallOwnSpellEffects() {
    static vx::GameSpellEffects effects; // not game state: the program's own service
    if (vx::ServiceIsDefault<vx::SpellEffectHandlers>())
        vx::InstallService<vx::SpellEffectHandlers>(&effects);
}

} // namespace vxtest
