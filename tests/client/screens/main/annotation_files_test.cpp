// The automap annotation files read from bytes: the writer's bytes read back as written,
// an entry may end exactly at the texts' end, and every count, position and length that
// points outside the bytes there is refused with the file named.
#include "client/screens/main/annotation_files.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vx::screens::AnnotationFiles;
using vx::screens::AnnotationIndexEntry;
using Bytes = std::vector<std::uint8_t>;

// Builds index bytes by hand, so the writer is compared with something other than itself. The
// count is passed apart from the entries so that a case can make the two disagree. An entry takes
// 12 bytes, low byte first: level, x and z in two each, the position in four, the length in two.
// An x of -2 becomes FE FF and 300 becomes 2C 01.
Bytes Index(std::int16_t count, const std::vector<AnnotationIndexEntry>& entries) {
    Bytes b{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    for (const auto& e : entries) {
        for (int v : {e.level, e.x, e.z})
            b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(e.position) >> (8 * i)));
        b.insert(b.end(), {static_cast<std::uint8_t>(e.length), static_cast<std::uint8_t>(e.length >> 8)});
    }
    return b;
}

// Positions count from 1 at the start of the file and the count takes the first two bytes, so 3 is
// the lowest a text can have. These 7 bytes make 7 the last valid position.
const Bytes kTexts{2, 0, 'a', 'b', 'c', 'd', 'e'}; // "abc" at 3, "de" at 6

TEST(AnnotationFileBytes, TheWritersBytesReadBackAsWritten) {
    AnnotationFiles files;
    // The count is left at zero here because BuildAnnotationIndex fills it in, changing the texts
    // it is given. "Note" occupies positions 3 to 6 and the single byte 0xE9 position 7. Both
    // entries share one square, and both must survive in order.
    files.texts = {0, 0, 'N', 'o', 't', 'e', 0xE9};
    files.entries = {{1, -2, 300, 3, 4}, {1, -2, 300, 7, 1}};
    const Bytes index = vx::screens::BuildAnnotationIndex(files);
    EXPECT_EQ(index, Index(2, files.entries));
    EXPECT_EQ(files.texts[0], 2); // the count goes in front of the texts too
    const AnnotationFiles again = vx::screens::ParseAnnotationFiles(index, files.texts);
    EXPECT_EQ(again.entries, files.entries);
    EXPECT_EQ(vx::screens::AnnotationText(again, again.entries[0]), "Note");
    EXPECT_EQ(vx::screens::AnnotationText(again, again.entries[1]), "\xE9");
}

TEST(AnnotationFileBytes, AnEntryMayEndAtTheLastByteAndBytesPastTheCountAreIgnored) {
    // The entry covers positions 6 and 7, the last of the texts. The three bytes added next are
    // too few for an entry and are not counted, so they must not be taken as damage.
    Bytes index = Index(1, {{0, 0, 0, 6, 2}});
    index.insert(index.end(), {9, 9, 9});
    const AnnotationFiles files = vx::screens::ParseAnnotationFiles(index, kTexts);
    ASSERT_EQ(files.entries.size(), 1u);
    EXPECT_EQ(vx::screens::AnnotationText(files, files.entries[0]), "de");
}

struct DamageCase {
    std::string name;
    Bytes index;
    Bytes texts;
    std::string file;
};

class DamagedAnnotationBytes : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedAnnotationBytes, AreRefusedNamingTheFile) {
    const auto& c = GetParam();
    // FAIL returns from the test, so a quiet read fails the case. An exception of another type is
    // not caught here and fails it as well.
    try {
        vx::screens::ParseAnnotationFiles(c.index, c.texts);
        FAIL() << "read without an error";
    } catch (const vb::RuntimeError& error) {
        EXPECT_NE(error.description().find(c.file), std::string::npos) << error.description();
        EXPECT_NE(error.description().find("damaged"), std::string::npos) << error.description();
    }
}

// With 7 bytes of texts, position 6 and length 3 would end at 8, and position 2 lies inside the
// count. HugePosition plus its length passes the largest signed 32-bit value, so a bounds check
// that added them in 32 bits would overflow. Damage in the count names the index file; an entry
// pointing outside the texts names the text file.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAnnotationBytes,
    testing::Values(
        DamageCase{"NoCount", {7}, kTexts, vx::screens::kAnnotationIndexFile},
        DamageCase{"CountPastTheEntries", Index(2, {{0, 0, 0, 3, 1}}), kTexts,
                   vx::screens::kAnnotationIndexFile},
        DamageCase{"NegativeCount", Index(-1, {}), kTexts, vx::screens::kAnnotationIndexFile},
        DamageCase{"TextPastTheEnd", Index(1, {{0, 0, 0, 6, 3}}), kTexts, vx::screens::kAnnotationTextFile},
        DamageCase{"PositionInTheCount", Index(1, {{0, 0, 0, 2, 1}}), kTexts,
                   vx::screens::kAnnotationTextFile},
        DamageCase{"NegativeLength", Index(1, {{0, 0, 0, 3, -1}}), kTexts, vx::screens::kAnnotationTextFile},
        DamageCase{"HugePosition", Index(1, {{0, 0, 0, 0x7FFFFFFF, 1}}), kTexts,
                   vx::screens::kAnnotationTextFile},
        DamageCase{"NoTextFile", Index(1, {{0, 0, 0, 3, 1}}), {}, vx::screens::kAnnotationTextFile}),
    vxtest::ParamName());

} // namespace
