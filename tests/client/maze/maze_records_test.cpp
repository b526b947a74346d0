// Every record of the maze files has the size on file its layout gives, with its
// fields at their offsets.
#include <gtest/gtest.h>

#include <functional>

#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/texture_records.hpp"
#include "tests/support/param_name.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Transfer is left unqualified on purpose of lookup: the compiler finds the overload for each
// record through the vx types of its arguments.
template <class Record> Bytes Encode(Record record) {
    vx::RecordWriter w;
    Transfer(w, record);
    return w.Take();
}

// One record type with one marked field. Checking the total size as well as the place of the mark
// catches a field that is missing or too wide behind the marked one.
struct StrideCase {
    std::string name;
    std::function<Bytes()> encode; // a record with one field set to 0x1234 (or a text)
    std::size_t size;
    std::size_t fieldOffset; // where that field lies
};

void PrintTo(const StrideCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordStrideTest : public testing::TestWithParam<StrideCase> {};

TEST_P(RecordStrideTest, HasItsSizeAndFieldOffset) {
    const Bytes bytes = GetParam().encode();
    // Stops the test on a wrong size, before the offsets are used on a buffer they were not meant
    // for.
    ASSERT_EQ(bytes.size(), GetParam().size);
    // The mark 0x1234 is stored low byte first. For ListNode's previous at offset 8, byte 8 must
    // be 34 and byte 9 must be 12; a field shifted by its neighbours would show other bytes there.
    // Only these two bytes are compared, also for wider fields.
    EXPECT_EQ(bytes.at(GetParam().fieldOffset), 0x34);
    EXPECT_EQ(bytes.at(GetParam().fieldOffset + 1), 0x12);
}

// Builds a case from a pointer to an integer field, and the cast fits the mark to the field's own
// type. It does not suit a float, whose bytes for that number would differ, so float fields have a
// test of their own further down.
template <class Record, class Field> std::function<Bytes()> With(Field Record::*field) {
    return [field] {
        Record r{};
        r.*field = static_cast<Field>(0x1234);
        return Encode(r);
    };
}

// The two characters have the codes 34 and 12 in hex, so a text field starts with the same bytes
// as a marked integer and the one test body serves both.
template <class Record> std::function<Bytes()> WithText(std::string Record::*field) {
    return [field] {
        Record r{};
        r.*field = "\x34\x12";
        return Encode(r);
    };
}

INSTANTIATE_TEST_SUITE_P(Records, RecordStrideTest,
                         testing::ValuesIn(std::vector<StrideCase>{
                             {"DungeonHeaderGroupCount", With(&vx::DungeonHeader::groupCount), 10, 6},
                             {"DungeonLevelItemCapacity", With(&vx::DungeonLevel::ItemCapacity), 186, 14},
                             {"DungeonLevelText3", WithText(&vx::DungeonLevel::text3), 186, 58},
                             {"DungeonCellRock",
                              [] {
                                  // Written out as a lambda because a member pointer cannot name a
                                  // single array element. Each word takes two bytes, so word 7
                                  // lies at 7 * 2 = 14.
                                  vx::DungeonCell c;
                                  c.words[7] = 0x1234;
                                  return Encode(c);
                              },
                              17, 14},
                             {"GroupCellEntryLevel", With(&vx::GroupCellEntry::level), 6, 4},
                             {"ObjectKindDefinitionFile", WithText(&vx::ObjectKind::definitionFile), 138, 66},
                             {"ObjectKindBlocking", With(&vx::ObjectKind::blocking), 138, 124},
                             {"ObjectKindClassValue", With(&vx::ObjectKind::classValue), 138, 130},
                             {"ObjectKindLast", With(&vx::ObjectKind::kept136), 138, 136},
                             {"MazeObjectAnimate", With(&vx::MazeObject::animate), 38, 34},
                             {"MazeObjectTextureOverride", With(&vx::MazeObject::textureOverride), 38, 36},
                             {"CellModifierValue", With(&vx::CellModifier::value), 18, 4},
                             {"CellModifierText", WithText(&vx::CellModifier::text), 18, 6},
                             {"LevelHeadFirstHead", With(&vx::LevelHead::firstHead), 8, 4},
                             {"ListNodePrevious", With(&vx::ListNode::previous), 12, 8},
                             {"CellHeadFirstObject", With(&vx::CellHead::firstObject), 12, 8},
                             {"TextureSkyValue1", With(&vx::Texture::skyValue1), 156, 69},
                             {"TextureStringId", WithText(&vx::Texture::stringId), 156, 125},
                             {"TextureInstallArg4", With(&vx::Texture::installArg4), 156, 135},
                             {"TextureLast", With(&vx::Texture::kept154), 156, 154},
                             {"WallKindName", WithText(&vx::WallKind::name), 79, 7},
                             {"WallKindSecretValue2", With(&vx::WallKind::secretValue2), 79, 67},
                             {"WallKindInstallArg8", With(&vx::WallKind::installArg8), 79, 71},
                             {"MazeItemPlaceLevel", With(&vx::MazeItemPlace::level), 6, 4},
                         }),
                         vxtest::ParamName());

TEST(RecordStrideTest, SingleFieldsLieAtTheirOffsets) {
    vx::MazeObject o;
    // As a float, 1.0 is 0x3F800000, so its highest byte is the fourth on file. With location5
    // starting at 22, the 3F is expected at 25 and the 80 at 24.
    o.location5 = 1.0f; // 00 00 80 3F
    const Bytes bytes = Encode(o);
    EXPECT_EQ(bytes.at(22 + 3), 0x3F);
    EXPECT_EQ(bytes.at(22 + 2), 0x80);
    vx::ObjectKind k;
    k.scale = 1.0f;
    EXPECT_EQ(Encode(k).at(110 + 3), 0x3F);
}

} // namespace
