// Inside the platform library only: the toolkit side of the window table. Every window is a
// widget; this header gives the generic backend over a widget, the widget with a 32-bit
// backing image, the bridge that turns toolkit events into window messages for subclassed
// and own-class windows, and the safe retirement of widgets during event dispatch.
#pragma once

#include "platform/winapi/window_backend.hpp"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace winapi {

// Creates the application object on first use (the offscreen platform in tests).
void EnsureGuiApplication();

// Our handlers run inside an event scope. Widgets and backends that go away are retired:
// deleted when the loop turns at the top (FlushRetired, outside every scope), never under
// an event the toolkit is still delivering to them.
class EventScope {
  public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
};
int EventDepth();
void RetireWidget(QWidget* widget);
void FlushRetired();

// Input made by this layer (a posted key delivered, a state command applied) passes the
// application filter untouched while a scope is open.
class SynthesisScope {
  public:
    SynthesisScope();
    ~SynthesisScope();
    SynthesisScope(const SynthesisScope&) = delete;
    SynthesisScope& operator=(const SynthesisScope&) = delete;
};
bool Synthesizing();

// A state the program asked of a window (maximised, minimised, normal). Some platforms report
// the change later, outside the asking scope: noted here, that report is the program's own and
// not a click of the user to be turned into a window message.
void NoteProgramWindowState(QWidget* window, Qt::WindowStates state);

// Where an exception that escapes a handler ends (it must not cross the toolkit's loop).
using UnhandledErrorHandler = std::function<void(const std::string& what)>;
void SetUnhandledErrorHandler(UnhandledErrorHandler handler);
void ReportUnhandled(const std::string& what);
// Runs `fn` and reports what it throws.
void Guarded(const std::function<void()>& fn);

// A widget whose picture is its 32-bit backing image (0x00RRGGBB top-down): what GDI draws
// into and what the screen shows. The image follows the widget's size, keeping its content.
class SurfaceWidget : public QWidget {
  public:
    explicit SurfaceWidget(QWidget* parent = nullptr);
    QImage& Surface();
    void SetBackground(QColor colour) { background_ = colour; }
    QColor Background() const { return background_; }
    // Fills the backing image with the background colour.
    void ClearSurface();
    // Grows or shrinks the backing image to the widget's size, keeping what is drawn.
    void FitSurface();
    // While a device context draws into the pixels the image keeps its size and place.
    void Lock() { ++locks_; }
    void Unlock() {
        if (locks_ > 0 && --locks_ == 0) FitSurface();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage surface_;
    QColor background_{Qt::black};
    int locks_ = 0;
};

// The generic backend: a window shown by `outer` whose client area (children, surface,
// client rectangle) is `client` (the same widget for most windows).
class QtWindowBackend : public WindowBackend {
  public:
    QtWindowBackend(QWidget* outer, QWidget* client);
    ~QtWindowBackend() override;

    // Binds the handle: the widget answers HandleOfWidget and the message bridge is installed.
    void Bind(HWND hwnd);
    HWND Handle() const { return hwnd_; }
    QWidget* Outer() const { return outer_; }
    QWidget* Client() const { return client_; }
    // Where children of this window go (the client widget unless a subclass says otherwise).
    virtual QWidget* ChildArea() const { return client_; }
    // The backing image, or null for a window without one.
    virtual QImage* SurfaceImage();
    // Insets of the modelled frame of a top-level window (none for a child).
    virtual RECT Insets() const;

    RECT OuterRect() const override;
    SIZE ClientSize() const override;
    POINT ClientOrigin() const override;
    void SetOuterRect(const RECT& rect) override;
    bool IsVisible() const override;
    bool IsShownSelf() const override;
    void SetVisible(bool visible) override;
    bool IsMinimized() const override;
    bool IsMaximized() const override;
    void SetShowState(int showCommand) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetParentBackend(WindowBackend* parent) override;
    void SetOwnerBackend(WindowBackend* owner) override;
    void Raise() override;
    void Lower() override;
    void SetTopMost(bool topMost) override;
    void Activate() override;
    void Invalidate(const RECT* rect) override;
    void UpdateNow() override;
    void SetFocus() override;
    bool HasFocus() const override;
    void GrabMouse() override;
    void ReleaseMouse() override;
    void StyleChanged(DWORD oldStyle, DWORD newStyle, DWORD exStyle) override;
    void SetText(const std::string& cp1252Text) override;
    bool AcquireSurface(SurfaceView& view) override;
    void ReleaseSurface(bool changed) override;
    void HandleDestroyed() override;

    // The message bridge's view of the window: a WM_PAINT is due (resized, shown, invalidated).
    bool PaintDue() const { return paintDue_; }
    void SetPaintDue(bool due) { paintDue_ = due; }
    bool InPaint() const { return inPaint_; }
    // A due WM_PAINT goes to a subclassed or own-class window's procedure.
    void DeliverPaint();
    void SetInPaint(bool in) { inPaint_ = in; }
    SIZE LastSentSize() const { return lastSize_; }
    void SetLastSentSize(SIZE s) { lastSize_ = s; }

  protected:
    // Own-class windows delete their widget with the handle; forms controls keep theirs.
    virtual bool OwnsWidget() const { return false; }

  private:
    QPointer<QWidget> outer_;
    QPointer<QWidget> client_;
    HWND hwnd_ = 0;
    std::unique_ptr<QObject> bridge_;
    bool paintDue_ = true;
    bool inPaint_ = false;
    SIZE lastSize_{-1, -1};
};

// The client widget of a window (null for an unknown handle).
QWidget* WidgetOf(HWND hwnd);
QtWindowBackend* QtBackendOf(HWND hwnd);
// The handle of the window a widget belongs to, walking up its parents (0: none).
HWND HandleOfWidget(const QWidget* widget);

// MessageBoxA goes to the forms layer, which shows the box and waits.
using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The last cursor position seen in a mouse event (screen pixels); GetCursorPos answers it.
void NoteCursorPos(int x, int y);

// Brings a widget to the front; a window only where the platform can (not headless).
void RaiseWidget(QWidget* widget);

// Text conversion at the toolkit boundary.
QString ToQString(const std::string& cp1252);
std::string FromQString(const QString& text);

} // namespace winapi
