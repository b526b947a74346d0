// Folder chains, what a path opens as a resource folder, and the exports that mount folders.
#include "view/engine/vxv_exports.hpp"
#include "view/resources/file_requests.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_archive.hpp"

#include "tests/support/param_name.hpp"
#include "tests/view/resources/resource_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::FolderChain;
using vxv::MakeRef;
using vxv::RefHandle;
using vxv::ResourceFolder;
using vxvtest::Contents;
using vxvtest::SinkOf;

// Two directories share "both.txt" and each has one file of its own, so every check can tell which
// member answered.
class FolderChainTest : public vxvtest::ResourceTest {
  protected:
    void SetUp() override {
        // The base version must run first: it resets the library state before any folder is
        // opened.
        ResourceTest::SetUp();
        std::filesystem::create_directories(dir / "General");
        std::filesystem::create_directories(dir / "Specific");
        vxvtest::WriteFileText(dir / "General" / "both.txt", "general");
        vxvtest::WriteFileText(dir / "Specific" / "both.txt", "specific");
        vxvtest::WriteFileText(dir / "General" / "onlyA.txt", "A");
        vxvtest::WriteFileText(dir / "Specific" / "onlyB.txt", "B");
        chain = MakeRef<FolderChain>();
        // The order of these calls is the order of the chain: General is the first member, asked
        // first on reading, and Specific the last, which takes the writes.
        chain->Append(vxv::OpenResourceFolder(Path("General")));
        chain->Append(vxv::OpenResourceFolder(Path("Specific")));
        ASSERT_EQ(chain->Members().size(), 2u);
    }
    RefHandle<FolderChain> chain;
};

TEST_F(FolderChainTest, ReadsFromTheFirstMemberThatHasTheFile) {
    EXPECT_EQ(Contents(*chain, "both.txt"), "general");
    EXPECT_EQ(Contents(*chain, "onlyB.txt"), "B");
    // "general" has 7 characters and "specific" 8, so the size also shows which copy was measured.
    EXPECT_EQ(chain->GetFileSize("both.txt"), 7u);
    auto load = chain->BeginLoad("BOTH.TXT");
    ASSERT_TRUE(load);
    // The load names the member that holds the file, not the chain it was asked through.
    EXPECT_EQ(load->Folder().Path(), chain->Members()[0]->Path());
    EXPECT_FALSE(chain->BeginLoad("missing.txt"));
    EXPECT_EQ(chain->GetKind(), vxv::kFolderChain);
}

TEST_F(FolderChainTest, WritesToTheLastMember) {
    // Reads prefer the first member, so after this store the chain would still give "general" for
    // both.txt; the new text lies behind it in Specific.
    ASSERT_TRUE(chain->StoreFile("both.txt", SinkOf("stored")));
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Specific" / "both.txt"), "stored");
    EXPECT_EQ(vxvtest::ReadFileText(dir / "General" / "both.txt"), "general");
    {
        auto save = chain->BeginSave("onlyB.txt");
        // Straight to the member: the old file stays until the commit.
        EXPECT_TRUE(std::filesystem::exists(dir / "Specific" / "onlyB.txt"));
        // The commit happens when the save handle goes at the end of the scope, so the file is
        // checked only after it.
        save->GetBuffer()->WriteAt(0, "b2", 2);
    }
    EXPECT_EQ(vxvtest::ReadFileText(dir / "Specific" / "onlyB.txt"), "b2");
}

TEST_F(FolderChainTest, RemoveAndRenameStopAtTheFirstMemberThatSucceeds) {
    EXPECT_TRUE(chain->RemoveFile("onlyA.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "General" / "onlyA.txt"));
    // Only General's copy goes, which uncovers the one in Specific. A caller who wants the name
    // gone from the chain has to repeat the call until it returns false.
    EXPECT_TRUE(chain->RemoveFile("both.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "General" / "both.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Specific" / "both.txt"));
    // General has no such file, so its attempt fails and the chain goes on to Specific.
    EXPECT_TRUE(chain->RenameFile("onlyB.txt", "renamed.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Specific" / "renamed.txt"));
    EXPECT_FALSE(chain->RemoveFile("missing.txt"));
}

TEST_F(FolderChainTest, ListsMembersInMountOrderWithRepeats) {
    std::vector<std::string> names;
    ASSERT_TRUE(chain->ListFiles("*", names));
    // Each member's names are added behind those of the one before, without merging, so both.txt
    // appears twice.
    EXPECT_EQ(names, (std::vector<std::string>{"both.txt", "onlyA.txt", "both.txt", "onlyB.txt"}));
    std::vector<std::string> none;
    // A pattern that matches nothing in any member makes the call return false.
    EXPECT_FALSE(chain->ListFiles("*.png", none));
}

TEST_F(FolderChainTest, EmptyChainReadsAndWritesNothing) {
    // With no members there is no last one to write to, so the writing calls return false or an
    // empty handle.
    chain->Clear();
    EXPECT_FALSE(chain->HasFile("both.txt"));
    EXPECT_FALSE(chain->BeginSave("x.txt"));
    EXPECT_FALSE(chain->StoreFile("x.txt", SinkOf("x")));
    EXPECT_FALSE(chain->NewWriteBuffer("x.txt"));
}

// What a path names, probed in order.
struct ProbeCase {
    std::string name;
    // A trailing '/' makes a directory, anything else an empty store; the text must not be empty,
    // as its last character is looked at.
    std::vector<std::string> files; // made beside the asked path
    std::string asked;
    int kind; // -1: nothing mounted
    // The path the mounted folder must report, relative to the temporary folder; not looked at
    // when kind is -1.
    std::string storedName;
};

// Opening a path with no file succeeds, and Flush then writes the store although nothing was put
// in it. The extension picks the type: ".VXR" gives an archive, anything else a packed image file.
void MakeEmptyStore(const std::string& path) {
    RefHandle<vxv::PackedStore> store;
    if (vxv::PathExtensionIs(path, ".VXR"))
        store = MakeRef<vxv::ResourceArchive>(path);
    else
        store = MakeRef<vxv::PackedImageFile>(path);
    ASSERT_TRUE(store->Open());
    ASSERT_TRUE(store->Flush());
}

class OpenResourceFolderTest : public vxvtest::ResourceTest, public testing::WithParamInterface<ProbeCase> {};

TEST_P(OpenResourceFolderTest, ProbesDirectoryThenExtensions) {
    const ProbeCase& c = GetParam();
    for (const auto& f : c.files) {
        if (f.back() == '/')
            std::filesystem::create_directories(dir / f);
        else
            MakeEmptyStore(Path(f));
    }
    auto folder = vxv::OpenResourceFolder(Path(c.asked));
    // Checked before the cases part, so a path that names nothing must also stay without a
    // message.
    EXPECT_TRUE(boxes.texts.empty());
    if (c.kind < 0) {
        EXPECT_FALSE(folder);
        return;
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetKind(), c.kind);
    EXPECT_EQ(folder->Path(), Path(c.storedName));
}

// An extension decides before the disk is looked at: "v1.2" counts as a packed file though a
// directory of that name exists, and "New.VXR" opens without a file. For a bare name, ".VXI" wins
// over ".VXR".
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenResourceFolderTest,
    testing::ValuesIn(std::vector<ProbeCase>{
        {"DirectoryWithTrailingSeparator", {"Tex/"}, "Tex/", vxv::kDirectoryFolder, "Tex"},
        {"ArchiveBesideTheName", {"Tex.VXR"}, "Tex", vxv::kResourceArchiveFolder, "Tex.VXR"},
        {"PackedFileBeforeArchive", {"Tex.VXR", "Tex.VXI"}, "Tex", vxv::kPackedImageFolder, "Tex.VXI"},
        {"DottedDirectoryIsAPackedFile", {"v1.2/"}, "v1.2", vxv::kPackedImageFolder, "v1.2"},
        {"MissingArchivePathOpensEmpty", {}, "New.VXR", vxv::kResourceArchiveFolder, "New.VXR"},
        {"NothingOfThatName", {}, "Nothing", -1, ""},
        {"MissingResourceLibrary", {}, "Lib.RES", -1, ""},
    }),
    vxtest::ParamName());

class FolderExportTest : public vxvtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ASSERT_EQ(VXVPreInit(), 1);
        std::filesystem::create_directories(dir / "Textures");
    }
    // Returns the chain's own list by reference, so each call shows the mounts as they are at that
    // moment.
    const std::vector<RefHandle<ResourceFolder>>& Textures() {
        return vxv::Resources().textureFolders->Members();
    }
};

TEST_F(FolderExportTest, SameTextMountsOnceButATrailingSeparatorMountsAgain) {
    const std::string plain = Path("Textures");
    EXPECT_EQ(VXVSetTextureDir((plain + "/").c_str()), 1);
    ASSERT_EQ(Textures().size(), 1u);
    EXPECT_EQ(Textures()[0]->Path(), plain);
    // The given text is compared with the paths of the mounted folders, which are kept without the
    // separator. "Textures/" therefore matches nothing and is mounted a second time, while the
    // plain text below is found and adds nothing.
    EXPECT_EQ(VXVSetTextureDir((plain + "/").c_str()), 1);
    EXPECT_EQ(Textures().size(), 2u);
    EXPECT_EQ(VXVSetTextureDir(plain.c_str()), 1);
    EXPECT_EQ(Textures().size(), 2u);
}

TEST_F(FolderExportTest, EmptyPathClearsAndMissingPathFails) {
    EXPECT_EQ(VXVSetTextureDir(""), 1);
    // A null path is taken like an empty one and succeeds, even with nothing mounted.
    EXPECT_EQ(VXVSetTextureDir(nullptr), 1);
    EXPECT_EQ(VXVSetTextureDir(Path("Textures").c_str()), 1);
    EXPECT_EQ(VXVSetTextureDir(Path("Nothing").c_str()), 0);
    // The failed mount leaves the earlier one in place.
    EXPECT_EQ(Textures().size(), 1u);
    EXPECT_EQ(VXVSetTextureDir(""), 1);
    EXPECT_TRUE(Textures().empty());
    EXPECT_TRUE(boxes.texts.empty()); // the exports show no message
}

TEST_F(FolderExportTest, ClearingTheChainWritesAMissingArchive) {
    EXPECT_EQ(VXVSetObjectDir(Path("Objects.VXR").c_str()), 1);
    // Mounting alone creates no file; clearing the chain lets go of the archive, and that writes
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir / "Objects.VXR"));
    EXPECT_EQ(VXVSetObjectDir(""), 1);
    ASSERT_TRUE(std::filesystem::exists(dir / "Objects.VXR"));
    // An archive without entries is the magic (8), the end of the data (4) and the two directory
    // counts (4 + 4), 20 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(dir / "Objects.VXR"), 20u);
}

TEST_F(FolderExportTest, RelativePathsAreTakenFromTheBaseFolder) {
    ASSERT_TRUE(vxv::SetBaseFolder(dir.path().string()));
    EXPECT_EQ(vxv::Resources().baseFolder, dir.folder());
    EXPECT_EQ(VXVSetBitmapDir("Textures"), 1);
    ASSERT_EQ(vxv::Resources().bitmapFolders->Members().size(), 1u);
    EXPECT_EQ(vxv::Resources().bitmapFolders->Members()[0]->Path(), Path("Textures"));
    // A folder that does not exist is refused, and the base set before stays in force.
    EXPECT_FALSE(vxv::SetBaseFolder(Path("missing")));
    EXPECT_EQ(vxv::Resources().baseFolder, dir.folder());
}

} // namespace
