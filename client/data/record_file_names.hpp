// The names of the hall of records and library files in each program: the server keeps copies
// of its own beside the client's.
#pragma once

#include <string>

namespace vx {

inline constexpr const char* kHallOfRecordsServerFile = "VEXMORHallInfo.QRN";
inline constexpr const char* kLibraryServerFile = "VEXMORLibrary.QRN";
std::string HallOfRecordsFileName();
std::string LibraryFileName();

} // namespace vx
