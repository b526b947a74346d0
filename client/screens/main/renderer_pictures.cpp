/*
 * Loads a named bitmap through the renderer service and wraps its handle as a picture, or gives an
 * empty picture for handle 0.
 */
#include "client/screens/main/renderer_pictures.hpp"

#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/renderer_view_exports.hpp"

namespace vx::screens {

forms::Picture RendererBitmap(const std::string& file) {
    const HBITMAP bitmap = Service<RendererViewExports>().VXVLoadBitmap(file);
    return bitmap == 0 ? forms::Picture() : PictureFromBitmap(bitmap);
}

} // namespace vx::screens
