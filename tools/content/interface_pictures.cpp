/*
 * Draws the game's interface pictures with code and writes them out as picture packs, font
 * textures and PNG files. ReadPictureTable turns the table's lines into entries, InterfacePictures
 * adds those that follow from guilds, traps and spell classes, and DrawInterfacePicture picks the
 * drawing routine by an entry's kind. WritePicturePacks gathers the results by server and number,
 * puts hand-made pictures over drawn ones and writes one pack for each server. The start window's
 * and the console's pictures skip the table: they are built as bytes in memory and then written to
 * a folder. Bad input or a failed write throws ContentError.
 */
#include "tools/content/interface_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "client/rules/game_vocabulary.hpp"
#include "launcher/launcher_layout.hpp"
#include "platform/forms/picture.hpp"
#include "server/console/console_pictures.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/picture_canvas.hpp"
#include "tools/content/place_scenes.hpp"
#include "tools/content/seeded_hash.hpp"
#include "tools/content/source_tables.hpp"
#include "tools/generator/model_files.hpp"

namespace vx::content {
namespace {

using namespace paint;

// ---- the table ----

std::vector<std::string> SplitCaptions(const std::string& text) {
    // Always gives at least one part: a text without a bar comes back whole, and an empty text as
    // one empty caption. "Buy||Sell" gives three parts with an empty one in the middle, which
    // ReadPictureTable uses to leave numbers free.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// WritePicturePacks writes packs only for the servers in kPictureServers, so pictures listed for
// another name would reach no file.
bool KnownServer(const std::string& key) {
    return std::any_of(std::begin(kPictureServers), std::end(kPictureServers),
                       [&](const PictureServer& s) { return key == s.key; });
}

// Kinds that draw two pictures a caption: the first number's state, then the next's.
bool TwoStates(const std::string& kind) {
    // Each kind named here also needs its two states in the kStates map of ReadPictureTable, where
    // a missing one makes at() throw.
    return kind == "pair" || kind == "litpair" || kind == "hoverpair" || kind == "menu";
}

// Covers the whole canvas with slate that darkens toward the foot, then draws the frame over it,
// so whatever a caller adds must be drawn afterwards. Callers that want no title at the top pass
// an entry with its caption cleared.
void Backdrop(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb base = Mixed(kSlate, Rgb{18, 18, 26}, static_cast<double>(y) / h);
            c.Set(x, y, Scaled(base, 0.8 + 0.35 * Grain(seed, x, y)));
        }
    const int border = std::max(4, std::min(w, h) / 60);
    c.Frame(0, 0, w, h, border, kBronze);
    c.Bevel(0, 0, w, h, border, true);
    c.Frame(border + 2, border + 2, w - border - 2, h - border - 2, 1, kGold);
    const int size = std::clamp(h / 14, 12, 34);
    Text(c, e.caption, Fitted(e.caption, size, w - 4 * border, true, "Liberation Serif"), w / 2,
         border + 6 + size / 2 + 2, kGold);
}

// The interface frame: black (see-through where it is laid over a scene) inside a carved
// border around the child screens' area and around the whole main window.
void Overlay(Canvas& c, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    // Paints only a band 6 pixels wide along the edges of the area from the top left corner to
    // (right, bottom) and leaves the inside as it was. Both areas start in that corner, so their
    // bands share the top and left edges.
    auto border = [&](int right, int bottom) {
        constexpr int kSize = 6;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < right; ++x)
                if (x < kSize || y < kSize || x >= right - kSize || y >= bottom - kSize)
                    c.Set(x, y, Scaled(kBronze, 0.75 + 0.4 * Grain(seed, x, y)));
        c.Bevel(0, 0, right, bottom, kSize, true);
    };
    border(w, h);
    if (w > 582 && h > 394) border(582, 394);
    // Never pure black on the border itself: black is the see-through colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A pixel of exact black is left alone because it is meant to be seen through. One
            // that is nearly black, such as (1, 1, 1), becomes (2, 2, 2) and stays part of the
            // border.
            const Rgb p = c.Get(x, y);
            if ((p.r > 0 || p.g > 0 || p.b > 0) && p.r + p.g + p.b < 6) c.Set(x, y, {2, 2, 2});
        }
}

// Dark enough that the wizard's plain olive choices and the panes' dim labels stay readable.
void Pane(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    c.Stone(0, 0, w, h, Rgb{44, 41, 40}, seed, 0.3);
    c.Bevel(0, 0, w, h, 3, false);
    c.Frame(3, 3, w - 3, h - 3, 1, Scaled(kGold, 0.5));
    Text(c, e.caption, Fitted(e.caption, 12, w - 16, true), w / 2, 12, Scaled(kGold, 0.8));
}

// The creation wizard's statistics pane: the pane with each statistic's name on its row, left
// of the take and add arrows and the value the wizard lays over it. The rows follow the
// wizard's layout (its value labels 40 pixels apart from 50 below the pane's top, the pane
// drawn into 440 x 350 pixels).
void StatisticsPane(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    Pane(c, e, seed);
    // One factor taken from the height serves both directions, so the columns match the wizard's
    // only while the pane keeps the proportions 440 to 350.
    const double scale = c.Height() / 350.0;
    for (std::size_t s = 0; s < vx::StatNames.size(); ++s) {
        const std::string name(vx::StatNames[s]);
        // The centres lie at 63, 103, 143 and so on in the wizard's pixels. In a picture 700 high
        // the factor is 2, which puts the first two at 126 and 206.
        const int cy = static_cast<int>(std::lround((63 + 40 * static_cast<double>(s)) * scale));
        Text(c, name, Fitted(name, 16, static_cast<int>(140 * scale), true), static_cast<int>(95 * scale), cy,
             Scaled(kGold, 0.9));
    }
    // Left of the points the wizard shows below the rows (170 to 270 across, 300 to 326 down).
    const std::string pointsLeft = "Points left";
    Text(c, pointsLeft, Fitted(pointsLeft, 16, static_cast<int>(140 * scale), true),
         static_cast<int>(95 * scale), static_cast<int>(std::lround(313 * scale)), Scaled(kGold, 0.9));
}

// A button face: raised and bronze when released, sunken and darker while pressed, bright with a
// golden rim under the mouse; the words are part of the picture.
enum class State { Up, Down, Lit };

void Button(Canvas& c, const std::string& caption, State state, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    const Rgb face = state == State::Down  ? Scaled(kBronze, 0.7)
                     : state == State::Lit ? Rgb{196, 150, 80}
                                           : kBronze;
    c.Fill(0, 0, w, h, Rgb{20, 16, 12});
    c.Stone(1, 1, w - 1, h - 1, face, seed, 0.3);
    // A tenth of the shorter side, kept within 2 and 5: a button 30 high gets 3, one 64 high gets
    // 5.
    const int bevel = std::clamp(std::min(w, h) / 10, 2, 5);
    c.Bevel(1, 1, w - 1, h - 1, bevel, state != State::Down);
    if (state == State::Lit) c.Frame(0, 0, w, h, 1, kGold);
    const int shift = state == State::Down ? 1 : 0;
    const int size = std::clamp(h * 2 / 5, 9, 20);
    const Rgb ink = state == State::Lit    ? Rgb{255, 244, 200}
                    : state == State::Down ? Rgb{230, 210, 170}
                                           : kInk;
    const auto font = Fitted(caption, size, w - 2 * bevel - 6, true);
    Text(c, caption, font, w / 2 + shift, h / 2 + shift, ink, state != State::Up);
}

void Tab(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    c.Stone(0, 0, w, h, Rgb{120, 90, 50}, seed, 0.2);
    c.Bevel(0, 0, w, h, 2, true);
    Text(c, e.caption, Fitted(e.caption, h - 6, w - 6, true), w / 2, h / 2, Rgb{255, 236, 180});
}

// The creation wizard's backdrop: the seven panel buttons in their plain face down the left
// edge (the wizard lays the lit face of the open panel over its own), and the title below the
// working pane, which covers the top. Places follow the wizard's layout in pixels.
void WizardBackdrop(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    // Backdrop would write the caption at the top, where the working pane covers it, so it gets a
    // copy without one and the title is drawn at the end.
    InterfacePicture frame = e;
    frame.caption.clear();
    Backdrop(c, frame, seed);
    static const char* const kPanels[] = {"Name",  "Race",       "Sex",   "Alignment",
                                          "Guild", "Statistics", "Sketch"};
    for (int i = 0; i < 7; ++i) {
        Canvas button(110, 64);
        // The seed is the hash of the caption alone, as DrawInterfacePicture uses for buttons, so
        // a lit face with the same caption and size has the same grain when it is laid over this
        // one.
        Button(button, kPanels[i], State::Up, NameHash(kPanels[i]));
        const int left = 10, top = 30 + 70 * i;
        for (int y = 0; y < button.Height(); ++y)
            for (int x = 0; x < button.Width(); ++x)
                c.Set(left + x, top + y, button.Get(x, y));
    }
    Text(c, e.caption, Fitted(e.caption, 34, 420, true, "Liberation Serif"), 350, 470, kGold);
}

// A backdrop with headings at set places instead of a title: the caption is a list of
// "text@x,y" entries divided by ';', each centred on (x, y) in pixels, so a window's lists and
// labels lie on named ground without a heading under them.
void HeadedBackdrop(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    InterfacePicture frame = e;
    frame.caption.clear();
    Backdrop(c, frame, seed);
    // With no further ';' the end is the caption's size, and start then moves one past it, which
    // ends the loop. The comparison includes the size itself, so a caption that is empty or ends
    // in ';' yields an empty last entry, which is passed over below.
    for (std::size_t start = 0; start <= e.caption.size();) {
        const std::size_t end = std::min(e.caption.find(';', start), e.caption.size());
        const std::string entry = e.caption.substr(start, end - start);
        start = end + 1;
        // The last '@' divides text and place, so the text may hold one itself: "2 @ 5 gold@90,40"
        // writes "2 @ 5 gold" centred on (90, 40).
        const std::size_t at = entry.rfind('@');
        if (at == std::string::npos) {
            if (entry.empty()) continue;
            throw ContentError(e.server + " picture " + std::to_string(e.number) + ": heading \"" + entry +
                               "\" has no place (text@x,y)");
        }
        const std::string text = entry.substr(0, at);
        int x = 0, y = 0;
        char comma = 0;
        std::istringstream place(entry.substr(at + 1));
        if (!(place >> x >> comma >> y) || comma != ',' || x < 0 || y < 0 || x >= c.Width() ||
            y >= c.Height())
            throw ContentError(e.server + " picture " + std::to_string(e.number) + ": heading \"" + entry +
                               "\" has a bad place");
        // Centred text can use twice the distance to the nearer side, less 8 pixels of margin. On
        // a canvas 640 wide, x = 100 leaves 192 and x = 600 leaves 72. Close to an edge this turns
        // negative, and the floor of 8 keeps the width positive.
        const int room = 2 * std::min(x, c.Width() - x) - 8;
        Text(c, text, Fitted(text, 14, std::max(room, 8), true), x, y, Scaled(kGold, 0.9));
    }
}

// The credits: the backdrop under its heading (the caption up to the first ';'), then each
// "role=names" entry as the role in gold over the names in light letters, centred down the
// picture above the close button.
void Credits(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = e.caption.find(';', start);
        parts.push_back(e.caption.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    InterfacePicture heading = e;
    heading.caption = parts.front();
    Backdrop(c, heading, seed);
    const int w = c.Width(), entries = static_cast<int>(parts.size()) - 1;
    // With a heading alone there is nothing to list, and the step below would divide by zero.
    if (entries < 1) return;
    const int top = c.Height() / 6, bottom = c.Height() - 70;
    // The entries share the height between the heading and the button but stand at most 70 apart.
    // On a picture 480 high that space runs from 80 to 410, so six entries stand 55 apart and
    // three stand 70 apart.
    const int step = std::min(70, (bottom - top) / entries);
    for (int k = 0; k < entries; ++k) {
        const std::string& entry = parts[static_cast<std::size_t>(k) + 1];
        const std::size_t equals = entry.find('=');
        const std::string role = entry.substr(0, equals);
        const std::string names = equals == std::string::npos ? "" : entry.substr(equals + 1);
        const int y = top + k * step + step / 2;
        Text(c, role, Fitted(role, 18, w - 80, true, "Liberation Serif"), w / 2, y - 11, kGold);
        Text(c, names, Fitted(names, 16, w - 80, false), w / 2, y + 11, Rgb{236, 230, 214});
    }
}

void Title(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    c.Stone(0, 0, w, h, Rgb{36, 32, 30}, seed, 0.1);
    Text(c, e.caption, Fitted(e.caption, h * 3 / 5, w - 8, true, "Liberation Serif"), w / 2, h / 2, kGold);
}

// The order of the tests decides when a caption names several conditions: paralysis hides the
// others, and poison with disease has a colour of its own that must be tested before either alone.
// A caption that matches nothing gets the plain red at the end.
Rgb BarColour(const std::string& caption) {
    const bool poison = caption.find("Poisoned") != std::string::npos;
    const bool disease = caption.find("Diseased") != std::string::npos;
    if (caption.find("Paralyzed") != std::string::npos) return {120, 130, 170};
    if (poison && disease) return {120, 140, 40};
    if (poison) return {40, 170, 60};
    if (disease) return {150, 110, 50};
    if (caption.rfind("Odds ", 0) == 0) {
        // Odds steps 1 to 7 spread over 0 to 1: step 1 is red, step 4 lies half way and step 7 is
        // green.
        const double k = (std::atoi(caption.c_str() + 5) - 1) / 6.0;
        return Mixed(Rgb{200, 40, 30}, Rgb{60, 190, 60}, k);
    }
    return {200, 40, 40};
}

void Bar(Canvas& c, const InterfacePicture& e) {
    const int w = c.Width(), h = c.Height();
    const Rgb colour = BarColour(e.caption);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The brightest row lies 30 percent down at 1.15; the top row gets 1.0 and the bottom
            // row 0.8, which makes the bar look rounded. The divisor is at least 1 so that a bar
            // one pixel high doesn't divide by zero.
            const double shine = 1.15 - 0.5 * std::abs(static_cast<double>(y) / std::max(1, h - 1) - 0.3);
            c.Set(x, y, Scaled(colour, shine));
        }
    c.Bevel(0, 0, w, h, 1, true);
    if (e.caption.rfind("Odds ", 0) == 0) {
        // As many pips as the odds step.
        const int steps = std::atoi(e.caption.c_str() + 5);
        for (int k = 0; k < steps; ++k) {
            // The width less 6 pixels on each side is cut in seven, and each pip leaves 3 pixels
            // of its slot free. A bar 152 wide has slots of 20, so pips 17 wide start at 6, 26, 46
            // and so on.
            const int x = 6 + k * (w - 12) / 7;
            c.Fill(x, h / 3, x + (w - 12) / 7 - 3, h - h / 3, Rgb{250, 240, 200});
        }
    }
}

void Mark(Canvas& c, const InterfacePicture& e) {
    const int w = c.Width(), h = c.Height();
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are measured from the pixel's centre, which keeps the disc even on both
            // sides. Beyond r + 1 lies the ground, the next 4 pixels inward are the gold rim, and
            // the rest darkens toward it.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d > r + 1)
                c.Set(x, y, {24, 20, 18});
            else if (d > r - 3)
                c.Set(x, y, kGold);
            else
                c.Set(x, y, Mixed(Rgb{110, 70, 30}, Rgb{50, 30, 16}, d / r));
        }
    Text(c, e.caption, Fitted(e.caption, h / 3, w - 12, true), w / 2, h / 2, Rgb{255, 240, 200});
}

// Clear and checked boxes side by side.
void Check(Canvas& c) {
    // Each box is as wide as the picture is high, so the picture has to be twice as wide as it is
    // high to hold both. The checked box is the right one.
    const int side = c.Height();
    for (int box = 0; box < 2; ++box) {
        const int left = box * side;
        c.Fill(left, 0, left + side, side, {40, 34, 28});
        c.Fill(left + 2, 2, left + side - 2, side - 2, {236, 230, 214});
        c.Bevel(left, 0, left + side, side, 2, false);
        if (box == 1)
            for (int k = 3; k < side - 3; ++k) {
                c.Fill(left + k, k, left + k + 2, k + 1, {40, 30, 20});
                c.Fill(left + side - 2 - k, k, left + side - k, k + 1, {40, 30, 20});
            }
    }
}

// An arrow on black (see-through) pointing the way the view's cursor zone moves.
void Cursor(Canvas& c, const InterfacePicture& e) {
    const int n = c.Width();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Drawn pointing up, then turned.
            int u = x, v = y;
            // (u, v) is the pixel's place in the arrow as drawn pointing up, with v counted from
            // the tip. For "left" v is x, so the tip lies at the left edge; for "right" it counts
            // from the right edge. A caption that is none of the three leaves the arrow pointing
            // up.
            if (e.caption == "left") u = y, v = x;
            if (e.caption == "right") u = y, v = n - 1 - x;
            if (e.caption == "down") v = n - 1 - y;
            const double half = n / 2.0;
            const bool head = v >= 2 && v < n / 2 && std::abs(u + 0.5 - half) <= (v - 1);
            const bool shaft = v >= n / 2 && v < n - 2 && std::abs(u + 0.5 - half) <= n / 8.0;
            // The edge shapes are the head and shaft grown by one pixel. The plain shapes are
            // tested first, so the dark colour shows only as a rim, and a pixel in neither keeps
            // the canvas's own ground.
            const bool edgeHead = v >= 1 && v < n / 2 + 1 && std::abs(u + 0.5 - half) <= v;
            const bool edgeShaft = v >= n / 2 - 1 && v < n - 1 && std::abs(u + 0.5 - half) <= n / 8.0 + 1;
            if (head || shaft)
                c.Set(x, y, kGold);
            else if (edgeHead || edgeShaft)
                c.Set(x, y, {40, 24, 8});
        }
}

// A guild's banner: its colour, a sign of rings and bars, and its name along the foot.
void Tapestry(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    const Rgb cloth = HashColour(Mix(seed), 40, 180);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double weave = ((x + y) % 4 < 2) ? 1.0 : 0.92;
            c.Set(x, y, Scaled(cloth, weave * (0.85 + 0.25 * Grain(seed, x, y))));
        }
    c.Frame(0, 0, w, h, 4, kGold);
    const double cx = w / 2.0, cy = h * 0.4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // A ring (or two), and spokes whose count the seed picks.
            const bool ring =
                std::abs(d - w * 0.3) < 2.5 || (((seed >> 2) & 1) && std::abs(d - w * 0.18) < 2);
            const int spokes = 2 + static_cast<int>(Mix(seed) % 5);
            // The angle is rescaled so that the spokes lie on whole numbers: with 4 spokes a
            // quarter turn is 1.
            const double angle = std::atan2(y - cy, x - cx) * spokes / (2 * 3.14159265358979);
            // The distance to the nearest whole number is an angle, so it is multiplied by d to
            // give a width. Without that the spokes would widen like wedges from the middle. The
            // limit grows with the spoke count because the angle was scaled by it.
            const bool spoke =
                d < w * 0.3 && std::abs(angle - std::round(angle)) * d < 1.5 * spokes / 6.0 + 0.6;
            if (ring || spoke) c.Set(x, y, kGold);
        }
    for (int k = 0; k < w; k += 8)
        for (int y = h - 8; y < h; ++y)
            c.Fill(k, y, k + 4, y + 1 + (k / 8) % 2, kGold);
    Text(c, e.caption, Fitted(e.caption, 12, w - 8, true), w / 2, h - 24, {255, 240, 200});
}

void Icon(Canvas& c, const InterfacePicture& e, std::uint32_t seed) {
    const int w = c.Width(), h = c.Height();
    const Rgb colour = HashColour(seed, 60, 200);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            c.Set(x, y, d > r ? Rgb{28, 24, 20} : d > r - 2 ? kGold : Scaled(colour, 1.1 - 0.5 * d / r));
        }
    Text(c, e.caption.substr(0, 2), Fitted(e.caption.substr(0, 2), h / 2, w - 6, true), w / 2, h / 2,
         {255, 250, 235});
}

// ---- the CD start window ----

// The start window's backdrop: dark stone in a bronze frame, the game's name at the top, a
// doorway into the deep on the right, and the maker's plate under the web area.
Canvas LauncherBackdrop() {
    using namespace vx::launcher;
    const int w = Pixels(kWindowWidth), h = Pixels(kWindowHeight);
    Canvas c(w, h);
    const std::uint32_t seed = NameHash("autorun/background");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb base = Mixed(Rgb{46, 44, 54}, Rgb{14, 12, 18}, static_cast<double>(y) / h);
            c.Set(x, y, Scaled(base, 0.8 + 0.35 * Grain(seed, x, y)));
        }
    // The doorway: a round-topped arch of lit stone around a dark opening with steps going down.
    const int left = 380, right = 600, top = 110, bottom = 430, mid = (left + right) / 2,
              radius = (right - left) / 2;
    constexpr int kRing = 16;
    for (int y = top - kRing; y < bottom + 8; ++y)
        for (int x = left - kRing; x < right + kRing; ++x) {
            // One distance serves the round top and the straight sides. Above y = 220 it is
            // measured from the arch's centre at (490, 220), below that sideways from the middle
            // line, so the same radius of 110 bounds the opening all the way down.
            const double d = y < top + radius ? std::hypot(x - mid, y - (top + radius)) : std::abs(x - mid);
            if (d < radius) {
                const double depth = static_cast<double>(y - top) / (bottom - top);
                c.Set(x, y, Mixed(Rgb{4, 4, 8}, Rgb{60, 36, 20}, std::clamp(depth * depth, 0.0, 1.0)));
            } else if (d < radius + kRing) {
                // Lit from the upper left, shaded toward both edges of the ring.
                const double edge = 1.0 - std::abs(d - radius - kRing / 2.0) / (kRing / 2.0);
                const double light = x < mid ? 1.05 : 0.8;
                c.Set(x, y,
                      Scaled(Rgb{120, 100, 80}, light * (0.5 + 0.3 * edge + 0.3 * Grain(seed + 5, x, y))));
            }
        }
    // The steps shrink and dim as they rise, so they seem to recede. The lowest lies at y = 418
    // from 388 to 592; the seventh lies at y = 334 from 448 to 532 with 0.28 of the brightness.
    for (int step = 0; step < 7; ++step) {
        const int y = bottom - 12 - step * 14, inset = 8 + step * 10;
        c.Fill(left + inset, y, right - inset, y + 4, Scaled(Rgb{150, 110, 70}, 1.0 - step * 0.12));
    }
    const int border = 6;
    c.Frame(0, 0, w, h, border, kBronze);
    c.Bevel(0, 0, w, h, border, true);
    c.Frame(border + 2, border + 2, w - border - 2, h - border - 2, 1, kGold);
    Text(c, "VEXMOR", Font(52, true, "Liberation Serif"), w / 2, 52, kGold);
    c.Fill(w / 2 - 150, 84, w / 2 + 150, 86, Scaled(kGold, 0.8));
    // The maker's plate, under the web area.
    const TwipsRect web = kWebPlace;
    const int px = Pixels(web.left), py = Pixels(web.top), pw = Pixels(web.width), ph = Pixels(web.height);
    c.Stone(px, py, px + pw, py + ph, Scaled(kBronze, 0.8), seed + 9, 0.1);
    c.Bevel(px, py, px + pw, py + ph, 2, true);
    Text(c, "Zandrelle", Fitted("Zandrelle", ph - 6, pw - 12, true, "Liberation Serif"), px + pw / 2,
         py + ph / 2, kGold);
    return c;
}

// A command as words carved into the backdrop where it lies; lit, the stone glows and the
// words shine.
Canvas LauncherCommand(const Canvas& backdrop, const vx::launcher::CommandLayout& command, bool lit) {
    using namespace vx::launcher;
    // The command's place is cut from the finished backdrop, so its picture lies over the window
    // without a seam. The words go on afterwards, which is why the backdrop passed in must not
    // carry them already.
    const int left = Pixels(command.place.left), top = Pixels(command.place.top);
    const int w = Pixels(command.place.width), h = Pixels(command.place.height);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Set(x, y, backdrop.Get(left + x, top + y));
    if (lit) {
        const double cx = w / 2.0, cy = h / 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Dividing by the half width and half height makes the glow an ellipse that
                // touches the edges: d is 0 in the middle and 1 at the middle of each edge. The
                // blend falls from 0.45 to 0 there, and the corners, where d is about 1.4, get
                // none.
                const double d = std::hypot((x - cx) / cx, (y - cy) / cy);
                c.Blend(x, y, Rgb{255, 170, 60}, 0.45 * std::max(0.0, 1.0 - d));
            }
        c.Frame(0, 0, w, h, 1, Scaled(kGold, 0.9));
    }
    const auto font = Fitted(command.caption, h * 3 / 4, w - 8, true, "Liberation Serif");
    Text(c, command.caption, font, w / 2, h / 2, lit ? Rgb{255, 244, 190} : Scaled(kGold, 0.85));
    return c;
}

// Pixels with alpha (0xAARRGGBB): a round seal in a gold rim, shaded from `light` at its
// centre to `dark` at the rim, with `mark` lettered on it.
std::vector<std::uint32_t> Seal(int side, const std::string& mark, const gdi::FontRequest& font, Rgb light,
                                Rgb dark) {
    Canvas c(side, side);
    const double centre = side / 2.0, r = side / 2.0 - 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            c.Set(x, y, d > r - 2 ? kGold : Mixed(light, dark, d / r));
        }
    Text(c, mark, font, side / 2, side / 2, Rgb{255, 244, 200});
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // The alpha falls from 255 to 0 across one pixel at the rim, which smooths the edge:
            // it is full up to r - 0.5, 128 at r and 0 from r + 0.5 on. The 0.5 at the end rounds
            // to the nearest whole number.
            const auto alpha = static_cast<std::uint32_t>(std::clamp(r + 0.5 - d, 0.0, 1.0) * 255 + 0.5);
            const Rgb p = c.Get(x, y);
            argb.push_back(alpha << 24 | static_cast<std::uint32_t>(p.r) << 16 |
                           static_cast<std::uint32_t>(p.g) << 8 | static_cast<std::uint32_t>(p.b));
        }
    return argb;
}

// The start window's icon: a bronze seal with the game's initial.
std::vector<std::uint32_t> LauncherIcon(int side) {
    return Seal(side, "V", Font(side * 2 / 3, true, "Liberation Serif"), Rgb{150, 90, 40}, Rgb{50, 26, 12});
}

// A console picture: a seal in the colour its name draws, with its letters.
std::vector<std::uint32_t> ConsoleSeal(int side, const std::string& name, const std::string& mark) {
    // The name picks the colour and the mark is only the lettering, so two pictures with the same
    // letters can still differ in colour.
    const Rgb colour = HashColour(NameHash("console/" + name), 70, 190);
    return Seal(side, mark, Fitted(mark, side / 2, side - 10, true), colour, Scaled(colour, 0.35));
}

// The web area's pointer: a gold arrow with a dark rim whose tip is the top-left pixel, the
// pointer's hot spot.
std::vector<std::uint32_t> LauncherPointer(int side) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(side * side), 0);
    const int length = side * 3 / 4;
    // Tells whether a pixel lies in the arrow widened by grow pixels. With grow 0 it is the gold
    // body, and with grow 1 it also takes in the rim.
    auto inside = [&](int x, int y, int grow) {
        // The head: between the left edge and the diagonal; the tail: a bar along the diagonal.
        const bool head =
            y <= length - x / 2 + grow && x <= y + grow && x >= -grow && y >= -grow && x + y <= length + grow;
        // These are the axes along and across the diagonal, in which the slanted tail becomes a
        // plain box. For side 32 the length is 24, so the tail runs from x + y = 16 to 36 and
        // overlaps the head, which ends at 24.
        const int along = x + y, across = y - x;
        const bool tail = along >= length * 2 / 3 - grow && along <= length * 3 / 2 + grow &&
                          across >= -2 - grow && across <= 3 + grow;
        return head || tail;
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint32_t& px = argb[static_cast<std::size_t>(y * side + x)];
            // The body is tested before the widened shape, so only pixels outside the body become
            // rim. The rest keep 0, which is fully transparent.
            if (inside(x, y, 0))
                px = 0xFF000000u | 0xDEB65Cu;
            else if (inside(x, y, 1))
                px = 0xFF281808u;
        }
    return argb;
}

// An 8-bit RGBA file of 0xAARRGGBB pixels.
std::vector<std::uint8_t> PngOfArgb(int width, int height, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint32_t> rgba;
    rgba.reserve(argb.size());
    // Red and blue change places while alpha and green stay: 0xFF112233 becomes 0xFF332211, with
    // red in the lowest byte.
    for (const std::uint32_t p : argb)
        rgba.push_back((p & 0xFF000000u) | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu));
    return PngFile(width, height, rgba);
}

std::vector<std::uint8_t> PngOfCanvas(const Canvas& c) {
    std::vector<std::uint32_t> argb;
    argb.reserve(c.Pixels().size());
    for (const std::uint32_t p : c.Pixels())
        argb.push_back(0xFF000000u | p);
    return PngOfArgb(c.Width(), c.Height(), argb);
}

} // namespace

// Reads one entry a line and gives back one InterfacePicture for each picture number, already
// split into single states. It stops with the source name and line number at the first line it
// can't accept. The kind itself isn't checked here: a word DrawInterfacePicture doesn't know fails
// only when it is drawn.
std::vector<InterfacePicture> ReadPictureTable(const std::string& text, const std::string& where) {
    std::vector<InterfacePicture> pictures;
    std::set<std::pair<std::string, int>> seen;
    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        // std::getline drops only the line feed, so a file with Windows line endings still has the
        // carriage return here, and it would end up in the last caption.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::string at = where + ":" + std::to_string(lineNumber) + ": ";
        std::istringstream fields(line);
        std::string server, numberText, kind, size;
        if (!(fields >> server >> numberText >> kind >> size))
            throw ContentError(at + "expected <server> <number> <kind> <width>x<height> [captions]");
        std::string rest;
        std::getline(fields, rest);
        // For a line without captions find_first_not_of gives npos and the erase empties the rest,
        // so SplitCaptions gives a single empty caption.
        rest.erase(0, rest.find_first_not_of(' '));
        if (!KnownServer(server)) throw ContentError(at + "no graphic server \"" + server + "\"");
        int number = 0, width = 0, height = 0;
        char by = 0;
        std::istringstream sizeText(size);
        if (!(sizeText >> width >> by >> height) || by != 'x' || width < 1 || height < 1 ||
            width > vxg::kMaxPictureSide || height > vxg::kMaxPictureSide)
            throw ContentError(at + "bad size \"" + size + "\"");
        try {
            std::size_t used = 0;
            // stoi stops at the first character that doesn't belong to the number, and used tells
            // how much it read. "12a" is refused that way; the exception thrown for it and stoi's
            // own both end in the one message below.
            number = std::stoi(numberText, &used);
            if (used != numberText.size()) throw std::invalid_argument(numberText);
        } catch (const std::exception&) {
            throw ContentError(at + "bad number \"" + numberText + "\"");
        }
        const bool two = TwoStates(kind);
        // How far apart the captions' first numbers lie. "pair" at 10 with "Buy|Sell" takes 10 and
        // 11 for Buy, 12 and 13 for Sell. "menu" also draws two states but moves on by 3, so it
        // takes 10, 11, 13 and 14 and leaves 12 free.
        const int step = kind == "menu" ? 3 : two ? 2 : 1;
        const auto captions = SplitCaptions(rest);
        for (std::size_t k = 0; k < captions.size(); ++k) {
            // An empty caption among others leaves its numbers unused, while the ones after it
            // keep their places. An empty caption standing alone still makes a picture, only
            // without words.
            if (captions[k].empty() && captions.size() > 1) continue;
            const int first = number + static_cast<int>(k) * step;
            for (int s = 0; s < (two ? 2 : 1); ++s) {
                const int n = first + s;
                if (n < 0 || n > 32767)
                    throw ContentError(at + "number " + std::to_string(n) + " out of range");
                if (!seen.insert({server, n}).second)
                    throw ContentError(at + server + " picture " + std::to_string(n) + " is listed twice");
                std::string state = kind;
                if (two) {
                    static const std::map<std::string, std::pair<const char*, const char*>> kStates = {
                        {"pair", {"up", "down"}},
                        {"litpair", {"lit", "up"}},
                        {"hoverpair", {"up", "lit"}},
                        {"menu", {"up", "lit"}}};
                    // The order in the map is the order of the numbers: "pair" has the raised face
                    // first, "litpair" the lit one, and "hoverpair" the raised one before the lit
                    // one.
                    const auto& states = kStates.at(kind);
                    state = s == 0 ? states.first : states.second;
                }
                // A lone "-" asks for a picture without words, which lets one stand among other
                // captions where an empty one would be skipped.
                pictures.push_back({server, n, state, width, height, captions[k] == "-" ? "" : captions[k]});
            }
        }
    }
    return pictures;
}

// Adds the pictures whose captions come from the game's own names. Their numbers are a base plus
// the position in the name list, so reordering guilds, traps or spell classes moves their pictures
// too. They come after the table's entries, and in WritePicturePacks a later entry replaces an
// earlier one with the same server and number.
std::vector<InterfacePicture> InterfacePictures(const GameSystem& system) {
    std::vector<InterfacePicture> all = system.pictures;
    for (int g = 0; g < system.core.GuildCount; ++g) {
        const std::string name = BareName(system.core.GuildTable[static_cast<std::size_t>(g)].Name);
        all.push_back({"CITYGUILD", kTapestryBase + g, "tapestry", 75, 175, name});
    }
    for (std::size_t k = 0; k < vx::TrapNames.size(); ++k) {
        const std::string name(vx::TrapNames[k]);
        // The sizes of the chest panel's trap picture and odds picture, where they show.
        all.push_back({"UI", kTrapBase + static_cast<int>(k), "title", 169, 24, name});
        all.push_back({"UI", kTrapSprungBase + static_cast<int>(k), "sprung", 106, 24, name});
    }
    for (std::size_t k = 0; k < vx::SpellClassNames.size(); ++k)
        all.push_back({"UI", kSpellClassBase + static_cast<int>(k), "icon", 32, 32,
                       std::string(vx::SpellClassNames[k])});
    return all;
}

// The entry's kind must be a single state by now: "up", "down" and "lit" are known here, but
// "pair" or "menu" would throw.
vxg::PackPicture DrawInterfacePicture(const InterfacePicture& e) {
    Canvas c(e.width, e.height);
    const std::uint32_t seed = NameHash(e.server + "/" + std::to_string(e.number) + "/" + e.caption);
    // Both states of a button share the grain of the stone.
    const std::uint32_t face = NameHash(e.caption);
    if (e.kind == "backdrop")
        Backdrop(c, e, seed);
    else if (e.kind == "credits")
        Credits(c, e, seed);
    else if (e.kind == "wizard")
        WizardBackdrop(c, e, seed);
    else if (e.kind == "headed")
        HeadedBackdrop(c, e, seed);
    else if (e.kind == "scene")
        PlaceScene(c, e.server, e.caption, seed);
    else if (e.kind == "overlay")
        Overlay(c, seed);
    else if (e.kind == "pane")
        Pane(c, e, seed);
    else if (e.kind == "statpane")
        StatisticsPane(c, e, seed);
    else if (e.kind == "tab")
        Tab(c, e, seed);
    else if (e.kind == "up")
        Button(c, e.caption, State::Up, face);
    else if (e.kind == "down")
        Button(c, e.caption, State::Down, face);
    else if (e.kind == "lit")
        Button(c, e.caption, State::Lit, face);
    else if (e.kind == "title")
        Title(c, e, seed);
    else if (e.kind == "sprung") {
        // The sprung state is the finished title with red blended over every pixel at 0.35, the
        // words included.
        Title(c, e, seed);
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                c.Blend(x, y, {200, 30, 20}, 0.35);
    } else if (e.kind == "mark")
        Mark(c, e);
    else if (e.kind == "bar")
        Bar(c, e);
    else if (e.kind == "check")
        Check(c);
    else if (e.kind == "cursor")
        Cursor(c, e);
    else if (e.kind == "tapestry")
        Tapestry(c, e, seed);
    else if (e.kind == "icon")
        Icon(c, e, seed);
    else
        throw ContentError(e.server + " picture " + std::to_string(e.number) + ": no drawing of the kind \"" +
                           e.kind + "\"");
    return {c.Width(), c.Height(), c.Pixels()};
}

void WritePicturePacks(const GameSystem& system, const std::filesystem::path& programFolder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::map<std::int32_t, vxg::PackPicture>> packs;
    for (const auto& entry : InterfacePictures(system))
        packs[entry.server][entry.number] = DrawInterfacePicture(entry);
    fs::create_directories(programFolder);
    for (const auto& server : kPictureServers) {
        // Indexing creates an empty pack for a server without pictures, so its file is written all
        // the same.
        auto& pictures = packs[server.key];
        const std::string packName = fs::path(server.packFile).stem().string();
        // A hand-made picture takes the place of the drawn one with its number.
        const fs::path hand = fs::path(system.pictureFolder) / packName;
        // Without a picture folder the path would be the bare pack name, taken from the working
        // directory, so the empty name is tested first.
        if (!system.pictureFolder.empty() && fs::is_directory(hand)) {
            for (const auto& file : fs::directory_iterator(hand)) {
                if (file.path().extension() != ".png") continue;
                int number = 0;
                try {
                    std::size_t used = 0;
                    number = std::stoi(file.path().stem().string(), &used);
                    // The whole name has to be a number, so 12.png counts and 12b.png stops the
                    // build. Files that don't end in .png are passed over before this.
                    if (used != file.path().stem().string().size()) throw std::invalid_argument("");
                } catch (const std::exception&) {
                    throw ContentError(file.path().string() + ": the file name is no picture number");
                }
                const auto picture = forms::Picture::Load(file.path().string());
                vxg::PackPicture packed{picture.Width(), picture.Height(), {}};
                for (int y = 0; y < packed.height; ++y)
                    for (int x = 0; x < packed.width; ++x)
                        packed.pixels.push_back(picture.Pixel(x, y));
                // Assigning replaces a drawn picture or adds a number that had none, and the
                // hand-made one keeps its own size.
                pictures[number] = std::move(packed);
            }
        }
        std::map<std::int32_t, std::string> texts;
        if (std::string(server.key) == "GENERAL")
            for (const auto& [number, text] : system.generalStrings)
                texts[number] = text;
        const auto bytes = vxg::WritePicturePack(pictures, texts);
        std::ofstream out(programFolder / server.packFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file that couldn't be opened also leaves the stream failed, so this one test covers
        // the open and the write.
        if (!out) throw ContentError("writing " + (programFolder / server.packFile).string() + " failed");
    }
}

std::vector<std::uint8_t> FontTextureBytes(const std::string& face, int pixels) {
    // The characters 32 to 255 stand 16 to a row in 14 rows. Every cell is followed by a column of
    // markers and every row by a line of them, so the cells' widths can be read from the picture
    // itself.
    constexpr int kFirst = 32, kCount = 224, kPerRow = 16;
    constexpr std::uint32_t kMarker = 255;
    const gdi::FontRequest font = Font(pixels, false, gdi::MappedFontFamily(face).c_str());
    TEXTMETRICA metrics{};
    if (!Fonts().Metrics(font, metrics) || metrics.tmHeight < 1)
        throw ContentError("no metrics of the font " + face);
    const int rowHeight = metrics.tmHeight;
    struct Cell {
        int advance = 1;
        gdi::GlyphMask mask;
    };
    std::vector<Cell> cells(kCount);
    std::vector<int> rowWidths(kCount / kPerRow, 0);
    for (int k = 0; k < kCount; ++k) {
        const std::string text(1, static_cast<char>(kFirst + k));
        SIZE extent{};
        // A cell is never empty: two markers side by side would end its row.
        if (Fonts().Extent(font, text, extent))
            cells[static_cast<std::size_t>(k)].advance = std::max(2, extent.cx);
        Fonts().Render(font, text, cells[static_cast<std::size_t>(k)].mask);
        rowWidths[static_cast<std::size_t>(k / kPerRow)] += cells[static_cast<std::size_t>(k)].advance + 1;
    }
    // Each row width already counts a marker behind every cell. One more column gives even the
    // widest row two markers side by side at its end.
    const int width = *std::max_element(rowWidths.begin(), rowWidths.end()) + 1;
    const int height = static_cast<int>(rowWidths.size()) * (rowHeight + 1);
    // Starting with markers everywhere means the loops below only write the cells; the gaps
    // between them and the space right of shorter rows stay as they are.
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width * height), kMarker);
    for (int row = 0; row * kPerRow < kCount; ++row) {
        const int top = row * (rowHeight + 1);
        int x = 0;
        for (int k = row * kPerRow; k < (row + 1) * kPerRow; ++k) {
            const Cell& cell = cells[static_cast<std::size_t>(k)];
            for (int y = 0; y < rowHeight; ++y)
                for (int cx = 0; cx < cell.advance; ++cx) {
                    // The mask covers only the glyph's own box, so its left and top offsets lead
                    // from the cell's coordinates to the mask's. Ink that reaches outside the cell
                    // is cut off, and cell pixels outside the mask get 0.
                    const int mx = cx - cell.mask.left, my = y - cell.mask.top;
                    std::uint32_t ink = 0;
                    // Dividing by 17 turns a coverage of 0 to 255 into 16 steps, 0 to 15. No ink
                    // value can then be mistaken for the marker 255.
                    if (mx >= 0 && my >= 0 && mx < cell.mask.width && my < cell.mask.height)
                        ink = cell.mask.coverage[static_cast<std::size_t>(my * cell.mask.width + mx)] / 17u;
                    values[static_cast<std::size_t>((top + y) * width + x + cx)] = ink;
                }
            x += cell.advance + 1; // the marker column stays
        }
    }
    // Undoes the division: entry 15 has alpha 255 and entry 7 alpha 119. From 16 on the product is
    // held at 255, so the marker's entry is opaque white as well.
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = generator::Rgba(255, 255, 255, static_cast<std::uint8_t>(std::min(255u, 17 * i)));
    return generator::TextureFileBytes(width, height, 0x808, values, palette);
}

void WriteFontTextures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const TextAreaFont& font : kTextAreaFonts) {
        const auto bytes = FontTextureBytes(font.face, font.pixels);
        const auto path = folder / (std::string(font.name) + ".vxt");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw ContentError("writing " + path.string() + " failed");
    }
}

std::vector<LauncherPictureFile> LauncherPictures() {
    using namespace vx::launcher;
    std::vector<LauncherPictureFile> files;
    // Drawn once and passed to each command, so all the command pictures are cut from the same
    // pixels that go into the background file.
    const Canvas backdrop = LauncherBackdrop();
    files.push_back({kBackgroundPicture, PngOfCanvas(backdrop)});
    for (const CommandLayout& command : kCommands) {
        files.push_back(
            {std::string(command.picture) + ".png", PngOfCanvas(LauncherCommand(backdrop, command, false))});
        files.push_back({std::string(command.picture) + kLitSuffix + ".png",
                         PngOfCanvas(LauncherCommand(backdrop, command, true))});
    }
    files.push_back({kIconPicture, PngOfArgb(kIconSide, kIconSide, LauncherIcon(kIconSide))});
    files.push_back(
        {kWebPointerPicture, PngOfArgb(kPointerSide, kPointerSide, LauncherPointer(kPointerSide))});
    return files;
}

// Replaces a file that already has the name. Files the list doesn't mention stay in the folder.
void WritePictureFiles(const std::filesystem::path& folder, const std::vector<LauncherPictureFile>& files) {
    std::filesystem::create_directories(folder);
    for (const auto& file : files) {
        const auto path = folder / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<std::streamsize>(file.bytes.size()));
        if (!out) throw ContentError("writing " + path.string() + " failed");
    }
}

void WriteLauncherPictures(const std::filesystem::path& folder) {
    WritePictureFiles(folder, LauncherPictures());
}

// A button's key picks the seal's colour and its mark the letters. The pictures come back as
// bytes, so WriteConsolePictures only has to store them.
std::vector<LauncherPictureFile> ConsolePictures() {
    using namespace vx::server;
    std::vector<LauncherPictureFile> files;
    for (const ToolbarPicture& button : kManagementButtons)
        files.push_back({button.file, PngOfArgb(kToolbarPictureSide, kToolbarPictureSide,
                                                ConsoleSeal(kToolbarPictureSide, button.key, button.mark))});
    files.push_back({kManagementIcon, PngOfArgb(kManagementIconSide, kManagementIconSide,
                                                ConsoleSeal(kManagementIconSide, "Management", "M"))});
    return files;
}

void WriteConsolePictures(const std::filesystem::path& folder) {
    WritePictureFiles(folder, ConsolePictures());
}

} // namespace vx::content
