/*
 * Keeps the server's billboard: bounties, server messages and personal messages, each in its own
 * keyed collection in BillboardRecords(). A player's post passes checks on poster, text length,
 * goods or addressee and daily count, then gets a drawn id, goes into a journal and only then into
 * memory. Loading reads the whole file and replays its journal on top; a whole write drops aged
 * entries, replaces the file and begins the journal afresh. One Transfer function per record type
 * serves files and journals in both directions, so the reading and writing orders cannot drift
 * apart.
 */
#include "server/records/billboard_records.hpp"

#include "server/records/record_files.hpp"
#include "server/records/record_journal.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>
#include <set>

namespace vx::server {
namespace {

constexpr const char* kBountiesPlace = "modServerBillboard:ReadBountiesFile";
constexpr const char* kMessagesPlace = "modServerBillboard:ReadMessagesFile";
// The least a record takes: its texts empty and its numbers.
constexpr std::size_t kBountyRecordBytes = 6 * 4 + 5 * 4;
// Five texts at four bytes for each length, plus one number: 24 bytes. These minimums follow the
// Transfer functions below, so a field added there has to be counted here too.
constexpr std::size_t kServerMessageRecordBytes = 5 * 4 + 4;
constexpr std::size_t kPersonalMessageRecordBytes = 8 * 4 + 4;

std::string Key(std::int32_t id) {
    return std::to_string(id);
}

std::string NowText() {
    return vb::DateText(vb::Now());
}

std::int32_t Today() {
    return static_cast<std::int32_t>(std::floor(vb::Now()));
}

template <class T> std::int32_t DrawId(const vb::Collection<T>& taken, double range) {
    return DrawRecordId(range, [&](const std::string& key) { return taken.Contains(key); });
}

bool Fits(const std::string& text, std::size_t cap) {
    return text.size() <= cap;
}

// The day's count of the installation, begun again on a new day; the counts of earlier days
// go, so the table holds only today's posters.
DailyPosts& PostsToday(std::map<std::string, DailyPosts>& posts, const std::string& id) {
    const std::int32_t today = Today();
    // The sweep runs before the lookup: an entry from another day is gone by then, so the lookup
    // below makes a new one and the count starts over.
    std::erase_if(posts, [today](const auto& entry) { return entry.second.day != today; });
    // Upper case, so one id written in two ways shares a count.
    DailyPosts& count = posts[vb::UCase(id)];
    count.day = today;
    return count;
}

// True when the installation may post once more today.
bool WithinDailyLimit(std::map<std::string, DailyPosts>& posts, const std::string& id, std::int16_t perDay) {
    // Zero or less in the settings counts as no number set and takes kPostsPerDayUnset instead.
    const std::int32_t most = perDay > 0 ? perDay : kPostsPerDayUnset;
    return PostsToday(posts, id).count < most;
}

void CountPost(std::map<std::string, DailyPosts>& posts, const std::string& id) {
    ++PostsToday(posts, id).count;
}

// The installation's ceiling, and its host's (an unknown host, "", is one host of its own).
bool WithinDailyLimits(std::map<std::string, DailyPosts>& posts, std::map<std::string, DailyPosts>& hostPosts,
                       const Poster& poster, std::int16_t perDay) {
    // The host's ceiling is the same daily number times kInstallationsPerHost: at 5 a day, 5 for
    // the installation and 5 * kInstallationsPerHost for the host. Both must have room.
    const std::int32_t most = perDay > 0 ? perDay : kPostsPerDayUnset;
    return WithinDailyLimit(posts, poster.QVUID, perDay) &&
           PostsToday(hostPosts, poster.host).count < most * kInstallationsPerHost;
}

// Called after a post is recorded, so a refused one uses up nothing. It must be given the same
// pair of maps that WithinDailyLimits tested.
void CountPosts(std::map<std::string, DailyPosts>& posts, std::map<std::string, DailyPosts>& hostPosts,
                const Poster& poster) {
    CountPost(posts, poster.QVUID);
    CountPost(hostPosts, poster.host);
}

bool GoodsExist(BountyGoods kind, std::int32_t value) {
    switch (kind) {
    case BountyGoods::Item:
        // The value must survive the narrowing to 16 bits: 65537 would turn into 1 and could pass
        // as that item.
        return value == static_cast<std::int16_t>(value) &&
               FindItemIndex(static_cast<std::int16_t>(value)) >= 0;
    case BountyGoods::Gold:
        return value > 0;
    }
    // A kind outside the enumeration, which a cast from a number can produce, counts as no goods.
    return false;
}

// Older than `days` whole days; an unreadable time never is.
bool PastAge(const std::string& time, std::int16_t days) {
    if (days <= 0) return false;
    const auto posted = vb::DateFromText(time);
    if (!posted) return false;
    // Counts calendar days without the time of day: with a limit of 7, an entry from day 100 stays
    // through day 107 and goes on day 108.
    return Today() - static_cast<std::int32_t>(std::floor(*posted)) > days;
}

template <class T, class TimeOf> void RemoveAged(vb::Collection<T>& items, std::int16_t days, TimeOf timeOf) {
    if (days <= 0) return;
    // Goes from the last position to the first, as a removal moves the later entries down and a
    // forward walk would skip one.
    for (std::int64_t position = items.Count(); position >= 1; --position)
        if (PastAge(timeOf(items.Item(position)), days)) items.Remove(position);
}

// Each record's field list, read and written alike.
template <class Io> void TransferBounty(Io& io, clsBounty& bounty) {
    io.LongCountedText(bounty.EMailAddress);
    io.LongCountedText(bounty.SourceCharName);
    io.LongCountedText(bounty.SourceMessage);
    io.LongCountedText(bounty.SourceUserName);
    io.LongCountedText(bounty.Time);
    io.LongCountedText(bounty.QVUID);
    io.Long(bounty.BountyID);
    // The enumerations travel as 32-bit numbers through these locals. When reading, the casts at
    // the end take over the numbers just read; when writing, they put back the same values.
    auto offered = static_cast<std::int32_t>(bounty.Offered);
    auto wanted = static_cast<std::int32_t>(bounty.Wanted);
    io.Long(offered);
    io.Long(bounty.OfferedValue);
    io.Long(wanted);
    io.Long(bounty.WantedValue);
    bounty.Offered = static_cast<BountyGoods>(offered);
    bounty.Wanted = static_cast<BountyGoods>(wanted);
}

template <class Io> void TransferServerMessage(Io& io, clsBaseMessage& message) {
    io.LongCountedText(message.QVUID);
    io.LongCountedText(message.CharacterName);
    io.LongCountedText(message.UserName);
    io.LongCountedText(message.Message);
    io.LongCountedText(message.Time);
    io.Long(message.MessageID);
}

// The message's fields stand in another order here than in TransferServerMessage, with
// CharacterName before QVUID, so calling that function instead would misread stored records.
template <class Io> void TransferPersonalMessage(Io& io, clsPrivateMessage& personal) {
    io.LongCountedText(personal.DestCharQVUID);
    io.LongCountedText(personal.DestCharName);
    io.LongCountedText(personal.DestUsername);
    io.LongCountedText(personal.Message.CharacterName);
    io.LongCountedText(personal.Message.QVUID);
    io.LongCountedText(personal.Message.Message);
    io.LongCountedText(personal.Message.Time);
    io.LongCountedText(personal.Message.UserName);
    io.Long(personal.Message.MessageID);
}

// Ids already read in one collection: a second record under one is damage.
class IdSet {
  public:
    void Insert(RecordReader& reader, std::int32_t id) {
        // The same id twice would give two records one collection key, so the reader fails on it
        // and names the id.
        if (!seen_.insert(id).second) reader.Fail("id " + Key(id) + " twice");
    }

  private:
    std::set<std::int32_t> seen_;
};

// What the billboard's journals hold: a record added (all its fields) or removed (its id).
enum BillboardJournal : std::uint8_t {
    // The numbers are stored in journal entries, so they have to keep their values: 1 to 6 in this
    // order, with a new kind added at the end.
    kBountyAdded = 1,
    kBountyRemoved,
    kServerMessageAdded,
    kServerMessageRemoved,
    kPersonalMessageAdded,
    kPersonalMessageRemoved,
};

// Takes the record by value because a Transfer function needs a changeable one, even for writing;
// the caller's stays as it is.
template <class T, class Transfer>
void JournalAdded(const char* fileName, std::uint8_t kind, T record, Transfer transfer) {
    RecordWriter writer;
    transfer(writer, record);
    JournalRecord(fileName, RecordFolder::Program, kind, writer.Take());
}

void JournalRemoved(const char* fileName, std::uint8_t kind, std::int32_t id) {
    RecordWriter writer;
    writer.Long(id);
    JournalRecord(fileName, RecordFolder::Program, kind, writer.Take());
}

// A missing record is passed over: a journal that was not begun afresh after a whole write may
// remove what the new file no longer holds.
template <class T> void RemoveRecord(vb::Collection<T>& items, const std::string& key) {
    if (items.Contains(key)) items.Remove(key);
}

// Removes the record of `id`, when there is one, with its journal entry.
template <class T>
void RemoveJournalled(vb::Collection<T>& items, const char* fileName, std::uint8_t kind, std::int32_t id) {
    // No record means no journal entry either. Otherwise the entry is written before the record
    // leaves memory.
    if (!items.Contains(Key(id))) return;
    JournalRemoved(fileName, kind, id);
    items.Remove(Key(id));
}

std::int32_t JournalId(const JournalEntry& entry, const char* fileName) {
    std::int32_t id = 0;
    ReadJournalFields(entry, fileName, [&](RecordReader& reader) { reader.Long(id); });
    return id;
}

// The file replaced whole, then its journal begun afresh: the file holds what it held.
WriteResult WrittenWhole(const char* fileName, const char* place, const std::vector<std::uint8_t>& bytes) {
    // The && keeps the order: if the file cannot be written, the journal is not reset and still
    // has the changes the old file lacks. Failed can also mean that the file is new but the
    // journal could not be begun afresh.
    const bool written = WriteServerRecordFile(fileName, place, bytes, RecordFolder::Program) &&
                         ResetJournal(fileName, RecordFolder::Program, place);
    return written ? WriteResult::Written : WriteResult::Failed;
}

} // namespace

BillboardState& BillboardRecords() {
    static BillboardState state;
    return state;
}

// Empties memory alone, the daily counts included; the files and journals stay.
void ResetBillboardRecords() {
    BillboardRecords() = BillboardState{};
}

// Fills the target record by record, so that if decoding stops at a damaged one, those before it
// are already in place for ReadBountiesFile.
void DecodeBountiesFile(RecordReader& reader, BountiesFile& into) {
    into.version = ReadRecordVersion(reader);
    const std::int32_t count = ReadRecordCount(reader, kBountyRecordBytes, "bounty count");
    IdSet ids;
    for (std::int32_t i = 0; i < count; ++i) {
        reader.SetRecord("bounty " + std::to_string(i + 1));
        clsBounty bounty;
        TransferBounty(reader, bounty);
        ids.Insert(reader, bounty.BountyID);
        into.bounties.push_back(std::move(bounty));
    }
}

std::vector<std::uint8_t> EncodeBountiesFile(const BountiesFile& file) {
    RecordWriter writer;
    WriteRecordVersion(writer, file.version);
    writer.Long(static_cast<std::int32_t>(file.bounties.size()));
    for (clsBounty bounty : file.bounties)
        TransferBounty(writer, bounty);
    return writer.bytes();
}

void DecodeBillboardMessagesFile(RecordReader& reader, BillboardMessagesFile& into) {
    into.version = ReadRecordVersion(reader);
    std::int32_t servers = 0, personals = 0;
    reader.Long(servers);
    reader.Long(personals);
    // The fewest bytes the two counts need: 2 server messages and 1 personal one take 2 * 24 + 36
    // = 84. The sum is made in 64 bits, as large counts would overflow 32, and a negative count
    // enters as 0 and is refused by its own test below.
    const auto least = static_cast<std::int64_t>(std::max(servers, 0)) *
                           static_cast<std::int64_t>(kServerMessageRecordBytes) +
                       static_cast<std::int64_t>(std::max(personals, 0)) *
                           static_cast<std::int64_t>(kPersonalMessageRecordBytes);
    if (servers < 0 || personals < 0 || least > static_cast<std::int64_t>(reader.remaining()))
        reader.Fail("message counts " + std::to_string(servers) + " and " + std::to_string(personals) +
                    " beyond the bytes left");
    // One set per kind: a server message and a personal one may carry the same id, as each id is
    // drawn against its own collection.
    IdSet serverIds;
    for (std::int32_t i = 0; i < servers; ++i) {
        reader.SetRecord("server message " + std::to_string(i + 1));
        clsBaseMessage message;
        TransferServerMessage(reader, message);
        serverIds.Insert(reader, message.MessageID);
        into.serverMessages.push_back(std::move(message));
    }
    IdSet personalIds;
    for (std::int32_t i = 0; i < personals; ++i) {
        reader.SetRecord("personal message " + std::to_string(i + 1));
        clsPrivateMessage personal;
        TransferPersonalMessage(reader, personal);
        personalIds.Insert(reader, personal.Message.MessageID);
        into.personalMessages.push_back(std::move(personal));
    }
}

std::vector<std::uint8_t> EncodeBillboardMessagesFile(const BillboardMessagesFile& file) {
    RecordWriter writer;
    WriteRecordVersion(writer, file.version);
    writer.Long(static_cast<std::int32_t>(file.serverMessages.size()));
    writer.Long(static_cast<std::int32_t>(file.personalMessages.size()));
    for (clsBaseMessage message : file.serverMessages)
        TransferServerMessage(writer, message);
    for (clsPrivateMessage personal : file.personalMessages)
        TransferPersonalMessage(writer, personal);
    return writer.bytes();
}

bool ReadBountiesFile() {
    auto& bounties = BillboardRecords().Bounties;
    bounties = {};
    BountiesFile file;
    const RecordFileRead read = ReadServerRecordFile(
        kBountiesFileName, kBountiesPlace, [&](RecordReader& reader) { DecodeBountiesFile(reader, file); },
        RecordFolder::Program);
    // What came before a damage is kept, as the next save writes it.
    for (clsBounty& bounty : file.bounties) {
        const std::string key = Key(bounty.BountyID);
        bounties.Add(std::move(bounty), key);
    }
    // The journal goes on top of the file's records, so a bounty that the file still holds but
    // that was withdrawn since ends up absent.
    ReplayJournal(kBountiesFileName, RecordFolder::Program, kBountiesPlace, [&](const JournalEntry& entry) {
        if (entry.kind == kBountyRemoved)
            return RemoveRecord(bounties, Key(JournalId(entry, kBountiesFileName)));
        if (entry.kind != kBountyAdded) throw DataError("a journal entry of an unknown kind");
        clsBounty bounty;
        ReadJournalFields(entry, kBountiesFileName, [&](RecordReader& r) { TransferBounty(r, bounty); });
        const std::string key = Key(bounty.BountyID);
        PutRecord(bounties, key, std::move(bounty));
    });
    // Tells how the file itself was read; entries from the journal or from before a damage may be
    // there even when this is false.
    return read == RecordFileRead::Read;
}

bool ReadMessagesFile() {
    auto& state = BillboardRecords();
    state.ServerMessages = {};
    state.PersonalMessages = {};
    BillboardMessagesFile file;
    const RecordFileRead read = ReadServerRecordFile(
        kBillboardMessagesFileName, kMessagesPlace,
        [&](RecordReader& reader) { DecodeBillboardMessagesFile(reader, file); }, RecordFolder::Program);
    for (clsBaseMessage& message : file.serverMessages) {
        const std::string key = Key(message.MessageID);
        state.ServerMessages.Add(std::move(message), key);
    }
    for (clsPrivateMessage& personal : file.personalMessages) {
        const std::string key = Key(personal.Message.MessageID);
        state.PersonalMessages.Add(std::move(personal), key);
    }
    constexpr const char* name = kBillboardMessagesFileName;
    // Both message kinds share this file and journal, so the entry's kind chooses the collection
    // as well as the action.
    ReplayJournal(name, RecordFolder::Program, kMessagesPlace, [&](const JournalEntry& entry) {
        switch (entry.kind) {
        case kServerMessageAdded: {
            clsBaseMessage message;
            ReadJournalFields(entry, name, [&](RecordReader& r) { TransferServerMessage(r, message); });
            const std::string key = Key(message.MessageID);
            return PutRecord(state.ServerMessages, key, std::move(message));
        }
        case kServerMessageRemoved:
            return RemoveRecord(state.ServerMessages, Key(JournalId(entry, name)));
        case kPersonalMessageAdded: {
            clsPrivateMessage personal;
            ReadJournalFields(entry, name, [&](RecordReader& r) { TransferPersonalMessage(r, personal); });
            const std::string key = Key(personal.Message.MessageID);
            return PutRecord(state.PersonalMessages, key, std::move(personal));
        }
        case kPersonalMessageRemoved:
            return RemoveRecord(state.PersonalMessages, Key(JournalId(entry, name)));
        default:
            throw DataError("a journal entry of an unknown kind");
        }
    });
    return read == RecordFileRead::Read;
}

// Ageing writes no journal entries: an aged record leaves memory now and its file at that file's
// next whole write. Both whole writes call this first, and each call goes through all three
// collections though the write saves one file.
void RemoveAgedBillboardEntries() {
    const BillboardSettings& limits = Settings().Billboard;
    auto& state = BillboardRecords();
    RemoveAged(state.Bounties, limits.BountyMaxAgeDays, [](const clsBounty& b) { return b.Time; });
    RemoveAged(state.ServerMessages, limits.AdminMessageMaxAgeDays,
               [](const clsBaseMessage& m) { return m.Time; });
    RemoveAged(state.PersonalMessages, limits.PrivateMessageMaxAgeDays,
               [](const clsPrivateMessage& p) { return p.Message.Time; });
}

WriteResult WriteBountiesFile() {
    RemoveAgedBillboardEntries();
    BountiesFile file;
    for (const clsBounty& bounty : BillboardRecords().Bounties)
        file.bounties.push_back(bounty);
    return WrittenWhole(kBountiesFileName, "modServerBillboard:WriteBountiesFile", EncodeBountiesFile(file));
}

WriteResult WriteMessagesFile() {
    RemoveAgedBillboardEntries();
    BillboardMessagesFile file;
    for (const clsBaseMessage& message : BillboardRecords().ServerMessages)
        file.serverMessages.push_back(message);
    for (const clsPrivateMessage& personal : BillboardRecords().PersonalMessages)
        file.personalMessages.push_back(personal);
    return WrittenWhole(kBillboardMessagesFileName, "modServerBillboard:WriteMessagesFile",
                        EncodeBillboardMessagesFile(file));
}

// An exact comparison, case included. A blank id matches nothing, not even a blank owner, so a
// record without an owner's id is not open to a requester without one.
bool SameInstallation(const std::string& id, const std::string& owner) {
    return !vb::Trim(id).empty() && id == owner;
}

PostResult PostBounty(const Poster& poster, clsBounty bounty) {
    // The checks run before anything is recorded, so a refusal leaves no bounty, journal entry or
    // counted post behind.
    if (vb::Trim(poster.QVUID).empty()) return PostResult::NoPoster;
    if (!Fits(bounty.SourceMessage, kBillboardTextCap) || !Fits(bounty.EMailAddress, kBillboardFieldCap))
        return PostResult::TooLong;
    if (!GoodsExist(bounty.Wanted, bounty.WantedValue) || !GoodsExist(bounty.Offered, bounty.OfferedValue))
        return PostResult::BadGoods;
    auto& state = BillboardRecords();
    if (!WithinDailyLimits(state.bountyPosts, state.bountyHostPosts, poster,
                           Settings().Billboard.BountyPostsPerDay))
        return PostResult::DailyLimit;
    // Id, time and the poster's names and id replace whatever the passed bounty held, so what a
    // client claims in these fields does not count.
    bounty.BountyID = DrawId(state.Bounties, kBountyIdRange);
    bounty.Time = NowText();
    bounty.SourceCharName = poster.CharName;
    bounty.SourceUserName = poster.Name;
    bounty.QVUID = poster.QVUID;
    const std::string key = Key(bounty.BountyID);
    // The journal entry is made first, while the bounty still has its contents; Add below moves
    // them out.
    JournalAdded(kBountiesFileName, kBountyAdded, bounty,
                 [](RecordWriter& w, clsBounty& b) { TransferBounty(w, b); });
    state.Bounties.Add(std::move(bounty), key);
    CountPosts(state.bountyPosts, state.bountyHostPosts, poster);
    return PostResult::Recorded;
}

namespace {

// Leaves MessageID to the caller, because a free one depends on the collection the message goes
// to.
clsBaseMessage MessageFrom(const Poster& poster, const std::string& text) {
    clsBaseMessage message;
    message.UserName = poster.Name;
    message.CharacterName = poster.CharName;
    message.QVUID = poster.QVUID;
    message.Message = text;
    message.Time = NowText();
    return message;
}

// Checks and counts nothing itself: PostPersonalMessage checks before the call and counts after
// it, while PostAdministratorMessage does neither.
void AddPersonal(clsPrivateMessage personal) {
    auto& messages = BillboardRecords().PersonalMessages;
    personal.Message.MessageID = DrawId(messages, kMessageIdRange);
    const std::string key = Key(personal.Message.MessageID);
    JournalAdded(kBillboardMessagesFileName, kPersonalMessageAdded, personal,
                 [](RecordWriter& w, clsPrivateMessage& p) { TransferPersonalMessage(w, p); });
    messages.Add(std::move(personal), key);
}

} // namespace

PostResult PostServerMessage(const Poster& poster, const std::string& text) {
    if (vb::Trim(poster.QVUID).empty()) return PostResult::NoPoster;
    if (!Fits(text, kBillboardTextCap)) return PostResult::TooLong;
    auto& state = BillboardRecords();
    // Server and personal messages draw on the same counts: with 5 a day, 3 of one and 2 of the
    // other use up the day.
    if (!WithinDailyLimits(state.messagePosts, state.messageHostPosts, poster,
                           Settings().Billboard.MessagePostsPerDay))
        return PostResult::DailyLimit;
    clsBaseMessage message = MessageFrom(poster, text);
    message.MessageID = DrawId(state.ServerMessages, kMessageIdRange);
    const std::string key = Key(message.MessageID);
    JournalAdded(kBillboardMessagesFileName, kServerMessageAdded, message,
                 [](RecordWriter& w, clsBaseMessage& m) { TransferServerMessage(w, m); });
    state.ServerMessages.Add(std::move(message), key);
    CountPosts(state.messagePosts, state.messageHostPosts, poster);
    return PostResult::Recorded;
}

PostResult PostPersonalMessage(const Poster& poster, const std::string& destChar, const std::string& destUser,
                               const std::string& destId, const std::string& text) {
    if (vb::Trim(poster.QVUID).empty()) return PostResult::NoPoster;
    if (!Fits(text, kBillboardTextCap) || !Fits(destChar, kBillboardFieldCap) ||
        !Fits(destUser, kBillboardFieldCap) || !Fits(destId, kBillboardFieldCap))
        return PostResult::TooLong;
    // A given id is used as it is, without a lookup; the names are searched only when it is empty.
    const std::string addressee = destId.empty() ? FindAddressee(destChar, destUser) : destId;
    if (vb::Trim(addressee).empty()) return PostResult::NoAddressee;
    auto& state = BillboardRecords();
    if (!WithinDailyLimits(state.messagePosts, state.messageHostPosts, poster,
                           Settings().Billboard.MessagePostsPerDay))
        return PostResult::DailyLimit;
    clsPrivateMessage personal;
    personal.DestCharName = destChar;
    personal.DestUsername = destUser;
    personal.DestCharQVUID = addressee;
    personal.Message = MessageFrom(poster, text);
    AddPersonal(std::move(personal));
    CountPosts(state.messagePosts, state.messageHostPosts, poster);
    return PostResult::Recorded;
}

void PostAdministratorMessage(const std::string& destUser, const std::string& destId,
                              const std::string& text) {
    clsPrivateMessage personal;
    personal.DestCharName = "X";
    personal.DestUsername = destUser;
    personal.DestCharQVUID = destId;
    personal.Message.UserName = "#SERVER ADMINISTRATOR#";
    // A date without a time of day; PastAge works in whole days, so the missing time makes no
    // difference to ageing.
    personal.Message.Time = vb::FormatDate(vb::Now(), "Short Date");
    personal.Message.Message = text;
    AddPersonal(std::move(personal));
}

// Compares without regard to case and returns the first match in collection order. Without a user
// name the first character of that name wins. With one, a character whose user is unregistered or
// has another name is passed over: of two characters called Borin, asking with the second one's
// user name finds the second.
std::string FindAddressee(const std::string& charName, const std::string& userName) {
    auto& records = UserRecords();
    const std::string wantedChar = vb::UCase(charName);
    const std::string wantedUser = vb::UCase(userName);
    for (const RegisteredCharacter& character : records.RegisteredCharacters) {
        if (vb::UCase(character.Name) != wantedChar) continue;
        if (userName.empty()) return character.QVUID;
        if (!records.RegisteredUsers.Contains(character.QVUID)) continue;
        if (vb::UCase(records.RegisteredUsers.Item(character.QVUID).Name) == wantedUser)
            return character.QVUID;
    }
    return {};
}

Withdrawal WithdrawBounty(const std::string& requesterId, const std::string& key) {
    auto& bounties = BillboardRecords().Bounties;
    if (!bounties.Contains(key)) return Withdrawal::Unknown;
    if (!SameInstallation(requesterId, bounties.Item(key).QVUID)) return Withdrawal::Refused;
    RemoveBounty(bounties.Item(key).BountyID);
    return Withdrawal::Removed;
}

Withdrawal WithdrawPersonalMessage(const std::string& requesterId, const std::string& key) {
    auto& messages = BillboardRecords().PersonalMessages;
    if (!messages.Contains(key)) return Withdrawal::Unknown;
    const clsPrivateMessage& personal = messages.Item(key);
    // Either side may withdraw: the addressee or the sender.
    if (!SameInstallation(requesterId, personal.DestCharQVUID) &&
        !SameInstallation(requesterId, personal.Message.QVUID))
        return Withdrawal::Refused;
    // The journal entry comes first, as personal refers into the collection and is no longer valid
    // after Remove.
    JournalRemoved(kBillboardMessagesFileName, kPersonalMessageRemoved, personal.Message.MessageID);
    messages.Remove(key);
    return Withdrawal::Removed;
}

// Asks for no owner; WithdrawBounty has checked that before calling. An id that is not there does
// nothing.
void RemoveBounty(std::int32_t id) {
    RemoveJournalled(BillboardRecords().Bounties, kBountiesFileName, kBountyRemoved, id);
}

// As with RemoveBounty, a missing id does nothing and writes no journal entry.
void RemoveServerMessage(std::int32_t id) {
    RemoveJournalled(BillboardRecords().ServerMessages, kBillboardMessagesFileName, kServerMessageRemoved,
                     id);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server billboard", server::ResetBillboardRecords)
} // namespace vx
