// The installation's identity: a random identifier kept in the system's
// VEXMORSystemData.VXD, and the owner value derived from it that stamps every file
// holding the player's progress, so progress files from elsewhere are refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The 128-bit identifier of CoCreateGuid: a Long, two Integers and eight bytes.
struct GuidParts {
    std::int32_t data1 = 0;
    std::int16_t data2 = 0;
    std::int16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
};

// A new random identifier, as CoCreateGuid makes one.
GuidParts RandomGuid();

// Where new identifiers come from. The slot's default raises "not available"; the wirings
// install RandomIdentifiers, tests fixed ones to pin the identifier's text and the files that
// hold it.
class IdentifierSource {
  public:
    virtual ~IdentifierSource() = default;
    // CoCreateGuid.
    virtual GuidParts NewGuid();
};
VX_DECLARE_SERVICE(IdentifierSource);

// The program's own: RandomGuid.
class RandomIdentifiers : public IdentifierSource {
  public:
    GuidParts NewGuid() override { return RandomGuid(); }
};

inline constexpr const char* kSystemDataFile = "VEXMORSystemData.VXD";

// The progress files, in the order they are validated.
inline constexpr std::array<const char*, 6> kProgressFiles = {
    "VEXMORCharacters.VXD",   "VEXMORMazeItems.VXD", "VEXMORMazeItemIndex.VXD",
    "VEXMORMazeMonsters.VXD", "VEXMORDungeon.VXD",   "VEXMORMultiConfig.VXD"};

// With `makeNew`: a fresh identifier (at most 22 upper-case hexadecimal digits).
// Without: the loaded system's installation identifier (cached per system), or the
// empty text when its file cannot be read. The server only makes new identifiers.
std::string GetQVGUID(bool makeNew = false);

// The owner value an identifier gives.
std::int32_t OwnerValueOf(const std::string& identifier);

// Writes a new VEXMORSystemData.VXD for the loaded system: 0, -1 failed, -3 sealing failed.
int sysCreateSystemDataFile();
// Reads the identifier, sets SystemOwnerValue and checks and restamps the progress files:
// 0 valid, -1 a progress file is missing (or a failure), -2 a file was refused, -3 sealing failed.
int sysLoadSystemDataFile(bool anyOwner = false);
// Recomputes SystemOwnerValue from the identifier; always 0.
int sysSaveSystemDataFile();

} // namespace vx
