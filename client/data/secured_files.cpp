#include "client/data/secured_files.hpp"

#include "client/data/sec_library.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace vx {
namespace {

constexpr const char* kModule = "modVexmorSecurity";

void NoteShortFile(const std::string& path) {
    const auto cut = path.find_last_of('/');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    auto& names = System().ShortFiles;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

SecurityKeyTexts& KeyTexts() {
    static SecurityKeyTexts texts; // reset by the state part "game system"
    return texts;
}

std::int32_t LoadLong(std::span<const std::uint8_t> p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLong(std::span<std::uint8_t> p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

// A header Long scrambled (or unscrambled) as its four little-endian bytes; returns the next seed.
std::int32_t MangleLong(std::int32_t& value, std::int32_t seed, std::int32_t key) {
    std::array<std::uint8_t, 4> bytes{};
    StoreLong(bytes, value);
    const auto next = SecMangle(bytes, seed, key);
    value = LoadLong(bytes);
    return next;
}

// Makes the key on entry and frees it on every way out.
class KeyHandle {
  public:
    KeyHandle(const SecurityKeyTexts& texts, bool fixedKey) : handle_(BuildSecurityKey(texts, fixedKey)) {}
    ~KeyHandle() { SecFreeKey(handle_); }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    std::int32_t get() const { return handle_; }

  private:
    std::int32_t handle_;
};

void CloseQuietly(int fileNumber) {
    try {
        vb::CloseFile(fileNumber);
    } catch (const vb::RuntimeError&) {
        // already closed or never open: nothing to release
    }
}

// Runs an operation under the standard handler: a run-time error (running out of memory
// is the runtime's "Out of memory") is reported for modVexmorSecurity:<procedure>, the file
// closed, and the answer is False.
template <class Body> bool Guarded(int fileNumber, const char* procedure, Body&& body) {
    return AnswerOrReportWith(
        false,
        [&](const vb::RuntimeError& err) {
            ReportRuntimeError(err, kModule, procedure);
            CloseQuietly(fileNumber);
        },
        [&] {
            try {
                return body();
            } catch (const std::bad_alloc&) {
                vb::Raise(vb::ErrOutOfMemory);
            }
        });
}

bool Refuse(int fileNumber) {
    CloseQuietly(fileNumber);
    return false;
}

// A secured file holds at least one data byte; the original stopped here with this error.
void RequireData(std::size_t dataLength) {
    if (dataLength == 0) vb::Raise(vb::ErrSubscript);
}

// What unsealing learnt about a file number, so that sealing again what was only read can
// see from the header alone that the disk already holds it, without scrambling, checking and
// comparing the whole data again. Tied to one memory image by its version, so a note of an
// image since written to, replaced or closed is never taken for the current one.
struct UnsealNote {
    std::uint64_t imageVersion = 0;
    std::array<std::uint8_t, kSecuredHeaderSize> header{}; // as on disk
    std::int32_t seed1 = 0;                                // tells the key apart
    std::int32_t dataCheck = 0;                            // verified over the plain data
    std::int64_t diskSize = 0;
};

// The notes by file number and one spare buffer: the memory of the last sealed image is
// kept for the next file, so opening a file does not fault fresh pages in every time.
struct SecuredFileCache {
    std::array<UnsealNote, vb::kMaxFileNumber + 1> notes{};
    std::vector<std::uint8_t> spare;
};

SecuredFileCache& Cache() {
    static SecuredFileCache cache;
    return cache;
}

void ResetSecuredFileNotes() {
    Cache() = SecuredFileCache{};
}

UnsealNote& NoteOf(int fileNumber) {
    if (fileNumber < 1 || fileNumber > vb::kMaxFileNumber) vb::Raise(vb::ErrBadFileNumber);
    return Cache().notes[static_cast<std::size_t>(fileNumber)];
}

std::vector<std::uint8_t> TakeSpare() {
    return std::move(Cache().spare);
}

void KeepSpare(std::vector<std::uint8_t>&& buffer) {
    if (buffer.capacity() > Cache().spare.capacity()) Cache().spare = std::move(buffer);
}

// seed1: what scrambling the key check gives (it depends on the key alone).
std::int32_t KeySeed(std::int32_t keyCheck, std::int32_t key) {
    return MangleLong(keyCheck, 0, key);
}

// The header sealing writes over data whose check value is `dataCheck`; seed2 scrambles the data.
std::array<std::uint8_t, kSecuredHeaderSize> SealedHeader(std::int32_t keyCheck, std::int32_t dataCheck,
                                                          std::int32_t owner, std::int32_t key,
                                                          std::int32_t& seed2) {
    std::array<std::uint8_t, kSecuredHeaderSize> header{};
    const std::span<std::uint8_t> h(header);
    const auto seed1 = MangleLong(keyCheck, 0, key);
    StoreLong(h.subspan(0, 4), keyCheck);
    seed2 = MangleLong(dataCheck, seed1, key);
    StoreLong(h.subspan(4, 4), dataCheck);
    MangleLong(owner, FixedSeed(), key);
    StoreLong(h.subspan(8, 4), owner);
    return header;
}

// True when the file is open on the image unsealed from it, nothing was written since, and
// sealing it with this key and owner gives the header (and so the bytes) still on disk.
bool UnchangedSinceUnsealed(int fileNumber, std::int32_t keyCheck, std::int32_t owner, std::int32_t key) {
    const UnsealNote& note = NoteOf(fileNumber);
    if (note.imageVersion == 0 || note.imageVersion != vb::MemoryImageVersion(fileNumber)) return false;
    if (KeySeed(keyCheck, key) != note.seed1) return false;
    std::int32_t seed2 = 0;
    if (SealedHeader(keyCheck, note.dataCheck, owner, key, seed2) != note.header) return false;
    // The file may have been rewritten in place through another number meanwhile (a file
    // replaced whole stays as this number opened it).
    return vb::DiskHolds(fileNumber, note.diskSize, note.header);
}

struct UnsealedHeader {
    std::array<std::uint8_t, kSecuredHeaderSize> header{}; // as on disk
    std::int32_t seed1 = 0;
    std::int32_t dataCheck = 0;
};

// Checks a whole file's image (header, owner, data check) and unscrambles its data in
// place; nothing when it is refused.
std::optional<UnsealedHeader> UnsealInPlace(std::vector<std::uint8_t>& image, const SecurityKeyTexts& texts,
                                            bool fixedKey, std::int32_t key, std::int32_t expectedOwner) {
    // The header as read by position: bytes past the end read as zeros.
    UnsealedHeader result;
    auto& header = result.header;
    std::copy_n(image.begin(), std::min(image.size(), header.size()), header.begin());
    const std::span<const std::uint8_t> h(header);

    std::int32_t keyCheck = LoadLong(h.subspan(0, 4));
    result.seed1 = MangleLong(keyCheck, 0, key);
    const auto expectedKey = TextCheckValue(SecurityKeyText(texts, fixedKey), 0);
    if (keyCheck != expectedKey && keyCheck != 0) return std::nullopt;

    std::int32_t dataCheck = LoadLong(h.subspan(4, 4));
    const auto seed2 = MangleLong(dataCheck, result.seed1, key);

    std::int32_t owner = LoadLong(h.subspan(8, 4));
    MangleLong(owner, FixedSeed(), key);
    if (expectedOwner != 0 && owner != 0 && expectedOwner != owner) return std::nullopt;

    RequireData(image.size() > kSecuredHeaderSize ? image.size() - kSecuredHeaderSize : 0);
    const auto data = std::span(image).subspan(kSecuredHeaderSize);
    SecMangle(data, seed2, key);
    if (SecVerify(data, result.seed1) != dataCheck) return std::nullopt;
    result.dataCheck = dataCheck;
    return result;
}

} // namespace

VX_GAME_STATE_PART(Session, Data, "secured file notes", ResetSecuredFileNotes)

bool SecuredFileNotesHeld() {
    const auto& notes = Cache().notes;
    return Cache().spare.capacity() != 0 ||
           std::any_of(notes.begin(), notes.end(),
                       [](const UnsealNote& note) { return note.imageVersion != 0; });
}

void SetSecurityKeyTexts(SecurityKeyTexts texts) {
    KeyTexts() = std::move(texts);
}
const SecurityKeyTexts& CurrentSecurityKeyTexts() {
    return KeyTexts();
}

std::string SecurityKeyText(const SecurityKeyTexts& texts, bool fixedKey) {
    if (fixedKey) return std::to_string(FixedSeed());
    return texts.createdOn + texts.systemCode + texts.systemName;
}

std::int32_t BuildSecurityKey(const SecurityKeyTexts& texts, bool fixedKey) {
    try {
        return SecMakeKey(TextCheckValue(SecurityKeyText(texts, fixedKey), 0));
    } catch (const vb::RuntimeError&) {
        return 0;
    }
}

bool QVDecryptFile(int fileNumber, std::int32_t expectedOwner, bool fixedKey) {
    return Guarded(fileNumber, "QVDecryptFile", [&] {
        const auto& texts = CurrentSecurityKeyTexts();
        KeyHandle key(texts, fixedKey);
        NoteOf(fileNumber) = {};
        std::vector<std::uint8_t> image = TakeSpare();
        vb::ReadAllBytesInto(fileNumber, image);
        if (image.size() < kSecuredHeaderSize) NoteShortFile(vb::FilePath(fileNumber));
        const auto unsealed = UnsealInPlace(image, texts, fixedKey, key.get(), expectedOwner);
        if (!unsealed) {
            KeepSpare(std::move(image));
            return Refuse(fileNumber);
        }
        const auto diskSize = static_cast<std::int64_t>(image.size());
        vb::UseMemoryImage(fileNumber, std::move(image));
        NoteOf(fileNumber) = {vb::MemoryImageVersion(fileNumber), unsealed->header, unsealed->seed1,
                              unsealed->dataCheck, diskSize};
        return true;
    });
}

bool SecuredFileIntact(std::span<const std::uint8_t> bytes, const SecurityKeyTexts& texts, bool fixedKey) {
    if (bytes.size() <= kSecuredHeaderSize) return false;
    KeyHandle key(texts, fixedKey);
    std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
    return UnsealInPlace(image, texts, fixedKey, key.get(), 0).has_value();
}

bool QVEncryptFile(int fileNumber, bool plainFile, std::int32_t owner, bool fixedKey) {
    return Guarded(fileNumber, "QVEncryptFile", [&] {
        const auto& texts = CurrentSecurityKeyTexts();
        KeyHandle key(texts, fixedKey);
        const std::int32_t keyCheck = TextCheckValue(SecurityKeyText(texts, fixedKey), 0);
        // Sealing again what was only read gives the bytes already on disk: leave the file
        // alone and let the number read the disk again.
        if (!plainFile && UnchangedSinceUnsealed(fileNumber, keyCheck, owner, key.get())) {
            NoteOf(fileNumber) = {};
            KeepSpare(vb::TakeMemoryImage(fileNumber));
            return true;
        }
        NoteOf(fileNumber) = {};
        std::vector<std::uint8_t> sealed = vb::TakeMemoryImage(fileNumber);
        if (plainFile) {
            RequireData(sealed.size());
            sealed.insert(sealed.begin(), kSecuredHeaderSize, std::uint8_t{0});
        } else {
            RequireData(sealed.size() > kSecuredHeaderSize ? sealed.size() - kSecuredHeaderSize : 0);
        }
        const auto all = std::span(sealed);
        const auto data = all.subspan(kSecuredHeaderSize);

        std::int32_t seed2 = 0;
        const auto dataCheck = SecVerify(data, KeySeed(keyCheck, key.get()));
        const auto header = SealedHeader(keyCheck, dataCheck, owner, key.get(), seed2);
        std::copy(header.begin(), header.end(), all.begin());

        SecMangle(data, seed2, key.get());
        // Sealing again what was only read gives the bytes already on disk: leave the file alone.
        if (vb::DiskContentEquals(fileNumber, sealed)) {
            vb::UseMemoryImage(fileNumber, std::move(sealed));
        } else {
            vb::WriteFileAtomically(fileNumber, sealed);
            KeepSpare(std::move(sealed));
        }
        return true;
    });
}

} // namespace vx
