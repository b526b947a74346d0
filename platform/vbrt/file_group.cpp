/*
 * Carries out the all-or-nothing replacement of several files around one process-wide open group.
 * File writers ask ReplacementTarget where new content goes and report it through NoteStagedCopy;
 * Commit then flushes those copies, writes the record and hands over to FinishRecord, which
 * recovery and the constructor also use for a record left behind. The record's appearance under
 * its own name is the turning point: before it the copies can be dropped, after it they must be
 * renamed. The state is a plain static without a lock, so calls belong on one thread.
 */
#include "platform/vbrt/file_group.hpp"

#include "platform/vbrt/file_system.hpp"
#include "platform/vbrt/temporary_files.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vb {
namespace {

// Used both to build staged names and to recognise them when recovery sweeps a folder, so copies
// left under an earlier suffix would not be swept.
constexpr const char* kStagedSuffix = ".next";
constexpr const char* kRecordFirstLine = "VEXMOR file group 1";

struct OpenGroup {
    std::string record;
    std::vector<std::string> targets; // in the order they were first replaced
    int depth = 0;
};

std::optional<OpenGroup>& Active() {
    static std::optional<OpenGroup> group;
    return group;
}

// Beside its target, so the later rename stays within one folder: /data/a.dat is staged as
// /data/.a.dat.next.
std::string StagedCopyOf(const std::string& target) {
    return detail::FolderOf(target) + "/." + detail::LastComponent(target) + kStagedSuffix;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Best effort: a folder that cannot be opened or flushed raises nothing.
void SyncFolder(const std::string& folder) {
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SyncFoldersOf(const std::vector<std::string>& paths) {
    std::set<std::string> folders;
    for (const auto& p : paths)
        folders.insert(detail::FolderOf(p));
    for (const auto& f : folders)
        SyncFolder(f);
}

void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) detail::RaiseSystemError(errno, ErrFileNotFound);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced) detail::RaiseSystemError(err, ErrDeviceIo);
}

std::optional<std::vector<std::string>> ReadRecord(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return detail::ParseCommitRecord(text);
}

// Two targets give the first line, one path per line and "end 2". The text is written to a
// temporary file and flushed before the rename, so a half-written text does not appear under the
// record's name.
void WriteRecord(const std::string& path, const std::vector<std::string>& targets) {
    std::string text = std::string(kRecordFirstLine) + "\n";
    for (const auto& t : targets)
        text += t + "\n";
    text += "end " + std::to_string(targets.size()) + "\n";
    RemoveStaleTemporaries(path);
    std::string temp;
    const int fd = CreateTemporaryBeside(path, temp);
    if (fd < 0) detail::RaiseSystemError(errno, ErrPathNotFound);
    try {
        detail::WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
        if (::fsync(fd) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
        if (::rename(temp.c_str(), path.c_str()) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
    } catch (...) {
        ::unlink(temp.c_str());
        ::close(fd);
        throw;
    }
    ::close(fd);
    // Flushes the new name too, before any target is renamed.
    SyncFolder(detail::FolderOf(path));
}

// Renames the staged copies the record names into place, then removes the record.
int FinishRecord(const std::string& recordPath, const std::vector<std::string>& targets) {
    int placed = 0;
    for (const auto& target : targets) {
        const std::string staged = StagedCopyOf(target);
        if (!Exists(staged)) continue; // put in place before the interruption
        // Raising here leaves the record and the remaining copies for another run; targets already
        // renamed have no copy left and are skipped then.
        if (::rename(staged.c_str(), target.c_str()) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
        ++placed;
    }
    // The renames must reach the disk before the record goes; otherwise a crash could bring back
    // old files with no record to finish them from.
    SyncFoldersOf(targets);
    ::unlink(recordPath.c_str());
    SyncFolder(detail::FolderOf(recordPath));
    return placed;
}

void DropStagedCopies(const std::vector<std::string>& targets) {
    for (const auto& target : targets)
        ::unlink(StagedCopyOf(target).c_str());
}

} // namespace

namespace detail {

bool SafeRecordTarget(std::string_view target) {
    if (target.size() < 2 || target.front() != '/' || target.back() == '/') return false;
    if (target.find('\0') != std::string_view::npos || target.find('\r') != std::string_view::npos)
        return false;
    // Every component a plain name: no "." or "..", nothing empty.
    std::size_t at = 1;
    while (at <= target.size()) {
        const std::size_t end = std::min(target.find('/', at), target.size());
        const std::string_view part = target.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return true;
}

std::optional<std::vector<std::string>> ParseCommitRecord(std::string_view text) {
    // The record is whole only with its first line, its target lines and a last line that
    // counts them, and nothing after it. A target that is not a plain absolute path (a
    // damaged or forged record) refuses the whole record: renaming it could reach anywhere.
    std::vector<std::string> targets;
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt; // cut inside a line
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kRecordFirstLine) return std::nullopt;
            first = false;
        } else if (line.starts_with("end ")) {
            // With two targets read, only "end 2" as the very last line is accepted; a target
            // cannot be mistaken for this line because it starts with a slash.
            if (line.substr(4) != std::to_string(targets.size()) || at != text.size()) return std::nullopt;
            return targets;
        } else {
            if (!SafeRecordTarget(line) || targets.size() >= kMaxRecordTargets) return std::nullopt;
            targets.emplace_back(line);
        }
    }
    return std::nullopt;
}

} // namespace detail

bool IsStagedCopyName(const std::string& fileName) {
    const std::string suffix = kStagedSuffix;
    // At least one character must stand between the dot and the suffix: ".a.next" passes, ".next"
    // does not.
    return fileName.size() > suffix.size() + 1 && fileName.front() == '.' &&
           fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

FileGroup::FileGroup(std::string recordPath) {
    auto& active = Active();
    if (active) {
        ++active->depth;
        return;
    }
    if (Exists(recordPath))
        if (const auto targets = ReadRecord(recordPath)) FinishRecord(recordPath, *targets);
    // Set only after an older record is finished, so a rename failure there raises with no group
    // open.
    active = OpenGroup{std::move(recordPath), {}, 1};
    outermost_ = true;
}

FileGroup::~FileGroup() {
    auto& active = Active();
    if (!active) return;
    --active->depth;
    if (!outermost_) return;
    // Also the path taken when an exception comes before Commit: no record names the copies, so
    // they can go.
    if (!committed_) DropStagedCopies(active->targets);
    active.reset();
}

void FileGroup::Commit() {
    auto& active = Active();
    if (!outermost_ || !active) return;
    // Copied because active.reset() below destroys the group that owns them.
    const std::vector<std::string> targets = active->targets;
    const std::string record = active->record;
    // Nothing reaches the targets until every staged copy is on the disk.
    for (const auto& target : targets)
        SyncFile(StagedCopyOf(target));
    SyncFoldersOf(targets);
    if (targets.empty()) {
        committed_ = true;
        active.reset();
        return;
    }
    WriteRecord(record, targets);
    // Set before the renames: once the record exists, the destructor must not delete copies that a
    // failed rename leaves for recovery.
    committed_ = true;
    active.reset();
    FinishRecord(record, targets);
}

int RecoverFileGroup(const std::string& recordPath, const std::vector<std::string>& folders) {
    // The sweep below would delete the open group's own copies.
    if (Active()) return 0;
    int placed = 0;
    if (Exists(recordPath)) {
        if (const auto targets = ReadRecord(recordPath))
            placed = FinishRecord(recordPath, *targets);
        else
            ::unlink(recordPath.c_str()); // never whole: its group never committed
    }
    // Runs after the record is handled, so the copies it names are already in place and what
    // remains belongs to no commit.
    for (const auto& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) continue;
        const std::string base = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (IsStagedCopyName(name)) ::unlink((base + name).c_str());
        }
        ::closedir(dir);
    }
    return placed;
}

namespace detail {

// The match is on the exact text, so the path must be spelled as it was when the copy was noted.
std::string StagedCopyToOpen(const std::string& resolvedPath) {
    const auto& active = Active();
    if (!active) return {};
    const auto& t = active->targets;
    return std::find(t.begin(), t.end(), resolvedPath) != t.end() ? StagedCopyOf(resolvedPath)
                                                                  : std::string{};
}

std::string ReplacementTarget(const std::string& path) {
    return Active() ? StagedCopyOf(path) : path;
}

void NoteStagedCopy(const std::string& path) {
    auto& active = Active();
    if (!active) return;
    auto& t = active->targets;
    // A file replaced twice overwrites the same staged copy, so its target is listed once.
    if (std::find(t.begin(), t.end(), path) == t.end()) t.push_back(path);
}

} // namespace detail
} // namespace vb
