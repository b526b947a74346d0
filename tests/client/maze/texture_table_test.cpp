/*
 * Checks the texture table file and the lookups on the tables it fills. A small sample is turned
 * into bytes to pin the record layout, written and loaded again, and altered to show how empty,
 * missing and out-of-range data are handled. Loading leaves a blank entry 0 in both tables when
 * there is nothing to read, so entry 0 doubles as the "not found" answer of the lookup by string
 * id.
 */
#include "client/maze/texture_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/client/maze/maze_fixture.hpp"

namespace {

using mazetest::Bytes;
using testing::ElementsAre;
using testing::HasSubstr;

// Entry 0 stays blank, as the lookups expect. Texture 2 carries number 40 so that a position and a
// number cannot be confused, and the blank after "INVIS" imitates a padded field.
vx::TextureTables SampleTables() {
    vx::TextureTables t;
    t.fileList = {"walls"};
    t.textures.resize(3);
    for (std::size_t i = 0; i < t.textures.size(); ++i)
        t.textures[i].number = static_cast<std::int16_t>(i);
    t.textures[1].stringId = "INVIS ";
    t.textures[1].secondFile = "invisible.png";
    t.textures[2].stringId = "STONE";
    t.textures[2].number = 40;
    t.wallKinds.resize(2);
    t.wallKinds[1].number = 1;
    t.wallKinds[1].texture = 2;
    t.wallKinds[1].door = 1;
    t.wallKinds[1].secretValue1 = 3;
    return t;
}

class TextureTableTest : public mazetest::MazeTest {};

TEST_F(TextureTableTest, RecordsLieAtFixedStridesAfterTheCounts) {
    const Bytes data = vx::TextureFileData(SampleTables());
    // version 6, N, one text (4 + 5), T 3, W 2: P = 25.
    const std::size_t p = 6 + 2 + 4 + 5 + 2 + 2;
    EXPECT_EQ(mazetest::IntegerAt(data, p - 4), 3);
    EXPECT_EQ(mazetest::IntegerAt(data, p - 2), 2);
    EXPECT_EQ(mazetest::IntegerAt(data, p + 156 * 2), 40); // texture 2's number
    // Wall kinds follow the three texture records of 156 bytes each, and each wall kind takes 79
    // bytes.
    const std::size_t q = p + 156 * 3;
    EXPECT_EQ(mazetest::IntegerAt(data, q + 79 * 1 + 2), 2); // wall kind 1's texture
    EXPECT_EQ(data.at(q + 79 * 1 + 4), 1);                   // its door flag
    EXPECT_EQ(data.size(), q + 79 * 2);
}

TEST_F(TextureTableTest, FileReadsBack) {
    ASSERT_EQ(vx::WriteTextureFile(SampleTables()), 0);
    vx::TextureTables read;
    ASSERT_EQ(vx::LoadTextures(read), 0);
    EXPECT_THAT(read.fileList, ElementsAre("walls"));
    ASSERT_EQ(read.textures.size(), 3u);
    // Just the 13 characters of the name are compared, so padding after it does not matter.
    EXPECT_EQ(read.textures[1].secondFile.substr(0, 13), "invisible.png");
    ASSERT_EQ(read.wallKinds.size(), 2u);
    EXPECT_EQ(read.wallKinds[1].secretValue1, 3);
}

TEST_F(TextureTableTest, NoTexturesMeansNoWallKinds) {
    vx::TextureTables t = SampleTables();
    t.textures.clear();
    // Starts filled, so the single entries below prove that old contents are dropped. The file
    // list still comes from the data.
    vx::TextureTables read = SampleTables();
    vx::ParseTextureFileData(vx::TextureFileData(t), read);
    EXPECT_EQ(read.textures.size(), 1u);
    EXPECT_EQ(read.wallKinds.size(), 1u);
    EXPECT_THAT(read.fileList, ElementsAre("walls"));
}

TEST_F(TextureTableTest, MissingFileGivesTheEmptyEntries) {
    vx::TextureTables read = SampleTables();
    // A missing file is no error: the answer is 0, and the old entries give way to the blank ones.
    EXPECT_EQ(vx::LoadTextures(read), 0);
    EXPECT_EQ(read.textures.size(), 1u);
    EXPECT_EQ(read.wallKinds.size(), 1u);
}

TEST_F(TextureTableTest, HostileCountIsRefused) {
    Bytes data = vx::TextureFileData(SampleTables());
    // These are the low and high bytes of the wall kind count, which follows the texture count:
    // 0x4000 is 16384. The loader must refuse it before reading any records.
    data.at(6 + 2 + 4 + 5 + 2) = 0x00;
    data.at(6 + 2 + 4 + 5 + 3) = 0x40; // wall kinds: 16384
    SealFile("VEXMORTextures.VXD", data);
    vx::TextureTables read;
    EXPECT_EQ(vx::LoadTextures(read), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("wall kind count 16384 out of range"));
    EXPECT_THAT(reports_[0], HasSubstr(")QVTextureModule:LoadTextures!"));
}

TEST_F(TextureTableTest, Lookups) {
    vx::Maze().textures = SampleTables();
    // Case and trailing blanks are ignored, and an unknown id gives 0.
    EXPECT_EQ(vx::GetTextureKindFromStringID("invis"), 1);
    EXPECT_EQ(vx::GetTextureKindFromStringID("Stone"), 2);
    EXPECT_EQ(vx::GetTextureKindFromStringID("GLASS"), 0);
    // Searches by the texture's number and answers its position, so 40 gives 2. An unknown number
    // gives -1, not 0.
    EXPECT_EQ(vx::GetTextureFromIndex(40), 2);
    EXPECT_EQ(vx::GetTextureFromIndex(7), -1);
    ASSERT_NE(vx::WallKindOfWord(-1), nullptr);
    EXPECT_EQ(vx::WallKindOfWord(-1)->door, 1); // a secret door's kind by its absolute value
    // The table holds kinds 0 and 1, so 2 is just past its end and gives null.
    EXPECT_EQ(vx::WallKindOfWord(2), nullptr);
}

} // namespace
