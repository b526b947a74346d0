// The object definition file (".VXO"): one model's materials, nodes with keyed
// animations, vertices, polygons and points. One record layout drives the reader here
// and the writer of the content tools. Readers check every count against the bytes
// left and every index against its count before anything reaches the driver.
#pragma once

#include "view/resources/byte_streams.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vxv {

// Material flag bits.
enum VxoMaterialFlags : std::uint8_t {
    kVxoEffectC = 1,
    kVxoEffectA = 2,
    kVxoSky = 4,
    kVxoEffectB = 8,
    kVxoImpassable = 16,
    kVxoOptionB = 32,
    kVxoOptionA = 64,
};

struct VxoMaterial {
    std::string texture;   // at most 31 characters
    std::string companion; // empty for none
    std::array<std::uint8_t, 3> colour{255, 255, 255};
    std::array<std::uint8_t, 3> unused{0, 0, 0};
    float slideU = 0, slideV = 0;
    std::uint32_t parameter = 0; // the raw 32 bits of the material's animation rate
    std::uint8_t factorA = 0, factorD = 255, factorB = 0, factorC = 0;
    std::uint8_t blend = 2; // 0 opaque, 1 blended, 2 additive (as stored; see the reader)
    std::uint8_t flags = 0;
    std::string extraName; // version 1.5 on
};

struct VxoAnimation {
    std::string name;
    std::uint32_t value = 0; // the length in milliseconds
};

struct VxoKey {
    float time = 0;
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};
};

struct VxoNode {
    static constexpr std::uint16_t kNoParent = 0xFFFF;
    std::string name;
    std::uint16_t parent = kNoParent;
    std::uint8_t flags = 0;                  // bit 1 faces the camera, bit 0 hidden, bit 2 upright
    std::vector<std::vector<VxoKey>> tracks; // one per animation
};

struct VxoVector {
    float x = 0, y = 0, z = 0;
    std::uint16_t node = 0; // 0xFFFF reads as 0
};

struct VxoCorner {
    std::uint16_t position = 0, normal = 0, uv = 0, material = 0;
};

struct VxoPolygon {
    std::uint16_t material = 0;
    std::vector<std::uint16_t> corners; // at most 6
};

struct VxoPoint {
    std::array<float, 3> position{0, 0, 0};
    std::uint16_t unused = 0;
    std::array<float, 3> vector{0, 0, 0};
    std::uint32_t value = 0;
};

struct VxoModel {
    std::string magic = "VXOv";
    std::string version = "1.50"; // four characters
    bool geometry = true;         // false: an empty model, nothing after the header is read
    std::vector<VxoMaterial> materials;
    std::string name; // names the default node
    std::uint8_t extraByte = 0;
    std::uint32_t value = 0;
    std::array<float, 3> vector{0, 0, 0};
    std::string extraName;
    std::vector<VxoAnimation> animations;
    std::vector<VxoNode> nodes;
    std::vector<VxoVector> positions;
    std::vector<VxoVector> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<VxoCorner> corners;
    std::vector<VxoPolygon> polygons;
    std::vector<VxoPoint> points;
    // Bytes after the materials: without them a model with geometry is refused.
    bool geometryPresent = true;
};

inline constexpr double kVxoLowestVersion = 1.2900000002235175;
inline constexpr double kVxoHighestVersion = 1.5099999997764826;

// The version text's number as the reader compares it.
inline float VxoVersionNumber(const std::string& version) {
    char text[5] = {};
    std::memcpy(text, version.data(), version.size() < 4 ? version.size() : 4);
    return static_cast<float>(std::atof(text));
}
std::uint32_t VxoMaterialRecordSize(float version);

enum class VxoReadResult { Ok, BadMagic, BadVersion, Damaged };

// Decodes the file. BadVersion leaves the version number in `version`; Damaged puts
// what was wrong and where into `error`.
VxoReadResult DecodeObjectFile(ByteSource& source, VxoModel& model, float& version, std::string& error);

} // namespace vxv
