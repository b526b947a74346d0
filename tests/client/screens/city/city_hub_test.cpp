// The city hub through the forms layer: its four views, the places behind each button and
// key, the arrows, the bank deposit, leaving and the way into the dungeon.
#include "client/foundation/main_loop.hpp"
#include "client/screens/city/city_places.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/message_queue.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/client/screens/dungeon/keys_page.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using vx::screens::FrmCityMain;

// Every place opened through the slot, by name (the bank and the morgue are shown directly).
class RecordingPlaces : public vx::screens::CityPlaces {
  public:
    // The names pushed here are the strings the click, key and keys page tables compare with, so
    // changing one means changing those rows too.
    void OpenGuildHall() override { opened.push_back("guild"); }
    void OpenItemStore() override { opened.push_back("store"); }
    void OpenSeer() override { opened.push_back("seer"); }
    void OpenCompanionStore() override { opened.push_back("companions"); }
    void OpenBillboard() override { opened.push_back("billboard"); }
    void OpenLordsHall() override { opened.push_back("lord"); }
    std::vector<std::string> opened;
};

// Each test starts with the city loaded and shown in a party without companions. Tests press
// buttons or keys on it, then ask TakeOpened what was reached.
class CityHubTest : public vxtest::CityPacksTest {
  protected:
    // The pictures of the bank and the morgue, which the city shows directly.
    CityHubTest() {
        // The lists are filled in the constructor because CityPacksTest::SetUp writes the packs
        // from them; numbers added after that call would not be in the packs.
        for (int n = 1070; n <= 1081; ++n)
            moreInterface.push_back(n);
        for (int n = 1120; n <= 1127; ++n)
            moreInterface.push_back(n);
        moreCity = {906, 910};
    }
    void SetUp() override {
        CityPacksTest::SetUp();
        vx::Party().PartyTimeMarks.assign(2, 0.0f);
        // A party without companions, as a new one is: the morgue has none to offer.
        for (auto& member : vx::Party().PartyCharacters)
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
        // Built only after the base SetUp has written the packs and created the picture servers.
        city = std::make_unique<FrmCityMain>();
        city->Load();
        city->Show();
    }
    void TearDown() override {
        // Called for its side effect: it unloads a bank or morgue a test left loaded, and the
        // names are dropped.
        TakeOpened();
        // The dungeon entry unloads the city by itself, so a test may end with it already gone.
        if (forms::IsFormLoaded(*city)) city->Unload();
        // The window is destroyed here, before the base TearDown, and not with the fixture's
        // members afterwards.
        city.reset();
        CityPacksTest::TearDown();
    }
    // Walks to a view one arrow press at a time: arrow 0 raises the number, arrow 1 lowers it, so
    // going from 0 to 2 takes two presses. The view must be 0 to 3; the arrows stop at the ends,
    // so a number outside that range would loop forever.
    void ShowView(int view) {
        while (city->CurrentView() < view)
            city->ScrollArrowPress(0);
        while (city->CurrentView() > view)
            city->ScrollArrowPress(1);
        // The presses above play the scroll sound. Clearing the calls leaves a test with only the
        // sounds of its own key or click.
        sounds.calls.clear();
    }
    // The places opened since the last call, by name: those of the slot, then the bank and the
    // morgue when their screens are shown (unloaded again, so the next opening shows anew).
    std::vector<std::string> TakeOpened() {
        std::vector<std::string> opened = std::move(places.opened);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // next recording.
        places.opened.clear();
        // A bank that is loaded but hidden is unloaded without being named, so it does not count
        // as opened.
        if (auto* bank = vx::screens::LoadedCityBank()) {
            if (bank->Visible()) opened.push_back("bank");
            bank->Unload();
        }
        if (auto* morgue = vx::screens::LoadedCityMorgue()) {
            if (morgue->Visible()) opened.push_back("morgue");
            morgue->Unload();
        }
        return opened;
    }
    std::unique_ptr<FrmCityMain> city;
    RecordingPlaces places;
    // Declared after places, so it is constructed later and destroyed earlier: the recorder exists
    // for as long as the slot object refers to it.
    vx::ScopedService<vx::screens::CityPlaces> placesSlot{places};
};

struct ViewCase {
    const char* name;
    int view;
    // Released picture of buttons 0-5, 0 for a hidden button.
    std::array<int, 6> pictures;
    // The expected ArrowAnimating value of arrows 0 and 1. The test takes 2 to mean that the arrow
    // is visible; the rows use 0 for a hidden one.
    std::array<int, 2> animating;
};

class CityViews : public CityHubTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(CityViews, EachViewShowsItsButtonsAndArrows) {
    const auto& c = GetParam();
    ShowView(c.view);
    for (int b = 0; b < 6; ++b) {
        const int released = c.pictures[static_cast<std::size_t>(b)];
        SCOPED_TRACE(b);
        EXPECT_EQ(city->imgSelection(b).Visible(), released != 0);
        // A hidden button must also have given up its picture, so nothing of the view shown before
        // stays on it.
        if (released == 0) {
            EXPECT_TRUE(city->imgSelection(b).GetPicture().IsNothing());
            continue;
        }
        // The tag carries the released picture's number as text, "140" for button 0 of view 0, and
        // the picture shown has to be that same number.
        EXPECT_EQ(city->imgSelection(b).Tag(), std::to_string(released));
        EXPECT_EQ(Shown(city->imgSelection(b)), static_cast<std::uint32_t>(released));
    }
    EXPECT_EQ(city->ArrowAnimating(0), c.animating[0]);
    EXPECT_EQ(city->ArrowAnimating(1), c.animating[1]);
    EXPECT_EQ(city->qvaScroll(0).Visible(), c.animating[0] == 2);
    EXPECT_EQ(city->qvaScroll(1).Visible(), c.animating[1] == 2);
    // The mask drops the top byte and keeps the 24 colour bits. The background differs by view:
    // view 3 must give kCityBase + 203.
    EXPECT_EQ(city->GetImage().Pixel(0, 0) & 0xFFFFFF, kCityBase + 200 + static_cast<std::uint32_t>(c.view));
    forms::input::SaveScreenshot(*city, std::string("city_view_") + std::to_string(c.view));
}

// The first view lacks arrow 1 and the last lacks arrow 0, since there is nothing further that
// way; the two between show both.
INSTANTIATE_TEST_SUITE_P(Views, CityViews,
                         testing::Values(ViewCase{"Market", 0, {140, 142, 144, 146, 148, 150}, {2, 0}},
                                         ViewCase{"Gate", 1, {0, 154, 156, 158, 152, 0}, {2, 2}},
                                         ViewCase{"Square", 2, {0, 0, 0, 162, 164, 160}, {2, 2}},
                                         ViewCase{"Lord", 3, {168, 0, 0, 0, 0, 166}, {0, 2}}),
                         vxtest::ParamName());

// Button 2 is read in two views because the same control serves different places: its tip has to
// change with the view, as its picture does.
TEST_F(CityHubTest, TheToolTipsNameThePlaces) {
    ShowView(0);
    EXPECT_EQ(city->imgSelection(2).ToolTipText(), "Heal at Fountain");
    ShowView(1);
    EXPECT_EQ(city->imgSelection(2).ToolTipText(), "Confinement");
    ShowView(3);
    EXPECT_EQ(city->imgSelection(0).ToolTipText(), "Visit Ridu Vuzadavo");
}

// The pressed picture is the released number plus one, here 164 and 165, which is why the released
// numbers in the view table are all even.
TEST_F(CityHubTest, APressedPlaceButtonShowsItsNextPicture) {
    ShowView(2);
    forms::input::MouseDown(city->imgSelection(4), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(city->imgSelection(4)), 165u);
    forms::input::MouseUp(city->imgSelection(4), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(city->imgSelection(4)), 164u);
}

struct ClickCase {
    const char* name;
    int view;
    int button;
    const char* place; // "" none
};

class PlaceButtons : public CityHubTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(PlaceButtons, AButtonOpensThePlaceOfItsView) {
    const auto& c = GetParam();
    ShowView(c.view);
    forms::input::Click(city->imgSelection(c.button));
    // An empty name means the click may open nothing. Otherwise the list must hold exactly that
    // one place, so a second opening fails as well.
    if (*c.place == 0)
        EXPECT_TRUE(TakeOpened().empty());
    else
        EXPECT_EQ(TakeOpened(), std::vector<std::string>{c.place});
    // The streamed part is evaluated only when the check fails, and then reports has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// What a button number opens depends on the view: button 0 is the guild in view 0 and the lord in
// view 3. The rows with an empty name click buttons that are hidden in their view.
INSTANTIATE_TEST_SUITE_P(
    Clicks, PlaceButtons,
    testing::Values(ClickCase{"MarketGuild", 0, 0, "guild"}, ClickCase{"MarketBank", 0, 1, "bank"},
                    ClickCase{"MarketStore", 0, 3, "store"}, ClickCase{"MarketSeer", 0, 4, "seer"},
                    ClickCase{"GateNothingOnButton0", 1, 0, ""}, ClickCase{"GateMorgue", 1, 1, "morgue"},
                    ClickCase{"GateCompanions", 1, 2, "companions"},
                    ClickCase{"SquareBillboard", 2, 4, "billboard"},
                    ClickCase{"SquareNothingOnButton0", 2, 0, ""}, ClickCase{"LordHall", 3, 0, "lord"},
                    ClickCase{"LordNothingOnButton2", 3, 2, ""}),
    vxtest::ParamName());

struct KeyCase {
    const char* name;
    int key;
    const char* place;
};

class PlaceKeys : public CityHubTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(PlaceKeys, APlaceKeyWorksInEveryView) {
    for (int view = 0; view < 4; ++view) {
        ShowView(view);
        TakeOpened();
        int key = GetParam().key;
        forms::input::KeyDown(*city, key);
        EXPECT_EQ(TakeOpened(), std::vector<std::string>{GetParam().place}) << view;
    }
    // A key that opened its place must not also be passed on to the play commands.
    EXPECT_TRUE(keySeams.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, PlaceKeys,
                         testing::Values(KeyCase{"N", 'N', "billboard"}, KeyCase{"C", 'C', "companions"},
                                         KeyCase{"S", 'S', "store"}, KeyCase{"B", 'B', "bank"},
                                         KeyCase{"M", 'M', "morgue"}, KeyCase{"R", 'R', "seer"},
                                         KeyCase{"G", 'G', "guild"}, KeyCase{"H", 'H', "lord"}),
                         vxtest::ParamName());

// Every key of the keys page's city table, pressed on the city window (Esc on a place), does
// what the page says; the table holds the page's keys and no others.
struct CityPageRow {
    const char* key;
    int view; // the view the player stands in
    // The start of one line the test collects, not the whole of it: "box: Cost to heal" also
    // matches a prompt that continues after those words.
    const char* answer;
};
// Right starts from view 1 because in view 0 it would have nowhere to go, and "view: 0" would then
// be seen even if the key did nothing.
const CityPageRow kCityPageRows[] = {
    {"Left", 0, "view: 1"},
    {"Right", 1, "view: 0"},
    {"G", 0, "place: guild"},
    {"S", 0, "place: store"},
    {"R", 0, "place: seer"},
    {"B", 0, "place: bank"},
    {"F", 0, "box: Cost to heal"},
    {"C", 0, "place: companions"},
    {"D", 0, "into the dungeon"},
    {"N", 0, "place: billboard"},
    {"H", 0, "place: lord"},
    {"M", 0, "place: morgue"},
    {"X", 0, "box: Exit to Main Menu?"},
    {"Q", 0, "box: Exit to Main Menu?"},
    {"Esc", 0, "back to the street"},
};

// A place of the city as every place is made: Esc in it goes back to the street.
class SomePlace : public vx::screens::CityScreenBase {
  public:
    SomePlace() : CityScreenBase("frmSomePlace") {
        // Only the base class's key handling is connected, so the Esc row tests what places share
        // and not the code of one of them.
        OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDown(keyCode, shift); };
    }
};

TEST_F(CityHubTest, EveryKeyOfThePagesCityTableDoesWhatItSays) {
    std::set<std::string> rows, named;
    for (const auto& row : kCityPageRows)
        rows.insert(row.key);
    for (const auto& key : keys_page::KeysBySection(keys_page::ShippedPage()))
        if (key.section == "In the city") named.insert(key.key);
    // Fails in both directions: for a key on the page without a row here, and for a row whose key
    // is not on the page.
    EXPECT_EQ(rows, named) << "the rows are the page's keys";
    for (const auto& row : kCityPageRows) {
        SCOPED_TRACE(row.key);
        const auto stroke = keys_page::StrokeOf(row.key);
        ASSERT_TRUE(stroke);
        // The dungeon row unloads the city, so the rows after it need it loaded and shown again.
        if (!forms::IsFormLoaded(*city)) {
            city->Load();
            city->Show();
        }
        ShowView(row.view);
        TakeOpened();
        boxes.asked.clear();
        boxes.answers = {"7"}; // No: the player stays
        std::vector<std::string> seen;
        if (std::string(row.key) == "Esc") {
            SomePlace place;
            place.Load();
            place.Show();
            forms::input::PressKey(place, stroke->key, stroke->shift);
            if (!place.Visible()) seen.push_back("back to the street");
            place.Unload();
        } else {
            // A wounded member, so the fountain has something to heal.
            Member(vx::Party().ActiveCharacter).Hits = 1;
            Member(vx::Party().ActiveCharacter).MaxHits = 20;
            forms::input::PressKey(*city, stroke->key, stroke->shift);
        }
        // The way into the dungeon is a posted message, so it is looked for in the queue before
        // DoEvents runs. Other messages taken out by this loop are dropped, not dispatched.
        MSG msg{};
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message == vx::EnterDungeonMessage) seen.push_back("into the dungeon");
        forms::DoEvents();
        for (const auto& place : TakeOpened())
            seen.push_back("place: " + place);
        for (const auto& box : boxes.asked)
            seen.push_back("box: " + box.prompt);
        // No row expects a log or report line. They are collected so that a failure shows what
        // happened instead, and cleared so that they do not turn up under the next key.
        for (const auto& line : log.Texts())
            seen.push_back("log: " + line);
        log.lines.clear();
        for (const auto& report : reports)
            seen.push_back("report: " + report);
        reports.clear();
        if (forms::IsFormLoaded(*city)) seen.push_back("view: " + std::to_string(city->CurrentView()));
        // With position 0, rfind can match only at the start of the line, which makes this a
        // prefix test. One matching line is enough; others, such as the current view, may stand
        // beside it.
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                                [&](const std::string& line) { return line.rfind(row.answer, 0) == 0; }))
            << row.key << " should give \"" << row.answer << "\"; seen " << testing::PrintToString(seen);
    }
}

TEST_F(CityHubTest, OtherKeysGoToThePlayCommands) {
    // The code of 'I' is 73, so with shift 1 the recorder holds "73 1".
    forms::input::KeyDown(*city, 'I', 1);
    EXPECT_EQ(keySeams.keys, std::vector<std::string>{"73 1"});
    EXPECT_TRUE(TakeOpened().empty());
}

TEST_F(CityHubTest, ADefaultPlaceReportsThatItIsNotAvailable) {
    // InstallService returns the recorder that was installed. It is put back right after the key,
    // before any check can end the test.
    auto* installed = vx::InstallService<vx::screens::CityPlaces>(nullptr);
    forms::input::KeyDown(*city, 'G');
    vx::InstallService<vx::screens::CityPlaces>(installed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The guild hall is not available"), std::string::npos) << reports[0];
    // The report names the button's click handler although a key was pressed: the key takes the
    // same path as the button.
    EXPECT_NE(reports[0].find("frmCityMain:qvaSelection_Click!"), std::string::npos) << reports[0];
}

TEST_F(CityHubTest, AnUnknownPlaceDoesNothing) {
    for (int place : {-1, 11, 200})
        city->SelectPlace(place);
    EXPECT_TRUE(TakeOpened().empty());
    EXPECT_TRUE(reports.empty());
}

struct ArrowCase {
    const char* name;
    int from;
    int key;
    int to;
};

class ScrollKeys : public CityHubTest, public testing::WithParamInterface<ArrowCase> {};

TEST_P(ScrollKeys, TheArrowKeysScrollWithASoundEvenAtTheLimits) {
    ShowView(GetParam().from);
    forms::input::KeyDown(*city, GetParam().key);
    EXPECT_EQ(city->CurrentView(), GetParam().to);
    // Exactly one sound is expected, also when the view stays where it is. This relies on ShowView
    // having cleared the sounds of its own presses.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{vx::screens::kCityScrollSound});
}

// 37 is the left arrow key and 39 the right. Left goes to the next higher view and stays at 3;
// right goes to the next lower and stays at 0.
INSTANTIATE_TEST_SUITE_P(Arrows, ScrollKeys,
                         testing::Values(ArrowCase{"LeftFromMarket", 0, 37, 1},
                                         ArrowCase{"LeftFromLord", 3, 37, 3},
                                         ArrowCase{"RightFromMarket", 0, 39, 0},
                                         ArrowCase{"RightFromSquare", 2, 39, 1}),
                         vxtest::ParamName());

TEST_F(CityHubTest, PressingAnArrowScrolls) {
    // The press alone scrolls; no release or click follows.
    forms::input::MouseDown(city->qvaScroll(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(city->CurrentView(), 1);
    forms::input::MouseDown(city->qvaScroll(1), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(city->CurrentView(), 0);
}

TEST_F(CityHubTest, ShiftOnTheBankDepositsAllGoldAndTheFollowingClickOnlyEndsIt) {
    ShowView(0);
    Member(0).Gold = 120 * 10000;
    Member(0).BankGold = 5 * 10000;
    Member(1).Gold = 7 * 10000;
    // Shift value 1 is Shift alone. The deposit covers the party, not just one member: member 0
    // goes from 5 to 125 (times 10000) in the bank, and member 1's 7 are banked too.
    forms::input::MouseDown(city->imgSelection(1), forms::vbLeftButton, 1, 1, 1);
    EXPECT_EQ(Member(0).Gold, 0);
    EXPECT_EQ(Member(0).BankGold, 125 * 10000);
    EXPECT_EQ(Member(1).BankGold, 7 * 10000);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "All gold deposited into bank!");
    // The click that completes the Shift press is swallowed, or the deposit would also open the
    // bank. The second click opens it, which shows that the suppression lasts for one click only.
    forms::input::Click(city->imgSelection(1));
    EXPECT_TRUE(TakeOpened().empty());
    forms::input::Click(city->imgSelection(1));
    EXPECT_EQ(TakeOpened(), std::vector<std::string>{"bank"});
}

TEST_F(CityHubTest, ShiftWithCtrlOnTheBankIsAnOrdinaryPress) {
    ShowView(0);
    Member(0).Gold = 10000;
    // 3 is Shift (1) plus Ctrl (2). The deposit wants Shift by itself, so the gold stays and the
    // click opens the bank.
    forms::input::MouseDown(city->imgSelection(1), forms::vbLeftButton, 3, 1, 1);
    forms::input::Click(city->imgSelection(1));
    EXPECT_EQ(Member(0).Gold, 10000);
    EXPECT_EQ(TakeOpened(), std::vector<std::string>{"bank"});
}

TEST_F(CityHubTest, LeavingAsksAndNoKeepsTheView) {
    ShowView(2);
    boxes.answers = {"7"};
    forms::input::KeyDown(*city, 'Q');
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Exit to Main Menu?");
    // 36 is 32 for the question icon plus 4 for the Yes and No buttons; the answer "7" above is
    // No.
    EXPECT_EQ(boxes.asked[0].flags, 36);
    EXPECT_EQ(boxes.asked[0].title, "Exit");
    EXPECT_EQ(city->CurrentView(), 2);
    EXPECT_TRUE(forms::IsFormLoaded(*city));
}

TEST_F(CityHubTest, QuitKeysDoNothingInTheGateViewWhoseLeaveButtonIsAnother) {
    ShowView(1);
    // View 1 is the only one whose button 5 has no picture. X asks nothing here, while in view 0
    // it brings up the exit question.
    forms::input::KeyDown(*city, 'X');
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(CityHubTest, KeysWhileTheChatLineIsActiveDoNothing) {
    main->SetFocus();
    main->picCharData[1].SetVisible(true);
    main->picItemPane[5].SetVisible(true);
    main->txtMessage.SetVisible(true);
    main->txtMessage.SetFocus();
    forms::DoEvents();
    // Stops here if the focus did not arrive; otherwise 'G' would open the guild hall and the
    // failure would seem to lie in the city's key handling.
    ASSERT_EQ(forms::Screen().ActiveControl(), &main->txtMessage);
    forms::input::KeyDown(*city, 'G');
    EXPECT_TRUE(TakeOpened().empty());
}

TEST_F(CityHubTest, TheDungeonEntryPostsTheMessageToTheMainWindowAndLeaves) {
    ShowView(1);
    forms::input::Click(city->imgSelection(3));
    EXPECT_FALSE(forms::IsFormLoaded(*city));
    MSG msg{};
    // Nothing has pumped the queue since the click, so the message is still waiting, and it has to
    // be the first one there.
    ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, vx::EnterDungeonMessage);
    EXPECT_EQ(msg.hwnd, main->hWnd());
}

TEST_F(CityHubTest, UpdatePlayersCountsThePlayersInTheCityGroupAtLeastOne) {
    // Group -1 is the city.
    Member(0).CellGroup = -1;
    city->UpdatePlayers();
    EXPECT_EQ(city->lblPlayers.Caption(), "1 player in City");
    User(0).InGame = true;
    User(0).SetGroup(-1);
    User(1).InGame = true;
    User(1).SetGroup(-1);
    city->UpdatePlayers();
    EXPECT_EQ(city->lblPlayers.Caption(), "2 players in City");
}

} // namespace

namespace {

TEST_F(CityHubTest, WithoutAStoryIndexTheEntryOpensTheMarketViewWhateverWasShown) {
    // Starting from view 2 makes the check meaningful: view 0 cannot be a leftover, and button 5
    // must change from picture 160 to 150.
    ShowView(2);
    ASSERT_TRUE(city->ActivateCity(false)) << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(city->CurrentView(), 0);
    EXPECT_EQ(Shown(city->imgSelection(5)), 150u);
}

TEST_F(CityHubTest, TheEntryRestoresLivingCompanionsAndPutsThePartyInTheCityGroup) {
    // Companion 0 is wounded and rises from 3 to 9; companion 1 has 0 hits and must stay at 0.
    // Both keep the MonsterType -1 given in SetUp, so the healing does not depend on it.
    Member(0).Companions[0].Hits = 3;
    Member(0).Companions[0].MaxHits = 9;
    Member(0).Companions[1].Hits = 0;
    Member(0).Companions[1].MaxHits = 9;
    Member(1).CellGroup = 4;
    Member(1).MazeLevel = 2;
    // The group is held both in the party member and in the user record, and the entry has to set
    // both to -1.
    User(1).SetGroup(4);
    ASSERT_TRUE(city->ActivateCity(true)) << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(Member(0).Companions[0].Hits, 9);
    EXPECT_EQ(Member(0).Companions[1].Hits, 0);
    EXPECT_EQ(Member(1).CellGroup, -1);
    EXPECT_EQ(Member(1).MazeLevel, 0);
    EXPECT_EQ(User(1).Group(), -1);
}

} // namespace
