// frmMenu, the main menu: a borderless child of the main window with six picture items in
// five modes, the loaded system at the top and the loaded characters at the bottom. From here
// the player starts play, manages characters, connects, changes the options, reads help and
// quits.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "platform/forms/forms.hpp"

#include <array>
#include <optional>
#include <string>

namespace vx::screens {

// The character windows the menu opens: the character list in one of its modes and the
// creation wizard. Each opens, is placed and is waited for by the implementation; the
// default answers that neither window is there.
class CharacterRoster {
  public:
    enum class ListMode { Show = 0, Select = 1, Delete = 2 };
    virtual ~CharacterRoster() = default;
    // The list filled in `mode`, shown until it is closed; in Select mode a pick loads the
    // character through FrmMenu::modLoadCharacter.
    virtual void ShowCharacterList(ListMode mode);
    // The creation wizard, shown until it is closed.
    virtual void ShowCharacterCreation();
};

class FrmMenu : public forms::Form {
  public:
    FrmMenu();

    static constexpr int kItems = 6;
    enum Mode { kMain = 0, kMainConnected = 1, kOptions = 2, kCharacters = 3, kHelp = 4 };

    forms::ControlArray<forms::Image> imgMenuItem{*this, "imgMenuItem"};
    forms::Label lblSystemInfo{*this, "lblSystemInfo"};
    forms::Label lblInformation{*this, "lblInformation"};

    // Gives the items the captions and pictures of `mode` (above 4: no item changes); false
    // once the program is ending or after an error.
    bool modSwitchToMenu(int mode);
    // Writes the status line (who is loaded, single or multiplayer) and the system line.
    bool modUpdateGameStatus();
    // Loads stored character `charIndex` (asked for when missing) into party slot `slot` and
    // remembers the party's first member for the next start. It keeps no state of the menu,
    // so the character list loads through it directly.
    static bool modLoadCharacter(int slot, std::optional<int> charIndex = std::nullopt);

    int MenuMode() const { return menuMode_; }
    int HighlightedItem() const { return highlighted_; }
    bool ClickBusy() const { return clickBusy_; }
    const std::array<std::string, kItems>& ItemCaptions() const { return captions_; }

    // The click and mouse-over of item `index`, as the controls' events run them.
    void ItemClick(int index);
    void ItemMouseMove(int index);

  private:
    void FormLoad();
    void FormKeyDown(int keyCode);
    void FormMouseMove();
    void ItemAction(int index, bool& stopEarly);
    void MainAction(int index, bool& stopEarly);
    void OptionsAction(int index, bool& stopEarly);
    void CharactersAction(int index);
    void HelpAction(int index);
    void ReturnToMainMenu();
    void ShowNormalPicture(int index);
    void DarkenStatusArea();

    int menuMode_ = kMain;
    int highlighted_ = -1;
    bool clickBusy_ = false;
    std::array<std::string, kItems> captions_{};
};

// The welcome text shown once on the first run.
std::string FirstRunWelcomeText();

} // namespace vx::screens

namespace vx {
VX_DECLARE_SERVICE(screens::CharacterRoster);
} // namespace vx
