// The users of an internet game: their figures in the view (on the recording renderer), the
// server's message 5 about them, and the player's own state sent to the server.
#include "client/net/user_info.hpp"
#include "client/rules/party_windows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_figures.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/net/user_record.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_renderer_bridge.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

using vx::MessageField;
using vx::UserRecord;

// SetUp stores this as the cached identifier together with the folder it belongs to, so the
// machine's own identifier is not what the cache holds during these tests.
constexpr const char* kOwnId = "0123456789ABCDEF012345";

// Object kinds 1 to 4 by their ids; definitions are 500 + kind, the own figure's 693.
enum : int { kHumanMale = 1, kElfFemale = 2, kFallback = 3, kGolemKind = 4 };
// Textures by position: 1 HUMANM, 2 ELFF, 3 CWARR, 4 INVIS, 5 the golem's (number 15).
enum : int { kInvisTexture = 4, kGolemTexture = 5 };
// Deliberately different from the texture's position, 5. A monster's Figure holds the number,
// while the view is given the position, so a lookup that mixed up the two would show in the
// recorded override.
constexpr std::int16_t kGolemTextureNumber = 15;
// Shared by Remote and Record as the group of a user standing in the dungeon. The tests use -1 for
// a user in the city, which has no figure.
constexpr int kGroupOfCell = 6;

// Counts the refreshes of the party list, so a test can tell a departure that touched the party
// from one that did not.
class PanesFake : public vx::PartyPanes {
  public:
    int partyLists = 0;
    void UpdatePartyList() override { ++partyLists; }
};

class UsersTest : public testing::Test {
  protected:
    void SetUp() override {
        // Comes before all other preparation, because everything below fills the global state that
        // this call resets.
        vx::ResetGameState();
        // The users' messages are read once the log-in is complete.
        vx::NetState().mpClientState = vx::kLoggedIn;
        auto& system = vx::System();
        system.CachedIdentifier = kOwnId;
        system.CachedIdentifierFolder = vx::sysGetFileName(vx::kSystemDataFile);
        mazetest::SetObjectKinds({mazetest::Kind("HUMANM"), mazetest::Kind("ELFF"), mazetest::Kind("CWARR"),
                                  mazetest::Kind("GOLEM")});
        // Entry k holds 500 + k, which lets an expected call name its kind: 501 is kind 1 and 504
        // the golem's. The table has 200 entries because the own figure's definition, 693, sits at
        // entry 193. Entry 0 stays 0, as kinds count from 1.
        auto& handles = vx::Maze().objectKinds.defHandles;
        handles.assign(200, 0);
        for (std::size_t k = 1; k < handles.size(); ++k)
            handles[k] = static_cast<std::int32_t>(500 + k);
        auto& textures = vx::Maze().textures.textures;
        // Each id stands at the position the view calls will show. INVIS has a texture but no
        // object kind, since an invisible user keeps the body of its race and changes its texture.
        const char* ids[] = {"", "HUMANM", "ELFF", "CWARR", "INVIS", "GOLEMT"};
        textures.assign(6, vx::Texture{});
        for (std::size_t i = 0; i < textures.size(); ++i) {
            textures[i].number = static_cast<std::int16_t>(i);
            textures[i].stringId = ids[i];
        }
        // Replaces the number 5 given by the loop. The chain for a golem is then Figure 15, the
        // texture at position 5, object kind 4, definition 504.
        textures[kGolemTexture].number = kGolemTextureNumber;
        textures[kGolemTexture].figureObjectKind = kGolemKind;
        vx::RulesData().RaceTable.assign(3, vx::RaceRecord{});
        vx::RulesData().RaceTable[0].Name = "Human";
        vx::RulesData().RaceTable[1].Name = "Elf";
        // Neither the object kinds nor the textures have an entry for this race, so a user of race
        // 2 ends at the CWARR fallback.
        vx::RulesData().RaceTable[2].Name = "Halfling";
        vx::MonsterRecord golem;
        golem.Name = "Golem";
        golem.Figure = kGolemTextureNumber;
        auto& monsters = vx::Tables().monsters;
        // Companion type 0 is the golem, as types index this table from 0. The empty entry after
        // it lies outside MonsterCount.
        monsters.MonsterTable = {vx::ToMonsterTableEntry(golem), vx::MonsterTableEntry{}};
        monsters.MonsterCount = 1;
        mazetest::LoadDungeon(mazetest::MakeDungeon(2, 5, 5)); // columns and rows 1 to 5
        // Figures need both this flag and the bridge's registered dungeon. The tests switch each
        // off alone to show that one of them is not enough.
        vx::SetRendererDataInstalled(true);
        bridge_.registered = true;
    }
    void TearDown() override { vx::ResetGameState(); }

    // A user in the dungeon at (X 3, Z 2, level 1), group 6, made by its fields alone.
    static vx::clsUserInfo& Remote(const std::string& key) {
        // Indexing the table creates the user when the key is new. The setters below go through
        // the UsersLink service: with a NetUsersLink in place they have already made the figure
        // when this returns, and without one they leave PlayerObjectID at 0. A test that calls
        // CreatePlayerObject itself must know which case it is in.
        vx::clsUserInfo& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.Hits = 10;
        user.SetLocationX(3);
        user.SetLocationZ(2);
        user.SetLocationY(1);
        user.SetGroup(kGroupOfCell);
        return user;
    }

    vxtest::RecordingRendererExports view_;
    vxtest::RecordingRendererBridge bridge_;
    vxtest::RecordingServerLink link_;
    vxtest::RecordingMessageLog log_;
    vxtest::RecordingErrorReporter errors_;
    PanesFake screens_;
    // The slots come after the fakes they refer to. Members are destroyed in reverse order, so
    // each slot is gone before its fake is.
    vxtest::ScopedRecordingRenderer viewSlot_{view_};
    vx::ScopedService<vx::RendererBridge> bridgeSlot_{bridge_};
    vx::ScopedService<vx::ServerLink> linkSlot_{link_};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
    vx::ScopedService<vx::ErrorReporter> errorSlot_{errors_};
    vx::ScopedService<vx::PartyPanes> panesSlot_{screens_};
};

// The view counts from 0 where the maze counts from 1, and takes the level between X and Z: X 3,
// level 1, Z 2 become 2, 0, 1. Of the last three numbers the middle one carries the facing.
const std::string kPlace = "(2,0,1,0,0,0)"; // X 3, level 1, Z 2

// ---- figures ------------------------------------------------------------------------------

struct FigureCase {
    std::string name;
    // Changes the user made by Remote, or the global state around it, before the figure is asked
    // for.
    std::function<void(vx::clsUserInfo&)> setUp;
    bool made;
    std::vector<std::string> calls;
};
class Figures : public UsersTest, public testing::WithParamInterface<FigureCase> {};

// The recorder hands out object ids from 100 upwards, so the first figure of a test is 100. A
// refusal has to leave the id at 0 and the view untouched, hence the empty call lists of the cases
// that are not made.
TEST_P(Figures, MadeByKindStateAndPlace) {
    vx::clsUserInfo& user = Remote("7");
    GetParam().setUp(user);
    EXPECT_EQ(vx::CreatePlayerObject(user), GetParam().made);
    EXPECT_EQ(view_.calls, GetParam().calls);
    EXPECT_EQ(user.PlayerObjectID, GetParam().made ? 100 : 0);
}

// The expected calls are compared whole and in order: add the object, set its texture, set mode 4,
// set the place. The first case shows the lookup: race 0 and sex 0 give "Human" and M, HUMANM is
// object kind 1 and texture 1, so the definition is 501 and the override 1. A dead user gets the
// same four calls, then action 9 and mode 0.
INSTANTIATE_TEST_SUITE_P(
    Users, Figures,
    testing::ValuesIn(std::vector<FigureCase>{
        {"HumanMaleByRaceAndSex",
         [](vx::clsUserInfo&) {},
         true,
         {"VXVAddObject " + kPlace + " 501 0", "VXVSetObjectTextureOverride 100 1", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"ElfFemale",
         [](vx::clsUserInfo& u) {
             // Race 1 with sex 1 gives ELFF, which is kind 2 and texture 2, hence definition 502
             // and override 2.
             u.Race = 1;
             u.Sex = 1;
         },
         true,
         {"VXVAddObject " + kPlace + " 502 0", "VXVSetObjectTextureOverride 100 2", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"NameLongerThanAnIdShowsTheFallback",
         [](vx::clsUserInfo& u) { u.Race = 2; },
         true,
         {"VXVAddObject " + kPlace + " 503 0", "VXVSetObjectTextureOverride 100 3", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"RaceOutsideTheTableShowsTheFallback",
         [](vx::clsUserInfo& u) { u.Race = 9; },
         true,
         {"VXVAddObject " + kPlace + " 503 0", "VXVSetObjectTextureOverride 100 3", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"DeadLiesDown",
         [](vx::clsUserInfo& u) { u.SetDead(1); },
         true,
         {"VXVAddObject " + kPlace + " 501 0", "VXVSetObjectTextureOverride 100 1", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace, "VXVMonsterAction 100 9", "VXVSetMonsterMode 100 0"}},
        {"InvisibleWearsInvis",
         [](vx::clsUserInfo& u) { u.SetSpecial(4, 1); },
         true,
         {"VXVAddObject " + kPlace + " 501 0", "VXVSetObjectTextureOverride 100 4", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"InvisibleSeenByWhoSeesInvisible",
         [](vx::clsUserInfo& u) {
             // State 4 alone would give texture 4, INVIS. Condition 5 belongs to the person
             // looking, the party's first member, and brings back the ordinary texture 1 on that
             // screen.
             u.SetSpecial(4, 1);
             vx::Party().Member(0).Conditions[5] = 1;
         },
         true,
         {"VXVAddObject " + kPlace + " 501 0", "VXVSetObjectTextureOverride 100 1", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"OwnCharacterIsTheRadiuslessOwnKind",
         [](vx::clsUserInfo& u) { u.CIIndex = 0; },
         true,
         {"VXVAddObject " + kPlace + " 693 0", "VXVSetObjectDefRadius 693 0", "VXVSetMonsterMode 100 4",
          "VXVSetObjectLocation 100 " + kPlace}},
        {"NoneInTheCity", [](vx::clsUserInfo& u) { u.SetGroup(-1); }, false, {}},
        {"NoneOffTheLevels", [](vx::clsUserInfo& u) { u.SetLocationY(0); }, false, {}},
        {"NoneForACarriedBody",
         [](vx::clsUserInfo& u) {
             // No hits and a Carried value above 0 together describe a body that another character
             // holds. A body lying on the floor has -1 there and does get a figure.
             u.Hits = 0;
             u.Carried = 4;
         },
         false,
         {}},
        {"NoneWithoutTheViewData", [](vx::clsUserInfo&) { vx::SetRendererDataInstalled(false); }, false, {}},
    }),
    vxtest::ParamName());

TEST_F(UsersTest, NoFigureBeforeTheDungeonIsHandedToTheView) {
    // The renderer data stays installed here, so the missing dungeon registration is the one
    // reason for the refusal.
    bridge_.registered = false;
    EXPECT_FALSE(vx::CreatePlayerObject(Remote("7")));
    EXPECT_TRUE(view_.calls.empty());
}

TEST_F(UsersTest, AFigureIsMadeOnceAndCompanionsFollowIt) {
    vx::clsUserInfo& user = Remote("7");
    // One companion per outcome: slot 0 is a golem with 5 hits and gets a figure, slot 1 is a
    // golem with no hits, and slot 2 has hits but type -1, which marks an empty place.
    for (int slot : {0, 1, 2}) {
        vx::clsCompanion c;
        c.SetCompType(slot == 2 ? -1 : 0);
        c.SetHits(slot == 1 ? 0 : 5);
        c.Index = static_cast<std::int16_t>(slot);
        user.Companions[std::to_string(slot)] = c;
    }
    ASSERT_TRUE(vx::CreatePlayerObject(user));
    EXPECT_EQ(view_.Calls("VXVAddObject").size(), 2u); // the user and its one living companion
    // Type 0 leads to the golem's Figure 15, from there to the texture at position 5 and its
    // object kind 4, so the definition is 504. The companion stands at its user's place.
    EXPECT_EQ(view_.Calls("VXVAddObject")[1], "VXVAddObject " + kPlace + " 504 0");
    EXPECT_EQ(view_.Calls("VXVSetObjectTextureOverride 101"),
              (std::vector<std::string>{"VXVSetObjectTextureOverride 101 5"}));
    EXPECT_EQ(view_.Calls("VXVSetMonsterMode 101"), (std::vector<std::string>{"VXVSetMonsterMode 101 5"}));
    // The companion is tied to the user's figure by two calls, and both name object 100. The
    // user's figure must therefore exist before its companions are made.
    EXPECT_EQ(
        view_.Calls("VXVMonsterSet"),
        (std::vector<std::string>{"VXVMonsterSetMaster 101 100", "VXVMonsterSetPermanentMaster 101 100"}));
    EXPECT_EQ(user.Companions["0"].ObjectID, 101);
    view_.calls.clear();
    // A repeated call answers true because the figure exists, yet makes no view call. Callers may
    // ask again without checking PlayerObjectID first.
    EXPECT_TRUE(vx::CreatePlayerObject(user));
    EXPECT_TRUE(view_.calls.empty());
    // A companion whose hits rise gets its figure on the next call; the others keep theirs.
    user.Companions["1"].SetHits(3);
    // Slot 1 now qualifies and takes the next id, 102, after the user's 100 and slot 0's 101. Slot
    // 0 already has its figure and is neither removed nor made again.
    vx::CreatePlayerCompanions(user, true);
    EXPECT_EQ(view_.Calls("VXVAddObject").size(), 1u);
    EXPECT_EQ(user.Companions["1"].ObjectID, 102);
    EXPECT_EQ(view_.Calls("VXVRemoveObject").size(), 0u);
}

TEST_F(UsersTest, ACompanionWithoutAPermanentMasterIsReported) {
    // Makes the recorder answer the permanent-master call with 0, which counts as a failure. The
    // error reporter then receives exactly one report.
    view_.permanentMasterResult = 0;
    vx::clsUserInfo& user = Remote("7");
    vx::clsCompanion c;
    c.SetCompType(0);
    c.SetHits(5);
    user.Companions["0"] = c;
    vx::CreatePlayerObject(user);
    EXPECT_EQ(errors_.reports,
              (std::vector<std::string>{"VXVSetObjectLocation 0 in CreateCompanionObject!"}));
}

TEST_F(UsersTest, DeletingTakesCompanionsFirstAndTellsTheServerOnlyWhenAsked) {
    vx::Flags().Connected = true;
    // Must be in place before Remote runs, because its setters make figure 100 through this link.
    // The companion added afterwards is 101.
    vx::NetUsersLink users;
    vx::ScopedService<vx::UsersLink> usersSlot(users);
    vx::clsUserInfo& user = Remote("7");
    vx::clsCompanion c;
    c.SetCompType(0);
    c.SetHits(5);
    c.Index = 2;
    user.Companions["2"] = c;
    vx::CreatePlayerCompanions(user);
    view_.calls.clear();
    vx::DeletePlayerObject(user);
    // Companions go before the user they are tied to. Without the second argument the server hears
    // nothing and the companion keeps its type, so this form suits a figure that will be shown
    // again.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVRemoveObject 101", "VXVRemoveObject 100"}));
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(user.Companions["2"].CompType(), 0);
    // Both figures can be made again because the companion's type is still 0. Ids are not reused:
    // the user becomes 102 and the companion 103.
    vx::CreatePlayerObject(user);
    view_.calls.clear();
    vx::DeletePlayerObject(user, true);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVRemoveObject 103", "VXVRemoveObject 102"}));
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(link_.sent[0], vx::TextFields({"43", "6", "2"}));
    // Deleting with the second argument ends the companion itself: its type becomes -1, the empty
    // mark, so a later CreatePlayerObject has nothing to make for this slot.
    EXPECT_EQ(user.Companions["2"].CompType(), -1);
    EXPECT_EQ(user.PlayerObjectID, 0);
}

TEST_F(UsersTest, AUserLeavingTheDungeonLosesItsFigureThroughItsGroup) {
    vx::Flags().Connected = true;
    vx::NetUsersLink users;
    vx::ScopedService<vx::UsersLink> usersSlot(users);
    vx::clsUserInfo& user = Remote("7");
    EXPECT_EQ(user.PlayerObjectID, 100); // the setters made it
    // Group -1 means outside the dungeon, and the setter alone removes the figure. Coming back
    // makes a new object, 101, instead of reviving 100, so an object id must not be kept across a
    // group change.
    user.SetGroup(-1);
    EXPECT_EQ(view_.Calls("VXVRemoveObject"), (std::vector<std::string>{"VXVRemoveObject 100"}));
    EXPECT_EQ(user.PlayerObjectID, 0);
    user.SetGroup(kGroupOfCell);
    EXPECT_EQ(user.PlayerObjectID, 101);
}

// Another client's fields of a dead user come in either order: its group, then that the body
// lies again (carried -1), must show the figure as the other order does, not only at the next
// whole record.
TEST_F(UsersTest, ABodyPutDownShowsItsFigureWhicheverFieldCameFirst) {
    vx::Flags().Connected = true;
    vx::NetUsersLink users;
    vx::ScopedService<vx::UsersLink> usersSlot(users);
    // A change list is a run of |number|value pairs. Number 13 is the group and 30 the carried
    // value, so the first order reads "|13|6|30|-1" and the second "|30|-1|13|6".
    const std::string group = "|13|" + std::to_string(kGroupOfCell);
    for (const auto& [key, order] :
         std::vector<std::pair<std::string, std::string>>{{"7", group + "|30|-1"}, {"8", "|30|-1" + group}}) {
        // The link is in place, so Remote has already made a living figure. Hits are then written
        // directly, and the list "|30|1" that follows is what takes the figure away.
        vx::clsUserInfo& user = Remote(key);
        user.Hits = 0;
        auto apply = [&](const std::string& list) {
            for (const vx::UserChange& change : vx::ReadUserChangeList(list))
                vx::ApplyUserChange(user, change);
        };
        apply("|30|1");
        EXPECT_EQ(user.PlayerObjectID, 0) << "a carried body has no figure of its own";
        apply(order);
        // Tests for any id above 0 because the recorder keeps counting across both users, so the
        // exact number depends on how many figures came before.
        EXPECT_GT(user.PlayerObjectID, 0) << order;
    }
}

struct MoveCase {
    std::string name;
    int code;
    std::vector<std::string> calls;
};
class MoveCodes : public UsersTest, public testing::WithParamInterface<MoveCase> {};

// Plays a code on object 100 without creating a user, as PlayMoveCode works from an object id and
// a place. Codes 11 and 12 use the place; 9, 10 and any other code leave it out of the call.
TEST_P(MoveCodes, PlayedOnTheFigure) {
    vx::PlayMoveCode(100, GetParam().code, vx::FigureLocation(3, 1, 2, 0.25f));
    EXPECT_EQ(view_.calls, GetParam().calls);
}

// Code 9 ends in mode 0 just as the figure of a dead user does, and code 10 returns to mode 4, the
// mode of a newly made living figure. A user who joins late therefore sees the same state as one
// who saw the death happen.
INSTANTIATE_TEST_SUITE_P(Codes, MoveCodes,
                         testing::ValuesIn(std::vector<MoveCase>{
                             {"DeathFallsAndStays", 9, {"VXVMonsterAction 100 9", "VXVSetMonsterMode 100 0"}},
                             {"LifeStandsAgain", 10, {"VXVSetMonsterMode 100 4"}},
                             {"StepWalks", 11, {"VXVMonsterWalk 100 (2,0,1,0,0.25,0)"}},
                             {"PlacementJumps", 12, {"VXVSetObjectLocation 100 (2,0,1,0,0.25,0)"}},
                             {"AnyOtherIsAnAction", 3, {"VXVMonsterAction 100 3"}},
                         }),
                         vxtest::ParamName());

// ---- message 5 ------------------------------------------------------------------------------

UserRecord Record(std::int16_t id, const std::string& name, const std::string& charName) {
    // Builds a living user in the game at the place kPlace describes. Texts go through
    // AssignFixed, which takes the field's width: 30 characters for both names and 128 for the
    // address.
    UserRecord r;
    r.ConnectionID = id;
    vx::AssignFixed(r.Name, name, 30);
    vx::AssignFixed(r.CharName, charName, 30);
    vx::AssignFixed(r.Address, "10.0.0.1:5", 128);
    // Yes is written as -1 in the record, not 1. In Carried the same number means that nobody is
    // carried.
    r.InGame = -1;
    r.Hits = 12;
    r.LocationX = 3;
    r.LocationZ = 2;
    r.LocationY = 1;
    r.Group = kGroupOfCell;
    r.Carried = -1;
    return r;
}
// Builds the fields of a user list: sub-code 5, the count as text, then the record images one
// after another in a single raw field. A count of -1 stands for the true number of records; a test
// passes another value to make the count disagree with the data.
std::vector<MessageField> Records(std::initializer_list<UserRecord> records, int count = -1) {
    std::vector<std::uint8_t> bytes;
    for (const UserRecord& r : records) {
        const auto image = vx::UserRecordBytes(r);
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    return {MessageField::Text("5"),
            MessageField::Text(std::to_string(count < 0 ? static_cast<int>(records.size()) : count)),
            MessageField::Raw(bytes)};
}
// Builds a move: sub-code 7, the user's id, the move code, six raw bytes of place and the facing
// as text. The place runs X, Z, level, unlike the view's order of X, level, Z.
std::vector<MessageField> Move(const std::string& id, int code, std::int16_t x, std::int16_t z,
                               std::int16_t level, const std::string& facing) {
    std::vector<std::uint8_t> place;
    for (std::int16_t v : {x, z, level}) {
        // Each value takes two bytes, low byte first, so X 4, Z 5, level 2 become 4, 0, 5, 0, 2,
        // 0.
        place.push_back(static_cast<std::uint8_t>(v & 0xFF));
        place.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return {MessageField::Text("7"), MessageField::Text(id), MessageField::Text(std::to_string(code)),
            MessageField::Raw(place), MessageField::Text(facing)};
}

class UserMessages : public UsersTest {
  protected:
    void SetUp() override {
        // The base runs first because it resets the game state; the flags and names below are set
        // on top of that clean state.
        UsersTest::SetUp();
        vx::Flags().InGame = true;
        vx::Flags().Connected = true;
        // This name and the character name below together identify the player's own record. A
        // record that matches in one of them alone belongs to someone else.
        vx::NetState().mpPlayerName = "me";
        vx::Party().Member(0).Name = "Aric";
    }
    // Turns the fields into message text and hands that to the real dispatcher, so each test also
    // covers the splitting of the message into fields.
    static vx::DispatchResult Dispatch(int code, std::vector<MessageField> fields) {
        return vx::DispatchServerMessage(vx::ServerMessageText(code, fields));
    }
    // With this link installed for every message test, the user setters make and remove figures by
    // themselves. Remember this when counting view calls.
    vx::NetUsersLink users_;
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
};

TEST_F(UserMessages, RecordsAddUsersInOrderWithTheirFigures) {
    UserRecord inCity = Record(9, "bo", "Bodo");
    // Level 0 and group -1 put this user in the city, so the two records together yield a single
    // figure.
    inCity.LocationY = 0;
    inCity.Group = -1;
    UserRecord special = Record(7, "al", "Alda");
    special.Special[0] = 2.5f; // halves to even
    special.Special[9] = 3.5f;
    // Any value other than 0 arrives as -1 in the user's Automap, here the 1 in the middle.
    special.Automap = {0, 1, 0};
    EXPECT_EQ(Dispatch(5, Records({special, inCity})), vx::DispatchResult::Handled);
    ASSERT_EQ(vx::GameUsersData().users.size(), 2u);
    const vx::clsUserInfo& al = vx::GameUser("7");
    EXPECT_EQ(al.Key, "7");
    EXPECT_EQ(al.Name, "al");
    EXPECT_EQ(al.CharName, "Alda");
    EXPECT_EQ(al.Address, "10.0.0.1:5");
    EXPECT_TRUE(al.InGame);
    EXPECT_EQ(al.Hits, 12);
    EXPECT_EQ(al.Group(), kGroupOfCell);
    EXPECT_EQ(al.SpecialValue(0), 2);
    EXPECT_EQ(al.SpecialValue(9), 4);
    EXPECT_EQ(al.Automap[1], -1);
    EXPECT_EQ(al.PlayerObjectID, 100);
    EXPECT_EQ(vx::GameUser("9").PlayerObjectID, 0);
    EXPECT_EQ(view_.Calls("VXVAddObject").size(), 1u);
    EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(UserMessages, AKnownUserIsUpdatedInPlace) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    // A mark set on the user alone. It survives the second record because that record changes the
    // existing user instead of replacing it; the name "al" also keeps it clear of the rule that
    // gives the player's own user an identifier.
    vx::GameUser("7").QVUID = "kept";
    UserRecord again = Record(7, "al", "Alda");
    again.Hits = 3;
    Dispatch(5, Records({again}));
    EXPECT_EQ(vx::GameUsersData().users.size(), 1u);
    EXPECT_EQ(vx::GameUser("7").Hits, 3);
    EXPECT_EQ(vx::GameUser("7").QVUID, "kept");
    EXPECT_EQ(view_.Calls("VXVAddObject").size(), 1u);
}

TEST_F(UserMessages, OnlyThePlayersOwnRecordTakesThisInstallationsIdentifier) {
    // Both records carry the player's name, but user 4 plays another character, so the identifier
    // goes to user 3 alone.
    Dispatch(5, Records({Record(3, "me", "Aric"), Record(4, "me", "Other")}));
    EXPECT_EQ(vx::GameUser("3").QVUID, vx::GetQVGUID());
    EXPECT_EQ(vx::GameUser("4").QVUID, "");
}

TEST_F(UserMessages, ARecordMakingAUserInvisibleChangesItsTexture) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    view_.calls.clear();
    UserRecord hidden = Record(7, "al", "Alda");
    hidden.Special[4] = 1;
    Dispatch(5, Records({hidden}));
    // The figure stays object 100 and gets one override, to texture 4. Sending the same record
    // again causes no call, which shows that the texture is set on a change and not on every
    // record.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVSetObjectTextureOverride 100 4"}));
    view_.calls.clear();
    Dispatch(5, Records({hidden}));
    EXPECT_TRUE(view_.calls.empty());
}

TEST_F(UserMessages, AnEmptyListAddsNobody) {
    // With a count of 0 the raw field may be left out altogether, and the message still counts as
    // handled.
    EXPECT_EQ(Dispatch(5, vx::TextFields({"5", "0"})), vx::DispatchResult::Handled);
    EXPECT_TRUE(vx::GameUsersData().users.empty());
    EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(UserMessages, NothingChangesBeforeTheLogInCompleted) {
    vx::NetState().mpClientState = vx::kLogInSent;
    // A list that comes too early is dropped without being refused: it is well formed, so the
    // answer is Handled and no user appears.
    EXPECT_EQ(Dispatch(5, Records({Record(7, "al", "Alda")})), vx::DispatchResult::Handled);
    EXPECT_TRUE(vx::GameUsersData().users.empty());
    EXPECT_TRUE(view_.calls.empty());
}

struct RefusedList {
    std::string name;
    std::function<std::vector<MessageField>()> fields;
};
class RefusedLists : public UserMessages, public testing::WithParamInterface<RefusedList> {};

// A list is taken whole or not at all. One of the cases puts a good record before a bad one, and
// even the good user must not appear. Each refusal leads to exactly one report.
TEST_P(RefusedLists, AddNobody) {
    EXPECT_EQ(Dispatch(5, GetParam().fields()), vx::DispatchResult::Refused);
    EXPECT_TRUE(vx::GameUsersData().users.empty());
    EXPECT_TRUE(view_.calls.empty());
    EXPECT_EQ(errors_.reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Malformed, RefusedLists,
                         testing::ValuesIn(std::vector<RefusedList>{
                             {"CountBeyondTheField",
                              [] {
                                  // Two record images with a count of 3, so a reader that trusted
                                  // the count would run past the end of the field.
                                  return Records({Record(7, "al", "A"), Record(8, "bo", "B")}, 3);
                              }},
                             {"CountAboveTheCap",
                              [] {
                                  return vx::TextFields({"5", std::to_string(vx::kMostListedUsers + 1), ""});
                              }},
                             {"NegativeCount",
                              [] {
                                  return vx::TextFields({"5", "-1"});
                              }},
                             {"StateBeyondSixteenBits",
                              [] {
                                  UserRecord bad = Record(8, "bo", "B");
                                  // The states become 16-bit integers on arrival, with 32767 as
                                  // the highest value, so 1e9 cannot be stored.
                                  bad.Special[3] = 1e9f;
                                  return Records({Record(7, "al", "A"), bad});
                              }},
                             {"StateNoNumber",
                              [] {
                                  UserRecord bad = Record(8, "bo", "B");
                                  // NaN compares false with every bound, so a check that merely
                                  // looks for values too low or too high would let it through. It
                                  // needs this case of its own.
                                  bad.Special[3] = std::numeric_limits<float>::quiet_NaN();
                                  return Records({bad});
                              }},
                         }),
                         vxtest::ParamName());

TEST_F(UserMessages, ADepartureEndsACarryAndAPendingGiftThenForgetsTheUser) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    auto& party = vx::Party();
    // The departing user is at once carried by the player, the target of a pending gift and a
    // member of the party, so a single message has to undo all three.
    party.Member(0).CarriedCharacter = 999;
    vx::GameUsersData().CarryLinkKey = "7";
    party.TradeTarget = "7";
    party.TradeSlot = 3;
    party.PartyInfo.AddMember("7");
    view_.calls.clear();
    EXPECT_EQ(Dispatch(5, vx::TextFields({"6", "7"})), vx::DispatchResult::Handled);
    const auto lines = log_.Texts();
    ASSERT_FALSE(lines.empty());
    // The end of the carry is told first and the end of the gift last. Checking the two ends of
    // the log leaves room for other lines between them.
    EXPECT_EQ(lines.front(), "The character you were carrying has disappeared!");
    EXPECT_EQ(lines.back(), "The character you were giving an item to disappeared!");
    EXPECT_EQ(party.Member(0).CarriedCharacter, -1);
    EXPECT_TRUE(vx::GameUsersData().CarryLinkKey.empty());
    EXPECT_EQ(party.TradeSlot, -1);
    EXPECT_EQ(party.TradeTarget, "");
    EXPECT_FALSE(vx::HasGameUser("7"));
    EXPECT_EQ(view_.Calls("VXVRemoveObject"), (std::vector<std::string>{"VXVRemoveObject 100"}));
    EXPECT_FALSE(party.PartyInfo.HasMember("7"));
    EXPECT_EQ(screens_.partyLists, 1);
}

TEST_F(UserMessages, ADepartureOfAStrangerOnlyChangesTheLists) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    // The gift is meant for 9 while 8 departs, and neither is a known user. The gift must stay
    // pending, and the party list is not refreshed.
    vx::Party().TradeTarget = "9";
    vx::Party().TradeSlot = 2;
    EXPECT_EQ(Dispatch(5, vx::TextFields({"6", "8"})), vx::DispatchResult::Handled);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(vx::HasGameUser("7"));
    EXPECT_EQ(vx::Party().TradeSlot, 2);
    EXPECT_EQ(screens_.partyLists, 0);
}

TEST_F(UserMessages, AMoveSetsThePlaceTheGroupAndPlaysTheCode) {
    // A move message carries no group, so the group has to come from the cell at the destination.
    // Giving the cell at X 4, Z 5, level 2 group 9 makes it differ from the record's 6.
    vx::Maze()
        .dungeon.cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(4, 5, 2)))
        .words[vx::WordGroup] = 9;
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    view_.calls.clear();
    EXPECT_EQ(Dispatch(5, Move("7", 11, 4, 5, 2, "2")), vx::DispatchResult::Handled);
    const vx::clsUserInfo& user = vx::GameUser("7");
    EXPECT_EQ(user.LocationX(), 4);
    EXPECT_EQ(user.LocationZ(), 5);
    EXPECT_EQ(user.LocationY(), 2);
    EXPECT_EQ(user.Group(), 9);
    // X 4, level 2, Z 5 become 3, 1, 4, and facing 2 becomes 0.25. The walk is the one call: going
    // from group 6 to group 9 stays within the dungeon, so the figure is not made anew.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVMonsterWalk 100 (3,1,4,0,0.25,0)"}));
}

TEST_F(UserMessages, AMoveIntoTheCityTakesTheFigureAway) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    view_.calls.clear();
    // A place of all zeros is the city. The group becomes -1, which removes the figure, and code
    // 12 then has no object left to place.
    EXPECT_EQ(Dispatch(5, Move("7", 12, 0, 0, 0, "1")), vx::DispatchResult::Handled);
    EXPECT_EQ(vx::GameUser("7").Group(), -1);
    EXPECT_EQ(vx::GameUser("7").PlayerObjectID, 0);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVRemoveObject 100"}));
}

struct StrayMove {
    std::string name;
    std::vector<MessageField> fields;
    // Tells a malformed move from a well-formed one about a user who is not known here. The first
    // is refused, the second passes without effect.
    bool refused;
};
class StrayMoves : public UserMessages, public testing::WithParamInterface<StrayMove> {};

TEST_P(StrayMoves, MoveNothing) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    view_.calls.clear();
    // Compares two yes-or-no values, so the case of the unknown user passes with any answer other
    // than Refused.
    EXPECT_EQ(Dispatch(5, GetParam().fields) == vx::DispatchResult::Refused, GetParam().refused);
    const vx::clsUserInfo& user = vx::GameUser("7");
    EXPECT_EQ(user.LocationX(), 3);
    EXPECT_EQ(user.LocationY(), 1);
    EXPECT_EQ(user.Group(), kGroupOfCell);
    EXPECT_TRUE(view_.calls.empty());
}

// Facings run from 1 to 4, and the maze has 5 columns and 2 levels, so 0, 5, column 6 and level 3
// each fall just outside. An id of 40000 exceeds the 16-bit limit of 32767. Numbers must be digits
// throughout: " 11" and "1x" are refused, although the rest of those messages is well formed.
INSTANTIATE_TEST_SUITE_P(Moves, StrayMoves,
                         testing::ValuesIn(std::vector<StrayMove>{
                             {"FacingZero", Move("7", 11, 4, 4, 1, "0"), true},
                             {"FacingFive", Move("7", 11, 4, 4, 1, "5"), true},
                             {"ColumnOffTheMaze", Move("7", 11, 6, 4, 1, "1"), true},
                             {"LevelOffTheMaze", Move("7", 11, 1, 1, 3, "1"), true},
                             {"PlaceCutShort",
                              {MessageField::Text("7"), MessageField::Text("7"), MessageField::Text("11"),
                               MessageField::Text("a")},
                              true},
                             {"UnknownUser", Move("8", 11, 4, 4, 1, "1"), false},
                             {"IdBeyond16Bits", Move("40000", 11, 4, 4, 1, "1"), true},
                             {"MoveCodeNoNumber",
                              {MessageField::Text("7"), MessageField::Text("7"), MessageField::Text(" 11"),
                               MessageField::Raw({4, 0, 4, 0, 1, 0}), MessageField::Text("1")},
                              true},
                             {"FacingNoNumber", Move("7", 11, 4, 4, 1, "1x"), true},
                         }),
                         vxtest::ParamName());

TEST_F(UserMessages, MovesAndFigureRemovalsWaitForTheViewData) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    // Switched off after the record has made figure 100, so both the move and the removal would
    // have something to act on. Each is dropped: the place stays at X 3 and the figure keeps its
    // id.
    vx::SetRendererDataInstalled(false);
    view_.calls.clear();
    Dispatch(5, Move("7", 11, 4, 4, 1, "1"));
    Dispatch(5, vx::TextFields({"8", "7"}));
    EXPECT_EQ(vx::GameUser("7").LocationX(), 3);
    EXPECT_EQ(vx::GameUser("7").PlayerObjectID, 100);
    EXPECT_TRUE(view_.calls.empty());
}

TEST_F(UserMessages, AFigureRemovalKeepsTheUser) {
    Dispatch(5, Records({Record(7, "al", "Alda")}));
    view_.calls.clear();
    // Sub-code 8 takes away the figure and keeps the user, whereas sub-code 6 forgets the user as
    // well. Both refuse an id beyond 16 bits.
    EXPECT_EQ(Dispatch(5, vx::TextFields({"8", "7"})), vx::DispatchResult::Handled);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"VXVRemoveObject 100"}));
    EXPECT_TRUE(vx::HasGameUser("7"));
    EXPECT_EQ(Dispatch(5, vx::TextFields({"9", "7"})), vx::DispatchResult::Handled);
    EXPECT_EQ(Dispatch(5, vx::TextFields({"8", "40000"})), vx::DispatchResult::Refused);
    EXPECT_EQ(Dispatch(5, vx::TextFields({"6", "40000"})), vx::DispatchResult::Refused);
    EXPECT_TRUE(vx::HasGameUser("7"));
}

// ---- the player's own state ---------------------------------------------------------------

class PlayerState : public UserMessages {
  protected:
    void SetUp() override {
        UserMessages::SetUp();
        vx::CharacterRecord& c = vx::Party().Member(0);
        c.CurrentGuild = 1;
        // The level sent to the others is that of the current guild, here 7 from guild 1. X, Z and
        // level below are all different, so a swapped pair would show in the bytes.
        c.Guilds[1].Level = 7;
        c.Hits = 20;
        c.MazeX = 3;
        c.MazeZ = 4;
        c.MazeLevel = 2;
        c.Facing = 3;
    }
};

TEST_F(PlayerState, NotConnectedNothingGoesOut) {
    vx::Flags().Connected = false;
    vx::SendUserInfo();
    vx::SendUserInfo(true);
    EXPECT_FALSE(vx::SendPlayerMovement(0, 11));
    EXPECT_TRUE(link_.sent.empty());
    // The camera is placed even without a connection, since the player's own view has to follow
    // the move. The false from SendPlayerMovement speaks of the sending alone.
    EXPECT_EQ(bridge_.calls, (std::vector<std::string>{"SetCameraView"}));
}

TEST_F(PlayerState, AChangeListCarriesWhatMovedAndNothingTwice) {
    vx::SendUserInfo();
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(link_.sent[0][1], MessageField::Text("48"));
    // The search with start 0 checks that the list begins with this text. Nothing has been sent
    // before, so the first list holds the names too: field 2 is the player's name padded to 30
    // characters, field 3 the character's.
    EXPECT_EQ(link_.sent[0][2].text.rfind("|2|me" + std::string(28, ' ') + "|3|Aric", 0), 0u);
    vx::SendUserInfo();
    EXPECT_EQ(link_.sent.size(), 1u);
    vx::Party().Member(0).Hits = 12;
    vx::SendUserInfo();
    ASSERT_EQ(link_.sent.size(), 2u);
    // After the first list, a change of hits from 20 to 12 sends field 7 alone.
    EXPECT_EQ(link_.sent[1], vx::TextFields({"5", "48", "|7|12"}));
    vx::Party().Member(0).Conditions[9] = 1; // travels in whole records only
    vx::SendUserInfo();
    EXPECT_EQ(link_.sent.size(), 2u);
}

TEST_F(PlayerState, AWholeRecordLeavesTheComparedRecordAsItWas) {
    vx::SendUserInfo();
    vx::Party().Member(0).Hits = 12;
    // The argument true sends the whole record as raw bytes under sub-code 5 instead of a change
    // list under 48. It does not move the record that later lists are compared with, so the next
    // call sends "|7|12" even though the whole record already held those hits.
    vx::SendUserInfo(true);
    ASSERT_EQ(link_.sent.size(), 2u);
    ASSERT_EQ(link_.sent[1].size(), 3u);
    EXPECT_EQ(link_.sent[1][1], MessageField::Text("5"));
    ASSERT_TRUE(link_.sent[1][2].raw);
    const UserRecord sent = vx::UserRecordFromBytes(link_.sent[1][2].bytes);
    EXPECT_EQ(sent.Hits, 12);
    EXPECT_EQ(sent.Level, 7);
    EXPECT_EQ(sent.ConnectionID, 0);
    vx::SendUserInfo();
    ASSERT_EQ(link_.sent.size(), 3u);
    EXPECT_EQ(link_.sent[2], vx::TextFields({"5", "48", "|7|12"}));
}

TEST_F(PlayerState, AListThatDidNotGoOutIsSentAgain) {
    vx::SendUserInfo();
    vx::Party().Member(0).Hits = 12;
    // The compared record may move forward only once a list has gone out. If it moved on a
    // refusal, the hits of 12 would count as sent and the call below would stay silent.
    link_.refuse = true;
    vx::SendUserInfo();
    EXPECT_EQ(errors_.reports.size(), 1u);
    link_.refuse = false;
    link_.sent.clear();
    vx::SendUserInfo();
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(link_.sent[0], vx::TextFields({"5", "48", "|7|12"}));
}

struct OwnRecordCase {
    std::string name;
    std::function<void(vx::CharacterRecord&)> setUp;
    std::function<void(const UserRecord&)> check;
};
class OwnRecords : public PlayerState, public testing::WithParamInterface<OwnRecordCase> {};

// Reads the record straight from OwnUserRecord, without sending. The set-up may change the
// character or the carry link, as both feed into the record.
TEST_P(OwnRecords, FromTheCharacter) {
    GetParam().setUp(vx::Party().Member(0));
    GetParam().check(vx::OwnUserRecord());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OwnRecords,
    testing::ValuesIn(std::vector<OwnRecordCase>{
        {"NoGuildSendsLevelZero", [](vx::CharacterRecord& c) { c.CurrentGuild = -1; },
         [](const UserRecord& r) {
             // A current guild of -1 points at no guild entry, so there is no level to read and 0
             // takes its place; the guild field itself still says -1.
             EXPECT_EQ(r.Level, 0);
             EXPECT_EQ(r.Guild, -1);
         }},
        {"NoCarryIsMinusOne", [](vx::CharacterRecord&) {},
         [](const UserRecord& r) { EXPECT_EQ(r.Carried, -1); }},
        {"AnOpenPickUpIsZero", [](vx::CharacterRecord&) { vx::GameUsersData().CarryLinkKey = "*12"; },
         [](const UserRecord& r) { EXPECT_EQ(r.Carried, 0); }},
        {"ACarryIsThePartnersId", [](vx::CharacterRecord&) { vx::GameUsersData().CarryLinkKey = "12"; },
         [](const UserRecord& r) { EXPECT_EQ(r.Carried, 12); }},
        {"PlaceStatesAndAutomap",
         [](vx::CharacterRecord& c) {
             // The record keeps the fraction, so 1.5 leaves as 1.5. Rounding to a whole number
             // happens where a user is filled from a received record.
             c.Conditions[4] = 1.5f;
             // The count of 3 on the middle level is reduced to a plain yes, which the record
             // writes as -1.
             c.Disoriented = {0, 3, 0};
             c.DeathState = 2;
         },
         [](const UserRecord& r) {
             EXPECT_EQ(r.LocationX, 3);
             EXPECT_EQ(r.LocationZ, 4);
             EXPECT_EQ(r.LocationY, 2);
             EXPECT_EQ(r.Special[4], 1.5f);
             EXPECT_EQ(r.Automap, (std::array<std::int16_t, 3>{0, -1, 0}));
             EXPECT_EQ(r.Dead, 2);
             EXPECT_EQ(r.InGame, -1);
             EXPECT_EQ(r.Name, "me" + std::string(28, ' '));
         }},
    }),
    vxtest::ParamName());

TEST_F(PlayerState, AGuildBeyondTheRecordIsReportedAndNothingGoesOut) {
    // The failure ends inside SendUserInfo: the caller simply carries on, nothing has been sent
    // and the reporter holds one entry. The check below looks for the routine's name within the
    // report and leaves the rest of the text open.
    vx::Party().Member(0).CurrentGuild = 16;
    vx::SendUserInfo();
    EXPECT_TRUE(link_.sent.empty());
    ASSERT_EQ(errors_.reports.size(), 1u);
    EXPECT_NE(errors_.reports[0].find("))modClientMessage:SendUserInfo!"), std::string::npos);
}

TEST_F(PlayerState, AMoveSendsPlaceAndFacingThenPlacesTheCamera) {
    EXPECT_TRUE(vx::SendPlayerMovement(0, 11));
    // The third argument sends a place of all zeros, which the receiving side reads as the city,
    // whatever the character's own position is. The facing still goes out as 3, and the camera is
    // placed after this call too.
    EXPECT_TRUE(vx::SendPlayerMovement(0, 12, true));
    ASSERT_EQ(link_.sent.size(), 2u);
    EXPECT_EQ(link_.sent[0], (std::vector<MessageField>{
                                 MessageField::Text("5"), MessageField::Text("7"), MessageField::Text("11"),
                                 MessageField::Raw({3, 0, 4, 0, 2, 0}), MessageField::Text("3")}));
    EXPECT_EQ(link_.sent[1][3], MessageField::Raw({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(link_.sent[1][4], MessageField::Text("3"));
    EXPECT_EQ(bridge_.calls, (std::vector<std::string>{"SetCameraView", "SetCameraView"}));
}

TEST_F(PlayerState, ConnectedTheUsersConnectionIdIsItsKey) {
    vx::clsUserInfo& user = vx::GameUsersData().users["14"];
    // The stored field says 0 while the key says 14, so the two answers show the source: the key
    // while connected, the stored field otherwise.
    user.ConnectionID = 0;
    EXPECT_EQ(vx::UserConnectionID("14"), 14);
    vx::Flags().Connected = false;
    EXPECT_EQ(vx::UserConnectionID("14"), 0);
}

TEST_F(PlayerState, ConnectedTheRebuildOnlyMarksThePlayersOwnUser) {
    vx::NetState().mpOwnConnectionID = 4;
    vx::NetState().characterMode = true;
    vx::GameUsersData().users["4"].CIIndex = -1;
    vx::GameUsersData().users["5"].CIIndex = -1;
    vx::RebuildGameUsers();
    // While connected the table belongs to the server's messages, so the rebuild neither adds nor
    // drops a user. It gives index 0 to the user whose key equals the own connection id, 4, which
    // is the mark that selects the own figure's definition.
    EXPECT_EQ(vx::GameUser("4").CIIndex, 0);
    EXPECT_EQ(vx::GameUser("5").CIIndex, -1);
    EXPECT_EQ(vx::GameUsersData().users.size(), 2u);
}

} // namespace
