// What the frame lays over the 3D view from its draw lists: spell effects (an animated
// texture in the middle of the view), image areas (a texture over a rectangle) and
// text areas (wrapped, coloured, scrolling lines on an optional background).
// Rectangles are in view units, 0..1 across and down the drawing area.
#pragma once

#include "view/engine/frame_objects.hpp"
#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"

#include <string>
#include <vector>

namespace vxv {

// A frame object the frame can draw: opaque parts in DrawSolid, the rest in
// DrawBlended (the draw lists call DrawBlended).
class DrawableObject : public FrameObject {
  public:
    virtual bool DrawSolid(float visibility);
    virtual bool DrawBlended();
};

struct ViewRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Draws a white quad with the material over the rectangle (view units).
bool DrawScreenQuad(GraphDriver& driver, GraphMaterial* material, const ViewRect& rect);

class SpellEffect final : public DrawableObject {
  public:
    SpellEffect(GraphDriver& driver, GraphRef<GraphMaterial> texture);
    ~SpellEffect() override;
    bool DrawBlended() override;

    GraphMaterial* Texture() const { return texture_.get(); }
    float halfWidth = 0.5f;
    float halfHeight = 0.5f;

  private:
    GraphRef<GraphDriver> driver_;
    GraphRef<GraphMaterial> texture_;
};

class ImageArea final : public DrawableObject {
  public:
    ImageArea(GraphDriver& driver, const ViewRect& rect, GraphRef<GraphMaterial> texture);
    ~ImageArea() override;
    bool DrawBlended() override;

  private:
    GraphRef<GraphDriver> driver_;
    ViewRect rect_;
    GraphRef<GraphMaterial> texture_;
};

struct TextRun {
    std::string text;
    float colour[3] = {1, 1, 1};
};
using TextLine = std::vector<TextRun>;

struct PixelRect {
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
};

class TextArea final : public DrawableObject {
  public:
    TextArea(GraphDriver& driver, const ViewRect& rect);
    ~TextArea() override;

    void SetBackground(float alpha, const float* colour);
    void SetFont(GraphRef<GraphFont> font) { font_ = std::move(font); }
    void Clear() {
        lines_.clear();
        printed_.clear();
    }
    void Print(const float* colour, const std::string& text);
    bool DrawBlended() override;
    // After the scene: the lines, oldest first.
    void DrawText();

    const std::vector<TextLine>& Lines() const { return lines_; }
    const PixelRect& Pixels() const { return pixels_; }
    int VisibleLines() const { return visibleLines_; }
    bool HasBackground() const { return bool(background_); }

  private:
    void ComputePixelRect();
    void NewLine();
    int LineWidth(const TextLine& line);
    void Append(const std::string& text, const float* colour);
    void Layout(const float* colour, const std::string& text);

    PixelRect pixels_;
    ViewRect rect_;
    std::vector<TextLine> lines_;
    // What was printed since the last clear, to lay the lines out again when the view's width
    // changes (an area made before its window had its size would keep lines cut at the edge).
    std::vector<TextRun> printed_;
    int visibleLines_ = 1;
    int lineHeight_ = 0;
    GraphRef<GraphFont> font_;
    GraphRef<GraphMaterial> background_;
    std::int32_t viewport_[2] = {0, 0};
    GraphRef<GraphDriver> driver_;
};

} // namespace vxv
