/*
 * Exercises a folder opened on a resource library module. Before each test the fixture writes the
 * valid sample module as Pictures.RES; the tests open it through OpenResourceFolder, list and read
 * its three resources, and check that changes are refused. The last test damages copies of the
 * same bytes and expects no folder at all.
 */
#include "view/resources/file_requests.hpp"
#include "view/resources/resource_library_folder.hpp"

#include "tests/view/resources/packed_fixture.hpp"
#include "tests/view/resources/resource_fixture.hpp"
#include "tests/view/resources/resource_module_sample.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::MakeRef;
using vxv::ResourceDllFolder;
using vxvtest::ByteBuilder;
using vxvtest::Bytes;
using vxvtest::Contents;

using vxvtest::ModuleFile;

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
    // The names come in tree order, named entries before the numbered one. None of them matches
    // *.png, so a filtered list would be empty.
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
        // BeginSave hands out an object even here; the failure arrives as an error box. The block
        // destroys the object before the texts are compared.
        auto save = folder->BeginSave("new.txt");
        ASSERT_TRUE(save);
        save->GetBuffer();
    }
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Error saving file new.txt in folder " + Path("Pictures.RES")});
}

TEST_F(ResourceLibraryTest, DamagedOrForeignFilesDoNotOpen) {
    Bytes cut = ModuleFile();
    // Of the 224 bytes of the tree 100 stay, which ends the file inside the language directory at
    // offset 88.
    cut.resize(0x200 + 100); // the tree runs past the end
    vxvtest::WriteFileBytes(dir / "Cut.RES", cut);
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Cut.RES")));
    Bytes loop = ModuleFile();
    // Offset 20 follows the 16-byte directory header and the 4-byte id of the first entry. The
    // high bit stays set, so the entry still claims a subdirectory.
    vxvtest::PutU32At(loop, 0x200 + 20, 0x80000000u | 0x7FFFFFF0u); // RCDATA directory far outside
    vxvtest::WriteFileBytes(dir / "Far.RES", loop);
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Far.RES")));
    vxvtest::WriteFileText(dir / "Text.RES", "just some text, not a module");
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Text.RES")));
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Missing.RES")));
    EXPECT_TRUE(boxes.texts.empty()); // no messages
}

} // namespace
