/*
 * Scrambles names and contents by XOR with byte streams and derives 32-bit keys from an entry's
 * name and its archive's title. A ScrambleTable expands a key into bytes, and the content
 * scramblers walk that table. The streams depend on table and position but not on the data, so the
 * same call with the same table also restores it.
 */
#include "view/resources/archive_scrambler.hpp"

#include "view/resources/path_utils.hpp"

#include <bit>

namespace vxv {
namespace {

constexpr std::uint32_t kNameStart = 0x5EED1A2Bu;
constexpr std::uint32_t kNameMix = 0xA3C59AC3u;
constexpr std::uint32_t kHashMix = 0x7F4A7C15u;
constexpr std::uint32_t kEntrySeed = 0x13579BDFu;
constexpr std::uint32_t kTitleSeed = 0x2468ACE0u;
constexpr std::uint32_t kIndexStart = 0x0B5Fu;
constexpr std::uint32_t kIndexStep = 0x9E37u;
constexpr std::uint32_t kStreamStart = 0x3C6Fu;
constexpr std::uint32_t kStreamSpread = 0x2F1Bu;
constexpr std::uint32_t kStreamStep = 0x7A2Du;

// A small linear congruential generator of the table's own.
class TableGenerator {
  public:
    explicit TableGenerator(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) & 0x7FFFu;
    }

  private:
    std::uint32_t state_;
};

} // namespace

// Applying it twice gives the name back. A scrambled character may become zero, so the result must
// be carried with its length.
void NameScrambler(std::string& name) {
    std::uint32_t state = kNameStart;
    for (char& c : name) {
        state ^= kNameMix;
        state ^= std::rotl(state, 11);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ (state & 0xFFu));
    }
}

// Each byte is mixed into the running value, so order matters; empty input returns the seed
// unchanged.
std::uint32_t ArchiveKeyHash(std::string_view bytes, std::uint32_t seed) {
    std::uint32_t v = seed;
    for (const char c : bytes)
        v = static_cast<std::uint8_t>(c) ^ v ^ std::rotl(v, 5) ^ kHashMix;
    return v;
}

ScrambleTable::ScrambleTable(std::uint32_t key) {
    TableGenerator gen((key ^ 0x6A09E667u) * 0x9E3779B1u);
    for (auto& b : bytes_) {
        const std::uint32_t r = gen.Next();
        b = static_cast<std::uint8_t>((r ^ (r >> 7)) & 0xFFu);
    }
}

// Byte i belongs to stream i modulo kContentStreams, each with its own table index. The streams
// start afresh on every call, so an entry cannot be split between calls at arbitrary points.
void ContentScrambler(const ScrambleTable& table, std::uint8_t* data, std::size_t size) {
    std::array<std::uint32_t, kContentStreams> index{};
    for (std::size_t k = 0; k < kContentStreams; ++k)
        index[k] = kStreamStart + static_cast<std::uint32_t>(k) * kStreamSpread;
    const auto step = [&table](std::uint8_t& byte, std::uint32_t& at) {
        byte ^= table[at];
        at = (at + kStreamStep) ^ table[at >> 5];
    };
    std::size_t i = 0;
    for (; i + kContentStreams <= size; i += kContentStreams)
        for (std::size_t k = 0; k < kContentStreams; ++k)
            step(data[i + k], index[k]);
    // The main loop stops on a whole group, so the remaining bytes continue with stream 0.
    for (std::size_t k = 0; i < size; ++i, ++k)
        step(data[i], index[k]);
}

// One index runs through all bytes, so its output cannot be restored by the interleaved scrambler.
void ChainedContentScrambler(const ScrambleTable& table, std::uint8_t* data, std::size_t size) {
    std::uint32_t index = kIndexStart;
    for (std::size_t i = 0; i < size; ++i) {
        data[i] ^= table[index];
        index = (index + kIndexStep) ^ table[index >> 5];
    }
}

// Case is folded on both parts, so differently cased spellings give the same key. Restoring an
// entry needs the title it was scrambled under.
std::uint32_t ArchiveContentKey(std::string_view entryName, std::string_view archivePath) {
    std::string name = PathGetFileName(entryName);
    PathToLower(name);
    std::string title = PathGetTitle(archivePath);
    PathToUpper(title);
    return ArchiveKeyHash(name, kEntrySeed) * ArchiveKeyHash(title, kTitleSeed);
}

} // namespace vxv
