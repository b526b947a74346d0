// The toolkit side of the window table: widgets behind handles, the message bridge of
// subclassed and own-class windows, the application-wide filter that feeds the main loop's
// own keys and commands into the queue, and the calls that ask the desktop.
#include "platform/winapi/qt_windows.hpp"

#include "platform/vbrt/text_codec.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/qt_keys.hpp"
#include "platform/winapi/window_surface.hpp"
#include "platform/winapi/windows.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace winapi {
namespace {

// How many EventScopes are open, which is how deep event handlers are nested. FlushRetired frees
// things only when this is 0.
int g_depth = 0;
// How many SynthesisScopes are open. Above 0, toolkit events count as caused by the program itself
// and are not reported back to it as the user's.
int g_synthesis = 0;
// Backends of destroyed windows, kept until no handler can still be running inside one of them.
std::vector<std::unique_ptr<WindowBackend>> g_retiredBackends;
// Function-local, so that handlers installed while other files initialise stay installed.
UnhandledErrorHandler& Unhandled() {
    static UnhandledErrorHandler handler;
    return handler;
}
MessageBoxHandler& MessageBoxFn() {
    static MessageBoxHandler handler;
    return handler;
}
// The window last activated through Activate. It may have been destroyed since, so GetActiveWindow
// checks it before use.
HWND g_lastActive = 0;
// False until a position has been noted; up to then GetCursorPos asks the desktop.
bool g_cursorKnown = false;
POINT g_cursor{0, 0};
int g_beeps = 0;

void PostToTopLevels(UINT msg, WPARAM w) {
    for (HWND h : AllWindows()) {
        // Own-class windows are skipped; the message goes only to visible top-level toolkit
        // windows. It is posted, so the handlers run later from the queue and not inside the
        // toolkit's notification.
        if (IsOwnClassWindow(h)) continue;
        QtWindowBackend* b = QtBackendOf(h);
        if (b && b->Outer() && b->Outer()->isWindow() && b->Outer()->isVisible()) PostMessageA(h, msg, w, 0);
    }
}

constexpr const char* kProgramStateProperty = "vxProgramWindowState";

// The part of a window state a state command sets.
Qt::WindowStates Comparable(Qt::WindowStates s) {
    // Qt also keeps an "active" bit in the state. Dropping it lets a request for "maximized" match
    // a report of "maximized and active".
    return s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Takes from the toolkit what the main loop treats itself and posts it to the queue.
class ApplicationFilter : public QObject {
  public:
    // Sees the events of the whole application before the widgets do. Only Alt+Enter and Alt+Space
    // are consumed; in every other case the result is false and the event goes its normal way.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* widget = dynamic_cast<QWidget*>(obj);
        if (!widget) return false;
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick: {
            const auto* me = static_cast<QMouseEvent*>(ev);
            const QPoint g = me->globalPosition().toPoint();
            // GetCursorPos answers from this note, so it agrees with the mouse events the program
            // has seen.
            NoteCursorPos(g.x(), g.y());
            return false;
        }
        case QEvent::KeyPress: {
            if (Synthesizing()) return false;
            const auto* ke = static_cast<QKeyEvent*>(ev);
            const auto mods = ke->modifiers();
            // Ctrl together with Alt is a different combination and goes to the widget.
            if (!mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::ControlModifier)) return false;
            const int vk = VirtualKeyFromQt(ke->key(), mods);
            if (vk != VK_RETURN && vk != VK_SPACE) return false;
            const HWND top = HandleOfWidget(widget->window());
            if (!top) return false;
            // Context-code bit 29: the Alt key is down.
            PostMessageA(top, WM_SYSKEYDOWN, static_cast<WPARAM>(vk), 0x20000001);
            // Consumed, so the focused widget does not also act on the key that was just queued.
            return true;
        }
        case QEvent::WindowStateChange:
            // Only top-level windows matter here, and changes made inside a SynthesisScope are the
            // program's own.
            if (!Synthesizing() && widget->isWindow())
                NoteStateChange(widget, static_cast<QWindowStateChangeEvent*>(ev)->oldState());
            return false;
        default:
            return false;
        }
    }

  private:
    static void NoteStateChange(QWidget* w, Qt::WindowStates old) {
        const HWND h = HandleOfWidget(w);
        if (!h || IsOwnClassWindow(h)) return;
        const Qt::WindowStates now = w->windowState();
        // The program's own request arriving late: answering it as a click would ask again and
        // again, a wait then never idles.
        // Each request is reported once, in the order asked: a report of an outstanding one is its
        // own answer (the ones before it were not reported and are dropped).
        QVariantList asked = w->property(kProgramStateProperty).toList();
        for (qsizetype i = 0; i < asked.size(); ++i) {
            // With requests for minimized and then normal outstanding, a report of normal matches
            // the second entry, and both are dropped. A report that matches none is the user's
            // doing and is turned into a command below.
            if (Comparable(Qt::WindowStates::fromInt(asked[i].toInt())) != Comparable(now)) continue;
            asked.erase(asked.begin(), asked.begin() + i + 1);
            w->setProperty(kProgramStateProperty, asked);
            return;
        }
        QPointer<QWidget> guard(w);
        // The user's minimising is left in place and only announced. Restoring and maximising,
        // further down, are first undone, so that the program's answer to the command decides.
        if (now.testFlag(Qt::WindowMinimized) && !old.testFlag(Qt::WindowMinimized)) {
            PostMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (old.testFlag(Qt::WindowMinimized) && !now.testFlag(Qt::WindowMinimized)) {
            // The desktop restored the window: the command decides, as the platform's would.
            QTimer::singleShot(0, w, [guard] {
                // The scope marks what the toolkit reports during this call. The note must come
                // before the state call, because the desktop may report the change after the scope
                // has closed, and the note is then the only sign that the program asked for it.
                SynthesisScope s;
                if (!guard) return;
                NoteProgramWindowState(guard, Qt::WindowMinimized);
                guard->showMinimized();
            });
            PostMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (now.testFlag(Qt::WindowMaximized) && !old.testFlag(Qt::WindowMaximized)) {
            // A click on the maximise button: the main loop decides what it means.
            QTimer::singleShot(0, w, [guard] {
                // The timer of 0 runs this after the current event has been delivered, so the
                // window does not change state inside its own notification. The guard is empty if
                // the widget has been deleted by then.
                SynthesisScope s;
                if (!guard) return;
                NoteProgramWindowState(guard, Qt::WindowNoState);
                guard->showNormal();
            });
            PostMessageA(h, WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
        }
    }
};

// Turns toolkit events of a subclassed or own-class window into window messages.
class MessageBridge : public QObject {
  public:
    // The backend owns its bridge and takes the event filters off before it goes, so the plain
    // pointer stays valid while events can arrive.
    explicit MessageBridge(QtWindowBackend* backend) : backend_(backend) {}

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // After HandleDestroyed the handle is 0, while the widget may live on for a while; its
        // events then pass untouched.
        const HWND h = backend_->Handle();
        if (!h) return false;
        const bool own = IsOwnClassWindow(h);
        // Client and outer may be one widget, in which case both flags are true and each case
        // below picks the one it needs.
        const bool onClient = obj == backend_->Client();
        const bool onOuter = obj == backend_->Outer();
        // Noted before the test below, so a paint is due after a resize or show even if the window
        // is subclassed only later.
        if (ev->type() == QEvent::Resize || ev->type() == QEvent::Show) backend_->SetPaintDue(true);
        // A subclassed window hears nothing of events the program caused itself. An own-class
        // window has no other source for its messages, so it gets them in both cases.
        if (!own && (!IsSubclassed(h) || Synthesizing())) return false;
        // Keeps windows destroyed by the procedure in memory until the procedure has returned.
        EventScope scope;
        // Exceptions must not travel through the toolkit's event loop, so they end here. After an
        // error the event counts as handled.
        try {
            return Translate(h, own, onClient, onOuter, ev);
        } catch (const std::exception& e) {
            ReportUnhandled(e.what());
        } catch (...) {
            ReportUnhandled("unknown error in a window procedure");
        }
        return true;
    }

  private:
    // An own-class window's procedure is the last stop, so `reachedBuiltin` is false for it. For a
    // subclassed window the result tells whether the procedure passed the message on to the
    // control's built-in behaviour. If it did, the toolkit still has to process the event; if not,
    // the event is consumed.
    static BridgeResult Send(HWND h, bool own, UINT msg, WPARAM w, LPARAM l) {
        if (own) return BridgeResult{SendMessageA(h, msg, w, l), false};
        return PassThroughSubclass(h, msg, w, l);
    }

    // Windows has no bit for Alt in these mouse flags, so Alt is left out.
    static WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
        WPARAM w = 0;
        if (buttons.testFlag(Qt::LeftButton)) w |= MK_LBUTTON;
        if (buttons.testFlag(Qt::RightButton)) w |= MK_RBUTTON;
        if (buttons.testFlag(Qt::MiddleButton)) w |= MK_MBUTTON;
        if (mods.testFlag(Qt::ShiftModifier)) w |= MK_SHIFT;
        if (mods.testFlag(Qt::ControlModifier)) w |= MK_CONTROL;
        return w;
    }

    static UINT ButtonMessage(Qt::MouseButton b, QEvent::Type t) {
        int base;
        switch (b) {
        case Qt::LeftButton:
            base = WM_LBUTTONDOWN;
            break;
        case Qt::RightButton:
            base = WM_RBUTTONDOWN;
            break;
        case Qt::MiddleButton:
            base = WM_MBUTTONDOWN;
            break;
        default:
            return 0;
        }
        // Windows numbers the three messages of each button in a row: down 0x201, up 0x202 and
        // double click 0x203 for the left one. The "down" code plus 1 or 2 therefore gives the
        // others.
        if (t == QEvent::MouseButtonRelease) return static_cast<UINT>(base + 1);
        if (t == QEvent::MouseButtonDblClick) return static_cast<UINT>(base + 2);
        return static_cast<UINT>(base);
    }

    bool Translate(HWND h, bool own, bool onClient, bool onOuter, QEvent* ev) {
        QWidget* client = backend_->Client();
        switch (ev->type()) {
        case QEvent::Resize: {
            if (!onClient) return false;
            const SIZE s = backend_->ClientSize();
            const SIZE last = backend_->LastSentSize();
            // The toolkit can report the same size more than once; the procedure gets WM_SIZE only
            // for a new one.
            if (s.cx == last.cx && s.cy == last.cy) return false;
            // Stored before sending, so a procedure that resizes its window again is compared with
            // the size it is being told about now.
            backend_->SetLastSentSize(s);
            const WPARAM kind = backend_->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Send(h, own, WM_SIZE, kind, MAKELPARAM(s.cx, s.cy));
            // Never consumed, because the widget must still see the resize to refit its surface.
            return false;
        }
        case QEvent::WindowStateChange: {
            if (!onOuter || !backend_->Outer()->isWindow()) return false;
            if (backend_->IsMinimized()) {
                // Recording 0 by 0 makes the size after a restore count as new, even when it
                // equals the size before minimising.
                backend_->SetLastSentSize(SIZE{0, 0});
                Send(h, own, WM_SIZE, SIZE_MINIMIZED, 0);
            } else {
                const SIZE s = backend_->ClientSize();
                // Recorded here too, so a Resize event with the same size does not send WM_SIZE a
                // second time.
                backend_->SetLastSentSize(s);
                Send(h, own, WM_SIZE, backend_->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(s.cx, s.cy));
            }
            return false;
        }
        case QEvent::Move: {
            if (!onOuter) return false;
            RECT r;
            GetWindowRect(h, &r);
            POINT p{r.left, r.top};
            // A child's position is told relative to its parent's client area, a top-level
            // window's in screen coordinates.
            if (HWND parent = GetParent(h); parent && (StyleOf(h) & WS_CHILD)) ScreenToClient(parent, &p);
            Send(h, own, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
            return false;
        }
        case QEvent::Paint: {
            // The procedure draws into the surface first. Passing the event on then lets the
            // widget copy that surface to the screen.
            if (onClient) backend_->DeliverPaint();
            return false;
        }
        case QEvent::FocusIn:
            if (onClient) Send(h, own, WM_SETFOCUS, 0, 0);
            return false;
        case QEvent::FocusOut:
            if (onClient) Send(h, own, WM_KILLFOCUS, 0, 0);
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (onOuter && backend_->Outer()->isWindow())
                Send(h, own, WM_ACTIVATE, ev->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            if (!onClient) return false;
            const auto* me = static_cast<QMouseEvent*>(ev);
            const QPoint p = me->position().toPoint();
            const UINT msg =
                ev->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(me->button(), ev->type());
            // Buttons other than the three known ones have no message and stay with the toolkit.
            if (msg == 0) return false;
            const BridgeResult r =
                Send(h, own, msg, KeyState(me->buttons(), me->modifiers()), MAKELPARAM(p.x(), p.y()));
            return own || !r.reachedBuiltin;
        }
        case QEvent::Wheel: {
            if (!onClient) return false;
            const auto* we = static_cast<QWheelEvent*>(ev);
            // Wheel messages carry screen coordinates, unlike the other mouse messages above.
            const QPoint g = we->globalPosition().toPoint();
            // The distance goes into the upper 16 bits as a signed word. One notch towards the
            // user is -120, which the 16-bit cast turns into 0xFF88 so that the sign does not
            // spill into the other bits.
            const WPARAM w = (static_cast<WPARAM>(static_cast<std::uint16_t>(we->angleDelta().y())) << 16) |
                             KeyState(we->buttons(), we->modifiers());
            const BridgeResult r = Send(h, own, WM_MOUSEWHEEL, w, MAKELPARAM(g.x(), g.y()));
            return own || !r.reachedBuiltin;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // With a client widget present only its keys count. Otherwise a key passed up from
            // client to outer would be sent twice.
            if (!onClient && client != nullptr) return false;
            const auto* ke = static_cast<QKeyEvent*>(ev);
            const int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
            if (vk == 0) return false;
            const bool alt = ke->modifiers().testFlag(Qt::AltModifier);
            const bool down = ev->type() == QEvent::KeyPress;
            const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            // The low part is a repeat count of 1. Bit 30 says the key was already down, bit 31
            // that it is being released, and bit 29 that Alt is held; a release sets 30 and 31
            // together.
            LPARAM lp = 1;
            if (ke->isAutoRepeat()) lp |= 0x40000000;
            if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
            if (alt) lp |= 0x20000000;
            const BridgeResult r = Send(h, own, msg, static_cast<WPARAM>(vk), lp);
            // The character message follows its key-down at once, since these messages do not pass
            // through a queue that would make one. Ctrl combinations send none.
            if (down && !ke->text().isEmpty() && !ke->modifiers().testFlag(Qt::ControlModifier)) {
                const std::string ch = FromQString(ke->text().left(1));
                if (!ch.empty())
                    Send(h, own, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch[0]), lp);
            }
            // The key message alone decides whether the event is consumed; the result of the
            // character message is not looked at.
            return own || !r.reachedBuiltin;
        }
        case QEvent::Close: {
            if (!onOuter) return false;
            const BridgeResult r = Send(h, own, WM_CLOSE, 0, 0);
            if (own || !r.reachedBuiltin) {
                // The toolkit must not close the window itself: the program has answered WM_CLOSE
                // and destroys the window if it wants to. Only a subclass that passes the message
                // on lets the toolkit's closing go ahead.
                ev->ignore();
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

    QtWindowBackend* backend_;
};

class OwnWindowBackend : public QtWindowBackend {
  public:
    using QtWindowBackend::QtWindowBackend;

  protected:
    // HandleDestroyed asks this; true means the widget was made for the window and is retired with
    // it.
    bool OwnsWidget() const override { return true; }
};

Qt::WindowFlags FlagsForStyle(DWORD style, DWORD exStyle) {
    Qt::WindowFlags f = Qt::Window;
    // WS_CAPTION consists of two bits, one of which is WS_BORDER. A plain bit test would give a
    // title bar to a window that only has a border.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (!caption) {
        f |= Qt::FramelessWindowHint;
    } else {
        // The customize hint switches off the toolkit's default buttons, so only those the style
        // asks for appear.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    }
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_TOOLWINDOW) f |= Qt::Tool;
    return f;
}

} // namespace

// ---- application, scopes, errors ----------------------------------------------------------------

void EnsureGuiApplication() {
    // May be called from anywhere and any number of times; only the first call does the work.
    if (QCoreApplication::instance()) return;
    // QApplication keeps references to these for its whole life, so they cannot be ordinary
    // locals.
    static int argc = 1;
    static char name[] = "vexmor";
    static char* argv[] = {name, nullptr};
    // The game's pictures are drawn for whole pixels: a screen of 100 dots per inch must not
    // resample every window by 1.04; a screen of twice the density still doubles them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    auto* app = new QApplication(argc, argv); // lives for the whole run
    // Hiding or closing the last window must not end the loop; the program decides when it is
    // over.
    QApplication::setQuitOnLastWindowClosed(false);
    static ApplicationFilter filter;
    app->installEventFilter(&filter);
    InstallWindowSurfaceHooks();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetGdiScreenSize(screen->geometry().width(), screen->geometry().height());
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        // Changes of activation caused by the program's own window calls are not announced.
        if (Synthesizing()) return;
        PostToTopLevels(WM_ACTIVATEAPP, state == Qt::ApplicationActive ? TRUE : FALSE);
    });
}

EventScope::EventScope() {
    ++g_depth;
}
EventScope::~EventScope() {
    --g_depth;
}
int EventDepth() {
    return g_depth;
}

void RetireWidget(QWidget* widget) {
    if (!widget) return;
    // Hidden at once, so the window leaves the screen now although its memory is freed later.
    widget->hide();
    // Deleted when the loop next turns at the top: the toolkit may still be delivering an
    // event to it (a handler that unloads its own control).
    widget->deleteLater();
}

void RetireBackend(std::unique_ptr<WindowBackend> backend) {
    if (!backend) return;
    // A window can be destroyed from within its own procedure, with a method of this backend still
    // on the call stack.
    g_retiredBackends.push_back(std::move(backend));
}

void FlushRetired() {
    // Inside a handler nothing is freed; a later call from the top level does it.
    if (g_depth != 0 || !QCoreApplication::instance()) return;
    while (!g_retiredBackends.empty()) {
        // The list is moved out before it is emptied, because destroying a backend may retire
        // another. That one lands in the fresh list and the loop runs again.
        auto backends = std::move(g_retiredBackends);
        g_retiredBackends.clear();
        backends.clear();
    }
    // Widgets go after the backends, whose destructors still take their event filters off them.
    // This call carries out the pending deleteLater requests now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

SynthesisScope::SynthesisScope() {
    // A counter and not a flag, so that the end of an inner scope does not end the outer one.
    ++g_synthesis;
}
SynthesisScope::~SynthesisScope() {
    --g_synthesis;
}
bool Synthesizing() {
    return g_synthesis > 0;
}

void NoteProgramWindowState(QWidget* window, Qt::WindowStates state) {
    if (!window) return;
    // A platform that reports nothing for a request leaves it here: only the newest few count.
    constexpr qsizetype kKept = 4;
    QVariantList asked = window->property(kProgramStateProperty).toList();
    asked.push_back(static_cast<int>(Comparable(state).toInt()));
    // The newest 4 stay: a fifth request pushes out the oldest.
    if (asked.size() > kKept) asked.erase(asked.begin(), asked.end() - kKept);
    window->setProperty(kProgramStateProperty, asked);
}

void SetUnhandledErrorHandler(UnhandledErrorHandler handler) {
    Unhandled() = std::move(handler);
}

void ReportUnhandled(const std::string& what) {
    if (Unhandled())
        Unhandled()(what);
    else
        std::fprintf(stderr, "Unhandled error in an event handler: %s\n", what.c_str());
}

// Runs a handler so that no exception leaves it; each one goes to ReportUnhandled.
void Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportUnhandled(e.what());
    } catch (...) {
        ReportUnhandled("unknown error");
    }
}

void RaiseWidget(QWidget* widget) {
    // The offscreen platform has no desktop to order top-level windows on, so the call is skipped
    // there. Child widgets are still raised within their parent.
    if (!widget || (widget->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")))
        return;
    widget->raise();
}

QString ToQString(const std::string& cp1252) {
    // The program's strings are bytes in code page 1252 and the toolkit's are UTF-16; text crosses
    // between them through this pair of functions.
    return QString::fromStdU16String(vb::Cp1252ToUtf16(cp1252));
}
std::string FromQString(const QString& text) {
    return vb::Utf16ToCp1252(text.toStdU16String());
}

// ---- surface widget --------------------------------------------------------------------------------

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    // Tells the toolkit not to erase the background before painting, as the surface covers it.
    // This avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitSurface();
}

QImage& SurfaceWidget::Surface() {
    // Fitted on every access, because a caller may draw before the toolkit has delivered the
    // resize event.
    FitSurface();
    return surface_;
}

void SurfaceWidget::ClearSurface() {
    FitSurface();
    surface_.fill(background_);
}

void SurfaceWidget::FitSurface() {
    if (locks_ > 0) return; // a device context holds the pixels: the image keeps its size until released
    // At least 1 by 1, since an image without width or height would be null and could not be drawn
    // on.
    const QSize s(std::max(width(), 1), std::max(height(), 1));
    if (surface_.size() == s) return;
    QImage next(s, QImage::Format_RGB32);
    // The new area starts in the background colour and the old picture is copied to the top left.
    // Growing from 100 by 50 to 120 by 60 keeps the old 100 by 50 pixels; shrinking cuts off the
    // right and lower edges.
    next.fill(background_);
    if (!surface_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, surface_);
    }
    surface_ = std::move(next);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    FitSurface();
    QPainter p(this);
    // Copies only the part that needs painting, one to one from the surface, so uncovering a
    // window takes no call to the procedure.
    p.drawImage(event->rect(), surface_, event->rect());
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    FitSurface();
    QWidget::resizeEvent(event);
}

// ---- generic backend ---------------------------------------------------------------------------------

QtWindowBackend::QtWindowBackend(QWidget* outer, QWidget* client)
    : outer_(outer), client_(client ? client : outer) {}

QtWindowBackend::~QtWindowBackend() {
    // The filters must go before the bridge is freed, or the widgets, which may live longer, would
    // call into a deleted object.
    if (bridge_) {
        if (client_) client_->removeEventFilter(bridge_.get());
        if (outer_) outer_->removeEventFilter(bridge_.get());
    }
}

void QtWindowBackend::Bind(HWND hwnd) {
    hwnd_ = hwnd;
    // HandleOfWidget reads this property to get from a widget back to its handle.
    if (outer_) outer_->setProperty("vxHwnd", QVariant::fromValue<quint32>(hwnd));
    if (client_ && client_ != outer_) client_->setProperty("vxHwnd", QVariant::fromValue<quint32>(hwnd));
    bridge_ = std::make_unique<MessageBridge>(this);
    if (client_) client_->installEventFilter(bridge_.get());
    // When client and outer are one widget, a single filter is enough.
    if (outer_ && outer_ != client_) outer_->installEventFilter(bridge_.get());
}

QImage* QtWindowBackend::SurfaceImage() {
    // Only surface widgets have pixels to draw on; an ordinary control gives null and
    // AcquireSurface then fails.
    auto* s = dynamic_cast<SurfaceWidget*>(client_.data());
    return s ? &s->Surface() : nullptr;
}

RECT QtWindowBackend::Insets() const {
    // Only top-level windows have a frame. Its size is computed from the window's styles and not
    // asked of the desktop, so it is known before the window is first shown.
    if (!outer_ || !outer_->isWindow() || !hwnd_) return RECT{0, 0, 0, 0};
    return FrameInsets(StyleOf(hwnd_), static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)), false);
}

RECT QtWindowBackend::OuterRect() const {
    if (!outer_) return RECT{};
    const QRect g = outer_->geometry();
    if (outer_->isWindow()) {
        const RECT in = Insets();
        // The toolkit's geometry leaves out the frame, so it is added here. With insets of 4 left,
        // 23 top, 4 right and 4 bottom, a content area at (100, 100) of 200 by 150 gives (96, 77)
        // to (304, 254).
        return RECT{g.left() - in.left, g.top() - in.top, g.left() + g.width() + in.right,
                    g.top() + g.height() + in.bottom};
    }
    const QPoint global = outer_->mapToGlobal(QPoint(0, 0));
    // A child's place is counted from the client area of its parent in the window table, which may
    // be another widget than its toolkit parent. Going through screen coordinates bridges the two.
    QPoint origin(0, 0);
    const HWND parent = hwnd_ ? GetParent(hwnd_) : 0;
    if (WindowBackend* p = BackendOf(parent)) {
        const POINT o = p->ClientOrigin();
        origin = QPoint(o.x, o.y);
    } else if (outer_->parentWidget()) {
        origin = outer_->parentWidget()->mapToGlobal(QPoint(0, 0));
    }
    const QPoint rel = global - origin;
    return RECT{rel.x(), rel.y(), rel.x() + g.width(), rel.y() + g.height()};
}

SIZE QtWindowBackend::ClientSize() const {
    if (!client_) return SIZE{};
    return SIZE{client_->width(), client_->height()};
}

POINT QtWindowBackend::ClientOrigin() const {
    if (!client_) return POINT{};
    const QPoint g = client_->mapToGlobal(QPoint(0, 0));
    return POINT{g.x(), g.y()};
}

void QtWindowBackend::SetOuterRect(const RECT& r) {
    if (!outer_) return;
    // A rectangle turned inside out counts as empty instead of giving a negative size.
    int w = std::max<int>(r.right - r.left, 0);
    int h = std::max<int>(r.bottom - r.top, 0);
    if (outer_->isWindow()) {
        const RECT in = Insets();
        // The reverse of OuterRect: an outer size of 300 by 200 with insets 4, 23, 4, 4 leaves 292
        // by 173 for the content.
        w = std::max<int>(w - in.left - in.right, 0);
        h = std::max<int>(h - in.top - in.bottom, 0);
        // Equal minimum and maximum mark a window of fixed size. Both limits have to move along,
        // or setGeometry would be held to the old size.
        if (outer_->minimumSize() == outer_->maximumSize()) outer_->setFixedSize(w, h);
        outer_->setGeometry(r.left + in.left, r.top + in.top, w, h);
        return;
    }
    QPoint target(r.left, r.top);
    const HWND parent = hwnd_ ? GetParent(hwnd_) : 0;
    QWidget* qtParent = outer_->parentWidget();
    if (WindowBackend* p = BackendOf(parent); p && qtParent) {
        const POINT o = p->ClientOrigin();
        // The position comes relative to the parent in the window table and is mapped through the
        // screen to the toolkit parent.
        target = qtParent->mapFromGlobal(QPoint(o.x + r.left, o.y + r.top));
    }
    outer_->setGeometry(target.x(), target.y(), w, h);
}

bool QtWindowBackend::IsVisible() const {
    // True only when the parents are shown as well; IsShownSelf asks about this window's own flag
    // alone.
    return client_ && client_->isVisible();
}
bool QtWindowBackend::IsShownSelf() const {
    return outer_ && !outer_->isHidden();
}

void QtWindowBackend::SetVisible(bool visible) {
    if (!outer_) return;
    // Set before showing, as showing may already bring a paint event.
    if (visible) paintDue_ = true;
    outer_->setVisible(visible);
}

bool QtWindowBackend::IsMinimized() const {
    return outer_ && outer_->isWindow() && outer_->isMinimized();
}
bool QtWindowBackend::IsMaximized() const {
    return outer_ && outer_->isWindow() && outer_->isMaximized();
}

void QtWindowBackend::SetShowState(int cmd) {
    if (!outer_) return;
    // Keeps the resulting toolkit events from being treated as clicks of the user.
    SynthesisScope synth;
    const bool window = outer_->isWindow();
    switch (cmd) {
    case SW_HIDE:
        outer_->hide();
        return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // A child has no minimised or maximised state here and is simply shown.
        if (window)
            outer_->showMinimized();
        else
            outer_->show();
        // Leaves early: a minimised window needs neither a paint nor the activation below.
        return;
    case SW_SHOWMAXIMIZED:
        if (window)
            outer_->showMaximized();
        else
            outer_->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (window)
            outer_->showNormal();
        else
            outer_->show();
        break;
    default:
        outer_->show();
        break;
    }
    paintDue_ = true;
    // The two "no activate" commands show the window and leave the active one as it is.
    if (window && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA) Activate();
}

bool QtWindowBackend::IsEnabled() const {
    return outer_ && outer_->isEnabled();
}
void QtWindowBackend::SetEnabled(bool enabled) {
    if (outer_) outer_->setEnabled(enabled);
}

void QtWindowBackend::SetParentBackend(WindowBackend* parent) {
    if (!outer_) return;
    auto* p = dynamic_cast<QtWindowBackend*>(parent);
    // Giving a widget a new parent hides it, so its visibility and position are remembered here
    // and put back below.
    const bool shown = !outer_->isHidden();
    const QPoint pos = outer_->pos();
    if (p && p->ChildArea()) {
        outer_->setParent(p->ChildArea(), Qt::Widget);
        // A child has no frame to hold its size: the fixed size of a framed window goes.
        outer_->setMinimumSize(0, 0);
        outer_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else
        outer_->setParent(nullptr, hwnd_
                                       ? FlagsForStyle(StyleOf(hwnd_),
                                                       static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)))
                                       : Qt::Window);
    outer_->move(pos);
    paintDue_ = true;
    if (shown) outer_->show();
    RaiseWidget(outer_);
}

void QtWindowBackend::SetOwnerBackend(WindowBackend* owner) {
    if (!outer_ || !outer_->isWindow()) return;
    auto* o = dynamic_cast<QtWindowBackend*>(owner);
    QWidget* ownerWidget = o && o->Outer() ? o->Outer()->window() : nullptr;
    // An unchanged owner needs no new parent, which saves the window from being hidden and shown
    // again.
    if (ownerWidget == outer_->parentWidget()) return;
    const bool shown = !outer_->isHidden();
    const QRect g = outer_->geometry();
    // The Window flag keeps it a top-level window although it now has a parent; without it the
    // window would become a child inside its owner.
    outer_->setParent(ownerWidget, outer_->windowFlags() | Qt::Window);
    outer_->setGeometry(g);
    if (shown) outer_->show();
}

void QtWindowBackend::Raise() {
    if (outer_) RaiseWidget(outer_);
}

void QtWindowBackend::Lower() {
    if (outer_) outer_->lower();
}

void QtWindowBackend::SetTopMost(bool topMost) {
    if (!outer_ || !outer_->isWindow() || outer_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    // Changing a window flag hides the window and may move it, hence the saved geometry and the
    // second show.
    const bool shown = !outer_->isHidden();
    const QRect g = outer_->geometry();
    outer_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    outer_->setGeometry(g);
    if (shown) outer_->show();
}

void QtWindowBackend::Activate() {
    if (!outer_) return;
    RaiseWidget(outer_);
    if (outer_->isWindow()) {
        outer_->activateWindow();
        // The desktop may grant the activation later or not at all; the program is told this
        // window until the toolkit knows better.
        g_lastActive = hwnd_;
    }
}

void QtWindowBackend::Invalidate(const RECT* rect) {
    // Marks that the procedure itself has to paint. The update below only schedules a paint event,
    // so several calls in a row can end in one WM_PAINT.
    paintDue_ = true;
    if (!client_) return;
    if (rect)
        client_->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        client_->update();
}

void QtWindowBackend::DeliverPaint() {
    // Not every paint event is meant for the program: when a window is merely uncovered nothing is
    // due, and the stored surface is copied without asking the procedure.
    if (!paintDue_ || !hwnd_ || Synthesizing()) return;
    const bool own = IsOwnClassWindow(hwnd_);
    if (!own && !IsSubclassed(hwnd_)) return;
    // Cleared before the message goes out, so an Invalidate made while painting stays due and is
    // not lost.
    paintDue_ = false;
    // While this is set, ReleaseSurface schedules no update. Otherwise each paint would ask for
    // the next one without end.
    inPaint_ = true;
    const HWND h = hwnd_;
    try {
        if (own)
            SendMessageA(h, WM_PAINT, 0, 0);
        else
            PassThroughSubclass(h, WM_PAINT, 0, 0);
    } catch (...) {
        // Reset on an error as well, or later drawing would never reach the screen.
        inPaint_ = false;
        throw;
    }
    inPaint_ = false;
}

void QtWindowBackend::UpdateNow() {
    if (!client_ || !client_->isVisible()) return;
    // As on the platform, the procedure paints now, whether or not the screen shows it yet.
    {
        // The scope and the guard are needed because this runs straight from program code and not
        // through the message bridge.
        EventScope scope;
        Guarded([this] { DeliverPaint(); });
    }
    // Puts the surface on the screen now. The paint is no longer due, so the procedure is not
    // called again unless it invalidated the window meanwhile.
    client_->repaint();
}

void QtWindowBackend::SetFocus() {
    if (!client_) return;
    // A widget with no focus policy gets one first, as the program has asked for focus explicitly.
    if (client_->focusPolicy() == Qt::NoFocus) client_->setFocusPolicy(Qt::ClickFocus);
    client_->setFocus(Qt::OtherFocusReason);
}

bool QtWindowBackend::HasFocus() const {
    return client_ && client_->hasFocus();
}

void QtWindowBackend::GrabMouse() {
    if (client_ && client_->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        client_->grabMouse();
}

void QtWindowBackend::ReleaseMouse() {
    // Released only if this window holds the mouse, so another window's grab is left alone.
    if (client_ && QWidget::mouseGrabber() == client_) client_->releaseMouse();
}

void QtWindowBackend::StyleChanged(DWORD, DWORD newStyle, DWORD exStyle) {
    if (!outer_ || !outer_->isWindow()) return;
    const Qt::WindowFlags flags = FlagsForStyle(newStyle, exStyle);
    // Without the thick frame the user cannot resize the window, so its present size becomes both
    // minimum and maximum.
    const bool fixed = (newStyle & WS_THICKFRAME) == 0;
    if (fixed)
        outer_->setFixedSize(outer_->size());
    else {
        outer_->setMinimumSize(0, 0);
        outer_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // These kinds of window are not derived from the style in the same way, so they are carried
    // over.
    const Qt::WindowFlags keep = outer_->windowFlags() & (Qt::Tool | Qt::Dialog);
    if ((outer_->windowFlags() & ~keep) == flags) return;
    const bool shown = !outer_->isHidden();
    const QRect g = outer_->geometry();
    outer_->setWindowFlags(flags | keep);
    outer_->setGeometry(g);
    if (shown) outer_->show();
}

void QtWindowBackend::SetText(const std::string& text) {
    // Only top-level windows have a title bar; for a child the text is not passed to the widget
    // here.
    if (outer_ && outer_->isWindow()) outer_->setWindowTitle(ToQString(text));
}

bool QtWindowBackend::AcquireSurface(SurfaceView& view) {
    QImage* img = SurfaceImage();
    if (!img || img->isNull()) return false;
    view.width = img->width();
    view.height = img->height();
    // Points straight into the image, so it is valid only as long as the image is neither replaced
    // nor resized.
    view.pixels = reinterpret_cast<std::uint32_t*>(img->bits());
    // The stride is counted in pixels and not bytes: a row of 400 bytes is 100 pixels of 4 bytes
    // each.
    view.stride = static_cast<int>(img->bytesPerLine() / 4);
    return true;
}

void QtWindowBackend::ReleaseSurface(bool changed) {
    // During WM_PAINT the surface is copied to the screen right after the procedure returns, so no
    // extra update is needed.
    if (changed && !inPaint_ && client_) client_->update();
}

void QtWindowBackend::HandleDestroyed() {
    // From here on events and paints find no handle and are not sent to the procedure.
    hwnd_ = 0;
    if (OwnsWidget()) RetireWidget(outer_.data());
}

QtWindowBackend* QtBackendOf(HWND hwnd) {
    return dynamic_cast<QtWindowBackend*>(BackendOf(hwnd));
}

QWidget* WidgetOf(HWND hwnd) {
    QtWindowBackend* b = QtBackendOf(hwnd);
    return b ? b->Client() : nullptr;
}

HWND HandleOfWidget(const QWidget* widget) {
    // Climbs the parents, so a click on an inner part of a control leads to the control's handle.
    // A property that still holds the handle of a destroyed window is passed over.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("vxHwnd");
        if (v.isValid()) {
            const auto h = static_cast<HWND>(v.value<quint32>());
            if (IsWindow(h)) return h;
        }
    }
    return 0;
}

std::unique_ptr<WindowBackend> MakeOwnWindowBackend(HWND self, WindowBackend* parent, WindowBackend* owner,
                                                    DWORD style, DWORD exStyle, const RECT& outer, HBRUSH) {
    EnsureGuiApplication();
    auto* p = dynamic_cast<QtWindowBackend*>(parent);
    auto* widget = new SurfaceWidget(p ? p->ChildArea() : nullptr);
    if (!p) {
        auto* o = dynamic_cast<QtWindowBackend*>(owner);
        // Owned windows hang on the owner's top-level window, even when the owner named is a
        // child.
        QWidget* ownerWidget = o && o->Outer() ? o->Outer()->window() : nullptr;
        widget->setParent(ownerWidget, FlagsForStyle(style, exStyle));
    }
    widget->hide();
    widget->setFocusPolicy(Qt::StrongFocus);
    // Moves are reported without a pressed button too, as WM_MOUSEMOVE needs them.
    widget->setMouseTracking(true);
    auto backend = std::make_unique<OwnWindowBackend>(widget, widget);
    // Must come before SetOuterRect, which needs the handle to find the frame's insets and the
    // parent.
    backend->Bind(self);
    // This size still includes the frame. It only marks the window as fixed; SetOuterRect sees
    // equal limits and replaces them with the size less the insets.
    if (!p && (style & WS_THICKFRAME) == 0)
        widget->setFixedSize(std::max<int>(outer.right - outer.left, 0),
                             std::max<int>(outer.bottom - outer.top, 0));
    backend->SetOuterRect(outer);
    return backend;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxFn() = std::move(handler);
}

void NoteCursorPos(int x, int y) {
    g_cursorKnown = true;
    g_cursor = POINT{x, y};
}

} // namespace winapi

using namespace winapi;

// ---- focus, activation, cursor --------------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
    const HWND previous = GetFocus();
    // Handle 0 means that nothing shall have the focus.
    if (hwnd == 0) {
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        return previous;
    }
    WindowBackend* b = BackendOf(hwnd);
    if (!b) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    b->SetFocus();
    return previous;
}

HWND GetFocus() {
    // Before the toolkit is up no window can have the focus, and asking does not start it.
    if (!QApplication::instance()) return 0;
    return HandleOfWidget(QApplication::focusWidget());
}

HWND GetActiveWindow() {
    if (!QApplication::instance()) return 0;
    if (QWidget* a = QApplication::activeWindow())
        if (HWND h = HandleOfWidget(a)) return h;
    // The fallback covers the time in which the toolkit knows no active window, or one without a
    // handle.
    return IsWindow(g_lastActive) ? g_lastActive : 0;
}

HWND SetActiveWindow(HWND hwnd) {
    const HWND previous = GetActiveWindow();
    if (WindowBackend* b = BackendOf(hwnd)) b->Activate();
    return previous;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
    WindowBackend* b = BackendOf(hwnd);
    if (!b) return FALSE;
    b->Activate();
    // Says that the handle was good and the request was made, not that the desktop has granted it.
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    if (!QApplication::instance()) return 0;
    return HandleOfWidget(QApplication::widgetAt(point.x, point.y));
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    // A noted position wins over the real pointer, so the answer stays in step with the events
    // handled so far.
    if (g_cursorKnown) {
        *point = g_cursor;
        return TRUE;
    }
    EnsureGuiApplication();
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    EnsureGuiApplication();
    QCursor::setPos(x, y);
    // Noted directly, so the next GetCursorPos gives these values even if the desktop does not
    // move the pointer.
    NoteCursorPos(x, y);
    return TRUE;
}

// ---- system ---------------------------------------------------------------------------------------

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CMONITORS: {
        EnsureGuiApplication();
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the answers are those of an 800 by 600 one.
        const QRect g = screen ? screen->geometry() : QRect(0, 0, 800, 600);
        if (index == SM_CMONITORS)
            return std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()));
        if (index == SM_CXSCREEN || index == SM_CXFULLSCREEN) return g.width();
        // The full-screen height leaves room for a title bar of 19, the value SM_CYCAPTION
        // reports: 600 becomes 581.
        return index == SM_CYSCREEN ? g.height() : g.height() - 19;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    default:
        return 0;
    }
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    EnsureGuiApplication();
    // The box itself is drawn by the installed handler. Without one the call fails with 0, which
    // is no button's number.
    if (!MessageBoxFn()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return MessageBoxFn()(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL Beep(DWORD, DWORD) {
    // Counted even when there is no application to make the sound, so BeepCount reports every
    // call.
    ++g_beeps;
    if (QApplication::instance()) QApplication::beep();
    return TRUE;
}

BOOL MessageBeep(UINT) {
    return Beep(0, 0);
}

namespace winapi {
int BeepCount() {
    return g_beeps;
}
} // namespace winapi
