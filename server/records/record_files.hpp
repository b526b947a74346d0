// The server's record files (".QRN" in the game system's folder or the server's data folder): plain
// little-endian records after a version text, read and written whole through the shared record codec. This is
// their one reader and writer: a file is read in one piece and decoded with every length checked against the
// bytes left; a damaged file is reported with its name, record and offset and set aside as "<name>.corrupt"
// so no later save overwrites it; a file is replaced in one step, readable by the server's own user alone.
#pragma once

#include "client/data/record_codec.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx::server {

// The head of every record file the server rewrites whole: a 32-bit length and the version
// text. Readers read past it; it is kept only to be told back.
std::string ReadRecordVersion(RecordReader& reader);
void WriteRecordVersion(RecordWriter& writer, const std::string& version = kDataVersion);
// A 32-bit count, refused when negative or when it cannot fit the bytes left at `recordBytes`
// (the least a record takes) each.
std::int32_t ReadRecordCount(RecordReader& reader, std::size_t recordBytes, const char* what);

enum class RecordFileRead { Read, Missing, Damaged };
// Where a record file lies: the game system's folder (world and record files) or the server's
// own data folder (the billboard's files).
enum class RecordFolder { System, Program };

// Reads `fileName` of the game system's folder and hands its bytes to `decode`. A missing file
// is Missing without a report. A DataError (or any error) of `decode` is reported through
// ShowError under `place`, the file is set aside as "<path>.corrupt", and the result is Damaged;
// what `decode` stored before the error stays.
RecordFileRead ReadServerRecordFile(const std::string& fileName, const std::string& place,
                                    const std::function<void(RecordReader&)>& decode,
                                    RecordFolder folder = RecordFolder::System);
// Replaces `fileName` of the game system's folder with the bytes, owner-only; false after a
// failure, reported through ShowError under `place`.
bool WriteServerRecordFile(const std::string& fileName, const std::string& place,
                           const std::vector<std::uint8_t>& bytes,
                           RecordFolder folder = RecordFolder::System);
// Where the file lies; empty when that folder is not known.
std::string ServerRecordPath(const std::string& fileName, RecordFolder folder = RecordFolder::System);

// A new record's id: a random fraction of `range`, rounded half to even, drawn again while
// `taken` holds its decimal text.
std::int32_t DrawRecordId(double range, const std::function<bool(const std::string&)>& taken);

} // namespace vx::server
