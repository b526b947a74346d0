#include "server/services/record_services.hpp"

#include "server/net/server_connections.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/net/server_handlers.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/record_forms.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <algorithm>
#include <limits>

namespace vx::server {
namespace {

constexpr std::size_t kSubGroupImageBytes = 44;
constexpr std::size_t kImageTypeAt = 12;
// A library entry as it travels: its memory form padded to its 100 bytes.
constexpr std::size_t kLibrarySlotBytes = 100;
// -2 names no monster as the source, -1 keeps the one recorded.
constexpr std::int32_t kNoMonster = -2;

// The kinds a library table records: its entries that the loaded table also has.
int RecordedKinds(int kind) {
    const auto& tables = Tables();
    if (kind == kMonsterLibrary)
        return std::clamp<int>(tables.monsters.MonsterCount, 0,
                               static_cast<int>(tables.MonsterLibrary.size()));
    if (kind == kItemLibrary)
        return std::clamp<int>(tables.items.ItemCount, 0, static_cast<int>(tables.ItemLibrary.size()));
    return 0;
}

// A whole number the recording passes on: any non-zero is true.
bool WholeFlag(const MessageReader& fields, std::size_t field) {
    return fields.Number(field) != 0;
}

void RecordItem(ClientMessage& message) {
    MessageReader& fields = message.fields;
    fields.RequireFields(7);
    const int kinds = RecordedKinds(kItemLibrary);
    // Negative: the same kind recorded without a finder.
    const std::int32_t item = fields.Number(2, -(kinds - 1), kinds - 1);
    const std::int16_t findCode = IntegerField(fields, 3);
    const std::int32_t source = fields.Number(4, kNoMonster, RecordedKinds(kMonsterLibrary) - 1);
    const bool found = WholeFlag(fields, 5);
    LibraryUser user;
    user.connection = message.sender;
    user.noPlace = TruthField(fields, 6);
    qvhalRecordItemInLibrary(0, item, findCode, source, found, &user);
}

void RecordMonster(ClientMessage& message) {
    MessageReader& fields = message.fields;
    std::vector<std::uint8_t> image = fields.Block(2, kSubGroupImageBytes);
    fields.RequireFields(8);
    const bool killed = WholeFlag(fields, 3);
    const bool indirect = WholeFlag(fields, 4);
    const bool counted = WholeFlag(fields, 5);
    LibraryUser user;
    user.connection = message.sender;
    user.lost = TruthField(fields, 6);
    user.idLevel = IntegerField(fields, 7);
    // The kind, negative for an anonymous sighting, names a row of both tables.
    const int type = static_cast<std::int16_t>(image[kImageTypeAt] | (image[kImageTypeAt + 1] << 8));
    const int kinds = RecordedKinds(kMonsterLibrary);
    if (type <= -kinds || type >= kinds)
        fields.Fail(2, "monster kind " + std::to_string(type) + " outside the table");
    qvhalRecordMonsterInLibrary(image, killed, indirect, counted, 0, &user);
}

void SendSeenEntries(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    const std::int32_t kind = fields.Number(2);
    // Another kind scans nothing and finds none.
    const int scanned = RecordedKinds(kind);
    msg::LibraryList list{fields.Text(2), {}};
    for (int index = 0; index < scanned; ++index) {
        LibraryRecord entry;
        if (!qvGetLibraryEntry(index, kind, entry)) return;
        if (entry.Knowledge <= 0) continue;
        std::vector<std::uint8_t> slot = ToMemoryBytes(entry);
        slot.resize(kLibrarySlotBytes, 0);
        list.records.records.push_back({std::move(slot)});
    }
    Send(ToConnection(message.sender), list);
}

} // namespace

void ProcessLibraryRequest(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessLibraryRequest", [&] {
        const std::int16_t sub = IntegerField(message.fields, 1);
        if (sub == 0)
            RecordItem(message);
        else if (sub == 1)
            RecordMonster(message);
        else if (sub == 2)
            SendSeenEntries(message);
    });
}

} // namespace vx::server
