// The text form of one registry key: a key line and one typed value a line, e.g.
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Zandrelle\Vexmor]
//   "WorkingDirectory"="/home/me/vexmor"
//   "MusicVolume"=dword:00000100
//   "Blob"=hex(3):01,ff
// Texts are quoted with \\, \" and \xHH escapes (every byte outside printable ASCII), so the
// file is plain ASCII and any Windows-1252 text comes back byte for byte.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

struct StoredValue {
    std::string name;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
};

struct KeyContents {
    std::string keyName;
    std::vector<StoredValue> values; // in file order
    StoredValue* find(std::string_view name);
};

// Parses a settings file; false with `error` ("line N: what") when it is damaged.
bool ParseSettings(std::string_view text, KeyContents& key, std::string& error);
std::string FormatSettings(const KeyContents& key);

} // namespace registry
