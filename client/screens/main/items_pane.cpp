/*
 * Builds the item grid and the buffer grid on two panes of the main window, redraws them, and
 * keeps the selected slot and companion. The constructor calls Build, which places the pictures,
 * frames and selection lines and attaches the mouse handlers last. After that, slots are drawn for
 * the party's active character by qvcharShowItem, which is handed this pane as its grid. A
 * selection is stored first, then shown, then offered to a pending spell and to the shop screens.
 * Picture indices count from topItemIndex_, so they must be converted before they reach the
 * inventory.
 */
#include "client/screens/main/items_pane.hpp"

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {
namespace {

constexpr int kHourglass = 11;
constexpr int kItemsPane = 2, kBuffersPane = 4;

// The grid of two rows of five pictures of both panes, on a frame with a well for each, so
// the empty slots of a new character show (placed in the pane first, it lies under them).
void PlaceGrid(forms::ControlArray<forms::Image>& pictures, forms::Image& wells, forms::PictureBox& pane,
               const std::string& tag) {
    wells.SetContainer(pane);
    std::vector<const forms::Control*> slots;
    for (int i = 0; i < kItemPictures; ++i) {
        auto& picture = pictures.Add(i);
        picture.SetContainer(pane);
        picture.SetStretch(true);
        // Five pictures make a row: index 7 is column 2 of row 1, so it sits at 34 + 2 * 66 = 166
        // across and 6 + 62 = 68 down. A step of 66 with a width of 56 leaves a gap of 10 between
        // neighbours.
        picture.Move(PanePx(34 + (i % 5) * 66), PanePx(6 + (i / 5) * 62), PanePx(56), PanePx(56));
        picture.SetTag(tag);
        slots.push_back(&picture);
    }
    // The frame comes last because it needs the list of placed pictures to put a well under each
    // one.
    ShowListFrame(wells, PanePx(28), PanePx(2), PanePx(332), PanePx(126), slots);
}

void PlaceSelectionLine(forms::Label& label, forms::PictureBox& pane) {
    PlacePaneLabel(pane, label, 4, 134, 384, 32);
    label.SetForeColor(forms::Rgb(255, 255, 0));
    label.SetFontBold(true);
    label.SetAlignment(forms::vbCenter);
    label.SetWordWrap(true);
}

} // namespace

ItemsPane::ItemsPane(FrmMain& form)
    : imgItemWells(form, "imgItemWells"), imgItem(form, "imgItem"), imgItemScroll(form, "imgItemScroll"),
      lblSelectedItem(form, "lblSelectedItem"), imgBufferWells(form, "imgBufferWells"),
      imgBuffer(form, "imgBuffer"), lblSelectedBuffer(form, "lblSelectedBuffer"), form_(form) {
    // Build places controls into the form's item panes 2 and 4, so the form must have made those
    // panes before it constructs this object.
    Build();
}

void ItemsPane::Build() {
    auto& items = form_.picItemPane[kItemsPane];
    PlaceGrid(imgItem, imgItemWells, items, "ITEM");
    for (int i = 0; i < 2; ++i) {
        auto& arrow = imgItemScroll.Add(i);
        arrow.SetContainer(items);
        arrow.SetStretch(true);
        // The pictures span 34 to 354 across, so arrows 20 wide at 6 and at 366 stand clear of
        // them on either side.
        arrow.Move(PanePx(i == 0 ? 6 : 366), PanePx(50), PanePx(20), PanePx(30));
        arrow.SetPicture(CommandButtonPicture(20, 30, false, i == 0 ? "<" : ">"));
    }
    PlaceSelectionLine(lblSelectedItem, items);
    auto& buffers = form_.picItemPane[kBuffersPane];
    PlaceGrid(imgBuffer, imgBufferWells, buffers, "BUFFER");
    PlaceSelectionLine(lblSelectedBuffer, buffers);
    AttachMouse();
}

void ItemsPane::ShowAllItems() {
    form_.SetMousePointer(kHourglass);
    // The pointer comes back however the drawing ends, also when an error escapes it.
    struct PointerBack {
        FrmMain& form;
        ~PointerBack() { form.SetMousePointer(0); }
    } pointerBack{form_};
    if (form_.ActiveItemFrame() == kItemsPane) {
        // Drawing brings the pane up to date, so the mark that the other branch leaves on the
        // button is cleared here.
        form_.imgItemSelection[kItemsPane].SetTag("");
        const int active = Party().ActiveCharacter;
        // This runs over the whole picture cache, not just the visible page as UpdateItems does,
        // so slots scrolled out of view are redrawn too.
        for (int slot = 0; slot < kItemPictureCache; ++slot)
            qvcharShowItem(active, *this, slot);
    } else {
        form_.imgItemSelection[kItemsPane].SetTag(kItemsChangedTag);
    }
}

bool ItemsPane::UpdateItems() {
    try {
        const int active = Party().ActiveCharacter;
        // With topItemIndex_ 10 and ten visible pictures, slots 10 to 19 are drawn.
        for (int slot = topItemIndex_; slot < topItemIndex_ + numItemsVisible_; ++slot)
            qvcharShowItem(active, *this, slot);
        form_.picItemPane[kItemsPane].Refresh();
    } catch (const std::exception& error) {
        // An error ends the drawing and is reported, yet the method still answers true, so callers
        // can't tell failure from the result.
        ReportRuntimeError(AsRuntimeError(error), "frmMain", "UpdateItems");
    }
    return true;
}

bool ItemsPane::UpdateBuffers() {
    for (int buffer = 0; buffer < kBufferCount; ++buffer)
        ShowBuffer(buffer);
    return true;
}

void ItemsPane::SetSelectedItem(int slot) {
    RetryOrReportWith(
        "frmMain:SelectedItem(Let)",
        [](const vb::RuntimeError& err) {
            // This handler's report has always been spelt so.
            ReportError("Error '" + err.description() + "' occured in (" + ProgramTitle() +
                        ")frmMain:SelectedItem(Let)!");
        },
        [&] { ApplySelection(slot); });
}

void ItemsPane::ApplySelection(int slot) {
    // Stored before anything else runs, because the spell and the shop calls below read
    // selectedItem_ and not the parameter.
    selectedItem_ = slot;
    qvcharSelectItem(Party().ActiveCharacter, *this, slot);
    // -1 means no slot: the selection is still stored and passed on for display, but a pending
    // spell stays pending and the shop is not told.
    if (slot == -1) return;
    // An item spell that finds nothing to do stays pending for the next pick.
    if (selectionType_ != 0 && SpellRules().qvcharSpellOnItem(selectionType_, selectedItem_, selectLevel_))
        modDisableSelection();
    ShopScreens().SelectItemStoreSlot(selectedItem_);
}

void ItemsPane::SetSelectedCompanion(int slot) {
    RetryOrReportWith(
        "frmMain:SelectedComp(Let)",
        [](const vb::RuntimeError& err) {
            // This handler's report has always been spelt so.
            ReportError("Error '" + err.description() + "' occured in (" + ProgramTitle() +
                        ")frmMain:SelectedComp(Let)!");
        },
        [&] {
            selectedCompanion_ = slot;
            ShopScreens().SelectCompanionStoreSlot(slot);
        });
}

void ItemsPane::modEnableSelection(int type, int level) {
    // Type 0 means that no pick is pending, so only a non-zero type arms the mode that
    // ApplySelection checks.
    selectionType_ = type;
    selectLevel_ = level;
}

void ItemsPane::GrabItemFromBank(int bankSlot, int dest) {
    try {
        const int active = Party().ActiveCharacter;
        auto& c = Party().Member(active);
        // The drop names a picture, not a slot: picture 3 with topItemIndex_ 10 is inventory slot
        // 13.
        const int slot = dest + topItemIndex_;
        if (slot < 0 || slot >= static_cast<int>(c.Inventory.size())) vb::Raise(vb::ErrSubscript);
        // This is a reference into the inventory, so after the swap below it reads the item now in
        // the slot. It stays valid only while the vector is not reallocated.
        auto& entry = c.Inventory[static_cast<std::size_t>(slot)];
        // Tested before the swap, so that an equipped item never leaves the character this way.
        if (entry.Equipped == 1) {
            LogMessage("Source item on character is Equipped!");
            return;
        }
        // Bank slots are passed as negative numbers, shifted by one so that bank slot 0 differs
        // from inventory slot 0: bank slot 0 becomes -1 and bank slot 4 becomes -5.
        qvcharSwapItems(active, slot, -(bankSlot + 1));
        if (entry.IDLevel != 0 && entry.TableIndex >= 0) {
            const std::int16_t level = qvcharItemIDLevel(active, entry.TableIndex);
            // The stored level can only go down here: an item at level 3 handled by a character
            // who reaches 1 becomes 1, while one at level 1 is left alone when the character
            // reaches 3.
            if (level < entry.IDLevel) {
                entry.IDLevel = level;
                LogMessage("You have re-identified the retrieved item as: " +
                           qvcharGetItemName(entry.TableIndex, level, entry.Alignment, entry.Charges));
                Service<WorldRecordsLink>().RecordItemInLibrary(active, entry.TableIndex, level, -1, false);
            }
        }
        // The swap changed both sides, so the inventory slot and the bank slot are both redrawn.
        qvcharShowItem(active, *this, slot);
        ShopScreens().ShowBankItem(bankSlot);
        ShopScreens().RefreshBankScreen();
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "frmMain", "GrabItemFromBank");
    }
}

} // namespace vx::screens
