// A stand-in master server on the loopback: it accepts the game servers' short connections on
// its own thread and records what each sent (codes 33 and 34 with the server description),
// and whether the server closed the connection after it. It answers nothing to a game server,
// as a game server expects; a client's request for the list (35) is answered with the servers
// it holds ("35", their count, their records one after another), unless it is told to keep
// silent. The test thread reads the records while it runs the program's events.
#pragma once

#include "tests/support/protocol_client/protocol_client.hpp"

#include <atomic>
#include <mutex>
#include <thread>

namespace vxproto {

struct MasterVisit {
    std::vector<Message> messages;                // every unit that passed its checks
    std::size_t refused = 0;                      // units that failed them
    bool closedByServer = false;                  // the server ended the connection
    std::optional<ServerInfoRecord> Info() const; // the description of the first message
    int Code() const { return messages.empty() ? -1 : messages.front().Code(); }
};

class StandInMaster {
  public:
    explicit StandInMaster(const std::string& host = "127.0.0.1", std::int32_t seed = kDefaultSeed);
    ~StandInMaster();
    StandInMaster(const StandInMaster&) = delete;
    StandInMaster& operator=(const StandInMaster&) = delete;

    bool Listening() const { return listener_.Listening(); }
    int Port() const { return listener_.Port(); }

    // The servers the list request is answered with (none at first), and whether the request is
    // left unanswered.
    void HoldServers(std::vector<ServerInfoRecord> servers);
    void SetSilent(bool silent);
    // How many list requests were answered.
    std::size_t ListsSent() const;

    // The connections that have ended so far, in the order they came.
    std::vector<MasterVisit> Visits() const;
    std::size_t VisitCount() const;

    static constexpr int kListRequest = 35;

  private:
    void Run();
    void Answer(ProtocolClient& connection);

    Listener listener_;
    std::int32_t seed_;
    std::atomic<bool> stop_{false};
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<MasterVisit> visits_;
    std::vector<ServerInfoRecord> servers_;
    bool silent_ = false;
    std::size_t listsSent_ = 0;
    std::thread thread_;
};

} // namespace vxproto
