/*
 * Takes down the place screens along with the city. A null pointer from an accessor means there is
 * nothing to unload, while the item store and guild hall go through unload functions of their own.
 */
#include "client/screens/city/city_place_screens.hpp"

#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/city/frm_city_seer.hpp"
#include "client/screens/city/frm_city_store.hpp"

namespace vx::screens {

void CityPlaceScreens::UnloadWithCity() {
    UnloadItemStore();
    if (FrmCityCompanion* store = LoadedCompanionStore()) store->Unload();
    UnloadGuildHall();
    if (FrmCityBank* bank = LoadedCityBank()) bank->Unload();
    if (FrmCityMorgue* morgue = LoadedCityMorgue()) morgue->Unload();
    if (FrmCitySeer* seer = LoadedSeerScreen()) seer->Unload();
}

} // namespace vx::screens
