// A temporary folder, a clean resource state and an error-box collector, and the files of
// a folder stored from and read as texts.
#pragma once

#include "view/engine/library_frame.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/resource_folder.hpp"

#include "tests/support/temp_dir.hpp"
#include "tests/view/view_test_support.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace vxvtest {

// A sink holding `text`, to store as a file.
inline vxv::RefHandle<vxv::ByteSink> SinkOf(const std::string& text) {
    auto sink = vxv::MakeRef<vxv::MemoryByteSink>();
    sink->WriteAt(0, text.data(), static_cast<std::uint32_t>(text.size()));
    return sink;
}

// A file of a folder as text; "<none>" when the folder gives no reader for it.
inline std::string Contents(vxv::ResourceFolder& folder, const std::string& name) {
    auto source = folder.OpenReader(name);
    if (!source) return "<none>";
    return std::string(reinterpret_cast<const char*>(source->GetData()), source->GetSize());
}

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
