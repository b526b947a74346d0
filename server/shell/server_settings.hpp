// The server's description and settings, and their file "VEXMORServerData.QRN" in the program
// folder: the version text, ServerInfo, ServerOptions, the master server's ServerInfo, the
// welcome text and the billboard settings. The password field holds the password's hash, never
// the password: a plain password from an older file is hashed at the next write.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/net/server_info.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kServerVersion = "1.00v3";
inline constexpr const char* kServerDataFileName = "VEXMORServerData.QRN";
inline constexpr const char* kDefaultServerName = "UNNAMED SERVER";
inline constexpr const char* kDefaultPort = "26000";
inline constexpr const char* kDefaultMasterPort = "25537";
// No master server is contacted until the administrator names one.
inline constexpr const char* kDefaultMasterHost = "";
inline constexpr const char* kDefaultWelcome = "Welcome to the VEXMOR Server!";
inline constexpr std::int16_t kDefaultMaxPlayers = 16;
inline constexpr std::size_t kServerOptionsSize = 18;

// ServerInfo and its fixed texts are the multiplayer client's: the server sends the same record.
using vx::AssignFixed;
using vx::kServerInfoFileSize;
using vx::kServerInfoWireSize;
using vx::NeverSetText;
using vx::ServerInfo;
using vx::ServerInfoWireImage;

struct ServerOptions {
    std::int16_t Logging = 0;
    std::int16_t RecordUserList = 0;
    std::int16_t RecordMessages = 0;
    std::int16_t RecordTransactions = 0;
    std::int32_t MessageMaxAgeDays = 0;
    std::int32_t TransactionMaxAgeDays = 0;
    std::int16_t AutoStart = 0;
    bool operator==(const ServerOptions&) const = default;
};

template <class Io> void Transfer(Io& io, ServerOptions& o) {
    io.Integer(o.Logging);
    io.Integer(o.RecordUserList);
    io.Integer(o.RecordMessages);
    io.Integer(o.RecordTransactions);
    io.Long(o.MessageMaxAgeDays);
    io.Long(o.TransactionMaxAgeDays);
    io.Integer(o.AutoStart);
}

struct BillboardSettings {
    std::string AdminMessage;
    std::int16_t BountyPostsPerDay = 0;
    std::int16_t MessagePostsPerDay = 0;
    std::int16_t BountyMaxAgeDays = 0;
    std::int16_t AdminMessageMaxAgeDays = 0;
    std::int16_t PrivateMessageMaxAgeDays = 0;
    bool operator==(const BillboardSettings&) const = default;
};

// Everything the settings file holds.
struct ServerSettings {
    ServerInfo Info;
    ServerOptions Options;
    ServerInfo MasterServerInfo;
    std::string WelcomeText;
    BillboardSettings Billboard;
    bool operator==(const ServerSettings&) const = default;
};

ServerSettings& Settings();
inline ServerInfo& Info() {
    return Settings().Info;
}
inline ServerOptions& Options() {
    return Settings().Options;
}
void ResetServerSettings();

// The description as it leaves the server (code 0 and the master listing): the password field
// holds kServerPasswordMark when a password is set and blanks when not, never the password or
// its hash, so a client learns only that it will be asked.
inline constexpr const char* kServerPasswordMark = "********";
ServerInfo PublicServerInfo();

// The settings file's bytes for `settings` (as they are: nothing trimmed or checked), and the
// settings those bytes hold; a file that is short or holds a negative or oversized length is
// refused with a DataError naming the value and offset.
std::vector<std::uint8_t> EncodeServerSettings(const ServerSettings& settings);
ServerSettings DecodeServerSettings(const std::vector<std::uint8_t>& bytes, const std::string& label);

std::string ServerDataFilePath();

// Reads the settings file into Settings(): a missing file gives the defaults (ApplyServerDefaults);
// then the user count, version and the loaded system's name and version are set. A damaged file
// is reported, set aside as "<name>.corrupt" and replaced by the defaults; the answer is then
// false, as after an error.
bool ReadServerDataFile();
// Replaces the file with Settings() in one step (a crash leaves the old file or the new one);
// the password field is stored as its hash. False after a reported error.
bool WriteServerDataFile();
// The values a missing file gives; the rest of the settings keep theirs.
void ApplyServerDefaults(ServerSettings& settings);

// The machine's default address as the TCP server control reports it.
class ServerAddresses {
  public:
    virtual ~ServerAddresses() = default;
    // The local address the server binds by default; empty when not available.
    virtual std::string DefaultAddress() { return ""; }
    // The machine's addresses, for the configuration dialog's list; none when they cannot be had.
    virtual std::optional<std::vector<std::string>> LocalAddresses() { return std::nullopt; }
};
} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ServerAddresses);
} // namespace vx

namespace vx::server {} // namespace vx::server
