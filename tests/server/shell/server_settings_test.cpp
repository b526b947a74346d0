// The server's settings file: every field through the file and the wire image, the defaults of
// a missing file, the values read replacing those in memory, damaged files set aside, and the
// password kept as its hash.
#include "client/data/system_state.hpp"
#include "platform/vbrt/strings.hpp"
#include "server/app/server_wiring.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <cstring>
#include <functional>

namespace {

using namespace vx::server;
using ServerShell = vxtest::ServerShellTest;

// Goes through ReadFile's string, and converting each char to std::uint8_t wraps negative values,
// so a char of -55 comes back as the byte 0xC9 and compares equal to what the encoder wrote.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string text = vxtest::ReadFile(path);
    return {text.begin(), text.end()};
}

// Replaces whatever the file held. The stream closes when the function returns, so the bytes are
// on their way to the file before a test reads it back.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives the padded form in which a text field comes back from a read: "ab" at width 5 is "ab" and
// three spaces. Comparing a field with the bare text would fail unless the text fills the width.
std::string Fixed(const std::string& text, std::size_t width) {
    std::string field;
    AssignFixed(field, text, width);
    return field;
}

class SettingsFile : public ServerShell {
  protected:
    void SetUp() override {
        // The base fixture is set up first. The header then has to be in place before a read,
        // because ReadServerDataFile copies its name and version into Info, and ExpectReadValues
        // looks for exactly these two.
        ServerShell::SetUp();
        vx::SystemHeader header;
        header.SystemName = "Deep Halls";
        header.SystemVersion = "2.5";
        vx::System().LoadedSystemHeader = header;
    }
    std::filesystem::path FilePath() const { return dir / "program" / kServerDataFileName; }
    // Writes `settings`, forgets them and reads the file back.
    ServerSettings RoundTrip(const ServerSettings& settings) {
        // The reset between write and read is what makes this a test of the file: without it a
        // read that did nothing would still return the settings from memory. EXPECT is used
        // because gtest's ASSERT macros cannot return from a function with a result.
        Settings() = settings;
        EXPECT_TRUE(WriteServerDataFile());
        ResetServerSettings();
        EXPECT_TRUE(ReadServerDataFile());
        return Settings();
    }
};

// The values every read sets whatever the file says.
void ExpectReadValues(const ServerInfo& info) {
    // The user count starts at 0 after a read, whatever was saved, and the two system texts come
    // from the header that SetUp loaded. "1.00v3" has six characters, so its field of 7 ends in
    // one space.
    EXPECT_EQ(info.NumUsers, 0);
    EXPECT_EQ(info.Version, Fixed("1.00v3", 7));
    EXPECT_EQ(info.SystemName, Fixed("Deep Halls", 64));
    EXPECT_EQ(info.SystemVersion, Fixed("2.5", 7));
}

struct FieldCase {
    // Used as the test's name suffix. gtest wants such names unique within the suite and without
    // spaces or punctuation.
    std::string name;
    // Applied on top of the defaults, so a failing case points at the one field it changed.
    std::function<void(ServerSettings&)> change;
};

// The values are picked to show a wrong width or sign: 100000 days does not fit 16 bits, -3 and -7
// need a signed field, and a welcome text of 5000 characters shows that its length is not fixed.
// The password is already in the hasher's form, because a plain one would come back hashed and the
// comparison would fail.
const std::vector<FieldCase> kFields = {
    {"MaxPlayers", [](ServerSettings& s) { s.Info.MaxPlayers = 9; }},
    {"ServerName",
     [](ServerSettings& s) {
         // The literal is split after \xC9 because a hex escape takes every hex digit that
         // follows; written in one piece, the "c" of "chos" would become part of the escape.
         AssignFixed(s.Info.ServerName,
                     "Hall of \xC9"
                     "chos",
                     64);
     }},
    {"Port", [](ServerSettings& s) { AssignFixed(s.Info.Port, "4242", 5); }},
    {"Address", [](ServerSettings& s) { AssignFixed(s.Info.Address, "10.1.2.3", 128); }},
    {"ConnectAddress",
     [](ServerSettings& s) { AssignFixed(s.Info.ConnectAddress, "play.example:4242", 128); }},
    {"PasswordHash", [](ServerSettings& s) { AssignFixed(s.Info.ServerPassword, "#h:tfdsfu", 32); }},
    {"Logging", [](ServerSettings& s) { s.Options.Logging = -1; }},
    {"RecordUserList", [](ServerSettings& s) { s.Options.RecordUserList = -1; }},
    {"RecordMessages", [](ServerSettings& s) { s.Options.RecordMessages = -1; }},
    {"RecordTransactions", [](ServerSettings& s) { s.Options.RecordTransactions = -1; }},
    {"MessageMaxAgeDays", [](ServerSettings& s) { s.Options.MessageMaxAgeDays = 100000; }},
    {"TransactionMaxAgeDays", [](ServerSettings& s) { s.Options.TransactionMaxAgeDays = -3; }},
    {"AutoStart", [](ServerSettings& s) { s.Options.AutoStart = -1; }},
    {"MasterNumUsers", [](ServerSettings& s) { s.MasterServerInfo.NumUsers = -1; }},
    {"MasterAddress",
     [](ServerSettings& s) { AssignFixed(s.MasterServerInfo.Address, "master.example", 128); }},
    {"MasterPort", [](ServerSettings& s) { AssignFixed(s.MasterServerInfo.Port, "1234", 5); }},
    {"MasterServerName", [](ServerSettings& s) { AssignFixed(s.MasterServerInfo.ServerName, "kept", 64); }},
    {"WelcomeText", [](ServerSettings& s) { s.WelcomeText = std::string(5000, 'w'); }},
    {"EmptyWelcomeText", [](ServerSettings& s) { s.WelcomeText.clear(); }},
    {"AdminMessage", [](ServerSettings& s) { s.Billboard.AdminMessage = "Be nice."; }},
    {"BountyPostsPerDay", [](ServerSettings& s) { s.Billboard.BountyPostsPerDay = 3; }},
    {"MessagePostsPerDay", [](ServerSettings& s) { s.Billboard.MessagePostsPerDay = 4; }},
    {"BountyMaxAgeDays", [](ServerSettings& s) { s.Billboard.BountyMaxAgeDays = 5; }},
    {"AdminMessageMaxAgeDays", [](ServerSettings& s) { s.Billboard.AdminMessageMaxAgeDays = 6; }},
    {"PrivateMessageMaxAgeDays", [](ServerSettings& s) { s.Billboard.PrivateMessageMaxAgeDays = -7; }},
};

class SettingsFields : public SettingsFile, public testing::WithParamInterface<FieldCase> {};

// Compares the whole of the settings, so a field that spills into its neighbour fails here as well
// as one that is lost.
TEST_P(SettingsFields, SurviveTheFile) {
    ServerSettings settings;
    ApplyServerDefaults(settings);
    GetParam().change(settings);
    ServerSettings read = RoundTrip(settings);
    ExpectReadValues(read.Info);
    // What a read sets itself, the expectation takes from the read.
    settings.Info.NumUsers = read.Info.NumUsers;
    settings.Info.Version = read.Info.Version;
    settings.Info.SystemName = read.Info.SystemName;
    settings.Info.SystemVersion = read.Info.SystemVersion;
    EXPECT_EQ(read, settings);
}

TEST_P(SettingsFields, ReplaceWhatMemoryHeld) {
    ServerSettings settings;
    ApplyServerDefaults(settings);
    GetParam().change(settings);
    Settings() = settings;
    ASSERT_TRUE(WriteServerDataFile());
    // Memory now holds the defaults but for the field; the read puts the file's value back.
    ServerSettings other;
    ApplyServerDefaults(other);
    // No case sets 2 players or the text "other", so finding either after the read would mean that
    // memory was kept. For the remaining fields memory holds the default and the file holds the
    // changed value.
    other.Info.MaxPlayers = 2;
    other.WelcomeText = "other";
    Settings() = other;
    ASSERT_TRUE(ReadServerDataFile());
    // Info is compared by this one field, since the read sets the user count, version and system
    // texts itself.
    EXPECT_EQ(Settings().Info.MaxPlayers, settings.Info.MaxPlayers);
    EXPECT_EQ(Settings().WelcomeText, settings.WelcomeText);
    EXPECT_EQ(Settings().Options, settings.Options);
    EXPECT_EQ(Settings().Billboard, settings.Billboard);
    EXPECT_EQ(Settings().MasterServerInfo, settings.MasterServerInfo);
}

INSTANTIATE_TEST_SUITE_P(Server, SettingsFields, testing::ValuesIn(kFields), vxtest::ParamName());

// Offsets of each ServerInfo field in the file form and in the wire image.
struct LayoutCase {
    std::string name;
    // Integers take 2 bytes in both forms, while a character takes 1 byte in the file and 2 on the
    // wire. From ServerName on, the wire offset is therefore twice the file offset less 4: Port is
    // at 75 in the file and at 2 * 75 - 4 = 146 on the wire.
    std::size_t fileOffset, wireOffset, width; // width in characters (0: an Integer)
    std::function<void(ServerInfo&)> set;      // sets the field to "Z"-led text or 0x1234
};

// Each text begins where the one before it ends: ServerName at 4 is 64 wide, so Version is at 68.
// ServerPassword ends the file form at 407 + 32 = 439 bytes, and the wire form at 810 + 64 = 874.
// Inserting or widening a field moves all that follow.
const std::vector<LayoutCase> kLayout = {
    {"NumUsers", 0, 0, 0, [](ServerInfo& i) { i.NumUsers = 0x1234; }},
    {"MaxPlayers", 2, 2, 0, [](ServerInfo& i) { i.MaxPlayers = 0x1234; }},
    {"ServerName", 4, 4, 64, [](ServerInfo& i) { AssignFixed(i.ServerName, "Z", 64); }},
    {"Version", 68, 132, 7, [](ServerInfo& i) { AssignFixed(i.Version, "Z", 7); }},
    {"Port", 75, 146, 5, [](ServerInfo& i) { AssignFixed(i.Port, "Z", 5); }},
    {"Address", 80, 156, 128, [](ServerInfo& i) { AssignFixed(i.Address, "Z", 128); }},
    {"ConnectAddress", 208, 412, 128, [](ServerInfo& i) { AssignFixed(i.ConnectAddress, "Z", 128); }},
    {"SystemVersion", 336, 668, 7, [](ServerInfo& i) { AssignFixed(i.SystemVersion, "Z", 7); }},
    {"SystemName", 343, 682, 64, [](ServerInfo& i) { AssignFixed(i.SystemName, "Z", 64); }},
    {"ServerPassword", 407, 810, 32, [](ServerInfo& i) { AssignFixed(i.ServerPassword, "Z", 32); }},
};

class ServerInfoLayout : public SettingsFile, public testing::WithParamInterface<LayoutCase> {};

TEST_P(ServerInfoLayout, FieldsSitAtTheirOffsetsInBothForms) {
    const LayoutCase& c = GetParam();
    ServerSettings settings;
    // The settings are left without ApplyServerDefaults on purpose: fields that nobody set stay
    // NUL, and the checks of the next field at the end depend on that.
    c.set(settings.Info);
    const std::vector<std::uint8_t> file = EncodeServerSettings(settings);
    const std::vector<std::uint8_t> wire = ServerInfoWireImage(settings.Info);
    ASSERT_EQ(wire.size(), kServerInfoWireSize);
    // The file puts a version text ahead of the server description, as a 4-byte length and six
    // characters. The wire image has no such lead, so its offsets are used as they are.
    const std::size_t infoStart = 4 + 6;
    if (c.width == 0) {
        // The low byte comes first in both forms, so 0x1234 is stored as 0x34, 0x12.
        EXPECT_EQ(file[infoStart + c.fileOffset], 0x34);
        EXPECT_EQ(file[infoStart + c.fileOffset + 1], 0x12);
        EXPECT_EQ(wire[c.wireOffset], 0x34);
        EXPECT_EQ(wire[c.wireOffset + 1], 0x12);
        return;
    }
    EXPECT_EQ(file[infoStart + c.fileOffset], 'Z');
    // The last character of the field must be padding. For Port that is byte 75 + 5 - 1 = 79 of
    // the description.
    EXPECT_EQ(file[infoStart + c.fileOffset + c.width - 1], ' ');
    EXPECT_EQ(wire[c.wireOffset], 'Z');
    EXPECT_EQ(wire[c.wireOffset + 1], 0);
    // The low byte of the last character: for Port 146 + 2 * 5 - 2 = 154, with the next field
    // starting at 156.
    EXPECT_EQ(wire[c.wireOffset + 2 * c.width - 2], ' ');
    // The next field of both forms is still never set (NUL), so the width is exact.
    if (c.fileOffset + c.width < kServerInfoFileSize) {
        EXPECT_EQ(file[infoStart + c.fileOffset + c.width], 0);
        EXPECT_EQ(wire[c.wireOffset + 2 * c.width], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ServerInfoLayout, testing::ValuesIn(kLayout), vxtest::ParamName());

TEST_F(SettingsFile, WireImageWidensTextsToUtf16) {
    ServerInfo info;
    AssignFixed(info.ServerName, "\xC9", 64); // E acute in Windows-1252
    const auto wire = ServerInfoWireImage(info);
    EXPECT_EQ(wire[4], 0xC9);
    EXPECT_EQ(wire[5], 0x00);
    // Tells a real code page conversion from mere widening: byte 0x80 is U+20AC in Windows-1252,
    // stored as AC 20, whereas 0xC9 keeps its value and would pass either way.
    AssignFixed(info.ServerName, "\x80", 64); // the euro sign
    const auto euro = ServerInfoWireImage(info);
    EXPECT_EQ(euro[4], 0xAC);
    EXPECT_EQ(euro[5], 0x20);
}

TEST_F(SettingsFile, MissingFileGivesTheDefaultsAndWritesNothing) {
    // With no file there is nothing to replace the switch, so it must still be -1 after the read;
    // AutoStart, which nobody turned on, is 0. FileSwitchesReplaceTheRegistrysEvenWhenOff shows
    // the opposite when a file exists.
    Options().Logging = -1; // as the registry left it
    ASSERT_TRUE(ReadServerDataFile());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    const auto& s = Settings();
    EXPECT_EQ(s.Info.ServerName, Fixed("UNNAMED SERVER", 64));
    EXPECT_EQ(s.Info.MaxPlayers, 16);
    EXPECT_EQ(s.Info.Port, "26000");
    EXPECT_EQ(s.MasterServerInfo.Port, "25537");
    EXPECT_EQ(s.MasterServerInfo.Address, Fixed("", 128)) << "no master server until one is named";
    // A text never set is all NULs and differs from a blank one, which is all spaces like the
    // master address above.
    EXPECT_EQ(s.Info.ConnectAddress, NeverSetText(128));
    EXPECT_EQ(s.Info.ServerPassword, NeverSetText(32));
    EXPECT_EQ(s.Options.RecordUserList, -1);
    EXPECT_EQ(s.Options.RecordMessages, -1);
    EXPECT_EQ(s.Options.RecordTransactions, -1);
    EXPECT_EQ(s.Options.Logging, -1);
    EXPECT_EQ(s.Options.AutoStart, 0);
    EXPECT_EQ(s.Options.MessageMaxAgeDays, 0);
    EXPECT_EQ(s.WelcomeText, "Welcome to the VEXMOR Server!");
    ExpectReadValues(s.Info);
}

TEST_F(SettingsFile, DefaultsBindTheAddressTheMachineReports) {
    struct Addresses : ServerAddresses {
        std::string DefaultAddress() override { return "192.168.7.9"; }
    } addresses;
    // Declared after the object it refers to, so it is destroyed first and the service never
    // points at a dead object.
    vx::ScopedService<ServerAddresses> slot{addresses};
    ASSERT_TRUE(ReadServerDataFile());
    EXPECT_EQ(Settings().Info.Address, Fixed("192.168.7.9", 128));
}

TEST_F(SettingsFile, DefaultsWriteTheLayoutsSize) {
    ASSERT_TRUE(ReadServerDataFile());
    ASSERT_TRUE(WriteServerDataFile());
    const auto bytes = FileBytes(FilePath());
    // 4 + 6 for the version, 439 for the server, 18 for the options, 439 for the master server, 4
    // + 29 for the welcome text, and 4 + 12 for the billboard with an empty admin message: 955.
    ASSERT_EQ(bytes.size(), 955u);
    // Never-set texts go to the file as NULs.
    const std::size_t password = 10 + 407, connect = 10 + 208;
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[password + i], 0) << i;
    EXPECT_EQ(bytes[connect], 0);
    EXPECT_TRUE(hasher.hashed.empty()) << "no password, nothing hashed";
}

TEST_F(SettingsFile, ReadsTheFileAFormerServerWrote) {
    // Built by hand in the file's layout, with values a read must not keep.
    ServerSettings old;
    // The user count, version and system name are the values that ExpectReadValues must find
    // replaced, while the texts and days below must be kept.
    old.Info.NumUsers = 12;
    AssignFixed(old.Info.Version, "0.99", 7);
    AssignFixed(old.Info.SystemName, "Stale", 64);
    AssignFixed(old.Info.ServerName, "Old Server", 64);
    old.WelcomeText = "hi";
    old.Billboard.AdminMessage = "adm";
    old.Billboard.PrivateMessageMaxAgeDays = 30;
    WriteBytes(FilePath(), EncodeServerSettings(old));
    ASSERT_TRUE(ReadServerDataFile());
    EXPECT_EQ(Settings().Info.ServerName, Fixed("Old Server", 64));
    EXPECT_EQ(Settings().WelcomeText, "hi");
    EXPECT_EQ(Settings().Billboard.AdminMessage, "adm");
    EXPECT_EQ(Settings().Billboard.PrivateMessageMaxAgeDays, 30);
    ExpectReadValues(Settings().Info);
}

TEST_F(SettingsFile, FileSwitchesReplaceTheRegistrysEvenWhenOff) {
    ServerSettings saved;
    ApplyServerDefaults(saved);
    // Both switches are 0 in the saved file. The read must copy those zeros over the -1 set
    // afterwards, so a 0 in the file means off and not "not given".
    Settings() = saved;
    ASSERT_TRUE(WriteServerDataFile());
    Options().Logging = -1;
    Options().AutoStart = -1;
    ASSERT_TRUE(ReadServerDataFile());
    EXPECT_EQ(Options().Logging, 0);
    EXPECT_EQ(Options().AutoStart, 0);
}

TEST_F(SettingsFile, WritingReplacesTheFileWhole) {
    ASSERT_TRUE(ReadServerDataFile());
    // The long text is written first so that a write which does not shorten the file would be
    // caught: it makes 955 - 29 + 3000 = 3926 bytes, and the short one must leave 931.
    Settings().WelcomeText = std::string(3000, 'x');
    ASSERT_TRUE(WriteServerDataFile());
    Settings().WelcomeText = "short";
    ASSERT_TRUE(WriteServerDataFile());
    EXPECT_EQ(FileBytes(FilePath()).size(), 955u - 29u + 5u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "program"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{kServerDataFileName}) << "no temporary file is left";
}

TEST_F(SettingsFile, OnlyTheServersOwnUserMayReadTheFile) {
    ASSERT_TRUE(ReadServerDataFile());
    // The stream is a temporary, closed at the end of this statement. The file exists with 0644
    // before the write, so the test fails if the new content takes over the old file's
    // permissions.
    std::ofstream(FilePath()) << "older file anyone could read";
    std::filesystem::permissions(FilePath(), std::filesystem::perms(0644));
    ASSERT_TRUE(WriteServerDataFile());
    // The mask leaves the nine read, write and execute bits, so set-id and sticky bits do not
    // disturb the comparison. The result must be 0600.
    EXPECT_EQ(std::filesystem::status(FilePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A file cut or given a false length at a known place.
struct DamageCase {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // The part of the file the report must name. It shows where reading stopped, so a case also
    // fails if its damage is noticed in a later part.
    std::string inMessage;
};

// Copies the value in the machine's own byte order, which matches the file's low byte first on a
// little-endian machine. All four bytes must lie inside the vector, since nothing is checked here.
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// Position 906, where the 4-byte length of the welcome text stands.
constexpr std::size_t kWelcomeLength = 4 + 6 + 439 + 18 + 439;
// Position 943, the 2-byte length of the admin message. It holds only while the welcome text is
// the 29-character default, which is why the damaged files are built from the defaults with just
// the name changed.
constexpr std::size_t kAdminInner = kWelcomeLength + 4 + 29 + 4;

// The cuts fall inside the part they name: 7 is within the 10 version bytes, 100 within the server
// description (10 to 448), 458 within the options (449 to 466) and 487 within the master server
// (467 to 905). One missing byte at the very end must be noticed too.
const std::vector<DamageCase> kDamage = {
    {"Empty", [](auto& b) { b.clear(); }, "version"},
    {"CutInTheVersion", [](auto& b) { b.resize(7); }, "version"},
    {"CutInTheDescription", [](auto& b) { b.resize(100); }, "server description"},
    {"CutInTheOptions", [](auto& b) { b.resize(4 + 6 + 439 + 9); }, "server options"},
    {"CutInTheMasterServer", [](auto& b) { b.resize(4 + 6 + 439 + 18 + 20); }, "master server description"},
    {"CutBeforeTheLastField", [](auto& b) { b.resize(b.size() - 1); }, "billboard settings"},
    {"NegativeVersionLength", [](auto& b) { PutLong(b, 0, -6); }, "version"},
    {"NegativeWelcomeLength", [](auto& b) { PutLong(b, kWelcomeLength, -1); }, "welcome text"},
    {"OversizedWelcomeLength", [](auto& b) { PutLong(b, kWelcomeLength, 0x7FFFFFFF); }, "welcome text"},
    {"WelcomeLengthOnePastTheEnd",
     [](auto& b) {
         // The smallest length that is too long: 955 - 906 - 4 leaves 45 bytes after the length
         // field, and this writes 46.
         PutLong(b, kWelcomeLength, static_cast<std::int32_t>(b.size() - kWelcomeLength - 4 + 1));
     },
     "welcome text"},
    {"NegativeAdminLength",
     [](auto& b) {
         // FF FF is -1 as a signed 16-bit length, which must not be taken for 65535 or for an
         // empty text.
         b[kAdminInner] = 0xFF;
         b[kAdminInner + 1] = 0xFF;
     },
     "billboard settings"},
    {"OversizedAdminLength",
     [](auto& b) {
         // FF 7F is 32767, the largest positive 16-bit length, with 10 bytes left in the file
         // behind it.
         b[kAdminInner] = 0xFF;
         b[kAdminInner + 1] = 0x7F;
     },
     "billboard settings"},
};

class DamagedSettingsFile : public SettingsFile, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingsFile, IsReportedSetAsideAndReplacedByTheDefaults) {
    ServerSettings saved;
    ApplyServerDefaults(saved);
    // A name unlike the default shows whether a half-read file leaks into memory. When the damage
    // lies behind the description, "Saved" was still readable, yet the default name must be the
    // one in place.
    AssignFixed(saved.Info.ServerName, "Saved", 64);
    auto bytes = EncodeServerSettings(saved);
    GetParam().damage(bytes);
    WriteBytes(FilePath(), bytes);
    // Opened before the read so that the report has a window to appear in as a line.
    OpenStatusWindow();
    EXPECT_FALSE(ReadServerDataFile());
    EXPECT_EQ(Settings().Info.ServerName, Fixed("UNNAMED SERVER", 64));
    EXPECT_EQ(Settings().WelcomeText, "Welcome to the VEXMOR Server!");
    ExpectReadValues(Settings().Info);
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    // The file set aside must hold the damaged bytes unchanged, so nothing the owner might still
    // recover is lost.
    EXPECT_EQ(FileBytes(dir / "program" / (std::string(kServerDataFileName) + ".corrupt")), bytes);
    ASSERT_EQ(ProcessLines().size(), 1u);
    const std::string& report = ProcessLines().front();
    EXPECT_NE(report.find("occurred in (VEXMOR Server)modServer:ReadServerDataFile!"), std::string::npos)
        << report;
    EXPECT_NE(report.find("record '" + GetParam().inMessage + "'"), std::string::npos) << report;
    EXPECT_NE(ErrorLogText().find("ReadServerDataFile! (0)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Server, DamagedSettingsFile, testing::ValuesIn(kDamage), vxtest::ParamName());

TEST_F(SettingsFile, APlainPasswordOfAnOlderFileIsHashedAtTheNextWrite) {
    ServerSettings old;
    ApplyServerDefaults(old);
    // EncodeServerSettings stores the text as given; the hashing belongs to WriteServerDataFile.
    // That is how the test gets a plain password into a file.
    AssignFixed(old.Info.ServerPassword, "secret", 32);
    WriteBytes(FilePath(), EncodeServerSettings(old));
    ASSERT_TRUE(ReadServerDataFile());
    ASSERT_TRUE(WriteServerDataFile());
    // The hasher receives the password without its padding. With the 26 trailing spaces hashed in,
    // the typed password would no longer match.
    EXPECT_EQ(hasher.hashed, std::vector<std::string>{"secret"});
    const auto bytes = FileBytes(FilePath());
    const std::string field(bytes.begin() + 10 + 407, bytes.begin() + 10 + 407 + 32);
    EXPECT_EQ(field, Fixed("#h:tfdsfu", 32));
    EXPECT_EQ(vxtest::ReadFile(FilePath()).find("secret"), std::string::npos);
    EXPECT_EQ(Info().ServerPassword, Fixed("#h:tfdsfu", 32)) << "memory holds the hash too";
    // A hash is stored as it is: writing again hashes nothing more.
    ASSERT_TRUE(WriteServerDataFile());
    EXPECT_EQ(hasher.hashed.size(), 1u);
}

TEST_F(SettingsFile, WithoutAHashAPasswordIsNeverWritten) {
    PasswordHasher unavailable; // the slot's default
    vx::ScopedService<PasswordHasher> slot{unavailable};
    ASSERT_TRUE(ReadServerDataFile());
    // This first write succeeds without a working hasher because the password was never set, and
    // it leaves a good file to compare with.
    ASSERT_TRUE(WriteServerDataFile());
    const auto before = FileBytes(FilePath());
    AssignFixed(Info().ServerPassword, "secret", 32);
    // The write must fail before it touches the file: neither the plain password nor a file
    // without it may replace the old content.
    EXPECT_FALSE(WriteServerDataFile());
    EXPECT_EQ(FileBytes(FilePath()), before) << "the old file stays";
    EXPECT_NE(ErrorLogText().find("modServer:WriteServerDataFile!"), std::string::npos) << ErrorLogText();
}

TEST_F(SettingsFile, AHashTooWideForItsFieldIsRefused) {
    struct WideHasher : vxtest::MarkingPasswordHasher {
        // 43 characters for a field of 32. Cutting it would drop 11 of them, and what remained
        // could not be checked against the password, so the write has to fail.
        std::string HashServerPassword(const std::string&) override { return "#h:" + std::string(40, 'q'); }
    } wide;
    vx::ScopedService<PasswordHasher> slot{wide};
    AssignFixed(Info().ServerPassword, "secret", 32);
    EXPECT_FALSE(WriteServerDataFile());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(SettingsFile, TheServersHasherStoresASaltedHashThatChecksThePassword) {
    PlatformPasswordHasher platform;
    vx::ScopedService<PasswordHasher> slot{platform};
    AssignFixed(Info().ServerPassword, "open sesame", 32);
    ASSERT_TRUE(WriteServerDataFile());
    EXPECT_EQ(vxtest::ReadFile(FilePath()).find("sesame"), std::string::npos);
    ASSERT_TRUE(ReadServerDataFile());
    // The field comes back padded with spaces, which are not part of the hash and have to go
    // before it is checked.
    const std::string stored = vb::Trim(Info().ServerPassword);
    EXPECT_TRUE(platform.IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(CheckServerPassword("open sesame", stored));
    EXPECT_FALSE(CheckServerPassword("open sesamE", stored));
    // Stored as a hash, it is not hashed again at the next write.
    ASSERT_TRUE(WriteServerDataFile());
    // Because the hash is salted, hashing again would give another text; an equal one shows that
    // the stored hash was recognised and left alone.
    EXPECT_EQ(vb::Trim(Info().ServerPassword), stored);
}

TEST_F(SettingsFile, ABlankPasswordStaysBlank) {
    // Thirty-two spaces, as opposed to the NULs of a password never set. Both count as no
    // password, and neither may reach the hasher.
    AssignFixed(Info().ServerPassword, "", 32);
    ASSERT_TRUE(WriteServerDataFile());
    EXPECT_EQ(Info().ServerPassword, Fixed("", 32));
    EXPECT_TRUE(hasher.hashed.empty());
}

TEST(FixedTexts, AreCutOrPaddedToTheirWidth) {
    EXPECT_EQ(Fixed(std::string(70, 'n'), 64), std::string(64, 'n'));
    EXPECT_EQ(Fixed("ab", 5), "ab   ");
    EXPECT_EQ(NeverSetText(3), std::string(3, '\0'));
}

} // namespace
