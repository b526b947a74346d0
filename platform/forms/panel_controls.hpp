// The outside controls of the screens, as the layer's own: the command panel (SSPanel: a
// picture button with caption, a progress fill and MouseEnter/MouseExit), the check box with
// a picture (SSCheck, Click with its value), the animated picture (VexmorAnim), and the
// list-text and scroll-bar controls (RTVListText, RTVScrollbar).
#pragma once

#include "platform/forms/list_controls.hpp"
#include "platform/forms/visual.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace forms {

class SSPanel : public Control {
  public:
    SSPanel(Container& container, std::string name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const Picture& GetPicture() const { return picture_; }
    // Shown from the top-left corner under the caption.
    void SetPicture(Picture picture);
    // 0-8: left, right or centre (in threes) by top, middle, bottom; 7 centre-middle.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // 0 none, 1 left to right, 2 right to left, 3 top to bottom, 4 bottom to top.
    int FloodType() const { return floodType_; }
    void SetFloodType(int type);
    // 0..100; values outside are clamped.
    int FloodPercent() const { return floodPercent_; }
    void SetFloodPercent(int percent);
    Color FloodColor() const { return floodColor_; }
    void SetFloodColor(Color colour);
    bool FloodShowPct() const { return floodShowPct_; }
    void SetFloodShowPct(bool on);
    // 0 none, 1 inset, 2 raised.
    int BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(int bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    const PropertyList& Properties() const override;

  private:
    void Sync();
    std::string caption_;
    Picture picture_;
    int alignment_ = 7;
    int floodType_ = 0;
    int floodPercent_ = 0;
    Color floodColor_ = Rgb(0, 0, 255);
    bool floodShowPct_ = false;
    int bevelOuter_ = 2;
    int bevelWidth_ = 1;
};

class SSCheck : public Control {
  public:
    SSCheck(Container& container, std::string name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture);
    bool Value() const { return value_; }
    // A different value raises Click (and ClickValue with -1 or 0).
    void SetValue(bool value);
    // A click toggles the value.
    void RaiseClick() override;
    const PropertyList& Properties() const override;

    std::function<void(int value)> OnClickValue;

  private:
    void Sync();
    std::string caption_;
    Picture picture_;
    bool value_ = false;
};

// An animated picture: its frames play while Animating is not 0 (1 plays once and stops on
// the last frame, 2 repeats; 0 stops and shows the first). Properties by dispatch number:
// 4 is Animating; 5, 6 and 12 keep the values the screens give them.
class VexmorAnim : public Control {
  public:
    VexmorAnim(Container& container, std::string name, int index = -1);
    void SetFrames(std::vector<Picture> frames);
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    int CurrentFrame() const { return frame_; }
    int FrameInterval() const { return interval_; }
    void SetFrameInterval(int ms);
    int Animating() const { return animating_; }
    void SetAnimating(int state);
    // Late-bound properties by dispatch number; an unknown number raises 438.
    PropertyValue DispatchProperty(int id) const;
    void SetDispatchProperty(int id, const PropertyValue& value);
    // The next frame, as the animation timer gives it (tests step with it).
    void Step();
    const PropertyList& Properties() const override;

  private:
    void ShowFrame();
    std::vector<Picture> frames_;
    int frame_ = 0;
    int interval_ = 100;
    int animating_ = 0;
    std::map<int, PropertyValue> dispatch_;
};

// A list of lines with item data (style 0) or a read-only text (style 1).
class RTVListText : public ListBox {
  public:
    RTVListText(Container& container, std::string name, int index = -1);
    int Style() const { return style_; }
    void SetStyle(int style);
    // Adds a line at `index` (-1: the end); `scrollToBottom` shows the last line.
    void AddItem(const std::string& text, int index = -1, bool scrollToBottom = false);
    // Style 1: the whole text; style 0: the selected line's.
    std::string Text() const;
    void SetText(std::string text);
    const PropertyList& Properties() const override;

  private:
    int style_ = 0;
    std::string text_;
};

// A scroll bar whose assigned Value is clamped to [MinValue, MaxValue] and raises Change on
// every assignment, also when the value stays.
class RTVScrollbar : public Control {
  public:
    RTVScrollbar(Container& container, std::string name, int index = -1);
    int MinValue() const { return min_; }
    void SetMinValue(int v);
    int MaxValue() const { return max_; }
    void SetMaxValue(int v);
    int Value() const { return value_; }
    void SetValue(int v);
    int SmallChange() const { return small_; }
    void SetSmallChange(int v);
    int LargeChange() const { return large_; }
    void SetLargeChange(int v);
    // 0 horizontal, 1 vertical.
    int Orientation() const { return orientation_; }
    void SetOrientation(int o);
    const PropertyList& Properties() const override;

    std::function<void()> OnChange;

  private:
    void Sync();
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    int small_ = 1;
    int large_ = 10;
    int orientation_ = 1;
    bool quiet_ = false;
};

} // namespace forms
