// The content program: it writes the packed system and the files beside the programs,
// and refuses an incomplete system without writing anything.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "tests/support/temp_dir.hpp"

namespace {

// The status stays -1 when the program could not be started or did not end by a normal exit, so it
// cannot be mistaken for an exit code.
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun ContentTool(const std::filesystem::path& content, const std::filesystem::path& work,
                    const std::filesystem::path& program) {
    // The quotes keep a path with spaces in one argument, and 2>&1 puts error messages into the
    // same output the tests search.
    const std::string command = std::string(VEXMOR_CONTENT_TOOL) + " '" + content.string() + "' '" +
                                work.string() + "' '" + program.string() + "' 2>&1";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer;
    // The pipe is read to its end before pclose, or a program with much to say could block on a
    // full pipe. Lines longer than the buffer arrive in pieces and are joined again.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be extracted, and only
    // after a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ContentToolTest : public testing::Test {
  protected:
    vxtest::TempDir dir_;
};

TEST_F(ContentToolTest, WritesThePackedSystemAndTheProgramFiles) {
    const ToolRun run = ContentTool(VEXMOR_CONTENT_DIR, dir_ / "work", dir_ / "bin");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* file :
         {"VEXMOR.VXI", "VexmorBoot.TXT", "GeneralGraphics.VXG", "CityGraphics.VXG", "GuildGraphics.VXG",
          "UIGraphics.VXG", "Help/html/welcome.htm", "Help/html/bugreports.htm", "Help/html/tutor.htm"})
        EXPECT_TRUE(std::filesystem::exists(dir_ / "bin" / file)) << file;
}

TEST_F(ContentToolTest, RefusesAnIncompleteSystemAndWritesNothing) {
    const auto content = dir_ / "content";
    // The change is made in a copy, so the real content folder stays as it is for the other tests.
    std::filesystem::copy(VEXMOR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ifstream in(content / "items.json");
    std::string items((std::istreambuf_iterator<char>(in)), {});
    const auto at = items.find("\"ItemID\": 378");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 13 characters long, and its replacement is too. Renumbering the entry
    // takes item 378 away while the JSON stays valid, so the refusal comes from the completeness
    // check and not from the parser.
    items.replace(at, 13, "\"ItemID\": 377");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the tool starts.
    std::ofstream(content / "items.json", std::ios::trunc) << items;

    const ToolRun run = ContentTool(content, dir_ / "work", dir_ / "bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no glyph (item 378)"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bin" / "VEXMOR.VXI"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "VEXMOR.VXI"));
}

TEST_F(ContentToolTest, WrongArgumentsShowTheUsage) {
    const std::string command = std::string(VEXMOR_CONTENT_TOOL) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> buffer{};
    std::string output;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = ::pclose(pipe);
    // Exit code 2 tells a wrong call from refused content, which ends with 1.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(output.find("usage:"), std::string::npos);
}

} // namespace
