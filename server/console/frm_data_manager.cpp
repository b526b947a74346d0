/*
 * Displays the server's shared data and offers resets for some of it. Loading the form runs each
 * fill once; a fill rebuilds its list or text from the tables, records or files, so what is shown
 * is a copy that stays as it was until the fill runs again. The resets therefore change the data
 * first and refill afterwards. Each fill handles its own runtime errors, so a failing part leaves
 * the others working. Item data ties a list line to the index or id behind it.
 */
#include "server/console/frm_data_manager.hpp"

#include "server/console/console_window.hpp"

#include "server/console/table_names.hpp"
#include "server/records/board_records.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_world_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/records/story_news.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"

#include <memory>
#include <optional>

namespace vx::server {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kNone = "<NONE>";
// The counts each list shows of a stock entry's five.
constexpr std::size_t kStoreCountsShown = 4, kConfinementCountsShown = 3;

ConsoleWindow<FrmDataManager>& Window() {
    static ConsoleWindow<FrmDataManager> window;
    return window;
}

// Builds the error handler for one procedure, so "UpdateStore" is reported as
// "frmDataManager:UpdateStore". The name is captured by value, so the handler does not depend on
// the caller's temporary string.
auto ReportAs(const std::string& procedure) {
    return [procedure](const vb::RuntimeError& err) {
        ReportServerError(ServerErrorText(err, "frmDataManager:" + procedure));
    };
}

std::string StoryIndexPath() {
    return sysGetFileName(kStorylineServerFile);
}

// A missing file and one of zero length both mean that there is no storyline yet. Existence is
// tested first, so the length is asked only of a file that is there.
bool StoryIndexEmpty(const std::string& path) {
    return !vb::FileExists(path) || vb::FileLen(path) == 0;
}

// The story index file unsealed into memory and read; the file on disk stays as it was.
// Nothing when it was refused.
std::optional<StoryIndexData> ReadStoryIndexImage(const std::string& path) {
    DataFile file(path);
    // Callers must keep this empty result apart from a storyline that has not started: that one is
    // read successfully and has a negative Current.
    if (!file.Unseal()) return std::nullopt;
    StoryIndexData data = ReadStoryIndexData(file.Data());
    file.Close();
    return data;
}

// Copies the selected line into the tooltip, where a line wider than the list can be read whole.
// The list is captured by reference, which holds because the handler belongs to that same list.
void ShowLineOnClick(forms::ListBox& list) {
    list.OnClick = [&list] { list.SetToolTipText(list.Text()); };
}

} // namespace

FrmDataManager::FrmDataManager() : forms::Form("frmDataManager") {
    SetMDIChild(true);
    SetCaption("Server Data Manager");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 12225, 8190);

    // The doubled ampersand shows as a single one; alone it would mark an access key, as in the
    // button captions.
    fraStore.SetCaption("Store && Confinement");
    fraStore.Move(120, 60, 5895, 3135);
    lblStore.SetCaption("Store Inventory");
    lblStore.Move(120, 300, 2775, 225);
    lstStore.Move(120, 540, 2775, 1995);
    lblConfinement.SetCaption("Confinement Inventory");
    lblConfinement.Move(3000, 300, 2775, 225);
    lstConfinement.Move(3000, 540, 2775, 1995);
    cmdResetStore.SetCaption("&Reset Store");
    cmdResetStore.Move(120, 2610, 1695, 420);
    cmdResetConfinement.SetCaption("&Reset Confinement");
    cmdResetConfinement.Move(3000, 2610, 1695, 420);

    fraStoryline.SetCaption("Storyline");
    fraStoryline.Move(120, 3255, 5895, 2055);
    txtStoryline.SetMultiLine(true);
    txtStoryline.SetScrollBars(forms::vbVertical);
    txtStoryline.Move(120, 300, 5655, 1215);
    cmdStoryline.SetCaption("&Reset Storyline");
    cmdStoryline.Move(4080, 1590, 1695, 375);
    cmdStoryline.SetVisible(false);

    fraNews.SetCaption("News Information");
    fraNews.Move(120, 5370, 5895, 1935);
    txtNews.SetMultiLine(true);
    txtNews.SetScrollBars(forms::vbVertical);
    txtNews.Move(120, 300, 5655, 1515);

    fraGuilds.SetCaption("Guilds");
    fraGuilds.Move(6120, 60, 5985, 7245);
    lblLogEntries.SetCaption("Log Entries");
    lblLogEntries.Move(120, 300, 5745, 225);
    lstLogEntries.Move(120, 540, 5745, 3435);
    cmdClearLogs.SetCaption("Clear Logs");
    cmdClearLogs.Move(120, 4035, 1455, 375);
    lblGuildMasters.SetCaption("Guild Masters");
    lblGuildMasters.Move(120, 4530, 5745, 225);
    lstGuildMasters.Move(120, 4770, 5745, 2355);

    cmdExit.SetCaption("E&xit");
    cmdExit.Move(10680, 7380, 1425, 375);

    cmdResetStore.OnClick = [this] { StoreClick(kStore); };
    cmdResetConfinement.OnClick = [this] { StoreClick(kConfinement); };
    cmdStoryline.OnClick = [this] { modResetStoryline(); };
    cmdClearLogs.OnClick = [this] { ClearLogsClick(); };
    ShowLineOnClick(lstLogEntries);
    ShowLineOnClick(lstGuildMasters);
    cmdExit.OnClick = [this] { Unload(); };
    // The fills hang on loading, not on construction, so making the form through DataManagerForm
    // reads no data until it is loaded.
    OnLoad = [this] {
        UpdateStore(kStore);
        UpdateStore(kConfinement);
        UpdateGuildLogs();
        UpdateGuildMasters();
        modUpdateStorylineInfo();
        modUpdateNewsInfo();
    };
}

// Rebuilds one stock list from the tables in memory. Unstocked kinds are left out, so a line's
// position says nothing about its table index; code that needs the index must take it from the
// item data.
std::int16_t FrmDataManager::UpdateStore(int kind) {
    return AnswerOrReportWith(std::int16_t{0}, ReportAs("UpdateStore"), [&] {
        // StoreList treats any kind but kStore as the confinement, so an unknown kind has to be
        // refused before the wrong list is cleared.
        if (kind != kStore && kind != kConfinement) vb::Raise(vb::ErrSubscript);
        forms::ListBox& list = StoreList(kind);
        list.Clear();
        const GameTables& tables = Tables();
        const auto& stock = kind == kStore ? tables.StoreStock : tables.CompanionStoreStock;
        const std::size_t shown = kind == kStore ? kStoreCountsShown : kConfinementCountsShown;
        for (std::size_t i = 0; i < stock.size(); ++i) {
            const StoreStockEntry& entry = stock[i];
            // Only entries with a positive Kind are listed. For the store, an entry with amounts
            // 5, 2, 0 and 1 reads as its name and "(5/2/0/1)"; the confinement stops after three
            // counts.
            if (entry.Kind <= 0) continue;
            const int index = static_cast<int>(i);
            std::string line = (kind == kStore ? NameAt(tables.items.ItemTable, index)
                                               : NameAt(tables.monsters.MonsterTable, index)) +
                               " (";
            for (std::size_t c = 0; c < shown; ++c)
                line += (c ? "/" : "") + std::to_string(entry.Amount[c]);
            list.AddItem(line + ")");
            // NewIndex is the line just added, so the item data must be set before another line
            // goes in.
            list.SetItemData(list.NewIndex(), index);
        }
        return std::int16_t{-1};
    });
}

// Anything but Yes returns before the stock is touched. The same flag picks the question, the
// title and the file to create again, so they cannot disagree.
void FrmDataManager::StoreClick(int kind) {
    const bool store = kind == kStore;
    const int answer = forms::MsgBox(store ? "Are you sure you want to reset the store inventory?"
                                           : "Are you sure you want to reset the confinement inventory?",
                                     forms::vbYesNo | kQuestion, store ? "Reset Store" : "Reset Confinement");
    if (answer != forms::vbYes) return;
    AnswerOrReportWith(0, ReportAs("cmdStore_Click"), [&] {
        // The re-creation reports its own failure; the lists show what the tables now hold.
        if (store)
            qvCreateStoreFile();
        else
            qvCreateCStoreFile();
        // The list holds copies of the old stock, so it is refilled before the message box opens
        // and the current stock is already visible behind it.
        UpdateStore(kind);
        forms::MsgBox("Dataset reset!", kInformation, "Reset Data");
        return 0;
    });
}

void FrmDataManager::ClearLogsClick() {
    if (forms::MsgBox("Are you sure you want to clear the guild logs?", forms::vbYesNo | kQuestion,
                      "Delete Guild Logs") == forms::vbYes)
        ClearGuildLog();
    // Runs after either answer, so choosing No still brings in entries logged since the list was
    // last filled.
    UpdateGuildLogs();
}

// The list is cleared outside the guarded block, so after an error it holds just the lines added
// before the failing entry, not a mixture with old ones.
std::int16_t FrmDataManager::UpdateGuildLogs() {
    lstLogEntries.Clear();
    return AnswerOrShowError("frmDataManager:UpdateGuildLogs", std::int16_t{0}, [&] {
        const auto& entries = BoardRecords().GuildLogEntries;
        if (entries.Count() == 0) {
            lstLogEntries.AddItem(kNone);
            // The -1 marks the placeholder as a line without an entry behind it.
            lstLogEntries.SetItemData(lstLogEntries.NewIndex(), -1);
            return std::int16_t{-1};
        }
        // The collection counts from 1, so the loop starts there and includes Count() itself.
        for (std::int64_t n = 1; n <= entries.Count(); ++n) {
            const clsGuildLogEntry& entry = entries.Item(n);
            lstLogEntries.AddItem(entry.Time + " - " + NameAt(Tables().data.GuildTable, entry.Guild) + " (" +
                                  entry.CharName + "/" + entry.UserName + ") " + entry.LogEntry);
            lstLogEntries.SetItemData(lstLogEntries.NewIndex(), entry.EntryID);
        }
        return std::int16_t{-1};
    });
}

// Follows the same pattern as the logs, but the item data is the master's guild, since that is
// what the line stands for. The character name is trimmed so that padding does not push the slash
// away from it.
std::int16_t FrmDataManager::UpdateGuildMasters() {
    lstGuildMasters.Clear();
    return AnswerOrShowError("frmDataManager:UpdateGuildMasters", std::int16_t{0}, [&] {
        const auto& masters = ServerGuildMasters().Items();
        if (masters.empty()) {
            lstGuildMasters.AddItem(kNone);
            lstGuildMasters.SetItemData(lstGuildMasters.NewIndex(), -1);
            return std::int16_t{-1};
        }
        for (const clsGuildMaster& master : masters) {
            lstGuildMasters.AddItem(master.Time + " - " + NameAt(Tables().data.GuildTable, master.Guild) +
                                    " (" + vb::Trim(master.CharName) + "/" + master.UserName + ") Level " +
                                    std::to_string(master.Level) + ", Experience " +
                                    std::to_string(master.Experience));
            lstGuildMasters.SetItemData(lstGuildMasters.NewIndex(), master.Guild);
        }
        return std::int16_t{-1};
    });
}

// Builds the whole text before touching the box. If the file cannot be unsealed or the mission
// index is out of range, the error is reported and the box keeps what it showed before.
void FrmDataManager::modUpdateStorylineInfo() {
    AnswerOrReportWith(0, ReportAs("modUpdateStorylineInfo"), [&] {
        const std::string path = StoryIndexPath();
        if (StoryIndexEmpty(path)) {
            txtStoryline.SetText("NO STORYLINE DATA YET");
            return 0;
        }
        const std::optional<StoryIndexData> data = ReadStoryIndexImage(path);
        if (!data) {
            ReportServerError("Decrypt Error modUpdateStorylineInfo!");
            return 0;
        }
        std::string text;
        // A negative Current means that no main mission is active; modResetStoryline stores -1 to
        // return to this state.
        if (data->Current < 0) {
            text = std::string("Current Main Storyline not activated yet!") + kCrLf;
            cmdStoryline.SetEnabled(false);
        } else {
            const auto& missions = Tables().StoryTable;
            // Valid positions end at size - 1: with 12 missions, 11 is the last one and 12 raises
            // before the table is read.
            if (data->Current >= static_cast<int>(missions.size())) vb::Raise(vb::ErrSubscript);
            text =
                "Current Main Storyline: " + missions[static_cast<std::size_t>(data->Current)].MissionText +
                kCrLf;
            if (data->Current == static_cast<int>(missions.size()) - 1) cmdStoryline.SetEnabled(true);
        }
        text += std::string(kCrLf) + "ADDITIONAL STORY INDEXES" + kCrLf;
        std::string further;
        // Entries of 0 or below are passed over. The comma depends on whether anything was written
        // yet, not on the position, so 0, 4, 0, 7 gives "4, 7" without a leading comma.
        for (const std::int16_t index : data->Done)
            if (index > 0) further += (further.empty() ? "" : ", ") + std::to_string(index);
        txtStoryline.SetText(text + further);
        return 0;
    });
}

// Reads the whole index, changes the current mission alone and writes everything back, which is
// how the further indexes survive. With a missing or empty file there is nothing to reset: no file
// is created, and the answer is still -1.
std::int16_t FrmDataManager::modResetStoryline() {
    return AnswerOrReportWith(std::int16_t{0}, ReportAs("modResetStoryline"), [&] {
        const std::string path = StoryIndexPath();
        if (!StoryIndexEmpty(path)) {
            std::optional<StoryIndexData> data = ReadStoryIndexImage(path);
            if (!data) {
                ReportServerError("Decrypt Error modUpdateStorylineInfo!");
                return std::int16_t{0};
            }
            data->Current = -1;
            // The data was changed in its unsealed form, so it is sealed again on the way to disk.
            // Any result but kDone leaves before the text is refreshed.
            if (WriteSecuredFile(path, WriteStoryIndexData(*data),
                                 SealKey{0, System().SystemOwnerValue, false}) != kDone) {
                ReportServerError("Encrypt Error modUpdateStorylineInfo!");
                return std::int16_t{0};
            }
        }
        // Reads the file again instead of using the data at hand, so the box shows what was really
        // stored.
        modUpdateStorylineInfo();
        return std::int16_t{-1};
    });
}

// Joins the entries, numbered from 1, with a blank line after each. The box is emptied first and
// filled only at the end, so a failing entry leaves it empty and the frame's caption unchanged.
std::int16_t FrmDataManager::modUpdateNewsInfo() {
    return AnswerOrReportWith(std::int16_t{0}, ReportAs("modUpdateNewsInfo"), [&] {
        txtNews.SetText("");
        std::string text;
        const int count = qvGetNumNewsEntries();
        for (int n = 1; n <= count; ++n)
            text += qvReadNewsEntry(static_cast<std::int16_t>(n)) + kCrLf + kCrLf;
        txtNews.SetText(text);
        fraNews.SetCaption("There are " + std::to_string(qvGetNumNewsEntries()) + " news entries.");
        return std::int16_t{-1};
    });
}

// Creates the form when there is none, so code that only wants to reach an open window must ask
// DataManagerLoaded first.
FrmDataManager& DataManagerForm() {
    return Window().Get();
}

bool DataManagerLoaded() {
    return Window().Loaded();
}

void UnloadDataManager() {
    Window().Unload();
}

// Unlike the character viewer, a form closed with Exit is not dropped here; the same object is
// shown again.
void OpenDataManagerWindow() {
    Window().Show();
}

// Without the loaded check a purchase would create a form that nobody opened. Skipping the refresh
// loses nothing, because loading the window reads the stock anyway.
void ConsoleDataManagerWindow::UpdateStore(int kind) {
    if (DataManagerLoaded()) DataManagerForm().UpdateStore(kind);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "data manager window", server::UnloadDataManager)
} // namespace vx
