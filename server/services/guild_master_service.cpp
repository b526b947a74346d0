/*
 * Answers who is master of a guild and takes reports of a level made in one. A report has its
 * character, guild, level and experience checked before the shared guild masters change; a level
 * above the master's then updates or replaces that master. Each report that passes the checks is
 * logged and answered, whether or not it changed anything.
 */
#include "server/services/guild_master_service.hpp"

#include "server/net/server_connections.hpp"
#include "server/records/billboard_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_world_files.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <limits>
#include <string>

namespace vx::server {
namespace {

// The answers to a level made.
constexpr std::int32_t kMaster = 1, kNotHigher = 2;

// A sender without a user still gets the entry, with the id field empty.
void SendMaster(std::int32_t sender, const std::string& key) {
    const clsGuildMaster* master = ServerGuildMasters().Find(key);
    if (!master) throw MessageRefused("no guild master under that guild");
    const clsUserInfo* user = ServerUser(sender);
    const bool own = user && SameInstallation(user->QVUID, master->QVUID);
    Send(ToConnection(sender),
         msg::GuildMasterEntry{master->CharName, master->Experience, master->Guild, master->Level,
                               own ? master->QVUID : std::string(), master->Time, master->UserName});
}

// A number as the language's Val reads it, rounded half to even, within [min, max].
std::int32_t RangedValue(const MessageReader& fields, std::size_t field, double value, double min,
                         double max) {
    // The negated form also refuses NaN, for which both comparisons are false. The half on either
    // side lets through values that may still round into the range: with 1 as the minimum, 0.6
    // becomes 1, while 0.5 passes here, rounds to 0 and fails the second check.
    if (!(value >= min - 0.5 && value <= max + 0.5)) fields.Fail(field, "out of range");
    const std::int32_t rounded = vb::CLng(value);
    if (rounded < min || rounded > max) fields.Fail(field, "out of range");
    return rounded;
}

void ReportLevel(std::int32_t sender, MessageReader& fields) {
    const auto report = msg::Read<msg::GuildLevelReport>(fields);
    const clsUserInfo* user = ServerUser(sender);
    if (!user || vb::Trim(user->QVUID).empty() || vb::Trim(user->CharName).empty())
        throw MessageRefused("a guild level from a connection without a character");
    // The registry's key is the id followed by the character name, so the two are joined in that
    // order with nothing between.
    if (!UserRecords().RegisteredCharacters.Contains(user->QVUID + user->CharName))
        throw MessageRefused("a guild level of a character not registered");
    const auto& data = Tables().data;
    const auto guild = static_cast<std::int16_t>(fields.InTable(
        2, report.guild, static_cast<std::size_t>(std::max<std::int16_t>(data.GuildCount, 0))));
    const auto level =
        static_cast<std::int16_t>(RangedValue(fields, 3, report.level.value, 1, kMaxGuildLevel));
    const std::int32_t experience = RangedValue(fields, 4, static_cast<double>(report.experience), 0,
                                                std::numeric_limits<std::int32_t>::max());
    clsGuildMaster* master = ServerGuildMasters().Find(std::to_string(guild));
    if (!master) throw MessageRefused("no guild master under that guild");

    msg::GuildLevelAnswer answer{kNotHigher};
    // Strictly above: a report that only equals the master's level is answered 2.
    if (level > master->Level) {
        answer.result = kMaster;
        // The same installation keeps its appointment: only the level moves, in place through the
        // pointer, and the stored experience, names and time stay.
        if (SameInstallation(user->QVUID, master->QVUID)) {
            master->Level = level;
        } else {
            // Starts from a copy so that fields not set below, the guild among them, carry over to
            // the new master.
            clsGuildMaster appointed = *master;
            appointed.Level = level;
            appointed.Experience = experience;
            appointed.CharName = user->CharName;
            appointed.UserName = user->Name;
            appointed.QVUID = user->QVUID;
            appointed.Time = vb::FormatDate(vb::Now(), "Short Date");
            ServerGuildMasters().Reappoint(std::move(appointed));
            std::string line = "NEW GUILDMASTER!";
            AddServerMessage(line);
        }
    }
    // A guild without a row in the table gives an empty name instead of reading past its end.
    const std::size_t row = static_cast<std::size_t>(guild);
    std::string line =
        user->CharName + " (" + user->Name + ") just made level " + std::to_string(level) + " in the " +
        Possessive(row < data.GuildTable.size() ? data.GuildTable[row].Name : std::string()) + " Guild.";
    AddServerMessage(line);
    Send(ToConnection(sender), answer);
}

} // namespace

void ProcessGuildMasterMessage(ClientMessage& message) {
    MessageReader& fields = message.fields;
    switch (fields.Number(1)) {
    case 42:
        SendMaster(message.sender, msg::Read<msg::GuildMasterRequest>(fields).guild.Text());
        return;
    case 43:
        ReportLevel(message.sender, fields);
        return;
    default:
        return;
    }
}

void InstallGuildMasterHandler() {
    InstallMessageHandler(MessageCode::GuildMaster, ProcessGuildMasterMessage);
}

} // namespace vx::server
