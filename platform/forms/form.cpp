/*
 * Puts a form object over a pair of Qt widgets, an outer window and a client surface inside it,
 * and keeps the process-wide record of which forms are loaded and which is active. Showing a form
 * loads it first; unloading asks the event handlers for consent and then goes through UnloadCore,
 * which hides the window but keeps the object so it can be loaded again. Handlers may unload, hide
 * or destroy forms while a method here is running, so state is re-read after events and the
 * widgets test a weak token before using their form. A modal Show loops in a replaceable pump.
 */
#include "platform/forms/form.hpp"

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/detail/input_impl.hpp"
#include "platform/forms/detail/menu_impl.hpp"
#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/menu.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace forms {

namespace detail {
namespace {

// The pointers are not owned. Load appends and UnloadCore removes, so the order is that of
// loading, and the destructor has to go through UnloadCore or a dead form would stay listed.
std::vector<Form*>& LoadedForms() {
    static std::vector<Form*> forms;
    return forms;
}

// The client area of a form: its backing image shows the background colour, the picture and
// what is drawn; children sit on it.
class FormClient : public winapi::SurfaceWidget {
  public:
    // The Visual base has already built Impl when the Form constructor creates this widget, so the
    // token can be copied here. Once it expires, form_ must not be followed.
    FormClient(QWidget* parent, Form* form)
        : winapi::SurfaceWidget(parent), form_(form), alive_(form->Impl().alive) {
        setFocusPolicy(Qt::StrongFocus);
    }
    QImage background;

    // Starts the surface afresh: whatever the program has drawn is lost, and the picture is put
    // back over the background colour.
    void RedrawBackground() {
        ClearSurface();
        if (!background.isNull()) {
            QPainter p(&Surface());
            p.drawImage(0, 0, background);
        }
        update();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        winapi::SurfaceWidget::resizeEvent(event);
        if (!background.isNull()) {
            QPainter p(&Surface());
            // Clipping to the newly uncovered part keeps earlier drawing intact. Growing from
            // 200x100 to 300x150 paints the picture just in the 100 pixel strip on the right and
            // the 50 pixel strip at the bottom.
            p.setClipRegion(QRegion(rect()).subtracted(QRegion(QRect(QPoint(0, 0), event->oldSize()))));
            p.drawImage(0, 0, background);
        }
        if (!alive_.expired()) form_->NoteResized();
    }
    void paintEvent(QPaintEvent* event) override {
        winapi::SurfaceWidget::paintEvent(event);
        if (!alive_.expired()) RaisePaint(*form_, form_->OnPaint);
    }

  private:
    Form* form_;
    std::weak_ptr<int> alive_;
};

// The form's window: an optional menu bar over the client area.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(Form* form)
        : QWidget(nullptr, Qt::Window), client(new FormClient(this, form)), form_(form),
          alive_(form->Impl().alive) {}
    FormClient* client;
    QMenuBar* menuBar = nullptr;

    // A child form with a border in the main window's free area draws its own frame and title
    // bar: the toolkit frames top-level windows only. `insets` is the frame around the client
    // area (the title bar included in its top).
    void SetFrame(bool on, const RECT& insets, const std::string& title) {
        framed_ = on;
        // With the frame off the insets are zero, so Layout gives the client the whole window.
        insets_ = on ? insets : RECT{};
        title_ = ToQ(title);
        Layout();
        update();
    }
    bool Framed() const { return framed_; }

    // Places the menu bar and client inside the insets. For a 300x200 window with insets 4, 23, 4,
    // 4 and a bar 20 high, the bar sits at (4, 23), 292 wide, and the client at (4, 43), 292x153.
    void Layout() {
        const int left = insets_.left;
        int top = insets_.top;
        const int inner = std::max<int>(width() - insets_.left - insets_.right, 0);
        // isHidden tells whether the bar itself was hidden, so a bar in a window that is not yet
        // on screen still gets its room; isVisible would be false there.
        if (menuBar && !menuBar->isHidden()) {
            const int bar = menuBar->sizeHint().height();
            menuBar->setGeometry(left, top, inner, bar);
            top += bar;
        }
        client->setGeometry(left, top, inner, std::max<int>(height() - top - insets_.bottom, 0));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!framed_) return;
        QPainter p(this);
        p.fillRect(rect(), ToQColor(vbButtonFace));
        // The raised edge: light on the top and left, dark on the bottom and right.
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, width() - 2, 0);
        p.drawLine(0, 0, 0, height() - 2);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        const int caption = GetSystemMetrics(SM_CYCAPTION);
        // The top inset holds both the edge and the caption, so the edge is what remains: with a
        // top of 23 and a caption of 19 the bar starts at y 4 and is 18 high, leaving one row of
        // face colour below it.
        const QRect bar(insets_.left, insets_.top - caption, width() - insets_.left - insets_.right,
                        caption - 1);
        QLinearGradient shade(bar.topLeft(), bar.topRight());
        shade.setColorAt(0, QColor(0, 0, 128));
        shade.setColorAt(1, QColor(16, 132, 208));
        p.fillRect(bar, shade);
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, title_);
    }
    void resizeEvent(QResizeEvent* event) override {
        Layout();
        QWidget::resizeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && isMinimized() && !alive_.expired())
            form_->NoteResized(); // Resize comes with minimising too
        // Activation that comes from the window system, such as a click on another window, reaches
        // the same bookkeeping as activation by the program.
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && !alive_.expired())
            ActivateForm(form_);
        QWidget::changeEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The close box asks the form: QueryUnload with the control-menu mode decides.
        event->ignore();
        if (alive_.expired()) return;
        Form* form = form_;
        // The event was ignored, so Qt does not close the window; it disappears when UnloadCore
        // hides it. The lambda captures the form pointer by value and does not depend on this
        // widget.
        RunGuarded([form] { form->Unload(vbFormControlMenu); });
    }

  private:
    Form* form_;
    std::weak_ptr<int> alive_;
    bool framed_ = false;
    RECT insets_{};
    QString title_;
};

// State of the one main window. The area widget belongs to its Qt parent, hence the QPointer,
// while the backend is owned here; hwnd is 0 as long as there is no main window.
struct MdiState {
    MdiForm* form = nullptr;
    QPointer<winapi::SurfaceWidget> area;
    std::unique_ptr<winapi::QtWindowBackend> backend;
    HWND hwnd = 0;
    Form* activeChild = nullptr;
};

MdiState& Mdi() {
    static MdiState state;
    return state;
}

// The active top-level form. When a child form is active this is the main form, and the child
// itself is in MdiState::activeChild.
Form* g_activeTop = nullptr;

// The casts here and in ClientOf hold because the Form constructor attaches a FormWindow and its
// FormClient and no other widget types.
FormWindow* WindowOf(const Form& f) {
    return static_cast<FormWindow*>(f.Impl().outer.data());
}
FormClient* ClientOf(const Form& f) {
    return static_cast<FormClient*>(f.Impl().client.data());
}

// Goes by the actual window parent and not by the MDIChild property, so a child form counts from
// the moment Show has moved it. Testing m.hwnd first keeps a form with parent 0 from matching when
// there is no main window.
bool InMdiArea(const Form& f) {
    const MdiState& m = Mdi();
    return m.hwnd && GetParent(f.hWnd()) == m.hwnd;
}

// Moves one of the two activation slots to another form and raises Deactivate, then Activate. The
// slot is written before the events, so a handler that asks for the active form already gets the
// new one.
void SwitchActive(Form*& slot, Form* next) {
    if (slot == next) return;
    Form* old = slot;
    slot = next;
    if (old && old->Loaded()) Raise(old->OnDeactivate);
    // The slot is compared again because the Deactivate handler may have activated a third form.
    // Going from A to B, if A's handler activates C, the nested call informs B and C, and B gets
    // no late Activate here.
    if (next && next->Loaded() && slot == next) Raise(next->OnActivate);
}

// Empties the queue without waiting. Two ranges leave out the single value WM_QUIT; the second is
// tried when the first has nothing left, and the loop ends when both are empty.
void DispatchWaiting() {
    MSG m;
    // Everything but WM_QUIT, which stays for the main loop.
    while (PeekMessageA(&m, 0, 0, WM_QUIT - 1, PM_REMOVE) ||
           PeekMessageA(&m, 0, WM_QUIT + 1, 0xFFFFFFFFu, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// One round of waiting: handle what is there, then sleep until something arrives. The caller tests
// its own condition between rounds.
void DefaultPump() {
    DispatchWaiting();
    WaitMessage();
}

std::function<void()>& Pump() {
    static std::function<void()> pump = DefaultPump;
    return pump;
}

struct HandedOut {
    HWND hwnd;
    HDC hdc;
};

std::vector<HandedOut>& HandedOutDcs() {
    static std::vector<HandedOut> dcs;
    return dcs;
}

bool g_releaseScheduled = false;

} // namespace

// For a child form both slots move: the child within the main window first, then the main window
// among the top-level forms. A form that is not loaded is ignored.
void ActivateForm(Form* form) {
    if (!form || !form->Loaded()) return;
    MdiState& m = Mdi();
    if (m.form && InMdiArea(*form)) {
        SwitchActive(m.activeChild, form);
        SwitchActive(g_activeTop, m.form);
    } else {
        SwitchActive(g_activeTop, form);
    }
}

// Clears the slots without raising events, so that no pointer to a form that is going away stays
// behind. Callers that owe a Deactivate raise it themselves, as Hide does.
void FormGone(Form* form) {
    if (Mdi().activeChild == form) Mdi().activeChild = nullptr;
    if (g_activeTop == form) g_activeTop = nullptr;
}

void NoteFocus(Visual* v) {
    if (v) ActivateForm(&v->ParentForm());
}

// Gives out a device context the caller need not release. An earlier one for the same window is
// released first, so the list holds one at most per window and an old handle must not be kept
// across calls.
HDC HandOutDeviceContext(HWND hwnd) {
    ReleaseHandedOutDeviceContexts(hwnd);
    const HDC hdc = GetDC(hwnd);
    if (!hdc) vb::Raise(vb::ErrInvalidCall, "Cannot draw into this window");
    HandedOutDcs().push_back({hwnd, hdc});
    if (!g_releaseScheduled) {
        g_releaseScheduled = true;
        // The zero timer fires when control is back in the event loop, after the calling code has
        // finished drawing. The flag keeps further requests from starting a second timer
        // meanwhile.
        QTimer::singleShot(0, qApp, [] {
            g_releaseScheduled = false;
            ReleaseHandedOutDeviceContexts(0);
        });
    }
    return hdc;
}

// A window of 0 releases everything on the list. Erasing already yields the next entry, so the
// iterator moves on by itself in the other branch alone.
void ReleaseHandedOutDeviceContexts(HWND hwnd) {
    auto& dcs = HandedOutDcs();
    for (auto it = dcs.begin(); it != dcs.end();) {
        if (hwnd == 0 || it->hwnd == hwnd) {
            ReleaseDC(it->hwnd, it->hdc);
            it = dcs.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace detail

using detail::ClientOf;
using detail::MakeProp;
using detail::WindowOf;

// ---- Form -----------------------------------------------------------------------------------------

Form::Form(std::string name) : Visual(std::move(name)) {
    auto* window = new detail::FormWindow(this);
    detail::AttachWindow(*this, window, window->client, "ThunderFormDC", WS_OVERLAPPEDWINDOW, 0);
    // The backend reports size changes made through the window handle; Qt holds back resize events
    // for hidden windows, so aligned controls are placed directly in that case.
    Impl().backend->geometryChanged = [this, window] {
        window->Layout();
        if (!window->isVisible()) Relayout(); // shown windows do it from their resize event
    };
    Impl().back = vbButtonFace;
    Impl().fore = vbButtonText;
    Impl().canFocus = true;
    detail::ApplyLook(*this);
    ApplyStyle();
    SetGeometryUnits(0.0f, 0.0f, 4800.0f, 3600.0f);
    window->client->ClearSurface();
}

// Destroying a loaded form asks nobody: QueryUnload and Unload are not raised. The device contexts
// are released again because hDC also works on a form that is not loaded.
Form::~Form() {
    if (loaded_) UnloadCore();
    detail::FormGone(this);
    detail::ReleaseHandedOutDeviceContexts(hWnd());
}

// loaded_ is set and the form listed before any event, so a handler that calls Load or Show on
// this form does not start a second load.
void Form::Load() {
    if (loaded_) return;
    loaded_ = true;
    detail::LoadedForms().push_back(this);
    for (Control* c : detail::ControlsOfForm(*this))
        if (auto* t = dynamic_cast<Timer*>(c)) t->Update();
    // Initialize comes once in the life of the object, since UnloadCore leaves this flag alone;
    // Load comes each time the form is loaded again.
    if (!initialized_) {
        initialized_ = true;
        detail::Raise(OnInitialize);
    }
    detail::Raise(OnLoad);
}

// Returns true when the form is unloaded afterwards or was not loaded, false when a handler
// cancelled. The order is QueryUnload for this form, QueryUnload for the child forms, Unload for
// this form, and then the children's Unload. A nonzero cancel in the first three stages stops
// everything with all flags as they were.
bool Form::Unload(int unloadMode) {
    if (!loaded_) return true;
    // Reached when a QueryUnload or Unload handler calls Unload on its own form; the outer call
    // carries on and decides.
    if (unloading_) return false;
    unloading_ = true;
    int cancel = 0;
    detail::Raise(OnQueryUnload, cancel, unloadMode);
    // The children are collected first because handlers and UnloadCore change the list of loaded
    // forms, which would upset a loop running over it.
    std::vector<Form*> children;
    if (detail::Mdi().form == this)
        for (Form* f : detail::LoadedForms())
            if (f != this && detail::InMdiArea(*f)) children.push_back(f);
    for (Form* child : children) {
        if (cancel) break;
        detail::Raise(child->OnQueryUnload, cancel, vbFormMDIForm);
    }
    if (!cancel) detail::Raise(OnUnload, cancel);
    if (cancel) {
        unloading_ = false;
        return false;
    }
    for (Form* child : children) {
        // A handler of an earlier child may have unloaded this one. The check compares addresses
        // against the list and does not read the child.
        if (!IsFormLoaded(*child)) continue;
        int childCancel = 0;
        detail::Raise(child->OnUnload, childCancel);
        if (!childCancel && IsFormLoaded(*child)) child->UnloadCore();
    }
    UnloadCore();
    return true;
}

// The part of unloading that cannot be refused. loaded_ goes first, so Visible turns false, a
// modal Show ends its loop, and the timers updated at the end see an unloaded form.
void Form::UnloadCore() {
    loaded_ = false;
    unloading_ = false;
    auto& all = detail::LoadedForms();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    detail::FormGone(this);
    detail::ReleaseHandedOutDeviceContexts(hWnd());
    if (Impl().outer) {
        Impl().outer->hide();
        Impl().outer->setWindowModality(Qt::NonModal);
    }
    // Runs over a copy, since RegisterArray and UnregisterArray may change arrays_ while elements
    // are being unloaded.
    for (ControlArrayBase* a : std::vector<ControlArrayBase*>(arrays_))
        a->UnloadRunTimeElements();
    for (Control* c : detail::ControlsOfForm(*this))
        if (auto* t = dynamic_cast<Timer*>(c)) t->Update();
}

// Loads if needed, settles the parent, position and modality, shows the window, then moves
// activation and focus. The order matters: everything the window should have on appearing is set
// before it is shown.
void Form::Show(int modal, Form* owner) {
    if (!loaded_) {
        Load();
        // A Load handler may unload its own form, in which case there is nothing to show and no
        // error.
        if (!loaded_) return;
    }
    if (modal == vbModal && (mdiChild_ || Visible()))
        vb::Raise(400, "Form already displayed; can't show modally");
    QWidget* window = Impl().outer;
    // For a top-level window this value sets the owner and not a parent, so the form remains a
    // window of its own.
    if (owner && owner != this && !mdiChild_)
        SetWindowLongA(hWnd(), GWL_HWNDPARENT, static_cast<LONG>(owner->hWnd()));
    if (mdiChild_ && !detail::InMdiArea(*this)) {
        MdiForm* mdi = MainMdiForm();
        if (!mdi) vb::Raise(366, "No MDI form available to load");
        mdi->Load();
        // The outer rectangle is read before the parent changes, because the frame is different
        // afterwards. ApplyStyle has to follow SetParent, as it asks InMdiArea whether to draw a
        // frame.
        const RECT outer = Impl().backend->OuterRect();
        SetParent(hWnd(), mdi->ClientArea());
        ApplyStyle();
        // The system's frame becomes the form's own drawn one: same place, same outer size.
        if (detail::WindowOf(*this)->Framed()) Impl().backend->SetOuterRect(outer);
    }
    // Positioning happens at the first showing alone, so a form hidden and shown again stays where
    // the user left it. Centring on an owner falls back to the primary screen when no owner was
    // given.
    if (!shownBefore_ && window->isWindow()) {
        QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                      : QRect(0, 0, 800, 600);
        if (startUpPosition_ == vbStartUpOwner && owner && owner->Impl().outer)
            area = owner->Impl().outer->window()->geometry();
        if (startUpPosition_ == vbStartUpOwner || startUpPosition_ == vbStartUpScreen) {
            // Centres the outer rectangle: a 400x300 form on a 1920x1080 screen at the origin gets
            // left 760, top 390, right 1160 and bottom 690.
            const RECT r = Impl().backend->OuterRect();
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            Impl().backend->SetOuterRect(
                RECT{area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2,
                     area.x() + (area.width() - w) / 2 + w, area.y() + (area.height() - h) / 2 + h});
        }
    }
    // Qt ignores a change of modality while a window is visible, so it has to be set before
    // showing.
    if (modal == vbModal && window->isWindow()) window->setWindowModality(Qt::ApplicationModal);
    {
        winapi::SynthesisScope synth;
        if (window->isWindow() && pendingState_ != vbNormal)
            winapi::NoteProgramWindowState(window, pendingState_ == vbMinimized ? Qt::WindowMinimized
                                                                                : Qt::WindowMaximized);
        if (window->isWindow() && pendingState_ == vbMinimized)
            window->showMinimized();
        else if (window->isWindow() && pendingState_ == vbMaximized)
            window->showMaximized();
        else
            window->show();
    }
    shownBefore_ = true;
    // SetWindowState just stores the state of a hidden form; a child form therefore takes it now
    // that Visible is true.
    if (!window->isWindow() && pendingState_ != vbNormal) SetWindowState(pendingState_);
    winapi::RaiseWidget(window);
    if (window->isWindow()) window->activateWindow();
    detail::ActivateForm(this);
    // The focus goes to the first control that takes it; a form without one gets it itself.
    bool focused = false;
    for (Control* c : detail::ControlsOfForm(*this)) {
        const auto& impl = c->Impl();
        // The client widget's isVisible also covers its parents, so a control inside a hidden
        // container is passed over.
        if (impl.canFocus && c->Visible() && c->Enabled() && impl.client && impl.client->isVisible()) {
            impl.client->setFocus(Qt::OtherFocusReason);
            focused = true;
            break;
        }
    }
    if (!focused) {
        Impl().client->setFocus(Qt::OtherFocusReason);
        detail::Raise(OnGotFocus);
    }
    if (modal == vbModal) {
        // The token is a local copy because the pump may destroy this form. The loop and the line
        // after it test the token before they touch a member.
        const std::weak_ptr<int> alive = Impl().alive;
        while (!alive.expired() && loaded_ && Visible())
            PumpModalWait();
        // Hide leaves the modality as it is, so it is taken off here; otherwise a later plain Show
        // would block the other windows.
        if (!alive.expired() && Impl().outer) Impl().outer->setWindowModality(Qt::NonModal);
    }
}

// Hiding a form that is not loaded loads it, with its Initialize and Load events, and leaves it
// hidden.
void Form::Hide() {
    if (!loaded_) Load();
    if (!Impl().outer || Impl().outer->isHidden()) return;
    Impl().outer->hide();
    // Must be noted before FormGone clears both slots, or the Deactivate event would be lost.
    const bool wasActive = detail::Mdi().activeChild == this || detail::g_activeTop == this;
    detail::FormGone(this);
    if (wasActive) detail::Raise(OnDeactivate);
}

// isHidden reports the form's own state, so a minimised top-level window still counts as visible.
bool Form::Visible() const {
    return loaded_ && Impl().outer && !Impl().outer->isHidden();
}

void Form::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

void Form::SetCaption(std::string caption) {
    // Without a control box, going from an empty caption to "A" brings a title bar and renews the
    // style, while going from "A" to "B" leaves the style alone.
    const bool titleBarBefore = !caption_.empty() || controlBox_;
    caption_ = std::move(caption);
    winapi::SetRecordedText(hWnd(), caption_);
    Impl().outer->setWindowTitle(detail::ToQ(caption_));
    // A new text keeps the window's frame: a frame the program set (a fixed one on a sizable
    // form) stays. Only a title bar that comes or goes, or a frame drawn in the main window,
    // takes the style again.
    const bool titleBarAfter = !caption_.empty() || controlBox_;
    const bool child = detail::InMdiArea(*this) || (winapi::StyleOf(hWnd()) & WS_CHILD);
    if (child || titleBarBefore != titleBarAfter) ApplyStyle();
}

void Form::SetBorderStyle(int style) {
    if (style < vbBSNone || style > vbSizableToolWindow) vb::Raise(380, "Invalid property value");
    borderStyle_ = style;
    ApplyStyle();
}

void Form::SetControlBox(bool on) {
    controlBox_ = on;
    ApplyStyle();
}

void Form::SetMinButton(bool on) {
    minButton_ = on;
    ApplyStyle();
}

void Form::SetMaxButton(bool on) {
    maxButton_ = on;
    ApplyStyle();
}

// Rebuilds the window style from the border, button and caption properties. It replaces all style
// bits except WS_VISIBLE, so frame bits the program set by handle are lost whenever this runs.
void Form::ApplyStyle() {
    DWORD style = 0;
    DWORD ex = 0;
    const bool child = detail::InMdiArea(*this) || (winapi::StyleOf(hWnd()) & WS_CHILD);
    {
        const bool sizable = borderStyle_ == vbSizable || borderStyle_ == vbSizableToolWindow;
        switch (borderStyle_) {
        case vbBSNone:
            style = WS_POPUP;
            break;
        case vbFixedDialog:
            style = WS_CAPTION | WS_DLGFRAME;
            ex = WS_EX_DLGMODALFRAME;
            break;
        default:
            style = WS_CAPTION | (sizable ? WS_THICKFRAME : 0);
            if (borderStyle_ >= vbFixedToolWindow) ex = WS_EX_TOOLWINDOW;
            break;
        }
        if (borderStyle_ != vbBSNone) {
            if (controlBox_) style |= WS_SYSMENU;
            if (controlBox_ && minButton_ && borderStyle_ == vbSizable) style |= WS_MINIMIZEBOX;
            if (controlBox_ && maxButton_ && borderStyle_ == vbSizable) style |= WS_MAXIMIZEBOX;
            // Without caption text and buttons the window has no title bar, only its frame.
            if (caption_.empty() && !controlBox_)
                style = (style & ~WS_CAPTION) | (sizable ? WS_THICKFRAME : WS_DLGFRAME);
        }
    }
    if (child) {
        // A child form of the main window keeps its caption and border; any other child window
        // (a form placed inside a control) has none.
        const bool framed = mdiChild_ && detail::InMdiArea(*this) && borderStyle_ != vbBSNone;
        RECT frame{0, 0, 0, 0};
        // Adjusting an empty rectangle yields the bare frame, with left and top negative: {-4,
        // -23, 4, 4} turns into insets of 4, 23, 4 and 4.
        if (framed) AdjustWindowRectEx(&frame, style, FALSE, ex);
        detail::WindowOf(*this)->SetFrame(framed, RECT{-frame.left, -frame.top, frame.right, frame.bottom},
                                          caption_);
        // A child window cannot be a popup as well, so the style is built anew and just the
        // caption, frame and system menu bits are carried over.
        style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                (framed ? style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_SYSMENU) : 0);
        ex = 0;
    } else if (detail::WindowOf(*this)->Framed()) {
        // The form was in the main window before and is top-level again, so the system draws its
        // frame and the drawn one must go.
        detail::WindowOf(*this)->SetFrame(false, RECT{}, caption_);
    }
    SetWindowLongA(hWnd(), GWL_EXSTYLE, static_cast<LONG>(ex));
    // Keeping WS_VISIBLE means that a change of style does not hide a form that is on screen.
    SetWindowLongA(hWnd(), GWL_STYLE, static_cast<LONG>(style | (winapi::StyleOf(hWnd()) & WS_VISIBLE)));
}

// A visible top-level window is asked directly, so minimising by the user is seen. A hidden one
// reports the state it will take when shown, and a child form reports the state kept in mdiState_.
int Form::WindowState() const {
    const QWidget* w = Impl().outer;
    if (!Visible() || !w->isWindow()) return w->isWindow() ? pendingState_ : mdiState_;
    if (w->isMinimized()) return vbMinimized;
    return w->isMaximized() ? vbMaximized : vbNormal;
}

void Form::SetWindowState(int state) {
    if (state < vbNormal || state > vbMaximized) vb::Raise(380, "Invalid property value");
    QWidget* w = Impl().outer;
    pendingState_ = state;
    if (!Visible()) return;
    winapi::SynthesisScope synth;
    if (w->isWindow()) {
        winapi::NoteProgramWindowState(w, state == vbMinimized   ? Qt::WindowMinimized
                                          : state == vbMaximized ? Qt::WindowMaximized
                                                                 : Qt::WindowNoState);
        if (state == vbMinimized)
            w->showMinimized();
        else if (state == vbMaximized)
            w->showMaximized();
        else
            w->showNormal();
        return;
    }
    // A child screen maximises over its parent's client area and comes back from there.
    if (state == mdiState_) return;
    if (state == vbMaximized) {
        // Setting the same state twice has returned above, so this is the rectangle from before
        // maximising. Leaving the maximised state puts it back, even when the next state is
        // minimised.
        mdiNormal_ = Impl().backend->OuterRect();
        const QWidget* parent = w->parentWidget();
        Impl().backend->SetOuterRect(
            RECT{0, 0, parent ? parent->width() : w->width(), parent ? parent->height() : w->height()});
    } else if (mdiState_ == vbMaximized) {
        Impl().backend->SetOuterRect(mdiNormal_);
    }
    mdiState_ = state;
    w->setVisible(state != vbMinimized);
}

// Changing the picture also wipes the program's drawing, because Cls repaints the whole surface.
void Form::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    ClientOf(*this)->background = detail::ToQImage(picture_);
    Cls();
}

void Form::SetIcon(Picture icon) {
    icon_ = std::move(icon);
    Impl().outer->setWindowIcon(icon_ ? QIcon(QPixmap::fromImage(detail::ToQImage(icon_))) : QIcon());
}

// Copies what the surface shows now, drawing included, and marks the result as drawn, with the
// form's name as its source.
Picture Form::GetImage() const {
    PictureSource src;
    src.kind = PictureSource::Kind::Drawn;
    src.name = Name();
    return detail::FromQImage(ClientOf(*this)->Surface(), src);
}

void Form::Cls() {
    ClientOf(*this)->RedrawBackground();
}

// Measured in pixels and converted to the form's units: 40 pixels at 15 units a pixel give 600.
float Form::TextWidth(const std::string& text) const {
    return static_cast<float>(MeasureText(GetFont(), text).width) * UnitsPerPixel();
}

float Form::TextHeight(const std::string& text) const {
    return static_cast<float>(MeasureText(GetFont(), text).height) * UnitsPerPixel();
}

HDC Form::hDC() {
    return detail::HandOutDeviceContext(hWnd());
}

// Null when the focus is in another form, or on the form itself, which is a Visual but not a
// Control.
Control* Form::ActiveControl() const {
    Visual* v = detail::VisualOfWidget(QApplication::focusWidget());
    auto* c = dynamic_cast<Control*>(v);
    return c && &c->ParentForm() == this ? c : nullptr;
}

void Form::PopupMenu(Menu& menu, std::optional<float> x, std::optional<float> y) {
    if (!loaded_) vb::Raise(vb::ErrInvalidCall);
    POINT p{0, 0};
    // Both coordinates are needed; with one missing the other is ignored and the menu opens at the
    // mouse pointer.
    if (x && y) {
        p.x = detail::ToPixels(*x, UnitsPerPixel());
        p.y = detail::ToPixels(*y, UnitsPerPixel());
        ClientToScreen(hWnd(), &p);
    } else {
        GetCursorPos(&p);
    }
    menu.Popup(p.x, p.y);
}

void Form::SetBackColor(Color colour) {
    Visual::SetBackColor(colour);
    Cls();
}

void Form::Refresh() {
    Visual::Refresh();
    Impl().client->repaint();
}

void Form::ZOrder(int position) {
    QWidget* w = Impl().outer;
    if (position == 0)
        winapi::RaiseWidget(w);
    else
        w->lower();
}

void Form::SetFocus() {
    if (!Visible() || !Enabled()) vb::Raise(vb::ErrInvalidCall);
    if (Impl().outer->isWindow()) Impl().outer->activateWindow();
    detail::ActivateForm(this);
    Impl().client->setFocus(Qt::OtherFocusReason);
}

void Form::RegisterArray(ControlArrayBase* array) {
    arrays_.push_back(array);
}

void Form::UnregisterArray(ControlArrayBase* array) {
    arrays_.erase(std::remove(arrays_.begin(), arrays_.end(), array), arrays_.end());
}

// Switching off has an effect for the current button alone. If A was set, then B, switching A off
// leaves B in place.
void Form::SetDefaultButton(CommandButton* button, bool on) {
    if (on)
        defaultButton_ = button;
    else if (defaultButton_ == button)
        defaultButton_ = nullptr;
}

void Form::SetCancelButton(CommandButton* button, bool on) {
    if (on)
        cancelButton_ = button;
    else if (cancelButton_ == button)
        cancelButton_ = nullptr;
}

MdiForm* Form::MdiParent() const {
    return detail::InMdiArea(*this) ? detail::Mdi().form : nullptr;
}

// Aligned controls are placed before the event, so a Resize handler finds them in their new
// positions.
void Form::NoteResized() {
    Relayout();
    if (loaded_ && Visible()) detail::Raise(OnResize);
}

// Docks aligned controls in the order of Controls(), each taking its strip from what the earlier
// ones left. In a 400x300 client a top bar of 30 leaves (0, 30) 400x270, and a bottom bar of 20
// then goes to y 280 and leaves a height of 250.
void Form::Relayout() {
    // Moving a child can cause resize events that lead back here; the guard turns such nested
    // calls away.
    if (inResize_) return;
    inResize_ = true;
    QWidget* client = Impl().client;
    QRect free = client->rect();
    for (Control* c : Controls()) {
        if (c->Align() == vbAlignNone || !c->Visible()) continue;
        QWidget* w = c->Impl().outer;
        switch (c->Align()) {
        case vbAlignTop:
            w->setGeometry(free.x(), free.y(), free.width(), w->height());
            free.setTop(free.top() + w->height());
            break;
        case vbAlignBottom:
            // QRect's bottom and right are the last pixels inside, so one is added to reach the
            // edge: with height 300, bottom is 299 and a 20 pixel bar starts at 280.
            w->setGeometry(free.x(), free.bottom() + 1 - w->height(), free.width(), w->height());
            free.setBottom(free.bottom() - w->height());
            break;
        case vbAlignLeft:
            w->setGeometry(free.x(), free.y(), w->width(), free.height());
            free.setLeft(free.left() + w->width());
            break;
        case vbAlignRight:
            w->setGeometry(free.right() + 1 - w->width(), free.y(), w->width(), free.height());
            free.setRight(free.right() - w->width());
            break;
        default:
            break;
        }
    }
    detail::MdiState& m = detail::Mdi();
    // In the main form the space left over by the aligned controls becomes the area for child
    // forms.
    if (m.form == this && m.area) {
        m.area->setGeometry(free);
        // Maximised child screens keep covering the whole free area.
        for (Form* f : detail::LoadedForms())
            if (f != this && f->mdiState_ == vbMaximized && detail::InMdiArea(*f))
                f->Impl().backend->SetOuterRect(RECT{0, 0, free.width(), free.height()});
    }
    inResize_ = false;
}

void Form::AddMenu(Menu& menu) {
    detail::FormWindow* w = WindowOf(*this);
    if (!w->menuBar) {
        w->menuBar = new QMenuBar(w);
        // Showing the bar clears its hidden state, which Layout looks at, even if the window
        // itself is not shown yet.
        w->menuBar->show();
    }
    detail::AttachMenuToBar(menu, w->menuBar);
    w->Layout();
}

const PropertyList& Form::Properties() const {
    // Built at the first call and shared by all forms. Writes go through the ordinary setters, so
    // their range checks apply; the entries with nullptr as their second function have no setter.
    static const PropertyList list(
        Visual::Properties(),
        {
            MakeProp<Form>(
                "Caption", [](const Form& f) { return f.Caption(); },
                [](Form& f, const PropertyValue& v) { f.SetCaption(v.ToText()); }),
            MakeProp<Form>(
                "BorderStyle", [](const Form& f) { return f.BorderStyle(); },
                [](Form& f, const PropertyValue& v) { f.SetBorderStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<Form>(
                "ControlBox", [](const Form& f) { return f.ControlBox(); },
                [](Form& f, const PropertyValue& v) { f.SetControlBox(v.ToBool()); }),
            MakeProp<Form>(
                "MinButton", [](const Form& f) { return f.MinButton(); },
                [](Form& f, const PropertyValue& v) { f.SetMinButton(v.ToBool()); }),
            MakeProp<Form>(
                "MaxButton", [](const Form& f) { return f.MaxButton(); },
                [](Form& f, const PropertyValue& v) { f.SetMaxButton(v.ToBool()); }),
            MakeProp<Form>(
                "ShowInTaskbar", [](const Form& f) { return f.ShowInTaskbar(); },
                [](Form& f, const PropertyValue& v) { f.SetShowInTaskbar(v.ToBool()); }),
            MakeProp<Form>(
                "KeyPreview", [](const Form& f) { return f.KeyPreview(); },
                [](Form& f, const PropertyValue& v) { f.SetKeyPreview(v.ToBool()); }),
            MakeProp<Form>(
                "MDIChild", [](const Form& f) { return f.MDIChild(); },
                [](Form& f, const PropertyValue& v) { f.SetMDIChild(v.ToBool()); }),
            MakeProp<Form>(
                "WindowState", [](const Form& f) { return f.WindowState(); },
                [](Form& f, const PropertyValue& v) { f.SetWindowState(static_cast<int>(v.ToLong())); }),
            MakeProp<Form>(
                "StartUpPosition", [](const Form& f) { return f.StartUpPosition(); },
                [](Form& f, const PropertyValue& v) { f.SetStartUpPosition(static_cast<int>(v.ToLong())); }),
            MakeProp<Form>(
                "AutoRedraw", [](const Form& f) { return f.AutoRedraw(); },
                [](Form& f, const PropertyValue& v) { f.SetAutoRedraw(v.ToBool()); }),
            MakeProp<Form>(
                "Picture", [](const Form& f) { return f.GetPicture(); },
                [](Form& f, const PropertyValue& v) { f.SetPicture(v.ToPicture()); }),
            MakeProp<Form>(
                "Image", [](const Form& f) { return f.GetImage(); }, nullptr),
            MakeProp<Form>(
                "ScaleMode", [](const Form& f) { return f.ScaleMode(); },
                [](Form& f, const PropertyValue& v) { f.SetScaleMode(static_cast<int>(v.ToLong())); }),
            MakeProp<Form>(
                "ScaleWidth", [](const Form& f) { return f.ScaleWidth(); }, nullptr),
            MakeProp<Form>(
                "ScaleHeight", [](const Form& f) { return f.ScaleHeight(); }, nullptr),
        });
    return list;
}

// ---- MdiForm -----------------------------------------------------------------------------------------

MdiForm::MdiForm(std::string name) : Form(std::move(name)) {
    detail::MdiState& m = detail::Mdi();
    // Checked before anything is stored. As the constructor fails here, ~MdiForm does not run and
    // the existing main window keeps its state.
    if (m.form) vb::Raise(vb::ErrInvalidCall, "Only one main window can exist");
    auto* area = new winapi::SurfaceWidget(Impl().client);
    area->SetBackground(detail::ToQColor(vbApplicationWorkspace));
    area->setGeometry(Impl().client->rect());
    m.form = this;
    m.area = area;
    // The backend has to exist before registration, which takes a pointer to it; the handle that
    // comes back is then bound to it.
    m.backend = std::make_unique<winapi::QtWindowBackend>(area, area);
    // The first child window of the main window: the free area that holds the child screens.
    m.hwnd = winapi::RegisterWindow(m.backend.get(), "MDIClient", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                    hWnd(), &DefWindowProcA);
    m.backend->Bind(m.hwnd);
    area->ClearSurface();
    area->show();
}

// Takes the handle away first, then informs the backend and hands over its ownership, so that
// resetting the state does not delete it. ~Form runs after this and finds no main window recorded.
MdiForm::~MdiForm() {
    detail::MdiState& m = detail::Mdi();
    if (m.form != this) return;
    winapi::UnregisterWindow(m.hwnd);
    m.backend->HandleDestroyed();
    winapi::RetireBackend(std::move(m.backend));
    m = detail::MdiState{};
}

HWND MdiForm::ClientArea() const {
    return detail::Mdi().form == this ? detail::Mdi().hwnd : 0;
}

Form* MdiForm::ActiveChild() const {
    return detail::Mdi().form == this ? detail::Mdi().activeChild : nullptr;
}

// ---- collections, pump, screen ---------------------------------------------------------------------

const std::vector<Form*>& Forms() {
    // This is the live list: loading or unloading a form changes it, so a loop that does so needs
    // its own copy.
    return detail::LoadedForms();
}

bool IsFormLoaded(const Form& form) {
    // Compares addresses and does not read the form, so callers may ask about one that has been
    // destroyed.
    for (const Form* f : detail::LoadedForms())
        if (f == &form) return true;
    return false;
}

MdiForm* MainMdiForm() {
    return detail::Mdi().form;
}

// Handles one message per turn so that the form is checked after each. Unlike DispatchWaiting it
// takes WM_QUIT from the queue and ends on it.
void RunWhileLoaded(const Form& form) {
    MSG m;
    while (IsFormLoaded(form)) {
        if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) break;
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        // The limited wait makes the loop look at the form again even when no message arrives.
        WaitMessageTimeout(10);
    }
}

// An empty function brings back the default pump.
void SetModalPump(std::function<void()> pump) {
    detail::Pump() = pump ? std::move(pump) : std::function<void()>(detail::DefaultPump);
}

void DoEvents() {
    winapi::EnsureGuiApplication();
    detail::DispatchWaiting();
}

void SetUnhandledErrorHandler(std::function<void(const std::string& what)> handler) {
    winapi::SetUnhandledErrorHandler(std::move(handler));
}

void PumpModalWait() {
    // Runs a copy, because the pump may itself call SetModalPump and replace the stored function
    // while it is executing.
    auto pump = detail::Pump();
    pump();
}

ScreenObject& Screen() {
    static ScreenObject screen;
    return screen;
}

float ScreenObject::Width() const {
    // Pixels to twips: 1920 pixels at 15 twips a pixel give 28800.
    return static_cast<float>(GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixel);
}
float ScreenObject::Height() const {
    return static_cast<float>(GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixel);
}

void ScreenObject::SetMousePointer(int pointer) {
    winapi::EnsureGuiApplication();
    mousePointer_ = pointer;
    // Qt keeps override cursors on a stack. Emptying it first leaves one at most, and a pointer
    // value without a cursor leaves the widgets' own cursors in force.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (const auto cursor = detail::CursorFor(pointer, Picture{})) QApplication::setOverrideCursor(*cursor);
}

// Gives the child form in place of the main form when one is active there, and null when no form
// is active.
Form* ScreenObject::ActiveForm() const {
    const detail::MdiState& m = detail::Mdi();
    if (detail::g_activeTop && detail::g_activeTop == m.form && m.activeChild) return m.activeChild;
    return detail::g_activeTop;
}

// Looks at the focus across all forms, whereas Form::ActiveControl accepts just its own controls.
Control* ScreenObject::ActiveControl() const {
    return dynamic_cast<Control*>(detail::VisualOfWidget(QApplication::focusWidget()));
}

} // namespace forms
