// Reads the RCDATA resources of a Windows module file as plain data: the headers,
// the section table and the resource tree are parsed with every offset checked
// against the file. No code of the module is loaded or run.
#pragma once

#include "view/resources/byte_streams.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

struct PeResource {
    std::string name; // a string name, or "#" and the identifier in decimal digits
    bool numbered = false;
    std::uint32_t id = 0; // when numbered
    std::uint32_t fileOffset = 0;
    std::uint32_t size = 0;
};

// The RCDATA resources in the module's own order (named ones first, then numbered
// ones), each with the first language it has. False with the reason when the file
// is not a module or its resource tree is damaged.
bool ReadPeRcData(ByteSource& file, std::vector<PeResource>& resources, std::string& problem);

} // namespace vxv
