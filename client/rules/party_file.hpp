// The party's members joining and leaving, and the party file "VEXMORPartyData.VXD"
// through which a single-player party is re-formed when its leader is loaded again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"

namespace vx {

inline constexpr const char* kPartyFileName = "VEXMORPartyData.VXD";

// One saved member (52 bytes on file).
struct PartyMemberRecord {
    std::string Name;     // String*30, as stored in the character record
    std::string PartyKey; // String*22; blank when the party is not to be re-formed

    bool operator==(const PartyMemberRecord&) const = default;
};

template <class Io> void Transfer(Io& io, PartyMemberRecord& r) {
    io.FixedText(r.Name, 30);
    io.FixedText(r.PartyKey, 22);
}

inline constexpr std::size_t kPartyMemberRecordSize = 52;

// The party file's content: Integer count, then count records (an empty file holds none).
// Throws DataError when the count is negative or more records are counted than the file holds.
std::vector<PartyMemberRecord> ReadPartyFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WritePartyFile(const std::vector<PartyMemberRecord>& records);

// Finishes taking a loaded character into the party (figure, carrying, panes).
void qvmulNewCharacter(int index);
// A member asks to leave; the leader cannot, nor anyone while monsters are about.
void qvmulCharLeave(int index);
// Re-forms the saved single-player party of the loaded leader. Returns 0.
int qvmulLoadParty();
// Saves the party's membership: -1 saved, 0 nothing done.
int qvmulSaveParty(bool keepParty);
// The party file and every member's character record, replaced as one: a crash at any
// moment leaves the last whole save. An internet character's party is not kept in the party
// file, so its record alone is written. True when every part was written (and committed).
bool SavePartyAndMembers(bool keepParty);
// Detaches a member from the users of the game without saving it. Returns -1.
int QVcharUnloadCharacter(int index);

} // namespace vx
