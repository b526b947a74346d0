// Every key the keys page names for play anywhere and for the dungeon, pressed as the player
// presses it (on a pane of the main window, which has the keyboard between screens, and on the
// dungeon window in the maze), does what the page says. The table holds one row for each key
// of those two tables on the page, and the page one key for each row; the city's table is
// checked beside the city window.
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
        for (auto& order : vx::Party().CombatActions)
            order.TargetGroup = -1;
    }

  public:
    void IntoTheMaze() { InDungeon(); }
    // A living hostile sub-group beside the party.
    void MonstersNear() {
        Monsters(1, 0);
        vx::Party().CombatActions[0].TargetGroup = 0;
    }
    // Everything the key made the player see: the views and windows of the journal, the
    // boxes asked, the log's lines, the chat and spell lines opened and the active member.
    std::vector<std::string> Seen() {
        std::vector<std::string> seen = journal;
        for (const auto& box : boxes.asked)
            seen.push_back("box: " + box.prompt);
        for (const auto& line : log.Texts())
            seen.push_back("log: " + line);
        if (main->txtMessage.Visible()) seen.push_back("chat line: " + main->txtMessage.Text());
        if (Panes().spells.txtSpell.Visible()) seen.push_back("spell line");
        seen.push_back("active: " + std::to_string(vx::Party().ActiveCharacter));
        if (vx::Flags().CombatPaused) seen.push_back("paused");
        seen.push_back("order: " + std::to_string(vx::Party().CombatActions[0].Action) + " at " +
                       std::to_string(vx::Party().CombatActions[0].TargetGroup));
        return seen;
    }

    RecordingPrompts prompts{journal};
    vx::ScopedService<vx::ChoiceDialogs> promptsSlot{prompts};
};

void WithMonstersNear(KeysPageTable& t) {
    t.MonstersNear();
}

const std::vector<PageRow> kPageRows = {
    {kPageAnywhere, "F1", "OpenHelp 6"},
    {kPageAnywhere, "F2", "ShowPane 0 0"},
    {kPageAnywhere, "F3", "ShowPane 0 1"},
    {kPageAnywhere, "F4", "log: "},
    {kPageAnywhere, "F5", "ShowPane 0 2"},
    {kPageAnywhere, "F6", "ShowPane 1 3"},
    {kPageAnywhere, "F7", "ShowPane 1 4"},
    {kPageAnywhere, "F8", "ShowPane 0 3"},
    {kPageAnywhere, "F9", "ShowPane 1 2"},
    {kPageAnywhere, "F10", "ShowPane 1 0"},
    {kPageAnywhere, "Tab", "ShowPane 1 1"},
    {kPageAnywhere, "Enter", "chat line: "},
    {kPageAnywhere, "/", "chat line: /"},
    {kPageAnywhere, "Ctrl+Shift+Alt+/", "box: "},
    {kPageAnywhere, "A", "prompt: Ask to Join"},
    {kPageAnywhere, "Ctrl+A", "prompt: Ask to Join"},
    {kPageAnywhere, "L", "log: "},
    {kPageAnywhere, "N", "active: 1"},
    {kPageAnywhere, "1", "active: 0", [](KeysPageTable&) { vx::Party().ActiveCharacter = 1; }},
    {kPageAnywhere, "2", "active: 1"},
    {kPageAnywhere, "3", "active: 0"},
    {kPageAnywhere, "4", "active: 0"},
    {kPageAnywhere, "Alt+1", "active: 0", [](KeysPageTable&) { vx::Party().ActiveCharacter = 1; }},
    {kPageAnywhere, "Alt+2", "active: 1"},
    {kPageAnywhere, "Alt+3", "active: 0"},
    {kPageAnywhere, "Alt+4", "active: 0"},
    {kPageAnywhere, "C", "spell line", [](KeysPageTable& t) { t.IntoTheMaze(); }},
    {kPageAnywhere, "E", "prompt: Equip Item"},
    {kPageAnywhere, "U", "prompt: Use Item"},
    {kPageAnywhere, "W", "prompt: Swap Items"},
    {kPageAnywhere, "Alt+W", "log: "},
    {kPageAnywhere, "I", "prompt: "},
    {kPageAnywhere, "Alt+P", "box: "},
    {kPageAnywhere, "P", "log: "},
    {kPageAnywhere, "Shift+P", "ShowCombatPaused",
     [](KeysPageTable& t) {
         t.IntoTheMaze();
         t.MonstersNear();
     }},
    {kPageAnywhere, "Esc", "box: Exit to Main Menu?"},
    {kPageAnywhere, "Q", "box: Exit to Main Menu?"},
    {kPageDungeon, "Up", "VXVMovePlayer"},
    {kPageDungeon, "Left", "VXVMovePlayer"},
    {kPageDungeon, "Right", "VXVMovePlayer"},
    {kPageDungeon, "Down", "VXVMovePlayer"},
    {kPageDungeon, "Shift+Left", "VXVMovePlayer"},
    {kPageDungeon, "Shift+Right", "VXVMovePlayer"},
    {kPageDungeon, "Shift+Down", "VXVMovePlayer"},
    {kPageDungeon, "Alt+Up", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Down", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Num 8", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Num 2", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Left", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Right", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Num 4", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Alt+Num 6", "VXVSetCameraPos pitch"},
    {kPageDungeon, "Num 5", "SetCameraView"},
    {kPageDungeon, "Num +", "log: "},
    {kPageDungeon, "Num -", "log: "},
    {kPageDungeon, "F", "order: ", WithMonstersNear},
    {kPageDungeon, "D", "order: ", WithMonstersNear},
    {kPageDungeon, "Shift+T", "log: Nothing here to talk with!"},
    {kPageDungeon, "1", "order: ", WithMonstersNear},
    {kPageDungeon, "2", "order: ", WithMonstersNear},
    {kPageDungeon, "3", "order: ", WithMonstersNear},
    {kPageDungeon, "4", "order: ", WithMonstersNear},
    {kPageDungeon, "Shift+1", "log: "},
    {kPageDungeon, "Shift+2", "log: "},
    {kPageDungeon, "Shift+3", "log: "},
    {kPageDungeon, "Shift+4", "log: "},
    {kPageDungeon, "Shift+5", "log: "},
    {kPageDungeon, "Shift+6", "log: "},
    {kPageDungeon, "Shift+7", "log: "},
    {kPageDungeon, "Shift+8", "log: "},
    {kPageDungeon, "Shift+9", "log: "},
    {kPageDungeon, "Shift+0", "log: "},
    {kPageDungeon, "G", "log: Nothing here to take!"},
    {kPageDungeon, "O", "log: There is no chest here!", WithMonstersNear},
    {kPageDungeon, "J", "log: "},
    {kPageDungeon, "Alt+O", "ShowPartyOptions"},
    {kPageDungeon, "Alt+F", "log: "},
    {kPageDungeon, "Alt+K", "box: Are you sure you want to commit suicide?!"},
};

std::string PageRowName(const PageRow& row) {
    std::string name = std::string(row.section == kPageDungeon ? "Dungeon_" : "Anywhere_") + row.key;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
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

TEST_P(KeysPageTable, TheKeyDoesWhatThePageSays) {
    const PageRow& row = GetParam();
    const auto stroke = keys_page::StrokeOf(row.key);
    ASSERT_TRUE(stroke) << row.key;
    if (row.section == kPageDungeon) InDungeon();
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
    const bool answered = std::any_of(seen.begin(), seen.end(), [&](const std::string& line) {
        return line.rfind(row.answer, 0) == 0;
    });
    EXPECT_TRUE(answered) << row.key << " should give \"" << row.answer << "\"; seen:\n  "
                          << testing::PrintToString(seen);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Page, KeysPageTable, testing::ValuesIn(kPageRows),
                         [](const testing::TestParamInfo<PageRow>& row) { return PageRowName(row.param); });

} // namespace
