// ServerInfo: the description of a game server that the server keeps in its settings file,
// sends to its clients and announces to the master server. One field list serves the file
// form (texts one byte a character, 439 bytes) and the wire image (texts as 16-bit units,
// 874 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

inline constexpr std::size_t kServerInfoFileSize = 439;
inline constexpr std::size_t kServerInfoWireSize = 874;

// A fixed-length text as the records keep it: exactly its width; never assigned it is NUL
// characters, assigned it is cut or padded with blanks.
std::string NeverSetText(std::size_t width);
void AssignFixed(std::string& field, const std::string& text, std::size_t width);

struct ServerInfo {
    std::int16_t NumUsers = 0;
    std::int16_t MaxPlayers = 0;
    std::string ServerName = NeverSetText(64);
    std::string Version = NeverSetText(7);
    std::string Port = NeverSetText(5);
    std::string Address = NeverSetText(128);
    std::string ConnectAddress = NeverSetText(128);
    std::string SystemVersion = NeverSetText(7);
    std::string SystemName = NeverSetText(64);
    std::string ServerPassword = NeverSetText(32);
    bool operator==(const ServerInfo&) const = default;
};

// The field list of ServerInfo: widths in characters, in order.
template <class Io> void Transfer(Io& io, ServerInfo& s) {
    io.Integer(s.NumUsers);
    io.Integer(s.MaxPlayers);
    io.FixedText(s.ServerName, 64);
    io.FixedText(s.Version, 7);
    io.FixedText(s.Port, 5);
    io.FixedText(s.Address, 128);
    io.FixedText(s.ConnectAddress, 128);
    io.FixedText(s.SystemVersion, 7);
    io.FixedText(s.SystemName, 64);
    io.FixedText(s.ServerPassword, 32);
}

// The 874-byte image that travels in messages: texts as UTF-16LE code units.
std::vector<std::uint8_t> ServerInfoWireImage(const ServerInfo& info);
// The record back from its wire image: each unit one character (Windows-1252, '?' for what
// the code page lacks), so every text keeps its width. Raises DataError when the bytes are
// not exactly 874.
ServerInfo ServerInfoFromWire(std::span<const std::uint8_t> image);

} // namespace vx
