// The view's light: ambient effects, the torch and the light exports.
#include "tests/view/engine/recorded_view.hpp"
#include "view/engine/light.hpp"

using namespace vxv;
using vxvtest::RecordedView;

namespace {

// Runs the ambient effect for `seconds` in slices of at most 0.04 s, as the frame does.
void RunFor(ViewLight& light, float seconds) {
    // The strict comparison leaves a last step above zero: 0.25 gives six slices of 0.04 and a
    // rest of 0.01. A step of exactly zero would jump to the goal colour instead of fading.
    while (seconds > 0.04f) {
        AdvanceAmbientEffect(light, 0.04f);
        seconds -= 0.04f;
    }
    AdvanceAmbientEffect(light, seconds);
}

TEST(AmbientLight, AnEffectFadesInAndBackOut) {
    ViewLight light;
    StartAmbientEffect(light, Colour3{1, 1, 1}, 0.5f, 0.5f);
    RunFor(light, 0.25f);
    EXPECT_NEAR(light.currentAmbient.r, 0.5f, 1e-4);
    RunFor(light, 0.25f);
    EXPECT_NEAR(light.currentAmbient.g, 1.0f, 1e-4);
    RunFor(light, 0.5f);
    EXPECT_NEAR(light.currentAmbient.b, 0.0f, 1e-4);
    AdvanceAmbientEffect(light, 0.04f); // both times used up: the base
    EXPECT_EQ(light.currentAmbient, light.baseAmbient);
}

TEST(AmbientLight, NoFadeInGoesStraightBackToTheBase) {
    ViewLight light;
    light.currentAmbient = Colour3{0.8f, 0.8f, 0.8f};
    StartAmbientEffect(light, Colour3{5, 5, 5}, 0, 1);
    RunFor(light, 0.5f);
    EXPECT_NEAR(light.currentAmbient.r, 0.4f, 1e-4); // never shows the effect colour
    RunFor(light, 0.5f);
    EXPECT_NEAR(light.currentAmbient.r, 0.0f, 1e-4);
}

TEST(AmbientLight, AStepOfNoTimeReachesTheGoalAndKeepsTheTimeLeft) {
    ViewLight light;
    StartAmbientEffect(light, Colour3{1, 0.5f, 0}, 1, 1);
    AdvanceAmbientEffect(light, 0.25f);
    AdvanceAmbientEffect(light, 0);
    EXPECT_EQ(light.currentAmbient, (Colour3{1, 0.5f, 0}));
    // 1 - 0.25: the step of zero set the colour but used up none of the fade-in.
    EXPECT_FLOAT_EQ(light.fadeIn, 0.75f);
}

TEST(AmbientLight, TheTorchFlickersAtMostSevenAndAHalfPercent) {
    ViewLight light;
    for (int i = 0; i < 200; ++i) {
        FlickerTorch(light);
        EXPECT_LE(light.torchLight.r, light.torch.r);
        // The flicker only dims: `torch` is the upper bound and 1 - 0.075 of it the lower one,
        // with a little room for float rounding.
        EXPECT_GE(light.torchLight.r, light.torch.r * 0.925f - 1e-6f);
    }
}

TEST_F(RecordedView, LightExportsReadBackWhatWasSet) {
    float c[3] = {9, 9, 9};
    EXPECT_EQ(VXVGetAmbientLight(c), c); // without a view: black
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(VXVSetTorchRange(7), 0);
    StartView();
    EXPECT_EQ(VXVGetTorchRange(), 6);
    VXVSetTorchRange(7);
    EXPECT_EQ(VXVGetTorchRange(), 7);
    ASSERT_EQ(VXVGetTorchColor(c), 1);
    EXPECT_EQ(c[0], 255.0f); // 1.5, 1.25 and 1.15 all clamp
    EXPECT_EQ(c[2], 255.0f);
    const float dim[3] = {0.5f, 0.2f, 0};
    VXVSetTorchColor(dim);
    VXVGetTorchColor(c);
    // Torch colours read back on a scale of 255 and rounded: 0.5 gives 127.5, hence 128, and 0.2
    // gives 51.
    EXPECT_EQ(c[0], 128.0f);
    EXPECT_EQ(c[1], 51.0f);
    const float ambient[3] = {0.1f, 0.2f, 0.3f};
    VXVSetAmbientLight(ambient);
    VXVGetAmbientLight(c);
    // Unlike the torch colour, the ambient light reads back in the scale it was set in.
    EXPECT_EQ(c[1], 0.2f);
}

TEST_F(RecordedView, ANegativeLightSensitivityIsIgnored) {
    StartView();
    VXVSetLightSensitivity(-1);
    VXVSetLightSensitivity(0.5f);
    EXPECT_EQ(Log().CallsStartingWith("Camera1.SetLightSensitivity"),
              std::vector<std::string>{"Camera1.SetLightSensitivity 0.5"});
}

TEST_F(RecordedView, FlaresSwitchTheGlowTexture) {
    StartView();
    VXVSetLightFlares(0);
    VXVSetLightFlares(1);
    // The start of the view already made Texture1 for the glow, so switching the flares on again
    // makes Texture2.
    EXPECT_EQ(Log().calls,
              (std::vector<std::string>{"Driver1.SetGlowTexture null", "Driver1.CreateTexture",
                                        "Texture2.Load \"LightGlow\"", "Driver1.SetGlowTexture Texture2"}));
}

TEST_F(RecordedView, TheFrameHandsTheAmbientAndThePartyLightOver) {
    StartView();
    const float white[3] = {1, 1, 1};
    // White over a fade-in of 1 s: each frame of 0.25 s adds a quarter, so the two frames hand
    // over 0.25 and then 0.5.
    VXVAmbientLightEffect(white, 1, 1);
    VXVSetFpsOverride(4); // steps of 0.25 s
    VXVIdle();
    // The frame's camera slices move the effect on before the draw pass hands it over.
    EXPECT_EQ(Log().calls.front(), "Driver1.SetAmbientLight 0.25 0.25 0.25");
    // Without this the front of the log would still be the first frame's call.
    Log().calls.clear();
    VXVIdle();
    EXPECT_EQ(Log().calls.front(), "Driver1.SetAmbientLight 0.5 0.5 0.5");
    const auto light = Log().CallsStartingWith("Light1.");
    ASSERT_EQ(light.size(), 5u);
    EXPECT_EQ(light[2], "Light1.SetRange 6");
    EXPECT_EQ(light[3], "Light1.SetEnabled 1");
    EXPECT_EQ(light[4], "Light1.Update");
}

} // namespace
