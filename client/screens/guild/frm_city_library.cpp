/*
 * Lists recorded item or monster kinds and shows the text and picture of the line clicked. Loading
 * the form resets its state and lists the items; the buttons then choose the kind, and modLoadList
 * fills the list from the local library or from the server's answer. Each listed kind has an ID in
 * entryIds_ and a position in its line's item data, which ListClick turns into picture and text.
 * The server request waits inside the call while the form can still be closed or reopened, so
 * waiting_ and loads_ guard that stretch.
 */
#include "client/screens/guild/frm_city_library.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/library_texts.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <optional>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCityLibrary";
constexpr int kBackground = 911;

struct CommandButton {
    float left;
    int picture;
    const char* toolTip;
};
// A row's position is its button's index, and for rows 1 and 2 also the library mode CommandClick
// receives, so the order must agree with kLibraryItemMode and kLibraryMonsterMode.
constexpr CommandButton kCommands[] = {
    {5310, 1040, "Leave the Library"},
    {3690, 1042, "Item Entries"},
    {2040, 1044, "Monster Entries"},
};
constexpr float kCommandTop = 4905;

int KindOf(int mode) {
    return mode == kLibraryMonsterMode ? kMonsterLibrary : kItemLibrary;
}

// Returned by reference because ListFromServer clears this very list and then watches it for the
// reply to arrive.
std::vector<LibraryRecord>& AnswerOf(int kind) {
    return kind == kMonsterLibrary ? RecordReplies().MonsterLibraryReply : RecordReplies().ItemLibraryReply;
}

std::string KindWord(int kind) {
    return kind == kMonsterLibrary ? "Monster" : "Item";
}

// The screen the hall opens; kept between openings, loaded afresh by every one.
PlaceScreenSlot<FrmCityLibrary>& LibraryScreen() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityLibrary> screen;
    return screen;
}

} // namespace

// The test for two dots looks anywhere in the name, so an item called "Bag." gives "Bag..bmp" and
// is refused although it holds no separator. An empty name is refused as well.
bool IsPlainPictureName(const std::string& name) {
    if (name.empty()) return false;
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

FrmCityLibrary::FrmCityLibrary() : CityScreenBase("frmCityLibrary") {
    SetCaption("The Library");
    Move(0, 0, 8715, 5910);
    RTVListTextList.Move(615, 2400, 2715, 2310);
    RTVListTextList.SetStyle(0);
    RTVListTextList.SetForeColor(forms::vbYellow);
    RTVListTextList.SetBackColor(forms::Rgb(48, 40, 32)); // a dark backdrop under the yellow lines
    RTVListTextInfo.Move(3630, 615, 4530, 4095);
    RTVListTextInfo.SetStyle(1);
    imgGraphic.Move(1050, 255, 1875, 1875);
    imgGraphic.SetStretch(true);
    lblEntries.Move(3585, 255, 4575, 315);
    lblEntries.SetBackStyle(0);
    lblEntries.SetForeColor(forms::vbYellow);
    lblEntries.SetFontBold(true);
    for (int i = 0; i < 3; ++i)
        imgCommand.Add(i).Move(kCommands[i].left, kCommandTop, 1335, 600);
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    RTVListTextList.OnClick = [this] { ListClick(); };
    OnLoad = [this] { FormLoad(); };
    OnActivate = [this] { SetCurrentForm(this); };
    OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDown(keyCode, shift); };
}

void FrmCityLibrary::FormLoad() {
    // Raised before anything else, so that a request still waiting from an earlier opening finds a
    // different number and gives up its answer.
    ++loads_;
    mode_ = kLibraryItemMode;
    entryIds_.clear();
    fromServer_ = false;
    RTVListTextList.Clear();
    RTVListTextInfo.SetText("");
    imgGraphic.SetPicture(forms::Picture());
    lblEntries.SetCaption("");
    try {
        forms::Screen().SetMousePointer(forms::vbHourglass);
        for (int i : {1, 2, 0})
            ShowPictureButton(imgCommand(i), kCommands[i].picture, kCommands[i].toolTip);
        FitIntoMainWindow(true);
        ComposeBackground(kBackground);
        Refresh();
        // Refused while a request of an earlier opening still waits; mode_ is already the item
        // mode, so the list that modLoadList starts after that wait shows the items.
        CommandClick(kLibraryItemMode);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
    forms::Screen().SetMousePointer(forms::vbDefault);
}

void FrmCityLibrary::CommandClick(int index) {
    try {
        if (index == 0) {
            Unload();
        } else if (index == kLibraryItemMode || index == kLibraryMonsterMode) {
            if (waiting_) return; // the running request keeps its mode
            mode_ = index;
            modLoadList();
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_Click");
    }
}

// Clears the lines together with entryIds_ and fromServer_, which describe them, then fills the
// list from one source. An exception is reported here and leaves the result false.
bool FrmCityLibrary::modLoadList() {
    if (waiting_) return false;
    bool done = false;
    try {
        RTVListTextList.Clear();
        RTVListTextInfo.SetText("");
        entryIds_.clear();
        fromServer_ = false;
        forms::Screen().SetMousePointer(forms::vbHourglass);
        const int kind = KindOf(mode_);
        bool current = true;
        if (Users().MultiplayerMode())
            current = ListFromServer(kind);
        else
            ListLocal(kind);
        if (!current) {
            // Opened anew while this list waited: the new opening's list was refused then,
            // so it is asked for now.
            forms::Screen().SetMousePointer(forms::vbDefault);
            // waiting_ is false again by now, so the nested call is not refused; a form that was
            // closed gets no list.
            return Loaded() && modLoadList();
        }
        // Also reached when the server did not reply in time. The placeholder has no ID in
        // entryIds_, so the list is disabled, and ListClick's range check would pass over the line
        // too.
        if (RTVListTextList.ListCount() == 0) {
            RTVListTextList.AddItem("<NO ENTRIES>");
            RTVListTextList.SetEnabled(false);
        } else {
            RTVListTextList.SetEnabled(true);
        }
        done = true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modLoadList");
    }
    forms::Screen().SetMousePointer(forms::vbDefault);
    return done;
}

void FrmCityLibrary::ListLocal(int kind) {
    const int count = kind == kMonsterLibrary ? Tables().monsters.MonsterCount : RulesData().ItemCount;
    for (int j = 0; j < count; ++j) {
        LibraryRecord record;
        qvGetLibraryEntry(j, kind, record);
        if (record.Knowledge <= 0) continue;
        if (kind == kMonsterLibrary) {
            const MonsterRecord monster = MonsterKind(j);
            RTVListTextList.AddItem(vb::RTrim(monster.Name));
            entryIds_.push_back(monster.ID);
        } else {
            RTVListTextList.AddItem(modGetItemName(record));
            entryIds_.push_back(record.Id);
        }
        RTVListTextList.SetItemData(RTVListTextList.NewIndex(), j);
    }
    lblEntries.SetCaption("There are " + std::to_string(qvGetNumLibraryEntries(kind)) + " " + KindWord(kind) +
                          " Entries.");
}

bool FrmCityLibrary::ListFromServer(int kind) {
    auto& answer = AnswerOf(kind);
    // An empty answer list is the cleared flag: the server never answers with no entries.
    answer.clear();
    // Sent only after the clear, or a reply could be wiped and the wait would run to its timeout.
    LinkToServer().Send(msg::LibraryRequest{kind});
    const unsigned load = loads_;
    waiting_ = true;
    bool answered = false;
    try {
        answered = WaitForRecordReply(kLibraryReplyTimeout, [&answer] { return !answer.empty(); });
    } catch (...) {
        // Left set, it would make CommandClick and modLoadList refuse every later list.
        waiting_ = false;
        throw;
    }
    waiting_ = false;
    // Closed or opened anew while waiting: the answer is no longer this list's.
    if (!Loaded() || load != loads_) return false;
    if (!answered) {
        lblEntries.SetCaption("Error querying " + KindWord(kind) + " Entries!");
        // True because the form is still the one that asked: modLoadList then adds its placeholder
        // under this caption.
        return true;
    }
    fromServer_ = true;
    int unknown = 0;
    // p keeps counting over entries that are left out, so it stays a position in the answer. If
    // the second of three is unknown, the two lines carry 0 and 2 while the caption says 3.
    for (std::size_t p = 0; p < answer.size(); ++p) {
        const std::int16_t id = answer[p].Id;
        std::string line;
        if (kind == kMonsterLibrary) {
            const int row = monGetTypeIndex(id);
            if (row < 0) {
                ++unknown;
                continue;
            }
            line = vb::RTrim(MonsterKind(row).Name);
        } else {
            if (FindItemIndex(id) < 0) {
                ++unknown;
                continue;
            }
            line = modGetItemName(answer[p]);
        }
        RTVListTextList.AddItem(line);
        RTVListTextList.SetItemData(RTVListTextList.NewIndex(), static_cast<std::int32_t>(p));
        entryIds_.push_back(id);
    }
    lblEntries.SetCaption("There are " + std::to_string(answer.size()) + " " + KindWord(kind) + " Entries.");
    // The server's library may know kinds this game system lacks: those are left out, once told.
    if (unknown > 0)
        ReportError(ErrorReportText(std::to_string(unknown) + " entries of the server's answer name no " +
                                        (kind == kMonsterLibrary ? "monster" : "item") + " kind of this game",
                                    kModule, "modLoadList"));
    return true;
}

void FrmCityLibrary::ListClick() {
    try {
        const int k = RTVListTextList.ListIndex();
        if (k < 0 || k >= static_cast<int>(entryIds_.size())) return;
        const int d = RTVListTextList.ItemData(k);
        const int kind = KindOf(mode_);
        // d is a table row for a local list and a position in the answer for a server list; only
        // the latter also passes the line number k.
        RTVListTextInfo.SetText(fromServer_ ? qvGetLibraryString(d, kind, k) : qvGetLibraryString(d, kind));
        const std::int16_t id = entryIds_[static_cast<std::size_t>(k)];
        if (kind == kMonsterLibrary) {
            std::int16_t monster = static_cast<std::int16_t>(monGetTypeIndex(id));
            imgGraphic.SetPicture(CreateCompanionPicture(monster));
        } else {
            ShowItemPicture(id);
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "RTVListTextList_Click");
    }
}

void FrmCityLibrary::ShowItemPicture(std::int16_t itemNumber) {
    const int row = FindItemIndex(itemNumber);
    if (row < 0) vb::Raise(vb::ErrSubscript, "No item kind has the number " + std::to_string(itemNumber));
    const std::string file = vb::RTrim(ItemKind(row).Name) + ".bmp";
    if (!IsPlainPictureName(file)) {
        // Emptied before the error is raised, so the picture of the item clicked before does not
        // stay beside this one's text.
        imgGraphic.SetPicture(forms::Picture());
        vb::Raise(vb::ErrPathFileAccess, "The picture name \"" + file + "\" is not a plain file name");
    }
    imgGraphic.SetPicture(RendererBitmap(file));
}

std::string FrmCityLibrary::modGetItemName(const LibraryRecord& record) {
    try {
        const ItemRecord& item = ItemKind(FindItemIndex(record.Id));
        // Levels 1 and 2 name only a class, so different items can share a line's text; 3 gives
        // the item's name, and 4 adds the curse. Any other level, such as 0 or 5, yields the
        // default text.
        switch (record.Knowledge) {
        case 1:
            return GeneralClassName(GeneralClassOf(item.Class));
        case 2:
            return ItemClassName(item.Class);
        case 3:
            return vb::RTrim(item.Name);
        case 4:
            return vb::RTrim(item.Name) + (item.Cursed != 0 ? " (cursed)" : "");
        default:
            return "Unidentified Item";
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modGetItemName");
    }
    return {};
}

void ShowGuildLibrary() {
    // Every opening starts afresh with the item entries.
    LibraryScreen().ShowAfresh();
}

void ReleaseGuildLibrary() {
    auto& screen = LibraryScreen();
    // A wait still running on the form keeps it; the next opening loads it afresh.
    const FrmCityLibrary* existing = screen.Existing();
    // The window may not have been created yet; without one there is no wait to respect.
    screen.Release(existing != nullptr && existing->Waiting());
}

} // namespace vx::screens
