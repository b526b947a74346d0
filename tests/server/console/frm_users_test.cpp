// The users window: its two lists over the registry and the bans (none, one, many, long
// names) with the count label and the buttons; the selection kept or the last line after a
// deletion; bans, lifts and deletions through the ids the lines carry, also after the
// collections changed under the lists; the questions answered No changing nothing.
#include "server/console/console_windows.hpp"
#include "server/console/frm_users.hpp"
#include "tests/server/console/hub_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"

#include <set>

namespace frm_users_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// The name goes in twice, once for the hero and once for the user, with the id between them.
// Address and time are fixed so that UserLine can predict the listed text.
RegisteredUser User(const std::string& name, const std::string& qvuid) {
    return RegisteredUser{"10.0.0.9:5150", name + "'s hero", "", qvuid, name, "3/14/2026 3:09:26 PM"};
}

// The text a User() record should show in the list. Its address and time repeat the literals in
// User(), so a change in one helper has to be made in the other.
std::string UserLine(const std::string& name) {
    return name + " -- 10.0.0.9:5150 -- 3/14/2026 3:09:26 PM";
}

// Builds on ConsoleTest, whose SetUp has already opened the main window and emptied the recorded
// message boxes. Tests fill the records first and call Open afterwards, so that the window finds
// them when it is opened.
class Users : public vxtest::ConsoleTest {
  protected:
    // The id serves both as a field of the record and as its key in the collection, so a test can
    // later remove or look up "ID-Ann" by name alone. The order of the names is also the order of
    // lines the cases expect.
    void Register(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            UserRecords().RegisteredUsers.Add(User(name, "ID-" + name), "ID-" + name);
    }
    // Returns the program's own window, not a copy, so clicks and selections made through the
    // reference act on the real one.
    FrmUsers& Open() {
        OpenUsersWindow();
        return UsersWindow();
    }
    // True only when all three buttons are on. A false result therefore proves that at least one
    // is off, not that each of them is.
    bool UserButtons(const FrmUsers& window) const {
        return window.cmdCommand[FrmUsers::kBan].Enabled() &&
               window.cmdCommand[FrmUsers::kLeaveMessage].Enabled() &&
               window.cmdCommand[FrmUsers::kDelete].Enabled();
    }
};

// One state of both collections and the lines it should give. An empty collection still expects
// one line, "<NONE>", so the expected lists are never empty.
struct ListsCase {
    std::string name;
    Strings users;
    Strings bans; // banned user names, from "B-" installations
    Strings userLines;
    Strings banLines;
};

class UsersLines : public Users, public testing::WithParamInterface<ListsCase> {};

// Fills both collections, opens the window once and compares everything it shows before any
// selection. The bans carry the reason "why", which must not turn up in their lines.
TEST_P(UsersLines, BothListsAndTheCount) {
    const ListsCase& c = GetParam();
    Register(c.users);
    for (const std::string& name : c.bans)
        AddBan(BannedUser{name, "why", "B-" + name, "10.1.1.1:7"});
    FrmUsers& window = Open();
    EXPECT_EQ(Lines(window.lstUsers), c.userLines);
    EXPECT_EQ(Lines(window.lstBannedUsers), c.banLines);
    EXPECT_EQ(window.lstUsers.Enabled(), !c.users.empty());
    EXPECT_EQ(window.lstBannedUsers.Enabled(), !c.bans.empty());
    // The caption keeps its plural for any number, so the case with one user expects "A total of 1
    // users".
    EXPECT_EQ(window.lblUsers.Caption(),
              "A total of " + std::to_string(c.users.size()) + " users have been on your server.");
    EXPECT_FALSE(UserButtons(window)) << "nothing selected";
    EXPECT_FALSE(window.cmdCommand[FrmUsers::kRemove].Enabled());
    // Distinct ids for distinct items.
    std::set<std::int32_t> ids;
    // An empty list still holds its "<NONE>" line, which belongs to no user. Skipping the disabled
    // list keeps the set empty, to match the zero users of that case.
    if (window.lstUsers.Enabled())
        for (const auto id : Ids(window.lstUsers))
            ids.insert(id);
    // A repeated id would collapse in the set: three users with the ids 1, 1 and 2 would give a
    // size of 2 and fail here.
    EXPECT_EQ(ids.size(), c.users.size());
}

// Thirty wide letters, used in the lines test and again in the screenshot, to check that a name is
// listed without being cut.
const std::string kLongName(30, 'N');

INSTANTIATE_TEST_SUITE_P(
    States, UsersLines,
    testing::ValuesIn(std::vector<ListsCase>{
        {"none", {}, {}, {"<NONE>"}, {"<NONE>"}},
        {"one", {"Ann"}, {"Zed"}, {UserLine("Ann")}, {"Zed -- 10.1.1.1:7"}},
        {"many",
         {"Ann", "Bea", "Cy"},
         {"Zed", "Yul"},
         {UserLine("Ann"), UserLine("Bea"), UserLine("Cy")},
         {"Zed -- 10.1.1.1:7", "Yul -- 10.1.1.1:7"}},
        {"long_names", {kLongName}, {kLongName}, {UserLine(kLongName)}, {kLongName + " -- 10.1.1.1:7"}},
    }),
    vxtest::ParamName{});

// Checks the fixed properties of the window with no records at all, then closes it through its own
// Exit button.
TEST_F(Users, TheWindowIsAChildWithItsButtonsAsDesigned) {
    FrmUsers& window = Open();
    EXPECT_EQ(window.Caption(), "User Management");
    EXPECT_EQ(window.MdiParent(), &MainWindow());
    EXPECT_FALSE(window.ControlBox());
    // Exit is both the default and the cancel button, so Enter and Escape both lead to it.
    EXPECT_TRUE(window.cmdCommand[FrmUsers::kExit].Default());
    EXPECT_TRUE(window.cmdCommand[FrmUsers::kExit].Cancel());
    window.cmdCommand[FrmUsers::kExit].RaiseClick();
    EXPECT_FALSE(window.Loaded());
}

// The two lists govern separate buttons. A selected user turns on ban, message and delete, while
// the button that lifts a ban waits for a selection among the bans.
TEST_F(Users, SelectingALineEnablesItsButtons) {
    Register({"Ann", "Bea"});
    AddBan(BannedUser{"Zed", "", "B-Zed", ""});
    FrmUsers& window = Open();
    window.lstUsers.SetListIndex(1);
    EXPECT_TRUE(UserButtons(window));
    // Checked while a ban is listed but not selected, so a filled ban list alone must not turn the
    // button on.
    EXPECT_FALSE(window.cmdCommand[FrmUsers::kRemove].Enabled());
    window.lstBannedUsers.SetListIndex(0);
    EXPECT_TRUE(window.cmdCommand[FrmUsers::kRemove].Enabled());
}

TEST_F(Users, TheBanTakesTheSelectedUserAfterTheRegistryChangedUnderTheList) {
    Register({"Ann", "Bea", "Cy"});
    FrmUsers& window = Open();
    ASSERT_TRUE(Select(window.lstUsers, UserLine("Cy")));
    // Ann leaves the registry elsewhere: Cy's position is now Bea's... and beyond the list.
    UserRecords().RegisteredUsers.Remove("ID-Ann");
    // This single answer stands for every message box in the test, the closing notice included. A
    // reason form, if shown, is not one of these boxes: the fixture's Pump fills it in.
    boxes.answer = forms::vbYes;
    window.cmdCommand[FrmUsers::kBan].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), (Strings{"Ban \"Cy\" from the Server?", "User has been banned!"}));
    EXPECT_EQ(boxes.asked.back().title, "Ban User");
    EXPECT_TRUE(IsBanned("ID-Cy"));
    // Bea is the user a lookup by shifted position could hit, so her absence from the bans shows
    // that the line's id was used.
    EXPECT_FALSE(IsBanned("ID-Bea"));
    EXPECT_EQ(Lines(window.lstBannedUsers), Strings{"Cy -- 10.0.0.9:5150"});
    EXPECT_TRUE(window.lstBannedUsers.Enabled());
}

// The ban is stored under "id-ann" and the user under "ID-Ann", so the match has to ignore letter
// case. Only the notice may appear, without the question whether to ban.
TEST_F(Users, BanningTheBannedShowsTheBansOwnMessageOnly) {
    Register({"Ann"});
    AddBan(BannedUser{"Ann", "", "id-ann", ""});
    FrmUsers& window = Open();
    window.lstUsers.SetListIndex(0);
    boxes.answer = forms::vbYes;
    window.cmdCommand[FrmUsers::kBan].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), Strings{"User has already been banned!"});
}

// Both buttons are clicked on one selection with No as the answer. The second prompt still names
// Ann, so the refused ban has left her line selected.
TEST_F(Users, NoToTheBanOrTheDeletionChangesNothing) {
    Register({"Ann"});
    FrmUsers& window = Open();
    window.lstUsers.SetListIndex(0);
    boxes.answer = forms::vbNo;
    window.cmdCommand[FrmUsers::kBan].RaiseClick();
    window.cmdCommand[FrmUsers::kDelete].RaiseClick();
    EXPECT_EQ(boxes.Prompts(),
              (Strings{"Ban \"Ann\" from the Server?", "Are you sure you want to delete User Ann?"}));
    EXPECT_EQ(UserRecords().BannedUsers.Count(), 0);
    EXPECT_EQ(UserRecords().RegisteredUsers.Count(), 1);
    EXPECT_EQ(Lines(window.lstUsers), Strings{UserLine("Ann")});
}

// The deleted line's position stays selected, or the last line; the count follows.
struct DeleteCase {
    std::string name;
    Strings users;
    std::string deleted;
    Strings after;
    // Where the selection should stand after the deletion, or -1 when only "<NONE>" is left.
    int selected;
};

class Deletions : public Users, public testing::WithParamInterface<DeleteCase> {};

// Deletes one selected user and checks the boxes, the registry, the lines, the selection, the
// buttons and the count together, since all of them have to follow the same change.
TEST_P(Deletions, TheUserGoesAndTheSelectionStays) {
    const DeleteCase& c = GetParam();
    Register(c.users);
    FrmUsers& window = Open();
    ASSERT_TRUE(Select(window.lstUsers, UserLine(c.deleted)));
    boxes.answer = forms::vbYes;
    window.cmdCommand[FrmUsers::kDelete].RaiseClick();
    EXPECT_EQ(boxes.Prompts(),
              (Strings{"Are you sure you want to delete User " + c.deleted + "?", "User Deleted!"}));
    EXPECT_EQ(boxes.asked[0].buttons, forms::vbYesNo + 32);
    EXPECT_EQ(boxes.asked[1].buttons, forms::vbOKOnly);
    EXPECT_FALSE(UserRecords().RegisteredUsers.Contains("ID-" + c.deleted));
    EXPECT_EQ(Lines(window.lstUsers), c.after);
    EXPECT_EQ(window.lstUsers.ListIndex(), c.selected);
    // With no user left nothing is selected, so the buttons must be off; in the other cases a
    // neighbour is selected and they stay on.
    EXPECT_EQ(UserButtons(window), c.selected >= 0);
    // The size is made signed before one is taken off. The case "only" gives 1 - 1 and expects the
    // text for zero users.
    EXPECT_EQ(window.lblUsers.Caption(), UserCountText(static_cast<std::int64_t>(c.users.size()) - 1));
}

// Deleting Bea at position 1 moves Cy up into it, so 1 stays selected. Deleting Cy at position 2
// leaves two lines, so the selection falls back to the last one, also 1.
INSTANTIATE_TEST_SUITE_P(Cases, Deletions,
                         testing::ValuesIn(std::vector<DeleteCase>{
                             {"middle", {"Ann", "Bea", "Cy"}, "Bea", {UserLine("Ann"), UserLine("Cy")}, 1},
                             {"last", {"Ann", "Bea", "Cy"}, "Cy", {UserLine("Ann"), UserLine("Bea")}, 1},
                             {"only", {"Ann"}, "Ann", {"<NONE>"}, -1},
                         }),
                         vxtest::ParamName{});

// Although Yes is ready as the answer, the deletion question must not come up: the window notices
// that the record is gone, says so once and fills its list again.
TEST_F(Users, AUserDeletedElsewhereIsSaidGoneAndTheListFollows) {
    Register({"Ann", "Bea"});
    FrmUsers& window = Open();
    ASSERT_TRUE(Select(window.lstUsers, UserLine("Ann")));
    UserRecords().RegisteredUsers.Remove("ID-Ann");
    boxes.answer = forms::vbYes;
    window.cmdCommand[FrmUsers::kDelete].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), Strings{"That user is no longer registered."});
    EXPECT_EQ(UserRecords().RegisteredUsers.Count(), 1) << "Bea, now at Ann's position, stays";
    EXPECT_EQ(Lines(window.lstUsers), Strings{UserLine("Bea")});
}

// The first ban is lifted behind the window's back, so Zo, still the third line, is now the second
// record. Lifting by position would miss it or take another ban.
TEST_F(Users, RemoveLiftsTheSelectedBanThroughItsId) {
    for (const char* name : {"Xa", "Yu", "Zo"})
        AddBan(BannedUser{name, "", std::string("B-") + name, "h:1"});
    FrmUsers& window = Open();
    ASSERT_TRUE(Select(window.lstBannedUsers, "Zo -- h:1"));
    monRemoveUserBan("B-Xa");
    window.cmdCommand[FrmUsers::kRemove].RaiseClick();
    // The only box is the notice of success, so a ban is lifted without a question first.
    EXPECT_EQ(boxes.Prompts(), Strings{"Ban has been lifted from user!"});
    EXPECT_EQ(boxes.asked[0].title, "Un-Ban User");
    EXPECT_FALSE(IsBanned("B-Zo"));
    EXPECT_TRUE(IsBanned("B-Yu"));
    // Xa disappears from the list as well, since the refill after the removal reads the bans as
    // they now are.
    EXPECT_EQ(Lines(window.lstBannedUsers), Strings{"Yu -- h:1"});
    EXPECT_EQ(window.lstBannedUsers.ListIndex(), -1) << "the bans' selection is not kept";
    EXPECT_FALSE(window.cmdCommand[FrmUsers::kRemove].Enabled());
}

// The message can still name Zo although the ban has already left the records. The list is
// refilled after the failure too, so the stale line does not stay.
TEST_F(Users, ABanLiftedElsewhereIsReportedNotFound) {
    AddBan(BannedUser{"Zo", "", "B-Zo", "h:1"});
    FrmUsers& window = Open();
    window.lstBannedUsers.SetListIndex(0);
    monRemoveUserBan("B-Zo");
    window.cmdCommand[FrmUsers::kRemove].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), Strings{"User information for user Zo not found!  Error!"});
    EXPECT_EQ(boxes.asked[0].title, "Error!");
    EXPECT_EQ(Lines(window.lstBannedUsers), Strings{"<NONE>"});
    EXPECT_FALSE(window.lstBannedUsers.Enabled());
}

// Here the window's own removal empties the collection, where the test before it had the ban
// vanish elsewhere. Both ways must end in the same disabled list.
TEST_F(Users, LiftingTheLastBanLeavesNoneInADisabledList) {
    AddBan(BannedUser{"Zo", "", "B-Zo", "h:1"});
    FrmUsers& window = Open();
    window.lstBannedUsers.SetListIndex(0);
    window.cmdCommand[FrmUsers::kRemove].RaiseClick();
    EXPECT_EQ(Lines(window.lstBannedUsers), Strings{"<NONE>"});
    EXPECT_FALSE(window.lstBannedUsers.Enabled());
}

// Shows a selected user, a ban and a line with a long name in one picture. Only the file's
// existence is checked, so its content has to be looked at by eye.
TEST_F(Users, AScreenshotOfTheUsersAndBans) {
    Register({"Ann", "Bea", kLongName});
    AddBan(BannedUser{"Zed", "spam", "B-Zed", "10.1.1.1:7"});
    FrmUsers& window = Open();
    window.lstUsers.SetListIndex(1);
    // Lets pending window events run before the picture is taken.
    forms::DoEvents();
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(window, "server_users")));
}

} // namespace frm_users_test
