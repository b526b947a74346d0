/*
 * Holds the registered users, their characters and the bans in memory, and moves them to and from
 * two record files. Start-up decodes each file into a plain list and then fills the keyed
 * collections; a save copies the collections back into lists, encodes them and replaces the file.
 * The functions that add, remove and look up work on the collections alone, so a change reaches
 * the disk only when the matching write function runs. Users and bans are keyed by QVUID,
 * characters by QVUID and name together.
 */
#include "server/records/user_registry.hpp"

#include "server/records/record_files.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::server {
namespace {

// The least bytes a record takes: its texts' lengths.
constexpr std::size_t kUserRecordBytes = 6 * kLongSize;
constexpr std::size_t kCharacterRecordBytes = 2 * kLongSize;
constexpr std::size_t kBanRecordBytes = 4 * kLongSize;

// One field list serves both RecordReader and RecordWriter, so reading and writing cannot drift
// apart. The order of the calls is the file's layout: moving a line makes existing files decode
// into the wrong fields.
template <class Io, class User> void TransferUser(Io& io, User& user) {
    io.LongCountedText(user.Address);
    io.LongCountedText(user.CharName);
    io.LongCountedText(user.Password);
    io.LongCountedText(user.QVUID);
    io.LongCountedText(user.Name);
    io.LongCountedText(user.Time);
}

template <class Io, class Character> void TransferCharacter(Io& io, Character& character) {
    io.LongCountedText(character.QVUID);
    io.LongCountedText(character.Name);
}

template <class Io, class Ban> void TransferBan(Io& io, Ban& ban) {
    io.LongCountedText(ban.Address);
    io.LongCountedText(ban.QVUID);
    io.LongCountedText(ban.Reason);
    io.LongCountedText(ban.UserName);
}

// Keys already taken, letter case not counted: a second record under one is damage.
class KeySet {
  public:
    bool Insert(const std::string& key) {
        if (seen_.Contains(key)) return false;
        seen_.Add(0, key);
        return true;
    }

  private:
    // Just the keys matter; the stored value is a filler.
    vb::Collection<char> seen_;
};

std::string NowText() {
    return vb::DateText(vb::Now());
}

std::string CharacterKey(const std::string& qvuid, const std::string& name) {
    return qvuid + name;
}

} // namespace

UserRecordsState& UserRecords() {
    static UserRecordsState state;
    return state;
}

void ResetUserRecords() {
    UserRecords() = UserRecordsState{};
}

void DecodeUsersFile(RecordReader& reader, UsersFile& into) {
    into.version = ReadRecordVersion(reader);
    reader.SetRecord("counts");
    const std::int32_t users = ReadRecordCount(reader, kUserRecordBytes, "user count");
    const std::int32_t characters = ReadRecordCount(reader, kCharacterRecordBytes, "character count");
    // Each count was checked alone against the bytes left, so together they can still ask for too
    // much. With 48 bytes left, 2 users at 24 bytes and 6 characters at 8 bytes both pass on their
    // own, but need 96 bytes together and are refused here.
    if (static_cast<std::size_t>(users) * kUserRecordBytes +
            static_cast<std::size_t>(characters) * kCharacterRecordBytes >
        reader.remaining())
        reader.Fail("the counts need more bytes than the file holds");
    KeySet userKeys;
    for (std::int32_t i = 0; i < users; ++i) {
        reader.SetRecord("user " + std::to_string(i + 1));
        RegisteredUser user;
        TransferUser(reader, user);
        // Cut before trimming, so that spaces which come to stand at the end through the cut go
        // too.
        if (user.Name.size() > kUserNameWidth) user.Name.resize(kUserNameWidth);
        user.Name = vb::Trim(user.Name);
        if (!userKeys.Insert(user.QVUID)) reader.Fail("a second user of one installation id");
        // Stored record by record: when a later record is damaged, the users before it are already
        // in `into`, and modReadUserFile still loads them.
        into.users.push_back(std::move(user));
    }
    KeySet characterKeys;
    for (std::int32_t i = 0; i < characters; ++i) {
        reader.SetRecord("character " + std::to_string(i + 1));
        RegisteredCharacter character;
        TransferCharacter(reader, character);
        if (!characterKeys.Insert(CharacterKey(character.QVUID, character.Name)))
            reader.Fail("a second character of one name and installation id");
        into.characters.push_back(std::move(character));
    }
}

void DecodeBansFile(RecordReader& reader, BansFile& into) {
    into.version = ReadRecordVersion(reader);
    reader.SetRecord("count");
    const std::int32_t bans = ReadRecordCount(reader, kBanRecordBytes, "ban count");
    KeySet keys;
    for (std::int32_t i = 0; i < bans; ++i) {
        reader.SetRecord("ban " + std::to_string(i + 1));
        BannedUser ban;
        TransferBan(reader, ban);
        if (!keys.Insert(ban.QVUID)) reader.Fail("a second ban of one installation id");
        into.bans.push_back(std::move(ban));
    }
}

std::vector<std::uint8_t> EncodeUsersFile(const UsersFile& file) {
    RecordWriter writer;
    WriteRecordVersion(writer, file.version);
    // Both counts come before the first record, because DecodeUsersFile checks them together
    // before it reads any user.
    writer.Long(static_cast<std::int32_t>(file.users.size()));
    writer.Long(static_cast<std::int32_t>(file.characters.size()));
    for (const RegisteredUser& user : file.users)
        TransferUser(writer, user);
    for (const RegisteredCharacter& character : file.characters)
        TransferCharacter(writer, character);
    return writer.Take();
}

std::vector<std::uint8_t> EncodeBansFile(const BansFile& file) {
    RecordWriter writer;
    WriteRecordVersion(writer, file.version);
    writer.Long(static_cast<std::int32_t>(file.bans.size()));
    for (const BannedUser& ban : file.bans)
        TransferBan(writer, ban);
    return writer.Take();
}

std::string StoredRegistrationPassword(const std::string& password) {
    // An empty password stays empty, which RegistrationPasswordMatches takes as no password set. A
    // value that is already a hash passes through unchanged, so loading a saved file does not hash
    // it a second time.
    if (password.empty() || Service<PasswordHasher>().IsPasswordHash(password)) return password;
    return HashServerPassword(password);
}

bool RegistrationPasswordMatches(const std::string& password, const std::string& stored) {
    // With nothing stored, only an empty password matches; without this line the empty text would
    // go on to the checks below.
    if (stored.empty()) return password.empty();
    if (Service<PasswordHasher>().IsPasswordHash(stored)) return CheckServerPassword(password, stored);
    return password == stored;
}

bool modReadBannedUserFile() {
    auto& bans = UserRecords().BannedUsers;
    // Emptied before the read, so a missing file leaves no bans from an earlier load.
    bans = {};
    BansFile file;
    const RecordFileRead read =
        ReadServerRecordFile(kBannedUsersFileName, "modMonitoring:modReadBannedUserFile",
                             [&](RecordReader& reader) { DecodeBansFile(reader, file); });
    for (BannedUser& ban : file.bans) {
        // The key is copied first, since the ban is moved away in the same call that needs it.
        const std::string key = ban.QVUID;
        bans.Add(std::move(ban), key);
    }
    // False for a missing file as well as a damaged one, though bans decoded before the damage
    // have been kept above.
    return read == RecordFileRead::Read;
}

bool modReadUserFile() {
    auto& records = UserRecords();
    records.RegisteredUsers = {};
    records.RegisteredCharacters = {};
    UsersFile file;
    const RecordFileRead read =
        ReadServerRecordFile(kUsersFileName, "modMonitoring:modReadUserFile",
                             [&](RecordReader& reader) { DecodeUsersFile(reader, file); });
    // The read has reported its own errors by now; this second guard covers hashing and adding,
    // whose exceptions are shown and answered with false.
    return AnswerOrShowError("modMonitoring:modReadUserFile", false, [&] {
        for (RegisteredUser& user : file.users) {
            // An older file keeps the password as typed: from here on only its hash is kept.
            user.Password = StoredRegistrationPassword(user.Password);
            const std::string key = user.QVUID;
            records.RegisteredUsers.Add(std::move(user), key);
        }
        for (RegisteredCharacter& character : file.characters) {
            const std::string key = CharacterKey(character.QVUID, character.Name);
            records.RegisteredCharacters.Add(std::move(character), key);
        }
        return read == RecordFileRead::Read;
    });
}

bool monWriteUserFile() {
    UsersFile file;
    for (const RegisteredUser& user : UserRecords().RegisteredUsers)
        file.users.push_back(user);
    for (const RegisteredCharacter& character : UserRecords().RegisteredCharacters)
        file.characters.push_back(character);
    return WriteServerRecordFile(kUsersFileName, "modMonitoring:monWriteUserFile", EncodeUsersFile(file));
}

bool monWriteBannedUserFile() {
    BansFile file;
    for (const BannedUser& ban : UserRecords().BannedUsers)
        file.bans.push_back(ban);
    return WriteServerRecordFile(kBannedUsersFileName, "modMonitoring:monWriteBannedUserFile",
                                 EncodeBansFile(file));
}

bool monAddUser(const LoginUser& user, const std::string& password) {
    return AnswerOrShowError("modMonitoring:monAddUser", false, [&] {
        auto& users = UserRecords().RegisteredUsers;
        if (users.Contains(user.QVUID)) {
            RegisteredUser& known = users.Item(user.QVUID);
            // A known user gets a new name and time only. Address, CharName and the stored
            // password stay as first registered, and the `password` argument is not looked at.
            known.Name = user.Name;
            known.Time = NowText();
            return true;
        }
        RegisteredUser fresh;
        fresh.Address = user.Address;
        fresh.CharName = user.CharName;
        fresh.Password = StoredRegistrationPassword(password);
        fresh.QVUID = user.QVUID;
        fresh.Name = user.Name;
        fresh.Time = NowText();
        // The key comes from `user`, not from `fresh`, whose texts are being moved in the same
        // call.
        users.Add(std::move(fresh), user.QVUID);
        return true;
    });
}

bool monAddCharacter(const std::string& qvuid, const std::string& charName) {
    return AnswerOrReportWith(
        false,
        [](const vb::RuntimeError& err) {
            ReportServerError(ServerErrorText(err, "modMonitoring:monAddCharacter"));
        },
        [&] {
            // A blank name is no error: nothing is added, and the caller still gets true.
            if (vb::Trim(charName).empty()) return true;
            auto& characters = UserRecords().RegisteredCharacters;
            const std::string key = CharacterKey(qvuid, charName);
            if (!characters.Contains(key)) characters.Add(RegisteredCharacter{qvuid, charName}, key);
            return true;
        });
}

int CheckCharUserName(const std::string& charName, const std::string& userName) {
    auto& records = UserRecords();
    int counted = 0;
    for (const RegisteredCharacter& character : records.RegisteredCharacters) {
        if (vb::UCase(character.Name) != vb::UCase(charName)) continue;
        // A character whose user is not registered does not count; the check also makes sure that
        // the Item call below finds its key.
        if (!records.RegisteredUsers.Contains(character.QVUID)) continue;
        if (userName.empty()) {
            ++counted;
            continue;
        }
        if (vb::UCase(records.RegisteredUsers.Item(character.QVUID).Name) == vb::UCase(userName)) return 1;
    }
    // With a user name given, nothing was counted, so reaching this line means no match and gives
    // 2. Without one, the answer tells how many registered owners have a character of that name: 2
    // for none, 1 for exactly one, 3 for several. Two users who both have a "Bob" give 3, but
    // naming either of them gives 1 above.
    return counted == 0 ? 2 : counted == 1 ? 1 : 3;
}

BanResult AddBan(const BannedUser& ban) {
    // A blank id is refused here and is never banned for IsBanned, so a connection without an id
    // cannot match a ban.
    if (vb::Trim(ban.QVUID).empty()) return BanResult::EmptyId;
    auto& bans = UserRecords().BannedUsers;
    if (bans.Contains(ban.QVUID)) return BanResult::AlreadyBanned;
    bans.Add(ban, ban.QVUID);
    return BanResult::Added;
}

bool monRemoveUserBan(const std::string& qvuid) {
    auto& bans = UserRecords().BannedUsers;
    // False tells the caller that there was no such ban, so nothing has changed that needs saving.
    if (!bans.Contains(qvuid)) return false;
    bans.Remove(qvuid);
    return true;
}

bool IsBanned(const std::string& qvuid) {
    return !vb::Trim(qvuid).empty() && UserRecords().BannedUsers.Contains(qvuid);
}

WriteResult FileUserRecords::monWriteUserFile() {
    // The server:: is needed: inside the class the bare name finds this member, which would then
    // call itself without end.
    return server::monWriteUserFile() ? WriteResult::Written : WriteResult::Failed;
}

WriteResult FileUserRecords::monWriteBannedUserFile() {
    return server::monWriteBannedUserFile() ? WriteResult::Written : WriteResult::Failed;
}

void FileUserRecords::ReadUserFiles() {
    // The bans first, as start-up always read them.
    server::modReadBannedUserFile();
    // Both results are dropped: errors have been shown by then, and a missing file just leaves its
    // collections empty.
    server::modReadUserFile();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server user records", server::ResetUserRecords)
} // namespace vx
