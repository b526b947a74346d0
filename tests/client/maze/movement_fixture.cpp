/*
 * Prepares the world in which movement is tested: a generated dungeon with a new play set, a party
 * made member by member, and test doubles in the service slots. The doubles turn the calls they
 * receive into lines of text in a journal, where tests look for them by whole line or by prefix.
 * SetUp has to finish before members are added or placed, as both need the dungeon, and adding
 * also needs the character file. TearDown clears the global state again.
 */
#include "tests/client/maze/movement_fixture.hpp"

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/texture_table.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/maze/generated_dungeon.hpp"
#include "tests/support/service_fakes.hpp"

namespace movetest {
namespace {

// The other recorders write numbers and cells as the view does.
std::string F(float v) {
    return mazetest::RecordingView::Text(v);
}
std::string P(vx::Point3i p) {
    return mazetest::RecordingView::Text(p);
}

} // namespace

// Background sounds get their own first word, so a search for the prefix "Wave " does not pick
// them up.
void JournalRenderer::VXSPlayWave(int index, bool background) {
    j_.push_back(std::string(background ? "Background " : "Wave ") + std::to_string(index));
}
// A negative variant means that no voice was chosen and leaves the suffix out: variant 0 gives
// "Sound 7 voice 0", variant -1 just "Sound 7".
void JournalRenderer::VXSPlayWaveObject(int sound, int variant) {
    j_.push_back("Sound " + std::to_string(sound) +
                 (variant >= 0 ? " voice " + std::to_string(variant) : ""));
}
// Starts with the same word as a sound without a position, so the prefix "Sound 7" matches both
// forms.
void JournalRenderer::VXSPlayWaveAt(int sound, const std::array<float, 3>& p) {
    j_.push_back("Sound " + std::to_string(sound) + " at " + F(p[0]) + "," + F(p[1]) + "," + F(p[2]));
}
void JournalRenderer::qvQueueWave(int sound) {
    j_.push_back("Queue " + std::to_string(sound));
}
void JournalRenderer::UpdateAutomapCell(const std::array<std::int32_t, 3>& c,
                                        const std::array<std::int16_t, 8>&) {
    j_.push_back("AutomapCell " + P({c[0], c[1], c[2]}));
}
void JournalRenderer::UpdateCellGroup(const std::array<std::int32_t, 3>& c, int state) {
    j_.push_back("CellGroup " + P({c[0], c[1], c[2]}) + " " + std::to_string(state));
}
void JournalRenderer::VXVActivateDungeonParticle(const std::array<float, 3>& p, int particle,
                                                 float duration) {
    j_.push_back("Particle " + F(p[0]) + "," + F(p[1]) + "," + F(p[2]) + " " + std::to_string(particle) +
                 " " + F(duration));
}
void JournalRenderer::qvPlayMonsterGeneralSounds(int group) {
    j_.push_back("GroupSound " + std::to_string(group));
}

// Slots run four to a group, so slot 8 is the first sub-group of group 2 and slot 9 its second.
// Only first sub-groups can be set by a test; the other slots give an empty record. Testing count
// first keeps the lookup from adding entries to the map.
vx::MonsterSubGroup JournalEnvironment::MonsInfo(int slot) {
    if (slot % 4 == 0 && firstSubGroups.count(slot / 4)) return firstSubGroups[slot / 4];
    return vx::MonsterSubGroup{};
}
void JournalEnvironment::monCheckGroupInfo(int group, const std::array<float, 3>& p) {
    j_.push_back("GroupInfo " + std::to_string(group) + " at " + F(p[0]) + "," + F(p[1]) + "," + F(p[2]));
}
void JournalEnvironment::monGenerateMonsters(int group, int column, int row) {
    j_.push_back("Generate " + std::to_string(group) + " " + std::to_string(column) + "," +
                 std::to_string(row));
}
// Reports success whatever the group, so code that depends on the answer goes on as if there were
// monsters.
bool JournalEnvironment::monGetMonsters(int group) {
    j_.push_back("GetMonsters " + std::to_string(group));
    return true;
}

void MovementTest::SetUp() {
    RulesFixture::SetUp();
    const std::string folder = (dir_.path() / "Test").string() + "/";
    // The loader answers with an error text, and an empty one means success. The steps below read
    // the dungeon header, so they cannot run before this.
    ASSERT_EQ(mazetest::LoadGeneratedDungeon(folder), "");
    // A new world's play set, so that markers and items can be added.
    vx::Maze().playSet = vx::NewWorldPlaySet(vx::Maze().dungeon.header);
    vx::InitializeModifierData();
    vx::CreateAutomapFile();
    WriteEmptyCharacterFile();
    // The steps above may report a problem without failing, so it is caught here. The message is
    // built only when the check fails, which is why front() is not called on an empty list.
    ASSERT_TRUE(reports_.empty()) << reports_.front();

    // Starts each test at the same point of the random sequence, whatever ran before it.
    vb::ResetRandom();
    vxtest::InstallRulesServices(link_);
    // The slots hold pointers to members of this fixture, so TearDown must clear them before the
    // fixture goes away.
    vx::InstallService<vx::MazeHooks>(&mazeRules_);
    vx::InstallService<vx::RulesEnvironment>(&environment_);
    vxtest::InstallRecordingRenderer(&view_.exports);
    vx::InstallService<vx::WorldRecordsLink>(&services_);
    vx::InstallService<vx::DungeonHooks>(&dungeon_);

    auto& races = vx::RulesData().RaceTable;
    // Race 1 is the one AddMember gives to every character; entry 0 only fills the place in front.
    // Guild entry 0 matches the Guilds[0] level set there.
    races.resize(2);
    races[1].Field60 = 12;
    races[1].Ability[8] = 5;
    vx::RulesData().GuildTable.resize(1);
    vx::RulesData().GuildTable[0].Name = "Fighter";
    vx::Party().PartyCharacters.clear();
}

void MovementTest::TearDown() {
    // The slots go first, so that nothing reaches the doubles while the state is cleared, and the
    // base fixture goes last because it was set up first.
    vx::ResetServiceSlots();
    vxtest::InstallRecordingRenderer(nullptr);
    vx::InstallService<vx::RulesEnvironment>(nullptr);
    vx::ResetGameUsers();
    vx::ResetMazeState();
    vb::ResetRandom();
    RulesFixture::TearDown();
}

// The reference points into the party vector, which may move when it grows, so it is good only
// until the next AddMember.
vx::CharacterRecord& MovementTest::AddMember(const std::string& name, int perception) {
    auto& party = vx::Party().PartyCharacters;
    vx::CharacterRecord c = Character(name);
    c.Race = 1;
    c.Hits = c.MaxHits = 50;
    c.Guilds[0].Level = 1;
    c.LightLevel = 3;
    c.CarriedCharacter = -1;
    // Later members join at the leader's place, since a party stands in one cell. The first one
    // starts at column 1, row 1, level 1 with facing 1.
    if (!party.empty()) {
        c.MazeX = party[0].MazeX;
        c.MazeZ = party[0].MazeZ;
        c.MazeLevel = party[0].MazeLevel;
        c.Facing = party[0].Facing;
        c.CellGroup = party[0].CellGroup;
    } else {
        c.MazeX = c.MazeZ = c.MazeLevel = c.Facing = 1;
    }
    party.push_back(c);
    const int index = static_cast<int>(party.size()) - 1;
    // Has to come after push_back, because it finds the member by party index, and after the level
    // is set, because the level enters the sum.
    SetPerception(index, perception);
    // Saved once, so that it can leave the party; its user object under its slot.
    EXPECT_EQ(vx::SaveCharacterRecord(index), 0);
    party.back().UserKey = party.back().Slot;
    // The local copy dates from before the perception and the save, so it is refreshed before its
    // Slot is used as the user's key.
    c = party.back();
    auto& user = vx::GameUsersData().users[std::to_string(c.Slot)];
    user.Key = std::to_string(c.Slot);
    user.Name = user.CharName = name;
    user.Index = c.Slot;
    // The place in the party, whereas Index above is the character's slot; the two can differ.
    user.CIIndex = static_cast<std::int16_t>(index);
    user.InGame = true;
    return party.back();
}

void MovementTest::Place(int column, int row, int level, int facing) {
    for (auto& m : vx::Party().PartyCharacters) {
        m.MazeX = static_cast<std::int16_t>(column);
        m.MazeZ = static_cast<std::int16_t>(row);
        m.MazeLevel = static_cast<std::int16_t>(level);
        m.Facing = static_cast<std::int16_t>(facing);
        // Looked up last, as the group depends on the column, row and level just stored.
        m.CellGroup = vx::GetCellGroup(m.MazeX, m.MazeZ, m.MazeLevel);
    }
}

void MovementTest::SetPerception(int index, int perception) {
    // With a guild factor of 0 the perception is Wisdom less twice the level.
    auto& c = vx::Party().Member(index);
    // For a perception of 10 on level 1 this stores 12. The level is taken at the time of the
    // call, so after placing the party on level 2 the same 12 would give only 8, and a test that
    // changes level must set the perception again.
    c.Attributes[2] = static_cast<std::int16_t>(perception + 2 * c.MazeLevel);
}

// Gives the live cell, so a test can change the dungeon through it. The index is one into the
// whole cell table, unlike the cell number within a level that AddModifier uses, and at() throws
// if it falls outside.
vx::DungeonCell& MovementTest::Cell(int column, int row, int level) {
    const auto index = vx::QVCurrentDataPosition(
        static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), static_cast<std::int16_t>(level));
    return vx::Maze().dungeon.cells.at(static_cast<std::size_t>(index));
}

void MovementTest::AddModifier(int column, int row, int level, int kind, int value, const std::string& text) {
    vx::CellModifier m;
    m.kind = static_cast<std::int16_t>(kind);
    m.value = static_cast<std::int16_t>(value);
    // Pads to the 12 characters that the text has on file, so the code under test sees what a
    // loaded modifier would hold.
    if (!text.empty()) m.text = vx::PadText(text, 12);
    const auto cell = vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                            static_cast<std::int16_t>(level));
    ASSERT_EQ(vx::AddModifier(static_cast<std::int16_t>(level), m, cell), -1);
}

int MovementTest::Count(const std::string& prefix) const {
    return view_.Count(prefix);
}

// Compares whole lines, so the text must match to the last character; Count is the one to use when
// only the start is known.
bool MovementTest::Has(const std::string& line) const {
    return std::find(journal_.begin(), journal_.end(), line) != journal_.end();
}

} // namespace movetest
