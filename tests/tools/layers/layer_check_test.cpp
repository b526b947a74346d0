// The layer check: includes planted in a temporary tree against a small table, the table's own
// faults, and the program on a planted tree.
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/layers/layer_check.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using vx::layers::Finding;

constexpr const char* kTable = "platform\n"
                               "client          platform   # the top folders\n"
                               "client/low\n"
                               "client/high     client/low\n"
                               "client/main.cpp client/high\n"
                               "tests           platform client\n"
                               "view            platform\n"
                               "view/{a,b}      # one layer of two folders\n"
                               "view/drivers    view/a\n";

// The files every planted tree starts with; a case adds one file and its includes.
const std::array<const char*, 9> kBaseFiles = {"platform/p.hpp",    "client/low/b.hpp", "client/high/a.hpp",
                                               "client/high/a.cpp", "tests/t/fake.hpp", "client/main.cpp",
                                               "view/a/a.hpp",      "view/b/b.hpp",     "view/drivers/d.hpp"};

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The base files, `file` holding `text`, and (when given) the table beside them.
void PlantTree(const vxtest::TempDir& tree, const std::string& file, const std::string& text,
               const char* table = nullptr) {
    for (const char* base : kBaseFiles)
        WriteFile(tree / base, "#pragma once\n");
    WriteFile(tree / file, text);
    if (table != nullptr) WriteFile(tree / "layers.txt", table);
}

vx::layers::LayerTable ReadTable(const std::string& text, std::vector<Finding>& problems) {
    std::istringstream in(text);
    return vx::layers::ReadLayerTable(in, "layers.txt", problems);
}

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
    std::vector<std::string> texts;
    for (const Finding& f : findings)
        texts.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.message);
    return texts;
}

// ---- includes in a planted tree ---------------------------------------------------------------

struct IncludeCase {
    std::string name;
    std::string file;
    std::string text;
    std::vector<std::string> findings; // whole texts of what the check reports
};

class PlantedInclude : public testing::TestWithParam<IncludeCase> {};

TEST_P(PlantedInclude, IsReportedWithFileLineAndInclude) {
    const IncludeCase& c = GetParam();
    vxtest::TempDir tree;
    PlantTree(tree, c.file, c.text);
    std::vector<Finding> problems;
    const auto table = ReadTable(kTable, problems);
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(Texts(vx::layers::CheckIncludes(tree.path(), table)), c.findings);
}

const std::string kHighOutside = "outside what client/low may include (layers.txt line 3)";

const IncludeCase kIncludeCases[] = {
    {"DownwardPasses", "client/high/c.cpp", "#include \"client/low/b.hpp\"\n", {}},
    {"OwnFolderPasses", "client/low/c.cpp", "#include \"client/low/b.hpp\"\n", {}},
    {"TopFolderLineHoldsForItsSubFolders", "client/low/c.cpp", "#include \"platform/p.hpp\"\n", {}},
    {"UpwardFails",
     "client/low/c.cpp",
     "// the low layer\n#include \"client/low/b.hpp\"\n#include \"client/high/a.hpp\"\n",
     {"client/low/c.cpp:3: includes \"client/high/a.hpp\", " + kHighOutside}},
    {"UpwardInAHeaderFails",
     "client/low/c.hpp",
     "#pragma once\n#include \"client/high/a.hpp\"\n",
     {"client/low/c.hpp:2: includes \"client/high/a.hpp\", " + kHighOutside}},
    {"SpacedDirectiveIsSeen",
     "client/low/c.cpp",
     "  #  include   \"client/high/a.hpp\"\n",
     {"client/low/c.cpp:1: includes \"client/high/a.hpp\", " + kHighOutside}},
    {"UpwardTopFolderFails",
     "platform/q.cpp",
     "#include \"client/low/b.hpp\"\n",
     {"platform/q.cpp:1: includes \"client/low/b.hpp\", outside what platform may include (layers.txt "
      "line 1)"}},
    {"RelativeIncludeBesideTheFilePasses", "tests/t/a_test.cpp", "#include \"fake.hpp\"\n", {}},
    {"RelativeUpwardFailsNamingTheFileFound",
     "client/low/c.cpp",
     "#include \"../high/a.hpp\"\n",
     {"client/low/c.cpp:1: includes \"../high/a.hpp\" (client/high/a.hpp), " + kHighOutside}},
    {"FileLineNarrowsItsFolder",
     "client/main.cpp",
     "#include \"client/high/a.hpp\"\n#include \"client/low/b.hpp\"\n",
     {"client/main.cpp:2: includes \"client/low/b.hpp\", outside what client/main.cpp may include "
      "(layers.txt line 5)"}},
    {"FileOutsideEverySubFolderLineFails",
     "client/loose.cpp",
     "#include \"client/low/b.hpp\"\n",
     {"client/loose.cpp:0: lies in client but in none of its sub-folders' lines in layers.txt"}},
    {"MissingFileFails",
     "client/low/c.cpp",
     "#include \"client/low/gone.hpp\"\n",
     {"client/low/c.cpp:1: includes \"client/low/gone.hpp\", which is no file of the tree"}},
    {"AngleIncludesAndCommentsAreNotIncludes",
     "client/low/c.cpp",
     "#include <client/high/a.hpp>\n// #include \"client/high/a.hpp\"\n",
     {}},
    {"OtherSourceKindsAreChecked",
     "client/low/c.inc",
     "#include \"client/high/a.hpp\"\n",
     {"client/low/c.inc:1: includes \"client/high/a.hpp\", " + kHighOutside}},
    {"OtherFilesAreNot", "client/low/notes.txt", "#include \"client/high/a.hpp\"\n", {}},
    {"FoldersOfOneLayerIncludeEachOther",
     "view/a/c.cpp",
     "#include \"view/b/b.hpp\"\n#include \"platform/p.hpp\"\n",
     {}},
    {"FoldersOfOneLayerIncludeEachOtherBothWays", "view/b/c.cpp", "#include \"view/a/a.hpp\"\n", {}},
    {"AFolderAboveALayerIncludesOnlyTheFolderItsLineNames",
     "view/drivers/c.cpp",
     "#include \"view/a/a.hpp\"\n#include \"view/b/b.hpp\"\n",
     {"view/drivers/c.cpp:2: includes \"view/b/b.hpp\", outside what view/drivers may include (layers.txt "
      "line 9)"}},
    {"ALayerIncludingTheFolderAboveItFails",
     "view/a/c.cpp",
     "#include \"view/drivers/d.hpp\"\n",
     {"view/a/c.cpp:1: includes \"view/drivers/d.hpp\", outside what view/a may include (layers.txt line "
      "8)"}},
    {"AFolderOutsideTheLayersListFails",
     "view/c/c.cpp",
     "#include \"view/a/a.hpp\"\n",
     {"view/c/c.cpp:0: lies in view but in none of its sub-folders' lines in layers.txt"}},
};

INSTANTIATE_TEST_SUITE_P(LayerCheck, PlantedInclude, testing::ValuesIn(kIncludeCases), vxtest::ParamName());

// ---- the table's own faults -------------------------------------------------------------------

struct TableCase {
    std::string name;
    std::string table;
    std::vector<std::string> problems;
};

class TableFault : public testing::TestWithParam<TableCase> {};

TEST_P(TableFault, IsRefusedWithItsLine) {
    const TableCase& c = GetParam();
    std::vector<Finding> problems;
    const auto table = ReadTable(c.table, problems);
    if (problems.empty()) problems = vx::layers::TableProblems(table);
    EXPECT_EQ(Texts(problems), c.problems);
}

const TableCase kTableCases[] = {
    {"ALadderPasses", kTable, {}},
    {"TwoFoldersIncludingEachOther",
     "low high\nhigh low\n",
     {"layers.txt:1: the lines include each other: low -> high -> low"}},
    {"ALongerCycle", "a c\nb a\nc b\n", {"layers.txt:1: the lines include each other: a -> c -> b -> a"}},
    {"ACycleThroughAParentsLine",
     "platform\nview platform\nplatform/sound view/resources\nview/resources\n",
     {"layers.txt:3: the lines include each other: platform/sound -> view/resources -> platform/sound"}},
    {"AFolderIncludingItsParent",
     "client\nclient/app client\n",
     {"layers.txt:2: the lines include each other: client/app -> client/app"}},
    {"AFolderWithoutALine",
     "low\nhigh low middle\n",
     {"layers.txt:2: high may include middle, which has no line of its own"}},
    {"AFolderTwice", "low\nhigh low\nlow\n", {"layers.txt:3: low has a line already (line 1)"}},
    {"APathFromOutside",
     "low\nhigh ../low\n",
     {"layers.txt:2: \"../low\" is no path from the repository root"}},
    {"AnAbsolutePath", "/low\n", {"layers.txt:1: \"/low\" is no path from the repository root"}},
    {"ALayerOfFoldersReachingItselfThroughAnotherLine",
     "x/{a,b} c\nc x/b\n",
     {"layers.txt:1: the lines include each other: x/{a,b} -> c -> x/{a,b}"}},
    {"ALayerOfFoldersAllowingAFolderWithoutALine",
     "x/{a,b} c\n",
     {"layers.txt:1: x/{a,b} may include c, which has no line of its own"}},
    {"AFolderTwiceOnceInALayer", "x/a\nx/{a,b}\n", {"layers.txt:2: x/a has a line already (line 1)"}},
    {"AListLeftOpen", "x/{a,b c\n", {"layers.txt:1: \"x/{a,b\" is no path from the repository root"}},
    {"AListWithAnEmptyName",
     "x/{a,,b}\n",
     {"layers.txt:1: \"x/{a,,b}\" is no path from the repository root"}},
    {"ANestedList", "x/{a,{b,c}}\n", {"layers.txt:1: \"x/{a,{b,c}}\" is no path from the repository root"}},
    {"AListOfPathsFromOutside",
     "x/{a,..}\n",
     {"layers.txt:1: \"x/{a,..}\" is no path from the repository root"}},
};

INSTANTIATE_TEST_SUITE_P(LayerCheck, TableFault, testing::ValuesIn(kTableCases), vxtest::ParamName());

// ---- the program --------------------------------------------------------------------------------

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunCheck(const std::filesystem::path& root, const std::filesystem::path& table) {
    const std::string command =
        std::string(VEXMOR_LAYERS_TOOL) + " '" + root.string() + "' '" + table.string() + "' 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(LayerCheckProgram, FailsOnAPlantedUpwardIncludeNamingFileLineAndInclude) {
    vxtest::TempDir tree;
    PlantTree(tree, "client/low/b.cpp", "#include \"client/low/b.hpp\"\n#include \"client/high/a.hpp\"\n",
              kTable);
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("client/low/b.cpp:2: includes \"client/high/a.hpp\""), std::string::npos)
        << run.output;
}

TEST(LayerCheckProgram, PassesOnTheSameTreeWithoutTheUpwardInclude) {
    vxtest::TempDir tree;
    PlantTree(tree, "client/low/b.cpp", "#include \"client/low/b.hpp\"\n", kTable);
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(LayerCheckProgram, RefusesATableWithACycle) {
    vxtest::TempDir tree;
    WriteFile(tree / "layers.txt", "low high\nhigh low\n");
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the lines include each other"), std::string::npos) << run.output;
}

} // namespace
