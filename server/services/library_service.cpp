/*
 * Serves code 44: sub 0 records a found item, sub 1 a monster met, and sub 2 sends the asker the
 * entries that hold some knowledge. The two recording paths check their kinds against the loaded
 * tables, then hand over to the library recording with a LibraryUser that carries the sender's
 * connection. The listing walks the same range of kinds that the recording accepts.
 */
#include "server/services/record_services.hpp"

#include "server/net/server_connections.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/record_forms.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <algorithm>
#include <limits>

namespace vx::server {
namespace {

// Where the monster kind sits in the image: two bytes, low byte first, read as a signed number, so
// 254, 255 means -2.
constexpr std::size_t kImageTypeAt = 12;
// A library entry as it travels: its memory form padded to its 100 bytes.
constexpr std::size_t kLibrarySlotBytes = 100;
// -2 names no monster as the source, -1 keeps the one recorded.
constexpr std::int32_t kNoMonster = -2;

// The kinds a library table records: its entries that the loaded table also has.
int RecordedKinds(int kind) {
    // The smaller of the loaded count and the library's size. A negative count gives 0, and so
    // does a kind that is neither library, which leaves callers an empty range.
    const auto& tables = Tables();
    if (kind == kMonsterLibrary)
        return std::clamp<int>(tables.monsters.MonsterCount, 0,
                               static_cast<int>(tables.MonsterLibrary.size()));
    if (kind == kItemLibrary)
        return std::clamp<int>(tables.items.ItemCount, 0, static_cast<int>(tables.ItemLibrary.size()));
    return 0;
}

// A number the recording keeps as an Integer.
std::int16_t IntegerOf(const MessageReader& fields, std::size_t field, std::int32_t value) {
    // The range check comes before the cast, so the narrowing loses nothing.
    return static_cast<std::int16_t>(fields.InRange(field, value, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

void RecordItem(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    const auto found = msg::Read<msg::LibraryItem>(message.fields);
    // With 50 kinds the item may run from -49 to 49. With none loaded the range is 1 to -1, and no
    // item fits.
    const int kinds = RecordedKinds(kItemLibrary);
    // Negative: the same kind recorded without a finder.
    const std::int32_t item = fields.InRange(2, found.item, -(kinds - 1), kinds - 1);
    const std::int16_t findCode = IntegerOf(fields, 3, found.findCode);
    const std::int32_t source =
        fields.InRange(4, found.sourceMonster, kNoMonster, RecordedKinds(kMonsterLibrary) - 1);
    LibraryUser user;
    user.connection = message.sender;
    user.noPlace = static_cast<bool>(found.hidden);
    qvhalRecordItemInLibrary(0, item, findCode, source, static_cast<bool>(found.counted), &user);
}

void RecordMonster(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    auto met = msg::Read<msg::LibraryMonster>(message.fields);
    std::vector<std::uint8_t>& image = met.image.bytes;
    LibraryUser user;
    user.connection = message.sender;
    user.lost = static_cast<bool>(met.hidden);
    user.idLevel = IntegerOf(fields, 7, met.idLevel);
    // The kind, negative for an anonymous sighting, names a row of both tables.
    const int type = static_cast<std::int16_t>(image[kImageTypeAt] | (image[kImageTypeAt + 1] << 8));
    // The sign only marks the sighting, so the bounds are the same on both sides: with 50 kinds,
    // -49 to 49 pass and 50 or -50 fails.
    const int kinds = RecordedKinds(kMonsterLibrary);
    if (type <= -kinds || type >= kinds)
        fields.Fail(2, "monster kind " + std::to_string(type) + " outside the table");
    qvhalRecordMonsterInLibrary(image, static_cast<bool>(met.killed), static_cast<bool>(met.indirect),
                                static_cast<bool>(met.counted), 0, &user);
}

void SendSeenEntries(ClientMessage& message) {
    const auto request = msg::Read<msg::LibraryRequest>(message.fields);
    const std::int32_t kind = request.kind.value;
    // Another kind scans nothing and finds none.
    const int scanned = RecordedKinds(kind);
    msg::LibraryList list{request.kind.Text(), {}};
    for (int index = 0; index < scanned; ++index) {
        LibraryRecord entry;
        // An entry that cannot be read drops the whole answer, so the asker never gets a partial
        // list.
        if (!qvGetLibraryEntry(index, kind, entry)) return;
        // Entries without knowledge are left out, so a position in the list is not the kind's
        // index.
        if (entry.Knowledge <= 0) continue;
        std::vector<std::uint8_t> slot = ToMemoryBytes(entry);
        slot.resize(kLibrarySlotBytes, 0);
        list.records.records.push_back({std::move(slot)});
    }
    // Sent even when nothing was found, so a request for an empty library still gets its answer.
    Send(ToConnection(message.sender), list);
}

} // namespace

void ProcessLibraryRequest(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessLibraryRequest", [&] {
        const std::int16_t sub = msg::ReadInteger(message.fields, 1);
        if (sub == 0)
            RecordItem(message);
        else if (sub == 1)
            RecordMonster(message);
        else if (sub == 2)
            SendSeenEntries(message);
    });
}

} // namespace vx::server
