/*
 * Collects a bounty offer, turns what the player typed into numbers and sends them to the server.
 * Loading the form fills both kind lists, and a click on the send panel starts SendBountyPost,
 * which runs VerifyValue once for the wanted side and once for the offered side. A kind travels as
 * the list's index, so the order of the list entries is part of what the server receives. Any
 * refusal leaves the window open; a successful send runs OnBountySent and then the form unloads.
 */
#include "client/screens/records/frm_billboard_post.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/records/billboard_panels.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmBillboardPost";
constexpr std::uint32_t kLightGrey = 0xE0E0E0;

void Refuse(const std::string& text) {
    qvMessageBox(text, kExclamation, "Error!");
}

} // namespace

FrmBillboardPost::FrmBillboardPost() : forms::Form("frmBillboardPost") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetControlBox(false);
    Move(0, 0, 6750, 3600);
    SetBackColor(kLightGrey);
    struct Place {
        int index;
        float left, top, width, height;
        int maxLength;
    };
    // List 0 and text box 1 share the left edge 1530 and form the wanted pair; list 1 and text box
    // 2 share 4425 and form the offered pair. Style 2 is the drop-down list that allows choosing
    // but no typing, so the index stays one of the entries.
    for (int i = 0; i < 2; ++i) {
        auto& list = cmbPost.Add(i);
        list.Move(i == 0 ? 1530.0F : 4425.0F, 540, 1710, 315);
        list.SetStyle(2);
        list.SetBackColor(0);
        list.SetForeColor(kYellow);
    }
    // Box 0 holds the comment, 1 the wanted text, 2 the offered text and 3 the contact.
    // SendBountyPost reads them by these numbers.
    for (const Place& p : {Place{0, 540, 2115, 5610, 570, 1024}, Place{1, 1530, 930, 1695, 240, 256},
                           Place{2, 4425, 930, 1695, 240, 256}, Place{3, 4425, 1305, 1695, 240, 128}}) {
        auto& box = txtPost.Add(p.index);
        box.Move(p.left, p.top, p.width, p.height);
        box.SetMaxLength(p.maxLength);
        box.SetBorderStyle(0);
        box.SetBackColor(0);
        box.SetForeColor(kYellow);
        if (p.index == 0) box.SetMultiLine(true);
    }
    MakePicturePanel(panCommand.Add(0), 255, 2760, 1035, 825, 1933, 1934);
    MakePicturePanel(panCommand.Add(1), 5220, 2730, 1350, 825, 1935, 1936);
    panCommand.Handle(&forms::Visual::OnClick, [this](int panel) { PanelClick(panel); });
    OnLoad = [this] { FormLoad(); };
}

void FrmBillboardPost::FormLoad() {
    try {
        InitializeData();
        PositionDialogForm(*this);
        ShowDialogBackground(*this, kPostBackground);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
}

bool FrmBillboardPost::InitializeData() {
    try {
        for (auto* list : cmbPost.Elements()) {
            // Clearing first keeps a repeated load from doubling the entries. "Item" must stay at
            // index 0 and "Gold" at 1, since VerifyValue receives the list index as its kind.
            list->Clear();
            list->AddItem("Item");
            list->SetItemData(list->NewIndex(), 0);
            list->AddItem("Gold");
            list->SetItemData(list->NewIndex(), 1);
            list->SetListIndex(0);
        }
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "InitializeData");
        return false;
    }
}

// The result mixes values and signals: 0 means nothing usable and -1 an ambiguous name, and the
// caller tests for both before sending. An exception is reported and also ends as 0.
std::int32_t FrmBillboardPost::VerifyValue(std::int32_t kind, std::string& text) {
    try {
        // An empty text has to stop here, because as a prefix it would match every item name.
        if (text.empty()) return 0;
        if (kind == 0) {
            const std::string wanted = vb::UCase(text);
            int matches = 0;
            std::int16_t number = 0;
            const auto& rules = RulesData();
            for (int row = 0; row < rules.ItemCount; ++row) {
                const std::string name = vb::UCase(ItemKind(row).Name);
                // Both sides are in upper case, so case does not matter. A name shorter than the
                // typed text cannot match.
                if (name.compare(0, wanted.size(), wanted) != 0) continue;
                number = ItemKind(row).ItemID;
                ++matches;
                // A full-length match beats longer names with the same start. With items "Bow" and
                // "Bowl", typing "bow" gives the number of "Bow", while "bo" counts two matches
                // and returns -1. Resetting the count to 1 drops partial matches found in earlier
                // rows.
                if (name.size() == wanted.size()) {
                    matches = 1;
                    break;
                }
            }
            if (matches == 0) return 0;
            if (matches > 1) return -1;
            // The loop kept the item's number, not its row, so the row is looked up again to fetch
            // the name in its original spelling.
            text = ItemKind(FindItemIndex(number)).Name;
            return number;
        }
        // Rounding happens before the conversion: "2.5" gives 2 and "3.5" gives 4. "0.5" gives 0,
        // which the caller refuses as not found.
        if (kind == 1) return vb::CLng(std::nearbyint(vb::Val(text)));
        return 0;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "VerifyValue");
        return 0;
    }
}

// The wanted side is checked completely before the offered side, so the player sees one refusal at
// a time, and nothing is sent until both sides have passed.
bool FrmBillboardPost::SendBountyPost() {
    try {
        std::string wantedText = txtPost(1).Text();
        const std::int32_t wanted = VerifyValue(cmbPost(0).ListIndex(), wantedText);
        txtPost(1).Refresh();
        if (wanted == -1) {
            Refuse("Wanted value ambiguous!  Did you spell the item correctly?");
            return false;
        }
        if (wanted == 0) {
            Refuse("Wanted value not found!  Did you spell the item correctly?");
            return false;
        }
        std::string offeredText = txtPost(2).Text();
        const std::int32_t offered = VerifyValue(cmbPost(1).ListIndex(), offeredText);
        txtPost(2).Refresh();
        if (offered == -1) {
            Refuse("Offered value ambiguous!  Did you spell the item correctly?");
            return false;
        }
        if (offered == 0) {
            Refuse("Offered value not found!  Did you spell the item correctly?");
            return false;
        }
        const std::string comment = txtPost(0).Text();
        const std::string contact = txtPost(3).Text();
        if (!TextsFitAMessage({&comment, &contact}, "Error!")) return false;
        LinkToServer().Send(msg::PostBounty{cmbPost(0).ListIndex(), wanted, cmbPost(1).ListIndex(), offered,
                                            comment, contact});
        qvMessageBox("Bounty sent to server!", kInformation, "Post Bounty");
        // The callback is optional, and calling an empty std::function would throw, hence the
        // test. It runs only after the send, so a list requested from it is asked for after the
        // new bounty has gone out.
        if (OnBountySent) OnBountySent();
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "SendBountyPost");
        return false;
    }
}

// Panel 1 closes without sending. Panel 0 closes only after a successful send, so the entries stay
// in place for correction after a refusal.
void FrmBillboardPost::PanelClick(int panel) {
    if (panel == 0 && !SendBountyPost()) return;
    Unload();
}

} // namespace vx::screens
