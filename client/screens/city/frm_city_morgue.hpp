// frmCityMorgue: the city's morgue screen. Hiring rescuers, carrying a dead character, and
// raising the dead (companions, stored characters and other players' characters).
#pragma once

#include "client/screens/city/city_screen_base.hpp"

#include <cstdint>
#include <string>

namespace vx::screens {

inline constexpr int kCityMorguePicture = 906;

class FrmCityMorgue : public CityScreenBase {
  public:
    enum Command { kRescue = 0, kCarry = 1, kRaise = 2, kLeave = 3 };

    FrmCityMorgue();

    // modUpdateRaiseInfo: the raise button's tool tip names the first dead companion.
    void UpdateCharData(const std::string& what = "") override;
    // The slot and price of the companion raise on offer; -1 and the last price when none.
    int RaiseCompanionSlot() const { return raiseCompanion_; }
    std::int32_t CompanionRaiseCostShown() const { return companionRaiseCost_; }

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};

  private:
    void FormLoad();
    void CommandClick(int index);
    void UpdateRaiseInfo();

    int raiseCompanion_ = -1;
    std::int32_t companionRaiseCost_ = 0;
};

// The morgue while it is loaded, else nullptr.
FrmCityMorgue* LoadedCityMorgue();
// The morgue made on first use (again after an unload), loaded and shown in front of the city.
FrmCityMorgue& ShowCityMorgue();

// Unloads and destroys the morgue (before its main window goes).
void ReleaseCityMorgue();

} // namespace vx::screens
