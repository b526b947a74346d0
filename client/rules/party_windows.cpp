/*
 * Holds the fallback answers for window calls whose result the rules need, the slots those windows
 * are reached through, and the scaling of a companion's hit bar.
 */
#include "client/rules/party_windows.hpp"

#include "client/foundation/error_report.hpp"

#include "platform/vbrt/conversions.hpp"

namespace vx {

std::string ChoiceDialogs::InteractPrompt(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    // This must throw: the function returns a string and has no return statement after the call.
    RaiseNotAvailable("The choice dialog");
}
int ChoiceDialogs::GetDestinationSlot(int, const std::string&) {
    RaiseNotAvailable("The item destination dialog");
}
void PartyPanes::modEnableSelection(int, int) {
    RaiseNotAvailable("Picking an item for a spell");
}
bool SeerLocating::modLocateItem(int, int, int) {
    RaiseNotAvailable("The Seer's locating");
}
bool SeerLocating::modLocateMonster(int, int, int) {
    RaiseNotAvailable("The Seer's locating");
}
int CityShopScreens::BankTopItemIndex() {
    RaiseNotAvailable("The bank window");
}

int CompanionHitBarWidth(int fullWidth, int hits, int maxHits) {
    // Multiplying as double keeps a large width times hits from overflowing int. Width 50 with 3
    // of 4 hits gives 37.5, which CLng rounds to 38 where an integer division would cut to 37.
    return vb::CLng(vb::Div(static_cast<double>(fullWidth) * hits, maxHits));
}

VX_DEFINE_SERVICE(PartyPanes, PartyPanes)
VX_DEFINE_SERVICE(DungeonPlayScreen, DungeonPlayScreen)
VX_DEFINE_SERVICE(CityShopScreens, CityShopScreens)
VX_DEFINE_SERVICE(GuildHallScreen, GuildHallScreen)
VX_DEFINE_SERVICE(ChoiceDialogs, ChoiceDialogs)
VX_DEFINE_SERVICE(SeerLocating, SeerLocating)

} // namespace vx
