// Every key the keys page names for play anywhere and for the dungeon, pressed as the player
// presses it (on a pane of the main window, which has the keyboard between screens, and on the
// dungeon window in the maze), does what the page says. The table holds one row for each key
// of those two tables on the page, and the page one key for each row; the city's table is
// checked beside the city window.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/group_records.hpp"
#include "client/rules/party_windows.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/dungeon/keys_page.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace keys = vx::screens::keys;

constexpr const char* kPageAnywhere = "Anywhere in play (city and dungeon)";
constexpr const char* kPageDungeon = "In the dungeon";

// The quick buffers' items, used as the rules would be asked.
class RecordingItemUse : public vxtest::CastingRules {
  public:
    explicit RecordingItemUse(std::vector<std::string>& journal) : journal_(journal) {}
    bool qvcharUseItem(int index, int slot) override {
        journal_.push_back("qvcharUseItem " + std::to_string(index) + " " + std::to_string(slot));
        return true;
    }

  private:
    std::vector<std::string>& journal_;
};

// The choice prompts of play, each recorded by its title and cancelled.
class RecordingPrompts : public vx::ChoiceDialogs {
  public:
    explicit RecordingPrompts(std::vector<std::string>& journal) : journal_(journal) {}
    std::string InteractPrompt(const std::string& title, const std::string&, const std::string&,
                               const std::string&) override {
        journal_.push_back("prompt: " + title);
        return "-1";
    }

  private:
    std::vector<std::string>& journal_;
};

// The game's own prompt (a password, a name), recorded by its title and answered at once
// without being shown.
class RecordingInteractDialog : public vx::InteractDialog {
  public:
    explicit RecordingInteractDialog(std::vector<std::string>& journal) : journal_(journal) {}
    forms::Form& Window() override { return form_; }
    void SetTitle(const std::string& title) override { journal_.push_back("prompt: " + title); }
    void SetQuestion(const std::string&) override {}
    void SetAnswerText(const std::string&) override {}
    void Initialize() override {}
    bool OnlyTarget() override { return true; }

  private:
    std::vector<std::string>& journal_;
    forms::Form form_{"frmPromptStandIn"};
};

class KeysPageTable;

struct PageRow {
    const char* section;
    const char* key;
    // What follows the key, as a line of what the player is shown (see Seen).
    const char* answer;
    // The state in which the key has something to do; the party stands in the city or, for
    // the dungeon's keys, in the maze.
    void (*prepare)(KeysPageTable&) = nullptr;
};

class KeysPageTable : public vxtest::PlayKeysTest, public testing::WithParamInterface<PageRow> {
  protected:
    void SetUp() override {
        PlayKeysTest::SetUp();
        // A party of four (the digits choose among them), carrying nobody.
        auto& party = vx::Party().PartyCharacters;
        for (int i = 2; i < 4; ++i) {
            party.push_back(party[1]);
            party.back().Name = vx::PadText(i == 2 ? "Cora" : "Dane", 30);
            party.back().UserKey = static_cast<std::int16_t>(i + 1);
            const std::string key = std::to_string(i + 1);
            vx::Party().PartyInfo.AddMember(key);
            vx::GameUsersData().users[key].Key = key;
        }
        for (auto& member : party)
            member.CarriedCharacter = -1;
        // The windows hand their keys to the play commands, as the wiring installs them.
        previousKeys = vx::InstallService<vx::screens::MainWindowSeams>(playKeys.get());
        for (auto& order : vx::Party().CombatActions)
            order.TargetGroup = -1;
    }
    void TearDown() override {
        vx::InstallService<vx::screens::MainWindowSeams>(previousKeys);
        PlayKeysTest::TearDown();
    }
    vx::screens::MainWindowSeams* previousKeys = nullptr;

  public:
    void IntoTheMaze() {
        InDungeon();
        for (int m = 2; m < 4; ++m) {
            auto& c = Member(m);
            c.MazeLevel = Member(0).MazeLevel;
            c.MazeX = Member(0).MazeX;
            c.MazeZ = Member(0).MazeZ;
            c.Facing = Member(0).Facing;
            c.CellGroup = Member(0).CellGroup;
        }
        vx::Flags().InDungeon = true;
        vx::Flags().RendererStarted = true;
    }
    // Four living sub-groups beside the party, none of them targeted yet.
    void FourSubGroups() {
        KnownMonsters();
        for (int sub = 0; sub < 4; ++sub)
            Monsters(1, sub);
        vx::Party().CombatActions[0].TargetGroup = -1;
    }
    // Quick buffer b holds inventory slot 10 + b.
    void FillTheBuffers() {
        for (std::size_t b = 0; b < 10; ++b)
            Member(0).QuickBuffers[b] = static_cast<std::int16_t>(10 + b);
    }
    // Charmed monsters beside a party with no room for a companion.
    void CharmedMonstersAndNoRoom() {
        KnownMonsters();
        Monsters(1, 0).JoinCount = 2;
        for (auto& companion : Member(0).Companions)
            companion.MonsterType = 3;
    }
    // The authoring password set, as a maker of game systems sets it.
    void AuthoringPasswordSet() {
        CreateClientKey();
        vx::WriteSetting("AuthoringPassword", "secret");
    }
    // One monster kind, and the groups' figure lists (none placed in the view).
    void KnownMonsters() {
        SetMonsters(std::vector<vx::MonsterRecord>(1));
        vx::Maze().groupMonsterObjects.resize(2);
    }
    // A living hostile sub-group of a known kind beside the party.
    void MonstersNear() {
        KnownMonsters();
        Monsters(1, 0);
        vx::Party().CombatActions[0].TargetGroup = 0;
    }
    // Everything the key made the player see: the views and windows of the journal, the panes
    // shown, the boxes asked, the log's lines, the chat and spell lines opened and the active
    // member.
    std::vector<std::string> Seen() {
        std::vector<std::string> seen = journal;
        for (const auto& pane : ShownPanes())
            seen.push_back(pane);
        for (const auto& box : boxes.asked)
            seen.push_back("box: " + box.prompt);
        for (const auto& line : log.Texts())
            seen.push_back("log: " + line);
        if (main->txtMessage.Visible()) seen.push_back("chat line: " + main->txtMessage.Text());
        if (Panes().spells.txtSpell.Visible()) seen.push_back("spell line");
        seen.push_back("active: " + std::to_string(vx::Party().ActiveCharacter));
        seen.push_back("shown: " + std::to_string(vx::Party().ShownCharacter));
        if (vx::Flags().CombatPaused) seen.push_back("paused");
        seen.push_back("order: " + std::to_string(vx::Party().CombatActions[0].Action) + " at " +
                       std::to_string(vx::Party().CombatActions[0].TargetGroup));
        return seen;
    }

    RecordingPrompts prompts{journal};
    RecordingInteractDialog interact{journal};
    vx::ScopedService<vx::InteractDialog> interactSlot{interact};
    RecordingItemUse itemUse{journal};
    vx::ScopedService<vx::RuleHooks> itemUseSlot{itemUse};
    vx::ScopedService<vx::SpellRuleServices> itemUseSpellsSlot{itemUse};
    vx::ScopedService<vx::ChoiceDialogs> promptsSlot{prompts};
};

void WithMonstersNear(KeysPageTable& t) {
    t.MonstersNear();
}
void WithFourSubGroups(KeysPageTable& t) {
    t.FourSubGroups();
}
void ActiveSecond(KeysPageTable&) {
    vx::Party().ActiveCharacter = 1;
}
// A party with room for one more.
void PartyOfTwo(KeysPageTable&) {
    auto& party = vx::Party();
    party.PartyCharacters.resize(2);
    party.PartyInfo.RemoveMember("3");
    party.PartyInfo.RemoveMember("4");
}

const std::vector<PageRow> kPageRows = {
    {kPageAnywhere, "F1", "ShowWebWindow 6"},
    {kPageAnywhere, "F2", "ShowPane 0 0"},
    {kPageAnywhere, "F3", "ShowPane 0 1"},
    {kPageAnywhere, "F4", "log: You need 12 more experience for level 2."},
    {kPageAnywhere, "F5", "ShowPane 0 2"},
    {kPageAnywhere, "F6", "ShowPane 1 3"},
    {kPageAnywhere, "F7", "ShowPane 1 4"},
    {kPageAnywhere, "F8", "ShowPane 0 3"},
    {kPageAnywhere, "F9", "ShowPane 1 2"},
    {kPageAnywhere, "F10", "ShowPane 1 0"},
    {kPageAnywhere, "Tab", "ShowPane 1 1"},
    {kPageAnywhere, "Enter", "chat line: "},
    {kPageAnywhere, "/", "chat line: /"},
    {kPageAnywhere, "Shift+/", "log: Commands are as follows:"},
    {kPageAnywhere, "Ctrl+Shift+Alt+/", "prompt: Authoring",
     [](KeysPageTable& t) { t.AuthoringPasswordSet(); }},
    {kPageAnywhere, "A", "prompt: Ask to Join", PartyOfTwo},
    {kPageAnywhere, "Ctrl+A", "prompt: Ask to Join", PartyOfTwo},
    {kPageAnywhere, "L", "log: Leader cannot leave Party!"},
    {kPageAnywhere, "N", "active: 1"},
    {kPageAnywhere, "1", "active: 0", ActiveSecond},
    {kPageAnywhere, "2", "active: 1"},
    {kPageAnywhere, "3", "active: 2"},
    {kPageAnywhere, "4", "active: 3"},
    {kPageAnywhere, "Alt+1", "active: 0", ActiveSecond},
    {kPageAnywhere, "Alt+2", "active: 1"},
    {kPageAnywhere, "Alt+3", "active: 2"},
    {kPageAnywhere, "Alt+4", "active: 3"},
    {kPageAnywhere, "C", "spell line", [](KeysPageTable& t) { t.IntoTheMaze(); }},
    {kPageAnywhere, "E", "prompt: Equip Item"},
    {kPageAnywhere, "U", "prompt: Use Item", [](KeysPageTable& t) { t.IntoTheMaze(); }},
    {kPageAnywhere, "W", "prompt: Swap Items"},
    {kPageAnywhere, "Alt+W", "shown: 0", [](KeysPageTable&) { vx::Party().ShownCharacter = 1; }},
    {kPageAnywhere, "I", "prompt: Give to Character"},
    {kPageAnywhere, "Alt+P", "log: Pool of party's on-hand gold"},
    {kPageAnywhere, "P", "prompt: Pickup Character"},
    {kPageAnywhere, "Shift+P", "ShowCombatPaused",
     [](KeysPageTable& t) {
         t.IntoTheMaze();
         t.MonstersNear();
     }},
    {kPageAnywhere, "Esc", "box: Exit to Main Menu?"},
    {kPageAnywhere, "Q", "box: Exit to Main Menu?"},
    {kPageDungeon, "Up", "VXVMovePlayer 1"},
    {kPageDungeon, "Left", "VXVMovePlayer 6"},
    {kPageDungeon, "Right", "VXVMovePlayer"},
    {kPageDungeon, "Down", "VXVMovePlayer"},
    {kPageDungeon, "Shift+Left", "VXVMovePlayer 1"},
    {kPageDungeon, "Shift+Right", "VXVMovePlayer 1"},
    {kPageDungeon, "Shift+Down", "VXVMovePlayer 1"},
    {kPageDungeon, "Alt+Up", "VXVSetCameraPos pitch 0.1"},
    {kPageDungeon, "Alt+Down", "VXVSetCameraPos pitch -0.1"},
    {kPageDungeon, "Alt+Num 8", "VXVSetCameraPos pitch 0.1"},
    {kPageDungeon, "Alt+Num 2", "VXVSetCameraPos pitch -0.1"},
    {kPageDungeon, "Alt+Left", "VXVSetCameraPos pitch 0 yaw"},
    {kPageDungeon, "Alt+Right", "VXVSetCameraPos pitch 0 yaw"},
    {kPageDungeon, "Alt+Num 4", "VXVSetCameraPos pitch 0 yaw"},
    {kPageDungeon, "Alt+Num 6", "VXVSetCameraPos pitch 0 yaw"},
    {kPageDungeon, "Num 5", "SetCameraView"},
    {kPageDungeon, "Num +", "log: The floor or an object is blocking the way!"},
    {kPageDungeon, "Num -", "log: The ceiling or an object is blocking the way!"},
    {kPageDungeon, "F", "order: 1 at 0", WithMonstersNear},
    {kPageDungeon, "D", "order: 2 at 0", WithMonstersNear},
    {kPageDungeon, "Shift+T", "log: Nothing here to talk with!"},
    {kPageDungeon, "1", "order: 0 at 0", WithFourSubGroups},
    {kPageDungeon, "2", "order: 0 at 1", WithFourSubGroups},
    {kPageDungeon, "3", "order: 0 at 2", WithFourSubGroups},
    {kPageDungeon, "4", "order: 0 at 3", WithFourSubGroups},
    {kPageDungeon, "Shift+1", "qvcharUseItem 0 10", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+2", "qvcharUseItem 0 11", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+3", "qvcharUseItem 0 12", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+4", "qvcharUseItem 0 13", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+5", "qvcharUseItem 0 14", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+6", "qvcharUseItem 0 15", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+7", "qvcharUseItem 0 16", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+8", "qvcharUseItem 0 17", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+9", "qvcharUseItem 0 18", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "Shift+0", "qvcharUseItem 0 19", [](KeysPageTable& t) { t.FillTheBuffers(); }},
    {kPageDungeon, "G", "log: Nothing here to take!"},
    {kPageDungeon, "O", "log: There is no chest here!", WithMonstersNear},
    {kPageDungeon, "J", "log: Join - No room for more Companions!",
     [](KeysPageTable& t) { t.CharmedMonstersAndNoRoom(); }},
    {kPageDungeon, "Alt+O", "ShowPartyOptions"},
    {kPageDungeon, "Alt+F", "log: Current Frames Per Second"},
    {kPageDungeon, "Alt+K", "box: Are you sure you want to commit suicide?!"},
};

std::string PageRowName(const PageRow& row) {
    std::string name = row.section == kPageDungeon ? "Dungeon_" : "Anywhere_";
    for (const char c : std::string(row.key)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '+')
            name += "Plus";
        else if (c == '-')
            name += "Minus";
        else if (c == '/')
            name += "Slash";
    }
    return name;
}

TEST(KeysPageRows, AreTheKeysThePageNames) {
    const std::string page = keys_page::ShippedPage();
    ASSERT_FALSE(page.empty()) << "the keys page is not beside the program";
    std::set<keys_page::SectionKey> named;
    for (const auto& key : keys_page::KeysBySection(page))
        if (key.section == kPageAnywhere || key.section == kPageDungeon) named.insert(key);
    std::set<keys_page::SectionKey> rows;
    for (const auto& row : kPageRows)
        rows.insert({row.section, row.key});
    std::vector<std::string> unchecked, unnamed;
    for (const auto& key : named)
        if (!rows.count(key)) unchecked.push_back(key.section + ": " + key.key);
    for (const auto& row : rows)
        if (!named.count(row)) unnamed.push_back(row.section + ": " + row.key);
    EXPECT_EQ(unchecked, std::vector<std::string>{}) << "named on the page, and no row checks them";
    EXPECT_EQ(unnamed, std::vector<std::string>{}) << "rows the page does not name";
}

// The keys page's table of playing together names the keys to team up, talk and give, and each
// of them is a key a row above presses, so what the table claims is checked.
TEST(KeysPageRows, TheTeamUpKeysAreNamedAndChecked) {
    const std::string page = keys_page::ShippedPage();
    ASSERT_FALSE(page.empty()) << "the keys page is not beside the program";
    std::set<std::string> teamUp;
    for (const auto& key : keys_page::KeysBySection(page))
        if (key.section == "Playing together on a server") teamUp.insert(key.key);
    for (const char* key : {"A", "L", "Enter", "I", "F6"})
        EXPECT_TRUE(teamUp.count(key)) << key << " is not named for playing together";
    std::set<std::string> pressed;
    for (const auto& row : kPageRows)
        pressed.insert(row.key);
    for (const auto& key : teamUp)
        EXPECT_TRUE(pressed.count(key)) << key << " is named for playing together, and no row presses it";
}

// The help tells how to team up: the keys page leads to the page of internet play, which names
// the keys of joining, talking, giving and leaving and the game's own party lines, as the game
// writes them.
TEST(InternetPlayPage, TellsHowToTeamUpAndWhatThePartyLinesMean) {
    struct Said {
        const char* page;
        const char* text;
    };
    const Said table[] = {
        {"keys.htm", "<a href=\"internet.htm\">Internet play</a>"},
        {"welcome.htm", "<a href=\"internet.htm\">Internet play</a>"},
        {"playing.htm", "<a href=\"internet.htm\">Internet play</a>"},
        {"internet.htm", "<title>Internet play</title>"},
        {"internet.htm", "<b>Multiplayer</b>"},
        {"internet.htm", "<kbd>A</kbd> (Ask to Join)"},
        {"internet.htm", "<kbd>L</kbd> leaves the party"},
        {"internet.htm", "<kbd>Enter</kbd> opens the chat line"},
        {"internet.htm", "<i>/w name message</i> whispers"},
        {"internet.htm", "press <kbd>I</kbd> (Give to Character)"},
        {"internet.htm", "<kbd>F6</kbd>"},
        {"internet.htm", "<td>Party Leader is <i>name</i> in area</td>"},
        {"internet.htm", "<td>Party Leader is <i>North</i> of you.</td>"},
        {"internet.htm", "<td>All party members are here</td>"},
        {"internet.htm", "<td>Missing <i>1</i> party members!</td>"},
        {"internet.htm", "&quot;The party is waiting for you!  Hurry up!&quot;"},
        {"internet.htm", "&quot;You have been left behind by the party!&quot;"},
        {"internet.htm", "&quot;Victory!&quot;"},
        {"internet.htm", "<a href=\"keys.htm\">Keys and mouse</a>"},
    };
    for (const Said& said : table) {
        const std::string page = keys_page::ShippedHelpPage(said.page);
        ASSERT_FALSE(page.empty()) << said.page << " is not beside the program";
        EXPECT_NE(page.find(said.text), std::string::npos) << said.page << " does not say " << said.text;
    }
}

TEST_P(KeysPageTable, TheKeyDoesWhatThePageSays) {
    const PageRow& row = GetParam();
    const auto stroke = keys_page::StrokeOf(row.key);
    ASSERT_TRUE(stroke) << row.key;
    if (row.section == kPageDungeon) IntoTheMaze();
    if (row.prepare) row.prepare(*this);
    // The keyboard is where the player's last click or the screen left it.
    forms::Visual* target = &main->picItemPane[5];
    if (row.section == kPageDungeon) {
        vx::Flags().InDungeon = true;
        ShowDungeonWindow();
        target = dungeonWindow.get();
    }
    journal.clear();
    forms::input::PressKey(*target, stroke->key, stroke->shift);
    forms::DoEvents();
    const auto seen = Seen();
    const bool answered = std::any_of(
        seen.begin(), seen.end(), [&](const std::string& line) { return line.rfind(row.answer, 0) == 0; });
    EXPECT_TRUE(answered) << row.key << " should give \"" << row.answer << "\"; seen:\n  "
                          << testing::PrintToString(seen);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Page, KeysPageTable, testing::ValuesIn(kPageRows),
                         [](const testing::TestParamInfo<PageRow>& row) { return PageRowName(row.param); });

} // namespace
