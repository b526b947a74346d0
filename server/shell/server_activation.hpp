// Activation: the server listens on its configured address and port, with its dungeon started
// and its listing at the master server, or does none of these. The listening switch of the
// TCP server control is the only record of which. The dungeon and the master-server listing
// answer through their slots; their defaults say "not available" in the process log, so a
// server without them still listens and contacts no one.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <string>

namespace vx::server {

enum class DungeonStart { Started, Failed, NotAvailable };
enum class WriteResult { Written, Failed, NotAvailable };

// The server's records, one slot per owner. The defaults have none of them: each answers
// NotAvailable.

// The monster groups and combat shared by the connected players, and their file.
class ServerDungeon {
  public:
    virtual ~ServerDungeon() = default;
    // Reads or creates the dungeon state and starts the dungeon and combat timers.
    virtual DungeonStart InitializeServerDungeon();
    // Stops the dungeon timer; false after a failure.
    virtual bool DeinitializeServerDungeon() { return true; }
    virtual void StopCombatTimer() {}
    virtual WriteResult WriteServerDungeon() { return WriteResult::NotAvailable; }
    // timDungeon's tick: one group checked for regeneration.
    virtual void DungeonTick() {}
    // The Monster Manager: shown when the main window loads, unloaded before it.
    virtual void ShowMonsterManager() {}
    virtual void UnloadMonsterManager() {}
    // The main window changed its size: the Monster Manager fits itself again.
    virtual void MainWindowResized() {}
};

// The registered and the banned users.
class ServerUserRecords {
  public:
    virtual ~ServerUserRecords() = default;
    virtual WriteResult monWriteUserFile() { return WriteResult::NotAvailable; }
    virtual WriteResult monWriteBannedUserFile() { return WriteResult::NotAvailable; }
    // Start-up's reading of the banned users, then the users.
    virtual void ReadUserFiles();
};

// The billboard, the guild log and the recorders of chat messages and transfers.
class ServerBoardRecords {
  public:
    virtual ~ServerBoardRecords() = default;
    // In the program folder.
    virtual WriteResult WriteBountiesFile() { return WriteResult::NotAvailable; }
    virtual WriteResult WriteMessagesFile() { return WriteResult::NotAvailable; }
    virtual WriteResult monWriteGuildLogFile() { return WriteResult::NotAvailable; }
    // The monitored chat messages and the transfers recorded since the last save, appended to
    // their files. Each writer empties its list when it wrote them; what failed waits.
    virtual bool MessagesPending() { return false; }
    virtual WriteResult monWriteMessageFile() { return WriteResult::NotAvailable; }
    virtual bool TransfersPending() { return false; }
    virtual WriteResult monWriteTransactionsFile() { return WriteResult::NotAvailable; }
    // Start-up's reading of the files that are read back.
    virtual void ReadBoardFiles();
    // The files were replaced by a backup's copies: what their journals hold since the last
    // save belongs to the files replaced, and must not be replayed over the copies.
    virtual void FilesRestored() {}
};

// The listing of this server at the master server.
class MasterServerListing {
  public:
    virtual ~MasterServerListing() = default;
    // Asks for the master server's address, which was never set; true when one was entered
    // and saved.
    virtual bool ConfigureMasterServer() { return false; }
    // Mode 0 lists the server, -1 removes the listing. With no master address nothing is
    // contacted.
    virtual void ConnectMasterServer(int mode);
    // False once the master server has not been reached for longer than a listing's interval
    // allows; nothing to report without a listing.
    virtual bool MasterResponding() { return true; }
};

// The status box's two lines: the state, then "Bound port: address:port".
std::string ServerStatusText();

struct ServerStatusState {
    // The main window's status box.
    std::string statusBox;
    // Whether a bind failure opens the configuration dialog (an administrator is there).
    bool configureOnBindFailure = true;
};
ServerStatusState& StatusState();
void ResetServerStatusState();

// True when the server listens at the end; false when the dungeon failed or binding did.
bool ActivateServer();
// True when it ran to its end.
bool DeactivateServer();
bool UpdateServerStatus();

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ServerDungeon);
VX_DECLARE_SERVICE(server::ServerUserRecords);
VX_DECLARE_SERVICE(server::ServerBoardRecords);
VX_DECLARE_SERVICE(server::MasterServerListing);
} // namespace vx
