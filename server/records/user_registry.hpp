// The registered users and their characters, and the banned installations, with their files
// "VEXMORUsers.QRN" and "VEXMORBannedUsers.QRN". Each registry is keyed by the installation
// id (QVUID), letter case not counted, in insertion order. A registration's password is kept
// only as a salted hash (the shell's PasswordHasher): an older file's plain texts are hashed
// as they are read and written hashed at the next save.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/data/record_codec.hpp"
#include "platform/vbrt/collection.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kUsersFileName = "VEXMORUsers.QRN";
inline constexpr const char* kBannedUsersFileName = "VEXMORBannedUsers.QRN";
// The user name's field width: longer names are cut.
inline constexpr std::size_t kUserNameWidth = 30;

struct RegisteredUser {
    std::string Address;
    std::string CharName;
    // The password's hash; empty when the user gave none.
    std::string Password;
    std::string QVUID;
    std::string Name;
    std::string Time;
    bool operator==(const RegisteredUser&) const = default;
};

struct RegisteredCharacter {
    std::string QVUID;
    std::string Name;
    bool operator==(const RegisteredCharacter&) const = default;
};

struct BannedUser {
    std::string UserName;
    std::string Reason;
    std::string QVUID;
    std::string Address;
    bool operator==(const BannedUser&) const = default;
};

struct UserRecordsState {
    vb::Collection<RegisteredUser> RegisteredUsers;           // key: QVUID
    vb::Collection<RegisteredCharacter> RegisteredCharacters; // key: QVUID + character name
    vb::Collection<BannedUser> BannedUsers;                   // key: QVUID
};
UserRecordsState& UserRecords();
void ResetUserRecords();

// The files' contents as read, for the readers' callers and the tests.
struct UsersFile {
    std::string version = kDataVersion;
    std::vector<RegisteredUser> users;
    std::vector<RegisteredCharacter> characters;
};
struct BansFile {
    std::string version = kDataVersion;
    std::vector<BannedUser> bans;
};
// Decoders fill `into` record by record, so what came before a damage stays; they raise
// DataError on a length beyond the bytes left, a count that cannot be, or a key twice.
void DecodeUsersFile(RecordReader& reader, UsersFile& into);
void DecodeBansFile(RecordReader& reader, BansFile& into);
std::vector<std::uint8_t> EncodeUsersFile(const UsersFile& file);
std::vector<std::uint8_t> EncodeBansFile(const BansFile& file);

// modReadBannedUserFile and modReadUserFile into the registries (each emptied first); a plain
// password is hashed as it is taken in. True when the file was read whole.
bool modReadBannedUserFile();
bool modReadUserFile();
bool monWriteUserFile();
bool monWriteBannedUserFile();

// The login's view of a registration.
struct LoginUser {
    std::string Name;
    std::string QVUID;
    std::string Address;
    std::string CharName;
};
// monAddUser: a known installation takes the new name and time; a new one is registered with
// the hash of `password` (empty stays empty).
bool monAddUser(const LoginUser& user, const std::string& password);
// monAddCharacter: the character under its owner's id, once (letter case not counted).
bool monAddCharacter(const std::string& qvuid, const std::string& charName);
// 1 one match, 2 none, 3 several.
int CheckCharUserName(const std::string& charName, const std::string& userName);

// Whether `password` opens the registration's stored password (a hash, or an older plain text).
bool RegistrationPasswordMatches(const std::string& password, const std::string& stored);
// The stored form of a registration password: its hash, empty for none, a hash as it is.
std::string StoredRegistrationPassword(const std::string& password);

// The bans. An empty id is never banned.
enum class BanResult { Added, AlreadyBanned, EmptyId };
BanResult AddBan(const BannedUser& ban);
bool monRemoveUserBan(const std::string& qvuid);
// Letter case not counted; an empty id is never banned.
bool IsBanned(const std::string& qvuid);

// The users-and-bans slot of the save pass and start-up.
class FileUserRecords : public ServerUserRecords {
  public:
    WriteResult monWriteUserFile() override;
    WriteResult monWriteBannedUserFile() override;
    void ReadUserFiles() override;
};

} // namespace vx::server
