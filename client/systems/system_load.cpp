#include "client/systems/system_load.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/character_file_setup.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/record_files.hpp"
#include "client/data/sec_library.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/texture_table.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/rules/worth.hpp"
#include "client/systems/damaged_files.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/winapi/windows.hpp"

#include <functional>
#include <vector>

namespace vx {
namespace {

bool Failed(int result) {
    return result == -1 || result == -2 || result == -3;
}

bool Missing(const char* name) {
    return !vb::FileExists(sysGetFileName(name));
}

// For a file the load makes when missing: a short one counts as missing and is made anew.
bool ToBeMade(const char* name, std::int64_t minimum = static_cast<std::int64_t>(kSecuredHeaderSize) + 1) {
    return MissingOrCutShort(sysGetFileName(name), minimum);
}

// Rebuilds the monster kind ranges from the loaded monster records' kinds.
void SetUpMonsterKinds() {
    const auto& monsters = Tables().monsters;
    std::vector<std::int16_t> kinds;
    for (int i = 0; i < monsters.MonsterCount && i < static_cast<int>(monsters.MonsterTable.size()); ++i)
        kinds.push_back(monsters.MonsterTable[static_cast<std::size_t>(i)].Class());
    monSetupTypes(kinds, Tables().data.MonsterClassCount, RulesData().MonsterKindRange);
}

struct Step {
    std::function<int()> run;
    const char* message;
    const char* file = nullptr; // what the step reads, when it is one file
};

// What a new world starts without, each made by its maker when missing (or cut short).
struct NewWorldFile {
    const char* name;
    std::function<void()> make;
    std::int64_t minimum = static_cast<std::int64_t>(kSecuredHeaderSize) + 1;
};

const std::vector<NewWorldFile>& NewWorldFiles() {
    static const std::vector<NewWorldFile> files = {
        {"VEXMORMultiConfig.VXD", [] { qvCreateMPWatcherFile(); }},
        {"VEXMORGameNews.VXD", [] { qvCreateNewsFile(); }},
        {"VEXMORAutomap.VXD", [] { CreateAutomapFile(); },
         static_cast<std::int64_t>(NewAutomapFileBytes().size())},
        {"VEXMORMazeMonsters.VXD", [] { qvCreateMonGroupFile(); }},
        {"VEXMORMazeItemIndex.VXD", [] { qvCreateMazeItemIndexFile(); }},
        {kHallOfRecordsFile, [] { qvCreateHallFile(); }},
        {kGuildMastersFile, [] { qvCreateGMFile(0); }},
        {"VEXMORStoryIndex.VXD",
         [] {
             LoadHooks().qvWriteStoryIndex(-1, true);
             LoadHooks().qvWriteStoryIndex(-1, false);
         }},
        {kStoreFile,
         [] {
             FrontEnd().ShowLoadingLabel("Creating Store File...");
             qvCreateStoreFile();
         }},
        {kCompanionStoreFile,
         [] {
             FrontEnd().ShowLoadingLabel("Creating Companion Store File...");
             qvCreateCStoreFile();
         }},
        {kGuildSpellsFile, [] { CreateGuildSpellFile(); }},
        {"VEXMORObjectsISP.VXD", [] { qvCreateGameObjectIndexFile(); }},
        // Made by their own steps when missing, not by the new world's list.
        {kLibraryFile, [] { qvCreateLibraryFile(); }, -1},
        {"VEXMORGameBounties.VXD", [] { CreateBountyFile(); }, -1},
    };
    return files;
}

// Makes `name` anew; false when the new world has no maker for it (a missing plain record
// file reads as empty, so setting it aside is making it anew).
void MakeAnew(const std::string& name) {
    for (const auto& file : NewWorldFiles())
        if (name == file.name) {
            file.make();
            return;
        }
}

// A step that failed over a file of the world: what the box adds to the step's message.
std::string DamagedLines() {
    std::string lines;
    for (const auto& file : DamagedEssentialFiles())
        lines += "\r\n\r\n" + DamagedFileLine(file);
    return lines;
}

class Loader {
  public:
    explicit Loader(bool anyOwner) : anyOwner_(anyOwner) {}

    int Run(std::string& folder) {
        const bool server = IsServer();
        auto& loading = LoadingWindow();

        // 1. The header.
        const std::string headerPath = Folders().systemFolder + AddBackslash(folder) + kSystemHeaderFile;
        folder = AddBackslash(folder);
        Folders().currentSystemFolder = folder;
        auto& state = System();
        if (sysLoadSystemHeader(headerPath, state.LoadedSystemHeader) != kDone) {
            qvMessageBox("Error loading system header!", 0, "");
            return kInvalid;
        }
        Lifecycle().LoadedSystemName = state.LoadedSystemHeader.SystemName;
        state.LoadedSystemHeader.Folder = folder;

        // 2. The installation's identity.
        // A short file is not made anew here: a new identity would refuse every progress file
        // at the next start, so it goes to the restore offer, which names it.
        if (!Missing(kSystemDataFile)) {
            loading.SetInfo("Validating System Data...", 7);
            int r = sysLoadSystemDataFile(anyOwner_);
            if (Failed(r) && !server && SetAsideDamagedProgressFiles()) r = sysLoadSystemDataFile(anyOwner_);
            if (Failed(r)) {
                qvMessageBox(kValidationFailureText + DamagedLines(), 48, "Validation Failure!");
                return r;
            }
        } else if (server) {
            MessageBoxA(0,
                        "You must first run VEXMOR to properly register the game data files.  "
                        "Once VEXMOR has been run, you can then start your Server...",
                        "Server", 0x40);
            EndProgramNow(0);
            return kInvalid;
        } else {
            loading.SetInfo("Creating System Data...", 14);
            const int r = sysCreateSystemDataFile();
            if (Failed(r)) return r;
        }

        // 3. to 18. The base tables.
        loading.SetInfo("Loading System Data...", 14);
        if (int r = qvReadDataFile(kSoundDataFile); Failed(r))
            return FailOver(r, {nullptr, "Error Loading System File FILE_SOUNDINFO!", kSoundDataFile});
        Lifecycle().SoundDataLoaded = true;
        std::vector<Step> tables = {
            {[] { return qvReadDataFile(kDataFile); }, "Error Loading System File FILE_DATA!", kDataFile},
            {[] { return qvReadDataFile(kGuildTitlesFile); }, "Error Loading System File FILE_GUILDTITLES!",
             kGuildTitlesFile},
            {[] { return qvReadDataFile(kSpellsFile); }, "Error Loading System File FILE_SPELLS!",
             kSpellsFile},
            {[] { return qvReadDataFile(kItemsFile); }, "Error Loading System File FILE_ITEMS!", kItemsFile},
            {[] { return qvReadDataFile(kMonstersFile); }, "Error Loading System File FILE_MONSTERS!",
             kMonstersFile},
            {[] { return int{QVReadDungeonFile()}; }, "Error Loading System File QVReadDungeonFile!",
             "VEXMORDungeon.VXD"},
            {[] { return int{LoadMazeObjectIndexData(false)}; },
             "Error Loading System File LoadMazeObjectIndexData!", "VEXMORObjectsI.VXD"},
            {[] { return sysLoadBountyInfo(); }, "Error Loading System File sysLoadBountyInfo!"},
            {[] { return sysLoadStorylineInfo(); }, "Error Loading System File sysLoadStorylineInfo!"},
            {[] { return sysLoadQuestInfo(); }, "Error Loading System File sysLoadQuestInfo!"},
            {server ? std::function<int()>([] { return 0; }) : [] { return LoadHooks().LoadLanguages(); },
             "Error Loading System File LoadLanguages!"},
            {[] { return int{LoadObjects()}; }, "Error Loading System File LoadObjects!"},
            {[] { return int{LoadTextures(Maze().textures)}; }, "Error Loading System File LoadTextures!"},
        };
        for (const auto& step : tables) {
            LoadingWindow().AdvanceStep();
            if (int r = step.run(); Failed(r)) return FailOver(r, step);
        }
        if (!server)
            if (int r = LoadDefaultSketches(); Failed(r))
                return Fail(r, "Error Loading System File LoadDefaultSketches!");

        // 19. The rules' own tables, made from the base tables just read.
        RefreshRulesTables();
        SetUpMonsterKinds();
        ComputeMaxWorths();

        if (!server) MainWindow().SetFormCaption(Lifecycle().LoadedSystemName);

        // 21. to 24. The resources of this system.
        if (!server) Service<SoundServices>().qvDeInitializeFX();
        Flags().RendererDataLoaded = false;
        Flags().SoundStarted = false;
        if (!sysRegisterResources()) return Fail(kInvalid, "Error Registering Resources!");
        WriteSetting("LastSystem", folder);
        if (!server) Service<SoundServices>().qvInitializeFX();

        if (int r = qvReadDungeonGroupFile(); Failed(r))
            return FailOver(r, {nullptr, "Error reading dungeon group file!", "VEXMORDungeonGroups.VXD"});
        if (server) return Loaded();

        qvCheckFileVersions();

        // 27. The files a new world starts without. A damaged one the world can live without
        // is set aside first and made anew with them.
        SetAsideDamagedRecords();
        if (ToBeMade("VEXMORCharacters.VXD"))
            if (int r = sysCreateCharacterFile(); Failed(r))
                return Fail(r, "Error decrypting character file!");
        for (const auto& file : NewWorldFiles())
            if (file.minimum >= 0 && ToBeMade(file.name, file.minimum)) file.make();

        // 28. to 36. The world's changing state. A file the world can live without that still
        // cannot be read is set aside, made anew and read again.
        const std::vector<Step> world = {
            {[] { return int{LoadMazeObjectIndexData(true)}; },
             "Error Loading System File LoadMazeObjectIndexData!", "VEXMORObjectsISP.VXD"},
            {[] { return int{qvLoadMazeItemIndexFile()}; }, "Error decrypting MazeItemIndex!",
             "VEXMORMazeItemIndex.VXD"},
            {[] { return qvReadDataFile(kGuildSpellsFile); }, "Error decrypting GSpells!", kGuildSpellsFile},
            {[] { return LoadHooks().QVReadMonGroupFile(); }, "Error decrypting MonGroupFile!",
             "VEXMORMazeMonsters.VXD"},
            {[] { return qvReadDataFile(kStoreFile); }, "Error decrypting Store!", kStoreFile},
            {[] { return qvReadDataFile(kCompanionStoreFile); }, "Error decrypting CStore!",
             kCompanionStoreFile},
            {[] { return qvReadDataFile(kGuildMastersFile); }, "Error decrypting GuildMasters!",
             kGuildMastersFile},
            {[] {
                 if (ToBeMade(kLibraryFile)) qvCreateLibraryFile();
                 return qvReadLibraryFile();
             },
             "Error decrypting Library!", kLibraryFile},
            {[] {
                 if (ToBeMade("VEXMORGameBounties.VXD")) CreateBountyFile();
                 return LoadHooks().qvReadBountyFile();
             },
             "Error decrypting Bounty File!", "VEXMORGameBounties.VXD"},
        };
        for (std::size_t i = 0; i < world.size(); ++i) {
            if (i == 1) LoadingWindow().AdvanceStep();
            const auto& step = world[i];
            int r = step.run();
            if (Failed(r) && SetAsideExpendable(step.file)) {
                MakeAnew(step.file);
                r = step.run();
            }
            if (Failed(r)) return FailOver(r, step);
        }

        Party().PartyTimeMarks.assign(4, 0.0f);
        RebuildGameUsers();
        return Loaded();
    }

  private:
    int Fail(int result, const char* message) {
        qvMessageBox(message, 0, "");
        return result;
    }
    // A step over a file failed: an essential file present is kept aside for the restore
    // offer and named with the step's message.
    int FailOver(int result, const Step& step) {
        if (step.file != nullptr && !Missing(step.file)) {
            const WorldFile* file = FindWorldFile(step.file);
            if (file == nullptr || file->essential) KeepEssentialCopy(step.file);
        }
        qvMessageBox(step.message + DamagedLines(), 0, "");
        return result;
    }
    // A damaged file the world can live without, set aside: true when the caller makes it anew.
    static bool SetAsideExpendable(const char* name) {
        if (name == nullptr || Missing(name)) return false;
        const WorldFile* file = FindWorldFile(name);
        if (file == nullptr || file->essential) return false;
        return SetDamagedFileAside(name);
    }
    // The progress files the identity check refused for a broken seal: essential ones are
    // kept for the restore offer, the others set aside for the new world's makers. True when
    // only the latter were met, so the check can run again.
    static bool SetAsideDamagedProgressFiles() {
        if (SealBroken(kSystemDataFile, true)) {
            KeepEssentialCopy(kSystemDataFile);
            return false;
        }
        bool setAside = false;
        bool essential = false;
        for (const char* name : kProgressFiles) {
            const WorldFile* file = FindWorldFile(name);
            const bool kept = file == nullptr || file->essential;
            if (!SealBroken(name, kept)) continue;
            if (kept) {
                KeepEssentialCopy(name);
                essential = true;
            } else {
                setAside = SetDamagedFileAside(name) || setAside;
            }
        }
        return setAside && !essential;
    }
    // Every file the world can live without whose seal is broken or whose records do not fit
    // it, set aside before the new world's makers run (the party's is the start's to judge).
    static void SetAsideDamagedRecords() {
        for (const auto& file : WorldFiles()) {
            if (file.essential || std::string_view(file.name) == "VEXMORPartyData.VXD") continue;
            // Cut inside its header: the new world's maker takes it as missing, as it always did.
            if (file.secured && !Missing(file.name) &&
                vb::FileLen(vb::ResolvePath(sysGetFileName(file.name))) <=
                    static_cast<std::int64_t>(kSecuredHeaderSize))
                continue;
            if ((file.secured && SealBroken(file.name)) || !LoadHooks().RecordsFileProblem(file.name).empty())
                SetDamagedFileAside(file.name);
        }
    }
    int Loaded() {
        Flags().SaveNeeded = false;
        Flags().SystemLoaded = true;
        LoadingWindow().Unload();
        return kDone;
    }

    bool anyOwner_;
};

} // namespace

int sysLoadSystem(std::string& folder, bool anyOwner) {
    // Nothing counts as loaded (or is saved over the system's files) until every step ran.
    Flags().SystemLoaded = false;
    Flags().SaveNeeded = false;
    int result = kInvalid;
    const bool ran = RunAndReport(StandardErrorText("modVEXMORSystem", "sysLoadSystem"),
                                  [&] { result = Loader(anyOwner).Run(folder); });
    if (!ran) {
        LoadingWindow().Unload();
        return kInvalid;
    }
    // An update's conversion that a crash interrupted (or that never began) runs now, and
    // the system is loaded again over what it changed.
    if (result != kDone) return result;
    const std::string systemFolder = Folders().systemFolder + AddBackslash(folder);
    if (!UpdateConversionPending(systemFolder)) {
        RemoveUpdateConversionMark(systemFolder); // a crash between its commit and this
        return result;
    }
    Flags().SystemLoaded = false;
    if (sysFinishUpdateConversion(System().LoadedSystemHeader) != kDone) return kInvalid;
    return sysLoadSystem(folder, anyOwner);
}

bool sysUnloadSystem() {
    bool done = false;
    RunAndReport(StandardErrorText("modVEXMORSystem", "sysUnloadSystem"), [&] {
        if (Flags().SystemLoaded) {
            Service<RendererBridge>().DeInitializeViewport();
            DoMPEvents();
            Service<SoundServices>().qvDeInitializeFX();
        }
        // The data files' key is made and freed by every call of the secured-file layer, so
        // there is no key of the system left to release here.
        done = true;
    });
    return done;
}

bool sysRegisterResources() {
    bool done = false;
    RunAndReport(StandardErrorText("modVEXMORSystem", "sysRegisterResources"), [&] {
        auto& renderer = Service<RendererViewExports>();
        auto& sound = Service<SoundServices>();
        auto& lifecycle = Lifecycle();
        if (!lifecycle.RendererPrepared) {
            renderer.VXVPreInit();
            lifecycle.RendererPrepared = true;
        }
        const std::string base = Folders().systemFolder + AddBackslash(Folders().currentSystemFolder);
        const std::string resource = base + "Resource";
        auto sub = [&](const char* name) { return resource + "/" + name; };
        renderer.VXVSetBitmapDir("");
        renderer.VXVSetBitmapDir(resource);
        renderer.VXVSetBitmapDir(sub("VEXMORGraphics"));
        renderer.VXVSetTextureDir("");
        renderer.VXVSetTextureDir(resource);
        renderer.VXVSetTextureDir(sub("VEXMORTextures"));
        renderer.VXVSetObjectDir("");
        renderer.VXVSetObjectDir(resource);
        renderer.VXVSetObjectDir(sub("VEXMORObjects"));
        auto* main = MainWindow().MainForm();
        if (!IsServer() && main && forms::IsFormLoaded(*main) && !Settings().NoFX) {
            sound.VXSSetSoundDir("");
            sound.VXSSetSoundDir(resource);
            sound.VXSSetSoundDir(sub("VEXMORSoundFX"));
            sound.VXSSetWorldScale(3.0f);
            sound.VXSInitializeSoundEngine();
        }
        lifecycle.ResourcesRegistered = true;
        done = true;
    });
    return done;
}

} // namespace vx
