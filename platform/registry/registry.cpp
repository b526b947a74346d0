// The registry calls over one settings file per key, with a table of open key handles.
#include "platform/registry/registry.hpp"
#include "platform/registry/settings_file.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/temporary_files.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace registry {

namespace {

namespace fs = std::filesystem;

struct OpenKey {
    std::string file;
    std::string name; // HKEY_LOCAL_MACHINE\... as first written
    REGSAM access = 0;
};

// State shared by all calls in the process. Handles count up from 0x100 and are not reused after
// closing, so a closed handle is refused rather than reaching a key opened later.
struct RegistryState {
    std::map<HKEY, OpenKey> keys;
    HKEY next = 0x100;
    std::string problem;
    std::set<std::string> reported;
    // While a write batch is open: the files' contents as written so far, saved when it closes.
    int batchDepth = 0;
    // Keyed by the settings file's path, the same string that OpenKey holds, so a second handle on
    // that path sees the pending values.
    std::map<std::string, KeyContents> batched;
    int filesWritten = 0;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

// Both slashes separate, and empty parts vanish, so leading, doubled or trailing separators do no
// harm: "\SOFTWARE\\Maker\Product\" gives three parts.
std::vector<std::string> SplitKeyPath(const std::string& subKey) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : subKey) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Key parts become folder and file names, so "." and ".." are refused to keep a key from pointing
// at another folder. Separators cannot occur, as SplitKeyPath has already cut at them.
bool SafeComponent(const std::string& part) {
    return part != "." && part != "..";
}

// The existing entry of `folder` named `name` regardless of case, else the name as written.
fs::path EntryIn(const fs::path& folder, const std::string& name) {
    const std::string found = winapi::FindInFolderIgnoringCase(folder.string(), name);
    return found.empty() ? folder / name : fs::path(found);
}

fs::path ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the result would depend on the current folder.
    // Without a usable HOME the answer is /.config.
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config";
}

// Records a problem and reports it on the error stream once per file and text.
void Report(const std::string& text) {
    RegistryState& s = State();
    // The latest problem is kept even when its text was already printed, so RegistryProblem stays
    // current while the error stream is not flooded.
    s.problem = text;
    if (s.reported.insert(text).second) std::cerr << text << '\n';
}

LSTATUS Load(const std::string& file, KeyContents& key) {
    // Pending batch contents win over the file, which is still old until the batch closes;
    // otherwise a second write in a batch would start from old contents and lose the first.
    if (const auto it = State().batched.find(file); it != State().batched.end()) {
        key = it->second;
        return ERROR_SUCCESS;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return ERROR_FILE_NOT_FOUND;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!ParseSettings(text, key, error)) {
        // Callers return on ERROR_BADDB before they reach Save, which is what keeps a damaged file
        // from being overwritten.
        Report("The settings file " + file + " is damaged (" + error + "); it is left as it is.");
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

// Writes the whole file to a temporary file beside it and renames it over the old one;
// what an interrupted save of an earlier run left goes first.
LSTATUS SaveNow(const std::string& file, const KeyContents& key) {
    const std::string text = FormatSettings(key);
    vb::RemoveStaleTemporaries(file);
    std::string temp;
    const int fd = vb::CreateTemporaryBeside(file, temp);
    bool ok = fd >= 0;
    if (ok) {
        std::size_t done = 0;
        while (ok && done < text.size()) {
            // write may take only part of the text, so the loop goes on from what was accepted. An
            // interrupted call is repeated; any other result of zero or less ends the save as
            // failed.
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        // The data is flushed before the rename, so that after a crash the settings file's name
        // does not lead to contents that never reached the disk. Each step runs only if the ones
        // before it succeeded.
        ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
        ok = ok && std::rename(temp.c_str(), file.c_str()) == 0;
        if (!ok) unlink(temp.c_str());
        ok = close(fd) == 0 && ok; // closed after the rename: the lock marks a live temporary
    }
    if (!ok) {
        Report("The settings file " + file + " cannot be written: " + std::strerror(errno));
        return ERROR_CANTWRITE;
    }
    ++State().filesWritten;
    const std::string folder = fs::path(file).parent_path().string();
    // Flushing the folder makes the rename itself last through a crash. Its failure is not
    // reported, since the new file is already in place.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ERROR_SUCCESS;
}

// During a batch, success means only that the contents were stored in memory. A failing disk write
// shows up when the batch closes, through Report, and not in this return value.
LSTATUS Save(const std::string& file, const KeyContents& key) {
    if (State().batchDepth > 0) {
        State().batched[file] = key;
        return ERROR_SUCCESS;
    }
    return SaveNow(file, key);
}

// Resolves a key given as an open handle or root plus a sub-key path.
LSTATUS Resolve(HKEY key, const char* subKey, OpenKey& out) {
    const std::string sub = subKey ? subKey : "";
    if (key != HKEY_LOCAL_MACHINE) {
        // Of the root keys only HKEY_LOCAL_MACHINE is supported; the others are not in the handle
        // table and so give ERROR_INVALID_HANDLE.
        auto it = State().keys.find(key);
        if (it == State().keys.end()) return ERROR_INVALID_HANDLE;
        if (!SplitKeyPath(sub).empty()) return ERROR_FILE_NOT_FOUND; // keys here have no sub-keys
        // This copies the access rights of the existing handle too; the callers then replace them
        // with the rights asked for.
        out = it->second;
        return ERROR_SUCCESS;
    }
    const std::string file = KeyFilePath(sub);
    if (file.empty()) return ERROR_FILE_NOT_FOUND;
    out.file = file;
    out.name = "HKEY_LOCAL_MACHINE";
    // Rebuilding from the parts normalises the separators: "SOFTWARE/Maker//Product" becomes
    // HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product.
    for (const std::string& part : SplitKeyPath(sub))
        out.name += "\\" + part;
    return ERROR_SUCCESS;
}

HKEY AddHandle(OpenKey key) {
    const HKEY handle = State().next++;
    State().keys.emplace(handle, std::move(key));
    return handle;
}

// The pointer stays valid while other handles are added or closed, as map entries do not move; it
// ends when this handle is closed.
const OpenKey* FindHandle(HKEY key) {
    auto it = State().keys.find(key);
    return it == State().keys.end() ? nullptr : &it->second;
}

} // namespace

std::string KeyFilePath(const std::string& subKey) {
    const std::vector<std::string> parts = SplitKeyPath(subKey);
    // Exactly three parts are accepted, so SOFTWARE\Maker alone or a deeper path has no file. With
    // the default folder, SOFTWARE\Maker\Product gives ~/.config/Maker/Product.ini.
    if (parts.size() != 3 || !vb::SameText(parts[0], "SOFTWARE") || !SafeComponent(parts[1]) ||
        !SafeComponent(parts[2]))
        return {};
    const fs::path home = ConfigHome();
    // Each level is looked up regardless of case, so a key spelled differently reaches the folder
    // and file that already exist instead of creating a second set.
    const fs::path maker = EntryIn(home, parts[1]);
    return EntryIn(maker, parts[2] + ".ini").string();
}

std::string RegistryProblem() {
    return State().problem;
}

int SettingsFilesWritten() {
    return State().filesWritten;
}

// Batches nest by counting, so a function may open its own inside a caller's without causing an
// early write.
WriteBatch::WriteBatch() {
    ++State().batchDepth;
}

WriteBatch::~WriteBatch() {
    RegistryState& s = State();
    // Only the outermost batch writes. The depth is already zero here and the pending contents are
    // moved out first, so the shared map is empty before saving begins.
    if (--s.batchDepth > 0) return;
    const auto batched = std::move(s.batched);
    s.batched.clear();
    // A file set many times during the batch is written once, with its last contents. A destructor
    // has no result to return, so failures are left to Report, and the remaining files are still
    // tried.
    for (const auto& [file, contents] : batched)
        SaveNow(file, contents);
}

} // namespace registry

using namespace registry;

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    OpenKey target;
    if (const LSTATUS rc = Resolve(key, subKey, target); rc != ERROR_SUCCESS) return rc;
    KeyContents contents;
    // The contents are read only to prove that the key exists and its file is not damaged; the
    // handle keeps the path, and later calls load again.
    if (const LSTATUS rc = Load(target.file, contents); rc != ERROR_SUCCESS) return rc;
    // The rights are recorded as requested and enforced by the query and set calls, not here.
    target.access = access;
    *result = AddHandle(std::move(target));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*keyClass*/,
                        DWORD /*options*/, REGSAM access, void* /*security*/, HKEY* result,
                        DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    OpenKey target;
    if (const LSTATUS rc = Resolve(key, subKey, target); rc != ERROR_SUCCESS)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : rc;
    KeyContents contents;
    LSTATUS rc = Load(target.file, contents);
    DWORD how = REG_OPENED_EXISTING_KEY;
    if (rc == ERROR_FILE_NOT_FOUND) {
        std::error_code ec;
        // The error code is not examined: if the folder could not be made, Save fails to create
        // its temporary file and reports that. In a batch, that happens at the close.
        fs::create_directories(fs::path(target.file).parent_path(), ec);
        contents.keyName = target.name;
        rc = Save(target.file, contents);
        how = REG_CREATED_NEW_KEY;
    }
    // A damaged file stops here with ERROR_BADDB, with no handle made and the disposition left
    // untouched.
    if (rc != ERROR_SUCCESS) return rc;
    target.access = access;
    *result = AddHandle(std::move(target));
    if (disposition) *disposition = how;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD* /*reserved*/, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                         DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                         void* /*lastWriteTime*/) {
    const OpenKey* open = FindHandle(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    KeyContents contents;
    if (const LSTATUS rc = Load(open->file, contents); rc != ERROR_SUCCESS) return rc;
    DWORD longestName = 0, longestData = 0;
    // Lengths count the stored bytes, names without a terminator. A key without values gives zero
    // for both.
    for (const StoredValue& v : contents.values) {
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
        longestData = std::max<DWORD>(longestData, static_cast<DWORD>(v.data.size()));
    }
    if (keyClass && classLength && *classLength > 0) keyClass[0] = '\0';
    if (classLength) *classLength = 0;
    if (subKeys) *subKeys = 0;
    if (maxSubKeyLength) *maxSubKeyLength = 0;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(contents.values.size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptor) *securityDescriptor = 0;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                         DWORD* dataLength) {
    const OpenKey* open = FindHandle(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !dataLength) return ERROR_INVALID_PARAMETER;
    KeyContents contents;
    if (const LSTATUS rc = Load(open->file, contents); rc != ERROR_SUCCESS) return rc;
    const StoredValue* value = contents.find(name ? name : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto size = static_cast<DWORD>(value->data.size());
    // A null buffer asks for type and size only. With a 4-byte value and a 2-byte buffer nothing
    // is copied, the length becomes 4 and ERROR_MORE_DATA tells the caller to retry with more
    // room.
    if (data) {
        if (*dataLength < size) {
            *dataLength = size;
            return ERROR_MORE_DATA;
        }
        std::copy(value->data.begin(), value->data.end(), data);
    }
    if (dataLength) *dataLength = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD dataLength) {
    const OpenKey* open = FindHandle(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && dataLength > 0) return ERROR_INVALID_PARAMETER;
    // Read the file afresh, so values another program wrote meanwhile are kept.
    KeyContents contents;
    if (const LSTATUS rc = Load(open->file, contents); rc != ERROR_SUCCESS) return rc;
    // A file that carries no key name gets the one this handle was opened with.
    if (contents.keyName.empty()) contents.keyName = open->name;
    StoredValue* value = contents.find(name ? name : "");
    if (!value) {
        contents.values.push_back(StoredValue{name ? name : "", type, {}});
        // The pointer must be taken after push_back, which may move the values. An existing value
        // keeps its position and stored name; only type and data are replaced below.
        value = &contents.values.back();
    }
    value->type = type;
    value->data.assign(data, data + dataLength);
    return Save(open->file, contents);
}

LSTATUS RegCloseKey(HKEY key) {
    // Nothing needs flushing, since each set call has already saved or joined the open batch.
    // Closing a handle twice, or closing a root key, gives ERROR_INVALID_HANDLE.
    return State().keys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
