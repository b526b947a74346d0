// The scrambling library libVexmorSec, bound by name at the first call. The seeds it is
// given start from the program's fixed seed (client/foundation/fixed_seed.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vx {

// The five library calls. Each binds the library on first use and raises
// vb::RuntimeError 48 ("File not found") when it cannot be loaded, 453 when a function
// is missing, 6 for a byte range beyond 2 GiB.
std::int32_t SecMakeKey(std::int32_t value);
std::int32_t SecVerify(std::span<const std::uint8_t> bytes, std::int32_t seed);
// Returns the next seed; a key the library refuses raises vb::RuntimeError 5.
std::int32_t SecMangle(std::span<std::uint8_t> bytes, std::int32_t seed, std::int32_t key);
// Scrambles or unscrambles a 16-bit text in place, over all its bytes.
void SecMangleString(std::span<char16_t> text, std::int32_t seed);
// Frees a key; never raises (it runs on every way out of an operation).
void SecFreeKey(std::int32_t key) noexcept;

// The check value of an 8-bit text as the key and owner checks take it: over the first
// n bytes of its 16-bit little-endian form, n being its number of characters.
std::int32_t TextCheckValue(const std::string& text, std::int32_t seed);

// Tests: binds the library from `path` from now on ("" = beside the program, then the
// default search). Unbinds the current one.
void SetSecLibraryFile(std::string path);

} // namespace vx
