/*
 * Loads the scrambling library when a call first needs it and passes calls on through function
 * pointers looked up by name. The module and its pointers sit in one static record: Bound fills it
 * or raises, Unbind empties it, and SetSecLibraryFile empties it so that the next call loads from
 * the new path. Sizes go through Length before the library is bound, because it takes them as
 * signed 32-bit values.
 */
#include "client/data/sec_library.hpp"

#include "platform/sec/vexmor_sec.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include "platform/winapi/modules.hpp"

#include <limits>
#include <vector>

namespace vx {
namespace {

struct SecLibrary {
    HMODULE module = 0;
    std::string file; // "" = the library by its name: beside the program, then the system's path
    VexmorSecMakeKeyFn makeKey = nullptr;
    VexmorSecVerifyFn verify = nullptr;
    VexmorSecMangleFn mangle = nullptr;
    VexmorSecMangleStringFn mangleString = nullptr;
    VexmorSecFreeKeyFn freeKey = nullptr;
};

SecLibrary& Library() {
    // not game state: the loaded library
    static SecLibrary library;
    return library;
}

void Unbind(SecLibrary& lib) {
    if (lib.module != 0) FreeLibrary(lib.module);
    lib.module = 0;
    // The pointers go with the module because SecFreeKey tests its pointer alone; a stale one
    // would call into unloaded code.
    lib.makeKey = nullptr;
    lib.verify = nullptr;
    lib.mangle = nullptr;
    lib.mangleString = nullptr;
    lib.freeKey = nullptr;
}

template <class Fn> Fn Symbol(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

// Binds the library at the first call; a failed bind is tried again at the next call.
SecLibrary& Bound() {
    auto& lib = Library();
    if (lib.module != 0) return lib;
    lib.module = LoadLibraryA(lib.file.empty() ? "VEXMORSEC" : lib.file.c_str());
    if (lib.module == 0) vb::Raise(vb::ErrDllNotFound);
    lib.makeKey = Symbol<VexmorSecMakeKeyFn>(lib.module, "VexmorSecMakeKey");
    lib.verify = Symbol<VexmorSecVerifyFn>(lib.module, "VexmorSecVerify");
    lib.mangle = Symbol<VexmorSecMangleFn>(lib.module, "VexmorSecMangle");
    lib.mangleString = Symbol<VexmorSecMangleStringFn>(lib.module, "VexmorSecMangleString");
    lib.freeKey = Symbol<VexmorSecFreeKeyFn>(lib.module, "VexmorSecFreeKey");
    // All five functions or none: unbinding after a partial match puts the module back to 0, so
    // the next call loads again instead of returning early with a null pointer.
    if (!lib.makeKey || !lib.verify || !lib.mangle || !lib.mangleString || !lib.freeKey) {
        Unbind(lib);
        vb::Raise(vb::ErrEntryNotFound);
    }
    return lib;
}

std::int32_t Length(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(n);
}

} // namespace

std::int32_t SecMakeKey(std::int32_t value) {
    return Bound().makeKey(value);
}

std::int32_t SecVerify(std::span<const std::uint8_t> bytes, std::int32_t seed) {
    const auto length = Length(bytes.size());
    return Bound().verify(bytes.data(), length, seed);
}

std::int32_t SecMangle(std::span<std::uint8_t> bytes, std::int32_t seed, std::int32_t key) {
    const auto length = Length(bytes.size());
    const auto next = Bound().mangle(bytes.data(), length, seed, key);
    if (next == 0) vb::Raise(vb::ErrInvalidCall); // the library refused the key handle
    return next;
}

void SecMangleString(std::span<char16_t> text, std::int32_t seed) {
    // The library is given bytes, not characters: 5 units are passed as 10, and the 32-bit limit
    // is met at half as many units.
    const auto length = Length(text.size() * 2);
    Bound().mangleString(reinterpret_cast<std::uint16_t*>(text.data()), length, seed);
}

void SecFreeKey(std::int32_t key) noexcept {
    // Uses the record directly and not Bound, which could load the library and raise inside a
    // noexcept function.
    auto& lib = Library();
    if (lib.freeKey != nullptr) lib.freeKey(key);
}

std::int32_t TextCheckValue(const std::string& text, std::int32_t seed) {
    const auto wide = vb::Cp1252ToUtf16(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(wide.size() * 2);
    // Splits low byte first, whatever the machine's own byte order: "AB" becomes 41 00 42 00 in
    // hex, of which the cut to 2 bytes keeps 41 00.
    for (const char16_t unit : wide) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // Only as many bytes as the text has characters: the first half of its 16-bit form.
    bytes.resize(text.size());
    return SecVerify(bytes, seed);
}

void SetSecLibraryFile(std::string path) {
    auto& lib = Library();
    Unbind(lib);
    lib.file = std::move(path);
}

} // namespace vx
