// The per-user state that clients report to the server: each user's companions (code 43,
// told to every other client), the character record the admin console's viewer asked for
// (code 49) and whether a user is entering the dungeon or in it (code 50).
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/rules/character_record.hpp"

#include <cstdint>
#include <optional>

namespace vx::server {

// The character viewer's record: asked of one connection at a time; an answer is taken only
// from that connection, once per request, and kept with its id.
struct ViewedCharacterState {
    std::int32_t asked = 0; // the connection whose answer is awaited; 0 none
    std::int32_t connection = 0;
    std::optional<CharacterRecord> record;
};
ViewedCharacterState& ViewedCharacter();
void ResetViewedCharacter();

// Asks the connection's client for its character (code 49 alone); true when sent.
bool RequestCharacterData(std::int32_t id);

// The admin console's character viewer; nothing shows it until the console installs it.
class CharacterViewWindow {
  public:
    virtual ~CharacterViewWindow() = default;
    // modUpdateCharacterData, after each record taken.
    virtual void UpdateCharacterData() {}
};

// The entries of codes 43, 49 and 50.
void InstallPlayerStateHandlers();

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::CharacterViewWindow);
} // namespace vx
