// What the character and party rules ask of other parts of the program: the windows that
// show the party and rules that live elsewhere, one slot each (the message log, the box and
// the server link are the foundation's). The wiring installs each owner's implementation.
// Until then a display call does nothing (no window is open) and a call whose result or
// effect the rules depend on raises a run-time error, so it fails visibly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/character_record.hpp"
#include "client/rules/users_link.hpp"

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

// The windows that show the party (main window, city screens, choice dialog).
class PartyScreens {
  public:
    virtual ~PartyScreens() = default;
    virtual bool InPlay() { return false; }
    virtual void RefreshBankScreen() {} // frmCityBank.UpdateCharData "UPDATE" when loaded
    virtual void UpdatePartyList() {}   // frmMain.modUpdatePartyList
    virtual void UpdatePartyInfo() {}   // frmMain.modUpdatePartyInfo
    virtual void RefreshStats(bool /*force*/, int /*part*/) {} // qvcharStats
    virtual void FocusActiveScreen() {}
    virtual void RefreshChoiceDialog() {}          // frmInteract.UpdateCharData "UPDATE" when loaded
    virtual void SwitchCharacter(int /*index*/) {} // qvmulSwitchChar

    // What the item, companion and party rules redraw. Each does nothing until the
    // window's owner installs it, and acts only on windows that are loaded.
    // Main window item pane and quick-use buffers.
    virtual void ShowItem(int /*index*/, int /*slot*/) {} // qvcharShowItem on the main window
    virtual void ShowAllItems() {}
    virtual void ShowBuffer(int /*buffer*/) {} // mdcharShowBuffer
    virtual void UpdateBuffers() {}
    virtual int SelectedItem() { return -1; }
    virtual void ClearSelectedItem() {} // SelectedItem = -1, lblSelectedItem empty
    // Main window spell pane and stat pages.
    virtual void LoadSpellClasses(int /*index*/) {} // modLoadSpellClasses
    virtual void ShowSpellClasses(int /*top*/) {}   // modShowSpellClasses
    virtual void SelectSpellClass(int /*index*/) {} // imgSpellClass_Click
    virtual void ClearSelectedSpell() {}            // lblSelectedSpell empty
    virtual void RepaintStatPage(int /*page*/) {}   // picStatPane(page).Refresh
    // The mouse pointer (11 hourglass, 0 default).
    virtual void SetMousePointer(int /*pointer*/) {}
    // Companion portraits of the shown character and the carry line.
    virtual void ShowCompanionPortrait(int /*slot*/, const CompanionPortrait& /*portrait*/) {}
    virtual void SetCarryLine(const std::string& /*text*/) {} // lblCarryInfo
    virtual void RefreshCarryLine() {}                        // RefreshControl of its area
    // City screens: the city window made current, then each loaded screen refreshed.
    virtual void MakeCityCurrent() {} // SetCurrentForm frmCityMain
    virtual void RefreshItemStore() {}
    virtual void RefreshCompanionStore() {}
    virtual void RefreshMorgue() {}
    virtual void RefreshGuildHall() {}
    virtual void ClearItemStoreSelection() {} // frmCityStore.SelectedCharacterSlot = -1
    // The main window's chosen inventory or companion slot, followed by a loaded store.
    virtual void SelectItemStoreSlot(int /*slot*/) {}      // frmCityStore.SelectedCharacterSlot
    virtual void SelectCompanionStoreSlot(int /*slot*/) {} // frmCityConfinement.SelectedCharacterSlot
    // Bank window: one slot, the visible slots, the gold display.
    virtual void ShowBankItem(int /*bankSlot*/) {}
    virtual void UpdateBankItems() {}
    virtual void RefreshBankGold() {} // frmCityBank.UpdateCharData "GOLD"
    // The bank window's first shown slot (frmCityBank.TopItemIndex), which a bank item's
    // picture index is counted from. Not available until the bank window installs it.
    virtual int BankTopItemIndex();
    // The "No more room!" dialog (frmItemInteract.GetDestinationSlot): an inventory slot
    // freed for the item, a bank destination code -(b + 2), or -1 when the player gives up.
    // Not available until the dialog is installed.
    virtual int GetDestinationSlot(int index, const std::string& itemName);
    // The dungeon window when a member dies or comes back; each acts only when loaded.
    virtual void ClearDungeonTexts() {} // text areas 0 to 3 emptied, breathing bar hidden at 100
    virtual void ClearDungeonText(int /*area*/) {}
    virtual bool ChoiceDialogLoaded() { return false; } // frmInteract
    virtual void HideChoiceDialog() {}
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
    // ShowDungeonMessage: a line of the dungeon window's messages.
    virtual void ShowDungeonMessage(const std::string& /*text*/) {}
    // InteractPrompt: the choice dialog's answer for the tag ("-1" cancelled); by default
    // the game's own prompt.
    virtual std::string InteractPrompt(const std::string& title, const std::string& question,
                                       const std::string& defaultAnswer, const std::string& tag);
    // frmMain.modEnableSelection: the main window waits for an item to be picked for the
    // spell of selection kind `kind` (1 identify, 2 uncurse) at power `level`. Not available
    // until the main window installs it.
    virtual void modEnableSelection(int kind, int level);
    // The call tag of the stat pane (lblCall); its first character is "4" while companion
    // details are shown.
    virtual std::string StatPaneCallTag() { return {}; }
    // qvcharSetInfo: the six numbers become the call tag, which the misc pane describes.
    virtual void qvcharSetInfo(const std::array<std::int16_t, 6>& /*numbers*/) {}
    // frmCitySeer.modLocateItem and modLocateMonster: ask for a name and report where it is
    // found; true when the search ran. Not available until the Seer's window installs them.
    virtual bool modLocateItem(int character, int spell, int spellLevel);
    virtual bool modLocateMonster(int character, int spell, int spellLevel);
    // The main window's spell list redrawn from its current top entry (frmMain.modShowSpells).
    virtual void ShowSpellsFromTop() {}
};

// The character rules as the folders above them reach them: attack and defence,
// experience, specials, items, carrying, monsters in the area, guild log and settings.
// Each raises "not available" until the wiring installs the game's rules.
class RuleHooks {
  public:
    virtual ~RuleHooks() = default;
    virtual void qvcharSetAD(int index, int mode);
    virtual std::int32_t ExperienceForNextLevel(int index); // still needed in the current guild
    virtual void qvcharGetSpecial(int index);
    virtual int qvcharAddItem(int index, int tableRow); // returns the slot, -1 none
    virtual void qvcharEquipItem(int index, int slot);
    virtual void DropCarried(int index);
    virtual void qvcharGetCarry(int upperBound);
    virtual int monNumMonsters(); // living monsters in the leader's group
    virtual void qvcharWriteGuildLogEntry(int index, int guild, const std::string& text);
    virtual void SetRegValue(const std::string& name, const std::string& value);
    // Using an item (qvcharUseItem): true when it was used.
    virtual bool qvcharUseItem(int index, int slot);
    // The monsters' attack outside a combat round (qvmulMonsterAttack): mode 1 on entering
    // their area, mode 2 as the party leaves it.
    virtual void qvmulMonsterAttack(int group, int mode);
};

// What the character rules ask of the spell rules. Each raises "not available" until the
// wiring installs the spell rules.
class SpellRuleServices {
  public:
    virtual ~SpellRuleServices() = default;
    // Spells: whether the member may cast the spell row now (a refusal is written unless
    // `quiet`); casting it from an item at the item's level (no points, no check); and its
    // kind (0 combat, 1 other, 2 healing).
    virtual bool qvcharCheckCast(int member, int spellRow, bool quiet);
    virtual bool qvcharCastSpell(int member, int spellRow, int spellLevel, int cellGroup);
    // A spell the caster knows (not an item's) at its own level: the member's ordered combat
    // spell (`caster` -1) or the choice of its companion in slot `caster`.
    virtual bool qvcharCastKnownSpell(int member, int spellRow, int cellGroup, int caster);
    virtual int qvcharSpellKind(int spellRow);
    // The pending item spell (1 Identify, 2 Uncurse) at `power` on the active character's
    // picked inventory slot: true when selection mode ends (qvcharSpellOnItem).
    virtual bool qvcharSpellOnItem(int selectionType, int slot, int power);
    // qvcharCheckCast for a spell that an item holds (its item flag set); by default the
    // plain check, until the spell rules tell the two apart.
    virtual bool qvcharCheckCastItem(int member, int spellRow, bool quiet) {
        return qvcharCheckCast(member, spellRow, quiet);
    }
};

VX_DECLARE_SERVICE(PartyScreens);
VX_DECLARE_SERVICE(RuleHooks);
VX_DECLARE_SERVICE(SpellRuleServices);

// Access for the rules. The message log and the game's box are the foundation's
// (MessageLog(), qvMessageBox); these name them as the rules call them.
void LogMessage(const std::string& text, int colour = -1);
int AskMessageBox(const std::string& text, int style, const std::string& title);
// The windows that show the party; the default shows nothing (no window is open).
PartyScreens& Screens();
inline RuleHooks& Hooks() {
    return Service<RuleHooks>();
}
inline SpellRuleServices& SpellRules() {
    return Service<SpellRuleServices>();
}

} // namespace vx
