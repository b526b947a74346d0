// The records the client and the server exchange as message fields or keep as the server's
// answers: bounties, billboard and personal messages, guild log lines, guild masters and the
// cached answers about the story index and the news. Plain values: a new one holds empty
// texts, zeros and false.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// What a bounty wants or offers. Stored as the 32-bit number the message carries, so a
// value outside the two kinds survives and reads as unknown.
enum class BountyGoods : std::int32_t { Item = 0, Gold = 1 };

class clsBounty {
  public:
    std::string SourceMessage; // the poster's comment
    BountyGoods Wanted = BountyGoods::Item;
    std::int32_t WantedValue = 0; // item number or amount of gold
    BountyGoods Offered = BountyGoods::Item;
    std::int32_t OfferedValue = 0;
    std::string EMailAddress;
    std::int32_t BountyID = 0; // the server's number; the billboard's key
    std::string SourceUserName;
    std::string SourceCharName;
    std::string QVUID; // the poster's log-in identifier
    std::string Time;  // set by the server
};

// A billboard or personal message as the server records it.
class clsBaseMessage {
  public:
    std::int32_t MessageID = 0; // key (decimal text) of the message collections
    std::string Message;
    std::string UserName;
    std::string CharacterName;
    std::string QVUID;
    std::string Time;
};

// A personal message waiting for its addressee (kept by the server only).
class clsPrivateMessage {
  public:
    std::string DestCharName;
    clsBaseMessage Message;
    std::string DestUsername;
    std::string DestCharQVUID;
};

// One line of a guild's log.
class clsGuildLogEntry {
  public:
    std::string Time;
    std::string QVUID;
    std::string LogEntry;
    std::string CharName;
    std::string UserName;
    std::int32_t EntryID = 0; // key of the guild log collection
    std::int16_t Guild = 0;
};

// The master of one guild.
class clsGuildMaster {
  public:
    std::string CharName;
    std::string QVUID;
    std::int16_t Guild = 0;
    std::int16_t Level = 0;
    std::int32_t Experience = 0;
    std::string Time;
    std::string UserName;
};

// The server's answer about one story index.
class clsStoryInfo {
  public:
    std::int16_t StoryIndex = 0;
    double Time = 0; // vb::MonotonicSeconds() when the answer arrived
    bool Exists = false;
};

// One news entry as the server sent it.
class clsNewsInfo {
  public:
    std::int16_t NewsIndex = 0;
    std::string NewsString; // the text behind its age
    double Time = 0;        // vb::MonotonicSeconds() when the answer arrived
};

// The billboard's description of a bounty: when, who, what is sought and offered, the
// comment and address when they hold more than blanks. Empty, with a report, when an item
// number is in no item table.
std::string modmpGetBountyInfo(const clsBounty& bounty);
// "Sent on " time, then the sender, then the message as it stands.
std::string modmpGetMessageString(const clsBaseMessage& message);

} // namespace vx
