/*
 * Checks how a picture name is turned into a loaded surface. File kinds are registered in a list,
 * and a search tries the kinds from the last registered to the first, replacing the extension
 * asked for with the one of each kind. The first file found decides the result, even when its
 * reader fails. The list is shared by the whole program, so tests clear it before and after use.
 */
#include "view/imaging/picture_loading.hpp"

#include "tests/support/temp_dir.hpp"
#include "tests/view/imaging/picture_fixture.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/directory_folder.hpp"

#include <gtest/gtest.h>

namespace {

using vxvtest::Bytes;

class PictureLoading : public testing::Test {
  protected:
    void SetUp() override {
        // Registering a kind twice lists it twice, so leftovers from another test have to go
        // first.
        vxv::ClearImageFileKinds();
        vxv::RegisterStandardPictureKinds();
    }
    void TearDown() override { vxv::ClearImageFileKinds(); }

    // Stores a fixture under a name of the test's choosing, so the same picture can stand for
    // different names.
    void Copy(const std::string& fixture, const std::string& as) {
        vxvtest::WriteFileBytes(dir_ / as, vxvtest::ReadFileBytes(vxvtest::Fixture(fixture)));
    }
    vxv::RefHandle<vxv::ResourceFolder> Folder() {
        return vxv::MakeRef<vxv::DirectoryFolder>(dir_.path().string());
    }

    vxtest::TempDir dir_;
    vxvtest::ErrorBoxCollector boxes_;
};

Bytes OnePixelTexture() {
    vxvtest::ByteBuilder b;
    // The explicit 8 takes in the zero byte after the seven characters. The last value is the
    // single pixel, which the first test reads back.
    b.Text(std::string("VXTv1.0", 8)).U32(1).U32(1).U32(1).U32(0x1220).Zeros(16).U32(0xff123456);
    return b;
}

TEST_F(PictureLoading, TheLastRegisteredKindIsTriedFirst) {
    Copy("rgba8_real.png", "AutomapBkgnd.png");
    vxvtest::WriteFileBytes(dir_ / "AutomapBkgnd.vxt", OnePixelTexture());
    vxv::ImageSurface s;
    // Both files match the title. The texture kind is registered after PNG, so its single pixel
    // wins although .png was asked for.
    ASSERT_TRUE(vxv::LoadPictureByName("AutomapBkgnd.png", s, Folder()));
    EXPECT_EQ(s.width, 1u);
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0xff123456u);
}

TEST_F(PictureLoading, TheExtensionAskedForDoesNotMatter) {
    Copy("rgb8_average_real.png", "Picture.png");
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::LoadPictureByName("picture.BMP", s, Folder()));
    EXPECT_EQ(s.format, 0x1018u);
    EXPECT_EQ(s.width, 10u);
}

TEST_F(PictureLoading, AFailingReaderEndsTheSearch) {
    Copy("bmp24.bmp", "Broken.bmp");
    // Starts with a valid PNG signature and then breaks off, so the file is found but cannot be
    // read. PNG is tried before BMP, and the intact BMP is not used as a fallback until this file
    // is gone.
    vxvtest::WriteFileText(dir_ / "Broken.png", "\x89PNG\r\n\x1a\n not really");
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::LoadPictureByName("Broken", s, Folder()));
    EXPECT_TRUE(boxes_.texts.empty());
    std::filesystem::remove(dir_ / "Broken.png");
    EXPECT_TRUE(vxv::LoadPictureByName("Broken", s, Folder()));
    EXPECT_EQ(s.format, 0x2018u);
}

TEST_F(PictureLoading, AMissingPictureNamesItsTitle) {
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::LoadPictureByName("sub/Nowhere.png", s, Folder()));
    // Directory and extension are both stripped from the name in the message.
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Cannot find picture Nowhere!"});
}

TEST_F(PictureLoading, WithoutAFolderThePathsOwnDirectoryIsUsed) {
    Copy("bmp8.bmp", "Own.bmp");
    vxv::ImageSurface s;
    // An empty folder handle makes the directory part of the path the place to search. The file
    // there is a .bmp although .png is asked for.
    ASSERT_TRUE(vxv::LoadPictureByName((dir_ / "Own.png").string(), s, {}));
    EXPECT_EQ(s.format, 0x808u);
}

TEST_F(PictureLoading, FolderChainsAreSearchedToo) {
    Copy("grey8_real.png", "Grey.png");
    auto chain = vxv::MakeRef<vxv::FolderChain>();
    chain->Append(Folder());
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::LoadPictureByName("grey", s, chain));
    EXPECT_EQ(s.format, 0x108u);
}

// Gives registration a reader that is not null; the test never loads anything through it.
bool AnyPicture(const vxv::RefHandle<vxv::ByteSource>&, vxv::ImageSurface&) {
    return true;
}
bool AnyHeader(const vxv::RefHandle<vxv::ByteSource>&, vxv::PictureInfo&) {
    return true;
}

TEST(PictureKinds, RegistrationRefusesWhatIsNotABareExtension) {
    vxv::ClearImageFileKinds();
    const vxv::ImageFileKind good{".X", &AnyPicture, &AnyHeader};
    // Covers a missing dot, both wildcards, a drive, a directory, a file name before the dot and
    // an empty text.
    for (const char* bad : {"PNG", ".P?G", ".*", "C:.PNG", "dir/.PNG", "name.PNG", ""}) {
        vxv::ImageFileKind k = good;
        k.extension = bad;
        EXPECT_FALSE(vxv::RegisterImageFileKind(k)) << bad;
    }
    vxv::ImageFileKind noReader = good;
    noReader.readHeader = nullptr;
    EXPECT_FALSE(vxv::RegisterImageFileKind(noReader));
    EXPECT_TRUE(vxv::RegisterImageFileKind(good));
    EXPECT_TRUE(vxv::RegisterImageFileKind(good)); // twice is listed twice
    EXPECT_EQ(vxv::ImageFileKinds().size(), 2u);
    vxv::ClearImageFileKinds();
}

TEST(PictureKinds, PreInitRegistersBmpPngTextureOnce) {
    vxv::ResetLibraryState();
    ASSERT_EQ(VXVPreInit(), 1);
    // Stops here on a wrong count, since the lines below index up to 2.
    ASSERT_EQ(vxv::ImageFileKinds().size(), 3u);
    EXPECT_EQ(vxv::ImageFileKinds()[0].extension, ".BMP");
    EXPECT_EQ(vxv::ImageFileKinds()[1].extension, ".PNG");
    EXPECT_EQ(vxv::ImageFileKinds()[2].extension, ".VXT");
    // The repeated call is refused and must not list the three kinds again; the reset then empties
    // the list.
    EXPECT_EQ(VXVPreInit(), 0);
    EXPECT_EQ(vxv::ImageFileKinds().size(), 3u);
    vxv::ResetLibraryState();
    EXPECT_TRUE(vxv::ImageFileKinds().empty());
}

} // namespace
