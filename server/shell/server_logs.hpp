// The server's reports and logs. Two error reporters: ShowError (the process log and the error
// log file "PellowServerError.txt" in the current folder) for the server's own procedures, and
// ReportServerError ("ERROR: " in the process log) for the shared code and the message
// handlers. Besides errors: the status window's process log, the main window's message list
// and the daily log file "VEXMORServerLog mm-dd-yyyy.txt" in the program folder, written while
// logging is on. The reporters never raise; each failure box shows at most once a run.
#pragma once

#include "client/foundation/error_report.hpp"
#include "client/foundation/message_list.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kServerTitle = "VEXMOR Server";
inline constexpr const char* kErrorLogName = "PellowServerError.txt";
// Handlers of the reporters themselves name this place instead of the program's title.
inline constexpr const char* kReporterPlace = "(TarnbyServer)";
inline constexpr int kProcessLogLines = 250;

// The two folders the server writes its own files to: the program folder (settings, daily
// log, bounties, billboard) and the current folder (error log). Both end with '/'.
struct ServerFolders {
    std::string program;
    std::string current;
};
ServerFolders& Folders();
void SetServerFolders(std::string program, std::string current);

// An unattended server has no one watching its status window: its process log also goes, line
// by line as it is added, to this file in the current folder, for whoever runs it to read.
inline constexpr const char* kProcessLogFileName = "VEXMORServerProcess.log";
// Starts (or, with an empty path, stops) the copy of the process log in `path`; false when the
// file cannot be opened.
bool CopyProcessLogTo(const std::string& path);

// Times on every log line: the runtime's general date form, and the time of day alone.
std::string LogDateTime();
std::string LogTimeOfDay();
// "VEXMORServerLog " + today as mm-dd-yyyy + ".txt" in the program folder.
std::string DailyLogPath();
std::string ErrorLogPath();

class ProcessLog;

// Where the process log is shown: asked where the administrator left the view before a line is
// added, and told what changed after.
class ProcessLogView {
  public:
    virtual ~ProcessLogView() = default;
    virtual int ShownTopIndex() = 0;
    virtual int ShownSelectedIndex() = 0;
    // The first `removedFirst` lines went, the last `addedLast` of `log` are new.
    virtual void ShowChange(const ProcessLog& log, int removedFirst, int addedLast) = 0;
    virtual void ShowCleared() = 0;
};

// The status window's process log: time of day, " -- ", the text; a line wider than the list
// wraps into lines beginning " --", and the oldest lines go once there are more than 250.
// Until the status window opens the lines wait, so a report during start-up neither loads the
// window nor activates the server; opening the window adds them in their order.
class ProcessLog : public LineList {
  public:
    void Add(const std::string& text);
    // The status window opened: lines are measured on `window`, `widthPixels` wide.
    void Open(HWND window, int widthPixels);
    bool IsOpen() const { return open_; }

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::deque<std::string>& Waiting() const { return waiting_; }
    int SelectedIndex() const { return selected_; }
    int TopIndex() const { return top_; }
    void SetTopIndex(int top) { top_ = top; }
    void SelectLine(int index) { selected_ = index; }
    void Clear();
    // Shows the log in `view` (null: nowhere); the view gets every line there is.
    void SetView(ProcessLogView* view);

    int Count() override { return static_cast<int>(lines_.size()); }
    void Insert(int index, const std::string& line) override;
    void SetItemData(int, std::int32_t) override {}
    void Select(int index) override { selected_ = index; }
    int WidthPixels() override { return width_; }
    void Refresh() override {}

  private:
    void Append(std::string line);

    bool open_ = false;
    ProcessLogView* view_ = nullptr;
    HWND window_ = 0;
    int width_ = 0;
    std::vector<std::string> lines_;
    std::deque<std::string> waiting_;
    int selected_ = -1;
    int top_ = -1;
};

inline constexpr std::size_t kServerMessageLines = 5000;
// The windows' log lists are drawn at most once in this time, however fast lines come.
inline constexpr int kLogRepaintMs = 100;

struct ServerLogState {
    ProcessLog processLog;
    // The main window's list, newest first; the oldest lines go past kServerMessageLines, so a
    // server that runs for weeks (or a flood of chat) does not grow without bound.
    std::deque<std::string> messages;
    // Shows a message just put at the top of `messages`.
    std::function<void(const std::string&)> showMessage;
    bool showErrorFailed = false;
    bool errorLogDisabled = false;
};
ServerLogState& Logs();
void ResetServerLogs();

// frmServer.AddProcess.
void AddProcess(const std::string& text);
// The process log and the error log file; the caller's handler then leaves its procedure.
void ShowError(const std::string& text);
// Appends "<now>: <text> (<number>)" to the error log; false (and nothing more is ever written
// there) after a failed write, which shows its box once.
bool LogError(const std::string& text, std::int32_t number);
// "ERROR: " + text in the process log.
void ReportServerError(const std::string& text);
// "ERROR: " + text in the process log, only while the status window is open.
void ShowServerError(const std::string& text);
// One line of the daily log file, and " -- " + text in the process log; fails silently.
void WriteServerLog(const std::string& text);
// Logs the text while logging is on; unless it begins with NUL, puts "<now> -- <text>" at the
// top of the main window's list and into `text`. True when added.
bool AddServerMessage(std::string& text);
// The server's form of the game message log: nothing.
inline void IgnoreCharMessage(const std::string&) {}

// The standard error text with the server's title: "Error '...' occurred in (VEXMOR Server)" +
// place + "!"; place is "module:procedure".
std::string ServerErrorText(const vb::RuntimeError& err, const std::string& place);

// A procedure's handler that reports through ShowError: runs `step`, an error it raises is
// reported under `place` and the answer is `failure`.
template <class Result, class Step>
Result AnswerOrShowError(const std::string& place, Result failure, Step&& step) {
    return AnswerOrReportWith(
        std::move(failure), [&](const vb::RuntimeError& err) { ShowError(ServerErrorText(err, place)); },
        std::forward<Step>(step));
}

// The shared code's reporter in the server: ReportServerError.
class ServerErrorReporter : public ErrorReporter {
  public:
    void ReportError(const std::string& text) override { ReportServerError(text); }
};

} // namespace vx::server
