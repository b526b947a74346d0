// The default game system built once from the repository's content folder, and a
// system folder in a temporary place to write it into and read it back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/client/data/data_fixture.hpp"
#include "tools/content/system_builder.hpp"
#include "tools/content/system_writer.hpp"

namespace contenttest {

using Bytes = std::vector<std::uint8_t>;

// Built once: the content does not change while the tests run.
inline const vx::content::GameSystem& Shipped() {
    static const vx::content::GameSystem system = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    return system;
}

inline Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every regular file of a folder by its upper-cased name.
inline std::map<std::string, Bytes> FolderFiles(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        for (auto& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        files[name] = FileBytes(entry.path());
    }
    return files;
}

class ContentFixture : public vxtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::SetLoadedSystemHeader(Shipped().header);
    }
};

} // namespace contenttest
