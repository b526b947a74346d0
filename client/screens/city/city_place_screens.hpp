// The city's place screens as the running client opens them. Each place's opening is
// defined beside its own screen.
#pragma once

#include "client/screens/city/city_places.hpp"

namespace vx::screens {

class CityPlaceScreens : public CityPlaces {
  public:
    void OpenGuildHall() override;
    void OpenItemStore() override;
    void OpenSeer() override;
    void OpenCompanionStore() override;
    void OpenBillboard() override;
    void OpenLordsHall() override;
    // Every loaded place screen that leaves with the city unloaded.
    void UnloadWithCity() override;

  private:
    // The guild hall's part of UnloadWithCity, defined beside the hall.
    void UnloadGuildHall();
};

} // namespace vx::screens
