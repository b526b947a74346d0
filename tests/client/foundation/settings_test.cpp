// The settings: the switch rule, the DWORD digits, every value's default and range, the
// derived folders, the one-time wipe and the fixed seed's setting.
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/settings.hpp"
#include "platform/registry/registry.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using vx::Settings;

// Writing a setting fails while the client key is missing, so the key is created for each test
// here. MissingKey below skips this step on purpose.
class SettingsTest : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
    }
    void TearDown() override {
        // Reading the registry can set the process-wide seed, which would otherwise carry over
        // into the next test.
        vx::SetFixedSeed(std::nullopt);
        FoundationTest::TearDown();
    }
    // A failed ASSERT in a helper leaves only the helper, so the test would go on after the
    // failure is recorded.
    static void Text(const std::string& name, const std::string& value) {
        ASSERT_TRUE(vx::WriteSetting(name, value));
    }
    // The characters are taken as hexadecimal digits: "100" is stored as 0x100, which is 256, and
    // reads back as "100".
    static void Number(const std::string& name, const std::string& value) {
        ASSERT_TRUE(vx::WriteSetting(name, value, vx::kRegDword));
    }
    // The folders come first because an ofstream does not create them, and its failure to open
    // would go unnoticed here.
    static void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
};

// ---- the switch rule: on when the text holds an upper-case T ---------------------------------

struct SwitchCase {
    std::string name;
    std::string text;
    bool on;
};

class SwitchRule : public SettingsTest, public testing::WithParamInterface<SwitchCase> {};

// The rule looks for one letter and does not compare words, so "NOT USED" is on and "true" is off.
// The same text goes through the registry and straight into IsSwitchOn, so the two cannot drift
// apart.
TEST_P(SwitchRule, NoMusicIsOnExactlyWhenTheTextHoldsAnUpperCaseT) {
    Text("NoMusic", GetParam().text);
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().NoMusic, GetParam().on);
    EXPECT_EQ(vx::IsSwitchOn(GetParam().text), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Texts, SwitchRule,
                         testing::ValuesIn(std::vector<SwitchCase>{
                             {"True", "True", true},
                             {"TRUE", "TRUE", true},
                             {"T", "T", true},
                             {"NotUsedInCapitals", "NOT USED", true},
                             {"LowerCaseTrue", "true", false},
                             {"False", "False", false},
                             {"Yes", "Yes", false},
                             {"Empty", "", false},
                         }),
                         vxtest::ParamName());

// Each of the 17 rounds turns on one value and then checks all 17 fields, so a field wired to
// another's name fails in two places: its own round and the other one's.
TEST_F(SettingsTest, EverySwitchFieldFollowsItsOwnValue) {
    const std::vector<std::pair<std::string, bool vx::ClientSettings::*>> fields = {
        {"NoBlood", &vx::ClientSettings::NoBlood},
        {"NoLanguage", &vx::ClientSettings::NoLanguage},
        {"AutoBackup", &vx::ClientSettings::AutoBackup},
        {"NoFullScreen", &vx::ClientSettings::NoFullScreen},
        {"NoMusic", &vx::ClientSettings::NoMusic},
        {"NoFX", &vx::ClientSettings::NoFX},
        {"NoPartyFX", &vx::ClientSettings::NoPartyFX},
        {"NoDing", &vx::ClientSettings::NoDing},
        {"NoHelpSound", &vx::ClientSettings::NoHelpSound},
        {"NoAmbient", &vx::ClientSettings::NoAmbient},
        {"NoUnderwater", &vx::ClientSettings::NoUnderwater},
        {"NoAutomapEdges", &vx::ClientSettings::NoAutomapEdges},
        {"NoAutolook", &vx::ClientSettings::NoAutolook},
        {"NoParticles", &vx::ClientSettings::NoParticles},
        {"NoLightFlares", &vx::ClientSettings::NoLightFlares},
        {"NoMultiRoomCallback", &vx::ClientSettings::NoMultiRoomCallback},
        {"LoadDefaultSystem", &vx::ClientSettings::LoadDefaultSystem},
    };
    for (const auto& [name, field] : fields) {
        // A read only turns switches on, so without the reset the switch from the round before
        // would still be set.
        vx::ResetSettings();
        for (const auto& [other, unused] : fields)
            Text(other, other == name ? "True" : "False");
        ASSERT_TRUE(vx::qvReadRegistry());
        for (const auto& [other, otherField] : fields)
            EXPECT_EQ(Settings().*otherField, other == name) << name << " set, " << other << " read";
    }
}

// The read adds to what is already on and does not replace it. Turning a switch off through the
// registry therefore takes a ResetSettings or a new start before the next read.
TEST_F(SettingsTest, ASecondReadKeepsSwitchesOnThatTheRegistryTurnedOff) {
    Text("NoFX", "True");
    ASSERT_TRUE(vx::qvReadRegistry());
    Text("NoFX", "False");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_TRUE(Settings().NoFX);
}

// No NoFullScreen value exists here, so this shows that a missing value does not clear the field
// either.
TEST_F(SettingsTest, ASwitchSetOnBeforeTheReadStaysOn) {
    Settings().NoFullScreen = true; // from the command line
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_TRUE(Settings().NoFullScreen);
}

// ---- numbers: hexadecimal digits that read back as decimal ------------------------------------

struct DwordCase {
    std::string name;
    std::string written;
    std::string readBack;
};

class DwordDigits : public SettingsTest, public testing::WithParamInterface<DwordCase> {};

// Both directions use hexadecimal, so the digits survive although the stored number differs: "12"
// is kept as 18 and comes back as "12". "FFFF" has to stay 65535 and not turn into -1, which would
// read back with more digits. Text beyond eight characters is dropped, since eight hexadecimal
// digits fill a DWORD.
TEST_P(DwordDigits, AreStoredAsHexadecimalAndReadBackAsTheirDigits) {
    Number("Value", GetParam().written);
    EXPECT_EQ(vx::ReadSetting("Value"), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Texts, DwordDigits,
                         testing::ValuesIn(std::vector<DwordCase>{
                             {"Hundred", "100", "100"},
                             {"SixtyFour", "64", "64"},
                             {"Five", "5", "5"},
                             {"Twelve", "12", "12"},
                             {"HexLetters", "7F", "7F"},
                             {"FourHexDigitsStayPositive", "FFFF", "FFFF"},
                             {"OnlyTheFirstEightCharacters", "123456789", "12345678"},
                             {"BlanksAroundAreTrimmed", "  42  ", "42"},
                             {"AFractionStoresNothing", "0.5", "0"},
                             {"EmptyStoresZero", "", "0"},
                             {"AlreadyPrefixed", "&H1A", "1A"},
                         }),
                         vxtest::ParamName());

// A value's type and bytes as the registry holds them.
std::pair<DWORD, std::vector<BYTE>> Stored(const char* name) {
    // Reads through the Windows calls and not through ReadSetting, so a mistake made alike in
    // writing and reading cannot hide. EXPECT is used because ASSERT does not compile in a
    // function that returns a value.
    HKEY key = 0;
    std::pair<DWORD, std::vector<BYTE>> value{0, std::vector<BYTE>(16)};
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, vx::kClientKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The call takes the buffer's size in length and leaves the number of bytes stored there,
    // which the resize below uses. A value of more than 16 bytes would fail the check.
    DWORD length = static_cast<DWORD>(value.second.size());
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &value.first, value.second.data(), &length),
              ERROR_SUCCESS);
    RegCloseKey(key);
    value.second.resize(length);
    return value;
}

// The digits "100" mean 0x100, so the second byte is 1 and the others are 0. A decimal 100 would
// have put 0x64 in the first byte.
TEST_F(SettingsTest, ADwordIsStoredAsFourLittleEndianBytes) {
    Number("MusicVolume", "100");
    EXPECT_EQ(Stored("MusicVolume"),
              (std::pair<DWORD, std::vector<BYTE>>{REG_DWORD, {0x00, 0x01, 0x00, 0x00}}));
}

// Four characters give exactly four bytes. A reader has to go by the stored length, since no NUL
// marks the end.
TEST_F(SettingsTest, ATextIsStoredWithoutATerminatingNul) {
    Text("Character", "Ralf");
    EXPECT_EQ(Stored("Character"), (std::pair<DWORD, std::vector<BYTE>>{REG_SZ, {'R', 'a', 'l', 'f'}}));
    EXPECT_EQ(vx::ReadSetting("Character"), "Ralf");
}

// The long value is written first so that a leftover from another value would show up in place of
// the empty text.
TEST_F(SettingsTest, AMissingValueReadsEmpty) {
    Text("Other", "a much longer text than the one asked for");
    EXPECT_EQ(vx::ReadSetting("Missing"), "");
}

// The NUL is added as a character because a literal holding one would end there when turned into a
// string. Trimming takes the blanks behind the NUL, then the cut drops the NUL itself.
TEST_F(SettingsTest, ATextEndsAtItsFirstNulAfterTrailingBlanksAreTrimmed) {
    Text("Closed", std::string("Name") + '\0' + "   ");
    EXPECT_EQ(vx::ReadSetting("Closed"), "Name");
    // Blanks are trimmed before the cut, so those in front of a NUL stay.
    Text("Padded", std::string("Name   ") + '\0' + "rest");
    EXPECT_EQ(vx::ReadSetting("Padded"), "Name   ");
}

struct MusicCase {
    std::string name;
    std::string stored; // "" leaves the value missing; "sz:" prefix stores a text
    bool noMusic;
    int expected;
};

class MusicVolume : public SettingsTest, public testing::WithParamInterface<MusicCase> {};

// The text is read as a decimal number up to the first character that does not fit: "7F" gives 7,
// and the digits "127" count as 127 although the DWORD holds 0x127. Values from 1 to 127 are
// taken. Zero, a missing value or one out of range gives 100, while zero or a missing value with
// NoMusic on gives 0.
TEST_P(MusicVolume, TakesTheValueWhenInRangeElseOneHundred) {
    const auto& c = GetParam();
    // With a start position of 0, rfind matches only at the beginning, so this is a test for the
    // prefix.
    if (c.stored.rfind("sz:", 0) == 0)
        Text("MusicVolume", c.stored.substr(3));
    else if (!c.stored.empty())
        Number("MusicVolume", c.stored);
    if (c.noMusic) Text("NoMusic", "True");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().MusicVolume, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, MusicVolume,
                         testing::ValuesIn(std::vector<MusicCase>{
                             {"Missing", "", false, 100},
                             {"MissingWithNoMusic", "", true, 0},
                             {"Stored100", "100", false, 100},
                             {"Stored64", "64", false, 64},
                             {"HexDigitsStopTheNumber", "7F", false, 7},
                             {"ZeroWithMusic", "0", false, 100},
                             {"ZeroWithNoMusic", "0", true, 0},
                             {"Top", "127", false, 127},
                             {"AboveTheRange", "128", false, 100},
                             {"NegativeText", "sz:-1", false, 100},
                             {"DecimalText", "sz:90", false, 90},
                         }),
                         vxtest::ParamName());

TEST_F(SettingsTest, FXVolumeSurvivesARoundTripThroughTheRegistry) {
    for (const float volume : {0.5f, 0.25f, 1.0f, 0.07f, 2.5f}) {
        ASSERT_TRUE(vx::WriteFXVolume(volume));
        // An impossible value is put in first, so the check can pass only if the read really set
        // the field and did not leave the old volume standing.
        Settings().FXVolume = -1;
        ASSERT_TRUE(vx::qvReadRegistry());
        EXPECT_FLOAT_EQ(Settings().FXVolume, volume);
    }
}

// Zero counts as not set: it gives full volume, just like a missing value, and stays 0 only with
// NoFX on. The NoFX step has to come last because a switch that was read as on stays on for later
// reads.
TEST_F(SettingsTest, FXVolumeZeroOrMissingIsFullUnlessSoundEffectsAreOff) {
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_FLOAT_EQ(Settings().FXVolume, 1.0f);
    ASSERT_TRUE(vx::WriteFXVolume(0));
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_FLOAT_EQ(Settings().FXVolume, 1.0f);
    Text("NoFX", "True");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_FLOAT_EQ(Settings().FXVolume, 0.0f);
}

// The write accepts 300 and the limit applies only on reading. The value falls back to 1 and is
// not cut down to the highest one allowed; 2.5 in the round trip above is still within the range.
TEST_F(SettingsTest, FXVolumeAboveTheRangeIsFull) {
    ASSERT_TRUE(vx::WriteFXVolume(300));
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_FLOAT_EQ(Settings().FXVolume, 1.0f);
}

// One value is stored as a DWORD and the other as text, and both are read as numbers, so the
// stored type does not matter. The second read also replaces the defaults, unlike a switch, which
// keeps its state.
TEST_F(SettingsTest, DetailLevelAndMazeSpeedDefaultsAndValues) {
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().GraphicsDetailLevel, -1);
    EXPECT_EQ(Settings().GraphicsMazeSpeed, 4);
    Number("GraphicsDetailLevel", "2");
    Text("GraphicsMazeSpeed", "6");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().GraphicsDetailLevel, 2);
    EXPECT_EQ(Settings().GraphicsMazeSpeed, 6);
}

// The mode is kept as written, with no check against a list of known names. The same read fills in
// RegistryKeyPath.
TEST_F(SettingsTest, GraphicsModeIsReadAsText) {
    Text("GraphicsMode", "GraphOGL");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().GraphicsMode, "GraphOGL");
    EXPECT_EQ(Settings().RegistryKeyPath, vx::kClientKeyPath);
}

// ---- folders ----------------------------------------------------------------------------------

TEST_F(SettingsTest, WorkingDirectoryGivesTheSystemFolder) {
    // The separator is added only where it is missing, so both spellings give the same folder
    // without a double slash. The second read replaces the folder from the first.
    Text("WorkingDirectory", dir.path().string() + "/Games");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::SystemFolder(), dir.path().string() + "/Games/System/");
    Text("WorkingDirectory", dir.path().string() + "/Games/");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::SystemFolder(), dir.path().string() + "/Games/System/");
}

// The folder is built from the data home in the test's own directory, so a missing value does not
// lead to an empty or relative path.
TEST_F(SettingsTest, WithoutWorkingDirectoryTheDataHomeHoldsTheSystemFolder) {
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::SystemFolder(), dir.path().string() + "/data/vexmor/System/");
}

// DefaultSystem and SystemDirectory are both stored before the first read, yet it ignores them
// because the switch is off. Only the second read, with LoadDefaultSystem on, takes the name and
// the folder from them.
TEST_F(SettingsTest, TheDefaultSystemUnlessLoadDefaultSystemNamesAnother) {
    Text("DefaultSystem", "Other World");
    Text("SystemDirectory", "Other/");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().CurrentSystemName, "Vexmor");
    EXPECT_EQ(vx::CurrentSystemFolder(), "Vexmor/");
    Text("LoadDefaultSystem", "True");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(Settings().CurrentSystemName, "Other World");
    EXPECT_EQ(vx::CurrentSystemFolder(), "Other/");
}

// Name and folder are settled separately. The three blanks are trimmed to nothing and the folder
// falls back, but an empty DefaultSystem is taken as it is, so the name and the folder need not
// match.
TEST_F(SettingsTest, ABlankSystemDirectoryFallsBackToTheDefaultFolderButKeepsTheName) {
    Text("LoadDefaultSystem", "True");
    Text("DefaultSystem", "");
    Text("SystemDirectory", "   ");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::CurrentSystemFolder(), "Vexmor/");
    EXPECT_EQ(Settings().CurrentSystemName, "");
}

// ---- the wipe, asked once ---------------------------------------------------------------------

TEST_F(SettingsTest, WipeWithFilesAsksAndYesDeletesTheFilesDirectlyInTheFolders) {
    // The wipe covers the System folder and the current system's folder inside it, but goes no
    // deeper, so the file in Backup stays. Keep.TXT lies directly in System and stays too, so not
    // every file there is deleted.
    Text("WorkingDirectory", dir.path().string());
    Text("WipeSystem", "True");
    const fs::path system = dir.path() / "System";
    Touch(system / "VexmorSystemMain.MSF");
    Touch(system / "Vexmor" / "VEXMORItems.VXD");
    Touch(system / "Vexmor" / "Backup" / "kept.VXD");
    Touch(system / "Keep.TXT");
    // The answer is queued before the read because the question is asked, and acted on, inside
    // qvReadRegistry.
    boxes.answers = {"6"};
    ASSERT_TRUE(vx::qvReadRegistry());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Previous system files must now be deleted (this includes characters).  "
                                     "Wipe the files?  This is required to continue with this version.");
    EXPECT_EQ(boxes.asked[0].flags, 4);
    EXPECT_EQ(boxes.asked[0].title, "Wipe Files");
    EXPECT_FALSE(fs::exists(system / "VexmorSystemMain.MSF"));
    EXPECT_FALSE(fs::exists(system / "Vexmor" / "VEXMORItems.VXD"));
    EXPECT_TRUE(fs::exists(system / "Vexmor" / "Backup" / "kept.VXD"));
    EXPECT_TRUE(fs::exists(system / "Keep.TXT"));
    // The switch is written back to the registry as "False" once the files are gone, which is what
    // keeps the second read below from asking again.
    EXPECT_EQ(vx::ReadSetting("WipeSystem"), "False");
    // Asked once: the next start goes straight through.
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// A refusal makes the read return false and asks for the program to end with code 0. WipeSystem
// has to stay "True": if it were cleared here, the next start would go on with the old files.
TEST_F(SettingsTest, WipeAnsweredNoEndsTheProgramAndAsksAgainNextTime) {
    Text("WorkingDirectory", dir.path().string());
    Text("WipeSystem", "True");
    Touch(dir.path() / "System" / "VexmorSystemMain.MSF");
    boxes.answers = {"7"};
    EXPECT_FALSE(vx::qvReadRegistry());
    EXPECT_EQ(vxtest::EndProgramRequests(), std::vector<int>{0});
    EXPECT_TRUE(fs::exists(dir.path() / "System" / "VexmorSystemMain.MSF"));
    EXPECT_EQ(vx::ReadSetting("WipeSystem"), "True");
}

// The folders exist but hold no files, so no question is needed. The switch is cleared all the
// same; otherwise files created later would be offered for wiping at the next start.
TEST_F(SettingsTest, WipeWithNothingToDeleteAsksNothingAndIsDone) {
    Text("WorkingDirectory", dir.path().string());
    Text("WipeSystem", "True");
    fs::create_directories(dir.path() / "System" / "Vexmor");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(vx::ReadSetting("WipeSystem"), "False");
}

// ---- the fixed seed -----------------------------------------------------------------------------

TEST_F(SettingsTest, TheFixedSeedSettingReplacesTheBuiltInSeed) {
    // With no FixedSeed value the read leaves the built-in seed in use. The second read shows that
    // the sign is kept, as the seed is a signed 32-bit number.
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::FixedSeed(), vx::kDefaultFixedSeed);
    Text("FixedSeed", "-123456");
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::FixedSeed(), -123456);
}

// The seed is read strictly: "12ab" is refused as a whole and not cut to 12, as the music volume
// does with "7F". The error does not leave qvReadRegistry; it is shown in a box and turned into a
// false result, and the seed stays as it was.
TEST_F(SettingsTest, AMalformedSettingIsShownAsTheReadersErrorAndGivesFalse) {
    Text("FixedSeed", "12ab");
    EXPECT_FALSE(vx::qvReadRegistry());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt,
              "Error 'The setting FixedSeed \"12ab\" is not a whole 32-bit number' occurred "
              "in MAINSHD:qvReadRegistry!");
    EXPECT_EQ(boxes.asked[0].flags, 0);
    EXPECT_EQ(vx::FixedSeed(), vx::kDefaultFixedSeed);
    EXPECT_TRUE(reports.empty()); // this handler does not go through the reporter
}

// ---- a key that does not exist ----------------------------------------------------------------

class MissingKey : public vxtest::FoundationTest {};

// The base fixture does not create the key, and nothing here does so either. A missing key is no
// error for the read, which returns true and fills in the defaults, but a write returns false and
// does not create the key. Callers therefore have to check the result of WriteSetting, since a
// later read gives only an empty text.
TEST_F(MissingKey, EveryFieldTakesItsDefaultAndNothingCanBeWritten) {
    ASSERT_TRUE(vx::qvReadRegistry());
    const auto& s = Settings();
    EXPECT_FALSE(s.NoMusic);
    EXPECT_EQ(s.MusicVolume, 100);
    EXPECT_FLOAT_EQ(s.FXVolume, 1.0f);
    EXPECT_EQ(s.GraphicsDetailLevel, -1);
    EXPECT_EQ(s.GraphicsMazeSpeed, 4);
    EXPECT_EQ(s.GraphicsMode, "");
    EXPECT_EQ(s.CurrentSystemName, "Vexmor");
    EXPECT_EQ(vx::CurrentSystemFolder(), "Vexmor/");
    // The default working folder has to end in a separator, because "System/" is appended to it
    // directly.
    EXPECT_EQ(vx::SystemFolder(), vx::DefaultWorkingFolder() + "System/");
    EXPECT_FALSE(vx::WriteSetting("Character", "Ralf"));
    EXPECT_FALSE(vx::WriteSetting("MusicVolume", "50", vx::kRegDword));
    EXPECT_EQ(vx::ReadSetting("Character"), "");
}

} // namespace
