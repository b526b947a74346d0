/*
 * Checks the memory and file byte streams, then the load and save requests that a directory folder
 * builds on them. Sources are read with ReadAt or through OpenWindow, which hands back a second
 * source over part of the first; sinks and the output file are written with WriteAt and sized with
 * SetSize. Offsets and lengths outside a source are refused rather than cut short. Requests work
 * by lifetime: a load fetches its reader on demand, and a save reaches the disk when its handle is
 * released, so some tests use an inner block to force that moment before they look at the file.
 */
#include "view/resources/byte_streams.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/file_requests.hpp"

#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::ByteSource;
using vxv::MakeRef;
using vxv::RefHandle;
using vxvtest::Bytes;

class ByteStreamTest : public vxvtest::ResourceTest {};

// A missing file and a zero-length one look alike to the caller: FromFile still returns an object,
// and its IsOpen answers false. Callers have to test IsOpen, not the handle.
TEST_F(ByteStreamTest, MemorySourceOfAnEmptyFileIsNotOpen) {
    vxvtest::WriteFileText(dir / "empty.bin", "");
    EXPECT_FALSE(vxv::MemoryByteSource::FromFile(Path("empty.bin"))->IsOpen());
    EXPECT_FALSE(vxv::MemoryByteSource::FromFile(Path("missing.bin"))->IsOpen());
    vxvtest::WriteFileText(dir / "five.bin", "abcde");
    auto source = vxv::MemoryByteSource::FromFile(Path("five.bin"));
    ASSERT_TRUE(source->IsOpen());
    char out[3] = {};
    // 2 + 3 = 5 ends exactly at the size, so 2 is the last offset at which three bytes can be
    // read.
    EXPECT_TRUE(source->ReadAt(2, out, 3));
    EXPECT_EQ(std::string(out, 3), "cde");
    EXPECT_FALSE(source->ReadAt(3, out, 3)); // past the end is refused, not copied
}

TEST_F(ByteStreamTest, RangeOfAFileMustLieInsideIt) {
    vxvtest::WriteFileText(dir / "five.bin", "abcde");
    EXPECT_EQ(vxv::MemoryByteSource::FromFileRange(Path("five.bin"), 1, 3)->GetSize(), 3u);
    // The length is the largest signed 32-bit value: in a signed 32-bit sum, 4 + 0x7FFFFFFF would
    // turn negative and pass a plain comparison with the size of 5.
    EXPECT_FALSE(vxv::MemoryByteSource::FromFileRange(Path("five.bin"), 4, 0x7FFFFFFF)->IsOpen());
}

TEST_F(ByteStreamTest, FileSourceWindowReadsTheRangeIntoMemory) {
    vxvtest::WriteFileText(dir / "data.bin", "0123456789");
    auto file = MakeRef<vxv::FileByteSource>(Path("data.bin"));
    ASSERT_TRUE(file->IsOpen());
    // A file source has no bytes in memory to point at, so GetData is null; the window opened
    // below is held in memory and does have a pointer.
    EXPECT_EQ(file->GetData(), nullptr);
    RefHandle<ByteSource> window;
    ASSERT_TRUE(file->OpenWindow(3, window, 4));
    ASSERT_TRUE(window && window->GetData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(window->GetData()), 4), "3456");
    // A range past the end fails; the window still has the full length, zero where nothing was read.
    ASSERT_FALSE(file->OpenWindow(8, window, 4));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetSize(), 4u);
    EXPECT_EQ(window->GetData()[0], 0);
}

TEST_F(ByteStreamTest, WindowOnMemoryOutlivesItsParentHandle) {
    RefHandle<ByteSource> window;
    {
        RefHandle<ByteSource> memory = MakeRef<vxv::MemoryByteSource>(Bytes{1, 2, 3, 4});
        ASSERT_TRUE(memory->OpenWindow(1, window, 2));
        // 3 + 2 = 5 exceeds the 4 bytes held. The refused call leaves the handle on the earlier
        // window, as the values 2 and 3 read below show; a file source replaces it instead.
        EXPECT_FALSE(memory->OpenWindow(3, window, 2));
    }
    std::uint8_t out[2];
    ASSERT_TRUE(window->ReadAt(0, out, 2));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
}

TEST_F(ByteStreamTest, MemorySinkGrowsWithZeros) {
    auto sink = MakeRef<vxv::MemoryByteSink>();
    ASSERT_TRUE(sink->WriteAt(10, "abcd", 4));
    // Writing at 10 into an empty sink creates bytes 0 to 9 as well, and 10 + 4 gives 14.
    EXPECT_EQ(sink->GetSize(), 14u);
    EXPECT_EQ(Bytes(sink->Array().begin(), sink->Array().begin() + 10), Bytes(10, 0));
    sink->SetSize(2);
    EXPECT_EQ(sink->GetSize(), 2u);
}

TEST_F(ByteStreamTest, OutputFileSizeOperations) {
    vxvtest::WriteFileText(dir / "out.bin", "abcdef");
    {
        vxv::ofilebuffer out(Path("out.bin"), false);
        ASSERT_TRUE(out.IsOpen());
        out.SetSize(0); // changes nothing
        EXPECT_EQ(out.GetSize(), 6u);
        out.Reserve(9); // one filler byte at the end: the low byte of the size
        EXPECT_EQ(out.GetSize(), 9u);
        EXPECT_TRUE(out.WriteAt(1, "Z", 1));
        // Cuts away the filler along with "ef", so "aZcdef" plus three reserved bytes ends as
        // "aZcd".
        out.SetSize(4);
    }
    EXPECT_EQ(vxvtest::ReadFileText(dir / "out.bin"), "aZcd");
    vxv::ofilebuffer truncating(Path("out.bin"), true);
    EXPECT_EQ(truncating.GetSize(), 0u);
}

TEST_F(ByteStreamTest, SaveToFileReplacesTheFile) {
    vxvtest::WriteFileText(dir / "old.txt", "old contents");
    auto sink = MakeRef<vxv::MemoryByteSink>();
    // Shorter than the old text, so leftover bytes of the old file would show in the comparison.
    sink->WriteAt(0, "new", 3);
    ASSERT_TRUE(sink->SaveToFile(Path("old.txt")));
    EXPECT_EQ(vxvtest::ReadFileText(dir / "old.txt"), "new");
    EXPECT_FALSE(sink->SaveToFile(Path("no/such/folder/x.txt")));
}

// A folder that counts its reads.
class CountingFolder : public vxv::DirectoryFolder {
  public:
    using DirectoryFolder::DirectoryFolder;
    // A load request fetches its data through this virtual call, which is how the override can
    // count it. The count rises before the base call, so a failed open would count too.
    RefHandle<ByteSource> OpenReader(const std::string& name) override {
        ++reads;
        return DirectoryFolder::OpenReader(name);
    }
    int reads = 0;
};

TEST_F(ByteStreamTest, LoadReadsOnceOnFirstAsk) {
    vxvtest::WriteFileText(dir / "wall.vxt", "texture");
    auto folder = MakeRef<CountingFolder>(dir.path().string());
    ASSERT_TRUE(folder->Open());
    auto load = folder->BeginLoad("wall.vxt");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->State(), 0);
    auto first = load->GetReader();
    auto second = load->GetReader();
    EXPECT_EQ(folder->reads, 1);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(load->State(), 5);
}

TEST_F(ByteStreamTest, SaveWithoutWritingStoresAnEmptyFile) {
    vxvtest::WriteFileText(dir / "keep.txt", "something");
    auto folder = MakeRef<vxv::DirectoryFolder>(dir.path().string());
    ASSERT_TRUE(folder->Open());
    {
        auto save = folder->BeginSave("keep.txt");
        EXPECT_FALSE(std::filesystem::exists(dir / "keep.txt")); // removed at once
        ASSERT_TRUE(save->GetBuffer());
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "keep.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "keep.txt"), 0u);
}

TEST_F(ByteStreamTest, CopyFolderFileCopiesTheWholeContents) {
    std::filesystem::create_directories(dir / "from");
    std::filesystem::create_directories(dir / "to");
    vxvtest::WriteFileText(dir / "from" / "a.txt", "alpha");
    auto from = MakeRef<vxv::DirectoryFolder>(Path("from"));
    auto to = MakeRef<vxv::DirectoryFolder>(Path("to"));
    ASSERT_TRUE(from->Open() && to->Open());
    {
        // Declared before load and therefore released after it; that release is what writes a.txt.
        auto save = to->BeginSave("a.txt");
        auto load = from->BeginLoad("a.txt");
        ASSERT_TRUE(vxv::CopyFolderFile(*save, *load));
        EXPECT_FALSE(std::filesystem::exists(dir / "to" / "a.txt")); // only at the commit
    }
    EXPECT_EQ(vxvtest::ReadFileText(dir / "to" / "a.txt"), "alpha");
}

} // namespace
