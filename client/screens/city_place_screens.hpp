// The city's place screens as the running client opens them. Each place's opening is
// defined beside its own screen; a place without one keeps the slot's default, which
// reports it as not available.
#pragma once

#include "client/screens/city_places.hpp"

namespace vx::screens {

class CityPlaceScreens : public CityPlaces {
  public:
    void OpenBillboard() override;
};

} // namespace vx::screens
