/*
 * Closes the item store as part of unloading the city.
 */
#include "client/screens/city_place_screens.hpp"

#include "client/screens/frm_city_store.hpp"

namespace vx::screens {

void CityPlaceScreens::UnloadWithCity() {
    UnloadItemStore();
}

} // namespace vx::screens
