/*
 * Computes seeded 32-bit check values, scrambles buffers in place and keeps the scrambling keys
 * behind integer handles. A caller makes a key, passes its handle with a seed to the scrambling
 * call, can use the returned seed for the next buffer, and frees the handle at the end. The key
 * table is the only state kept between calls; check values and string scrambling do not touch it.
 * Constants, shifts and the order of mixing all shape the results, so changing one breaks
 * agreement with existing data.
 */
#include "platform/sec/vexmor_sec.hpp"
#include "platform/sec/xor_stream.hpp"

#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Domain constants: the same number fed to two uses never gives related values.
constexpr std::uint64_t kKeyDomain = 0x6B65792D76786D72ULL;
constexpr std::uint64_t kSeedDomain = 0x736565642D76786DULL;
constexpr std::uint64_t kNextDomain = 0x6E6578742D766D78ULL;
constexpr std::uint64_t kVerifyDomain = 0x7665726966792D76ULL;
constexpr std::uint64_t kStringDomain = 0x737472696E672D76ULL;

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

using vexmorsec::Mix64;
using vexmorsec::XorStream;

// Goes through the unsigned type so that a negative seed is not sign-extended: -1 becomes
// 0x00000000FFFFFFFF. NextSeed relies on this, because it puts the length in the upper half.
constexpr std::uint64_t SeedBits(std::int32_t seed) {
    return static_cast<std::uint32_t>(seed);
}
// Folds the upper half into the lower, so all 64 bits count in the result.
constexpr std::int32_t Fold32(std::uint64_t h) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
}

// Bytes are always taken little-endian, so every host gives the same values.
std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}
std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
    acc += input * kPrime2;
    acc = std::rotl(acc, 31);
    return acc * kPrime1;
}
std::uint64_t Merge(std::uint64_t h, std::uint64_t lane) {
    h ^= Round(0, lane);
    return h * kPrime1 + kPrime4;
}

// Takes 32-byte blocks in four lanes, then what is left in steps of 8, 4 and 1. For example 45
// bytes are one block, one 8-byte word, one 4-byte word and one single byte.
std::uint64_t Hash(const unsigned char* p, std::size_t len, std::uint64_t seed) {
    const unsigned char* end = p + len;
    std::uint64_t h;
    if (len >= 32) {
        std::uint64_t v1 = seed + kPrime1 + kPrime2, v2 = seed + kPrime2, v3 = seed, v4 = seed - kPrime1;
        // The last place where a full block still fits. It is computed only for 32 bytes or more,
        // so it never points before the buffer.
        const unsigned char* limit = end - 32;
        do {
            v1 = Round(v1, Load64(p));
            v2 = Round(v2, Load64(p + 8));
            v3 = Round(v3, Load64(p + 16));
            v4 = Round(v4, Load64(p + 24));
            p += 32;
        } while (p <= limit);
        h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        h = Merge(Merge(Merge(Merge(h, v1), v2), v3), v4);
    } else {
        h = seed + kPrime5;
    }
    // Mixes in the length itself, in addition to the bytes.
    h += len;
    // The bytes left are counted, never reached by pointer: no bytes may come as a null pointer.
    for (; end - p >= 8; p += 8)
        h = std::rotl(h ^ Round(0, Load64(p)), 27) * kPrime1 + kPrime4;
    if (end - p >= 4) {
        h = std::rotl(h ^ (Load32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p)
        h = std::rotl(h ^ (*p * kPrime5), 11) * kPrime1;
    return Mix64(h);
}

// The seed is mixed before it meets the key, so neighbouring seeds start the stream at widely
// different states.
std::uint64_t StreamState(std::uint64_t key, std::int32_t seed) {
    return Mix64(key ^ Mix64(SeedBits(seed) + kSeedDomain));
}

std::int32_t NextSeed(std::uint64_t key, std::int32_t seed, std::int32_t length) {
    const std::uint64_t input =
        SeedBits(seed) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(length)) << 32);
    const std::int32_t next = Fold32(Mix64(key ^ Mix64(input ^ kNextDomain)));
    return next != 0 ? next : 1; // 0 is the refusal answer
}

// Turns a negative length or a null pointer into no bytes, so the exports need no further check
// before they read or write.
std::size_t Length(std::int32_t length, const void* bytes) {
    return (length > 0 && bytes != nullptr) ? static_cast<std::size_t>(length) : 0;
}

// ---- key table ----

constexpr std::size_t kMaxSlots = 0xFFFF;
// The largest generation with the largest slot number gives 0x7FFFFFFF, the highest positive
// 32-bit value.
constexpr std::uint32_t kMaxGeneration = 0x7FFF; // keeps handles positive

// The generation starts at 1 and goes up at each release, which sets a reused slot's new handle
// apart from the one before.
struct Slot {
    std::uint64_t key = 0;
    std::uint32_t generation = 1;
    bool live = false;
};

// `free` holds zero-based indexes of released slots, and the latest one is reused first. `slots`
// never shrinks, so an index stays valid once given out.
struct KeyTable {
    std::vector<Slot> slots;
    std::vector<std::size_t> free;
};

KeyTable& Table() {
    static KeyTable table;
    return table;
}

// Slot numbers in handles start at 1: handle 65537 is 0x00010001, generation 1 in slots[0]. The
// pointer must not be kept across VexmorSecMakeKey, which may move the vector.
Slot* Find(std::int32_t handle) {
    if (handle <= 0) return nullptr;
    const auto bits = static_cast<std::uint32_t>(handle);
    const std::size_t index = (bits & 0xFFFF);
    const std::uint32_t generation = bits >> 16;
    auto& slots = Table().slots;
    if (index == 0 || index > slots.size()) return nullptr;
    Slot& slot = slots[index - 1];
    return (slot.live && slot.generation == generation) ? &slot : nullptr;
}

} // namespace

extern "C" {

VEXMORSEC_API std::int32_t VexmorSecMakeKey(std::int32_t value) {
    // Growing the vectors can throw, and an exception must not leave a C export; the caller gets 0
    // instead, as for a full table.
    try {
        auto& table = Table();
        std::size_t index;
        if (!table.free.empty()) {
            index = table.free.back();
            table.free.pop_back();
        } else {
            if (table.slots.size() >= kMaxSlots) return 0;
            table.slots.emplace_back();
            index = table.slots.size() - 1;
            table.free.reserve(table.slots.size()); // so that freeing never allocates
        }
        Slot& slot = table.slots[index];
        slot.key = Mix64(SeedBits(value) ^ kKeyDomain);
        slot.live = true;
        return static_cast<std::int32_t>((slot.generation << 16) | static_cast<std::uint32_t>(index + 1));
    } catch (...) {
        return 0;
    }
}

// No bytes still give a result, which then depends on the seed alone.
VEXMORSEC_API std::int32_t VexmorSecVerify(const void* bytes, std::int32_t length, std::int32_t seed) {
    const auto n = Length(length, bytes);
    return Fold32(Hash(static_cast<const unsigned char*>(bytes), n, Mix64(SeedBits(seed) ^ kVerifyDomain)));
}

VEXMORSEC_API std::int32_t VexmorSecMangle(void* bytes, std::int32_t length, std::int32_t seed,
                                           std::int32_t key) {
    // Looked up before any byte is touched, so a refused handle leaves the buffer unchanged.
    const Slot* slot = Find(key);
    if (slot == nullptr) return 0;
    XorStream(static_cast<unsigned char*>(bytes), Length(length, bytes), StreamState(slot->key, seed));
    // Uses the length as passed, not the checked one, so the next seed follows from the arguments
    // even when nothing was scrambled.
    return NextSeed(slot->key, seed, length);
}

// `byteLength` counts bytes, not characters: three characters need 6.
VEXMORSEC_API std::int32_t VexmorSecMangleString(std::uint16_t* text, std::int32_t byteLength,
                                                 std::int32_t seed) {
    XorStream(reinterpret_cast<unsigned char*>(text), Length(byteLength, text),
              StreamState(kStringDomain, seed));
    return NextSeed(kStringDomain, seed, byteLength);
}

VEXMORSEC_API std::int32_t VexmorSecFreeKey(std::int32_t key) {
    Slot* slot = Find(key);
    if (slot == nullptr) return 0;
    slot->key = 0;
    slot->live = false;
    // Wraps to 1 and not to 0, which keeps the generation in the range that gives positive
    // handles.
    slot->generation = slot->generation >= kMaxGeneration ? 1 : slot->generation + 1;
    // Stays within the capacity reserved in VexmorSecMakeKey, since the list never holds more
    // entries than there are slots. This matters because there is no catch here.
    Table().free.push_back(static_cast<std::size_t>(key & 0xFFFF) - 1);
    return 1;
}

} // extern "C"
