// frmMain in a real window of an X display (./test runs this label under xvfb-run on the
// xcb platform): the window opens at its 800 x 600 client size with the messages pane
// showing the log and the open chat line, and its pictures are saved as screenshots.
// Without a display on the xcb platform the tests are skipped.
#include "client/data/game_tables.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using vx::screens::FrmMain;

// Either variable may be unset, so both pointers are tested before they are read. An empty DISPLAY
// counts as no display.
bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class MainWindowOnX : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        FoundationTest::SetUp();
        main = vxtest::OpenMainWindow();
        // Sized before the log is attached. The log and the window then learn of each other, so
        // new lines reach the labels and the window can read the log.
        main->SizeMainForm();
        log.SetMainPane(main.get());
        main->SetMessageLog(&log);
    }
    void TearDown() override {
        // A skipped SetUp is still followed by TearDown. A null main shows that the base fixture
        // was never set up either, so its TearDown must not run.
        if (!main) return;
        vxtest::CloseMainWindow(main);
        FoundationTest::TearDown();
    }

    std::unique_ptr<FrmMain> main;
    vx::screens::GameMessageLog log;
    vx::ScopedService<vx::MessageLogHooks> logSlot{log};
    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
};

TEST_F(MainWindowOnX, OpensAt800By600WithTheMessagesAndTheChatLine) {
    // The log accepts lines only in play, so the flag has to be set before the messages are sent.
    vx::Flags().InGame = true;
    main->modConfigureUI();
    main->picItemPane[5].SetVisible(true);
    // The labels must exist before the messages arrive. The newest line belongs in the last label,
    // which is why message 8 is looked for at NumMessageLabels() - 1.
    main->LoadMessageLabels();
    for (int i = 1; i <= 8; ++i)
        vx::MessageLog().qvcharMessage(
            "Message " + std::to_string(i) + " of the log, drawn in a real window.", -1);
    main->txtMessage.SetVisible(true);
    main->txtMessage.SetText("/w Ysolde meet me at the fountain");
    forms::DoEvents();
    EXPECT_NEAR(main->ScaleWidth() / main->UnitsPerPixel(), 800, 1);
    EXPECT_NEAR(main->ScaleHeight() / main->UnitsPerPixel(), 600, 1);
    EXPECT_EQ(main->lblMessage(main->NumMessageLabels() - 1).Caption(),
              "Message 8 of the log, drawn in a real window.");
    const std::string shot = forms::input::SaveScreenshot(*main, "xvfb-main-window-messages");
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

TEST_F(MainWindowOnX, TheCityLayoutInARealWindow) {
    // No maze level is set, so the party counts as in the city and both panels are expected to be
    // visible.
    main->modConfigureUI();
    forms::DoEvents();
    EXPECT_TRUE(main->picCharData[0].Visible());
    EXPECT_TRUE(main->picCharData[1].Visible());
    const std::string shot = forms::input::SaveScreenshot(*main, "xvfb-main-window-city");
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// The member menu opened by a right press on a portrait of the real window, and its Select
// item chosen by a click on its panel.
TEST_F(MainWindowOnX, ARightPressOnAPortraitOpensTheMemberMenuAndAClickRunsItsItem) {
    vx::screens::FrmMainHooks hooks(*main);
    vx::ScopedService<vx::MainWindowHooks> hooksSlot{hooks};
    // The test can go on without the graphics servers, so a failure to create them is tolerated
    // and its reports are dropped.
    if (!vx::graCreateServers()) reports.clear();
    auto& party = vx::Party();
    // Two members are needed so that the press can land on index 1, which differs from the first
    // member and makes the change of active character visible.
    party.PartyCharacters.assign(2, vx::CharacterRecord{});
    party.PartyCharacters[0].Name = "Arin";
    party.PartyCharacters[1].Name = "Bela";
    for (int i = 0; i < 2; ++i) {
        party.PartyCharacters[static_cast<std::size_t>(i)].UserKey = static_cast<std::int16_t>(i + 1);
        party.PartyCharacters[static_cast<std::size_t>(i)].Hits = 10;
        party.PartyCharacters[static_cast<std::size_t>(i)].MaxHits = 10;
    }
    vx::Flags().InGame = true;
    main->modConfigureUI();
    forms::DoEvents();
    auto& portrait = main->Panes().portraits.imgPartyChar[1];
    // Enabled by hand so that the portrait takes the mouse press that follows.
    portrait.SetEnabled(true);
    forms::input::MouseDown(portrait, forms::vbRightButton, 0, 60, 60);
    forms::input::MouseUp(portrait, forms::vbRightButton, 0, 60, 60);
    forms::DoEvents();
    auto& popup = main->Panes().popup;
    ASSERT_TRUE(popup.Visible());
    EXPECT_EQ(popup.MenuType(), vx::screens::kPopupMemberMenu);
    EXPECT_EQ(party.ActiveCharacter, 1);
    const std::string shot = forms::input::SaveScreenshot(popup, "xvfb-member-menu");
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    // Reset to 0 first, so the 1 found after the click can only come from the menu item. The click
    // also unloads the popup, so its picture has to be taken before.
    party.ShownCharacter = 0;
    forms::input::Click(popup.panMenu[1]);
    EXPECT_FALSE(popup.Loaded()) << "the command ran and the menu went";
    EXPECT_EQ(party.ShownCharacter, 1) << "Select shows the active member";
}

// The misc page describing a spell, as a player sees it after picking the spell's Info.
TEST_F(MainWindowOnX, TheInfoPaneDescribesASpell) {
    vxtest::BitmapRenderer renderer;
    // The slot is a local, so it ends with the test body, before TearDown closes the window.
    vx::ScopedService<vx::RendererViewExports> rendererSlot{renderer};
    vx::GuildRecord guild;
    guild.Name = "Sorcerer";
    vx::RulesData().GuildTable = {guild};
    vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
    // Member 0 has level 3 in guild 0, above the level 1 that the spell asks of that guild below.
    vx::Party().Member(0).Guilds[0].Level = 3;
    vx::SpellRecord spell;
    spell.Name = "Fire Dart";
    spell.Class = 0;
    spell.Power = 6;
    spell.ExtraPower = 3;
    spell.Groups = 1;
    spell.MaxPerGroup = 2;
    spell.Range = 4;
    spell.ResistanceKind = 0;
    spell.InfoText = -1;
    // Index 1 is the requirement shown as "Int", so the description has to begin with "Int (11)".
    spell.StatRequirement[1] = 11;
    spell.GuildLevel[0] = 1;
    spell.GuildFactor[0] = 2;
    auto& spells = vx::Tables().spells;
    spells.SpellTable = {vx::ToSpellTableEntry(spell), vx::SpellTableEntry{}};
    // The count is 1 although the table holds two entries; the second is blank.
    spells.SpellCount = 1;
    main->modConfigureUI();
    main->QVActivateDataSection(0, 3);
    // The request has to be in the label's tag before the callback runs, as FormCallback is given
    // nothing but the word UPDATE.
    main->lblCall.SetTag("5|0|0|0|0|0");
    main->FormCallback("UPDATE");
    forms::DoEvents();
    EXPECT_EQ(main->Panes().info.lblPaneMiscInfo.Caption(), "Fire Dart");
    // Checks just the opening of the description. On failure the whole text and the first report
    // are printed, which helps to tell a wrong text from an error while building it.
    EXPECT_TRUE(main->Panes().info.lblPaneMiscDescription.Caption().starts_with("Stats Req:Int (11)\r\n"))
        << main->Panes().info.lblPaneMiscDescription.Caption() << (reports.empty() ? "" : reports.front());
    EXPECT_TRUE(main->picStatPane[3].Visible());
    const std::string shot = forms::input::SaveScreenshot(*main, "xvfb-main-window-info");
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

} // namespace
