/*
 * Shows a connected player's character as two texts and keeps them current by polling. Opening the
 * window stores the connection and asks its client for the record; a timer repeats the request.
 * When a record is taken, ConsoleCharacterViewWindow refills the window from the shared
 * ViewedCharacter state, which is used only if it belongs to the stored connection. The writers
 * append to the caller's texts line by line, so a record that fails halfway still shows its
 * beginning.
 */
#include "server/console/frm_character_view.hpp"

#include "server/console/console_window.hpp"

#include "server/console/table_names.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <memory>

namespace vx::server {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kQuerying = "Querying Character Data...";
// WriteStats indexes r.Companions up to this count without a check, so the record must hold at
// least this many entries.
constexpr int kCompanionsShown = 4;
// The statistics counters in their record order.
enum Statistic {
    // The values are used directly as indexes into r.Statistics, so inserting or moving one makes
    // the lines that follow read the wrong counter.
    kMonstersKilled,
    kTimesDied,
    kComplications,
    kMonsterQuests,
    kItemQuests,
    kSecondsPlayed,
    kCreatedOn,
    kMonstersCharmed
};

ConsoleWindow<FrmCharacterView>& Window() {
    static ConsoleWindow<FrmCharacterView> window;
    return window;
}

// A std::int16_t argument lands here by integral promotion rather than in the float overload, so
// small record fields print as whole numbers.
std::string Number(std::int32_t value) {
    return std::to_string(value);
}
std::string Number(float value) {
    return vb::CStr(value);
}
std::string Money(std::int64_t currency) {
    return vb::CurrencyText(currency);
}

// Puts a slash before each value except the first: 10, 12 and 9 with a count of 3 give "10/12/9".
// The count must not exceed N, since the loop does not check it.
template <std::size_t N> std::string Joined(const std::array<std::int16_t, N>& values, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? "/" : "") + Number(values[i]);
    return text;
}

// Each line goes into the text as soon as it is whole, so an error leaves the lines before it.
void Line(std::string& text, const std::string& line) {
    text += line + kCrLf;
}

void WriteStats(const CharacterRecord& r, std::string& text) {
    const GameTables& tables = Tables();
    Line(text, "Race: " + NameAt(tables.data.RaceTable, r.Race));
    Line(text, "Sex: " + NameAt(SexNames, r.Sex));
    Line(text, "Alignment: " + NameAt(AlignmentNames, r.Alignment));
    // The float divisor keeps the part of a year: 7373 days show as 20.2, not 20.
    Line(text, "Age: " + Number(r.AgeDays / 365.0f));
    Line(text, "");
    Line(text, "Stats:" + Joined(r.Attributes, 6));
    Line(text, "Stats Adj:" + Joined(r.AttributeModifiers, 6));
    Line(text, "Att: " + Number(r.Attack) + ", Def: " + Number(r.Defence));
    Line(text,
         "Hits: " + Number(r.Hits) + "/" + Number(r.MaxHits) + ", Spell Points: " + Number(r.SpellPoints));
    Line(text, "Experience: " + Money(r.Experience));
    Line(text, "Gold: " + Money(r.Gold));
    Line(text, "Bankgold: " + Money(r.BankGold));
    Line(text, "Extra Swings: " + Number(r.ExtraSwings));
    const std::string guild = NameAt(tables.data.GuildTable, r.CurrentGuild);
    // The guild table and the record's guild slots are two separate limits. NameAt has already
    // refused an index outside the table; this refuses one that has a name but no slot in
    // r.Guilds. Either way the text ends with the Extra Swings line.
    if (r.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    Line(text, "CurrentGuild: " + guild + " (" +
                   Number(r.Guilds[static_cast<std::size_t>(r.CurrentGuild)].Level) + ")");
    Line(text, "");
    Line(text, "STATISTICS");
    const auto stat = [&](Statistic s) { return r.Statistics[static_cast<std::size_t>(s)]; };
    Line(text, "Monsters Killed: " + Money(stat(kMonstersKilled)));
    Line(text, "Times Died: " + Money(stat(kTimesDied)));
    Line(text, "Complications: " + Money(stat(kComplications)));
    Line(text, "Monster Quests: " + Money(stat(kMonsterQuests)));
    Line(text, "Item Quests: " + Money(stat(kItemQuests)));
    // The counter is in seconds and is shown in hours with two decimals: 4500000 seconds give
    // "1,250.00 Hrs".
    Line(text,
         "Time Played: " + vb::Format(vb::CurToDouble(stat(kSecondsPlayed)) / 3600.0, "###,###.00") + " Hrs");
    // Unlike its neighbours this entry is a date held as a number, so it goes through DateText
    // rather than Money.
    Line(text, "Created on: " + vb::DateText(vb::CurToDouble(stat(kCreatedOn))));
    Line(text, "Monsters Charmed: " + Money(stat(kMonstersCharmed)));
    Line(text, "");
    Line(text, "");
    Line(text, "COMPANIONS");
    for (int slot = 0; slot < kCompanionsShown; ++slot) {
        const CompanionEntry& c = r.Companions[static_cast<std::size_t>(slot)];
        // A negative type marks an empty companion slot, while type 0 is a real monster. The slot
        // number is kept, so companions in the first and third slots show as "1)" and "3)".
        if (c.MonsterType < 0) continue;
        Line(text, Number(slot + 1) + ") " + NameAt(tables.monsters.MonsterTable, c.MonsterType) + " " +
                       Number(c.Hits) + "/" + Number(c.MaxHits));
    }
}

// Serves both the inventory and the bank. Here an index of 0 already means empty, unlike the
// companions above, and the printed number is the slot's position, so gaps stay visible.
// kUsableSlots must not exceed kInventorySlots, the size of the array.
void WriteSlots(const std::array<InventoryEntry, kInventorySlots>& slots, std::string& text) {
    for (int slot = 0; slot < kUsableSlots; ++slot) {
        const InventoryEntry& e = slots[static_cast<std::size_t>(slot)];
        if (e.TableIndex <= 0) continue;
        std::string line = "Slot " + Number(slot + 1);
        // IDLevel decides how much is told: above 3 hides the name, exactly 3 adds the charges in
        // brackets, below 3 gives the name alone. The hidden case never looks the name up, so a
        // bad table index raises nothing there.
        if (e.IDLevel > 3) {
            line += ": UnIdentified Item";
        } else {
            line += ": " + NameAt(Tables().items.ItemTable, e.TableIndex);
            if (e.IDLevel == 3) line += " [" + Number(e.Charges) + "]";
        }
        Line(text, line);
    }
}

} // namespace

// Appends without clearing, so callers pass empty texts. The statistics come first: a bad index in
// them leaves the items text empty, while a bad item index leaves the statistics whole and cuts
// the list at that slot.
void WriteCharacterViewTexts(const CharacterRecord& record, CharacterViewTexts& texts) {
    WriteStats(record, texts.stats);
    Line(texts.items, "CHARACTER ITEMS");
    WriteSlots(record.Inventory, texts.items);
    Line(texts.items, "");
    Line(texts.items, "BANK ITEMS");
    WriteSlots(record.BankItems, texts.items);
}

FrmCharacterView::FrmCharacterView() : forms::Form("frmCharacterView") {
    SetMDIChild(true);
    SetCaption("Character Viewer");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    // The designed 6660 twips high, with room for the title bar above the designed places.
    Move(0, 0, 7560, 7080);
    lblName.SetCaption(kQuerying);
    lblName.SetFontName("MS Sans Serif");
    lblName.SetFontSize(9.75f);
    lblName.SetFontBold(true);
    lblName.Move(150, 75, 7890, 285);
    auto& stats = lblLabel.Add(0);
    stats.SetCaption("Stats");
    stats.Move(135, 435, 1470, 225);
    auto& items = lblLabel.Add(1);
    items.SetCaption("Items");
    items.Move(3510, 435, 1470, 225);
    for (forms::TextBox* box : {&txtStats, &txtItems}) {
        box->SetMultiLine(true);
        box->SetLocked(true);
    }
    // The statistics fit their box; the inventory and bank may run longer.
    txtStats.SetScrollBars(forms::vbSBNone);
    txtStats.Move(135, 660, 3330, 5505);
    txtItems.SetScrollBars(forms::vbVertical);
    txtItems.Move(3510, 660, 3915, 5490);
    cmdExit.SetCaption("E&xit");
    cmdExit.Move(6015, 6195, 1425, 420);
    // Exit closes the form but leaves the object in its holder, so the handler does not destroy
    // the form it runs in. The next opening drops it.
    cmdExit.OnClick = [this] { Unload(); };
    timUpdate.SetInterval(kRequestIntervalMs);
    // The timer stays off until Initialize has stored a connection to ask about.
    timUpdate.SetEnabled(false);
    timUpdate.OnTimer = [this] { RequestTick(); };
}

// Points the window at a connection, whether it is new or already open. A stored 0 means nothing
// was viewed yet, so the constructor's texts still stand; choosing the same connection again keeps
// the shown texts until a newer record replaces them.
std::int16_t FrmCharacterView::Initialize(std::int32_t connectionId) {
    if (connectionId != connection_ && connection_ != 0) {
        // Another user's character: nothing of the last one stays under the new name.
        lblName.SetCaption(kQuerying);
        txtStats.SetText("");
        txtItems.SetText("");
    }
    connection_ = connectionId;
    Show();
    // The first request goes out here because the timer's first tick comes only after a full
    // interval.
    RequestTick();
    timUpdate.SetEnabled(true);
    return -1;
}

// When the request is not made, no record will arrive to trigger a refresh, so the window is
// updated at once and can show that the user is gone.
void FrmCharacterView::RequestTick() {
    if (!RequestCharacterData(connection_)) modUpdateCharacterData();
}

// Works from the outside in: the user, then the character's name, then the record. Each step that
// finds nothing answers 0, and the title is already up to date when the later steps give up.
std::int16_t FrmCharacterView::modUpdateCharacterData() {
    return AnswerOrReportWith(
        std::int16_t{0},
        [](const vb::RuntimeError& err) {
            ReportServerError(ServerErrorText(err, "frmCharacterView:modUpdateCharacterData"));
        },
        [&] {
            const clsUserInfo* user = ServerUser(connection_);
            if (!user) {
                lblName.SetCaption("USER IS NOW GONE!");
                return std::int16_t{0};
            }
            lblName.SetCaption(user->CharName + " (" + user->Name + ")");
            // A name made only of blanks counts as no character. Both boxes are overwritten so
            // that an earlier character's lines do not stay under this title.
            if (vb::Trim(user->CharName).empty()) {
                txtStats.SetText("NO CHAR LOADED YET");
                txtItems.SetText("");
                return std::int16_t{0};
            }
            const ViewedCharacterState& viewed = ViewedCharacter();
            // The viewed record is shared, so it may still belong to another connection. In that
            // case the boxes are left as they are until this connection's own record comes.
            if (!viewed.record || viewed.connection != connection_) return std::int16_t{0};
            CharacterViewTexts texts;
            // The lines finished before the error go into the boxes first; the rethrow then lets
            // the surrounding handler report it and answer 0.
            try {
                WriteCharacterViewTexts(*viewed.record, texts);
            } catch (...) {
                txtStats.SetText(texts.stats);
                txtItems.SetText(texts.items);
                throw;
            }
            txtStats.SetText(texts.stats);
            txtItems.SetText(texts.items);
            return std::int16_t{-1};
        });
}

// Makes nothing: the result is null before the first opening, and may be a form that Exit has
// closed but that is still held.
FrmCharacterView* CharacterViewForm() {
    return Window().Made();
}

bool CharacterViewLoaded() {
    return Window().Loaded();
}

void UnloadCharacterView() {
    Window().Unload();
}

void OpenCharacterViewWindow(std::int32_t connectionId) {
    // Closed with Exit: the next opening starts afresh.
    if (!Window().Loaded()) Window().Unload();
    // Its place is inside the main window.
    MainWindow();
    // An open window is kept and switched to the new connection; only a closed one has been
    // replaced by a fresh form.
    Window().Get().Initialize(connectionId);
}

// Asks for the loaded window only, so a record that arrives after the window was closed neither
// creates nor reopens it.
void ConsoleCharacterViewWindow::UpdateCharacterData() {
    if (FrmCharacterView* window = Window().IfLoaded()) window->modUpdateCharacterData();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "character view window", server::UnloadCharacterView)
} // namespace vx
