// The services and windows made here live as long as the program: not game state.
#include "server/app/server_wiring.hpp"

#include "server/console/frm_character_view.hpp"
#include "server/console/frm_data_manager.hpp"
#include "server/console/frm_management.hpp"
#include "server/console/frm_parties.hpp"
#include "server/dungeon/combat_queues.hpp"
#include "server/dungeon/dungeon_service.hpp"
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/seer_service.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/dungeon/server_parties.hpp"
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/services/billboard_service.hpp"
#include "server/services/chat_service.hpp"
#include "server/services/connected_users.hpp"
#include "server/services/guild_log_service.hpp"
#include "server/services/guild_master_service.hpp"
#include "server/services/record_services.hpp"
#include "server/services/store_service.hpp"

#include "client/data/system_identity.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/records/records_service.hpp"
#include "server/shell/frm_input_box.hpp"
#include "server/shell/master_listing.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_tcp.hpp"

#include "client/foundation/error_report.hpp"
#include "client/records/story_news.hpp"
#include "platform/forms/form.hpp"
#include "platform/sec/password_hash.hpp"
#include "platform/winapi/modules.hpp"
#include "platform/winapi/path_lookup.hpp"

namespace vx::server {
namespace {

// The flags' default-button bits (0x100 the second, 0x200 the third).
int DefaultButtonIndex(int buttons) {
    return (buttons >> 8) & 0x3;
}

} // namespace

std::string PlatformPasswordHasher::HashServerPassword(const std::string& password) {
    return sec::HashPasswordCompact(password);
}
bool PlatformPasswordHasher::CheckServerPassword(const std::string& password, const std::string& stored) {
    return sec::VerifyPassword(password, stored);
}
bool PlatformPasswordHasher::IsPasswordHash(const std::string& stored) {
    return sec::IsCompactPasswordHash(stored);
}

int SystemUnpacker::VXVUnpackVXI(const std::string& pathWithoutExtension) {
    using Unpack = int (*)(const char*);
    // not game state: the library's export, bound once for the run
    static const Unpack unpack = [] {
        // Always the full path: the loader then never searches the system's library path.
        const std::string path = winapi::ProgramFolder() + "libVexmorView.so";
        const HMODULE library = LoadLibraryA(path.c_str());
        const auto bound =
            library ? reinterpret_cast<Unpack>(GetProcAddress(library, "VXVUnpackVXI")) : nullptr;
        if (!bound)
            ReportError("The renderer library's unpacker cannot be loaded: " + winapi::LastModuleError());
        return bound;
    }();
    return unpack ? unpack(pathWithoutExtension.c_str()) : 0;
}

int FirstStartLoadHooks::LoadLanguages() {
    return CheckLanguagesFile();
}

int FirstStartLoadHooks::QVReadMonGroupFile() {
    return CheckMonsterGroupsFile();
}

int FirstStartLoadHooks::qvReadBountyFile() {
    return CheckBountyBoardFile();
}

int FirstStartLoadHooks::qvWriteStoryIndex(std::int16_t index, bool current) {
    return vx::qvWriteStoryIndex(index, current);
}

int ServerMessageBoxes::qvMessageBox(const std::string& prompt, std::int32_t buttons,
                                     const std::string& title) {
    return forms::MsgBox(prompt, buttons, title.empty() ? kServerTitle : title);
}

std::string ServerMessageBoxes::qvInputBox(const std::string& title, const std::string& prompt,
                                           const std::string& defaultText, const std::string& password) {
    return ServerInputBox(title, prompt, defaultText, TruthOf(password));
}

int UnattendedBoxAnswer(const std::string& prompt, int buttons, const std::string& title) {
    WriteServerLog("Box \"" + title + "\": " + prompt);
    static constexpr int kAnswers[][3] = {
        {forms::vbOK, forms::vbOK, forms::vbOK},
        {forms::vbOK, forms::vbCancelAnswer, forms::vbOK},
        {forms::vbAbort, forms::vbRetry, forms::vbIgnore},
        {forms::vbYes, forms::vbNo, forms::vbCancelAnswer},
        {forms::vbYes, forms::vbNo, forms::vbYes},
        {forms::vbRetry, forms::vbCancelAnswer, forms::vbRetry},
    };
    const int kind = buttons & 0xF;
    if (kind < 0 || kind > 5) return forms::vbOK;
    return kAnswers[kind][std::min(DefaultButtonIndex(buttons), 2)];
}

void WireServer() {
    static ServerErrorReporter reporter;
    InstallService<ErrorReporter>(&reporter);
    static ServerMessageBoxes boxes;
    InstallService<MessageBoxes>(&boxes);
    // The shared game code's own: the end of the program unwinds to its entry, text is
    // measured on the window's device context, identifiers are random.
    static UnwindingProgramEnd end;
    InstallService<ProgramEnd>(&end);
    static DeviceTextMeasurer measurer;
    InstallService<TextMeasurer>(&measurer);
    // The progress window of the system's load and of the dungeon's start.
    static LoadingWindowBridge loading;
    InstallService<LoadingWindowHooks>(&loading);
    static RandomIdentifiers identifiers;
    InstallService<IdentifierSource>(&identifiers);
    // A home's first start: the client's install and first load.
    static SystemUnpacker unpacker;
    InstallService<RendererViewExports>(&unpacker);
    static FirstStartLoadHooks firstLoad;
    InstallService<SystemLoadHooks>(&firstLoad);
    static PlatformPasswordHasher hasher;
    InstallService<PasswordHasher>(&hasher);
    static PlatformServerAddresses addresses;
    InstallService<ServerAddresses>(&addresses);
    static FileUserRecords userRecords;
    InstallService<ServerUserRecords>(&userRecords);
    // The shared dungeon and the server's steps of monster generation.
    static ServerDungeonService dungeon;
    InstallService<ServerDungeon>(&dungeon);
    static ServerGenerationHooks generation;
    InstallService<GroupGenerationHooks>(&generation);
    static FileBoardRecords boardRecords;
    InstallService<ServerBoardRecords>(&boardRecords);
    static DiskBackupSpace backupSpace;
    InstallService<BackupSpace>(&backupSpace);
    // Made on first wiring, when the toolkit exists; it lives as long as the program.
    static TcpServerControl& control = *new TcpServerControl;
    InstallService<ServerControl>(&control);
    static TcpMasterServerListing& listing = *new TcpMasterServerListing;
    InstallService<MasterServerListing>(&listing);
    // The transport: the socket's events, the dispatcher and its table's own entries.
    static ConnectionTransport transport;
    InstallService<ServerTransport>(&transport);
    static NetServerSends sends;
    InstallService<ServerSends>(&sends);
    static ClientMessageDispatcher dispatcher;
    InstallService<MessageDispatcher>(&dispatcher);
    InstallTransportHandlers();
    InstallBillboardHandler();
    InstallGuildMasterHandler();
    InstallGuildLogHandlers();
    // The shared dungeon: the user records' place in the combat queues, the battle end's
    // messages, and the story index and news on the server's own files.
    static ServerCombatMembership membership;
    InstallService<CombatMembership>(&membership);
    static RecordsService records;
    InstallService<WorldRecordsLink>(&records);
    InstallService<StoryRecordServices>(&records);
    // The dungeon's: parties (and a disconnection's leaving them), companions, the viewed
    // character and the action status.
    static DungeonConnectionParties connectionParties;
    InstallService<ConnectionParties>(&connectionParties);
    InstallPartyHandlers();
    InstallPlayerStateHandlers();
    // The players' notices about the shared groups: doors, kills, chests, traps and shares.
    InstallDungeonServiceHandler();
    // The administrator's console: "&Manage", "&Parties" and "&View Character" open its windows;
    // the parties, the viewed character and the stores follow their messages.
    static ConsoleManagement console;
    InstallService<ManagementConsole>(&console);
    static ConsolePartiesWindow partiesWindow;
    InstallService<PartiesWindow>(&partiesWindow);
    static ConsoleCharacterViewWindow characterView;
    InstallService<CharacterViewWindow>(&characterView);
    static ConsoleDataManagerWindow dataManager;
    InstallService<DataManagerWindow>(&dataManager);
    // The seer answers from the groups and the maze.
    InstallSeerHandler();
    // The shared records' server build reads the transport's users; the record services answer.
    static TransportConnectedUsers connectedUsers;
    InstallService<ConnectedUsersView>(&connectedUsers);
    InstallRecordServiceHandlers();
    InstallStoreHandler();
    // Chat, tavern notices and sounds pass between the players.
    InstallChatHandlers();
}

} // namespace vx::server
