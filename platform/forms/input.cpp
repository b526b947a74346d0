// Toolkit input in the language's terms: mouse and key events with their arguments and order,
// KeyPreview and swallowing, default and cancel buttons, hover, the drag-and-drop state
// machine, and the window procedure of forms and controls.
#include "platform/forms/input.hpp"

#include "platform/forms/controls.hpp"
#include "platform/forms/detail/input_impl.hpp"
#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/qt_keys.hpp"
#include "platform/winapi/qt_windows.hpp"
#include "platform/winapi/windows.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace forms {

namespace detail {
namespace {

// Routes a widget's events to the visual it belongs to. The filter lives as long as its parent
// widget, which can outlast the visual, so it keeps a weak token beside the plain pointer.
class InputFilter : public QObject {
  public:
    InputFilter(QObject* parent, Visual* v) : QObject(parent), v_(v), alive_(v->Impl().alive) {}
    bool eventFilter(QObject* watched, QEvent* ev) override {
        // Must come before any use of v_: once the visual is gone the pointer dangles, and the
        // event is left to the widget.
        if (alive_.expired()) return false;
        return HandleInputEvent(*v_, watched, ev);
    }

  private:
    Visual* v_;
    std::weak_ptr<int> alive_;
};

// The one drag in progress; a null source means there is none. Each plain pointer is paired with
// its visual's life token, which has to be tested before the pointer is followed.
struct DragState {
    Control* source = nullptr;
    std::weak_ptr<int> sourceAlive;
    Visual* over = nullptr;
    std::weak_ptr<int> overAlive;
    // Set only when BeginDrag really grabbed the mouse, so that ClearDrag releases no grab but its
    // own; it turns null if the widget is destroyed.
    QPointer<QWidget> grabbed;
};

DragState& Drag() {
    static DragState d;
    return d;
}

// A key event reaches the focus widget first and then, unless taken, its parents; each
// object's filter sees it. Only the first delivery counts.
struct KeySeen {
    const QKeyEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
    // The object that saw the event first; Propagated treats only its ancestors as later stops of
    // the same event.
    QPointer<QObject> target;
};
KeySeen g_key;

// Strict means an object is not its own ancestor. A second event sent to the same widget is
// therefore handled as new, even if it matches the record in every other field.
bool IsStrictAncestor(const QObject* maybeAncestor, const QObject* of) {
    for (const QObject* o = of ? of->parent() : nullptr; o; o = o->parent())
        if (o == maybeAncestor) return true;
    return false;
}

// The address alone can't identify an event, as a later one may be built at the same place, so
// type, key and timestamp must match too.
bool Propagated(const QKeyEvent* ke, QObject* watched) {
    return g_key.event == ke && g_key.type == ke->type() && g_key.key == ke->key() &&
           g_key.timestamp == ke->timestamp() && IsStrictAncestor(watched, g_key.target);
}

// Turns a point local to the widget into the visual's event scale, measured from its client
// widget. Only a point from another widget goes through global coordinates, where it is rounded to
// whole pixels.
QPointF Units(Visual& v, QWidget* from, QPointF local) {
    QWidget* client = v.Impl().client;
    const QPointF p = client && from && client != from
                          ? QPointF(client->mapFromGlobal(from->mapToGlobal(local.toPoint())))
                          : local;
    const float upp = v.EventUnitsPerPixel();
    return QPointF(p.x() * upp, p.y() * upp);
}

// The same conversion from a global point; a visual without a client widget has the point taken as
// local already.
QPointF UnitsAtGlobal(Visual& v, QPoint global) {
    QWidget* client = v.Impl().client;
    const QPoint p = client ? client->mapFromGlobal(global) : global;
    const float upp = v.EventUnitsPerPixel();
    return QPointF(p.x() * upp, p.y() * upp);
}

// The inverse of UnitsAtGlobal, rounded to whole pixels by ToPixels; the input entry points use it
// to place synthetic events.
QPoint GlobalOfUnits(Visual& v, float x, float y) {
    const float upp = v.EventUnitsPerPixel();
    QWidget* client = v.Impl().client;
    const QPoint local(ToPixels(x, upp), ToPixels(y, upp));
    return client ? client->mapToGlobal(local) : local;
}

Visual* VisualAt(QPoint global, QWidget* near) {
    QWidget* w = QApplication::widgetAt(global);
    // When the toolkit reports no widget at the point, the search goes through the window of the
    // widget that got the event: first its children, then the window itself if the point lies
    // inside it.
    if (!w && near) {
        QWidget* top = near->window();
        w = top->childAt(top->mapFromGlobal(global));
        if (!w && top->rect().contains(top->mapFromGlobal(global))) w = top;
    }
    return VisualOfWidget(w);
}

// Ends the drag without raising any event. It empties the shared state, so callers copy whatever
// they still need from it beforehand.
void ClearDrag() {
    DragState& d = Drag();
    if (d.grabbed && QWidget::mouseGrabber() == d.grabbed) d.grabbed->releaseMouse();
    if (QApplication::instance())
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    d = DragState{};
    // The loop above popped every override cursor, not just the drag's, so a program-wide pointer
    // such as the hourglass has to be set again.
    if (Screen().MousePointer() != vbDefault) Screen().SetMousePointer(Screen().MousePointer());
}

// Moves the drag to the target, which may be null. A change of target raises vbLeave on the old
// one and then vbEnter on the new one; staying on the same one raises vbOver.
void DragMoveTo(Visual* target, QPoint global) {
    DragState& d = Drag();
    if (!d.source || d.sourceAlive.expired()) {
        ClearDrag();
        return;
    }
    // The old target died during the drag, so it gets no vbLeave and the next target is entered
    // afresh.
    if (d.over && d.overAlive.expired()) d.over = nullptr;
    Control& source = *d.source;
    if (target != d.over) {
        if (Visual* old = d.over) {
            const QPointF p = UnitsAtGlobal(*old, global);
            // Cleared before the handler runs, so that a nested move or drop started from it
            // doesn't raise vbLeave here a second time.
            d.over = nullptr;
            Raise(old->OnDragOver, source, static_cast<float>(p.x()), static_cast<float>(p.y()), vbLeave);
        }
        // The state is read again because the vbLeave handler may have ended the drag; then
        // nothing is entered.
        if (target && Drag().source) {
            Drag().over = target;
            Drag().overAlive = target->Impl().alive;
            const QPointF p = UnitsAtGlobal(*target, global);
            Raise(target->OnDragOver, source, static_cast<float>(p.x()), static_cast<float>(p.y()), vbEnter);
        }
    } else if (target) {
        const QPointF p = UnitsAtGlobal(*target, global);
        Raise(target->OnDragOver, source, static_cast<float>(p.x()), static_cast<float>(p.y()), vbOver);
    }
}

// Finishes the drag on the target. A null target ends it with no DragDrop, and a visual still
// marked as under the pointer gets vbLeave if the drop goes elsewhere.
void DragDropAt(Visual* target, QPoint global) {
    DragState& d = Drag();
    if (!d.source || d.sourceAlive.expired()) {
        ClearDrag();
        return;
    }
    Control& source = *d.source;
    // Copied because ClearDrag empties the state, while the check before DragDrop still needs to
    // know whether the source lives.
    const std::weak_ptr<int> sourceAlive = d.sourceAlive;
    Visual* over = d.over && !d.overAlive.expired() ? d.over : nullptr;
    ClearDrag(); // a drop handler may start the next drag
    if (over && over != target) {
        const QPointF p = UnitsAtGlobal(*over, global);
        Raise(over->OnDragOver, source, static_cast<float>(p.x()), static_cast<float>(p.y()), vbLeave);
    }
    // The vbLeave handler above may have destroyed the source, which DragDrop would receive by
    // reference.
    if (target && !sourceAlive.expired()) {
        const QPointF p = UnitsAtGlobal(*target, global);
        Raise(target->OnDragDrop, source, static_cast<float>(p.x()), static_cast<float>(p.y()));
    }
}

// The visual the last press reached, while it lives.
std::pair<Visual*, std::weak_ptr<int>>& LastPress() {
    // The token tells a visual that has died from a new one that happens to have the same address.
    static std::pair<Visual*, std::weak_ptr<int>> last;
    return last;
}

// Raises the mouse events of one visual. True hides the event from the widget; false lets the
// widget act on it as well, so its own press, selection or scrolling still works.
bool HandleMouse(Visual& v, QWidget* widget, QMouseEvent* me) {
    VisualImpl& impl = v.Impl();
    const std::weak_ptr<int> alive = impl.alive;
    const QPoint global = me->globalPosition().toPoint();
    winapi::NoteCursorPos(global.x(), global.y());
    // While a drag runs, moves and releases drive it and everything else is swallowed. The visual
    // under the pointer is looked up by position, because the event may arrive at the source.
    if (Drag().source) {
        if (me->type() == QEvent::MouseMove)
            DragMoveTo(VisualAt(global, widget), global);
        else if (me->type() == QEvent::MouseButtonRelease)
            DragDropAt(VisualAt(global, widget), global);
        return true;
    }
    const int shift = winapi::ShiftMaskFromQt(me->modifiers());
    const QPointF p = Units(v, widget, me->position());
    const float x = static_cast<float>(p.x());
    const float y = static_cast<float>(p.y());
    const int button = winapi::ButtonMaskFromQt(me->button());
    auto press = [&] {
        NoteFocus(&v);
        LastPress() = {&v, alive};
        // With automatic dragging a left press starts the drag instead of raising MouseDown. True
        // keeps the press from the widget, and pressedButton stays as it was.
        if (auto* c = dynamic_cast<Control*>(&v);
            c && c->DragMode() == vbAutomatic && button == vbLeftButton) {
            BeginDrag(*c);
            return true;
        }
        // Stored before the handler runs, since the handler may destroy the visual and impl along
        // with it.
        impl.pressedButton = button;
        Raise(v.OnMouseDown, button, shift, x, y);
        return false;
    };
    switch (me->type()) {
    case QEvent::MouseButtonPress:
        return press();
    case QEvent::MouseButtonDblClick: {
        // The window system makes a double click of two quick clicks on one spot. It is one only
        // when the first click was on this same control and the control has double clicks (a
        // command button has none); else it is a press of its own: a control shown under the
        // pointer by the first click, or one that only knows clicks, takes the second click.
        const auto& last = LastPress();
        // Only events of the window system are questioned. One sent by input::DblClick is not
        // spontaneous, so it counts as a double click whatever was pressed before.
        if (me->spontaneous() && (last.first != &v || last.second.expired() || !v.OnDblClick ||
                                  dynamic_cast<CommandButton*>(&v) != nullptr))
            return press();
        impl.pressedButton = 0; // the release after a double click raises no Click
        if (button == vbLeftButton) Raise(v.OnDblClick);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // Click needs the left button, pressed and released on this visual, with the release
        // inside the widget. Pressing inside and letting go outside gives MouseUp alone. This is
        // worked out before MouseUp, as pressedButton is reset first.
        const bool click = impl.clickFromMouse && impl.pressedButton == button && button == vbLeftButton &&
                           widget->rect().contains(me->position().toPoint());
        impl.pressedButton = 0;
        Raise(v.OnMouseUp, button, shift, x, y);
        // The MouseUp handler may have destroyed the visual, for example by closing its form.
        if (click && !alive.expired()) {
            // A control's click goes through RaiseClick, as clicks from the keyboard do; a form
            // has OnClick raised directly.
            if (auto* c = dynamic_cast<Control*>(&v))
                c->RaiseClick();
            else
                Raise(v.OnClick);
        }
        return false;
    }
    case QEvent::MouseMove:
        // A move passes the mask of all buttons held, whereas press and release pass the one
        // button that changed. FormDrag::Follow relies on this mask.
        Raise(v.OnMouseMove, winapi::ButtonMaskFromQt(me->buttons()), shift, x, y);
        return false;
    default:
        return false;
    }
}

// The wheel goes to the first of the object and its containers that takes it; a control that
// scrolls itself (a list, a text box, a scroll bar) keeps a turn over it when it has no
// handler of its own.
bool HandleWheel(Visual& v, QObject* watched, QWheelEvent* we) {
    Visual* taker = &v;
    if (!v.OnMouseWheel) {
        if (qobject_cast<QAbstractScrollArea*>(watched) || qobject_cast<QAbstractSlider*>(watched) ||
            qobject_cast<QLineEdit*>(watched))
            return false;
        // Climbs from control to container. A form is no Control, so the climb ends there with
        // null if the form has no handler either.
        while (taker && !taker->OnMouseWheel) {
            auto* control = dynamic_cast<Control*>(taker);
            taker = control ? &control->GetContainer().AsVisual() : nullptr;
        }
    }
    if (!taker) return false;
    VisualImpl& impl = taker->Impl();
    // Fine-grained wheels send less than a full step, so the rest is kept for the next event. With
    // 120 to a step, three turns of 50 give 0, 0 and then 1 notch with 30 left over. Division
    // truncates toward zero, so -150 gives -1 and leaves -30.
    impl.wheelRest += we->angleDelta().y();
    const int notches = impl.wheelRest / QWheelEvent::DefaultDeltasPerStep;
    impl.wheelRest %= QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0) Raise(taker->OnMouseWheel, notches, winapi::ShiftMaskFromQt(we->modifiers()));
    // Taken even when no full notch has come together yet; otherwise the fraction would be counted
    // here and passed on to another widget too.
    return true;
}

// The byte code of the key's first character, or 0 when it types none. The cast to unsigned keeps
// bytes above 127 positive.
int AsciiOf(const QKeyEvent* ke) {
    const QString text = ke->text();
    if (text.isEmpty()) return 0;
    const std::string bytes = FromQ(text.left(1));
    // A "?" that isn't in the text itself is taken as a sign that the character has no byte of its
    // own, so it raises no KeyPress.
    if (bytes.empty() || (bytes[0] == '?' && text.at(0) != QChar('?'))) return 0;
    return static_cast<unsigned char>(bytes[0]);
}

// Types the character directly, with no key event. Only text boxes accept it; for other visuals it
// returns false and the character is dropped.
bool TypeInto(Visual& v, int ascii) {
    if (auto* t = dynamic_cast<TextBox*>(&v)) {
        t->TypeCharacter(static_cast<char>(ascii));
        return true;
    }
    return false;
}

// The character after "&" in a caption ("&&" is a literal ampersand), or 0.
char AccessCharacter(const std::string& caption) {
    // "Save && &Quit" gives 'Q': the pair is skipped as a whole, then the single "&" marks the
    // letter. An "&" at the very end marks nothing. The result is upper case to match virtual key
    // codes.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Alt with a button's or check box's access key clicks it.
bool AccessKey(Form& form, int vk) {
    // For these letters and digits the virtual key code equals the character code, which is what
    // lets vk be compared with the caption's character below.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return false;
    for (Control* c : ControlsOfForm(form)) {
        auto* button = dynamic_cast<CommandButton*>(c);
        auto* check = dynamic_cast<CheckBox*>(c);
        const std::string* caption = button ? &button->Caption() : check ? &check->Caption() : nullptr;
        // The first enabled, visible match in the order of ControlsOfForm wins; a disabled or
        // hidden control doesn't block a later one with the same key.
        if (!caption || AccessCharacter(*caption) != vk || !c->Enabled() || !c->Impl().outer->isVisible())
            continue;
        // A check box is switched through its value: checked becomes unchecked, and any other
        // value becomes checked.
        if (check)
            check->SetValue(check->Value() == vbChecked ? vbUnchecked : vbChecked);
        else
            button->RaiseClick();
        return true;
    }
    return false;
}

// Runs one key through the form's preview, the visual's own handlers, access keys and then the
// default or cancel button. A handler swallows the key by setting its argument to 0. True keeps
// the event from the widget and its parents.
bool HandleKey(Visual& v, QObject* watched, QKeyEvent* ke) {
    if (Propagated(ke, watched)) return false;
    // A handler may wait (a modal box) while other keys arrive and are seen; the record is
    // this key's again when it travels on to the parents.
    const KeySeen seen{ke, ke->type(), ke->key(), ke->timestamp(), watched};
    g_key = seen;
    // A destructor does this because the function has many ways out, and the record must be
    // restored on all of them.
    struct Restore {
        const KeySeen& seen;
        ~Restore() { g_key = seen; }
    } restore{seen};
    const std::weak_ptr<int> alive = v.Impl().alive;
    Form& form = v.ParentForm();
    const std::weak_ptr<int> formAlive = form.Impl().alive;
    // False for the form itself, whose handlers would otherwise run twice for one key.
    const bool preview = !v.IsForm() && form.KeyPreview();
    const int vk = winapi::VirtualKeyFromQt(ke->key(), ke->modifiers());
    const int shift = winapi::ShiftMaskFromQt(ke->modifiers());
    // The focus moves on; no key events, as the language gives none for Tab, unless the window
    // takes Tab as a key of its own.
    if (vk == VK_TAB && !form.TabIsKey()) return false;

    if (ke->type() == QEvent::KeyRelease) {
        // Releases made by auto-repeat are dropped, so a key held down raises KeyDown many times
        // but KeyUp once.
        if (ke->isAutoRepeat() || vk == 0) return false;
        int keyCode = vk;
        if (preview) Raise(form.OnKeyUp, keyCode, shift);
        // The form's handler may have destroyed the visual; true ends the event here, before
        // anything else touches it.
        if (alive.expired()) return true;
        if (keyCode != 0) Raise(v.OnKeyUp, keyCode, shift);
        return keyCode == 0;
    }

    int keyCode = vk;
    // A key without a virtual key code raises no KeyDown but can still type a character, so
    // KeyPress below is not tied to vk.
    if (vk != 0) {
        if (preview) Raise(form.OnKeyDown, keyCode, shift);
        if (alive.expired() || formAlive.expired()) return true;
        // The visual receives the code as the form's handler left it, and nothing at all if the
        // form set it to 0.
        if (keyCode != 0) Raise(v.OnKeyDown, keyCode, shift);
        if (alive.expired() || formAlive.expired()) return true;
    }
    // Told apart from a key that had no code to begin with, which must not count as swallowed.
    const bool swallowKey = vk != 0 && keyCode == 0;

    // Keys pressed with Alt type no character here and so raise no KeyPress.
    const int original = (shift & vbAltMask) ? 0 : AsciiOf(ke);
    int ascii = original;
    if (ascii != 0) {
        if (preview) Raise(form.OnKeyPress, ascii);
        if (alive.expired() || formAlive.expired()) return true;
        if (ascii != 0) Raise(v.OnKeyPress, ascii);
        if (alive.expired() || formAlive.expired()) return true;
    }
    const bool swallowChar = original != 0 && ascii == 0;
    // If 'a' (97) comes back as 65 it is replaced, and if it comes back as 0 it is swallowed. An
    // unchanged 97 leaves the typing to the widget.
    const bool replaced = original != 0 && ascii != 0 && ascii != original;

    // Alt must be held without Ctrl, and a KeyDown handler that set the code to 0 also switches
    // the access key off.
    if (!swallowKey && (shift & (vbCtrlMask | vbAltMask)) == vbAltMask && AccessKey(form, vk)) return true;
    if (!swallowKey && (shift & (vbCtrlMask | vbAltMask)) == 0) {
        if (vk == VK_RETURN) {
            // Enter on a focused button clicks that button, ahead of the form's default one. Shift
            // doesn't matter here, since only Ctrl and Alt are masked.
            if (auto* own = dynamic_cast<CommandButton*>(&v)) {
                own->RaiseClick();
                return true;
            }
            CommandButton* d = form.DefaultButton();
            // Without a visible, enabled default button, Enter goes on to the widget like an
            // ordinary key.
            if (d && d->Visible() && d->Enabled()) {
                d->RaiseClick();
                return true;
            }
        } else if (vk == VK_ESCAPE) {
            CommandButton* c = form.CancelButton();
            if (c && c->Visible() && c->Enabled()) {
                c->RaiseClick();
                return true;
            }
        }
    }
    // The widget must not see the original event, or it would type the old character. When 'a' is
    // turned into 'A', the event stops here and TypeInto puts in the 'A'.
    if (swallowKey || replaced) {
        // The key's own action is gone; its character (or the one put in its place) still types.
        if (!swallowChar && ascii != 0) TypeInto(v, ascii);
        return true;
    }
    // A Tab the window took as its key moves no focus.
    return swallowChar || vk == VK_TAB;
}

} // namespace

// The cursor for a pointer number. No value means the visual has no cursor of its own, which
// covers the default pointer and a custom one without a picture.
std::optional<QCursor> CursorFor(int pointer, const Picture& icon) {
    switch (pointer) {
    case vbDefault:
        return std::nullopt;
    case vbArrow:
        return QCursor(Qt::ArrowCursor);
    case vbCrosshair:
        return QCursor(Qt::CrossCursor);
    case vbIbeam:
        return QCursor(Qt::IBeamCursor);
    case vbSizePointer:
    case vbSizeAll:
        return QCursor(Qt::SizeAllCursor);
    case 6:
        return QCursor(Qt::SizeBDiagCursor);
    case 7:
        return QCursor(Qt::SizeVerCursor);
    case 8:
        return QCursor(Qt::SizeFDiagCursor);
    case 9:
        return QCursor(Qt::SizeHorCursor);
    case 10:
        return QCursor(Qt::UpArrowCursor);
    case vbHourglass:
        return QCursor(Qt::WaitCursor);
    case vbNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    case vbArrowHourglass:
        return QCursor(Qt::BusyCursor);
    case vbArrowQuestion:
        return QCursor(Qt::WhatsThisCursor);
    case vbCustom:
        if (icon.IsNothing()) return std::nullopt;
        // The picture's hot spot is passed on, since the toolkit would otherwise take the middle
        // of the image as the pointing spot.
        return QCursor(QPixmap::fromImage(ToQImage(icon)), icon.HotX(), icon.HotY());
    // Numbers not listed fall back to the arrow.
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// Connects a widget to its visual. Call it once per widget: a second call would add a second
// filter, and events let through by the first would be raised again.
void InstallInput(Visual& v, QWidget* widget) {
    if (!widget) return;
    widget->installEventFilter(new InputFilter(widget, &v));
    // Without tracking, the toolkit reports moves only while a button is held, and MouseMove must
    // also come with none.
    widget->setMouseTracking(true);
    // A mouse event belongs to the control under the pointer: one the widget leaves
    // unaccepted must not travel on to the container, which would raise it again.
    widget->setAttribute(Qt::WA_NoMousePropagation);
}

// Sorts a widget's events to the handlers above. Focus and hover events return false in all cases,
// because the widget needs them for its own state.
bool HandleInputEvent(Visual& v, QObject* watched, QEvent* ev) {
    VisualImpl& impl = v.Impl();
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* widget = dynamic_cast<QWidget*>(watched);
        if (!widget) return false;
        // A press inside a child control reaches this widget only if the child let it through.
        return HandleMouse(v, widget, static_cast<QMouseEvent*>(ev));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKey(v, watched, static_cast<QKeyEvent*>(ev));
    case QEvent::Wheel:
        return HandleWheel(v, watched, static_cast<QWheelEvent*>(ev));
    case QEvent::FocusIn:
        // A control may pass its focus on to an inner widget, its focus proxy. Focus events of
        // other inner widgets are ignored, so that one change of focus doesn't raise GotFocus
        // several times.
        if (watched == impl.client || (impl.client && impl.client->focusProxy() == watched) ||
            (v.IsForm() && watched == impl.client)) {
            NoteFocus(&v);
            Raise(v.OnGotFocus);
        }
        return false;
    case QEvent::FocusOut:
        if (watched == impl.client || (impl.client && impl.client->focusProxy() == watched))
            Raise(v.OnLostFocus);
        return false;
    case QEvent::Enter:
        // Only the outermost widget counts, so crossing between a control's inner widgets raises
        // nothing. The flag pairs the events: no second MouseEnter comes without a MouseExit
        // between them.
        if (!impl.hovered && watched == impl.outer) {
            impl.hovered = true;
            Raise(v.OnMouseEnter);
        }
        return false;
    case QEvent::Leave:
        if (impl.hovered && watched == impl.outer) {
            impl.hovered = false;
            Raise(v.OnMouseExit);
        }
        return false;
    default:
        return false;
    }
}

// Removes a visual from the drag state. If it is the source, the drag ends silently; if it is only
// the current target, the drag goes on and no vbLeave is raised for it.
void ForgetVisual(Visual& v) {
    DragState& d = Drag();
    if (d.source == &v)
        ClearDrag();
    else if (d.over == &v)
        d.over = nullptr;
}

// Starts a drag from code or from an automatic press. Starting again from the same source changes
// nothing, while a drag from another source is dropped without events. The first DragOver comes
// with the next move.
void BeginDrag(Control& source) {
    DragState& d = Drag();
    if (d.source == &source) return;
    if (d.source) ClearDrag();
    d.source = &source;
    d.sourceAlive = source.Impl().alive;
    QCursor cursor(Qt::DragMoveCursor);
    if (!source.DragIcon().IsNothing()) {
        const Picture& icon = source.DragIcon();
        cursor = QCursor(QPixmap::fromImage(ToQImage(icon)), icon.HotX(), icon.HotY());
    }
    QApplication::setOverrideCursor(cursor);
    QWidget* input = source.Impl().input;
    // The grab brings all mouse events to the source's widget, wherever the pointer goes, and so
    // to HandleMouse. It is left out on the offscreen platform and for a widget that isn't
    // visible.
    if (input && input->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        input->grabMouse();
        d.grabbed = input;
    }
}

// Ends a running drag from code, with or without a drop; without a drag it does nothing.
void EndDrag(bool drop) {
    DragState& d = Drag();
    if (!d.source) return;
    POINT p{0, 0};
    GetCursorPos(&p);
    const QPoint global(p.x, p.y);
    if (drop) {
        // The drop goes to the target last moved over, not to whatever lies under the pointer now.
        // With none, the drag merely ends.
        DragDropAt(d.over && !d.overAlive.expired() ? d.over : nullptr, global);
        return;
    }
    // Taken out before ClearDrag empties the state; the cancelled drag still owes its target a
    // vbLeave.
    Visual* over = d.over && !d.overAlive.expired() ? d.over : nullptr;
    Control& source = *d.source;
    ClearDrag();
    if (over) {
        const QPointF u = UnitsAtGlobal(*over, global);
        Raise(over->OnDragOver, source, static_cast<float>(u.x()), static_cast<float>(u.y()), vbLeave);
    }
}

// Turns window messages sent to a form or control back into toolkit events, which then pass
// through the same filters as real input. Messages it handles answer 0; others, and handles
// without a visual, go to DefWindowProcA.
LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Visual* v = VisualOfHandle(hwnd);
    if (!v) return DefWindowProcA(hwnd, msg, wParam, lParam);
    VisualImpl& impl = v->Impl();
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        // Alt is taken from the kind of message, not from the keyboard: the WM_SYSKEY pair means
        // it is held, so the live Alt state is masked out first.
        int shift = winapi::ShiftMaskFromQt(QGuiApplication::queryKeyboardModifiers()) & ~vbAltMask;
        if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) shift |= vbAltMask;
        const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        // Bit 30 of lParam says the key was already down before the message, which marks a repeat;
        // it has no such meaning for a release here.
        auto ev = winapi::MakeKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, static_cast<int>(wParam),
                                       shift, down && (lParam & 0x40000000) != 0);
        QWidget* target = impl.client;
        // The focused widget gets the key if it belongs to this visual, as with the inner field of
        // a compound control; otherwise the client widget does.
        if (QWidget* focus = QApplication::focusWidget(); focus && VisualOfWidget(focus) == v) target = focus;
        winapi::SynthesisScope synth;
        if (target) QCoreApplication::sendEvent(target, ev.get());
        return 0;
    }
    case WM_CLOSE:
        // Unload may be cancelled by the form's handlers; the message is answered with 0 either
        // way.
        if (v->IsForm()) static_cast<Form*>(v)->Unload(vbFormControlMenu);
        return 0;
    case WM_SYSCOMMAND: {
        if (!v->IsForm()) return 0;
        auto* form = static_cast<Form*>(v);
        // The system uses the low four bits of the command for itself, so they are masked off:
        // 0xF022 compares as 0xF020, which is SC_MINIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            form->SetWindowState(vbMinimized);
            break;
        case SC_MAXIMIZE:
            form->SetWindowState(vbMaximized);
            break;
        case SC_RESTORE:
            form->SetWindowState(vbNormal);
            break;
        case SC_CLOSE:
            form->Unload(vbFormControlMenu);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        // Pressing the maximize button switches between maximized and normal; a minimized form is
        // maximized too.
        if (v->IsForm() && wParam == HTMAXBUTTON) {
            auto* form = static_cast<Form*>(v);
            form->SetWindowState(form->WindowState() == vbMaximized ? vbNormal : vbMaximized);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
        QWidget* target = impl.input ? impl.input.data() : impl.client.data();
        if (!target) return 0;
        // These macros keep the sign, so a point left of or above the window stays negative.
        const QPoint local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        Qt::MouseButton button = Qt::NoButton;
        QEvent::Type type = QEvent::MouseMove;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
            button = Qt::LeftButton;
        else if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)
            button = Qt::RightButton;
        else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP)
            button = Qt::MiddleButton;
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
            type = QEvent::MouseButtonPress;
        else if (msg != WM_MOUSEMOVE)
            type = QEvent::MouseButtonRelease;
        // The buttons held come from wParam and are separate from the button that changed. The
        // modifiers come from it too, and it has flags for Shift and Control but none for Alt.
        Qt::MouseButtons held;
        if (wParam & MK_LBUTTON) held |= Qt::LeftButton;
        if (wParam & MK_RBUTTON) held |= Qt::RightButton;
        if (wParam & MK_MBUTTON) held |= Qt::MiddleButton;
        Qt::KeyboardModifiers mods;
        if (wParam & MK_SHIFT) mods |= Qt::ShiftModifier;
        if (wParam & MK_CONTROL) mods |= Qt::ControlModifier;
        QMouseEvent ev(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, mods);
        winapi::SynthesisScope synth;
        QCoreApplication::sendEvent(target, &ev);
        return 0;
    }
    case WM_SETFOCUS:
        // A widget that isn't visible is left alone; the message still counts as handled.
        if (impl.client && impl.client->isVisible()) impl.client->setFocus(Qt::OtherFocusReason);
        return 0;
    // Answered here without any action and without reaching DefWindowProcA.
    case WM_PAINT:
    case WM_SIZE:
    case WM_MOVE:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_ACTIVATEAPP:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace detail

// ---- input entry points
// -------------------------------------------------------------------------------------

namespace input {
namespace {

// The widget that would really hold the focus, because HandleInputEvent and the control's own key
// handling expect keys there.
QWidget* KeyTarget(Visual& v) {
    QWidget* client = v.Impl().client;
    if (client && client->focusProxy()) return client->focusProxy();
    return client;
}

// Delivers the key directly and returns after its handlers have run. The target needs neither the
// focus nor an active window.
void SendKey(Visual& target, QEvent::Type type, int keyCode, int shift) {
    QWidget* w = KeyTarget(target);
    if (!w) return;
    auto ev = winapi::MakeKeyEvent(type, keyCode, shift);
    QCoreApplication::sendEvent(w, ev.get());
}

QWidget* MouseTarget(Visual& v) {
    return v.Impl().input ? v.Impl().input.data() : v.Impl().client.data();
}

// The coordinates are in the target's event scale, measured from its client widget. The receiving
// widget may be a different one, so the point goes by way of global coordinates.
void SendMouse(Visual& target, QEvent::Type type, int button, int buttons, int shift, float x, float y) {
    QWidget* w = MouseTarget(target);
    if (!w) return;
    const QPoint global = detail::GlobalOfUnits(target, x, y);
    const QPoint local = w->mapFromGlobal(global);
    QMouseEvent ev(type, QPointF(local), QPointF(global), winapi::ButtonFromMask(button),
                   winapi::ButtonsFromMask(buttons), winapi::ModifiersFromShiftMask(shift));
    QCoreApplication::sendEvent(w, &ev);
}

// The key that types a character, with shift set if it needs Shift: 'a' gives 65 and no shift, 'A'
// gives 65 with shift. It returns 0 when no key tried types the character.
int VirtualKeyOfChar(char c, int& shift) {
    shift = 0;
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= 'A' && c <= 'Z') {
        shift = vbShiftMask;
        return c;
    }
    if (c >= '0' && c <= '9') return c;
    if (c == ' ') return VK_SPACE;
    if (c == '\r' || c == '\n') return VK_RETURN;
    for (int vk : {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3,
                   VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7}) {
        // Plain is tried before shifted, so a character that needs no Shift is not reported with
        // one.
        if (winapi::CharacterOfKey(vk, 0) == static_cast<char16_t>(c)) return vk;
        if (winapi::CharacterOfKey(vk, 1) == static_cast<char16_t>(c)) {
            shift = vbShiftMask;
            return vk;
        }
    }
    // Last come the characters typed by Shift and a digit key; the plain digits were answered
    // above.
    for (int d = '0'; d <= '9'; ++d)
        if (winapi::CharacterOfKey(d, 1) == static_cast<char16_t>(c)) {
            shift = vbShiftMask;
            return d;
        }
    return 0;
}

// Looks up a braced key name, which must be in upper case already, and returns 0 for an unknown
// one.
int NamedKey(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"LEFT", VK_LEFT},         {"RIGHT", VK_RIGHT},       {"UP", VK_UP},
        {"DOWN", VK_DOWN},         {"ENTER", VK_RETURN},      {"ESC", VK_ESCAPE},
        {"ESCAPE", VK_ESCAPE},     {"TAB", VK_TAB},           {"BACKSPACE", VK_BACK},
        {"BS", VK_BACK},           {"BKSP", VK_BACK},         {"DEL", VK_DELETE},
        {"DELETE", VK_DELETE},     {"INSERT", VK_INSERT},     {"INS", VK_INSERT},
        {"HOME", VK_HOME},         {"END", VK_END},           {"PGUP", VK_PRIOR},
        {"PGDN", VK_NEXT},         {"BREAK", VK_PAUSE},       {"CAPSLOCK", VK_CAPITAL},
        {"NUMLOCK", VK_NUMLOCK},   {"SCROLLLOCK", VK_SCROLL}, {"ADD", VK_ADD},
        {"SUBTRACT", VK_SUBTRACT}, {"MULTIPLY", VK_MULTIPLY}, {"DIVIDE", VK_DIVIDE},
    };
    for (const auto& [n, vk] : names)
        if (name == n) return vk;
    if (name.size() >= 2 && name[0] == 'F') {
        // "F12" gives 12 and so VK_F1 + 11, as the function key codes run in sequence. Numbers
        // outside 1 to 16 count as unknown.
        const int f = std::atoi(name.c_str() + 1);
        if (f >= 1 && f <= 16) return VK_F1 + f - 1;
    }
    return 0;
}

QWidget* FocusedTarget() {
    // The active form's focused control: the layer knows it even while the desktop has not yet
    // activated the window.
    if (Form* form = Screen().ActiveForm()) {
        // This is the window's own record of its focused child, which can be set while another
        // window is active.
        if (QWidget* f = form->Impl().outer ? form->Impl().outer->focusWidget() : nullptr) return f;
        return KeyTarget(*form);
    }
    return QApplication::focusWidget();
}

} // namespace

void KeyDown(Visual& target, int keyCode, int shift) {
    SendKey(target, QEvent::KeyPress, keyCode, shift);
}
void KeyUp(Visual& target, int keyCode, int shift) {
    SendKey(target, QEvent::KeyRelease, keyCode, shift);
}

void PressKey(Visual& target, int keyCode, int shift) {
    const std::weak_ptr<int> alive = target.Impl().alive;
    KeyDown(target, keyCode, shift);
    // The KeyDown handler may destroy the target, for instance by unloading its form; then no
    // KeyUp follows.
    if (!alive.expired()) KeyUp(target, keyCode, shift);
}

void TypeText(Visual& target, const std::string& text) {
    for (char c : text) {
        int shift = 0;
        // Characters that no key types are skipped. The others are real presses, so KeyDown,
        // KeyPress and KeyUp handlers all take part.
        const int vk = VirtualKeyOfChar(c, shift);
        if (vk != 0) PressKey(target, vk, shift);
    }
}

void AtNextTurn(std::function<void()> act) {
    // The application object is the context of the queued call, so it has to exist first.
    winapi::EnsureGuiApplication();
    // A queued call is a posted event: the toolkit delivers those posted while it delivers at
    // its next pass, not in the same one.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(act), Qt::QueuedConnection);
}

// Plays a key string to the focused widget. "+", "^" and "%" hold Shift, Ctrl and Alt for the next
// key only, "~" is Enter, and braces enclose names, literal signs and repeats. Parentheses don't
// group; they are typed as characters.
void SendKeys(const std::string& keys, bool wait) {
    winapi::EnsureGuiApplication();
    int held = 0;
    auto deliver = [&](int vk, int shift, int times) {
        for (int i = 0; i < times; ++i) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // Looked up again for each event, because with wait a handler may already have
                // moved the focus. Without wait no handler has run yet, so the whole string goes
                // to the widget focused now.
                QWidget* target = FocusedTarget();
                if (!target) return;
                auto ev = winapi::MakeKeyEvent(type, vk, shift);
                // sendEvent runs the handlers at once and leaves ownership here. postEvent takes
                // the event over and deletes it after delivery, hence the release.
                if (wait)
                    QCoreApplication::sendEvent(target, ev.get());
                else
                    QCoreApplication::postEvent(target, ev.release());
            }
        }
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        if (c == '+' || c == '^' || c == '%') {
            // Modifiers add up: "^+a" sets Ctrl, then Shift, sends 'a' with both, and clears them
            // again.
            held |= c == '+' ? vbShiftMask : c == '^' ? vbCtrlMask : vbAltMask;
            continue;
        }
        int vk = 0, shift = 0, times = 1;
        if (c == '{') {
            // "{+}" and "}" inside braces are literal; "{KEY n}" repeats.
            std::size_t close = keys.find('}', i + 2);
            // A brace that is never closed ends the string; keys before it have already been
            // delivered.
            if (close == std::string::npos) break;
            // The search for the closing brace began two characters on, so at least one character
            // lies between the braces. In "{}}" it finds the last brace, and inner becomes "}".
            std::string inner = keys.substr(i + 1, close - i - 1);
            i = close;
            if (const auto space = inner.find(' '); space != std::string::npos) {
                // "{LEFT 3}" splits into the name "LEFT" and the count 3. A negative or unreadable
                // count becomes 0 and sends nothing.
                times = std::max(0, std::atoi(inner.c_str() + space + 1));
                inner.resize(space);
            }
            std::string upper = inner;
            for (auto& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            vk = NamedKey(upper);
            // A single character keeps its case here, so "{A}" still carries Shift; the upper-case
            // copy serves only the name lookup.
            if (vk == 0 && inner.size() == 1) vk = VirtualKeyOfChar(inner[0], shift);
        } else if (c == '~') {
            vk = VK_RETURN;
        } else {
            vk = VirtualKeyOfChar(c, shift);
        }
        if (vk != 0) deliver(vk, shift | held, times);
        // Cleared even when the character had no key, so a modifier doesn't spill over to the one
        // after it.
        held = 0;
    }
}

void MouseDown(Visual& target, int button, int shift, float x, float y) {
    // The pressed button is also among those held, as in a real press; MouseUp sends an empty held
    // mask for the same reason.
    SendMouse(target, QEvent::MouseButtonPress, button, button, shift, x, y);
}

void MouseUp(Visual& target, int button, int shift, float x, float y) {
    SendMouse(target, QEvent::MouseButtonRelease, button, 0, shift, x, y);
}

void MouseMove(Visual& target, int buttons, int shift, float x, float y) {
    SendMouse(target, QEvent::MouseMove, 0, buttons, shift, x, y);
}

void MouseWheel(Visual& target, int notches, float x, float y) {
    QWidget* w = MouseTarget(target);
    if (!w) return;
    const QPoint global = detail::GlobalOfUnits(target, x, y);
    // A notch is sent as one full step, so HandleWheel gets the same number back: 2 notches travel
    // as 240 and are divided by 120 again.
    QWheelEvent ev(QPointF(w->mapFromGlobal(global)), QPointF(global), QPoint(),
                   QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &ev);
}

void Click(Visual& target, int button, float x, float y) {
    const std::weak_ptr<int> alive = target.Impl().alive;
    MouseDown(target, button, 0, x, y);
    // The MouseDown handler may have destroyed the target. Otherwise the release on the same spot
    // is what makes HandleMouse raise Click.
    if (!alive.expired()) MouseUp(target, button, 0, x, y);
}

// Sends the double click with no press before it, then the release. That release raises MouseUp
// but no Click, because the double click reset pressedButton.
void DblClick(Visual& target, float x, float y) {
    const std::weak_ptr<int> alive = target.Impl().alive;
    SendMouse(target, QEvent::MouseButtonDblClick, vbLeftButton, vbLeftButton, 0, x, y);
    if (!alive.expired()) MouseUp(target, vbLeftButton, 0, x, y);
}

// Goes to the outermost widget, the only one whose hover events count. A second call without
// MouseExit between them raises nothing.
void MouseEnter(Visual& target) {
    QWidget* w = target.Impl().outer;
    if (!w) return;
    QEnterEvent ev(QPointF(0, 0), QPointF(0, 0), QPointF(w->mapToGlobal(QPoint(0, 0))));
    QCoreApplication::sendEvent(w, &ev);
}

void MouseExit(Visual& target) {
    QWidget* w = target.Impl().outer;
    if (!w) return;
    QEvent ev(QEvent::Leave);
    QCoreApplication::sendEvent(w, &ev);
}

bool Dragging() {
    // The token is tested too, since a source may have died without the drag being ended.
    return detail::Drag().source != nullptr && !detail::Drag().sourceAlive.expired();
}
Control* DragSource() {
    return Dragging() ? detail::Drag().source : nullptr;
}

// Moves the drag over the named target itself, without looking up what lies at the point, so it
// also works for a target that is covered.
void DragOver(Visual& target, float x, float y) {
    const QPoint global = detail::GlobalOfUnits(target, x, y);
    winapi::NoteCursorPos(global.x(), global.y());
    detail::DragMoveTo(&target, global);
}

// Drops on the named target in the same way; without a drag it raises nothing.
void Drop(Visual& target, float x, float y) {
    const QPoint global = detail::GlobalOfUnits(target, x, y);
    winapi::NoteCursorPos(global.x(), global.y());
    detail::DragDropAt(&target, global);
}

namespace {
bool g_timersHeld = false;
} // namespace

void HoldTimers(bool held) {
    g_timersHeld = held;
}

bool TimersHeld() {
    return g_timersHeld;
}

// Raises the timer's event at once, without waiting for its interval. It doesn't look at
// HoldTimers, so a test can hold the timers and step them by hand; a timer that isn't running
// gives false.
bool Tick(Timer& timer) {
    if (!timer.Running()) return false;
    detail::Raise(timer.OnTimer);
    return true;
}

Picture Snapshot(Visual& target) {
    QWidget* w = target.Impl().outer;
    if (!w) return {};
    PictureSource src;
    src.kind = PictureSource::Kind::Drawn;
    src.name = target.Name();
    // The widget draws itself into the picture, so other windows covering it don't show.
    // ScreenPicture copies what is really on the screen instead.
    return detail::FromQImage(w->grab().toImage(), src);
}

namespace {

// The path of a test picture, in the folder named by the environment variable or else in
// "test-shots"; an empty variable counts as unset.
std::filesystem::path ShotFile(const std::string& name) {
    const char* env = std::getenv("VEXMOR_TEST_SHOTS");
    const std::filesystem::path dir =
        env && *env ? std::filesystem::path(env) : std::filesystem::path("test-shots");
    // With the error code the call doesn't throw. If the folder can't be made, the later save
    // fails and its caller returns an empty string.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir / (name + ".png");
}

QPixmap GrabScreen(Visual& target) {
    QWidget* w = target.Impl().outer;
    if (!w) return {};
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    // The rectangle the window's place reports (a form's with its frame).
    RECT r{};
    if (!GetWindowRect(target.hWnd(), &r)) return {};
    // The grab counts from the screen's own corner: on a screen that starts at 1920, a window at
    // 2020 is grabbed from 100.
    const QPoint at = QPoint(r.left, r.top) - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), r.right - r.left, r.bottom - r.top);
}

// The first widget an event of the window system reaches; a form or control found by walking
// up from it (a control's inner widgets belong to it).
SystemInput g_systemInput;

// Watches the whole application and counts input that came from the window system. It always
// returns false, so it changes nothing about the delivery.
class SystemInputWatch : public QObject {
  public:
    SystemInput& seen = g_systemInput;

    bool eventFilter(QObject* watched, QEvent* ev) override {
        // Events sent by this layer's own entry points are not spontaneous and stay out of the
        // counts.
        if (!ev->spontaneous()) return false;
        const QEvent::Type type = ev->type();
        if (type == QEvent::Close && watched->isWidgetType()) {
            seen.closeRequests++;
            return false;
        }
        // A quick second click reaches the widget as a double click instead of its press.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove && type != QEvent::KeyPress &&
            type != QEvent::KeyRelease)
            return false;
        if (type == QEvent::MouseMove && static_cast<const QMouseEvent*>(ev)->buttons() == Qt::NoButton)
            return false;
        // The toolkit's window gets it before the widget; an event travels on up the parents.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const auto* input = static_cast<const QInputEvent*>(ev);
        const int key = type == QEvent::KeyPress || type == QEvent::KeyRelease
                            ? static_cast<const QKeyEvent*>(ev)->key()
                            : 0;
        // An event travelling up the parents is seen again with the same address, type, time and
        // key, and must be counted once.
        if (ev == last_ && type == lastType_ && input->timestamp() == lastTime_ && key == lastKey_)
            return false;
        last_ = ev;
        lastType_ = type;
        lastTime_ = input->timestamp();
        lastKey_ = key;
        const Visual* owner = nullptr;
        // Inner widgets may have no visual of their own, so the nearest parent that has one is
        // named; without any, the name is "nothing".
        for (QWidget* w = widget; w && !owner; w = w->parentWidget())
            owner = detail::VisualOfWidget(w);
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            seen.presses++;
            seen.pressedOn = owner;
            seen.pressedName = owner ? owner->Name() : "nothing";
            break;
        case QEvent::MouseButtonRelease:
            seen.releases++;
            break;
        case QEvent::MouseMove:
            seen.heldMoves++;
            break;
        case QEvent::KeyPress:
            seen.keyPresses++;
            seen.keyedOn = owner;
            seen.keyedName = owner ? owner->Name() : "nothing";
            break;
        default:
            seen.keyReleases++;
            break;
        }
        return false;
    }

  private:
    // Kept for comparison only and not to be followed, as the event is gone once its delivery
    // ends.
    const QEvent* last_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    quint64 lastTime_ = 0;
    int lastKey_ = 0;
};

} // namespace

// Saves the target as it draws itself and returns the file's path, or an empty string if there is
// no widget or the save fails.
std::string SaveScreenshot(Visual& target, const std::string& name) {
    QWidget* w = target.Impl().outer;
    if (!w) return "";
    const std::filesystem::path file = ShotFile(name);
    if (!w->grab().save(QString::fromStdString(file.string()), "PNG")) return "";
    return file.string();
}

Picture ScreenPicture(Visual& target) {
    const QPixmap grabbed = GrabScreen(target);
    if (grabbed.isNull()) return {};
    PictureSource src;
    src.kind = PictureSource::Kind::Drawn;
    src.name = target.Name();
    return detail::FromQImage(grabbed.toImage(), src);
}

std::string SaveScreenPicture(Visual& target, const std::string& name) {
    // A grab that failed arrives as Nothing, for which SavePicture returns an empty string.
    return SavePicture(ScreenPicture(target), name);
}

namespace {

QWindow* WindowOf(Visual& target) {
    QWidget* w = target.Impl().outer;
    // Null as long as the toolkit has made no native window for the target's top-level widget; the
    // functions below all allow for that.
    return w ? w->window()->windowHandle() : nullptr;
}

} // namespace

bool OnScreen(Visual& target) {
    QWindow* window = WindowOf(target);
    return window != nullptr && window->isExposed();
}

void SystemScreenPoint(Visual& target, float x, float y, long& sx, long& sy) {
    const QPoint global = detail::GlobalOfUnits(target, x, y);
    QWidget* w = target.Impl().outer;
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    QWindow* window = WindowOf(target);
    const qreal ratio = window ? window->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    // Scaling applies to the distance from the screen's corner, not to the corner itself. With
    // ratio 1.5 and a corner at 1920, a point at 2020 becomes 1920 + 150 = 2070.
    sx = origin.x() + std::lround((global.x() - origin.x()) * ratio);
    sy = origin.y() + std::lround((global.y() - origin.y()) * ratio);
}

unsigned long SystemWindowId(Visual& target) {
    QWindow* window = WindowOf(target);
    return window != nullptr ? static_cast<unsigned long>(window->winId()) : 0;
}

bool HasKeyboard(Visual& target) {
    QWindow* window = WindowOf(target);
    return window != nullptr && QGuiApplication::focusWindow() == window;
}

// Counting starts with the first call, so make one before the input to be observed. The counts
// live outside the watch and carry on when a new application gets a new one.
const SystemInput& WindowSystemInput() {
    // Owned by the application: a new application gets a new watch.
    static QPointer<SystemInputWatch> watch;
    if (!watch && QCoreApplication::instance()) {
        watch = new SystemInputWatch;
        watch->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    return g_systemInput;
}

// Takes the whole primary screen, whatever windows are on it; without a screen it gives Nothing.
Picture ScreenSnapshot() {
    winapi::EnsureGuiApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    PictureSource src;
    src.kind = PictureSource::Kind::Pixels;
    return detail::FromQImage(screen->grabWindow(0).toImage(), src);
}

std::string SavePicture(const Picture& picture, const std::string& name) {
    if (picture.IsNothing()) return "";
    const std::filesystem::path file = ShotFile(name);
    if (!detail::ToQImage(picture).save(QString::fromStdString(file.string()), "PNG")) return "";
    return file.string();
}

} // namespace input
} // namespace forms
