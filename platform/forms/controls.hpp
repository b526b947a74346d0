// The basic controls: Label, Image, CommandButton, TextBox, CheckBox, Frame, PictureBox and
// Timer, with the properties, methods and events the screens use. Every control is made as
// `Kind name{container, "name"}` (or through a ControlArray) and shows at once with its form.
#pragma once

#include "platform/forms/visual.hpp"

#include <functional>
#include <optional>
#include <string>

namespace forms {

class Label : public Control {
  public:
    Label(Container& container, std::string name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // 0 transparent, 1 opaque.
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    const PropertyList& Properties() const override;

  private:
    void Fit();
    std::string caption_;
    int alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int backStyle_ = 1;
    int borderStyle_ = 0;
};

class Image : public Control {
  public:
    Image(Container& container, std::string name, int index = -1);
    const Picture& GetPicture() const { return picture_; }
    // Without Stretch the control takes the picture's size.
    void SetPicture(Picture picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    const PropertyList& Properties() const override;

  private:
    Picture picture_;
    bool stretch_ = false;
    int borderStyle_ = 0;
};

class CommandButton : public Control {
  public:
    CommandButton(Container& container, std::string name, int index = -1);
    ~CommandButton() override;
    // "&" marks the access key (Alt+key clicks the button); "&&" is a literal ampersand.
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Enter on the form clicks the default button, Escape the cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on);
    // Setting Value to True clicks the button.
    void SetValue(bool value);
    // 1: graphical, showing Picture.
    int Style() const { return style_; }
    void SetStyle(int style);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture);
    const PropertyList& Properties() const override;

  private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
    int style_ = 0;
    Picture picture_;
};

class TextBox : public Control {
  public:
    TextBox(Container& container, std::string name, int index = -1);
    std::string Text() const;
    void SetText(std::string text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // A character shown for each typed one ("" shows the text).
    const std::string& PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::string c);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    void SetSelText(std::string text);
    bool Locked() const { return locked_; }
    void SetLocked(bool on);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on);
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // vbSBNone, vbHorizontal, vbVertical or vbBoth; only a multi-line box shows them. A box
    // without a horizontal bar wraps its lines at its width. Until set: kScrollBarsAsNeeded.
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int bars);
    void SetBackColor(Color colour) override;
    void SetForeColor(Color colour) override;
    const PropertyList& Properties() const override;

    std::function<void()> OnChange;

    // Types one character at the caret as the keyboard does (the layer's KeyPress path).
    void TypeCharacter(char c);

  private:
    int maxLength_ = 0;
    std::string passwordChar_;
    bool locked_ = false;
    bool multiLine_ = false;
    int alignment_ = vbLeftJustify;
    int borderStyle_ = 1;
    int scrollBars_ = kScrollBarsAsNeeded;
};

class CheckBox : public Control {
  public:
    CheckBox(Container& container, std::string name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // 0 unchecked, 1 checked, 2 grayed. Setting a different value raises Click.
    int Value() const { return value_; }
    void SetValue(int value);
    const PropertyList& Properties() const override;

  private:
    std::string caption_;
    int value_ = vbUnchecked;
};

class Frame : public Control, public Container {
  public:
    Frame(Container& container, std::string name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    Visual& AsVisual() override { return *this; }
    const PropertyList& Properties() const override;

  private:
    std::string caption_;
    int borderStyle_ = 1;
};

// A picture box: a container with a background picture (Picture) under its drawing (Image,
// the 32-bit backing image that GDI draws into and the screen shows).
class PictureBox : public Control, public Container {
  public:
    PictureBox(Container& container, std::string name, int index = -1);
    const Picture& GetPicture() const { return picture_; }
    // Shows the picture from the top-left corner; the drawing restarts from it.
    void SetPicture(Picture picture);
    // The drawing as a picture (what the box shows).
    Picture GetImage() const;
    void Cls();
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    int Align() const override { return align_; }
    void SetAlign(int align);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // Draws a picture at (x, y) in scale units, stretched to width x height when given.
    void PaintPicture(const Picture& picture, float x, float y, std::optional<float> width = {},
                      std::optional<float> height = {});
    float TextWidth(const std::string& text) const;
    float TextHeight(const std::string& text) const;
    // A GDI device context drawing into the box. It stays valid until hDC is read again or
    // the event loop turns; the box shows what was drawn then.
    HDC hDC();

    void SetVisible(bool visible) override;
    void SetBackColor(Color colour) override;
    Visual& AsVisual() override { return *this; }
    float EventUnitsPerPixel() const override { return UnitsPerPixel(); }
    const PropertyList& Properties() const override;

    std::function<void()> OnResize;
    std::function<void()> OnPaint;
    std::function<void()> OnChange;

  private:
    Picture picture_;
    bool autoSize_ = false;
    bool autoRedraw_ = false;
    int align_ = vbAlignNone;
    int borderStyle_ = 1;
};

class Timer : public Control {
  public:
    Timer(Container& container, std::string name, int index = -1);
    ~Timer() override;
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override;
    // Milliseconds; 0 stops the timer.
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    // Runs while enabled, with an interval, and while its form is loaded.
    bool Running() const;
    void SetVisible(bool) override {}
    bool Visible() const override { return false; }
    const PropertyList& Properties() const override;
    // Re-evaluates whether the timer runs (its form loaded or unloaded).
    void Update();

    std::function<void()> OnTimer;

  private:
    bool enabled_ = true;
    int interval_ = 0;
};

} // namespace forms
