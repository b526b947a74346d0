// The framing every message between client, server and master server passes through: the
// payload's check value, the scrambling and the end mark. The scrambling uses the system's
// fixed seed, which every program of the system shares; it keeps the wire format the peers
// speak and hides nothing (anyone with a build can unscramble it).
#pragma once

#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The end mark after each scrambled message: "|||", never scrambled.
inline constexpr std::u16string_view kEndMark = u"|||";
// The end mark as the wire carries it, 16-bit little-endian.
std::vector<std::uint8_t> EndMarkBytes();

// True when a Windows-1252 text holds the field separator or the end mark: sent as a field, it
// would split its message or end it early.
bool HoldsMessageMark(std::string_view text);

// The check value of a payload: over its units as little-endian bytes with the fixed seed.
std::int32_t MessageCheckValue(std::u16string_view payload);

// MangleMessage: the text replaced by its check value in decimal, "~!:" and the text, all
// scrambled with the fixed seed; true. A failing library call is reported ("Error '...'
// occurred in (<title>)modClientServer:MangleMessage!") and leaves the text as it was: false.
bool MangleMessage(std::u16string& text);

// Where UnMangleMessage's refusal lines go: with a debug log, its "switch on" lines there;
// without one, the "switch off" lines to the error reporter. The client keeps no log file.
using FramingDebugLog = std::function<void(const std::string& line)>;

// UnMangleMessage: a received unit without its end mark, unscrambled; when its check value
// matches, the text becomes the payload and the result is true. Otherwise false and the text
// stays; the line reported names the lengths and values, never the text (which may hold a
// password).
bool UnMangleMessage(std::u16string& text, const FramingDebugLog& debugLog = {});

// The bytes one message takes on the wire: the mangled payload and the end mark, 16-bit
// little-endian. Raises the library's error when it cannot be mangled.
std::vector<std::uint8_t> WireBytes(std::u16string_view payload);
std::vector<std::uint8_t> WireBytes(MessageCode code, const std::vector<MessageField>& fields);

// The text of a chunk of UTF-16LE bytes: whole characters only; an odd last byte goes to `carry`
// (and a byte already carried comes first).
std::u16string DecodeChunk(std::span<const std::uint8_t> bytes, std::optional<std::uint8_t>& carry);

} // namespace vx
