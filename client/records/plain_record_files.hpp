// The record files kept plain (not secured): read whole, changed in memory and put back
// through a temporary file renamed over the old one, so an interrupted write never leaves
// a half-written file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

// The file's bytes; a missing file reads as empty (and, with `createMissing`, is left
// behind as an empty file).
std::vector<std::uint8_t> ReadPlainRecordFile(const std::string& path, bool createMissing = false);
// Replaces the file's whole content.
void ReplacePlainRecordFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Little-endian Integer and Long at a byte offset (from 0) of a file image, which grows with
// zero bytes as far as a write needs.
void SetIntegerAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value);
void SetLongAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);

// Today's day number, as every record file dates its entries.
std::int32_t TodayDayNumber();

} // namespace vx
