// The windows that show the party, as the rules and the folders above them reach them: one
// slot per window family, each answered by the family that owns the windows and installed by
// the wiring. Until then a display call does nothing (no window is open) and a call whose
// result the rules depend on raises "not available", so it fails visibly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// One companion portrait as the main window (and the dungeon window in full-maze mode) shows it.
struct CompanionPortrait {
    bool present = false; // false: picture cleared, portrait and hit bar hidden, Tag "INVIS"
    std::int16_t monsterType = -1;
    std::string toolTip;
    std::int16_t hits = 0;
    std::int16_t maxHits = 0;
};
// The hit bar width: its full width (the bar's Tag) x hits / maximum hits.
int CompanionHitBarWidth(int fullWidth, int hits, int maxHits);

// The main window's panes: the party's portraits, the stat pages, the items and spells panes,
// the companions and the carry line, the mouse pointer and the dungeon messages.
class PartyPanes {
  public:
    virtual ~PartyPanes() = default;
    // Whether a game is being played (the game's "in game" flag once the main window is up).
    virtual bool InPlay() { return false; }
    virtual void UpdatePartyList() {}                          // frmMain.modUpdatePartyList
    virtual void UpdatePartyInfo() {}                          // frmMain.modUpdatePartyInfo
    virtual void RefreshStats(bool /*force*/, int /*part*/) {} // qvcharStats
    virtual void FocusActiveScreen() {}
    virtual void SwitchCharacter(int /*index*/) {} // qvmulSwitchChar

    // Items pane and quick-use buffers.
    virtual void ShowItem(int /*index*/, int /*slot*/) {} // qvcharShowItem on the main window
    virtual void ShowAllItems() {}
    virtual void ShowBuffer(int /*buffer*/) {} // mdcharShowBuffer
    virtual void UpdateBuffers() {}
    virtual int SelectedItem() { return -1; }
    virtual void ClearSelectedItem() {} // SelectedItem = -1, lblSelectedItem empty
    // frmMain.modEnableSelection: the main window waits for an item to be picked for the
    // spell of selection kind `kind` (1 identify, 2 uncurse) at power `level`.
    virtual void modEnableSelection(int kind, int level);

    // Spells pane and stat pages.
    virtual void LoadSpellClasses(int /*index*/) {} // modLoadSpellClasses
    virtual void ShowSpellClasses(int /*top*/) {}   // modShowSpellClasses
    virtual void SelectSpellClass(int /*index*/) {} // imgSpellClass_Click
    virtual void ClearSelectedSpell() {}            // lblSelectedSpell empty
    // The spell list redrawn from its current top entry (frmMain.modShowSpells).
    virtual void ShowSpellsFromTop() {}
    virtual void RepaintStatPage(int /*page*/) {} // picStatPane(page).Refresh
    // The call tag of the stat pane (lblCall); its first character is "4" while companion
    // details are shown.
    virtual std::string StatPaneCallTag() { return {}; }
    // qvcharSetInfo: the six numbers become the call tag, which the misc pane describes.
    virtual void qvcharSetInfo(const std::array<std::int16_t, 6>& /*numbers*/) {}

    // The mouse pointer (11 hourglass, 0 default).
    virtual void SetMousePointer(int /*pointer*/) {}
    // Companion portraits of the shown character and the carry line.
    virtual void ShowCompanionPortrait(int /*slot*/, const CompanionPortrait& /*portrait*/) {}
    virtual void SetCarryLine(const std::string& /*text*/) {} // lblCarryInfo
    virtual void RefreshCarryLine() {}                        // RefreshControl of its area
    // ShowDungeonMessage: a line of the dungeon window's messages.
    virtual void ShowDungeonMessage(const std::string& /*text*/) {}
};

// The dungeon window when a member dies or comes back; each acts only when it is loaded.
class DungeonPlayScreen {
  public:
    virtual ~DungeonPlayScreen() = default;
    virtual void ClearDungeonTexts() {} // text areas 0 to 3 emptied, breathing bar hidden at 100
    virtual void ClearDungeonText(int /*area*/) {}
    // The dead screen: both character panes shown and laid out, maze view hidden, picture
    // 134 masked by 112, combat and ability timers stopped, trap picture hidden.
    virtual void ShowDeadScreen() {}
    virtual void ShowDeadLabel(const std::string& /*caption*/) {}
    virtual void SetWaitButtonPicture(int /*picture*/) {}
    virtual void ShowWaitButton(bool /*visible*/) {}
    virtual void RefreshDungeon() {}
    // frmDungeonMain.DeactivateDungeon, then frmCityMain.ActivateCity True.
    virtual void ReturnToCity() {}
    // Maze view shown, dead label and wait button hidden, window refreshed, the combat,
    // ailment and ability timers enabled.
    virtual void ResumeDungeon() {}
};

// The city hub and the shops that show the party: each loaded screen refreshed.
class CityShopScreens {
  public:
    virtual ~CityShopScreens() = default;
    virtual void MakeCityCurrent() {} // SetCurrentForm frmCityMain
    virtual void RefreshItemStore() {}
    virtual void RefreshCompanionStore() {}
    virtual void RefreshMorgue() {}
    virtual void ClearItemStoreSelection() {} // frmCityStore.SelectedCharacterSlot = -1
    // The main window's chosen inventory or companion slot, followed by a loaded store.
    virtual void SelectItemStoreSlot(int /*slot*/) {}      // frmCityStore.SelectedCharacterSlot
    virtual void SelectCompanionStoreSlot(int /*slot*/) {} // frmCityConfinement.SelectedCharacterSlot
    // Bank window: the whole screen, one slot, the visible slots, the gold display.
    virtual void RefreshBankScreen() {} // frmCityBank.UpdateCharData "UPDATE" when loaded
    virtual void ShowBankItem(int /*bankSlot*/) {}
    virtual void UpdateBankItems() {}
    virtual void RefreshBankGold() {} // frmCityBank.UpdateCharData "GOLD"
    // The bank window's first shown slot (frmCityBank.TopItemIndex), which a bank item's
    // picture index is counted from.
    virtual int BankTopItemIndex();
};

// The guild hall, refreshed for the active character while it is loaded.
class GuildHallScreen {
  public:
    virtual ~GuildHallScreen() = default;
    virtual void RefreshGuildHall() {}
};

// The choice dialogs of play: the target dialog (frmInteract), its prompt and "No more room!".
class ChoiceDialogs {
  public:
    virtual ~ChoiceDialogs() = default;
    virtual void RefreshChoiceDialog() {} // frmInteract.UpdateCharData "UPDATE" when loaded
    virtual bool ChoiceDialogLoaded() { return false; }
    virtual void HideChoiceDialog() {}
    // InteractPrompt: the choice dialog's answer for the tag ("-1" cancelled).
    virtual std::string InteractPrompt(const std::string& title, const std::string& question,
                                       const std::string& defaultAnswer, const std::string& tag);
    // frmItemInteract.GetDestinationSlot: an inventory slot freed for the item, a bank
    // destination code -(b + 2), or -1 when the player gives up.
    virtual int GetDestinationSlot(int index, const std::string& itemName);
};

// The Seer's locating (frmCitySeer.modLocateItem and modLocateMonster) as a spell casts it:
// ask for a name and report where it is found; true when the search ran.
class SeerLocating {
  public:
    virtual ~SeerLocating() = default;
    virtual bool modLocateItem(int character, int spell, int spellLevel);
    virtual bool modLocateMonster(int character, int spell, int spellLevel);
};

VX_DECLARE_SERVICE(PartyPanes);
VX_DECLARE_SERVICE(DungeonPlayScreen);
VX_DECLARE_SERVICE(CityShopScreens);
VX_DECLARE_SERVICE(GuildHallScreen);
VX_DECLARE_SERVICE(ChoiceDialogs);
VX_DECLARE_SERVICE(SeerLocating);

inline PartyPanes& MainPanes() {
    return Service<PartyPanes>();
}
inline DungeonPlayScreen& DungeonPlay() {
    return Service<DungeonPlayScreen>();
}
inline CityShopScreens& ShopScreens() {
    return Service<CityShopScreens>();
}
inline GuildHallScreen& GuildHall() {
    return Service<GuildHallScreen>();
}
inline ChoiceDialogs& Dialogs() {
    return Service<ChoiceDialogs>();
}

} // namespace vx
