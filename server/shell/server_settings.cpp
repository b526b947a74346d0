/*
 * Keeps the server's one settings record in memory and moves it to and from its file.
 * ReadServerDataFile fills the shared object from the file or from the defaults, and
 * WriteServerDataFile encodes that object and replaces the file. Encoder and decoder share the
 * Transfer templates for the nested records, but the texts and billboard values are listed by hand
 * on both sides, so a field added or moved in one must change in the other. Values that belong to
 * the present run, such as the version and the user count, are set again after a read.
 */
#include "server/shell/server_settings.hpp"

#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"

#include "client/data/record_codec.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/owner_only_file.hpp"

namespace vx::server {
namespace {

constexpr const char* kReadPlace = "modServer:ReadServerDataFile";
constexpr const char* kWritePlace = "modServer:WriteServerDataFile";

// The Long before the billboard record repeats the admin message's length; the record's own
// Integer length decides what is read.
void ReadBillboard(RecordReader& in, BillboardSettings& b) {
    // The label names the value being read, so that a DataError can say which part of a damaged
    // file failed.
    in.SetRecord("admin message length");
    in.Skip(4);
    in.SetRecord("billboard settings");
    in.CountedText(b.AdminMessage);
    in.Integer(b.BountyPostsPerDay);
    in.Integer(b.MessagePostsPerDay);
    in.Integer(b.BountyMaxAgeDays);
    in.Integer(b.AdminMessageMaxAgeDays);
    in.Integer(b.PrivateMessageMaxAgeDays);
}

void FinishRead(ServerSettings& s) {
    // The file carries the user count and versions of the run that wrote it. They are replaced
    // here from the loaded header, so the game system must be loaded before the settings are read.
    s.Info.NumUsers = 0;
    AssignFixed(s.Info.Version, kServerVersion, 7);
    const SystemHeader& header = System().LoadedSystemHeader;
    AssignFixed(s.Info.SystemName, header.SystemName, 64);
    AssignFixed(s.Info.SystemVersion, header.SystemVersion, 7);
}

} // namespace

ServerSettings& Settings() {
    static ServerSettings settings;
    return settings;
}

void ResetServerSettings() {
    Settings() = ServerSettings{};
}

ServerInfo PublicServerInfo() {
    // Works on a copy: the mark must not replace the hash in the live settings, where the next
    // save would write it to the file.
    ServerInfo info = Info();
    AssignFixed(info.ServerPassword, HasServerPassword(info.ServerPassword) ? kServerPasswordMark : "",
                kPasswordFieldWidth);
    return info;
}

} // namespace vx::server

namespace vx {
// The server's state sits with the top layer, where nothing of the shared game code refers to it.
VX_GAME_STATE_PART(Settings, App, "server settings", server::ResetServerSettings)
} // namespace vx

namespace vx::server {

std::vector<std::uint8_t> EncodeServerSettings(const ServerSettings& settings) {
    // Transfer takes its record by non-const reference so that one template serves reading and
    // writing; the copy lets the parameter stay const.
    ServerSettings s = settings;
    RecordWriter out;
    out.LongCountedText(kServerVersion);
    Transfer(out, s.Info);
    Transfer(out, s.Options);
    Transfer(out, s.MasterServerInfo);
    out.LongCountedText(s.WelcomeText);
    // A 5-character message goes out as the Long 5, the Integer 5 and then the text; ReadBillboard
    // skips the first 4 bytes and goes by the Integer.
    out.Long(static_cast<std::int32_t>(s.Billboard.AdminMessage.size()));
    out.CountedText(s.Billboard.AdminMessage);
    out.Integer(s.Billboard.BountyPostsPerDay);
    out.Integer(s.Billboard.MessagePostsPerDay);
    out.Integer(s.Billboard.BountyMaxAgeDays);
    out.Integer(s.Billboard.AdminMessageMaxAgeDays);
    out.Integer(s.Billboard.PrivateMessageMaxAgeDays);
    return out.Take();
}

ServerSettings DecodeServerSettings(const std::vector<std::uint8_t>& bytes, const std::string& label) {
    ServerSettings s;
    RecordReader in(bytes, RecordContext{label, "version", 0});
    std::string version;
    // Read only to move past it: the text is dropped, and FinishRead puts this program's version
    // into Info.
    in.LongCountedText(version);
    in.SetRecord("server description");
    Transfer(in, s.Info);
    in.SetRecord("server options");
    Transfer(in, s.Options);
    in.SetRecord("master server description");
    Transfer(in, s.MasterServerInfo);
    in.SetRecord("welcome text");
    in.LongCountedText(s.WelcomeText);
    ReadBillboard(in, s.Billboard);
    return s;
}

std::string ServerDataFilePath() {
    return Folders().program + kServerDataFileName;
}

void ApplyServerDefaults(ServerSettings& s) {
    AssignFixed(s.Info.ServerName, kDefaultServerName, 64);
    s.Info.MaxPlayers = kDefaultMaxPlayers;
    AssignFixed(s.MasterServerInfo.Address, kDefaultMasterHost, 128);
    AssignFixed(s.MasterServerInfo.Port, kDefaultMasterPort, 5);
    AssignFixed(s.Info.Address, Service<ServerAddresses>().DefaultAddress(), 128);
    AssignFixed(s.Info.Port, kDefaultPort, 5);
    // -1 is Visual Basic's True. Logging and AutoStart are not assigned here, so switches that
    // ServerReadRegistry turned on before outlast a missing file.
    s.Options.RecordUserList = -1;
    s.Options.RecordMessages = -1;
    s.Options.RecordTransactions = -1;
    s.WelcomeText = kDefaultWelcome;
}

bool ReadServerDataFile() {
    return AnswerOrShowError(kReadPlace, false, [] {
        const std::string path = ServerDataFilePath();
        auto& settings = Settings();
        if (!vb::FileExists(path)) {
            ApplyServerDefaults(settings);
            FinishRead(settings);
            return true;
        }
        std::vector<std::uint8_t> bytes;
        {
            vb::FileNumber file(path);
            bytes = vb::ReadAllBytes(file.get());
        }
        try {
            // The decoder fills an object of its own, assigned only once complete, so a file that
            // breaks off halfway leaves no part of itself in the live settings.
            settings = DecodeServerSettings(bytes, kServerDataFileName);
        } catch (const DataError& damage) {
            // Kept aside for whoever wants to look, and never read again.
            ShowError(ServerErrorText(vb::RuntimeError(5, damage.what()), kReadPlace));
            vb::NameReplacing(path, path + ".corrupt");
            ApplyServerDefaults(settings);
            FinishRead(settings);
            return false;
        }
        FinishRead(settings);
        return true;
    });
}

bool WriteServerDataFile() {
    return AnswerOrShowError(kWritePlace, false, [] {
        auto& settings = Settings();
        // The stored form also goes back into the live settings, so memory and file hold the same
        // password field after a save.
        settings.Info.ServerPassword = StoredPasswordField(settings.Info.ServerPassword);
        const std::vector<std::uint8_t> bytes = EncodeServerSettings(settings);
        // It holds the password's hash: no one but the server's own user reads it.
        vb::WriteOwnerOnlyFile(ServerDataFilePath(), bytes);
        return true;
    });
}

} // namespace vx::server

namespace vx {
VX_DEFINE_SERVICE(server::ServerAddresses, server::ServerAddresses)
} // namespace vx

namespace vx::server {} // namespace vx::server
