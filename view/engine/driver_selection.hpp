// Finding and choosing graph drivers. A driver is a library "lib<Title>.so" whose title
// begins with "Graph", in the program's own folder; it is loaded only from there, by
// its absolute path, and only a title found there is accepted.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <string>
#include <vector>

namespace vxv {

// The titles of the driver files beside the program, in byte order.
std::vector<std::string> DriverTitles();
// The absolute path of the driver a name means ("GraphOGL", "GraphOGL.dll" or
// "libGraphOGL.so", matched without regard to case), or empty when the name is not
// one of the driver files beside the program.
std::string DriverPath(const std::string& name);

// A driver library loaded for as long as the object lives.
class DriverLibrary {
  public:
    explicit DriverLibrary(const std::string& name);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    bool Loaded() const { return module_ != 0; }
    void* Function(const char* name) const;
    // True when the library answers its validation with true.
    bool Validates() const;
    // Hands the module over; the caller frees it.
    HMODULE Detach();

  private:
    HMODULE module_ = 0;
};

} // namespace vxv
