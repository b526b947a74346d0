/*
 * Builds the payloads a test sends and turns received messages back into typed answers. The byte
 * helpers at the top lay out fixed-size records, low byte first; the builders in send join a code,
 * numbers, texts and such records with the separator, and their result still has to be framed
 * before it goes out. The readers in read take a decoded Message, check its code and sub-code, and
 * return none when a needed part is absent or malformed. Plain fields come from the split list,
 * but records are cut from the unsplit payload by length, since their bytes may happen to contain
 * the separator. No state is kept between calls.
 */
#include "tests/support/protocol_client/protocol_messages.hpp"

#include <bit>
#include <cstring>

namespace vxproto {
namespace {

using Fields = std::vector<std::u16string>;

// Packs two bytes into one unit so that a binary record can stand in a payload beside texts;
// RecordAt undoes it with RawBytes.
std::u16string Record(const Bytes& bytes) {
    return RawUnits(bytes);
}

// The first element is the message code, so Make({u"16", u"3", u"1"}) gives "16~!:3~!:1".
std::u16string Make(std::initializer_list<std::u16string> fields) {
    return Join(Fields(fields));
}

// Comparing the result directly, as in Int(m, 1) == 5, is enough for a test: an absent or
// malformed field gives none, which equals no number.
std::optional<int> Int(const Message& m, std::size_t field) {
    const auto n = FieldNumber(m, field);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

// True travels as -1, not 1; a reader should test for nonzero, as Seer does with its found field.
std::u16string Flag(bool on) {
    return on ? u"-1" : u"0";
}

} // namespace

// ---- Records ----

void PutInt16(Bytes& bytes, std::size_t at, std::int16_t value) {
    // Going through the unsigned type makes the shift work on the plain bit pattern: -2 becomes
    // 0xFFFE and is stored as FE FF. The at() calls throw std::out_of_range when an offset does
    // not fit the record, so a wrong layout shows up at once.
    const auto u = static_cast<std::uint16_t>(value);
    bytes.at(at) = static_cast<std::uint8_t>(u & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>(u >> 8);
}

// Same order as PutInt16 over four bytes: 258 is stored as 02 01 00 00.
void PutInt32(Bytes& bytes, std::size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(u >> (8 * i));
}

// Copies the bit pattern of the float, not its value rounded to an integer: 1.0f is 0x3F800000 and
// is stored as 00 00 80 3F.
void PutSingle(Bytes& bytes, std::size_t at, float value) {
    PutInt32(bytes, at, std::bit_cast<std::int32_t>(value));
}

// Fills exactly `characters` units, which is twice as many bytes. A longer text is cut without
// notice, a shorter one is padded with blanks: "Al" in a field of four becomes 'A', 'l', blank,
// blank.
void PutFixedText(Bytes& bytes, std::size_t at, std::size_t characters, std::string_view text) {
    for (std::size_t i = 0; i < characters; ++i) {
        // The unsigned cast keeps a character above 127 in the range 128 to 255, so the zero high
        // byte written below is right for it.
        const auto c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        bytes.at(at + 2 * i) = static_cast<std::uint8_t>(c);
        bytes.at(at + 2 * i + 1) = 0;
    }
}

// The index is not checked here, unlike in PutInt16; the caller must have made sure that at + 1
// lies inside the span. FE FF gives 65534 as an int, and the cast turns that into -2.
std::int16_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Needs four bytes from `at` on, unchecked. Each byte is widened to unsigned before its shift, so
// a top byte of 0x80 or more does not shift into the sign of an int.
std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

float GetSingle(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::bit_cast<float>(GetInt32(bytes, at));
}

// The length counts characters, hence the doubling for bytes. Trimming takes off the padding, so
// blanks that ended the original text are lost in a round trip.
std::string GetFixedText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t characters) {
    return Trimmed(RawUnits(bytes.subspan(at, characters * 2)));
}

namespace {

// One field list drives both directions of the user record: offset and the member.
struct Int16Field {
    // Pairs a byte offset with a pointer to member, so that encoder and decoder walk the same
    // table and cannot disagree about a place. A new 16-bit field needs just one more row.
    std::size_t at;
    std::int16_t UserRecord::*member;
};
// The offsets are fixed by the wire layout and need not be contiguous. The run from 378 ends at
// byte 409; bytes 410 and 411 belong to no field and stay zero, the singles follow from 412, and
// carried sits behind them at 452.
constexpr Int16Field kUserInts[] = {
    {0, &UserRecord::inGame},        {378, &UserRecord::connectionId},   {380, &UserRecord::guild},
    {382, &UserRecord::hits},        {384, &UserRecord::maxHits},        {386, &UserRecord::level},
    {388, &UserRecord::locationX},   {390, &UserRecord::locationY},      {392, &UserRecord::locationZ},
    {394, &UserRecord::group},       {396, &UserRecord::alignment},      {398, &UserRecord::dead},
    {400, &UserRecord::sex},         {402, &UserRecord::race},           {404, &UserRecord::sketch},
    {406, &UserRecord::spellPoints}, {408, &UserRecord::maxSpellPoints}, {452, &UserRecord::carried},
};
// The width is in characters, each of which takes two bytes in the record.
struct TextField {
    std::size_t at, characters;
    std::string UserRecord::*member;
};
// The three texts fill the space between the first two numbers without a gap: 2 + 60 = 62, 62 + 60
// = 122, and 122 + 256 = 378, where connectionId starts.
constexpr TextField kUserTexts[] = {
    {2, 30, &UserRecord::name}, {62, 30, &UserRecord::charName}, {122, 128, &UserRecord::address}};

} // namespace

// Starts from zeroed bytes, so places that no field covers go out as zero. The two arrays lie
// outside the tables: special in steps of four bytes from 412, automap in steps of two from 454.
Bytes EncodeUserRecord(const UserRecord& record) {
    Bytes bytes(kUserRecordBytes, 0);
    for (const auto& f : kUserInts)
        PutInt16(bytes, f.at, record.*f.member);
    for (const auto& f : kUserTexts)
        PutFixedText(bytes, f.at, f.characters, record.*f.member);
    // Ten singles fit before carried: the tenth starts at 412 + 36 = 448 and ends just before 452.
    for (std::size_t i = 0; i < record.special.size(); ++i)
        PutSingle(bytes, 412 + 4 * i, record.special[i]);
    for (std::size_t i = 0; i < record.automap.size(); ++i)
        PutInt16(bytes, 454 + 2 * i, record.automap[i]);
    return bytes;
}

std::optional<UserRecord> DecodeUserRecord(std::span<const std::uint8_t> bytes) {
    // The exact size is demanded up front because the Get functions below do not check their
    // offsets.
    if (bytes.size() != kUserRecordBytes) return std::nullopt;
    UserRecord record;
    for (const auto& f : kUserInts)
        record.*f.member = GetInt16(bytes, f.at);
    for (const auto& f : kUserTexts)
        record.*f.member = GetFixedText(bytes, f.at, f.characters);
    for (std::size_t i = 0; i < record.special.size(); ++i)
        record.special[i] = GetSingle(bytes, 412 + 4 * i);
    for (std::size_t i = 0; i < record.automap.size(); ++i)
        record.automap[i] = GetInt16(bytes, 454 + 2 * i);
    return record;
}

// The texts are written in wire order by a running offset. Their widths add up to 435 units, or
// 870 bytes, which with the two leading numbers makes the full 874.
Bytes EncodeServerInfo(const ServerInfoRecord& r) {
    Bytes bytes(kServerInfoBytes, 0);
    PutInt16(bytes, 0, r.numUsers);
    PutInt16(bytes, 2, r.maxPlayers);
    std::size_t at = 4;
    // Each call writes at `at` and then moves it past the field, so the order of the calls below
    // is the layout; swapping two of them shifts or exchanges fields. Units are copied whole, not
    // narrowed to Latin-1, and blanks fill the rest.
    const auto text = [&](const std::u16string& field, std::size_t characters) {
        for (std::size_t i = 0; i < characters; ++i)
            PutInt16(bytes, at + 2 * i, static_cast<std::int16_t>(i < field.size() ? field[i] : u' '));
        at += characters * 2;
    };
    text(r.serverName, 64);
    text(r.version, 7);
    text(r.port, 5);
    text(r.address, 128);
    text(r.connectAddress, 128);
    text(r.systemVersion, 7);
    text(r.systemName, 64);
    text(r.serverPassword, 32);
    return bytes;
}

// The order on the wire is x, z, level. DecodePosition relies on the same order when it fills
// Position by position in the braces.
Bytes EncodePosition(Position p) {
    Bytes bytes(kPositionBytes, 0);
    PutInt16(bytes, 0, p.x);
    PutInt16(bytes, 2, p.z);
    PutInt16(bytes, 4, p.level);
    return bytes;
}

std::optional<Position> DecodePosition(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kPositionBytes) return std::nullopt;
    return Position{GetInt16(bytes, 0), GetInt16(bytes, 2), GetInt16(bytes, 4)};
}

// Three 32-bit integers, in contrast to EncodePlace, which puts floats at the same offsets; the
// two records cannot stand in for each other.
Bytes EncodeCell(std::int32_t x, std::int32_t y, std::int32_t z) {
    Bytes bytes(kCellBytes, 0);
    PutInt32(bytes, 0, x);
    PutInt32(bytes, 4, y);
    PutInt32(bytes, 8, z);
    return bytes;
}

Bytes EncodePlace(float x, float y, float z) {
    Bytes bytes(kPlaceBytes, 0);
    PutSingle(bytes, 0, x);
    PutSingle(bytes, 4, y);
    PutSingle(bytes, 8, z);
    return bytes;
}

// Just the item number at byte 6 is filled in; the rest of the entry stays zero.
Bytes EncodeInventoryEntry(std::int16_t itemNumber) {
    Bytes bytes(kInventoryEntryBytes, 0);
    PutInt16(bytes, 6, itemNumber);
    return bytes;
}

Bytes EncodeCompanionImage(std::int16_t type, std::int16_t hits, std::int16_t maxHits) {
    Bytes bytes(kCompanionImageBytes, 0);
    PutInt16(bytes, 0, type);
    PutInt16(bytes, 2, hits);
    PutInt16(bytes, 4, maxHits);
    return bytes;
}

// ---- Fields ----

std::u16string Num(long long value) {
    // A negative value gets a leading minus, the one sign FieldNumber accepts.
    return Wide(std::to_string(value));
}

// Strict decimal: an optional minus and then digits to the end. Blanks, a plus sign, a lone minus
// or an empty field give none instead of zero, so a caller can tell "0" from a missing number.
std::optional<long long> FieldNumber(const Message& message, std::size_t field) {
    if (field >= message.fields.size()) return std::nullopt;
    const std::string text = Narrow(message.fields[field]);
    // Must come before text[0] is looked at, and keeps a minus without digits from being read as
    // zero.
    if (text.empty() || text == "-") return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        // The limit is tested before the multiplication, so the largest value that can result is
        // 1000000000000009, far inside a long long; a longer run of digits gives none instead of
        // overflowing.
        if (text[i] < '0' || text[i] > '9' || value > 100000000000000LL) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

namespace {
// Where field `field` starts in the payload, in units; npos when the payload has fewer fields.
std::size_t FieldStart(std::u16string_view payload, std::size_t field) {
    // Steps over one separator per field. In "5~!:7~!:12" field 1 starts at unit 4 and field 2 at
    // unit 8. No field before the wanted one may be a raw record, because a separator inside it
    // would be counted too.
    std::size_t at = 0;
    for (std::size_t i = 0; i < field; ++i) {
        const std::size_t p = payload.find(kSeparator, at);
        if (p == std::u16string_view::npos) return std::u16string_view::npos;
        at = p + kSeparator.size();
    }
    return at;
}
} // namespace

// Takes `length` bytes from the start of the field in the whole payload. The split fields would
// not do: a record whose bytes form the separator would be torn into pieces there. What follows
// the record is ignored; a payload that ends too soon gives none.
std::optional<Bytes> RecordAt(const Message& message, std::size_t field, std::size_t length) {
    const std::u16string_view payload = message.payload;
    const std::size_t at = FieldStart(payload, field);
    // The length is in bytes and must be even, as two bytes share a unit.
    const std::size_t units = length / 2;
    if (at == std::u16string_view::npos || payload.size() < at + units) return std::nullopt;
    return RawBytes(payload.substr(at, units));
}

// Reads on behind a raw record by skipping its known length instead of searching. With a six-byte
// record at unit 16, end becomes 19; the separator there moves it to 22, and the rest is split as
// usual, so element 0 is the field right after the record.
std::vector<std::u16string> FieldsAfterRecord(const Message& message, std::size_t field, std::size_t length) {
    const std::u16string_view payload = message.payload;
    const std::size_t at = FieldStart(payload, field);
    if (at == std::u16string_view::npos) return {};
    std::size_t end = at + length / 2;
    // Also keeps substr below from being called with a start beyond the payload, which would
    // throw.
    if (payload.size() <= end) return {};
    // Something other than a separator here means the record did not have the expected length, so
    // nothing behind it is read.
    if (payload.substr(end, kSeparator.size()) != kSeparator) return {};
    end += kSeparator.size();
    if (end >= payload.size()) return {};
    return Split(payload.substr(end));
}

// ---- Builders ----

namespace send {

// A request without arguments is its bare code, with no separator after it.
std::u16string ServerInfo() {
    return u"0";
}

std::u16string Login(std::string_view user, std::string_view installation, std::string_view password,
                     std::optional<std::string_view> serverPassword) {
    // Without a separate server password the user's password is sent in the last field too, so the
    // message has five fields either way.
    return Make(
        {u"1", Wide(user), Wide(installation), Wide(password), Wide(serverPassword.value_or(password))});
}

std::u16string Version(std::string_view code, std::string_view version, std::string_view name) {
    return Make({u"2", Wide(code), Wide(version), Wide(name)});
}

std::u16string UserCount() {
    return u"3";
}

std::u16string Chat(int target, int kind, std::string_view text) {
    return Make({u"4", Num(target), Num(kind), Wide(text)});
}

// Shares code 4 with Chat, with 5 in the place of the kind and no text field after it.
std::u16string IgnoreToggle(int target) {
    return Make({u"4", Num(target), u"5"});
}

std::u16string UserWhole(const UserRecord& record) {
    return Make({u"5", u"5", Record(EncodeUserRecord(record))});
}

// Packs the changes into one field as a bar, the number, a bar and the value: {3, "40"} and {5,
// "7"} give "|3|40|5|7". A value must not itself contain digits between two bars, or ChangeEntries
// takes them for the start of a new entry.
std::u16string UserChanges(const std::vector<std::pair<int, std::string>>& changes) {
    std::u16string list;
    for (const auto& [number, value] : changes)
        list += u"|" + Num(number) + u"|" + Wide(value);
    return Make({u"5", u"48", list});
}

// The facing stands behind the raw position, so the reading side has to get at it through
// FieldsAfterRecord.
std::u16string Movement(int moveCode, Position p, int facing) {
    return Make({u"5", u"7", Num(moveCode), Record(EncodePosition(p)), Num(facing)});
}

std::u16string RemoveFigure() {
    return Make({u"5", u"8"});
}

std::u16string UserList() {
    return u"6";
}

std::u16string Ping() {
    return u"8";
}

std::u16string GiveGold(int target, long long amount) {
    return Make({u"12", Num(target), Num(amount)});
}

std::u16string GiveGoldAnswer(int target, int status, long long amount) {
    return Make({u"13", Num(target), Num(status), Num(amount)});
}

std::u16string GiveItem(int target, const Bytes& entry) {
    return Make({u"14", Num(target), Record(entry)});
}

std::u16string GiveItemAnswer(int target, int status) {
    return Make({u"15", Num(target), Num(status)});
}

std::u16string Raise(int target, int value) {
    return Make({u"16", Num(target), Num(value)});
}

std::u16string RaiseAnswer(int target, int status) {
    return Make({u"17", Num(target), Num(status)});
}

// The extra fields go out unchanged after the target; neither their number nor their content is
// checked.
std::u16string Pickup(int target, const std::vector<std::u16string>& fields) {
    Fields all{u"18", Num(target)};
    all.insert(all.end(), fields.begin(), fields.end());
    return Join(all);
}

std::u16string PickupAnswer(int target, int result) {
    return Make({u"19", Num(target), Num(result)});
}

std::u16string InstallationId(std::string_view id) {
    return Make({u"20", Wide(id)});
}

std::u16string BanCheck(std::string_view installation) {
    return Make({u"21", Wide(installation)});
}

std::u16string CastSpell(int target, int spell, int value) {
    return Make({u"24", Num(target), Num(spell), Num(value)});
}

std::u16string SpellAnswer(int target, int result) {
    return Make({u"25", Num(target), Num(result)});
}

// The separator is written out in the literal; the result equals Make({u"27", u"21"}).
std::u16string Bounties() {
    return u"27~!:21";
}

std::u16string PostBounty(int wantedKind, long long wantedValue, int offeredKind, long long offeredValue,
                          std::string_view comment, std::string_view contact) {
    return Make({u"27", u"23", Num(wantedKind), Num(wantedValue), Num(offeredKind), Num(offeredValue),
                 Wide(comment), Wide(contact)});
}

std::u16string PersonalMessages() {
    return u"27~!:24";
}

std::u16string PrivateMessage(std::string_view charName, std::string_view userName, std::string_view text) {
    // The empty field is sent on purpose as a place holder: it keeps the text at field 5.
    return Make({u"27", u"26", Wide(charName), Wide(userName), u"", Wide(text)});
}

std::u16string AdminMessage(std::string_view text) {
    return Make({u"27", u"27", Wide(text)});
}

std::u16string DeleteBounty(std::string_view id) {
    return Make({u"27", u"28", Wide(id)});
}

std::u16string DeleteMessage(std::string_view id) {
    return Make({u"27", u"29", Wide(id)});
}

std::u16string ItemStock() {
    return u"29~!:30";
}

std::u16string CompanionStock() {
    return u"29~!:33";
}

std::u16string Trade(bool companion, int index, int direction, int variant, int quantity) {
    // Item and companion trades differ just in the sub-code; the four numbers after it are the
    // same.
    return Make({u"29", companion ? u"35" : u"32", Num(index), Num(direction), Num(variant), Num(quantity)});
}

std::u16string GuildLog(int guild) {
    return Make({u"30", u"38", Num(guild)});
}

std::u16string GuildLogEntry(std::string_view charName, int guild, std::string_view text) {
    return Make({u"30", u"40", Wide(charName), Num(guild), Wide(text)});
}

std::u16string GuildMaster(int guild) {
    return Make({u"31", u"42", Num(guild)});
}

std::u16string LevelMade(int guild, int level, long long experience) {
    return Make({u"31", u"43", Num(guild), Num(level), Num(experience)});
}

std::u16string TavernJoined(int group) {
    return Make({u"32", u"45", Num(group)});
}

std::u16string TavernLeft(int group, std::string_view note) {
    return Make({u"32", u"46", Num(group), Wide(note)});
}

std::u16string ListAtMaster(const ServerInfoRecord& info) {
    return Make({u"33", Record(EncodeServerInfo(info))});
}

std::u16string RemoveFromMaster(const ServerInfoRecord& info) {
    return Make({u"34", Record(EncodeServerInfo(info))});
}

std::u16string MasterList() {
    return u"35";
}

// Code 36 is divided by its second field: 0 for doors, 1 for groups and chests, 2 for combat, 5
// for effects. Under 1 and 2 a third field selects the action, so the arguments start one field
// later there.
std::u16string DoorOpened(const Bytes& cell, int direction) {
    return Make({u"36", u"0", Record(cell), Num(direction)});
}

std::u16string GroupQuery(int group) {
    return Make({u"36", u"1", u"0", Num(group)});
}

std::u16string SubGroupReplaced(int group, int sub, const Bytes& monsInfo) {
    return Make({u"36", u"1", u"1", Num(group), Num(sub), Record(monsInfo)});
}

std::u16string ChestQuery(int group) {
    return Make({u"36", u"1", u"2", Num(group)});
}

std::u16string MonstersRemoved(int group, int sub, int count, int flagA, int flagB) {
    return Make({u"36", u"1", u"4", Num(group), Num(sub), Num(count), Num(flagA), Num(flagB)});
}

std::u16string ChestOpened(int group) {
    return Make({u"36", u"1", u"5", Num(group)});
}

std::u16string TrapWentOff(int group, int kind) {
    return Make({u"36", u"1", u"6", Num(group), Num(kind)});
}

std::u16string TrapRemoved(int group) {
    return Make({u"36", u"1", u"8", Num(group)});
}

std::u16string ChestUnlocked(int group) {
    return Make({u"36", u"1", u"9", Num(group)});
}

std::u16string CombatStarted(int group) {
    return Make({u"36", u"2", u"0", Num(group)});
}

std::u16string RoundComplete(int groupKey) {
    return Make({u"36", u"2", u"1", Num(groupKey)});
}

// The caller supplies what follows the sub-code, from field 2 on; the count is not checked.
std::u16string DungeonEffect(const std::vector<std::u16string>& fields2to12) {
    Fields all{u"36", u"5"};
    all.insert(all.end(), fields2to12.begin(), fields2to12.end());
    return Join(all);
}

std::u16string GroupChange(int group) {
    return Make({u"37", Num(group)});
}

std::u16string StoryIndex(int index, bool current) {
    return Make({u"38", u"0", Num(index), Flag(current)});
}

std::u16string StoryRecord(int index, bool current) {
    return Make({u"38", u"1", Num(index), Flag(current)});
}

std::u16string NewsCount() {
    return u"38~!:2";
}

std::u16string NewsEntry(int number) {
    return Make({u"38", u"3", Num(number)});
}

std::u16string AddNews(std::string_view text) {
    return Make({u"38", u"4", Wide(text)});
}

std::u16string Seer(int monsterKindId) {
    return Make({u"39", Num(monsterKindId)});
}

std::u16string Sound(int number, int alternative, const Bytes& place) {
    return Make({u"40", Num(number), Num(alternative), Record(place)});
}

std::u16string GuildSpellTable() {
    return u"41~!:0";
}

std::u16string SpellTaught(int spell, int guild) {
    return Make({u"41", u"1", Num(spell), Num(guild)});
}

std::u16string HallEntry(int category) {
    return Make({u"42", u"0", Num(category)});
}

std::u16string HallBroken(int category, std::string_view value) {
    return Make({u"42", u"1", Num(category), Wide(value)});
}

std::u16string CompanionAppeared(int key, const Bytes& image) {
    return Make({u"43", u"5", Num(key), Record(image)});
}

std::u16string CompanionGone(int key) {
    return Make({u"43", u"6", Num(key)});
}

std::u16string LibraryItem(int item, int findCode, int sourceMonster, bool count, bool hidden) {
    return Make({u"44", u"0", Num(item), Num(findCode), Num(sourceMonster), Flag(count), Flag(hidden)});
}

// The raw record comes before the numbers, so they can be found reliably just by skipping the
// record's length.
std::u16string LibraryMonster(const Bytes& monsInfo, int a, int b, int c, bool hidden, int number) {
    return Make({u"44", u"1", Record(monsInfo), Num(a), Num(b), Num(c), Flag(hidden), Num(number)});
}

std::u16string Library(int kind) {
    return Make({u"44", u"2", Num(kind)});
}

std::u16string Echo() {
    return u"45";
}

std::u16string PartyJoin(int member) {
    return Make({u"47", u"0", Num(member)});
}

std::u16string PartyLeave() {
    return u"47~!:1";
}

std::u16string PartyKick(int member) {
    return Make({u"47", u"6", Num(member)});
}

std::u16string PartyLeaveBehind(int member) {
    return Make({u"47", u"8", Num(member)});
}

std::u16string LeaderMoved(Position p, int number) {
    return Make({u"47", u"9", Record(EncodePosition(p)), Num(number)});
}

std::u16string LeaderTeleported(Position p) {
    return Make({u"47", u"10", Record(EncodePosition(p))});
}

std::u16string CharacterData(const Bytes& record) {
    return Make({u"49", Record(record)});
}

std::u16string ActionStatus(int status) {
    return Make({u"50", Num(status)});
}

} // namespace send

// ---- Readers ----

namespace read {

// The same description travels at field 1 under three codes: the answer to ServerInfo and the two
// messages to the master list.
std::optional<ServerInfoRecord> ServerInfo(const Message& m) {
    const int code = m.Code();
    if (code != 0 && code != 33 && code != 34) return std::nullopt;
    const auto bytes = RecordAt(m, 1, kServerInfoBytes);
    if (!bytes) return std::nullopt;
    return DecodeServerInfo(*bytes);
}

// The own id is required when the result is 1; any other result leaves ownId at 0, even if more
// fields follow.
std::optional<LoginAnswer> Login(const Message& m) {
    if (m.Code() != 1) return std::nullopt;
    const auto result = Int(m, 1);
    if (!result) return std::nullopt;
    LoginAnswer answer{*result, 0};
    if (*result == 1) {
        const auto id = Int(m, 2);
        if (!id) return std::nullopt;
        answer.ownId = *id;
    }
    return answer;
}

// An accepted version may carry the password flag at field 2, while a refusal has the code,
// version and name from field 2 on. Field 2 therefore means different things and is read according
// to the result.
std::optional<VersionAnswer> Version(const Message& m) {
    if (m.Code() != 2) return std::nullopt;
    const auto result = Int(m, 1);
    if (!result || (*result != 1 && *result != 2)) return std::nullopt;
    VersionAnswer answer;
    answer.accepted = *result == 1;
    // An absent flag compares unequal to 1 and so counts as not asked.
    answer.passwordAsked = answer.accepted && Int(m, 2) == 1;
    if (!answer.accepted) {
        answer.code = m.Text(2);
        answer.version = m.Text(3);
        answer.name = m.Text(4);
    }
    return answer;
}

std::optional<int> UserCount(const Message& m) {
    return m.Code() == 3 ? Int(m, 1) : std::nullopt;
}

std::optional<int> BanAnswer(const Message& m) {
    return m.Code() == 21 ? Int(m, 1) : std::nullopt;
}

// The kind stands at field 1 here, where an outgoing chat line has its target. A missing text is
// given as "".
std::optional<ChatLine> Chat(const Message& m) {
    if (m.Code() != 4) return std::nullopt;
    const auto kind = Int(m, 1);
    if (!kind) return std::nullopt;
    return ChatLine{*kind, m.Text(2)};
}

std::optional<std::vector<UserRecord>> UserRecords(const Message& m) {
    if (m.Code() != 5 || Int(m, 1) != 5) return std::nullopt;
    const auto count = Int(m, 2);
    // Bounding the count first keeps a negative or absurd number out of the size computed below.
    if (!count || *count < 0 || *count > 1000) return std::nullopt;
    // The records lie back to back from field 3: one raw run of count x 460 bytes.
    const auto bytes = RecordAt(m, 3, kUserRecordBytes * static_cast<std::size_t>(*count));
    // A run shorter than the count promises rejects the whole message, not just the last record.
    // For two records 920 bytes, or 460 units, must be there.
    if (!bytes) return std::nullopt;
    std::vector<UserRecord> records;
    for (int i = 0; i < *count; ++i) {
        const auto record = DecodeUserRecord(std::span<const std::uint8_t>(*bytes).subspan(
            static_cast<std::size_t>(i) * kUserRecordBytes, kUserRecordBytes));
        if (!record) return std::nullopt;
        records.push_back(*record);
    }
    return records;
}

std::optional<int> UserGone(const Message& m) {
    return m.Code() == 5 && Int(m, 1) == 6 ? Int(m, 2) : std::nullopt;
}

std::optional<int> FigureRemoved(const Message& m) {
    return m.Code() == 5 && Int(m, 1) == 8 ? Int(m, 2) : std::nullopt;
}

// Mover, move code and facing are ordinary numbers, but the position between them is raw, so the
// facing is fetched by length and not by its field index.
std::optional<MovementNotice> Movement(const Message& m) {
    if (m.Code() != 5 || Int(m, 1) != 7) return std::nullopt;
    const auto mover = Int(m, 2);
    const auto move = Int(m, 3);
    const auto position = RecordAt(m, 4, kPositionBytes);
    if (!mover || !move || !position) return std::nullopt;
    const auto after = FieldsAfterRecord(m, 4, kPositionBytes);
    if (after.empty()) return std::nullopt;
    // Int works on a Message, so the single field is put into a throwaway one; the "0" fills the
    // code's place and makes the facing field 1.
    Message facing;
    facing.fields = {u"0", after[0]};
    const auto f = Int(facing, 1);
    if (!f) return std::nullopt;
    return MovementNotice{*mover, *move, *f, *DecodePosition(*position)};
}

// Undoes the list that UserChanges builds. For "|3|40|5|7" the first round finds the bar at 5,
// sees "5" closed by the bar at 7 and stores {3, "40"}; the second finds no further bar and stores
// {5, "7"}. Text that does not start with a bar gives no entries.
std::vector<std::pair<int, std::string>> ChangeEntries(std::u16string_view list) {
    std::vector<std::pair<int, std::string>> entries;
    const std::string text = Narrow(list);
    std::size_t at = 0;
    while (at < text.size() && text[at] == '|') {
        const std::size_t mid = text.find('|', at + 1);
        if (mid == std::string::npos) break;
        // The search begins directly behind the second bar, so an empty value is possible:
        // "|3||5|7" gives {3, ""} first.
        std::size_t end = mid + 1;
        // A value runs to the next "|<digits>|" or the end; fixed texts may hold blanks.
        for (;;) {
            end = text.find('|', end);
            if (end == std::string::npos) break;
            const std::size_t close = text.find('|', end + 1);
            // Demands at least one digit and nothing but digits between the two bars. A bar inside
            // a value, as in "|3|a|b", fails this and stays part of it, giving {3, "a|b"}.
            if (close != std::string::npos && close > end + 1 &&
                text.find_first_not_of("0123456789", end + 1) == close)
                break;
            // Steps past the rejected bar; without it find would return the same position forever.
            ++end;
        }
        const std::string number = text.substr(at + 1, mid - at - 1);
        const std::string value =
            text.substr(mid + 1, (end == std::string::npos ? text.size() : end) - mid - 1);
        // An empty number is kept as -1 so that the entry is not lost; atoi turns one that does
        // not start with digits into 0.
        entries.emplace_back(number.empty() ? -1 : std::atoi(number.c_str()), value);
        if (end == std::string::npos) break;
        at = end;
    }
    return entries;
}

// Two shapes carry the same list at field 2: code 48 names the user at field 1, while code 5 with
// sub-code 48 has no id and is reported with 0. A missing list gives no entries, not a failure.
std::optional<Changes> RemoteUserChanges(const Message& m) {
    if (m.Code() == 48) {
        const auto id = Int(m, 1);
        if (!id) return std::nullopt;
        return Changes{*id, ChangeEntries(m.fields.size() > 2 ? m.fields[2] : u"")};
    }
    if (m.Code() == 5 && Int(m, 1) == 48)
        return Changes{0, ChangeEntries(m.fields.size() > 2 ? m.fields[2] : u"")};
    return std::nullopt;
}

// Accepts the relayed requests, whose field 1 names the sender. The remaining fields are passed on
// unparsed, as their meaning depends on the code.
std::optional<RelayRequest> Request(const Message& m) {
    const int code = m.Code();
    if (code != 12 && code != 14 && code != 16 && code != 18 && code != 24) return std::nullopt;
    const auto sender = Int(m, 1);
    if (!sender) return std::nullopt;
    RelayRequest request{code, *sender, {}};
    // A successful Int(m, 1) has shown that there are at least two fields, so begin() + 2 is valid
    // even when nothing follows.
    request.rest.assign(m.fields.begin() + 2, m.fields.end());
    return request;
}

// Each answer code is its request's code plus one. The answerer stands in the last field, behind
// the values: 13, 1, 50, 7 gives answerer 7 and the values "1" and "50".
std::optional<RelayAnswer> Answer(const Message& m) {
    const int code = m.Code();
    if (code != 13 && code != 15 && code != 17 && code != 19 && code != 25) return std::nullopt;
    // Asks for the code, at least one value and the answerer; with two fields the only argument
    // would be taken for the answerer.
    if (m.fields.size() < 3) return std::nullopt;
    const auto answerer = Int(m, m.fields.size() - 1);
    if (!answerer) return std::nullopt;
    RelayAnswer answer{code, *answerer, {}};
    answer.values.assign(m.fields.begin() + 1, m.fields.end() - 1);
    return answer;
}

std::optional<Bytes> GivenItem(const Message& m) {
    if (m.Code() != 14) return std::nullopt;
    // Cut from the payload and not from the rest of Request, where an entry containing the
    // separator would be in pieces.
    return RecordAt(m, 2, kInventoryEntryBytes);
}

bool Disconnection(const Message& m) {
    return m.Code() == 10;
}

bool InstallationIdAsked(const Message& m) {
    return m.Code() == 20;
}

std::optional<std::string> Banned(const Message& m) {
    if (m.Code() != 22) return std::nullopt;
    return m.Text(1);
}

std::optional<std::string> Welcome(const Message& m) {
    if (m.Code() != 23) return std::nullopt;
    return m.Text(1);
}

// `kind` may be null, and it is written just when the message is accepted; after a none it still
// holds its old value.
std::optional<std::string> GameMessage(const Message& m, int* kind) {
    if (m.Code() != 46) return std::nullopt;
    const auto k = Int(m, 1);
    if (!k) return std::nullopt;
    if (kind) *kind = *k;
    return m.Text(2);
}

bool CharacterAsked(const Message& m) {
    return m.Code() == 49;
}

bool Echo(const Message& m) {
    return m.Code() == 45;
}

bool PingAsked(const Message& m) {
    return m.Code() == 8;
}

// Returns the entries undecoded, each kStockEntryBytes long, for items (30) and companions (33)
// alike. An empty list means a stock of nothing; none means a message that is not a valid stock
// answer.
std::optional<std::vector<Bytes>> Stock(const Message& m) {
    if (m.Code() != 29) return std::nullopt;
    const auto sub = Int(m, 1);
    if (sub != 30 && sub != 33) return std::nullopt;
    const auto count = Int(m, 2);
    if (!count || *count < 0 || *count > 10000) return std::nullopt;
    std::vector<Bytes> entries;
    // Returns before the record is looked for, because an empty stock need not have a field 3 at
    // all.
    if (*count == 0) return entries;
    const auto bytes = RecordAt(m, 3, kStockEntryBytes * static_cast<std::size_t>(*count));
    if (!bytes) return std::nullopt;
    for (int i = 0; i < *count; ++i)
        entries.emplace_back(bytes->begin() + i * static_cast<long>(kStockEntryBytes),
                             bytes->begin() + (i + 1) * static_cast<long>(kStockEntryBytes));
    return entries;
}

std::optional<std::vector<std::array<std::int16_t, 3>>> GuildSpells(const Message& m) {
    if (m.Code() != 41 || Int(m, 1) != 0) return std::nullopt;
    const std::size_t at = FieldStart(m.payload, 2);
    std::vector<std::array<std::int16_t, 3>> entries;
    // A message that ends after the sub-code is an empty table, not an error.
    if (at == std::u16string_view::npos) return entries;
    // The table is the rest of the payload: its raw entries may hold the separator.
    const Bytes bytes = RawBytes(std::u16string_view(m.payload).substr(at));
    // No count is sent, so the length alone tells the number of entries, and a remainder means the
    // table is damaged. The check also keeps the reads below inside the bytes.
    if (bytes.size() % kGuildSpellEntryBytes != 0) return std::nullopt;
    for (std::size_t i = 0; i < bytes.size(); i += kGuildSpellEntryBytes)
        entries.push_back({GetInt16(bytes, i), GetInt16(bytes, i + 2), GetInt16(bytes, i + 4)});
    return entries;
}

std::optional<SeerAnswer> Seer(const Message& m) {
    if (m.Code() != 39) return std::nullopt;
    const auto found = Int(m, 1);
    if (!found) return std::nullopt;
    // Any nonzero number counts as found, -1 included. The position is read, and required, just in
    // that case.
    SeerAnswer answer{*found != 0, {}};
    if (answer.found) {
        const auto position = RecordAt(m, 2, kPositionBytes);
        if (!position) return std::nullopt;
        answer.position = *DecodePosition(*position);
    }
    return answer;
}

std::optional<SoundNotice> Sound(const Message& m) {
    if (m.Code() != 40) return std::nullopt;
    const auto number = Int(m, 1);
    const auto alternative = Int(m, 2);
    // The place holds three floats at 0, 4 and 8, as EncodePlace writes them.
    const auto place = RecordAt(m, 3, kPlaceBytes);
    if (!number || !alternative || !place) return std::nullopt;
    return SoundNotice{
        *number, *alternative, {GetSingle(*place, 0), GetSingle(*place, 4), GetSingle(*place, 8)}};
}

std::optional<HallAnswer> Hall(const Message& m) {
    if (m.Code() != 42) return std::nullopt;
    const auto sub = Int(m, 1);
    const auto category = Int(m, 2);
    // The record is handed over raw; its length is checked but not its content.
    const auto record = RecordAt(m, 3, kHallRecordBytes);
    if (!sub || !category || !record) return std::nullopt;
    return HallAnswer{*sub, *category, *record};
}

std::optional<LibraryAnswer> Library(const Message& m) {
    if (m.Code() != 44 || Int(m, 1) != 2) return std::nullopt;
    const auto kind = Int(m, 2);
    const auto count = Int(m, 3);
    // The count comes from the peer and is bounded before it is multiplied by the record size.
    if (!kind || !count || *count < 0 || *count > 100000) return std::nullopt;
    LibraryAnswer answer{*kind, {}};
    if (*count == 0) return answer;
    const auto bytes = RecordAt(m, 4, kLibraryRecordBytes * static_cast<std::size_t>(*count));
    if (!bytes) return std::nullopt;
    for (int i = 0; i < *count; ++i)
        answer.entries.emplace_back(bytes->begin() + i * static_cast<long>(kLibraryRecordBytes),
                                    bytes->begin() + (i + 1) * static_cast<long>(kLibraryRecordBytes));
    return answer;
}

std::optional<CompanionNotice> Companion(const Message& m) {
    if (m.Code() != 43) return std::nullopt;
    const auto sub = Int(m, 1);
    const auto owner = Int(m, 2);
    const auto key = Int(m, 3);
    if (!sub || !owner || !key) return std::nullopt;
    CompanionNotice notice{*sub, *owner, *key, {}};
    // Sub-code 5 must bring an image; with others the image stays empty, and its emptiness is no
    // error.
    if (*sub == 5) {
        const auto image = RecordAt(m, 4, kCompanionImageBytes);
        if (!image) return std::nullopt;
        notice.image = *image;
    }
    return notice;
}

std::optional<GroupAnswer> Group(const Message& m) {
    if (m.Code() != 36 || Int(m, 1) != 1 || Int(m, 2) != 0) return std::nullopt;
    const auto group = Int(m, 3);
    // The four records lie back to back without separators, so they are taken as one block and
    // returned that way. The two texts behind it are then found by skipping its whole length.
    const auto monsters = RecordAt(m, 4, 4 * kMonsInfoBytes);
    if (!group || !monsters) return std::nullopt;
    const auto after = FieldsAfterRecord(m, 4, 4 * kMonsInfoBytes);
    if (after.size() < 2) return std::nullopt;
    return GroupAnswer{*group, *monsters, Narrow(after[0]), Narrow(after[1])};
}

std::optional<ChestAnswer> Chest(const Message& m) {
    if (m.Code() != 36 || Int(m, 1) != 1 || Int(m, 2) != 2) return std::nullopt;
    const auto group = Int(m, 3);
    const auto treasure = RecordAt(m, 4, kTreasureInfoBytes);
    if (!group || !treasure) return std::nullopt;
    return ChestAnswer{*group, *treasure};
}

// A general reader for answers made of a code, a sub-code and texts. The list starts at message
// field 2, so fields[0] is the first one after the sub-code. It does not suit messages with raw
// records, which splitting may cut.
std::optional<ServiceAnswer> Service(const Message& m) {
    const auto sub = Int(m, 1);
    if (m.Code() < 0 || !sub) return std::nullopt;
    ServiceAnswer answer{m.Code(), *sub, {}};
    for (std::size_t i = 2; i < m.fields.size(); ++i)
        answer.fields.push_back(m.Text(i));
    return answer;
}

// A message of another code and an empty list look the same to the caller: both return no entries.
std::vector<ServerInfoRecord> MasterList(const Message& m) {
    std::vector<ServerInfoRecord> list;
    if (m.Code() != 35) return list;
    const std::size_t at = FieldStart(m.payload, 1);
    if (at == std::u16string_view::npos) return list;
    const Bytes bytes = RawBytes(std::u16string_view(m.payload).substr(at));
    // Steps by length, because a record may contain the separator. The 6 is the separator between
    // two records, three units of two bytes, so they start at 0, 880, 1760. The last one needs no
    // separator after it, and a tail too short for a record is ignored.
    for (std::size_t i = 0; i + kServerInfoBytes <= bytes.size(); i += kServerInfoBytes + 6) {
        if (auto info = DecodeServerInfo(std::span<const std::uint8_t>(bytes).subspan(i, kServerInfoBytes)))
            list.push_back(*info);
    }
    return list;
}

} // namespace read

} // namespace vxproto
