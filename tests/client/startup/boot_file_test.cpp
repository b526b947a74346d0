/*
 * Runs ProcessBootFile over small boot files and checks the settings it leaves, its result and the
 * boxes it shows. A line of name, bar and value becomes a setting, and a version line lets the run
 * go on only if its version sorts after the default system's. Each case puts the system's header
 * and the boot file on disk before the call, which reads both. A separate test covers the version
 * text.
 */
#include "client/data/system_list.hpp"
#include "client/startup/boot_file.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace vxtest {
namespace {

struct BootCase {
    std::string name;
    std::string installed; // the default system's version; "" = no default system, "?" = a damaged header
    std::string file;      // "-" = no boot file
    // True when the run reached the end of the file or found no file, false when it stopped early,
    // with or without a box.
    bool result;
    // An empty value expects the setting to be unset, which shows that lines after the stop were
    // not applied.
    std::vector<std::pair<std::string, std::string>> written; // values written
    std::string box;                                          // "" = none
};

class BootFileTest : public LifecycleTest, public testing::WithParamInterface<BootCase> {};

TEST_P(BootFileTest, AppliesItsLinesUpToAVersionGate) {
    const auto& c = GetParam();
    if (c.installed == "?") {
        fs::create_directories(SystemFolder() + "Vexmor/");
        std::ofstream(SystemFolder() + "Vexmor/" + vx::kSystemHeaderFile, std::ios::binary) << "not a header";
    } else if (!c.installed.empty()) {
        WriteSystem("Vexmor/", vx::generator::StarterHeader(c.installed));
    }
    const std::string program = dir.folder() + "bin/";
    fs::create_directories(program);
    if (c.file != "-") {
        // Binary mode keeps the line ends as the case gives them, and the stream closes with this
        // block, before the file is read.
        std::ofstream out(program + vx::kBootFileName, std::ios::binary);
        out << c.file;
    }
    EXPECT_EQ(vx::ProcessBootFile(program), c.result);
    for (const auto& [name, value] : c.written)
        EXPECT_EQ(vx::ReadSetting(name), value) << name;
    if (c.box.empty())
        EXPECT_TRUE(gameBoxes->boxes.empty());
    else {
        // Stops here on an empty list, as the next line reads its first box.
        ASSERT_EQ(gameBoxes->boxes.size(), 1u);
        EXPECT_EQ(gameBoxes->boxes[0].text, c.box);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BootFileTest,
    testing::ValuesIn(std::vector<BootCase>{
        {"NoBootFile", "1.00v3", "-", true, {}, ""},
        {"SettingsOnly",
         "1.00v3",
         "NoMusic|T\r\nDefaultSystem|A|B\r\n",
         true,
         {{"NoMusic", "T"}, {"DefaultSystem", "A|B"}},
         ""},
        {"GateAboveTheInstalledVersion",
         "1.00v3",
         "A|1\nversion:1.00v4\nB|2\n",
         true,
         {{"A", "1"}, {"B", "2"}},
         ""},
        {"GateEqualToTheInstalledVersion",
         "1.00v3",
         "A|1\nVERSION:1.00v3\nB|2\n",
         false,
         {{"A", "1"}, {"B", ""}},
         ""},
        // Versions compare as texts: "1.00r10" sorts before "1.00r9".
        {"GateComparedAsText", "1.00r9", "VERSION:1.00r10\nB|2\n", false, {{"B", ""}}, ""},
        {"LineWithoutBar",
         "1.00v3",
         "A|1\n\nB|2\n",
         false,
         {{"A", "1"}, {"B", ""}},
         "Error 'Invalid procedure call or argument' occurred in (VEXMOR)modMainModule2:ProcessBootFile!"},
        // Before the first run's install: nothing to compare the gates with, and nothing wrong.
        {"NoDefaultSystemYet", "", "VERSION:1.00v3\r\nA|1\r\n", false, {{"A", ""}}, ""},
        {"DamagedDefaultHeader", "?", "A|1\n", false, {{"A", ""}}, "Error loading system header for update!"},
    }),
    ParamName{});

TEST(VersionText, TheMinorVersionShowsAsARevision) {
    EXPECT_EQ(vx::GetVersionText(), "1.00v3");
    EXPECT_EQ(vx::GetVersionText(2), "1.00v3 Rev 2");
}

} // namespace
} // namespace vxtest
