/*
 * Turns passwords into salted, deliberately slow hashes and checks passwords against them. Making
 * a hash draws a salt, derives the hash bytes and writes the cost and salt into the text beside
 * them. Checking runs the other way: the text is parsed back into cost, salt and hash, the
 * password is derived again with these, and the two results are compared. The shape tests use the
 * same parsers as the check, so both agree on what counts as a hash.
 */
#include "platform/sec/password_hash.hpp"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <optional>

namespace sec {
namespace {

constexpr std::string_view MarkedPrefix = "$pbkdf2-sha256$";
// Also the beginning of the marked prefix. The length tells the forms apart: a marked text needs
// at least 67 characters, a compact one has 31.
constexpr std::string_view CompactPrefix = "$p";
// The position plus one is the cost in thousands: '3' stands at index 2 and means 3000, 'A' at
// index 9 means 10000. Reordering would change the meaning of stored hashes.
constexpr std::string_view CostDigits = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int MarkedSaltBytes = 16;
constexpr int MarkedHashBytes = 32;
// 6 and 15 bytes are multiples of three, so base64 gives 8 and 20 characters with nothing left
// over; with the prefix and cost character that makes 31.
constexpr int CompactSaltBytes = 6;
constexpr int CompactHashBytes = 15;
constexpr std::size_t CompactSaltChars = 8;
// A stored count above this is refused rather than run: a damaged or hostile text must not
// hold the program for minutes.
constexpr int MostIterations = 10'000'000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// The length is passed along, so a zero byte inside a password does not cut it short.
QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray RandomSalt(int length) {
    QByteArray salt(length, '\0');
    for (char& byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return salt;
}

std::string Base64(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals).toStdString();
}

// Decodes unpadded base64 of `least` to `most` bytes; anything else (other characters,
// padding, another length, bits left over) is refused.
std::optional<QByteArray> FromBase64(std::string_view text, int least, int most) {
    auto decoded = QByteArray::fromBase64Encoding(Bytes(text), QByteArray::Base64Encoding |
                                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < least || decoded.decoded.size() > most) return std::nullopt;
    // Encoding again and comparing leaves one spelling for each value: "AA" and "AB" both decode
    // to a single zero byte, but only "AA" comes back unchanged.
    if (Base64(decoded.decoded) != text) return std::nullopt;
    return decoded.decoded;
}

QByteArray Derive(std::string_view password, const QByteArray& salt, int iterations, int length) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, Bytes(password), salt, iterations,
                                              static_cast<quint64>(length));
}

std::optional<Parsed> ParseMarked(std::string_view text) {
    if (!text.starts_with(MarkedPrefix)) return std::nullopt;
    text.remove_prefix(MarkedPrefix.size());
    const auto first = text.find('$');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find('$', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view count = text.substr(0, first);
    Parsed parsed;
    // Refuses zero and leading zeros, so that a count too has just one spelling.
    if (count.empty() || count.front() == '0') return std::nullopt;
    // The conversion stops quietly at the first character that is no digit, so the end is compared
    // as well: "3000x" is refused.
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parsed.iterations);
    if (error != std::errc() || end != count.data() + count.size()) return std::nullopt;
    if (parsed.iterations < 1 || parsed.iterations > MostIterations) return std::nullopt;
    // Salts of other lengths are read too (hashes made elsewhere), new ones are 16 bytes.
    auto salt = FromBase64(text.substr(first + 1, second - first - 1), 4, 64);
    auto hash = FromBase64(text.substr(second + 1), MarkedHashBytes, MarkedHashBytes);
    if (!salt || !hash) return std::nullopt;
    parsed.salt = *salt;
    parsed.hash = *hash;
    return parsed;
}

std::optional<Parsed> ParseCompact(std::string_view text) {
    if (text.size() != CompactPasswordHashLength || !text.starts_with(CompactPrefix)) return std::nullopt;
    // The size test above makes this index valid.
    const auto cost = CostDigits.find(text[CompactPrefix.size()]);
    if (cost == std::string_view::npos) return std::nullopt;
    const std::size_t saltStart = CompactPrefix.size() + 1;
    auto salt = FromBase64(text.substr(saltStart, CompactSaltChars), CompactSaltBytes, CompactSaltBytes);
    auto hash = FromBase64(text.substr(saltStart + CompactSaltChars), CompactHashBytes, CompactHashBytes);
    if (!salt || !hash) return std::nullopt;
    return Parsed{static_cast<int>(cost + 1) * 1000, *salt, *hash};
}

// Every byte is looked at whatever the earlier ones held.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    // VerifyPassword asks for as many derived bytes as the stored hash holds, so this early exit
    // does not depend on their content.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::string HashPassword(std::string_view password, int iterations) {
    // Keeps the written count within what ParseMarked accepts; zero or a negative count becomes 1.
    iterations = std::clamp(iterations, 1, MostIterations);
    const QByteArray salt = RandomSalt(MarkedSaltBytes);
    return std::string(MarkedPrefix) + std::to_string(iterations) + "$" + Base64(salt) + "$" +
           Base64(Derive(password, salt, iterations, MarkedHashBytes));
}

std::string HashPasswordCompact(std::string_view password, int iterations) {
    // Rounds to the nearest thousand: 3499 gives 3 and 3500 gives 4, while 0 is raised to 1.
    const int cost = std::clamp((iterations + 500) / 1000, 1, static_cast<int>(CostDigits.size()));
    const QByteArray salt = RandomSalt(CompactSaltBytes);
    // Derives with the rounded count, not the requested one, because the text records only the
    // cost character and the check must repeat the same work.
    return std::string(CompactPrefix) + CostDigits[static_cast<std::size_t>(cost - 1)] + Base64(salt) +
           Base64(Derive(password, salt, cost * 1000, CompactHashBytes));
}

// The cost and salt come from the stored text, so changing the default for new hashes leaves old
// ones valid.
bool VerifyPassword(std::string_view password, std::string_view stored) {
    auto parsed = ParseCompact(stored);
    if (!parsed) parsed = ParseMarked(stored);
    if (!parsed) return false;
    const QByteArray hash =
        Derive(password, parsed->salt, parsed->iterations, static_cast<int>(parsed->hash.size()));
    return SameBytes(hash, parsed->hash);
}

// Parses the whole text instead of looking at the prefix, so a plain password that merely starts
// with "$p" is not taken for a hash.
bool IsPasswordHash(std::string_view text) {
    return ParseCompact(text).has_value() || ParseMarked(text).has_value();
}

bool IsCompactPasswordHash(std::string_view text) {
    return ParseCompact(text).has_value();
}

} // namespace sec
