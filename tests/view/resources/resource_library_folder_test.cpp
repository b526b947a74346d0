#include "view/resources/file_requests.hpp"
#include "view/resources/resource_library_folder.hpp"

#include "tests/view/resources/packed_fixture.hpp"
#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::MakeRef;
using vxv::ResourceDllFolder;
using vxvtest::ByteBuilder;
using vxvtest::Bytes;
using vxvtest::Contents;

constexpr std::uint32_t kRsrcRva = 0x1000;
constexpr std::uint32_t kRsrcFileOffset = 0x200;

// A resource tree with RCDATA "EMPTY" (0 bytes), "HELLO.TXT" ("hi") and #12 ("twelve").
Bytes ResourceSection() {
    ByteBuilder b;
    const auto directory = [&](std::uint16_t named, std::uint16_t numbered) {
        b.U32(0).U32(0).U16(0).U16(0).U16(named).U16(numbered);
    };
    directory(0, 1);                 // 0: types
    b.U32(10).U32(0x80000000u | 24); // RCDATA
    directory(2, 1);                 // 24: names
    b.U32(0x80000000u | 184).U32(0x80000000u | 64);
    b.U32(0x80000000u | 196).U32(0x80000000u | 88);
    b.U32(12).U32(0x80000000u | 112);
    for (std::uint32_t data : {136u, 152u, 168u}) { // 64, 88, 112: languages
        directory(0, 1);
        b.U32(0x409).U32(data);
    }
    b.U32(kRsrcRva + 216).U32(0).U32(0).U32(0); // 136: EMPTY
    b.U32(kRsrcRva + 216).U32(2).U32(0).U32(0); // 152: HELLO.TXT
    b.U32(kRsrcRva + 218).U32(6).U32(0).U32(0); // 168: #12
    const auto name = [&](const std::string& s) {
        b.U16(static_cast<std::uint16_t>(s.size()));
        for (char c : s)
            b.U16(static_cast<std::uint16_t>(c));
    };
    name("EMPTY");     // 184
    name("HELLO.TXT"); // 196
    b.Text("hi");      // 216
    b.Text("twelve");  // 218
    return b;
}

Bytes ModuleFile() {
    const Bytes rsrc = ResourceSection();
    ByteBuilder b;
    b.Text("MZ").Zeros(0x3A).U32(64);                              // DOS header
    b.Text(std::string("PE\0\0", 4));                              // 64
    b.U16(0x14C).U16(1).U32(0).U32(0).U32(0).U16(224).U16(0x2102); // COFF
    b.U16(0x10B).Zeros(90).U32(16); // optional header up to the directory count
    for (int i = 0; i < 16; ++i)
        i == 2 ? b.U32(kRsrcRva).U32(static_cast<std::uint32_t>(rsrc.size())) : b.U32(0).U32(0);
    b.Text(std::string(".rsrc\0\0\0", 8)).U32(static_cast<std::uint32_t>(rsrc.size())).U32(kRsrcRva);
    b.U32(static_cast<std::uint32_t>(rsrc.size())).U32(kRsrcFileOffset).Zeros(16);
    b.Zeros(kRsrcFileOffset - b.Size());
    b.Raw(rsrc);
    return b;
}

class ResourceLibraryTest : public vxvtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        vxvtest::WriteFileBytes(dir / "Pictures.RES", ModuleFile());
    }
};

TEST_F(ResourceLibraryTest, ListsEveryResourceWhateverThePattern) {
    auto folder = vxv::OpenResourceFolder(Path("Pictures.RES"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetKind(), vxv::kResourceLibraryFolder);
    std::vector<std::string> names;
    ASSERT_TRUE(folder->ListFiles("*.png", names));
    EXPECT_EQ(names, (std::vector<std::string>{"EMPTY", "HELLO.TXT", "#12"}));
    std::vector<std::string> none;
    EXPECT_FALSE(folder->ListFiles("sub/*", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceLibraryTest, FindsNamesWithoutRegardToCaseAndNumbersByHash) {
    auto folder = vxv::OpenResourceFolder(Path("Pictures"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(Contents(*folder, "hello.txt"), "hi");
    EXPECT_EQ(folder->GetFileSize("Hello.Txt"), 2u);
    EXPECT_EQ(Contents(*folder, "#12"), "twelve");
    EXPECT_TRUE(folder->HasFile("#012"));
    EXPECT_FALSE(folder->HasFile("#13"));
    EXPECT_TRUE(folder->HasFile("EMPTY"));
    EXPECT_FALSE(folder->OpenReader("empty")); // a resource of 0 bytes gives no reader
}

TEST_F(ResourceLibraryTest, IsReadOnly) {
    auto folder = vxv::OpenResourceFolder(Path("Pictures.RES"));
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->RemoveFile("HELLO.TXT"));
    EXPECT_TRUE(folder->HasFile("HELLO.TXT"));
    EXPECT_FALSE(folder->RenameFile("HELLO.TXT", "x"));
    EXPECT_FALSE(folder->StoreFile("x", vxvtest::SinkOf("x")));
    {
        auto save = folder->BeginSave("new.txt");
        ASSERT_TRUE(save);
        save->GetBuffer();
    }
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Error saving file new.txt in folder " + Path("Pictures.RES")});
}

TEST_F(ResourceLibraryTest, DamagedOrForeignFilesDoNotOpen) {
    Bytes cut = ModuleFile();
    cut.resize(0x200 + 100); // the tree runs past the end
    vxvtest::WriteFileBytes(dir / "Cut.RES", cut);
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Cut.RES")));
    Bytes loop = ModuleFile();
    vxvtest::PutU32At(loop, 0x200 + 20, 0x80000000u | 0x7FFFFFF0u); // RCDATA directory far outside
    vxvtest::WriteFileBytes(dir / "Far.RES", loop);
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Far.RES")));
    vxvtest::WriteFileText(dir / "Text.RES", "just some text, not a module");
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Text.RES")));
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Missing.RES")));
    EXPECT_TRUE(boxes.texts.empty()); // no messages
}

} // namespace
