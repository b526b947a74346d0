// The records of the texture table file, each with its one field list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/data/record_codec.hpp"

namespace vx {

struct Texture {
    std::int16_t number = 0; // renderer texture number, equal to the index
    std::string firstFile;   // String*62
    std::uint8_t blend = 0;  // non-zero: blended
    std::uint8_t effects4 = 0;
    std::uint8_t sky = 0; // sky flag
    std::int16_t skyValue2 = 0;
    std::int16_t skyValue1 = 0;        // above 0 also makes the texture a sky
    std::string secondFile;            // String*54; blank: not installed
    std::string stringId;              // String*6, key of GetTextureKindFromStringID
    std::int16_t figureObjectKind = 0; // object kind of the figure that wears it
    std::int16_t kept133 = 0;
    std::int32_t installArg4 = 0;
    float slide1 = 0;
    float slide2 = 0;
    std::uint8_t effects1 = 0; // also the wall effect of wall kinds using the texture
    std::uint8_t effects2 = 0;
    std::uint8_t effects3 = 0;
    std::int16_t installArg5 = 0;
    std::int16_t installArg6 = 0; // handed over as a Single
    std::int16_t kept154 = 0;
};
template <class Io> void Transfer(Io& io, Texture& t) {
    io.Integer(t.number);
    io.FixedText(t.firstFile, 62);
    io.Byte(t.blend);
    io.Byte(t.effects4);
    io.Byte(t.sky);
    io.Integer(t.skyValue2);
    io.Integer(t.skyValue1);
    io.FixedText(t.secondFile, 54);
    io.FixedText(t.stringId, 6);
    io.Integer(t.figureObjectKind);
    io.Integer(t.kept133);
    io.Long(t.installArg4);
    io.Single(t.slide1);
    io.Single(t.slide2);
    io.Byte(t.effects1);
    io.Byte(t.effects2);
    io.Byte(t.effects3);
    io.Integer(t.installArg5);
    io.Integer(t.installArg6);
    io.Integer(t.kept154);
}
inline constexpr std::size_t kTextureSize = 156;

struct WallKind {
    std::int16_t number = 0;  // renderer wall kind number, equal to the index
    std::int16_t texture = 0; // index in Textures; a door swings open in the view when above 0
    std::uint8_t door = 0;    // a door that opens when walked into
    std::uint8_t installArg5 = 0;
    std::uint8_t walkThrough = 0; // passed without opening; a floor with door or this flag is a drop-off
    std::string name;             // String*46
    std::int16_t installArg7 = 0;
    std::string kept55; // String*6
    std::int16_t installArg9 = 0;
    std::int16_t installArg10 = 0;
    std::int16_t secretValue1 = 0; // eleventh argument
    std::int16_t secretValue2 = 0; // twelfth; differing values: a negative word is an unfound secret door
    std::int16_t installArg13 = 0;
    std::int32_t installArg8 = 0;
    std::array<std::uint8_t, 4> kept75{};
};
template <class Io> void Transfer(Io& io, WallKind& w) {
    io.Integer(w.number);
    io.Integer(w.texture);
    io.Byte(w.door);
    io.Byte(w.installArg5);
    io.Byte(w.walkThrough);
    io.FixedText(w.name, 46);
    io.Integer(w.installArg7);
    io.FixedText(w.kept55, 6);
    io.Integer(w.installArg9);
    io.Integer(w.installArg10);
    io.Integer(w.secretValue1);
    io.Integer(w.secretValue2);
    io.Integer(w.installArg13);
    io.Long(w.installArg8);
    for (auto& b : w.kept75)
        io.Byte(b);
}
inline constexpr std::size_t kWallKindSize = 79;

} // namespace vx
