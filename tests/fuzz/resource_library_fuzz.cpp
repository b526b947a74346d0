// The resource reader of resource libraries (".RES" module files) on any bytes:
// every resource it finds must lie inside the file.
#include "view/engine/error_box.hpp"
#include "view/resources/pe_resources.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxv::SetErrorBoxSink([](const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxv::ByteWindow file(data, static_cast<std::uint32_t>(size));
    file.AddRef(); // on the stack: never released to zero
    std::vector<vxv::PeResource> resources;
    std::string problem;
    if (!vxv::ReadPeRcData(file, resources, problem)) return problem.empty() ? (std::abort(), 0) : 0;
    for (const auto& r : resources)
        if (r.size != 0 && std::uint64_t{r.fileOffset} + r.size > size) std::abort();
    return 0;
}
