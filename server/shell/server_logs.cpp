#include "server/shell/server_logs.hpp"

#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/format.hpp"

#include <algorithm>
#include <cstdio>

namespace vx::server {
namespace {

// Both log files are opened and closed for every line, so a line is on disk once written.
void AppendLine(const std::string& path, const std::string& line) {
    vb::FileNumber file(path);
    vb::PutText(file.get(), vb::Lof(file.get()) + 1, line + "\r\n");
}

std::string ReporterFailureText(const std::string& description, const std::string& procedure) {
    return "Error '" + description + "' occurred in " + kReporterPlace + "modError:" + procedure + "!";
}

// The file copy of the process log, which lasts as long as the program.
struct ProcessLogCopy {
    std::FILE* file = nullptr;
    ~ProcessLogCopy() {
        if (file) std::fclose(file);
    }
};

ProcessLogCopy& Copy() {
    static ProcessLogCopy copy; // not game state: the program's own log file, opened at start
    return copy;
}

// Written and flushed at once, so a reader sees each line when it is added; a failed write
// loses the line and nothing else.
void CopyLine(const std::string& line) {
    std::FILE* file = Copy().file;
    if (!file) return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

} // namespace

bool CopyProcessLogTo(const std::string& path) {
    auto& copy = Copy();
    if (copy.file) std::fclose(copy.file);
    copy.file = nullptr;
    if (path.empty()) return true;
    copy.file = std::fopen(path.c_str(), "ae");
    return copy.file != nullptr;
}

ServerFolders& Folders() {
    static ServerFolders folders{"./", "./"}; // not game state: the program's folders, set at start
    return folders;
}

void SetServerFolders(std::string program, std::string current) {
    Folders().program = AddBackslash(program);
    Folders().current = AddBackslash(current);
}

std::string LogDateTime() {
    return vb::FormatDate(vb::Now(), "General Date");
}

std::string LogTimeOfDay() {
    return vb::FormatDate(vb::Now(), "Long Time");
}

std::string DailyLogPath() {
    return Folders().program + "VEXMORServerLog " + vb::FormatDate(vb::Now(), "mm-dd-yyyy") + ".txt";
}

std::string ErrorLogPath() {
    return Folders().current + kErrorLogName;
}

// ---- the process log --------------------------------------------------------------------------

void ProcessLog::Add(const std::string& text) {
    std::string line = LogTimeOfDay() + " -- " + text;
    CopyLine(LogDateTime() + " -- " + text);
    if (!open_) {
        waiting_.push_back(std::move(line));
        // Start-up that reports without end must not grow the queue without end either.
        if (waiting_.size() > static_cast<std::size_t>(kProcessLogLines)) waiting_.pop_front();
        return;
    }
    Append(std::move(line));
}

void ProcessLog::Open(HWND window, int widthPixels) {
    window_ = window;
    width_ = widthPixels;
    open_ = true;
    while (!waiting_.empty()) {
        std::string line = std::move(waiting_.front());
        waiting_.pop_front();
        Append(std::move(line));
    }
}

void ProcessLog::Clear() {
    lines_.clear();
    selected_ = top_ = -1;
    if (view_) view_->ShowCleared();
}

void ProcessLog::SetView(ProcessLogView* view) {
    view_ = view;
    if (!view_) return;
    view_->ShowCleared();
    view_->ShowChange(*this, 0, Count());
}

void ProcessLog::Insert(int index, const std::string& line) {
    lines_.insert(lines_.begin() + std::clamp(index, 0, Count()), line);
}

void ProcessLog::Append(std::string line) {
    if (view_) {
        // The administrator may have scrolled or picked a line since the last one.
        top_ = view_->ShownTopIndex();
        selected_ = view_->ShownSelectedIndex();
    }
    const int top = top_;
    const bool onLast = selected_ + 1 == Count();
    const int before = Count();
    qvAddStringToList(window_, *this, line, false, false);
    const int added = Count() - before;
    // A wrapped line adds several lines at once; the list keeps its bound whatever came.
    int removed = 0;
    while (Count() > kProcessLogLines) {
        lines_.erase(lines_.begin());
        ++removed;
    }
    const int last = Count() - 1;
    selected_ = last;
    if (top >= 0 && !onLast)
        top_ = std::max(0, top - removed);
    else
        top_ = std::max(0, last);
    if (view_) view_->ShowChange(*this, removed, std::min(added, Count()));
}

ServerLogState& Logs() {
    static ServerLogState state;
    return state;
}

void ResetServerLogs() {
    Logs() = ServerLogState{};
}

} // namespace vx::server

namespace vx {
// The server's state sits with the top layer, where nothing of the shared game code refers to it.
VX_GAME_STATE_PART(Session, App, "server logs", server::ResetServerLogs)
} // namespace vx

namespace vx::server {

// ---- the reporters ---------------------------------------------------------------------------

void AddProcess(const std::string& text) {
    try {
        Logs().processLog.Add(text);
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(AsRuntimeError(error), "frmServer:AddProcess"));
    }
}

void ShowError(const std::string& text) {
    try {
        Logs().processLog.Add(text);
        LogError(text, 0);
    } catch (const std::exception& error) {
        if (Logs().showErrorFailed) return;
        Logs().showErrorFailed = true;
        try {
            forms::MsgBox("Fatal error '" + AsRuntimeError(error).description() + "' occurred in " +
                          kReporterPlace + "modError:ShowError!");
        } catch (...) {
            // The box cannot show either; nothing is left to tell.
        }
    }
}

bool LogError(const std::string& text, std::int32_t number) {
    auto& logs = Logs();
    if (logs.errorLogDisabled) return false;
    try {
        AppendLine(ErrorLogPath(), LogDateTime() + ": " + text + " (" + std::to_string(number) + ")");
        return true;
    } catch (const std::exception& error) {
        // Disabled before the box shows, so a report made while the box waits writes nothing.
        logs.errorLogDisabled = true;
        try {
            forms::MsgBox(ReporterFailureText(AsRuntimeError(error).description(), "LogError") +
                          "  Error logging will be disabled...");
        } catch (...) {
            // The box cannot show either; logging is disabled all the same.
        }
        return false;
    }
}

void ReportServerError(const std::string& text) {
    AddProcess("ERROR: " + text);
}

void ShowServerError(const std::string& text) {
    if (Logs().processLog.IsOpen()) AddProcess("ERROR: " + text);
}

void WriteServerLog(const std::string& text) {
    try {
        AppendLine(DailyLogPath(), LogDateTime() + " -- " + text);
    } catch (...) {
        // A daily log that cannot be written loses the line; nothing is shown.
    }
    AddProcess(" -- " + text);
}

bool AddServerMessage(std::string& text) {
    try {
        if (Options().Logging != 0) WriteServerLog(text);
        if (!text.empty() && text.front() == '\0') return false;
        text = LogDateTime() + " -- " + text;
        Logs().messages.push_front(text);
        if (Logs().messages.size() > kServerMessageLines) Logs().messages.pop_back();
        if (Logs().showMessage) Logs().showMessage(text);
        return true;
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), "modSever:AddServerMessage"));
        return false;
    }
}

std::string ServerErrorText(const vb::RuntimeError& err, const std::string& place) {
    return ErrorReportTextAt(err.description(), place + "!");
}

} // namespace vx::server
