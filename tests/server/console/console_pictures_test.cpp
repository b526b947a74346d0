// The management window's pictures as the content tool draws them: one for every toolbar
// button and the window's icon, each of its size with see-through corners, the same bytes
// every time (pinned here), loaded into the toolbar's image list; without them the buttons
// keep their captions alone.
#include "server/console/console_pictures.hpp"
#include "server/console/frm_management.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/byte_hash.hpp"
#include "tools/content/interface_pictures.hpp"

#include <cstdint>
#include <map>

namespace console_pictures_test {

using namespace vx::server;

using vxtest::Fnv1a;

class ConsolePictures : public vxtest::ServerShellTest {
  protected:
    std::string Folder() const { return (dir / "Console").string() + "/"; }
};

TEST_F(ConsolePictures, EveryButtonAndTheIconHasItsPicture) {
    vx::content::WriteConsolePictures(dir / "Console");
    std::vector<std::string> names;
    for (const ToolbarPicture& button : kManagementButtons)
        names.push_back(button.file);
    names.push_back(kManagementIcon);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const forms::Picture picture = forms::Picture::Load(Folder() + name);
        EXPECT_EQ(picture.Width(), kToolbarPictureSide);
        EXPECT_EQ(picture.Height(), kToolbarPictureSide);
        EXPECT_EQ(picture.Alpha(0, 0), 0);
        EXPECT_EQ(picture.Alpha(kToolbarPictureSide / 2, kToolbarPictureSide / 2), 255);
    }
    FrmManagement hub(Folder());
    EXPECT_EQ(hub.imlMain.Count(), 8);
    EXPECT_FALSE(hub.Icon().IsNothing());
    EXPECT_EQ(hub.tbrMain.ButtonCount(), 15);
    EXPECT_EQ(hub.tbrMain.Button(15).Caption(), "Restore Server Data");
}

TEST_F(ConsolePictures, WithoutThemTheButtonsKeepTheirCaptions) {
    FrmManagement hub(Folder());
    EXPECT_EQ(hub.imlMain.Count(), 0);
    EXPECT_TRUE(hub.Icon().IsNothing());
    EXPECT_EQ(hub.tbrMain.ButtonCount(), 15);
    EXPECT_EQ(hub.tbrMain.Button(1).Caption(), "Anti-Cheat Settings");
}

TEST_F(ConsolePictures, TheSameSourcesGiveTheSameBytes) {
    // Pinned: a change to the drawing or the lettering shows here.
    const std::map<std::string, std::uint64_t> golden = {
        {"AntiCheat.png", 0x503c627555ee3b70ull},  {"Backup.png", 0x977c8e0a243d2fa0ull},
        {"Billboard.png", 0x56f0346ef6a0a155ull},  {"DataManager.png", 0xaf921d942be08141ull},
        {"Management.png", 0xe6b72647a570ea0full}, {"Messages.png", 0x1e6781cf1af4a38dull},
        {"Restore.png", 0x0b5eb1e0a5ce3c60ull},    {"Transfers.png", 0x2a6a3785d697b380ull},
        {"Users.png", 0x5bae4c717d51134bull},
    };
    for (int round = 0; round < 2; ++round) {
        std::map<std::string, std::uint64_t> hashes;
        for (const auto& file : vx::content::ConsolePictures())
            hashes[file.name] = Fnv1a(file.bytes);
        EXPECT_EQ(hashes, golden) << "round " << round;
    }
}

} // namespace console_pictures_test
