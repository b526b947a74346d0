// The server's own data folder, and a lock that lets one program at a time work on a folder.
#pragma once

#include <string>

namespace winapi {

// $XDG_DATA_HOME/vexmor-server/ (default ~/.local/share/vexmor-server/), with a trailing
// separator. It holds what the server writes beside its program: its settings, bounties,
// billboard messages and logs (installed program folders are read-only).
std::string ServerDataFolder();

// An exclusive lock on a folder, held through the lock file LockFileName inside it with an
// advisory whole-file lock. The system drops the lock when the holding process ends, however
// it ends, so a lock left by a process that died is taken over; the file itself stays. The
// lock is released when the object is destroyed. Child processes do not inherit it.
class FolderLock {
  public:
    static constexpr const char* LockFileName = "instance.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Creates the folder (owner-only) when it is missing and takes its lock: true when this
    // object holds it now, false when another holder has it or the folder cannot be used
    // (Error() says why).
    bool Take(const std::string& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

} // namespace winapi
