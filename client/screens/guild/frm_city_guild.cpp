/*
 * Runs the guild hall window, which has two views on one form: the hall itself (mode 0) and the
 * joining view with a book for each guild (mode 1). SwitchMode swaps the controls and
 * UpdateCharData refills them from the active character. In the joining view, moving over a book
 * selects its guild and fetches the requirements, whose outcome is stored in the book's tag; a
 * click reads that tag to decide whether joining may start. The rules of joining, levels and
 * masters lie in the guild functions called from here.
 */
#include "client/screens/guild/frm_city_guild.hpp"

#include "client/city/guild_joining.hpp"
#include "client/city/guild_levels.hpp"
#include "client/city/guild_masters.hpp"
#include "client/city/guild_turn_in.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"

namespace vx::screens {
namespace {

// The index is the button number used in CommandClick, so pictures, tips and the cases there must
// stay in the same order.
constexpr int kButtonPictures[] = {1030, 1032, 1034, 1036, 1038, 1352, 1350};
constexpr const char* kButtonTips[] = {"Join a guild",  "Turn in items", "Leave",       "Make a level",
                                       "Guild library", "Guild log",     "Back to hall"};
constexpr int kMakeLevelButton = 3;

struct Place {
    float left, top, width, height;
};
// The index is the guild number, so book 0 stands for guild 0. The values are form coordinates in
// twips.
constexpr Place kBookPlaces[kGuildBooks] = {
    {3540, 5010, 930, 735}, {5520, 825, 840, 825},  {2445, 4320, 885, 945}, {1710, 1545, 780, 840},
    {1770, 3585, 840, 930}, {1485, 2565, 735, 825}, {2370, 750, 915, 810},  {6225, 3720, 720, 825},
    {4605, 405, 795, 660},  {3375, 420, 900, 765},  {6135, 1665, 885, 840}, {6450, 2640, 720, 810}};

// The smaller count keeps loops inside both the guild table and the book controls: 5 guilds give 5
// books, 14 give 12.
int Books() {
    return std::min(GuildCount(), kGuildBooks);
}

PlaceScreenSlot<FrmCityGuild>& Instance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityGuild> hall;
    return hall;
}

} // namespace

FrmCityGuild::FrmCityGuild() : CityScreenBase("frmCityGuild") {
    Move(0, 0, 8715, 5910);
    SetBackColor(0xC0C0C0);
    lblWelcome.Move(105, 60, 8490, 675);
    lblWelcome.SetAlignment(forms::vbCenter);
    lblWelcome.SetBackStyle(0);
    lblWelcome.SetForeColor(0xC0FFFF);
    lblWelcome.SetFontName("MS Sans Serif");
    lblWelcome.SetFontSize(13.5f);
    lblWelcome.SetFontBold(true);
    imgTapestry.Move(2175, 825, 1125, 2625);
    imgTapestry.SetStretch(true);
    lblGuildMaster.Move(795, 4215, 7110, 540);
    lblGuildMaster.SetAlignment(forms::vbCenter);
    lblGuildMaster.SetBackStyle(0);
    lblGuildMaster.SetForeColor(0x00FF00);
    lblGuildMaster.SetFontName("MS Sans Serif");
    lblGuildMaster.SetFontSize(9.75f);
    lblGuildMaster.SetFontBold(true);
    lblRequirements.Move(2730, 2640, 3330, 1005);
    lblRequirements.SetAlignment(forms::vbCenter);
    lblRequirements.SetBackStyle(0);
    lblRequirements.SetForeColor(0x00FFFF);
    lblRequirements.SetFontName("MS Sans Serif");
    lblRequirements.SetFontSize(8.25f);
    // A guild's requirements run to two or three lines.
    lblRequirements.SetWordWrap(true);
    lblRequirements.SetVisible(false);
    qvaLevelUp.Move(4380, 2325, 765, 675);
    for (int i = 0; i < kGuildBooks; ++i) {
        auto& book = qvaGuildBook.Add(i);
        const Place& p = kBookPlaces[i];
        book.Move(p.left, p.top, p.width, p.height);
        book.SetVisible(false);
    }
    // The column repeats after five, so buttons 5 and 6 lie on top of 0 and 1 at left 120 and
    // 1545. This works because SwitchMode shows either 0 to 4 or 5 and 6.
    for (int i = 0; i < 7; ++i)
        imgCommand.Add(i).Move(static_cast<float>(120 + (i % 5) * 1425), 4995, 1410, 900);
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int button) { CommandClick(button); });
    qvaGuildBook.Handle(&forms::Visual::OnMouseMove,
                        [this](int book, int, int, float, float) { BookMouseMove(book); });
    qvaGuildBook.Handle(&forms::Visual::OnClick, [this](int book) { BookClick(book); });
    qvaGuildBook.Handle(&forms::Visual::OnKeyDown,
                        [this](int, int& keyCode, int shift) { GuildKeyDown(keyCode, shift); });
    OnKeyDown = [this](int& keyCode, int shift) {
        try {
            GuildKeyDown(keyCode, shift);
        } catch (const std::exception&) {
            // A key that cannot be handled is simply not taken.
        }
    };
    OnLoad = [this] {
        // Set before FormLoad, so the hall can already be found while it fills itself for the
        // first time.
        guild::LoadedHall() = this;
        FormLoad();
    };
    OnUnload = [this](int&) {
        // Clears the pointer only if it still names this form, so unloading one hall cannot erase
        // another's entry.
        if (guild::LoadedHall() == this) guild::LoadedHall() = nullptr;
    };
    OnActivate = [this] {
        SetCurrentForm(this);
        UpdateCharData();
    };
}

void FrmCityGuild::FormLoad() {
    try {
        // The buttons' up pictures first, so that the view can show the ones it needs.
        for (int i = 0; i < 7; ++i) {
            imgCommand(i).SetTag(std::to_string(kButtonPictures[i]));
            imgCommand(i).SetToolTipText(kButtonTips[i]);
            ReleasePictureButton(imgCommand(i));
        }
        SwitchMode(0);
        // Every book starts out blocked; ShowRequirements empties the tag once the guild is found
        // open to the character.
        for (int i = 0; i < kGuildBooks; ++i)
            qvaGuildBook(i).SetTag("XXX");
        FitIntoMainWindow(true);
        LoadTapestry();
        UpdateCharData();
        selectedGuild_ = guild::Active().CurrentGuild;
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "Form_Load");
    }
    // Stands after the try block, so the pointer is also reset when loading fails with a caught
    // exception.
    SetMousePointer(0);
}

void FrmCityGuild::UpdateCharData(const std::string& /*what*/) {
    try {
        // The selection falls back to the character's own guild on each refresh, in the joining
        // view too.
        selectedGuild_ = guild::Active().CurrentGuild;
        UpdateTableInfo();
        LoadTapestry();
        // The level-up picture and the Make a level button belong to the hall view; going on would
        // bring them up among the books.
        if (screenMode_ != 0) return;
        if (guild::CanMakeLevel()) {
            qvaLevelUp.SetDispatchProperty(6, 2);
            qvaLevelUp.SetDispatchProperty(5, 2);
            qvaLevelUp.SetDispatchProperty(4, 1);
            // The hall view shows the level-up animation again after a visit to the join view.
            qvaLevelUp.SetVisible(true);
            imgCommand(kMakeLevelButton).SetVisible(true);
        } else {
            qvaLevelUp.SetDispatchProperty(4, 0);
            qvaLevelUp.SetDispatchProperty(12, 0);
            qvaLevelUp.SetDispatchProperty(6, 0);
            qvaLevelUp.SetDispatchProperty(5, 0);
            qvaLevelUp.SetVisible(false);
            imgCommand(kMakeLevelButton).SetVisible(false);
        }
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "UpdateCharData");
    }
}

void FrmCityGuild::UpdateTableInfo() {
    try {
        lblWelcome.SetCaption("You are currently a member of the " +
                              Possessive(GuildRow(selectedGuild_).Name) + " guild!");
        // With a server the master's name has to be asked for, so the caption stays as it is for
        // now. ShowMasterLine can put in the line later.
        if (guild::ServerConnected()) {
            LinkToServer().Send(msg::GuildMasterRequest{selectedGuild_});
            return;
        }
        lblGuildMaster.SetCaption(guild::MasterLine(selectedGuild_));
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "modUpdateTableInfo");
    }
}

void FrmCityGuild::ShowMasterLine(const std::string& line) {
    lblGuildMaster.SetCaption(line);
}

int FrmCityGuild::modSetGuildMaster() {
    return guild::SetGuildMaster(*this);
}

void FrmCityGuild::LoadTapestry() {
    try {
        // Tapestries are numbered by guild from a common base, so guild 3 uses the base plus 3;
        // the books in SwitchMode count the same way.
        imgTapestry.SetPicture(GetGraphic("CITYGUILD", kGuildTapestry + guild::Active().CurrentGuild));
        imgTapestry.Refresh();
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "modLoadTapestry");
    }
}

void FrmCityGuild::Background(int picture) {
    // The view's picture is combined with the city frame on the form itself, so each change of
    // view has to draw it again.
    CreateGraphicMask(GetGraphic("CITYGUILD", picture), GetGraphic("UI", kCityFramePicture), *this);
    Refresh();
}

void FrmCityGuild::SwitchMode(int mode) {
    try {
        // Animations stop before anything is hidden or shown, so none runs on in the view being
        // left.
        qvaLevelUp.SetAnimating(0);
        for (int i = 0; i < kGuildBooks; ++i)
            qvaGuildBook(i).SetAnimating(0);
        const int books = Books();
        if (mode == 0) {
            lblWelcome.SetVisible(true);
            for (int i = 0; i < books; ++i)
                qvaGuildBook(i).SetVisible(false);
            lblRequirements.SetVisible(false);
            Background(kGuildHallBackground);
            // Make a level is shown here with the rest; UpdateCharData below hides it again if no
            // level can be made.
            for (int i : {0, 1, 3, 4, 2})
                imgCommand(i).SetVisible(true);
            imgCommand(5).SetVisible(false);
            imgCommand(6).SetVisible(false);
            imgTapestry.SetVisible(true);
            lblGuildMaster.SetVisible(true);
            // Must be set before the call below: with the old mode 1 still in place,
            // UpdateCharData would return early and leave the level controls undecided.
            screenMode_ = mode;
            UpdateCharData();
        } else if (mode == 1) {
            lblWelcome.SetVisible(false);
            imgTapestry.SetVisible(false);
            lblGuildMaster.SetVisible(false);
            qvaLevelUp.SetVisible(false);
            Background(kGuildJoinBackground);
            for (int i = 0; i < books; ++i) {
                auto& book = qvaGuildBook(i);
                book.SetToolTipText(Possessive(GuildRow(i).Name) + " Guild");
                // A book shows its guild's tapestry; guilds past the twelfth have no book.
                book.SetFrames({GetGraphic("CITYGUILD", kGuildTapestry + i)});
                book.SetVisible(true);
            }
            for (int i : {0, 1, 3, 4, 2})
                imgCommand(i).SetVisible(false);
            imgCommand(5).SetVisible(true);
            imgCommand(6).SetVisible(true);
            // Brings the text in front of the books, which share its part of the form.
            lblRequirements.ZOrder(0);
            lblRequirements.SetVisible(true);
            // The view opens with guild 0's text and sets that book's tag; other books get theirs
            // when the pointer reaches them.
            ShowRequirements(0);
        }
        screenMode_ = mode;
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "modSwitchMode");
    }
}

void FrmCityGuild::ShowRequirements(int g) {
    try {
        const guild::Requirements r = guild::RequirementsText(g);
        // An empty tag is what lets BookClick go on, and "XXX" blocks it. Guilds without a book
        // have text but no tag to set.
        if (g < kGuildBooks) qvaGuildBook(g).SetTag(r.blocked ? "XXX" : "");
        lblRequirements.SetCaption(r.text);
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "frmCityGuild", "modUpdateRequirementsInfo");
    }
}

void FrmCityGuild::GuildKeyDown(int& keyCode, int shift) {
    // Esc steps back as the Back button does: from the hall of joining to the guild hall, and
    // from there to the street.
    if (keyCode == keys::kEscape && screenMode_ != 0) {
        // Zero marks the key as used, and the return keeps ScreenKeyDown from also leaving the
        // hall on the same press.
        keyCode = 0;
        SwitchMode(0);
        return;
    }
    ScreenKeyDown(keyCode, shift);
}

void FrmCityGuild::CommandClick(int button) {
    try {
        switch (button) {
        case 0:
            SwitchMode(1);
            break;
        case 1:
            guild::TurnInItems();
            break;
        case 3:
            guild::MakeLevel(*this);
            break;
        case 4:
            ShowGuildLibrary();
            break;
        case 5:
            SetTag(std::to_string(guild::Active().CurrentGuild));
            ShowGuildLog(guild::Active().CurrentGuild);
            break;
        case 2:
        case 6:
            // Leave and Back to hall share this branch, and the current view decides: the hall
            // leads to the street, the joining view back to the hall.
            if (screenMode_ == 0)
                ReturnToCity();
            else
                SwitchMode(0);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "imgCommand_Click");
    }
    // These refreshes follow every button, also after a caught exception, since an action may have
    // changed the character before it failed. Without a main window only the hall is refreshed.
    if (FrmMain* main = TheMainWindow()) {
        main->Panes().portraits.modUpdatePartyList();
        main->qvcharStats(true, 50);
    }
    UpdateCharData();
}

void FrmCityGuild::BookMouseMove(int g) {
    // While a join is running the selection must hold still, because JoinGuild was started from
    // it.
    if (joinBusy_) return;
    try {
        // Mouse moves arrive in a stream, so work is done only on entering another book. Going
        // from book 2 to book 5 sets property 4 to 1 on book 2 and to 2 on book 5, then loads the
        // requirements of guild 5.
        if (selectedGuild_ != g) {
            // The selection starts as the character's own guild, which may lie past the last book,
            // so the control's existence is tested first.
            if (qvaGuildBook.Exists(selectedGuild_) && qvaGuildBook(selectedGuild_).Visible())
                qvaGuildBook(selectedGuild_).SetDispatchProperty(4, 1);
            if (qvaGuildBook(g).Visible()) qvaGuildBook(g).SetDispatchProperty(4, 2);
            ShowRequirements(g);
        }
        selectedGuild_ = g;
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "qvaGuildBook_MouseMove");
    }
}

void FrmCityGuild::BookClick(int g) {
    if (joinBusy_) return;
    // Blocks a second click, and changes of selection, that arrive before this join has finished.
    joinBusy_ = true;
    try {
        // The guild joined is the one selected by the last move over a book; the tag tested is the
        // clicked book's.
        if (qvaGuildBook(g).Tag().empty()) guild::JoinGuild(selectedGuild_, *this);
    } catch (const std::exception& error) {
        ReportException(error, "frmCityGuild", "qvaGuildBook_Click");
    }
    // Reached after a caught exception too; otherwise the books would stay dead for as long as the
    // form lives.
    joinBusy_ = false;
}

FrmCityGuild* LoadedGuildHall() {
    return Instance().Loaded();
}

void ReleaseGuildHall() {
    Instance().Release();
}

void CityPlaceScreens::OpenGuildHall() {
    // The refresh follows each opening, so a hall that was already loaded also shows the present
    // character's guild.
    Instance().Show().UpdateCharData();
}

void CityPlaceScreens::UnloadGuildHall() {
    // No loaded hall gives a null pointer, and the call then does nothing.
    if (FrmCityGuild* hall = LoadedGuildHall()) hall->Unload();
}

} // namespace vx::screens
