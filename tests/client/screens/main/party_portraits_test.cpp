// The portrait row of the main window: dead members leaving the party with the indexes kept
// right, the slots drawn from the members (sketches fetched on change only, the bars' widths,
// tips and pictures), the portraits of other players disabled, and both layouts.
#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/main/party_portraits.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/small_maze.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vxtest {
namespace {

using vx::screens::PartyPortraits;

// The casting rules of the main window's tests with a monster group of `monsters` living.
class PortraitRules : public CastingRules {
  public:
    int monNumMonsters() override { return monsters; }
    int monsters = 0;
};

// The members the guild log writes about.
class PortraitGuildLog : public vx::WorldRecordsLink {
  public:
    void WriteGuildLogEntry(int index, int /*guild*/, const std::string& /*text*/) override {
        guildLog.push_back(index);
    }
    std::vector<int> guildLog;
};

// A server connection whose own connection id is 7.
class ConnectedUsers : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
    std::int16_t OwnConnectionId() override { return 7; }
};

class PartyPortraitsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (int i = 0; i < 2; ++i)
            User(i).PartyPosition = static_cast<std::int16_t>(i);
        // The maze the party plays in: the maze's own rules look around as members leave. The
        // party's option 4 turns perceiving off: its rolls need ability tables this world lacks.
        vxtest::LoadMaze(vxtest::SmallDungeon(2, 3, 3));
        vx::Maze().textures.wallKinds.assign(1, vx::WallKind{});
        Member(0).PartyOptions[4] = 1;
        InstallBarPictures();
    }
    // A UI server whose hits bars are one pixel wide, each of its own shade: the shade tells
    // which picture a bar holds.
    static void InstallBarPictures() {
        std::map<std::int32_t, vxg::PackPicture> pictures;
        for (int number : {132, 1600, 1601, 1602, 1603, 1604, 1605, 1606, 1607, 1608})
            pictures[number] = vxg::PackPicture{1, 1, {static_cast<std::uint32_t>(number)}};
        const auto bytes = vxg::WritePicturePack(pictures, {});
        std::string problem;
        auto server = vxg::GraphicServer::FromBytes("UIGraphicServer.Interface", bytes, problem);
        ASSERT_TRUE(server) << problem;
        vx::GraphicServers().servers.emplace_back("UI", std::move(server));
    }
    static std::uint32_t Shade(const forms::Image& bar) { return bar.GetPicture().Pixel(0, 0) & 0xFFFFFFu; }
    PartyPortraits& Row() { return Panes().portraits; }
    // A third member "Cato" with user key 3.
    static void AddThird() {
        vx::CharacterRecord c = vx::Party().Member(1);
        c.Name = vx::PadText("Cato", 30);
        c.UserKey = 3;
        vx::Party().PartyCharacters.push_back(c);
        vx::Party().PartyInfo.AddMember("3");
        vx::GameUsersData().users["3"].Key = "3";
        vx::GameUsersData().users["3"].PartyPosition = 2;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& c : vx::Party().PartyCharacters)
            names.push_back(vb::Trim(c.Name));
        return names;
    }

    void TearDown() override {
        EXPECT_TRUE(reports.empty()) << reports.front();
        MainWindowTest::TearDown();
    }

    PortraitRules rules;
    vx::ScopedService<vx::RuleHooks> portraitRulesSlot{rules};
    vx::ScopedService<vx::SpellRuleServices> portraitRulesSlotSpells{rules};
    PortraitGuildLog guildLog;
    vx::ScopedService<vx::WorldRecordsLink> guildLogSlot{guildLog};
};

struct HitsBarCase {
    std::string name;
    std::array<std::int16_t, 3> special; // poisoned, diseased, paralysed
    int portraitPicture;
    int otherPicture;
};

class HitsBarPictures : public testing::TestWithParam<HitsBarCase> {};

TEST_P(HitsBarPictures, FollowTheMembersAilments) {
    vx::clsUserInfo member;
    for (std::size_t i = 0; i < 3; ++i)
        member.Special[i] = GetParam().special[i];
    EXPECT_EQ(vx::screens::HitsBarPictureFor(member, true), GetParam().portraitPicture);
    EXPECT_EQ(vx::screens::HitsBarPictureFor(member, false), GetParam().otherPicture);
}

INSTANTIATE_TEST_SUITE_P(States, HitsBarPictures,
                         testing::ValuesIn(std::vector<HitsBarCase>{
                             {"Healthy", {0, 0, 0}, 1604, 132},
                             {"Poisoned", {1, 0, 0}, 1607, 1602},
                             {"Diseased", {0, 2, 0}, 1608, 1603},
                             {"PoisonedAndDiseased", {1, 1, 0}, 1605, 1600},
                             {"ParalysedWinsOverAll", {1, 1, 1}, 1606, 1601},
                             {"NegativeCountsAsNone", {-1, -1, -1}, 1604, 132},
                         }),
                         ParamName());

TEST_F(PartyPortraitsTest, AMemberWithoutHitsLeavesAndTheActiveCharacterStaysTheSame) {
    WriteEmptyCharacterFile();
    AddThird();
    vx::Party().ActiveCharacter = 2; // Cato
    Member(1).Hits = -3;
    ASSERT_TRUE(Row().modUpdatePartyList());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arin", "Cato"}));
    EXPECT_EQ(vx::Party().ActiveCharacter, 1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"\"Bela\" has died!"});
    EXPECT_EQ(guildLog.guildLog, std::vector<int>{1}) << "marked dead before it left";
    EXPECT_FALSE(Row().imgPartyChar[2].Enabled());
    EXPECT_EQ(Row().imgPartyChar[2].Tag(), vx::screens::kEmptyPortraitTag);
}

TEST_F(PartyPortraitsTest, TwoDeadInARowAreBothExaminedInOnePass) {
    WriteEmptyCharacterFile();
    AddThird();
    vx::Party().ActiveCharacter = 2;
    Member(1).Hits = 0;
    Member(2).Hits = -1;
    ASSERT_TRUE(Row().modUpdatePartyList());
    EXPECT_EQ(Names(), std::vector<std::string>{"Arin"});
    // The active member at the end of the party left: the new last member is active.
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
    EXPECT_EQ(log.Texts().size(), 2u);
}

TEST_F(PartyPortraitsTest, ADeathOnAnotherLevelIsNotAnnounced) {
    WriteEmptyCharacterFile();
    Member(1).MazeLevel = 2;
    Member(1).Hits = 0;
    ASSERT_TRUE(Row().modUpdatePartyList());
    EXPECT_EQ(Names(), std::vector<std::string>{"Arin"});
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(PartyPortraitsTest, APartyOfOneKeepsItsOnlyMember) {
    vx::Party().PartyCharacters.pop_back();
    vx::Party().PartyInfo.RemoveMember("2");
    Member(0).Hits = -10;
    ASSERT_TRUE(Row().modUpdatePartyList());
    EXPECT_EQ(Names(), std::vector<std::string>{"Arin"});
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_TRUE(Row().imgPartyChar[0].Enabled());
    EXPECT_FALSE(Row().imgPartyChar[1].Enabled());
}

// The names the pick-up command offers: the bodies in the party's cell.
std::vector<std::string> PickUpList() {
    vx::screens::FrmInteract dialog;
    dialog.SetTag("PICKUP");
    dialog.Initialize();
    std::vector<std::string> names;
    for (int i = 0; i < dialog.cmbCharacter.ListCount(); ++i)
        names.push_back(dialog.cmbCharacter.List(i));
    return names;
}

// Two members fall one after the other in one area while the party walks on between: each body
// stays in the cell where it fell (the users rebuilt from the stored characters put it there),
// and the pick-up list names a body only while the party stands in its cell.
TEST_F(PartyPortraitsTest, AFallenMembersBodyLiesWhereItFellAsThePartyWalksOn) {
    WriteEmptyCharacterFile();
    AddThird();
    vx::MazeGameUsers builder;
    vx::ScopedService<vx::GameUsersBuilder> builderSlot{builder};
    const auto walkTo = [](int column) {
        Member(0).MazeX = static_cast<std::int16_t>(column);
        vx::qvmulUpdatePosition();
    };
    for (int i = 0; i < 3; ++i) {
        Member(i).MazeLevel = 1;
        Member(i).MazeZ = 1;
        ASSERT_EQ(vx::SaveCharacterRecord(i), 0);
    }
    walkTo(1);
    Member(1).Hits = 0; // Bela falls at (1,1)
    ASSERT_TRUE(Row().modUpdatePartyList());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Arin", "Cato"}));
    EXPECT_EQ(PickUpList(), std::vector<std::string>{"Bela"});

    walkTo(2);
    Member(1).Hits = 0; // Cato falls at (2,1)
    ASSERT_TRUE(Row().modUpdatePartyList());
    walkTo(3);
    vx::RebuildGameUsers();
    EXPECT_TRUE(PickUpList().empty()) << "no body lies where the party stands";
    for (const auto& [name, column] : {std::pair<std::string, int>{"Bela", 1}, {"Cato", 2}}) {
        walkTo(column);
        vx::RebuildGameUsers();
        EXPECT_EQ(PickUpList(), std::vector<std::string>{name}) << "back at (" << column << ",1)";
    }
}

TEST_F(PartyPortraitsTest, AMemberWhoseSaveFailsStaysDeadAndTheWalkEnds) {
    // No character file: the save is refused and reported; the member cannot leave.
    Member(1).Hits = 0;
    EXPECT_TRUE(Row().modUpdatePartyList());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arin", "Bela"}));
    EXPECT_NE(Member(1).DeathState, 0);
    ASSERT_FALSE(reports.empty());
    reports.clear();
}

TEST_F(PartyPortraitsTest, TheSketchIsFetchedOnlyWhenItChanges) {
    Member(0).Sketch = 3;
    Row().modUpdatePartyInfo();
    auto& portrait = Row().imgPartyChar[0];
    EXPECT_EQ(portrait.Tag(), "3");
    EXPECT_TRUE(portrait.Enabled());
    // A picture put there by hand survives a refresh with the same sketch.
    portrait.SetPicture(forms::Picture());
    Row().modUpdatePartyInfo();
    EXPECT_TRUE(portrait.GetPicture().IsNothing());
    // Emptied and filled again, the slot loads its sketch afresh.
    vx::Party().PartyInfo.RemoveMember("1");
    vx::Party().PartyInfo.RemoveMember("2");
    Row().modUpdatePartyInfo();
    EXPECT_EQ(portrait.Tag(), vx::screens::kEmptyPortraitTag);
    vx::Party().PartyInfo.AddMember("1");
    vx::Party().PartyInfo.AddMember("2");
    Row().modUpdatePartyInfo();
    EXPECT_EQ(portrait.Tag(), "3");
    EXPECT_FALSE(portrait.GetPicture().IsNothing());
}

struct BarCase {
    std::string name;
    int hits, maxHits, spellPoints, maxSpellPoints;
    bool hitsShown;
    float hitsWidth, spellWidth;
    std::string hitsTip, spellTip;
};

class PortraitBars : public PartyPortraitsTest, public testing::WithParamInterface<BarCase> {};

TEST_P(PortraitBars, TakeTheMembersFractions) {
    const auto& p = GetParam();
    auto& c = Member(0);
    c.Hits = static_cast<std::int16_t>(p.hits);
    c.MaxHits = static_cast<std::int16_t>(p.maxHits);
    c.SpellPoints = static_cast<std::int16_t>(p.spellPoints);
    Row().modUpdatePartyInfo();
    auto& hits = Row().imgPartyHits[0];
    auto& spells = Row().imgPartySpells[0];
    EXPECT_EQ(hits.Visible(), p.hitsShown);
    if (p.hitsShown) {
        EXPECT_FLOAT_EQ(hits.Width(), p.hitsWidth);
        EXPECT_EQ(hits.ToolTipText(), p.hitsTip);
    }
    EXPECT_TRUE(spells.Visible());
    EXPECT_FLOAT_EQ(spells.Width(), p.spellWidth);
    EXPECT_EQ(spells.ToolTipText(), p.spellTip);
    EXPECT_EQ(User(0).MaxHits, p.maxHits);
}

// The fixture's characters have no spell points of their own (maximum 0).
INSTANTIATE_TEST_SUITE_P(
    Members, PortraitBars,
    testing::ValuesIn(std::vector<BarCase>{
        {"Full", 20, 20, 0, 0, true, 705, 0, "20/20 Hits", "0/0 Spell Points"},
        // A width is kept in whole pixels: a quarter of 705 twips is 12 pixels.
        {"Quarter", 12, 48, 0, 0, true, 180, 0, "12/48 Hits", "0/0 Spell Points"},
        {"NegativeHitsEmptyBar", -4, 20, 0, 0, true, 0, 0, "-4/20 Hits", "0/0 Spell Points"},
        {"NoMaximumKeepsTheBar", 5, 0, 0, 0, false, 0, 0, "", "0/0 Spell Points"},
        {"DrainedSpellPoints", 20, 20, -3, 0, true, 705, 0, "20/20 Hits", "-3/0 Spell Points"},
    }),
    ParamName());

TEST_F(PartyPortraitsTest, TheHitsBarPictureIsFetchedOnlyWhenTheStateChanges) {
    Row().modUpdatePartyInfo();
    auto& bar = Row().imgPartyHits[0];
    EXPECT_EQ(Shade(bar), 1604u);
    // The same state again: no new fetch, so a picture put there by hand stays.
    bar.SetPicture(forms::Picture::FromPixels(1, 1, {7}));
    Row().modUpdatePartyInfo();
    EXPECT_EQ(Shade(bar), 7u);
    User(0).Special[2] = 1;
    Row().modUpdatePartyInfo();
    EXPECT_EQ(Shade(bar), 1606u);
    // A bar of another name (the stat pane's) is fetched every time, from the other set.
    main->imgStatsGraph[0].SetPicture(forms::Picture::FromPixels(1, 1, {7}));
    Row().vxsSetCharacterHitsGraphic(&User(0), main->imgStatsGraph[0], false);
    EXPECT_EQ(Shade(main->imgStatsGraph[0]), 1601u);
    // No member: nothing changes.
    Row().vxsSetCharacterHitsGraphic(nullptr, bar, true);
    EXPECT_EQ(Shade(bar), 1606u);
}

TEST_F(PartyPortraitsTest, OutOfCombatTheMembersOrdersAreCleared) {
    vx::Party().CombatActions[1] = vx::CombatAction{3, 12, 1, 4, 0};
    Row().modUpdatePartyInfo();
    const auto& order = vx::Party().CombatActions[1];
    EXPECT_EQ(order.Action, 0);
    EXPECT_EQ(order.Spell, -1);
    EXPECT_EQ(order.ItemSlot, -1);
    // While monsters live the orders stand.
    rules.monsters = 2;
    vx::Party().CombatActions[1] = vx::CombatAction{3, 12, 1, 4, 0};
    Row().modUpdatePartyInfo();
    EXPECT_EQ(vx::Party().CombatActions[1].Action, 3);
}

TEST_F(PartyPortraitsTest, ConnectedOnlyThePlayersOwnPortraitTakesClicks) {
    ConnectedUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    User(0).ConnectionID = 9;
    User(1).ConnectionID = 7;
    User(1).MaxHits = 10;
    User(1).Hits = 5;
    User(1).Sketch = 4;
    Row().modUpdatePartyInfo();
    EXPECT_FALSE(Row().imgPartyChar[0].Enabled());
    EXPECT_TRUE(Row().imgPartyChar[1].Enabled());
    // The server's values are shown, not the local character's.
    EXPECT_EQ(Row().imgPartyHits[1].ToolTipText(), "5/10 Hits");
    EXPECT_EQ(Row().imgPartyChar[1].Tag(), "4");
}

TEST_F(PartyPortraitsTest, ScreenshotOfTheRow) {
    Member(0).Sketch = 1;
    Member(1).Hits = 7;
    User(1).Special[0] = 1;
    // Play start opens the world's automap file for the automap pane.
    const std::string automap = vx::MazeFilePath(vx::kAutomapFileName);
    std::filesystem::create_directories(std::filesystem::path(automap).parent_path());
    const auto bytes = vx::NewAutomapFileBytes();
    std::ofstream(automap, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    main->QVInitializeCharPane(1);
    vx::CloseAutomapFile();
    Row().modUpdatePartyInfo();
    const std::string shot = forms::input::SaveScreenshot(*main, "main-window-portrait-row");
    EXPECT_FALSE(shot.empty());
}

} // namespace
} // namespace vxtest
