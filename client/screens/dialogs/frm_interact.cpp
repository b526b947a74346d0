/*
 * Asks the player one question and hands back the answer as text. The form's Tag carries both: the
 * caller leaves a keyword there, Initialize copies it and fills the list or prepares the text box,
 * and the closing command overwrites the Tag with the answer before hiding the form. Layout
 * chooses the list entry and the focus once the dialog is active. Clicks and keys end in
 * OkCommand, CancelCommand or CompanionCommand. Throughout, guard_ tells a deactivation the dialog
 * causes itself from a click elsewhere, which cancels.
 */
#include "client/screens/dialogs/frm_interact.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <cstdlib>
#include <vector>

namespace vx::screens {
namespace {

constexpr float kTwips = static_cast<float>(forms::TwipsPerPixel);
// Slots run from 0 to 39, while the player types 1 to 40.
constexpr int kInventorySlots = 40;

// One button's place in twips. The index is both its number in the control array and the base of
// its picture numbers; 0 to 3 are also the companion slots.
struct ButtonPlace {
    int index;
    float left, top, width, height;
    const char* caption;
};
// OK and Cancel stand inside the background's frame (kDialogFrameWidth), each as far from
// its side.
constexpr ButtonPlace kButtons[] = {
    {0, 3090, 1935, 225, 225, "1"}, {1, 3330, 1935, 225, 225, "2"}, {2, 3600, 1935, 225, 225, "3"},
    {3, 3840, 1935, 225, 225, "4"}, {5, 255, 2580, 975, 825, "OK"}, {6, 3285, 2580, 1200, 825, "Cancel"},
};

// The fraction is cut off, not rounded.
int Pixels(float twips) {
    return static_cast<int>(twips / kTwips);
}

// The keywords whose targets are the users of the game.
constexpr const char* kUserListKeywords[] = {"SPELL",  "SPELLHEAL", "GIVE",  "SPELLRAISE", "PICKUP",
                                             "RESCUE", "LOCATE",    "FETCH", "JOIN"};

// The comparison is exact, capitals included. Other keywords, such as LOADCHAR, COMP or PASSWORD,
// never list users.
bool IsUserListKeyword(const std::string& keyword) {
    for (const char* k : kUserListKeywords)
        if (keyword == k) return true;
    return false;
}

// What the list shows when no user passes the keyword's rule.
std::string EmptyListText(const std::string& keyword, bool connected) {
    if (keyword == "PICKUP" || keyword == "JOIN") return "No other characters in the area!";
    if (keyword == "SPELLHEAL" || keyword == "GIVE")
        return connected ? "No characters in the area!" : "No characters in the party!";
    // The remaining keywords, SPELL, RESCUE, LOCATE and FETCH, share the general text below.
    if (keyword == "SPELLRAISE") return "No characters here to resurrect!";
    return "No characters available for this selection!";
}

// Whether a user is a target of the keyword, seen from the party's first member.
bool UserListed(const std::string& keyword, const clsUserInfo& user, bool connected) {
    auto& party = Party();
    const CharacterRecord& first = party.Member(0);
    const std::string firstName = vb::Trim(first.Name);
    const bool otherName = vb::Trim(user.CharName) != firstName;
    // Two users outside any group (-1) count as being together wherever they stand; otherwise the
    // cell must match in all three coordinates and the user must be in the game.
    const bool samePlace = (user.Group() == -1 && first.CellGroup == -1) ||
                           (user.LocationX() == first.MazeX && user.LocationY() == first.MazeLevel &&
                            user.LocationZ() == first.MazeZ && user.InGame);
    if (keyword == "SPELL" || keyword == "SPELLHEAL") return otherName;
    // Connected, a gift goes to somebody else in the same place. Offline, it goes to any party
    // member but the active one: with ActiveCharacter 1, the user whose CIIndex is 1 is left out.
    if (keyword == "GIVE")
        return connected ? samePlace && otherName
                         : user.CIIndex >= 0 && user.CIIndex != party.ActiveCharacter;
    // Both need a target with no hits left in the same place; when connected, Carried must also be
    // -1.
    if (keyword == "SPELLRAISE" || keyword == "PICKUP")
        return user.Hits == 0 && samePlace && (!connected || user.Carried == -1);
    if (keyword == "RESCUE" || keyword == "FETCH") return user.Dead() > 0 && otherName;
    if (keyword == "LOCATE")
        return connected ? user.Group() == first.CellGroup && user.InGame : user.CIIndex >= 0;
    if (keyword == "JOIN") {
        if (user.Group() != first.CellGroup) return false;
        // One step of distance is allowed on each axis, diagonals included: with the first member
        // at X 5, users at X 4 to 6 pass.
        if (std::abs(user.LocationY() - first.MazeLevel) > 1 ||
            std::abs(user.LocationX() - first.MazeX) > 1 || std::abs(user.LocationZ() - first.MazeZ) > 1)
            return false;
        // Somebody already in the party cannot be joined again. UpperBound is the last valid
        // index, hence the inclusive loop.
        for (int i = 0; i <= party.UpperBound(); ++i)
            if (user.CharName == vb::Trim(party.Member(i).Name)) return false;
        return true;
    }
    return false;
}

// Returns null for an index without a button, which is the case for 4.
const ButtonPlace* PlaceOf(int index) {
    for (const auto& place : kButtons)
        if (place.index == index) return &place;
    return nullptr;
}

} // namespace

// Sets up what stays the same for the life of the form object and connects the events. Whatever a
// question can change is put back by Restore on each load, so a new setting that varies by keyword
// needs its reset there.
FrmInteract::FrmInteract() : forms::Form("frmInteract") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetKeyPreview(true);
    Move(0, 0, 4740, 3540);
    SetPicture(DialogBackground(Pixels(4740), Pixels(3540)));

    lblTitle.Move(345, 555, 4065, 255);
    lblTitle.SetAlignment(forms::vbCenter);
    lblTitle.SetFontName("Arial");
    lblTitle.SetFontSize(12);
    lblTitle.SetFontBold(true);
    lblTitle.SetForeColor(forms::vbWhite);
    lblTitle.SetBackStyle(0);

    lblQuestion.Move(615, 1065, 3450, 465);
    lblQuestion.SetForeColor(forms::vbYellow);
    lblQuestion.SetWordWrap(true);
    lblQuestion.SetBackStyle(0);

    txtQuestion.Move(600, 1575, 3450, 285);
    txtQuestion.SetBackColor(forms::Rgb(255, 255, 192));

    cmbCharacter.Move(585, 1545, 3480, 315);
    cmbCharacter.SetBackColor(forms::Rgb(255, 255, 192));
    cmbCharacter.SetVisible(false);

    // Pictures 2i+1 (normal) and 2i+2 (highlighted) of button i; button 4 does not exist.
    for (int i = 0; i <= kCancel; ++i) {
        // The missing button 4 still gets two 1 by 1 pictures. Without them the numbers after it
        // would shift and OK, button 5, would no longer find its pair at 11 and 12.
        const ButtonPlace* place = PlaceOf(i);
        const int w = place ? Pixels(place->width) : 1, h = place ? Pixels(place->height) : 1;
        const std::string caption = place ? place->caption : "";
        imlMain.Add(CommandButtonPicture(w, h, false, caption));
        imlMain.Add(CommandButtonPicture(w, h, true, caption));
    }
    for (const auto& place : kButtons) {
        auto& button = imgCommand.Add(place.index);
        button.SetStretch(true);
        button.Move(place.left, place.top, place.width, place.height);
        button.SetPicture(imlMain.ListImage(2 * place.index + 1));
    }

    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) {
        RunReported("frmInteract", "imgCommand_Click", [&] {
            if (index == kOK)
                OkCommand();
            else if (index == kCancel)
                CancelCommand();
            else
                CompanionCommand(index);
        });
    });
    imgCommand.Handle(&forms::Visual::OnMouseMove, [this](int index, int, int, float, float) {
        RunReported("frmInteract", "imgCommand_MouseMove", [&] { Hover(index); });
    });
    OnMouseMove = [this](int, int, float, float) {
        RunReported("frmInteract", "Form_MouseMove", [&] { Unhover(); });
    };

    OnKeyDown = [this](int& keyCode, int shift) {
        RunReported("frmInteract", "Form_KeyDown", [&] {
            // Clearing keyCode marks the key as used, so the control with the focus does not act
            // on it as well.
            if (keyCode == VK_RETURN) {
                keyCode = 0;
                // A disabled OK means there is nothing to confirm: its message is no answer.
                if (imgCommand(kOK).Enabled()) OkCommand();
            } else if (keyCode == VK_ESCAPE) {
                keyCode = 0;
                CancelCommand();
            } else if ((shift & forms::vbAltMask) && keyCode >= '1' && keyCode <= '4') {
                // Alt+1 stands for slot 0 and Alt+4 for slot 3. A hidden button leaves the key
                // untouched for the focused control.
                const int slot = keyCode - '1';
                if (imgCommand(slot).Visible()) {
                    keyCode = 0;
                    CompanionCommand(slot);
                }
            }
        });
    };
    // In the answer fields Escape goes no further than the form's own handling.
    auto swallowEscape = [](int& keyCode, int) {
        if (keyCode == VK_ESCAPE) keyCode = 0;
    };
    auto escapePressed = [this](int& keyAscii) {
        if (keyAscii == 27) CancelCommand();
    };
    txtQuestion.OnKeyDown = swallowEscape;
    cmbCharacter.OnKeyDown = swallowEscape;
    txtQuestion.OnKeyPress = escapePressed;
    cmbCharacter.OnKeyPress = escapePressed;

    // Load comes before the first activation, so Restore clears laidOut_ and the activation then
    // lays the dialog out once. Later activations skip it and keep the entry the player has
    // chosen.
    OnLoad = [this] { Restore(); };
    OnActivate = [this] {
        if (!laidOut_) Layout();
    };
    // A click outside the dialog cancels it.
    OnDeactivate = [this] {
        if (!guard_) CancelCommand();
    };
}

// The state a freshly loaded dialog starts in (the form object and the remembered list index live on).
void FrmInteract::Restore() {
    // Resets the flags, fields and buttons that an earlier question may have left changed, such as
    // a length limit, the password character or a disabled OK. rememberedIndex_ is left out on
    // purpose of the reset, so the next list can open at the last confirmed place.
    guard_ = false;
    laidOut_ = false;
    hover_ = -1;
    txtQuestion.SetVisible(true);
    txtQuestion.SetEnabled(true);
    txtQuestion.SetMaxLength(0);
    txtQuestion.SetPasswordChar("");
    cmbCharacter.Clear();
    cmbCharacter.SetVisible(false);
    cmbCharacter.SetEnabled(true);
    // The tags must be emptied too, because OnlyTarget takes a non-empty one as an offered
    // companion.
    for (int i = 0; i < kCompanionButtons; ++i) {
        imgCommand(i).SetVisible(false);
        imgCommand(i).SetTag("");
    }
    imgCommand(kOK).SetEnabled(true);
    // Goes with hover_ = -1 above: with no button remembered as highlighted, Unhover would not put
    // a leftover highlighted picture back.
    for (const auto& place : kButtons)
        imgCommand(place.index).SetPicture(imlMain.ListImage(2 * place.index + 1));
}

// Prepares the dialog for the keyword in Tag. It must run before an answer is given, since the
// answer replaces the keyword there; from here on the other methods use the copy in keyword_. It
// may run again on an open dialog to refill the targets.
void FrmInteract::Initialize() {
    RunReported("frmInteract", "Initialize", [&] {
        keyword_ = Tag();
        cmbCharacter.Clear();
        cmbCharacter.SetText("");
        if (keyword_ == "LOADCHAR") {
            // With no stored characters the rest is skipped and the text box remains the input;
            // TypedAnswer then replies "Not Found!" to any name.
            if (!FillStoredCharacters()) return;
        } else if (IsUserListKeyword(keyword_)) {
            FillUsers();
        }
        if (cmbCharacter.ListCount() > 0) {
            cmbCharacter.SetListIndex(0);
            cmbCharacter.SetVisible(true);
            // A refill after an empty list offers the targets again.
            cmbCharacter.SetEnabled(true);
            imgCommand(kOK).SetEnabled(true);
            txtQuestion.SetVisible(false);
        }
        // Healing and raising offer companions beside the list of users, while COMP offers
        // companions alone.
        if (keyword_ == "SPELLHEAL" || keyword_ == "SPELLRAISE" || keyword_ == "COMP") OfferCompanions();
        // This applies even when companions are offered: OK and Enter are off, but the companion
        // buttons still answer.
        if (IsUserListKeyword(keyword_) && cmbCharacter.ListCount() == 0) {
            cmbCharacter.SetText(EmptyListText(keyword_, Users().MultiplayerMode()));
            cmbCharacter.SetVisible(true);
            // The list lies over the text box, which has no part in this question.
            txtQuestion.SetVisible(false);
            cmbCharacter.SetEnabled(false);
            imgCommand(kOK).SetEnabled(false);
        }
        struct Limit {
            const char* keyword;
            int length;
        };
        static constexpr Limit kLimits[] = {{"INQUERY", 50},  {"COMPNAME", 15}, {"PASSWORD", 10},
                                            {"GIVEGOLD", 10}, {"GIVEITEM", 3},  {"ITEM", 3}};
        // Zero means no limit. Limit and password character are cleared first, so a keyword
        // missing from the table does not inherit those of the previous question.
        txtQuestion.SetMaxLength(0);
        txtQuestion.SetPasswordChar("");
        for (const auto& limit : kLimits)
            if (keyword_ == limit.keyword) txtQuestion.SetMaxLength(limit.length);
        if (keyword_ == "PASSWORD") txtQuestion.SetPasswordChar("X");
        if (cmbCharacter.ListCount() > 0) cmbCharacter.SetListIndex(0);
    });
}

// Lists the stored characters that fit the current mode and the loaded system. False means that
// nothing is stored at all; if records exist but none fits, the result is true with an empty list.
bool FrmInteract::FillStoredCharacters() {
    const bool connected = Users().MultiplayerMode();
    std::vector<CharacterRecord> stored;
    const int count = QVCharGetList(stored, connected);
    if (count == 0) return false;
    if (count < 0) return true; // the file failed to read: nothing listed
    const std::string system = vb::Trim(System().LoadedSystemHeader.SystemCode);
    for (const auto& record : stored) {
        if ((record.MultiplayerCharacter != 0) != connected) continue;
        if (vb::Trim(record.SystemCode) != system) continue;
        cmbCharacter.AddItem(vb::Trim(record.Name));
        // The slot travels with the entry and becomes the answer in OkCommand. NewIndex names the
        // entry just added, so the two stay paired wherever the list puts it.
        cmbCharacter.SetItemData(cmbCharacter.NewIndex(), record.Slot);
    }
    return true;
}

void FrmInteract::FillUsers() {
    const bool connected = Users().MultiplayerMode();
    for (const std::string& key : GameUserKeys()) {
        if (!HasGameUser(key)) continue;
        const clsUserInfo& user = GameUser(key);
        if (!UserListed(keyword_, user, connected)) continue;
        cmbCharacter.AddItem(user.CharName);
        // The connection id, not the name, is what the caller receives for a chosen user.
        cmbCharacter.SetItemData(cmbCharacter.NewIndex(), user.ConnectionID);
    }
}

// Shows the buttons of the active character's companions that suit the keyword: SPELLHEAL wants
// hits above 0, SPELLRAISE exactly 0, and COMP hits above 0 together with a non-zero BindLevel. A
// slot with a negative MonsterType is never offered.
void FrmInteract::OfferCompanions() {
    auto& party = Party();
    const auto& companions = party.Member(party.ActiveCharacter).Companions;
    int offered = 0;
    for (int i = 0; i < kCompanionButtons; ++i) {
        const auto& companion = companions[static_cast<std::size_t>(i)];
        auto& button = imgCommand(i);
        bool offer = false;
        if (keyword_ == "COMP") {
            offer = companion.MonsterType >= 0 && companion.Hits > 0 && companion.BindLevel != 0;
            if (!offer) button.SetVisible(false);
        } else if (companion.MonsterType < 0) {
            button.SetVisible(false);
        } else {
            offer = keyword_ == "SPELLHEAL" ? companion.Hits > 0 : companion.Hits == 0;
        }
        if (offer) {
            button.SetVisible(true);
            button.SetTag(std::to_string(i));
            ++offered;
        }
    }
    // For healing and raising, the text box and OK are left to Initialize, which judges them by
    // the list of users.
    if (keyword_ != "COMP") return;
    if (offered > 0) {
        txtQuestion.SetVisible(false);
    } else {
        // The text box serves as a notice here; it and OK are disabled so that the notice cannot
        // be sent as an answer.
        txtQuestion.SetText("No bound companions to select!");
        txtQuestion.SetVisible(true);
        txtQuestion.SetEnabled(false);
        imgCommand(kOK).SetEnabled(false);
    }
}

// Tells whether a SPELL or SPELLHEAL question leaves nothing to choose: at most one listed user
// and no companion button tagged. An empty list counts as well. The result starts as false and
// stays so if an error ends the block early.
bool FrmInteract::OnlyTarget() {
    bool only = false;
    RunReported("frmInteract", "OnlyTarget", [&] {
        if (!Flags().InGame || (keyword_ != "SPELL" && keyword_ != "SPELLHEAL")) return;
        if (cmbCharacter.ListCount() > 1) return;
        for (int i = 0; i < kCompanionButtons; ++i)
            if (!imgCommand(i).Tag().empty()) return;
        only = true;
    });
    return only;
}

void FrmInteract::UpdateCharData(const std::string& value) {
    if (vb::SameText(value, "UPDATE")) Layout();
}

void FrmInteract::Layout() {
    // Set before DoEvents below, so an activation handled there does not start a second layout.
    laidOut_ = true;
    if (!cmbCharacter.Visible()) {
        if (txtQuestion.Visible() && txtQuestion.Enabled()) txtQuestion.SetFocus();
    } else if (cmbCharacter.Enabled()) {
        const int count = cmbCharacter.ListCount();
        // The remembered index may come from a longer list. With three entries only 0 to 2 are
        // valid, so a remembered 3 falls back to 0.
        cmbCharacter.SetListIndex(rememberedIndex_ >= 0 && rememberedIndex_ < count ? rememberedIndex_ : 0);
        cmbCharacter.SetFocus();
    }
    // DoEvents handles waiting events, and a deactivation among them must not cancel a dialog that
    // is just appearing. Once the guard is down again, clicking elsewhere cancels.
    guard_ = true;
    forms::DoEvents();
    guard_ = false;
}

// The common way out for confirmed answers. Only here is the list position remembered; cancelling
// or picking a companion leaves the earlier one in place.
void FrmInteract::Answer(const std::string& tag) {
    SetTag(tag);
    if (cmbCharacter.Visible()) rememberedIndex_ = cmbCharacter.ListIndex();
    // The guard goes up before hiding, so the deactivation of the hidden dialog cancels nothing.
    guard_ = true;
    Hide();
}

void FrmInteract::OkCommand() {
    if (cmbCharacter.Visible()) {
        const std::string typed = cmbCharacter.Text();
        // An empty entry is ignored and the dialog stays open, unlike an empty text box, which is
        // an answer.
        if (typed.empty()) return;
        int matches = 0, last = -1;
        for (int i = 0; i < cmbCharacter.ListCount(); ++i) {
            const std::string entry = cmbCharacter.List(i);
            // A full match beats all beginnings, whatever was counted before it. With "Ann" and
            // "Anna" listed, typing "Ann" picks the first, while "An" matches both and is
            // ambiguous.
            if (vb::SameText(entry, typed)) {
                matches = 1;
                last = i;
                break;
            }
            if (vb::SameText(vb::Left(entry, static_cast<std::int64_t>(typed.size())), typed)) {
                ++matches;
                last = i;
            }
        }
        const std::string shown = last >= 0 ? cmbCharacter.List(last) : typed;
        cmbCharacter.SetText(shown);
        if (matches == 1) {
            cmbCharacter.SetListIndex(last);
            Answer(std::to_string(cmbCharacter.ItemData(last)));
        } else if (matches == 0) {
            ShowBriefly("Not Found!", 1.0f, typed, true);
        } else {
            // The text put back is the last entry that matched, not what was typed, so pressing OK
            // again finds it in full and confirms it.
            ShowBriefly("ambiguous!", 0.5f, shown, true);
        }
        return;
    }
    const std::string text = txtQuestion.Text();
    const std::string& keyword = keyword_;
    // Nothing typed means zero for gold and items and an empty text for PASSWORD and INQUERY. For
    // the rest it is "-1", the same as cancelling.
    if (text.empty()) {
        if (keyword == "GIVEGOLD" || keyword == "GIVEITEM")
            Answer("0");
        else if (keyword == "PASSWORD" || keyword == "INQUERY")
            Answer("");
        else
            Answer("-1");
        return;
    }
    if (TypedAnswer(keyword, text)) return;
    Answer(text);
}

// The keywords whose typed answer is checked; true when it handled the answer (or refused it).
bool FrmInteract::TypedAnswer(const std::string& keyword, const std::string& text) {
    auto& party = Party();
    if (keyword == "GIVEGOLD") {
        // Val reads the number at the start of the text. With 100 gold, "150" is refused, "100" is
        // passed on as typed and "0.5" counts as giving nothing.
        const double amount = vb::Val(text);
        if (amount < 1) {
            Answer("0");
        } else if (amount > vb::CurToDouble(party.Member(party.ActiveCharacter).Gold)) {
            Refuse("Not enough gold!", "Sorry!");
        } else {
            Answer(text);
        }
        return true;
    }
    if (keyword == "EQUIPITEM" || keyword == "USEITEM" || keyword == "GIVEITEM") {
        // Zero is answered before the conversion below, which would turn it into -1.
        if (text == "0") {
            Answer("0");
            return true;
        }
        // Turns the typed 1-based number into a 0-based slot: "5" is parsed as "4". A text without
        // a number has the value 0 and is parsed as "-1".
        const int slot = qvcharParseItemSlot(vb::CStr(static_cast<std::int32_t>(vb::Val(text)) - 1));
        if (slot < 0 || slot >= kInventorySlots) {
            Refuse(keyword == "GIVEITEM" ? "No Item to give!" : "Not a valid item slot!", "SORRY!");
        } else if (keyword == "GIVEITEM") {
            const auto& item = party.Member(party.ActiveCharacter).Inventory[static_cast<std::size_t>(slot)];
            if (item.Equipped != 0)
                Refuse("Item is Equipped!", "SORRY!");
            else
                Answer(text); // the 1-based number as typed
        } else {
            // Callers must mind the difference: for a typed "5", EQUIPITEM and USEITEM get slot
            // "4", whereas GIVEITEM gets "5".
            Answer(std::to_string(slot));
        }
        return true;
    }
    if (keyword == "LOADCHAR") {
        // Reached only when no stored character was listed: the name is found nowhere.
        ShowBriefly("Not Found!", 0.5f, text, false);
        return true;
    }
    return false;
}

void FrmInteract::Refuse(const std::string& text, const std::string& title) {
    // The refusal's box takes the activation; that must not cancel the dialog, which stays.
    const bool guarded = guard_;
    guard_ = true;
    qvMessageBox(text, 48, title);
    // The former value is put back instead of false, so a guard that was already up stays up. The
    // Tag is not touched, and the player can type again in the emptied box.
    guard_ = guarded;
    txtQuestion.SetText("");
}

// Shows a note in the input field itself and then puts the given text back. The Refresh comes
// before the wait so that the note is drawn by the time the pause starts.
void FrmInteract::ShowBriefly(const std::string& note, float seconds, const std::string& restore,
                              bool inList) {
    if (inList) {
        cmbCharacter.SetText(note);
        cmbCharacter.Refresh();
    } else {
        txtQuestion.SetText(note);
        txtQuestion.Refresh();
    }
    qvWait(seconds);
    if (inList)
        cmbCharacter.SetText(restore);
    else
        txtQuestion.SetText(restore);
}

void FrmInteract::CancelCommand() {
    // For INQUERY, cancelling and confirming an empty text give the same empty answer.
    SetTag(keyword_ == "INQUERY" ? "" : "-1");
    guard_ = true;
    Hide();
}

void FrmInteract::CompanionCommand(int slot) {
    // Slots 0 to 3 become -10 to -13, which keeps them apart from the "-1" of a cancel. The caller
    // gets the slot back as -10 minus the answer.
    SetTag(std::to_string(-10 - slot));
    guard_ = true;
    Hide();
}

void FrmInteract::Hover(int index) {
    // Mouse moves keep arriving while the pointer rests on a button; this return lets the picture
    // change and the sound happen once per visit.
    if (index == hover_) return;
    if (hover_ >= 0 && imgCommand.Exists(hover_))
        imgCommand(hover_).SetPicture(imlMain.ListImage(2 * hover_ + 1));
    // Button 5, for example, shows picture 11 normally and 12 while highlighted.
    imgCommand(index).SetPicture(imlMain.ListImage(2 * index + 2));
    hover_ = index;
    Service<SoundServices>().VXSPlayWave(103);
}

void FrmInteract::Unhover() {
    if (hover_ >= 0 && imgCommand.Exists(hover_))
        imgCommand(hover_).SetPicture(imlMain.ListImage(2 * hover_ + 1));
    // Forgetting the button makes repeated moves over the form harmless and lets the next visit to
    // the same button highlight it again.
    hover_ = -1;
}

} // namespace vx::screens
