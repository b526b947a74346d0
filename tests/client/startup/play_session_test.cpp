#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/play_window_hooks.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/startup/play_session.hpp"
#include "client/systems/game_save.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/service_fakes.hpp"

namespace vxtest {
namespace {

// The front end, the play windows and the message log, on the main window's journal.
class PlayRecorder : public vx::FrontEndHooks, public vx::PlayWindowHooks, public vx::MessageLogHooks {
  public:
    // Must stay declared before mainWindow, which is bound to it on construction; members are
    // initialised in declaration order.
    std::vector<std::string> calls;
    vxtest::RecordingMainWindow mainWindow{calls};
    bool ShowMainMenu() override {
        calls.push_back("Menu");
        return true;
    }
    void UnloadMainMenu() override { calls.push_back("UnloadMenu"); }
    void LoadCharacterWindows() override { calls.push_back("CharacterWindows"); }
    // The number passed with a message is dropped, so expectations on the log fix its text only.
    void qvcharMessage(const std::string& text, int) override { calls.push_back("Log:" + text); }
};

// The party enters play where no monster waits, so the fight orders stay as they are.
class NoMonsters : public vx::RulesEnvironment {
  public:
    int monNumMonsters(int) override { return 0; }
};

class PlaySessionTest : public LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        WriteSystem();
        // A fatal failure here ends the set-up and skips the test body, so no test runs on a
        // system that did not load.
        ASSERT_EQ(LoadVexmor(), 0);
        vxtest::InstallRulesServices(fake);
        vx::InstallService<vx::MessageBoxes>(gameBoxes); // the script answers the game's boxes
        // The slots get plain pointers to fixture members, so nothing may call these services once
        // the fixture is destroyed.
        vx::InstallService<vx::MainWindowHooks>(&play.mainWindow);
        vx::InstallService<vx::FrontEndHooks>(&play);
        vx::InstallService<vx::PlayWindowHooks>(&play);
        vx::InstallService<vx::RulesEnvironment>(&noMonsters);
        vx::InstallService<vx::MessageLogHooks>(&play);
        auto& party = vx::Party();
        party.PartyCharacters.resize(3);
        for (int i = 0; i < 3; ++i) {
            auto& c = party.PartyCharacters[static_cast<std::size_t>(i)];
            // Seven letters and 23 blanks make a 30-character padded name; a check on the bare
            // name has to cut it to 7.
            c.Name = std::string("Member") + char('A' + i) + std::string(23, ' ');
            c.UserKey = static_cast<std::int16_t>(i + 1);
            for (auto& companion : c.Companions)
                companion.MonsterType = -1;
        }
        // Drops boxes shown during the set-up, so a test counts only those its own calls raise.
        gameBoxes->boxes.clear();
    }
    void TearDown() override {
        vxtest::ResetRulesServices();
        LifecycleTest::TearDown();
    }
    rulestest::FakeServices fake;
    PlayRecorder play;
    NoMonsters noMonsters;
};

TEST_F(PlaySessionTest, EnteringPlayClosesTheMenuAndMarksTheDataForSaving) {
    vx::EnterGame();
    EXPECT_TRUE(vx::Flags().InGame);
    EXPECT_TRUE(vx::Flags().SaveNeeded);
    // The whole journal is compared, so an extra, missing or reordered call fails; with three
    // members, only panes 0 and 1 are initialised.
    const std::vector<std::string> expected = {
        "UnloadMenu",       "QVInitializeCharPane 0", "QVInitializeCharPane 1",
        "ShowCompanions 0", "CharacterWindows",       "UpdatePartyList",
        "UpdatePartyInfo",  "Log:Welcome to VEXMOR!", "ConfigureUI"};
    EXPECT_EQ(play.calls, expected);
    EXPECT_EQ(reports, std::vector<std::string>{"Error Initializing VXV Data!"})
        << "play is entered without the view's data";
}

TEST_F(PlaySessionTest, AFailingCompanionStepAsksAndGoesOn) {
    // Every other companion slot holds -1, so this is the one companion that sends the entry into
    // the failing step.
    vx::Party().Member(1).Companions[0].MonsterType = 3;
    vx::Party().Member(1).UserKey = 99; // no such user in the session
    gameBoxes->answers = {6};
    vx::EnterGame();
    ASSERT_EQ(gameBoxes->boxes.size(), 1u);
    EXPECT_NE(gameBoxes->boxes[0].text.find("' has occurred at location23."), std::string::npos)
        << gameBoxes->boxes[0].text;
    // 52 is 48 + 4, the exclamation icon with Yes and No buttons; the scripted answer 6 is Yes.
    EXPECT_EQ(gameBoxes->boxes[0].flags, 52);
    EXPECT_EQ(play.calls.back(), "ConfigureUI") << "Yes goes on after the failing action";
}

TEST_F(PlaySessionTest, LeavingPlaySavesAndShowsTheMenu) {
    vx::EnterGame();
    // Forgets the calls made on entry, so the comparison below covers leaving alone.
    play.calls.clear();
    vx::qvOutOfGame();
    EXPECT_FALSE(vx::Flags().InGame);
    EXPECT_EQ(play.calls, std::vector<std::string>{"Menu"});
    EXPECT_EQ(vx::Party().PartyCharacters.size(), 3u) << "the party stays loaded";
    std::vector<vx::CharacterRecord> stored;
    EXPECT_EQ(vx::QVCharGetList(stored, false), 3) << "every member saved";
}

// A leader who leaves play on a server while carrying a dead player's character puts the
// body down first, so no carry is left behind in the session.
TEST_F(PlaySessionTest, LeavingPlayOnAServerPutsTheCarriedBodyDown) {
    vx::EnterGame();
    // Set only after the entry, so that just the leaving runs as on a server.
    vx::Flags().Connected = true;
    fake.multiplayer = true;
    auto& body = vx::GameUsersData().users["7"];
    body.Name = "Dorn";
    body.Carried = 0;
    // A carried player is stored as the user key plus 4: 11 here leads back to user "7". Both
    // records hold the carry, so both must return to -1.
    vx::Party().Member(0).CarriedCharacter = 7 + 4;
    play.calls.clear();
    vx::qvOutOfGame();
    EXPECT_EQ(vx::Party().Member(0).CarriedCharacter, -1);
    EXPECT_EQ(body.Carried, -1);
    EXPECT_EQ(play.calls.front(), "Log:\"MemberA\" is no longer carrying \"Dorn\".");
    EXPECT_FALSE(vx::Flags().InGame);
}

TEST_F(PlaySessionTest, DisbandingLeavesOnlyTheFirstMember) {
    vx::DisbandParty();
    EXPECT_EQ(play.calls.front(), "Log:Disbanding Party...");
    // The upper bound is the highest member index, so 0 means one member is left.
    EXPECT_EQ(vx::Party().UpperBound(), 0);
    EXPECT_EQ(vx::Party().Member(0).Name.substr(0, 7), "MemberA");
}

} // namespace
} // namespace vxtest
