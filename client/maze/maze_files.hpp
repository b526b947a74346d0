// How the maze reads and writes its secured files: a file is read whole into memory
// and parsed there; a file is written by sealing its new content in memory and
// renaming a temporary file over the old one, so a failed save leaves the old file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"

namespace vx {

// The owner value the game's progress files carry (this installation's).
std::int32_t MazeOwnerValue();

// Path of a data file of the current game system (in `folder` under it when given).
std::string MazeFilePath(const std::string& name, const std::string& folder = "");

bool MazeFileExists(const std::string& path);

// Opens `path`, checks and unscrambles it into memory. Its file number, or 0 when the
// check refused it (the file is then closed).
int OpenSecuredFile(const std::string& path, std::int32_t expectedOwner = 0);
// The data of an open secured file, from its byte 13 on.
std::span<const std::uint8_t> SecuredFileData(int fileNumber);
// Seals the file again with `owner` and closes it; false when sealing failed.
bool SealAndClose(int fileNumber, std::int32_t owner = 0);
// Closes the file when it is still open.
void CloseQuietly(int fileNumber);
// Writes `data` as the data (from byte 13) of the secured file at `path`, sealed with
// `owner`; the old file is replaced only once the new one is complete. False when not written.
bool WriteSecuredFile(const std::string& path, std::span<const std::uint8_t> data, std::int32_t owner = 0);

// A reader positioned at `offset` of a file's data (data offset 0 is file position 13).
RecordReader DataReaderAt(std::span<const std::uint8_t> data, std::size_t offset, const std::string& file,
                          const std::string& record);

// Puts a Long at `offset` of `bytes` (patching an offset table after the fact).
void PatchLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);

} // namespace vx
