/*
 * Implements the form controls on top of Qt widgets. Each constructor makes a widget in its
 * container's child area, sizes it from twips and attaches it as the control's window; the setters
 * then keep a value in a member and pass it on to that widget through Impl().outer. Qt signals and
 * widget callbacks travel the other way and become control events, after a check that the control
 * still lives. The Properties methods extend the base list with named getters and setters, which
 * control arrays run in list order to copy an element, so the setters must work on a freshly made
 * control.
 */
#include "platform/forms/controls.hpp"

#include "platform/forms/detail/visual_impl.hpp"
#include "platform/forms/detail/widgets.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace forms {

using detail::MakeProp;
using detail::ToQ;

namespace {

// Timer does not use this style: it passes WS_CHILD alone, since its widget stays hidden.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// Gives the horizontal part only, so a caller that needs a vertical placement adds its own flag.
// An unknown value counts as left.
int AlignmentFlags(int alignment) {
    switch (alignment) {
    case vbRightJustify:
        return Qt::AlignRight;
    case vbCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Attaches a control's widget under its container and shows it (a control is visible unless
// told otherwise, and shows when its form does).
void AttachControl(Control& c, QWidget* outer, QWidget* client, const char* cls) {
    // The client is null for controls made of a single widget. TextBox passes its line editor
    // instead, and changes Impl().client later when MultiLine changes.
    detail::AttachWindow(c, outer, client, cls, kChildStyle, c.GetContainer().AsVisual().hWnd());
    outer->show();
}

} // namespace

// ---- Label -----------------------------------------------------------------------------------------

Label::Label(Container& container, std::string name, int index) : Control(container, std::move(name), index) {
    auto* w = new detail::LabelWidget(detail::ChildArea(container));
    // Sizes are written in twips and divided down: at 15 twips per pixel, 1215 by 255 becomes 81
    // by 17 pixels.
    w->resize(1215 / TwipsPerPixel, 255 / TwipsPerPixel);
    AttachControl(*this, w, nullptr, "ThunderLabel");
}

// The member keeps the caption as given, while the widget gets the converted text. Fit comes
// before the update so that the repaint already has the new size.
void Label::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    static_cast<detail::LabelWidget*>(Impl().outer.data())->text = detail::CaptionText(caption_);
    Fit();
    Impl().outer->update();
}

void Label::SetAlignment(int alignment) {
    alignment_ = alignment;
    static_cast<detail::LabelWidget*>(Impl().outer.data())->alignment = AlignmentFlags(alignment);
    Impl().outer->update();
}

// Turning this on fits the label at once. Turning it off leaves the present size, because Fit then
// returns early.
void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void Label::SetWordWrap(bool on) {
    wordWrap_ = on;
    Fit();
}

void Label::SetBackStyle(int style) {
    backStyle_ = style;
    // The widget knows only opaque or not, so any nonzero style counts as opaque, while backStyle_
    // keeps the number itself.
    static_cast<detail::LabelWidget*>(Impl().outer.data())->opaque = style != 0;
    Impl().outer->update();
}

void Label::SetBorderStyle(int style) {
    borderStyle_ = style;
    static_cast<detail::LabelWidget*>(Impl().outer.data())->border = style != 0;
    Impl().outer->update();
}

// Called after a change of caption, AutoSize or WordWrap. Without AutoSize it does nothing, so
// those setters can call it unconditionally.
void Label::Fit() {
    if (!autoSize_) return;
    // AutoSize grows to the text: one line per caption line, or wrapped at the present width.
    QWidget* w = Impl().outer;
    const TextSize size = MeasureText(GetFont(), caption_);
    // Wrapping keeps the width and changes only the height. The text is laid out in a box as wide
    // as the label, at least 1 pixel so that the box is never empty, and very tall so that the
    // height is not cut. The larger of the wrapped and the measured height wins: 39 wrapped
    // against 13 measured gives 39.
    if (wordWrap_) {
        const QFontMetrics fm(detail::ToQFont(GetFont()));
        const QRect r =
            fm.boundingRect(QRect(0, 0, std::max(w->width(), 1), 100000),
                            Qt::TextWordWrap | Qt::TextShowMnemonic, detail::CaptionText(caption_));
        w->resize(w->width(), std::max(r.height(), size.height));
    } else {
        // A border adds 4 pixels to each dimension, so text of 50 by 13 makes a label of 54 by 17.
        w->resize(size.width + (borderStyle_ ? 4 : 0), size.height + (borderStyle_ ? 4 : 0));
    }
}

const PropertyList& Label::Properties() const {
    // Built on the first call and shared by all labels, so the entries take the control as an
    // argument and capture nothing.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<Label>(
                "Caption", [](const Label& l) { return l.Caption(); },
                [](Label& l, const PropertyValue& v) { l.SetCaption(v.ToText()); }),
            MakeProp<Label>(
                "Alignment", [](const Label& l) { return l.Alignment(); },
                [](Label& l, const PropertyValue& v) { l.SetAlignment(static_cast<int>(v.ToLong())); }),
            MakeProp<Label>(
                "AutoSize", [](const Label& l) { return l.AutoSize(); },
                [](Label& l, const PropertyValue& v) { l.SetAutoSize(v.ToBool()); }),
            MakeProp<Label>(
                "WordWrap", [](const Label& l) { return l.WordWrap(); },
                [](Label& l, const PropertyValue& v) { l.SetWordWrap(v.ToBool()); }),
            MakeProp<Label>(
                "BackStyle", [](const Label& l) { return l.BackStyle(); },
                [](Label& l, const PropertyValue& v) { l.SetBackStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<Label>(
                "BorderStyle", [](const Label& l) { return l.BorderStyle(); },
                [](Label& l, const PropertyValue& v) { l.SetBorderStyle(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- Image -----------------------------------------------------------------------------------------

Image::Image(Container& container, std::string name, int index) : Control(container, std::move(name), index) {
    auto* w = new detail::ImageWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 1215 / TwipsPerPixel);
    AttachControl(*this, w, nullptr, "ThunderImage");
}

void Image::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    auto* w = static_cast<detail::ImageWidget*>(Impl().outer.data());
    w->image = detail::ToQImage(picture_);
    // Without Stretch the control takes the picture's own pixel size, so a 32 by 32 picture makes
    // it 32 by 32. With Stretch, or when the picture is Nothing, the present size stays.
    if (!stretch_ && !picture_.IsNothing()) w->resize(picture_.Width(), picture_.Height());
    w->update();
}

void Image::SetStretch(bool on) {
    stretch_ = on;
    auto* w = static_cast<detail::ImageWidget*>(Impl().outer.data());
    w->stretch = on;
    // Turning Stretch off goes back to the picture's own size. Turning it on keeps the present
    // size and lets the widget scale the picture to it.
    if (!on && !picture_.IsNothing()) w->resize(picture_.Width(), picture_.Height());
    w->update();
}

void Image::SetBorderStyle(int style) {
    borderStyle_ = style;
    static_cast<detail::ImageWidget*>(Impl().outer.data())->border = style != 0;
    Impl().outer->update();
}

const PropertyList& Image::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<Image>(
                "Picture", [](const Image& i) { return i.GetPicture(); },
                [](Image& i, const PropertyValue& v) { i.SetPicture(v.ToPicture()); }),
            MakeProp<Image>(
                "Stretch", [](const Image& i) { return i.Stretch(); },
                [](Image& i, const PropertyValue& v) { i.SetStretch(v.ToBool()); }),
            MakeProp<Image>(
                "BorderStyle", [](const Image& i) { return i.BorderStyle(); },
                [](Image& i, const PropertyValue& v) { i.SetBorderStyle(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- CommandButton -------------------------------------------------------------------------------------

CommandButton::CommandButton(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new QPushButton(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 495 / TwipsPerPixel);
    // Stops Qt from making the button a dialog's default by itself; that role is given through
    // SetDefaultButton on the form.
    w->setAutoDefault(false);
    w->setFocusPolicy(Qt::StrongFocus);
    // Click is raised from Qt's clicked signal below, which covers the mouse too, so it must not
    // also come from the mouse handling.
    Impl().clickFromMouse = false;
    Impl().canFocus = true;
    AttachControl(*this, w, nullptr, "ThunderCommandButton");
    // The handler holds a plain this pointer, so it carries a weak reference to the control's
    // token as well. Once the token is gone, a late signal from the widget does nothing instead of
    // reaching a destroyed control.
    std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(w, &QPushButton::clicked, w, [this, alive] {
        if (!alive.expired()) RaiseClick();
    });
}

// A button that holds one of these roles gives it up while the object is still valid, since the
// form was handed its address.
CommandButton::~CommandButton() {
    if (default_) ParentForm().SetDefaultButton(this, false);
    if (cancel_) ParentForm().SetCancelButton(this, false);
}

void CommandButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    auto* w = static_cast<QPushButton*>(Impl().outer.data());
    // Qt's setText makes a shortcut out of an ampersand in the text, so the shortcut has to be
    // cleared after the text is set, and again at each change of caption.
    w->setText(ToQ(caption_));
    w->setShortcut(QKeySequence()); // access keys are the key handler's, after KeyDown
}

void CommandButton::SetDefault(bool on) {
    // The flag also tells the destructor whether there is a role to give up.
    default_ = on;
    ParentForm().SetDefaultButton(this, on);
}

void CommandButton::SetCancel(bool on) {
    cancel_ = on;
    ParentForm().SetCancelButton(this, on);
}

// Value works as a trigger rather than a state: setting True raises Click directly, without
// pressing the widget, setting False does nothing, and the property list reads it back as False.
void CommandButton::SetValue(bool value) {
    if (value) RaiseClick();
}

void CommandButton::SetStyle(int style) {
    style_ = style;
    // Whether the picture shows depends on the style, so it is applied again. The argument is a
    // copy of picture_, which makes it harmless for SetPicture to move it back into the same
    // member.
    SetPicture(picture_);
}

void CommandButton::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    auto* w = static_cast<QPushButton*>(Impl().outer.data());
    // Only style 1 shows the picture. With another style it is kept in picture_ but the icon is
    // cleared, and a later change to style 1 brings it out.
    if (style_ == 1 && !picture_.IsNothing()) {
        w->setIcon(QIcon(QPixmap::fromImage(detail::ToQImage(picture_))));
        w->setIconSize(QSize(picture_.Width(), picture_.Height()));
    } else {
        w->setIcon(QIcon());
    }
}

const PropertyList& CommandButton::Properties() const {
    // The entries that end in false are not copied to a loaded array element. A copied Default or
    // Cancel would make the new button claim the form's role from the one it was copied from.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<CommandButton>(
                "Caption", [](const CommandButton& b) { return b.Caption(); },
                [](CommandButton& b, const PropertyValue& v) { b.SetCaption(v.ToText()); }),
            MakeProp<CommandButton>(
                "Default", [](const CommandButton& b) { return b.Default(); },
                [](CommandButton& b, const PropertyValue& v) { b.SetDefault(v.ToBool()); }, false),
            MakeProp<CommandButton>(
                "Cancel", [](const CommandButton& b) { return b.Cancel(); },
                [](CommandButton& b, const PropertyValue& v) { b.SetCancel(v.ToBool()); }, false),
            MakeProp<CommandButton>(
                "Value", [](const CommandButton&) { return false; },
                [](CommandButton& b, const PropertyValue& v) { b.SetValue(v.ToBool()); }, false),
            MakeProp<CommandButton>(
                "Style", [](const CommandButton& b) { return b.Style(); },
                [](CommandButton& b, const PropertyValue& v) { b.SetStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<CommandButton>(
                "Picture", [](const CommandButton& b) { return b.GetPicture(); },
                [](CommandButton& b, const PropertyValue& v) { b.SetPicture(v.ToPicture()); }),
        });
    return list;
}

// ---- TextBox
// -----------------------------------------------------------------------------------------------

TextBox::TextBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    // The widget holds two editors, a line editor and a multi-line one, and multiLine_ says which
    // of them is in use. The methods below pick the editor by that flag or set both alike.
    auto* w = new detail::TextBoxWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 285 / TwipsPerPixel);
    Impl().clickFromMouse = true;
    Impl().canFocus = true;
    AttachControl(*this, w, w->line, "ThunderTextBox");
    // The line editor goes in as the client above, so the multi-line editor gets its input hooks
    // here. Its viewport needs them as well, because in a Qt scroll area the mouse events arrive
    // at the viewport.
    detail::InstallInput(*this, w->multi);
    detail::InstallInput(*this, w->multi->viewport());
    // The colours are written straight into the shared state, so ApplyLook must follow to put them
    // on the widget.
    Impl().back = vbWindowBackground;
    Impl().fore = vbWindowText;
    detail::ApplyLook(*this);
    std::weak_ptr<int> alive = Impl().alive;
    // Both editors share this handler, so Change is raised whichever is in use. Qt sends
    // textChanged for changes made by code as well as by typing, so setting Text to something new
    // raises it too.
    auto changed = [this, alive] {
        if (!alive.expired()) detail::Raise(OnChange);
    };
    QObject::connect(w->line, &QLineEdit::textChanged, w, changed);
    QObject::connect(w->multi, &QPlainTextEdit::textChanged, w, changed);
}

std::string TextBox::Text() const {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // The multi-line editor separates lines with a single newline, which goes out as a carriage
    // return and line feed: a, newline, b is 3 characters inside and 4 in the result.
    return detail::FromQ(multiLine_ ? w->multi->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n"))
                                    : w->line->text());
}

void TextBox::SetText(std::string text) {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    if (multiLine_) {
        const QString q = detail::CaptionText(text);
        // setPlainText resets the cursor and the undo history and signals a change even for equal
        // text, so equal text is left alone. The comparison uses the converted text, as that is
        // what the editor would hold.
        if (w->multi->toPlainText() != q) w->multi->setPlainText(q);
    } else {
        w->line->setText(ToQ(text));
    }
}

void TextBox::SetMaxLength(int length) {
    // A negative length is stored as 0, and 0 means no limit of its own, for which the editor gets
    // 32767, Qt's default maximum. So -5 is stored as 0 and sets 32767, while 10 sets 10.
    maxLength_ = std::max(length, 0);
    static_cast<detail::TextBoxWidget*>(Impl().outer.data())
        ->line->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TextBox::SetPasswordChar(std::string c) {
    // Only the first byte is kept. An empty string turns masking off again and also removes the
    // style sheet that chose the mask character.
    passwordChar_ = c.substr(0, 1);
    auto* line = static_cast<detail::TextBoxWidget*>(Impl().outer.data())->line;
    if (passwordChar_.empty()) {
        line->setEchoMode(QLineEdit::Normal);
        line->setStyleSheet(QString());
    } else {
        line->setEchoMode(QLineEdit::Password);
        // Qt takes the mask character from the style sheet as a decimal Unicode number, so an
        // asterisk becomes 42.
        const int code = ToQ(passwordChar_).at(0).unicode();
        line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(code));
    }
}

int TextBox::SelStart() const {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    if (multiLine_) return w->multi->textCursor().selectionStart();
    // Qt reports -1 as the selection start when nothing is selected, so the cursor position stands
    // in for it. The multi-line cursor needs no such case: without a selection its start is its
    // position.
    return w->line->hasSelectedText() ? w->line->selectionStart() : w->line->cursorPosition();
}

void TextBox::SetSelStart(int start) {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    if (multiLine_) {
        QTextCursor c = w->multi->textCursor();
        // Positions outside the text are pulled to its ends: in a text of 5 characters, 9 becomes
        // 5 and -1 becomes 0. Moving the cursor this way drops the selection, so SelStart has to
        // be set before SelLength.
        c.setPosition(std::clamp(start, 0, static_cast<int>(w->multi->toPlainText().size())));
        w->multi->setTextCursor(c);
    } else {
        w->line->setCursorPosition(std::clamp(start, 0, static_cast<int>(w->line->text().size())));
    }
}

int TextBox::SelLength() const {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    if (multiLine_) {
        const QTextCursor c = w->multi->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return static_cast<int>(w->line->selectedText().size());
}

void TextBox::SetSelLength(int length) {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // Read before the cursor moves, as the moves below change what SelStart returns.
    const int start = SelStart();
    if (multiLine_) {
        QTextCursor c = w->multi->textCursor();
        // The first move sets both anchor and position to the start; the second keeps the anchor
        // and so spans the selection. With 10 characters, start 4 and length 20, the end is the
        // smaller of 24 and 10, and 6 characters are selected. A negative length selects nothing.
        c.setPosition(start);
        c.setPosition(std::min(start + std::max(length, 0), static_cast<int>(w->multi->toPlainText().size())),
                      QTextCursor::KeepAnchor);
        w->multi->setTextCursor(c);
    } else {
        w->line->setSelection(start, std::max(length, 0));
    }
}

std::string TextBox::SelText() const {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    return detail::FromQ(multiLine_ ? w->multi->textCursor().selectedText() : w->line->selectedText());
}

// In both editors the text replaces the selection, or goes in at the cursor when nothing is
// selected. The multi-line cursor is a copy, but inserting through it edits the document itself.
void TextBox::SetSelText(std::string text) {
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    if (multiLine_)
        w->multi->textCursor().insertText(detail::CaptionText(text));
    else
        w->line->insert(ToQ(text));
}

void TextBox::SetLocked(bool on) {
    locked_ = on;
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // Both editors are set, so a later change of MultiLine keeps the lock. Qt's read-only state
    // stops the user's edits only; text set by code still goes in.
    w->line->setReadOnly(on);
    w->multi->setReadOnly(on);
}

void TextBox::SetMultiLine(bool on) {
    if (on == multiLine_) return;
    // Text and SetText choose the editor by multiLine_, so the text is read before the flag
    // changes and written back after it. The client has to follow as well, or it would go on
    // naming the editor no longer in use.
    const std::string text = Text();
    multiLine_ = on;
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    w->SetMultiLine(on);
    Impl().client = on ? static_cast<QWidget*>(w->multi) : static_cast<QWidget*>(w->line);
    SetText(text);
}

void TextBox::SetAlignment(int alignment) {
    alignment_ = alignment;
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // AlignmentFlags gives only the horizontal half, so the vertical centring is added here.
    w->line->setAlignment(static_cast<Qt::Alignment>(AlignmentFlags(alignment)) | Qt::AlignVCenter);
}

void TextBox::SetBorderStyle(int style) {
    borderStyle_ = style;
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    w->line->setFrame(style != 0);
    w->multi->setFrameShape(style != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TextBox::SetScrollBars(int bars) {
    // Checked before anything is stored, so a refused value leaves the old setting in force.
    if (bars < vbSBNone || bars > vbBoth) vb::Raise(380, "Invalid property value");
    scrollBars_ = bars;
    // A bar that is there stays there, greyed while the text fits.
    auto* multi = static_cast<detail::TextBoxWidget*>(Impl().outer.data())->multi;
    const bool horizontal = bars == vbHorizontal || bars == vbBoth;
    const bool vertical = bars == vbVertical || bars == vbBoth;
    multi->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    multi->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal bar goes with unwrapped lines. Without one, lines wrap at the editor's width,
    // so no text lies out of reach to the side.
    multi->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextBox::SetBackColor(Color colour) {
    Control::SetBackColor(colour);
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // Both editors get the colour, so switching MultiLine keeps it. Base is the palette role Qt
    // paints behind the text of an edit field, and the palette is changed in a copy, which must be
    // set back to take effect.
    for (QWidget* e : {static_cast<QWidget*>(w->line), static_cast<QWidget*>(w->multi)}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, detail::ToQColor(colour));
        e->setPalette(p);
    }
}

void TextBox::SetForeColor(Color colour) {
    Control::SetForeColor(colour);
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    // Works as in SetBackColor, but with the Text role, which colours the characters.
    for (QWidget* e : {static_cast<QWidget*>(w->line), static_cast<QWidget*>(w->multi)}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, detail::ToQColor(colour));
        e->setPalette(p);
    }
}

// Enters one character as if typed, at the cursor of the editor in use. Locked is checked here
// because the edits below are made by code, which Qt's read-only state does not stop.
void TextBox::TypeCharacter(char c) {
    if (locked_) return;
    auto* w = static_cast<detail::TextBoxWidget*>(Impl().outer.data());
    const QString q = ToQ(std::string(1, c));
    // Character 8 is backspace. It removes the selection if there is one, otherwise the character
    // before the cursor.
    if (c == 8) {
        if (multiLine_)
            w->multi->textCursor().deletePreviousChar();
        else
            w->line->backspace();
        return;
    }
    // Other control codes are dropped, except the carriage return. The cast matters where char is
    // signed: byte 233 would read as -23 there and be dropped as a control code.
    if (static_cast<unsigned char>(c) < 32 && c != '\r') return;
    // A carriage return starts a new line in the multi-line editor and is ignored in the line
    // editor.
    if (multiLine_)
        w->multi->textCursor().insertText(c == '\r' ? QStringLiteral("\n") : q);
    else if (c != '\r')
        w->line->insert(q);
}

const PropertyList& TextBox::Properties() const {
    // The selection properties end in false and stay out of the copy for a loaded array element;
    // setting SelText there would insert text into the new box.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<TextBox>(
                "Text", [](const TextBox& t) { return t.Text(); },
                [](TextBox& t, const PropertyValue& v) { t.SetText(v.ToText()); }),
            MakeProp<TextBox>(
                "MaxLength", [](const TextBox& t) { return t.MaxLength(); },
                [](TextBox& t, const PropertyValue& v) { t.SetMaxLength(static_cast<int>(v.ToLong())); }),
            MakeProp<TextBox>(
                "PasswordChar", [](const TextBox& t) { return t.PasswordChar(); },
                [](TextBox& t, const PropertyValue& v) { t.SetPasswordChar(v.ToText()); }),
            MakeProp<TextBox>(
                "SelStart", [](const TextBox& t) { return t.SelStart(); },
                [](TextBox& t, const PropertyValue& v) { t.SetSelStart(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<TextBox>(
                "SelLength", [](const TextBox& t) { return t.SelLength(); },
                [](TextBox& t, const PropertyValue& v) { t.SetSelLength(static_cast<int>(v.ToLong())); },
                false),
            MakeProp<TextBox>(
                "SelText", [](const TextBox& t) { return t.SelText(); },
                [](TextBox& t, const PropertyValue& v) { t.SetSelText(v.ToText()); }, false),
            MakeProp<TextBox>(
                "Locked", [](const TextBox& t) { return t.Locked(); },
                [](TextBox& t, const PropertyValue& v) { t.SetLocked(v.ToBool()); }),
            MakeProp<TextBox>(
                "MultiLine", [](const TextBox& t) { return t.MultiLine(); },
                [](TextBox& t, const PropertyValue& v) { t.SetMultiLine(v.ToBool()); }),
            MakeProp<TextBox>(
                "Alignment", [](const TextBox& t) { return t.Alignment(); },
                [](TextBox& t, const PropertyValue& v) { t.SetAlignment(static_cast<int>(v.ToLong())); }),
            MakeProp<TextBox>(
                "BorderStyle", [](const TextBox& t) { return t.BorderStyle(); },
                [](TextBox& t, const PropertyValue& v) { t.SetBorderStyle(static_cast<int>(v.ToLong())); }),
            MakeProp<TextBox>(
                "ScrollBars", [](const TextBox& t) { return t.ScrollBars(); },
                [](TextBox& t, const PropertyValue& v) { t.SetScrollBars(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- CheckBox
// --------------------------------------------------------------------------------------------------

CheckBox::CheckBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new detail::CheckWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 255 / TwipsPerPixel);
    Impl().clickFromMouse = false;
    Impl().canFocus = true;
    AttachControl(*this, w, nullptr, "ThunderCheckBox");
    std::weak_ptr<int> alive = Impl().alive;
    // Qt sends this for the user's clicks and for SetValue alike, so the value is recorded here
    // for both. It is stored before Click is raised, so that a handler reads the new state.
    QObject::connect(w, &QCheckBox::stateChanged, w, [this, alive](int state) {
        if (alive.expired()) return;
        value_ = state == Qt::Checked ? vbChecked : state == Qt::PartiallyChecked ? vbGrayed : vbUnchecked;
        RaiseClick();
    });
}

void CheckBox::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    auto* w = static_cast<QCheckBox*>(Impl().outer.data());
    // The text comes first, since setting it creates the shortcut that the next line clears.
    w->setText(ToQ(caption_));
    w->setShortcut(QKeySequence());
}

void CheckBox::SetValue(int value) {
    // The three states are consecutive, so a range check is enough. It runs before the widget is
    // touched, so a refused value changes nothing.
    if (value < vbUnchecked || value > vbGrayed) vb::Raise(380, "Invalid property value");
    auto* w = static_cast<QCheckBox*>(Impl().outer.data());
    // The toolkit signals only a change; the signal raises Click, as the language does.
    w->setCheckState(value == vbChecked  ? Qt::Checked
                     : value == vbGrayed ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
}

const PropertyList& CheckBox::Properties() const {
    // Copying Value to a loaded array element can raise Click, but Load installs the handlers only
    // after the copy, so handlers set through the array do not hear it.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<CheckBox>(
                "Caption", [](const CheckBox& c) { return c.Caption(); },
                [](CheckBox& c, const PropertyValue& v) { c.SetCaption(v.ToText()); }),
            MakeProp<CheckBox>(
                "Value", [](const CheckBox& c) { return c.Value(); },
                [](CheckBox& c, const PropertyValue& v) { c.SetValue(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- Frame
// -----------------------------------------------------------------------------------------------------

Frame::Frame(Container& container, std::string name, int index) : Control(container, std::move(name), index) {
    auto* w = new QGroupBox(detail::ChildArea(container));
    w->resize(2055 / TwipsPerPixel, 1455 / TwipsPerPixel);
    AttachControl(*this, w, nullptr, "ThunderFrame");
}

void Frame::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    static_cast<QGroupBox*>(Impl().outer.data())->setTitle(ToQ(caption_));
}

void Frame::SetBorderStyle(int style) {
    borderStyle_ = style;
    // Style 0 maps to Qt's flat look, and any other number gives the full frame.
    static_cast<QGroupBox*>(Impl().outer.data())->setFlat(style == 0);
}

const PropertyList& Frame::Properties() const {
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<Frame>(
                "Caption", [](const Frame& f) { return f.Caption(); },
                [](Frame& f, const PropertyValue& v) { f.SetCaption(v.ToText()); }),
            MakeProp<Frame>(
                "BorderStyle", [](const Frame& f) { return f.BorderStyle(); },
                [](Frame& f, const PropertyValue& v) { f.SetBorderStyle(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

// ---- PictureBox
// ------------------------------------------------------------------------------------------------

PictureBox::PictureBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index) {
    auto* w = new detail::PictureBoxWidget(detail::ChildArea(container));
    w->resize(1215 / TwipsPerPixel, 1215 / TwipsPerPixel);
    // Lets Qt focus the box by a mouse click; the Tab key is not part of this policy.
    w->setFocusPolicy(Qt::ClickFocus);
    Impl().canFocus = true;
    AttachControl(*this, w, nullptr, "ThunderPictureBox");
    w->ClearSurface();
    std::weak_ptr<int> alive = Impl().alive;
    // Set after the first sizing and showing, so neither calls back while the control is being
    // built.
    w->onResize = [this, alive] {
        if (alive.expired()) return;
        // A box aligned to an edge takes room from the form's layout, so a change of its size
        // means laying out the form again. This happens even before the form is loaded, while the
        // Resize event waits until it is.
        if (align_ != vbAlignNone) ParentForm().Relayout();
        if (ParentForm().Loaded()) detail::Raise(OnResize);
    };
    w->onPaint = [this, alive] {
        if (!alive.expired()) detail::RaisePaint(*this, OnPaint);
    };
}

void PictureBox::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    auto* w = static_cast<detail::PictureBoxWidget*>(Impl().outer.data());
    w->background = detail::ToQImage(picture_);
    // With AutoSize the box takes the picture's pixel size. Clearing the picture keeps the present
    // size, as there is nothing to measure.
    if (autoSize_ && !picture_.IsNothing()) w->resize(picture_.Width(), picture_.Height());
    Cls();
    // Raised last, so a handler finds the new picture stored and the box already resized.
    detail::Raise(OnChange);
}

// Returns the drawing surface as it stands, not the picture that was assigned. The source record
// marks it as drawn and carries the control's name.
Picture PictureBox::GetImage() const {
    auto* w = static_cast<detail::PictureBoxWidget*>(Impl().outer.data());
    PictureSource src;
    src.kind = PictureSource::Kind::Drawn;
    src.name = Name();
    return detail::FromQImage(w->Surface(), src);
}

void PictureBox::Cls() {
    auto* w = static_cast<detail::PictureBoxWidget*>(Impl().outer.data());
    w->Repaint();
}

void PictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    // Fits at once when turned on with a picture present; turning it off keeps the size.
    if (on && !picture_.IsNothing()) Impl().outer->resize(picture_.Width(), picture_.Height());
}

void PictureBox::SetAlign(int align) {
    align_ = align;
    // Runs for vbAlignNone too, because a box that leaves its edge frees room for the others.
    ParentForm().Relayout();
}

void PictureBox::SetBorderStyle(int style) {
    borderStyle_ = style;
    static_cast<detail::PictureBoxWidget*>(Impl().outer.data())->border = style != 0;
    Impl().outer->update();
}

void PictureBox::SetVisible(bool visible) {
    Control::SetVisible(visible);
    // Hiding or showing an aligned box changes how much room the form has left. An unaligned one
    // takes no part in that.
    if (align_ != vbAlignNone) ParentForm().Relayout();
}

void PictureBox::SetBackColor(Color colour) {
    Control::SetBackColor(colour);
    // Follows the base setter, so the surface is redrawn when the new colour is already stored.
    Cls();
}

void PictureBox::PaintPicture(const Picture& picture, float x, float y, std::optional<float> width,
                              std::optional<float> height) {
    if (picture.IsNothing()) vb::Raise(vb::ErrInvalidCall);
    auto* w = static_cast<detail::PictureBoxWidget*>(Impl().outer.data());
    const float upp = UnitsPerPixel();
    // Position and size come in the box's scale units and are turned into pixels; a missing width
    // or height falls back to the picture's own pixels, which need no conversion. At 15 units per
    // pixel, x of 300 lands on pixel 20 and a width of 600 covers 40.
    const QRect target(detail::ToPixels(x, upp), detail::ToPixels(y, upp),
                       width ? detail::ToPixels(*width, upp) : picture.Width(),
                       height ? detail::ToPixels(*height, upp) : picture.Height());
    // Draws into the surface rather than on the screen, so the painter is ended before the update
    // asks for the surface to be shown.
    QPainter p(&w->Surface());
    p.drawImage(target, detail::ToQImage(picture));
    p.end();
    w->update();
}

float PictureBox::TextWidth(const std::string& text) const {
    // The text is measured in pixels and scaled up to the box's units: 40 pixels at 15 units per
    // pixel give 600.
    return static_cast<float>(MeasureText(GetFont(), text).width) * UnitsPerPixel();
}

float PictureBox::TextHeight(const std::string& text) const {
    return static_cast<float>(MeasureText(GetFont(), text).height) * UnitsPerPixel();
}

HDC PictureBox::hDC() {
    return detail::HandOutDeviceContext(hWnd());
}

const PropertyList& PictureBox::Properties() const {
    // Image, ScaleWidth and ScaleHeight have no setter, which makes them read-only; the copy for
    // array elements passes over them.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<PictureBox>(
                "Picture", [](const PictureBox& p) { return p.GetPicture(); },
                [](PictureBox& p, const PropertyValue& v) { p.SetPicture(v.ToPicture()); }),
            MakeProp<PictureBox>(
                "Image", [](const PictureBox& p) { return p.GetImage(); }, nullptr, false),
            MakeProp<PictureBox>(
                "AutoSize", [](const PictureBox& p) { return p.AutoSize(); },
                [](PictureBox& p, const PropertyValue& v) { p.SetAutoSize(v.ToBool()); }),
            MakeProp<PictureBox>(
                "AutoRedraw", [](const PictureBox& p) { return p.AutoRedraw(); },
                [](PictureBox& p, const PropertyValue& v) { p.SetAutoRedraw(v.ToBool()); }),
            MakeProp<PictureBox>(
                "Align", [](const PictureBox& p) { return p.Align(); },
                [](PictureBox& p, const PropertyValue& v) { p.SetAlign(static_cast<int>(v.ToLong())); }),
            MakeProp<PictureBox>(
                "BorderStyle", [](const PictureBox& p) { return p.BorderStyle(); },
                [](PictureBox& p, const PropertyValue& v) {
                    p.SetBorderStyle(static_cast<int>(v.ToLong()));
                }),
            MakeProp<PictureBox>(
                "ScaleMode", [](const PictureBox& p) { return p.ScaleMode(); },
                [](PictureBox& p, const PropertyValue& v) { p.SetScaleMode(static_cast<int>(v.ToLong())); }),
            MakeProp<PictureBox>(
                "ScaleWidth", [](const PictureBox& p) { return p.ScaleWidth(); }, nullptr, false),
            MakeProp<PictureBox>(
                "ScaleHeight", [](const PictureBox& p) { return p.ScaleHeight(); }, nullptr, false),
        });
    return list;
}

// ---- Timer
// ----------------------------------------------------------------------------------------------------

Timer::Timer(Container& container, std::string name, int index) : Control(container, std::move(name), index) {
    // A timer shows nothing, but it still gets an empty widget so that it has a window and a place
    // in its container like the other controls.
    auto* w = new QWidget(detail::ChildArea(container));
    w->resize(0, 0);
    // Attached directly, because AttachControl would show the widget.
    detail::AttachWindow(*this, w, nullptr, "ThunderTimer", WS_CHILD, container.AsVisual().hWnd());
    w->hide();
    // The widget is the parent, so Qt deletes the timer along with it. Running and Update find the
    // timer by the name set next, so the name must be the same in all three places.
    auto* timer = new QTimer(w);
    timer->setObjectName(QStringLiteral("vxTimer"));
    std::weak_ptr<int> alive = Impl().alive;
    QObject::connect(timer, &QTimer::timeout, w, [this, alive] {
        // A tick that comes while timers are held is dropped, not saved up. The Qt timer keeps
        // running, so the next tick comes at its usual time.
        if (!alive.expired() && !input::TimersHeld()) detail::Raise(OnTimer);
    });
}

Timer::~Timer() = default;

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Update();
}

void Timer::SetInterval(int ms) {
    // The range is checked before the value is stored. 0 is allowed and stops the timer, whatever
    // Enabled says.
    if (ms < 0 || ms > 65535) vb::Raise(380, "Invalid property value");
    interval_ = ms;
    Update();
}

// Tells whether the timer is really ticking, which can be false while Enabled is True: the
// interval may be 0 or the form not yet loaded. It is also false when the widget is gone.
bool Timer::Running() const {
    auto* timer = Impl().outer ? Impl().outer->findChild<QTimer*>(QStringLiteral("vxTimer")) : nullptr;
    return timer && timer->isActive();
}

void Timer::Update() {
    auto* timer = Impl().outer ? Impl().outer->findChild<QTimer*>(QStringLiteral("vxTimer")) : nullptr;
    if (!timer) return;
    // All three conditions must hold. With Enabled True and an interval of 500 on a form not yet
    // loaded, the values are only stored and the timer stays stopped, so Update has to run again
    // once the form is loaded.
    if (enabled_ && interval_ > 0 && ParentForm().Loaded())
        timer->start(interval_); // starting again restarts the count, as setting Interval or Enabled does
    else
        timer->stop();
}

const PropertyList& Timer::Properties() const {
    // Enabled and Interval can be copied in either order, as both setters end in Update, which
    // looks at the two stored values together.
    static const PropertyList list(
        Control::Properties(),
        {
            MakeProp<Timer>(
                "Enabled", [](const Timer& t) { return t.Enabled(); },
                [](Timer& t, const PropertyValue& v) { t.SetEnabled(v.ToBool()); }),
            MakeProp<Timer>(
                "Interval", [](const Timer& t) { return t.Interval(); },
                [](Timer& t, const PropertyValue& v) { t.SetInterval(static_cast<int>(v.ToLong())); }),
        });
    return list;
}

} // namespace forms
