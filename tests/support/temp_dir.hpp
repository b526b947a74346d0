// A temporary folder that lives as long as the object; tests put settings and data here.
#pragma once

#include <filesystem>
#include <string>

namespace vxtest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as text with a trailing separator, as the game's folder settings keep it.
    std::string folder() const { return path_.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at sub-folders of `dir` for the test's duration.
class ScopedXdgHome {
  public:
    explicit ScopedXdgHome(const TempDir& dir);
    ~ScopedXdgHome();

  private:
    std::string oldConfig_, oldData_;
    bool hadConfig_ = false, hadData_ = false;
};

} // namespace vxtest
