/*
 * Decodes a binary model file into a VxoModel, checking counts and most indices as it goes.
 * DecodeObjectFile reads the header, then the materials, then the geometry if any bytes are left.
 * One FieldReader runs through all of it and holds the offset and the first error, so a run of
 * fields can be read and checked once afterwards. The order is fixed by the file, and the geometry
 * also needs the materials decoded first, because corners and polygons are checked against their
 * number. A failed decode can leave the model partly filled.
 */
#include "view/assets/object_file.hpp"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vxv {
namespace {

constexpr float kVersionWithExtras = 1.5f;
constexpr float kVersionExactCorners = 1.4f; // the float 0x3FB33333
// Bytes each record takes in the file, used to check a count before its list is allocated. They
// must match the reads in ReadGeometry: an animation is a 32-byte name and a 4-byte value, 36 in
// all; a vector is three floats and a 2-byte node, 14 in all.
constexpr std::uint32_t kAnimationRecord = 36;
constexpr std::uint32_t kVectorRecord = 14;
constexpr std::uint32_t kUvRecord = 8;
constexpr std::uint32_t kCornerRecord = 8;
constexpr std::uint32_t kPointRecord = 30;
constexpr std::uint32_t kKeyRecord = 32;
constexpr int kMostCorners = 6;

// Reads fields in order; the first read past the end, or a failed check, stops it
// and keeps what was wrong with the offset.
class FieldReader {
  public:
    explicit FieldReader(ByteSource& source) : source_(source), size_(source.GetSize()) {}

    std::uint32_t Offset() const { return offset_; }
    // The comparison comes first because the unsigned subtraction would wrap if the offset were
    // past the end.
    std::uint32_t Left() const { return offset_ <= size_ ? size_ - offset_ : 0; }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Only the first failure is kept, since later ones tend to follow from it. It returns false so
    // that a caller can report and leave in one statement. The offset is where reading stands,
    // which is behind the fields of the record just read.
    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at offset " + std::to_string(offset_);
        return false;
    }
    bool Bytes(void* out, std::uint32_t length, const char* what) {
        // After an error nothing more is read and the offset stays put. The output is left alone,
        // so the typed readers below return their zero defaults.
        if (!Ok()) return false;
        // Compared with what is left, not by adding to the offset, as that sum could wrap.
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
        // Low byte first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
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
        // A name may fill all 32 bytes without a terminating zero; a shorter one ends at its first
        // zero and the rest is dropped.
        return std::string(b, ::strnlen(b, 32));
    }
    // A count of records of a fixed size must fit in the bytes left.
    bool Fits(std::uint32_t count, std::uint32_t recordSize, const char* what) {
        if (!Ok()) return false;
        // Multiplied in 64 bits, where two 32-bit values cannot overflow. Callers ask before they
        // resize, so a damaged count cannot demand far more memory than the file could fill.
        if (std::uint64_t{count} * recordSize > Left())
            return Fail(std::string("too many ") + what + " (" + std::to_string(count) + ")");
        return true;
    }

  private:
    // Held by reference: the source has to outlive the reader.
    ByteSource& source_;
    std::uint32_t size_;
    std::uint32_t offset_ = 0;
    std::string error_;
};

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
    // The factors are stored in the order A, D, B, C; sorting these lines by name would swap
    // values.
    m.factorA = r.U8("material factor");
    m.factorD = r.U8("material factor");
    m.factorB = r.U8("material factor");
    m.factorC = r.U8("material factor");
    m.blend = r.U8("material blend");
    m.flags = r.U8("material flags");
    if (version >= kVersionWithExtras) m.extraName = r.Name("material");
}

// Reads the geometry sections in file order: header, animations, nodes, positions, normals,
// texture coordinates, corners, polygons, points. Each return of false goes with an error held in
// the reader, which is what the caller looks at.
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
    // Also catches a truncated header, since Fits fails once any earlier read has failed.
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
        // Checked against the full count, so a parent may stand later in the list than its child.
        if (n.parent != VxoNode::kNoParent && n.parent >= nodeCount)
            return r.Fail("node " + std::to_string(i) + " names parent " + std::to_string(n.parent));
        // One track for each animation, in the order of m.animations; a track may have no keys.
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
    // Only the local count changes. m.nodes stays empty, yet positions may name node 0.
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
            // Replaced before the range check, which would otherwise refuse a vector that names no
            // node.
            if (v.node == 0xFFFF) v.node = 0;
            if (checkNode && v.node >= nodeCount)
                return r.Fail(std::string(what) + " " + std::to_string(i) + " names node " +
                              std::to_string(v.node));
        }
        return r.Ok();
    };
    if (!readVectors(m.positions, positionCount, "positions", true)) return false;
    // The node of a normal is stored without a range check, so it must not be used as an index
    // unchecked.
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
        // Indices start at 0, so a corner fails when any of the four lists is empty.
        if (c.position >= positionCount || c.normal >= normalCount || c.uv >= uvCount ||
            c.material >= materialCount)
            return r.Fail("corner " + std::to_string(i) +
                          " names a missing position, normal, texture "
                          "coordinate or material");
    }
    const bool exactCorners = version >= kVersionExactCorners;
    // Three bytes, the material and the corner count, are the least a polygon takes; its corners
    // are checked as they are read.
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
        // Files before version 1.4 store six corner slots for every polygon, later ones just those
        // in use. A triangle takes 3 + 12 = 15 bytes in the old layout and 3 + 6 = 9 in the new
        // one.
        const int slots = exactCorners ? n : kMostCorners;
        for (int k = 0; k < slots; ++k) {
            const std::uint16_t corner = r.U16("polygon corners");
            // An unused slot is read to move the offset on, then dropped without a check of its
            // value.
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

} // namespace

// The later record is longer by the 32-byte extra name: 88 + 32 = 120. Both sizes have to match
// what ReadMaterial reads.
std::uint32_t VxoMaterialRecordSize(float version) {
    return version >= kVersionWithExtras ? 120 : 88;
}

// The error text is set only with Damaged. A source shorter than eight bytes counts as BadMagic,
// and with BadVersion the version has been set already, so the caller can name it.
VxoReadResult DecodeObjectFile(ByteSource& source, VxoModel& m, float& version, std::string& error) {
    FieldReader r(source);
    char head[8] = {};
    if (!r.Bytes(head, 8, "header")) return VxoReadResult::BadMagic;
    m.magic.assign(head, 4);
    if (m.magic != "VXOv" && m.magic != "KROv") return VxoReadResult::BadMagic;
    m.version.assign(head + 4, 4);
    version = VxoVersionNumber(m.version);
    const double widened = version;
    // The negated range also turns away a version that is not a number.
    if (!(widened >= kVxoLowestVersion && widened <= kVxoHighestVersion)) return VxoReadResult::BadVersion;
    const std::uint16_t materialCount = r.U16("header");
    m.geometry = r.U16("header") != 0;
    if (!r.Ok()) {
        error = r.Error();
        return VxoReadResult::Damaged;
    }
    // Without the geometry flag the file is accepted here and its material count goes unused, so
    // the list stays empty.
    if (!m.geometry) return VxoReadResult::Ok;
    if (r.Fits(materialCount, VxoMaterialRecordSize(version), "materials")) {
        m.materials.resize(materialCount);
        for (VxoMaterial& material : m.materials)
            ReadMaterial(r, version, material);
    }
    // A file may end after its materials and is still valid. If even one byte follows, it is read
    // as geometry and has to decode in full.
    m.geometryPresent = r.Ok() && r.Left() > 0;
    if (m.geometryPresent) ReadGeometry(r, version, m);
    // Covers the materials and the geometry together, as both leave their failure in the reader.
    if (!r.Ok()) {
        error = r.Error();
        return VxoReadResult::Damaged;
    }
    return VxoReadResult::Ok;
}

} // namespace vxv
