// The seer's search for a monster kind, also the locate-monster spell's: which kind the
// player means, whether it lies within reach, the fee, and a place where it may be met,
// from the dungeon's group areas alone or from the game server's answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/city/seer_locating.hpp"

namespace vx {

// The monster kind a typed name means: an exact name (own or as the character sees the
// kind) ends the scan as the only match; otherwise every kind whose name begins with it
// counts. `kind` is the last match, -1 when none.
struct KindMatch {
    int kind = -1;
    int count = 0;
};
KindMatch MatchMonsterKind(const std::string& answer, int character);

// The waits for the server's answer, in seconds.
inline constexpr double kSeerReplyTimeout = 10.0;

// frmCitySeer.modLocateMonster: asks for the kind and tells where it may be met. True when
// the search ran to an answer (also out of reach or a declined fee); false when it stopped
// early (no name, no or several matches, not enough gold, no answer from the server).
bool modLocateMonster(const LocatingCaster& caster = {});

// The handler of the server's answer (message 39): the found flag as text and, when found,
// the place as three Integers (6 bytes). A malformed answer is refused (DataError) and
// leaves the reply waiting.
void ProcessSeerMessage(const std::string& foundText, std::span<const std::uint8_t> place);

} // namespace vx
