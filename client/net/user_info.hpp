// The users of an internet game as the server reports them (message 5: whole records,
// departures, moves, figures taken away) and the player's own state as this client reports
// it: its record or the change list since the last look, and each move of its figure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/net/user_record.hpp"
#include "client/protocol/message_reader.hpp"

namespace vx {

// More users than any server lists at once; a longer list is refused.
inline constexpr std::size_t kMostListedUsers = 1024;

// Message 5 from the server, once logged in: 5 records of users (the list whole), 6 a user
// gone, 7 a user's move, 8 a user's figure out of the view. Everything is read and checked
// before anything changes; a move with a facing outside 1 to 4 or a place off the maze moves
// nothing.
void ProcessUserInfo(MessageReader& message);

// The record SendUserInfo builds from the player's character (entry 0 of the party).
UserRecord OwnUserRecord();
// SendUserInfo: nothing without a connection. The whole record with `wholeRecord` (the record
// last compared stays), else the change list against the record last compared, which this
// record then replaces whether or not anything moved.
void SendUserInfo(bool wholeRecord = false);
// SendPlayerMovement: while connected, the move code, the character's X, Z and level (zeros
// with `noPosition`) and the player's facing go to the server; the camera follows either way.
// True when the move was sent.
bool SendPlayerMovement(int character, int moveCode, bool noPosition = false);

} // namespace vx
