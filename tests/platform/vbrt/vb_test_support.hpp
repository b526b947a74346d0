// Helpers shared by the runtime's tests: checking the number of a raised error and
// writing small files.
#pragma once

#include "platform/vbrt/vb_error.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vbtest {

// The number of the run-time error the call raises, 0 when it raises none.
inline int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// One call that gives a text, with the text it must give or the error it must raise;
// the runtime's text tables are lists of these.
struct TextCase {
    std::string name;
    std::function<std::string()> call;
    std::string expected;
    int error = 0;
};

inline void ExpectText(const TextCase& c) {
    std::string result;
    EXPECT_EQ(ErrorOf([&] { result = c.call(); }), c.error);
    EXPECT_EQ(result, c.expected);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace vbtest
