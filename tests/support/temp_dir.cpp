/*
 * Creates a randomly named folder under the system's temporary directory and deletes it with its
 * contents at the end, and points the process-wide XDG variables into such a folder until the
 * second object puts them back.
 */
#include "tests/support/temp_dir.hpp"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace vxtest {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vexmor-test-" + std::to_string(rd()));
        // False means the name is taken, so another run's folder is never adopted.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedXdgHome::ScopedXdgHome(const TempDir& dir) {
    // The flag tells an unset variable from one set to empty text.
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = v;
    if (const char* v = std::getenv("XDG_DATA_HOME")) hadData_ = true, oldData_ = v;
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "data");
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
}

ScopedXdgHome::~ScopedXdgHome() {
    if (hadConfig_)
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (hadData_)
        setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace vxtest
