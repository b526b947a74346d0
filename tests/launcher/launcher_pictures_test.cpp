// The CD start window's pictures as the content tool draws them: one file for every name the
// window asks for, each of its place's size, and the same bytes every time, pinned here.
#include "launcher/launcher_layout.hpp"
#include "platform/forms/picture.hpp"
#include "tests/support/byte_hash.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/content/interface_pictures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

using namespace vx::launcher;

using vxtest::Fnv1a;

std::map<std::string, std::vector<std::uint8_t>> Drawn() {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& file : vx::content::LauncherPictures())
        files[file.name] = std::move(file.bytes);
    return files;
}

TEST(LauncherPictures, EveryPictureTheWindowAsksForHasTheSizeOfItsPlace) {
    vxtest::TempDir dir;
    vx::content::WriteLauncherPictures(dir.path());
    std::map<std::string, std::pair<int, int>> wanted{{kBackgroundPicture, {640, 480}},
                                                      {kIconPicture, {kIconSide, kIconSide}},
                                                      {kWebPointerPicture, {kPointerSide, kPointerSide}}};
    for (const CommandLayout& command : kCommands) {
        const std::pair<int, int> size{Pixels(command.place.width), Pixels(command.place.height)};
        wanted[std::string(command.picture) + ".png"] = size;
        wanted[std::string(command.picture) + kLitSuffix + ".png"] = size;
    }
    EXPECT_EQ(Drawn().size(), wanted.size());
    for (const auto& [name, size] : wanted) {
        SCOPED_TRACE(name);
        const forms::Picture picture = forms::Picture::Load((dir.path() / name).string());
        EXPECT_EQ(picture.Width(), size.first);
        EXPECT_EQ(picture.Height(), size.second);
    }
    // The icon and the pointer are see-through around their shapes; the pointer's tip is its
    // top-left pixel, where a loaded pointer has its hot spot.
    const forms::Picture pointer = forms::Picture::Load((dir.path() / kWebPointerPicture).string());
    EXPECT_EQ(pointer.Alpha(0, 0), 255);
    EXPECT_EQ(pointer.Alpha(kPointerSide - 1, 0), 0);
    EXPECT_EQ(pointer.HotX(), 0);
    const forms::Picture icon = forms::Picture::Load((dir.path() / kIconPicture).string());
    EXPECT_EQ(icon.Alpha(0, 0), 0);
    EXPECT_EQ(icon.Alpha(kIconSide / 2, kIconSide / 2), 255);
}

TEST(LauncherPictures, ACommandsPictureIsTheBackdropWhereItLies) {
    vxtest::TempDir dir;
    vx::content::WriteLauncherPictures(dir.path());
    const forms::Picture backdrop = forms::Picture::Load((dir.path() / kBackgroundPicture).string());
    const CommandLayout& exit = kCommands[kExit];
    const forms::Picture normal =
        forms::Picture::Load((dir.path() / (std::string(exit.picture) + ".png")).string());
    const forms::Picture lit =
        forms::Picture::Load((dir.path() / (std::string(exit.picture) + kLitSuffix + ".png")).string());
    // The corner holds no letter: the same stone as the backdrop there, and lit it is framed.
    EXPECT_EQ(normal.Pixel(1, 1), backdrop.Pixel(Pixels(exit.place.left) + 1, Pixels(exit.place.top) + 1));
    EXPECT_NE(lit.Pixel(0, 0), normal.Pixel(0, 0));
}

TEST(LauncherPictures, TheSameSourcesGiveTheSameBytes) {
    // Pinned: a change to the drawing, the layout or the lettering shows here.
    const std::map<std::string, std::uint64_t> golden = {
        {"Background.png", 0x201cd3fa6aae9a09ull}, {"DirectX.png", 0x9d1d45e74b80999full},
        {"DirectXLit.png", 0x53740e0efd0d11ffull}, {"Exit.png", 0xc896a719777d697cull},
        {"ExitLit.png", 0x37c842176e07e3d7ull},    {"Help.png", 0x1bc6dcb266227d94ull},
        {"HelpLit.png", 0x7444d9826fc5d3b8ull},    {"Icon.png", 0xcfa6296d08e44166ull},
        {"Install.png", 0x5cb4c166c7d23dcbull},    {"InstallLit.png", 0xa6f22f41ae5f05e3ull},
        {"OpenGL.png", 0x2b483cf2527de3feull},     {"OpenGLLit.png", 0x4505e5709c447891ull},
        {"Play.png", 0x2465faf43312aa79ull},       {"PlayLit.png", 0xaee0c9f3e139d04eull},
        {"WebPointer.png", 0x85139c2e85b665e1ull},
    };
    const auto first = Drawn();
    EXPECT_EQ(first, Drawn());
    std::string got;
    for (const auto& [name, bytes] : first) {
        char line[96];
        std::snprintf(line, sizeof line, "        {\"%s\", 0x%016llxull},\n", name.c_str(),
                      static_cast<unsigned long long>(Fnv1a(bytes)));
        got += line;
    }
    std::map<std::string, std::uint64_t> hashes;
    for (const auto& [name, bytes] : first)
        hashes[name] = Fnv1a(bytes);
    EXPECT_EQ(hashes, golden) << "the pictures now hash as:\n" << got;
}

} // namespace
