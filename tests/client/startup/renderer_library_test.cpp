// The renderer library bound once: every named export looked up at load, and a missing
// library or export reported then by name instead of answering 0 silently at each call.
#include "client/startup/renderer_library.hpp"

#include <gtest/gtest.h>

#include "tests/support/param_name.hpp"

namespace {

struct BindCase {
    std::string name;
    bool realLibrary;
    std::vector<std::string> exports;
    std::vector<bool> bound;
    std::string problem; // what the report starts with; empty when nothing is missing
};

const BindCase kBinds[] = {
    {"EveryExportThere", true, {"VXVPreInit", "VXVIdle", "VXVGetCameraPos"}, {true, true, true}, ""},
    {"OneExportMissing",
     true,
     {"VXVPreInit", "VXVNoSuchExport", "VXVIdle"},
     {true, false, true},
     "The renderer library "},
    {"LibraryMissing", false, {"VXVPreInit"}, {false}, "The renderer library could not be loaded: "},
};

class BindRenderer : public testing::TestWithParam<BindCase> {};

TEST_P(BindRenderer, LooksEveryExportUpOnceAndNamesWhatIsMissing) {
    const BindCase& c = GetParam();
    const std::string path =
        c.realLibrary ? vx::RendererLibraryPath() : vx::RendererLibraryPath() + ".missing";
    const vx::BoundLibrary library(path, c.exports);
    for (std::size_t i = 0; i < c.exports.size(); ++i)
        EXPECT_EQ(library.At(i) != nullptr, c.bound[i]) << c.exports[i];
    EXPECT_EQ(library.At(c.exports.size()), nullptr);
    if (c.problem.empty()) {
        EXPECT_EQ(library.Problem(), "");
        return;
    }
    EXPECT_EQ(library.Problem().rfind(c.problem, 0), 0u) << library.Problem();
    if (c.realLibrary) {
        EXPECT_NE(library.Problem().find("lacks the exports VXVNoSuchExport"), std::string::npos);
    }
}
INSTANTIATE_TEST_SUITE_P(Library, BindRenderer, testing::ValuesIn(kBinds), vxtest::ParamName());

} // namespace
