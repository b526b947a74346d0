/*
 * Checks the packed image file byte by byte: a 12-byte header with the magic and the directory
 * offset, then the data area, then a directory of entries and free blocks that ends the file.
 * Names are stored in lower case and looked up without regard to case. Changes go to a temporary
 * file beside the old one, which is replaced on Flush or when the last handle is released, so
 * tests close an inner block before they read the bytes. The later cases damage a known good file
 * in one place and expect it to be refused and left unchanged.
 */
#include "view/resources/file_requests.hpp"
#include "view/resources/packed_image_file.hpp"

#include "tests/support/kill_at_random.hpp"
#include "tests/support/param_name.hpp"
#include "tests/view/resources/packed_fixture.hpp"
#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::MakeRef;
using vxv::PackedImageFile;
using vxv::RefHandle;
using vxvtest::ByteBuilder;
using vxvtest::Bytes;
using vxvtest::Contents;
using vxvtest::SinkOf;

// Works on Game.VXI in the test's own directory; Open and FileBytes view that file from the two
// sides, as a folder and as raw bytes.
class PackedImageFileTest : public vxvtest::ResourceTest {
  protected:
    RefHandle<PackedImageFile> Open(const std::string& name = "Game") {
        auto image = MakeRef<PackedImageFile>(Path(name));
        // A non-fatal check, because the fatal gtest assertions cannot be used in a function that
        // returns a value. After a failure the caller still gets the unopened image.
        EXPECT_TRUE(image->Open());
        return image;
    }
    Bytes FileBytes() const { return vxvtest::ReadFileBytes(dir / "Game.VXI"); }
};

TEST_F(PackedImageFileTest, MissingFileOpensEmptyAndIsWrittenAsTwentyBytes) {
    {
        auto image = Open();
        EXPECT_EQ(image->Path(), Path("Game.VXI"));
        EXPECT_FALSE(std::filesystem::exists(dir / "Game.VXI")); // nothing on disk before the release
    }
    // 8 bytes of magic, the directory offset 12 right after the header, and two zero counts: 8 + 4
    // + 4 + 4 = 20.
    const Bytes expected = ByteBuilder().Text(std::string("VXIv1.0\0", 8)).U32(12).U32(0).U32(0);
    EXPECT_EQ(FileBytes(), expected);
    EXPECT_EQ(FilesIn(), std::vector<std::string>{"Game.VXI"}); // no temporary file left behind
}

// A pack killed at any moment, while the file is made or changed, leaves a file that
// opens with every entry whole; the work file of a killed pack (a whole copy of the
// file) is cleared by the next pack instead of piling up.
TEST_F(PackedImageFileTest, AKilledPackLeavesAWholeFileAndNoLeftovers) {
    // 204800 bytes, large enough to make a write take time, so that a kill can fall in the middle
    // of it.
    const std::string big(200 * 1024, 'b');
    int round = 0;
    vxtest::KillWhileWriting(
        40, 7,
        [&] {
            if (++round % 4 == 0) std::filesystem::remove(dir / "Game.VXI"); // made afresh now and then
            auto image = Open();
            image->StoreFile("round.txt", SinkOf(std::to_string(round)));
            image->StoreFile("big.txt", SinkOf(big));
            // Commits at this point instead of waiting for the handle to go, so a round has a
            // definite moment when the new file takes over.
            image->Flush();
        },
        [&](int kill) {
            // The file may rightly be missing, since a kill can come after the removal above and
            // before the next commit.
            if (std::filesystem::exists(dir / "Game.VXI")) {
                auto image = Open();
                EXPECT_EQ(vxvtest::Contents(*image, "big.txt"), big) << "kill " << kill;
                // The number differs from round to round, so the test asks only that the entry is
                // there; big.txt has the same contents each time and can be compared in full.
                EXPECT_NE(vxvtest::Contents(*image, "round.txt"), "<none>") << "kill " << kill;
            }
            // One work file may remain from the pack just killed. A second would mean that an
            // earlier one had not been cleared.
            EXPECT_LE(vxtest::HiddenFilesIn(dir.path()), 1) << "kill " << kill;
        });
    {
        auto image = Open();
        ASSERT_TRUE(image->StoreFile("last.txt", SinkOf("last")));
        ASSERT_TRUE(image->Flush());
    }
    // A pack that runs to its end removes the last leftover and its own work file.
    EXPECT_EQ(vxtest::HiddenFilesIn(dir.path()), 0);
}

TEST_F(PackedImageFileTest, FirstEntriesFollowEachOtherAndTheDirectoryEndsTheFile) {
    {
        auto image = Open();
        ASSERT_TRUE(image->StoreFile("Alpha.TXT", SinkOf("alpha")));
        ASSERT_TRUE(image->StoreFile("b.txt", SinkOf("be")));
        ASSERT_TRUE(image->StoreFile("c.txt", SinkOf("gamma!")));
    }
    // The data starts at 12, so the entries lie at 12, 17 and 19 and the directory at 19 + 6 = 25.
    // Alpha.TXT is stored as alpha.txt.
    EXPECT_EQ(FileBytes(), vxvtest::GoldenImageOfThree());
}

TEST_F(PackedImageFileTest, ReadsTheGoldenFile) {
    vxvtest::WriteFileBytes(dir / "Game.VXI", vxvtest::GoldenImageOfThree());
    auto image = Open();
    std::vector<std::string> names;
    ASSERT_TRUE(image->ListFiles("*", names));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Contents(*image, "ALPHA.txt"), "alpha");
    EXPECT_EQ(Contents(*image, "c.txt"), "gamma!");
    EXPECT_EQ(image->GetFileSize("B.TXT"), 2u);
    EXPECT_TRUE(image->HasFile("Alpha.Txt"));
    EXPECT_FALSE(image->OpenReader("missing.txt"));
    // Reading must not mark the image as changed, or looking into a file would cause it to be
    // rewritten.
    EXPECT_FALSE(image->IsDirty());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackedImageFileTest, FreedGapsAreReusedAndTheLastEntryShrinksTheData) {
    vxvtest::WriteFileBytes(dir / "Game.VXI", vxvtest::GoldenImageOfThree());
    {
        auto image = Open();
        ASSERT_TRUE(image->RemoveFile("b.txt")); // in the middle: a gap of 2 at 17
        ASSERT_TRUE(image->RemoveFile("c.txt")); // the last: the data end falls back to 19
        // c.txt held bytes 19 to 25, the end of the data, so removing it moves the end and adds no
        // free block. The gap at 17 now touches the new end but stays in the list.
        EXPECT_EQ(image->Directory().dataEnd, 19u);
        ASSERT_TRUE(image->StoreFile("d.txt", SinkOf("D"))); // takes the gap's first byte
        // The gap {17, 2} gives up its first byte to "D", and {18, 1} is left.
        EXPECT_EQ(image->Directory().freeList, (std::vector<vxv::FreeBlock>{{18, 1}}));
        EXPECT_FALSE(image->RemoveFile("c.txt"));
    }
    // The 'e' at 18 is the second byte of the removed "be": freed bytes keep their old value, and
    // the free block at the end of the directory marks them as unused.
    const Bytes expected = ByteBuilder()
                               .Text(std::string("VXIv1.0\0", 8))
                               .U32(19)
                               .Text("alphaDe")
                               .U32(2)
                               .U32(1)
                               .U32(9)
                               .Text("alpha.txt")
                               .U32(12)
                               .U32(5)
                               .U32(5)
                               .Text("d.txt")
                               .U32(17)
                               .U32(1)
                               .U32(18)
                               .U32(1);
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(PackedImageFileTest, SavingAnExistingNameReusesItsRange) {
    vxvtest::WriteFileBytes(dir / "Game.VXI", vxvtest::GoldenImageOfThree());
    {
        auto image = Open();
        {
            auto save = image->BeginSave("ALPHA.TXT");
            // BeginSave drops the old entry at once, so until the request is released the name
            // cannot be found.
            EXPECT_FALSE(image->HasFile("alpha.txt"));
            save->GetBuffer()->WriteAt(0, "ALPHA", 5);
        }
        EXPECT_EQ(image->Directory().entries.at("alpha.txt").offset, 12u);
        // Five bytes go into the freed range of five. An exact fit uses up the block, leaving no
        // block of length zero.
        EXPECT_TRUE(image->Directory().freeList.empty());
        EXPECT_EQ(Contents(*image, "alpha.txt"), "ALPHA");
    }
    // Apart from the five data bytes at 12, the file is identical to the golden one, directory
    // included.
    Bytes expected = vxvtest::GoldenImageOfThree();
    std::memcpy(expected.data() + 12, "ALPHA", 5);
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(PackedImageFileTest, FreeBlocksKeepTheirOrderAcrossAWriteAndARead) {
    {
        auto image = Open();
        for (const char* name : {"1", "2", "3", "4", "5", "6"})
            ASSERT_TRUE(image->StoreFile(name, SinkOf(std::string("xx") + name)));
        for (const char* name : {"4", "2", "5"})
            ASSERT_TRUE(image->RemoveFile(name));
    }
    auto image = Open();
    // Six entries of 3 bytes start at 12, so "4", "2" and "5" lay at 21, 15 and 24. The blocks
    // stay in the order of removal, and 21 to 24 is not merged with its neighbour 24 to 27.
    // Sorting or merging them would change the bytes written.
    EXPECT_EQ(image->Directory().freeList, (std::vector<vxv::FreeBlock>{{21, 3}, {15, 3}, {24, 3}}));
    EXPECT_EQ(Contents(*image, "6"), "xx6");
}

TEST_F(PackedImageFileTest, RenameMovesTheEntry) {
    vxvtest::WriteFileBytes(dir / "Game.VXI", vxvtest::GoldenImageOfThree());
    auto image = Open();
    // The target is compared without regard to case, so B.txt counts as the existing b.txt.
    EXPECT_FALSE(image->RenameFile("alpha.txt", "B.txt"));
    EXPECT_FALSE(image->RenameFile("missing", "z.txt"));
    ASSERT_TRUE(image->RenameFile("Alpha.txt", "Z.TXT"));
    EXPECT_EQ(Contents(*image, "z.txt"), "alpha");
    EXPECT_FALSE(image->HasFile("alpha.txt"));
}

TEST_F(PackedImageFileTest, OldMagicIsReadQuietlyAndWrittenBackAsTheNewOne) {
    Bytes old = vxvtest::GoldenImageOfThree();
    // Seven letters replace seven, so the zero byte and the offsets after them stay valid.
    std::memcpy(old.data(), "QVIv1.0", 7);
    vxvtest::WriteFileBytes(dir / "Game.VXI", old);
    {
        auto image = Open();
        EXPECT_EQ(Contents(*image, "b.txt"), "be");
        EXPECT_TRUE(boxes.texts.empty());
        // The rename is there to make a change; the new magic is written with it when the image is
        // released.
        ASSERT_TRUE(image->RenameFile("b.txt", "b2.txt"));
    }
    // The temporary returned by FileBytes lives until the end of this statement, long enough for
    // the string to copy its seven bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FileBytes().data()), 7), "VXIv1.0");
}

TEST_F(PackedImageFileTest, UnknownMagicIsReportedAndTheDirectoryReadAnyway) {
    Bytes other = vxvtest::GoldenImageOfThree();
    std::memcpy(other.data(), "ABCDEFG", 7);
    vxvtest::WriteFileBytes(dir / "Game.VXI", other);
    auto image = Open();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Unrecognized VXI file format"});
    // A strange magic is only a warning: the offset and the directory are still read and have to
    // hold up by themselves.
    EXPECT_EQ(Contents(*image, "alpha.txt"), "alpha");
}

TEST_F(PackedImageFileTest, EmptyFileDoesNotOpen) {
    // A file of no bytes is not the same as no file: a missing one opens as an empty image, while
    // this one has no header to read and is refused.
    vxvtest::WriteFileText(dir / "Game.VXI", "");
    EXPECT_FALSE(MakeRef<PackedImageFile>(Path("Game"))->Open());
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Game.VXI")));
}

TEST_F(PackedImageFileTest, ChangesStayOffTheDiskUntilTheDirectoryIsWritten) {
    const Bytes golden = vxvtest::GoldenImageOfThree();
    vxvtest::WriteFileBytes(dir / "Game.VXI", golden);
    {
        auto image = Open();
        ASSERT_TRUE(image->StoreFile("new.txt", SinkOf("fresh contents")));
        ASSERT_TRUE(image->RemoveFile("alpha.txt"));
        EXPECT_EQ(Contents(*image, "new.txt"), "fresh contents"); // read from the work in progress
        EXPECT_EQ(FileBytes(), golden);                           // the old file is whole
        EXPECT_EQ(FilesIn().size(), 2u);                          // and a temporary one beside it
        // Released before image, as it is declared later. It has no changes, so it does not write
        // the old state back.
        auto other = MakeRef<PackedImageFile>(Path("Game.VXI"));  // a second reader sees the old file
        ASSERT_TRUE(other->Open());
        EXPECT_EQ(Contents(*other, "alpha.txt"), "alpha");
    }
    EXPECT_EQ(FilesIn(), std::vector<std::string>{"Game.VXI"});
    auto image = Open();
    EXPECT_EQ(Contents(*image, "new.txt"), "fresh contents");
    EXPECT_FALSE(image->HasFile("alpha.txt"));
    EXPECT_EQ(Contents(*image, "c.txt"), "gamma!");
}

TEST_F(PackedImageFileTest, NamesThatAreNotBareAreRefused) {
    auto image = Open();
    EXPECT_FALSE(image->StoreFile("../x.txt", SinkOf("x")));
    EXPECT_FALSE(image->StoreFile("sub\\x.txt", SinkOf("x")));
    EXPECT_FALSE(image->BeginSave("a/b"));
    EXPECT_TRUE(image->Directory().entries.empty());
}

// A damaged directory is refused, with what is wrong and where.
struct DamageCase {
    std::string name;
    // Edits a copy of the golden file in place; it may also shorten or extend it.
    std::function<void(Bytes&)> damage;
    // The part of the message after the file's path, matched exactly, with offsets and sizes in
    // decimal.
    std::string problem;
};

class DamagedImageTest : public PackedImageFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedImageTest, IsRefusedCleanly) {
    Bytes bytes = vxvtest::GoldenImageOfThree();
    GetParam().damage(bytes);
    vxvtest::WriteFileBytes(dir / "Game.VXI", bytes);
    // A refused file gives a null handle here, where the caller of Open would get false.
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Game.VXI")));
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "Damaged VXI file " + Path("Game.VXI") + ": " + GetParam().problem);
    EXPECT_EQ(vxvtest::ReadFileBytes(dir / "Game.VXI"), bytes); // left as it was
}

// The offsets come from the golden file: directory offset at 8, entry count at 25, free count at
// 29, and entries at 33, 54 and 71. In the first entry the name length is at 33, the data offset
// at 46 and the size at 50; 63 is the data offset of b.txt. An entry takes at least 12 bytes, so
// with the file cut to 60, three need 36 where 27 remain. Cut to 86, the counts pass, but the last
// entry, which needs bytes up to 88, does not fit.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedImageTest,
    testing::ValuesIn(std::vector<DamageCase>{
        {"CutInTheHeader", [](Bytes& b) { b.resize(10); },
         "the directory offset at offset 8 runs past the end of the file"},
        {"DirectoryInsideTheHeader", [](Bytes& b) { vxvtest::PutU32At(b, 8, 4); },
         "directory offset 4 lies inside the header"},
        {"DirectoryPastTheEnd", [](Bytes& b) { vxvtest::PutU32At(b, 8, 100000); },
         "directory offset 100000 lies past the end of the file (88 bytes)"},
        {"HugeEntryCount", [](Bytes& b) { vxvtest::PutU32At(b, 25, 0x10000000); },
         "268435456 entries and 0 free blocks at offset 25 do not fit in the file"},
        {"HugeFreeCount", [](Bytes& b) { vxvtest::PutU32At(b, 29, 0xFFFFFFFF); },
         "3 entries and 4294967295 free blocks at offset 25 do not fit in the file"},
        {"NameRunsPastTheEnd", [](Bytes& b) { vxvtest::PutU32At(b, 33, 1000); },
         "an entry name of 1000 bytes at offset 33 runs past the end of the file"},
        {"EntryPastTheDataArea", [](Bytes& b) { vxvtest::PutU32At(b, 50, 100); },
         "the entry at offset 33 claims bytes 12 to 112 outside the data area (12 to 25)"},
        {"EntryInTheHeader", [](Bytes& b) { vxvtest::PutU32At(b, 46, 4); },
         "the entry at offset 33 claims bytes 4 to 9 outside the data area (12 to 25)"},
        {"EntryRangeWraps", [](Bytes& b) { vxvtest::PutU32At(b, 46, 0xFFFFFFF0); },
         "the entry at offset 33 claims bytes 4294967280 to 4294967285 outside the data area (12 to 25)"},
        {"EntriesOverlap", [](Bytes& b) { vxvtest::PutU32At(b, 63, 14); },
         "stored ranges overlap at offset 14"},
        {"CutInTheDirectory", [](Bytes& b) { b.resize(60); },
         "3 entries and 0 free blocks at offset 25 do not fit in the file"},
        {"CutInTheLastEntry", [](Bytes& b) { b.resize(86); },
         "an entry name of 5 bytes at offset 71 runs past the end of the file"},
        {"FreeBlockPastTheData",
         [](Bytes& b) {
             // Free blocks follow the last entry, so the count has to be raised for the 8 bytes
             // appended at 88 to be read as a block. It runs from 20 to 20 + 50 = 70, while the
             // data ends at 25.
             vxvtest::PutU32At(b, 29, 1);
             ByteBuilder extra;
             extra.U32(20).U32(50);
             b.insert(b.end(), extra.bytes().begin(), extra.bytes().end());
         },
         "the free block at offset 88 claims bytes 20 to 70 outside the data area"},
        {"FreeBlockOverEntry",
         [](Bytes& b) {
             vxvtest::PutU32At(b, 29, 1);
             ByteBuilder extra;
             // Bytes 13 to 15 lie inside alpha.txt, which holds 12 to 17. The block is within the
             // data area, so the overlap check has to find it.
             extra.U32(13).U32(2);
             b.insert(b.end(), extra.bytes().begin(), extra.bytes().end());
         },
         "stored ranges overlap at offset 13"},
    }),
    vxtest::ParamName());

} // namespace
