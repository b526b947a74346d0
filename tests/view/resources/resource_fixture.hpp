// A temporary folder, a clean resource state and an error-box collector.
#pragma once

#include "view/engine/library_frame.hpp"
#include "view/resources/resource_folder.hpp"

#include "tests/support/temp_dir.hpp"
#include "tests/view/view_test_support.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace vxvtest {

class ResourceTest : public testing::Test {
  protected:
    void SetUp() override {
        vxv::ResetLibraryState();
        vxv::Resources().baseFolder.clear();
    }
    void TearDown() override {
        vxv::ResetLibraryState();
        vxv::Resources().baseFolder.clear();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The names in a folder of the temporary folder, sorted.
    std::vector<std::string> FilesIn(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / sub))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    vxtest::TempDir dir;
    ErrorBoxCollector boxes;
};

} // namespace vxvtest
