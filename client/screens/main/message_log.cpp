/*
 * Stores the game's messages as wrapped display lines and draws a page of them into whichever pane
 * is active. qvcharMessage passes text to Append, which trims the log, wraps the message for the
 * pane, stores the lines, moves the top index and redraws through qvcharShowMessages. Since the
 * stored lines suit one pane width, qvcharRebuildMessages joins them back into messages and wraps
 * them again for another pane. The log always holds at least one entry, and an empty one stands
 * for an empty log.
 */
#include "client/screens/main/message_log.hpp"

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>

namespace vx::screens {
namespace {

// The colour of the dungeon view's text areas that messages meant for the view take.
constexpr int kDungeonMessageColour = 8;

std::function<int(const std::string&)> MeasurerOf(MessagesPane& pane) {
    // The measurer keeps the window handle and not the pane, so it may be used only while that
    // window exists.
    const HWND window = pane.MeasuringWindow();
    return [window](const std::string& text) { return MeasureTextWidth(window, text); };
}

} // namespace

std::vector<MessageLogEntry> WrapMessage(const std::string& text, std::int32_t colour, int lineWidth,
                                         const std::function<int(const std::string&)>& measure) {
    // A line fits when it leaves room for the pane's scroll bar and a small margin.
    const int room = lineWidth - GetSystemMetrics(SM_CXVSCROLL) - 4;
    auto fits = [&](const std::string& t) { return measure(t) <= room; };
    std::vector<MessageLogEntry> lines;
    std::string t = text;
    while (!fits(t)) {
        // Positions count from 1. If six characters fit, "ab cd ef" stops at n = 7 with lastSpace
        // 6, so rest is 5: the line is "ab cd" and the remainder becomes two blanks plus " ef". A
        // word of eight letters has no space, so rest is 6 - 1 = 5 and five letters are taken.
        int lastSpace = 0, n = 1;
        for (; n <= static_cast<int>(t.size()); ++n) {
            if (t[static_cast<std::size_t>(n - 1)] == ' ') lastSpace = n;
            if (!fits(t.substr(0, static_cast<std::size_t>(n)))) break;
        }
        const int count = n - 1;
        // A line takes at least one character of the message: a continuation's two leading
        // blanks (and the space it carried over) are no break point.
        const int least = t.rfind("  ", 0) == 0 ? 3 : 1;
        // The rest starts at the space (which it keeps) or at the last character that fitted.
        int rest = lastSpace - 1 >= least ? lastSpace - 1 : std::max(count - 1, least);
        if (rest >= static_cast<int>(t.size())) break; // nothing left to carry: the line stays whole
        lines.push_back(MessageLogEntry{colour, t.substr(0, static_cast<std::size_t>(rest)), -1});
        t = "  " + t.substr(static_cast<std::size_t>(rest));
    }
    // Only the last line carries 0; the -1 on the earlier ones is what lets JoinedMessages find
    // where a message ends.
    lines.push_back(MessageLogEntry{colour, t, 0});
    return lines;
}

GameMessageLog::GameMessageLog() : log_(1) {}

void GameMessageLog::ResetMessageLog() {
    log_.assign(1, MessageLogEntry{});
}

void GameMessageLog::StoreLine(const MessageLogEntry& entry) {
    // An empty first entry is the placeholder of a fresh log, so the first line replaces it
    // instead of following a blank one.
    if (!log_.front().Text.empty())
        log_.push_back(entry);
    else
        log_.back() = entry;
}

void GameMessageLog::qvcharMessage(const std::string& text, int colour) {
    // A failing append reports its error, and the report comes back here: it is not
    // appended again.
    if (reporting_) return;
    if (!Flags().InGame) return;
    // Only the log's own lines use this resolved colour; OnMessage and the dungeon view receive
    // the colour as passed, negative values included.
    const std::int32_t rgb = colour < 0 ? kWhite : colour;
    try {
        if (OnMessage) OnMessage(text, colour);
        MessagesPane* pane = ActivePane();
        if (pane == nullptr) return;
        Append(text, rgb, pane);
        if (mainPane_ != nullptr && mainPane_->MazeFullSize())
            DungeonScreen().AddCombatMessageRgb(text, colour);
    } catch (const vb::RuntimeError& error) {
        reporting_ = true;
        ReportRuntimeError(error, "MAINMOD2", "qvcharMessage");
        reporting_ = false;
    }
}

void GameMessageLog::Append(const std::string& text, std::int32_t rgb, MessagesPane* pane) {
    // With 503 entries the upper bound is 502, so the three oldest go and 500 remain before the
    // new message is added.
    if (UpperBound() > kMessageLogCut - 1)
        log_.erase(log_.begin(), log_.begin() + (UpperBound() - (kMessageLogCut - 1)));
    const int labels = pane->NumMessageLabels();
    // Must be worked out before the new lines raise the upper bound. With 30 entries and 10
    // labels, a top of 20 or more counts as the bottom; two added lines then move the top to 22.
    const bool atBottom = pane->TopMessageIndex() >= UpperBound() - labels + 1;
    for (const auto& line : WrapMessage(text, rgb, pane->LineWidthPixels(), MeasurerOf(*pane)))
        StoreLine(line);
    if (atBottom)
        pane->SetTopMessageIndex(UpperBound() - labels + 1);
    else if (UpperBound() >= labels)
        Service<SoundServices>().VXSPlayWave(kScrolledAwaySound);
    // A log shorter than the page gives a negative top: 3 entries on 10 labels make 2 - 10 + 1 =
    // -7, which becomes 0.
    if (pane->TopMessageIndex() < 0) pane->SetTopMessageIndex(0);
    qvcharShowMessages(pane->TopMessageIndex());
    if (!Settings().NoDing) Service<SoundServices>().VXSPlayWave(kLineSound);
}

bool GameMessageLog::qvcharShowMessages(int top) {
    MessagesPane* pane = ActivePane();
    if (pane == nullptr) return true;
    pane->SetTopMessageIndex(top);
    const int labels = pane->NumMessageLabels();
    for (int c = 0; c < labels; ++c) {
        forms::Label& label = pane->lblMessage(c);
        const int index = top + c;
        if (index >= 0 && index <= UpperBound()) {
            label.SetCaption(log_[static_cast<std::size_t>(index)].Text);
            label.SetForeColor(static_cast<forms::Color>(log_[static_cast<std::size_t>(index)].Colour));
        } else {
            label.SetCaption("");
        }
    }
    auto& bar = pane->RTVScrollbarMessages();
    // The maximum is the top index of the last full page: 30 entries on 10 labels give 20, and a
    // log that fits on one page gives 0.
    const int maximum = UpperBound() < labels - 1 ? 0 : UpperBound() - labels + 1;
    bar.SetMaxValue(maximum);
    // The bar is moved only when the last page is shown; at other positions its value is left as
    // it is.
    if (maximum == pane->TopMessageIndex()) bar.SetValue(maximum);
    return true;
}

std::vector<std::pair<std::string, std::int32_t>> GameMessageLog::JoinedMessages() const {
    std::vector<std::pair<std::string, std::int32_t>> messages;
    for (std::size_t i = 0; i < log_.size(); ++i) {
        std::string text = log_[i].Text;
        const std::int32_t colour = log_[i].Colour;
        // Drops the two blanks that wrapping put before each continuation; the space kept at the
        // break rejoins the words. The size check stops the loop if the last entry is marked as
        // continued.
        while (log_[i].Continued != 0 && i + 1 < log_.size()) {
            ++i;
            text += log_[i].Text.size() >= 2 ? log_[i].Text.substr(2) : std::string();
        }
        messages.emplace_back(std::move(text), colour);
    }
    return messages;
}

bool GameMessageLog::qvcharRebuildMessages(MessagesPane& target) {
    try {
        // The messages are copied out first, because the reset below discards the lines they are
        // joined from.
        const auto messages = JoinedMessages();
        const int width = target.LineWidthPixels();
        const auto measure = MeasurerOf(target);
        ResetMessageLog();
        for (const auto& [text, colour] : messages)
            for (const auto& line : WrapMessage(text, colour, width, measure))
                StoreLine(line);
        target.SetTopMessageIndex(std::max(0, UpperBound() - target.NumMessageLabels() + 1));
    } catch (const vb::RuntimeError& error) {
        ReportRuntimeError(error, "modMainmodule2", "qvcharRebuildMessages");
    }
    return true;
}

GameMessageLog& GameLog() {
    static GameMessageLog log;
    return log;
}

namespace {

// Its lines go; the windows that show it stay its panes.
void ResetGameLog() {
    GameLog().ResetMessageLog();
}
VX_GAME_STATE_PART(Screens, Screens, "message log", ResetGameLog)

} // namespace

bool GameMessageLog::ShowDungeonMessage(const std::string& text) {
    // Both the first member's maze level and the dungeon flag must agree. Text sent to the view
    // this way is not stored in the log.
    if (Party().Member(0).MazeLevel > 0 && Flags().InDungeon)
        DungeonScreen().AddCombatMessage(text, kDungeonMessageColour);
    else
        qvcharMessage(text, -1);
    return true;
}

} // namespace vx::screens
