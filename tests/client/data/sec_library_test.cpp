/*
 * Exercises the scrambling library through its wrapper: making and freeing keys, scrambling bytes
 * and texts, and computing check values. Scrambling is its own inverse, so the tests apply it
 * twice and expect the starting content. The library path is shared by the whole program, so the
 * test that changes it also resets it.
 */
#include "client/data/sec_library.hpp"
#include "client/foundation/fixed_seed.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SecLibrary, BindsFromTheProgramFolderAndScramblesBothWays) {
    const std::vector<std::uint8_t> plain{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto key = vx::SecMakeKey(vx::SecVerify(plain, 0));
    auto bytes = plain;
    const auto next = vx::SecMangle(bytes, 3, key);
    EXPECT_NE(bytes, plain);
    // The same call undoes the first one and returns the same value, so that value does not depend
    // on the direction.
    EXPECT_EQ(vx::SecMangle(bytes, 3, key), next);
    EXPECT_EQ(bytes, plain);
    vx::SecFreeKey(key);
    try {
        // A freed key raises an error before a byte is changed, as the last check shows.
        vx::SecMangle(bytes, 3, key);
        ADD_FAILURE() << "a freed key was accepted";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), vb::ErrInvalidCall);
    }
    EXPECT_EQ(bytes, plain);
}

TEST(SecLibrary, ScramblesA16BitTextInPlace) {
    std::u16string text = u"123~!:hello";
    vx::SecMangleString(text, vx::kDefaultFixedSeed);
    EXPECT_EQ(text.size(), 11u);
    EXPECT_NE(text, u"123~!:hello");
    vx::SecMangleString(text, vx::kDefaultFixedSeed);
    EXPECT_EQ(text, u"123~!:hello");
}

TEST(SecLibrary, TextCheckValueCoversTheFirstHalfOfThe16BitForm) {
    // "ABCD" as 16-bit little-endian is 41 00 42 00 43 00 44 00; four characters cover four bytes.
    const std::vector<std::uint8_t> half{0x41, 0x00, 0x42, 0x00};
    EXPECT_EQ(vx::TextCheckValue("ABCD", 5), vx::SecVerify(half, 5));
    EXPECT_EQ(vx::TextCheckValue("ABXY", 5), vx::TextCheckValue("ABCD", 5));
    // The fifth character widens the cover to five bytes, 41 00 42 00 43, so the value changes.
    EXPECT_NE(vx::TextCheckValue("ABCDE", 5), vx::TextCheckValue("ABCD", 5));
    // The euro sign is one 8-bit character but the 16-bit unit 20AC.
    const std::vector<std::uint8_t> euro{0xAC, 0x20};
    // Two characters cover two bytes, which the euro sign fills, so the x is not covered. It also
    // ends the hex escape, as a letter from a to f would not.
    EXPECT_EQ(vx::TextCheckValue("\x80x", 0), vx::SecVerify(euro, 0));
    EXPECT_EQ(vx::TextCheckValue("", 0), vx::SecVerify({}, 0));
}

TEST(SecLibrary, AMissingLibraryRaisesFileNotFoundAtEachCall) {
    vx::SetSecLibraryFile("/nonexistent/libVexmorSec.so");
    // The second round shows that a failed load is reported again and not just once.
    for (int call = 0; call < 2; ++call) {
        try {
            vx::SecMakeKey(1);
            ADD_FAILURE() << "no error";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 48);
            EXPECT_EQ(e.description(), "File not found");
        }
    }
    vx::SetSecLibraryFile("");
    // A failed load does not stick: with the path reset, the next call gets a key.
    const auto key = vx::SecMakeKey(1);
    EXPECT_NE(key, 0);
    vx::SecFreeKey(key);
}

} // namespace
