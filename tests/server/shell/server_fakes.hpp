// Recording stand-ins of the listening socket, the server's records and the master-server
// listing: every call in one list, so tests can check the order of activation's steps.
#pragma once

#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"

#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <string>
#include <vector>

namespace vxtest {

// Fakes here answer from public fields that a test sets beforehand, such as bindFails, start or
// result, and write a line to a shared ServerCalls as they are called. Because the recorders of
// one test hold the same log by reference, the position of a line gives the order of calls across
// the connection, the records and the master listing. Plain questions (Listening, BoundPort and
// the two Pending checks) leave no line, so the number of times they are asked does not disturb an
// expected list. ScopedRecords and RecordedServerServices put the recorders into the service slots
// for as long as they live.
struct ServerCalls {
    std::vector<std::string> calls;
};

class RecordingControl : public vx::server::ServerControl {
  public:
    explicit RecordingControl(ServerCalls& log) : log_(log) {}
    bool listening = false;
    bool bindFails = false;
    // Holds the last port bound and is not reset on stopping. After Listen with 5000 and then
    // StopListening it is still 5000, while BoundPort answers -1.
    int port = -1;
    bool Listening() override { return listening; }
    void Listen(const std::string& address, int wanted) override {
        log_.calls.push_back("listen " + address + " " + std::to_string(wanted));
        // The line is logged before this and the state is set after it, so a refused bind shows up
        // in the log but leaves listening and port as they were.
        if (bindFails) vb::Raise(vx::server::kErrAddressNotAvailable, "Cannot listen");
        listening = true;
        port = wanted;
    }
    void StopListening() override {
        log_.calls.push_back("stop listening");
        listening = false;
    }
    void CloseConnections() override { log_.calls.push_back("close connections"); }
    int BoundPort() override { return listening ? port : -1; }

  private:
    ServerCalls& log_;
};

// Records all three of the server's record slots in one log.
class RecordingRecords : public vx::server::ServerDungeon,
                         public vx::server::ServerUserRecords,
                         public vx::server::ServerBoardRecords {
  public:
    using WriteResult = vx::server::WriteResult;
    explicit RecordingRecords(ServerCalls& log) : log_(log) {}
    vx::server::DungeonStart start = vx::server::DungeonStart::Started;
    bool stops = true;
    // One answer serves all the writers, appends included: setting Failed here fails every one of
    // them at once.
    WriteResult result = WriteResult::Written;
    bool messagesPending = false, transfersPending = false;

    vx::server::DungeonStart InitializeServerDungeon() override { return Note("start dungeon", start); }
    bool DeinitializeServerDungeon() override { return Note("stop dungeon", stops); }
    void StopCombatTimer() override { log_.calls.push_back("stop combat"); }
    WriteResult WriteServerDungeon() override { return Note("write server dungeon", result); }
    WriteResult monWriteUserFile() override { return Note("write Users", result); }
    WriteResult monWriteBannedUserFile() override { return Note("write banned Users", result); }
    WriteResult WriteBountiesFile() override { return Note("write Bounties", result); }
    WriteResult WriteMessagesFile() override { return Note("write Server Messages", result); }
    WriteResult monWriteGuildLogFile() override { return Note("write Guild Log", result); }
    bool MessagesPending() override { return messagesPending; }
    WriteResult monWriteMessageFile() override {
        // Only a completed write clears the flag. With any other result the messages stay pending,
        // and the next save must try them again.
        if (result == WriteResult::Written) messagesPending = false;
        return Note("write Messages", result);
    }
    bool TransfersPending() override { return transfersPending; }
    WriteResult monWriteTransactionsFile() override {
        if (result == WriteResult::Written) transfersPending = false;
        return Note("write Transactions", result);
    }
    void FilesRestored() override { log_.calls.push_back("files restored"); }

  private:
    // T comes from the field passed in, so the same helper logs a call and answers with a
    // DungeonStart, a bool or a WriteResult.
    template <class T> T Note(const std::string& call, T answer) {
        log_.calls.push_back(call);
        return answer;
    }
    ServerCalls& log_;
};

// The recorder installed in the three record slots for a scope.
struct ScopedRecords {
    // The one recorder converts to each of its three bases, so the three slots share its fields
    // and its log.
    explicit ScopedRecords(RecordingRecords& records) : dungeon(records), users(records), board(records) {}
    vx::ScopedService<vx::server::ServerDungeon> dungeon;
    vx::ScopedService<vx::server::ServerUserRecords> users;
    vx::ScopedService<vx::server::ServerBoardRecords> board;
};

class RecordingMaster : public vx::server::MasterServerListing {
  public:
    explicit RecordingMaster(ServerCalls& log) : log_(log) {}
    bool ConfigureMasterServer() override {
        log_.calls.push_back("configure master");
        return false;
    }
    void ConnectMasterServer(int mode) override { log_.calls.push_back("master " + std::to_string(mode)); }

  private:
    ServerCalls& log_;
};

// The server's connection, records and master listing installed as recorders of one log,
// for the life of a test that derives from it.
class RecordedServerServices {
  protected:
    // Members are built from here down and destroyed in reverse. The log must exist before the
    // recorders bind to it, and the slots must go before the recorders they refer to.
    ServerCalls log;
    RecordingControl control{log};
    RecordingRecords records{log};
    RecordingMaster master{log};
    vx::ScopedService<vx::server::ServerControl> controlSlot{control};
    ScopedRecords recordsSlot{records};
    vx::ScopedService<vx::server::MasterServerListing> masterSlot{master};
};

} // namespace vxtest
