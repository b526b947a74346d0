// The player's identity file: its exact bytes, round trips, a missing and a damaged file, the
// address book's rows and edits, the master server's address and the player's name check.
#include "client/net/player_identity.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/sec_library.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/foundation/settings.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_handlers.hpp"
#include "client/protocol/message_reader.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Exercises the identity file in two ways: through the encoder and decoder on byte vectors alone,
// and through the read and write calls that move it between disk and the shared game state. Sample
// builds one full identity; the layout, round trip and damage tests depend on its lengths and
// offsets. The IdentityFile fixture clears the shared state and points the data folders into a
// temporary directory, so its SetUp must run before a path is asked for. The later tests edit the
// address book, master server and password in that same state and read back rows, fields or
// scrambled text.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream truncates a file already there, and the stream closes on return, so a read
// that follows finds exactly these bytes.
void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The cast to 16 signed bits matters: bytes 0xFF 0xFF give -1, not 65535. An offset past the end
// throws through at() and fails the test.
std::int16_t IntegerAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// Has no bounds check, unlike IntegerAt: at + n must lie within the vector, so callers first
// assert the size.
std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// An empty name leaves the field as it was constructed instead of filling it with blanks. The file
// keeps the two apart: a never-set name is stored as NUL characters, a set one is padded with
// blanks.
vx::ServerAddressEntry Entry(const std::string& address, const std::string& name = {},
                             std::int16_t ping = 0) {
    vx::ServerAddressEntry entry;
    vx::AssignFixed(entry.Address, address, 128);
    if (!name.empty()) vx::AssignFixed(entry.Name, name, 64);
    entry.Ping = ping;
    return entry;
}

// A full identity: a name, a scrambled password with units beyond one byte, two entries and a
// master server.
vx::PlayerIdentity Sample() {
    vx::PlayerIdentity id;
    id.name = "Ayla";
    // The zero unit sits before the last one on purpose: code that treated the password as
    // NUL-terminated would lose 0xFFFE. The other units show the byte order and a high byte of
    // zero.
    id.password = std::u16string{char16_t(0x1234), char16_t(0x00FF), char16_t(0), char16_t(0xFFFE)};
    id.count = 2;
    id.book = {Entry("10.0.0.5:26000", "Keep", 37), Entry("gameserver:26001")};
    // A quarter is exact in binary, so the stored date can be compared for plain equality.
    id.book[0].LastPingTime = 45000.25;
    vx::AssignFixed(id.master.Address, "master.local", 128);
    // Five characters fill the port field completely, leaving no padding.
    vx::AssignFixed(id.master.Port, "25537", 5);
    id.master.NumUsers = 3;
    return id;
}

class IdentityFile : public testing::Test {
  protected:
    void SetUp() override {
        // The state outlives a single test, so it is cleared here as well as in TearDown, and
        // before the folders below are set.
        vx::ResetGameState();
        vx::SetFixedSeed(std::nullopt);
        std::filesystem::create_directories(home.path() / "System" / "Home");
        // Both folder texts end in a slash, and joined they spell the directory created above. A
        // test can point at a folder that does not exist by changing the second one.
        vx::Folders().systemFolder = (home.path() / "System").string() + "/";
        vx::Folders().currentSystemFolder = "Home/";
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // key.
        ASSERT_TRUE(vxtest::CreateClientKey());
    }
    void TearDown() override {
        // Files are closed before the fixture's members are destroyed, while the temporary
        // directory is still there.
        vb::CloseAllFiles();
        vx::ResetGameState();
    }
    // Asked anew on each call, not stored, because the folders are set during SetUp and may change
    // within a test.
    std::string Path() const { return vx::MultiDataFilePath(); }

    // Order matters: xdg is built from home and reporterSlot from reporter, and destruction runs
    // the other way round, so neither outlives what it refers to.
    vxtest::TempDir home;
    vxtest::ScopedXdgHome xdg{home};
    vxtest::RecordingErrorReporter reporter;
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
};

TEST_F(IdentityFile, ExactBytes) {
    const std::vector<std::uint8_t> bytes = vx::EncodeIdentity(Sample());
    // The parts before the first entry: name length 2, "Ayla" 4, password byte count 2, four units
    // 8, entry count 2, 18 bytes in all. That puts the password count at 6, its units at 8 and the
    // entry count at 16.
    const std::size_t entries = 2 + 4 + 2 + 8 + 2;
    // Fatal, because the reads below that use operator[], iterators and memcpy are not checked
    // against the end.
    ASSERT_EQ(bytes.size(), entries + 2 * vx::kAddressEntrySize + vx::kServerInfoFileSize);
    EXPECT_EQ(IntegerAt(bytes, 0), 4);
    EXPECT_EQ(TextAt(bytes, 2, 4), "Ayla");
    // The password's byte count, then its units two bytes each, low byte first.
    EXPECT_EQ(IntegerAt(bytes, 6), 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 16),
              (std::vector<std::uint8_t>{0x34, 0x12, 0xFF, 0x00, 0x00, 0x00, 0xFE, 0xFF}));
    EXPECT_EQ(IntegerAt(bytes, 16), 2);
    const std::size_t first = entries;
    EXPECT_EQ(TextAt(bytes, first, 14), "10.0.0.5:26000");
    EXPECT_EQ(bytes[first + 14], ' ');
    EXPECT_EQ(TextAt(bytes, first + 128, 5), "Keep ");
    // Within an entry the address takes 128 bytes, the name the next 64, so the ping stands at 192
    // and the date at 194 to 201.
    EXPECT_EQ(IntegerAt(bytes, first + 192), 37);
    double date = 0;
    // Copied, not read through a pointer: the date starts at 18 + 194 = 212, which is not a
    // multiple of eight.
    std::memcpy(&date, bytes.data() + first + 194, sizeof date);
    EXPECT_EQ(date, 45000.25);
    // Never-set texts stay NUL characters.
    EXPECT_EQ(bytes[first + 202], 0);
    // The second entry was built without a name, so its name field starts with NUL and not with a
    // blank.
    EXPECT_EQ(bytes[first + vx::kAddressEntrySize + 128], 0);
    const std::size_t master = first + 2 * vx::kAddressEntrySize;
    // The master server's record starts right after the two entries, with the user count first,
    // the port at 75 and the address at 80.
    EXPECT_EQ(IntegerAt(bytes, master), 3);
    EXPECT_EQ(TextAt(bytes, master + 75, 5), "25537");
    EXPECT_EQ(TextAt(bytes, master + 80, 12), "master.local");
}

struct RoundTripCase {
    std::string name;
    vx::PlayerIdentity identity;
};

// Needs no IdentityFile: encoding and decoding work on memory alone, with no folder or shared
// state.
class IdentityRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(IdentityRoundTrip, ReadsBackExactly) {
    const std::vector<std::uint8_t> bytes = vx::EncodeIdentity(GetParam().identity);
    EXPECT_EQ(vx::DecodeIdentity(bytes), GetParam().identity);
    // Bytes after the master server's record are never read.
    std::vector<std::uint8_t> longer = bytes;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_EQ(vx::DecodeIdentity(longer), GetParam().identity);
}

INSTANTIATE_TEST_SUITE_P(Identities, IdentityRoundTrip,
                         testing::ValuesIn(std::vector<RoundTripCase>{
                             {"Empty", vx::PlayerIdentity{}},
                             {"Full", Sample()},
                             {"ThreeEntries",
                              [] {
                                  vx::PlayerIdentity id = Sample();
                                  id.book.push_back(Entry("x:1", "Third", -2));
                                  // The count is a field of its own and has to be kept equal to
                                  // the number of entries by hand. The ping of -2 also takes a
                                  // negative value through the file.
                                  id.count = 3;
                                  return id;
                              }()},
                         }),
                         vxtest::ParamName());

// The damage function edits Sample's encoded bytes in place, so its fixed offsets hold only for
// that identity: 0 for the name length, 6 for the password's byte count, 16 for the entry count. A
// change to Sample's name or password moves them.
struct DamageCase {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

class DamagedIdentity : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedIdentity, IsRefused) {
    std::vector<std::uint8_t> bytes = vx::EncodeIdentity(Sample());
    GetParam().damage(bytes);
    EXPECT_THROW(vx::DecodeIdentity(bytes), vx::DataError);
}

// Cut to four bytes, the file promises a name of 4 and holds 2 letters. A password length of 7 is
// no whole number of units, while 0xFFFE is -2, which is even and must be refused for its sign.
// The count 0x4000 claims 16384 entries. The last case lacks a single byte.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedIdentity,
                         testing::ValuesIn(std::vector<DamageCase>{
                             {"Empty", [](auto& b) { b.clear(); }},
                             {"NameLongerThanTheFile", [](auto& b) { b.resize(4); }},
                             {"NegativeNameLength", [](auto& b) { b[0] = 0xFF, b[1] = 0xFF; }},
                             {"OddPasswordLength", [](auto& b) { b[6] = 7; }},
                             {"NegativePasswordLength", [](auto& b) { b[6] = 0xFE, b[7] = 0xFF; }},
                             {"NegativeCount", [](auto& b) { b[16] = 0xFF, b[17] = 0xFF; }},
                             {"CountBeyondTheFile", [](auto& b) { b[16] = 0x00, b[17] = 0x40; }},
                             {"MasterRecordCutShort", [](auto& b) { b.pop_back(); }},
                         }),
                         vxtest::ParamName());

TEST_F(IdentityFile, AMissingFileGivesTheDefaults) {
    // The state is filled first, so that the checks below see old values replaced and not merely
    // an untouched start.
    vx::AppendAddress("old:1", "Old");
    vx::NetState().mpPlayerName = "Before";
    vx::SetTypedPassword("secret");
    const std::u16string password = vx::AddressBookData().password;
    // The result is true without a file, and also for a damaged one, so it does not tell whether
    // an identity was loaded.
    EXPECT_TRUE(vx::ReadMultiDataFile());
    EXPECT_EQ(vx::NetState().mpPlayerName, "");
    EXPECT_EQ(vx::AddressBookData().AddressBookCount, 0);
    // An empty book still holds one blank entry. The number of real entries is AddressBookCount,
    // not the vector's size.
    EXPECT_EQ(vx::AddressBookData().AddressBook.size(), 1u);
    EXPECT_EQ(vx::AddressBookData().AddressBook[0], vx::ServerAddressEntry{});
    // No master server is known without the setting.
    EXPECT_EQ(vx::MasterServerAddress(), "");
    EXPECT_EQ(vx::NetState().MasterServerInfo.Port, "25537");
    // The password of the earlier opening stays.
    EXPECT_EQ(vx::AddressBookData().password, password);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(IdentityFile, TheSettingNamesTheMasterServerOfANewIdentity) {
    // Must come before the read, since it is the read that takes up the setting when no identity
    // file exists.
    ASSERT_TRUE(vx::WriteSetting(vx::kMasterServerSetting, "master.example"));
    vx::ReadMultiDataFile();
    EXPECT_EQ(vx::MasterServerAddress(), "master.example");
}

TEST_F(IdentityFile, WrittenOwnerOnlyAndReadBack) {
    vx::NetState().mpPlayerName = "Ayla";
    vx::SetTypedPassword("pw");
    vx::AppendAddress("127.0.0.1:26000", "Home");
    vx::SetMasterServer("10.1.1.1:4000");
    // Success is -1 and failure 0, so the result must not be compared with 1.
    ASSERT_EQ(vx::WriteMultiDataFile(), -1);
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    // The mask drops the file type bits. What is left is read and write for the owner, nothing for
    // group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A copy, not a reference: the resets below would otherwise wipe the values to compare with.
    const vx::AddressBookState saved = vx::AddressBookData();

    // Both places an identity is loaded into are emptied, so what is found afterwards came from
    // the file.
    vx::ResetAddressBook();
    vx::ResetConnectionState();
    vx::ReadMultiDataFile();
    EXPECT_EQ(vx::NetState().mpPlayerName, "Ayla");
    EXPECT_EQ(vx::AddressBookData().password, saved.password);
    EXPECT_EQ(vx::AddressBookData().AddressBook, saved.AddressBook);
    EXPECT_EQ(vx::MasterServerAddress(), "10.1.1.1");
    // The port field is five characters wide, so "4000" comes back with one trailing blank.
    EXPECT_EQ(vx::NetState().MasterServerInfo.Port, "4000 ");
    // The log-in sends what the file keeps.
    EXPECT_EQ(vx::NetState().mpPlayerPassword, vx::LoginPasswordText(saved.password));
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(IdentityFile, ADamagedFileIsReportedAndChangesNothing) {
    vx::NetState().mpPlayerName = "Kept";
    vx::AppendAddress("keep:1");
    std::vector<std::uint8_t> bytes = vx::EncodeIdentity(Sample());
    // The cut is at the end while the name at the start stays readable. A reader that applied
    // fields as it met them would have replaced "Kept" before noticing the loss.
    bytes.resize(bytes.size() - 100);
    PutFile(Path(), bytes);
    EXPECT_TRUE(vx::ReadMultiDataFile());
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].find("frmMultiPlayer:ReadMultiDataFile!"), std::string::npos);
    EXPECT_EQ(vx::NetState().mpPlayerName, "Kept");
    EXPECT_EQ(vx::AddressBookData().AddressBookCount, 1);
    // The damaged file is left for the player to look at.
    EXPECT_EQ(FileBytes(Path()), bytes);
}

TEST_F(IdentityFile, AWriteThatCannotBeMadeIsReported) {
    // This folder was not created in SetUp, so the file cannot be opened. The write answers 0 and
    // leaves one report.
    vx::Folders().currentSystemFolder = "Missing/";
    EXPECT_EQ(vx::WriteMultiDataFile(), 0);
    EXPECT_EQ(reporter.reports.size(), 1u);
}

struct AddressLineCase {
    std::string name;
    vx::ServerAddressEntry entry;
    std::string line;
};

class AddressLines : public testing::TestWithParam<AddressLineCase> {};

TEST_P(AddressLines, Show) {
    EXPECT_EQ(vx::AddressLine(GetParam().entry), GetParam().line);
}

// The ping selects the ending: 0 gives ~LAN, -1 ~MP, -2 ~ERROR, and 37 the time in milliseconds. A
// name never set and a name of blanks both show as [NONAME], though their stored characters
// differ.
INSTANTIATE_TEST_SUITE_P(Rows, AddressLines,
                         testing::ValuesIn(std::vector<AddressLineCase>{
                             {"NeverNamed", Entry("h:26000"), "[NONAME] h:26000 ~LAN"},
                             {"BlankName", Entry("h:26000", "   "), "[NONAME] h:26000 ~LAN"},
                             {"Named", Entry("h:26000", "Keep"), "[Keep] h:26000 ~LAN"},
                             {"PingError", Entry("h:1", "K", -2), "[K] h:1 ~ERROR"},
                             {"PingMultiplayer", Entry("h:1", "K", -1), "[K] h:1 ~MP"},
                             {"Ping37", Entry("h:1", "K", 37), "[K] h:1 ~37ms"},
                         }),
                         vxtest::ParamName());

TEST_F(IdentityFile, AddingAndRemovingAtTheEdges) {
    // A reference, so the checks follow the live book through the edits.
    auto& book = vx::AddressBookData();
    vx::AppendAddress("a:1", "A");
    EXPECT_EQ(book.AddressBookCount, 1);
    EXPECT_EQ(book.AddressBook.size(), 1u);
    ASSERT_TRUE(vx::RemoveAddress(0));
    EXPECT_EQ(book.AddressBookCount, 0);
    ASSERT_EQ(book.AddressBook.size(), 1u);
    EXPECT_EQ(book.AddressBook[0], vx::ServerAddressEntry{});
    // Two blanks stand before ~LAN because the address between them is empty.
    EXPECT_EQ(vx::GetAddressString(0), "[NONAME]  ~LAN");
    // An add after the last removal takes the blank slot, without a name.
    vx::AppendAddress("b:2");
    EXPECT_EQ(vx::GetAddressString(0), "[NONAME] b:2 ~LAN");
    vx::AppendAddress("c:3", "C");
    vx::AppendAddress("d:4", "D");
    // The book now holds b, c and d at 0 to 2, so -1 and 3 lie just outside. Removing 2 and then 0
    // leaves c, which moves down to the first row.
    EXPECT_FALSE(vx::RemoveAddress(-1));
    EXPECT_FALSE(vx::RemoveAddress(3));
    ASSERT_TRUE(vx::RemoveAddress(2));
    ASSERT_TRUE(vx::RemoveAddress(0));
    EXPECT_EQ(book.AddressBookCount, 1);
    EXPECT_EQ(vx::GetAddressString(0), "[C] c:3 ~LAN");
    // A row outside the book shows as empty text, not as [NONAME].
    EXPECT_EQ(vx::GetAddressString(5), "");
}

struct MasterCase {
    std::string name;
    std::string typed;
    std::string address;
    std::string port;
};

// The parameter comes in through WithParamInterface because IdentityFile already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class MasterServerTyped : public IdentityFile, public testing::WithParamInterface<MasterCase> {};

TEST_P(MasterServerTyped, SetsAddressAndPort) {
    vx::SetMasterServer(GetParam().typed);
    EXPECT_EQ(vx::MasterServerAddress(), GetParam().address);
    // Trimmed because a short port is padded to five characters: "1" is held as "1" and four
    // blanks.
    EXPECT_EQ(vx::TrimTrailingBlanks(vx::NetState().MasterServerInfo.Port), GetParam().port);
}

// The text is split at the colon before either half is cut: 140 letters shrink to 128 and the port
// 1 after them survives. Six digits are cut to five, and a host without a port gets 25537.
INSTANTIATE_TEST_SUITE_P(Typed, MasterServerTyped,
                         testing::ValuesIn(std::vector<MasterCase>{
                             {"HostAndPort", "10.0.0.1:4000", "10.0.0.1", "4000"},
                             {"HostAlone", "master.local", "master.local", "25537"},
                             {"SixDigitPortCut", "m:123456", "m", "12345"},
                             {"LongAddressCut", std::string(140, 'a') + ":1", std::string(128, 'a'), "1"},
                         }),
                         vxtest::ParamName());

struct PlayerNameCase {
    std::string name;
    std::string player;
    bool refused;
};

class PlayerNames : public testing::TestWithParam<PlayerNameCase> {};

TEST_P(PlayerNames, AreChecked) {
    // The check answers with the refusal's text, so empty text means the name is accepted.
    EXPECT_EQ(!vx::PlayerNameRefusal(GetParam().player).empty(), GetParam().refused);
}

// Blanks are allowed; the bar, the message separator "~!:", and the control characters tab and
// 0x7F are not.
INSTANTIATE_TEST_SUITE_P(Names, PlayerNames,
                         testing::ValuesIn(std::vector<PlayerNameCase>{
                             {"Plain", "Ayla", false},
                             {"WithBlanks", "Ayla the Bold", false},
                             {"Bar", "Ay|la", true},
                             {"Separator", "Ay~!:la", true},
                             {"Tab", "Ay\tla", true},
                             {"Delete", std::string("Ay\x7F"), true},
                         }),
                         vxtest::ParamName());

TEST_F(IdentityFile, ThePasswordIsKeptScrambled) {
    vx::SetTypedPassword("pw");
    const std::u16string kept = vx::AddressBookData().password;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(kept, u"pw");
    // Scrambling is its own inverse: the kept text gives the typed one back.
    std::u16string again = kept;
    // Works in place on the copy and needs the same seed that SetTypedPassword used; another seed
    // would not give "pw" back.
    vx::SecMangleString(std::span<char16_t>(again.data(), again.size()), vx::FixedSeed());
    EXPECT_EQ(again, u"pw");
    // The log-in's text names every byte in hexadecimal digits.
    EXPECT_EQ(vx::LoginPasswordText(u"\x1234\x00FF"), "3412FF00");
    EXPECT_EQ(vx::NetState().mpPlayerPassword, vx::LoginPasswordText(kept));
}

// The server's description names the selected entry, until a server that knows its own
// connect address has named one.
TEST_F(IdentityFile, TheServersDescriptionNamesTheSelectedEntry) {
    vx::AppendAddress("a:1");
    vx::AppendAddress("b:2");
    vx::AddressBookData().SelectedAddressIndex = 1;
    // Builds the message as a server sends it: a first field, the separator, then the
    // description's bytes as units. Without a connect address the field is left unset, which is
    // the case that does not settle the entry's name.
    const auto answer = [](const std::string& name, const std::string& connectAddress) {
        vx::ServerInfo info;
        vx::AssignFixed(info.ServerName, name, 64);
        if (!connectAddress.empty()) vx::AssignFixed(info.ConnectAddress, connectAddress, 128);
        std::u16string payload = u"0~!:" + vx::BytesToUnits(vx::ServerInfoWireImage(info));
        vx::MessageReader message(payload);
        vx::ProcessServerInfo(message);
    };
    answer("First", "");
    EXPECT_EQ(vx::GetAddressString(1), "[First] b:2 ~LAN");
    EXPECT_FALSE(vx::AddressBookData().ServerEntryNamed);
    answer("Second", "10.0.0.1:26000");
    EXPECT_EQ(vx::GetAddressString(1), "[Second] b:2 ~LAN");
    EXPECT_TRUE(vx::AddressBookData().ServerEntryNamed);
    // With the entry already named, only the current server's description takes the new name; the
    // book's row keeps "Second".
    answer("Third", "10.0.0.1:26000");
    EXPECT_EQ(vx::GetAddressString(1), "[Second] b:2 ~LAN");
    EXPECT_EQ(vx::TrimTrailingBlanks(vx::NetState().CurrentServerInfo.ServerName), "Third");
    EXPECT_EQ(vx::GetAddressString(0), "[NONAME] a:1 ~LAN");
}

} // namespace
