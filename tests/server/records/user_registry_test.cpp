// The registered users and bans: their files byte for byte both ways, damaged files refused
// and set aside with what came before the damage kept, passwords kept only as hashes (an older
// file's plain texts hashed on reading), owner-only files replaced whole even when the writer
// dies, and the registries' rules (registration, characters, bans).
#include "tests/server/records/records_fixture.hpp"

#include "server/app/server_wiring.hpp"

#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/format.hpp"
#include "tests/support/kill_at_random.hpp"

#include <sys/stat.h>

namespace {

using namespace vx::server;
using vxtest::Bytes;
using vxtest::FileBytesBuilder;

// Checks how registered users, their characters and bans pass between the in-memory registries and
// their two files, and what the registries accept. The encoders and decoders are tested on bytes
// alone; the file tests go through the read and write functions, which work on the registries that
// UserRecords() returns. Those tests first fill the registries or put a file in place, then run
// the function and look at the other side. Ids compare without regard to letter case, while
// passwords keep it.
RegisteredUser User(const std::string& id, const std::string& name, const std::string& password = "#h:x") {
    return RegisteredUser{"10.0.0.1:4000", name + "'s hero", password, id, name, "3/14/2026 3:09:26 PM"};
}

// BannedUser's members run in the reverse of the file's order, which is address, id, reason, name.
BannedUser Ban(const std::string& id, const std::string& name) {
    return BannedUser{name, "flooding", id, "10.0.0.9:4100"};
}

class UserFiles : public vxtest::RecordsTest {};

// Both counts follow the version, ahead of any record, and users come before characters. The
// expected bytes don't come from the encoder, so a field moved in encoder and decoder alike would
// still fail here.
TEST_F(UserFiles, TheUsersFileIsLaidOutAsItsFieldsInOrder) {
    UsersFile file;
    file.users = {User("AB12", "Ann", "#h:qbtt")};
    file.characters = {RegisteredCharacter{"AB12", "Hero"}};
    const Bytes expected =
        FileBytesBuilder()
            .Text("1.00v3")
            .Long(1)
            .Long(1)
            .Texts({"10.0.0.1:4000", "Ann's hero", "#h:qbtt", "AB12", "Ann", "3/14/2026 3:09:26 PM"})
            .Texts({"AB12", "Hero"});
    EXPECT_EQ(EncodeUsersFile(file), expected);
    BansFile bans;
    bans.bans = {Ban("CD34", "Bea")};
    const Bytes expectedBans =
        FileBytesBuilder().Text("1.00v3").Long(1).Texts({"10.0.0.9:4100", "CD34", "flooding", "Bea"});
    EXPECT_EQ(EncodeBansFile(bans), expectedBans);
}

struct RoundTrip {
    const char* name;
    std::string version;
    std::size_t users;
    std::size_t bans;
};

class UserFileRoundTrips : public vxtest::RecordsTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(UserFileRoundTrips, BytesComeBackExactly) {
    UsersFile users;
    users.version = GetParam().version;
    BansFile bans;
    bans.version = GetParam().version;
    for (std::size_t i = 0; i < GetParam().users; ++i) {
        users.users.push_back(User("ID" + std::to_string(i), "User" + std::to_string(i)));
        users.characters.push_back(RegisteredCharacter{"ID" + std::to_string(i), "Char" + std::to_string(i)});
    }
    for (std::size_t i = 0; i < GetParam().bans; ++i)
        bans.bans.push_back(Ban("BAN" + std::to_string(i), i % 2 ? "" : "Someone"));
    const Bytes userBytes = EncodeUsersFile(users);
    const Bytes banBytes = EncodeBansFile(bans);

    UsersFile usersBack;
    vx::RecordReader userReader(userBytes, {"users", "", 0});
    DecodeUsersFile(userReader, usersBack);
    EXPECT_TRUE(userReader.AtEnd());
    EXPECT_EQ(usersBack.version, GetParam().version);
    EXPECT_EQ(usersBack.users, users.users);
    EXPECT_EQ(usersBack.characters, users.characters);
    EXPECT_EQ(EncodeUsersFile(usersBack), userBytes);

    BansFile bansBack;
    vx::RecordReader banReader(banBytes, {"bans", "", 0});
    DecodeBansFile(banReader, bansBack);
    EXPECT_EQ(bansBack.bans, bans.bans);
    // Comparing the bytes of a second encoding also covers what no line compares by itself, such
    // as the version of the bans file.
    EXPECT_EQ(EncodeBansFile(bansBack), banBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, UserFileRoundTrips,
                         testing::Values(RoundTrip{"empty", "1.00v3", 0, 0}, RoundTrip{"one", "1.00v3", 1, 1},
                                         RoundTrip{"many", "1.00v3", 40, 25},
                                         RoundTrip{"another_version", "0.99 beta", 3, 2},
                                         RoundTrip{"no_version", "", 2, 1}),
                         [](const testing::TestParamInfo<RoundTrip>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(UserFiles, TheFilesAreWrittenOwnerOnlyAndReadBackIntoTheRegistries) {
    UserRecords().RegisteredUsers.Add(User("AB12", "Ann"), "AB12");
    // The key is the installation id followed by the character name, so several ids can register
    // the same name.
    UserRecords().RegisteredCharacters.Add(RegisteredCharacter{"AB12", "Hero"}, "AB12Hero");
    UserRecords().BannedUsers.Add(Ban("CD34", "Bea"), "CD34");
    FileUserRecords records;
    EXPECT_EQ(records.monWriteUserFile(), WriteResult::Written);
    EXPECT_EQ(records.monWriteBannedUserFile(), WriteResult::Written);
    for (const char* name : {kUsersFileName, kBannedUsersFileName}) {
        struct stat info {};
        ASSERT_EQ(::stat(FilePath(name).c_str(), &info), 0);
        // The mask drops the file type; 0600 is read and write for the owner and nothing for group
        // or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // Emptying the registries makes the checks below depend on the files, not on what was added
    // above.
    ResetUserRecords();
    records.ReadUserFiles();
    ASSERT_EQ(UserRecords().RegisteredUsers.Count(), 1);
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("ab12"), User("AB12", "Ann"));
    EXPECT_TRUE(UserRecords().RegisteredCharacters.Contains("AB12HERO"));
    EXPECT_TRUE(IsBanned("cd34"));
}

TEST_F(UserFiles, MissingFilesLeaveTheRegistriesEmptyWithoutAReport) {
    // A user already present shows that reading a missing file empties the registry instead of
    // leaving old entries in it. A false result alone does not mean damage.
    UserRecords().RegisteredUsers.Add(User("AB12", "Ann"), "AB12");
    EXPECT_FALSE(modReadUserFile());
    EXPECT_FALSE(modReadBannedUserFile());
    EXPECT_EQ(UserRecords().RegisteredUsers.Count(), 0);
    EXPECT_TRUE(ProcessLines().empty());
}

TEST_F(UserFiles, AnOlderFilesPlainPasswordsAreHashedOnReadingAndWrittenHashed) {
    UsersFile old;
    // The three stored forms in turn: plain text is hashed, an empty password stays empty, and a
    // value that is already a hash is kept, since hashing it again would shut its user out.
    old.users = {User("AB12", "Ann", "secret"), User("CD34", "Bea", ""), User("EF56", "Cid", "#h:ibti")};
    WriteBytes(kUsersFileName, EncodeUsersFile(old));
    EXPECT_TRUE(modReadUserFile());
    EXPECT_EQ(hasher.hashed, std::vector<std::string>{"secret"}) << "only the plain text is hashed";
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("AB12").Password, "#h:tfdsfu");
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("CD34").Password, "") << "no password stays none";
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("EF56").Password, "#h:ibti");
    ASSERT_TRUE(monWriteUserFile());
    const std::string text = vxtest::ReadFile(FilePath(kUsersFileName));
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("#h:tfdsfu"), std::string::npos);
}

TEST_F(UserFiles, ALongNameIsCutToItsField) {
    UsersFile file;
    // Forty letters go in and thirty are left after the read; the overlong name does not count as
    // damage.
    file.users = {User("AB12", std::string(40, 'n'))};
    WriteBytes(kUsersFileName, EncodeUsersFile(file));
    EXPECT_TRUE(modReadUserFile());
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("AB12").Name, std::string(30, 'n'));
}

struct Damage {
    const char* name;
    bool users; // the users file, else the bans file
    Bytes bytes;
    std::string named; // what the report names
    std::int64_t kept; // records read before the damage
};

Bytes UsersBytes(std::int32_t userCount, std::int32_t characterCount, std::vector<Bytes> records) {
    FileBytesBuilder builder;
    builder.Text("1.00v3").Long(userCount).Long(characterCount);
    Bytes bytes = builder;
    for (const Bytes& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// A two-letter id gives 33 bytes: six lengths of four bytes and nine characters.
Bytes UserBytes(const std::string& id) {
    return FileBytesBuilder().Texts({"a:1", "", "", id, "N" + id, "t"});
}

Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// With an 18-byte header and two users of 33 bytes, two is 84 bytes long. Cut in half, it has 24
// bytes after the header, but two users need 48 for their lengths alone, so the counts are refused
// before any user is read. Cut by five, user 2 lacks its last text and user 1 is kept. The ban cut
// at 30 has 16 bytes left, just enough for four lengths, so the count passes and ban 1 fails
// inside its reason.
std::vector<Damage> Damages() {
    const Bytes two = UsersBytes(2, 0, {UserBytes("A1"), UserBytes("B2")});
    // The filler keeps the record above 24 bytes, the least a user can take, so the count passes
    // and the bad text length is what gets reported.
    const std::string filler(30, 'x');
    Bytes lengthBeyond = UsersBytes(1, 0, {FileBytesBuilder().Long(1000).Text(filler)});
    return {
        {"cut_in_half", true, Cut(two, two.size() / 2), "counts", 0},
        {"cut_short", true, Cut(two, two.size() - 5), "user 2", 1},
        {"text_length_beyond_the_bytes_left", true, lengthBeyond, "user 1", 0},
        {"negative_text_length", true, UsersBytes(1, 0, {FileBytesBuilder().Long(-4).Text(filler)}), "user 1",
         0},
        {"negative_count", true, UsersBytes(-1, 0, {}), "counts", 0},
        {"count_beyond_the_bytes", true, UsersBytes(0x7FFFFFFF, 0, {UserBytes("A1")}), "counts", 0},
        {"two_users_of_one_id_in_other_case", true, UsersBytes(2, 0, {UserBytes("ab"), UserBytes("AB")}),
         "user 2", 1},
        {"two_characters_alike", true,
         UsersBytes(0, 2, {FileBytesBuilder().Texts({"A", "Hero"}), FileBytesBuilder().Texts({"a", "HERO"})}),
         "character 2", 1},
        {"bytes_after_the_last_record", true,
         [] {
             // The user is whole and is kept, but one byte too many still makes the file damaged;
             // the report names the last record read.
             Bytes bytes = UsersBytes(1, 0, {UserBytes("A1")});
             bytes.push_back(7);
             return bytes;
         }(),
         "user 1", 1},
        {"version_length_beyond", false, FileBytesBuilder().Long(99).Long(0), "version", 0},
        {"ban_cut", false,
         Cut(FileBytesBuilder().Text("1.00v3").Long(1).Texts({"a", "ID", "why", "who"}), 30), "ban 1", 0},
        {"two_bans_of_one_id", false,
         FileBytesBuilder().Text("1.00v3").Long(2).Texts({"a", "ID", "", ""}).Texts({"b", "id", "", ""}),
         "ban 2", 1},
    };
}

class DamagedUserFiles : public vxtest::RecordsTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedUserFiles, AreReportedWithWhereAndSetAsideKeepingWhatCameBefore) {
    const Damage& damage = GetParam();
    const std::string name = damage.users ? kUsersFileName : kBannedUsersFileName;
    WriteBytes(name, damage.bytes);
    EXPECT_FALSE(damage.users ? modReadUserFile() : modReadBannedUserFile());
    // Users and characters are counted together, since a users file can be damaged in either part.
    // Two characters alike leave no user and one character, which gives 1.
    const std::int64_t kept =
        damage.users ? UserRecords().RegisteredUsers.Count() + UserRecords().RegisteredCharacters.Count()
                     : UserRecords().BannedUsers.Count();
    EXPECT_EQ(kept, damage.kept);
    EXPECT_FALSE(std::filesystem::exists(FilePath(name))) << "the damaged file is set aside";
    // The copy must hold the damaged bytes unchanged, so that the records that could not be read
    // are not lost when the next save creates a new file under the old name.
    EXPECT_EQ(FileBytes(name + ".corrupt"), damage.bytes);
    const std::string log = ErrorLogText();
    EXPECT_NE(log.find(name), std::string::npos) << log;
    EXPECT_NE(log.find(damage.named), std::string::npos) << log;
    EXPECT_NE(log.find("offset"), std::string::npos) << log;
    // The next save writes what was kept, beside the damaged copy.
    ASSERT_TRUE(damage.users ? monWriteUserFile() : monWriteBannedUserFile());
    EXPECT_EQ(FileBytes(name + ".corrupt"), damage.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedUserFiles, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST_F(UserFiles, AWriterKilledAtRandomLeavesTheOldFileOrTheNew) {
    UsersFile oldFile;
    oldFile.users = {User("OLD", "Old")};
    const Bytes oldBytes = EncodeUsersFile(oldFile);
    WriteBytes(kUsersFileName, oldBytes);
    // Three hundred users make the new file long and unlike the old one, so a file written only in
    // part would match neither.
    for (int i = 0; i < 300; ++i) {
        const std::string id = "NEW" + std::to_string(i);
        UserRecords().RegisteredUsers.Add(User(id, "New" + std::to_string(i)), id);
    }
    UsersFile newFile;
    for (const RegisteredUser& user : UserRecords().RegisteredUsers)
        newFile.users.push_back(user);
    const Bytes newBytes = EncodeUsersFile(newFile);
    vxtest::KillWhileWriting(
        12, 77, [] { monWriteUserFile(); },
        [&](int kill) {
            const Bytes now = FileBytes(kUsersFileName);
            EXPECT_TRUE(now == oldBytes || now == newBytes)
                << "kill " << kill << ": " << now.size() << " bytes";
        });
}

class Registry : public vxtest::RecordsTest {};

TEST_F(Registry, ANewInstallationIsRegisteredWithItsPasswordsHashAndAKnownOneTakesTheNewName) {
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(15, 9, 26));
    ASSERT_TRUE(monAddUser(LoginUser{"Ann", "AB12", "10.0.0.1:4000", ""}, "secret"));
    const RegisteredUser& ann = UserRecords().RegisteredUsers.Item("AB12");
    EXPECT_EQ(ann.Password, "#h:tfdsfu");
    EXPECT_EQ(ann.Time, vb::DateText(vb::Now()));
    EXPECT_TRUE(RegistrationPasswordMatches("secret", ann.Password));
    EXPECT_FALSE(RegistrationPasswordMatches("Secret", ann.Password));

    vb::AdvanceClock(60);
    // The id differs from the stored one only in case, so this is the same installation: name and
    // time are renewed, while the first address and password hash stay. The different password is
    // neither stored nor a reason to fail.
    ASSERT_TRUE(monAddUser(LoginUser{"Annie", "ab12", "10.0.0.2:5000", "x"}, "other"));
    ASSERT_EQ(UserRecords().RegisteredUsers.Count(), 1);
    const RegisteredUser& again = UserRecords().RegisteredUsers.Item("AB12");
    EXPECT_EQ(again.Name, "Annie");
    EXPECT_EQ(again.Password, "#h:tfdsfu") << "the stored password stays";
    EXPECT_EQ(again.Address, "10.0.0.1:4000");
    EXPECT_EQ(again.Time, vb::DateText(vb::Now()));
}

TEST_F(Registry, PlainStoredPasswordsStillMatchUntilTheyAreHashed) {
    // A stored value that is no hash is compared as plain text, letter case included. An empty
    // stored password matches only an empty one, so it does not let every password in.
    EXPECT_TRUE(RegistrationPasswordMatches("old", "old"));
    EXPECT_FALSE(RegistrationPasswordMatches("OLD", "old"));
    EXPECT_TRUE(RegistrationPasswordMatches("", ""));
    EXPECT_FALSE(RegistrationPasswordMatches("x", ""));
    // Empty and already hashed values pass through unchanged, so preparing a password twice does
    // no harm.
    EXPECT_EQ(StoredRegistrationPassword(""), "");
    EXPECT_EQ(StoredRegistrationPassword("#h:abc"), "#h:abc");
}

TEST_F(Registry, CharactersAreRegisteredOncePerInstallationAndFoundByName) {
    for (const auto& [id, name] :
         std::vector<std::pair<std::string, std::string>>{{"A", "Ann"}, {"B", "Bea"}, {"C", "Cid"}})
        monAddUser(LoginUser{name, id, "", ""}, "");
    // Six calls leave four records: HERO repeats Hero for the same id, and the blank name is
    // passed over, though both calls return true. Gone is recorded although no user has that id.
    EXPECT_TRUE(monAddCharacter("A", "Hero"));
    EXPECT_TRUE(monAddCharacter("A", "HERO"));
    EXPECT_TRUE(monAddCharacter("A", "   "));
    EXPECT_TRUE(monAddCharacter("B", "Hero"));
    EXPECT_TRUE(monAddCharacter("C", "Mage"));
    EXPECT_TRUE(monAddCharacter("Gone", "Mage"));
    EXPECT_EQ(UserRecords().RegisteredCharacters.Count(), 4);

    struct Case {
        std::string character, user;
        int expected;
    };
    // The result is 1 when one registered user fits, 2 for none and 3 for several. Ann and Bea
    // both have Hero, so the name alone gives 3 and adding bea gives 1. Mage is held by C and
    // Gone, but Gone has no registered user, so it gives 1.
    for (const Case& c : std::vector<Case>{
             {"hero", "", 3}, {"hero", "bea", 1}, {"hero", "Cid", 2}, {"Mage", "", 1}, {"Nobody", "", 2}})
        EXPECT_EQ(CheckCharUserName(c.character, c.user), c.expected) << c.character << "/" << c.user;
}

TEST_F(Registry, BansAreAddedOnceLiftedOnceAndNeverForAnEmptyId) {
    EXPECT_EQ(AddBan(Ban("AB12", "Ann")), BanResult::Added);
    // A second ban of the same id leaves the first record as it was, which is why the name below
    // is still Ann.
    EXPECT_EQ(AddBan(Ban("ab12", "Annie")), BanResult::AlreadyBanned);
    EXPECT_EQ(AddBan(Ban("", "Nobody")), BanResult::EmptyId);
    EXPECT_EQ(AddBan(Ban("  ", "Nobody")), BanResult::EmptyId);
    EXPECT_EQ(UserRecords().BannedUsers.Count(), 1);
    EXPECT_EQ(UserRecords().BannedUsers.Item("AB12").UserName, "Ann");
    for (const char* id : {"AB12", "ab12", "Ab12"})
        EXPECT_TRUE(IsBanned(id)) << id;
    EXPECT_FALSE(IsBanned(""));
    EXPECT_FALSE(IsBanned("AB1"));
    EXPECT_TRUE(monRemoveUserBan("aB12"));
    EXPECT_FALSE(monRemoveUserBan("AB12"));
    EXPECT_FALSE(IsBanned("AB12"));
}

TEST_F(Registry, ThePlatformsHashesAreSaltedAndKeepLetterCase) {
    PlatformPasswordHasher platform;
    // The platform's hasher stands in for the fixture's predictable one here, so this test can't
    // compare with a fixed hash text.
    vx::ScopedService<PasswordHasher> platformSlot{platform};
    const std::string first = StoredRegistrationPassword("sesame");
    const std::string second = StoredRegistrationPassword("sesame");
    // As two hashes of one password differ, a stored value can't be checked by hashing again and
    // comparing; RegistrationPasswordMatches has to do it.
    EXPECT_NE(first, second) << "each hash has its own salt";
    for (const std::string& stored : {first, second}) {
        EXPECT_TRUE(platform.IsPasswordHash(stored));
        EXPECT_EQ(stored.find("sesame"), std::string::npos);
        EXPECT_TRUE(RegistrationPasswordMatches("sesame", stored));
        EXPECT_FALSE(RegistrationPasswordMatches("Sesame", stored));
        EXPECT_FALSE(RegistrationPasswordMatches("", stored));
    }
    // The same must hold on the way through a file: a plain password becomes a salted hash that
    // still accepts it.
    UsersFile old;
    old.users = {User("AB12", "Ann", "sesame")};
    WriteBytes(kUsersFileName, EncodeUsersFile(old));
    ASSERT_TRUE(modReadUserFile());
    const std::string converted = UserRecords().RegisteredUsers.Item("AB12").Password;
    EXPECT_TRUE(platform.IsPasswordHash(converted));
    EXPECT_TRUE(RegistrationPasswordMatches("sesame", converted));
}

} // namespace
