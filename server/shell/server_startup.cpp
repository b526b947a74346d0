/*
 * Brings the server from process start to the point where its message loop can run.
 * RunServerStartup holds the order and the messages, and reaches the game system, the files and
 * the dialog through StartupCalls, which GameStartupCalls carries out. The order matters: the
 * registry names the system folder, the loaded system decides where the world files are, missing
 * files are made before they are read, and the main window's Load reads the settings that the
 * later steps use. A failure either ends start-up with exit code 1 or, for a few steps, only shows
 * a message.
 */
#include "server/shell/server_startup.hpp"

#include "server/shell/frm_configure.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/frm_splash.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_world_files.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/systems/first_start.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/winapi/data_folder.hpp"
#include "platform/winapi/path_lookup.hpp"

namespace vx::server {
namespace {

constexpr const char* kMainPlace = "modServer:Main";

bool Failed(int result) {
    return result != 0;
}

struct Creation {
    WorldFile file;
    const char* splashText; // null: none
};

} // namespace

const char* WorldFileName(WorldFile file) {
    switch (file) {
    case WorldFile::News:
        return kNewsServerFile;
    case WorldFile::Storyline:
        return kStorylineServerFile;
    case WorldFile::GuildSpells:
        return kGuildSpellsServerFile;
    case WorldFile::HallInfo:
        return kHallOfRecordsServerFile;
    case WorldFile::Library:
        return kLibraryServerFile;
    case WorldFile::Store:
        return kStoreServerFile;
    case WorldFile::CompanionStore:
        return kCompanionStoreServerFile;
    case WorldFile::GuildMasters:
        return kGuildMastersServerFile;
    }
    return "";
}

std::optional<int> RunServerStartup(StartupCalls& calls, const StartupOptions& options) {
    try {
        vb::RandomizeFromClock();
        if (calls.AnotherInstanceRunning()) {
            forms::MsgBox(std::string("One one instance of ") + kServerTitle + " can be run at a time!",
                          kBoxExclamation, "Sorry!");
            return 1;
        }
        ShowSplash();
        // Must come before CurrentSystemFolder, since the registry names the game system to load.
        ServerReadRegistry();
        calls.InitGameTables();
        std::string folder = CurrentSystemFolder();
        // The folder is passed by reference, so the error text below shows it as LoadSystem left
        // it.
        if (Failed(calls.LoadSystem(folder))) {
            forms::MsgBox(
                "Error loading VEXMOR system from Directory " + folder +
                    "!  This problem can be caused by running the server before you have run VEXMOR.",
                kBoxExclamation, "Error!");
            return 1;
        }
        // A file that exists is left alone, so worlds in use are not reset at a restart. The
        // creator's result is not looked at here; for a file that is read further down, a failed
        // creation shows up as a failed read.
        auto createMissing = [&](const Creation& creation) {
            if (calls.WorldFileExists(creation.file)) return;
            if (creation.splashText) SetSplashText(creation.splashText);
            calls.CreateWorldFile(creation.file);
        };
        for (const Creation& creation :
             {Creation{WorldFile::News, nullptr}, Creation{WorldFile::Storyline, nullptr},
              Creation{WorldFile::GuildSpells, nullptr}, Creation{WorldFile::HallInfo, nullptr}})
            createMissing(creation);
        calls.SetupMonsterKinds();
        createMissing({WorldFile::Library, nullptr});
        // An unreadable library only gives a message and start-up goes on, unlike the three files
        // read in the loop below, each of which ends the program.
        if (Failed(calls.ReadWorldFile(WorldFile::Library))) forms::MsgBox("Error Opening the Library File!");
        for (const Creation& creation :
             {Creation{WorldFile::Store, "Creating Store File..."},
              Creation{WorldFile::CompanionStore, "Creating Companion Store File..."},
              Creation{WorldFile::GuildMasters, "Creating Guild Master File..."}})
            createMissing(creation);
        // Guild masters are missing from this list because ReadServerRecords reads them; news,
        // storyline and hall files are only created during start-up.
        for (WorldFile file : {WorldFile::Store, WorldFile::CompanionStore, WorldFile::GuildSpells}) {
            if (!Failed(calls.ReadWorldFile(file))) continue;
            // The file's real place: the system folder the registry named.
            forms::MsgBox("Error reading " + sysGetFileName(WorldFileName(file)) + "!", kBoxExclamation,
                          "ERROR!");
            return 1;
        }
        calls.ReadServerRecords();
        UnloadSplash();
        // Its Load reads the settings file (InitializeData).
        ShowMainWindow();
        // Comes after the main window, whose Load has filled the settings by then, and before the
        // status update and activation, so that changes made in the dialog can still count. An
        // unattended server has nobody to close a modal dialog and would wait here for good.
        if (!options.unattended) calls.Configure();
        UpdateServerStatus();
        // The waiting process-log lines appear and the server activates.
        ShowStatusWindow();
        return std::nullopt;
    } catch (const std::exception& error) {
        // Nothing derived from std::exception leaves start-up: it is reported under modServer:Main
        // and turned into exit code 1.
        ReportServerError(ServerErrorText(AsRuntimeError(error), kMainPlace));
        return 1;
    }
}

bool ServerReadRegistry() {
    const bool read = qvReadRegistry();
    // The switches are only set to -1, Visual Basic's True, and never cleared: a registry value
    // that is off leaves the option as it was.
    if (IsSwitchOn(ReadSetting("ServerLogging"))) Options().Logging = -1;
    if (IsSwitchOn(ReadSetting("ServerAutostart"))) Options().AutoStart = -1;
    return read;
}

void InitializeData() {
    AnswerOrShowError("modServer:InitializeData", false, [] {
        // ReadServerDataFile has already reported the cause and, for a damaged file, put the
        // defaults in place; this box adds that the read failed, and the server continues.
        if (!ReadServerDataFile()) forms::MsgBox("Error reading the Server Data File!");
        return true;
    });
}

// ---- the real calls --------------------------------------------------------------------------

bool GameStartupCalls::AnotherInstanceRunning() {
    // Held for the life of the process; the system drops it however the process ends.
    // not game state: the data folder's lock, held for the whole run
    static winapi::FolderLock lock;
    // True means another process has the folder. The first call takes the lock and answers false;
    // a later call in the same process finds it held and answers false without trying again, so
    // the process does not mistake itself for a second instance.
    return !lock.Held() && !lock.Take(Folders().program);
}
void GameStartupCalls::InitGameTables() {
    // The vx:: prefix is needed: without it the name would find this member function instead of
    // the free one.
    vx::InitGameTables(nullptr);
}
int GameStartupCalls::LoadSystem(std::string& folder) {
    // A home where the client never ran gets the client's first start here: a host without a
    // display starts the server alone.
    if (FirstStartNeeded()) {
        // Only the log line and the error text use this full path; sysLoadSystem is given the
        // folder as it came in.
        const std::string current = AddBackslash(vx::Folders().systemFolder + folder);
        WriteServerLog("Installing the default game system into " + current);
        // When the installation fails, the reason is logged here and kNoSystem (-1) goes back,
        // which RunServerStartup treats like any other failed load.
        if (RunFirstStart(winapi::ProgramFolder()) != 0) {
            ReportServerError(std::string(kNoSystemText) + current);
            return kNoSystem;
        }
    }
    return sysLoadSystem(folder);
}

bool GameStartupCalls::WorldFileExists(WorldFile file) {
    return vb::FileExists(sysGetFileName(WorldFileName(file)));
}
int GameStartupCalls::CreateWorldFile(WorldFile file) {
    switch (file) {
    case WorldFile::GuildSpells:
        return CreateGuildSpellFile();
    case WorldFile::HallInfo:
        return qvCreateHallFile();
    case WorldFile::Library:
        return qvCreateLibraryFile();
    case WorldFile::Store:
        return qvCreateStoreFile();
    case WorldFile::CompanionStore:
        return qvCreateCStoreFile();
    case WorldFile::News:
        // This creator's result is not passed on, so the news file counts as made.
        qvCreateServerNewsFile();
        return 0;
    case WorldFile::Storyline:
        return CreateServerStoryIndex();
    case WorldFile::GuildMasters:
        return CreateDefaultGuildMasters();
    }
    // Reached only by a value outside the enumeration; -1 counts as a failure like every other
    // non-zero code.
    return -1;
}
void GameStartupCalls::SetupMonsterKinds() {
    // sysLoadSystem set the kind ranges up from the monsters it loaded.
}
int GameStartupCalls::ReadWorldFile(WorldFile file) {
    // The library has a reader of its own.
    return file == WorldFile::Library ? qvReadLibraryFile() : qvReadDataFile(WorldFileName(file));
}
void GameStartupCalls::ReadServerRecords() {
    // Has to run before the readers, so that they find the folders without temporary files from
    // stopped saves.
    RemoveSaveLeftovers();
    Service<ServerUserRecords>().ReadUserFiles();
    Service<ServerBoardRecords>().ReadBoardFiles();
    // Start-up has already created this file if it was missing, so a new world has default guild
    // masters to read.
    monReadGuildMastersFile();
}
void GameStartupCalls::Configure() {
    FrmConfigure dialog;
    dialog.Show(forms::vbModal);
}

} // namespace vx::server
