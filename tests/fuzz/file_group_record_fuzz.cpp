// The save group's commit record, as a crash or a damaged disk may leave it: any bytes are
// either refused or read as targets that are each a plain absolute path, and the record
// written back from them reads the same.
#include "platform/vbrt/file_group.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto targets = vb::detail::ParseCommitRecord(text);
    if (!targets) return 0;
    if (targets->size() > vb::detail::kMaxRecordTargets) std::abort();
    std::string again = "VEXMOR file group 1\n";
    for (const auto& target : *targets) {
        if (!vb::detail::SafeRecordTarget(target) || target.find('\n') != std::string::npos) std::abort();
        again += target + "\n";
    }
    again += "end " + std::to_string(targets->size()) + "\n";
    if (again != text || vb::detail::ParseCommitRecord(again) != targets) std::abort();
    return 0;
}
