// The player's identity for internet play (a user name and a password, not a character's),
// the address book of game servers and the master server's record, kept together in the
// game system's VEXMORMultiData.VXD. One field list reads and writes the file; the address
// book's rows and the player's name check live here too.
#pragma once

#include "client/net/server_info.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kMultiDataFile = "VEXMORMultiData.VXD";
inline constexpr std::size_t kAddressEntrySize = 266;
// The master server's port when none is given.
inline constexpr const char* kDefaultMasterPort = "25537";
// The setting that names the master server a new identity starts with; empty: none.
inline constexpr const char* kMasterServerSetting = "MasterServerHost";

// One address book entry: texts fixed-width (never set: NUL characters).
struct ServerAddressEntry {
    std::string Address = NeverSetText(128);
    std::string Name = NeverSetText(64);
    std::int16_t Ping = 0;
    double LastPingTime = 0;
    std::string Reserved1 = NeverSetText(32);
    std::string Reserved2 = NeverSetText(32);
    bool operator==(const ServerAddressEntry&) const = default;
};

template <class Io> void Transfer(Io& io, ServerAddressEntry& e) {
    io.FixedText(e.Address, 128);
    io.FixedText(e.Name, 64);
    io.Integer(e.Ping);
    io.Date(e.LastPingTime);
    io.FixedText(e.Reserved1, 32);
    io.FixedText(e.Reserved2, 32);
}

// Everything the file holds. The book always has at least one slot; `count` says how many
// are entries (0: the one slot is blank).
struct PlayerIdentity {
    std::string name;
    // The password as scrambled, 16-bit units; never held in plain.
    std::u16string password;
    std::int16_t count = 0;
    std::vector<ServerAddressEntry> book = std::vector<ServerAddressEntry>(1);
    ServerInfo master;
    bool operator==(const PlayerIdentity&) const = default;
};

// The file's bytes and back. Reading refuses (DataError) a negative or odd password length, a
// negative count, a count beyond what the bytes hold, and a file cut short; bytes after the
// master server's record are ignored.
std::vector<std::uint8_t> EncodeIdentity(const PlayerIdentity& identity);
PlayerIdentity DecodeIdentity(std::span<const std::uint8_t> bytes);

// The book, the selected row and the password of the run, with the name and the master
// server kept in the connection state. Reset with the game state.
struct AddressBookState {
    std::u16string password;
    std::int16_t AddressBookCount = 0;
    std::vector<ServerAddressEntry> AddressBook = std::vector<ServerAddressEntry>(1);
    int SelectedAddressIndex = -1;
    // Set once a server's description named the selected entry with a connect address.
    bool ServerEntryNamed = false;
};
AddressBookState& AddressBookData();
void ResetAddressBook();

// ReadMultiDataFile: the file into the run's identity, or, without a file, an empty name and
// book and the master server of the setting (none when it is empty) on port 25537; the
// password is then left as it was. A damaged file is reported and changes nothing.
bool ReadMultiDataFile();
// WriteMultiDataFile: the file replaced in one step, readable by its owner alone; -1 when
// written, 0 after a reported error.
int WriteMultiDataFile();
std::string MultiDataFilePath();

// The book's edits: an entry added at the end (the blank slot of an empty book taken first),
// an entry removed (the book keeps one blank slot when it empties). False for a bad index.
ServerAddressEntry& AppendAddress(const std::string& address, const std::string& name = {});
bool RemoveAddress(int index);
// The book reduced to one blank slot.
void ClearAddressBook();

// GetAddressString: "[name] " (or "[NONAME] "), the address, " " and the ping ("~ERROR" for
// -2, "~MP" for -1, "~LAN" for 0, else "~" + ms + "ms"); empty for a slot that is not there.
std::string GetAddressString(int index);
std::string AddressLine(const ServerAddressEntry& entry);

// The master server: "" while never set, else its address without blanks.
std::string MasterServerAddress();
// Sets it from what the player typed: "host:port" or "host" (port 25537); the address cut to
// 128 characters, the port to 5.
void SetMasterServer(const std::string& typed);

// Why a player name cannot be used (it would break a message or a list line), or empty.
std::string PlayerNameRefusal(const std::string& name);
// The password typed by the player, scrambled at once and kept; the log-in's text follows.
void SetTypedPassword(const std::string& typed);
// The text the log-in sends for the scrambled password: its bytes as hexadecimal digits, so
// no character of it is lost to the 8-bit code page or mistaken for a separator.
std::string LoginPasswordText(const std::u16string& scrambled);

} // namespace vx
