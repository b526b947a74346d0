// The main menu driven headless: its modes, the highlight and its sound, the busy guard
// while an opened window waits, the X key, the first-run text and the status lines.
#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/net/connection_state.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/party_leader.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/front/frm_options_audio.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace vxtest {
namespace {

// Installed as the users service, this alone turns the status line to multiplayer; no server or
// socket is involved.
class ConnectedUsers : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// Stands in for the character windows and notes what the menu asks of them. It loads nobody, so
// the menu must stay in its mode after each call.
class RecordingRoster : public vx::screens::CharacterRoster {
  public:
    std::vector<int> lists;
    int creations = 0;
    std::function<void()> onList;
    void ShowCharacterList(ListMode mode) override {
        // Kept as a plain number so that a test can compare the whole order of calls with a list
        // such as 1, 2, 0.
        lists.push_back(static_cast<int>(mode));
        if (onList) onList();
    }
    void ShowCharacterCreation() override { ++creations; }
};

// Drives the menu without a server or real sound: the sound and roster services are recorders, and
// party slot 0 holds a blank name, which the menu reads as no character loaded. Tests that need a
// character name the slot before they load the menu.
class MainMenu : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        // With this setting present the menu loads without its welcome box, which would otherwise
        // wait for an answer in each test. The first-run test blanks it again.
        vx::WriteSetting("NotFirstTime", "True");
        // The blanks around both values are deliberate: the system line is expected to read
        // "System Vexmor, Version 1.2", so it has to trim them.
        vx::System().LoadedSystemHeader.SystemName = "Vexmor  ";
        vx::System().LoadedSystemHeader.SystemVersion = " 1.2";
        Name(0, "");
    }
    void TearDown() override {
        // The menu goes before the main window, and both go before the base fixture is taken down.
        // Many tests never load the main window, hence the checks.
        if (forms::IsFormLoaded(menu)) menu.Unload();
        if (forms::IsFormLoaded(main)) main.Unload();
        FoundationTest::TearDown();
    }
    // Sets a member's name in the form the records hold it, 30 characters filled with blanks:
    // "Aric" gets 26 of them. The party grows when the slot is not there yet. A name over 30
    // characters must not be passed, as the unsigned subtraction would wrap to a huge count.
    static void Name(int member, const std::string& name) {
        auto& party = vx::Party().PartyCharacters;
        if (party.size() <= static_cast<std::size_t>(member))
            party.resize(static_cast<std::size_t>(member) + 1);
        party[static_cast<std::size_t>(member)].Name = name + std::string(30 - name.size(), ' ');
    }
    // The window the menu opened and waits for.
    static forms::Form* OpenWindow(const std::string& name) {
        // Both name and loaded state are checked, so a null result means the window is not open,
        // whether it was closed or has not been made yet.
        for (forms::Form* form : forms::Forms())
            if (form->Name() == name && forms::IsFormLoaded(*form)) return form;
        return nullptr;
    }
    // Counts all the waves played, not just highlights. It is a count of highlights only in a test
    // that moves the mouse and clicks nothing.
    int Highlights() const { return static_cast<int>(sounds.Sounds("VXSPlayWave").size()); }

    // Order matters here: members are destroyed from the last to the first, so the menu goes while
    // the services it uses are still installed, and each slot goes before the recorder it points
    // to.
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    RecordingRoster roster;
    vx::ScopedService<vx::screens::CharacterRoster> rosterSlot{roster};
    forms::MdiForm main{"frmMain"};
    vx::screens::FrmMenu menu;
};

// One menu mode with what its items must show, in item order. Both lists need kItems entries,
// because the test indexes them without a bounds check.
struct ModeCase {
    std::string name;
    int mode;
    std::vector<std::string> captions;
    std::vector<std::string> tags;
};
// Modes 0 and 1 show the same items. In mode 2, items 2 and 4 are empty, with neither caption nor
// tag; the silent highlight test relies on that.
const std::vector<ModeCase> kModes = {
    {"Main",
     0,
     {"Play Game", "Character Manager", "Multiplayer", "Game Options", "Help and Other", "Quit"},
     {"1836", "1839", "1842", "1845", "1848", "1851"}},
    {"MainConnected",
     1,
     {"Play Game", "Character Manager", "Multiplayer", "Game Options", "Help and Other", "Quit"},
     {"1836", "1839", "1842", "1845", "1848", "1851"}},
    {"Options",
     2,
     {"Audio Options", "Video Options", "", "Files Configuration", "", "Main Menu"},
     {"1854", "1857", "", "1863", "", "1866"}},
    {"Characters",
     3,
     {"Select Characters", "Create a Character", "Delete a Character", "Character List", "Hall of Records",
      "Main Menu"},
     {"1800", "1803", "1806", "1809", "1812", "1815"}},
    {"Help",
     4,
     {"On-line Help", "Tutorial", "Submit Bugs", "Message Board", "About", "Main Menu"},
     {"1818", "1821", "1824", "1827", "1830", "1833"}},
};

class MenuModes : public MainMenu, public testing::WithParamInterface<ModeCase> {};

TEST_P(MenuModes, GiveEachItemItsCaptionPictureAndToolTip) {
    menu.Load();
    // Fatal on failure, since the items would still show the previous mode and the checks below
    // would only add noise.
    ASSERT_TRUE(menu.modSwitchToMenu(GetParam().mode));
    EXPECT_EQ(menu.MenuMode(), GetParam().mode);
    for (int i = 0; i < vx::screens::FrmMenu::kItems; ++i) {
        const auto index = static_cast<std::size_t>(i);
        EXPECT_EQ(menu.ItemCaptions()[index], GetParam().captions[index]) << i;
        EXPECT_EQ(menu.imgMenuItem(i).Tag(), GetParam().tags[index]) << i;
        EXPECT_EQ(menu.imgMenuItem(i).ToolTipText(), GetParam().captions[index]) << i;
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Modes, MenuModes, testing::ValuesIn(kModes), ParamName());

TEST_F(MainMenu, TheItemsStandInOneEvenColumn) {
    menu.Load();
    const auto& first = menu.imgMenuItem(0);
    // The first gap is the measure for the others. It must exceed an item's height, or
    // neighbouring items would touch or overlap.
    const float step = menu.imgMenuItem(1).Top() - first.Top();
    EXPECT_GT(step, first.Height());
    for (int i = 1; i < vx::screens::FrmMenu::kItems; ++i) {
        SCOPED_TRACE(i);
        const auto& item = menu.imgMenuItem(i);
        EXPECT_EQ(item.Left(), first.Left());
        EXPECT_EQ(item.Width(), first.Width());
        EXPECT_EQ(item.Height(), first.Height());
        EXPECT_EQ(item.Top() - menu.imgMenuItem(i - 1).Top(), step);
    }
}

// The table ends at mode 4. Mode 7 is still accepted and remembered, but the items keep the
// captions of mode 3, which was set just before; that is why a mode other than the starting one is
// chosen first.
TEST_F(MainMenu, AModeAboveTheTableChangesNoItem) {
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(3));
    ASSERT_TRUE(menu.modSwitchToMenu(7));
    EXPECT_EQ(menu.MenuMode(), 7);
    EXPECT_EQ(menu.ItemCaptions()[0], "Select Characters");
}

TEST_F(MainMenu, TheFirstRunShowsTheWelcomeTextOnce) {
    // Undoes what SetUp stored, so that this load counts as the first run.
    vx::WriteSetting("NotFirstTime", "");
    // The box stands on the menu with its backdrop, not on the bare main window.
    bool menuUnderTheBox = false;
    pump.onPump = [&] {
        // Visibility is read before the box is answered, as afterwards the menu would be visible
        // in any case. Once a box has been asked the reading is left alone, so later pumps cannot
        // overwrite it.
        if (!boxes.open.empty() && boxes.asked.empty()) menuUnderTheBox = menu.Visible();
        boxes.AnswerNewest();
    };
    menu.Load();
    EXPECT_TRUE(menuUnderTheBox);
    menu.Unload();
    // The second load finds the setting written by the first, so the count of boxes below stays at
    // one.
    menu.Load();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].title, "Welcome!");
    EXPECT_EQ(boxes.asked[0].flags, 64);
    EXPECT_EQ(boxes.asked[0].prompt, vx::screens::FirstRunWelcomeText());
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text. Lines are parted by "\r" alone.
    EXPECT_EQ(boxes.asked[0].prompt.rfind("Welcome to VEXMOR 1.00v3!\r\rWe just", 0), 0u);
    EXPECT_EQ(vx::ReadSetting("NotFirstTime"), "True");
}

TEST_F(MainMenu, MovingTheMouseHighlightsItemsWithTheirSound) {
    menu.Load();
    menu.Show();
    forms::input::MouseMove(menu.imgMenuItem(2), 0, 0, 10, 10);
    EXPECT_EQ(menu.HighlightedItem(), 2);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{66});
    // Another point within the same item: the sound belongs to the change of item, not to the
    // movement.
    forms::input::MouseMove(menu.imgMenuItem(2), 0, 0, 20, 10);
    EXPECT_EQ(Highlights(), 1) << "the same item again plays nothing";
    forms::input::MouseMove(menu.imgMenuItem(3), 0, 0, 10, 10);
    EXPECT_EQ(menu.HighlightedItem(), 3);
    EXPECT_EQ(Highlights(), 2);
    // The move goes to the menu itself, beside the items. That drops the highlight to -1 and,
    // unlike a change to another item, plays nothing.
    forms::input::MouseMove(menu, 0, 0, 100, 100);
    EXPECT_EQ(menu.HighlightedItem(), -1);
    EXPECT_EQ(Highlights(), 2);
}

TEST_F(MainMenu, AnEmptyItemIsHighlightedSilently) {
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(2));
    // Item 2 of the options mode has no caption. The index still moves to it, so the silence comes
    // from the empty item and not from a missed move.
    menu.ItemMouseMove(2);
    EXPECT_EQ(menu.HighlightedItem(), 2);
    EXPECT_TRUE(sounds.Sounds("VXSPlayWave").empty());
}

TEST_F(MainMenu, PlayWithoutACharacterSaysSoAndStaysInItsMode) {
    boxes.answers = {"1"};
    menu.Load();
    // Slot 0 is blank, so item 0 must refuse to play. The menu stays loaded and the busy guard is
    // released again, or later clicks would be ignored.
    menu.ItemClick(0);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Must load character first!");
    EXPECT_EQ(boxes.asked[0].flags, 0);
    EXPECT_EQ(menu.MenuMode(), 0);
    EXPECT_TRUE(forms::IsFormLoaded(menu));
    EXPECT_FALSE(menu.ClickBusy());
}

TEST_F(MainMenu, ItemsSwitchModesAndMainMenuReturns) {
    menu.Load();
    // An item's index is not the number of the mode it opens: item 1 leads to mode 3, item 3 to
    // mode 2 and item 4 to mode 4. Item 5 leads back to mode 0 from the modes tried here.
    menu.ItemClick(1);
    EXPECT_EQ(menu.MenuMode(), 3);
    menu.ItemClick(5);
    EXPECT_EQ(menu.MenuMode(), 0);
    menu.ItemClick(3);
    EXPECT_EQ(menu.MenuMode(), 2);
    menu.ItemClick(5);
    menu.ItemClick(4);
    EXPECT_EQ(menu.MenuMode(), 4);
    // The click sound, then the highlight of the item under the mouse in its new mode.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave").back(), 66);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The click on item 0 does not return until the audio window closes, so the second click is made
// from the pump hook, inside the first. Unguarded, it would switch to mode 0, and the mode read in
// the hook would not be 2.
TEST_F(MainMenu, AClickWhileAnOpenedWindowWaitsDoesNothing) {
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(2));
    bool busyDuringWait = false;
    int modeDuringWait = -1;
    pump.onPump = [&] {
        forms::Form* audio = OpenWindow("frmOptionsAudio");
        // The hook can also run while the audio window is not open; there is nothing to do then.
        if (audio == nullptr) return;
        busyDuringWait = menu.ClickBusy();
        menu.ItemClick(5); // "Main Menu" while the audio options wait
        modeDuringWait = menu.MenuMode();
        // Closing the audio window lets the outer click return, after which the busy guard must be
        // free.
        forms::input::Click(static_cast<vx::screens::FrmOptionsAudio*>(audio)->panCommand(1));
    };
    menu.ItemClick(0);
    EXPECT_TRUE(busyDuringWait);
    EXPECT_EQ(modeDuringWait, 2);
    EXPECT_EQ(menu.MenuMode(), 2);
    EXPECT_FALSE(menu.ClickBusy());
    EXPECT_EQ(OpenWindow("frmOptionsAudio"), nullptr);
}

TEST_F(MainMenu, TheXKeyQuitsFromAnyMode) {
    menu.Load();
    menu.Show();
    ASSERT_TRUE(menu.modSwitchToMenu(4));
    forms::input::KeyDown(menu, 'X');
    // Quitting is only a request at this point. The menu object still exists, but it refuses to
    // switch modes from now on, as the false result below shows.
    EXPECT_TRUE(vx::Flags().QuitRequested);
    EXPECT_FALSE(menu.ClickBusy());
    EXPECT_FALSE(menu.modSwitchToMenu(3)) << "nothing changes while the program ends";
}

TEST_F(MainMenu, OtherKeysDoNothing) {
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(4));
    forms::input::KeyDown(menu, 'Q');
    EXPECT_EQ(menu.MenuMode(), 4);
    EXPECT_FALSE(vx::Flags().QuitRequested);
}

TEST_F(MainMenu, TheCharacterItemsOpenTheRosterInTheirModes) {
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(3));
    // Item 0 asks for list mode 1, item 2 for mode 2 and item 3 for mode 0. Item 1 opens creation
    // instead, so it appears in its own counter and not in the lists.
    menu.ItemClick(0);
    menu.ItemClick(2);
    menu.ItemClick(3);
    menu.ItemClick(1);
    EXPECT_EQ(roster.lists, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(roster.creations, 1);
    EXPECT_EQ(menu.MenuMode(), 3) << "no character was loaded";
}

TEST_F(MainMenu, WithoutTheRosterTheCharacterItemsSayItIsNotThere) {
    // Takes out the recorder the fixture installed. The click then has to end in one report that
    // names its handler, with the guard released even though the click failed.
    vx::InstallService<vx::screens::CharacterRoster>(nullptr);
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(3));
    menu.ItemClick(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("imgMenuItem_Click"), std::string::npos) << reports[0];
    EXPECT_FALSE(menu.ClickBusy());
    EXPECT_EQ(menu.MenuMode(), 3);
}

TEST_F(MainMenu, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    // Drops what creating the graphics servers may have reported, which is not the subject of this
    // test.
    reports.clear();
    Name(0, "Aric");
    main.Move(0, 0, 12300, 9500); // room for the menu's 800 by 600 pixels
    main.Load();
    menu.Load();
    menu.Show();
    forms::input::MouseMove(menu.imgMenuItem(0), 0, 0, 10, 10);
    forms::DoEvents();
    const std::string shot = forms::input::SaveScreenshot(menu, "main_menu");
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// The status line by party size, single and connected.
struct StatusCase {
    std::string name;
    std::vector<std::string> members;
    // Tells the test whether to install the users service that answers "multiplayer".
    bool connected;
    std::string line;
};
// The name as the fixed field holds it: 9 letters and 55 blanks make 64. The status line is
// expected to carry those blanks along untrimmed.
const std::string kServerField = "Northgate" + std::string(64 - 9, ' ');
// One name takes "is", several take "are", and the comma before "and" stands even between two
// names. With no name the sentence changes but the mode part stays the same.
const std::vector<StatusCase> kStatusLines = {
    {"NoneSingle", {}, false, "No character is currently loaded.  You are in Single-player Mode"},
    {"OneSingle", {"Aric"}, false, "\"Aric\" is currently loaded.  You are in Single-player Mode"},
    {"TwoSingle",
     {"Aric", "Bela"},
     false,
     "\"Aric\", and \"Bela\" are currently loaded.  You are in Single-player Mode"},
    {"ThreeSingle",
     {"Aric", "Bela", "Cade"},
     false,
     "\"Aric\", \"Bela\", and \"Cade\" are currently loaded.  You are in Single-player Mode"},
    {"OneConnected",
     {"Aric"},
     true,
     "\"Aric\" is currently loaded.  You are in Multiplayer Mode, connected to " + kServerField},
    {"NoneConnected",
     {},
     true,
     "No character is currently loaded.  You are in Multiplayer Mode, connected to " + kServerField},
};

class StatusLines : public MainMenu, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLines, NameTheLoadedCharactersAndTheMode) {
    ConnectedUsers connected;
    // Declared after the service it points to, so it is destroyed first. Left empty for the
    // single-player cases, where no users service is installed by the test.
    std::optional<vx::ScopedService<vx::UsersLink>> usersSlot;
    if (GetParam().connected) usersSlot.emplace(connected);
    // The connected server's listing names it.
    vx::AssignFixed(vx::NetState().CurrentServerInfo.ServerName, "Northgate", 64);
    // A party without members still keeps one record, the one SetUp gave a blank name. That is how
    // the "None" cases arise.
    vx::Party().PartyCharacters.resize(std::max<std::size_t>(1, GetParam().members.size()));
    for (std::size_t i = 0; i < GetParam().members.size(); ++i)
        Name(static_cast<int>(i), GetParam().members[i]);
    menu.Load();
    ASSERT_TRUE(menu.modUpdateGameStatus());
    EXPECT_EQ(menu.lblInformation.Caption(), GetParam().line);
    EXPECT_EQ(menu.lblSystemInfo.Caption(), "System Vexmor, Version 1.2");
}
INSTANTIATE_TEST_SUITE_P(Parties, StatusLines, testing::ValuesIn(kStatusLines), ParamName());

TEST_F(MainMenu, AConnectedLeaderWithANulNameIsBlankedFirst) {
    ConnectedUsers connected;
    vx::ScopedService<vx::UsersLink> usersSlot{connected};
    // Built from a count and a character, because a literal starting with NUL would give an empty
    // string. The whole field is then 30 characters with text behind the NUL, and all of it must
    // turn to blanks.
    vx::Party().Member(0).Name = std::string(1, '\0') + std::string(29, 'x');
    menu.Load();
    ASSERT_TRUE(menu.modUpdateGameStatus());
    EXPECT_EQ(vx::Party().Member(0).Name, std::string(30, ' '));
    // Only the beginning is compared, since this test sets no server name for the rest of the
    // line.
    EXPECT_EQ(menu.lblInformation.Caption().rfind("No character is currently loaded.  ", 0), 0u);
}

// The character prompt of modLoadCharacter: what the choice dialog answers.
class ScriptedChoice : public forms::Form, public vx::InteractDialog {
  public:
    // Carries the window name the real choice dialog has. It is form and dialog service at once,
    // so Window hands out the object itself.
    ScriptedChoice() : forms::Form("frmInteract") {}
    std::string answer;
    std::string keyword;
    forms::Form& Window() override { return *this; }
    void SetTitle(const std::string&) override {}
    void SetQuestion(const std::string&) override {}
    void SetAnswerText(const std::string&) override {}
    // The caller has put the prompt's keyword in the tag by now. It is saved here because Answer
    // uses the same tag for the reply and overwrites it.
    void Initialize() override { keyword = Tag(); }
    // The player's answer, given while the prompt waits.
    void Answer() {
        // The pump also runs when no prompt is up. The tag must be set before hiding, as hiding
        // ends the wait and the menu then reads the reply.
        if (!Visible()) return;
        SetTag(answer);
        Hide();
    }
    bool OnlyTarget() override { return false; }
};

// Replies that lead to no stored character: the cancel value, text that is no number, slot 0 and
// nothing at all.
struct PromptCase {
    std::string name;
    std::string answer;
};
class LoadPrompt : public MainMenu, public testing::WithParamInterface<PromptCase> {};

TEST_P(LoadPrompt, ACancelledOrUnreadableAnswerChangesNothing) {
    ScriptedChoice choice;
    choice.answer = GetParam().answer;
    vx::ScopedService<vx::InteractDialog> choiceSlot{choice};
    pump.onPump = [&] { choice.Answer(); };
    Name(0, "Aric");
    menu.Load();
    // Asks for member 1 while the party has only member 0. A load that went wrong half way would
    // show as an upper bound of 1, a changed name or a remembered character.
    EXPECT_FALSE(menu.modLoadCharacter(1));
    EXPECT_EQ(choice.keyword, "LOADCHAR");
    EXPECT_EQ(vx::TrimmedName(vx::Party().Member(0).Name), "Aric");
    EXPECT_EQ(vx::Party().UpperBound(), 0);
    EXPECT_EQ(vx::ReadSetting("Character"), "");
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Answers, LoadPrompt,
                         testing::Values(PromptCase{"Cancel", "-1"}, PromptCase{"Text", "Aric"},
                                         PromptCase{"Zero", "0"}, PromptCase{"Empty", ""}),
                         ParamName());

TEST_F(MainMenu, ACharacterThatCannotBeReadIsToldAndNotRemembered) {
    Name(0, "Aric");
    menu.Load();
    // The second argument names slot 3 directly, so no prompt appears. Nothing was stored in this
    // test, so the load fails, and neither the single-player nor the multiplayer setting may
    // remember it.
    EXPECT_FALSE(menu.modLoadCharacter(1, 3));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Error Attempting to load character!");
    EXPECT_EQ(boxes.asked[0].flags, 48);
    EXPECT_EQ(boxes.asked[0].title, "Load Character");
    EXPECT_EQ(vx::ReadSetting("Character"), "");
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "");
}

// Characters stored in the loaded system's character file, in slots 1, 2, ...; the party is
// empty again afterwards.
void StoreCharacters(const std::string& folder, const std::vector<std::pair<std::string, int>>& characters) {
    // Opening a file does not create its folder, so this comes first. The folder passed has to be
    // the one sysGetFileName leads to.
    std::filesystem::create_directories(folder);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, vx::sysGetFileName(vx::kCharacterFileName));
    vb::UseMemoryImage(fn, vx::CharacterFileImage::Empty().bytes());
    // An empty character file is encrypted and written first, because the records are saved into
    // an existing file. It works on the open file number and so has to come before the close. A
    // failed assertion here ends only this function, not the calling test.
    ASSERT_TRUE(vx::QVEncryptFile(fn, false, vx::System().SystemOwnerValue));
    vb::CloseFile(fn);
    std::int16_t key = 0;
    for (const auto& [name, multiplayer] : characters) {
        // A fresh record for each character, so that nothing of the one before is carried over.
        // SaveCharacterRecord takes it from party slot 0.
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        auto& record = vx::Party().Member(0);
        record.Name = vx::PadText(name, 30);
        // Copied from the loaded system, so a test must set its system code before it stores
        // characters.
        record.SystemCode = vx::System().LoadedSystemHeader.SystemCode;
        record.MultiplayerCharacter = multiplayer;
        record.CellGroup = -1;
        // Counted up before use: the first character gets key 1, the next 2.
        record.UserKey = ++key;
        record.MaxHits = 12;
        record.Hits = 12;
        ASSERT_EQ(vx::SaveCharacterRecord(0), 0) << name;
    }
    // Without this the last stored character would look loaded, and the test could not tell a real
    // load from a leftover.
    vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
    vx::Party().Member(0).Name = std::string(30, ' ');
}

TEST_F(MainMenu, AStoredCharacterChosenInTheListIsLoadedNamedAndRemembered) {
    vx::System().LoadedSystemHeader.SystemCode = "VEXMOR-TEST";
    vx::RulesData().GuildTable.assign(1, vx::GuildRecord{}); // the loaded member's level is looked up
    StoreCharacters(dir.folder() + "System/Vexmor", {{"Aric", 0}, {"Bela", 1}, {"Cora", 0}});
    vx::screens::FrmInteract dialog;
    vx::ScopedService<vx::InteractDialog> dialogSlot{dialog};
    vx::RulesPartyLeader leader;
    vx::ScopedService<vx::PartyLeader> leaderSlot{leader};
    vx::GameRuleHooks rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    std::vector<std::string> listed;
    pump.onPump = [&] {
        boxes.AnswerNewest();
        if (!dialog.Visible()) return;
        // The rows are appended, so the two entries expected below also show that the prompt was
        // answered on the first pass with the dialog visible.
        for (int i = 0; i < dialog.cmbCharacter.ListCount(); ++i)
            listed.push_back(dialog.cmbCharacter.List(i) + "=" +
                             std::to_string(dialog.cmbCharacter.ItemData(i)));
        // Typed in small letters on purpose: the choice must find "Cora" all the same, and the
        // setting must keep the stored spelling.
        dialog.cmbCharacter.SetText("cora");
        forms::input::PressKey(dialog, VK_RETURN);
    };
    menu.Load();
    ASSERT_TRUE(menu.modLoadCharacter(0)) << (boxes.asked.empty() ? "" : boxes.asked[0].prompt);
    // Bela is a multiplayer character and is left out, yet Cora keeps number 3: the item data is
    // the slot in the file, not the position in the list.
    EXPECT_EQ(listed, (std::vector<std::string>{"Aric=1", "Cora=3"})) << "single-player characters only";
    EXPECT_EQ(vx::TrimmedName(vx::Party().Member(0).Name), "Cora");
    EXPECT_EQ(vx::ReadSetting("Character"), "Cora");
    ASSERT_TRUE(menu.modUpdateGameStatus());
    EXPECT_NE(menu.lblInformation.Caption().find("Cora"), std::string::npos) << menu.lblInformation.Caption();
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace vxtest
