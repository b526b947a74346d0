#include "client/rules/party_windows.hpp"

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void WindowNotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}
} // namespace

std::string ChoiceDialogs::InteractPrompt(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    WindowNotAvailable("The choice dialog");
}
int ChoiceDialogs::GetDestinationSlot(int, const std::string&) {
    WindowNotAvailable("The item destination dialog");
}
void PartyPanes::modEnableSelection(int, int) {
    WindowNotAvailable("Picking an item for a spell");
}
bool SeerLocating::modLocateItem(int, int, int) {
    WindowNotAvailable("The Seer's locating");
}
bool SeerLocating::modLocateMonster(int, int, int) {
    WindowNotAvailable("The Seer's locating");
}
int CityShopScreens::BankTopItemIndex() {
    WindowNotAvailable("The bank window");
}

int CompanionHitBarWidth(int fullWidth, int hits, int maxHits) {
    return vb::CLng(vb::Div(static_cast<double>(fullWidth) * hits, maxHits));
}

VX_DEFINE_SERVICE(PartyPanes, PartyPanes)
VX_DEFINE_SERVICE(DungeonPlayScreen, DungeonPlayScreen)
VX_DEFINE_SERVICE(CityShopScreens, CityShopScreens)
VX_DEFINE_SERVICE(GuildHallScreen, GuildHallScreen)
VX_DEFINE_SERVICE(ChoiceDialogs, ChoiceDialogs)
VX_DEFINE_SERVICE(SeerLocating, SeerLocating)

} // namespace vx
