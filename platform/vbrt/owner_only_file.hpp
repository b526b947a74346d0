// Files that hold secrets.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vb {

// Replaces the file at `path` (made when missing) with the bytes as WriteFileAtomically
// does, readable and writable by its owner alone (0600) from its first byte on, whatever
// the old file's permissions were.
void WriteOwnerOnlyFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace vb
