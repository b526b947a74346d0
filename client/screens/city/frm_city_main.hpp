// frmCityMain: the city hub. Four views of the city with place buttons along the bottom,
// two arrows that scroll between the views, the keys that lead to every place, and the way
// into the dungeon.
#pragma once

#include "client/foundation/city_hooks.hpp"
#include "client/screens/city/city_screen_base.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx::screens {

// The places of the dispatcher (qvaSelection_Click).
enum class CityPlace : int {
    Guild = 0,
    ItemStore = 1,
    Seer = 2,
    Bank = 3,
    Fountain = 4,
    CompanionStore = 5,
    Dungeon = 6,
    DungeonFromGate = 7,
    Billboard = 8,
    LordsHall = 9,
    Morgue = 10,
};

// The scroll arrows' pictures in the interface pack: left arrow, right arrow.
inline constexpr int kCityArrowPicture = 2100;
// Played when the view scrolls.
inline constexpr int kCityScrollSound = 104;
inline constexpr int kCityViews = 4;

class FrmCityMain : public CityScreenBase {
  public:
    FrmCityMain();
    ~FrmCityMain() override;

    forms::ControlArray<forms::Image> imgSelection{*this, "imgSelection"};
    forms::ControlArray<forms::Image> qvaScroll{*this, "qvaScroll"};
    forms::Label lblPlayers{*this, "lblPlayers"};
    forms::Timer timListner{*this, "timListner"};
    forms::Timer timCitySounds{*this, "timCitySounds"};

    // Brings the party into the city; false after an error.
    bool ActivateCity(bool removeSpecial = false);
    // Hides the city when it is loaded, then unloads it.
    void DeactivateCity();
    // The count of players in the city on lblPlayers; true.
    bool UpdatePlayers();
    // Builds view `view` (0-3); another value only clears the buttons.
    void SwitchCityLocation(int view);
    // A press on scroll arrow 0 (next view) or 1 (previous view).
    void ScrollArrowPress(int arrow);
    // The place dispatcher (qvaSelection_Click); an unknown place does nothing.
    void SelectPlace(int place);

    int CurrentView() const { return currentView_; }
    // A shown arrow animates (2); a hidden one does not (0).
    int ArrowAnimating(int arrow) const { return arrowAnimating_.at(static_cast<std::size_t>(arrow)); }

  private:
    void FormLoad();
    void FormUnload();
    void FormActivate();
    void FormDeactivate();
    void SelectionClick(int button);
    void SelectionMouseDown(int button, int shift);
    void CityKeyDown(int& keyCode, int shift);
    void AskToLeave();
    void EnterDungeon();
    void DepositAllGold();
    void SetArrow(int arrow, bool shown);
    void ListenerTick();
    void SoundTick();
    // The kind-10 entries of the sound table, built when first needed while loaded.
    const std::vector<std::int16_t>& CitySounds();
    void PlayRandomCitySound();

    int currentView_ = 0;
    bool goldDeposited_ = false;
    std::array<int, 2> arrowAnimating_{};
    std::optional<std::vector<std::int16_t>> citySounds_;
};

// The city window as its own family and the screens above it reach it: the one made last
// and not yet destroyed, null while there is none (before the wiring makes it, or in a test
// without one).
FrmCityMain* TheCityWindow();

// The city window as the rest of the client reaches it.
class FrmCityMainHooks : public CityHooks {
  public:
    explicit FrmCityMainHooks(FrmCityMain& form) : form_(form) {}
    forms::Form* Form() override { return &form_; }
    void DeactivateCity() override { form_.DeactivateCity(); }
    void ActivateCity(bool returning) override { form_.ActivateCity(returning); }
    void RefreshItemStoreInfo() override;

  private:
    FrmCityMain& form_;
};

} // namespace vx::screens
