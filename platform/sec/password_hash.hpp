// Password hashes: PBKDF2-HMAC-SHA256 with a random salt from the system's secure source,
// checked in constant time. Two text forms, both plain ASCII without blanks, '~', '!', ':'
// or '|', so they pass through fixed-length text fields and message fields unchanged:
// - marked:  "$pbkdf2-sha256$<iterations>$<salt>$<hash>", 16-byte salt, 32-byte hash;
// - compact: "$p" + one cost character + 8 salt characters + 20 hash characters
//   (31 characters: 6-byte salt, 15-byte hash), for stores that keep 32 characters.
// Salt and hash are base64 without padding ('A'-'Z', 'a'-'z', '0'-'9', '+', '/').
// The compact cost character is '1'-'9' or 'A'-'Z': 1000 times its value (1 to 35) iterations.
#pragma once

#include <string>
#include <string_view>

namespace sec {

// The iterations of new hashes: a few milliseconds a check on a current processor.
constexpr int DefaultPasswordIterations = 3000;
constexpr std::size_t CompactPasswordHashLength = 31;

// A new marked hash of `password` (its bytes as given) with a fresh salt.
std::string HashPassword(std::string_view password, int iterations = DefaultPasswordIterations);
// A new compact hash; `iterations` is rounded to a multiple of 1000 within 1000..35000.
std::string HashPasswordCompact(std::string_view password, int iterations = DefaultPasswordIterations);

// True when `stored` is a well-formed hash in either form and `password` gives it.
// Damaged or foreign text is refused (false), never thrown; the comparison of the hashes
// takes the same time wherever they differ.
bool VerifyPassword(std::string_view password, std::string_view stored);

// Whether a text has the exact shape of either form (to tell a stored hash from an older
// plain password).
bool IsPasswordHash(std::string_view text);
bool IsCompactPasswordHash(std::string_view text);

} // namespace sec
