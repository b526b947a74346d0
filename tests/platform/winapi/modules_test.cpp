// Loading the test library by Windows-style names, finding its functions, and the failures.
#include "platform/winapi/modules.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads a small probe library under Windows-style names and checks handles, load counts, symbols,
// error texts and paths. The library file must lie in the same folder as the test program. Loads
// are counted for the whole process, so each successful load is paired with a FreeLibrary; one
// left over would keep the library loaded and upset the test that expects it to be gone.
struct NameCase {
    std::string name;
    std::string library;
};

class LoadLibraryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LoadLibraryNameTest, FindsTheLibraryBesideTheProgram) {
    const HMODULE module = LoadLibraryA(GetParam().library.c_str());
    ASSERT_NE(module, 0u) << winapi::LastModuleError();
    // The cast must match the probe's real signature, int with no arguments, as nothing checks it.
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "VxProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

// All four spellings must lead to one file: with a .dll ending, in another case, without an
// ending, and by the file's own name.
INSTANTIATE_TEST_SUITE_P(Names, LoadLibraryNameTest,
                         testing::ValuesIn(std::vector<NameCase>{
                             {"DllName", "VxModuleProbe.dll"},
                             {"OtherCase", "vxmoduleprobe.DLL"},
                             {"BareTitle", "VXMODULEPROBE"},
                             {"SoName", "libVxModuleProbe.so"},
                         }),
                         vxtest::ParamName());

TEST(Modules, ALoadedLibraryKeepsItsHandleAndCountsLoads) {
    const HMODULE a = LoadLibraryA("VxModuleProbe.dll");
    const HMODULE b = LoadLibraryA("vxmoduleprobe");
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetModuleHandleA("VxModuleProbe.dll"), a);
    // Exported variables are found the same way as functions. The pointer is valid only while the
    // library stays loaded.
    auto* counter = static_cast<int*>(GetProcAddress(a, "vxProbeCounter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(*counter, 7);
    // Two loads were made, so this lowers the count from 2 to 1 and the handle remains valid.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleA("VxModuleProbe.dll"), a) << "one load is left";
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(GetModuleHandleA("VxModuleProbe.dll"), 0u);
    EXPECT_FALSE(FreeLibrary(a)) << "a freed handle is refused";
    EXPECT_EQ(GetProcAddress(a, "VxProbeAnswer"), nullptr);
}

TEST(Modules, MissingLibrariesAndSymbolsFail) {
    EXPECT_EQ(LoadLibraryA("NoSuchLibrary.dll"), 0u);
    EXPECT_NE(winapi::LastModuleError().find("NoSuchLibrary.dll"), std::string::npos);
    EXPECT_EQ(LoadLibraryA(""), 0u);
    EXPECT_EQ(LoadLibraryA(nullptr), 0u);
    // A path with a folder is taken at its word; the copy beside the program does not stand in for
    // it.
    EXPECT_EQ(LoadLibraryA("/no/such/folder/VxModuleProbe.dll"), 0u);
    const HMODULE module = LoadLibraryA("VxModuleProbe.dll");
    ASSERT_NE(module, 0u);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(winapi::LastModuleError(), "Procedure not found: NoSuchFunction");
    FreeLibrary(module);
}

TEST(Modules, FileNamesOfTheProgramAndItsLibraries) {
    char buffer[4096];
    // Handle 0 means the program itself, and the result is the length without the terminator.
    const DWORD n = GetModuleFileNameA(0, buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    const std::string program(buffer, n);
    EXPECT_NE(program.find("winapi_tests"), std::string::npos) << program;
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer), n);

    const HMODULE module = LoadLibraryA("VxModuleProbe.dll");
    ASSERT_NE(module, 0u);
    const DWORD m = GetModuleFileNameA(module, buffer, sizeof buffer);
    const std::string library(buffer, m);
    EXPECT_EQ(library.substr(0, library.rfind('/')), program.substr(0, program.rfind('/')));
    EXPECT_TRUE(library.ends_with("/libVxModuleProbe.so")) << library;
    // A short buffer gets a cut, terminated text and its own size back.
    char small[5];
    // Five bytes hold four characters and the terminator. A result equal to the buffer size tells
    // the caller that the name was cut.
    EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), 5u);
    EXPECT_EQ(std::string(small), library.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameA(0x7777, buffer, sizeof buffer), 0u);
    // Unloaded first, so that the load by path below has to open the file afresh.
    FreeLibrary(module);

    // A full path with backslashes and another case loads the same file.
    std::string windowsPath = library;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    // The + 1 keeps the last backslash and replaces just the file name, so the loader must get
    // from VXMODULEPROBE.DLL to libVxModuleProbe.so within that folder.
    windowsPath.replace(windowsPath.rfind('\\') + 1, std::string::npos, "VXMODULEPROBE.DLL");
    const HMODULE byPath = LoadLibraryA(windowsPath.c_str());
    EXPECT_NE(byPath, 0u) << windowsPath;
    FreeLibrary(byPath);
}

} // namespace
