// The seer's searches under a test's control: named monster and item kinds, a small dungeon
// of group areas, the choice dialog's answers, the connection and the server's answer given
// inside the wait's pump, the random draws scripted.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/city/city_fixture.hpp"

namespace vxtest {

// The choice dialog answers from `answers` in order (then ""); the mouse pointer is kept.
class PromptScreens : public vx::PartyPanes, public vx::ChoiceDialogs {
  public:
    // A test fills this before the search runs. Each prompt takes one answer from the front, so
    // leftover entries mean fewer questions were asked than expected.
    std::deque<std::string> answers;
    std::vector<std::string> prompts; // "title|question|tag"
    std::vector<int> pointers;
    std::vector<int> statLines;
    // The prompt is recorded before the answers are looked at, so a question that finds the queue
    // empty still shows in `prompts`. The third argument is dropped and cannot be checked from
    // here.
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        prompts.push_back(title + "|" + question + "|" + tag);
        if (answers.empty()) return {};
        std::string next = answers.front();
        answers.pop_front();
        return next;
    }
    void SetMousePointer(int pointer) override { pointers.push_back(pointer); }
    void RefreshStats(bool, int part) override { statLines.push_back(part); }
};

class ConnectionUsers : public vx::UsersLink {
  public:
    bool connected = false;
    bool MultiplayerMode() override { return connected; }
};

// Each pump of the game's events runs `onPump`, as the server's answer would arrive.
class SeerPump : public vx::MultiplayerHooks {
  public:
    std::function<void()> onPump;
    int pumps = 0;
    // `pumps` goes up before the callback runs, so a callback that reads it sees 1 on the first
    // pump and can put off its answer to a later one.
    bool ProcessClientQueue() override {
        ++pumps;
        // Calling an empty std::function throws, so a test that sets no callback is simply pumped
        // without an answer.
        if (onPump) onPump();
        return false;
    }
};

class SeerFixture : public CityFixture {
  protected:
    // The base runs first, so the kinds and character values written here are the ones that stand
    // when a test begins.
    void SetUp() override {
        CityFixture::SetUp();
        vb::ResetRandom();
        vb::SetClock(46000.5);
        for (int i = 0; i < kKinds; ++i) {
            vx::MonsterRecord kind;
            kind.Name = "Kind" + std::to_string(i);
            // IDs start at 200 while rows start at 0, so row 3 has ID 203 and code that mixes up
            // the two picks a visibly wrong kind.
            kind.ID = static_cast<std::int16_t>(200 + i);
            kind.Treasure = -1;
            SetMonster(i, kind);
            Item(i).Level = 1;
        }
        Character().Name = "Ayla";
        Character().UserKey = 1;
    }
    // The random script and the clock are shared by the whole process, so both are put back here
    // or the next test would inherit them.
    void TearDown() override {
        vb::ResetRandom();
        vb::UseSystemClock();
        CityFixture::TearDown();
    }
    // A kind by row with what the searches read of it.
    static void Kind(int row, const std::string& name, int home, int likeType = 0, int family = 0,
                     int frequency = 10) {
        // Starts from the row's present record, so fields not passed in, such as the ID and
        // Treasure given by SetUp, keep their values.
        vx::MonsterRecord kind = vx::MonsterKind(row);
        kind.Name = name;
        kind.EncounterLevel = static_cast<std::uint8_t>(home);
        kind.LikeType = static_cast<std::int16_t>(likeType);
        kind.Family = static_cast<std::int16_t>(family);
        kind.Frequency = static_cast<std::int16_t>(frequency);
        SetMonster(row, kind);
    }
    // `levels` levels of `columns` x `rows` cells, all in group 0, and `groups` group areas.
    static void Dungeon(int levels, int columns, int rows, int groups) {
        auto& d = vx::Maze().dungeon;
        d.header.levelCount = static_cast<std::int16_t>(levels);
        // Levels count from 1, hence the extra element: two levels need three entries, and entry 0
        // is never given a size.
        d.levels.assign(static_cast<std::size_t>(levels) + 1, vx::DungeonLevel{});
        for (int n = 1; n <= levels; ++n) {
            d.levels[static_cast<std::size_t>(n)].columns = static_cast<std::int16_t>(columns);
            d.levels[static_cast<std::size_t>(n)].rows = static_cast<std::int16_t>(rows);
            d.levels[static_cast<std::size_t>(n)].levelNumber = static_cast<std::int16_t>(n);
        }
        // The cells are laid out after every level has its columns and rows, since the layout
        // depends on those sizes.
        vx::LayOutDungeonCells(d);
        // Valid groups are 0 to `groups` - 1, so at least one is needed for the cells' group 0 to
        // have a definition. A second call replaces the vector and leaves references from
        // Definition dangling.
        d.groupDefinitions.assign(static_cast<std::size_t>(groups), vx::GroupDefinition{});
        d.header.groupCount = groups;
        // Four slots for each group plus one: three groups give 13 entries.
        vx::Groups().MonsInfoTable.assign(static_cast<std::size_t>(groups) * 4 + 1, vx::MonsInfo{});
        vx::Groups().TreasureInfoTable.assign(static_cast<std::size_t>(groups), vx::TreasureInfo{});
        for (auto& slot : vx::Groups().MonsInfoTable)
            slot.KindIndex = -1;
    }
    // Moves one cell into `group`, so an area is built cell by cell after Dungeon has laid the
    // cells out. The level comes first here but last in the position lookup.
    static void Area(int level, int column, int row, int group) {
        const std::int32_t at =
            vx::QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level));
        // A failed ASSERT returns from this helper only. The calling test runs on with the cell
        // unchanged, though it is already marked as failed.
        ASSERT_GT(at, 0);
        vx::Maze().dungeon.cells.at(static_cast<std::size_t>(at)).words[vx::WordGroup] =
            static_cast<std::int16_t>(group);
    }
    static vx::GroupDefinition& Definition(int group) {
        return vx::Maze().dungeon.groupDefinitions.at(static_cast<std::size_t>(group));
    }
    // `count` draws of `value`.
    static void Draws(std::size_t count, float value) { vb::ScriptRandom(std::vector<float>(count, value)); }
    std::vector<RecordingMessageBoxes::Box> Boxes() const { return boxes.boxes; }
    // Needs at least one recorded box, since back() on an empty vector is undefined.
    const std::string& LastBox() const { return boxes.boxes.back().text; }

    PromptScreens screens;
    // One object serves both the panes and the dialogs. Members are destroyed in reverse order, so
    // each slot declared after its service ends before that service does.
    vx::ScopedService<vx::PartyPanes> panesSlot{screens};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{screens};
    ConnectionUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    SeerPump pump;
    vx::ScopedService<vx::MultiplayerHooks> pumpSlot{pump};
};

} // namespace vxtest
