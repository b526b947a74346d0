/*
 * Keeps the one party object of the program and the member-key list of a party, where adding a key
 * twice has no effect and every reader reaches the same state through Party().
 */
#include "client/rules/party_state.hpp"

#include "client/foundation/game_state.hpp"

#include <algorithm>

#include "platform/vbrt/vb_error.hpp"

namespace vx {

bool clsPartyInfo::HasMember(const std::string& key) const {
    return std::find(members_.begin(), members_.end(), key) != members_.end();
}

void clsPartyInfo::AddMember(const std::string& key) {
    if (!HasMember(key)) members_.push_back(key);
}

void clsPartyInfo::RemoveMember(const std::string& key) {
    // Erases every copy of the key, since SetMembers stores its list unchecked and may hold
    // duplicates.
    members_.erase(std::remove(members_.begin(), members_.end(), key), members_.end());
}

CharacterRecord& PartyState::Member(int index) {
    // With one element UpperBound() is 0, so index 0 passes while -1 and 1 raise before the vector
    // is touched.
    if (index < 0 || index > UpperBound()) vb::Raise(vb::ErrSubscript);
    return PartyCharacters[static_cast<std::size_t>(index)];
}

namespace {
// The party as InitGameTables leaves it: one element named " ", side arrays 0 To 4.
PartyState FreshParty() {
    PartyState s;
    s.PartyCharacters.resize(1);
    s.PartyCharacters[0].Name = PadText(" ", 30);
    s.ChestRounds.assign(5, 0);
    s.PartyLevelMarks.assign(5, 0);
    return s;
}

PartyState& State() {
    static PartyState state = FreshParty();
    return state;
}
} // namespace

PartyState& Party() {
    return State();
}

void ResetPartyState() {
    State() = FreshParty();
}
VX_GAME_STATE_PART(Party, Rules, "party", ResetPartyState)

} // namespace vx
