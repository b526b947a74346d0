/*
 * Answers code 42: sub 0 sends the asker the stored record of one category, sub 1 weighs a claimed
 * record against the stored one and replaces it when the claim is higher. A claim passes the
 * category range, the value's text, the user lookup and the comparison before anything is written,
 * and it is announced only after the write succeeded. Values are integers scaled by 10000; in the
 * deadliest creature category the whole part is a monster ID, and the monster's worth decides
 * instead of the number.
 */
#include "server/services/record_services.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/world_records.hpp"
#include "client/foundation/message_units.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <limits>
#include <optional>

namespace vx::server {
namespace {

constexpr std::size_t kHolderWidth = 30;
// Four decimal places held in an integer: 2.5 is kept as 25000.
constexpr std::int64_t kScale = 10000;

// A value as the client writes a Currency: digits, at most four after a point. Nothing
// negative, nothing beyond the Currency's range.
std::optional<std::int64_t> CurrencyValue(const std::string& text) {
    std::size_t at = 0;
    std::int64_t whole = 0;
    bool digits = false;
    // The largest whole part that can still be scaled. It is compared after each digit, so a long
    // run of digits is turned away before the sum can overflow.
    constexpr std::int64_t kLargestWhole = std::numeric_limits<std::int64_t>::max() / kScale;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        whole = whole * 10 + (text[at] - '0');
        if (whole > kLargestWhole) return std::nullopt;
        digits = true;
    }
    std::int64_t fraction = 0, unit = kScale;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            // The unit falls to 1000, 100, 10 and 1 over four digits, so a fifth finds it at 1 and
            // is refused. 12.5 gives a whole part of 12 and a fraction of 5000, together 125000.
            if (unit == 1) return std::nullopt;
            unit /= 10;
            fraction += (text[at] - '0') * unit;
            digits = true;
        }
    }
    // Empty text or a lone point has no digit, and a sign, a blank or a letter stops the scan
    // before the end; all are refused. "5." and ".5" pass.
    if (!digits || at != text.size()) return std::nullopt;
    const std::int64_t value = whole * kScale;
    // The scaled whole part fits, but the fraction could still carry the sum past the limit.
    // Subtracting on the other side keeps the test itself from overflowing.
    if (value > std::numeric_limits<std::int64_t>::max() - fraction) return std::nullopt;
    return value + fraction;
}

// The kind row of a category 6 value (a monster ID); -1 when no kind has that ID.
int KindRow(std::int64_t value) {
    // The division drops a fraction: 120000 and 125000 both name ID 12. The limit is tested before
    // the narrowing, which could turn a large number into another monster's ID.
    const std::int64_t id = value / kScale;
    if (id > std::numeric_limits<std::int16_t>::max()) return -1;
    return monGetTypeIndex(static_cast<std::int16_t>(id));
}

void Answer(std::int32_t target, const std::string& sub, const std::string& category,
            const HallRecord& record) {
    Send(ToConnection(target), msg::HallEntry{sub, category, {ToMemoryBytes(record)}});
}

// A category of the hall, refused outside its table.
int CategoryOf(const ClientMessage& message, const msg::AsSent<std::int32_t>& category) {
    return message.fields.InRange(2, category.value, 0, kHallRecordCategories - 1);
}

void ReadRecord(ClientMessage& message) {
    const auto request = msg::Read<msg::HallEntryRequest>(message.fields);
    const int category = CategoryOf(message, request.category);
    HallRecord record;
    // A nonzero result ends the request without an answer.
    if (qvhalReadEntry(category, record) != 0) return;
    Answer(message.sender, "0", request.category.Text(), record);
}

void CheckRecord(ClientMessage& message) {
    const auto broken = msg::Read<msg::HallRecordBroken>(message.fields);
    const int category = CategoryOf(message, broken.category);
    const std::optional<std::int64_t> value = CurrencyValue(broken.value);
    // The value is dereferenced further down, so unusable text has to stop here.
    if (!value) message.fields.Fail(3, "not a value the hall keeps");
    const clsUserInfo* user = ServerUser(message.sender);
    if (user == nullptr) throw MessageRefused("a hall record from a connection without a user");

    HallRecord record;
    if (qvhalReadEntry(category, record) != 0) return;
    int row = -1;
    // IDs have no order of their own, so both sides are turned into kind rows and compared by
    // worth. A stored ID without a kind counts as worth 0, and a tie keeps the old record.
    if (category == kDeadliestCreatureCategory) {
        row = KindRow(*value);
        if (row < 0) return;
        const int storedRow = KindRow(record.Value);
        const std::int64_t storedWorth = storedRow < 0 ? 0 : qvcharGetMonsterWorth(storedRow);
        if (qvcharGetMonsterWorth(row) <= storedWorth) return;
    } else if (*value <= record.Value) {
        return;
    }

    const std::string holder = user->CharName + "(" + user->Name + ")";
    const std::string stored = vb::Trim(ExtractNullString(record.Holder));
    // The stored holder was cut to 30 characters and is trimmed here, so it is compared with only
    // the start of the full text: a holder of 34 characters still matches its own shortened form.
    const bool sameHolder = holder.compare(0, stored.size(), stored) == 0;
    record.Value = *value;
    record.Holder = holder;
    // Cuts a longer holder and pads a shorter one, so the field has its fixed width either way.
    record.Holder.resize(kHolderWidth, ' ');
    record.Date = TodayDayNumber();
    // Leaving here on a failed write keeps a record that was not stored from being announced.
    if (qvhalWriteEntry(category, record) != 0) return;

    std::string announcement = " (HALL RECORD) " + holder + " just set record for " +
                               std::string(kHallCategoryTexts[static_cast<std::size_t>(category)]);
    if (category == kDeadliestCreatureCategory)
        announcement += " by defeating a " +
                        vb::RTrim(Tables().monsters.MonsterTable[static_cast<std::size_t>(row)].Name);
    else
        announcement += " with a value of " + broken.value;
    AddServerMessage(announcement);
    // A holder who raises an own record hears nothing back, but for the deadliest creature.
    if (category == kDeadliestCreatureCategory || !sameHolder)
        Answer(message.sender, "1", broken.category.Text(), record);
}

} // namespace

void ProcessHallMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessHallMessage", [&] {
        const std::int16_t sub = msg::ReadInteger(message.fields, 1);
        if (sub == 0)
            ReadRecord(message);
        else if (sub == 1)
            CheckRecord(message);
    });
}

} // namespace vx::server
