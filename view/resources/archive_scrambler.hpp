// The scrambling of resource archives: directory names pass through a fixed byte
// stream, entry contents through a stream keyed by the entry's name and the
// archive's title. It hides the contents from casual reading; it is no protection
// against a determined reader. Its generator is private, so drawing from it never
// disturbs anyone else's random numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vxv {

// Applying it twice gives the name back.
void NameScrambler(std::string& name);

std::uint32_t ArchiveKeyHash(std::string_view bytes, std::uint32_t seed);

class ScrambleTable {
  public:
    static constexpr std::size_t kSize = 4096;
    explicit ScrambleTable(std::uint32_t key);
    std::uint8_t operator[](std::size_t i) const { return bytes_[i & (kSize - 1)]; }

  private:
    std::array<std::uint8_t, kSize> bytes_;
};

// Applying it twice with the same table gives the bytes back. Byte i belongs to running
// index i mod kContentStreams; each index walks the table on its own (a table byte at the
// index, then a fixed step and a table byte chosen by the shifted index), so the streams
// run side by side instead of one long chain of table look-ups.
inline constexpr std::size_t kContentStreams = 16;
void ContentScrambler(const ScrambleTable& table, std::uint8_t* data, std::size_t size);
// The single-stream scrambler archives were written with before: still read, never written.
void ChainedContentScrambler(const ScrambleTable& table, std::uint8_t* data, std::size_t size);

// The key of an entry: its file name (lower case) with the archive's title (upper case).
std::uint32_t ArchiveContentKey(std::string_view entryName, std::string_view archivePath);

} // namespace vxv
