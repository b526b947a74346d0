// A folder of the disk as a resource folder: bare names only, found without regard to case.
#include "view/resources/directory_folder.hpp"
#include "view/resources/file_requests.hpp"

#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using vxv::MakeRef;
using vxv::RefHandle;
using vxvtest::Contents;
using vxvtest::SinkOf;

// Prepares a folder with mixed-case names, an empty file and a subdirectory, then opens it. The
// tests ask for the names in another case, so on a case-sensitive disk a plain path lookup would
// miss them.
class DirectoryFolderTest : public vxvtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        std::filesystem::create_directories(dir / "Textures" / "Sub");
        vxvtest::WriteFileText(dir / "Textures" / "Wall.VXT", "wall");
        vxvtest::WriteFileText(dir / "Textures" / "sky.png", "sky");
        vxvtest::WriteFileText(dir / "Textures" / "empty.bmp", "");
        folder = MakeRef<vxv::DirectoryFolder>(Path("Textures"));
        ASSERT_TRUE(folder->Open());
    }
    RefHandle<vxv::DirectoryFolder> folder;
};

TEST_F(DirectoryFolderTest, ListsFilesOnlyWithBareNames) {
    std::vector<std::string> names = {"kept"};
    ASSERT_TRUE(folder->ListFiles("*", names));
    // ListFiles appends, so "kept" stays in front. The order ignores case: by byte value, 'W'
    // (0x57) would sort before 'e' (0x65) and put Wall.VXT ahead of the others.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "empty.bmp", "sky.png", "Wall.VXT"}));
    names.clear();
    ASSERT_TRUE(folder->ListFiles("*.vxt", names));
    EXPECT_EQ(names, std::vector<std::string>{"Wall.VXT"});
    std::vector<std::string> untouched = {"x"};
    // A pattern with a folder part fails outright and leaves the caller's list as it was, with
    // either separator.
    EXPECT_FALSE(folder->ListFiles("Sub/*", untouched));
    EXPECT_FALSE(folder->ListFiles("..\\*", untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"x"});
}

TEST_F(DirectoryFolderTest, FindsNamesWithoutRegardToCase) {
    EXPECT_TRUE(folder->HasFile("wall.vxt"));
    EXPECT_EQ(Contents(*folder, "WALL.vxt"), "wall");
    EXPECT_EQ(folder->GetFileSize("SKY.PNG"), 3u);
    EXPECT_TRUE(folder->OpenStreamReader("Sky.Png"));
}

TEST_F(DirectoryFolderTest, RefusesNamesThatAreNotBareFileNames) {
    vxvtest::WriteFileText(dir / "outside.txt", "secret");
    // Sub/../Wall.VXT leads back to a file that does exist in the folder, yet it is refused too:
    // the form of the name decides, not the place it ends up.
    for (const std::string name : {"../outside.txt", "..\\outside.txt", "Sub/../Wall.VXT", "", "..", "."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folder->HasFile(name));
        EXPECT_FALSE(folder->OpenReader(name));
        EXPECT_EQ(folder->GetFileSize(name), 0u);
        EXPECT_FALSE(folder->StoreFile(name, SinkOf("x")));
        EXPECT_FALSE(folder->RemoveFile(name));
        EXPECT_FALSE(folder->BeginLoad(name));
        EXPECT_FALSE(folder->BeginSave(name));
    }
    // The file above the folder really exists, so an overwrite or delete that got through would
    // show here.
    EXPECT_EQ(vxvtest::ReadFileText(dir / "outside.txt"), "secret");
}

TEST_F(DirectoryFolderTest, SubdirectoryIsNotAFileAndEmptyFileGivesNoReader) {
    EXPECT_FALSE(folder->HasFile("Sub"));
    // Opening a pipe for reading waits for a writer, and this one has none, so a folder that took
    // it for a file would hang the test.
    ASSERT_EQ(::mkfifo((dir / "Textures" / "pipe.png").c_str(), 0600), 0);
    EXPECT_FALSE(folder->HasFile("pipe.png")); // a pipe would block the reader
    EXPECT_FALSE(folder->OpenStreamReader("pipe.png"));
    EXPECT_TRUE(folder->HasFile("empty.bmp"));
    // An empty file is present but has no reader, so a true HasFile does not promise that
    // OpenReader succeeds.
    EXPECT_FALSE(folder->OpenReader("empty.bmp"));
    EXPECT_FALSE(folder->OpenStreamReader("empty.bmp"));
}

TEST_F(DirectoryFolderTest, RenameOntoATakenNameChangesNothing) {
    // The taken name is spelled Wall.VXT on disk. A rename that compared exact spellings would
    // miss it and leave two files differing only in case.
    EXPECT_FALSE(folder->RenameFile("sky.png", "wall.vxt"));
    EXPECT_EQ(Contents(*folder, "sky.png"), "sky");
    EXPECT_TRUE(folder->RenameFile("SKY.PNG", "clouds.png"));
    EXPECT_EQ(Contents(*folder, "clouds.png"), "sky");
    EXPECT_FALSE(folder->HasFile("sky.png"));
}

TEST_F(DirectoryFolderTest, StoreOverwritesTheExistingFileWhateverItsCase) {
    ASSERT_TRUE(folder->StoreFile("wall.vxt", SinkOf("new wall")));
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Textures" / "Wall.VXT"), "new wall");
    EXPECT_FALSE(std::filesystem::exists(dir / "Textures" / "wall.vxt"));
}

TEST_F(DirectoryFolderTest, OpenCreatesTheLastLevelOnly) {
    EXPECT_TRUE(MakeRef<vxv::DirectoryFolder>(Path("New"))->Open());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "New"));
    // Neither a nor a/b exists, so creating c alone cannot succeed.
    EXPECT_FALSE(MakeRef<vxv::DirectoryFolder>(Path("a/b/c"))->Open());
}

} // namespace
