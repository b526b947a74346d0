// The game's message log: every line the game writes, kept as display lines wrapped to the
// width of the pane that shows them, and drawn a page at a time into that pane's labels.
// The main window's messages pane shows it, or the floating message window while that is
// loaded; both offer the same members (MessagesPane).
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Label;
class RTVScrollbar;
} // namespace forms

namespace vx::screens {

// What a window that shows the log offers, by the names the log reaches it with.
class MessagesPane {
  public:
    virtual ~MessagesPane() = default;
    virtual int TopMessageIndex() = 0;
    virtual void SetTopMessageIndex(int index) = 0;
    virtual int NumMessageLabels() = 0;
    // lblMessage(index), 0 to NumMessageLabels() - 1.
    virtual forms::Label& lblMessage(int index) = 0;
    virtual forms::RTVScrollbar& RTVScrollbarMessages() = 0;
    // The window whose font measures the lines (the labels' font).
    virtual HWND MeasuringWindow() = 0;
    // The width of lblMessage(0) in pixels: the width a line may take.
    virtual int LineWidthPixels() = 0;
    // True while the maze view fills the main window: the log's lines are shown on the view too.
    virtual bool MazeFullSize() const { return false; }
};

struct MessageLogEntry {
    std::int32_t Colour = 0xFFFFFF; // 0x00BBGGRR
    std::string Text;
    std::int16_t Continued = 0; // -1: the message goes on in the next entry
};

// The log keeps at most this many entries before a new message is added.
inline constexpr int kMessageLogCut = 500;
// Sounds: the line sound, and the sound of a message arriving while the pane is scrolled up.
inline constexpr int kLineSound = 66;
inline constexpr int kScrolledAwaySound = 104;
// Lines a notch of the mouse wheel scrolls a messages pane.
inline constexpr int kWheelLines = 3;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

// Wraps `text` into display lines for a pane `lineWidth` pixels wide, measuring with
// `measure`: a line that does not fit is cut at the last space that fits, else inside the
// word, and every continuation begins with two spaces. Every line takes at least one
// character of the text, so the wrapping ends however narrow the pane is.
std::vector<MessageLogEntry> WrapMessage(const std::string& text, std::int32_t colour, int lineWidth,
                                         const std::function<int(const std::string&)>& measure);

class GameMessageLog : public MessageLogHooks {
  public:
    GameMessageLog();

    // qvcharMessage: appends a line (colour -1: white) while play is in progress.
    void qvcharMessage(const std::string& text, int colour) override;
    // The log back to its one empty entry (start-up).
    void ResetMessageLog() override;

    // The panes: the main window's, and the floating window's while it is open (null: none).
    void SetMainPane(MessagesPane* pane) { mainPane_ = pane; }
    void SetFloatingPane(MessagesPane* pane) { floatingPane_ = pane; }
    // A window going away stops being a pane of the log.
    void DetachPane(const MessagesPane* pane) {
        if (mainPane_ == pane) mainPane_ = nullptr;
        if (floatingPane_ == pane) floatingPane_ = nullptr;
    }
    MessagesPane* ActivePane() const { return floatingPane_ != nullptr ? floatingPane_ : mainPane_; }

    // qvcharShowMessages: the page from `top` drawn into the active pane.
    bool qvcharShowMessages(int top);
    // qvcharRebuildMessages: the whole log wrapped again for `target`, its top at the newest page.
    bool qvcharRebuildMessages(MessagesPane& target);
    // ShowDungeonMessage: the combat text of the dungeon view while the party is in it,
    // else a line of the log.
    bool ShowDungeonMessage(const std::string& text);

    const std::vector<MessageLogEntry>& Entries() const { return log_; }
    int UpperBound() const { return static_cast<int>(log_.size()) - 1; }
    // Each message as it was passed, oldest first (wrapped lines joined back).
    std::vector<std::pair<std::string, std::int32_t>> JoinedMessages() const;

    // Called with every message the log takes, as it was passed (the play-through records them).
    std::function<void(const std::string&, int colour)> OnMessage;

  private:
    void Append(const std::string& text, std::int32_t colour, MessagesPane* pane);
    void StoreLine(const MessageLogEntry& entry);

    std::vector<MessageLogEntry> log_;
    MessagesPane* mainPane_ = nullptr;
    MessagesPane* floatingPane_ = nullptr;
    bool reporting_ = false;
};

// The program's one message log: the screens write to it directly, the wiring installs it for
// the layers below, and the main window shows it.
GameMessageLog& GameLog();

} // namespace vx::screens
