/*
 * Runs the city's bank window, from laying out its controls to moving gold and items. The
 * constructor wires control events to private handlers, FormLoad paints the pictures, and
 * activation redraws the status line and the slots. Scrolling moves in whole pages: ScrollChange
 * sets topItemIndex_, and the click, drag and drawing code add a picture's index to it to get the
 * bank slot. Drawing goes through grid_, an adapter that lets the shared item display read this
 * form's page and controls. The active character is looked up afresh when needed instead of being
 * kept here.
 */
#include "client/screens/city/frm_city_bank.hpp"

#include "client/city/bank.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCityBank";
constexpr int kPartyGoldMenu = 4;
constexpr int kGoldLine = 10;
// Scroll values run from 0 to 3, so at ten pictures a page the last page shows slots 30 to 39.
constexpr int kLastPage = 3;

struct ButtonPlace {
    float left, top, width, height;
    int picture;
    const char* tip;
};
// The position in this table is the button's index in imgCommand and its Command value, so entry 4
// has to stay the deposit button (kDeposit).
constexpr std::array<ButtonPlace, 6> kButtons{{
    {7170, 4860, 1260, 885, 1070, "Leave the Bank"},
    {2280, 4860, 1260, 900, 1072, "Withdraw gold (Shift: all of it)"},
    {4350, 4860, 1275, 885, 1074, "Information on the selected item"},
    {4395, 165, 1245, 870, 1076, "Party gold"},
    {435, 4860, 1260, 870, 1078, "Deposit gold (Shift: all of it)"},
    {405, 2325, 1335, 990, 1080, "Transfer funds from another character's account"},
}};

void RefreshGoldLine() {
    if (FrmMain* main = TheMainWindow()) main->qvcharStats(false, kGoldLine);
}

// frmMain.TopItemIndex: the first inventory slot the main window's item pane shows.
int MainWindowTopItem() {
    auto* main = TheMainWindow();
    if (main == nullptr) RaiseNotAvailable("The main window");
    return main->Panes().items.TopItemIndex();
}

// The function-local static makes the holder on the first call, so the free functions at the end
// share one bank window.
PlaceScreenSlot<FrmCityBank>& BankInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityBank> bank;
    return bank;
}

} // namespace

FrmCityBank::FrmCityBank() : CityScreenBase("frmCityBank") {
    Move(0, 0, 8715, 5910);
    SetBackColor(0xC0C0C0);
    SetAutoRedraw(true);
    SetFontName("MS Sans Serif");
    SetFontSize(8.25F);
    SetFontBold(true);
    for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
        const auto& b = kButtons[static_cast<std::size_t>(i)];
        imgCommand.Add(i).Move(b.left, b.top, b.width, b.height);
        imgCommand(i).SetStretch(true);
    }
    imgCommand(kInformation).SetVisible(false);
    static constexpr std::array<float, 5> kRows{1155, 1845, 2550, 3240, 3930};
    std::vector<const forms::Control*> slots;
    // Pictures run left to right, two to a row, and i / 2 picks the row: picture 7 lands in row 3
    // at top 3240, with left corrected from 6870 to 6855.
    for (int i = 0; i < kBankPictures; ++i) {
        float left = i % 2 == 0 ? 6210.0F : 6870.0F;
        if (i == 5 || i == 7 || i == 9) left = 6855;
        if (i == 4) left = 6195;
        auto& picture = imgItem.Add(i);
        picture.Move(left, kRows[static_cast<std::size_t>(i / 2)], 585, 585);
        picture.SetStretch(true);
        picture.SetTag("BANK");
        slots.push_back(&picture);
    }
    ShowListFrame(imgItemList, 6105, 1080, 1440, 3510, slots);
    RTVScrollItems.Move(7605, 1155, 300, 3360);
    RTVScrollItems.SetOrientation(1);
    RTVScrollItems.SetMinValue(0);
    RTVScrollItems.SetValue(0);
    lblSelectedItem.Move(6030, 420, 1935, 465);
    lblSelectedItem.SetAlignment(forms::vbCenter);
    lblSelectedItem.SetBackStyle(0);
    lblSelectedItem.SetForeColor(0x00FFFF); // yellow
    lblSelectedItem.SetWordWrap(true);
    lblStatus.Move(120, 615, 2295, 885);
    // White letters on a dark plate: the bank's scene is light stone behind them.
    lblStatus.SetBackStyle(1);
    lblStatus.SetBackColor(forms::Rgb(32, 28, 24));
    lblStatus.SetForeColor(0xFFFFFF);
    lblStatus.SetFontName("Arial");
    lblStatus.SetFontSize(8.25F);
    lblStatus.SetFontBold(true);
    lblStatus.SetWordWrap(true);
    lblStatus.SetCaption("You have 0 gold and 40 free Item slots available.");

    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    imgCommand.Handle(&forms::Visual::OnMouseDown,
                      [this](int index, int, int shift, float, float) { CommandMouseDown(index, shift); });
    imgCommand.Handle(&forms::Visual::OnMouseUp, [this](int index, int, int, float, float) {
        try {
            ReleasePictureButton(imgCommand(index));
        } catch (const std::exception& error) {
            ReportException(error, kModule, "imgCommand_MouseUp");
        }
    });
    // The pictures are reused for each page, so the index is turned into a bank slot: with
    // topItemIndex_ at 20, picture 3 selects slot 23.
    imgItem.Handle(&forms::Visual::OnClick, [this](int index) { SetSelectedItem(topItemIndex_ + index); });
    imgItem.Handle(&forms::Visual::OnMouseDown,
                   [this](int index, int button, int, float, float) { ItemMouseDown(index, button); });
    imgItem.Handle(&forms::Visual::OnMouseMove,
                   [this](int index, int button, int, float, float) { ItemMouseMove(index, button); });
    imgItem.Handle(&forms::Visual::OnDragDrop,
                   [this](int index, forms::Control& source, float, float) { ItemDragDrop(index, source); });
    // Assigned after the value is set above, so building the form does not run ScrollChange.
    RTVScrollItems.OnChange = [this] { ScrollChange(); };
    RTVScrollItems.OnKeyDown = [this](int& keyCode, int shift) {
        ScreenKeyDownIgnoringErrors(keyCode, shift);
    };
    OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDownIgnoringErrors(keyCode, shift); };
    OnLoad = [this] { FormLoad(); };
    // Called without an argument, UpdateCharData redraws the slots too, which picks up changes
    // made while another window was active.
    OnActivate = [this] {
        SetCurrentForm(this);
        UpdateCharData();
    };
}

void FrmCityBank::FormLoad() {
    try {
        forms::Screen().SetMousePointer(forms::vbHourglass);
        ComposeBackground(kCityBankPicture);
        for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
            const auto& b = kButtons[static_cast<std::size_t>(i)];
            // The button's hidden state is read before ShowPictureButton and restored after it, so
            // painting cannot bring up the information button with no filled slot chosen.
            const bool hidden = i == kInformation && !imgCommand(i).Visible();
            ShowPictureButton(imgCommand(i), b.picture, b.tip);
            if (hidden) imgCommand(i).SetVisible(false);
        }
        numItemsVisible_ = kBankPictures;
        RTVScrollItems.SetMaxValue(kLastPage);
        FitIntoMainWindow(true);
        // Asking for "Gold" limits this call to the status line; the slots are drawn once, by
        // UpdateItems just below.
        UpdateCharData("Gold");
        UpdateItems();
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
    // Placed after the catch so that the hourglass goes away even when loading failed.
    forms::Screen().SetMousePointer(0);
}

void FrmCityBank::UpdateCharData(const std::string& what) {
    ShowBankStatus();
    if (vb::UCase(what) != "GOLD") UpdateItems();
}

void FrmCityBank::ShowBankStatus() {
    lblStatus.SetCaption(BankStatusLine());
}

bool FrmCityBank::UpdateItems() {
    // One failing slot ends the loop: the slots before it are redrawn, those after it keep their
    // old pictures, and the caller gets false.
    try {
        const int active = Party().ActiveCharacter;
        for (int slot = topItemIndex_; slot < topItemIndex_ + numItemsVisible_; ++slot)
            qvcharShowItem(active, grid_, slot);
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "UpdateItems");
        return false;
    }
}

void FrmCityBank::ShowBankItem(int slot) {
    qvcharShowItem(Party().ActiveCharacter, grid_, slot);
}

void FrmCityBank::SetSelectedItem(int slot) {
    RetryOrReportWith(
        "frmCityBank:SelectedItem(Let)",
        [](const vb::RuntimeError& err) {
            // This handler's report has always been spelt so.
            ReportError("Error '" + err.description() + "' occured in (" + ProgramTitle() +
                        ")frmCityBank:SelectedItem(Let)!");
        },
        [&] {
            // Stored before the check, so an empty or out-of-range slot still becomes the
            // selection; only the information button depends on the slot being filled.
            selectedItem_ = slot;
            const auto& bank = Party().Member(Party().ActiveCharacter).BankItems;
            const bool filled = slot >= 0 && slot < static_cast<int>(bank.size()) &&
                                !BankSlotFree(bank[static_cast<std::size_t>(slot)]);
            imgCommand(kInformation).SetVisible(filled);
            qvcharSelectItem(Party().ActiveCharacter, grid_, slot);
        });
}

void FrmCityBank::CommandClick(int index) {
    try {
        switch (index) {
        case kLeave:
            ReturnToCity();
            break;
        case kInformation:
            ShowBankItemInfo(selectedItem_);
            break;
        case kPartyGold:
            ShowPopupMenu(kPartyGoldMenu);
            RefreshGoldLine();
            ShowBankStatus();
            break;
        case kTransfer:
            TransferFunds();
            break;
        // Deposit and withdraw land here: CommandMouseDown has already carried them out, and
        // handling the click as well would move the gold twice.
        default:
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_Click");
    }
}

// Deposit and withdraw run on the press, not the click, because the mouse-down event carries the
// shift state that MoveBankGold needs; the click handler receives only the index.
void FrmCityBank::CommandMouseDown(int index, int shift) {
    try {
        PressPictureButton(imgCommand(index));
        if (index == kDeposit) {
            MoveBankGold(BankGoldMove::Deposit, shift);
            ShowBankStatus();
            ReleasePictureButton(imgCommand(index));
        } else if (index == kWithdraw) {
            MoveBankGold(BankGoldMove::Withdraw, shift);
            ReleasePictureButton(imgCommand(index));
            ShowBankStatus();
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_MouseDown");
    }
}

void FrmCityBank::ItemMouseDown(int index, int button) {
    if (button != forms::vbRightButton) return;
    SetSelectedItem(topItemIndex_ + index);
    try {
        ShowBankItemInfo(selectedItem_);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgItem_MouseDown");
    }
}

void FrmCityBank::ItemMouseMove(int index, int button) {
    if (button != forms::vbLeftButton) return;
    try {
        const auto& bank = Party().Member(Party().ActiveCharacter).BankItems;
        const int slot = topItemIndex_ + index;
        if (slot < 0 || slot >= static_cast<int>(bank.size()) ||
            BankSlotFree(bank[static_cast<std::size_t>(slot)]))
            return;
        if (!grid_.HasPicture(index)) return;
        graCreateDragBitmapIcon(imgItem(index), imgItem(index));
        imgItem(index).Drag(forms::vbBeginDrag);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgItem_MouseMove");
    }
}

void FrmCityBank::ItemDragDrop(int index, forms::Control& source) {
    try {
        const std::string tag = source.Tag();
        // Both ends are picture positions on the current page, so the same offset applies to each:
        // on page 1, dropping picture 2 on picture 5 swaps slots 12 and 15.
        if (tag == "BANK") SwapBankSlots(topItemIndex_ + source.Index(), topItemIndex_ + index);
        // The match is by substring, so longer tags containing ITEM count too; "BANK" does not
        // contain it, so at most one of the two branches runs.
        if (tag.find("ITEM") != std::string::npos) GrabItemFromChar(source, topItemIndex_ + index);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "lblItem_DragDrop");
    }
}

void FrmCityBank::GrabItemFromChar(const forms::Control& source, int slot) {
    try {
        // The inventory picture's index counts from the first slot its pane shows, so a scrolled
        // pane's offset has to be added.
        PutItemInBank(source.Index() + MainWindowTopItem(), slot);
        ShowBankStatus();
    } catch (const std::exception& error) {
        ReportException(error, kModule, "GrabItemFromChar");
    }
}

void FrmCityBank::ScrollChange() {
    try {
        // The bar counts pages, not slots: value 2 with ten pictures gives slot 20 as the first
        // one shown.
        topItemIndex_ = numItemsVisible_ * RTVScrollItems.Value();
        UpdateItems();
    } catch (const std::exception& error) {
        ReportException(error, kModule, "RTVScrollItems_Scoll");
    }
}

// The grid asks the form each time instead of keeping a copy, so a page turn takes effect at the
// next drawing.
int BankItemGrid::TopItemIndex() {
    return form_.TopItemIndex();
}

int BankItemGrid::NumItemsVisible() {
    return form_.NumItemsVisible();
}

forms::ControlArray<forms::Image>& BankItemGrid::GridPictures() {
    return form_.imgItem;
}

forms::Label& BankItemGrid::GridSelectionLabel() {
    return form_.lblSelectedItem;
}

FrmCityBank* LoadedCityBank() {
    return BankInstance().Loaded();
}

FrmCityBank& ShowCityBank() {
    return BankInstance().Show();
}

void ReleaseCityBank() {
    BankInstance().Release();
}

} // namespace vx::screens
