/*
 * Builds what a broken peer puts on a connection, at two levels. The functions that return Bytes
 * give raw wire data, some made with Scrambled and AddMark so that the header itself is wrong,
 * others by damaging or filling a proper Frame. The ones that return Broken give named payloads
 * that the caller still has to frame, so the check value holds and the fields are what is wrong.
 * Flood alone drives a connection.
 */
#include "tests/support/protocol_client/hostile_peer.hpp"

#include "tests/support/protocol_client/protocol_messages.hpp"

#include "platform/sec/vexmor_sec.hpp"

#include <poll.h>

#include <algorithm>

namespace vxproto::hostile {
namespace {

constexpr std::uint8_t kMark[6] = {0x7C, 0, 0x7C, 0, 0x7C, 0};

// Leaves out check value and mark, which the callers add. The library takes the length in bytes,
// twice the number of units.
Bytes Scrambled(std::u16string text, std::int32_t seed) {
    std::vector<std::uint16_t> buffer(text.begin(), text.end());
    VexmorSecMangleString(buffer.data(), static_cast<std::int32_t>(buffer.size() * 2), seed);
    Bytes bytes;
    for (std::uint16_t u : buffer) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

void AddMark(Bytes& bytes) {
    bytes.insert(bytes.end(), std::begin(kMark), std::end(kMark));
}

std::int32_t Check(std::u16string_view payload, std::int32_t seed) {
    const Bytes bytes = RawBytes(payload);
    return VexmorSecVerify(bytes.data(), static_cast<std::int32_t>(bytes.size()), seed);
}

} // namespace

Bytes WrongCheck(std::u16string_view payload, std::int32_t seed) {
    // Worked out in 64 bits because 2147483647 + 1 would overflow 32. That one case is written as
    // 0, still a readable number, so the unit fails on the comparison and not on the parsing. A
    // check value of 41 goes out as 42.
    const long long wrong = static_cast<long long>(Check(payload, seed)) + 1;
    Bytes bytes = Scrambled(
        Num(wrong == 2147483648LL ? 0 : wrong) + std::u16string(kSeparator) + std::u16string(payload), seed);
    AddMark(bytes);
    return bytes;
}

// The text goes in as it is, so it must not hold the separator itself.
Bytes NoSeparator(std::u16string_view text, std::int32_t seed) {
    Bytes bytes = Scrambled(std::u16string(text), seed);
    AddMark(bytes);
    return bytes;
}

Bytes PastLimit(std::size_t bytes, std::int32_t seed) {
    // (45, filler): the filler makes the unit longer than `bytes`.
    std::u16string payload = u"45~!:";
    // The filler alone exceeds the limit: 1000 gives 501 units, or 1002 bytes, and 1001 gives the
    // same 1002.
    payload.append(bytes / 2 + 1, u'x');
    return Frame(payload, seed);
}

Bytes Unterminated(std::size_t bytes) {
    // 0x41 is neither of the mark's two byte values, so no mark can form at any offset.
    return Bytes(bytes, 0x41);
}

Bytes OddLength(std::int32_t seed) {
    Bytes bytes = Frame(u"45", seed);
    // A proper frame sent after this one has its mark at an odd offset too, so it does not end the
    // unit either.
    bytes.insert(bytes.begin(), 0x20); // one byte more before the mark
    return bytes;
}

Bytes MarkAtOddOffset(std::int32_t seed) {
    // 1 byte, the mark's bytes (at offset 1, odd), 1 byte: ten bytes, then a real mark.
    Bytes bytes{0x31};
    AddMark(bytes);
    // Brings the lead to eight bytes (1 + 6 + 1). The even count keeps the tail's own mark at an
    // even offset, where it ends the unit.
    bytes.push_back(0x32);
    const Bytes tail = Frame(u"45", seed);
    // Prefixed to a valid frame, so the unit that arrives is the stray bytes and the frame's
    // scrambled text together: it fails its check.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes RandomEndingInMark(std::mt19937& random, std::size_t n) {
    Bytes bytes(n);
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(byte(random));
    // No mark inside at an even offset: break every 7C 00 pair.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == 0x7C && bytes[i + 1] == 0) bytes[i + 1] = 1;
    // Padding keeps the mark at an even offset: 5 random bytes become 6. As 0x55 is not zero, the
    // padded pair cannot read 7C 00.
    if (bytes.size() % 2) bytes.push_back(0x55);
    AddMark(bytes);
    return bytes;
}

Bytes EmptyUnit() {
    Bytes bytes;
    AddMark(bytes);
    return bytes;
}

Bytes CheckNotANumber(std::int32_t seed) {
    // The check text starts with digits, so a reader that stops at the first bad character would
    // take it for 12; only a strict one refuses it.
    Bytes bytes = Scrambled(u"12x4~!:45", seed);
    AddMark(bytes);
    return bytes;
}

// The check value is right for whatever payload is given, so the unit passes unframing and fails
// only when its code is read.
Bytes CodeNotANumber(std::u16string_view payload, std::int32_t seed) {
    return Frame(payload, seed);
}

Bytes HalfFrame(std::u16string_view payload, std::int32_t seed) {
    Bytes bytes = Frame(payload, seed);
    // Takes off the mark's 6 bytes and halves the rest: a frame of 24 bytes leaves 9, cut inside a
    // 16-bit unit.
    bytes.resize((bytes.size() - 6) / 2);
    return bytes;
}

std::vector<Broken> LayoutBreakers(int target) {
    const auto t = Num(target);
    // Two bytes are one 16-bit unit, the least a record can fall short, since RawUnits packs bytes
    // in pairs and drops an odd last one.
    const Bytes shortEntry(kInventoryEntryBytes - 2, 0);
    const Bytes shortPlace(kPlaceBytes - 2, 0);
    const Bytes shortUser(kUserRecordBytes - 2, 0);
    const Bytes badPosition(kPositionBytes - 2, 0);
    return {
        {"gold amount not a number", Join({u"12", t, u"lots"})},
        {"gold amount zero", Join({u"12", t, u"0"})},
        {"gold amount negative", Join({u"12", t, u"-5"})},
        {"gold without amount", Join({u"12", t})},
        {"item entry two bytes short", Join({u"14", t, RawUnits(shortEntry)})},
        {"relay target not a number", Join({u"16", u"x9", u"1"})},
        {"relay to self or nobody", Join({u"16", u"0", u"1"})},
        {"chat kind out of range", Join({u"4", t, u"9", u"hello"})},
        {"chat text past 512 characters", Join({u"4", u"0", u"0", std::u16string(600, u'a')})},
        {"chat without text", Join({u"4", u"0"})},
        {"user record two bytes short", Join({u"5", u"5", RawUnits(shortUser)})},
        {"movement position short", Join({u"5", u"7", u"11", RawUnits(badPosition), u"1"})},
        {"movement facing out of range", Join({u"5", u"7", u"11", RawUnits(EncodePosition({})), u"9"})},
        {"sound place short", Join({u"40", u"1", u"0", RawUnits(shortPlace)})},
        {"group change out of range", Join({u"37", u"99999"})},
        {"group change not a number", Join({u"37", u"abc"})},
        {"action status unknown", Join({u"50", u"7"})},
        {"store index past the table", Join({u"29", u"32", u"30000", u"1", u"0", u"1"})},
        {"store quantity not one", Join({u"29", u"32", u"1", u"1", u"0", u"5"})},
        {"hall category out of range", Join({u"42", u"0", u"99"})},
        {"companion image short", Join({u"43", u"5", u"0", u"ab"})},
        {"companion key out of range", Join({u"43", u"6", u"9"})},
        {"guild spell out of range", Join({u"41", u"1", u"32000", u"99"})},
        {"story index out of range", Join({u"38", u"1", u"40000", u"0"})},
        {"news past 1024 characters", Join({u"38", u"4", std::u16string(1100, u'n')})},
        {"dungeon sub-code unknown", Join({u"36", u"77"})},
        {"trap kind out of range", Join({u"36", u"1", u"6", u"0", u"99"})},
        {"party join of nobody", Join({u"47", u"0", u"32000"})},
        {"character record unasked", Join({u"49", RawUnits(Bytes(kCharacterRecordBytes, 0))})},
        {"code past the table", u"77"},
        {"negative code", u"-3"},
    };
}

// Written out by hand, so a new code needs its own entry. Code 5 appears twice, as a user record
// and as a movement; 1 to 3, 8, 21 and 45 are left out. Each name starts with the code, to tell
// the cases apart.
std::vector<Broken> EveryCodeBeforeLogin(int target) {
    const auto t = Num(target);
    const Bytes entry = EncodeInventoryEntry(1);
    return {
        {"4 chat", Join({u"4", u"0", u"0", u"hello from nowhere"})},
        {"5 user record", send::UserWhole(UserRecord{})},
        {"5 movement", send::Movement(11, {1, 1, 1}, 1)},
        {"6 user list", send::UserList()},
        {"7 unused", u"7"},
        {"9 unused", u"9"},
        {"10 disconnection", u"10"},
        {"11 unused", u"11"},
        {"12 give gold", send::GiveGold(target, 10)},
        {"13 gold answer", send::GiveGoldAnswer(target, 1, 10)},
        {"14 give item", send::GiveItem(target, entry)},
        {"15 item answer", send::GiveItemAnswer(target, 1)},
        {"16 raise", send::Raise(target, 1)},
        {"17 raise answer", send::RaiseAnswer(target, 1)},
        {"18 pick up", send::Pickup(target, {u"1"})},
        {"19 pick-up answer", send::PickupAnswer(target, 1)},
        {"20 installation id", send::InstallationId("0123456789ABCDEF012345")},
        {"22 banned", u"22"},
        {"23 welcome", Join({u"23", u"hi"})},
        {"24 cast spell", send::CastSpell(target, 1, 1)},
        {"25 spell answer", send::SpellAnswer(target, 1)},
        {"26 unused", u"26"},
        {"27 billboard", send::AdminMessage("before log-in")},
        {"28 unused", u"28"},
        {"29 store", send::ItemStock()},
        {"30 guild log", send::GuildLogEntry("Nobody", 0, "before log-in")},
        {"31 guild master", send::GuildMaster(0)},
        {"32 tavern", send::TavernJoined(-1)},
        {"33 list at master", u"33"},
        {"34 remove from master", u"34"},
        {"35 master list", send::MasterList()},
        {"36 dungeon", send::GroupQuery(0)},
        {"37 group change", send::GroupChange(0)},
        {"38 news", send::AddNews("before log-in")},
        {"39 seer", send::Seer(1)},
        {"40 sound", send::Sound(1, 0, EncodePlace(1, 1, 1))},
        {"41 guild spells", send::GuildSpellTable()},
        {"42 hall", send::HallEntry(0)},
        {"43 companion", send::CompanionGone(0)},
        {"44 library", send::Library(0)},
        {"46 game message", Join({u"46", u"0", u"x"})},
        {"47 party", send::PartyJoin(target)},
        {"48 remote user", Join({u"48", t, u"|2|x"})},
        {"49 character", send::CharacterData(Bytes(kCharacterRecordBytes, 0))},
        {"50 action status", send::ActionStatus(1)},
    };
}

// The payloads are well formed; only the lack of a request makes them wrong, so the caller must
// not have let `target` ask for one before.
std::vector<Broken> AnswersWithoutRequests(int target) {
    return {
        {"13 gold answer", send::GiveGoldAnswer(target, 1, 100)},
        {"15 item answer", send::GiveItemAnswer(target, 1)},
        {"17 raise answer", send::RaiseAnswer(target, 1)},
        {"19 pick-up answer", send::PickupAnswer(target, 1)},
        {"25 spell answer", send::SpellAnswer(target, 1)},
    };
}

std::size_t Flood(ProtocolClient& client, std::u16string_view payload, int perSecond, Millis duration) {
    // Framed once, with the default seed and not the client's own, so the connection should be
    // using that seed.
    const Bytes unit = Frame(payload);
    const auto start = Clock::now();
    const auto end = start + duration;
    // A rate of 0 or less counts as 1 a second, which avoids a division by zero; 50 a second gives
    // 20 ms.
    const auto gap =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / std::max(1, perSecond);
    std::size_t sent = 0;
    auto next = start;
    while (Clock::now() < end && client.Connected() && !client.PeerClosed()) {
        if (Clock::now() >= next) {
            if (!client.SendBytes(unit)) break;
            ++sent;
            // Counted from the planned time, not from now, so lost time is made up: after a stall
            // of 100 ms at a 20 ms gap, about five units go out back to back.
            next += gap;
            continue;
        }
        // Until the next send is due: whatever the server says is read and dropped.
        const auto wait = std::min(next, end);
        // Read comes back early when a message arrives, and the loop then looks at the clock
        // again. Draining also keeps the server's replies from filling the socket.
        client.Read(std::chrono::duration_cast<Millis>(wait - Clock::now()));
    }
    return sent;
}

} // namespace vxproto::hostile
