// The guild hall through the forms layer: its two views, the make-level button and the
// level-up animation, the books of the join view, joining by a book's click, the guild-master
// line alone and in internet play, leaving, and the rooms it opens.
#include "client/city/guild_common.hpp"
#include "client/city/guild_masters.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/experience.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/guild/frm_city_guild.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"

#include <gtest/gtest.h>

namespace {

using vx::screens::FrmCityGuild;

// Sizes the guild table, the master table, GuildCount and the run of book pictures alike. SetUp's
// list of names is indexed up to this number, so raising it needs a name for each added guild.
constexpr int kGuilds = 5;

// The guild log written to a list.
class HallGuildLog : public vx::WorldRecordsLink {
  public:
    // Holds the texts in the order they were written. The two numbers passed with an entry are
    // dropped, so a test can compare the words but not those numbers.
    std::vector<std::string> guildLog;
    void WriteGuildLogEntry(int, int, const std::string& text) override { guildLog.push_back(text); }
};

// Gives each test a hall over five guilds, small pictures and one guild master. SetUp only
// constructs the form. Open loads and shows it, so a test changes Member(0) or swaps a service
// first and then calls Open.
class GuildHallTest : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        // The packs are written before graCreateServers runs, because the picture files have to be
        // in the folder when the graphics are set up from it.
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        auto square = [](std::uint32_t colour, int size) {
            return vxg::PackPicture{
                size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), colour)};
        };
        std::map<std::int32_t, vxg::PackPicture> ui;
        ui[112] = square(0, 8);
        // Each picture's colour is 0x303030 plus its own number, so one pixel tells which picture
        // a button shows: number 1033 gives 0x303439.
        for (int n : {1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1350, 1351, 1352, 1353})
            ui[n] = square(0x303030u + static_cast<std::uint32_t>(n), 16);
        std::map<std::int32_t, vxg::PackPicture> guild;
        guild[920] = square(0x404080u, 32);
        guild[921] = square(0x408040u, 32);
        // The books take pictures 922 to 926, one for each guild in table order, each with its own
        // colour: guild 4 gets 0x808000.
        for (int g = 0; g < kGuilds; ++g)
            guild[922 + g] = square(0x800000u + static_cast<std::uint32_t>(g * 0x2000), 8);
        vxtest::WritePicturePacks(folder, {.guild = guild, .ui = ui});
        MainWindowTest::SetUp();
        // reports.front() may only be called when there is a report, hence the test for empty. A
        // failure here ends SetUp before the form is made, and googletest still runs TearDown.
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        auto& guilds = vx::RulesData().GuildTable;
        guilds.assign(kGuilds, vx::GuildRecord{});
        const char* names[] = {"Thief", "Sorcerer", "Ranger", "Cleric", "Shieldwardens"};
        for (int g = 0; g < kGuilds; ++g) {
            guilds[static_cast<std::size_t>(g)].Name = names[g];
            // Races and alignments are set the same for every guild, so the guilds differ in what
            // they ask only by the stat requirement below.
            guilds[static_cast<std::size_t>(g)].AllowedRaces = 7;
            guilds[static_cast<std::size_t>(g)].AllowedAlignments = 7;
        }
        // Entry 1 is matched against Attributes[1] and shown as "12 Int". The member's 14 passes;
        // the refusal test lowers it to 5.
        guilds[1].StatRequirement = {0, 12, 0, 0, 0, 0, 0};
        vx::Tables().data.GuildCount = kGuilds;
        // Only guild 0 gets a master. The other records stay blank, which is why joining guild 3
        // later shows that there is no GuildMaster.
        vx::Tables().GuildMasterTable.assign(kGuilds, vx::GuildMasterRecord{});
        vx::Tables().GuildMasterTable[0].Name = vx::PadText("Berit", 30);
        vx::Tables().GuildMasterTable[0].Level = 30;
        Member(0).Attributes = {14, 14, 14, 14, 14, 14};
        hall = std::make_unique<FrmCityGuild>();
    }
    void TearDown() override {
        // The pointer is null when SetUp stopped early, and the form may be unloaded already if a
        // test never opened it, so both are checked before Unload.
        if (hall && forms::IsFormLoaded(*hall)) hall->Unload();
        hall.reset();
        MainWindowTest::TearDown();
        // The pack folder and the report hook are global settings that outlive the fixture, so
        // they are cleared to keep one test's folder and hook from reaching the next.
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    // Can be called again in one test: a form that is only hidden is still loaded, so it is shown
    // again with the state it kept. UpdateCharData comes last so the captions and buttons follow
    // the member's present values.
    void Open() {
        if (!forms::IsFormLoaded(*hall)) hall->Load();
        hall->Show();
        hall->UpdateCharData();
    }
    // Returns the indexes in ascending order, so a test compares the exact set and also notices a
    // button that should be hidden.
    std::vector<int> VisibleButtons() {
        std::vector<int> shown;
        for (int i = 0; i < 7; ++i)
            if (hall->imgCommand(i).Visible()) shown.push_back(i);
        return shown;
    }
    std::vector<int> VisibleBooks() {
        std::vector<int> shown;
        for (int i = 0; i < vx::screens::kGuildBooks; ++i)
            if (hall->qvaGuildBook(i).Visible()) shown.push_back(i);
        return shown;
    }

    std::unique_ptr<FrmCityGuild> hall;
    // One object serves both slots below. Members are destroyed in reverse order, so each slot
    // goes before the object it refers to; keep the object declared first.
    vxtest::CastingRules hallHooks;
    vx::ScopedService<vx::RuleHooks> hallHooksSlot{hallHooks};
    vx::ScopedService<vx::SpellRuleServices> hallHooksSlotSpells{hallHooks};
    HallGuildLog hallGuildLog;
    vx::ScopedService<vx::WorldRecordsLink> hallGuildLogSlot{hallGuildLog};
};

TEST_F(GuildHallTest, HallViewOfACharacterThatCannotMakeALevel) {
    Open();
    EXPECT_EQ(hall->ScreenMode(), 0);
    EXPECT_EQ(hall->lblWelcome.Caption(), "You are currently a member of the Thief's guild!");
    EXPECT_EQ(hall->lblGuildMaster.Caption(), "Guildmaster is Berit at Level 30");
    // Index 3, the make-level button, is missing because the experience is too low. 5 and 6 belong
    // to the join view.
    EXPECT_EQ(VisibleButtons(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(hall->qvaLevelUp.Animating(), 0);
    EXPECT_FALSE(hall->qvaLevelUp.Visible());
    EXPECT_EQ(hall->imgCommand(0).Tag(), "1030");
    EXPECT_TRUE(VisibleBooks().empty());
    EXPECT_FALSE(hall->imgTapestry.GetPicture().IsNothing());
    EXPECT_TRUE(reports.empty()) << reports.front();
    forms::input::SaveScreenshot(*hall, "guild_hall_view");
}

TEST_F(GuildHallTest, EnoughExperienceShowsTheButtonAndStartsTheAnimation) {
    // Experience is kept in ten-thousandths, so the needed amount is multiplied by 10000. The cast
    // comes before the product because 32 bits would overflow for amounts above 214748.
    Member(0).Experience = static_cast<std::int64_t>(vx::qvcharGetExp(0)) * 10000;
    Open();
    EXPECT_EQ(VisibleButtons(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(hall->qvaLevelUp.Animating(), 1);
    EXPECT_EQ(hall->qvaLevelUp.DispatchProperty(5).ToLong(), 2);
    EXPECT_EQ(hall->qvaLevelUp.DispatchProperty(6).ToLong(), 2);
    EXPECT_TRUE(hall->qvaLevelUp.Visible());
    forms::input::SaveScreenshot(*hall, "guild_hall_level_ready");
    // Back from the join view, the hall shows the animation again.
    forms::input::Click(hall->imgCommand(0));
    EXPECT_FALSE(hall->qvaLevelUp.Visible());
    forms::input::Click(hall->imgCommand(6));
    EXPECT_TRUE(hall->qvaLevelUp.Visible());
    EXPECT_EQ(hall->qvaLevelUp.Animating(), 1);
}

TEST_F(GuildHallTest, JoinViewShowsOneBookPerGuildAndGuildZerosRequirements) {
    // The current guild is made 2 so that it differs from guild 0, whose requirements the join
    // view shows first. With both at 0 the test could not tell the two apart.
    Member(0).CurrentGuild = 2;
    Member(0).Guilds[2].Level = 1;
    Open();
    forms::input::Click(hall->imgCommand(0));
    EXPECT_EQ(hall->ScreenMode(), 1);
    EXPECT_EQ(VisibleBooks(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(VisibleButtons(), (std::vector<int>{5, 6}));
    EXPECT_FALSE(hall->lblWelcome.Visible());
    EXPECT_FALSE(hall->imgTapestry.Visible());
    EXPECT_TRUE(hall->lblRequirements.Visible());
    EXPECT_EQ(hall->qvaGuildBook(3).ToolTipText(), "Cleric's Guild");
    EXPECT_EQ(hall->qvaGuildBook(4).ToolTipText(), "Shieldwardens' Guild") << "a plural name";
    EXPECT_EQ(hall->lblRequirements.Caption(),
              "The Thief's guild requires nothing.  You are already a member.");
    // The selected guild is still the current one: a move over its book changes nothing.
    forms::input::MouseMove(hall->qvaGuildBook(2), 0, 0, 10, 10);
    EXPECT_EQ(hall->lblRequirements.Caption(),
              "The Thief's guild requires nothing.  You are already a member.");
    forms::input::MouseMove(hall->qvaGuildBook(1), 0, 0, 10, 10);
    EXPECT_EQ(hall->lblRequirements.Caption(), "The Sorcerer's guild requires 12 Int.  Welcome, Visitor.");
    EXPECT_EQ(hall->qvaGuildBook(1).Animating(), 2);
    // An empty Tag marks a book that accepts the member, here with 14 against the required 12. A
    // refused book carries "XXX" instead.
    EXPECT_EQ(hall->qvaGuildBook(1).Tag(), "");
    forms::input::SaveScreenshot(*hall, "guild_hall_join_view");
}

// Esc steps back as the Back button does, wherever the keyboard is (the hall, a book): from
// the hall of joining to the guild hall, then to the street.
TEST_F(GuildHallTest, EscLeavesTheHallOfJoiningForTheHallThenTheStreet) {
    // Both passes use the same form. The first one ends with it hidden, and Open brings it back
    // for the second.
    for (const bool onBook : {false, true}) {
        SCOPED_TRACE(onBook ? "on a book" : "on the hall");
        Open();
        forms::input::Click(hall->imgCommand(0));
        ASSERT_EQ(hall->ScreenMode(), 1);
        // The cast gives both branches of the conditional a common type, since a book and the form
        // are different classes.
        forms::Visual& target = onBook ? static_cast<forms::Visual&>(hall->qvaGuildBook(1)) : *hall;
        forms::input::PressKey(target, VK_ESCAPE);
        EXPECT_EQ(hall->ScreenMode(), 0);
        EXPECT_TRUE(hall->Visible());
        EXPECT_TRUE(hall->imgCommand(0).Visible()) << "the hall's Join button";
        EXPECT_EQ(VisibleBooks(), std::vector<int>{});
        forms::input::PressKey(*hall, VK_ESCAPE);
        EXPECT_FALSE(hall->Visible()) << "the second Esc leaves for the street";
    }
}

TEST_F(GuildHallTest, ClickingABookJoinsTheGuildAndReturnsToTheHall) {
    Open();
    forms::input::Click(hall->imgCommand(0));
    forms::input::MouseMove(hall->qvaGuildBook(3), 0, 0, 10, 10);
    // The answer is queued before the click, because the click raises the question and finishes
    // the joining before it returns.
    boxes.answers = {"6"};
    forms::input::Click(hall->qvaGuildBook(3));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].prompt.find("Join the Cleric's guild?"), std::string::npos);
    EXPECT_EQ(Member(0).CurrentGuild, 3);
    EXPECT_EQ(Member(0).Guilds[3].Level, 1);
    EXPECT_EQ(hall->ScreenMode(), 0);
    EXPECT_EQ(hall->lblWelcome.Caption(), "You are currently a member of the Cleric's guild!");
    // The leading space is part of the caption, so the comparison must keep it.
    EXPECT_EQ(hall->lblGuildMaster.Caption(), " There is no GuildMaster");
    EXPECT_EQ(hallGuildLog.guildLog, std::vector<std::string>{"\"Arin\" joined our guild."});
    forms::input::SaveScreenshot(*hall, "guild_hall_joined");
}

TEST_F(GuildHallTest, RefusedOrCurrentGuildBooksDoNotJoin) {
    Member(0).Attributes[1] = 5;
    Open();
    forms::input::Click(hall->imgCommand(0));
    forms::input::MouseMove(hall->qvaGuildBook(1), 0, 0, 10, 10);
    EXPECT_EQ(hall->qvaGuildBook(1).Tag(), "XXX");
    forms::input::Click(hall->qvaGuildBook(1));
    // Book 0 is the member's current guild, the second reason not to join. Neither click may even
    // ask, which the empty list of questions proves.
    forms::input::MouseMove(hall->qvaGuildBook(0), 0, 0, 10, 10);
    forms::input::Click(hall->qvaGuildBook(0));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Member(0).CurrentGuild, 0);
    EXPECT_EQ(hall->ScreenMode(), 1);
}

TEST_F(GuildHallTest, AfterLeavingWithEscTheNextVisitOpensOnTheHall) {
    Open();
    forms::input::Click(hall->imgCommand(0));
    // The first Esc leaves the join view and the second hides the form. It stays loaded, so the
    // next Open would show a leftover join view if the mode were not back at 0.
    forms::input::KeyDown(*hall, 27);
    forms::input::KeyDown(*hall, 27);
    EXPECT_FALSE(hall->Visible());
    Open();
    EXPECT_EQ(hall->ScreenMode(), 0);
    forms::input::Click(hall->imgCommand(2));
    EXPECT_FALSE(hall->Visible());
}

TEST_F(GuildHallTest, OtherKeysGoToThePlayCommands) {
    vxtest::KeySeams keys;
    vx::ScopedService<vx::screens::MainWindowSeams> keysSlot{keys};
    Open();
    forms::input::KeyDown(*hall, 'I', 1);
    // The seam records the key code and the shift state: 'I' is 73 and the shift passed is 1.
    EXPECT_EQ(keys.keys, std::vector<std::string>{"73 1"});
}

TEST_F(GuildHallTest, InternetPlayAsksTheServerForTheMasterAndKeepsTheLine) {
    vxtest::RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    struct Connected : vx::UsersLink {
        bool MultiplayerMode() override { return true; }
    } users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    // A marker text. If the hall filled in the local master while connected, it would be replaced
    // by Berit's line.
    hall->lblGuildMaster.SetCaption("before");
    Open();
    EXPECT_EQ(hall->lblGuildMaster.Caption(), "before");
    ASSERT_FALSE(server.sent.empty());
    // The number of requests is left open, but each must have the same three fields. The size is
    // asserted first so that the indexing below stays in range.
    for (const auto& message : server.sent) {
        ASSERT_EQ(message.size(), 3u);
        EXPECT_EQ(message[0].text, "31");
        EXPECT_EQ(message[1].text, "42");
        EXPECT_EQ(message[2].text, "0");
    }
    hall->ShowMasterLine("Guildmaster is Cora at Level 44");
    EXPECT_EQ(hall->lblGuildMaster.Caption(), "Guildmaster is Cora at Level 44");
}

TEST_F(GuildHallTest, LogButtonTagsTheFormWithTheCurrentGuild) {
    // Guild 4 is chosen because it is not the default 0. Button 5 shows only in the join view, so
    // the test goes there first.
    Member(0).CurrentGuild = 4;
    Member(0).Guilds[4].Level = 2;
    Open();
    forms::input::Click(hall->imgCommand(0));
    forms::input::Click(hall->imgCommand(5));
    EXPECT_EQ(hall->Tag(), "4");
}

TEST_F(GuildHallTest, PressAndReleaseSwapTheButtonPicture) {
    Open();
    auto& button = hall->imgCommand(1);
    const auto up = button.GetPicture().Pixel(0, 0);
    forms::input::MouseDown(button, 1, 0, 1, 1);
    // The mask drops the top byte and leaves the colour, which identifies picture 1033 as the
    // pressed one.
    EXPECT_EQ(button.GetPicture().Pixel(0, 0) & 0xFFFFFF, 0x303030u + 1033);
    forms::input::MouseUp(button, 1, 0, 1, 1);
    EXPECT_EQ(button.GetPicture().Pixel(0, 0), up);
}

TEST_F(GuildHallTest, MasterOperationsOfTheServersAnswerActOnTheHall) {
    vx::SystemHeader header;
    header.SystemCode = "VXSYS-0001";
    vx::SetLoadedSystemHeader(header);
    std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
    std::vector<vx::ItemRecord> items(3);
    items[2].Name = "Thief Crest";
    items[2].ItemID = 299;
    SetItems(items);
    // The master's level is lowered from 30 to 1 before the file is made, and the member gets
    // level 2, which puts him above the master.
    vx::Tables().GuildMasterTable[0].Level = 1;
    ASSERT_EQ(vx::qvCreateGMFile(1), 0);
    Member(0).Guilds[0].Level = 2;
    boxes.answers = {"1", "1"};
    Open();
    EXPECT_EQ(hall->modSetGuildMaster(), 0);
    EXPECT_EQ(hall->lblGuildMaster.Caption(), " You are the GuildMaster");
    // The inventory holds the position in the item table, 2, and not the ItemID, 299. The second
    // award must leave the next slot at -1, its empty value.
    EXPECT_EQ(Member(0).Inventory[0].TableIndex, 2);
    vx::guild::AwardCrest(0, 0);
    EXPECT_EQ(Member(0).Inventory[1].TableIndex, -1) << "one crest is enough";
}

TEST_F(GuildHallTest, TheCityOpensTheHallOnce) {
    vx::screens::CityPlaceScreens places;
    places.OpenGuildHall();
    vx::screens::FrmCityGuild* opened = vx::screens::LoadedGuildHall();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->Visible());
    opened->Hide();
    places.OpenGuildHall();
    EXPECT_EQ(vx::screens::LoadedGuildHall(), opened);
    EXPECT_TRUE(opened->Visible());
    // The city's hall is separate from the fixture's and is not unloaded by TearDown, so the test
    // releases it here. The pointer in opened must not be used after this.
    vx::screens::ReleaseGuildHall();
    EXPECT_EQ(vx::screens::LoadedGuildHall(), nullptr);
}

} // namespace
