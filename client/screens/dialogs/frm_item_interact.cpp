/*
 * Finds a slot for a new item and, when no inventory slot is free, lets the player decide what
 * gives way. GetDestinationSlot answers at once if a slot is empty; otherwise it rebuilds the
 * offer, shows the form modeless and pumps events until the form is hidden. The handlers running
 * meanwhile only record the choice in chosenSlot_ and chosenCommand_, and hiding the form is what
 * ends the wait. The choice is carried out after the wait, so a click by itself never changes the
 * inventory.
 */
#include "client/screens/dialogs/frm_item_interact.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::screens {
namespace {

// Bounds the scans of both Inventory and BankItems, so neither may have fewer entries.
constexpr int kSlots = 40;
constexpr int kBackground = 2000;
constexpr int kClickSound = 103;
constexpr int kHoverSound = 132;
// Picture of button i in state 0; state 1 is the next picture.
constexpr int kButtonPictures[] = {2001, 2003, 2005};

struct Place {
    float left, top, width, height;
};
// Indexed by Command, as kButtonPictures is. On the form, discard is the top button, bank the
// middle one and keep the lowest.
constexpr Place kButtons[] = {{2565, 3930, 1620, 270}, {1785, 3375, 3180, 300}, {2220, 3675, 2205, 255}};

} // namespace

FrmItemInteract::FrmItemInteract() : forms::Form("frmItemInteract") {
    SetCaption("No more room!");
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 6750, 5250);
    lblItem.Move(1260, 1725, 4125, 240);
    lblItem.SetAlignment(forms::vbCenter);
    lblItem.SetBackStyle(0);
    lblItem.SetForeColor(forms::vbWhite);
    RTVItems.Move(1260, 2085, 4125, 1260);
    RTVItems.SetForeColor(forms::vbYellow);
    RTVItems.SetBackColor(forms::Rgb(40, 32, 24));
    for (int i = 0; i < 3; ++i) {
        auto& button = imgCommand.Add(i);
        button.Move(kButtons[i].left, kButtons[i].top, kButtons[i].width, kButtons[i].height);
        button.SetStretch(true);
    }
    // A row number is not a slot number, because FillList skips entries; the slot is read from the
    // row's item data. Without a selected row the choice becomes -1, which CommandClick refuses to
    // discard.
    RTVItems.OnClick = [this] {
        const int index = RTVItems.ListIndex();
        chosenSlot_ = index >= 0 ? RTVItems.ItemData(index) : -1;
    };
    RTVItems.OnMouseMove = [this](int, int, float, float) { modProcessMouseMove(RTVItems); };
    // Moves over the form and the list are handled too, since they are what takes the highlight
    // off a button the pointer has left.
    OnMouseMove = [this](int, int, float, float) { modProcessMouseMove(*this); };
    imgCommand.Handle(&forms::Visual::OnMouseMove,
                      [this](int index, int, int, float, float) { modProcessMouseMove(imgCommand(index)); });
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    OnLoad = [this] {
        SetPicture(GetGraphic("UI", kBackground));
        for (int i = 0; i < 3; ++i)
            modSetCommandState(i, 0);
    };
}

std::int16_t FrmItemInteract::modSetCommandState(int piIndex, int peState) {
    if (piIndex < 0 || piIndex > 2) return 0;
    // The highlighted discard button shows 2003 + 1 = 2004. A state above 1 would run into the
    // next button's pictures.
    imgCommand(piIndex).SetPicture(GetGraphic("UI", kButtonPictures[piIndex] + peState));
    return 0;
}

std::int16_t FrmItemInteract::modProcessMouseMove(forms::Visual& poSource) {
    const auto* control = dynamic_cast<forms::Control*>(&poSource);
    if (control == nullptr || poSource.Name() != "imgCommand") {
        if (hover_ >= 0) modSetCommandState(hover_, 0);
        hover_ = -1;
        return 0;
    }
    const int index = control->Index();
    // Moves within the same button end here, so the sound plays once on entry and not with each
    // move.
    if (index == hover_) return 0;
    if (hover_ >= 0) modSetCommandState(hover_, 0);
    Service<SoundServices>().VXSPlayWave(kHoverSound);
    hover_ = index;
    modSetCommandState(index, 1);
    return 0;
}

void FrmItemInteract::CommandClick(int index) {
    RunReported("frmItemInteract", "imgCommand_Click", [&] {
        // The form stays visible after this refusal, so GetDestinationSlot keeps waiting for
        // another choice.
        if (index == kDiscard && chosenSlot_ == -1) {
            GameLog().qvcharMessage("You must choose an item to discard!", -1);
            Beep(440, 100);
            return;
        }
        Service<SoundServices>().VXSPlayWave(kClickSound);
        chosenCommand_ = index;
        Hide();
    });
}

void FrmItemInteract::FillList(int piCharIndex) {
    const auto& c = Party().Member(piCharIndex);
    RTVItems.Clear();
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto& item = c.Inventory[static_cast<std::size_t>(slot)];
        // Equipped items and those failing the guild check are not offered, so a full pack can
        // still give an empty list.
        if (item.Equipped != 0 || !qvcharIsNotGuildCoded(item.TableIndex)) continue;
        RTVItems.AddItem(std::to_string(slot + 1) + ". " +
                         qvcharGetItemName(item.TableIndex, item.IDLevel, item.Alignment, item.Charges));
        // The text counts from one, the data from zero: slot 4 reads "5. " but stores 4.
        RTVItems.SetItemData(RTVItems.NewIndex(), slot);
    }
}

std::int16_t FrmItemInteract::GetDestinationSlot(int piCharIndex, const std::string& psItemName) {
    // One question at a time: a second item arriving while the player decides finds no room.
    if (open_) return -1;
    std::int16_t answer = -1;
    // The wait below pumps events, so another call can arrive before this one has answered; the
    // flag turns it away.
    open_ = true;
    RunReported("frmItemInteract", "GetDestinationSlot", [&] {
        auto& party = Party();
        const auto& c = party.Member(piCharIndex);
        bankSlot_ = -1;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (c.Inventory[static_cast<std::size_t>(slot)].TableIndex == -1) {
                answer = static_cast<std::int16_t>(slot);
                return;
            }
        }
        if (!forms::IsFormLoaded(*this)) {
            Load();
            // Centred on the screen when first loaded.
            Move((forms::Screen().Width() - Width()) / 2, (forms::Screen().Height() - Height()) / 2);
        }
        if (party.Member(0).MazeLevel < 1) {
            for (int slot = 0; slot < kSlots; ++slot) {
                // A bank entry counts as free at 0 as well as below it, whereas the inventory scan
                // above accepts only -1.
                if (c.BankItems[static_cast<std::size_t>(slot)].TableIndex <= 0) {
                    bankSlot_ = slot;
                    break;
                }
            }
        }
        imgCommand(kBank).SetVisible(bankSlot_ >= 0);
        chosenSlot_ = -1;
        // Keeping the pack is the default, so a form hidden without a button click answers -1.
        chosenCommand_ = kKeep;
        FillList(piCharIndex);
        const bool offered = RTVItems.ListCount() > 0;
        RTVItems.SetEnabled(offered);
        imgCommand(kDiscard).SetVisible(offered);
        if (offered) {
            RTVItems.SetListIndex(0);
            // The first row is chosen in advance, so discard works without a click in the list.
            chosenSlot_ = RTVItems.ItemData(0);
        }
        lblItem.SetCaption(psItemName);
        PlaceGameDialog(*this);
        Show(forms::vbModeless, forms::MainMdiForm());
        while (Visible())
            PumpWhileWaiting();
        switch (chosenCommand_) {
        case kDiscard:
            if (chosenSlot_ >= 0 && chosenSlot_ < kSlots) {
                qvcharRemoveItem(piCharIndex, chosenSlot_);
                // The slot just emptied is the one the caller may fill.
                answer = static_cast<std::int16_t>(chosenSlot_);
            }
            break;
        case kBank:
            // The offset of 2 keeps bank answers clear of -1: bank slot 0 gives -2 and slot 39
            // gives -41.
            if (bankSlot_ >= 0) answer = static_cast<std::int16_t>(-(bankSlot_ + 2));
            break;
        default:
            break;
        }
    });
    // The returns above leave only the lambda, so the flag is cleared after them as well.
    open_ = false;
    return answer;
}

} // namespace vx::screens
