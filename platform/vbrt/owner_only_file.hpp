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

// A file that only grows: `tail` is written at byte `end` (whatever lies beyond it is cut off
// first: the torn end of an append that was stopped) and flushed to disk, and only then is
// `head` (when not empty) written at offset 0 and flushed, before the call returns. So a head
// that counts records never counts one that is not wholly on disk. A file made here is its
// owner's alone (0600); an existing one keeps its permissions.
void AppendAndSync(const std::string& path, std::int64_t end, std::span<const std::uint8_t> tail,
                   std::span<const std::uint8_t> head = {});

} // namespace vb
