/*
 * Paints a character's portrait from plain geometry, without any image data. The Portrait
 * constructor settles the race's shape and all colours from the look, and Draw then asks At for
 * the colour of each pixel in a space 48 units wide and high, whatever the real size. At tests the
 * layers from front to back and returns at the first hit, so the order of its tests decides what
 * covers what. The part methods, such as Face, Beard and Ear, only answer whether a point belongs
 * to them or what colour it has. Nothing changes after construction, so the same look and size
 * give the same pixels.
 */
#include "tools/content/sketch_portraits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "tools/content/seeded_hash.hpp"

namespace vx::content {
namespace {

// Channels run on a 0 to 255 scale but are kept as doubles, so shading may leave fractions or pass
// 255 until Draw clamps them.
struct Colour {
    double r, g, b;
};

Colour Shade(Colour c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

// What sets a race's face apart; sizes are in 48ths of the picture.
struct RaceLook {
    // Compared by exact text in LookOf, and the first row of the table doubles as the fallback.
    const char* race;
    std::array<Colour, 3> skins; // by variant
    // Width and height are half axes, so 9.5 gives a head 19 units wide. A positive drop moves the
    // head down, because y grows downwards.
    double headWidth, headHeight, headDrop;
    enum Ears { Round, Pointed, Large, Fins } ears;
    // Some flags reach beyond their name: tusks also widens the neck and shoulders and rules out
    // the second look's beard, and baldMen gives both sexes skin-coloured brows. The rows below
    // set the flags by position, so a new one belongs at the end or in every row.
    bool beardedMen, tusks, glowingEyes, sigils, gills, wings, baldMen;
};

constexpr Colour kTan{214, 170, 130}, kFair{236, 200, 172}, kBrown{150, 100, 66};
constexpr RaceLook kLooks[] = {
    {"Vael",
     {kTan, kFair, kBrown},
     9.5,
     12,
     0,
     RaceLook::Round,
     false,
     false,
     false,
     false,
     false,
     false,
     false},
    {"Korrin",
     {Colour{206, 140, 110}, Colour{190, 128, 96}, Colour{222, 164, 130}},
     11.5,
     11,
     1.5,
     RaceLook::Round,
     true,
     false,
     false,
     false,
     false,
     false,
     false},
    {"Sylith",
     {Colour{240, 232, 226}, Colour{226, 230, 236}, Colour{244, 226, 214}},
     8,
     13.5,
     -1,
     RaceLook::Pointed,
     false,
     false,
     false,
     false,
     false,
     false,
     false},
    {"Grummet",
     {Colour{230, 180, 140}, Colour{210, 160, 120}, Colour{196, 150, 110}},
     10,
     9.5,
     4,
     RaceLook::Large,
     false,
     false,
     false,
     false,
     false,
     false,
     false},
    {"Tessarine",
     {Colour{196, 160, 130}, Colour{176, 140, 112}, Colour{210, 178, 150}},
     9,
     12.5,
     0,
     RaceLook::Round,
     false,
     false,
     false,
     true,
     false,
     false,
     false},
    {"Ogrin",
     {Colour{128, 150, 104}, Colour{112, 136, 100}, Colour{140, 140, 110}},
     13,
     13,
     0.5,
     RaceLook::Round,
     false,
     true,
     false,
     false,
     false,
     false,
     true},
    {"Duskling",
     {Colour{134, 112, 150}, Colour{118, 104, 140}, Colour{150, 124, 158}},
     9,
     12,
     0.5,
     RaceLook::Pointed,
     false,
     false,
     true,
     false,
     false,
     false,
     false},
    {"Mireborn",
     {Colour{136, 170, 140}, Colour{120, 160, 150}, Colour{150, 176, 128}},
     9.5,
     12,
     0.5,
     RaceLook::Fins,
     false,
     false,
     false,
     false,
     true,
     false,
     false},
    {"Halvet",
     {Colour{200, 156, 116}, Colour{184, 140, 100}, Colour{214, 170, 126}},
     10,
     12,
     1,
     RaceLook::Round,
     false,
     false,
     false,
     false,
     false,
     true,
     false},
};

// The reference is to a row of the constant table, which is why Portrait can keep it. An unknown
// race gets the first row's shape and skin, while its own name still goes into the seed.
const RaceLook& LookOf(const std::string& race) {
    for (const RaceLook& look : kLooks)
        if (race == look.race) return look;
    return kLooks[0];
}

constexpr std::array<Colour, 6> kHair = {Colour{70, 44, 26},  Colour{24, 20, 20},    Colour{214, 176, 96},
                                         Colour{156, 64, 30}, Colour{200, 200, 206}, Colour{110, 80, 50}};
constexpr std::array<Colour, 5> kClothes = {Colour{60, 80, 140}, Colour{120, 40, 40}, Colour{60, 110, 60},
                                            Colour{110, 90, 60}, Colour{90, 60, 120}};
constexpr std::array<Colour, 3> kWalls = {Colour{70, 64, 80}, Colour{84, 72, 58}, Colour{56, 72, 76}};

// Inside an ellipse around (cx, cy) with half axes rx, ry: below 1.
double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    // The result is the squared distance in units of the half axes, which saves a square root:
    // halfway to the edge gives 0.25, the edge itself 1. Values above 1 are useful too, as for the
    // halo around glowing eyes.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy;
}

class Portrait {
  public:
    Portrait(const PortraitLook& look, int side) : look_(look), race_(LookOf(look.race)), side_(side) {
        const std::uint32_t seed =
            NameHash(look.race) ^ Mix(static_cast<std::uint32_t>(look.sex * 7 + look.variant));
        // The salt separates the draws, so hair and clothes don't follow from one and the same
        // number. The remainder keeps the index inside the table.
        const auto pick = [&](std::size_t count, int salt) {
            return static_cast<std::size_t>(Mix(seed + static_cast<std::uint32_t>(salt)) % count);
        };
        // A negative variant would turn into a huge index when made unsigned, so it counts as 0
        // here.
        const std::size_t v = static_cast<std::size_t>(std::max(0, look.variant));
        skin_ = race_.skins[v % race_.skins.size()];
        // The variants step through the hair colours so no two looks of a race and sex share one.
        hair_ = kHair[(pick(kHair.size(), 1) + v * 2) % kHair.size()];
        // Races without sigils leave this colour at zero, and Face doesn't read it for them.
        if (race_.sigils) sigil_ = v % 2 == 0 ? Colour{60, 110, 220} : Colour{80, 170, 230};
        clothes_ = kClothes[(pick(kClothes.size(), 2) + v) % kClothes.size()];
        // Looks 0, 1 and 2 get different walls; look 3 starts over with the first.
        wall_ = kWalls[v % kWalls.size()];
        seed_ = seed;
    }

    std::vector<std::uint32_t> Draw() const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side_ * side_));
        const double scale = side_ / 48.0;
        for (int py = 0; py < side_; ++py)
            for (int px = 0; px < side_; ++px) {
                // Sampling at the pixel's centre keeps the picture even at any size: with a side
                // of 96 the scale is 2, and pixel 0 is read at 0.25.
                const Colour c = At((px + 0.5) / scale, (py + 0.5) / scale);
                // Clamping has to come before the conversion, since a double outside the integer's
                // range has no defined result. Fractions are cut off, not rounded.
                auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
                // Rows run from the top, with red in the lowest byte and the top byte left at 0.
                // The frame colour 170, 140, 70 becomes 0x468CAA.
                pixels[static_cast<std::size_t>(py * side_ + px)] =
                    channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16;
            }
        return pixels;
    }

  private:
    // Any other value of sex is drawn as a man.
    bool Woman() const { return look_.sex == 1; }
    double HeadY() const { return 18 + race_.headDrop; }

    // The colour at (x, y) in 48ths, front layers first.
    Colour At(double x, double y) const {
        // The frame, two units wide, comes first so that shoulders, hair and wings are cut off
        // cleanly at it.
        if (x < 2 || y < 2 || x >= 46 || y >= 46) return {170, 140, 70};
        const double cx = 24, cy = HeadY(), rx = race_.headWidth, ry = race_.headHeight;
        const double head = Ellipse(x, y, cx, cy, rx, ry);
        // Falls from 1.05 at the head's left edge through 0.925 in the middle to 0.8 at the right
        // edge.
        const double light = 1.05 - 0.25 * (x - cx + rx) / (2 * rx); // lit from the left
        // Face features within the head.
        if (head < 1) {
            // Features go before beard and hair so that eyes, mouth and sigils stay visible
            // through them. Every path inside the head returns, so the layers further down never
            // show on the face.
            if (const auto feature = Face(x, y, cx, cy, rx, ry)) return *feature;
            if (Beard(x, y, cx, cy, rx, ry)) return Shade(hair_, 0.9);
            if (HairCap(x, y, cx, cy, rx, ry)) return Shade(hair_, light);
            return Shade(skin_, light);
        }
        // The head has already claimed the inner half of each ear, and long hair comes later, so
        // ears stay in front of it.
        if (Ear(x, y, cx, cy, rx)) return Shade(skin_, 0.9);
        // This is the part of the beard that hangs below the head's outline and covers the neck.
        if (Beard(x, y, cx, cy, rx, ry)) return Shade(hair_, 0.85);
        if (Woman() && LongHair(x, y, cx, cy, rx, ry)) return Shade(hair_, 0.8 + 0.2 * light);
        // A slightly larger ellipse, moved up, leaves a rim of hair around the skull. The limit y
        // < cy keeps it off the jaw.
        if (!Woman() && !race_.baldMen && Ellipse(x, y, cx, cy - 1.5, rx + 1, ry + 0.5) < 1 && y < cy)
            return Shade(hair_, light);
        // Neck and shoulders.
        const double neckHalf = race_.tusks ? 6 : Woman() ? 3.2 : 4.2;
        const double shoulderTop = cy + ry + 2;
        // The neck reaches two units past the shoulder line and is tested before the clothes,
        // which leaves an open neckline.
        if (std::abs(x - cx) < neckHalf && y > cy && y < shoulderTop + 2) {
            // Dark stripes repeat every 2.5 units, on the outer 2.5 units of each side of the neck
            // only.
            if (race_.gills && std::fmod(y, 2.5) < 0.9 && std::abs(x - cx) > neckHalf - 2.5)
                return Shade(skin_, 0.55);
            return Shade(skin_, 0.8);
        }
        // Tusked races are broadest, and a head drop above 3, which only Grummet has, marks the
        // narrow build. Women are 3 units narrower in each case, so a tusked woman gets 20.
        const double shoulderWidth = (race_.tusks ? 23 : race_.headDrop > 3 ? 15 : 19) - (Woman() ? 3 : 0);
        if (Ellipse(x, y, cx, shoulderTop + 12, shoulderWidth, 13) < 1) {
            const bool collar = std::abs(x - cx) < neckHalf + 2 && y < shoulderTop + 4;
            return Shade(clothes_, collar ? 0.6 : 0.8 + 0.25 * Grain(x, y));
        }
        // Tested after the body, so the wings stand behind it and only the wall is further back.
        if (race_.wings && Wing(x, y, cx, shoulderTop))
            return Shade(Colour{236, 226, 204}, 0.7 + 0.3 * Grain(x, y));
        return Shade(wall_, 0.85 + 0.3 * Grain(x, y) - 0.2 * y / 48);
    }

    // Coordinates are cut to whole units, so the grain has one value from 0 to 1 per unit cell. On
    // a large picture it shows as blocks, not as finer noise.
    double Grain(double x, double y) const {
        const auto u = static_cast<std::uint32_t>(static_cast<int>(x) * 31 + static_cast<int>(y) * 977);
        return static_cast<double>(Mix(seed_ ^ u) & 255) / 255.0;
    }

    // Eyes, brows, nose, mouth, tusks and sigils.
    std::optional<Colour> Face(double x, double y, double cx, double cy, double rx, double ry) const {
        // For a Vael man, with the head centre at 18 and half axes 9.5 and 12, the eyes lie at y
        // 17.4, 3.99 units either side of the middle.
        const double eyeY = cy - ry * 0.05, eyeGap = rx * 0.42, eyeR = Woman() ? 1.7 : 1.4;
        for (const double side : {-1.0, 1.0}) {
            const double ex = cx + side * eyeGap;
            const double e = Ellipse(x, y, ex, eyeY, eyeR * 1.3, eyeR);
            if (e < 1) {
                if (race_.glowingEyes) return Colour{255, 226, 90};
                // The pupil is moved 0.3 to the right in both eyes, so they look the same way;
                // mirroring the shift would make them squint or diverge.
                if (Ellipse(x, y, ex + 0.3, eyeY, eyeR * 0.6, eyeR * 0.8) < 1) return Colour{30, 26, 34};
                return Colour{240, 240, 236};
            }
            // The halo reaches to about 1.48 times the eye's radius, the square root of 2.2.
            if (race_.glowingEyes && e < 2.2) return Colour{220, 190, 120};
            // Brows: thick and low on the men, thin and arched on the women.
            const double browY =
                eyeY - eyeR - (Woman() ? 2.2 : 1.6) + (Woman() ? std::abs(x - ex) * 0.25 : 0);
            if (std::abs(x - ex) < eyeR * 1.7 && std::abs(y - browY) < (Woman() ? 0.45 : 0.8))
                return Shade(race_.baldMen ? skin_ : hair_, 0.6);
            if (race_.sigils && std::abs(x - ex) < 0.6 && y > eyeY + 2.5 && y < eyeY + 6) return sigil_;
        }
        // With the crossbar tested next, this upright forms a small cross on the forehead.
        if (race_.sigils && std::abs(x - cx) < 0.6 && y > cy - ry * 0.75 && y < cy - ry * 0.4) return sigil_;
        if (race_.sigils && std::abs(y - (cy - ry * 0.55)) < 0.5 && std::abs(x - cx) < 2.5) return sigil_;
        // Nose: a shadow down the middle, broad on the Ogrin and Korrin.
        const double noseWidth = rx > 11 ? 1.6 : 0.9;
        // Only the right side gets the shadow, away from the light.
        if (x > cx && x < cx + noseWidth && y > eyeY + 1 && y < cy + ry * 0.35) return Shade(skin_, 0.7);
        const double mouthY = cy + ry * 0.55, mouthHalf = rx * (Woman() ? 0.3 : 0.38);
        if (std::abs(x - cx) < mouthHalf && std::abs(y - mouthY) < (Woman() ? 0.8 : 0.5))
            return Woman() ? Colour{176, 70, 70} : Shade(skin_, 0.5);
        if (race_.tusks)
            for (const double side : {-1.0, 1.0})
                if (std::abs(x - (cx + side * mouthHalf)) < 0.9 && y < mouthY && y > mouthY - 3.2)
                    return Colour{244, 240, 220};
        // No feature here, so At goes on to beard, hair and bare skin.
        return std::nullopt;
    }

    bool HairCap(double x, double y, double cx, double cy, double rx, double ry) const {
        if (!Woman() && race_.baldMen) return false;
        // Hair over the brow: a fringe for the women, a swept line for the men; the variant parts it.
        const double part = (look_.variant % 3 - 1) * rx * 0.3;
        const double line = cy - ry * (Woman() ? 0.45 : 0.55) + 0.08 * std::abs(x - cx - part);
        return y < line;
    }

    bool Beard(double x, double y, double cx, double cy, double rx, double ry) const {
        if (Woman()) return false;
        // Races with bearded men have it in every look; for the others only look 1 does, unless
        // tusks or gills rule it out.
        const bool full = race_.beardedMen || (look_.variant == 1 && !race_.tusks && !race_.gills);
        if (!full) return false;
        const double chin =
            Ellipse(x, y, cx, cy + ry * 0.55, rx * 0.95, ry * (race_.beardedMen ? 0.85 : 0.6));
        const double mouthY = cy + ry * 0.55;
        // The gap around the mouth is slightly taller than the men's mouth line, so a thin edge of
        // skin stays visible above and below it.
        return chin < 1 && y > cy + ry * 0.2 && !(std::abs(x - cx) < rx * 0.3 && std::abs(y - mouthY) < 0.6);
    }

    bool LongHair(double x, double y, double cx, double cy, double rx, double ry) const {
        // Down to the shoulders, or braided at the sides (second look), or gathered up (third).
        switch (look_.variant % 3) {
        case 0:
            // Falling behind the shoulders at the sides, never under the chin like a beard.
            return Ellipse(x, y, cx, cy + 3, rx + 3, ry + 6) < 1 && y > cy - ry - 1 &&
                   (y < cy + ry * 0.6 || std::abs(x - cx) > rx * 0.75);
        case 1:
            // The braids hang just outside the head down to 8 units below the chin, and the
            // remainder test cuts a gap every 3 units to suggest plaiting.
            return Ellipse(x, y, cx, cy - 1, rx + 2, ry + 1) < 1 ||
                   (std::abs(std::abs(x - cx) - rx - 0.5) < 1.6 && y > cy && y < cy + ry + 8 &&
                    std::fmod(y, 3) > 0.5);
        default:
            // A small knot on top of the head, plus a thin rim around the skull.
            return Ellipse(x, y, cx, cy - ry - 1, rx * 0.6, 3.5) < 1 ||
                   Ellipse(x, y, cx, cy - 1, rx + 1.5, ry + 1) < 1;
        }
    }

    bool Ear(double x, double y, double cx, double cy, double rx) const {
        for (const double side : {-1.0, 1.0}) {
            // Multiplying by the side mirrors the right ear onto the left, so each shape is
            // described once, with ux growing away from the head.
            const double ex = cx + side * rx, ux = (x - ex) * side; // outward from the head
            switch (race_.ears) {
            case RaceLook::Round:
                if (Ellipse(x, y, ex, cy, 1.6, 2.6) < 1) return true;
                break;
            case RaceLook::Large:
                if (Ellipse(x, y, ex + side * 2, cy - 1, 3.2, 4) < 1) return true;
                break;
            case RaceLook::Pointed:
                // A blade from the cheek up and out to a tip.
                if (ux > -0.5 && ux < 6 && y < cy + 2 && y > cy - 2 - ux * 1.2 && y < cy + 2 - ux * 0.5)
                    return true;
                break;
            case RaceLook::Fins:
                // The fin narrows from 3.5 units either side of the centre line to 1.5 at its tip,
                // with gaps between the ribs every 1.6 units.
                if (ux > -0.5 && ux < 4 && std::abs(y - cy) < 3.5 - ux * 0.5 && std::fmod(y + 10, 1.6) > 0.4)
                    return true;
                break;
            }
        }
        return false;
    }

    // A folded wing rising behind each shoulder.
    static bool Wing(double x, double y, double cx, double shoulderTop) {
        // The absolute distance mirrors one wing to both sides. Its upper edge climbs outwards,
        // from 17.2 units above the shoulder line at 10 units out to 22 at the tip, and the
        // slanting gaps separate the feathers.
        const double ux = std::abs(x - cx);
        return ux > 10 && ux < 22 && y > shoulderTop - 22 + (22 - ux) * 0.4 && y < shoulderTop + 6 &&
               std::fmod(ux + y * 0.3, 3) > 0.6;
    }

    PortraitLook look_;
    // Refers to a row of kLooks, which outlives every portrait.
    const RaceLook& race_;
    int side_;
    Colour skin_{}, hair_{}, sigil_{}, clothes_{}, wall_{};
    // Kept after construction only for Grain, so each look has its own texture.
    std::uint32_t seed_ = 0;
};

} // namespace

// Returns side * side pixels in the layout Draw packs; a side of 0 gives an empty vector.
std::vector<std::uint32_t> SketchPortrait(const PortraitLook& look, int side) {
    return Portrait(look, side).Draw();
}

} // namespace vx::content
