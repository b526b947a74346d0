// Making the view, starting its graph driver with the loader callbacks, the window
// hooks that pass mouse input to the client, and the view's shutdown.
#pragma once

#include "view/engine/dungeon_view.hpp"

#include <vector>

namespace vxv {

// The textures and models the loader callbacks filled, oldest use first after a trim.
struct LoaderCaches {
    static constexpr std::size_t kTextureLimit = 72;
    static constexpr std::size_t kModelLimit = 48;
    static constexpr double kKeepSeconds = 45.0;
    std::vector<GraphRef<GraphTexture>> textures;
    std::vector<GraphRef<GraphModel>> models;
};
LoaderCaches& Loaders();

// Unloads what was not used in the last 45 s while the list holds the limit or more
// (limit 72 for textures, 48 for models; one less for a trim without a load).
void TrimTextureCache(bool loading);
void TrimModelCache(bool loading);

// The callbacks the driver gets.
bool LoadTextureCallback(GraphTexture** texture);
bool LoadFontCallback(GraphFont** font, GraphDriver** driver);
bool LoadObjectCallback(GraphModel** model, GraphDriver** driver);
bool SegmentTestCallback(const Vec3* from, const Vec3* to);

// The window hooks (user: the view).
bool ViewWindowHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, void* user);
bool AutomapWindowHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, void* user);

// The button records of a mouse message; false for other messages. The automap window
// gets the natural mapping; the view window keeps the move states the client's dungeon
// mouse callback relies on (left.held = middle button, right.held = left button).
bool FillMouseButtons(UINT message, WPARAM wParam, bool automap, MouseButtonState& left,
                      MouseButtonState& right);

} // namespace vxv
