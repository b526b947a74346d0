#include "platform/winapi/data_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

std::string WithSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Creates every missing folder of the path, owner-only.
bool MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ServerDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules ignore a relative value.
    if (xdg && *xdg == '/') return WithSeparator(xdg) + "vexmor-server/";
    const char* home = std::getenv("HOME");
    return WithSeparator(home && *home ? home : "/") + ".local/share/vexmor-server/";
}

FolderLock::~FolderLock() {
    Release();
}

bool FolderLock::Take(const std::string& folder) {
    error_.clear();
    if (Held()) return true;
    if (folder.empty() || !MakeFolders(folder)) {
        error_ = "The folder " + folder + " cannot be created: " + std::strerror(errno);
        return false;
    }
    const std::string path = WithSeparator(folder) + LockFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = "The lock file " + path + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    // A lock of the open file itself: a second open of the same file in this process is
    // refused too, and the system releases it with the last descriptor when the holder ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error_ = why == EWOULDBLOCK ? "Another program holds the folder " + folder
                                    : "The lock file " + path + " cannot be locked: " + std::strerror(why);
        return false;
    }
    // The holder's process id, for people looking at the folder.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace winapi
