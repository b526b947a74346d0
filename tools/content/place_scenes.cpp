/*
 * Paints a picture of a named place onto a canvas, then lays a name plate over it. PlaceScene
 * finds the painter by caption, and a caption without one gets a street or a hall. Indoor painters
 * start with Room and hang everything on the floor line it returns; outdoor ones start with
 * Outdoors and a horizon. Later strokes cover earlier ones, so the order of calls in a painter is
 * its depth order, from back to front. The seed varies grain, colours and placement, and the same
 * seed, caption, server and canvas size repeat the scene.
 */
#include "tools/content/place_scenes.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tools/content/seeded_hash.hpp"

namespace vx::content {
namespace {

using namespace paint;

constexpr Rgb kWood{110, 72, 40};
constexpr Rgb kDarkWood{64, 40, 22};
constexpr Rgb kCandle{255, 214, 120};

// Fills an ellipse by testing pixel centres against it. The loops reach a pixel past the box so
// that rounding loses no edge, and Set drops whatever lies off the canvas. Both radii must be
// above zero, as they divide.
void Disc(Canvas& c, double cx, double cy, double rx, double ry, Rgb colour) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1) c.Set(x, y, colour);
        }
}

// Light falling off from (cx, cy) over `radius` pixels.
void Glow(Canvas& c, double cx, double cy, double radius, Rgb colour, double strength) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
            // The square makes the light drop quickly: with strength 0.45, a pixel at half the
            // radius gets 0.45 * 0.5 * 0.5, about 0.11. Glow tints what is already there, so the
            // surface it lights has to be drawn before it.
            const double d = std::hypot(x - cx, y - cy) / radius;
            if (d < 1) c.Blend(x, y, colour, strength * (1 - d) * (1 - d));
        }
}

// `x` is the candle's middle and `bottom` the surface it stands on. The halo comes first so the
// wax and flame stay crisp; at the default height the flame's centre is 27 pixels above `bottom`.
// The outer flame is painted before its pale core.
void Candle(Canvas& c, int x, int bottom, int height = 22) {
    Glow(c, x, bottom - height - 6, 46, kCandle, 0.45);
    c.Fill(x - 3, bottom - height, x + 3, bottom, Rgb{236, 226, 200});
    c.Bevel(x - 3, bottom - height, x + 3, bottom, 1, true, 0.3);
    Disc(c, x, bottom - height - 5, 2.5, 5, Rgb{255, 200, 80});
    Disc(c, x, bottom - height - 4, 1.2, 2.5, Rgb{255, 250, 220});
}

// A room seen from within: a wall of laid stone or planks down to the floor line, a floor of
// flags, and the corners darkened.
int Room(Canvas& c, Rgb wall, Rgb ground, std::uint32_t seed, bool planks = false) {
    // The floor line lies at 62 percent of the height: 248 on a canvas 400 high. Painters place
    // shelves, counters and tables relative to it.
    const int w = c.Width(), h = c.Height(), line = h * 62 / 100;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < line) {
                const int row = y / 18;
                // Stone courses are 18 pixels high with blocks 48 wide, and odd courses shift by
                // half a block: joints fall at x = 0, 48, 96 in the first course and at 24, 72 in
                // the second. Planks have upright joints only, 46 pixels apart.
                const bool joint = planks ? x % 46 == 0 : (y % 18 == 0 || (x + (row % 2) * 24) % 48 == 0);
                c.Set(x, y, Scaled(wall, (joint ? 0.6 : 1.0) * (0.8 + 0.3 * Grain(seed, x, y))));
            } else {
                // Flags in perspective: rows closer together toward the wall, joints toward a vanishing
                // point.
                const double depth = static_cast<double>(y - line) / (h - line);
                // Dividing by the depth spreads the joints toward the viewer: 70 units of `u`
                // cover 17.5 pixels at the wall and nearly 87.5 at the lower edge. Adding 1000
                // shifts the pattern by 20 units, so the first joint on either side starts at 50
                // and none runs down the middle.
                const double u = (x - w / 2.0) / (0.25 + depth);
                const bool joint =
                    std::fmod(std::abs(u) + 1000, 70) < 2.5 || std::fmod(depth * depth * 9, 1) < 0.06;
                c.Set(
                    x, y,
                    Scaled(ground, (joint ? 0.6 : 1.0) * (0.7 + 0.3 * depth + 0.2 * Grain(seed + 1, x, y))));
            }
        }
    // A dark strip three pixels high, just above the floor line, sets the wall off from the floor.
    c.Fill(0, line - 3, w, line, Scaled(wall, 0.4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            // Darkening starts where the squared distance passes 0.6: nothing at the centre, about
            // 0.2 at the middle of an edge, about 0.7 in a corner. It is done before the painter
            // adds furniture, which therefore keeps its full colours.
            c.Blend(x, y, {0, 0, 0}, std::max(0.0, (dx * dx + dy * dy - 0.6) * 0.5));
        }
    return line;
}

// Sky from `top` colour at the top to `low` at the horizon, and ground below it.
void Outdoors(Canvas& c, Rgb top, Rgb low, Rgb ground, int horizon, std::uint32_t seed) {
    // A row at or below `horizon` is ground, so passing the canvas height gives sky all the way
    // down, as LordsHill does. A horizon of zero divides nothing, because no row is then above it.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.Set(x, y,
                  y < horizon ? Mixed(top, low, static_cast<double>(y) / horizon)
                              : Scaled(ground, 0.7 + 0.4 * Grain(seed + 3, x, y)));
}

// The walls stop two pixels short of `width`, leaving a gap to a neighbour placed at x + width.
// The roof rises above `top`, so a house is taller than base - top by about a quarter of its
// width.
void House(Canvas& c, int x, int width, int top, int base, Rgb wall, std::uint32_t r) {
    c.Stone(x, top, x + width - 2, base, wall, r, 0.3);
    c.Bevel(x, top, x + width - 2, base, 2, true, 0.3);
    // Each step draws one row, inset by `k` on both sides and rising a pixel every second step: a
    // house 60 wide gets 30 steps and a roof 15 pixels high.
    for (int k = 0; k < width / 2; ++k)
        c.Fill(x + k, top - k / 2 - 1, x + width - 2 - k, top - k / 2, Rgb{90, 40, 30});
    // Windows sit on a grid of 18 by 22 pixels and are kept clear of the walls' edges. Hashing the
    // position with `r` leaves about one in three unlit, in a pattern that stays the same for the
    // same house.
    for (int wy = top + 10; wy + 10 < base - 8; wy += 22)
        for (int wx = x + 8; wx + 8 < x + width - 8; wx += 18)
            if (Mix(r + static_cast<std::uint32_t>(wx * 31 + wy)) % 3 != 0)
                c.Fill(wx, wy, wx + 7, wy + 10, Rgb{250, 210, 110});
}

void Pillar(Canvas& c, int x, int top, int bottom, int width, Rgb stone, std::uint32_t seed) {
    c.Stone(x, top, x + width, bottom, stone, seed, 0.2);
    // One-pixel flutes every 7 pixels stop 10 short of both ends, where the cap and base go. Those
    // two jut out 5 pixels on each side, so a neighbour needs that much more room than `width`.
    for (int k = x + 5; k < x + width - 3; k += 7)
        c.Fill(k, top + 10, k + 1, bottom - 10, Scaled(stone, 0.7));
    c.Fill(x - 5, top, x + width + 5, top + 10, Scaled(stone, 0.9));
    c.Fill(x - 5, bottom - 10, x + width + 5, bottom, Scaled(stone, 0.8));
    c.Bevel(x - 5, top, x + width + 5, top + 10, 2, true, 0.3);
}

void Banner(Canvas& c, int x, int top, int width, int height, Rgb cloth) {
    c.Fill(x - 4, top - 4, x + width + 4, top, kDarkWood);
    for (int y = top; y < top + height; ++y) {
        // Below the last width / 2 rows the middle is cut away by one more pixel each row, giving
        // a forked tail. For a banner 60 wide and 150 high the cut starts after row 120 and
        // reaches 29 in the last row, leaving one pixel on each side.
        const int cut = y > top + height - width / 2 ? (y - (top + height - width / 2)) : 0;
        c.Fill(x, y, x + width / 2 - cut, y + 1, cloth);
        c.Fill(x + width / 2 + cut, y, x + width, y + 1, cloth);
    }
    // The smaller disc in the cloth's colour turns the gold one into a ring.
    Disc(c, x + width / 2.0, top + height * 0.38, width * 0.28, width * 0.28, kGold);
    Disc(c, x + width / 2.0, top + height * 0.38, width * 0.17, width * 0.17, cloth);
}

// The place's name on a bronze plate where its screen's buttons leave room for it.
auto PlateFont(const std::string& caption, int width, int height) {
    // The letters scale with the canvas between 11 and 22 pixels: height 400 gives 20, height 200
    // gives 11. Both the measuring in NamePlatePlace and the drawing in NamePlate take their font
    // from here, which keeps the plate and its text in step.
    return Fitted(caption, std::clamp(height / 20, 11, 22), width - 40, true, "Liberation Serif");
}

void NamePlate(Canvas& c, const std::string& caption, std::uint32_t seed) {
    const auto font = PlateFont(caption, c.Width(), c.Height());
    const PlateRect r = NamePlatePlace(caption, c.Width(), c.Height());
    // A rectangle without width means no plate at all, and the name is then left out too.
    if (r.right <= r.left) return;
    c.Stone(r.left, r.top, r.right, r.bottom, kBronze, seed + 9, 0.1);
    c.Bevel(r.left, r.top, r.right, r.bottom, 2, true);
    Text(c, caption, font, (r.left + r.right) / 2, (r.top + r.bottom) / 2, kGold);
}

// ---- the places ----

void ItemStore(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), line = Room(c, {120, 96, 70}, {100, 80, 60}, seed, true);
    // Shelves of bottles and boxes on the back wall, a rack of blades between them.
    for (int s = 0; s < 3; ++s) {
        // Three shelves 62 pixels apart on each side. The left rack starts at 30 and the right at
        // w - 220; both are 190 wide, so each keeps 30 pixels from its wall.
        const int y = 70 + s * 62;
        for (const int x0 : {30, w - 220}) {
            c.Fill(x0, y, x0 + 190, y + 7, kWood);
            c.Bevel(x0, y, x0 + 190, y + 7, 1, true);
            for (int k = 0; k < 9; ++k) {
                // The shelf, the slot and the rack's x all enter the hash, so the two racks are
                // stocked differently. Nine slots of 20 pixels fit the board: the last box ends at
                // x0 + 184 of 190.
                const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(s * 20 + k + x0));
                const int bx = x0 + 8 + k * 20;
                // About a third of the slots get a box and the rest a bottle, whose neck is a
                // darker shade of its glass and whose white pixel is a glint.
                if (r % 3 == 0) {
                    c.Fill(bx, y - 22, bx + 16, y, Scaled(kWood, 1.2));
                    c.Bevel(bx, y - 22, bx + 16, y, 1, true);
                } else {
                    const Rgb glass = HashColour(r, 60, 230);
                    Disc(c, bx + 8, y - 9, 7, 9, glass);
                    c.Fill(bx + 6, y - 24, bx + 10, y - 16, Scaled(glass, 0.8));
                    c.Set(bx + 5, y - 12, {255, 255, 255});
                }
            }
        }
    }
    // Five blades, 30 pixels apart around the middle. The guard and then the grip are painted over
    // the blade, hiding its last pixels.
    for (int k = 0; k < 5; ++k) {
        const int x = w / 2 - 60 + k * 30;
        c.Fill(x, 40, x + 4, 170, Rgb{200, 205, 215});
        c.Fill(x - 8, 160, x + 12, 166, kGold);
        c.Fill(x - 1, 166, x + 5, 190, kDarkWood);
    }
    Disc(c, w / 2.0 - 120, 120, 26, 26, Rgb{150, 40, 40});
    Disc(c, w / 2.0 - 120, 120, 10, 10, kGold);
    Disc(c, w / 2.0 + 130, 120, 26, 26, Rgb{40, 70, 150});
    Disc(c, w / 2.0 + 130, 120, 10, 10, kGold);
    // The counter across the front, with scales on it.
    c.Stone(60, line + 20, w - 60, line + 100, kWood, seed + 4, 0.3);
    // The top overhangs the front by 10 pixels at each end and covers its upper edge, so it has to
    // follow the front.
    c.Fill(50, line + 10, w - 50, line + 22, Scaled(kWood, 1.3));
    c.Bevel(50, line + 10, w - 50, line + 22, 2, true);
    // Post and beam first, then a pan under each end of the beam. The coins after them climb 3
    // pixels for every 5 to the right, each overlapping the last.
    c.Fill(w / 2 - 2, line - 40, w / 2 + 2, line + 10, kGold);
    c.Fill(w / 2 - 40, line - 40, w / 2 + 40, line - 37, kGold);
    Disc(c, w / 2.0 - 40, line - 22, 16, 5, kGold);
    Disc(c, w / 2.0 + 40, line - 22, 16, 5, kGold);
    for (int k = 0; k < 6; ++k)
        Disc(c, w / 2.0 + 80 + k * 5, line + 4 - k * 3, 7, 3, Rgb{240, 200, 80});
}

void CompanionStore(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), line = Room(c, {80, 78, 74}, {120, 104, 60}, seed);
    // Three cages with a beast's shining eyes in each, straw before them.
    for (int k = 0; k < 3; ++k) {
        // Each cage takes a third of the width between the 40 pixel margins, less a 24 pixel gap:
        // on a canvas 560 wide they start 160 apart and are 136 wide.
        const int left = 40 + k * (w - 80) / 3, right = left + (w - 80) / 3 - 24;
        const int top = 50, bottom = line + 40;
        c.Fill(left, top, right, bottom, Rgb{18, 16, 14});
        const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(k));
        // Different parts of one hash move the beast: up to 15 pixels sideways from the middle and
        // 70 to 129 below the cage's top. The eye colour goes by cage, not by seed.
        const double ex = (left + right) / 2.0 + static_cast<int>(r % 30) - 15,
                     ey = top + 70 + static_cast<int>(r / 7 % 60);
        const Rgb eye = k == 0 ? Rgb{255, 220, 60} : k == 1 ? Rgb{240, 60, 40} : Rgb{120, 255, 140};
        Disc(c, ex, ey + 34, 42, 30, Rgb{40, 34, 30});
        for (const int side : {-1, 1}) {
            Glow(c, ex + side * 12, ey, 14, eye, 0.5);
            Disc(c, ex + side * 12, ey, 5, 3, eye);
            Disc(c, ex + side * 12, ey, 1.2, 2.5, Rgb{0, 0, 0});
        }
        // Bars and crossbars come after the beast, which puts it behind them.
        for (int x = left; x <= right; x += 18)
            c.Fill(x, top, x + 5, bottom, Rgb{96, 98, 108});
        for (const int y : {top, (top + bottom) / 2, bottom - 6})
            c.Fill(left - 4, y, right + 4, y + 6, Rgb{80, 82, 92});
        c.Bevel(left - 4, top, right + 4, bottom, 2, true, 0.3);
    }
    // One hash gives both coordinates: the remainder by `w` is the column and the quotient picks
    // one of 60 rows. The straw starts at line + 44, just below the cages, which end at line + 40.
    for (int k = 0; k < 400; ++k) {
        const std::uint32_t r = Mix(seed + 100 + static_cast<std::uint32_t>(k));
        const int x = static_cast<int>(r % static_cast<std::uint32_t>(w)),
                  y = line + 44 + static_cast<int>(r / w % 60);
        c.Fill(x, y, x + 8, y + 1, Rgb{214, 180, 90});
    }
}

void Seer(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), line = Room(c, {54, 34, 70}, {50, 36, 56}, seed);
    // Drapes with stars and moons.
    for (int k = 0; k < 60; ++k) {
        const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(k));
        // Column and row come from the remainder and quotient of one hash. The row's range is line
        // - 20, so the floor line must lie below 20; the stars stay on the wall.
        const int x = static_cast<int>(r % static_cast<std::uint32_t>(w)),
                  y = static_cast<int>(r / w % static_cast<std::uint32_t>(line - 20));
        Disc(c, x, y, 1.6, 1.6, Rgb{240, 220, 140});
    }
    // A crescent made from two discs: the second, shifted right and up, hides most of the first.
    // Its colour repeats the wall colour given to Room above, so the two have to change together.
    Disc(c, 90, 70, 26, 26, Rgb{230, 220, 170});
    Disc(c, 102, 64, 24, 24, Rgb{54, 34, 70});
    // A round table under a purple cloth, the crystal glowing on it.
    Disc(c, w / 2.0, line + 40, 150, 40, Rgb{100, 40, 110});
    // The cloth hangs from the widest part of the table's ellipse, 150 pixels to each side, with a
    // darker fold every 12 pixels.
    c.Fill(w / 2 - 150, line + 40, w / 2 + 150, h - 30, Rgb{90, 34, 100});
    for (int x = w / 2 - 150; x < w / 2 + 150; x += 12)
        c.Fill(x, line + 40, x + 2, h - 30, Rgb{70, 24, 80});
    // The halo goes under the ball so that it doesn't wash out its edge. The gold stand follows
    // the ball: it reaches up to line + 26 while the ball ends at line + 34, so the ball seems to
    // rest in it.
    Glow(c, w / 2.0, line - 10, 130, Rgb{140, 200, 255}, 0.55);
    Disc(c, w / 2.0, line - 10, 44, 44, Rgb{120, 170, 230});
    Disc(c, w / 2.0 - 14, line - 24, 14, 10, Rgb{220, 240, 255});
    Disc(c, w / 2.0, line + 36, 34, 10, kGold);
    // At 120 pixels from the middle the table top spans line + 16 to line + 64, so a base at line
    // + 30 stands on it.
    Candle(c, w / 2 - 120, line + 30);
    Candle(c, w / 2 + 120, line + 30);
}

void Morgue(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), line = Room(c, {76, 84, 96}, {70, 74, 82}, seed);
    // Three stone biers with shrouded dead, candles at their heads, skulls in the wall's niches.
    for (int k = 0; k < 4; ++k) {
        // Four niches spread evenly over the wall, each 50 wide, with a skull built from a disc,
        // two sockets and a jaw on the dark recess.
        const int x = 50 + k * (w - 100) / 4 + 30;
        c.Fill(x, 40, x + 50, 90, Rgb{24, 24, 30});
        Disc(c, x + 25, 72, 12, 13, Rgb{220, 214, 196});
        Disc(c, x + 20, 70, 3, 4, Rgb{30, 28, 30});
        Disc(c, x + 30, 70, 3, 4, Rgb{30, 28, 30});
        c.Fill(x + 20, 82, x + 30, 88, Rgb{210, 204, 186});
    }
    for (int k = 0; k < 3; ++k) {
        // The biers stand at the middle of each third of the width: 100, 300 and 500 on a canvas
        // 600 wide. The middle one is 8 pixels lower.
        const int cx = w / 6 + k * w / 3, top = line + 10 + k % 2 * 8;
        c.Stone(cx - 70, top + 30, cx + 70, top + 80, Rgb{130, 130, 136},
                seed + static_cast<std::uint32_t>(k), 0.3);
        c.Bevel(cx - 70, top + 30, cx + 70, top + 80, 2, true);
        // The shroud reaches from top + 8 to top + 36 and the slab begins at top + 30, so drawing
        // it after the slab lets it drape over the edge. The head and the folds lie on top of it.
        Disc(c, cx, top + 22, 64, 14, Rgb{214, 210, 200});
        Disc(c, cx - 50, top + 18, 12, 10, Rgb{230, 226, 216});
        for (int f = -40; f < 60; f += 16)
            c.Fill(cx + f, top + 14, cx + f + 1, top + 30, Rgb{170, 166, 156});
        // Placed 10 pixels left of the slab, beside the head, with its base level with the slab's
        // top.
        Candle(c, cx - 80, top + 30, 26);
    }
}

void Billboard(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    Outdoors(c, {70, 110, 170}, {190, 200, 210}, {110, 100, 84}, h * 2 / 3, seed);
    // Houses 60 to 119 wide are set side by side until the width is used up. The last may run past
    // the edge, where the canvas clips it.
    for (int x = 0, k = 0; x < w; ++k) {
        const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(k));
        const int width = 60 + static_cast<int>(r % 60);
        House(c, x, width, h / 3 - static_cast<int>(r / 3 % 40), h * 2 / 3, HashColour(r, 70, 140), r);
        x += width;
    }
    // The board on two posts, roofed, covered with notes.
    const int left = 90, right = w - 90, top = 60, bottom = 260;
    c.Fill(left + 20, bottom, left + 34, h - 30, kDarkWood);
    c.Fill(right - 34, bottom, right - 20, h - 30, kDarkWood);
    for (int k = 0; k < 30; ++k)
        c.Fill(left - 20 + k, top - 30 + k, right + 20 - k, top - 29 + k, Rgb{90, 40, 30});
    c.Stone(left, top, right, bottom, kWood, seed + 5, 0.2);
    c.Frame(left, top, right, bottom, 8, kDarkWood);
    c.Bevel(left, top, right, bottom, 3, true);
    for (int k = 0; k < 14; ++k) {
        const std::uint32_t r = Mix(seed + 50 + static_cast<std::uint32_t>(k));
        // Fourteen notes in two rows of seven, each nudged by up to 7 pixels across and 9 down so
        // that they look pinned by hand. Rows are 92 apart and notes 70 high, so even the worst
        // nudge leaves 13 pixels between the rows.
        const int x = left + 16 + (k % 7) * (right - left - 40) / 7 + static_cast<int>(r % 8);
        const int y = top + 16 + (k / 7) * 92 + static_cast<int>(r / 8 % 10);
        const int nw = 48, nh = 70;
        c.Fill(x, y, x + nw, y + nh, r % 4 == 0 ? Rgb{240, 220, 170} : Rgb{236, 232, 220});
        // Each written line ends up to 13 pixels early. Shifting the hash by l % 16 varies the
        // length from line to line and keeps the shift below the word's 32 bits.
        for (int l = y + 14; l < y + nh - 6; l += 7)
            c.Fill(x + 6, l, x + nw - 6 - static_cast<int>((r >> (l % 16)) % 14), l + 1, Rgb{60, 50, 50});
        Disc(c, x + nw / 2.0, y + 4, 3, 3, Rgb{200, 40, 40});
    }
}

void LordsHall(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), line = Room(c, {104, 90, 80}, {96, 84, 74}, seed);
    // A red carpet to the throne on its dais, banners and pillars on both sides.
    for (int y = line; y < h; ++y) {
        const double depth = static_cast<double>(y - line) / (h - line);
        // The carpet widens toward the viewer: 30 pixels to each side at the wall, 75 halfway down
        // and nearly 120 at the lower edge, with a gold border of 4 outside that.
        const int half = static_cast<int>(30 + 90 * depth);
        c.Fill(w / 2 - half, y, w / 2 + half, y + 1, Rgb{150, 28, 30});
        c.Fill(w / 2 - half - 4, y, w / 2 - half, y + 1, kGold);
        c.Fill(w / 2 + half, y, w / 2 + half + 4, y + 1, kGold);
    }
    // The dais covers the carpet's far end. The throne is then built up from a gold back, red
    // padding, a rounded top as wide as the back, and a seat over the padding's lower end.
    c.Stone(w / 2 - 110, line - 20, w / 2 + 110, line + 4, Rgb{140, 130, 120}, seed + 2, 0.2);
    c.Fill(w / 2 - 40, 60, w / 2 + 40, line - 20, kGold);
    c.Fill(w / 2 - 30, 80, w / 2 + 30, line - 50, Rgb{150, 28, 30});
    Disc(c, w / 2.0, 60, 40, 20, kGold);
    c.Fill(w / 2 - 50, line - 50, w / 2 + 50, line - 20, Scaled(kGold, 0.8));
    // The second x mirrors the first: 40 plus the pillar's width of 50 makes 90, leaving 40 free
    // on each side. The banners are mirrored the same way.
    for (const int x : {40, w - 90})
        Pillar(c, x, 0, line + 30, 50, Rgb{170, 160, 150}, seed + static_cast<std::uint32_t>(x));
    Banner(c, 120, 30, 60, 150, Rgb{150, 28, 30});
    Banner(c, w - 180, 30, 60, 150, Rgb{150, 28, 30});
}

void Bank(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), line = Room(c, {190, 184, 170}, {150, 140, 126}, seed);
    // The round vault door behind a grilled counter, coin stacks on the counter.
    const double doorX = w / 2.0, doorY = line / 2.0 + 10;
    // Rim, door and hub are discs of falling size, each covering the middle of the one before.
    Disc(c, doorX, doorY, 92, 92, Rgb{90, 92, 100});
    Disc(c, doorX, doorY, 80, 80, Rgb{150, 152, 160});
    Disc(c, doorX, doorY, 20, 20, Rgb{90, 92, 100});
    for (int k = 0; k < 6; ++k) {
        // Six spokes, 60 degrees apart. Each is a row of small discs one pixel apart, from the
        // hub's edge at 20 out to 63, which makes a smooth bar at any angle.
        const double a = k * 3.14159265 / 3;
        for (int t = 20; t < 64; ++t)
            Disc(c, doorX + std::cos(a) * t, doorY + std::sin(a) * t, 3, 3, Rgb{110, 112, 120});
    }
    for (int k = 0; k < 12; ++k) {
        // Twelve bolts, 30 degrees apart, at radius 86: midway between the door's edge at 80 and
        // the rim's at 92.
        const double a = k * 3.14159265 / 6;
        Disc(c, doorX + std::cos(a) * 86, doorY + std::sin(a) * 86, 4, 4, Rgb{200, 200, 210});
    }
    // Two pillars on each side, mirrored for their width of 50. They come after the vault door, so
    // on a narrow canvas they stand in front of it.
    for (const int x : {30, 130, w - 180, w - 80})
        Pillar(c, x, 0, line + 20, 50, Rgb{230, 224, 210}, seed + static_cast<std::uint32_t>(x));
    c.Stone(20, line + 30, w - 20, line + 110, Rgb{120, 60, 40}, seed + 7, 0.3);
    c.Fill(10, line + 22, w - 10, line + 32, kGold);
    // The grille is drawn over the door and pillars, which places the customer's side in front of
    // them.
    for (int x = 20; x < w - 20; x += 14)
        c.Fill(x, line - 30, x + 3, line + 22, Scaled(kGold, 0.8));
    c.Fill(20, line - 34, w - 20, line - 30, kGold);
    // The stacks hold 3, 5, 7, 3 and 5 coins. Each coin lies 5 pixels above the last and covers
    // part of it, and the two shades alternate so that single coins can be told apart.
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 3 + s % 3 * 2; ++k)
            Disc(c, 80 + s * 100, line + 56 - k * 5, 16, 5, k % 2 ? Rgb{250, 210, 90} : Rgb{210, 170, 60});
}

void Library(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), line = Room(c, {84, 60, 40}, {90, 70, 50}, seed, true);
    // Shelves of books from wall to wall, a reading desk with an open book and a candle.
    for (int s = 0; s < 5; ++s) {
        const int y = 40 + s * 42;
        c.Fill(10, y, w - 10, y + 6, kDarkWood);
        // A book's own width moves `x` on, 7 to 15 pixels, and about one in eleven is followed by
        // a gap of 14. Heights run from 24 to 35, which fits the 36 pixels free between one board
        // and the next.
        for (int x = 14; x < w - 20;) {
            const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(x * 7 + s));
            const int bw = 7 + static_cast<int>(r % 9), bh = 24 + static_cast<int>(r / 9 % 12);
            c.Fill(x, y - bh, x + bw - 1, y, HashColour(r, 50, 170));
            c.Fill(x + 1, y - bh + 5, x + bw - 2, y - bh + 7, kGold);
            x += bw + (r % 11 == 0 ? 14 : 0);
        }
    }
    // The desk comes after the shelves. The open book's pages reach 4 pixels below the desk's
    // upper edge, so they are drawn after it and seem to lie on top.
    c.Stone(w / 2 - 120, line + 20, w / 2 + 120, line + 50, kWood, seed + 3, 0.2);
    c.Fill(w / 2 - 100, line + 50, w / 2 - 86, line + 120, kDarkWood);
    c.Fill(w / 2 + 86, line + 50, w / 2 + 100, line + 120, kDarkWood);
    c.Fill(w / 2 - 60, line + 4, w / 2 - 2, line + 24, Rgb{236, 226, 200});
    c.Fill(w / 2 + 2, line + 4, w / 2 + 60, line + 24, Rgb{236, 226, 200});
    for (int l = line + 8; l < line + 22; l += 4) {
        c.Fill(w / 2 - 54, l, w / 2 - 8, l + 1, Rgb{80, 70, 60});
        c.Fill(w / 2 + 8, l, w / 2 + 54, l + 1, Rgb{80, 70, 60});
    }
    Candle(c, w / 2 + 100, line + 20);
}

void Briefing(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), line = Room(c, {96, 80, 66}, {90, 74, 60}, seed);
    Banner(c, 60, 30, 60, 150, Rgb{40, 60, 130});
    Banner(c, w - 120, 30, 60, 150, Rgb{40, 60, 130});
    // A map spread on the war table, routes drawn over it.
    c.Stone(60, line, w - 60, h - 20, kWood, seed + 2, 0.3);
    // The map leaves a strip of table on both sides, between 60 and 110 pixels from the edges,
    // where the candles stand.
    c.Fill(110, line + 10, w - 110, h - 40, Rgb{226, 204, 150});
    for (int k = 0; k < 5; ++k) {
        const std::uint32_t r = Mix(seed + static_cast<std::uint32_t>(k));
        // Remainder and quotient by 280 spread the five patches over a field 280 wide and 80 high,
        // starting at a fixed 150 from the left whatever the canvas width.
        Disc(c, 150 + static_cast<int>(r % 280), line + 30 + static_cast<int>(r / 280 % 80), 14, 10,
             Rgb{140, 170, 110});
    }
    // Every third pixel is set, giving a dotted route that swings 20 pixels up and down. The mark
    // below uses the same formula at x = w - 150, so it sits on the route; change the two
    // together.
    for (int x = 130; x < w - 130; x += 3)
        c.Set(x, line + 60 + static_cast<int>(20 * std::sin(x / 30.0)), Rgb{160, 30, 30});
    Disc(c, w - 150, line + 60 + 20 * std::sin((w - 150) / 30.0), 6, 6, Rgb{160, 30, 30});
    Candle(c, 90, line + 10);
    Candle(c, w - 90, line + 10);
}

void GuildHall(Canvas& c, std::uint32_t seed, bool joining) {
    const int w = c.Width(), line = Room(c, {100, 92, 84}, {104, 88, 70}, seed);
    for (int k = 0; k < 4; ++k) {
        // Four pillars from 30 to w - 60, evenly spaced. GuildHall serves two places: `joining`
        // chooses what stands in the middle, while the hall around it is the same.
        const int x = 30 + k * (w - 90) / 3;
        Pillar(c, x, 0, line + 24, 40, Rgb{160, 150, 140}, seed + static_cast<std::uint32_t>(k));
    }
    for (int k = 0; k < 3; ++k) {
        const int x = 30 + k * (w - 90) / 3 + 70;
        // A banner begins 30 pixels after a pillar's shaft and ends 10 before the next. On a
        // canvas 600 wide the pillars are 170 apart and the banners 90 wide. The canvas must be
        // wider than 330 for the banners to have any width.
        Banner(c, x, 24, (w - 90) / 3 - 80, 160,
               HashColour(Mix(seed + static_cast<std::uint32_t>(k)), 50, 180));
    }
    if (joining) {
        // The altar where the oath is sworn: an open book between candles.
        c.Stone(w / 2 - 90, line - 10, w / 2 + 90, line + 70, Rgb{150, 140, 130}, seed + 5, 0.3);
        c.Bevel(w / 2 - 90, line - 10, w / 2 + 90, line + 70, 3, true);
        c.Fill(w / 2 - 50, line - 24, w / 2 - 2, line - 10, Rgb{236, 226, 200});
        c.Fill(w / 2 + 2, line - 24, w / 2 + 50, line - 10, Rgb{236, 226, 200});
        Candle(c, w / 2 - 70, line - 10);
        Candle(c, w / 2 + 70, line - 10);
    } else {
        // The hearth.
        c.Stone(w / 2 - 80, line - 80, w / 2 + 80, line + 20, Rgb{130, 110, 96}, seed + 5, 0.2);
        // The dark opening comes first, then the glow that lights it, then the flames.
        c.Fill(w / 2 - 50, line - 50, w / 2 + 50, line + 20, Rgb{20, 14, 10});
        Glow(c, w / 2.0, line + 5, 90, Rgb{255, 150, 40}, 0.7);
        // Odd flames sit 8 pixels higher and are less tall, which makes the fire uneven. Writing
        // 170.0 keeps the green channel a double; a computed int would be a narrowing conversion
        // in the braces.
        for (int k = 0; k < 5; ++k)
            Disc(c, w / 2.0 - 30 + k * 15, line + 6 - k % 2 * 8, 7, 16 - k % 2 * 5,
                 Rgb{255, 170.0 + k * 10, 50});
    }
}

// ---- the city's views ----

void Street(Canvas& c, std::uint32_t seed, int horizon) {
    // The hash is chained, each house taking its width, height and colour from the last value
    // mixed again. With a horizon of 300, walls are 100 to 249 high. The horizon must be at least
    // 2, because half of it is a divisor. A last house past the edge is clipped.
    std::uint32_t r = seed;
    for (int x = 0; x < c.Width();) {
        r = Mix(r + 1);
        const int width = 40 + static_cast<int>(r % 70);
        const int height = horizon / 3 + static_cast<int>((r >> 8) % (horizon / 2));
        House(c, x, width, horizon - height, horizon, HashColour(r, 70, 150), r);
        x += width;
    }
}

void CityGate(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), horizon = h * 2 / 3;
    Outdoors(c, {40, 70, 140}, {220, 160, 100}, {90, 84, 60}, horizon, seed);
    // The wall with two towers and the gate's arch between them, the road leading in.
    c.Stone(0, horizon - 150, w, horizon, Rgb{140, 130, 118}, seed + 1, 0.3);
    for (int x = 0; x < w; x += 30)
        c.Fill(x, horizon - 166, x + 18, horizon - 150, Rgb{130, 120, 108});
    // The towers are 80 wide and mirror each other, leaving 180 pixels between them for the gate.
    for (const int x : {w / 2 - 170, w / 2 + 90}) {
        c.Stone(x, horizon - 230, x + 80, horizon, Rgb{150, 140, 126}, seed + static_cast<std::uint32_t>(x),
                0.3);
        c.Bevel(x, horizon - 230, x + 80, horizon, 3, true);
        // Four merlons of 14 pixels, 22 apart, fill the tower's width exactly: 3 * 22 + 14 = 80.
        for (int k = 0; k < 4; ++k)
            c.Fill(x + k * 22, horizon - 246, x + k * 22 + 14, horizon - 230, Rgb{150, 140, 126});
        c.Fill(x + 34, horizon - 180, x + 46, horizon - 150, Rgb{20, 16, 14});
    }
    // The disc's lower half merges with a rectangle of the same colour and width to make a round
    // arch. The bars over it stop 40 pixels above the ground, like a raised portcullis.
    Disc(c, w / 2.0, horizon - 90, 50, 50, Rgb{24, 20, 16});
    c.Fill(w / 2 - 50, horizon - 90, w / 2 + 50, horizon, Rgb{24, 20, 16});
    for (int x = w / 2 - 46; x < w / 2 + 46; x += 12)
        c.Fill(x, horizon - 120, x + 4, horizon - 40, Rgb{70, 64, 60});
    for (int y = horizon; y < h; ++y) {
        // The road starts as wide as the gate, 50 pixels to each side, and gains 2 on each side
        // per row. The grain is read at x = 0, so a whole row shares one shade.
        const int half = 50 + (y - horizon) * 2;
        c.Fill(w / 2 - half, y, w / 2 + half, y + 1,
               Scaled(Rgb{150, 130, 100}, 0.8 + 0.3 * Grain(seed, 0, y)));
    }
}

void MarketStreet(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), horizon = h * 2 / 3;
    Outdoors(c, {50, 90, 160}, {210, 190, 150}, {120, 106, 80}, horizon, seed);
    // The houses go in before the stalls, which stand in front of them and reach below the
    // horizon.
    Street(c, seed, horizon);
    // Stalls under striped awnings along the front.
    for (int k = 0; k < 4; ++k) {
        // Each stall gets a quarter of the width between the margins, less a gap of 20: on a
        // canvas 600 wide they start 140 apart and are 120 wide.
        const int x = 20 + k * (w - 40) / 4, sw = (w - 40) / 4 - 20, top = horizon - 30;
        const Rgb stripe = HashColour(Mix(seed + static_cast<std::uint32_t>(k)), 120, 230);
        // Strips come every 12 pixels, and the test on 24 alternates the stall's own colour with
        // cream.
        for (int s = 0; s < sw; s += 12)
            c.Fill(x + s, top - 24, x + s + 6, top, s % 24 == 0 ? stripe : Rgb{240, 236, 220});
        c.Fill(x + 2, top, x + 6, horizon + 40, kDarkWood);
        c.Fill(x + sw - 6, top, x + sw - 2, horizon + 40, kDarkWood);
        c.Stone(x, horizon + 10, x + sw, horizon + 40, kWood, seed + static_cast<std::uint32_t>(k), 0.2);
        // Multiplying the stall by 9 keeps the hash inputs of its six goods apart from those of
        // the next stall.
        for (int f = 0; f < 6; ++f)
            Disc(c, x + 14 + f * (sw - 20) / 6.0, horizon + 4, 8, 7,
                 HashColour(Mix(seed + static_cast<std::uint32_t>(k * 9 + f)), 120, 250));
    }
}

void DungeonSquare(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height(), horizon = h / 2;
    Outdoors(c, {30, 30, 60}, {120, 80, 90}, {90, 90, 96}, horizon, seed);
    Street(c, seed, horizon);
    // The paved square with the dungeon's mouth in its middle: an arch over stairs into the dark.
    for (int y = horizon; y < h; ++y)
        for (int x = 0; x < w; x += 1)
            if ((x + (y / 14 % 2) * 14) % 28 == 0 || y % 14 == 0) c.Set(x, y, Rgb{60, 60, 66});
    // The mouth is cut into a stone block: a dark ellipse touching the block's top, continued
    // downward by a rectangle of the same width.
    const int cx = w / 2, top = horizon + 10, bottom = h - 40;
    c.Stone(cx - 110, top, cx + 110, bottom, Rgb{110, 104, 96}, seed + 3, 0.3);
    Disc(c, cx, top + 70, 80, 70, Rgb{8, 6, 8});
    c.Fill(cx - 80, top + 70, cx + 80, bottom, Rgb{8, 6, 8});
    // Steps are drawn from the lowest up, each 14 pixels higher, 9 narrower on both sides and 15
    // percent darker. The first is 140 wide at full brightness, the sixth 50 wide at a quarter, so
    // the stairs seem to sink into the dark.
    for (int s = 0; s < 6; ++s) {
        const int y = bottom - 10 - s * 14, inset = 10 + s * 9;
        c.Fill(cx - 80 + inset, y, cx + 80 - inset, y + 5, Scaled(Rgb{120, 110, 100}, 1.0 - s * 0.15));
    }
    Candle(c, cx - 130, bottom);
    Candle(c, cx + 130, bottom);
}

void LordsHill(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    // The horizon is the full height, so this paints only sky; the hill below supplies the ground.
    Outdoors(c, {60, 100, 170}, {200, 210, 220}, {70, 110, 60}, h, seed);
    // A green hill, the road winding up, the castle on top.
    for (int x = 0; x < w; ++x) {
        const double t = (x - w / 2.0) / (w / 2.0);
        // A parabola with its crest in the middle: on a canvas 400 high the grass starts at 180
        // there and at 320 by the left edge.
        const int top = static_cast<int>(h * 0.45 + h * 0.35 * t * t);
        for (int y = top; y < h; ++y)
            c.Set(x, y, Scaled(Rgb{80, 130, 66}, 0.7 + 0.3 * Grain(seed + 3, x, y) + 0.1 * (y - top) / h));
    }
    for (int y = static_cast<int>(h * 0.46); y < h; ++y) {
        // The swing grows with the distance from the crest, from almost nothing at the top to 60
        // pixels at the lower edge. The road widens as well, from about 3 pixels on each side to
        // about 20 on a canvas 400 high.
        const int x = w / 2 + static_cast<int>(60 * std::sin(y / 28.0) * (y - h * 0.45) / (h * 0.55));
        c.Fill(x - 4 - (y - h / 2) / 12, y, x + 4 + (y - h / 2) / 12, y + 1, Rgb{190, 170, 130});
    }
    // The castle stands slightly below the crest, so its foot meets the grass. The hill and road
    // must be painted before it.
    const int base = static_cast<int>(h * 0.46), cx = w / 2;
    c.Stone(cx - 110, base - 70, cx + 110, base, Rgb{190, 184, 170}, seed + 1, 0.3);
    for (const int x : {cx - 130, cx - 30, cx + 80}) {
        // The middle tower is recognised by its x, so moving it in the list means changing this
        // test too.
        const int tall = x == cx - 30 ? 150 : 100;
        c.Stone(x, base - tall, x + 50, base, Rgb{200, 194, 180}, seed + static_cast<std::uint32_t>(x), 0.3);
        for (int k = 0; k < 25; ++k)
            c.Fill(x - 4 + k, base - tall - 40 + k * 8 / 5, x + 54 - k, base - tall - 39 + k * 8 / 5,
                   Rgb{60, 70, 140});
        c.Fill(x + 20, base - tall + 30, x + 30, base - tall + 50, Rgb{30, 26, 30});
    }
    // The pole starts at base - 190, where the middle tower's roof begins: 150 for the tower and
    // 40 for the roof. A change to that height has to move the flag as well.
    c.Fill(cx - 4, base - 230, cx - 2, base - 190, kDarkWood);
    c.Fill(cx - 2, base - 230, cx + 30, base - 214, Rgb{170, 30, 30});
}

// A street or a pillared hall for a name no drawing knows.
void Fallback(Canvas& c, const std::string& server, const std::string& caption, std::uint32_t seed) {
    const int h = c.Height(), horizon = h * 2 / 3;
    // The search for "Hall" is case-sensitive and matches anywhere in the caption. Either
    // condition gives the hall with the hearth, never the altar.
    if (server == "CITYGUILD" || caption.find("Hall") != std::string::npos) {
        GuildHall(c, seed, false);
        return;
    }
    // The seed's low byte slides the upper sky between two blues and violets, so unknown places
    // don't all share one evening.
    Outdoors(c, Mixed(Rgb{30, 50, 110}, Rgb{90, 60, 110}, (seed & 255) / 255.0), {220, 150, 90}, {70, 84, 52},
             horizon, seed);
    Street(c, seed, horizon);
}

} // namespace

// Works out where the plate goes without drawing anything. NamePlate uses the result for the plate
// and centres the text in it, so size and position are decided here alone.
PlateRect NamePlatePlace(const std::string& caption, int width, int height) {
    // The city's views have buttons along the lower edge and in the upper corners, and the
    // player count under the right one: their name goes between the upper corners, above the
    // count. The morgue lines its lower edge with buttons.
    SIZE extent{};
    Fonts().Extent(PlateFont(caption, width, height), caption, extent);
    // The text gets 12 pixels of room at the left and right and 5 above and below.
    const int plateWidth = extent.cx + 24, plateHeight = extent.cy + 10;
    static const std::set<std::string> kStreetViews = {"City Gate", "Market Street", "Dungeon Square",
                                                       "The Lord's Hill"};
    constexpr int kMargin = 14;
    // An upper plate's top: below the interface frame's band, which the screens lay over it.
    constexpr int kBelowFrame = 8;
    // Where a place's screen keeps its buttons and lists off the plate: most leave the lower
    // right corner free; these fill it. The billboard's lists and buttons fill every corner,
    // and its board names it: it has no plate.
    enum class Corner { LowerRight, UpperRight, UpperLeft, Right, None };
    // The keys must match the captions exactly. A caption not listed here falls to the lower right
    // corner, so a new place whose screen uses that corner needs an entry.
    static const std::map<std::string, Corner> kCorners = {
        {"Morgue", Corner::UpperRight}, {"Seer", Corner::UpperRight},  {"Lord's Hall", Corner::UpperRight},
        {"Bank", Corner::UpperLeft},    {"Guild Hall", Corner::Right}, {"Billboard", Corner::None}};
    const auto found = kCorners.find(caption);
    const Corner corner = found == kCorners.end() ? Corner::LowerRight : found->second;
    PlateRect r;
    // The street views are tested first, so they are centred at the top whatever corner the table
    // would give them.
    if (kStreetViews.count(caption)) {
        r.left = (width - plateWidth) / 2;
        r.top = kBelowFrame;
    } else if (corner == Corner::None) {
        return r;
    } else {
        // Only UpperLeft uses the left margin. A plate 124 wide on a canvas 600 wide otherwise
        // starts at 600 - 124 - 14 = 462.
        r.left = corner == Corner::UpperLeft ? kMargin : width - plateWidth - kMargin;
        // Right hangs the plate at three fifths of the height, 240 on a canvas 400 high;
        // LowerRight leaves the margin beneath it.
        r.top = corner == Corner::LowerRight ? height - plateHeight - kMargin
                : corner == Corner::Right    ? height * 3 / 5
                                             : kBelowFrame;
    }
    r.right = r.left + plateWidth;
    r.bottom = r.top + plateHeight;
    return r;
}

void PlaceScene(Canvas& c, const std::string& server, const std::string& caption, std::uint32_t seed) {
    // Built on the first call and kept. The two lambdas bind GuildHall's extra argument, so one
    // painter serves both halls. A new place needs its caption here, and in the plate's tables if
    // the default corner doesn't suit it.
    static const std::map<std::string, std::function<void(Canvas&, std::uint32_t)>> kPlaces = {
        {"City Gate", CityGate},
        {"Market Street", MarketStreet},
        {"Dungeon Square", DungeonSquare},
        {"The Lord's Hill", LordsHill},
        {"Item Store", ItemStore},
        {"Confinement", CompanionStore},
        {"Seer", Seer},
        {"Morgue", Morgue},
        {"Billboard", Billboard},
        {"Lord's Hall", LordsHall},
        {"Bank", Bank},
        {"Library", Library},
        {"Briefing", Briefing},
        {"Guild Hall", [](Canvas& canvas, std::uint32_t s) { GuildHall(canvas, s, false); }},
        {"Hall of Joining", [](Canvas& canvas, std::uint32_t s) { GuildHall(canvas, s, true); }},
    };
    // The caption alone selects the painter; `server` matters only when none is found.
    const auto place = kPlaces.find(caption);
    if (place != kPlaces.end())
        place->second(c, seed);
    else
        Fallback(c, server, caption, seed);
    // The plate goes on last so that no part of the scene covers it.
    NamePlate(c, caption, seed);
}

} // namespace vx::content
