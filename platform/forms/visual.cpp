/*
 * Gives forms and controls their common behaviour by tying each object to Qt widgets and to a
 * registered window handle. AttachWindow makes that tie: it stores the widgets, hooks up input,
 * creates the backend, registers the handle and applies colours and font. Until then setters such
 * as those for colours, font and tag just store their value, while geometry reads as zero and
 * geometry changes are dropped. Two process-wide tables, handle to visual and the list of
 * controls, serve the lookups and are kept up by AttachWindow, the constructors and the
 * destructors. Late-bound access goes through property lists whose entries call the ordinary
 * getters and setters.
 */
#include "platform/forms/visual.hpp"

#include "platform/forms/control_array.hpp"
#include "platform/forms/detail/input_impl.hpp"
#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi_text.hpp"

#include <QBitmap>
#include <QCursor>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <unordered_map>

namespace forms {

namespace detail {
namespace {

// AttachWindow adds the entries and the destructor of Visual removes them; the pointers are not
// owned.
std::unordered_map<HWND, Visual*>& HandleMap() {
    static std::unordered_map<HWND, Visual*> map;
    return map;
}

// Holds the controls in order of construction, without owning them. The constructor and destructor
// of Control keep it up, and both ControlsOfForm and Container::Controls filter it.
std::vector<Control*>& AllControls() {
    static std::vector<Control*> controls;
    return controls;
}

// The classic desktop's system colours, by index.
QColor SystemColour(unsigned index) {
    // The index is the low byte of a system colour, so vbButtonFace (0x8000000F) comes in as 0x0F
    // and takes the default, like other unlisted indexes.
    switch (index) {
    case 0x05: // window background
    case 0x0E: // highlight text
        return QColor(255, 255, 255);
    case 0x08: // window text
    case 0x12: // button text
    case 0x07: // menu text
        return QColor(0, 0, 0);
    case 0x0C: // application workspace
    case 0x11: // grey text
    case 0x10: // button shadow
        return QColor(128, 128, 128);
    case 0x0D: // highlight
        return QColor(10, 36, 106);
    case 0x18: // tool tip background
        return QColor(255, 255, 225);
    case 0x14: // button highlight
        return QColor(255, 255, 255);
    default: // button face, menu, scroll bar
        return QColor(212, 208, 200);
    }
}

} // namespace

FormsBackend::FormsBackend(QWidget* outer, QWidget* client, Visual* v)
    : QtWindowBackend(outer, client), visual(v) {}

void FormsBackend::SetOuterRect(const RECT& rect) {
    QtWindowBackend::SetOuterRect(rect);
    // The callback runs after the base class has handled the new rectangle.
    if (geometryChanged) geometryChanged();
}

// Must run before anything that needs a handle or geometry. A null client means that one widget
// serves as both the outer frame and the inner area.
void AttachWindow(Visual& v, QWidget* outer, QWidget* client, const char* className, DWORD style,
                  HWND parent) {
    VisualImpl& impl = v.Impl();
    impl.outer = outer;
    impl.client = client ? client : outer;
    impl.input = impl.client;
    InstallInput(v, impl.client);
    // With a single widget a second call would install input on it twice.
    if (impl.outer != impl.client) InstallInput(v, impl.outer);
    impl.backend = std::make_unique<FormsBackend>(impl.outer, impl.client, &v);
    impl.hwnd = winapi::RegisterWindow(impl.backend.get(), className, style, 0, parent, &ControlWindowProc);
    // The backend has to exist to be registered, yet the handle comes out of the registration, so
    // it is bound afterwards.
    impl.backend->Bind(impl.hwnd);
    HandleMap()[impl.hwnd] = &v;
    impl.outer->setMouseTracking(true);
    impl.client->setMouseTracking(true);
    impl.outer->setProperty("vxName", QString::fromStdString(impl.name));
    // Colours and font set before the widgets existed reach them here.
    ApplyLook(v);
}

// Attaches a scrolling widget, which in Qt is a frame around a separate viewport. The container
// must already have its window, since its handle becomes the parent.
void AttachScrollView(Control& c, QAbstractScrollArea* view, const char* className) {
    VisualImpl& impl = c.Impl();
    impl.clickFromMouse = false;
    impl.canFocus = true;
    AttachWindow(c, view, nullptr, className, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL,
                 c.GetContainer().AsVisual().hWnd());
    // Qt delivers the mouse events of a scroll area to its viewport, so input is installed there
    // as well and the viewport replaces the view as input widget.
    InstallInput(c, view->viewport());
    impl.input = view->viewport();
    impl.back = vbWindowBackground;
    impl.fore = vbWindowText;
    // AttachWindow applied the look with the earlier colours, so it is applied again for the
    // window colours just set.
    ApplyLook(c);
    view->show();
}

Visual* VisualOfHandle(HWND hwnd) {
    auto it = HandleMap().find(hwnd);
    // An unknown handle gives null, as does one whose visual has been destroyed.
    return it == HandleMap().end() ? nullptr : it->second;
}

Visual* VisualOfWidget(const QWidget* widget) {
    return VisualOfHandle(winapi::HandleOfWidget(widget));
}

QWidget* ChildArea(Container& container) {
    return ChildArea(container.AsVisual());
}

std::vector<Control*> ControlsOfForm(Form& form) {
    std::vector<Control*> out;
    // ParentForm climbs through the containers, so controls nested in other controls are found
    // too, unlike in Container::Controls, which lists direct children only.
    for (Control* c : AllControls())
        if (&c->ParentForm() == &form) out.push_back(c);
    return out;
}

QWidget* ChildArea(Visual& visual) {
    VisualImpl& impl = visual.Impl();
    // Before a backend exists the plain client widget is the answer, and that may be null.
    return impl.backend ? impl.backend->ChildArea() : impl.client.data();
}

QColor ToQColor(Color c) {
    // The top bit marks a system colour. Otherwise red is the lowest byte: 0x0000FF gives
    // QColor(255, 0, 0), and 0xFF0000 gives blue.
    if (c & 0x80000000u) return SystemColour(c & 0xFFu);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

Color FromQColor(const QColor& c) {
    // Alpha is dropped, and a system colour that went through ToQColor comes back as a plain RGB
    // value, not as its index.
    return Rgb(c.red(), c.green(), c.blue());
}

QFont ToQFont(const forms::Font& f) {
    QFont q(QString::fromStdString(gdi::MappedFontFamily(f.Name)));
    // Points become pixels at 96 an inch: 8.25 points * 4 / 3 gives 11 pixels. The floor of 1 is
    // there because Qt accepts only sizes above zero.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.Size * 4.0f / 3.0f))));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

QString CaptionText(const std::string& cp1252) {
    QString s = ToQ(cp1252);
    // The pair must go first; replacing lone carriage returns before it would turn one line end
    // into two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

QImage ToQImage(const Picture& picture) {
    if (picture.IsNothing()) return {};
    const auto& argb = picture.Argb();
    // This format stores a pixel as 0xAARRGGBB, the layout Argb() returns, so rows can be copied
    // without converting values.
    QImage img(picture.Width(), picture.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.Height(); ++y)
        std::copy(argb.begin() + static_cast<std::ptrdiff_t>(y) * picture.Width(),
                  argb.begin() + static_cast<std::ptrdiff_t>(y + 1) * picture.Width(),
                  reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    return img;
}

Picture FromQImage(const QImage& image, PictureSource source) {
    // Converting first fixes 32 bits a pixel, whatever format came in, so each row can be read as
    // whole values below. Transparency is lost.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(img.width()) *
                                  static_cast<std::size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(row, row + img.width(), px.begin() + static_cast<std::ptrdiff_t>(y) * img.width());
    }
    return Picture::FromPixels(img.width(), img.height(), std::move(px), std::move(source));
}

// Carries the stored colours and font over to the widgets. Without widgets it does nothing, which
// lets the setters call it at any time; AttachWindow repeats it once they exist.
void ApplyLook(Visual& v) {
    VisualImpl& impl = v.Impl();
    if (!impl.outer) return;
    const QColor back = ToQColor(impl.back);
    const QColor fore = ToQColor(impl.fore);
    const QColor disabledFore(128, 128, 128); // the system's grey text
    // Outer and client may be the same widget, which then just gets the same settings twice.
    for (QWidget* w : {impl.outer.data(), impl.client.data()}) {
        if (!w) continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Button, back);
        // The fore colour for a working control only: a disabled one draws its text grey, so a
        // button that does nothing does not look as if it would.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            pal.setColor(QPalette::Active, role, fore);
            pal.setColor(QPalette::Inactive, role, fore);
            pal.setColor(QPalette::Disabled, role, disabledFore);
        }
        w->setPalette(pal);
        w->setFont(ToQFont(impl.font));
        // A surface widget is told its background separately, besides the palette.
        if (auto* s = dynamic_cast<winapi::SurfaceWidget*>(w)) s->SetBackground(back);
    }
}

// Runs a paint handler only when a paint is due, the handler is set and the form is loaded. If one
// of these fails, the due flag stays as it was.
void RaisePaint(Visual& v, const std::function<void()>& handler) {
    FormsBackend* b = v.Impl().backend.get();
    if (!b || !handler || !b->PaintDue() || !v.ParentForm().Loaded()) return;
    // The handler may destroy this visual. The weak pointer outlives it and tells whether v may
    // still be touched.
    const std::weak_ptr<int> alive = v.Impl().alive;
    // Cleared before the handler runs, so a nested call does not start it again unless a new paint
    // falls due meanwhile.
    b->SetPaintDue(false);
    b->SetInPaint(true);
    Raise(handler);
    // The expiry test must come first, as v.Impl() would be read from a dead object otherwise. The
    // backend is fetched anew because the handler may have dropped it.
    if (!alive.expired() && v.Impl().backend) v.Impl().backend->SetInPaint(false);
}

void RunGuarded(const std::function<void()>& fn) {
    winapi::EventScope scope;
    winapi::Guarded(fn);
}

} // namespace detail

using detail::ToPixels;
using detail::VisualImpl;

// ---- Visual --------------------------------------------------------------------------------------

Visual::Visual(std::string name) : impl_(std::make_unique<VisualImpl>()) {
    // Qt needs its application object before any widget is made, so it is ensured here, ahead of
    // whatever a derived class creates.
    winapi::EnsureGuiApplication();
    impl_->self = this;
    impl_->name = std::move(name);
    impl_->font = forms::Font{};
}

Visual::~Visual() {
    // Goes first, so that RaisePaint, if it is still waiting on a handler, finds its weak pointer
    // expired and leaves this object alone.
    impl_->alive.reset();
    detail::ForgetVisual(*this);
    if (impl_->hwnd) {
        // The map entry goes before the handle is unregistered, so from here on VisualOfHandle no
        // longer returns this half-destroyed object.
        detail::HandleMap().erase(impl_->hwnd);
        winapi::UnregisterWindow(impl_->hwnd);
        impl_->hwnd = 0;
    }
    if (impl_->backend) {
        // The backend is told that its handle is gone before ownership passes to RetireBackend;
        // the pointer here is null afterwards.
        impl_->backend->HandleDestroyed();
        winapi::RetireBackend(std::move(impl_->backend));
    }
    winapi::RetireWidget(impl_->outer.data());
}

const std::string& Visual::Name() const {
    return impl_->name;
}
HWND Visual::hWnd() const {
    return impl_->hwnd;
}

float Visual::GeometryUnitsPerPixel() const {
    // Forms measure in twips, while Control answers with the units of its container.
    return static_cast<float>(TwipsPerPixel);
}

float Visual::Left() const {
    // The position is kept in whole pixels by the backend and converted on each read: 10 pixels at
    // 15 twips read as 150.
    return impl_->backend ? static_cast<float>(impl_->backend->OuterRect().left) * GeometryUnitsPerPixel()
                          : 0.0f;
}

float Visual::Top() const {
    return impl_->backend ? static_cast<float>(impl_->backend->OuterRect().top) * GeometryUnitsPerPixel()
                          : 0.0f;
}

float Visual::Width() const {
    if (!impl_->backend) return 0.0f;
    const RECT r = impl_->backend->OuterRect();
    return static_cast<float>(r.right - r.left) * GeometryUnitsPerPixel();
}

float Visual::Height() const {
    if (!impl_->backend) return 0.0f;
    const RECT r = impl_->backend->OuterRect();
    return static_cast<float>(r.bottom - r.top) * GeometryUnitsPerPixel();
}

void Visual::SetLeft(float v) {
    SetGeometryUnits(v, {}, {}, {});
}
void Visual::SetTop(float v) {
    SetGeometryUnits({}, v, {}, {});
}
void Visual::SetWidth(float v) {
    SetGeometryUnits({}, {}, v, {});
}
void Visual::SetHeight(float v) {
    SetGeometryUnits({}, {}, {}, v);
}

void Visual::Move(float left, std::optional<float> top, std::optional<float> width,
                  std::optional<float> height) {
    SetGeometryUnits(left, top, width, height);
}

// All moves and size changes end up here. A missing value keeps that side as it is, and without a
// window the call does nothing, not even check the values.
void Visual::SetGeometryUnits(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                              std::optional<float> height) {
    if (!impl_->backend) return;
    // Checked before anything changes, so a refused call leaves the window as it was. Negative
    // positions are allowed.
    if ((width && *width < 0) || (height && *height < 0)) vb::Raise(380, "Invalid property value");
    const float upp = GeometryUnitsPerPixel();
    RECT r = impl_->backend->OuterRect();
    // The size is taken before the left and top edges change. A window from 10 to 110 moved to 20
    // thus keeps its 100 pixels and ends at 120, instead of shrinking to 90.
    const LONG w = width ? ToPixels(*width, upp) : r.right - r.left;
    const LONG h = height ? ToPixels(*height, upp) : r.bottom - r.top;
    if (left) r.left = ToPixels(*left, upp);
    if (top) r.top = ToPixels(*top, upp);
    r.right = r.left + w;
    r.bottom = r.top + h;
    impl_->backend->SetOuterRect(r);
}

bool Visual::Visible() const {
    // isHidden looks at the widget's own state, so a control that was not hidden itself still
    // reads as visible while its form is hidden.
    return impl_->outer && !impl_->outer->isHidden();
}

void Visual::SetVisible(bool visible) {
    if (impl_->outer) impl_->outer->setVisible(visible);
}

bool Visual::Enabled() const {
    // Qt counts a widget as disabled when its parent is, so this can be false although
    // SetEnabled(true) was called on the control.
    return impl_->outer && impl_->outer->isEnabled();
}

void Visual::SetEnabled(bool enabled) {
    if (impl_->outer) impl_->outer->setEnabled(enabled);
}

const std::string& Visual::Tag() const {
    return impl_->tag;
}
void Visual::SetTag(std::string tag) {
    impl_->tag = std::move(tag);
}
const std::string& Visual::ToolTipText() const {
    return impl_->toolTip;
}

void Visual::SetToolTipText(std::string text) {
    impl_->toolTip = std::move(text);
    if (impl_->outer) impl_->outer->setToolTip(detail::ToQ(impl_->toolTip));
}

Color Visual::BackColor() const {
    return impl_->back;
}

void Visual::SetBackColor(Color colour) {
    impl_->back = colour;
    detail::ApplyLook(*this);
    if (impl_->outer) impl_->outer->update();
}

Color Visual::ForeColor() const {
    return impl_->fore;
}

void Visual::SetForeColor(Color colour) {
    impl_->fore = colour;
    detail::ApplyLook(*this);
    if (impl_->outer) impl_->outer->update();
}

const forms::Font& Visual::GetFont() const {
    return impl_->font;
}

void Visual::SetFont(const forms::Font& font) {
    impl_->font = font;
    detail::ApplyLook(*this);
}

void Visual::SetFontName(std::string name) {
    forms::Font f = impl_->font;
    f.Name = std::move(name);
    SetFont(f);
}

void Visual::SetFontSize(float size) {
    forms::Font f = impl_->font;
    f.Size = size;
    SetFont(f);
}

void Visual::SetFontBold(bool bold) {
    forms::Font f = impl_->font;
    f.Bold = bold;
    SetFont(f);
}

void Visual::SetFontItalic(bool italic) {
    forms::Font f = impl_->font;
    f.Italic = italic;
    SetFont(f);
}

void Visual::SetFontUnderline(bool underline) {
    forms::Font f = impl_->font;
    f.Underline = underline;
    SetFont(f);
}

int Visual::MousePointer() const {
    return impl_->mousePointer;
}

void Visual::SetMousePointer(int pointer) {
    // Stored even without a widget, and even when no cursor matches it, so the property reads back
    // what was set.
    impl_->mousePointer = pointer;
    if (!impl_->client) return;
    const std::optional<QCursor> cursor = detail::CursorFor(pointer, impl_->mouseIcon);
    if (cursor)
        impl_->client->setCursor(*cursor);
    else
        impl_->client->unsetCursor();
}

const Picture& Visual::MouseIcon() const {
    return impl_->mouseIcon;
}

void Visual::SetMouseIcon(Picture icon) {
    impl_->mouseIcon = std::move(icon);
    // The cursor is built from the icon when the pointer is set, so a new icon shows only after
    // setting it again. Other pointers leave the icon stored for later.
    if (impl_->mousePointer == vbCustom) SetMousePointer(vbCustom);
}

void Visual::Refresh() {
    if (impl_->backend) {
        impl_->backend->Invalidate(nullptr);
        impl_->backend->UpdateNow();
    }
}

void Visual::SetFocus() {
    // isVisible, unlike the Visible property, also needs the parents to be shown, so focus on a
    // control of a hidden form raises an error.
    if (!impl_->outer || !impl_->outer->isVisible() || !impl_->outer->isEnabled())
        vb::Raise(vb::ErrInvalidCall);
    detail::ActivateForm(&ParentForm());
    QWidget* target = impl_->client;
    // ClickFocus, unlike the policies with Tab, keeps the widget out of the Tab order.
    if (target->focusPolicy() == Qt::NoFocus) target->setFocusPolicy(Qt::ClickFocus);
    target->setFocus(Qt::OtherFocusReason);
    // Focus set in a window that is not the active one would wait there unseen until the user
    // activates it: the window comes forward with its control, as a form's SetFocus brings it.
    if (QWidget* top = target->window(); top != nullptr && !top->isActiveWindow()) top->activateWindow();
    detail::NoteFocus(this);
}

void Visual::ZOrder(int position) {
    if (!impl_->backend) return;
    // Zero brings the visual to the front; any other number sends it to the back.
    if (position == 0)
        impl_->backend->Raise();
    else
        impl_->backend->Lower();
}

float Visual::EventUnitsPerPixel() const {
    return static_cast<float>(TwipsPerPixel);
}

namespace {

PropertyDef Def(std::string name, std::function<PropertyValue(const Visual&)> get,
                std::function<void(Visual&, const PropertyValue&)> set, bool copied = true) {
    return PropertyDef{std::move(name), std::move(get), std::move(set), copied};
}

// The properties shared by forms and controls, built on first use and then kept. Control starts
// its own list from this one. An empty setter makes an entry read-only, and a final false keeps it
// from being copied to a loaded array element: Name, hWnd and Visible.
const PropertyList& VisualProperties() {
    // Colours travel as 64-bit integers: 0x8000000F reads as the positive 2147483663. The cast
    // back to 32 bits also accepts the language's signed form, as -2147483633 wraps to the same
    // colour.
    static const PropertyList list(
        PropertyList{},
        {
            Def(
                "Name", [](const Visual& v) { return PropertyValue(v.Name()); }, {}, false),
            Def(
                "hWnd", [](const Visual& v) { return PropertyValue(static_cast<std::int64_t>(v.hWnd())); },
                {}, false),
            Def(
                "Left", [](const Visual& v) { return PropertyValue(v.Left()); },
                [](Visual& v, const PropertyValue& x) { v.SetLeft(static_cast<float>(x.ToDouble())); }),
            Def(
                "Top", [](const Visual& v) { return PropertyValue(v.Top()); },
                [](Visual& v, const PropertyValue& x) { v.SetTop(static_cast<float>(x.ToDouble())); }),
            Def(
                "Width", [](const Visual& v) { return PropertyValue(v.Width()); },
                [](Visual& v, const PropertyValue& x) { v.SetWidth(static_cast<float>(x.ToDouble())); }),
            Def(
                "Height", [](const Visual& v) { return PropertyValue(v.Height()); },
                [](Visual& v, const PropertyValue& x) { v.SetHeight(static_cast<float>(x.ToDouble())); }),
            Def(
                "Visible", [](const Visual& v) { return PropertyValue(v.Visible()); },
                [](Visual& v, const PropertyValue& x) { v.SetVisible(x.ToBool()); }, false),
            Def(
                "Enabled", [](const Visual& v) { return PropertyValue(v.Enabled()); },
                [](Visual& v, const PropertyValue& x) { v.SetEnabled(x.ToBool()); }),
            Def(
                "Tag", [](const Visual& v) { return PropertyValue(v.Tag()); },
                [](Visual& v, const PropertyValue& x) { v.SetTag(x.ToText()); }),
            Def(
                "ToolTipText", [](const Visual& v) { return PropertyValue(v.ToolTipText()); },
                [](Visual& v, const PropertyValue& x) { v.SetToolTipText(x.ToText()); }),
            Def(
                "BackColor", [](const Visual& v) { return PropertyValue(v.BackColor()); },
                [](Visual& v, const PropertyValue& x) { v.SetBackColor(static_cast<Color>(x.ToLong())); }),
            Def(
                "ForeColor", [](const Visual& v) { return PropertyValue(v.ForeColor()); },
                [](Visual& v, const PropertyValue& x) { v.SetForeColor(static_cast<Color>(x.ToLong())); }),
            Def(
                "FontName", [](const Visual& v) { return PropertyValue(v.GetFont().Name); },
                [](Visual& v, const PropertyValue& x) { v.SetFontName(x.ToText()); }),
            Def(
                "FontSize", [](const Visual& v) { return PropertyValue(v.GetFont().Size); },
                [](Visual& v, const PropertyValue& x) { v.SetFontSize(static_cast<float>(x.ToDouble())); }),
            Def(
                "FontBold", [](const Visual& v) { return PropertyValue(v.GetFont().Bold); },
                [](Visual& v, const PropertyValue& x) { v.SetFontBold(x.ToBool()); }),
            Def(
                "FontItalic", [](const Visual& v) { return PropertyValue(v.GetFont().Italic); },
                [](Visual& v, const PropertyValue& x) { v.SetFontItalic(x.ToBool()); }),
            Def(
                "FontUnderline", [](const Visual& v) { return PropertyValue(v.GetFont().Underline); },
                [](Visual& v, const PropertyValue& x) { v.SetFontUnderline(x.ToBool()); }),
            Def(
                "MousePointer", [](const Visual& v) { return PropertyValue(v.MousePointer()); },
                [](Visual& v, const PropertyValue& x) { v.SetMousePointer(static_cast<int>(x.ToLong())); }),
            Def(
                "MouseIcon", [](const Visual& v) { return PropertyValue(v.MouseIcon()); },
                [](Visual& v, const PropertyValue& x) { v.SetMouseIcon(x.ToPicture()); }),
        });
    return list;
}

} // namespace

const PropertyList& Visual::Properties() const {
    return VisualProperties();
}

PropertyValue Visual::Property(std::string_view name) const {
    const PropertyDef* d = Properties().Find(name);
    // Reading and setting raise the same error 438 for an unknown name; only setting can also
    // raise 383, for a property without a setter.
    if (!d) vb::Raise(438, "Object doesn't support this property or method");
    return d->get(*this);
}

void Visual::SetProperty(std::string_view name, const PropertyValue& value) {
    const PropertyDef* d = Properties().Find(name);
    if (!d) vb::Raise(438, "Object doesn't support this property or method");
    if (!d->set) vb::Raise(383, "Can't assign to read-only property");
    // The setter converts the value itself, so a text that is no number raises Type mismatch from
    // here for a numeric property.
    d->set(*this, value);
}

// ---- Container ------------------------------------------------------------------------------------

void Container::SetScaleMode(int mode) {
    // Moves and resizes nothing; it changes only the units in which the container's sizes and its
    // controls' positions are read and set from now on.
    scaleMode_ = mode;
}

float Container::UnitsPerPixel() const {
    switch (scaleMode_) {
    case vbPixels:
        return 1.0f;
    case vbPoints:
        // 72 points over 96 pixels an inch make 0.75. Modes not listed, the user scale among them,
        // count as twips.
        return 0.75f;
    default:
        return static_cast<float>(TwipsPerPixel);
    }
}

float Container::ScaleWidth() const {
    const VisualImpl& impl = AsVisual().Impl();
    // Measures the client area, where Width measures the outer rectangle. An area of 200 pixels
    // reads as 3000 twips, 150 points or 200 pixels.
    return impl.backend ? static_cast<float>(impl.backend->ClientSize().cx) * UnitsPerPixel() : 0.0f;
}

float Container::ScaleHeight() const {
    const VisualImpl& impl = AsVisual().Impl();
    return impl.backend ? static_cast<float>(impl.backend->ClientSize().cy) * UnitsPerPixel() : 0.0f;
}

float Container::ScaleValue(float value, int fromMode, int toMode) {
    auto perPixel = [](int mode) {
        return mode == vbPixels ? 1.0f : mode == vbPoints ? 0.75f : static_cast<float>(TwipsPerPixel);
    };
    // Goes by way of pixels: 1500 twips / 15 are 100 pixels, times 0.75 are 75 points. Nothing is
    // rounded to whole pixels.
    return value / perPixel(fromMode) * perPixel(toMode);
}

std::vector<Control*> Container::Controls() const {
    std::vector<Control*> out;
    for (Control* c : detail::AllControls())
        if (&c->GetContainer() == this) out.push_back(c);
    return out;
}

// ---- Control -------------------------------------------------------------------------------------

Control::Control(Container& container, std::string name, int index)
    : Visual(std::move(name)), container_(&container), index_(index) {
    // Listed before it has a window, so a search may meet controls that are not attached yet.
    detail::AllControls().push_back(this);
}

Control::~Control() {
    auto& all = detail::AllControls();
    // This runs before the destructor of Visual, so searches no longer find the control while its
    // window is taken down.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Form& Control::ParentForm() {
    // Each container asks its own in turn, so a control nested several levels deep still reaches
    // its form.
    return container_->AsVisual().ParentForm();
}

void Control::SetContainer(Container& container) {
    if (&container == container_) return;
    // Climbs from the new container to the top before anything changes. If frame A sits in frame
    // B, putting B into A meets A, then B itself, and raises the error.
    for (Container* c = &container; c;) {
        if (&c->AsVisual() == this) vb::Raise(vb::ErrInvalidCall); // a control cannot hold itself
        auto* asControl = dynamic_cast<Control*>(&c->AsVisual());
        c = asControl ? &asControl->GetContainer() : nullptr;
    }
    container_ = &container;
    VisualImpl& impl = Impl();
    // Without a window the new container is only remembered.
    if (!impl.outer) return;
    // Qt hides a widget and moves it to (0, 0) when its parent changes, so both are saved here and
    // restored below. The pixel position stays, though Left and Top read differently if the new
    // container has another scale mode.
    const bool shown = !impl.outer->isHidden();
    const QPoint pos = impl.outer->pos();
    impl.outer->setParent(detail::ChildArea(container));
    impl.outer->move(pos);
    impl.outer->setVisible(shown);
    // The window handle stays the same, so its recorded parent has to follow the widget's.
    winapi::NoteParentChanged(impl.hwnd, container.AsVisual().hWnd());
}

void Control::Drag(int action) {
    switch (action) {
    case vbBeginDrag:
        detail::BeginDrag(*this);
        break;
    case vbEndDrag:
        // True ends the drag as a drop, false below as a cancel.
        detail::EndDrag(true);
        break;
    case vbCancel:
        detail::EndDrag(false);
        break;
    default:
        vb::Raise(vb::ErrInvalidCall);
    }
}

float Control::GeometryUnitsPerPixel() const {
    // Position and size follow the container's scale mode: 20 pixels from the edge read as 300 in
    // twips, but as 20 in a container set to pixels.
    return container_->UnitsPerPixel();
}
float Control::EventUnitsPerPixel() const {
    return container_->UnitsPerPixel();
}

void Control::RaiseClick() {
    detail::Raise(OnClick);
}

const PropertyList& Control::Properties() const {
    // Starts from a copy of the shared list and adds the entries that only controls have. Their
    // casts rely on the visual being a Control, so this list must not be used for a form.
    static const PropertyList list(
        VisualProperties(),
        {
            Def(
                "Index",
                [](const Visual& v) { return PropertyValue(static_cast<const Control&>(v).Index()); }, {},
                false),
            Def(
                "DragMode",
                [](const Visual& v) { return PropertyValue(static_cast<const Control&>(v).DragMode()); },
                [](Visual& v, const PropertyValue& x) {
                    static_cast<Control&>(v).SetDragMode(static_cast<int>(x.ToLong()));
                }),
            Def(
                "DragIcon",
                [](const Visual& v) { return PropertyValue(static_cast<const Control&>(v).DragIcon()); },
                [](Visual& v, const PropertyValue& x) {
                    static_cast<Control&>(v).SetDragIcon(x.ToPicture());
                }),
        });
    return list;
}

TextSize MeasureText(const forms::Font& font, const std::string& text) {
    gdi::FontRequest req;
    req.face = font.Name;
    // A negative height asks GDI for the character height without internal leading; 8.25 points
    // become -11. The rounding matches ToQFont, so measured and drawn sizes agree.
    req.height = -std::max(1, static_cast<int>(std::lround(font.Size * 4.0f / 3.0f)));
    req.weight = font.Bold ? 700 : 400;
    req.italic = font.Italic;
    req.underline = font.Underline;
    req.strikeOut = font.Strikethrough;
    TextSize out;
    std::size_t start = 0;
    int lines = 0;
    // Runs at least once, so an empty text still has the height of one line. A line break at the
    // end adds an empty line: "a" followed by a line feed counts as two.
    while (true) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        SIZE s{0, 0};
        winapi::EnsureGuiApplication();
        gdi::CurrentTextRenderer().Extent(req, line, s);
        out.width = std::max<int>(out.width, s.cx);
        // The line height is taken once, from the font's metrics, or from the first line's extent
        // if those cannot be had, and is multiplied by the line count at the end.
        if (lines == 0) {
            TEXTMETRICA tm;
            out.height = gdi::CurrentTextRenderer().Metrics(req, tm) ? tm.tmHeight : s.cy;
        }
        ++lines;
        if (end == std::string::npos) break;
        // A carriage return with its line feed is one break; either of them alone is a break as
        // well.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    out.height *= lines;
    return out;
}

} // namespace forms
