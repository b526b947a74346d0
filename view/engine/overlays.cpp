/*
 * Draws textured rectangles and wrapped text over the view, and gives C callers handles to the
 * areas it creates. The init exports build an object, put it in the current view's list and return
 * its handle; later calls resolve that handle again, and the done exports take the object off the
 * list. Pictures and backgrounds all end in DrawScreenQuad. Printed text is broken into lines at
 * once, while DrawText only paints them, unless the viewport has changed the area's width, in
 * which case it first lays the kept prints out again.
 */
#include "view/engine/overlays.hpp"

#include "view/engine/asset_registry.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"

#include <algorithm>
#include <cctype>

namespace vxv {

bool DrawableObject::DrawSolid(float) {
    return true;
}

bool DrawableObject::DrawBlended() {
    return true;
}

// Corners run top left, bottom left, bottom right, top right, and the two triangles share the
// diagonal from corner 0 to corner 2. Texture coordinates run from 0 to 1 across and down, so the
// whole picture is stretched over the rectangle. The counts are set before the vertex and index
// arrays are asked for, since those must hold 4 and 6 entries.
bool DrawScreenQuad(GraphDriver& driver, GraphMaterial* material, const ViewRect& r) {
    GraphRef<GraphMeshBuffer> mesh = GraphRef<GraphMeshBuffer>::Adopt(driver.CreateScreenMeshBuffer());
    if (!mesh) return false;
    mesh->SetTexture(material);
    mesh->SetVertexCount(4);
    mesh->SetTriangleCount(2);
    auto* v = static_cast<ScreenVertex*>(mesh->GetVertices());
    std::uint16_t* index = mesh->GetIndices();
    if (!v || !index) return false;
    v[0] = ScreenVertex{r.left, r.top, 0, 0xFFFFFFFF, 0, 0};
    v[1] = ScreenVertex{r.left, r.bottom, 0, 0xFFFFFFFF, 0, 1};
    v[2] = ScreenVertex{r.right, r.bottom, 0, 0xFFFFFFFF, 1, 1};
    v[3] = ScreenVertex{r.right, r.top, 0, 0xFFFFFFFF, 1, 0};
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(triangles), std::end(triangles), index);
    return mesh->Draw();
}

// ---- Spell effects -------------------------------------------------------------------

SpellEffect::SpellEffect(GraphDriver& driver, GraphRef<GraphMaterial> texture)
    : driver_(&driver), texture_(std::move(texture)) {
    // The texture must not be null here; VXVSpellEffect checks it before constructing.
    texture_->Restart();
    GraphRef<GraphTexture> picture = GraphRef<GraphTexture>::Adopt(texture_->GetSource());
    if (!picture) return;
    std::int32_t size[2] = {0, 0};
    picture->GetSize(size);
    // Keeps the picture's proportions at full view height: 128 by 64 gives a halfWidth of 1.0
    // beside the halfHeight of 0.5. With no picture or a zero height the default 0.5 stays.
    if (size[1] != 0) halfWidth = static_cast<float>(size[0]) / static_cast<float>(size[1]) / 2;
}

SpellEffect::~SpellEffect() {
    if (IsLive()) Retire();
}

bool SpellEffect::DrawBlended() {
    if (!texture_) return false;
    return DrawScreenQuad(*driver_, texture_.get(),
                          ViewRect{0.5f - halfWidth, 0.5f - halfHeight, 0.5f + halfWidth, 0.5f + halfHeight});
}

// ---- Image areas ---------------------------------------------------------------------

ImageArea::ImageArea(GraphDriver& driver, const ViewRect& rect, GraphRef<GraphMaterial> texture)
    : driver_(&driver), rect_(rect), texture_(std::move(texture)) {}

ImageArea::~ImageArea() {
    if (IsLive()) Retire();
}

bool ImageArea::DrawBlended() {
    return texture_ ? DrawScreenQuad(*driver_, texture_.get(), rect_) : false;
}

// ---- Text areas ----------------------------------------------------------------------

TextArea::TextArea(GraphDriver& driver, const ViewRect& rect) : rect_(rect), driver_(&driver) {
    // The viewport size has to be known before ComputePixelRect can turn view units into pixels.
    driver.GetViewportSize(viewport_);
    ComputePixelRect();
}

TextArea::~TextArea() {
    if (IsLive()) Retire();
}

// Both edges are inclusive, so a width is right - left + 1. In a 640 by 480 viewport the rectangle
// 0, 0, 1, 1 becomes left 1, top 0, right 639, bottom 479. The casts cut off fractions.
void TextArea::ComputePixelRect() {
    const float w = static_cast<float>(viewport_[0] - 1);
    const float h = static_cast<float>(viewport_[1] - 1);
    pixels_.left = static_cast<std::int32_t>(w * rect_.left + 1);
    pixels_.top = static_cast<std::int32_t>(h * rect_.top);
    pixels_.right = static_cast<std::int32_t>(w * rect_.right);
    pixels_.bottom = static_cast<std::int32_t>(h * rect_.bottom);
}

void TextArea::SetBackground(float alpha, const float* colour) {
    if (alpha == 0) {
        background_.reset();
        return;
    }
    if (!background_) {
        background_ = GraphRef<GraphMaterial>::Adopt(driver_->CreateMaterial());
        if (!background_) return;
        // The object's address in the name keeps the materials of areas that exist at the same
        // time apart. Later calls reuse the material and change only its colour and factors.
        background_->Load(FormatString("TextArea bkgnd %p", static_cast<void*>(this)).c_str());
    }
    const float black[3] = {0, 0, 0};
    background_->SetColor(colour ? colour : black);
    background_->SetFactorA(1.0f);
    background_->SetFactorD(alpha);
}

void TextArea::NewLine() {
    lineHeight_ = font_ ? font_->GetLineHeight() : 0;
    const int height = pixels_.bottom - pixels_.top + 1;
    visibleLines_ = lineHeight_ != 0 ? height / lineHeight_ : 12;
    // A rectangle with bottom above top gives a negative count, which would turn into a huge
    // size_t without the clamp.
    const auto visible = static_cast<std::size_t>(std::max(visibleLines_, 0));
    // More than one line can be surplus when the area has become lower since the last call. The
    // next check then frees one place for the new line: with 100 pixels and a line height of 16,
    // six lines fit, so the oldest of six goes before the append. If not even one line fits, the
    // list is emptied and holds just the new line.
    while (lines_.size() > visible)
        lines_.erase(lines_.begin());
    if (visible != 0 && lines_.size() == visible) lines_.erase(lines_.begin());
    lines_.emplace_back();
}

int TextArea::LineWidth(const TextLine& line) {
    int width = 0;
    if (font_)
        for (const TextRun& run : line)
            width += font_->GetTextWidth(run.text.c_str());
    return width;
}

// Needs at least one line in lines_. Layout ensures this by treating an empty list as having no
// room, which leads to NewLine first. A null colour leaves the run white.
void TextArea::Append(const std::string& text, const float* colour) {
    TextRun run;
    run.text = text;
    if (colour) std::copy(colour, colour + 3, run.colour);
    lines_.back().push_back(std::move(run));
}

void TextArea::Print(const float* colour, const std::string& text) {
    // Only the prints that can still be on show are kept for a new layout.
    constexpr std::size_t kKeptPrints = 256;
    if (printed_.size() >= kKeptPrints) printed_.erase(printed_.begin());
    TextRun run;
    run.text = text;
    if (colour) std::copy(colour, colour + 3, run.colour);
    printed_.push_back(std::move(run));
    Layout(colour, text);
}

// Each round puts one piece of the text on the last line and goes on with the rest. A piece fits
// only if at least one pixel stays free. With an area 50 wide and characters 10 wide, "ab cdef"
// runs out of room at "d"; the last blank is at index 2, so "ab" is placed, the blank is dropped,
// and "cdef" goes on the next line with 10 left. Without a font all widths are 0, so only line
// ends break the text.
void TextArea::Layout(const float* colour, const std::string& input) {
    std::string text = input;
    const int areaWidth = pixels_.right - pixels_.left + 1;
    const auto charWidth = [this](char c) {
        return font_ ? font_->GetCharWidth(static_cast<unsigned char>(c)) : 0;
    };
    while (!text.empty()) {
        int room = lines_.empty() ? 0 : areaWidth - LineWidth(lines_.back());
        std::ptrdiff_t breakPoint = -1;
        bool newline = false;
        if (room >= 1) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (std::isspace(static_cast<unsigned char>(c))) {
                    breakPoint = static_cast<std::ptrdiff_t>(i);
                    if (c == '\r' || c == '\n') {
                        newline = true;
                        break;
                    }
                }
                // A blank is drawn as wide as the font makes it: counted as nothing, a line of
                // many words would run past the area's right edge and be cut by the view's.
                room -= charWidth(c);
                if (room < 1) break;
            }
        }
        if (room >= 1 && !newline) {
            Append(text, colour);
            return;
        }
        if (breakPoint >= 0) {
            if (breakPoint > 0) Append(text.substr(0, static_cast<std::size_t>(breakPoint)), colour);
            text.erase(0, static_cast<std::size_t>(breakPoint) + 1);
            // A line end opens a new line even when no text follows, so the next print starts
            // there. A blank that merely ended the text does not.
            if (!text.empty() || newline) NewLine();
            continue;
        }
        // The piece has no blank to break at, but the line already holds something: it is tried
        // again on an empty line with the full width before being cut.
        if (lines_.empty() || !lines_.back().empty()) {
            NewLine();
            continue;
        }
        // A word wider than the whole area: it is broken after the last character that
        // fits (at least one, so the text always gets shorter) and goes on below.
        std::size_t fit = 0;
        // With an area 50 wide and characters 10 wide, the fifth character brings left to 0, so
        // four are taken, matching the spare pixel required above. The fit > 0 test lets the first
        // character through even if it alone is too wide.
        for (int left = areaWidth; fit < text.size(); ++fit) {
            left -= charWidth(text[fit]);
            if (left < 1 && fit > 0) break;
        }
        fit = std::max<std::size_t>(fit, 1);
        Append(text.substr(0, fit), colour);
        text.erase(0, fit);
        if (!text.empty()) NewLine();
    }
}

bool TextArea::DrawBlended() {
    if (!background_) return false;
    return DrawScreenQuad(*driver_, background_.get(), rect_);
}

void TextArea::DrawText() {
    std::int32_t viewport[2] = {0, 0};
    driver_->GetViewportSize(viewport);
    if (viewport[0] != viewport_[0] || viewport[1] != viewport_[1]) {
        viewport_[0] = viewport[0];
        viewport_[1] = viewport[1];
        const int width = pixels_.right - pixels_.left;
        ComputePixelRect();
        // Line breaks depend on width alone, so a change in height keeps the lines. The prints go
        // through Layout, not Print, because Print would add to printed_ while this loop walks
        // over it.
        if (pixels_.right - pixels_.left != width && font_) {
            lines_.clear();
            for (const TextRun& run : printed_)
                Layout(run.colour, run.text);
        }
    }
    if (!font_) return;
    lineHeight_ = font_->GetLineHeight();
    visibleLines_ = lineHeight_ != 0 ? (pixels_.bottom - pixels_.top + 1) / lineHeight_ : 12;
    std::int32_t y = pixels_.top;
    for (const TextLine& line : lines_) {
        // One pen serves all runs of a line and is not set back between them.
        std::int32_t pen[2] = {pixels_.left, y};
        for (const TextRun& run : line)
            font_->DrawText(pen, run.colour, run.text.c_str());
        y += lineHeight_;
    }
}

} // namespace vxv

using namespace vxv;

namespace {

// Creating an overlay needs the driver; calls on an existing area ask only for the view.
DungeonView* ViewWithDriver() {
    DungeonView* view = CurrentView();
    return view && view->driver ? view : nullptr;
}

template <class T> T* AreaOf(std::uint32_t handle, HandleKind kind) {
    return Handles().Resolve<T>(handle, kind);
}

// Compares by object identity. Erasing drops the list's reference, so the item must not be used
// afterwards unless the caller holds another one.
template <class T> bool RemoveFromList(std::vector<RefHandle<T>>& list, T* item) {
    auto it =
        std::find_if(list.begin(), list.end(), [item](const RefHandle<T>& h) { return h.get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

} // namespace

extern "C" {

void VXVSpellEffect(int textureIndex, float playTime, float size) {
    GuardExport([&] {
        DungeonView* view = ViewWithDriver();
        if (!view || textureIndex == 0) return 0;
        GraphRef<GraphMaterial> texture = GetTableTexture(textureIndex);
        if (!texture) return 0;
        RefHandle<SpellEffect> effect(new SpellEffect(*view->driver, texture));
        view->spellEffects.push_back(effect);
        // A positive time spreads all frames over it: 20 frames in 2 give 10. A negative value is
        // passed on as it is, and 0 leaves the texture's parameter alone.
        if (playTime > 0)
            texture->SetParameter(static_cast<float>(texture->GetFrameCount()) / playTime);
        else if (playTime < 0)
            texture->SetParameter(playTime);
        if (size > 0) {
            // The aspect is taken before halfHeight is overwritten. For a 128 by 64 picture it is
            // 1.0 / 0.5 = 2, so size 0.4 gives halfHeight 0.2 and halfWidth 0.4.
            const float aspect = effect->halfHeight != 0 ? effect->halfWidth / effect->halfHeight : 1.0f;
            effect->halfHeight = size / 2;
            effect->halfWidth = size * aspect / 2;
        }
        return 0;
    });
}

std::uint32_t VXVTextAreaInit(float left, float top, float right, float bottom, float backgroundAlpha,
                              const float* backgroundColour, const char* fontName) {
    // GuardExport returns int, so the handle is cast to int inside and back here, which keeps its
    // bits. A result of 0 means no area was made.
    return static_cast<std::uint32_t>(GuardExport([&] {
        DungeonView* view = ViewWithDriver();
        if (!view) return 0;
        RefHandle<TextArea> area(new TextArea(*view->driver, ViewRect{left, top, right, bottom}));
        area->SetBackground(backgroundAlpha, backgroundColour);
        area->SetFont(GetFont(*view->driver, fontName ? fontName : ""));
        const std::uint32_t handle = Handles().Issue(*area, HandleKind::TextArea);
        // The area is not listed yet, so returning here lets the local reference go and no area
        // without a handle stays in the view.
        if (handle == 0) return 0;
        view->textAreas.push_back(area);
        return static_cast<int>(handle);
    }));
}

int VXVTextAreaSetColor(std::uint32_t handle, float backgroundAlpha, const float* backgroundColour) {
    return GuardExport([&] {
        if (TextArea* area = CurrentView() ? AreaOf<TextArea>(handle, HandleKind::TextArea) : nullptr)
            area->SetBackground(backgroundAlpha, backgroundColour);
        return 0;
    });
}

std::uint32_t VXVTextAreaClear(std::uint32_t handle) {
    return static_cast<std::uint32_t>(GuardExport([&] {
        TextArea* area = CurrentView() ? AreaOf<TextArea>(handle, HandleKind::TextArea) : nullptr;
        if (!area) return 0;
        // Drops the kept prints too; otherwise a later change of width would bring the old text
        // back.
        area->Clear();
        return static_cast<int>(handle);
    }));
}

int VXVTextAreaPrint(std::uint32_t handle, const float* colour, const char* text) {
    return GuardExport([&] {
        TextArea* area = CurrentView() ? AreaOf<TextArea>(handle, HandleKind::TextArea) : nullptr;
        if (!area || !text) return 0;
        area->Print(colour, text);
        return 1;
    });
}

int VXVTextAreaDone(std::uint32_t handle) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        TextArea* area = view ? AreaOf<TextArea>(handle, HandleKind::TextArea) : nullptr;
        // A handle that still resolves gives 0 if its area is no longer in this view's list.
        return area && RemoveFromList(view->textAreas, area) ? 1 : 0;
    });
}

std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int textureIndex) {
    return static_cast<std::uint32_t>(GuardExport([&] {
        DungeonView* view = ViewWithDriver();
        if (!view) return 0;
        // The texture is not checked here: with a null one the area still gets a handle, but its
        // DrawBlended draws nothing and returns false.
        RefHandle<ImageArea> area(
            new ImageArea(*view->driver, ViewRect{left, top, right, bottom}, GetTableTexture(textureIndex)));
        const std::uint32_t handle = Handles().Issue(*area, HandleKind::ImageArea);
        if (handle == 0) return 0;
        view->imageAreas.push_back(area);
        return static_cast<int>(handle);
    }));
}

int VXVImageAreaDone(std::uint32_t handle) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        ImageArea* area = view ? AreaOf<ImageArea>(handle, HandleKind::ImageArea) : nullptr;
        return area && RemoveFromList(view->imageAreas, area) ? 1 : 0;
    });
}

} // extern "C"
