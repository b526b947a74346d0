// The Current Parties window: its lines and their connection ids over the parties' states,
// the selection kept while the list still reaches it, the refresh after party messages and
// disconnections only while it is loaded, a fault of the parties reported with the lines so
// far, and the main window's "&Parties" opening it.
#include "server/console/frm_parties.hpp"
#include "server/shell/frm_main.hpp"
#include "tests/server/console/console_data_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace frm_parties_test {

using namespace vx::server;
using console_data_fixture::ListItemData;
using console_data_fixture::ListTexts;
using Strings = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

const std::string kIndent(10, ' ');
const std::string kLongName(60, 'W');

// Users 1 to 7 logged in as "A" to "G" (heroes "A's hero" ...); 8 connected, not logged in.
class PartiesWindowTest : public console_data_fixture::ConsoleDataTest {
  protected:
    void SetUp() override {
        ConsoleDataTest::SetUp();
        for (int id = 1; id <= 8; ++id) {
            Connect(id);
            if (id <= 7) LogIn(id, std::string(1, static_cast<char>('@' + id)));
            ServerUser(id)->Alignment = 1;
        }
    }
    void Join(int joiner, int target) {
        ASSERT_EQ(Dispatch(joiner, "47~!:0~!:" + std::to_string(target)), MessageOutcome::Served);
    }
    static FrmParties& Opened() {
        OpenPartiesWindow();
        return PartiesWindowForm();
    }
};

struct PartiesCase {
    const char* name;
    std::vector<std::pair<int, int>> joins; // joiner, target
    Strings lines;
    Ids ids;
};

const PartiesCase kPartiesCases[] = {
    {"None", {}, {"<NONE>"}, {-1}},
    {"OneOfTwo", {{1, 2}}, {"1) B's hero", kIndent + "A's hero", ""}, {2, 1, -1}},
    {"TwoAndThree",
     {{1, 2}, {3, 4}, {5, 3}},
     {"1) B's hero", kIndent + "A's hero", "", "1) D's hero", kIndent + "C's hero", kIndent + "E's hero", ""},
     {2, 1, -1, 4, 3, 5, -1}},
    {"FullPartyInJoiningOrder",
     {{6, 7}, {1, 7}, {2, 6}},
     {"1) G's hero", kIndent + "F's hero", kIndent + "A's hero", kIndent + "B's hero", ""},
     {7, 6, 1, 2, -1}},
};

class PartiesLines : public PartiesWindowTest, public testing::WithParamInterface<PartiesCase> {};

TEST_P(PartiesLines, NameLeadersThenMembersWithTheirConnectionIds) {
    const PartiesCase& c = GetParam();
    for (const auto& [joiner, target] : c.joins)
        Join(joiner, target);
    FrmParties& window = Opened();
    EXPECT_EQ(window.Caption(), "Current Parties");
    EXPECT_EQ(window.MdiParent(), &MainWindow());
    EXPECT_EQ(ListTexts(window.lstParties), c.lines);
    EXPECT_EQ(ListItemData(window.lstParties), c.ids);
    EXPECT_EQ(window.lstParties.Enabled(), !c.joins.empty());
    EXPECT_EQ(window.cmdCommand.Caption(), "&Send Message");
}

INSTANTIATE_TEST_SUITE_P(Console, PartiesLines, testing::ValuesIn(kPartiesCases), vxtest::ParamName{});

TEST_F(PartiesWindowTest, ALongNameStandsWhole) {
    ServerUser(2)->CharName = kLongName;
    Join(1, 2);
    EXPECT_EQ(ListTexts(Opened().lstParties), (Strings{"1) " + kLongName, kIndent + "A's hero", ""}));
}

TEST_F(PartiesWindowTest, FollowsPartyMessagesAndDisconnectionsWhileLoaded) {
    FrmParties& window = Opened();
    Join(1, 2);
    EXPECT_EQ(ListItemData(window.lstParties), (Ids{2, 1, -1}));
    EXPECT_TRUE(window.lstParties.Enabled());
    Join(3, 1);
    EXPECT_EQ(ListItemData(window.lstParties), (Ids{2, 1, 3, -1}));
    // The member in the middle goes: the ids close up under the lines.
    transport.DisconnectUser(1);
    EXPECT_EQ(ListTexts(window.lstParties), (Strings{"1) B's hero", kIndent + "C's hero", ""}));
    EXPECT_EQ(ListItemData(window.lstParties), (Ids{2, 3, -1}));
    ASSERT_EQ(Dispatch(3, "47~!:1"), MessageOutcome::Served);
    EXPECT_EQ(ListTexts(window.lstParties), (Strings{"<NONE>"}));
    EXPECT_FALSE(window.lstParties.Enabled());
}

TEST_F(PartiesWindowTest, ClosedItIsNotRefilledAndOpensWithTheCurrentParties) {
    FrmParties& window = Opened();
    window.Unload();
    Join(1, 2);
    EXPECT_EQ(window.lstParties.ListCount(), 1) << "not refilled while unloaded";
    Opened();
    EXPECT_EQ(ListItemData(PartiesWindowForm().lstParties), (Ids{2, 1, -1}));
}

struct SelectionCase {
    const char* name;
    int selected; // -1: none
    std::vector<std::pair<int, int>> later;
    int expected;
};

// Parties first: 2 with 1, 4 with 3 and 5 (seven lines).
const SelectionCase kSelectionCases[] = {
    {"KeptWhenTheListGrows", 4, {{6, 2}}, 4},
    {"KeptOnTheLastLine", 6, {}, 6},
    {"DroppedWhenTheListNoLongerReachesIt", 5, {{0, 3}}, -1},
    {"TheFirstWithoutOne", -1, {}, 0},
};

class PartiesSelection : public PartiesWindowTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(PartiesSelection, StaysWhileTheListReachesIt) {
    const SelectionCase& c = GetParam();
    Join(1, 2);
    Join(3, 4);
    Join(5, 3);
    FrmParties& window = Opened();
    window.lstParties.SetListIndex(c.selected);
    for (const auto& [joiner, target] : c.later) {
        // A joiner 0 stands for the leaving of `target`'s party leader: the party ends.
        if (joiner == 0)
            transport.DisconnectUser(4);
        else
            Join(joiner, target);
    }
    // Each change refilled the list; without one, a refill of its own.
    if (c.later.empty()) window.modUpdateParties();
    EXPECT_EQ(window.lstParties.ListIndex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Console, PartiesSelection, testing::ValuesIn(kSelectionCases), vxtest::ParamName{});

TEST_F(PartiesWindowTest, AMemberWithoutAUserIsReportedAndTheLinesBeforeItStay) {
    Join(1, 2);
    Join(3, 4);
    FrmParties& window = Opened();
    // A member whose user went without leaving: a fault of the parties, not a line.
    PartiesState().Parties[1].AddMember("99");
    EXPECT_EQ(window.modUpdateParties(), 0);
    EXPECT_EQ(ListTexts(window.lstParties),
              (Strings{"1) B's hero", kIndent + "A's hero", "", "1) D's hero", kIndent + "C's hero"}));
    EXPECT_EQ(LoggedCount(")frmParties:modUpdateParties!"), 1);
}

TEST_F(PartiesWindowTest, TheMainWindowsPartiesItemOpensItOnce) {
    Join(1, 2);
    ShowMainWindow();
    MainWindow().mnuParties.RaiseClick();
    ASSERT_TRUE(PartiesWindowLoaded());
    MainWindow().mnuParties.RaiseClick();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(ListItemData(PartiesWindowForm().lstParties), (Ids{2, 1, -1}));
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(PartiesWindowForm(), "server_parties")));
    UnloadMainWindow();
    EXPECT_FALSE(PartiesWindowLoaded());
}

} // namespace frm_parties_test
