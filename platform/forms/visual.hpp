// What forms and controls share: a window with a handle in the window table, a place in its
// container's scale (twips unless the container says otherwise), visibility, colours, font,
// mouse pointer, the input events with the language's arguments, and properties by name.
// Events are std::function members named On<Event>; a control-array element's events reach
// the array's handlers with the element's Index first (control_array.hpp).
#pragma once

#include "platform/forms/property.hpp"
#include "platform/forms/types.hpp"
#include "platform/winapi/win_types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

namespace detail {
struct VisualImpl;
}
class ControlArrayBase;

class Visual {
  public:
    virtual ~Visual();
    Visual(const Visual&) = delete;
    Visual& operator=(const Visual&) = delete;

    const std::string& Name() const;
    HWND hWnd() const;

    // Place and size: a control's in its container's scale units, a form's in twips on the
    // screen (outer size, frame included) or in its parent window for a child form.
    virtual float Left() const;
    virtual float Top() const;
    virtual float Width() const;
    virtual float Height() const;
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v);
    void SetHeight(float v);
    void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {});

    virtual bool Visible() const;
    virtual void SetVisible(bool visible);
    virtual bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    const std::string& Tag() const;
    void SetTag(std::string tag);
    const std::string& ToolTipText() const;
    void SetToolTipText(std::string text);
    Color BackColor() const;
    virtual void SetBackColor(Color colour);
    Color ForeColor() const;
    virtual void SetForeColor(Color colour);
    const forms::Font& GetFont() const;
    virtual void SetFont(const forms::Font& font);
    std::string FontName() const { return GetFont().Name; }
    float FontSize() const { return GetFont().Size; }
    bool FontBold() const { return GetFont().Bold; }
    void SetFontName(std::string name);
    void SetFontSize(float size);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    void SetFontUnderline(bool underline);
    int MousePointer() const;
    void SetMousePointer(int pointer);
    const Picture& MouseIcon() const;
    void SetMouseIcon(Picture icon);

    // Repaints now.
    virtual void Refresh();
    virtual void SetFocus();
    // 0 brings to the front, 1 sends to the back.
    virtual void ZOrder(int position = 0);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnGotFocus;
    std::function<void()> OnLostFocus;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseExit;
    std::function<void(int button, int shift, float x, float y)> OnMouseDown;
    std::function<void(int button, int shift, float x, float y)> OnMouseUp;
    std::function<void(int button, int shift, float x, float y)> OnMouseMove;
    // The mouse wheel turned over this object or a control inside it that does not scroll
    // itself: `notches` up (positive) or down (negative).
    std::function<void(int notches, int shift)> OnMouseWheel;
    // Setting keyCode to 0 swallows the key: the control neither sees it nor acts on it.
    std::function<void(int& keyCode, int shift)> OnKeyDown;
    std::function<void(int& keyCode, int shift)> OnKeyUp;
    // Setting keyAscii to 0 swallows the character; another value types that one instead.
    std::function<void(int& keyAscii)> OnKeyPress;
    std::function<void(Control& source, float x, float y)> OnDragDrop;
    std::function<void(Control& source, float x, float y, int state)> OnDragOver;

    // Properties by name (case-insensitive). Unknown names raise "Object doesn't support this
    // property or method" (438); setting a read-only one raises "Can't assign to read-only
    // property" (383).
    virtual const PropertyList& Properties() const;
    PropertyValue Property(std::string_view name) const;
    void SetProperty(std::string_view name, const PropertyValue& value);

    // The form this belongs to (itself for a form).
    virtual Form& ParentForm() = 0;
    virtual bool IsForm() const { return false; }
    // Mouse and drag co-ordinates of this object are in these units per pixel.
    virtual float EventUnitsPerPixel() const;

    detail::VisualImpl& Impl() const { return *impl_; }

  protected:
    explicit Visual(std::string name);
    // Pixels of the outer rectangle in the parent's client area, and back.
    void SetGeometryUnits(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                          std::optional<float> height);
    virtual float GeometryUnitsPerPixel() const;

    std::unique_ptr<detail::VisualImpl> impl_;
};

// Forms, picture boxes and frames hold controls. Their scale mode sets the units of their
// controls' places and of their own mouse co-ordinates.
class Container {
  public:
    virtual ~Container() = default;
    virtual Visual& AsVisual() = 0;
    const Visual& AsVisual() const { return const_cast<Container*>(this)->AsVisual(); }

    int ScaleMode() const { return scaleMode_; }
    virtual void SetScaleMode(int mode);
    // Client size in scale units.
    float ScaleWidth() const;
    float ScaleHeight() const;
    float UnitsPerPixel() const;
    // Converts between twips, points and pixels (the scale-mode constants).
    static float ScaleValue(float value, int fromMode, int toMode);
    // Controls whose container this is, in creation order.
    std::vector<Control*> Controls() const;

  protected:
    int scaleMode_ = vbTwips;
};

class Control : public Visual {
  public:
    ~Control() override;

    // The element's number in its control array; -1 outside an array.
    int Index() const { return index_; }
    ControlArrayBase* Array() const { return array_; }
    Form& ParentForm() override;
    Form& Parent() { return ParentForm(); }
    Container& GetContainer() const { return *container_; }
    // Moves the control into another container (its place is then in that container's units).
    void SetContainer(Container& container);

    // Manual drag and drop: vbBeginDrag starts dragging this control, vbEndDrag drops it
    // where the mouse is, vbCancel ends the drag without a drop.
    void Drag(int action = vbBeginDrag);
    int DragMode() const { return dragMode_; }
    void SetDragMode(int mode) { dragMode_ = mode; }
    const Picture& DragIcon() const { return dragIcon_; }
    void SetDragIcon(Picture icon) { dragIcon_ = std::move(icon); }

    float EventUnitsPerPixel() const override;
    const PropertyList& Properties() const override;

    // Raises this control's Click as a user's click would (picture buttons call it).
    virtual void RaiseClick();
    // Docking along an edge of its form (picture boxes and toolbars): vbAlign* constants.
    virtual int Align() const { return vbAlignNone; }

  protected:
    Control(Container& container, std::string name, int index);
    float GeometryUnitsPerPixel() const override;

  private:
    friend class ControlArrayBase;
    Container* container_;
    int index_;
    ControlArrayBase* array_ = nullptr;
    int dragMode_ = vbManual;
    Picture dragIcon_;
};

} // namespace forms
