/*
 * Turns a decoded object file into a driver model. ReadObjectFile finds the file in the object
 * folders and ParseObjectFile prepares the model slot, decodes the bytes and hands the result to
 * BuildModel. BuildModel feeds the driver in a fixed order: materials, animations, nodes with
 * their tracks, vertices, triangles, points, then Finish. Later steps look up what earlier ones
 * made by its place in the file, so an object the driver fails to make still takes its place as a
 * null entry.
 */
#include "view/assets/object_loader.hpp"

#include "platform/vbrt/strings.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/error_box.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_folder.hpp"

#include <bit>

namespace vxv {
namespace {

// Maps a stored byte to the driver's range: 0 gives 0, 255 gives 1 and 128 gives about 0.502.
constexpr float kByteScale = 1.0f / 255.0f; // 0x3B808081

// The material as the driver gets it.
void MakeMaterial(GraphDriver& driver, const VxoMaterial& m, GraphRef<GraphMaterial>& out) {
    // A copy, as the decoded material is const and the next line may add a flag.
    std::uint8_t flags = m.flags;
    // Blend 0 and 1 make the surface impassable without the flag. Blend 2 needs the flag bit or
    // the texture name "collision".
    if (vb::SameText(m.texture, "collision") || m.blend != 2) flags |= kVxoImpassable;
    out = LoadNamedMaterial(driver, m.texture);
    // A failed load leaves the slot null. The model is still built, with a null material passed
    // for that geometry.
    if (!out) return;
    GraphMaterial& g = *out;
    // Stored values other than 1 and 2 go in as 0.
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
    // The file keeps the float as its raw bits, so they are reinterpreted and not converted:
    // 0x3F800000 arrives as 1.0.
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
    // Checked after the materials are made, so a refused file has already caused those driver
    // calls; the references go when the vector does.
    if (!m.geometryPresent) return false;
    model.SetValue(m.value);
    model.SetVector(m.vector.data());
    std::vector<GraphRef<GraphAnimation>> animations;
    for (const VxoAnimation& a : m.animations) {
        // The returned reference is taken over without another AddRef. A null is kept too, so that
        // track j still finds animation j.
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
            // One mode per node, and the first match wins: flags 3 gives mode 1, flags 5 gives
            // mode 2.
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
                // Written as a negated test so that a NaN time becomes 0 as well; the rest is
                // clamped to 0 through 1.
                const float time = !(k.time >= 0) ? 0.0f : k.time > 1 ? 1.0f : k.time;
                // The driver takes the rotation first, then the translation.
                const float key[7] = {k.rotation[0],    k.rotation[1],    k.rotation[2],   k.rotation[3],
                                      k.translation[0], k.translation[1], k.translation[2]};
                track->AddKey(time, key);
            }
        }
    }
    // A vertex names its node by index, so a file without nodes needs this one to stand as node 0.
    if (nodes.empty()) {
        nodes.push_back(GraphRef<GraphModelNode>::Adopt(model.AddNode()));
        if (nodes.back()) nodes.back()->SetName(m.name.c_str());
    }
    // Maps a corner's index in the file to the number the driver gave its vertex; polygons are
    // translated through it.
    std::vector<std::uint16_t> vertexNumbers(m.corners.size());
    for (std::size_t k = 0; k < m.corners.size(); ++k) {
        const VxoCorner& c = m.corners[k];
        // The indices are used unchecked here, relying on the decoder having refused those out of
        // range.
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
        // A fan around the first corner: corners a, b, c, d give a b c and a c d, so n corners
        // make n - 2 triangles.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            triangles.push_back(vertexNumbers[p.corners[0]]);
            triangles.push_back(vertexNumbers[p.corners[k]]);
            triangles.push_back(vertexNumbers[p.corners[k + 1]]);
        }
        model.AddTriangles(materials[p.material].get(), triangles.data(), static_cast<int>(n - 2));
    }
    model.EndGeometry();
    for (const VxoPoint& p : m.points) {
        // The position changes sign on all three axes, while the vector goes in as stored.
        const float position[3] = {-p.position[0], -p.position[1], -p.position[2]};
        model.AddPoint(position, p.vector.data(), p.value);
    }
    return model.Finish();
}

} // namespace

bool ParseObjectFile(ByteSource& source, const std::string& nameAsOpened, GraphDriver& driver,
                     GraphModel** slot) {
    if (!slot) return false;
    // From here on a failed read leaves the slot holding a new or emptied model, not its former
    // contents.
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
    // This and the checks below return before the slot is touched, so a missing file leaves an
    // existing model as it was.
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
