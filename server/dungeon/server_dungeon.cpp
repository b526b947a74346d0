/*
 * Keeps the monster groups of the dungeon alive on the server: it loads them from their file or
 * creates them, regenerates them and writes them back. Activation reads the file into the shared
 * group tables, populates them if they carry the marker, indexes the maze for the seer and enables
 * the dungeon timer. From then on each tick checks one group, with the position and a busy flag
 * held in DungeonState. The service and hook classes at the end connect these functions to the
 * shell and to the monster generator. The tables must be sized for the loaded dungeon before
 * anything is built or checked.
 */
#include "server/dungeon/server_dungeon.hpp"

#include "server/dungeon/combat_queues.hpp"
#include "server/dungeon/frm_monster_manager.hpp"
#include "server/dungeon/seer_service.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/record_files.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/system_identity.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/monster_record.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
VX_GAME_STATE_PART(World, App, "server dungeon", server::ResetServerDungeonState)
} // namespace vx

namespace vx::server {
namespace {

constexpr const char* kModule = "modServerDungeon";
constexpr const char* kPopulatingText = "Please wait while the server populates the dungeon...";
constexpr const char* kInitializingText = "Initializing the Server Dungeon...";
// A forced pass lets the window's events run this often, so the window stays responsive.
constexpr double kPumpSeconds = 0.25;

std::string Place(const char* procedure) {
    return std::string(kModule) + ":" + procedure;
}

// The standard report of this module's procedures.
template <class Step> bool Reported(const char* procedure, Step&& step) {
    // Turns an exception into a report and false, so a failing step neither ends the timer's event
    // nor skips the caller's lines after it. The step's own false passes through without a report.
    try {
        return step();
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), Place(procedure)));
        return false;
    }
}

std::size_t GroupTotal() {
    return static_cast<std::size_t>(GroupCount());
}

std::string BlankId() {
    return std::string(kCreatedIdWidth, '\0');
}

void ShowInfo(const std::string& text) {
    // The monster manager is optional: without its window the text is dropped, and the window is
    // not loaded just to show it.
    if (!MonsterManagerLoaded()) return;
    MonsterManager().lblInfo.SetCaption(text);
    MonsterManager().lblInfo.Refresh();
}

bool GenerationDisabled() {
    // Without a status window there is no box to read, and generation counts as enabled.
    return StatusWindowLoaded() && StatusWindow().chkDisable.Value() == forms::vbChecked;
}

} // namespace

ServerDungeonState& DungeonState() {
    static ServerDungeonState state;
    return state;
}

void ResetServerDungeonState() {
    DungeonState() = ServerDungeonState{};
}

void SizeServerDungeon() {
    SizeGroupTables(Groups(), GroupCount());
    // The assign replaces every id with 22 zero characters, so ids of an earlier dungeon do not
    // survive. One entry more than there are groups is kept.
    DungeonState().GroupCreatedIDs.assign(GroupTotal() + 1, BlankId());
}

std::vector<std::uint8_t> BuildServerDungeonFile() {
    const std::size_t groups = GroupTotal();
    const auto& state = Groups();
    const auto& ids = DungeonState().GroupCreatedIDs;
    // Checked before the loops because they index the tables without a test of their own. A
    // dungeon of 10 groups needs at least 40 sub-group slots, 10 chests and 10 ids.
    if (state.MonsInfoTable.size() < groups * 4 || state.TreasureInfoTable.size() < groups ||
        ids.size() < groups)
        vb::Raise(vb::ErrSubscript);
    std::vector<std::uint8_t> data;
    data.reserve(kDungeonFileHeadBytes + groups * kDungeonFileGroupBytes);
    RecordWriter w(data);
    w.Bytes({}, 6);
    // Works on a copy, as do the records below: Transfer takes a record it may also fill when
    // reading, and the live tables must stay untouched by a write.
    DungeonHeader header = Maze().dungeon.header;
    Transfer(w, header);
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t s = 0; s < 4; ++s) {
            MonsInfo m = state.MonsInfoTable[g * 4 + s];
            Transfer(w, m);
        }
        w.FixedText(ids[g], kCreatedIdWidth);
    }
    for (std::size_t g = 0; g < groups; ++g) {
        TreasureInfo t = state.TreasureInfoTable[g];
        Transfer(w, t);
    }
    return data;
}

void ParseServerDungeonFile(RecordReader& r) {
    const std::size_t groups = GroupTotal();
    r.SetRecord("dungeon header");
    r.Skip(6);
    DungeonHeader stored;
    Transfer(r, stored);
    // A file of another dungeon would put its groups' monsters into the wrong rooms.
    if (stored.groupCount != GroupCount())
        r.Fail("a group count of " + std::to_string(stored.groupCount) + " where the dungeon has " +
               std::to_string(GroupCount()));
    // The rest of the file must fit exactly: 10 groups need 10 * 208 = 2080 bytes. A longer file
    // is refused as well as a shorter one.
    if (r.remaining() != groups * kDungeonFileGroupBytes)
        r.Fail(std::to_string(r.remaining()) + " bytes of groups where " +
               std::to_string(groups * kDungeonFileGroupBytes) + " belong");
    // Everything is read into local tables first. A failure at any group or chest then leaves the
    // live tables as they were, not half replaced.
    MonsterGroupState read;
    SizeGroupTables(read, GroupCount());
    std::vector<std::string> ids(groups + 1, BlankId());
    for (std::size_t g = 0; g < groups; ++g) {
        r.SetRecord("group " + std::to_string(g));
        for (std::size_t s = 0; s < 4; ++s)
            Transfer(r, read.MonsInfoTable[g * 4 + s]);
        r.FixedText(ids[g], kCreatedIdWidth);
    }
    for (std::size_t g = 0; g < groups; ++g) {
        r.SetRecord("chest " + std::to_string(g));
        Transfer(r, read.TreasureInfoTable[g]);
    }
    MonsterGroupState& state = Groups();
    state.MonsInfoTable = std::move(read.MonsInfoTable);
    state.TreasureInfoTable = std::move(read.TreasureInfoTable);
    // The file holds neither chest objects nor seeds. Both are replaced by freshly sized tables so
    // that they match the new groups and nothing of the earlier ones remains.
    state.ChestObjects = std::move(read.ChestObjects);
    state.GroupSeeds = std::move(read.GroupSeeds);
    DungeonState().GroupCreatedIDs = std::move(ids);
}

bool ReadServerDungeon() {
    return ReadServerRecordFile(kServerDungeonFileName, Place("ReadServerDungeon"), [](RecordReader& reader) {
               ParseServerDungeonFile(reader);
           }) == RecordFileRead::Read;
}

bool WriteServerDungeon() {
    std::vector<std::uint8_t> bytes;
    // The bytes are complete before the file is touched, so a failure while building them cannot
    // damage the stored file.
    if (!Reported("WriteServerDungeon", [&] {
            bytes = BuildServerDungeonFile();
            return true;
        }))
        return false;
    return WriteServerRecordFile(kServerDungeonFileName, Place("WriteServerDungeon"), bytes);
}

bool CreateServerDungeonData() {
    if (!Reported("CreateServerDungeonData", [] {
            SizeServerDungeon();
            // The marker goes into the file with the empty tables, so it is still found when the
            // file is read back, even in a later activation.
            GroupSlot(0, 0).KindIndex = kPopulateMarker;
            return true;
        }))
        return false;
    return WriteServerDungeon();
}

DungeonStart InitializeServerDungeon() {
    LoadingWindowHooks& loading = LoadingWindow();
    const auto abort = [&loading](const char* what) {
        // The progress window stands on top: it goes before the box, so the box is seen.
        loading.Unload();
        forms::MsgBox(std::string("An Error occurred attempting to ") + what +
                          " the server Dungeon!  Aborting initialization!",
                      kBoxExclamation, "ERROR!");
        return DungeonStart::Failed;
    };
    loading.SetInfo(kInitializingText, 2);
    // Remembered before anything is created, because a failed read below is handled differently
    // for a file that was just made.
    const bool exists = vb::FileExists(ServerRecordPath(kServerDungeonFileName));
    if (!exists && !CreateServerDungeonData()) return abort("create");
    loading.AdvanceStep();
    if (!ReadServerDungeon()) {
        // A refused file was set aside: the dungeon starts anew rather than not at all.
        if (!exists || vb::FileExists(ServerRecordPath(kServerDungeonFileName))) return abort("read");
        if (!CreateServerDungeonData()) return abort("create");
        if (!ReadServerDungeon()) return abort("read");
    }
    loading.AdvanceStep();
    loading.Unload();
    // Only data that was never populated takes this long pass; groups read from an earlier session
    // are kept as they were stored.
    if (GroupCount() > 0 && GroupSlot(0, 0).KindIndex == kPopulateMarker) {
        CheckMonsterGen(true);
        GroupSlot(0, 0).KindIndex = -1;
    }
    // The maze the groups stand in is the one loaded now, whether the groups were read or made anew.
    BuildSeerIndex();
    if (MainWindowLoaded()) MainWindow().timDungeon.SetEnabled(true);
    return DungeonStart::Started;
}

bool UserInGroup(int group) {
    // Looks through the connected users on each call, so the answer follows their present groups
    // and there is no count to keep in step.
    for (const auto& [id, user] : NetState().ServerUsers)
        if (user.Group() == group) return true;
    return false;
}

bool CheckMonsterGen(bool force) {
    auto& state = DungeonState();
    // The busy flag keeps a second check out while one runs: DoEvents in the forced pass can let
    // the dungeon timer fire, and its tick would move the same position.
    if (GenerationDisabled() || state.checkBusy) return false;
    state.checkBusy = true;
    bool regenerated = false;
    // Exceptions are caught inside Reported, so the line that clears the busy flag is still
    // reached. Otherwise one failed check would block every later one.
    const bool done = Reported("CheckMonsterGen", [&] {
        if (force) {
            std::string line = kPopulatingText;
            AddServerMessage(line);
        }
        const std::int32_t groups = GroupCount();
        double pumped = vb::MonotonicSeconds();
        for (;;) {
            // The position outlives a change of dungeon and may lie past the last group of a
            // smaller one; it then starts again at 0.
            if (state.checkPosition < 0 || state.checkPosition >= groups) state.checkPosition = 0;
            // With no groups the position 0 names nothing, so the loop must end before any table
            // is used.
            if (groups == 0) break;
            const int g = state.checkPosition;
            if (force) {
                if (vb::MonotonicSeconds() - pumped > kPumpSeconds) {
                    forms::DoEvents();
                    pumped = vb::MonotonicSeconds();
                }
                regenerated = true;
            } else {
                // A group must be due and empty of users. One that is due but occupied is passed
                // over and looked at again when the position comes round.
                regenerated = monCheckGroupRegen(g) && !UserInGroup(g);
            }
            if (regenerated) {
                // Draws a new seed from 0 to below 10000 before the monsters are generated, so the
                // group does not keep the seed of its former content. A seed table that is too
                // short raises here, before the group is changed.
                Groups().GroupSeeds.at(static_cast<std::size_t>(g)) = vb::Rnd() * 10000;
                monGenerateMonsters(g);
            }
            bool wrapped = false;
            // With 3 groups, position 2 goes to 3, which is past the last group 2, so it returns
            // to 0 and the wrap ends a forced pass.
            if (++state.checkPosition > groups - 1) {
                state.checkPosition = 0;
                wrapped = true;
            }
            // An unforced call ends after one group, whether or not it was regenerated, which
            // keeps the work of a tick small.
            if (!force || wrapped) break;
        }
        ShowInfo("Check Group " + std::to_string(state.checkPosition) + (regenerated ? " -- REGEN" : ""));
        return true;
    });
    // Cleared after success and failure alike. The result says that the check ran to its end, not
    // that a group was regenerated.
    state.checkBusy = false;
    return done;
}

std::string GetGroupDescription(int group) {
    std::string text = std::to_string(group) + " -- ";
    const auto slots = Groups().MonsInfoTable.size();
    // All four slots must exist: group 2 uses slots 8 to 11, so the table needs at least 12. The
    // negative test comes first because the casts would turn such a group into a huge number.
    if (group < 0 || static_cast<std::size_t>(group) * 4 + 3 >= slots ||
        static_cast<std::size_t>(group) >= Groups().TreasureInfoTable.size())
        return text + "NOTHING";
    const MonsInfo& lead = GroupSlot(group, 0);
    // A negative kind in the first slot makes the whole group read as nothing, whatever the other
    // three hold.
    if (lead.KindIndex < 0) {
        text += "NOTHING";
    } else {
        bool first = true;
        for (int s = 0; s < 4; ++s) {
            const MonsInfo& sub = GroupSlot(group, s);
            if (sub.KindIndex <= 0) continue;
            // A kind beyond the loaded monsters is shown by its number, such as #412, so the name
            // table is not read past its end.
            const std::string name = sub.KindIndex < MonsterCount() ? MonsterKind(sub.KindIndex).Name
                                                                    : "#" + std::to_string(sub.KindIndex);
            text += (first ? "" : ", ") + std::to_string(sub.Count) + " " + name;
            first = false;
        }
    }
    const TreasureInfo& chest = GroupTreasure(group);
    if (chest.ContainerKind > 0) text += " [CHEST " + std::to_string(chest.ContainerKind) + "]";
    if (chest.MagicLock > 0) text += " ML";
    text += " (" + vb::CurrencyText(chest.Gold) + " GOLD) " + std::to_string(lead.Hostile);
    return text;
}

DungeonStart ServerDungeonService::InitializeServerDungeon() {
    // The server:: prefix picks the free function; without it the method would call itself without
    // end. The same holds for the other methods here that share a name with a free function.
    const DungeonStart started = server::InitializeServerDungeon();
    // The groups' players take turns only in a dungeon that is there.
    if (started == DungeonStart::Started && MainWindowLoaded()) StartCombatTimer();
    return started;
}

void ServerDungeonService::StopCombatTimer() {
    server::StopCombatTimer();
}

bool ServerDungeonService::DeinitializeServerDungeon() {
    // Stops the checks but leaves the tables filled, so they can still be written afterwards.
    if (MainWindowLoaded()) MainWindow().timDungeon.SetEnabled(false);
    return true;
}

WriteResult ServerDungeonService::WriteServerDungeon() {
    // Nothing to write before the first activation sized the tables.
    if (DungeonState().GroupCreatedIDs.empty()) return WriteResult::Written;
    return server::WriteServerDungeon() ? WriteResult::Written : WriteResult::Failed;
}

void ServerDungeonService::DungeonTick() {
    CheckMonsterGen(false);
}

void ServerDungeonService::ShowMonsterManager() {
    server::ShowMonsterManager();
}

void ServerDungeonService::UnloadMonsterManager() {
    server::UnloadMonsterManager();
}

void ServerDungeonService::MainWindowResized() {
    FitMonsterManager();
}

bool ServerGenerationHooks::ShuttingDown() {
    return RunState().ServerShuttingDown;
}

void ServerGenerationHooks::ChestNotice(int group) {
    Send(ToLoggedIn(), msg::ChestRenewed{group});
}

void ServerGenerationHooks::GroupRenewed(int group) {
    auto& ids = DungeonState().GroupCreatedIDs;
    if (group < 0 || static_cast<std::size_t>(group) >= ids.size()) vb::Raise(vb::ErrSubscript);
    // The id is cut to 22 characters or padded with blanks to that width, because the file stores
    // it in a field of fixed length.
    std::string id = GetQVGUID(true).substr(0, kCreatedIdWidth);
    id.resize(kCreatedIdWidth, ' ');
    ids[static_cast<std::size_t>(group)] = id;
}

void ServerGenerationHooks::ShowGenerating(int group) {
    ShowInfo("Generating Monsters for Group #" + std::to_string(group));
}

void ServerGenerationHooks::ShowBaseMonster(const std::string& text) {
    // Like ShowInfo, this does nothing without the window, so generation runs the same with the
    // manager closed.
    if (!MonsterManagerLoaded()) return;
    MonsterManager().lblMonInfo.SetCaption(text);
    MonsterManager().lblMonInfo.Refresh();
}

int ServerGenerationHooks::ConnectedUserCount() {
    return static_cast<int>(NetState().ServerUsers.size());
}

int ServerGenerationHooks::PlayerLimit() {
    return Info().MaxPlayers;
}

void ServerGenerationHooks::QVAddChestToMaze(int level, int group, TreasureInfo& treasure) {
    // The vx:: prefix is needed to reach the free function: the bare name would find this method
    // first and recurse.
    vx::QVAddChestToMaze(level, group, treasure);
}

} // namespace vx::server
