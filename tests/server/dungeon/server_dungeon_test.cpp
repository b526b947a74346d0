// The server's dungeon state: its file, the populate pass at activation, the check of one
// group a second, and the Monster Manager's lines and Regen button.
#include "tests/server/dungeon/dungeon_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"

#include "client/foundation/loading_window_hooks.hpp"
#include "client/rules/monster_record.hpp"

#include <functional>

namespace server_dungeon_test {

using dungeon_fixture::Bytes;
using dungeon_fixture::DungeonTest;
using vx::server::DungeonStart;
using vx::server::DungeonState;

// The 16-byte header and 208 bytes for each of the fixture's four groups, 848 in all. The 208 are
// not one run: the monster part takes 182 bytes a group, so group 1's starts at 16 + 182.
constexpr std::size_t kFileBytes = 16 + 208 * 4;

// Low byte first; the shift binds tighter than the or. The bytes FE FF give FFFE, which the cast
// reads as -2.
std::int16_t IntegerAt(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

class ServerDungeonTest : public DungeonTest {
  protected:
    // Activated once, every group's monsters then due.
    void Populated() {
        ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started);
        for (int g = 0; g < vx::GroupCount(); ++g)
            vx::GroupSlot(g, 0).LastTime = 0;
    }
    // Returned by value: a snapshot taken before a tick, compared with the state after it to see
    // which groups were generated anew.
    static std::vector<std::string> Ids() { return DungeonState().GroupCreatedIDs; }
    // Uses a new service object each time, yet the position moves on from tick to tick, because it
    // is kept in DungeonState() and not in the service.
    static void Tick() { vx::server::ServerDungeonService().DungeonTick(); }
};

TEST_F(ServerDungeonTest, CreatedDataIsAHeaderAndZeroRecordsWithTheMarker) {
    ASSERT_TRUE(vx::server::CreateServerDungeonData());
    const Bytes bytes = DungeonBytes();
    ASSERT_EQ(bytes.size(), kFileBytes);
    Bytes expected(kFileBytes, 0);
    // The loaded dungeon's header: 1 level of 4 rows and 4 columns, 4 groups.
    expected[6] = 1;
    expected[8] = 4;
    expected[10] = 4;
    expected[12] = 4;
    // Group 0's first sub-group: monster kind -2.
    expected[16 + 12] = 0xFE;
    expected[16 + 13] = 0xFF;
    EXPECT_EQ(bytes, expected);
}

// Group 0's first kind doubles as the sign of a file not yet populated: creation writes -2, and
// the populate pass leaves -1 in memory. The pass does not save, so a start from the file before
// the next save would meet the marker again.
TEST_F(ServerDungeonTest, TheFirstActivationPopulatesEveryGroupOnceAndClearsTheMarker) {
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started);
    EXPECT_TRUE(Announced("Please wait while the server populates the dungeon..."));
    EXPECT_EQ(vx::GroupSlot(0, 0).KindIndex, -1) << "the marker";
    EXPECT_TRUE(Blank(CreatedId(0))) << "group 0 holds no monsters";
    for (int g = 1; g < 4; ++g) {
        EXPECT_EQ(CreatedId(g).size(), vx::server::kCreatedIdWidth);
        EXPECT_FALSE(Blank(CreatedId(g))) << g;
        EXPECT_EQ(vx::GroupSlot(g, 0).KindIndex, 1) << "a rat in group " << g;
        EXPECT_EQ(vx::GroupSlot(g, 0).Count, 1);
    }
    EXPECT_EQ(DungeonState().checkPosition, 0);
    EXPECT_EQ(IntegerAt(DungeonBytes(), 16 + 12), -2) << "the file keeps the marker until the next save";
    ASSERT_TRUE(vx::server::WriteServerDungeon());
    EXPECT_EQ(IntegerAt(DungeonBytes(), 16 + 12), -1);
    EXPECT_EQ(IntegerAt(DungeonBytes(), 16 + 182 + 12), 1) << "group 1's rat";
    EXPECT_FALSE(Logged("ERROR"));
}

// The loading window: every call, in order.
class StepsShown : public vx::LoadingWindowHooks {
  public:
    std::vector<std::string> calls;
    void SetInfo(const std::string& text, int steps) override {
        calls.push_back(text + " /" + std::to_string(steps));
    }
    void AdvanceStep() override { calls.push_back("step"); }
    void Unload() override { calls.push_back("unload"); }
};

TEST_F(ServerDungeonTest, TheStartShowsItsTwoStepsAndClosesTheLoadingWindowBeforeThePopulatePass) {
    StepsShown loading;
    vx::ScopedService<vx::LoadingWindowHooks> slot(loading);
    // The populate pass's first group tells the window's state at that time.
    std::size_t seenByThePass = 0;
    // Hooks into the generation of a group to look at the loading window from inside the populate
    // pass. An empty std::function throws when called, so seen has to be assigned before the
    // dungeon starts.
    struct Watch : vx::server::ServerGenerationHooks {
        std::function<void()> seen;
        void ShowGenerating(int) override { seen(); }
    } watch;
    watch.seen = [&] {
        // Keeps the count at the first group and ignores later ones. 0 can mean "not yet seen"
        // because the loading window has already been called by then.
        if (seenByThePass == 0) seenByThePass = loading.calls.size();
    };
    vx::ScopedService<vx::GroupGenerationHooks> watchSlot(watch);
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started);
    const std::vector<std::string> shown{"Initializing the Server Dungeon... /2", "step", "step", "unload"};
    EXPECT_EQ(loading.calls, shown);
    // Four calls, so the unload was already among them. Had the pass begun before it, the count
    // would be 3 or less.
    EXPECT_EQ(seenByThePass, shown.size());
}

TEST_F(ServerDungeonTest, AFailedStartClosesTheLoadingWindowBeforeItsBox) {
    StepsShown loading;
    vx::ScopedService<vx::LoadingWindowHooks> slot(loading);
    // A file where the system folder belongs: the dungeon file cannot be created.
    std::filesystem::remove_all(SystemDir());
    std::ofstream(SystemDir()) << "in the way";
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Failed);
    // No step is reported, as the failure comes before the first one is done, but the window is
    // still unloaded.
    EXPECT_EQ(loading.calls, (std::vector<std::string>{"Initializing the Server Dungeon... /2", "unload"}));
    EXPECT_EQ(boxes.Prompts(),
              std::vector<std::string>{
                  "An Error occurred attempting to create the server Dungeon!  Aborting initialization!"});
}

TEST_F(ServerDungeonTest, WrittenStateReadsBackWithTheSeedsCleared) {
    Populated();
    // Not zero, so the zeros expected after reading show that the seeds are reset and not merely
    // carried through.
    vx::Groups().GroupSeeds.at(2) = 77;
    vx::GroupTreasure(3).Gold = 1234 * vb::kCurrencyScale;
    ASSERT_TRUE(vx::server::WriteServerDungeon());
    // Copies, taken before the tables are sized again, so the values read are compared with those
    // written and not with themselves.
    const auto monsters = vx::Groups().MonsInfoTable;
    const auto chests = vx::Groups().TreasureInfoTable;
    const auto ids = Ids();
    vx::server::SizeServerDungeon();
    ASSERT_TRUE(vx::server::ReadServerDungeon());
    EXPECT_EQ(vx::Groups().MonsInfoTable, monsters);
    EXPECT_EQ(vx::Groups().TreasureInfoTable, chests);
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(vx::Groups().GroupSeeds, std::vector<float>(4, 0.0f));
}

struct MismatchCase {
    const char* name;
    std::int32_t storedGroups;
    std::ptrdiff_t extraBytes;
};

class MismatchedFileTest : public ServerDungeonTest, public testing::WithParamInterface<MismatchCase> {};

TEST_P(MismatchedFileTest, IsSetAsideAndTheDungeonIsCreatedAndPopulatedAnew) {
    const MismatchCase c = GetParam();
    // Worked out in signed arithmetic because extraBytes may be negative: 848 - 832 leaves 16
    // bytes, the header alone. The content is zero but for the group count, whose low byte is at
    // offset 12.
    Bytes bytes(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kFileBytes) + c.extraBytes), 0);
    bytes[12] = static_cast<std::uint8_t>(c.storedGroups);
    WriteDungeon(bytes);
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started) << c.name;
    EXPECT_EQ(vxtest::ReadFile(DungeonPath().string() + ".corrupt").size(), bytes.size());
    EXPECT_EQ(DungeonBytes().size(), kFileBytes);
    EXPECT_EQ(vx::GroupSlot(0, 0).KindIndex, -1);
    EXPECT_FALSE(Blank(CreatedId(1))) << "populated";
    EXPECT_TRUE(Logged("VEXMORServerMonsters.QRN is damaged"));
}

// No name generator here: these names hold spaces and an apostrophe, which GoogleTest does not
// allow in test names. The cases are numbered instead, and the start's failure message gives the
// name.
INSTANTIATE_TEST_SUITE_P(
    Files, MismatchedFileTest,
    testing::Values(MismatchCase{"another dungeon's group count", 5, 0}, MismatchCase{"a byte short", 4, -1},
                    MismatchCase{"a byte long", 4, 1},
                    MismatchCase{"only a head", 4, -static_cast<std::ptrdiff_t>(208 * 4)}));

// The caption names the group to be checked next, with REGEN added if the tick generated the one
// just checked. The four ticks take groups 0, 1, 2 and 3: the first leaves "Check Group 1", the
// second "Check Group 2 -- REGEN", and the last wraps round to 0.
TEST_F(ServerDungeonTest, EachTickChecksOneGroupInTurn) {
    Populated();
    vx::server::ShowMonsterManager();
    auto ids = Ids();
    Tick();
    EXPECT_EQ(Ids(), ids) << "group 0 is never due";
    EXPECT_EQ(vx::server::MonsterManager().lblInfo.Caption(), "Check Group 1");
    Tick();
    EXPECT_NE(CreatedId(1), ids[1]);
    EXPECT_EQ(CreatedId(2), ids[2]) << "one group a tick";
    const float seed = vx::Groups().GroupSeeds.at(1);
    EXPECT_GE(seed, 0.0f);
    EXPECT_LT(seed, 10000.0f);
    EXPECT_EQ(vx::server::MonsterManager().lblInfo.Caption(), "Check Group 2 -- REGEN");
    ids = Ids();
    Tick();
    Tick();
    EXPECT_NE(CreatedId(3), ids[3]);
    EXPECT_EQ(DungeonState().checkPosition, 0) << "after the last group the first";
    EXPECT_EQ(vx::server::MonsterManager().lblInfo.Caption(), "Check Group 0 -- REGEN");
}

TEST_F(ServerDungeonTest, AGroupWithAUserInItIsSkippedButNotByTheForcedPass) {
    Populated();
    UserIn(7, 2);
    DungeonState().checkPosition = 2;
    const auto ids = Ids();
    Tick();
    EXPECT_EQ(Ids(), ids);
    // The position moves on although nothing was generated, so an occupied group does not hold up
    // those after it.
    EXPECT_EQ(DungeonState().checkPosition, 3);
    DungeonState().checkPosition = 2;
    // Runs from position 2 through the last group in one call, takes the occupied group too and
    // ends at 0; it does not go back for group 1.
    ASSERT_TRUE(vx::server::CheckMonsterGen(true));
    EXPECT_EQ(CreatedId(1), ids[1]) << "the pass starts at the position";
    EXPECT_NE(CreatedId(2), ids[2]);
    EXPECT_NE(CreatedId(3), ids[3]);
    EXPECT_EQ(DungeonState().checkPosition, 0);
}

TEST_F(ServerDungeonTest, TheHiddenDisableBoxStopsTheCheck) {
    Populated();
    vx::server::ShowStatusWindow();
    // Stops timed and forced checks alike before the position moves, so once the box is unchecked
    // the check resumes at group 1.
    vx::server::StatusWindow().chkDisable.SetValue(forms::vbChecked);
    DungeonState().checkPosition = 1;
    const auto ids = Ids();
    EXPECT_FALSE(vx::server::CheckMonsterGen(false));
    EXPECT_FALSE(vx::server::CheckMonsterGen(true));
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(DungeonState().checkPosition, 1);
    vx::server::StatusWindow().chkDisable.SetValue(forms::vbUnchecked);
    EXPECT_TRUE(vx::server::CheckMonsterGen(false));
    EXPECT_NE(CreatedId(1), ids[1]);
}

TEST_F(ServerDungeonTest, ARunningCheckRefusesASecond) {
    Populated();
    DungeonState().checkBusy = true;
    EXPECT_FALSE(vx::server::CheckMonsterGen(false));
    EXPECT_EQ(DungeonState().checkPosition, 0);
}

TEST_F(ServerDungeonTest, NothingIsWrittenOrListedBeforeTheFirstActivation) {
    vx::server::ServerDungeonService service;
    // Nothing sized yet means nothing to save, which counts as success and not as a failed write.
    EXPECT_EQ(service.WriteServerDungeon(), vx::server::WriteResult::Written);
    EXPECT_FALSE(std::filesystem::exists(DungeonPath()));
    vx::server::ShowMonsterManager();
    auto& manager = vx::server::MonsterManager();
    manager.cmdCommand[vx::server::FrmMonsterManager::kUpdate].RaiseClick();
    EXPECT_EQ(manager.lstGroups.ListCount(), 0);
    manager.cmdCommand[vx::server::FrmMonsterManager::kRegen].RaiseClick();
    EXPECT_EQ(manager.lstGroups.ListCount(), 0);
}

struct DescriptionCase {
    const char* name;
    std::vector<std::pair<int, int>> subGroups; // kind, count
    std::int16_t chest, lock;
    vb::Currency gold;
    std::int16_t engaged;
    const char* line;
};

class GroupDescriptionTest : public ServerDungeonTest, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(GroupDescriptionTest, ListsTheLivingKindsTheChestAndTheMood) {
    const DescriptionCase& c = GetParam();
    // Kinds are numbered in the order they are added, after Nobody at 0 and Rat at 1, so Bat is 2
    // and Orc is 3 in the cases below.
    AddPlainKind("Bat", 6);
    AddPlainKind("Orc", 7);
    LoadGroups(8);
    vx::server::SizeServerDungeon();
    for (std::size_t s = 0; s < c.subGroups.size(); ++s) {
        auto& sub = vx::GroupSlot(7, static_cast<int>(s));
        sub.KindIndex = static_cast<std::int16_t>(c.subGroups[s].first);
        sub.Count = static_cast<std::int16_t>(c.subGroups[s].second);
    }
    vx::GroupSlot(7, 0).Hostile = c.engaged;
    auto& chest = vx::GroupTreasure(7);
    chest.ContainerKind = c.chest;
    chest.MagicLock = c.lock;
    chest.Gold = c.gold;
    EXPECT_EQ(vx::server::GetGroupDescription(7), c.line) << c.name;
}

// A kind of -1 in the first sub-group gives NOTHING and ends the list, even with 4 Orcs after it;
// a kind of 0 is passed over without a word, which leaves two spaces. A chest of 0 prints no
// bracket, and of the locks 1 and -1 just 1 adds ML. Gold is held in ten-thousandths, so 125000
// prints as 12.5. The last number is the first sub-group's Hostile.
INSTANTIATE_TEST_SUITE_P(
    Lines, GroupDescriptionTest,
    testing::Values(
        DescriptionCase{"two kinds and an open chest",
                        {{2, 3}, {3, 1}},
                        2,
                        -1,
                        150 * vb::kCurrencyScale,
                        0,
                        "7 -- 3 Bat, 1 Orc [CHEST 2] (150 GOLD) 0"},
        DescriptionCase{"an empty first sub-group hides the rest",
                        {{-1, 0}, {3, 4}},
                        0,
                        0,
                        0,
                        1,
                        "7 -- NOTHING (0 GOLD) 1"},
        DescriptionCase{"kind 0 is not listed", {{0, 2}, {-1, 0}}, 0, 0, 0, 1, "7 --  (0 GOLD) 1"},
        DescriptionCase{"a locked box", {{2, 2}}, 1, 1, 125000, 1, "7 -- 2 Bat [CHEST 1] ML (12.5 GOLD) 1"}));

TEST_F(ServerDungeonTest, UpdateListsEveryGroupAndRegenReplacesTheSelectedLine) {
    vx::server::SizeServerDungeon();
    vx::server::ShowMonsterManager();
    auto& manager = vx::server::MonsterManager();
    manager.cmdCommand[vx::server::FrmMonsterManager::kUpdate].RaiseClick();
    ASSERT_EQ(manager.lstGroups.ListCount(), 4);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(manager.lstGroups.List(g), std::to_string(g) + " --  (0 GOLD) 0");
    // The manager's button must leave this 12 alone, unlike the timed check, which draws a new
    // seed from 0 up to but not including 10000.
    const float seed = vx::Groups().GroupSeeds.at(2) = 12;
    manager.cmdCommand[vx::server::FrmMonsterManager::kRegen].RaiseClick();
    EXPECT_TRUE(Blank(CreatedId(2))) << "no line selected";
    manager.lstGroups.SetListIndex(2);
    manager.cmdCommand[vx::server::FrmMonsterManager::kRegen].RaiseClick();
    EXPECT_FALSE(Blank(CreatedId(2)));
    EXPECT_EQ(manager.lstGroups.List(2).rfind("2 -- 1 Rat", 0), 0u) << manager.lstGroups.List(2);
    EXPECT_EQ(manager.lstGroups.List(2), vx::server::GetGroupDescription(2));
    EXPECT_EQ(manager.lstGroups.List(1), "1 --  (0 GOLD) 0");
    EXPECT_EQ(vx::Groups().GroupSeeds.at(2), seed) << "the seed stays";
    EXPECT_EQ(manager.lblInfo.Caption(), "Generating Monsters for Group #2");
    EXPECT_EQ(manager.lblMonInfo.Caption(), "Base Monster Rat");
}

// The manager in a main window's free area of `room` twips: its height, where its buttons stand
// and how tall its list is.
struct FitCase {
    const char* name;
    float room, height, buttonsTop, listHeight;
};

class ManagerFit : public ServerDungeonTest, public testing::WithParamInterface<FitCase> {};

// Height missing from 5220 comes off the list and moves the buttons up by as much: a room of 4020
// is 1200 short, so the list goes from 3570 to 2370 and the buttons from 4380 to 3180. The list
// stops at 600, which is 2970 off, so with a room of 1000 the window stays 2250 high and reaches
// beyond the room.
TEST_P(ManagerFit, TakesTheListsHeightOffBeforeTheButtons) {
    const FitCase& c = GetParam();
    auto& manager = vx::server::MonsterManager();
    manager.FitHeight(c.room);
    EXPECT_EQ(manager.Height(), c.height);
    for (const int button : {vx::server::FrmMonsterManager::kUpdate, vx::server::FrmMonsterManager::kRegen})
        EXPECT_EQ(manager.cmdCommand[button].Top(), c.buttonsTop);
    EXPECT_EQ(manager.lblMiscInfo.Top(), c.buttonsTop + 45);
    EXPECT_EQ(manager.lstGroups.Height(), c.listHeight);
    EXPECT_LT(manager.lstGroups.Top() + manager.lstGroups.Height(), c.buttonsTop);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ManagerFit,
                         testing::Values(FitCase{"Ample", 9000, 5220, 4380, 3570},
                                         FitCase{"Exact", 5220, 5220, 4380, 3570},
                                         FitCase{"Short", 4020, 4020, 3180, 2370},
                                         FitCase{"TooShortKeepsAFewLines", 1000, 2250, 1410, 600}),
                         vxtest::ParamName());

TEST_F(ServerDungeonTest, TheMainWindowShowsTheManagerAndActivationStartsTheDungeonTimer) {
    vx::server::ServerDungeonService service;
    vx::ScopedService<vx::server::ServerDungeon> slot{service};
    vx::server::ShowMainWindow();
    EXPECT_TRUE(vx::server::MonsterManagerLoaded());
    EXPECT_EQ(vx::server::MonsterManager().Caption(), "Monster Manager");
    // The window alone does not start the timer: it runs from InitializeServerDungeon until
    // DeinitializeServerDungeon.
    EXPECT_FALSE(vx::server::MainWindow().timDungeon.Enabled());
    ASSERT_EQ(service.InitializeServerDungeon(), DungeonStart::Started);
    EXPECT_TRUE(vx::server::MainWindow().timDungeon.Enabled());
    EXPECT_TRUE(service.DeinitializeServerDungeon());
    EXPECT_FALSE(vx::server::MainWindow().timDungeon.Enabled());
    vx::server::UnloadMainWindow();
    EXPECT_FALSE(vx::server::MonsterManagerLoaded());
}

} // namespace server_dungeon_test
