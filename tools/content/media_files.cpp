#include "tools/content/media_files.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string_view>
#include <utility>

#include "tools/content/seeded_hash.hpp"
#include "tools/content/sketch_portraits.hpp"
#include "tools/content/source_tables.hpp"
#include "tools/generator/model_files.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"

namespace vx::content {
namespace {

class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed | 1u) {}
    // -1 .. 1
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

std::string Stem(const std::string& fileName) {
    std::string stem = fileName.substr(0, fileName.find_last_of('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    return stem;
}

bool Has(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

void Save(const std::filesystem::path& path, const MediaBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ContentError("writing " + path.string() + " failed");
}

// ---- sounds ----

enum class Wave { Sine, Saw, Noise };

// One voice of a sound: a wave sweeping from f0 to f1 (Hz), shaped by an attack and an
// exponential decay; noise is smoothed by `lowPass` (0 none .. near 1 dull).
struct Layer {
    Wave wave;
    double f0, f1;
    double gain;
    double start, attack, decay; // seconds; decay is the time to fall to about a third
    double lowPass = 0;
    double tremolo = 0; // Hz of a slow swell, for loops
};

struct Recipe {
    std::string_view word; // matched against the file name's stem
    double seconds;
    std::vector<Layer> layers;
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> kRecipes = {
        {"loop",
         2.0,
         {{Wave::Noise, 0, 0, 0.35, 0, 0.3, 100, 0.97, 0.5}, {Wave::Sine, 110, 110, 0.1, 0, 0.5, 100}}},
        {"market",
         2.0,
         {{Wave::Noise, 0, 0, 0.4, 0, 0.2, 100, 0.9, 1.7}, {Wave::Saw, 180, 200, 0.05, 0, 0.4, 100}}},
        {"bell",
         1.6,
         {{Wave::Sine, 660, 660, 0.5, 0, 0.002, 0.6}, {Wave::Sine, 1584, 1584, 0.25, 0, 0.002, 0.3}}},
        {"intro",
         1.4,
         {{Wave::Sine, 523, 523, 0.4, 0, 0.01, 0.5},
          {Wave::Sine, 659, 659, 0.35, 0.25, 0.01, 0.5},
          {Wave::Sine, 784, 784, 0.35, 0.5, 0.01, 0.6}}},
        {"glyph",
         1.0,
         {{Wave::Sine, 880, 1320, 0.4, 0, 0.01, 0.4}, {Wave::Sine, 1760, 2640, 0.15, 0, 0.01, 0.2}}},
        {"fail", 0.8, {{Wave::Saw, 220, 110, 0.35, 0, 0.01, 0.35}}},
        {"stairs",
         0.9,
         {{Wave::Noise, 0, 0, 0.6, 0, 0.002, 0.06, 0.95},
          {Wave::Noise, 0, 0, 0.55, 0.3, 0.002, 0.06, 0.95},
          {Wave::Noise, 0, 0, 0.5, 0.6, 0.002, 0.06, 0.95}}},
        {"door",
         0.9,
         {{Wave::Saw, 90, 70, 0.3, 0, 0.05, 0.5}, {Wave::Noise, 0, 0, 0.5, 0.7, 0.002, 0.08, 0.9}}},
        {"fall",
         1.0,
         {{Wave::Saw, 260, 120, 0.35, 0, 0.02, 0.5}, {Wave::Noise, 0, 0, 0.6, 0.8, 0.002, 0.1, 0.93}}},
        {"splash", 0.7, {{Wave::Noise, 0, 0, 0.6, 0, 0.005, 0.25, 0.6}}},
        {"drip", 0.4, {{Wave::Sine, 900, 1800, 0.5, 0, 0.002, 0.06}}},
        {"sword",
         0.6,
         {{Wave::Noise, 0, 0, 0.5, 0, 0.001, 0.04, 0.2}, {Wave::Sine, 2200, 2150, 0.3, 0, 0.001, 0.25}}},
        {"hurt", 0.5, {{Wave::Saw, 160, 110, 0.45, 0, 0.02, 0.2}}},
        // Voices: a vowel-like buzz with a falling or rising line ("_f" raises it).
        {"cry", 0.6, {{Wave::Saw, 240, 180, 0.4, 0, 0.03, 0.3}, {Wave::Sine, 720, 540, 0.15, 0, 0.03, 0.3}}},
        {"speak",
         0.5,
         {{Wave::Saw, 150, 170, 0.35, 0, 0.03, 0.25}, {Wave::Sine, 450, 510, 0.12, 0, 0.03, 0.2}}},
        {"gasp",
         0.5,
         {{Wave::Noise, 0, 0, 0.4, 0, 0.05, 0.2, 0.5}, {Wave::Saw, 180, 140, 0.15, 0, 0.05, 0.2}}},
        {"puzzled", 0.6, {{Wave::Saw, 140, 200, 0.35, 0, 0.03, 0.3}}},
        {"greet",
         0.5,
         {{Wave::Saw, 170, 210, 0.35, 0, 0.02, 0.25}, {Wave::Sine, 510, 630, 0.12, 0, 0.02, 0.2}}},
        {"call",
         0.7,
         {{Wave::Saw, 200, 200, 0.35, 0, 0.05, 0.4}, {Wave::Sine, 600, 600, 0.12, 0, 0.05, 0.3}}},
        {"afflicted", 0.6, {{Wave::Saw, 170, 120, 0.4, 0, 0.02, 0.3}}},
        // Spells: a shimmer rising over a soft swell.
        {"cast",
         1.0,
         {{Wave::Sine, 440, 990, 0.3, 0, 0.05, 0.5}, {Wave::Noise, 0, 0, 0.2, 0, 0.2, 0.4, 0.8, 6}}},
        {"coins",
         0.6,
         {{Wave::Sine, 2637, 2637, 0.3, 0, 0.001, 0.1}, {Wave::Sine, 3136, 3136, 0.3, 0.12, 0.001, 0.1}}},
        {"rumble", 1.2, {{Wave::Noise, 0, 0, 0.7, 0, 0.1, 0.6, 0.98}}},
        // Creatures: growls and cries are buzzes, hisses and skitters filtered noise.
        {"growl",
         0.8,
         {{Wave::Saw, 80, 70, 0.45, 0, 0.05, 0.4, 0, 18}, {Wave::Noise, 0, 0, 0.2, 0, 0.05, 0.4, 0.9}}},
        {"roar", 1.1, {{Wave::Saw, 110, 80, 0.5, 0, 0.08, 0.6}, {Wave::Noise, 0, 0, 0.3, 0, 0.05, 0.6, 0.7}}},
        {"screech",
         0.6,
         {{Wave::Saw, 1200, 900, 0.35, 0, 0.01, 0.3}, {Wave::Sine, 2400, 1800, 0.15, 0, 0.01, 0.25}}},
        {"hiss", 0.7, {{Wave::Noise, 0, 0, 0.5, 0, 0.05, 0.35, 0.1}}},
        {"bite",
         0.3,
         {{Wave::Noise, 0, 0, 0.6, 0, 0.001, 0.05, 0.5}, {Wave::Noise, 0, 0, 0.5, 0.1, 0.001, 0.05, 0.5}}},
        {"yelp", 0.35, {{Wave::Saw, 600, 400, 0.4, 0, 0.01, 0.15}}},
        {"grunt",
         0.35,
         {{Wave::Saw, 120, 90, 0.45, 0, 0.02, 0.12}, {Wave::Noise, 0, 0, 0.15, 0, 0.02, 0.1, 0.8}}},
        {"squeal", 0.5, {{Wave::Saw, 900, 1300, 0.35, 0, 0.01, 0.25}}},
        {"groan",
         1.3,
         {{Wave::Saw, 140, 60, 0.45, 0, 0.05, 0.8}, {Wave::Sine, 420, 180, 0.12, 0, 0.05, 0.6}}},
        {"shriek", 1.0, {{Wave::Saw, 1400, 300, 0.4, 0, 0.01, 0.6}}},
        {"rattle", 1.0, {{Wave::Noise, 0, 0, 0.4, 0, 0.05, 0.6, 0.85, 22}}},
        {"skitter", 0.6, {{Wave::Noise, 0, 0, 0.35, 0, 0.005, 100, 0.3, 30}}},
        {"breathing", 1.4, {{Wave::Noise, 0, 0, 0.3, 0, 0.4, 100, 0.95, 0.8}}},
        {"mutter", 0.9, {{Wave::Saw, 130, 150, 0.3, 0, 0.05, 100, 0.6, 6}}},
        {"thud",
         0.3,
         {{Wave::Sine, 120, 50, 0.6, 0, 0.001, 0.1}, {Wave::Noise, 0, 0, 0.3, 0, 0.001, 0.05, 0.9}}},
        {"squelch",
         0.4,
         {{Wave::Noise, 0, 0, 0.5, 0, 0.005, 0.15, 0.95}, {Wave::Sine, 300, 150, 0.2, 0, 0.005, 0.1}}},
        {"clang",
         0.8,
         {{Wave::Sine, 1250, 1250, 0.4, 0, 0.001, 0.35}, {Wave::Sine, 1870, 1870, 0.25, 0, 0.001, 0.25}}},
        {"crunch",
         0.4,
         {{Wave::Noise, 0, 0, 0.6, 0, 0.001, 0.12, 0.6}, {Wave::Sine, 90, 60, 0.4, 0, 0.001, 0.1}}},
        // A weapon swung: a rush of air, voiced by the wielder's effort ("_f" raises it).
        {"swing",
         0.4,
         {{Wave::Noise, 0, 0, 0.45, 0, 0.08, 0.1, 0.4}, {Wave::Saw, 150, 120, 0.2, 0, 0.02, 0.1}}},
        {"twang",
         0.5,
         {{Wave::Sine, 220, 210, 0.5, 0, 0.001, 0.2}, {Wave::Noise, 0, 0, 0.3, 0.05, 0.05, 0.1, 0.3}}},
        // Spells by kind of casting.
        {"shimmer", 1.0, {{Wave::Sine, 880, 1760, 0.3, 0, 0.05, 0.5, 0, 12}}},
        {"blast",
         0.9,
         {{Wave::Noise, 0, 0, 0.6, 0, 0.01, 0.4, 0.7}, {Wave::Saw, 200, 60, 0.3, 0, 0.01, 0.4}}},
        {"chant", 1.2, {{Wave::Saw, 196, 196, 0.25, 0, 0.1, 0.8}, {Wave::Saw, 294, 294, 0.2, 0.1, 0.1, 0.7}}},
        {"ward",
         1.0,
         {{Wave::Sine, 330, 330, 0.35, 0, 0.2, 0.6, 0, 4}, {Wave::Sine, 495, 495, 0.2, 0, 0.2, 0.6}}},
        {"fog", 1.0, {{Wave::Noise, 0, 0, 0.4, 0, 0.3, 0.5, 0.9, 0.8}}},
    };
    return kRecipes;
}

// A name no recipe knows still sounds, as a short tone its name tunes.
Recipe FallbackRecipe(const std::string& stem) {
    const double f = 200.0 + static_cast<double>(NameHash(stem) % 600u);
    return {"", 0.5, {{Wave::Sine, f, f * 1.5, 0.4, 0, 0.01, 0.2}}};
}

MediaBytes WaveFile(const std::vector<std::int16_t>& samples) {
    MediaBytes b;
    b.reserve(44 + samples.size() * 2);
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    u32(36 + data);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSoundRate);
    u32(kSoundRate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(data);
    for (std::int16_t s : samples)
        u16(static_cast<std::uint16_t>(s));
    return b;
}

} // namespace

MediaBytes SynthesizedSound(const std::string& fileName) {
    std::string stem = Stem(fileName);
    const bool female = stem.size() > 2 && stem.ends_with("_f");
    Recipe recipe = FallbackRecipe(stem);
    for (const Recipe& r : Recipes())
        if (Has(stem, r.word)) {
            recipe = r;
            break;
        }
    const double pitch = female ? 1.6 : 1.0;
    const auto count = static_cast<std::size_t>(recipe.seconds * kSoundRate);
    std::vector<double> mix(count, 0.0);
    Noise noise(NameHash(stem));
    for (const Layer& layer : recipe.layers) {
        double phase = 0, smooth = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSoundRate - layer.start;
            if (t < 0) continue;
            const double along = std::min(1.0, t / recipe.seconds);
            const double f = (layer.f0 + (layer.f1 - layer.f0) * along) * pitch;
            phase += f / kSoundRate;
            phase -= std::floor(phase);
            double v = 0;
            switch (layer.wave) {
            case Wave::Sine:
                v = std::sin(2 * std::numbers::pi * phase);
                break;
            case Wave::Saw:
                v = 2 * phase - 1;
                break;
            case Wave::Noise:
                smooth = layer.lowPass * smooth + (1 - layer.lowPass) * noise.Next();
                v = smooth * (layer.lowPass > 0 ? 1.0 / std::sqrt(1 - layer.lowPass) : 1.0);
                break;
            }
            double envelope =
                t < layer.attack ? t / layer.attack : std::exp(-(t - layer.attack) / layer.decay);
            if (layer.tremolo > 0) envelope *= 0.7 + 0.3 * std::sin(2 * std::numbers::pi * layer.tremolo * t);
            mix[i] += v * envelope * layer.gain;
        }
    }
    // Short fades at both ends: no click when a loop restarts or a sound is cut.
    const std::size_t fade = std::min<std::size_t>(count / 2, kSoundRate / 100);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = mix[i];
        if (i < fade) v *= static_cast<double>(i) / static_cast<double>(fade);
        if (count - 1 - i < fade) v *= static_cast<double>(count - 1 - i) / static_cast<double>(fade);
        v = std::clamp(v, -1.0, 1.0);
        samples[i] = static_cast<std::int16_t>(std::lround(v * 32000.0));
    }
    return WaveFile(samples);
}

namespace {

// ---- textures ----

constexpr int kTextureSize = 64;

struct Colour {
    double r, g, b;
};

// Smooth value noise over a lattice of `cell` pixels, wrapping at the texture's edge so
// the texture tiles. 0 .. 1.
double ValueNoise(std::uint32_t seed, int x, int y, int cell) {
    const int cells = kTextureSize / cell;
    const int cx = x / cell, cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
    auto at = [&](int i, int j) {
        const auto u = static_cast<std::uint32_t>((i % cells) + cells * (j % cells));
        return static_cast<double>(Mix(seed ^ (u * 0x9E3779B9u)) & 0xFFFF) / 65535.0;
    };
    auto ease = [](double t) { return t * t * (3 - 2 * t); };
    const double a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
    const double sx = ease(fx), sy = ease(fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double Grain(std::uint32_t seed, int x, int y) {
    return 0.5 * ValueNoise(seed, x, y, 16) + 0.3 * ValueNoise(seed + 1, x, y, 8) +
           0.2 * ValueNoise(seed + 2, x, y, 4);
}

std::uint32_t Pixel(Colour c, double shade, std::uint8_t alpha = 255) {
    auto channel = [&](double v) { return static_cast<std::uint8_t>(std::clamp(v * shade, 0.0, 255.0)); };
    return generator::Rgba(channel(c.r), channel(c.g), channel(c.b), alpha);
}

// Courses of bricks (walls) or flagstones (floors): mortar lines, each stone its own shade.
double Masonry(std::uint32_t seed, int x, int y, int width, int height) {
    const int row = y / height;
    const int offset = (row % 2) * (width / 2);
    const int column = ((x + offset) % kTextureSize) / width;
    const bool mortar = y % height == 0 || (x + offset) % width == 0;
    if (mortar) return 0.45;
    const double stone =
        0.8 +
        0.25 * (static_cast<double>(Mix(seed + static_cast<std::uint32_t>(row * 31 + column)) & 255) / 255.0);
    return stone * (0.75 + 0.4 * Grain(seed, x, y));
}

double Planks(std::uint32_t seed, int x, int y) {
    const int plank = x / 16;
    if (x % 16 == 0) return 0.4;
    if (y >= 10 && y < 14) return 0.3; // iron bands
    if (y >= 50 && y < 54) return 0.3;
    const double rings =
        0.5 + 0.5 * std::sin((x + 3.0 * ValueNoise(seed + static_cast<std::uint32_t>(plank), x, y, 8)) * 1.3);
    return 0.7 + 0.25 * rings + 0.1 * Grain(seed, x, y);
}

double Ripples(std::uint32_t seed, int x, int y) {
    const double w = std::sin((x + 6 * ValueNoise(seed, x, y, 16)) * 2 * std::numbers::pi / 32) +
                     std::sin((y + 6 * ValueNoise(seed + 5, x, y, 16)) * 2 * std::numbers::pi / 16);
    return 0.75 + 0.15 * w;
}

// A soft round glow: white, fading out toward its rim.
std::uint32_t GlowPixel(int x, int y) {
    const double dx = (x + 0.5) / kTextureSize * 2 - 1, dy = (y + 0.5) / kTextureSize * 2 - 1;
    const double fade = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
    return Pixel({255, 240, 210}, 1.0, static_cast<std::uint8_t>(255 * fade * fade));
}

// Particle textures are white or grey so that a definition's colour curve tints them; blood
// is red of its own. Everything outside the shape is see-through.
double Radius(int x, int y) {
    const double dx = (x + 0.5) / kTextureSize * 2 - 1, dy = (y + 0.5) / kTextureSize * 2 - 1;
    return std::sqrt(dx * dx + dy * dy);
}

std::uint8_t Alpha(double a) {
    return static_cast<std::uint8_t>(255 * std::clamp(a, 0.0, 1.0));
}

// A bright core with four rays.
std::uint32_t SparkPixel(int x, int y) {
    const double dx = std::abs((x + 0.5) / kTextureSize * 2 - 1),
                 dy = std::abs((y + 0.5) / kTextureSize * 2 - 1);
    const double core = std::clamp(1.0 - Radius(x, y) * 2.5, 0.0, 1.0);
    const double rays =
        std::clamp(1.0 - std::min(dx, dy) * 12, 0.0, 1.0) * std::clamp(1.0 - std::max(dx, dy), 0.0, 1.0);
    return Pixel({255, 255, 255}, 1.0, Alpha(std::max(core, rays)));
}

// A soft puff whose rim frays with noise.
std::uint32_t MistPixel(std::uint32_t seed, int x, int y) {
    const double fade = 1.0 - Radius(x, y) / (0.65 + 0.35 * ValueNoise(seed, x, y, 16));
    return Pixel({235, 235, 235}, 0.85 + 0.2 * Grain(seed, x, y), Alpha(0.8 * fade));
}

// Droplet (spurt), a ragged pool (splat) or a run down a wall (drip).
std::uint32_t BloodPixel(const std::string& stem, std::uint32_t seed, int x, int y) {
    const Colour red{150, 12, 10};
    double inside = 0;
    if (Has(stem, "spurt")) {
        inside = 1.0 - Radius(x, y) * 1.6;
    } else if (Has(stem, "splat")) {
        inside = 1.0 - Radius(x, y) / (0.45 + 0.5 * ValueNoise(seed, x, y, 8));
    } else {
        const double dx = std::abs((x + 0.5) / kTextureSize * 2 - 1);
        const double length = 0.4 + 0.5 * ValueNoise(seed, x, 0, 16);
        const double down = static_cast<double>(y) / kTextureSize;
        inside = down < length ? 1.0 - dx / (0.12 + 0.1 * (1 - down)) : 0.0;
    }
    if (inside <= 0) return generator::Rgba(0, 0, 0, 0);
    return Pixel(red, 0.8 + 0.4 * Grain(seed, x, y), Alpha(inside * 4));
}

// A carved frame: bevelled edges around a grained middle.
double FrameShade(std::uint32_t seed, int x, int y) {
    const int edge = std::min({x, y, kTextureSize - 1 - x, kTextureSize - 1 - y});
    const double bevel = edge < 3 ? (x < y ? 1.2 : 0.6) : 1.0;
    return bevel * (0.7 + 0.4 * Grain(seed, x, y));
}

// Inside an ellipse centred at (cx, cy) with half-axes a, b.
bool InEllipse(double x, double y, double cx, double cy, double a, double b) {
    const double dx = (x - cx) / a, dy = (y - cy) / b;
    return dx * dx + dy * dy <= 1;
}

// The body plans a figure's file name picks by a word in it; a name without one stands.
enum class BodyPlan { Standing, Vermin, Beast, Crawler, Serpent, Wisp, Drake };

BodyPlan PlanOf(const std::string& stem) {
    static const std::pair<const char*, BodyPlan> kWords[] = {
        {"vermin", BodyPlan::Vermin},   {"beast", BodyPlan::Beast}, {"crawler", BodyPlan::Crawler},
        {"serpent", BodyPlan::Serpent}, {"wisp", BodyPlan::Wisp},   {"drake", BodyPlan::Drake}};
    for (const auto& [word, plan] : kWords)
        if (Has(stem, word)) return plan;
    return BodyPlan::Standing;
}

// ---- another player's figure: a character seen from the front ----

// What a player figure's pixel shows: the parts of a clothed character.
enum class Part { None, Skin, Hair, Eye, Mouth, Tunic, Belt, Sleeve, Legs, Boots, Helmet };

// The looks of a player figure kind: its race's skin and hair, its clothes, and whether the
// kind is a woman's (longer hair) or the warrior shown where a race has no kind of its own
// (a helmet over the hair).
struct CharacterLook {
    Colour skin, hair, tunic, legs;
    bool woman = false, helmet = false;
};

CharacterLook LookOf(const std::string& stem) {
    CharacterLook look;
    if (Has(stem, "vael")) {
        look = {{232, 196, 168}, {222, 188, 92}, {52, 86, 168}, {70, 60, 52}};
    } else if (Has(stem, "ogrin")) {
        look = {{136, 158, 104}, {44, 38, 32}, {150, 64, 42}, {84, 70, 50}};
    } else {
        look = {{206, 160, 122}, {104, 68, 38}, {132, 134, 146}, {66, 66, 74}};
        look.helmet = true;
    }
    // The kind's id ends in the sex's letter: "...m" or "...f".
    look.woman = !stem.empty() && stem.back() == 'f';
    return look;
}

// The part at a point of the 64 x 64 picture: head at the top, feet on the bottom row.
Part CharacterPart(const CharacterLook& look, double px, double py) {
    const double dx = std::abs(px - kTextureSize / 2.0);
    const double headY = 10.5;
    const bool head = InEllipse(px, py, kTextureSize / 2.0, headY, 6.2, 7.2);
    if (look.helmet && py < headY - 1 && InEllipse(px, py, kTextureSize / 2.0, headY - 0.5, 7.2, 8))
        return Part::Helmet;
    if (head) {
        if (py < headY - 3.5 || (dx > 4.8 && py < headY + 2)) return Part::Hair;
        if (std::abs(dx - 2.6) < 1.1 && std::abs(py - (headY - 0.8)) < 1.0) return Part::Eye;
        if (dx < 2.0 && std::abs(py - (headY + 4)) < 0.6) return Part::Mouth;
        return Part::Skin;
    }
    if (dx < 2.4 && py >= headY + 6 && py < 20) return Part::Skin; // the neck
    // A woman's hair falls to her shoulders beside the neck.
    if (look.woman && !look.helmet && dx >= 3.4 && dx < 7.5 && py > headY && py < headY + 10)
        return Part::Hair;
    // Shoulders at 19, narrowing to the waist at 37.
    const double torso = 11.0 - 3.0 * std::clamp((py - 19) / 18, 0.0, 1.0);
    if (py >= 19 && py < 37 && dx < torso) return Part::Tunic;
    if (py >= 37 && py < 39.5 && dx < 8.2) return Part::Belt;
    // Arms hang beside the body, the hands bare below the sleeves.
    if (dx >= 11 && dx < 14.5 && py >= 19.5 && py < 42) return py < 38 ? Part::Sleeve : Part::Skin;
    if (py >= 39.5 && dx > 0.9 && dx < 7.4) return py < 57 ? Part::Legs : Part::Boots;
    return Part::None;
}

// Another player's figure: a character with a face, in its race's colours, on a clear
// background and edged in dark so that it stands out before any wall.
std::uint32_t CharacterPixel(const std::string& stem, std::uint32_t seed, int x, int y) {
    const CharacterLook look = LookOf(stem);
    const double px = x + 0.5, py = y + 0.5;
    const Part part = CharacterPart(look, px, py);
    if (part == Part::None) return generator::Rgba(0, 0, 0, 0);
    bool edge = false;
    for (const auto& [ox, oy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        edge = edge || CharacterPart(look, px + ox, py + oy) == Part::None;
    const double grain = 0.85 + 0.25 * Grain(seed, x, y);
    Colour colour{};
    switch (part) {
    case Part::Skin:
        colour = look.skin;
        break;
    case Part::Hair:
        colour = look.hair;
        break;
    case Part::Eye:
        return generator::Rgba(28, 24, 30);
    case Part::Mouth:
        return generator::Rgba(120, 48, 44);
    case Part::Tunic:
    case Part::Sleeve:
        colour = look.tunic;
        break;
    case Part::Belt:
        colour = {92, 58, 30};
        break;
    case Part::Legs:
        colour = look.legs;
        break;
    case Part::Boots:
        colour = {60, 40, 26};
        break;
    case Part::Helmet:
        colour = {168, 170, 178};
        break;
    case Part::None:
        break;
    }
    return Pixel(colour, edge ? 0.45 : grain);
}

// A creature seen from the side or the front on a clear background, its shape from its body
// plan and its size and colours from its name. The picture's bottom row is the floor it
// stands on, so low animals keep to the lower part of the picture.
std::uint32_t FigurePixel(const std::string& stem, std::uint32_t seed, int x, int y) {
    const double cx = kTextureSize / 2.0;
    const Colour skin{static_cast<double>(80 + (seed >> 9) % 150),
                      static_cast<double>(60 + (seed >> 13) % 150),
                      static_cast<double>(50 + (seed >> 17) % 150)};
    const double px = x + 0.5, py = y + 0.5, dx = px - cx;
    const double vary = static_cast<double>(seed % 8) / 8.0; // 0 .. 0.875
    bool inside = false, eye = false;
    switch (PlanOf(stem)) {
    case BodyPlan::Vermin: { // a small four-legged animal with a long tail, seen from its side
        // Drawn large on its picture: the figure's quad is a man's height, and a small animal
        // drawn to that scale would hide under the view's lower edge when it is near.
        const double bodyY = 48, bodyA = 16 + 3 * vary, bodyB = 9 + vary;
        const bool body = InEllipse(px, py, cx - 4, bodyY, bodyA, bodyB);
        const bool head = InEllipse(px, py, cx + bodyA, bodyY - 3, 8, 6);
        const bool ear = InEllipse(px, py, cx + bodyA - 3, bodyY - 10, 2.5, 3.5);
        const bool legs =
            py > bodyY && py < 63 &&
            (std::abs(px - (cx - 4 - bodyA * 0.6)) < 2.5 || std::abs(px - (cx - 4 + bodyA * 0.6)) < 2.5);
        const bool tail = px < cx - 4 - bodyA + 2 && px > 1 &&
                          std::abs(py - (bodyY + 2 + (cx - 4 - bodyA - px) * 0.5)) < 1.2;
        inside = body || head || ear || legs || tail;
        eye = InEllipse(px, py, cx + bodyA + 3, bodyY - 5, 1.3, 1.3);
        break;
    }
    case BodyPlan::Beast: { // a large four-legged animal, seen from its side
        const double bodyY = 40 - 4 * vary, bodyA = 18 + 4 * vary, bodyB = 9 + 2 * vary;
        const bool body = InEllipse(px, py, cx - 2, bodyY, bodyA, bodyB);
        const bool head = InEllipse(px, py, cx + bodyA, bodyY - bodyB, 7, 5.5);
        const bool snout = InEllipse(px, py, cx + bodyA + 7, bodyY - bodyB + 2, 4, 2.5);
        bool legs = false;
        for (const double at : {-0.75, -0.45, 0.45, 0.75})
            legs = legs || (std::abs(px - (cx - 2 + bodyA * at)) < 2.5 && py > bodyY && py < 64);
        const bool tail = px < cx - bodyA && px > cx - bodyA - 8 &&
                          std::abs(py - (bodyY - 4 + (cx - bodyA - px) * 0.5)) < 1.5;
        inside = body || head || snout || legs || tail;
        eye = InEllipse(px, py, cx + bodyA + 2, bodyY - bodyB - 1.5, 1.2, 1.2);
        break;
    }
    case BodyPlan::Crawler: { // a low, long body of segments on the floor
        const double bodyY = 52;
        for (int k = 0; k < 5; ++k)
            inside =
                inside || InEllipse(px, py, cx - 22 + k * 11, bodyY - (k == 4 ? 4 : 0), 8, k == 4 ? 9 : 8);
        inside = inside || (py > bodyY + 5 && py < 63 && std::fmod(px, 5.0) < 1.5 && std::abs(dx) < 26);
        eye = InEllipse(px, py, cx + 24, bodyY - 7, 1.5, 1.5);
        break;
    }
    case BodyPlan::Serpent: { // a long body in waves
        const double wave = 36 + 10 * std::sin(px / 64 * 2 * std::numbers::pi * 1.5 + vary * 3);
        inside = std::abs(py - wave) < 3.5 + 1.5 * std::sin(px / 64 * std::numbers::pi) && px > 4 && px < 58;
        inside =
            inside || InEllipse(px, py, 58,
                                36 + 10 * std::sin(58.0 / 64 * 2 * std::numbers::pi * 1.5 + vary * 3), 5, 4);
        eye = InEllipse(px, py, 60, 34 + 10 * std::sin(58.0 / 64 * 2 * std::numbers::pi * 1.5 + vary * 3),
                        1.2, 1.2);
        break;
    }
    case BodyPlan::Wisp: { // a floating flame with a frayed rim; it stands on nothing
        const double r =
            std::sqrt(1.6 * dx * dx + (py - 28) * (py - 28)) / (14 + 6 * ValueNoise(seed, x, y, 8));
        if (r < 1) return Pixel(skin, 1.1 + 0.3 * (1 - r), Alpha(1.4 * (1 - r)));
        return generator::Rgba(0, 0, 0, 0);
    }
    case BodyPlan::Drake: { // a winged, long-necked animal on four legs
        const double bodyY = 44;
        const bool body = InEllipse(px, py, cx - 4, bodyY, 18, 8);
        const bool neck = std::abs(py - (bodyY - 8 - (px - cx - 8) * 0.9)) < 3 && px > cx + 6 && px < cx + 20;
        const bool head = InEllipse(px, py, cx + 22, bodyY - 22, 6, 4);
        const bool wing = py < bodyY - 4 && py > 22 && px > cx - 20 && px < cx + 6 &&
                          py > bodyY - 4 - (px - (cx - 20)) * 1.4;
        bool legs = false;
        for (const double at : {-16.0, -8.0, 4.0, 10.0})
            legs = legs || (std::abs(px - (cx + at)) < 2.5 && py > bodyY && py < 64);
        const bool tail = px < cx - 20 && px > 2 && std::abs(py - (bodyY + (cx - 20 - px) * 0.3)) < 2;
        inside = body || neck || head || wing || legs || tail;
        eye = InEllipse(px, py, cx + 24, bodyY - 23, 1.2, 1.2);
        break;
    }
    case BodyPlan::Standing: { // upright on two legs: body, head, arms
        const double bodyWidth = 10 + (seed % 8), bodyHeight = 18 + ((seed >> 3) % 6);
        const double headRadius = 7 + ((seed >> 6) % 4);
        const double bodyY = 40, headY = bodyY - bodyHeight - headRadius + 6;
        const bool body = InEllipse(px, py, cx, bodyY, bodyWidth, bodyHeight);
        const bool head = InEllipse(px, py, cx, headY, headRadius, headRadius);
        const bool arm =
            std::abs(std::abs(dx) - bodyWidth - 2) < 2.5 && py > bodyY - bodyHeight + 4 && py < bodyY + 6;
        const bool leg = std::abs(std::abs(dx) - bodyWidth / 2) < 3 && py >= bodyY && py < 63;
        inside = body || head || arm || leg;
        eye = std::abs(std::abs(dx) - headRadius / 2.5) < 1.5 && std::abs(py - headY) < 1.5;
        break;
    }
    }
    if (eye) return generator::Rgba(250, 230, 60);
    if (inside) return Pixel(skin, 0.7 + 0.5 * Grain(seed, x, y));
    return generator::Rgba(0, 0, 0, 0);
}

} // namespace

MediaBytes DrawnTexture(const std::string& fileName) {
    const std::string stem = Stem(fileName);
    const std::uint32_t seed = NameHash(stem);
    const double dark = Has(stem, "black") ? 0.45 : 1.0;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kTextureSize * kTextureSize));
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            std::uint32_t& p = pixels[static_cast<std::size_t>(y * kTextureSize + x)];
            if (Has(stem, "figure_player"))
                p = CharacterPixel(stem, seed, x, y);
            else if (Has(stem, "figure"))
                p = FigurePixel(stem, seed, x, y);
            else if (Has(stem, "blood"))
                p = BloodPixel(stem, seed, x, y);
            else if (Has(stem, "particle_spark"))
                p = SparkPixel(x, y);
            else if (Has(stem, "particle_mist"))
                p = MistPixel(seed, x, y);
            else if (Has(stem, "lightglow"))
                p = GlowPixel(x, y);
            else if (Has(stem, "border") || Has(stem, "pane"))
                p = Pixel({120, 100, 70}, FrameShade(seed, x, y));
            else if (Has(stem, "door"))
                p = Pixel({120, 78, 40}, Planks(seed, x, y));
            else if (Has(stem, "water"))
                p = Pixel({40, 90, 160}, Ripples(seed, x, y));
            else if (Has(stem, "lava"))
                p = Pixel({230, 90, 20}, 0.6 + 0.6 * Grain(seed, x, y) * Ripples(seed, x, y));
            else if (Has(stem, "floor"))
                p = Pixel({130, 125, 115}, dark * Masonry(seed, x, y, 32, 32));
            else if (Has(stem, "ceil"))
                p = Pixel({110, 105, 100}, dark * (0.6 + 0.5 * Grain(seed, x, y)));
            else if (Has(stem, "wall") || Has(stem, "stone"))
                p = Pixel({150, 140, 125}, dark * Masonry(seed, x, y, 16, 8));
            else
                p = Pixel({128, 128, 128}, 0.5 + 0.6 * Grain(seed, x, y));
        }
    return generator::TextureFileBytes(kTextureSize, kTextureSize, 0x1220, pixels);
}

std::string TextureFileName(const std::string& tableName) {
    return tableName.substr(0, tableName.find_last_of('.')) + ".vxt";
}

std::vector<std::string> SoundFileNames(const GameSystem& system) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& record : system.sound.SoundDefTable)
        for (const std::string* name : {&record.FileName0, &record.FileName1}) {
            const std::string trimmed = BareName(*name);
            if (!trimmed.empty() && seen.insert(trimmed).second) names.push_back(trimmed);
        }
    return names;
}

namespace {

// The renderer loads a companion surface for a texture's second file under the file's
// title without two trailing digits ("Wall07" and "Wall12" share "Wall"); empty when the
// title keeps its name.
std::string CompanionFile(const std::string& second) {
    const std::string title = Stem(second);
    if (title.size() <= 2 || !std::isdigit(static_cast<unsigned char>(title[title.size() - 1])) ||
        !std::isdigit(static_cast<unsigned char>(title[title.size() - 2])))
        return {};
    return title.substr(0, title.size() - 2) + ".vxt";
}

} // namespace

std::vector<std::string> TextureFileNames(const GameSystem& system) {
    // The view's own: the two border panes the client installs and the light-flare glow.
    std::vector<std::string> names = {"PaneMazeMain.vxt", "FullScreenBorder.vxt", "LightGlow.vxt"};
    std::set<std::string> seen(names.begin(), names.end());
    for (const auto& texture : system.dungeon.textures.textures)
        for (const std::string& name :
             {texture.firstFile, texture.secondFile, CompanionFile(texture.secondFile)})
            if (!name.empty() && seen.insert(TextureFileName(name)).second)
                names.push_back(TextureFileName(name));
    return names;
}

std::vector<std::string> ModelFileNames(const GameSystem& system) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& kind : system.dungeon.objectKinds.kinds)
        if (!kind.definitionFile.empty() && seen.insert(kind.definitionFile).second)
            names.push_back(kind.definitionFile);
    // A wall kind with a name text is drawn with the model of that name.
    for (const auto& wall : system.dungeon.textures.wallKinds)
        if (!wall.name.empty() && seen.insert(wall.name + ".VXO").second) names.push_back(wall.name + ".VXO");
    return names;
}

void WriteTextures(const GameSystem& system, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : TextureFileNames(system))
        Save(folder / name, DrawnTexture(name));
}

void WriteModels(const GameSystem& system, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : ModelFileNames(system)) {
        const std::string stem = Stem(name);
        using generator::ContainerShape;
        // The party's own figure ("self") stands where its camera is: it holds the place its
        // companions follow and its effects start from, and is never drawn (the renderer draws
        // no "collision" material), so the party never sees itself from inside.
        vxv::VxoModel model =
            Has(stem, "stair")    ? generator::StairsModel("stone_floor")
            : Has(stem, "self")   ? generator::FigureModel("collision")
            : Has(stem, "figure") ? generator::FigureModel("figure_vermin_mf01")
            : Has(stem, "secret") ? generator::DoorModel("stone_wall")
            : Has(stem, "door")   ? generator::DoorModel("wooden_door")
            : Has(stem, "chest")  ? generator::ContainerModel("wooden_door", ContainerShape::Chest)
            : Has(stem, "box")    ? generator::ContainerModel("wooden_door", ContainerShape::Box)
            : Has(stem, "marker") ? generator::MarkerModel("lava")
            : Has(stem, "item")   ? generator::ItemModel("wooden_door")
                                  : generator::PillarModel("stone_wall");
        Save(folder / name, generator::ObjectFileBytes(model));
    }
}

void WriteMazeMedia(const GameSystem& system, const std::filesystem::path& folder) {
    WriteTextures(system, folder);
    WriteModels(system, folder);
}

std::filesystem::path PackResourceArchive(const std::filesystem::path& folder) {
    std::filesystem::path archive = folder;
    archive += ".VXR";
    std::filesystem::remove(archive); // the packer adds to an existing file
    std::string errors;
    vxv::SetErrorBoxSink([&](const std::string& text, const std::string&) { errors += text + "\n"; });
    const int result = VXVPackDirectory(folder.string().c_str());
    vxv::SetErrorBoxSink(nullptr);
    if (result != 1 || !errors.empty())
        throw ContentError("packing " + archive.string() + " failed: " + errors);
    return archive;
}

std::filesystem::path WriteSoundArchive(const GameSystem& system, const std::filesystem::path& work) {
    std::filesystem::path folder = work / "VEXMORSoundFX";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& name : SoundFileNames(system))
        Save(folder / name, SynthesizedSound(name));
    return PackResourceArchive(folder);
}

MusicTracks MusicTrackNumbers(const GameSystem& system) {
    MusicTracks tracks;
    std::size_t start = 0;
    const std::string& text = system.musicFile;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<int>* list = line.starts_with("CITY ")   ? &tracks.city
                                 : line.starts_with("DUNG ") ? &tracks.dungeon
                                                             : nullptr;
        if (!list) continue;
        for (std::size_t at = 5; at < line.size();) {
            std::size_t comma = line.find(',', at);
            if (comma == std::string::npos) comma = line.size();
            const int number = std::atoi(line.substr(at, comma - at).c_str());
            if (number > 0) list->push_back(number);
            at = comma + 1;
        }
    }
    return tracks;
}

std::string MusicTrackFileName(int track) {
    char name[16];
    std::snprintf(name, sizeof name, "Track%02d.wav", track);
    return name;
}

MediaBytes SynthesizedTrack(int track, bool city) {
    // Semitones above the key note: a major scale for the city, a minor one below.
    static constexpr int kMajor[] = {0, 2, 4, 7, 9, 12, 14, 16};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 12, 15};
    const int* scale = city ? kMajor : kMinor;
    const double key = city ? 261.63 : 146.83;
    const double beat = city ? 0.3 : 0.6; // seconds a note
    constexpr int kNotes = 32;
    const auto count = static_cast<std::size_t>(beat * kNotes * kSoundRate);
    std::vector<double> mix(count, 0.0);
    std::uint32_t tune = Mix(static_cast<std::uint32_t>(track) * 7919u + (city ? 1u : 2u));
    int degree = 0;
    for (int n = 0; n < kNotes; ++n) {
        tune = Mix(tune + static_cast<std::uint32_t>(n));
        // A walk over the scale rather than leaps, so the line sings; it comes home at the end.
        degree = std::clamp(degree + static_cast<int>(tune % 5) - 2, 0, 7);
        if (n == kNotes - 1) degree = 0;
        const double f = key * std::pow(2.0, scale[degree] / 12.0);
        const auto first = static_cast<std::size_t>(n * beat * kSoundRate);
        const auto length = static_cast<std::size_t>(beat * kSoundRate);
        for (std::size_t i = 0; i < length && first + i < count; ++i) {
            const double t = static_cast<double>(i) / kSoundRate;
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / (beat * 0.6));
            const double tone =
                std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t);
            mix[first + i] += 0.3 * envelope * tone;
        }
    }
    // The drone (dungeon) or a soft bass on the key note under the whole piece.
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double bass = key / 2;
        mix[i] += (city ? 0.1 : 0.18) * std::sin(2 * std::numbers::pi * bass * t) *
                  (0.8 + 0.2 * std::sin(2 * std::numbers::pi * 0.25 * t));
    }
    const std::size_t fade = kSoundRate / 50;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = mix[i];
        if (i < fade) v *= static_cast<double>(i) / static_cast<double>(fade);
        if (count - 1 - i < fade) v *= static_cast<double>(count - 1 - i) / static_cast<double>(fade);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
    }
    return WaveFile(samples);
}

void WriteMusicTracks(const GameSystem& system, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const MusicTracks tracks = MusicTrackNumbers(system);
    for (int track : tracks.city)
        Save(folder / MusicTrackFileName(track), SynthesizedTrack(track, true));
    for (int track : tracks.dungeon)
        Save(folder / MusicTrackFileName(track), SynthesizedTrack(track, false));
}

std::filesystem::path WriteMusicArchive(const GameSystem& system, const std::filesystem::path& work) {
    const std::filesystem::path folder = work / "Music";
    std::filesystem::remove_all(folder);
    WriteMusicTracks(system, folder);
    std::filesystem::path archive = work / kMusicArchive;
    std::filesystem::remove(archive); // the packer adds to an existing file
    std::string errors;
    vxv::SetErrorBoxSink([&](const std::string& text, const std::string&) { errors += text + "\n"; });
    const int result = VXVPackVXI(folder.string().c_str());
    vxv::SetErrorBoxSink(nullptr);
    if (result != 1 || !errors.empty())
        throw ContentError("packing " + archive.string() + " failed: " + errors);
    return archive;
}

namespace {

constexpr int kBitmapSize = 48;

MediaBytes BmpFile(const std::vector<std::uint32_t>& rgb) {
    constexpr int kPitch = kBitmapSize * 3; // a multiple of four already
    MediaBytes b;
    b.reserve(54 + kPitch * kBitmapSize);
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.push_back('B');
    b.push_back('M');
    u32(54 + kPitch * kBitmapSize);
    u32(0);
    u32(54);
    u32(40);
    u32(kBitmapSize);
    u32(kBitmapSize); // bottom-up rows
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i)
        u32(i == 1 ? kPitch * kBitmapSize : i == 2 || i == 3 ? 2835 : 0);
    for (int y = kBitmapSize - 1; y >= 0; --y)
        for (int x = 0; x < kBitmapSize; ++x) {
            const std::uint32_t v = rgb[static_cast<std::size_t>(y * kBitmapSize + x)];
            b.push_back(static_cast<std::uint8_t>(v >> 16)); // blue
            b.push_back(static_cast<std::uint8_t>(v >> 8));  // green
            b.push_back(static_cast<std::uint8_t>(v));       // red
        }
    return b;
}

std::uint32_t Rgb(double r, double g, double b) {
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return c(r) | c(g) << 8 | c(b) << 16;
}

} // namespace

MediaBytes SketchBitmap(const PortraitLook& look) {
    return BmpFile(SketchPortrait(look, kBitmapSize));
}

MediaBytes DrawnBitmap(BitmapKind kind, const std::string& name) {
    const std::uint32_t seed = NameHash(name);
    const double hue[3] = {80.0 + seed % 160, 80.0 + (seed >> 8) % 160, 80.0 + (seed >> 16) % 160};
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kBitmapSize * kBitmapSize));
    const double c = kBitmapSize / 2.0;
    for (int y = 0; y < kBitmapSize; ++y)
        for (int x = 0; x < kBitmapSize; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double grain = 0.85 + 0.3 * ValueNoise(seed, x % kTextureSize, y % kTextureSize, 8);
            std::uint32_t& p = rgb[static_cast<std::size_t>(y * kBitmapSize + x)];
            const bool frame = x < 2 || y < 2 || x >= kBitmapSize - 2 || y >= kBitmapSize - 2;
            if (frame) {
                p = Rgb(170, 140, 70);
                continue;
            }
            switch (kind) {
            case BitmapKind::Sketch:
                // A face only for a sketch of no race the tables know; the others are drawn by
                // SketchBitmap.
                p = Rgb(60 * grain + hue[0] * 0.2, 55 * grain, 70 * grain);
                break;
            case BitmapKind::Item: {
                // A gem-cut shape whose facets and colours come from the name.
                const int sides = 3 + static_cast<int>(seed % 5);
                const double angle = std::atan2(dy, dx), r = std::hypot(dx, dy);
                const double sector = 2 * std::numbers::pi / sides;
                const double edge = 17 * std::cos(sector / 2) /
                                    std::cos(std::fmod(angle + 4 * std::numbers::pi, sector) - sector / 2);
                if (r <= edge) {
                    const double light = 0.7 + 0.4 * std::cos(angle - 2.3) * (r / 17);
                    p = Rgb(hue[0] * light * grain, hue[1] * light * grain, hue[2] * light * grain);
                } else {
                    p = Rgb(40, 36, 32);
                }
                break;
            }
            case BitmapKind::Rune: {
                // Strokes through a circle, chosen by the name's bits, on dark stone.
                const double r = std::hypot(dx, dy);
                bool ink = std::abs(r - 18) < 1.5;
                for (int k = 0; k < 6; ++k) {
                    if (!((seed >> k) & 1)) continue;
                    const double a = k * std::numbers::pi / 6 + (seed >> 24) % 7 * 0.2;
                    const double distance = std::abs(-std::sin(a) * dx + std::cos(a) * dy);
                    ink = ink || (distance < 1.3 && r < 17);
                }
                p = ink ? Rgb(hue[0] + 60, hue[1] + 60, 255) : Rgb(35 * grain, 35 * grain, 45 * grain);
                break;
            }
            }
        }
    return BmpFile(rgb);
}

namespace {

struct BitmapEntry {
    std::string file;
    BitmapKind kind;
    PortraitLook look; // a sketch's
};

std::vector<BitmapEntry> BitmapsOf(const GameSystem& system) {
    std::vector<BitmapEntry> list;
    std::set<std::string> seen;
    auto add = [&](const std::string& file, BitmapKind kind, PortraitLook look = {}) {
        if (!file.empty() && seen.insert(file).second) list.push_back({file, kind, std::move(look)});
    };
    // The looks of one race and sex follow each other in table order.
    std::map<std::pair<int, int>, int> looks;
    for (const auto& sketch : system.sketches) {
        std::string race;
        if (sketch.Race >= 0 && sketch.Race < static_cast<int>(system.core.RaceTable.size()))
            race = BareName(system.core.RaceTable[static_cast<std::size_t>(sketch.Race)].Name);
        add(BareName(sketch.BitmapName), BitmapKind::Sketch,
            {race, sketch.Sex, looks[{sketch.Race, sketch.Sex}]++});
    }
    for (std::size_t i = 1; i < system.items.ItemTable.size(); ++i) {
        const std::string name = BareName(system.items.ItemTable[i].Name);
        if (!name.empty()) add(name + ".bmp", BitmapKind::Item);
    }
    // Item row 0 is the empty hand; the spell table's first row is a spell.
    for (const auto& spell : system.spells.SpellTable) {
        const std::string name = BareName(spell.Name);
        if (!name.empty()) add("Rune " + name + ".bmp", BitmapKind::Rune);
    }
    return list;
}

} // namespace

std::vector<std::string> BitmapFileNames(const GameSystem& system) {
    std::vector<std::string> names;
    for (const auto& entry : BitmapsOf(system))
        names.push_back(entry.file);
    return names;
}

void WriteBitmaps(const GameSystem& system, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& [file, kind, look] : BitmapsOf(system)) {
        // A name from the tables becomes a file name: it must stay inside the folder.
        if (file.find_first_of("/\\:*?\"<>|") != std::string::npos || file.starts_with("."))
            throw ContentError("picture name \"" + file + "\" is no plain file name");
        Save(folder / file, kind == BitmapKind::Sketch && !look.race.empty()
                                ? SketchBitmap(look)
                                : DrawnBitmap(kind, file.substr(0, file.size() - 4)));
    }
}

} // namespace vx::content
