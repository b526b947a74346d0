#include "view/assets/object_file.hpp"

#include "view/engine/asset_registry.hpp"
#include "view/engine/error_box.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_folder.hpp"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vxv {
namespace {

constexpr float kVersionWithExtras = 1.5f;
constexpr float kVersionExactCorners = 1.4f; // the float 0x3FB33333
constexpr std::uint32_t kAnimationRecord = 36;
constexpr std::uint32_t kVectorRecord = 14;
constexpr std::uint32_t kUvRecord = 8;
constexpr std::uint32_t kCornerRecord = 8;
constexpr std::uint32_t kPointRecord = 30;
constexpr std::uint32_t kKeyRecord = 32;
constexpr int kMostCorners = 6;
constexpr float kByteScale = 1.0f / 255.0f; // 0x3B808081

// Reads fields in order; the first read past the end, or a failed check, stops it
// and keeps what was wrong with the offset.
class FieldReader {
  public:
    explicit FieldReader(ByteSource& source) : source_(source), size_(source.GetSize()) {}

    std::uint32_t Offset() const { return offset_; }
    std::uint32_t Left() const { return offset_ <= size_ ? size_ - offset_ : 0; }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at offset " + std::to_string(offset_);
        return false;
    }
    bool Bytes(void* out, std::uint32_t length, const char* what) {
        if (!Ok()) return false;
        if (length > Left() || !source_.ReadAt(offset_, out, length))
            return Fail(std::string("truncated ") + what);
        offset_ += length;
        return true;
    }
    std::uint8_t U8(const char* what) {
        std::uint8_t b = 0;
        Bytes(&b, 1, what);
        return b;
    }
    std::uint16_t U16(const char* what) {
        std::uint8_t b[2] = {0, 0};
        Bytes(b, 2, what);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32(const char* what) {
        std::uint8_t b[4] = {0, 0, 0, 0};
        Bytes(b, 4, what);
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    }
    float F32(const char* what) { return std::bit_cast<float>(U32(what)); }
    std::string Name(const char* what) {
        char b[33] = {};
        Bytes(b, 32, what);
        return std::string(b, ::strnlen(b, 32));
    }
    // A count of records of a fixed size must fit in the bytes left.
    bool Fits(std::uint32_t count, std::uint32_t recordSize, const char* what) {
        if (!Ok()) return false;
        if (std::uint64_t{count} * recordSize > Left())
            return Fail(std::string("too many ") + what + " (" + std::to_string(count) + ")");
        return true;
    }

  private:
    ByteSource& source_;
    std::uint32_t size_;
    std::uint32_t offset_ = 0;
    std::string error_;
};

bool SameTextAscii(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void ReadMaterial(FieldReader& r, float version, VxoMaterial& m) {
    m.texture = r.Name("material texture name");
    m.companion = r.Name("material companion name");
    for (auto& c : m.colour)
        c = r.U8("material colour");
    for (auto& c : m.unused)
        c = r.U8("material");
    m.slideU = r.F32("material slide");
    m.slideV = r.F32("material slide");
    m.parameter = r.U32("material parameter");
    m.factorA = r.U8("material factor");
    m.factorD = r.U8("material factor");
    m.factorB = r.U8("material factor");
    m.factorC = r.U8("material factor");
    m.blend = r.U8("material blend");
    m.flags = r.U8("material flags");
    if (version >= kVersionWithExtras) m.extraName = r.Name("material");
}

bool ReadGeometry(FieldReader& r, float version, VxoModel& m) {
    m.name = r.Name("model name");
    if (version >= kVersionWithExtras) m.extraByte = r.U8("geometry header");
    const std::uint16_t animationCount = r.U16("geometry header");
    std::uint16_t nodeCount = r.U16("geometry header");
    const std::uint16_t positionCount = r.U16("geometry header");
    const std::uint16_t normalCount = r.U16("geometry header");
    const std::uint16_t uvCount = r.U16("geometry header");
    const std::uint16_t cornerCount = r.U16("geometry header");
    const std::uint16_t polygonCount = r.U16("geometry header");
    const std::uint16_t pointCount = r.U16("geometry header");
    m.value = r.U32("geometry header");
    for (float& v : m.vector)
        v = r.F32("geometry header");
    if (version >= kVersionWithExtras) m.extraName = r.Name("geometry header");
    if (!r.Fits(animationCount, kAnimationRecord, "animations")) return false;
    m.animations.resize(animationCount);
    for (VxoAnimation& a : m.animations) {
        a.name = r.Name("animation");
        a.value = r.U32("animation");
    }
    // A node takes at least its name, parent, flags and a key count per animation.
    if (!r.Fits(nodeCount, 35 + 2u * animationCount, "nodes")) return false;
    m.nodes.resize(nodeCount);
    for (std::size_t i = 0; i < m.nodes.size() && r.Ok(); ++i) {
        VxoNode& n = m.nodes[i];
        n.name = r.Name("node");
        n.parent = r.U16("node");
        n.flags = r.U8("node");
        if (n.parent != VxoNode::kNoParent && n.parent >= nodeCount)
            return r.Fail("node " + std::to_string(i) + " names parent " + std::to_string(n.parent));
        n.tracks.resize(animationCount);
        for (auto& track : n.tracks) {
            const std::uint16_t keys = r.U16("track");
            if (!r.Fits(keys, kKeyRecord, "keys")) return false;
            track.resize(keys);
            for (VxoKey& k : track) {
                k.time = r.F32("key");
                for (float& v : k.translation)
                    v = r.F32("key");
                for (float& v : k.rotation)
                    v = r.F32("key");
            }
        }
    }
    if (nodeCount == 0) nodeCount = 1; // the default node
    const auto readVectors = [&](std::vector<VxoVector>& list, std::uint16_t count, const char* what,
                                 bool checkNode) {
        if (!r.Fits(count, kVectorRecord, what)) return false;
        list.resize(count);
        for (std::size_t i = 0; i < list.size(); ++i) {
            VxoVector& v = list[i];
            v.x = r.F32(what);
            v.y = r.F32(what);
            v.z = r.F32(what);
            v.node = r.U16(what);
            if (v.node == 0xFFFF) v.node = 0;
            if (checkNode && v.node >= nodeCount)
                return r.Fail(std::string(what) + " " + std::to_string(i) + " names node " +
                              std::to_string(v.node));
        }
        return r.Ok();
    };
    if (!readVectors(m.positions, positionCount, "positions", true)) return false;
    if (!readVectors(m.normals, normalCount, "normals", false)) return false;
    if (!r.Fits(uvCount, kUvRecord, "texture coordinates")) return false;
    m.uvs.resize(uvCount);
    for (auto& uv : m.uvs) {
        uv[0] = r.F32("texture coordinate");
        uv[1] = r.F32("texture coordinate");
    }
    if (!r.Fits(cornerCount, kCornerRecord, "corners")) return false;
    m.corners.resize(cornerCount);
    const std::size_t materialCount = m.materials.size();
    for (std::size_t i = 0; i < m.corners.size(); ++i) {
        VxoCorner& c = m.corners[i];
        c.position = r.U16("corner");
        c.normal = r.U16("corner");
        c.uv = r.U16("corner");
        c.material = r.U16("corner");
        if (!r.Ok()) return false;
        if (c.position >= positionCount || c.normal >= normalCount || c.uv >= uvCount ||
            c.material >= materialCount)
            return r.Fail("corner " + std::to_string(i) +
                          " names a missing position, normal, texture "
                          "coordinate or material");
    }
    const bool exactCorners = version >= kVersionExactCorners;
    if (!r.Fits(polygonCount, 3, "polygons")) return false;
    m.polygons.resize(polygonCount);
    for (std::size_t i = 0; i < m.polygons.size(); ++i) {
        VxoPolygon& p = m.polygons[i];
        p.material = r.U16("polygon");
        const std::uint8_t n = r.U8("polygon");
        if (!r.Ok()) return false;
        if (n > kMostCorners)
            return r.Fail("polygon " + std::to_string(i) + " has " + std::to_string(n) + " corners");
        if (p.material >= materialCount)
            return r.Fail("polygon " + std::to_string(i) + " names material " + std::to_string(p.material));
        const int slots = exactCorners ? n : kMostCorners;
        for (int k = 0; k < slots; ++k) {
            const std::uint16_t corner = r.U16("polygon corners");
            if (k >= n) continue;
            if (r.Ok() && corner >= cornerCount)
                return r.Fail("polygon " + std::to_string(i) + " names corner " + std::to_string(corner));
            p.corners.push_back(corner);
        }
    }
    if (!r.Fits(pointCount, kPointRecord, "points")) return false;
    m.points.resize(pointCount);
    for (VxoPoint& p : m.points) {
        for (float& v : p.position)
            v = r.F32("point");
        p.unused = r.U16("point");
        for (float& v : p.vector)
            v = r.F32("point");
        p.value = r.U32("point");
    }
    return r.Ok();
}

// The material as the driver gets it.
void MakeMaterial(GraphDriver& driver, const VxoMaterial& m, GraphRef<GraphMaterial>& out) {
    std::uint8_t flags = m.flags;
    if (SameTextAscii(m.texture, "collision") || m.blend != 2) flags |= kVxoImpassable;
    out = LoadNamedMaterial(driver, m.texture);
    if (!out) return;
    GraphMaterial& g = *out;
    g.SetBlend(m.blend == 1 ? 1 : m.blend == 2 ? 2 : 0);
    g.SetFactorD(static_cast<float>(m.factorD) * kByteScale);
    if (!m.companion.empty()) AttachCompanionSurface(driver, g, m.companion);
    const float rgb[3] = {static_cast<float>(m.colour[0]) * kByteScale,
                          static_cast<float>(m.colour[1]) * kByteScale,
                          static_cast<float>(m.colour[2]) * kByteScale};
    g.SetColor(rgb);
    g.SetFactorA(static_cast<float>(m.factorA) * kByteScale);
    g.SetFactorC(static_cast<float>(m.factorC) * kByteScale);
    g.SetFactorB(static_cast<float>(m.factorB) * kByteScale);
    const float slide[2] = {m.slideU, m.slideV};
    g.SetSlide(slide);
    g.SetParameter(std::bit_cast<float>(m.parameter));
    if (flags & kVxoEffectC) g.SetEffectC(1.0f, 0.5f);
    if (flags & kVxoEffectB) g.SetEffectB(0.25f, 0.125f);
    if (flags & kVxoEffectA) g.SetEffectA(1.0f, 0.5f);
    if (flags & kVxoSky) g.SetSky(100.0f, 100.0f);
    if (flags & kVxoImpassable) g.SetImpassable(true);
    if (flags & kVxoOptionB) g.SetOptionB(0);
    if (flags & kVxoOptionA) g.SetOptionA(0);
}

bool BuildModel(const VxoModel& m, GraphDriver& driver, GraphModel& model) {
    if (!m.geometry) {
        model.MakeEmpty();
        return true;
    }
    std::vector<GraphRef<GraphMaterial>> materials(m.materials.size());
    for (std::size_t i = 0; i < m.materials.size(); ++i)
        MakeMaterial(driver, m.materials[i], materials[i]);
    if (!m.geometryPresent) return false;
    model.SetValue(m.value);
    model.SetVector(m.vector.data());
    std::vector<GraphRef<GraphAnimation>> animations;
    for (const VxoAnimation& a : m.animations) {
        animations.push_back(GraphRef<GraphAnimation>::Adopt(model.AddAnimation()));
        if (!animations.back()) continue;
        animations.back()->SetName(a.name.c_str());
        animations.back()->SetValue(a.value);
    }
    std::vector<GraphRef<GraphModelNode>> nodes;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const VxoNode& n = m.nodes[i];
        nodes.push_back(GraphRef<GraphModelNode>::Adopt(model.AddNode()));
        GraphModelNode* node = nodes.back().get();
        if (node) {
            node->SetName(n.name.c_str());
            // A parent later in the file is not made yet.
            if (n.parent != VxoNode::kNoParent)
                node->SetParent(n.parent < i ? nodes[n.parent].get() : nullptr);
            if (n.flags & 2)
                node->SetMode(1);
            else if (n.flags & 1)
                node->SetMode(2);
            else if (n.flags & 4)
                node->SetMode(4);
        }
        for (std::size_t j = 0; j < n.tracks.size(); ++j) {
            GraphModelNode* nodeSlot = node;
            GraphAnimation* animation = j < animations.size() ? animations[j].get() : nullptr;
            GraphRef<GraphTrack> track = GraphRef<GraphTrack>::Adopt(model.AddTrack(nodeSlot, animation));
            if (!track) continue;
            for (const VxoKey& k : n.tracks[j]) {
                const float time = !(k.time >= 0) ? 0.0f : k.time > 1 ? 1.0f : k.time;
                const float key[7] = {k.rotation[0],    k.rotation[1],    k.rotation[2],   k.rotation[3],
                                      k.translation[0], k.translation[1], k.translation[2]};
                track->AddKey(time, key);
            }
        }
    }
    if (nodes.empty()) {
        nodes.push_back(GraphRef<GraphModelNode>::Adopt(model.AddNode()));
        if (nodes.back()) nodes.back()->SetName(m.name.c_str());
    }
    std::vector<std::uint16_t> vertexNumbers(m.corners.size());
    for (std::size_t k = 0; k < m.corners.size(); ++k) {
        const VxoCorner& c = m.corners[k];
        const VxoVector& p = m.positions[c.position];
        const VxoVector& q = m.normals[c.normal];
        const auto& t = m.uvs[c.uv];
        const float vertex[8] = {p.x, p.y, p.z, q.x, q.y, q.z, t[0], t[1]};
        vertexNumbers[k] = static_cast<std::uint16_t>(
            model.AddVertex(materials[c.material].get(), nodes[p.node].get(), vertex, 1));
    }
    std::vector<std::uint16_t> triangles;
    for (const VxoPolygon& p : m.polygons) {
        const std::size_t n = p.corners.size();
        if (n < 3) continue;
        triangles.clear();
        for (std::size_t k = 1; k + 1 < n; ++k) {
            triangles.push_back(vertexNumbers[p.corners[0]]);
            triangles.push_back(vertexNumbers[p.corners[k]]);
            triangles.push_back(vertexNumbers[p.corners[k + 1]]);
        }
        model.AddTriangles(materials[p.material].get(), triangles.data(), static_cast<int>(n - 2));
    }
    model.EndGeometry();
    for (const VxoPoint& p : m.points) {
        const float position[3] = {-p.position[0], -p.position[1], -p.position[2]};
        model.AddPoint(position, p.vector.data(), p.value);
    }
    return model.Finish();
}

} // namespace

std::uint32_t VxoMaterialRecordSize(float version) {
    return version >= kVersionWithExtras ? 120 : 88;
}

VxoReadResult DecodeObjectFile(ByteSource& source, VxoModel& m, float& version, std::string& error) {
    FieldReader r(source);
    char head[8] = {};
    if (!r.Bytes(head, 8, "header")) return VxoReadResult::BadMagic;
    m.magic.assign(head, 4);
    if (m.magic != "VXOv" && m.magic != "KROv") return VxoReadResult::BadMagic;
    m.version.assign(head + 4, 4);
    version = VxoVersionNumber(m.version);
    const double widened = version;
    if (!(widened >= kVxoLowestVersion && widened <= kVxoHighestVersion)) return VxoReadResult::BadVersion;
    const std::uint16_t materialCount = r.U16("header");
    m.geometry = r.U16("header") != 0;
    if (!r.Ok()) {
        error = r.Error();
        return VxoReadResult::Damaged;
    }
    if (!m.geometry) return VxoReadResult::Ok;
    if (r.Fits(materialCount, VxoMaterialRecordSize(version), "materials")) {
        m.materials.resize(materialCount);
        for (VxoMaterial& material : m.materials)
            ReadMaterial(r, version, material);
    }
    m.geometryPresent = r.Ok() && r.Left() > 0;
    if (m.geometryPresent) ReadGeometry(r, version, m);
    if (!r.Ok()) {
        error = r.Error();
        return VxoReadResult::Damaged;
    }
    return VxoReadResult::Ok;
}

bool ParseObjectFile(ByteSource& source, const std::string& nameAsOpened, GraphDriver& driver,
                     GraphModel** slot) {
    if (!slot) return false;
    if (!*slot) {
        *slot = driver.CreateModel();
        if (!*slot) return false;
        (*slot)->Load(PathGetTitle(nameAsOpened).c_str());
    } else {
        (*slot)->Unload();
    }
    VxoModel model;
    float version = 0;
    std::string error;
    switch (DecodeObjectFile(source, model, version, error)) {
    case VxoReadResult::BadMagic:
        return false;
    case VxoReadResult::BadVersion:
        return ErrorBox(
            FormatString("Unsupported VXO format version in %s!\nIt's version %f, need version %f "
                         "through %f",
                         nameAsOpened.c_str(), static_cast<double>(version), 1.3, 1.5));
    case VxoReadResult::Damaged:
        // Refused before the driver sees any of it; the loader's message names the file.
        return false;
    case VxoReadResult::Ok:
        break;
    }
    return BuildModel(model, driver, **slot);
}

bool ReadObjectFile(const std::string& name, GraphDriver** driver, GraphModel** model) {
    if (!driver || !*driver) return false;
    std::string fileName = name;
    PathSetExtension(fileName, ".VXO");
    const RefHandle<FolderChain>& chain = Resources().objectFolders;
    if (!chain) return false;
    RefHandle<ByteSource> source = chain->OpenReader(fileName);
    if (!source || !source->IsOpen()) return false;
    return ParseObjectFile(*source, fileName, **driver, model);
}

} // namespace vxv
