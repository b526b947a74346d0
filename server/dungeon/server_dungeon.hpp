// The server's own copy of the shared dungeon's monster groups: the groups' sub-groups and
// chests (the shared group tables), a creation id and a seed per group, their file in the game
// system's folder, and the check that regenerates one group a second while nobody stands in it.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/data/record_codec.hpp"
#include "client/monsters/group_generation.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kServerDungeonFileName = "VEXMORServerMonsters.QRN";
inline constexpr std::size_t kCreatedIdWidth = 22;
// Six zero bytes and the dungeon header, then per group four sub-groups and the creation id,
// then per group the chest.
inline constexpr std::size_t kDungeonFileHeadBytes = 16;
inline constexpr std::size_t kDungeonFileGroupBytes =
    4 * kMonsInfoFileSize + kCreatedIdWidth + kTreasureInfoFileSize;
static_assert(kDungeonFileGroupBytes == 208);
// The monster kind of group 0's first sub-group in freshly created data: populate once.
inline constexpr std::int16_t kPopulateMarker = -2;

struct ServerDungeonState {
    // GroupCreatedIDs: 22 characters each, groups 0 to G (the last is spare and never stored).
    std::vector<std::string> GroupCreatedIDs;
    // The next group CheckMonsterGen looks at; kept across activations.
    std::int32_t checkPosition = 0;
    bool checkBusy = false;
};
ServerDungeonState& DungeonState();
void ResetServerDungeonState();

// The tables sized afresh for the loaded dungeon, every record zero.
void SizeServerDungeon();
// The file's bytes from the tables; raises "Subscript out of range" when they are smaller than
// the loaded dungeon.
std::vector<std::uint8_t> BuildServerDungeonFile();
// Reads the file's bytes into fresh tables. A stored group count or a length other than the
// loaded dungeon's is a DataError; the tables stay as they were then.
void ParseServerDungeonFile(RecordReader& reader);

// True when the file was read. A damaged or mismatched file is set aside (reported) and false.
bool ReadServerDungeon();
bool WriteServerDungeon();
// Empty tables with the populate marker, written.
bool CreateServerDungeonData();
// The dungeon at activation: created when missing or refused, read, populated when marked, the
// dungeon timer started.
DungeonStart InitializeServerDungeon();
// One check (force false: the group at the position, when due and nobody stands in it), or the
// populate pass (force true: every group from the position to the last). False when the
// "Disable Monster Generation" box is checked or a check is running.
bool CheckMonsterGen(bool force);

// Whether a connected user stands in the group.
bool UserInGroup(int group);
// "<group> -- <sub-groups or NOTHING>[ [CHEST k]][ ML] (<gold> GOLD) <engaged mark>".
std::string GetGroupDescription(int group);

// The dungeon slot of the shell.
class ServerDungeonService : public ServerDungeon {
  public:
    DungeonStart InitializeServerDungeon() override;
    bool DeinitializeServerDungeon() override;
    void StopCombatTimer() override;
    WriteResult WriteServerDungeon() override;
    void DungeonTick() override;
    void ShowMonsterManager() override;
    void UnloadMonsterManager() override;
    void MainWindowResized() override;
};

// The server's steps of monster generation and regeneration.
class ServerGenerationHooks : public GroupGenerationHooks {
  public:
    bool ShuttingDown() override;
    void ChestNotice(int group) override;
    void GroupRenewed(int group) override;
    void ShowGenerating(int group) override;
    void ShowBaseMonster(const std::string& text) override;
    int ConnectedUserCount() override;
    int PlayerLimit() override;
    // The chest's cell of the area: its server form places no object.
    void QVAddChestToMaze(int level, int group, TreasureInfo& treasure) override;
};

} // namespace vx::server
