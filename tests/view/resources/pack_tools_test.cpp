/*
 * Runs the exported pack and unpack functions on real folders and checks the result by opening the
 * packed file as a resource folder. One path serves for both sides: the folder Vexmor is packed
 * into Vexmor.VXI or Vexmor.VXR beside it, and unpacking goes the other way. The functions return
 * 1 or 0 and report problems as message texts, which the fixture collects in boxes. A return of 1
 * means that both ends could be opened, not that each file was copied, so the tests look at the
 * texts as well.
 */
#include "view/engine/vxv_exports.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/resource_archive.hpp"

#include "tests/view/resources/packed_fixture.hpp"
#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::MakeRef;
using vxvtest::ByteBuilder;
using vxvtest::Bytes;
using vxvtest::Contents;

// Lays out a source folder with two files at the top and one in a subdirectory; the deep file must
// not turn up in a packed result.
class PackToolsTest : public vxvtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        std::filesystem::create_directories(dir / "Vexmor" / "Sub");
        vxvtest::WriteFileText(dir / "Vexmor" / "VexmorItems.VXD", "items");
        vxvtest::WriteFileText(dir / "Vexmor" / "Dungeon.vxd", "dungeon");
        vxvtest::WriteFileText(dir / "Vexmor" / "Sub" / "deep.txt", "not packed");
    }
    // Ignores the result of ListFiles, so a failed listing looks like an empty folder; the tests
    // open the folder with an assertion first.
    std::vector<std::string> Entries(vxv::ResourceFolder& folder) {
        std::vector<std::string> names;
        folder.ListFiles("*", names);
        return names;
    }
};

TEST_F(PackToolsTest, PackVxiTakesTheTopLevelFilesInLowerCase) {
    ASSERT_EQ(VXVPackVXI(Path("Vexmor").c_str()), 1);
    auto image = MakeRef<vxv::PackedImageFile>(Path("Vexmor"));
    ASSERT_TRUE(image->Open());
    EXPECT_EQ(Entries(*image), (std::vector<std::string>{"dungeon.vxd", "vexmoritems.vxd"}));
    EXPECT_EQ(Contents(*image, "vexmoritems.vxd"), "items");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackToolsTest, PackVxiTwiceKeepsOneCopyWithTheNewContents) {
    ASSERT_EQ(VXVPackVXI(Path("Vexmor").c_str()), 1);
    // Longer than the first contents (10 bytes against 7), so the second pack cannot simply write
    // over the old range.
    vxvtest::WriteFileText(dir / "Vexmor" / "Dungeon.vxd", "dungeon v2");
    ASSERT_EQ(VXVPackVXI(Path("Vexmor.VXI").c_str()), 1); // the file's name or the folder's: the same
    auto image = MakeRef<vxv::PackedImageFile>(Path("Vexmor"));
    ASSERT_TRUE(image->Open());
    EXPECT_EQ(Entries(*image).size(), 2u);
    EXPECT_EQ(Contents(*image, "dungeon.vxd"), "dungeon v2");
}

TEST_F(PackToolsTest, PackDirectoryMakesAFreshArchiveEachTime) {
    ASSERT_EQ(VXVPackDirectory(Path("Vexmor").c_str()), 1);
    std::filesystem::remove(dir / "Vexmor" / "Dungeon.vxd");
    ASSERT_EQ(VXVPackDirectory(Path("Vexmor").c_str()), 1);
    auto archive = MakeRef<vxv::ResourceArchive>(Path("Vexmor"));
    ASSERT_TRUE(archive->Open());
    // The file deleted between the two packs is gone, which shows that the archive was built anew
    // and not added to.
    EXPECT_EQ(Entries(*archive), std::vector<std::string>{"vexmoritems.vxd"});
    EXPECT_EQ(Contents(*archive, "VexmorItems.VXD"), "items");
    EXPECT_EQ(FilesIn(), (std::vector<std::string>{"Vexmor", "Vexmor.VXR"}));
}

TEST_F(PackToolsTest, EmptyFileCannotGoIntoAnArchive) {
    vxvtest::WriteFileText(dir / "Vexmor" / "empty.txt", "");
    // An empty file has no reader, so its copy fails and gives two messages, but the run goes on
    // and still returns 1 with the other two files stored.
    ASSERT_EQ(VXVPackDirectory(Path("Vexmor").c_str()), 1);
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"Error copying empty.txt",
                                        "Error saving file empty.txt in folder " + Path("Vexmor.VXR")}));
    auto archive = MakeRef<vxv::ResourceArchive>(Path("Vexmor"));
    ASSERT_TRUE(archive->Open());
    EXPECT_EQ(Entries(*archive), (std::vector<std::string>{"dungeon.vxd", "vexmoritems.vxd"}));
}

TEST_F(PackToolsTest, PackDirectoryOfNothingMakesTheFolderAndAnEmptyArchive) {
    ASSERT_EQ(VXVPackDirectory(Path("Fresh").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Fresh"));
    // 20 bytes is the size of an archive without entries.
    EXPECT_EQ(std::filesystem::file_size(dir / "Fresh.VXR"), 20u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackToolsTest, UnpackRoundTripsAndOverwritesOnlyItsOwnNames) {
    ASSERT_EQ(VXVPackVXI(Path("Vexmor").c_str()), 1);
    std::filesystem::create_directories(dir / "Install");
    // Unpacking derives the file and the folder from one path, so the packed file is copied under
    // a new name to get a separate destination.
    std::filesystem::copy_file(dir / "Vexmor.VXI", dir / "Install.VXI");
    vxvtest::WriteFileText(dir / "Install" / "dungeon.vxd", "old dungeon");
    vxvtest::WriteFileText(dir / "Install" / "other.txt", "left alone");
    ASSERT_EQ(VXVUnpackVXI(Path("Install").c_str()), 1);
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Install" / "dungeon.vxd"), "dungeon");
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Install" / "vexmoritems.vxd"), "items");
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Install" / "other.txt"), "left alone");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackToolsTest, UnpackOfAMissingFileFailsAndCreatesNothing) {
    // The input has to be opened before the destination is made; in the other order a failed call
    // would leave an empty Missing folder behind.
    EXPECT_EQ(VXVUnpackVXI(Path("Missing").c_str()), 0);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error opening input VXI file"});
    EXPECT_FALSE(std::filesystem::exists(dir / "Missing.VXI"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Missing"));
}

TEST_F(PackToolsTest, UnpackGivenTheFilesOwnNameCannotMakeTheFolder) {
    ASSERT_EQ(VXVPackVXI(Path("Vexmor").c_str()), 1);
    // The path with its extension is taken as the output folder too, and a regular file already
    // has that name.
    EXPECT_EQ(VXVUnpackVXI(Path("Vexmor.VXI").c_str()), 0);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error opening output directory"});
}

TEST_F(PackToolsTest, UnpackRefusesNamesThatLeaveTheFolder) {
    // A hostile packed file: its names try to climb out of the destination.
    const std::vector<std::string> names = {"../escape.txt", "..\\escape2.txt", "c:drive.txt", "..",
                                            "ok.txt"};
    ByteBuilder b;
    // The explicit length of 8 keeps the zero byte after the magic. The directory offset is 12
    // header bytes plus 2 data bytes for each of 5 names, which is 22.
    b.Text(std::string("VXIv1.0\0", 8)).U32(12 + 2 * 5);
    for (std::size_t i = 0; i < names.size(); ++i)
        b.Text("x");
    // After five "x" bytes the size is 17, so 5 zeros fill the data area up to the directory at
    // 22.
    b.Zeros(12 + 2 * 5 - b.Size());
    b.U32(static_cast<std::uint32_t>(names.size())).U32(0);
    std::vector<std::string> sorted = names;
    // Puts the entries in ascending name order, like the directories the writer makes. ok.txt
    // comes last, at index 4, and so gets offset 12 + 2 * 4 = 20.
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        b.U32(static_cast<std::uint32_t>(sorted[i].size()))
            .Text(sorted[i])
            .U32(static_cast<std::uint32_t>(12 + 2 * i))
            .U32(2);
    vxvtest::WriteFileBytes(dir / "Hostile.VXI", b);
    std::filesystem::create_directories(dir / "Hostile");

    // Refused names do not stop the run: the result is 1, the four bad names give one message
    // each, and ok.txt is still written.
    ASSERT_EQ(VXVUnpackVXI(Path("Hostile").c_str()), 1);
    EXPECT_EQ(FilesIn("Hostile"), std::vector<std::string>{"ok.txt"});
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape2.txt"));
    EXPECT_EQ(boxes.texts.size(), 4u);
    EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(), "Error writing ../escape.txt"),
              boxes.texts.end());
}

TEST_F(PackToolsTest, SourceWithoutFilesCopiesNothingQuietly) {
    std::filesystem::create_directories(dir / "Nothing");
    EXPECT_EQ(VXVPackVXI(Path("Nothing").c_str()), 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "Nothing.VXI"), 20u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackToolsTest, DamagedOutputFileIsNotAddedTo) {
    // Just the seven magic letters, without the zero byte and the directory offset that complete
    // the 12-byte header.
    vxvtest::WriteFileText(dir / "Vexmor.VXI", "VXIv1.0");
    const Bytes before = vxvtest::ReadFileBytes(dir / "Vexmor.VXI");
    EXPECT_EQ(VXVPackVXI(Path("Vexmor").c_str()), 0);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "Error opening output VXI file");
    // A failed open must not write on release, or the damaged file would be replaced by an empty
    // one.
    EXPECT_EQ(vxvtest::ReadFileBytes(dir / "Vexmor.VXI"), before);
}

} // namespace
