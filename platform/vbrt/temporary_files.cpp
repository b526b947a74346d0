#include "platform/vbrt/temporary_files.hpp"

#include "platform/vbrt/file_system.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {
namespace {

constexpr std::size_t kUniqueLength = 6; // the XXXXXX of mkostemp

std::string FolderPart(const std::string& target) {
    return detail::FolderOf(target);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool IsTemporaryNameOf(const std::string& fileName, const std::string& targetName) {
    const std::string prefix = "." + targetName + ".";
    if (fileName.size() != prefix.size() + kUniqueLength || fileName.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < fileName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    return true;
}

int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
    const std::string pattern = FolderPart(target) + "/." + detail::LastComponent(target) + ".XXXXXX";
    // A cleaner may take a new name in the moment before it is locked, finding no
    // holder; the writer then sees its name gone and makes another.
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = pattern;
        const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat own {
        }, named{};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &own) == 0 && ::lstat(tempPath.c_str(), &named) == 0 &&
            SameFile(own, named))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

namespace {

// Removes the temporary files of `folder` whose names `isTemporary` accepts and that no
// live writer holds.
template <class Accept> void RemoveUnheldIn(const std::string& folder, Accept&& isTemporary) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (!isTemporary(found)) continue;
        const std::string path = folder + "/" + found;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // Held by nobody and still the file of that name: its writer is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// ".<name>.XXXXXX" for any name.
bool IsTemporaryName(const std::string& fileName) {
    if (fileName.size() < 2 + 1 + kUniqueLength || fileName[0] != '.') return false;
    const std::size_t dot = fileName.size() - kUniqueLength - 1;
    return fileName[dot] == '.' && IsTemporaryNameOf(fileName, fileName.substr(1, dot - 1));
}

} // namespace

void RemoveStaleTemporaries(const std::string& target) {
    const std::string name = detail::LastComponent(target);
    RemoveUnheldIn(FolderPart(target),
                   [&](const std::string& found) { return IsTemporaryNameOf(found, name); });
}

void RemoveStaleTemporariesIn(const std::string& folder) {
    RemoveUnheldIn(folder.empty() ? std::string(".") : folder, IsTemporaryName);
}

} // namespace vb
