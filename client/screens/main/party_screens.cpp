/*
 * Passes the rules' requests on to the part of the client that answers them: the form itself, its
 * portrait, item, spell and companion panes, the message log, the in-game flag or the platform
 * screen. The object keeps no state beyond two references, so the form and the log must outlive
 * it. Answers such as the selected item are read from the panes at the moment of the call.
 */
#include "client/screens/main/party_screens.hpp"

#include "client/foundation/program_flags.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/item_identification.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/quick_buffers.hpp"
#include "platform/forms/form.hpp"

namespace vx::screens {

bool MainWindowScreens::InPlay() {
    return Flags().InGame;
}

void MainWindowScreens::UpdatePartyList() {
    form_.Panes().portraits.modUpdatePartyList();
}

void MainWindowScreens::UpdatePartyInfo() {
    form_.Panes().portraits.modUpdatePartyInfo();
}

void MainWindowScreens::RefreshStats(bool force, int part) {
    form_.qvcharStats(force, part);
}

void MainWindowScreens::FocusActiveScreen() {
    // The namespace prefix reaches the free function; without it the name would find this method,
    // which would call itself without end.
    vx::FocusActiveScreen();
}

void MainWindowScreens::RepaintStatPage(int page) {
    // A page number with no element in the control array is skipped instead of being indexed.
    if (form_.picStatPane.Exists(page)) form_.picStatPane[page].Refresh();
}

void MainWindowScreens::SetMousePointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

void MainWindowScreens::ShowDungeonMessage(const std::string& text) {
    log_.ShowDungeonMessage(text);
}

std::string MainWindowScreens::StatPaneCallTag() {
    return form_.lblCall.Tag();
}

void MainWindowScreens::qvcharSetInfo(const std::array<std::int16_t, 6>& numbers) {
    form_.qvcharSetInfo(numbers);
}

void MainWindowScreens::ShowItem(int index, int slot) {
    form_.ShowItem(index, slot);
}

void MainWindowScreens::ShowAllItems() {
    form_.Panes().items.ShowAllItems();
}

void MainWindowScreens::ShowBuffer(int buffer) {
    form_.Panes().items.ShowBuffer(buffer);
}

void MainWindowScreens::UpdateBuffers() {
    form_.Panes().items.UpdateBuffers();
}

int MainWindowScreens::SelectedItem() {
    return form_.Panes().items.SelectedItem();
}

void MainWindowScreens::ClearSelectedItem() {
    auto& items = form_.Panes().items;
    // -1 stands for no selection; the popup's item menu does nothing for a slot below 0.
    items.SetSelectedItem(-1);
}

void MainWindowScreens::modEnableSelection(int kind, int level) {
    form_.Panes().items.modEnableSelection(kind, level);
}

void MainWindowScreens::LoadSpellClasses(int index) {
    form_.Panes().spells.modLoadSpellClasses(index);
}

void MainWindowScreens::ShowSpellClasses(int top) {
    // The pane takes its start by reference and corrects it, but here that changes just this
    // method's copy, so the caller does not learn the corrected value.
    form_.Panes().spells.modShowSpellClasses(top);
}

void MainWindowScreens::SelectSpellClass(int index) {
    // Runs the icon's own click handler, so index is an icon position, not a class number. The
    // spell book is rebuilt and the chosen spell dropped.
    form_.Panes().spells.imgSpellClass_Click(index);
}

void MainWindowScreens::ShowSpellsFromTop() {
    auto& spells = form_.Panes().spells;
    // Redraws from the pane's current first spell, which keeps the scroll position.
    spells.modShowSpells(spells.TopSpellIndex());
}

void MainWindowScreens::ClearSelectedSpell() {
    // Blanks the text of the line and leaves the pane's chosen spell as it was.
    form_.Panes().spells.lblSelectedSpell.SetCaption("");
}

void MainWindowScreens::SwitchCharacter(int index) {
    qvmulSwitchChar(index);
}

void MainWindowScreens::ShowCompanionPortrait(int slot, const CompanionPortrait& portrait) {
    form_.Panes().companions.ShowCompanionPortrait(slot, portrait);
}

void MainWindowScreens::SetCarryLine(const std::string& text) {
    form_.Panes().companions.lblCarryInfo.SetCaption(text);
}

void MainWindowScreens::RefreshCarryLine() {
    form_.Panes().companions.RefreshCarryLine();
}

} // namespace vx::screens
