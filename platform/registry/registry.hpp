// The registry calls over settings files: the key HKEY_LOCAL_MACHINE\SOFTWARE\<Maker>\<Product>
// lives in $XDG_CONFIG_HOME/<Maker>/<Product>.ini (default ~/.config), one typed value a line.
// Texts (REG_SZ) and DWORDs keep their types and bytes. A key must exist (RegCreateKeyExA) before
// values can be written; every write replaces the file atomically; a damaged file is reported
// (ERROR_BADDB and RegistryProblem()) and never overwritten.
#pragma once

#include "platform/winapi/win_errors.hpp"
#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <string>

using BYTE = std::uint8_t;
using LSTATUS = LONG;
using REGSAM = DWORD;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key (or, with an open key and no sub-key, the same key again).
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating its settings file (and folders) when missing.
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                        REGSAM access, void* security, HKEY* result, DWORD* disposition);
// Value count, longest value name and longest value data; keys here have no sub-keys or class.
// The last-write time is not kept and left untouched.
LSTATUS RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                         DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                         void* lastWriteTime);
// The value's type and bytes as stored; ERROR_MORE_DATA (and the size needed) when the buffer is short.
LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataLength);
LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataLength);
LSTATUS RegCloseKey(HKEY key);

namespace registry {

// The settings file of HKEY_LOCAL_MACHINE\<subKey>; empty for a key that has no file form.
std::string KeyFilePath(const std::string& subKey);
// The last problem met with a settings file (damaged, unwritable), with its path and line.
std::string RegistryProblem();

// Value writes made while a batch is open reach their settings files once, when the
// outermost batch closes (each file written whole and flushed, as every write is); reads
// meanwhile see the written values. A file that cannot be written then is reported
// (RegistryProblem) as a single write would be.
// How many times this process wrote a settings file.
int SettingsFilesWritten();

class WriteBatch {
  public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
};

} // namespace registry
