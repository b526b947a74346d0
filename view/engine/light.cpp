/*
 * Works out the view's ambient and torch colours slice by slice and offers C exports that set or
 * read them. StepViewLight writes its results into ViewLight, and UpdatePartyLight later copies
 * the torch part to the driver's light, so a new flicker shows only if the step comes before the
 * update. The colour and range exports just store values in the current view's ViewLight, where
 * the next step or update picks them up.
 */
#include "view/engine/light.hpp"

#include "view/engine/library_frame.hpp"

#include <algorithm>
#include <cmath>

namespace vxv {
namespace {

constexpr float kTimeEpsilon = 1e-6f;

// Covers step / timeLeft of the remaining distance, which gives a straight fade whatever the slice
// lengths. With timeLeft 2 and dt 0.5 it moves 1/4 of the way; the next slice moves 0.5 / 1.5 =
// 1/3 of the remaining 3/4, another quarter. Capping the step at timeLeft keeps f at 1 or less, so
// the goal is not overshot.
void Approach(Colour3& current, const Colour3& goal, float& timeLeft, float dt) {
    const float step = std::min(dt, timeLeft);
    if (step == 0) {
        current = goal;
        return;
    }
    const float f = step / timeLeft;
    current.r += f * (goal.r - current.r);
    current.g += f * (goal.g - current.g);
    current.b += f * (goal.b - current.b);
    timeLeft -= step;
}

Colour3 ReadColour(const float* c) {
    return Colour3{c[0], c[1], c[2]};
}

// The torch offset, a camera-space vector, carried into the world.
Vec3 TorchPosition(const ViewCamera& camera, const Vec3& offset) {
    const CameraTransform& t = camera.transform;
    return Vec3{t.position.x + offset.x * t.right.x + offset.y * t.down.x + offset.z * t.forward.x,
                t.position.y + offset.x * t.right.y + offset.y * t.down.y + offset.z * t.forward.y,
                t.position.z + offset.x * t.right.z + offset.y * t.down.z + offset.z * t.forward.z};
}

} // namespace

void StartAmbientEffect(ViewLight& light, const Colour3& colour, float fadeIn, float fadeOut) {
    light.effectColour = colour;
    light.fadeIn = fadeIn;
    light.fadeOut = fadeOut;
}

void AdvanceAmbientEffect(ViewLight& light, float dt) {
    // The fade-in runs out before the fade-out starts, and time left over in the slice that ends
    // it is not carried on. A rest of up to kTimeEpsilon, such as rounding leaves, counts as done.
    // The fade-out heads for baseAmbient as it stands in each slice, so a base changed meanwhile
    // is still met.
    if (light.fadeIn > kTimeEpsilon)
        Approach(light.currentAmbient, light.effectColour, light.fadeIn, dt);
    else if (light.fadeOut > kTimeEpsilon)
        Approach(light.currentAmbient, light.baseAmbient, light.fadeOut, dt);
    else
        light.currentAmbient = light.baseAmbient;
}

void FlickerTorch(ViewLight& light) {
    // A draw of 0 gives 1.0 and 32767 gives 0.925. One factor serves all three channels, which
    // keeps the hue, and torch itself stays unchanged, so the darkening does not build up.
    const float f = 1.0f - static_cast<float>(LibraryRandom()) * 0.075f / 32767.0f;
    light.torchLight = Colour3{light.torch.r * f, light.torch.g * f, light.torch.b * f};
}

void StepViewLight(ViewLight& light, float dt) {
    FlickerTorch(light);
    AdvanceAmbientEffect(light, dt);
}

void UpdatePartyLight(DungeonView& view) {
    GraphLight* party = view.light.partyLight.get();
    if (!party) return;
    party->SetPosition(TorchPosition(view.cameraState, view.light.torchOffset));
    const float colour[3] = {view.light.torchLight.r, view.light.torchLight.g, view.light.torchLight.b};
    party->SetColor(colour);
    party->SetRange(view.light.torchRange);
    party->SetEnabled(true);
    party->Update();
}

void ResetViewLight(ViewLight& light) {
    // The party light is moved out first, because assigning a fresh ViewLight would drop the
    // reference to it.
    GraphRef<GraphLight> party = std::move(light.partyLight);
    light = ViewLight{};
    light.partyLight = std::move(party);
}

void SetLightFlares(GraphDriver& driver, bool on) {
    if (!on) {
        driver.SetGlowTexture(nullptr);
        return;
    }
    GraphRef<GraphTexture> glow = GraphRef<GraphTexture>::Adopt(driver.CreateTexture());
    if (!glow) return;
    glow->Load("LightGlow");
    driver.SetGlowTexture(glow.get());
}

} // namespace vxv

using namespace vxv;

namespace {

// Without a view the body is not run and the export returns 0, the same value GuardExport gives
// after an exception.
template <class F> int WithView(F&& body) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        return view ? body(*view) : 0;
    });
}

// Rounds, then clamps: 0.5 becomes 127.5 and so 128, 1.2 becomes 306 and so 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

} // namespace

extern "C" {

int VXVSetAmbientLight(const float* colour) {
    return WithView([&](DungeonView& view) {
        if (colour) view.light.baseAmbient = ReadColour(colour);
        return 1;
    });
}

float* VXVGetAmbientLight(float* colour) {
    if (!colour) return colour;
    const DungeonView* view = CurrentView();
    const Colour3 c = view ? view->light.baseAmbient : Colour3{};
    colour[0] = c.r;
    colour[1] = c.g;
    colour[2] = c.b;
    return colour;
}

int VXVAmbientLightEffect(const float* colour, float fadeIn, float fadeOut) {
    return WithView([&](DungeonView& view) {
        if (colour) StartAmbientEffect(view.light, ReadColour(colour), fadeIn, fadeOut);
        return 1;
    });
}

int VXVSetTorchColor(const float* colour) {
    return WithView([&](DungeonView& view) {
        if (colour) view.light.torch = ReadColour(colour);
        return 1;
    });
}

int VXVGetTorchColor(float* colour) {
    return WithView([&](DungeonView& view) {
        if (!colour) return 0;
        // The channels go out as whole numbers 0..255, while VXVSetTorchColor stores its input
        // unscaled: 0.5 set reads back as 128.
        colour[0] = ToByte(view.light.torch.r);
        colour[1] = ToByte(view.light.torch.g);
        colour[2] = ToByte(view.light.torch.b);
        return 1;
    });
}

int VXVSetTorchRange(int range) {
    return WithView([&](DungeonView& view) {
        view.light.torchRange = static_cast<float>(range);
        return 1;
    });
}

int VXVGetTorchRange() {
    return WithView([&](DungeonView& view) { return static_cast<int>(view.light.torchRange); });
}

int VXVSetLightSensitivity(float sensitivity) {
    return WithView([&](DungeonView& view) {
        if (sensitivity >= 0 && view.camera) view.camera->SetLightSensitivity(sensitivity);
        return 1;
    });
}

int VXVSetLightFlares(int on) {
    return WithView([&](DungeonView& view) {
        if (!view.driver) return 0;
        SetLightFlares(*view.driver, on != 0);
        return 1;
    });
}

} // extern "C"
