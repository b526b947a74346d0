// The code that the client and the server share decides its form at run time
// from this one value, set once at start-up by each program's main.
#pragma once

namespace vx {

enum class ProgramRole { Client, Server };

ProgramRole CurrentProgramRole();
void SetProgramRole(ProgramRole role);
inline bool IsServer() {
    return CurrentProgramRole() == ProgramRole::Server;
}

// A step one program runs in the other's form, the role given back at its end: the server runs
// a home's first start, whose files are the client's.
class ScopedProgramRole {
  public:
    explicit ScopedProgramRole(ProgramRole role) : previous_(CurrentProgramRole()) { SetProgramRole(role); }
    ~ScopedProgramRole() { SetProgramRole(previous_); }
    ScopedProgramRole(const ScopedProgramRole&) = delete;
    ScopedProgramRole& operator=(const ScopedProgramRole&) = delete;

  private:
    ProgramRole previous_;
};

} // namespace vx
