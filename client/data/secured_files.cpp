#include "client/data/secured_files.hpp"

#include "client/data/sec_library.hpp"
#include "client/foundation/error_report.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <array>
#include <new>
#include <span>
#include <vector>

namespace vx {
namespace {

constexpr const char* kModule = "modVexmorSecurity";

SecurityKeyTexts& KeyTexts() {
    static SecurityKeyTexts texts;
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

// Runs an operation under the standard handler: a run-time error is reported for
// modVexmorSecurity:<procedure>, the file closed, and the answer is False.
template <class Body> bool Guarded(int fileNumber, const char* procedure, Body&& body) {
    try {
        return body();
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, kModule, procedure);
    } catch (const std::bad_alloc&) {
        ReportRuntimeError(vb::RuntimeError(vb::ErrOutOfMemory, vb::ErrorDescription(vb::ErrOutOfMemory)),
                           kModule, procedure);
    }
    CloseQuietly(fileNumber);
    return false;
}

bool Refuse(int fileNumber) {
    CloseQuietly(fileNumber);
    return false;
}

// A secured file holds at least one data byte; the original stopped here with this error.
void RequireData(std::size_t dataLength) {
    if (dataLength == 0) vb::Raise(vb::ErrSubscript);
}

} // namespace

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
        std::vector<std::uint8_t> image = vb::ReadAllBytes(fileNumber);
        // The header as read by position: bytes past the end read as zeros.
        std::array<std::uint8_t, kSecuredHeaderSize> header{};
        std::copy_n(image.begin(), std::min(image.size(), header.size()), header.begin());
        const std::span<const std::uint8_t> h(header);

        std::int32_t keyCheck = LoadLong(h.subspan(0, 4));
        const auto seed1 = MangleLong(keyCheck, 0, key.get());
        const auto expectedKey = TextCheckValue(SecurityKeyText(texts, fixedKey), 0);
        if (keyCheck != expectedKey && keyCheck != 0) return Refuse(fileNumber);

        std::int32_t dataCheck = LoadLong(h.subspan(4, 4));
        const auto seed2 = MangleLong(dataCheck, seed1, key.get());

        std::int32_t owner = LoadLong(h.subspan(8, 4));
        MangleLong(owner, FixedSeed(), key.get());
        if (expectedOwner != 0 && owner != 0 && expectedOwner != owner) return Refuse(fileNumber);

        RequireData(image.size() > kSecuredHeaderSize ? image.size() - kSecuredHeaderSize : 0);
        const auto data = std::span(image).subspan(kSecuredHeaderSize);
        SecMangle(data, seed2, key.get());
        if (SecVerify(data, seed1) != dataCheck) return Refuse(fileNumber);

        vb::UseMemoryImage(fileNumber, std::move(image));
        return true;
    });
}

bool QVEncryptFile(int fileNumber, bool plainFile, std::int32_t owner, bool fixedKey) {
    return Guarded(fileNumber, "QVEncryptFile", [&] {
        const auto& texts = CurrentSecurityKeyTexts();
        KeyHandle key(texts, fixedKey);
        std::vector<std::uint8_t> sealed = vb::ReadAllBytes(fileNumber);
        if (plainFile) {
            RequireData(sealed.size());
            sealed.insert(sealed.begin(), kSecuredHeaderSize, std::uint8_t{0});
        } else {
            RequireData(sealed.size() > kSecuredHeaderSize ? sealed.size() - kSecuredHeaderSize : 0);
        }
        const auto all = std::span(sealed);
        const auto data = all.subspan(kSecuredHeaderSize);

        std::int32_t keyCheck = TextCheckValue(SecurityKeyText(texts, fixedKey), 0);
        const auto seed1 = MangleLong(keyCheck, 0, key.get());
        StoreLong(all.subspan(0, 4), keyCheck);

        std::int32_t dataCheck = SecVerify(data, seed1);
        const auto seed2 = MangleLong(dataCheck, seed1, key.get());
        StoreLong(all.subspan(4, 4), dataCheck);

        std::int32_t storedOwner = owner;
        MangleLong(storedOwner, FixedSeed(), key.get());
        StoreLong(all.subspan(8, 4), storedOwner);

        SecMangle(data, seed2, key.get());
        vb::WriteFileAtomically(fileNumber, sealed);
        return true;
    });
}

} // namespace vx
