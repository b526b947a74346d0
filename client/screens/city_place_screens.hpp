// The city's place screens as the running client opens them. Each place's opening is
// defined beside its own screen; a place without one keeps the slot's default, which
// reports it as not available.
#pragma once

#include "client/screens/city_places.hpp"

namespace vx::screens {

class CityPlaceScreens : public CityPlaces {
  public:
    void OpenCompanionStore() override;
    void OpenGuildHall() override;
    void OpenSeer() override;
    void OpenLordsHall() override;
    void OpenBank() override;
    void OpenMorgue() override;
    void OpenItemStore() override;
    // Every loaded place screen that leaves with the city unloaded.
    void UnloadWithCity() override;
};

} // namespace vx::screens
