/*
 * Gives each place a fallback that raises an error with the place's readable name, so a derived
 * class need override only the places it can open. The service definition at the end names this
 * class itself.
 */
#include "client/screens/city/city_places.hpp"

#include "client/foundation/error_report.hpp"

#include <string>

namespace vx::screens {
void CityPlaces::OpenGuildHall() {
    RaiseNotAvailable("The guild hall");
}
void CityPlaces::OpenItemStore() {
    RaiseNotAvailable("The item store");
}
void CityPlaces::OpenSeer() {
    RaiseNotAvailable("The seer");
}
void CityPlaces::OpenCompanionStore() {
    RaiseNotAvailable("The companion store");
}
void CityPlaces::OpenBillboard() {
    RaiseNotAvailable("The billboard");
}
void CityPlaces::OpenLordsHall() {
    RaiseNotAvailable("The lord's hall");
}

} // namespace vx::screens

namespace vx {
VX_DEFINE_SERVICE(screens::CityPlaces, screens::CityPlaces)
} // namespace vx
