/*
 * Checks the keyed scrambling, the check value and the key table behind them. Keys live in a table
 * inside the library and are reached by integer handles, which the tests make, use and must free,
 * since the table is shared by the whole process. Scrambling works in place and is its own
 * inverse, and it returns a seed for the next call, with 0 kept for a refused handle. Golden
 * values pin the results, while random data from fixed generator seeds checks the general rules in
 * the same way on each run. The vector loops are compared with the plain one byte by byte.
 */
#include "platform/sec/vexmor_sec.hpp"
#include "platform/sec/xor_stream.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Results that ValuesArePinned expects: the check value of the six bytes "VEXMOR" with seed 0,
// then with seed 1013904242.
constexpr std::int32_t kGoldenVerify0 = -1319890623;
constexpr std::int32_t kGoldenVerifySeed = -1325132783;
// The next seed and the bytes that come from scrambling 1 to 12 with seed 0 under a key made from
// 12345. Twelve bytes cover one full 8-byte word and a 4-byte rest.
constexpr std::int32_t kGoldenNextSeed = 1147372050;
constexpr std::array<std::uint8_t, 12> kGoldenMangled{0xF3, 0x47, 0x2C, 0x05, 0x46, 0x78,
                                                      0x4E, 0x30, 0x8A, 0xF1, 0xA7, 0x74};
// The units 'a', 'b', 'c' after VexmorSecMangleString with seed 1013904242.
constexpr std::array<std::uint16_t, 3> kGoldenString{0x4D1F, 0x3FD3, 0x0E6E};

// Draws one generator value per byte and keeps its low 8 bits, so the length also decides what
// later draws from the same generator return.
std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

std::int32_t Verify(const std::vector<std::uint8_t>& b, std::int32_t seed) {
    return VexmorSecVerify(b.data(), static_cast<std::int32_t>(b.size()), seed);
}

// Scrambles the vector in place and returns the next seed, or 0 with the bytes untouched if the
// handle is refused.
std::int32_t Mangle(std::vector<std::uint8_t>& b, std::int32_t seed, std::int32_t key) {
    return VexmorSecMangle(b.data(), static_cast<std::int32_t>(b.size()), seed, key);
}

// Makes a key for the test and frees it at the end.
class ScopedKey {
  public:
    // The handle can be 0 if the table is full. Freeing it is then merely refused, so the
    // destructor needs no test for it.
    explicit ScopedKey(std::int32_t value) : handle_(VexmorSecMakeKey(value)) {}
    ~ScopedKey() { VexmorSecFreeKey(handle_); }
    // A copy would free the same handle a second time.
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    std::int32_t handle() const { return handle_; }

  private:
    std::int32_t handle_;
};

// Lengths that cross the hash's 32-byte stripes and the stream's 8-byte words.
constexpr std::array<std::size_t, 12> kLengths{0, 1, 3, 4, 7, 8, 9, 31, 32, 33, 100, 4099};

TEST(VexmorSecVerify, IsDeterministicAndSeesEveryByteAndTheSeed) {
    std::mt19937 rng(7);
    for (auto n : kLengths) {
        const auto bytes = RandomBytes(rng, n);
        const auto seed = static_cast<std::int32_t>(rng());
        const auto value = Verify(bytes, seed);
        // The copy lies at another address, so the value can't depend on where the bytes are.
        EXPECT_EQ(value, Verify(std::vector<std::uint8_t>(bytes), seed)) << n;
        EXPECT_NE(value, Verify(bytes, seed ^ 1)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            auto changed = bytes;
            // Flips one bit per byte and moves through the bit positions: byte 0 loses or gains
            // bit 0, byte 10 bit 2, byte 31 bit 7.
            changed[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
            ASSERT_NE(value, Verify(changed, seed)) << "length " << n << " byte " << i;
        }
        if (n > 0) {
            auto longer = bytes;
            longer.push_back(0);
            EXPECT_NE(value, Verify(longer, seed)) << "a trailing zero counts";
        }
    }
}

// A zero length, a negative length and a null pointer with a positive length are each treated as
// no data. The result is then the value of the empty input for that seed, not an error code.
TEST(VexmorSecVerify, NegativeLengthOrNoBytesIsTheEmptyValue) {
    const std::uint8_t byte = 5;
    EXPECT_EQ(VexmorSecVerify(&byte, 0, 9), VexmorSecVerify(nullptr, 0, 9));
    EXPECT_EQ(VexmorSecVerify(&byte, -4, 9), VexmorSecVerify(nullptr, 0, 9));
    EXPECT_EQ(VexmorSecVerify(nullptr, 12, 9), VexmorSecVerify(nullptr, 0, 9));
}

// Client, server and the shipped data files must agree on these values in every build.
TEST(VexmorSecGolden, ValuesArePinned) {
    const std::string text = "VEXMOR";
    // The length of 6 leaves out the terminating NUL.
    EXPECT_EQ(VexmorSecVerify(text.data(), 6, 0), kGoldenVerify0);
    EXPECT_EQ(VexmorSecVerify(text.data(), 6, 1013904242), kGoldenVerifySeed);
    ScopedKey key(12345);
    std::array<std::uint8_t, 12> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(VexmorSecMangle(bytes.data(), 12, 0, key.handle()), kGoldenNextSeed);
    EXPECT_EQ(bytes, kGoldenMangled);
    std::array<std::uint16_t, 3> chars{'a', 'b', 'c'};
    VexmorSecMangleString(chars.data(), 6, 1013904242);
    EXPECT_EQ(chars, kGoldenString);
}

TEST(VexmorSecMangle, SameCallScramblesAndUnscramblesWithTheSameNextSeed) {
    std::mt19937 rng(11);
    for (auto n : kLengths) {
        ScopedKey key(static_cast<std::int32_t>(rng()));
        const auto plain = RandomBytes(rng, n);
        const auto seed = static_cast<std::int32_t>(rng());
        auto bytes = plain;
        const auto next1 = Mangle(bytes, seed, key.handle());
        // With fewer than four bytes the stream could leave them unchanged by chance, about once
        // in 256 for a single byte, so a difference is asked for only from four on.
        if (n >= 4) {
            EXPECT_NE(bytes, plain) << n;
        }
        // The second call gets the scrambled bytes with the original seed, not the next one.
        // Unscrambling a chain of blocks therefore needs the same seeds in the same order as
        // scrambling it.
        const auto next2 = Mangle(bytes, seed, key.handle());
        EXPECT_EQ(bytes, plain) << n;
        EXPECT_EQ(next1, next2) << n;
        // A return of 0 means a refused key, so a successful call must not produce it.
        EXPECT_NE(next1, 0);
    }
}

// A reader can work out the seed of a following block without having this block's contents, as
// key, seed and length settle it.
TEST(VexmorSecMangle, NextSeedDependsOnKeySeedAndLengthNotOnTheData) {
    std::mt19937 rng(13);
    ScopedKey key(42);
    ScopedKey other(43);
    for (int round = 0; round < 50; ++round) {
        const auto n = 1 + rng() % 200;
        auto a = RandomBytes(rng, n);
        auto b = RandomBytes(rng, n);
        auto c = RandomBytes(rng, n + 1);
        auto d = a;
        const auto seed = static_cast<std::int32_t>(rng());
        const auto next = Mangle(a, seed, key.handle());
        EXPECT_EQ(next, Mangle(b, seed, key.handle()));
        EXPECT_NE(next, Mangle(c, seed, key.handle()));
        EXPECT_NE(next, Mangle(d, seed + 1, key.handle()));
        // By now b has been scrambled once already. That is harmless, because the returned seed
        // doesn't depend on the data.
        EXPECT_NE(next, Mangle(b, seed, other.handle()));
    }
}

TEST(VexmorSecMangle, ScramblesMostBytesAndDiffersByKeyAndSeed) {
    std::mt19937 rng(17);
    ScopedKey key(1);
    ScopedKey other(2);
    // Scrambling zeros leaves the bare stream in the buffer, so the three buffers hold the streams
    // themselves and can be compared directly.
    const std::vector<std::uint8_t> zeros(4096, 0);
    auto a = zeros, b = zeros, c = zeros;
    Mangle(a, 5, key.handle());
    Mangle(b, 5, other.handle());
    Mangle(c, 6, key.handle());
    // By chance 4096 / 256 = 16 bytes would match in each count. The limit of 64 is four times
    // that, far from chance but still low enough to catch a stream that repeats.
    std::size_t unchanged = 0, sameAsOtherKey = 0, sameAsOtherSeed = 0;
    for (std::size_t i = 0; i < zeros.size(); ++i) {
        unchanged += a[i] == 0;
        sameAsOtherKey += a[i] == b[i];
        sameAsOtherSeed += a[i] == c[i];
    }
    // About 1 in 256 bytes by chance.
    EXPECT_LT(unchanged, 64u);
    EXPECT_LT(sameAsOtherKey, 64u);
    EXPECT_LT(sameAsOtherSeed, 64u);
}

TEST(VexmorSecMangle, EqualValuesGiveKeysThatScrambleAlike) {
    std::mt19937 rng(19);
    for (int round = 0; round < 20; ++round) {
        const auto value = static_cast<std::int32_t>(rng());
        ScopedKey first(value);
        ScopedKey second(value);
        // Equal key values still take separate table entries, so freeing one handle leaves the
        // other usable.
        EXPECT_NE(first.handle(), second.handle());
        auto a = RandomBytes(rng, 77);
        auto b = a;
        EXPECT_EQ(Mangle(a, round, first.handle()), Mangle(b, round, second.handle()));
        EXPECT_EQ(a, b);
    }
}

TEST(VexmorSecMangle, ALongIsScrambledAsItsFourLittleEndianBytes) {
    std::mt19937 rng(23);
    ScopedKey key(99);
    for (int round = 0; round < 100; ++round) {
        std::int32_t value = static_cast<std::int32_t>(rng());
        // Taken before the call, which overwrites value. Shifting gives the same byte order on any
        // processor, so the comparison pins little-endian treatment of the number.
        const auto u = static_cast<std::uint32_t>(value);
        std::vector<std::uint8_t> le{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                     static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
        const auto seed = static_cast<std::int32_t>(rng());
        EXPECT_EQ(VexmorSecMangle(&value, 4, seed, key.handle()), Mangle(le, seed, key.handle()));
        const auto m = static_cast<std::uint32_t>(value);
        EXPECT_EQ(le, (std::vector<std::uint8_t>{
                          static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(m >> 8),
                          static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 24)}));
    }
}

// Every loop the processor can run gives the plain loop's bytes, whatever the length (around
// the 32-, 64- and 128-byte blocks of the vector loops) and wherever the bytes start.
TEST(VexmorSecMangle, EveryStreamLoopGivesThePlainBytesAtAnyLengthAndAlignment) {
    const auto kernels = vexmorsec::AvailableStreamKernels();
    ASSERT_FALSE(kernels.empty());
    // The first entry is the reference for the others, so it has to be the plain loop.
    ASSERT_STREQ(kernels.front().name, "plain");
    std::vector<std::size_t> lengths{0, 1, 7, 8, 9, 4099, 1u << 16};
    // For block 32 this gives lengths 23 to 41. Nine on each side is more than one 8-byte word, so
    // every tail length occurs just below and just above a block edge.
    for (std::size_t block : {32u, 64u, 128u, 256u})
        for (std::size_t n = block - 9; n <= block + 9; ++n)
            lengths.push_back(n);
    std::mt19937 rng(31);
    for (const auto& kernel : kernels)
        for (std::size_t n : lengths)
            for (std::size_t offset = 0; offset < 8; ++offset) {
                // The two draws may happen in either order. It doesn't matter, since both loops
                // get the same state.
                const auto state = (std::uint64_t{rng()} << 32) | rng();
                // The 16 extra bytes leave at least 9 behind the data even at offset 7. As the
                // whole buffers are compared, a loop that writes before its start or past its end
                // is caught.
                auto buffer = RandomBytes(rng, n + 16);
                auto expected = buffer;
                kernels.front().run(expected.data() + offset, n, state);
                kernel.run(buffer.data() + offset, n, state);
                ASSERT_EQ(buffer, expected) << kernel.name << " length " << n << " offset " << offset;
            }
}

TEST(VexmorSecKeys, UnknownFreedAndStaleHandlesAreRefused) {
    std::vector<std::uint8_t> bytes{1, 2, 3, 4};
    const auto before = bytes;
    for (std::int32_t bogus : {0, -1, 1, 0x12345678, 0x7FFFFFFF}) {
        // A refused handle must leave the data as it was. Otherwise a caller who missed the 0
        // would be left with half-scrambled bytes.
        EXPECT_EQ(Mangle(bytes, 0, bogus), 0) << bogus;
        EXPECT_EQ(bytes, before);
        EXPECT_EQ(VexmorSecFreeKey(bogus), 0) << bogus;
    }
    const auto handle = VexmorSecMakeKey(5);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(VexmorSecFreeKey(handle), 1);
    EXPECT_EQ(VexmorSecFreeKey(handle), 0) << "double free";
    EXPECT_EQ(Mangle(bytes, 0, handle), 0);
    EXPECT_EQ(bytes, before);
    // The slot is reused under a new generation: the old handle stays dead.
    const auto reused = VexmorSecMakeKey(5);
    ASSERT_GT(reused, 0);
    EXPECT_NE(reused, handle);
    EXPECT_EQ(Mangle(bytes, 0, handle), 0);
    EXPECT_NE(Mangle(bytes, 0, reused), 0);
    EXPECT_EQ(VexmorSecFreeKey(reused), 1);
}

TEST(VexmorSecKeys, TheTableIsBoundedAndRecoversWhenFreed) {
    std::vector<std::int32_t> handles;
    // Fills the table until VexmorSecMakeKey returns 0. The limit of 70000 ends the test if the
    // table never fills.
    for (;;) {
        const auto h = VexmorSecMakeKey(static_cast<std::int32_t>(handles.size()));
        if (h == 0) break;
        handles.push_back(h);
        ASSERT_LT(handles.size(), 70000u);
    }
    EXPECT_GE(handles.size(), 60000u);
    // One free entry must be enough for the next key to be made.
    EXPECT_EQ(VexmorSecFreeKey(handles.back()), 1);
    handles.pop_back();
    const auto again = VexmorSecMakeKey(1);
    EXPECT_NE(again, 0);
    handles.push_back(again);
    // The table outlives the test, so every handle has to go back, or later tests would find it
    // full.
    for (auto h : handles)
        EXPECT_EQ(VexmorSecFreeKey(h), 1);
}

TEST(VexmorSecMangleString, IsItsOwnInverseAndMapsDistinctTextsApart) {
    std::mt19937 rng(29);
    for (std::size_t n : {0u, 1u, 2u, 3u, 5u, 17u, 400u}) {
        std::u16string plain(n, u'\0');
        // Random units can include NULs and unpaired surrogates, so the function must treat the
        // text as plain numbers and rely on the byte length.
        for (auto& c : plain)
            c = static_cast<char16_t>(rng());
        auto text = plain;
        auto* units = reinterpret_cast<std::uint16_t*>(text.data());
        // The length is given in bytes, two per unit, and not in characters.
        const auto bytes = static_cast<std::int32_t>(2 * n);
        VexmorSecMangleString(units, bytes, 1013904242);
        EXPECT_EQ(text.size(), n);
        if (n >= 2) {
            EXPECT_NE(text, plain);
        }
        auto again = plain;
        VexmorSecMangleString(reinterpret_cast<std::uint16_t*>(again.data()), bytes, 1013904242);
        EXPECT_EQ(again, text) << "the same text scrambles alike";
        if (n > 0) {
            auto other = plain;
            // The texts differ in the lowest bit of their last unit, the smallest change that must
            // still show in the result.
            other[n - 1] ^= 1;
            VexmorSecMangleString(reinterpret_cast<std::uint16_t*>(other.data()), bytes, 1013904242);
            EXPECT_NE(other, text);
        }
        VexmorSecMangleString(units, bytes, 1013904242);
        EXPECT_EQ(text, plain);
    }
}

// Three bytes cover the first unit and the low byte of the second, so its high byte 0x43 must
// stay. A second call with the same odd length restores the text.
TEST(VexmorSecMangleString, AnOddByteLengthLeavesTheRestAlone) {
    std::array<std::uint16_t, 2> text{0x4142, 0x4344};
    VexmorSecMangleString(text.data(), 3, 77);
    EXPECT_EQ(text[1] & 0xFF00, 0x4300);
    VexmorSecMangleString(text.data(), 3, 77);
    EXPECT_EQ(text, (std::array<std::uint16_t, 2>{0x4142, 0x4344}));
}

} // namespace
