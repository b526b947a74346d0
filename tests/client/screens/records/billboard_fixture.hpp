// The billboard over the main window, with the picture packs it draws from (every interface
// picture a solid square of its own number, the frame's top-left pixel black, the city
// picture a colour of its number), the connection and internet play under the test's control,
// every message to the server recorded and the game's boxes answered from a script.
#pragma once

#include "client/data/system_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/settings.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/records/frm_billboard.hpp"
#include "platform/forms/forms.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/service_fakes.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// Two separate switches, both off at first, so a test can be connected without being in an
// internet party. They are read at each call, so changing one takes effect at once.
class BillboardUsers : public vx::UsersLink {
  public:
    bool connected = false;
    bool internetParty = false;
    bool MultiplayerMode() override { return connected; }
    bool MultiplayerGame() override { return internetParty; }
};

// The boxes of the recording fake; `onQuestion` runs while a box is open (the game's timers
// and server messages go on meanwhile).
class BillboardBoxes : public RecordingMessageBoxes {
  public:
    std::function<void()> onQuestion;
    int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) override {
        // Runs before the base class records the box, so code in onQuestion does not find the open
        // box in the list yet.
        if (onQuestion) onQuestion();
        return RecordingMessageBoxes::qvMessageBox(prompt, buttons, title);
    }
};

// Builds a bounty from whole gold pieces. Fields not named here, such as the ID and the poster,
// keep their defaults and must be set by the test that needs them.
inline vx::BountyRecord Bounty(std::int16_t wantedKind, std::int16_t wantedId, std::int16_t offeredKind,
                               std::int16_t offeredId, std::int64_t gold, std::string text = "A task",
                               std::int16_t level = 0) {
    vx::BountyRecord b;
    b.WantedKind = wantedKind;
    b.WantedId = wantedId;
    b.OfferedKind = offeredKind;
    b.OfferedId = offeredId;
    // Gold is stored in ten-thousandths, so 5 becomes 50000; the parameter is 64 bits wide so that
    // large sums survive the product.
    b.Gold = gold * 10000;
    b.Level = level;
    b.Text = std::move(text);
    return b;
}

// The play commands that take no key, each key recorded as "code shift".
class BoardKeySeams : public RecordingSeams {
  public:
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.push_back(std::to_string(keyCode) + " " + std::to_string(shift));
        // False means the key was not used as a play command, so the caller may go on to its own
        // handling of it.
        return false;
    }
    std::vector<std::string> keys;
};

// Adds the billboard to the main window fixture. SetUp puts the packs on disk, then builds the
// window, then swaps in the fakes; the billboard itself is created by Open, so a test can prepare
// bounties and connection first.
class BillboardTest : public MainWindowTest {
  protected:
    // Keeps city colours apart from the interface ones, which are plain picture numbers up to
    // 1936: picture 907 is 0xA00000 + 907 here, so a pixel shows which pack it came from.
    static constexpr std::uint32_t kCityBase = 0xA00000;

    void SetUp() override {
        const std::string folder = dir.folder() + "packs/";
        // The folder has to exist before the packs are written, and the packs before the graphic
        // servers are created further down.
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        const auto square = [](int n) {
            return vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        };
        ui[112] = square(112);
        ui[112].pixels[0] = 0;
        for (int n = 1130; n <= 1149; ++n)
            ui[n] = square(n);
        for (int n = 1930; n <= 1936; ++n)
            ui[n] = square(n);
        std::map<std::int32_t, vxg::PackPicture> city;
        city[907] = vxg::PackPicture{2, 2, std::vector<std::uint32_t>(4, kCityBase + 907)};
        WritePicturePacks(folder, {.city = city, .ui = ui});
        MainWindowTest::SetUp();
        // Without the servers no picture can be checked, so SetUp ends here with the first
        // reported error as the message. TearDown still runs after that, with no board yet.
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
        vx::SystemHeader header;
        header.SystemCode = "VXSYS-0001";
        header.SystemName = "Vexmor";
        header.CreatedOn = "01/02/2003";
        header.SystemVersion = "1.2";
        vx::SetLoadedSystemHeader(header);
        // Installed after the base SetUp, so these fakes are the ones in place for the test. Each
        // is a plain pointer to a member of this fixture.
        vx::InstallService<vx::MessageBoxes>(&gameBoxes);
        vx::InstallService<vx::UsersLink>(&users);
        vx::InstallService<vx::ServerLink>(&server);
        vx::InstallService<vx::screens::MainWindowSeams>(&keySeams);
        // A fixed clock makes times repeatable; in a date number the fraction .5 is noon.
        vb::SetClock(46000.5);
        // Numbers differ from positions, so mixing them up is noticed: "Shield" is at 3 but has
        // number 13. Two names begin with "Long" to give an ambiguous prefix.
        SetItems({Item("Zero", 10), Item("Long Sword", 11), Item("Long Bow", 12), Item("Shield", 13)});
        SetMonsters(
            {Monster("Nobody", 100), Monster("Rat", 101), Monster("Wolf", 102), Monster("Ogre", 103)});
    }
    void TearDown() override {
        // The board goes before the main window it stands over. It may be missing, if the test did
        // not call Open, or already closed by the test, hence both checks.
        if (board) {
            if (board->Loaded()) board->Unload();
            board.reset();
        }
        MainWindowTest::TearDown();
        // The pack folder and the report hook are global, so they are reset here to keep them from
        // reaching the next test.
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }

    static vx::ItemRecord Item(const std::string& name, std::int16_t number) {
        vx::ItemRecord item;
        item.Name = name;
        item.ItemID = number;
        item.Level = 1;
        item.Frequency = 10;
        return item;
    }
    static vx::MonsterRecord Monster(const std::string& name, std::int16_t id) {
        vx::MonsterRecord monster;
        monster.Name = name;
        monster.ID = id;
        monster.BaseHits = 12;
        monster.AvgAttack = 3;
        monster.AvgDefence = 4;
        monster.Alignment = 2;
        return monster;
    }
    // Posts the bounties, the first given ends up last (oldest).
    static void Post(std::vector<vx::BountyRecord> bounties) {
        for (auto& b : bounties)
            vx::qvAddBountyEntry(b);
    }
    // Opens the billboard as the city does; the dialogs it would run are recorded instead.
    vx::screens::FrmBillboard& Open() {
        board = std::make_unique<vx::screens::FrmBillboard>();
        // Set before Show, so that no dialog can really open and wait for input. The hook returns
        // at once, as if the dialog had been closed.
        board->RunDialog = [this](forms::Form& form) { dialogs.push_back(form.Name()); };
        // The message window gets a fuller record, since its text boxes are filled before it runs:
        // box 0 is the character, 2 the user and 1 the text, giving "... to Kay (kay1): Hello".
        board->MessageWindow().RunDialog = [this](forms::Form& form) {
            auto& m = static_cast<vx::screens::FrmBillboardMessage&>(form);
            dialogs.push_back(form.Name() + (m.ServerMode() ? " server" : "") + " to " +
                              m.txtMessage(0).Text() + " (" + m.txtMessage(2).Text() +
                              "): " + m.txtMessage(1).Text());
        };
        board->Show();
        return *board;
    }
    static std::vector<std::string> Lines(const forms::ListBox& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.ListCount(); ++i)
            lines.push_back(list.List(i));
        return lines;
    }
    // Every message sent, as its text fields.
    std::vector<std::vector<std::string>> Sent() const {
        // Builds a new list from the recorded messages at each call, so a result kept from earlier
        // does not grow with later sends.
        std::vector<std::vector<std::string>> messages;
        for (const auto& message : server.sent) {
            std::vector<std::string> texts;
            for (const auto& field : message)
                texts.push_back(field.text);
            messages.push_back(texts);
        }
        return messages;
    }

    BillboardBoxes gameBoxes;
    BillboardUsers users;
    RecordingServerLink server;
    BoardKeySeams keySeams;
    // Declared after the fakes and so destroyed before them, should it still exist by then.
    std::unique_ptr<vx::screens::FrmBillboard> board;
    std::vector<std::string> dialogs;
};

} // namespace vxtest
