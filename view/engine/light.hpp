// The view's light: the ambient colour with its timed effect, and the party's torch,
// a point light that travels with the camera.
#pragma once

#include "view/engine/dungeon_view.hpp"

namespace vxv {

// Starts an ambient effect toward the colour, replacing a running one.
void StartAmbientEffect(ViewLight& light, const Colour3& colour, float fadeIn, float fadeOut);
// One camera slice of dt seconds: the ambient effect moves on.
void AdvanceAmbientEffect(ViewLight& light, float dt);
// The torch's flicker for this slice: a fresh colour at most 7.5 % darker.
void FlickerTorch(ViewLight& light);
// Both, as every camera update does last.
void StepViewLight(ViewLight& light, float dt);
// The frame hands the party light its place, colour and range.
void UpdatePartyLight(DungeonView& view);
// The defaults of a view and of driver start.
void ResetViewLight(ViewLight& light);
// On: the flare texture "LightGlow"; off: none.
void SetLightFlares(GraphDriver& driver, bool on);

} // namespace vxv
