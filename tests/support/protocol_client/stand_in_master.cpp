/*
 * Plays the master server on a background thread that polls a wake pipe, the listener and the open
 * connections. Each connection gathers its messages in a visit that only this thread touches; when
 * the peer closes, the visit moves into the shared list. The mutex guards that list and the
 * settings that the test thread reads or changes.
 */
#include "tests/support/protocol_client/stand_in_master.hpp"

#include "tests/support/protocol_client/protocol_messages.hpp"

#include <poll.h>
#include <unistd.h>

#include <map>

namespace vxproto {

// Gives nothing when no message came or the first one has no field after its code.
std::optional<ServerInfoRecord> MasterVisit::Info() const {
    if (messages.empty() || messages.front().fields.size() < 2) return std::nullopt;
    // The description is the rest of the payload after the code: its raw units may hold the
    // separator.
    const std::u16string& payload = messages.front().payload;
    const std::size_t p = payload.find(kSeparator);
    return DecodeServerInfo(RawBytes(std::u16string_view(payload).substr(p + kSeparator.size())));
}

// The thread starts only when both the listener and the pipe are ready. If the listener failed, no
// pipe is made and the descriptors stay -1, which the destructor checks for.
StandInMaster::StandInMaster(const std::string& host, std::int32_t seed) : listener_(host), seed_(seed) {
    if (!listener_.Listening() || ::pipe(wake_) != 0) return;
    thread_ = std::thread([this] { Run(); });
}

// The order matters: the flag is set first, the byte then ends a poll that has no time limit, and
// the pipe is closed only after the join, when the thread no longer polls it.
StandInMaster::~StandInMaster() {
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

std::vector<MasterVisit> StandInMaster::Visits() const {
    std::lock_guard lock(mutex_);
    return visits_;
}

void StandInMaster::HoldServers(std::vector<ServerInfoRecord> servers) {
    std::lock_guard lock(mutex_);
    servers_ = std::move(servers);
}

void StandInMaster::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

std::size_t StandInMaster::ListsSent() const {
    std::lock_guard lock(mutex_);
    return listsSent_;
}

std::size_t StandInMaster::VisitCount() const {
    std::lock_guard lock(mutex_);
    return visits_.size();
}

// Builds the reply under the lock but sends it after releasing it, so a slow send does not block
// the test thread. Two servers give 35, 2 and one field with both records; with none the reply
// ends after the count 0.
void StandInMaster::Answer(ProtocolClient& connection) {
    std::u16string payload;
    {
        std::lock_guard lock(mutex_);
        if (silent_) return;
        payload = u"35" + std::u16string(kSeparator) + Wide(std::to_string(servers_.size()));
        // The records follow as one field: their raw units may hold the separator.
        if (!servers_.empty()) {
            payload += kSeparator;
            for (const ServerInfoRecord& server : servers_)
                payload += RawUnits(EncodeServerInfo(server));
        }
        ++listsSent_;
    }
    connection.Send(payload);
}

void StandInMaster::Run() {
    struct Open {
        ProtocolClient connection;
        MasterVisit visit;
    };
    std::map<int, Open> open; // by a running number
    int next = 0;
    while (!stop_) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_.Fd(), POLLIN, 0}};
        // The keys are noted before a new connection is accepted, so the loop below visits only
        // the connections polled this turn, and erasing one does not disturb the walk.
        std::vector<int> keys;
        for (auto& [key, entry] : open) {
            keys.push_back(key);
            fds.push_back({entry.connection.Fd(), POLLIN, 0});
        }
        // The wake pipe ends the wait when the stand-in is destroyed.
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        // Leaves without recording connections still open; only ended ones become visits.
        if (fds[0].revents) break;
        if (fds[1].revents)
            if (auto accepted = listener_.Accept(Millis(0), seed_))
                open.emplace(next++, Open{std::move(*accepted), {}});
        for (int key : keys) {
            Open& entry = open.at(key);
            while (auto message = entry.connection.Read(Millis(0))) {
                if (message->Code() == kListRequest) Answer(entry.connection);
                entry.visit.messages.push_back(std::move(*message));
            }
            // Checked after reading, so the last messages sent before the close belong to the
            // visit. `entry` is dead after the erase and must not be used past it.
            if (entry.connection.PeerClosed()) {
                entry.visit.refused = entry.connection.Refused();
                entry.visit.closedByServer = true;
                std::lock_guard lock(mutex_);
                visits_.push_back(std::move(entry.visit));
                open.erase(key);
            }
        }
    }
}

} // namespace vxproto
