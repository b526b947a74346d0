// Secured data files: a 12-byte header (key check, data check, owner value, each
// scrambled) followed by the scrambled data.
//
// QVDecryptFile checks an open file and unscrambles it into a memory image bound to its
// file number, so callers Get/Put at SecuredDataStart + offset as usual while the disk
// keeps the sealed file. QVEncryptFile seals the image (or the file as written) and
// writes it through a temporary file renamed over the old one. A crash while a file is
// open for use therefore never leaves plain data on disk, and reading never rewrites it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vx {

inline constexpr int SecuredDataStart = 13;
inline constexpr std::size_t kSecuredHeaderSize = 12;

// The three texts the key of a game system's data files is joined from (the members of
// the loaded system header); the data layer sets them when a system loads.
struct SecurityKeyTexts {
    std::string createdOn, systemCode, systemName;
};
void SetSecurityKeyTexts(SecurityKeyTexts texts);
const SecurityKeyTexts& CurrentSecurityKeyTexts();

// Whether unsealing keeps a note of a file or a spare buffer (game state: reset with the session).
bool SecuredFileNotesHeld();

// The key text: in system mode createdOn + systemCode + systemName; in fixed-key mode the
// fixed seed in decimal.
std::string SecurityKeyText(const SecurityKeyTexts& texts, bool fixedKey);

// A key handle for the key text (to be freed with SecFreeKey); 0 when it could not be
// made (the error is ignored: the first library call that uses it fails).
std::int32_t BuildSecurityKey(const SecurityKeyTexts& texts, bool fixedKey = false);
// The same from any header record carrying the three key members.
template <class Header>
requires requires(const Header& h) {
    h.CreatedOn;
    h.SystemCode;
    h.SystemName;
}
std::int32_t BuildSecurityKey(const Header& header, bool fixedKey = false) {
    return BuildSecurityKey(SecurityKeyTexts{header.CreatedOn, header.SystemCode, header.SystemName},
                            fixedKey);
}

// True: the header passed (key check, owner, data check) and the file's data is plain
// in its memory image; the file stays open. False: refused or a run-time error
// (reported as "...modVexmorSecurity:QVDecryptFile!"); the file is closed, untouched.
bool QVDecryptFile(int fileNumber, std::int32_t expectedOwner = 0, bool fixedKey = false);

// True when `bytes` are a whole secured file sealed with the key of `texts`: its key check
// and the check over its data pass. Nothing is opened, kept or reported.
bool SecuredFileIntact(std::span<const std::uint8_t> bytes, const SecurityKeyTexts& texts,
                       bool fixedKey = false);

// Seals the file's content (from position 13, or with `plainFile` the whole content,
// which then grows by the 12 header bytes) with `owner` and writes it atomically; the file
// stays open on the new content. False: a run-time error (reported as
// "...modVexmorSecurity:QVEncryptFile!"); the file is closed and the disk keeps the old file.
bool QVEncryptFile(int fileNumber, bool plainFile = false, std::int32_t owner = 0, bool fixedKey = false);

} // namespace vx
