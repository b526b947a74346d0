#include "client/screens/city/city_places.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <string>

namespace vx::screens {
namespace {

[[noreturn]] void NotAvailable(const std::string& place) {
    vb::Raise(vb::ErrObjectRequired, place + " is not available");
}

} // namespace

void CityPlaces::OpenGuildHall() {
    NotAvailable("The guild hall");
}
void CityPlaces::OpenItemStore() {
    NotAvailable("The item store");
}
void CityPlaces::OpenSeer() {
    NotAvailable("The seer");
}
void CityPlaces::OpenBank() {
    NotAvailable("The bank");
}
void CityPlaces::OpenCompanionStore() {
    NotAvailable("The companion store");
}
void CityPlaces::OpenBillboard() {
    NotAvailable("The billboard");
}
void CityPlaces::OpenLordsHall() {
    NotAvailable("The lord's hall");
}
void CityPlaces::OpenMorgue() {
    NotAvailable("The morgue");
}

} // namespace vx::screens

namespace vx {
VX_DEFINE_SERVICE(screens::CityPlaces, screens::CityPlaces)
} // namespace vx
