/*
 * Carries out the grid's drawing calls on the controls that a derived window supplies through
 * GridPictures and GridSelectionLabel. The cache and the controls are separate state: loading or
 * clearing a picture leaves its cache entry alone, so a caller that changes one must update the
 * other.
 */
#include "client/screens/main/item_picture_grid.hpp"

#include "client/screens/main/renderer_pictures.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {
namespace {

// Checks the signed value before the cast, which would turn -1 into a huge index; 39 passes and 40
// raises.
std::size_t CacheIndex(int position) {
    if (position < 0 || position >= kItemPictureCache) vb::Raise(vb::ErrSubscript);
    return static_cast<std::size_t>(position);
}

} // namespace

int ItemPictureGrid::ItemPics(int position) {
    return itemPictureCache_[CacheIndex(position)];
}

void ItemPictureGrid::SetItemPics(int position, int value) {
    itemPictureCache_[CacheIndex(position)] = value;
}

// Exists is asked first, so a position without a control answers false instead of being indexed.
bool ItemPictureGrid::HasPicture(int position) {
    auto& pictures = GridPictures();
    return pictures.Exists(position) && !pictures[position].GetPicture().IsNothing();
}

void ItemPictureGrid::ClearPicture(int position) {
    GridPictures()[position].SetPicture(forms::Picture());
}

bool ItemPictureGrid::LoadPicture(int position, const std::string& bitmapFile) {
    forms::Picture picture = RendererBitmap(bitmapFile);
    // Read before the move below empties `picture`. A bitmap that comes back as nothing is still
    // set, which blanks the control.
    const bool loaded = !picture.IsNothing();
    GridPictures()[position].SetPicture(std::move(picture));
    return loaded;
}

void ItemPictureGrid::SetTag(int position, const std::string& tag) {
    GridPictures()[position].SetTag(tag);
}

void ItemPictureGrid::SetBorderStyle(int position, int style) {
    GridPictures()[position].SetBorderStyle(style);
}

void ItemPictureGrid::SetVisible(int position, bool visible) {
    GridPictures()[position].SetVisible(visible);
}

void ItemPictureGrid::SetToolTip(int position, const std::string& text) {
    GridPictures()[position].SetToolTipText(text);
}

void ItemPictureGrid::SetSelectedItemLabel(const std::string& caption) {
    GridSelectionLabel().SetCaption(caption);
}

} // namespace vx::screens
