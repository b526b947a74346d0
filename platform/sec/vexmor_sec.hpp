// libVexmorSec: check values, keys and in-place scrambling for secured data files,
// network messages and stored passwords. Plain C exports, loaded by name.
//
// Construction (every value is fixed: client, server and shipped files must agree):
// - Mix64 is the splitmix64 finalizer; domain constants keep the uses apart.
// - VexmorSecVerify: a four-lane multiply-rotate hash over little-endian 64-bit words
//   (the xxHash64 round and merge), its lanes started from Mix64(seed), finished by
//   Mix64 and folded to 32 bits. Deterministic, every input bit reaches every output bit.
// - VexmorSecMakeKey: a table entry holding Mix64(value ^ key domain); the handle is
//   (generation << 16) | slot, so a freed or unknown handle is refused.
// - VexmorSecMangle: XOR with the splitmix64 sequence started at Mix64(key ^ Mix64(seed)),
//   taken as little-endian bytes; the same call therefore scrambles and unscrambles, and
//   a Long is scrambled as its four little-endian bytes (vector loops chosen at load time
//   for the processor give the same bytes: xor_stream.hpp). The next seed is a mix of
//   (key, seed, length) only, never of the data, and never 0.
// - VexmorSecMangleString: the same XOR stream without a key handle, from the seed alone.
// Not a cipher against a determined attacker: it detects damage and foreign files.
//
// Single-threaded like its callers: the key table takes no lock.
#pragma once

#include <cstdint>

#if defined(VEXMORSEC_BUILDING)
#define VEXMORSEC_API __attribute__((visibility("default")))
#else
#define VEXMORSEC_API
#endif

extern "C" {

// A key handle for `value` (the check value of a key text); 0 when the table is full.
VEXMORSEC_API std::int32_t VexmorSecMakeKey(std::int32_t value);
// The 32-bit check value of `length` bytes with `seed`; a negative length counts as 0.
VEXMORSEC_API std::int32_t VexmorSecVerify(const void* bytes, std::int32_t length, std::int32_t seed);
// Scrambles (or unscrambles) `length` bytes in place; returns the next seed, never 0.
// An unknown or freed handle is refused: the bytes stay as they are and the result is 0.
VEXMORSEC_API std::int32_t VexmorSecMangle(void* bytes, std::int32_t length, std::int32_t seed,
                                           std::int32_t key);
// Scrambles (or unscrambles) the first `byteLength` bytes of a 16-bit text in place,
// keeping their number; returns the next seed (callers ignore it).
VEXMORSEC_API std::int32_t VexmorSecMangleString(std::uint16_t* text, std::int32_t byteLength,
                                                 std::int32_t seed);
// Frees a handle: 1 when it was live, 0 when refused.
VEXMORSEC_API std::int32_t VexmorSecFreeKey(std::int32_t key);

using VexmorSecMakeKeyFn = std::int32_t (*)(std::int32_t);
using VexmorSecVerifyFn = std::int32_t (*)(const void*, std::int32_t, std::int32_t);
using VexmorSecMangleFn = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t);
using VexmorSecMangleStringFn = std::int32_t (*)(std::uint16_t*, std::int32_t, std::int32_t);
using VexmorSecFreeKeyFn = std::int32_t (*)(std::int32_t);
}
