// The billboard the server keeps for its players: the posted bounties, the messages players
// wrote to the administrator and the personal messages waiting for their addressees, with their
// files "VEXMORBounties.QRN" and "VEXMORMessages.QRN" in the server's data folder (not the
// monitored chat file of the same name in the game system's folder).
//
// What a post may hold is capped (kBillboardTextCap for a comment or a message, kBillboardFieldCap
// for a contact text, an addressee's names or id), above what the client's boxes let a player
// type; a longer post is refused as a failed record is. Posts per installation and day and the
// ages at which entries go come from the billboard settings; an age of 0 means none, and posts
// per day left at 0 mean kPostsPerDayUnset, so that no installation fills the billboard without
// bound. An entry whose time cannot be read is never aged out.
//
// Every post and removal goes to its file's journal as it is made, so what a player was told is
// kept survives a kill before the next save; start-up's reads replay the journal over the file.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/data/record_codec.hpp"
#include "client/records/record_classes.hpp"
#include "platform/vbrt/collection.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kBountiesFileName = "VEXMORBounties.QRN";
inline constexpr const char* kBillboardMessagesFileName = "VEXMORMessages.QRN";
inline constexpr std::size_t kBillboardTextCap = 2048;
inline constexpr std::size_t kBillboardFieldCap = 256;
// Bounties, and messages, one installation may post in a day while the settings name no number.
inline constexpr std::int32_t kPostsPerDayUnset = 50;
// The installation id is the client's word: one host that sends a new one for each log-in
// would post without end. A host posts at most this many installations' days' worth (a few
// players share one address behind a home router).
inline constexpr std::int32_t kInstallationsPerHost = 4;
// Ids are a random fraction times these, drawn again while taken.
inline constexpr double kBountyIdRange = 1566453432.0;
inline constexpr double kMessageIdRange = 1000000000.0;

using vx::clsBaseMessage;
using vx::clsBounty;
using vx::clsPrivateMessage;

// Posts taken from one installation on one day.
struct DailyPosts {
    std::int32_t day = 0;
    std::int32_t count = 0;
};

struct BillboardState {
    vb::Collection<clsBounty> Bounties;                 // key: BountyID
    vb::Collection<clsBaseMessage> ServerMessages;      // key: MessageID
    vb::Collection<clsPrivateMessage> PersonalMessages; // key: its message's MessageID
    // By installation id, letter case not counted; kept for the run only.
    std::map<std::string, DailyPosts> bountyPosts;
    std::map<std::string, DailyPosts> messagePosts;
    // The same by remote host.
    std::map<std::string, DailyPosts> bountyHostPosts;
    std::map<std::string, DailyPosts> messageHostPosts;
};
BillboardState& BillboardRecords();
void ResetBillboardRecords();

// The files' contents, for the readers' callers and the tests.
struct BountiesFile {
    std::string version = kDataVersion;
    std::vector<clsBounty> bounties;
};
struct BillboardMessagesFile {
    std::string version = kDataVersion;
    std::vector<clsBaseMessage> serverMessages;
    std::vector<clsPrivateMessage> personalMessages;
};
// Decoders fill `into` record by record, so what came before a damage stays; they raise
// DataError on a length beyond the bytes left, a count that cannot be, or an id twice in one
// collection.
void DecodeBountiesFile(RecordReader& reader, BountiesFile& into);
void DecodeBillboardMessagesFile(RecordReader& reader, BillboardMessagesFile& into);
std::vector<std::uint8_t> EncodeBountiesFile(const BountiesFile& file);
std::vector<std::uint8_t> EncodeBillboardMessagesFile(const BillboardMessagesFile& file);

// Start-up's reads into the collections (each emptied first): true when the file was read
// whole; a missing file is false without a report, a damaged one is reported and set aside.
bool ReadBountiesFile();
bool ReadMessagesFile();
// The save's writes, as the records slot answers them: the entries past their age go first.
WriteResult WriteBountiesFile();
WriteResult WriteMessagesFile();
// Removes the entries older than the settings' ages, counted in whole days on the clock.
void RemoveAgedBillboardEntries();

// Who posts: the connection's user.
struct Poster {
    std::string Name;
    std::string CharName;
    std::string QVUID;
    // The remote host of the poster's connection, as the server saw it (never as a client said).
    std::string host;
};

enum class PostResult { Recorded, NoPoster, TooLong, DailyLimit, BadGoods, NoAddressee };

// A bounty with its kinds, values, comment and contact filled in: checked, given an id, the
// time and the poster, and added. Kinds are 0 (an item that exists) or 1 (gold above 0).
PostResult PostBounty(const Poster& poster, clsBounty bounty);
PostResult PostServerMessage(const Poster& poster, const std::string& text);
// An empty `destId` is looked up by the names (FindAddressee).
PostResult PostPersonalMessage(const Poster& poster, const std::string& destChar, const std::string& destUser,
                               const std::string& destId, const std::string& text);
// The administrator's personal message to a registered user (empty sender id).
void PostAdministratorMessage(const std::string& destUser, const std::string& destId,
                              const std::string& text);

// The installation id of the addressee: with no user name, the owner of the first registered
// character of that name; with one, the owner of a character of that name whose registered
// user has that name. Names compared without regard to case; empty when there is none.
std::string FindAddressee(const std::string& charName, const std::string& userName);

enum class Withdrawal { Removed, Refused, Unknown };
// The poster's installation only (an empty id never matches).
Withdrawal WithdrawBounty(const std::string& requesterId, const std::string& key);
// The addressee's or the sender's installation only (an empty id never matches).
Withdrawal WithdrawPersonalMessage(const std::string& requesterId, const std::string& key);

// The administrator's deletions; an id that is not there is no error.
void RemoveBounty(std::int32_t id);
void RemoveServerMessage(std::int32_t id);

// Whether `id` is the installation `owner` names: both non-empty and equal.
bool SameInstallation(const std::string& id, const std::string& owner);

} // namespace vx::server
