// Inside the forms layer only: the toolkit side of forms and controls.
#pragma once

#include "platform/forms/visual.hpp"
#include "platform/winapi/qt_windows.hpp"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace forms::detail {

// The window backend of a form or control: the generic one, with a notice after the window
// calls move or size it.
class FormsBackend : public winapi::QtWindowBackend {
  public:
    FormsBackend(QWidget* outer, QWidget* client, Visual* visual);
    void SetOuterRect(const RECT& rect) override;
    Visual* visual;
    // Runs after the window was moved or sized by the window calls (a hidden window gets no
    // resize events, yet its client area must follow).
    std::function<void()> geometryChanged;
};

struct VisualImpl {
    Visual* self = nullptr;
    std::string name;
    QPointer<QWidget> outer;  // what moves and shows
    QPointer<QWidget> client; // where children go and what paints
    QPointer<QWidget> input;  // where mouse input arrives (a list's viewport)
    std::unique_ptr<FormsBackend> backend;
    HWND hwnd = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::string tag;
    std::string toolTip;
    Color back = vbButtonFace;
    Color fore = vbButtonText;
    forms::Font font;
    int mousePointer = vbDefault;
    Picture mouseIcon;
    bool hovered = false;
    // Click comes from a mouse release over the control (labels, images, picture boxes,
    // panels); controls whose widget clicks by itself raise it from the widget.
    bool clickFromMouse = true;
    int pressedButton = 0;
    // Wheel turns of less than a notch (a touchpad's), kept until they make one.
    int wheelRest = 0;
    bool canFocus = false;
};

// Makes `outer` (and `client`, where children go; null: the same) the window of `v`: input
// filters, a handle in the window table under `parent` with the forms layer's procedure.
void AttachWindow(Visual& v, QWidget* outer, QWidget* client, const char* className, DWORD style,
                  HWND parent);
// A control shown by a scrolling view: its mouse input arrives at the view's viewport, it
// takes the focus, raises Click itself (from its selection) and has a window's colours.
void AttachScrollView(Control& c, QAbstractScrollArea* view, const char* className);
// Another widget whose mouse and key input belongs to `v` (a list's viewport, an edit field).
void InstallInput(Visual& v, QWidget* widget);
// The procedure of every form and control window: messages dispatched or sent to the window
// act on the widget as the input would (keys, mouse, close, show commands).
LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

Visual* VisualOfHandle(HWND hwnd);
Visual* VisualOfWidget(const QWidget* widget);
QWidget* ChildArea(Container& container);
// Every control of a form, in any container, in creation order.
std::vector<Control*> ControlsOfForm(Form& form);
QWidget* ChildArea(Visual& visual);

QColor ToQColor(Color colour);
Color FromQColor(const QColor& colour);
QFont ToQFont(const forms::Font& font);
inline QString ToQ(const std::string& cp1252) {
    return winapi::ToQString(cp1252);
}
inline std::string FromQ(const QString& text) {
    return winapi::FromQString(text);
}
// A caption's line breaks (CR LF, CR, LF) as the toolkit's.
QString CaptionText(const std::string& cp1252);
inline int ToPixels(float units, float unitsPerPixel) {
    return static_cast<int>(std::lround(units / unitsPerPixel));
}
QImage ToQImage(const Picture& picture);
Picture FromQImage(const QImage& image, PictureSource source);

// Applies colours and font to the widget (and its palette).
void ApplyLook(Visual& v);

// Raises an event handler: a copy runs (the handler may replace or destroy its owner), inside
// an event scope, and whatever it throws is reported instead of crossing the toolkit's loop.
template <class Fn, class... Args> void Raise(const std::function<Fn>& handler, Args&&... args) {
    if (!handler) return;
    auto copy = handler;
    winapi::EventScope scope;
    try {
        copy(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        winapi::ReportUnhandled(e.what());
    } catch (...) {
        winapi::ReportUnhandled("unknown error in an event handler");
    }
}

// A property of class C by name: `get(const C&)` gives the value, `set(C&, const PropertyValue&)`
// takes one (nullptr: read-only).
template <class C, class G, class S>
PropertyDef MakeProp(std::string name, G get, S set, bool copied = true) {
    PropertyDef d;
    d.name = std::move(name);
    d.copiedOnLoad = copied;
    d.get = [get](const Visual& v) { return PropertyValue(get(static_cast<const C&>(v))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
        d.set = [set](Visual& v, const PropertyValue& x) { set(static_cast<C&>(v), x); };
    return d;
}

// Raises Paint when the window was exposed, resized or refreshed since the last one; what the
// handler draws shows in this same paint.
void RaisePaint(Visual& v, const std::function<void()>& handler);

// Runs a toolkit callback (signal, timer) inside an event scope with the same guard.
void RunGuarded(const std::function<void()>& fn);

// The active form changes: Deactivate of the old, Activate of the new (MDI children among
// themselves, top-level windows among themselves).
void ActivateForm(Form* form);
// The device context a form or picture box hands out as hDC: the previous one of the window
// is released (the window shows what was drawn) and a new one taken; handed-out contexts are
// released when the event loop next turns, or for one window when it goes (0: all).
HDC HandOutDeviceContext(HWND hwnd);
void ReleaseHandedOutDeviceContexts(HWND hwnd);
void FormGone(Form* form);
void NoteFocus(Visual* v);

} // namespace forms::detail
