#include "tools/generator/model_files.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace vx::generator {
namespace {

// A placed object's origin is its cell's centre and y grows downward: the floor lies at 0.5.
constexpr float kFloor = 0.5f;

class Writer {
  public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Text(const std::string& s, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    // A name field keeps its terminating zero.
    void Name(const std::string& s) { Text(s.substr(0, 31), 32); }
    Bytes bytes;
};

bool Save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

vxv::VxoMaterial Material(const std::string& texture) {
    vxv::VxoMaterial m;
    m.texture = texture;
    m.blend = 0; // opaque; such a material is impassable
    return m;
}

// A box from low to high as six quads of corners sharing one texture square.
void AddBox(vxv::VxoModel& m, const float low[3], const float high[3], std::uint16_t node) {
    const auto base = static_cast<std::uint16_t>(m.positions.size());
    for (int i = 0; i < 8; ++i)
        m.positions.push_back(vxv::VxoVector{(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1],
                                             (i & 4) ? high[2] : low[2], node});
    static constexpr int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    static constexpr float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                             {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    if (m.uvs.empty()) m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int q = 0; q < 6; ++q) {
        const auto normal = static_cast<std::uint16_t>(m.normals.size());
        m.normals.push_back(vxv::VxoVector{kNormals[q][0], kNormals[q][1], kNormals[q][2], node});
        vxv::VxoPolygon polygon;
        for (int k = 0; k < 4; ++k) {
            polygon.corners.push_back(static_cast<std::uint16_t>(m.corners.size()));
            m.corners.push_back(vxv::VxoCorner{static_cast<std::uint16_t>(base + kQuads[q][k]), normal,
                                               static_cast<std::uint16_t>(k), 0});
        }
        m.polygons.push_back(std::move(polygon));
    }
}

} // namespace

Bytes TextureFileBytes(int width, int height, std::uint32_t code, const std::vector<std::uint32_t>& values,
                       const std::vector<std::uint32_t>& paletteRgba) {
    Writer w;
    w.Text("VXTv1.0", 8);
    w.U32(1);
    w.U32(static_cast<std::uint32_t>(width));
    w.U32(static_cast<std::uint32_t>(height));
    w.U32(code);
    for (int i = 0; i < 4; ++i)
        w.U32(0);
    if (code & 0x800)
        for (int i = 0; i < 256; ++i)
            w.U32(i < static_cast<int>(paletteRgba.size()) ? paletteRgba[static_cast<std::size_t>(i)] : 0);
    const int bytes = static_cast<int>((code >> 3) & 7);
    const int pitch = (width * bytes + 3) & ~3;
    const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(pitch), 0);
        std::uint32_t previous = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = values[static_cast<std::size_t>(y * width + x)];
            const std::uint32_t coded = (x == 0 ? v : v - previous) & mask;
            previous = v;
            for (int b = 0; b < bytes; ++b)
                row[static_cast<std::size_t>(x * bytes + b)] = static_cast<std::uint8_t>(coded >> (8 * b));
        }
        w.bytes.insert(w.bytes.end(), row.begin(), row.end());
    }
    return w.bytes;
}

bool WriteTextureFile(const std::filesystem::path& path, int width, int height, std::uint32_t code,
                      const std::vector<std::uint32_t>& values,
                      const std::vector<std::uint32_t>& paletteRgba) {
    return Save(path, TextureFileBytes(width, height, code, values, paletteRgba));
}

bool WriteFontFile(const std::filesystem::path& path) {
    constexpr int kCell = 6, kRow = 8, kPerRow = 16, kRows = 14;
    constexpr int width = kPerRow * (kCell + 1), height = kRows * (kRow + 1);
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool marker = (x % (kCell + 1)) == kCell || (y % (kRow + 1)) == kRow;
            const int c = 32 + (y / (kRow + 1)) * kPerRow + x / (kCell + 1);
            const int cx = x % (kCell + 1), cy = y % (kRow + 1);
            const bool ink =
                c > 32 && cx >= 1 && cx <= 4 && cy >= 1 && cy <= 6 && ((c >> ((cx + cy) % 7)) & 1);
            values[static_cast<std::size_t>(y * width + x)] = marker ? 255 : ink ? 15 : 0;
        }
    return WriteTextureFile(path, width, height, 0x808, values,
                            std::vector<std::uint32_t>(256, Rgba(255, 255, 255)));
}

Bytes ObjectFileBytes(const vxv::VxoModel& m) {
    const float version = vxv::VxoVersionNumber(m.version);
    const bool extras = version >= 1.5f, exactCorners = version >= 1.4f;
    Writer w;
    w.Text(m.magic, 4);
    w.Text(m.version, 4);
    w.U16(static_cast<std::uint16_t>(m.materials.size()));
    w.U16(m.geometry ? 1 : 0);
    if (!m.geometry) return w.bytes;
    for (const vxv::VxoMaterial& material : m.materials) {
        w.Name(material.texture);
        w.Name(material.companion);
        for (std::uint8_t c : material.colour)
            w.U8(c);
        for (std::uint8_t c : material.unused)
            w.U8(c);
        w.F32(material.slideU);
        w.F32(material.slideV);
        w.U32(material.parameter);
        w.U8(material.factorA);
        w.U8(material.factorD);
        w.U8(material.factorB);
        w.U8(material.factorC);
        w.U8(material.blend);
        w.U8(material.flags);
        if (extras) w.Name(material.extraName);
    }
    if (!m.geometryPresent) return w.bytes;
    w.Name(m.name);
    if (extras) w.U8(m.extraByte);
    for (std::size_t count : {m.animations.size(), m.nodes.size(), m.positions.size(), m.normals.size(),
                              m.uvs.size(), m.corners.size(), m.polygons.size(), m.points.size()})
        w.U16(static_cast<std::uint16_t>(count));
    w.U32(m.value);
    for (float v : m.vector)
        w.F32(v);
    if (extras) w.Name(m.extraName);
    for (const vxv::VxoAnimation& a : m.animations) {
        w.Name(a.name);
        w.U32(a.value);
    }
    for (const vxv::VxoNode& n : m.nodes) {
        w.Name(n.name);
        w.U16(n.parent);
        w.U8(n.flags);
        for (std::size_t j = 0; j < m.animations.size(); ++j) {
            static const std::vector<vxv::VxoKey> kNone;
            const auto& keys = j < n.tracks.size() ? n.tracks[j] : kNone;
            w.U16(static_cast<std::uint16_t>(keys.size()));
            for (const vxv::VxoKey& k : keys) {
                w.F32(k.time);
                for (float v : k.translation)
                    w.F32(v);
                for (float v : k.rotation)
                    w.F32(v);
            }
        }
    }
    for (const auto* list : {&m.positions, &m.normals})
        for (const vxv::VxoVector& v : *list) {
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
            w.U16(v.node);
        }
    for (const auto& uv : m.uvs) {
        w.F32(uv[0]);
        w.F32(uv[1]);
    }
    for (const vxv::VxoCorner& c : m.corners) {
        w.U16(c.position);
        w.U16(c.normal);
        w.U16(c.uv);
        w.U16(c.material);
    }
    for (const vxv::VxoPolygon& p : m.polygons) {
        w.U16(p.material);
        w.U8(static_cast<std::uint8_t>(p.corners.size()));
        const std::size_t slots = exactCorners ? p.corners.size() : 6;
        for (std::size_t k = 0; k < slots; ++k)
            w.U16(k < p.corners.size() ? p.corners[k] : 0);
    }
    for (const vxv::VxoPoint& p : m.points) {
        for (float v : p.position)
            w.F32(v);
        w.U16(p.unused);
        for (float v : p.vector)
            w.F32(v);
        w.U32(p.value);
    }
    return w.bytes;
}

bool WriteObjectFile(const std::filesystem::path& path, const vxv::VxoModel& model) {
    return Save(path, ObjectFileBytes(model));
}

vxv::VxoModel DoorModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Door";
    m.materials = {Material(texture)};
    m.animations = {vxv::VxoAnimation{"Open", 1000}};
    vxv::VxoNode panel;
    panel.name = "Panel";
    // Closed at phase 0; lifted (y grows downward) into the ceiling at phase 1.
    panel.tracks = {{vxv::VxoKey{0, {0, 0, 0}, {0, 0, 0, 1}}, vxv::VxoKey{1, {0, -0.96f, 0}, {0, 0, 0, 1}}}};
    m.nodes = {panel};
    // The model stands on the cell's +z face; its origin (0, 0.5, 0) is the cell centre.
    const float low[3] = {-0.5f, 0.0f, 0.44f}, high[3] = {0.5f, 1.0f, 0.5f};
    AddBox(m, low, high, 0);
    return m;
}

vxv::VxoModel PillarModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Pillar";
    m.materials = {Material(texture)};
    const float low[3] = {-0.15f, kFloor - 1.0f, -0.15f}, high[3] = {0.15f, kFloor, 0.15f};
    AddBox(m, low, high, 0);
    return m;
}

vxv::VxoModel StairsModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Stairs";
    m.materials = {Material(texture)};
    constexpr int kSteps = 3;
    // The flight fills the back of the cell only: the party stands in front of the first step,
    // never inside one, and sees the steps rise from the cell before. They stay below the lowest
    // eye (0.3 above the floor), so that the party standing at their foot sees them and the wall
    // beyond, not one step's face over the whole view.
    constexpr float kFirstStep = 0.25f, kDepth = (0.5f - kFirstStep) / kSteps, kRise = 0.08f;
    for (int i = 0; i < kSteps; ++i) {
        // Each step rises from the floor.
        const float low[3] = {-0.5f, kFloor - kRise * static_cast<float>(i + 1),
                              kFirstStep + kDepth * static_cast<float>(i)};
        const float high[3] = {0.5f, kFloor, 0.5f};
        AddBox(m, low, high, 0);
    }
    return m;
}

vxv::VxoModel FigureModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Figure";
    vxv::VxoMaterial material = Material(texture);
    material.blend = 1; // the picture's clear pixels show what stands behind it
    m.materials = {material};
    // The renderer plays animations by number: 0 the standing loop, 2 and 3 idle fidgets, 4 to 6
    // a walk's start, stride and stop, 9 to 14 the actions of a fight (attack, run, hurt, cast),
    // 15 and 16 a death and 17 what follows it. A death sinks the figure through its floor and
    // it stays there: a beaten monster leaves no figure standing in the view.
    struct Motion {
        const char* name;
        std::uint32_t milliseconds;
        std::array<float, 3> middle, end;
    };
    static constexpr std::array<float, 3> kRest{0, 0, 0}, kSunk{0, 1.0f, 0}, kHalfSunk{0, 0.5f, 0};
    static constexpr Motion kMotions[] = {{"Stand", 1200, {0, -0.02f, 0}, kRest},
                                          {"Idle", 1000, {0, -0.01f, 0}, kRest},
                                          {"Look", 900, {0.04f, 0, 0}, kRest},
                                          {"Shift", 900, {-0.04f, 0, 0}, kRest},
                                          {"Start", 300, {0, -0.03f, 0}, kRest},
                                          {"Walk", 800, {0, -0.06f, 0}, kRest},
                                          {"Stop", 300, {0, -0.02f, 0}, kRest},
                                          {"Pause", 500, kRest, kRest},
                                          {"Wait", 500, kRest, kRest},
                                          {"Attack", 600, {0, 0, -0.25f}, kRest},
                                          {"Run", 600, {0, -0.06f, 0}, kRest},
                                          {"Hit", 400, {0, 0, 0.1f}, kRest},
                                          {"Cast", 900, {0, -0.1f, 0}, kRest},
                                          {"Shout", 600, {0, -0.04f, 0}, kRest},
                                          {"Duck", 600, {0, 0.1f, 0}, kRest},
                                          {"Die", 1000, kHalfSunk, kSunk},
                                          {"Fall", 1000, kHalfSunk, kSunk},
                                          {"Gone", 1000, kSunk, kSunk}};
    vxv::VxoNode body;
    body.name = "Body";
    body.flags = 0x6; // faces the camera, stays upright
    for (const Motion& motion : kMotions) {
        m.animations.push_back(vxv::VxoAnimation{motion.name, motion.milliseconds});
        const bool gone = std::string_view(motion.name) == "Gone";
        body.tracks.push_back({vxv::VxoKey{0, gone ? kSunk : kRest, {0, 0, 0, 1}},
                               vxv::VxoKey{0.5f, motion.middle, {0, 0, 0, 1}},
                               vxv::VxoKey{1, motion.end, {0, 0, 0, 1}}});
    }
    m.nodes = {body};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Standing on the floor of its cell (y grows downward; the origin is the cell's centre).
    static constexpr float kQuad[4][2] = {
        {-0.35f, kFloor - 0.9f}, {0.35f, kFloor - 0.9f}, {0.35f, kFloor}, {-0.35f, kFloor}};
    m.normals.push_back(vxv::VxoVector{0, 0, -1, 0});
    vxv::VxoPolygon polygon;
    for (std::uint16_t k = 0; k < 4; ++k) {
        m.positions.push_back(vxv::VxoVector{kQuad[k][0], kQuad[k][1], 0, 0});
        polygon.corners.push_back(k);
        m.corners.push_back(vxv::VxoCorner{k, 0, k, 0});
    }
    m.polygons.push_back(std::move(polygon));
    return m;
}

vxv::VxoModel ContainerModel(const std::string& texture, ContainerShape shape) {
    // The lid hinges on its lower edge at the back (+z).
    // Both stay below the lowest eye (0.3 above the floor): a party standing in the container's
    // cell looks over it, never from inside it.
    const bool chest = shape == ContainerShape::Chest;
    const float halfWidth = chest ? 0.3f : 0.2f, halfDepth = 0.12f;
    const float top = kFloor - (chest ? 0.17f : 0.13f), lidTop = top - (chest ? 0.05f : 0.03f);
    vxv::VxoModel m;
    m.name = chest ? "Chest" : "Box";
    m.materials = {Material(texture)};
    m.animations = {vxv::VxoAnimation{"Open", 700}};
    vxv::VxoNode body, lid;
    body.name = "Body";
    body.tracks = {{}};
    lid.name = "Lid";
    // Closed at phase 0; thrown up and over by half a turn at phase 1, to lie flat behind the
    // body at its own height: a lid left standing up would rise above the eye of a party in the
    // cell and fill its view. Lying open it reaches 3 * halfDepth behind the middle, inside the
    // cell whichever way the container is turned. A key every sixth of the swing keeps the
    // hinge in place between keys (each key's translation h - q(h) holds it for its rotation q
    // about the x axis).
    constexpr int kKeys = 6;
    const float hy = top, hz = halfDepth;
    std::vector<vxv::VxoKey> swing;
    for (int k = 0; k <= kKeys; ++k) {
        const float phase = static_cast<float>(k) / kKeys;
        const float angle = -3.14159265f * phase;
        const float c = std::cos(angle), s = std::sin(angle);
        const std::array<float, 3> keep{0, hy - (hy * c - hz * s), hz - (hy * s + hz * c)};
        const std::array<float, 4> turn{std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
        swing.push_back(vxv::VxoKey{phase, keep, turn});
    }
    lid.tracks = {swing};
    m.nodes = {body, lid};
    const float low[3] = {-halfWidth, top, -halfDepth}, high[3] = {halfWidth, kFloor, halfDepth};
    AddBox(m, low, high, 0);
    const float lidLow[3] = {-halfWidth, lidTop, -halfDepth}, lidHigh[3] = {halfWidth, top, halfDepth};
    AddBox(m, lidLow, lidHigh, 1);
    return m;
}

vxv::VxoModel MarkerModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Marker";
    m.materials = {Material(texture)};
    // A thin plate lying on the floor.
    const float low[3] = {-0.3f, kFloor - 0.02f, -0.3f}, high[3] = {0.3f, kFloor, 0.3f};
    AddBox(m, low, high, 0);
    return m;
}

vxv::VxoModel ItemModel(const std::string& texture) {
    vxv::VxoModel m;
    m.name = "Item";
    m.materials = {Material(texture)};
    // A small bundle on the floor.
    const float low[3] = {-0.12f, kFloor - 0.1f, -0.1f}, high[3] = {0.12f, kFloor, 0.1f};
    AddBox(m, low, high, 0);
    return m;
}

bool WriteStarterModels(const std::filesystem::path& folder) {
    return WriteObjectFile(folder / "door.vxo", DoorModel("wooden_door")) &&
           WriteObjectFile(folder / "pillar.vxo", PillarModel("stone_wall"));
}

} // namespace vx::generator
