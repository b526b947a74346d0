// What a hostile or broken peer sends: wire units that break the frame or the header, valid
// frames whose fields break their layout, every code a newcomer may not send, and paced
// floods. Each builder gives the bytes or payloads only; the caller chooses the connection.
#pragma once

#include "tests/support/protocol_client/protocol_client.hpp"

#include <random>
#include <string>
#include <vector>

namespace vxproto::hostile {

// ---- Frame and header breakers (whole wire units, end mark included) ----

// A frame whose check value is one off.
Bytes WrongCheck(std::u16string_view payload, std::int32_t seed = kDefaultSeed);
// Scrambled text with no separator after unscrambling.
Bytes NoSeparator(std::u16string_view text, std::int32_t seed = kDefaultSeed);
// A well-framed echo padded past `bytes` bytes of wire unit.
Bytes PastLimit(std::size_t bytes, std::int32_t seed = kDefaultSeed);
// `bytes` bytes of data that never hold the end mark: a line that does not end.
Bytes Unterminated(std::size_t bytes);
// One byte, then a valid echo frame: the frame's mark lies at an odd offset, so it ends no
// unit.
Bytes OddLength(std::int32_t seed = kDefaultSeed);
// The mark's six bytes at an odd offset (data, not a mark), then a real mark: the unit holds
// the stray bytes and fails its check.
Bytes MarkAtOddOffset(std::int32_t seed = kDefaultSeed);
// `n` random bytes (the mark kept out of them) then the mark.
Bytes RandomEndingInMark(std::mt19937& random, std::size_t n);
// The mark alone: an empty unit.
Bytes EmptyUnit();
// A frame whose check-value text is no number.
Bytes CheckNotANumber(std::int32_t seed = kDefaultSeed);
// A valid frame of a payload whose code is not strictly a number.
Bytes CodeNotANumber(std::u16string_view payload = u"abc", std::int32_t seed = kDefaultSeed);
// The first half of a valid frame, without its mark.
Bytes HalfFrame(std::u16string_view payload, std::int32_t seed = kDefaultSeed);

// ---- Valid frames that break their layout (each names the break) ----

struct Broken {
    std::string name;
    std::u16string payload;
};
// Fields missing, numbers that are no numbers or out of range, records of the wrong length,
// texts past their limits; `target` is a logged-in connection id the relays name.
std::vector<Broken> LayoutBreakers(int target);
// A well-formed message of every code that is not served before log-in (section 5).
std::vector<Broken> EveryCodeBeforeLogin(int target);
// The answers of relays (13, 15, 17, 19, 25) to `target` without a request from it.
std::vector<Broken> AnswersWithoutRequests(int target);

// ---- Paced sending ----

// Sends `payload` at `perSecond` messages a second for `duration`, reading (and dropping)
// what arrives meanwhile; the pacing waits on the socket, never sleeps. Returns the number
// of messages that went out before the connection failed or the time was up.
std::size_t Flood(ProtocolClient& client, std::u16string_view payload, int perSecond, Millis duration);

} // namespace vxproto::hostile
