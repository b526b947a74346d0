// The place screens the city opens, each shown modeless in front of the city. Until a
// place's screen is installed, opening it raises "not available", which the city reports.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx::screens {

class CityPlaces {
  public:
    virtual ~CityPlaces() = default;
    virtual void OpenGuildHall();
    virtual void OpenItemStore();
    virtual void OpenSeer();
    virtual void OpenCompanionStore();
    virtual void OpenBillboard();
    virtual void OpenLordsHall();
    // The place screens that leave with the city (stores, bank, guild, morgue, seer) unloaded.
    virtual void UnloadWithCity() {}
};

} // namespace vx::screens

namespace vx {
VX_DECLARE_SERVICE(screens::CityPlaces);
} // namespace vx
