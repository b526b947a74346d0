/*
 * Runs the pack tool as a child process and judges it by its exit status, its printed output and
 * the files it leaves. Each test builds its sources in its own temporary folder and hands a
 * command line to PackTool, which returns status and output together. The round trip packs, lists
 * and unpacks in that order, since each step needs the archive of the first.
 */
#include "tests/support/temp_dir.hpp"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string output;
};

// The arguments reach the shell unchanged, so callers quote their paths. A status of -1 means that
// the tool could not be started through the pipe or did not exit normally.
ToolRun PackTool(const std::string& arguments) {
    const std::string command = std::string(VEXMOR_PACK_TOOL) + " " + arguments + " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing unpacked file fails the
// comparison.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PackTool, PacksListsAndUnpacks) {
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "System");
    Write(dir / "System" / "VexmorItems.VXD", "items");
    Write(dir / "System" / "Boot.txt", "boot text");

    const ToolRun pack = PackTool("pack '" + (dir / "System").string() + "'");
    EXPECT_EQ(pack.status, 0) << pack.output;
    ASSERT_TRUE(std::filesystem::exists(dir / "System.VXI"));

    const ToolRun list = PackTool("list '" + (dir / "System.VXI").string() + "'");
    EXPECT_EQ(list.status, 0) << list.output;
    // Names come out in lower case and sorted, sizes right-aligned to ten columns.
    EXPECT_EQ(list.output, "         9  boot.txt\n         5  vexmoritems.vxd\n");

    // Unpacking goes to a folder named after the archive; the copy keeps it apart from the source
    // folder System.
    std::filesystem::copy_file(dir / "System.VXI", dir / "Copy.VXI");
    const ToolRun unpack = PackTool("unpack '" + (dir / "Copy.VXI").string() + "'");
    EXPECT_EQ(unpack.status, 0) << unpack.output;
    EXPECT_EQ(Read(dir / "Copy" / "vexmoritems.vxd"), "items");
    EXPECT_EQ(Read(dir / "Copy" / "boot.txt"), "boot text");
}

TEST(PackTool, FailuresGiveAMessageAndAnExitCode) {
    vxtest::TempDir dir;
    const ToolRun missing = PackTool("unpack '" + (dir / "Missing").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "vexmor-pack: Error opening input VXI file\n");
    EXPECT_EQ(PackTool("list '" + (dir / "Missing.VXI").string() + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Missing.VXI"));
    EXPECT_EQ(PackTool("shuffle x").status, 2);
    EXPECT_EQ(PackTool("").status, 2);
}

TEST(PackTool, ArchivesAFolder) {
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "Textures");
    Write(dir / "Textures" / "wall.vxt", std::string(1000, 'w'));
    EXPECT_EQ(PackTool("archive '" + (dir / "Textures").string() + "'").status, 0);
    const ToolRun list = PackTool("list '" + (dir / "Textures.VXR").string() + "'");
    EXPECT_EQ(list.output, "      1000  wall.vxt\n");
}

} // namespace
