// The program's fixed seed that client and server share.
#pragma once

#include <cstdint>
#include <optional>

namespace vx {

// The fixed 32-bit seed of the program: it seeds the owner field of secured files, is
// the key text in fixed-key mode, and checks and scrambles network messages and stored
// passwords. Client, server and the shipped data files must use the same value.
// Read here and nowhere else, in this order: the value set by SetFixedSeed (the settings
// layer), else the environment variable VEXMOR_FIXED_SEED (a decimal 32-bit number),
// else kDefaultFixedSeed. A malformed environment value raises vb::RuntimeError (5)
// rather than quietly using another seed. The environment is read once and kept until the
// next SetFixedSeed.
inline constexpr std::int32_t kDefaultFixedSeed = 1013904242;
inline constexpr const char* kFixedSeedVariable = "VEXMOR_FIXED_SEED";
std::int32_t FixedSeed();
// Installs (or, with nullopt, removes) the configured seed; the environment is read again.
void SetFixedSeed(std::optional<std::int32_t> seed);

} // namespace vx
