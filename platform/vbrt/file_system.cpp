#include "platform/vbrt/file_system.hpp"

#include "platform/vbrt/file_group.hpp"
#include "platform/vbrt/temporary_files.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb::detail {

void RaiseSystemError(int err, int missing) {
    switch (err) {
    case ENOENT:
        Raise(missing);
    case ENOTDIR:
        Raise(ErrPathNotFound);
    case ENOSPC:
    case EDQUOT:
        Raise(ErrDiskFull);
    case EMFILE:
    case ENFILE:
        Raise(ErrTooManyFiles);
    case ENAMETOOLONG:
        Raise(ErrBadFileNumber);
    case EXDEV:
        Raise(ErrRenameAcrossDrives);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case ENOTEMPTY:
    case EEXIST:
        Raise(ErrPathFileAccess);
    default:
        Raise(ErrDeviceIo);
    }
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseSystemError(errno, ErrDeviceIo);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseSystemError(errno, ErrDeviceIo);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ReplaceFile(const std::string& path, mode_t mode, const std::function<void(int fd)>& fill) {
    const std::string folder = FolderOf(path);
    // What a writer of this file left when it died goes first, so leftovers never pile up.
    RemoveStaleTemporaries(path);
    // A leading dot keeps the half-written file out of the game's folder listings.
    std::string temp;
    const int fd = CreateTemporaryBeside(path, temp);
    if (fd < 0) RaiseSystemError(errno, ErrPathNotFound);
    // Inside a file group the content goes to the target's staged copy; the group's commit
    // makes all its copies durable at once, so each write here skips its own flushes.
    const std::string destination = ReplacementTarget(path);
    const bool staged = destination != path;
    try {
        fill(fd);
        if (::fchmod(fd, mode) != 0 || (!staged && ::fsync(fd) != 0)) RaiseSystemError(errno, ErrDeviceIo);
        if (::rename(temp.c_str(), destination.c_str()) != 0) RaiseSystemError(errno, ErrPathNotFound);
    } catch (...) {
        ::unlink(temp.c_str());
        ::close(fd);
        throw;
    }
    ::flock(fd, LOCK_UN); // the lock only marks a live temporary file
    if (staged) {
        NoteStagedCopy(path);
        return fd;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return fd;
}

mode_t NewFileMode() {
    // The process's umask can only be read by setting it; the program is single-threaded.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace vb::detail
