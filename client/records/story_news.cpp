/*
 * Keeps the story index and the news, in local files or, on a connected client, by asking the
 * server. The qv functions run under RunReported and choose the side through Connected(): online
 * they send a message and, for a question, wait on the reply state; otherwise they parse whole
 * files, and writers put them back whole. The news lives in two files that must agree, the entries
 * and an index of their positions, so AppendNewsEntry updates both. Party markers in a news text
 * are replaced before it is sent or stored.
 */
#include "client/records/story_news.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_role.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/connected_users_view.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <limits>

namespace vx {
namespace {

// The server is left out although it may be in multiplayer mode: it answers from its own files and
// has no server to ask.
bool Connected() {
    return Users().MultiplayerMode() && !IsServer();
}

// Trailing blanks of the name would otherwise stand inside the quotes.
std::string QuotedName(const CharacterRecord& member) {
    return "\"" + vb::RTrim(member.Name) + "\"";
}

std::string PartyPhrase() {
    const auto& members = Party().PartyCharacters;
    // The server has no party of its own.
    if (members.empty()) return {};
    if (members.size() == 1) return QuotedName(members.front());
    // Each name but the last is followed by a comma, so two members read: the party of "A", and
    // "B".
    std::string phrase = "the party of ";
    for (std::size_t i = 0; i + 1 < members.size(); ++i)
        phrase += QuotedName(members[i]) + ", ";
    return phrase + "and " + QuotedName(members.back());
}

// A connected user as the server's news names it: "character" (user).
std::string UserPhrase(const clsUserInfo& user) {
    return "\"" + vb::Trim(user.CharName) + "\" (" + vb::Trim(user.Name) + ")";
}

// The reporter's group in the collection's order; empty with nobody connected.
std::string ServerPartyPhrase(const clsUserInfo* reporter, const std::vector<const clsUserInfo*>& users) {
    if (reporter == nullptr) return {};
    std::vector<const clsUserInfo*> members;
    // The reporter shares its own group, so it is named too, at its place in the list.
    for (const clsUserInfo* user : users)
        if (user->Group() == reporter->Group()) members.push_back(user);
    if (members.empty()) return {};
    if (members.size() == 1) return UserPhrase(*members.front());
    std::string phrase = "the party of ";
    for (std::size_t i = 0; i + 1 < members.size(); ++i)
        phrase += UserPhrase(*members[i]) + ", ";
    return phrase + "and " + UserPhrase(*members.back());
}

// The server's expansion: a marker that needs the reporter fails when it is not connected,
// except "++" with nobody connected at all, which names nobody.
std::string ExpandServerMarkers(const std::string& text, std::optional<std::int32_t> reporterId) {
    const bool party = text.find("++") != std::string::npos;
    const bool active = text.find("**") != std::string::npos;
    if (!party && !active) return text;
    const auto& view = Service<ConnectedUsersView>();
    const std::vector<const clsUserInfo*> users = view.AllUsers();
    const clsUserInfo* reporter = reporterId ? view.UserOf(*reporterId) : nullptr;
    // Past this test a text with "**" has a reporter, which the dereference below relies on.
    if (reporter == nullptr && (active || !users.empty()))
        vb::Raise(vb::ErrInvalidCall, "The news reporter is not connected");
    // On the server "**" becomes the user's name, while ExpandPartyMarkers puts the active
    // character's name there.
    const std::string name = active ? "\"" + vb::Trim(reporter->Name) + "\"" : std::string{};
    return ReplacePartyMarkers(text, ServerPartyPhrase(reporter, users), name);
}

std::string AgeText(std::int32_t day) {
    // Widened to 64 bits so that no day number read from a file can overflow the subtraction. An
    // entry of day 45000 read on day 45003 gives "(3 days ago) ".
    const std::int64_t days = static_cast<std::int64_t>(TodayDayNumber()) - day;
    if (days == 0) return "(Today) ";
    if (days == 1) return "(1 day ago) ";
    return "(" + std::to_string(days) + " days ago) ";
}

// The story index file through the secured layer, unsealed without an owner check and
// sealed again with the system's owner value: the read's result (0, -2, -3).
int ReadStoryIndexFile(StoryIndexData& read) {
    const std::int32_t owner = System().SystemOwnerValue;
    // The callback fills `read`, so its content counts only when the result is kDone.
    return ReadSecuredFile(
        sysGetFileName(StoryIndexFileName()),
        [&](std::span<const std::uint8_t> data) { read = ReadStoryIndexData(data); },
        SealKey{0, owner, false});
}

// Asks one of two questions: which index is current, handed back through `index`, or whether
// `index` is done. For the second, a time-out gives the same false as a "no" from the server.
bool CheckStoryIndexConnected(std::int16_t& index, bool current) {
    auto& replies = RecordReplies();
    // Set back before sending, so an answer left by an earlier question cannot end this wait.
    if (current) replies.CurrentStoryReply = kStoryReplyOpen;
    LinkToServer().Send(msg::StoryIndexQuery{index, current});
    if (current) {
        if (!WaitForRecordReply(kRecordReplyTimeout, [&] { return replies.CurrentStoryReply >= -1; }))
            return false;
        index = replies.CurrentStoryReply;
        return true;
    }
    const std::string key = std::to_string(index);
    // Looked up afresh on each call, because the events pumped in between may add or replace cache
    // entries. A cached answer up to five seconds old ends the wait at once, even though the query
    // has already gone out.
    const auto answer = [&]() -> const clsStoryInfo* {
        const auto at = replies.StoryInfoCache.find(key);
        return at != replies.StoryInfoCache.end() && FreshRecordAnswer(at->second.Time) ? &at->second
                                                                                        : nullptr;
    };
    if (!WaitForRecordReply(kRecordReplyTimeout, [&] { return answer() != nullptr; })) return false;
    return answer()->Exists;
}

} // namespace

std::string StoryIndexFileName() {
    return IsServer() ? kServerStoryIndexFile : kStoryIndexFileName;
}
std::string NewsFileName() {
    return IsServer() ? kServerNewsFile : kNewsFile;
}
std::string NewsIndexFileName() {
    return IsServer() ? kServerNewsIndexFile : kNewsIndexFile;
}

// The data is the current index followed by the done ones up to the end. No count is stored, so
// the length gives it: 8 bytes hold the current index and three done ones.
StoryIndexData ReadStoryIndexData(std::span<const std::uint8_t> data) {
    auto reader = DataReader(data, kStoryIndexFileName, "current story index");
    StoryIndexData read;
    reader.Integer(read.Current);
    reader.SetRecord("story indexes done");
    if (reader.remaining() % kIntegerSize != 0) reader.Fail("an odd byte follows the story indexes");
    read.Done.resize(reader.remaining() / kIntegerSize);
    for (auto& done : read.Done)
        reader.Integer(done);
    return read;
}

// Must keep the order ReadStoryIndexData expects. Nothing may follow the done indexes, as it would
// be read as more of them.
std::vector<std::uint8_t> WriteStoryIndexData(const StoryIndexData& data) {
    RecordWriter writer;
    writer.Integer(data.Current);
    for (const auto done : data.Done)
        writer.Integer(done);
    return writer.bytes();
}

std::vector<NewsFileEntry> ReadNewsFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    RecordReader reader(bytes, RecordContext{kNewsFile, "count", 0});
    std::int16_t count = 0;
    reader.Integer(count);
    // An entry needs at least a Long and a text length, 6 bytes, so 20 remaining bytes allow a
    // count of 3 at most. Checking this first keeps a damaged count from sizing the list.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / (kLongSize + kIntegerSize)),
                      "news entry count");
    std::vector<NewsFileEntry> entries(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        reader.SetRecord("news entry " + std::to_string(i + 1));
        // Positions count from 1, as the index stores them: the first entry, behind the two bytes
        // of the count, has position 3.
        entries[i].Position = static_cast<std::int64_t>(reader.offset()) + 1;
        reader.Long(entries[i].Day);
        reader.CountedText(entries[i].Text);
    }
    // New entries are appended at the end of the file, so stray bytes here would put the next one
    // where a reader going by the count does not look for it.
    if (!reader.AtEnd())
        reader.Fail(std::to_string(reader.remaining()) + " bytes follow the entries the count names");
    return entries;
}

std::vector<std::int32_t> ReadNewsIndex(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    RecordReader reader(bytes, RecordContext{kNewsIndexFile, "count", 0});
    std::int16_t count = 0;
    reader.Integer(count);
    // Entry n's position lies at byte 4n - 2 (from 0), so the count's bytes overlap no entry.
    reader.CheckCount(count, static_cast<std::int64_t>(bytes.size() < 6 ? 0 : (bytes.size() - 2) / 4),
                      "news index count");
    std::vector<std::int32_t> positions(static_cast<std::size_t>(count));
    // Entry 1 covers bytes 2 to 5 and entry 2 bytes 6 to 9, so an index of 10 bytes allows a count
    // of 2 at most. Bytes behind the counted entries are ignored here, unlike in the news file.
    for (std::size_t n = 1; n <= positions.size(); ++n) {
        RecordReader at(bytes.subspan(4 * n - 2), RecordContext{kNewsIndexFile, "entry " + std::to_string(n),
                                                                static_cast<std::int64_t>(4 * n - 2)});
        at.Long(positions[n - 1]);
    }
    return positions;
}

// With `current` the index is an output, left untouched when the result is false; without it, it
// is the index to look for.
bool qvCheckStoryIndex(std::int16_t& index, bool current) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvCheckStoryIndex"), false, [&] {
        if (Connected()) return CheckStoryIndexConnected(index, current);
        const auto path = sysGetFileName(StoryIndexFileName());
        // A missing or empty file means that nothing has been recorded yet, so the answer is false
        // without an error report.
        if (!vb::FileExists(path) || vb::FileLen(path) == 0) return false;
        StoryIndexData read;
        const int result = ReadStoryIndexFile(read);
        if (result == kUnsealFailed) ReportError("Decrypt Error CheckStoryIndex!");
        if (result == kSealFailed) ReportError("Encrypt Error CheckStoryIndex!");
        if (result != kDone) return false;
        if (current) {
            index = read.Current;
            return true;
        }
        for (const auto done : read.Done)
            if (done == index) return true;
        return false;
    });
}

// A thrown error comes back as kSealFailed, so that result does not always mean that the sealing
// itself failed.
int qvWriteStoryIndex(std::int16_t index, bool current) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvWriteStoryIndex"), kSealFailed, [&] {
        if (Connected()) {
            // The server does the recording; kDone says here that the message was sent, not that
            // the index was stored.
            LinkToServer().Send(msg::StoryIndexRecord{index, current});
            return kDone;
        }
        const auto path = sysGetFileName(StoryIndexFileName());
        const std::int32_t owner = System().SystemOwnerValue;
        StoryIndexData data;
        // Without stored data the write starts from a fresh StoryIndexData, so the first record
        // needs no preparation.
        if (vb::FileExists(path) && vb::FileLen(path) > 0) {
            const int read = ReadSecuredFile(
                path, [&](std::span<const std::uint8_t> bytes) { data = ReadStoryIndexData(bytes); },
                SealKey{owner, owner, false});
            // Stopping here keeps a file that cannot be read from being replaced by one that holds
            // just the new index.
            if (read != kDone) {
                ReportError("Decrypt Error WriteStoryIndex!");
                return read;
            }
        }
        // The current index is replaced, while done ones gather at the end. One recorded twice is
        // stored twice, which the check does not mind, as it stops at the first match.
        if (current)
            data.Current = index;
        else
            data.Done.push_back(index);
        const int written = WriteSecuredFile(path, WriteStoryIndexData(data), SealKey{0, owner, false});
        if (written != kDone) ReportError("Encrypt Error WriteStoryIndex!");
        return written;
    });
}

std::int16_t qvGetNumNewsEntries() {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvGetNumNewsEntries"), std::int16_t{0}, [] {
        if (Connected()) {
            auto& replies = RecordReplies();
            // The open mark is negative, so a reported count of 0 ends the wait too. A time-out
            // also returns 0 and looks the same to the caller as having no news.
            replies.NewsCountReply = kNewsCountOpen;
            LinkToServer().Send(msg::NewsCountRequest{});
            if (!WaitForRecordReply(kNewsCountTimeout, [&] { return replies.NewsCountReply >= 0; }))
                return std::int16_t{0};
            return replies.NewsCountReply;
        }
        const auto entries = ReadNewsFile(ReadPlainRecordFile(sysGetFileName(NewsFileName())));
        // The list was sized by the file's own 16-bit count, so the cast loses nothing.
        return static_cast<std::int16_t>(entries.size());
    });
}

std::string qvReadNewsEntry(std::int16_t number) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvReadNewsEntry"), std::string{}, [&] {
        if (Connected()) {
            LinkToServer().Send(msg::NewsEntryRequest{number});
            auto& cache = RecordReplies().NewsInfoCache;
            const std::string key = std::to_string(number);
            const auto answer = [&]() -> const clsNewsInfo* {
                const auto at = cache.find(key);
                return at != cache.end() && FreshRecordAnswer(at->second.Time) ? &at->second : nullptr;
            };
            if (!WaitForRecordReply(kRecordReplyTimeout, [&] { return answer() != nullptr; }))
                return std::string{};
            return answer()->NewsString;
        }
        const auto positions = ReadNewsIndex(ReadPlainRecordFile(sysGetFileName(NewsIndexFileName())));
        // Entry numbers start at 1. Without the first test, 0 would pass the second and index
        // before the start of the list.
        if (number < 1 || static_cast<std::size_t>(number) > positions.size())
            throw DataError(NewsIndexFileName() + ": news entry " + std::to_string(number) +
                            " is not in the index");
        const std::int32_t position = positions[static_cast<std::size_t>(number - 1)];
        const auto news = ReadNewsFile(ReadPlainRecordFile(sysGetFileName(NewsFileName())));
        // The position is matched against the starts of parsed entries instead of being read at
        // directly, so a wrong index gives an error and not text from the middle of an entry.
        for (const auto& entry : news)
            if (entry.Position == position) return AgeText(entry.Day) + entry.Text;
        throw DataError(NewsIndexFileName() + ": news entry " + std::to_string(number) + " at position " +
                        std::to_string(position) + " begins no entry of " + NewsFileName());
    });
}

std::string ExpandPartyMarkers(const std::string& text) {
    const bool party = text.find("++") != std::string::npos;
    const bool active = text.find("**") != std::string::npos;
    if (!party && !active) return text;
    // Each replacement is worked out only when its marker occurs, so a text with just "++" does
    // not look up the active character.
    const std::string phrase = party ? PartyPhrase() : std::string{};
    const std::string name = active ? QuotedName(Party().Member(Party().ActiveCharacter)) : std::string{};
    return ReplacePartyMarkers(text, phrase, name);
}

// Goes through the text once from left to right and never scans what it inserted, so a name that
// contains "++" stays as it is. "+++" becomes the phrase followed by "+".
std::string ReplacePartyMarkers(const std::string& text, const std::string& phrase, const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The comparison is clipped at the end of the text, so a lone "+" in last place does not
        // match and is copied.
        if (text.compare(i, 2, "++") == 0) {
            out += phrase;
            i += 2;
        } else if (text.compare(i, 2, "**") == 0) {
            out += name;
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void AppendNewsEntry(const std::string& newsPath, const std::string& indexPath, const std::string& text) {
    auto news = ReadPlainRecordFile(newsPath);
    auto index = ReadPlainRecordFile(indexPath);
    // Both files are checked before either grows, so a damaged one is never extended.
    const auto count = static_cast<std::int16_t>(ReadNewsFile(news).size());
    ReadNewsIndex(index);
    // 32767 is the largest count the two-byte field holds; the error comes before either image has
    // changed.
    if (count == std::numeric_limits<std::int16_t>::max()) vb::Raise(vb::ErrOverflow);
    const auto next = static_cast<std::int16_t>(count + 1);
    if (news.empty()) news.resize(kIntegerSize, 0);
    SetIntegerAt(news, 0, next);
    // Must be taken after the count is in place and before the entry is added: one past the
    // present size is where the entry will begin, 3 in a new file.
    const auto position = static_cast<std::int32_t>(news.size() + 1);
    RecordWriter entry(news);
    entry.Long(TodayDayNumber());
    entry.CountedText(text);
    SetIntegerAt(index, 0, next);
    // For entry 3 the position goes to bytes 10 to 13, and the image grows if it is shorter.
    SetLongAt(index, 4 * static_cast<std::size_t>(next) - 2, position);
    // The news goes first: if the second write fails, each position in the old index still begins
    // an entry. The other order could leave an index that names an entry the news does not hold.
    ReplacePlainRecordFile(newsPath, news);
    ReplacePlainRecordFile(indexPath, index);
}

bool qvWriteNewsEntry(std::string& text, std::optional<std::int32_t> reporter) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvWriteNewsEntry"), false, [&] {
        // A connected client fills in the names from its own party, so the server receives
        // finished text. The caller's `text` is overwritten and keeps the expanded wording even if
        // the write then fails.
        text = IsServer() ? ExpandServerMarkers(text, reporter) : ExpandPartyMarkers(text);
        if (Connected()) {
            LinkToServer().Send(msg::AddNewsEntry{text});
            return true;
        }
        AppendNewsEntry(sysGetFileName(NewsFileName()), sysGetFileName(NewsIndexFileName()), text);
        return true;
    });
}

namespace records {
void WriteNewsEntry(const std::string& text, std::optional<std::int32_t> reporter) {
    // The copy takes the expansion, which would otherwise overwrite the caller's text. The result
    // is dropped, as RunReported has already dealt with an error.
    std::string expanded = text;
    qvWriteNewsEntry(expanded, reporter);
}
} // namespace records

} // namespace vx
