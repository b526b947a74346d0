// The layer checks: includes, link lists and game state planted in a temporary tree against a
// small table, the table's own faults, and the program on a planted tree.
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

// Makes the missing parent folders, since a stream opens no file in a folder that does not exist.
// Writing a path again replaces its content. The stream is a temporary, so the file is closed and
// complete when the statement ends.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The base files, `file` holding `text`, and (when given) the table beside them.
void PlantTree(const vxtest::TempDir& tree, const std::string& file, const std::string& text,
               const char* table = nullptr) {
    // The base files go first, so a case that names one of them puts its own text in its place.
    for (const char* base : kBaseFiles)
        WriteFile(tree / base, "#pragma once\n");
    WriteFile(tree / file, text);
    // The table goes to disk only for the tests that run the program; the others parse it from a
    // string through ReadTable.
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
    // With a faulty table the findings below would say nothing about the planted include, so the
    // test stops here.
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(Texts(vx::layers::CheckIncludes(tree.path(), table)), c.findings);
}

// The line number is that of client/low in kTable. This string must stay above kIncludeCases:
// globals of one source file are initialised in the order they are defined, and the array's
// initialisers read it.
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

// The last argument supplies the test names; googletest wants them unique within a suite and made
// of letters, digits and underscores, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(LayerCheck, PlantedInclude, testing::ValuesIn(kIncludeCases), vxtest::ParamName());

// ---- link lists in a planted tree -------------------------------------------------------------

struct LinkCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files; // CMakeLists.txt files over the base ones
    std::vector<std::string> findings;
    // Stands last and has a default, so a case can leave it out and run against kTable. A case
    // that brings its own table must quote that table's line numbers in its findings.
    const char* table = kTable;
};

class PlantedLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(PlantedLinks, AreCheckedAgainstTheTable) {
    const LinkCase& c = GetParam();
    vxtest::TempDir tree;
    // These three link lists agree with kTable and define vxplatform, vx_low and vx_high, so a
    // case starts from a tree without findings and a library name in a link list can be traced to
    // its folder.
    PlantTree(tree, "platform/CMakeLists.txt", "add_library(vxplatform SHARED)\n");
    WriteFile(tree / "client/low/CMakeLists.txt",
              "add_library(vx_low OBJECT b.cpp)\ntarget_link_libraries(vx_low PUBLIC vxplatform)\n");
    WriteFile(tree / "client/high/CMakeLists.txt",
              "add_library(vx_high OBJECT a.cpp)\ntarget_link_libraries(vx_high PUBLIC vx_low vxplatform)\n");
    // Written after the defaults, so a case that names client/low/CMakeLists.txt replaces the
    // whole default list and must define vx_low again.
    for (const auto& [file, text] : c.files)
        WriteFile(tree / file, text);
    std::vector<Finding> problems;
    const auto table = ReadTable(c.table, problems);
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(Texts(vx::layers::CheckLinks(tree.path(), table)), c.findings);
}

const LinkCase kLinkCases[] = {
    {"LinksAsTheTableSaysPass", {}, {}},
    {"AnUpwardLinkFails",
     {{"client/low/CMakeLists.txt",
       "add_library(vx_low OBJECT b.cpp)\ntarget_link_libraries(vx_low\n  PUBLIC vx_high vxplatform)\n"}},
     {"client/low/CMakeLists.txt:2: vx_low links vx_high (client/high), outside what client/low may include "
      "(layers.txt line 3)"}},
    {"AMissingLinkToASiblingTheLineNamesFails",
     {{"client/mid/CMakeLists.txt", "add_library(vx_mid OBJECT m.cpp)\n"},
      {"client/high/CMakeLists.txt",
       "add_library(vx_high OBJECT a.cpp)\ntarget_link_libraries(vx_high vx_low)\n"}},
     {"client/high/CMakeLists.txt:2: vx_high does not link the library of client/mid, which its line in "
      "layers.txt (line 5) names"},
     "platform\nclient platform\nclient/low\nclient/mid\nclient/high client/low client/mid\n"},
    {"ALibraryLinkingNoSiblingIsGatheredElsewhere",
     {{"client/high/CMakeLists.txt",
       "add_library(vx_high OBJECT a.cpp)\ntarget_link_libraries(vx_high vxplatform)\n"}},
     {}},
    {"ATestsLibrariesAreChecked",
     {{"view/a/CMakeLists.txt", "add_library(vxv_a OBJECT a.cpp)\n"},
      {"tests/t/CMakeLists.txt", "vexmor_test(t_tests unit\n  SOURCES t.cpp\n  LIBS vx_low vxv_a)\n"}},
     {"tests/t/CMakeLists.txt:1: t_tests links vxv_a (view/a), outside what tests may include (layers.txt "
      "line 6)"}},
    {"OutsideLibrariesVariablesAndCommentsAreLeftAside",
     {{"client/low/CMakeLists.txt",
       "add_library(vx_low OBJECT b.cpp)\n# target_link_libraries(vx_low vx_high)\n"
       "target_link_libraries(vx_low PRIVATE ${parts} Qt6::Widgets \"vxplatform\")\n"}},
     {}},
    {"FoldersOfOneLayerNeedNotLinkEachOther",
     {{"view/a/CMakeLists.txt", "add_library(vxv_a OBJECT a.cpp)\ntarget_link_libraries(vxv_a vxplatform)\n"},
      {"view/b/CMakeLists.txt", "add_library(vxv_b OBJECT b.cpp)\n"}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(LayerCheck, PlantedLinks, testing::ValuesIn(kLinkCases), vxtest::ParamName());

// ---- game state in a planted tree -------------------------------------------------------------

struct StateCase {
    std::string name;
    std::string file;
    std::string text;
    std::vector<std::string> findings;
};

class PlantedState : public testing::TestWithParam<StateCase> {};

TEST_P(PlantedState, IsRegisteredUnderItsLayer) {
    const StateCase& c = GetParam();
    vxtest::TempDir tree;
    // Neither the base files nor a table is needed: CheckStateParts takes only the root, and the
    // one planted file is all it can report on.
    WriteFile(tree / c.file, c.text);
    EXPECT_EQ(Texts(vx::layers::CheckStateParts(tree.path())), c.findings);
}

// Builds the whole message expected for one piece of state. `at` is "path:line" of the piece,
// `code` its line without the indent, while `pieces` and `parts` count over the whole file, so the
// findings of one file share the same two numbers.
std::string Unregistered(const std::string& at, const std::string& code, int pieces, int parts) {
    return at + ": holds state (" + code + "), one of " + std::to_string(pieces) +
           " pieces in a file that registers " + std::to_string(parts) +
           " VX_GAME_STATE_PART(s); register its reset, or mark it \"not game state\" with "
           "the reason";
}

const std::string kPiece = "State& S() {\n    static State state;\n    return state;\n}\n";

// Pieces and registrations are compared by count within a file: with two statics and one
// registration both statics are reported, as 2 pieces against 1 part. The tag expected follows
// from the folder, Low for client/low and its sub-folders and App for server. The words "not game
// state" excuse a piece when they stand in the comment above it or on its line, and the whole file
// when they stand in its opening comment. Constants and function declarations do not count, but a
// variable holding a function pointer does.
const StateCase kStateCases[] = {
    {"ARegisteredPiecePasses",
     "client/low/s.cpp",
     kPiece + "VX_GAME_STATE_PART(World, Low, \"s\", ResetS)\n",
     {}},
    {"AnUnregisteredPieceFails",
     "client/low/s.cpp",
     kPiece,
     {Unregistered("client/low/s.cpp:2", "static State state;", 1, 0)}},
    {"AWrongLayerTagFails",
     "client/low/s.cpp",
     kPiece + "VX_GAME_STATE_PART(World, Foundation, \"s\", ResetS)\n",
     {"client/low/s.cpp:5: registers the state part \"s\" under the layer Foundation; a part of this folder "
      "registers under Low"}},
    {"AWrongTagInASubFolderFails",
     "client/low/part/s.cpp",
     kPiece + "VX_GAME_STATE_PART(World, High, \"s\", ResetS)\n",
     {"client/low/part/s.cpp:5: registers the state part \"s\" under the layer High; a part of this folder "
      "registers under Low"}},
    {"TheServerRegistersUnderTheTopLayer",
     "server/shell/s.cpp",
     kPiece + "VX_GAME_STATE_PART(Session, App, \"s\", ResetS)\n",
     {}},
    {"ASecondPieceBesideARegisteredOneFails",
     "client/low/s.cpp",
     kPiece + "int& Count() {\n    static int count = 0;\n    return count;\n}\n" +
         "VX_GAME_STATE_PART(World, Low, \"s\", ResetS)\n",
     {Unregistered("client/low/s.cpp:2", "static State state;", 2, 1),
      Unregistered("client/low/s.cpp:6", "static int count = 0;", 2, 1)}},
    {"NamespaceScopeStateFails",
     "client/low/s.cpp",
     "namespace {\nbool busy = false;\nFrm* g_window = nullptr;\n}\n",
     {Unregistered("client/low/s.cpp:2", "bool busy = false;", 2, 0),
      Unregistered("client/low/s.cpp:3", "Frm* g_window = nullptr;", 2, 0)}},
    {"AMarkedPiecePasses",
     "client/low/s.cpp",
     "Lib& L() {\n    // not game state: the loaded library\n    static Lib lib;\n    return lib;\n}\n"
     "static Hooks hooks; // not game state: the wiring's\n",
     {}},
    {"AMarkedFilePasses",
     "client/low/s.cpp",
     "// The wiring's objects: not game state.\n#include \"x.hpp\"\nstatic Hooks hooks;\n",
     {}},
    {"ConstantsFunctionsAndTypesAreNoState",
     "client/low/s.cpp",
     "static const int k = 1;\nstatic constexpr int j = 2;\nstatic int Twice(int x) { return 2 * x; }\n"
     "const char* const kName = \"a\";\nstatic std::function<int(int)> Make();\nusing Id = int;\n"
     "int Answer() {\n    return 42;\n}\n",
     {}},
    {"AFunctionPointerIsState",
     "client/low/s.cpp",
     "static void (*hook)(int) = nullptr;\n",
     {Unregistered("client/low/s.cpp:1", "static void (*hook)(int) = nullptr;", 1, 0)}},
    {"OtherFoldersAreNotLookedAt", "platform/p.cpp", "static State state;\n", {}},
};

INSTANTIATE_TEST_SUITE_P(LayerCheck, PlantedState, testing::ValuesIn(kStateCases), vxtest::ParamName());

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
    // The lines are compared with each other only when reading gave no problem, so a case lists
    // the faults of one of the two stages and not a mix of both.
    if (problems.empty()) problems = vx::layers::TableProblems(table);
    EXPECT_EQ(Texts(problems), c.problems);
}

// A cycle is reported once, at its first line in the table, and written out until it returns to
// its start. A parent's line counts in it: platform/sound names view/resources, which may include
// platform through the line for view, and platform covers platform/sound again. Likewise client
// covers client/app, which gives "client/app -> client/app". A braced list is one node, so c
// naming only x/b closes the cycle through x/{a,b}. The open list is quoted as "x/{a,b" because
// the space ends the path.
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
    // Stays -1 when the pipe cannot be opened, which matches none of the exit codes the tests
    // expect.
    int exitCode = -1;
    std::string output;
};

// Runs the tool through the shell. The single quotes keep paths with spaces whole, an empty
// `check` adds no third argument, so the tool picks its default, and 2>&1 brings the error stream
// into the same output the tests search.
RunResult RunCheck(const std::filesystem::path& root, const std::filesystem::path& table,
                   const std::string& check = "") {
    const std::string command = std::string(VEXMOR_LAYERS_TOOL) + " '" + root.string() + "' '" +
                                table.string() + "'" + (check.empty() ? "" : " " + check) + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    // Reads until the tool closes its end, before pclose waits for it; a tool with much to print
    // could otherwise block on a full pipe. A line longer than the buffer arrives in pieces and is
    // joined again by the appending.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        result.output += buffer.data();
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code is taken out of it. A
    // process ended by a signal has no exit code and gives -1.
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

TEST(LayerCheckProgram, FailsOnAPlantedUpwardLink) {
    vxtest::TempDir tree;
    PlantTree(tree, "client/low/CMakeLists.txt",
              "add_library(vx_low OBJECT b.cpp)\ntarget_link_libraries(vx_low vx_high)\n", kTable);
    // This list is in order: vx_high links vx_low, the one sibling its line names. It also ties
    // vx_high to client/high, so that the link from client/low can be seen to point upward.
    WriteFile(tree / "client/high/CMakeLists.txt",
              "add_library(vx_high OBJECT a.cpp)\ntarget_link_libraries(vx_high vx_low)\n");
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt", "links");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("client/low/CMakeLists.txt:2: vx_low links vx_high"), std::string::npos)
        << run.output;
    // The same tree passes without a named check, which shows that the default run looks at
    // includes and leaves link lists to "links".
    EXPECT_EQ(RunCheck(tree.path(), tree / "layers.txt").exitCode, 0) << "the includes hold";
}

TEST(LayerCheckProgram, FailsOnAPlantedUnregisteredStatePart) {
    vxtest::TempDir tree;
    PlantTree(tree, "client/low/s.cpp", "int& Count() {\n    static int count = 0;\n    return count;\n}\n",
              kTable);
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt", "state");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("client/low/s.cpp:2: holds state (static int count = 0;)"), std::string::npos)
        << run.output;
}

TEST(LayerCheckProgram, RefusesAnUnknownCheck) {
    vxtest::TempDir tree;
    PlantTree(tree, "client/low/b.cpp", "\n", kTable);
    // Exit code 2 marks a wrong call, apart from 1 for findings, so a misspelt check name cannot
    // pass for a clean tree or for a broken rule.
    EXPECT_EQ(RunCheck(tree.path(), tree / "layers.txt", "spelling").exitCode, 2);
}

TEST(LayerCheckProgram, RefusesATableWithACycle) {
    vxtest::TempDir tree;
    // Only the table is planted, so there is no source file to cause a finding and the exit code 1
    // must come from the cycle.
    WriteFile(tree / "layers.txt", "low high\nhigh low\n");
    const RunResult run = RunCheck(tree.path(), tree / "layers.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the lines include each other"), std::string::npos) << run.output;
}

} // namespace
