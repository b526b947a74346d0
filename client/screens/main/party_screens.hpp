// The client's PartyPanes: what the rules redraw and ask of the main window's panes, answered
// by those panes and the message log.
#pragma once

#include "client/rules/party_windows.hpp"

namespace vx::screens {

class FrmMain;
class GameMessageLog;

class MainWindowScreens : public PartyPanes {
  public:
    MainWindowScreens(FrmMain& form, GameMessageLog& log) : form_(form), log_(log) {}

    bool InPlay() override;
    // The portrait row: rebuilt after the party changed, or refreshed.
    void UpdatePartyList() override;
    void UpdatePartyInfo() override;
    void RefreshStats(bool force, int part) override;
    void FocusActiveScreen() override;
    void RepaintStatPage(int page) override;
    void SetMousePointer(int pointer) override;
    void ShowDungeonMessage(const std::string& text) override;
    std::string StatPaneCallTag() override;
    void qvcharSetInfo(const std::array<std::int16_t, 6>& numbers) override;
    // qvmulSwitchChar: the member becomes the active and shown one and every pane is redrawn
    // for it (play's start fills the spell classes through it).
    void SwitchCharacter(int index) override;
    // The companion pictures and the carry line beside them.
    void ShowCompanionPortrait(int slot, const CompanionPortrait& portrait) override;
    void SetCarryLine(const std::string& text) override;
    void RefreshCarryLine() override;

    // Items pane and quick-use buffers.
    void ShowItem(int index, int slot) override;
    void ShowAllItems() override;
    void ShowBuffer(int buffer) override;
    void UpdateBuffers() override;
    int SelectedItem() override;
    void ClearSelectedItem() override;
    void modEnableSelection(int kind, int level) override;

    // Spells pane.
    void LoadSpellClasses(int index) override;
    void ShowSpellClasses(int top) override;
    void SelectSpellClass(int index) override;
    void ShowSpellsFromTop() override;
    void ClearSelectedSpell() override;

  private:
    FrmMain& form_;
    GameMessageLog& log_;
};

} // namespace vx::screens
