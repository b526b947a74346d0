/*
 * Implements five form controls on Qt widgets: a panel, a check box, a frame animation, a list
 * that can show a text instead, and a scroll bar. The control object holds the state; a setter
 * checks or clamps its argument, stores it and pushes it to the widget, which paints from its own
 * copy. Constructors attach the widget before the first push, because later calls find it through
 * Impl().outer. Timer and scroll-bar callbacks also carry a weak token, so that they do nothing
 * once the control has gone. The property lists reach the same setters by name, so checks,
 * repaints and events are the same on both routes.
 */
#include "platform/forms/panel_controls.hpp"

#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/detail/widgets.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace forms {

using detail::MakeProp;
using detail::ToQ;

namespace {

// Window style shared by the controls that attach their own widget here; RTVListText uses the
// window its ListBox base has made.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// Setters call this before they store anything, so a rejected value leaves the control as it was.
// It does not return, so callers need no else branch.
[[noreturn]] void InvalidValue() {
    vb::Raise(380, "Invalid property value");
}

// Draws a command panel or a picture check box: background, picture, fill, bevel, caption.
class PanelWidget : public QWidget {
  public:
    explicit PanelWidget(QWidget* parent) : QWidget(parent) {}
    QImage picture;
    QString caption;
    int alignment = 7;
    int floodType = 0;
    int floodPercent = 0;
    QColor floodColor = Qt::blue;
    bool showPercent = false;
    int bevelOuter = 2;
    int bevelWidth = 1;
    int check = -1; // -1: no check box; 0, 1: the box and its state

  protected:
    // Paints back to front: background, picture, fill, bevel, check box, text. The fill therefore
    // covers the picture, and the text stays readable over both. `inner` shrinks on the way, so
    // the text is laid out in the space that the bevel and the box leave free.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        // A check box's picture is its mark, drawn in the box when checked; a panel's is its face.
        if (!picture.isNull() && check < 0)
            p.drawImage(0, 0, isEnabled() ? picture : detail::DimmedPicture(picture));
        QRect inner = rect();
        if (floodType > 0 && floodPercent > 0) {
            QRect fill = inner;
            // Whole pixels, rounded down: a panel 81 pixels wide at 50 percent fills 40, and at 1
            // percent fills none. The setter's clamp to 0..100 keeps the fill within the panel.
            const int w = inner.width() * floodPercent / 100;
            const int h = inner.height() * floodPercent / 100;
            switch (floodType) {
            case 1:
                fill.setWidth(w);
                break;
            case 2:
                // QRect::right() is the last column inside, hence the + 1. With width 81 and w =
                // 40 the left edge becomes 80 + 1 - 40 = 41, and columns 41 to 80 are filled.
                fill.setLeft(inner.right() + 1 - w);
                break;
            case 3:
                fill.setHeight(h);
                break;
            default:
                fill.setTop(inner.bottom() + 1 - h);
                break;
            }
            p.fillRect(fill, floodColor);
        }
        if (bevelOuter != 0) {
            const QColor light(255, 255, 255), dark(128, 128, 128);
            // One pass for each pixel of bevel width, moving inwards. Light above and left with
            // dark below and right looks raised (2); the swapped colours look sunken (1).
            for (int i = 0; i < bevelWidth; ++i) {
                const QRect r = rect().adjusted(i, i, -1 - i, -1 - i);
                p.setPen(bevelOuter == 2 ? light : dark);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(bevelOuter == 2 ? dark : light);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            }
            inner.adjust(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
        }
        if (check >= 0) {
            // The box is 13 pixels square, or smaller in a control that is less high, and is
            // centred vertically: in a height of 17 it starts (17 - 13) / 2 = 2 pixels down.
            const int box = std::min(13, inner.height());
            const QRect b(inner.left() + 2, inner.top() + (inner.height() - box) / 2, box, box);
            p.fillRect(b, Qt::white);
            p.setPen(Qt::black);
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so the rectangle is shrunk by one to keep the outline inside the box.
            p.drawRect(b.adjusted(0, 0, -1, -1));
            if (check == 1 && !picture.isNull()) {
                // The picture is scaled to the inside of the outline, 11 by 11 pixels in a
                // full-size box, whatever its own size. Without a picture the two lines below draw
                // a tick.
                p.drawImage(b.adjusted(1, 1, -1, -1), picture);
            } else if (check == 1) {
                p.drawLine(b.left() + 3, b.center().y(), b.center().x(), b.bottom() - 3);
                p.drawLine(b.center().x(), b.bottom() - 3, b.right() - 3, b.top() + 3);
            }
            // Leaves four free pixels between box and caption: a box ending at column 14 puts the
            // text at column 19.
            inner.setLeft(b.right() + 5);
        }
        QString text = caption;
        // The percentage replaces the caption rather than joining it, and it also shows at 0
        // percent. With flood type 0 the caption stays.
        if (showPercent && floodType > 0) text = QString::number(floodPercent) + QLatin1Char('%');
        if (text.isEmpty()) return;
        // The mnemonic flag makes "&Open" appear as "Open" with the O underlined.
        int flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
        // The group of three gives the horizontal place, the remainder the vertical one. For 7,
        // the group is the last (centre) and 7 % 3 = 1 is middle; for 5, the group is right and 5
        // % 3 = 2 is bottom.
        flags |= alignment < 3 ? Qt::AlignLeft : alignment < 6 ? Qt::AlignRight : Qt::AlignHCenter;
        flags |= alignment % 3 == 0 ? Qt::AlignTop : alignment % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
        p.setFont(font());
        p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
        p.drawText(inner, flags, text);
    }
};

// Shows one frame, stretched to the widget's size without keeping its proportions. A null frame
// paints nothing, so the background remains.
class AnimWidget : public QWidget {
  public:
    explicit AnimWidget(QWidget* parent) : QWidget(parent) {}
    QImage frame;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (frame.isNull()) return;
        QPainter p(this);
        p.drawImage(rect(), frame);
    }
};

// The cast is unchecked. It holds just for SSPanel and SSCheck, whose constructors attach a
// PanelWidget, and just after AttachWindow has run.
PanelWidget* PanelOf(const Control& c) {
    return static_cast<PanelWidget*>(c.Impl().outer.data());
}

} // namespace

// ---- SSPanel -----------------------------------------------------------------------------------------

SSPanel::SSPanel(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    // The default size is given in twips and converted to pixels. Sync comes last, because it
    // reaches the widget through the attached window.
    auto* w = new PanelWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 495 / TwipsPerPixel);
    detail::AttachWindow(*this, w, nullptr, "SSPanel", kChildStyle, container.AsVisual().hWnd());
    w->show();
    Sync();
}

// Copies the whole state each time, so a setter need not know which widget fields depend on it.
// This converts the picture again even for a new caption. update() queues a paint instead of
// painting at once, so several setters in a row can end in one repaint.
void SSPanel::Sync() {
    PanelWidget* w = PanelOf(*this);
    w->picture = detail::ToQImage(picture_);
    w->caption = ToQ(caption_);
    w->alignment = alignment_;
    w->floodType = floodType_;
    w->floodPercent = floodPercent_;
    w->floodColor = detail::ToQColor(floodColor_);
    w->showPercent = floodShowPct_;
    w->bevelOuter = bevelOuter_;
    w->bevelWidth = bevelWidth_;
    w->update();
}

void SSPanel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Sync();
}

void SSPanel::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    Sync();
}

void SSPanel::SetAlignment(int alignment) {
    if (alignment < 0 || alignment > 8) InvalidValue();
    alignment_ = alignment;
    Sync();
}

void SSPanel::SetFloodType(int type) {
    if (type < 0 || type > 5) InvalidValue();
    floodType_ = type;
    Sync();
}

// Out-of-range values are clamped instead of raising an error: 140 is stored as 100 and -5 as 0,
// so a progress count that overshoots is harmless.
void SSPanel::SetFloodPercent(int percent) {
    floodPercent_ = std::clamp(percent, 0, 100);
    Sync();
}

void SSPanel::SetFloodColor(Color colour) {
    floodColor_ = colour;
    Sync();
}

void SSPanel::SetFloodShowPct(bool on) {
    floodShowPct_ = on;
    Sync();
}

void SSPanel::SetBevelOuter(int bevel) {
    if (bevel < 0 || bevel > 2) InvalidValue();
    bevelOuter_ = bevel;
    Sync();
}

// Clamped to 0..30. A width of 0 draws no bevel lines and takes no space from the caption, even
// when BevelOuter is not 0.
void SSPanel::SetBevelWidth(int width) {
    bevelWidth_ = std::clamp(width, 0, 30);
    Sync();
}

// Built once, on the first call, and shared by every SSPanel; the entries therefore take the
// control as an argument and must not capture one. A new property needs an entry here as well as
// its setter.
const PropertyList& SSPanel::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<SSPanel>(
                "Caption", [](const SSPanel& s) { return s.Caption(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetCaption(v.ToText()); }),
            MakeProp<SSPanel>(
                "Picture", [](const SSPanel& s) { return s.GetPicture(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetPicture(v.ToPicture()); }),
            MakeProp<SSPanel>(
                "Alignment", [](const SSPanel& s) { return s.Alignment(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetAlignment(static_cast<int>(v.ToLong())); }),
            MakeProp<SSPanel>(
                "FloodType", [](const SSPanel& s) { return s.FloodType(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetFloodType(static_cast<int>(v.ToLong())); }),
            MakeProp<SSPanel>(
                "FloodPercent", [](const SSPanel& s) { return s.FloodPercent(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetFloodPercent(static_cast<int>(v.ToLong())); }),
            MakeProp<SSPanel>(
                "FloodColor", [](const SSPanel& s) { return s.FloodColor(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetFloodColor(static_cast<Color>(v.ToLong())); }),
            MakeProp<SSPanel>(
                "FloodShowPct", [](const SSPanel& s) { return s.FloodShowPct(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetFloodShowPct(v.ToBool()); }),
            MakeProp<SSPanel>(
                "BevelOuter", [](const SSPanel& s) { return s.BevelOuter(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetBevelOuter(static_cast<int>(v.ToLong())); }),
            MakeProp<SSPanel>(
                "BevelWidth", [](const SSPanel& s) { return s.BevelWidth(); },
                [](SSPanel& s, const PropertyValue& v) { s.SetBevelWidth(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- SSCheck -----------------------------------------------------------------------------------------

SSCheck::SSCheck(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new PanelWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 255 / TwipsPerPixel);
    // The widget's own defaults suit a panel. SSCheck::Sync does not touch the bevel or the
    // alignment, so the two values set here stay in force.
    w->bevelOuter = 0;
    w->alignment = 1; // left, middle
    detail::AttachWindow(*this, w, nullptr, "SSCheck", kChildStyle, container.AsVisual().hWnd());
    w->show();
    Sync();
}

// Setting `check` to 0 or 1 instead of -1 is what turns the shared widget into a check box, with
// the picture as its mark.
void SSCheck::Sync() {
    PanelWidget* w = PanelOf(*this);
    w->picture = detail::ToQImage(picture_);
    w->caption = ToQ(caption_);
    w->check = value_ ? 1 : 0;
    w->update();
}

void SSCheck::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Sync();
}

void SSCheck::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    Sync();
}

// Assigning the present value does nothing, so a handler that writes the same value back does not
// start another round of events.
void SSCheck::SetValue(bool value) {
    if (value == value_) return;
    value_ = value;
    Sync();
    // The Click handler may destroy this control. The token is taken before the first event and
    // tested before the second, so that neither OnClickValue nor value_ is touched afterwards.
    // value_ is read after Click, so a change made by that handler shows in the number passed on.
    const std::weak_ptr<int> alive = Impl().alive;
    detail::Raise(OnClick);
    if (!alive.expired()) detail::Raise(OnClickValue, value_ ? -1 : 0);
}

// Events are left to SetValue. The toggled value differs from the stored one, so each click gets
// past its equality test.
void SSCheck::RaiseClick() {
    SetValue(!value_);
}

// Value goes through SetValue, so assigning a different value by name raises the click events too.
const PropertyList& SSCheck::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<SSCheck>(
                "Caption", [](const SSCheck& s) { return s.Caption(); },
                [](SSCheck& s, const PropertyValue& v) { s.SetCaption(v.ToText()); }),
            MakeProp<SSCheck>(
                "Picture", [](const SSCheck& s) { return s.GetPicture(); },
                [](SSCheck& s, const PropertyValue& v) { s.SetPicture(v.ToPicture()); }),
            MakeProp<SSCheck>(
                "Value", [](const SSCheck& s) { return s.Value(); },
                [](SSCheck& s, const PropertyValue& v) { s.SetValue(v.ToBool()); }),
        });
    return list;
}

// ---- VexmorAnim ---------------------------------------------------------------------------------------

VexmorAnim::VexmorAnim(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new AnimWidget(detail::ChildArea(container));
    w->resize(1395 / TwipsPerPixel, 495 / TwipsPerPixel);
    detail::AttachWindow(*this, w, nullptr, "VexmorAnim", kChildStyle, container.AsVisual().hWnd());
    w->show();
    // The timer is a child of the widget and goes with it. It is created idle; SetAnimating starts
    // it.
    auto* timer = new QTimer(w);
    // SetAnimating and Step look the timer up by this name and use the result without a null
    // check, so the three strings must stay equal.
    timer->setObjectName(QStringLiteral("vxAnimTimer"));
    const std::weak_ptr<int> alive = Impl().alive;
    // The token is tested before `this` is used, because a tick could otherwise call into a
    // destroyed control.
    QObject::connect(timer, &QTimer::timeout, w, [this, alive] {
        if (!alive.expired()) detail::RunGuarded([this] { Step(); });
    });
}

// Going back to frame 0 keeps the index valid when the new list is shorter. The animation state
// and the timer are left as they are, so a running animation carries on with the new frames.
void VexmorAnim::SetFrames(std::vector<Picture> frames) {
    frames_ = std::move(frames);
    frame_ = 0;
    ShowFrame();
}

void VexmorAnim::SetFrameInterval(int ms) {
    if (ms <= 0) InvalidValue();
    interval_ = ms;
    // Applies the present state again, which restarts a running timer with the new interval; a
    // stopped one stays stopped.
    SetAnimating(animating_);
}

// States 1 and 2 start the timer in the same way; they differ in Step, when the last frame is
// reached. State 0 also rewinds to the first frame.
void VexmorAnim::SetAnimating(int state) {
    if (state < 0 || state > 2) InvalidValue();
    animating_ = state;
    auto* timer = Impl().outer->findChild<QTimer*>(QStringLiteral("vxAnimTimer"));
    if (state == 0) {
        timer->stop();
        frame_ = 0;
        ShowFrame();
    } else {
        timer->start(interval_);
    }
}

// Moves one frame on. With three frames the index runs 0, 1, 2; the next step goes to 0 in state
// 2, while in state 1 it stays at 2 and the animation ends.
void VexmorAnim::Step() {
    if (animating_ == 0 || frames_.empty()) return;
    if (frame_ + 1 < FrameCount()) {
        ++frame_;
    } else if (animating_ == 2) {
        frame_ = 0;
    } else {
        // Played once: it rests on the last frame.
        animating_ = 0;
        // The timer is stopped directly, since SetAnimating(0) would rewind to the first frame.
        Impl().outer->findChild<QTimer*>(QStringLiteral("vxAnimTimer"))->stop();
    }
    ShowFrame();
}

// Relies on frame_ being a valid index whenever there are frames: SetFrames resets it and Step
// raises it just while a next frame exists. An empty list clears the picture.
void VexmorAnim::ShowFrame() {
    auto* w = static_cast<AnimWidget*>(Impl().outer.data());
    w->frame = frames_.empty() ? QImage() : detail::ToQImage(frames_[static_cast<std::size_t>(frame_)]);
    w->update();
}

// Number 4 reads the live animation state. The stored numbers read as 0 until they are first
// assigned.
PropertyValue VexmorAnim::DispatchProperty(int id) const {
    if (id == 4) return animating_;
    if (id != 5 && id != 6 && id != 12) vb::Raise(438, "Object doesn't support this property or method");
    auto it = dispatch_.find(id);
    return it == dispatch_.end() ? PropertyValue(0) : it->second;
}

void VexmorAnim::SetDispatchProperty(int id, const PropertyValue& value) {
    if (id == 4) {
        SetAnimating(static_cast<int>(value.ToLong()));
        return;
    }
    // Tested before the map is touched, because operator[] would create an entry for an unknown
    // number.
    if (id != 5 && id != 6 && id != 12) vb::Raise(438, "Object doesn't support this property or method");
    dispatch_[id] = value;
}

// CurrentFrame has a null setter here: it is moved by the animation and by SetFrames.
const PropertyList& VexmorAnim::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<VexmorAnim>(
                "Animating", [](const VexmorAnim& a) { return a.Animating(); },
                [](VexmorAnim& a, const PropertyValue& v) { a.SetAnimating(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<VexmorAnim>(
                "FrameInterval", [](const VexmorAnim& a) { return a.FrameInterval(); },
                [](VexmorAnim& a, const PropertyValue& v) {
                    a.SetFrameInterval(static_cast<int>(v.ToLong()));
                }),
            MakeProp<VexmorAnim>(
                "CurrentFrame", [](const VexmorAnim& a) { return a.CurrentFrame(); }, nullptr, false),
        });
    return list;
}

// ---- RTVListText ----------------------------------------------------------------------------------------

RTVListText::RTVListText(Container& container, std::string name, int index)
    : ListBox(container, std::move(name), index) {
    auto* list = static_cast<QListWidget*>(Impl().outer.data());
    // The text is a child laid over the list, so it is destroyed with it. It starts hidden, which
    // matches style 0.
    auto* text = new QTextEdit(list);
    text->setObjectName(QStringLiteral("vxText"));
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->hide();
    // A QTextEdit receives its mouse events on its viewport, so input is hooked there and not on
    // the edit itself.
    detail::InstallInput(*this, text->viewport());
    list->installEventFilter(new detail::GeometryFollower(list, text));
}

void RTVListText::SetStyle(int style) {
    if (style != 0 && style != 1) InvalidValue();
    style_ = style;
    auto* text = Impl().outer->findChild<QTextEdit*>(QStringLiteral("vxText"));
    // A child's geometry is relative to its parent, so the list's rect(), which starts at 0, 0,
    // covers it exactly; its geometry() would add the list's own offset.
    text->setGeometry(Impl().outer->rect());
    text->setVisible(style == 1);
    // Input has to follow the view that is showing, the text's viewport in style 1 and the list's
    // in style 0.
    Impl().input = style == 1 ? text->viewport() : static_cast<QListWidget*>(Impl().outer.data())->viewport();
}

void RTVListText::AddItem(const std::string& text, int index, bool scrollToBottom) {
    // A negative index is passed on as no index at all, leaving the place to ListBox.
    ListBox::AddItem(text, index < 0 ? std::optional<int>() : std::optional<int>(index));
    if (scrollToBottom) static_cast<QListWidget*>(Impl().outer.data())->scrollToBottom();
}

std::string RTVListText::Text() const {
    return style_ == 1 ? text_ : ListBox::Text();
}

// The assigned text is kept unchanged for Text(), while the edit shows the form that CaptionText
// makes of it. In style 0 it is stored too, and is seen after a change to style 1.
void RTVListText::SetText(std::string text) {
    text_ = std::move(text);
    auto* edit = Impl().outer->findChild<QTextEdit*>(QStringLiteral("vxText"));
    edit->setPlainText(detail::CaptionText(text_));
}

// Extends the ListBox list, so the inherited list properties remain available by name.
const PropertyList& RTVListText::Properties() const {
    static const PropertyList list(
        ListBox::Properties(),
        {
            MakeProp<RTVListText>(
                "Style", [](const RTVListText& r) { return r.Style(); },
                [](RTVListText& r, const PropertyValue& v) { r.SetStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<RTVListText>(
                "Text", [](const RTVListText& r) { return r.Text(); },
                [](RTVListText& r, const PropertyValue& v) { r.SetText(v.ToText()); }, false),
        });
    return list;
}

// ---- RTVScrollbar ----------------------------------------------------------------------------------------

RTVScrollbar::RTVScrollbar(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QScrollBar(Qt::Vertical, detail::ChildArea(container));
    w->resize(255 / TwipsPerPixel, 1215 / TwipsPerPixel);
    Impl().clickFromMouse = false;
    Impl().canFocus = true;
    w->setFocusPolicy(Qt::StrongFocus);
    detail::AttachWindow(*this, w, nullptr, "RTVScrollbar", kChildStyle, container.AsVisual().hWnd());
    w->show();
    // Runs before the signal is connected, so setting up the range and value raises no Change.
    Sync();
    const std::weak_ptr<int> alive = Impl().alive;
    // Handles movement by the user. Changes made by Sync are ignored through quiet_, since the
    // setters raise Change themselves.
    QObject::connect(w, &QScrollBar::valueChanged, w, [this, alive](int v) {
        if (alive.expired() || quiet_ || v == value_) return;
        value_ = v;
        detail::Raise(OnChange);
    });
}

void RTVScrollbar::Sync() {
    auto* w = static_cast<QScrollBar*>(Impl().outer.data());
    // The former flag is restored rather than cleared, so a nested call does not end the outer
    // one's quiet period.
    const bool old = quiet_;
    quiet_ = true;
    w->setOrientation(orientation_ == 1 ? Qt::Vertical : Qt::Horizontal);
    // The limits may be given in either order: MinValue 100 with MaxValue 0 gives the range 0 to
    // 100. The range is set before the value, because the scroll bar clamps setValue to its
    // current range.
    w->setRange(std::min(min_, max_), std::max(min_, max_));
    w->setSingleStep(small_);
    w->setPageStep(large_);
    w->setValue(value_);
    quiet_ = old;
}

void RTVScrollbar::SetMinValue(int v) {
    min_ = v;
    // std::clamp needs its lower bound first, hence the min and max here.
    const int clamped = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    const bool moved = clamped != value_;
    value_ = clamped;
    Sync();
    if (moved) detail::Raise(OnChange);
}

// Raises Change just when the new limit moves the value. With value 80 and minimum 0, a maximum of
// 50 moves it to 50 and raises the event; a maximum of 90 does not. The event comes last, so the
// handler sees a settled control and nothing here is used after it.
void RTVScrollbar::SetMaxValue(int v) {
    max_ = v;
    const int clamped = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    const bool moved = clamped != value_;
    value_ = clamped;
    Sync();
    if (moved) detail::Raise(OnChange);
}

void RTVScrollbar::SetValue(int v) {
    // Clamped, and Change on every assignment: the screens redraw from it.
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    // Sync is quiet, so an assignment raises Change once, from the next line.
    Sync();
    detail::Raise(OnChange);
}

void RTVScrollbar::SetSmallChange(int v) {
    // Steps below 1 become 1, so the arrows still move the bar.
    small_ = std::max(v, 1);
    Sync();
}

void RTVScrollbar::SetLargeChange(int v) {
    large_ = std::max(v, 1);
    Sync();
}

void RTVScrollbar::SetOrientation(int o) {
    if (o != 0 && o != 1) InvalidValue();
    orientation_ = o;
    Sync();
}

// Assigning Value by name raises Change each time; the limits do so when they move the value.
const PropertyList& RTVScrollbar::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<RTVScrollbar>(
                "MinValue", [](const RTVScrollbar& s) { return s.MinValue(); },
                [](RTVScrollbar& s, const PropertyValue& v) { s.SetMinValue(static_cast<int>(v.ToLong())); }),
            MakeProp<RTVScrollbar>(
                "MaxValue", [](const RTVScrollbar& s) { return s.MaxValue(); },
                [](RTVScrollbar& s, const PropertyValue& v) { s.SetMaxValue(static_cast<int>(v.ToLong())); }),
            MakeProp<RTVScrollbar>(
                "Value", [](const RTVScrollbar& s) { return s.Value(); },
                [](RTVScrollbar& s, const PropertyValue& v) { s.SetValue(static_cast<int>(v.ToLong())); }),
            MakeProp<RTVScrollbar>(
                "SmallChange", [](const RTVScrollbar& s) { return s.SmallChange(); },
                [](RTVScrollbar& s, const PropertyValue& v) {
                    s.SetSmallChange(static_cast<int>(v.ToLong()));
                }),
            MakeProp<RTVScrollbar>(
                "LargeChange", [](const RTVScrollbar& s) { return s.LargeChange(); },
                [](RTVScrollbar& s, const PropertyValue& v) {
                    s.SetLargeChange(static_cast<int>(v.ToLong()));
                }),
            MakeProp<RTVScrollbar>(
                "Orientation", [](const RTVScrollbar& s) { return s.Orientation(); },
                [](RTVScrollbar& s, const PropertyValue& v) {
                    s.SetOrientation(static_cast<int>(v.ToLong()));
                }),
        });
    return list;
}

} // namespace forms
