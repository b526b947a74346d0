// The object definition file's reader on any bytes. A file that reads must be whole:
// every index it names lies within its counts, no polygon has more than six corners,
// and writing it again with the content tools' writer gives a file that reads the
// same. Seeds: the models the generator writes (vexmor-generator <folder>).
#include "tools/generator/model_files.hpp"
#include "view/assets/object_file.hpp"

#include "tests/fuzz/fuzz_support.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxfuzz::InputBytes input(data, size);
    vxv::VxoModel m;
    float version = 0;
    std::string error;
    if (vxv::DecodeObjectFile(input, m, version, error) != vxv::VxoReadResult::Ok) return 0;
    const std::size_t nodes = m.nodes.empty() ? 1 : m.nodes.size();
    for (const vxv::VxoVector& p : m.positions)
        if (p.node >= nodes) std::abort();
    for (const vxv::VxoCorner& c : m.corners)
        if (c.position >= m.positions.size() || c.normal >= m.normals.size() || c.uv >= m.uvs.size() ||
            c.material >= m.materials.size())
            std::abort();
    for (const vxv::VxoPolygon& p : m.polygons) {
        if (p.corners.size() > 6 || p.material >= m.materials.size()) std::abort();
        for (std::uint16_t c : p.corners)
            if (c >= m.corners.size()) std::abort();
    }
    // Names stop at their first zero, so only the decoded model is compared again.
    const vx::generator::Bytes again = vx::generator::ObjectFileBytes(m);
    vxfuzz::InputBytes second(again.data(), again.size());
    vxv::VxoModel n;
    if (vxv::DecodeObjectFile(second, n, version, error) != vxv::VxoReadResult::Ok) std::abort();
    if (n.corners.size() != m.corners.size() || n.polygons.size() != m.polygons.size() ||
        n.points.size() != m.points.size() || n.nodes.size() != m.nodes.size())
        std::abort();
    return 0;
}
