// frmEditChar, the authoring character editor: changes the active character and the world
// while playing (experience, gold, items, companions, attributes, quest, raising, teleport,
// outfit, automap, inventory, guild spells, two monster-generation switches) and lists the
// known users. It refuses to open, and every command refuses, while connected to a server:
// the server keeps the authoritative state there.
#pragma once

#include "platform/forms/forms.hpp"

#include <array>
#include <string>

namespace vx::screens {

class FrmEditChar : public forms::Form {
  public:
    FrmEditChar();

    enum Command {
        kExit = 0,
        kResetQuest = 1,
        kMaxStats = 2,
        kAddExperience = 3,
        kAddGold = 4,
        kAddItem = 5,
        kAddCompanion = 6,
        kRaise = 7,
        kTeleport = 8,
        kAutoOutfit = 9,
        kMapAll = 10,
        kClearInventory = 11,
        kGiveSpells = 12,
    };
    static constexpr int kCommands = 13;

    forms::Frame frmExperience{*this, "frmFrame", 0};
    forms::Frame frmGold{*this, "frmFrame", 1};
    forms::Frame frmItem{*this, "frmFrame", 2};
    forms::Frame frmCompanion{*this, "frmFrame", 3};
    forms::TextBox txtExperience{frmExperience, "txtText", 0};
    forms::TextBox txtGold{frmGold, "txtText", 1};
    forms::ComboBox cmbItem{frmItem, "cmbCombo", 0};
    forms::ComboBox cmbCompanion{frmCompanion, "cmbCombo", 1};
    forms::CommandButton cmdAddExperience{frmExperience, "cmdCommand", kAddExperience};
    forms::CommandButton cmdAddGold{frmGold, "cmdCommand", kAddGold};
    forms::CommandButton cmdAddItem{frmItem, "cmdCommand", kAddItem};
    forms::CommandButton cmdAddCompanion{frmCompanion, "cmdCommand", kAddCompanion};
    forms::CommandButton cmdExit{*this, "cmdCommand", kExit};
    forms::CommandButton cmdResetQuest{*this, "cmdCommand", kResetQuest};
    forms::CommandButton cmdMaxStats{*this, "cmdCommand", kMaxStats};
    forms::CommandButton cmdRaise{*this, "cmdCommand", kRaise};
    forms::CommandButton cmdTeleport{*this, "cmdCommand", kTeleport};
    forms::CommandButton cmdAutoOutfit{*this, "cmdCommand", kAutoOutfit};
    forms::CommandButton cmdMapAll{*this, "cmdCommand", kMapAll};
    forms::CommandButton cmdClearInventory{*this, "cmdCommand", kClearInventory};
    forms::CommandButton cmdGiveSpells{*this, "cmdCommand", kGiveSpells};
    forms::CheckBox chkRegenerate{*this, "chkCheck", 0};
    forms::CheckBox chkNoGeneration{*this, "chkCheck", 1};
    forms::ListBox lstCharInfo{*this, "lstCharInfo"};
    forms::Label lblFreeFile{*this, "lblFreeFile"};

    // Command button `index` (0..12) by its number.
    forms::CommandButton& cmdCommand(int index);
    // One line per known user; -1, or 0 after an error.
    int modFillInCharInfo();
    // The click of command `index`; refused while connected (but Exit, which changes nothing).
    void CommandClick(int index);
    // The click of check box `index` (0 regenerate every room, 1 no monster generation).
    void CheckClick(int index);

  private:
    void FormLoad();
    void RunCommand(int index);
    void AddItem();
    void AddCompanion();
    void Raise();
    void Teleport();
    void MapAll();
    void ClearInventory();
    void GiveSpells();
    void AddItemToSlot(int kind, int slot, int idLevel);
    void AutoOutfit();

    std::array<forms::CommandButton*, kCommands> commands_{};
    bool restoring_ = false;
};

// True while the editor is not allowed: connected to a game server.
bool CharacterEditorRefused();
// Opens the editor centred over the game area, without waiting; refused (with a message)
// while connected. The window lives until Exit closes it or the dungeon is left.
void ShowCharacterEditor();
// The editor's window (loaded or not).
FrmEditChar& CharacterEditor();

} // namespace vx::screens
