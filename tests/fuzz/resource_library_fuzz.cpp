// The resource reader of resource libraries (".RES" module files) on any bytes:
// every resource it finds must lie inside the file.
#include "view/resources/pe_resources.hpp"

#include "tests/fuzz/fuzz_support.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxfuzz::InputBytes file(data, size);
    std::vector<vxv::PeResource> resources;
    std::string problem;
    if (!vxv::ReadPeRcData(file, resources, problem)) {
        if (problem.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    for (const auto& r : resources)
        if (r.size != 0 && std::uint64_t{r.fileOffset} + r.size > size) std::abort();
    return 0;
}
