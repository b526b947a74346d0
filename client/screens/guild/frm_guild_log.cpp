/*
 * Shows one guild's log, taken either from the local log file or, in a multiplayer game, from
 * entries the server sends. FormLoad picks the source: modLoadGuildLog reads and lists the file in
 * one go, while modmpGetGuildLog sends a request and the timer's LoadLogTick then copies new
 * entries from the shared reply collection into the list. listed_ holds the keys already shown, so
 * the tick adds an entry once. Cleaning works on the file alone, rewriting it with its last
 * entries and then listing it again. The guild must be set before the form loads.
 */
#include "client/screens/guild/frm_guild_log.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmGuildLog";
constexpr int kBackground = 911;
constexpr int kFrame = 2030;

struct CommandButton {
    float left;
    int picture;
    const char* toolTip;
};
constexpr CommandButton kCommands[] = {
    {5310, 2031, "Close the Guild Log"},
    {3690, 2033, "Clean the Log File"},
};
constexpr float kCommandTop = 4905;

// A day number is a VB date without a time of day, so the cast is the whole conversion.
std::string ShortDate(std::int32_t day) {
    return vb::FormatDate(static_cast<vb::Date>(day), "Short Date");
}

// A guild's name for the export; a number outside the table is written as it stands, so one
// odd entry does not stop the clean.
std::string GuildNameOf(int guild) {
    if (guild < 0 || guild >= GuildCount()) return std::to_string(guild);
    return vb::RTrim(GuildRow(guild).Name);
}

PlaceScreenSlot<FrmGuildLog>& GuildLogScreen() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmGuildLog> screen;
    return screen;
}

// The order the server numbered its entries in: keys are decimal entry numbers.
bool EarlierKey(const std::string& a, const std::string& b) {
    // The shorter number is the smaller one, so 9 comes before 10; equal lengths compare digit by
    // digit, so 10 comes before 12. A plain text comparison would put 10 before 9. This relies on
    // keys without leading zeros.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

std::string GuildLogAgePrefix(int day, int today) {
    // Only the distance counts: an entry of day 100 seen on day 103 gives "3 DAYS AGO: ", and on
    // day 101 the singular "1 DAY AGO: ".
    const int d = std::abs(day - today);
    if (d == 0) return "TODAY: ";
    return std::to_string(d) + (d == 1 ? " DAY AGO: " : " DAYS AGO: ");
}

FrmGuildLog::FrmGuildLog() : CityScreenBase("frmGuildLog") {
    Move(0, 0, 8715, 5910);
    lblInfo.Move(600, 270, 7515, 420);
    lblInfo.SetAlignment(forms::vbCenter);
    lblInfo.SetBackStyle(0);
    lblInfo.SetForeColor(forms::vbYellow);
    lblInfo.SetFontSize(12);
    lblInfo.SetFontBold(true);
    lstLog.Move(600, 840, 7515, 3735);
    lstLog.SetForeColor(forms::vbYellow);
    lstLog.SetBackColor(forms::Rgb(48, 40, 32)); // the dark backdrop under yellow text
    lblEntries.Move(600, 4620, 3015, 285);
    lblEntries.SetBackStyle(0);
    lblEntries.SetForeColor(forms::vbYellow);
    lblLoading.Move(2610, 2400, 3495, 450);
    lblLoading.SetAlignment(forms::vbCenter);
    lblLoading.SetBackStyle(0);
    lblLoading.SetForeColor(forms::vbYellow);
    lblLoading.SetFontName("Arial");
    lblLoading.SetFontSize(14.25f);
    lblLoading.SetFontBold(true);
    lblLoading.SetCaption("Loading...");
    lblLoading.SetVisible(false);
    // One tick a second, but switched off until FormLoad has chosen the server as the source.
    timLoadLog.SetInterval(1000);
    timLoadLog.SetEnabled(false);
    for (int i = 0; i < 2; ++i)
        imgCommand.Add(i).Move(kCommands[i].left, kCommandTop, 1335, 600);
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    timLoadLog.OnTimer = [this] { LoadLogTick(); };
    OnLoad = [this] { FormLoad(); };
    OnActivate = [this] { SetCurrentForm(this); };
    OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDown(keyCode, shift); };
}

void FrmGuildLog::FormLoad() {
    listed_.clear();
    lstLog.Clear();
    lblEntries.SetCaption("");
    lblLoading.SetVisible(false);
    timLoadLog.SetEnabled(false);
    try {
        lblInfo.SetCaption("Log of the " + vb::RTrim(GuildRow(guild_).Name));
        FitIntoMainWindow(true);
        CreateGraphicMask(GetGraphic("CITY", kBackground), GetGraphic("UI", kFrame), *this);
        if (Users().MultiplayerGame()) {
            modmpGetGuildLog();
            // Started only after modmpGetGuildLog has emptied the collection, or the first tick
            // could list what an earlier request left there.
            timLoadLog.SetEnabled(true);
        } else {
            modLoadGuildLog();
        }
        ShowPictureButton(imgCommand(0), kCommands[0].picture, kCommands[0].toolTip);
        // The clean rewrites the local file, which has no bearing on a list from the server, so
        // its button is hidden while connected.
        if (Users().MultiplayerMode())
            imgCommand(1).SetVisible(false);
        else
            ShowPictureButton(imgCommand(1), kCommands[1].picture, kCommands[1].toolTip);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
}

bool FrmGuildLog::modmpGetGuildLog() {
    try {
        RecordReplies().GuildLogEntries.clear();
        // Emptied with the collection: a key kept from an earlier request would hide a new entry
        // with the same number.
        listed_.clear();
        // Requests go out only while connected; with the connection down the list stays empty.
        if (Users().MultiplayerMode()) LinkToServer().Send(msg::GuildLogRequest{guild_});
        return true;
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modmpGetGuildLog");
        return false;
    }
}

void FrmGuildLog::CommandClick(int index) {
    try {
        if (index == 0) {
            Unload();
        } else if (index == 1) {
            const int answer = qvMessageBox("Cleaning the Guild Log will remove all but " +
                                                std::to_string(kGuildLogKeptEntries) +
                                                " entries from the entire guild log with the option of "
                                                "writing old entries to a text file.  "
                                                "Do you wish to Proceed?",
                                            kYesNoQuestion, "Clean Log File");
            if (answer == kYes) modCleanLog();
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_Click");
    }
}

void FrmGuildLog::modLoadGuildLog() {
    if (Users().MultiplayerGame()) return;
    forms::Screen().SetMousePointer(forms::vbHourglass);
    try {
        const auto bytes = ReadPlainRecordFile(sysGetFileName(kGuildLogFile), true);
        const auto entries = ReadGuildLogFile(bytes);
        const std::int32_t today = TodayDayNumber();
        int added = 0;
        for (const auto& entry : entries) {
            if (entry.Guild != guild_) continue;
            std::string line = GuildLogAgePrefix(entry.Day, today) + entry.Text;
            qvAddStringToList(hWnd(), lstLog, line, true, true);
            ++added;
        }
        if (added == 0) lstLog.AddItem("No Entries");
        lblEntries.SetCaption(std::to_string(added) + " Entries");
        forms::Screen().SetMousePointer(forms::vbDefault);
    } catch (const std::exception& error) {
        // Restored before the box opens, so the hourglass does not stay while the box waits for
        // the player.
        forms::Screen().SetMousePointer(forms::vbDefault);
        qvMessageBox("Error " + AsRuntimeError(error).description() + " reading Log File!", kExclamation,
                     "Error!");
        lstLog.Clear();
        lstLog.AddItem("Error!");
    }
}

// Reads and parses the log, writes the backup, then the optional text export, and replaces the log
// last. A step that throws before the replacement therefore stops the clean while the log still
// has its entries, and the error is reported here.
void FrmGuildLog::modCleanLog() {
    forms::Screen().SetMousePointer(forms::vbHourglass);
    try {
        const bool exportOn =
            qvMessageBox(std::string("Do you want the erased log entries to be written to ") +
                             kGuildLogTextFile + "?",
                         kYesNoQuestion, "Clean Guild Log") == kYes;
        const std::string logPath = sysGetFileName(kGuildLogFile);
        // Raised before the backup is written, so an absent log does not replace an earlier
        // backup.
        if (!std::filesystem::exists(logPath)) vb::Raise(vb::ErrFileNotFound);
        const auto bytes = ReadPlainRecordFile(logPath);
        // A damaged log is refused before anything is written, so nothing of it is lost.
        auto entries = ReadGuildLogFile(bytes);
        ReplacePlainRecordFile(sysGetFileName(kGuildLogBackupFile), bytes);
        // The comparison keeps the unsigned subtraction from wrapping round in a short log. With
        // 73 entries 23 are dropped, with 50 or fewer none.
        const std::size_t dropped = entries.size() > static_cast<std::size_t>(kGuildLogKeptEntries)
                                        ? entries.size() - kGuildLogKeptEntries
                                        : 0;
        if (exportOn) {
            auto& party = Party();
            std::string text = " \r\nBEGIN GUILD LOG CLEAN (" + ShortDate(TodayDayNumber()) +
                               ")\r\nDone By: \"" + vb::RTrim(party.Member(party.ActiveCharacter).Name) +
                               "\"\r\n \r\n";
            // Writes the entries from the front up to dropped, the same range that is erased
            // below, so the text file receives exactly what the log loses.
            for (std::size_t i = 0; i < dropped; ++i) {
                const auto& entry = entries[i];
                text += "GUILD: " + GuildNameOf(entry.Guild) + "\r\n DATE: " + ShortDate(entry.Day) +
                        "\r\n  LOG: " + entry.Text + "\r\n";
            }
            vb::FileNumber file(sysGetFileName(kGuildLogTextFile));
            // File positions start at 1, so writing at length plus 1 appends: after 200 bytes the
            // text begins at 201, in an empty file at 1.
            vb::PutText(file.get(), vb::Lof(file.get()) + 1, text);
        }
        // The new log goes to a temporary file renamed over the old one: a failure leaves the
        // old log whole.
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(dropped));
        ReplacePlainRecordFile(logPath, GuildLogFileBytes(std::move(entries)));
        lstLog.Clear();
        modLoadGuildLog();
    } catch (const std::exception& error) {
        forms::Screen().SetMousePointer(forms::vbDefault);
        ReportException(error, kModule, "modCleanLog");
        return;
    }
    forms::Screen().SetMousePointer(forms::vbDefault);
}

void FrmGuildLog::LoadLogTick() {
    try {
        const auto& collection = RecordReplies().GuildLogEntries;
        // Counts the entire collection, including entries listed by earlier ticks; the caption
        // shows this total.
        const std::size_t n = collection.size();
        std::vector<std::string> fresh;
        for (const auto& [key, entry] : collection)
            if (!listed_.contains(key)) fresh.push_back(key);
        if (fresh.empty()) {
            // The loading label goes only at a tick that finds nothing new: if three ticks find 5,
            // 3 and 0 entries, it shows after the first two and is hidden by the third.
            lblLoading.SetVisible(false);
        } else {
            lblLoading.SetVisible(true);
            // The collection keeps no arrival order; the server numbers its entries in order.
            std::sort(fresh.begin(), fresh.end(), EarlierKey);
            for (const auto& key : fresh) {
                const auto& entry = collection.at(key);
                lstLog.AddItem(entry.Time + " (" + entry.CharName + "/" + entry.UserName + ") " +
                               entry.LogEntry);
                // Marked after the line is added, so an entry whose line failed is tried again at
                // the next tick.
                listed_.insert(key);
            }
        }
        lblEntries.SetCaption("There are " + std::to_string(n) + " guild log entries.");
    } catch (const std::exception& error) {
        ReportException(error, kModule, "timLoadLog_Timer");
    }
}

void ShowGuildLog(int guild) {
    // FormLoad reads the guild for the caption and the entries, so it is handed over before the
    // load.
    GuildLogScreen().ShowAfresh([guild](FrmGuildLog& log) { log.SetGuild(guild); });
}

void ReleaseGuildLog() {
    // No test for a running wait as in the library: this form sends its request and returns, and
    // the timer collects the reply.
    GuildLogScreen().Release();
}

} // namespace vx::screens
