#include "client/spells/spell_effect_handlers.hpp"

#include <string>

#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}

SpellEffectHandlers*& Installed() {
    static SpellEffectHandlers* handlers = nullptr;
    return handlers;
}

} // namespace

bool SpellEffectHandlers::qvcharCastSpell2(int, int, std::int16_t&, std::int16_t&, bool, bool&) {
    NotAvailable("This movement spell");
}

bool SpellEffectHandlers::qvcharProcessSpell(int, int, int, std::int16_t&, bool) {
    NotAvailable("This spell on a character");
}

bool SpellEffectHandlers::qvcharCastLocationSpell(SpellCast&) {
    NotAvailable("This location or chest spell");
}

SpellEffectHandlers& EffectHandlers() {
    static SpellEffectHandlers unavailable;
    return Installed() != nullptr ? *Installed() : unavailable;
}

void SetSpellEffectHandlers(SpellEffectHandlers* handlers) {
    Installed() = handlers;
}

} // namespace vx
