// The graphic servers the screens take their pictures from, and the small drawing helpers
// the screens share: pictures from bitmaps, drag icons, tiling one box over another, the
// scene-and-frame composite and the interface background behind the child windows.
#pragma once

#include "client/foundation/picture_hooks.hpp"
#include "platform/forms/forms.hpp"
#include "platform/graphics/graphic_server.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx {

// GraphicServers: the servers by key, in the order they were added.
struct GraphicServerState {
    std::vector<std::pair<std::string, std::unique_ptr<vxg::GraphicServer>>> servers;
};
GraphicServerState& GraphicServers();
void ResetGraphicServers();

// The server under `key` ("GENERAL", "CITY", "CITYGUILD", "UI"), or null.
vxg::GraphicServer* GraphicServer(const std::string& key);
// GraphicServers(key).GetGraphic(number, 0); an empty picture without that server.
forms::Picture GetGraphic(const std::string& key, int number);
// GraphicServers(key).GetString(number); empty without that server.
std::string GetGraphicString(const std::string& key, int number);

// Creates the four servers in order; false at the first that fails (reported), those before
// it staying in the collection.
bool graCreateServers();
// A bitmap picture owning `bitmap`.
forms::Picture PictureFromBitmap(HBITMAP bitmap, std::int32_t palette = 0);
// Gives `target` a 32 x 32 drag icon of the whole of `source`'s picture, hot spot (16, 16).
bool graCreateDragBitmapIcon(forms::Control& source, forms::Control& target);
// Tiles `source`'s drawing over the whole of `destination` (errors pass to the caller).
void CopyPictureBox(forms::PictureBox& source, forms::PictureBox& destination);
// Draws `scene` stretched over the target, then `frame` unstretched over it with its black
// taken as transparent. False for an empty scene (nothing drawn) or after a reported error.
bool CreateGraphicMask(const forms::Picture& scene, const forms::Picture& frame, forms::PictureBox& target);
bool CreateGraphicMask(const forms::Picture& scene, const forms::Picture& frame, forms::Form& target);
// The composite itself: `width` x `height` pixels of the scene under the frame.
forms::Picture ComposeSceneAndFrame(const forms::Picture& scene, const forms::Picture& frame, int width,
                                    int height);
// Paints picture 112 of "UI" into the main window's area for child windows.
bool BltBackgroundToMDI();
void RefreshLabel(forms::Label& label, forms::Visual* container = nullptr);
// Repaints the area `control` covers in `window` (shifted by `container`'s place when given).
bool RefreshControl(forms::Control& control, forms::Visual* container, forms::Visual& window);
// Kept for the front-end forms' paint handlers; draws nothing.
void graTileFormBackground(const forms::Picture& picture, forms::Form& form);

// The picture helpers as the foundation reaches them (Pictures()).
class GraphicPictureHooks : public PictureHooks {
  public:
    void BltBackgroundToMDI() override { vx::BltBackgroundToMDI(); }
    bool HasGraphicServers() override { return true; }
    bool graCreateServers() override { return vx::graCreateServers(); }
};

} // namespace vx
