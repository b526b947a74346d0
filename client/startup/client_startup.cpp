#include "client/startup/client_startup.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/save_group.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/rules/worth.hpp"
#include "client/startup/boot_file.hpp"
#include "client/startup/end_program.hpp"
#include "client/startup/restore_offer.hpp"
#include "client/systems/damaged_files.hpp"
#include "client/systems/first_start.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/desktop_session.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "platform/winapi/processes.hpp"
#include "platform/winapi/windows.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace vx {

void RecordInstallFolder(const std::string& programFolder) {
    if (programFolder.empty()) return;
    std::string folder = std::filesystem::absolute(programFolder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (ReadSetting("INSTDIR") != folder) WriteSetting("INSTDIR", folder);
}

namespace {

constexpr unsigned kWarning = MB_OK | 0x30; // OK with the warning icon

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// "True", "False" (any case) or a number (non-zero is true); anything else is a type mismatch.
bool TruthOf(const std::string& text) {
    const std::string t = vb::UCase(vb::Trim(text));
    if (t == "TRUE") return true;
    if (t == "FALSE") return false;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (t.empty() || end == t.c_str() || *end != '\0') vb::Raise(vb::ErrTypeMismatch);
    return value != 0;
}

// The client's settings key; on a machine where no installer made it, the first start does.
void EnsureClientKey() {
    HKEY key = 0;
    if (RegCreateKeyExA(kSettingsRoot, kClientKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

class ClientStartupHooks : public StartupHooks {
  public:
    void ResetMessageLog() override { MessageLog().ResetMessageLog(); }
    void InitScreenLayout() override { vx::InitScreenLayout(); }
    void InitializeModifierData() override { vx::InitializeModifierData(); }
};

class Startup {
  public:
    explicit Startup(StartupPlatform& platform) : platform_(platform) {}

    bool Run() {
        auto& flags = Flags();
        auto& settings = Settings();
        const std::string& title = ProgramTitle();

        // The settings a start changes are written once per part: what it reads and the
        // install request it takes (gone before an install that might crash is tried again),
        // then what the load, the backup and the run's mark change.
        settingsBatch_.emplace();
        vb::RandomizeFromClock();
        const std::string commandLine = platform_.CommandLine();
        flags.ErrorLogEnabled = !Contains(commandLine, "/NODEBUGFILE");
        if (Contains(commandLine, "/NOFX")) settings.NoFX = true;
        if (Contains(commandLine, "/NOTOPMOST")) flags.NoTopMost = true;

        if (!platform_.TakeInstanceLock()) {
            platform_.PlatformBox("Sorry, only one instance of " + title + " can be run at a time.",
                                  title + " " + kReleaseText, kWarning);
            return End();
        }
        const DisplayFacts display = platform_.Display();
        if (display.bitsPerPixel <= 8)
            platform_.PlatformBox(
                title + " does not support less than 32,000 color video mode.\rWhile VEXMOR will run, "
                        "it's recommended that you switch to a mode that supports at least 32,000 "
                        "colors before playing.  Support will not be given for 256 color mode.",
                "Color mode notice", kWarning);
        if (display.width < 800) {
            platform_.PlatformBox(title + " requires a minimum resolution of 800x600 to play.", title, MB_OK);
            return End();
        }
        if (display.dotsPerInch > 96 &&
            platform_.PlatformBox(
                "Either you are running in large fonts, or a custom font size.  " + title +
                    " will not function properly if this is the case.  In order to correct this "
                    "problem, you will need to adjust your font size to Small.  If you are running "
                    "with Small Fonts, then ignore this error.\rDo you wish to exit and change your "
                    "font size?",
                "Font Warning", MB_YESNO) == kYes)
            return End(0);
        const std::string upper = vb::UCase(commandLine);
        if (Contains(upper, "/NOFULLSCREEN") || Contains(upper, "/NODIRECTX")) settings.NoFullScreen = true;

        if (!Step([] {
                EnsureClientKey();
                qvReadRegistry();
            }))
            return false;
        if (!Step([&] {
                PrepareSystemFolder();
                RecoverInterruptedSave();
            }))
            return false;
        if (!Step([&] { ChooseRenderer(); })) return false;
        if (!Step([] {
                // not game state: the start-up's hooks
                static ClientStartupHooks hooks;
                InitGameTables(&hooks);
            }))
            return false;
        if (Pictures().HasGraphicServers() && !Pictures().graCreateServers()) {
            platform_.PlatformBox("There is an error accessing one or more of the " + title +
                                      " Graphic ActiveX Servers...  Aborting Program.",
                                  "Error!", kWarning);
            return End();
        }
        if (!Step([] {
                if (auto* main = MainWindow().MainForm()) {
                    main->Load();
                    main->Show();
                    forms::DoEvents();
                    main->Refresh();
                }
            }))
            return false;
        if (Service<RendererBridge>().HasRendererBridge()) {
            if (!Service<RendererBridge>().InitializeVXVEngine(DungeonScreen().MazeWindow(),
                                                               MainWindow().AutomapBox())) {
                platform_.PlatformBox("Error Initializing VXV Engine!", title, MB_OK);
                return End();
            }
            Service<RendererViewExports>().VXVRenderPriority(0);
        } else {
            // The client then starts without a dungeon view; the console names what is missing,
            // a box at every start would not help the player.
            std::fprintf(stderr, "VEXMOR: %s\n", MissingViewText().c_str());
        }
        if (!Step([&] { FrontEnd().ShowWelcome(flags.FullScreenActive); })) return false;

        if (sysLoadMasterSystemHeader() != 0) {
            qvMessageBox("Error loading the master system header!  Aborting!", 48, "Error!");
            return End();
        }
        if (!Step([] { FinishInterruptedInstalls(); })) return false;
        if (!Step([&] { ProcessBootFile(platform_.ProgramFolder()); })) return false;
        if (!Step([&] {
                pending_ = ReadSetting("InstallSystem");
                WriteSetting("InstallSystem", "");
                RecordInstallFolder(platform_.ProgramFolder());
            }))
            return false;
        settingsBatch_.reset();
        settingsBatch_.emplace();
        bool goOn = true;
        if (!Step([&] { goOn = InstallAndLoad(upper, commandLine); }) || !goOn) return false;
        if (!Step([&] { goOn = EvaluateLoad(); }) || !goOn) return false;
        if (!Step([&] { AutomaticBackup(); })) return false;
        if (!Step([] { WriteSetting("SuccessfulExit", "False"); })) return false;
        if (!Step([] {
                ComputeMaxWorths();
                RebuildGameUsers();
                Service<SoundServices>().modReadMusicFile();
            }))
            return false;
        if (!Step([] {
                const std::string character = ReadSetting("Character");
                if (character.empty()) return;
                if (QVcharLoadCharacter(character, 0, true) == 0) {
                    if (!TellLostParty(character)) qvmulLoadParty();
                } else {
                    auto& leader = Party().Member(0);
                    leader.Name = std::string(30, ' ');
                    leader.Slot = -1;
                }
            }))
            return false;
        if (!Step([] {
                MainWindow().SizeMainForm();
                MainWindow().Initialize();
                Service<SoundServices>().VXSCdSetVolume(Settings().MusicVolume);
                Service<SoundServices>().modPlayCDTrack(6);
                // The main menu takes over from here.
                FrontEnd().ShowMainMenu();
            }))
            return false;
        return true;
    }

  private:
    // A party file left empty or damaged names no members: a character's own record does not
    // say which party it travelled in, so the leader starts alone and is told why. The file
    // is kept aside; the next save of the party writes it whole. True when it was lost.
    static bool TellLostParty(const std::string& leader) {
        const std::string path = vb::ResolvePath(sysGetFileName(kPartyFileName));
        if (!vb::FileExists(path)) return false;
        std::vector<std::uint8_t> bytes;
        {
            vb::FileNumber file(path);
            bytes = vb::ReadAllBytes(file.get());
        }
        if (bytes.size() >= 2) {
            try {
                ReadPartyFile(bytes);
                return false;
            } catch (const DataError&) {
                // told below
            }
        }
        const std::string copy = DamagedCopyPath(path);
        vb::Name(path, copy);
        qvMessageBox("The party file " + FileNamePart(path) + " was empty or damaged, so the party of " +
                         vb::Trim(leader) + " could not be formed again and " + vb::Trim(leader) +
                         " sets out alone.  The other members are still in the roster and can join "
                         "again.\r\n\r\nThe damaged file is kept as " +
                         copy + ".",
                     48, "Party Lost");
        return true;
    }

    // Why the renderer is not started on the dungeon screen.
    static std::string MissingViewText() {
        if (ServiceIsDefault<RendererBridge>())
            return "no renderer bridge is installed, so the dungeon view is not started.";
        return "the dungeon screen has no view window yet, so the dungeon view is not started.";
    }

    // Runs one step under start-up's error question: Yes runs it again, No ends the program.
    template <class F> bool Step(F&& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const std::exception& error) {
                const std::string description = AsRuntimeError(error).description();
                if (platform_.PlatformBox("Main Startup error '" + description +
                                              "' occurred.  Continue anyway?",
                                          "Error", MB_YESNO) == kYes)
                    continue;
                return End();
            }
        }
    }

    // A refused start ends with a non-zero code, so a launcher or a script can tell it from
    // a run the player ended.
    bool End(int exitCode = kRefusedStart) {
        EndProgramNow(exitCode);
        return false;
    }

    // The System folder exists, and on a machine without a system the default packed file
    // that ships beside the programs waits in it to be installed.
    void PrepareSystemFolder() { PlaceShippedSystem(platform_.ProgramFolder()); }

    // A graph driver is chosen once, with the set-up utility from the program folder.
    void ChooseRenderer() {
        if (!vb::Trim(Settings().GraphicsMode).empty()) return;
        const std::string utility = platform_.ProgramFolder() + kRendererSetupProgram;
        if (vb::FileExists(utility)) {
            // The utility writes the same settings file: what this start holds back goes out
            // first, and the utility's choice is read from the file, not from what was held.
            settingsBatch_.reset();
            platform_.RunAndWait(utility);
            settingsBatch_.emplace();
            qvReadRegistry();
        } else {
            platform_.PlatformBox("VEXMORrc not found in " + platform_.ProgramFolder() + "!", ProgramTitle(),
                                  MB_OK);
            Settings().GraphicsDetailLevel = -1;
        }
    }

    int LoadCurrent() {
        std::string folder = Folders().currentSystemFolder;
        const int result = sysLoadSystem(folder);
        return result;
    }

    // Steps 17 to 21: the first run's install, a requested install, the load.
    bool InstallAndLoad(const std::string& upper, const std::string& commandLine) {
        auto& flags = Flags();
        const std::string systemFolder = Folders().systemFolder;
        const std::string current = AddBackslash(systemFolder + Folders().currentSystemFolder);
        bool loadTried = false;
        // A folder that an install never completed counts as empty, and a first start that
        // never ended is made again: the first run installs.
        const bool installed = HoldsInstalledSystem(current);
        if (FirstStartNeeded()) {
            if (vb::FileExists(systemFolder + kDefaultSystemFile)) {
                firstRun_ = true;
                LoadingWindow().Hide();
                qvMessageBox(ProgramTitle() +
                                 " has detected that this is the first time it has been run.  The game will "
                                 "now install the default system. Note this may take a few minutes and "
                                 "requires a number of steps, but only needs to be done once.",
                             64, "Installing System");
                if (vb::UCase(vb::Trim(pending_)) == "VEXMOR.VXI") pending_.clear();
                if (InstallDefaultSystem() != 0) {
                    LoadingWindow().Unload();
                    qvMessageBox("Error Installing base system!", 64, "Error!");
                    return End();
                }
                loadResult_ = LoadWithLabel();
                loadTried = true;
            } else if (!installed) {
                qvMessageBox("No files found in selected system.  Will attempt to run default system.", 0,
                             "");
                Folders().currentSystemFolder = "Vexmor/";
                Settings().CurrentSystemName = "Vexmor";
            }
        }
        const auto at = upper.find("/INSTALL");
        if (at != std::string::npos || !pending_.empty()) {
            if (pending_.empty() && at != std::string::npos) {
                for (std::size_t i = at + 9; i < commandLine.size(); ++i)
                    if (commandLine[i] != '/') pending_ += commandLine[i];
            }
            if (!pending_.empty()) {
                // Only a packed file lying in the System folder itself may be installed.
                const bool bare = BareName(pending_) == pending_;
                if (!bare || sysInstallSystem(systemFolder + pending_, true) != 0) {
                    LoadingWindow().Unload();
                    qvMessageBox("Error Installing system " + pending_ + "!", 64, "Error!");
                    return End();
                }
                if (!flags.SystemLoaded) {
                    std::string folder = Folders().currentSystemFolder;
                    loadResult_ = sysLoadSystem(folder, true);
                    loadTried = true;
                }
            }
        }
        if (!flags.SystemLoaded && !(firstRun_ && loadTried)) loadResult_ = LoadWithLabel();
        if (firstRun_) {
            FinishFirstStart();
            LoadingWindow().Unload();
        }
        return true;
    }

    int LoadWithLabel() {
        const std::string folder = Folders().currentSystemFolder;
        FrontEnd().ShowLoadingLabel("Loading System " +
                                    folder.substr(0, folder.empty() ? 0 : folder.size() - 1));
        LoadingWindow().SetNoShowMe(true);
        const int result = LoadCurrent();
        LoadingWindow().SetNoShowMe(false);
        return result;
    }

    // Steps 22 and 23.
    bool EvaluateLoad() {
        if (loadResult_ == 0) {
            Flags().SystemLoaded = true;
            auto& list = System().SystemList;
            const auto& header = System().LoadedSystemHeader;
            if (list.size() == 1 && vb::Trim(list[0].SystemCode).empty())
                list[0] = SystemListEntry{header.SystemCode, header.SystemName, header.Folder};
            return true;
        }
        LoadingWindow().Unload();
        // The message names the system that was being loaded.
        const std::string folder = Folders().currentSystemFolder;
        qvMessageBox(
            (loadResult_ == -2 ? "Decryption Error loading system " : "Undefined Error loading system ") +
                folder + "!",
            0, "");
        if (RestoreGameFiles()) {
            StopRenderer();
            return End(0);
        }
        std::string aborting = "Unfortunately no backup files were found at all...  Aborting!";
        for (const auto& file : DamagedEssentialFiles())
            aborting += "\r\n\r\n" + DamagedFileLine(file);
        qvMessageBox(aborting, 64, "Data Errors");
        StopRenderer();
        return End();
    }

    static void StopRenderer() {
        Service<RendererViewExports>().VXVDone();
        Flags().RendererStarted = false;
        Flags().RendererDataLoaded = false;
    }

    // Step 24: the automatic backup, only after a clean exit or on the first run. Backups stay
    // off unless the player turns them on; the first start says so once.
    void AutomaticBackup() {
        if (!Settings().AutoBackup) {
            if (firstRun_) qvMessageBox(kBackupsOffText, 64, "Auto-Backup");
            return;
        }
        std::string text = ReadSetting("SuccessfulExit");
        if (text.empty()) text = "False";
        const bool cleanExit = TruthOf(text);
        if (cleanExit || firstRun_) {
            if (!Flags().SaveFailed) {
                if (!BackupRestoreGameFiles(
                        true, AddBackslash(Folders().systemFolder + Folders().currentSystemFolder), true))
                    qvMessageBox("Error backing up files with autobackup!", 48, "Error!");
            } else {
                qvMessageBox("Do to an error saving game data, the AutoSave will not be activated...", 64,
                             "AutoSave");
            }
        } else {
            qvMessageBox("Due to an unsuccessful exit from the last time VEXMOR was run, Autobackup will not "
                         "be launched...",
                         0, "");
        }
    }

    StartupPlatform& platform_;
    std::string pending_;
    std::optional<registry::WriteBatch> settingsBatch_;
    bool firstRun_ = false;
    int loadResult_ = -1;
};

} // namespace

bool DesktopStartupPlatform::TakeInstanceLock() {
    return winapi::TakeInstanceLock("vexmor-client");
}

DisplayFacts DesktopStartupPlatform::Display() {
    const auto facts = winapi::PrimaryScreenFacts();
    return DisplayFacts{facts.bitsPerPixel, facts.width, facts.dotsPerInch};
}

int DesktopStartupPlatform::PlatformBox(const std::string& text, const std::string& title, unsigned type) {
    return MessageBoxA(0, text.c_str(), (title.empty() ? ProgramTitle() : title).c_str(), type);
}

std::string DesktopStartupPlatform::ProgramFolder() {
    return winapi::ProgramFolder();
}

void DesktopStartupPlatform::RunAndWait(const std::string& path) {
    // The absolute path, quoted: never a program of the current folder or the search path.
    ShellAndWait("\"" + path + "\"");
}

bool StartClient(StartupPlatform& platform) {
    return Startup(platform).Run();
}

int Main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    DesktopStartupPlatform platform(commandLine);
    const int exitCode = RunClient(platform);
    winapi::ReleaseInstanceLock();
    return exitCode;
}

int RunClient(StartupPlatform& platform) {
    int exitCode = 0;
    try {
        if (StartClient(platform)) MainWindowProc();
    } catch (const ProgramEndRequest& end) {
        // Released here, before main returns: the exit handlers that follow destroy state the
        // view and the windows still use.
        ReleaseEndedStart();
        exitCode = end.exitCode;
    }
    return exitCode;
}

} // namespace vx
