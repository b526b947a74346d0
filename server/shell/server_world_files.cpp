/*
 * Keeps one shared list of guild masters in memory, turns it into file bytes and back, and writes
 * the starting story index and news. The list is filled by monReadGuildMastersFile or
 * CreateDefaultGuildMasters, both through Put, so a later fill replaces entries guild by guild and
 * leaves the other guilds alone. monWriteGuildMastersFile saves the whole list in its current
 * order. The guild master read and write catch their exceptions, report them and answer false or
 * Failed.
 */
#include "server/shell/server_world_files.hpp"

#include "server/shell/server_logs.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/game_state.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/story_news.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/format.hpp"

#include <limits>

namespace vx {
VX_GAME_STATE_PART(Session, App, "server world files", server::ResetServerWorldFiles)
} // namespace vx

namespace vx::server {
namespace {

constexpr std::size_t kMasterNameWidth = 30;
constexpr const char* kDefaultMasterUser = "Ridu Vuzadavo";

std::string GuildKey(std::int16_t guild) {
    return std::to_string(guild);
}

} // namespace

// A linear search by guild number. A replaced entry keeps its place, so the order of the list, and
// of the file written from it, stays the same.
void GuildMasterList::Put(clsGuildMaster master) {
    for (auto& item : items_)
        if (item.Guild == master.Guild) {
            item = std::move(master);
            return;
        }
    items_.push_back(std::move(master));
}

void GuildMasterList::Reappoint(clsGuildMaster master) {
    std::erase_if(items_, [&](const clsGuildMaster& item) { return item.Guild == master.Guild; });
    items_.push_back(std::move(master));
}

// The key must be the exact decimal text: "3" finds guild 3, "03" finds nothing. The pointer goes
// into the vector, so it must not be kept across Put, Reappoint or Clear.
const clsGuildMaster* GuildMasterList::Find(const std::string& key) const {
    for (const auto& item : items_)
        if (GuildKey(item.Guild) == key) return &item;
    return nullptr;
}

clsGuildMaster* GuildMasterList::Find(const std::string& key) {
    for (auto& item : items_)
        if (GuildKey(item.Guild) == key) return &item;
    return nullptr;
}

GuildMasterList& ServerGuildMasters() {
    static GuildMasterList masters;
    return masters;
}

void ResetServerWorldFiles() {
    ServerGuildMasters().Clear();
}

std::vector<std::uint8_t> WriteGuildMastersData(const GuildMasterList& masters) {
    RecordWriter writer;
    writer.LongCountedText(kDataVersion);
    writer.Long(static_cast<std::int32_t>(masters.Items().size()));
    // The order and width of these fields are the file format: ReadGuildMastersData reads them
    // back in the same sequence, so a change here needs the same change there.
    for (const auto& master : masters.Items()) {
        writer.LongCountedText(master.CharName);
        writer.LongCountedText(master.UserName);
        writer.LongCountedText(master.Time);
        writer.LongCountedText(master.QVUID);
        writer.Long(master.Experience);
        writer.Integer(master.Guild);
        writer.Integer(master.Level);
    }
    return writer.bytes();
}

GuildMasterList ReadGuildMastersData(std::span<const std::uint8_t> bytes) {
    RecordReader reader(bytes, RecordContext{kGuildMastersServerFile, "header", 0});
    std::string version;
    reader.LongCountedText(version);
    std::int32_t count = 0;
    // The count is checked before the loop trusts it. Each text costs at least its 4-byte length,
    // so a record takes at least 4 * 4 + 4 + 2 + 2 = 24 bytes; with 240 bytes left, 10 is the
    // highest count accepted.
    reader.Long(count);
    // The smallest record is four empty texts and three numbers.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / 24), "guild master count");
    GuildMasterList masters;
    for (std::int32_t i = 0; i < count; ++i) {
        reader.SetRecord("guild master " + std::to_string(i + 1));
        clsGuildMaster master;
        reader.LongCountedText(master.CharName);
        reader.LongCountedText(master.UserName);
        reader.LongCountedText(master.Time);
        reader.LongCountedText(master.QVUID);
        reader.Long(master.Experience);
        reader.Integer(master.Guild);
        reader.Integer(master.Level);
        // This has to come before Put, which would quietly replace the first record of the guild
        // and hide the damage.
        if (masters.Find(GuildKey(master.Guild))) reader.Fail("guild " + GuildKey(master.Guild) + " twice");
        masters.Put(std::move(master));
    }
    return masters;
}

int CreateDefaultGuildMasters() {
    // A negative guild count becomes 0, so the loop makes no master.
    const std::int16_t guilds = std::max<std::int16_t>(Tables().data.GuildCount, 0);
    const std::string today = vb::FormatDate(vb::Now(), "Short Date");
    for (std::int16_t guild = 0; guild < guilds; ++guild) {
        clsGuildMaster master;
        master.Guild = guild;
        master.UserName = kDefaultMasterUser;
        master.Time = today;
        // Guilds beyond the table of defaults keep this name of 30 zero characters and the
        // record's initial level.
        master.CharName = std::string(kMasterNameWidth, '\0');
        if (static_cast<std::size_t>(guild) < kDefaultGuildMasters.size()) {
            const auto& fallback = kDefaultGuildMasters[static_cast<std::size_t>(guild)];
            master.CharName = std::string(fallback.name);
            // Pads a shorter name with spaces, or cuts a longer one, to exactly 30 characters.
            master.CharName.resize(kMasterNameWidth, ' ');
            master.Level = fallback.level;
        }
        ServerGuildMasters().Put(std::move(master));
    }
    return 0;
}

bool monReadGuildMastersFile() {
    const std::string path = sysGetFileName(kGuildMastersServerFile);
    if (!vb::FileExists(path)) return false;
    try {
        // The whole file is parsed into a separate list first. If a record fails, the exception
        // leaves before the loop below, and the shared list is unchanged.
        const GuildMasterList read = ReadGuildMastersData(ReadPlainRecordFile(path));
        for (const auto& master : read.Items())
            ServerGuildMasters().Put(master);
        return true;
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(AsRuntimeError(error), "modGuildMasters:monReadGuildMastersFile"));
        return false;
    }
}

WriteResult monWriteGuildMastersFile() {
    try {
        ReplacePlainRecordFile(sysGetFileName(kGuildMastersServerFile),
                               WriteGuildMastersData(ServerGuildMasters()));
        return WriteResult::Written;
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(AsRuntimeError(error), "modGuildMasters:monWriteGuildMastersFile"));
        return WriteResult::Failed;
    }
}

int CreateServerStoryIndex() {
    // The current entry, then the first finished one: -1 both, no story yet.
    RecordWriter writer;
    writer.Integer(-1);
    writer.Integer(-1);
    // The key takes the owner value System() holds at this moment, so the system's own data has to
    // be in place before the call.
    const int written = WriteSecuredFile(sysGetFileName(kStorylineServerFile), writer.bytes(),
                                         SealKey{0, System().SystemOwnerValue, false});
    if (written != 0) ReportServerError("Encrypt Error WriteStoryIndex!");
    return written;
}

void AppendServerNewsEntry(const std::string& text) {
    AppendNewsEntry(sysGetFileName(kNewsServerFile), sysGetFileName(kNewsIndexServerFile), text);
}

void qvCreateServerNewsFile() {
    try {
        AppendServerNewsEntry(qvReadInfoFile(kInfoStoryFile, 0));
    } catch (const std::exception& error) {
        forms::MsgBox("Error '" + AsRuntimeError(error).description() + "' occurred in (" + kServerTitle +
                          ")modServerStory:qvCreateServerNewsFile!",
                      forms::vbOKOnly, kServerTitle);
    }
}

} // namespace vx::server
