#include "client/systems/system_install.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/utilities.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_load.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vx {
namespace {

// Every step of a clean-up goes on after a failed one.
template <class F> void Quietly(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        // Every step of a clean-up goes on after a failed one.
    }
}

void DeleteFilesIn(const std::string& folder) {
    for (const auto& name : vb::Dir(AddBackslash(folder)))
        Quietly([&] { vb::Kill(AddBackslash(folder) + name); });
}

void RemoveFolderWithFiles(const std::string& folder) {
    if (!vb::FolderExists(folder)) return;
    DeleteFilesIn(folder);
    Quietly([&] { vb::RmDir(folder); });
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The packed file's second name goes; when the file itself lost its own name (an install of
// an older build moved it), it gets that name back.
void RemoveSecondName(const std::string& secondName, const std::string& packedPath) {
    if (!vb::FileExists(secondName)) return;
    if (vb::FileExists(packedPath))
        vb::Kill(secondName);
    else
        vb::Name(secondName, packedPath);
}

// Lists an installed system once. The list a first start makes holds the default system's
// entry with no code yet; the install into that same folder fills it in rather than listing
// the one system twice.
void ListInstalledSystem(const SystemListEntry& installed) {
    auto& list = System().SystemList;
    if (std::any_of(list.begin(), list.end(),
                    [&](const SystemListEntry& e) { return e.SystemCode == installed.SystemCode; }))
        return;
    const auto unnamed = std::find_if(list.begin(), list.end(), [&](const SystemListEntry& e) {
        return vb::Trim(e.SystemCode).empty() && vb::SameText(e.Folder, installed.Folder);
    });
    if (unnamed != list.end())
        *unnamed = installed;
    else
        list.push_back(installed);
}

// The installer's questions: only No refuses.
bool Declined(const std::string& text, int flags, const std::string& title) {
    return qvMessageBox(text, flags, title) == 7;
}

class Install {
  public:
    Install(std::string path, bool noLoad) : path_(std::move(path)), noLoad_(noLoad) {}
    ~Install() { Cleanup(); }

    int Run() {
        auto& state = System();
        auto& loading = LoadingWindow();
        const std::string systemFolder = Folders().systemFolder;

        // 1. Free space: three times the packed file, in 64 bits.
        const std::int64_t need = 3 * GetFileLength(path_);
        std::int64_t available = 0;
        Quietly([&] { available = vb::FreeDiskSpace(systemFolder); });
        if (need > available) {
            MessageLog().qvcharMessage(
                "Not enough free disk space to install system!  You have " + std::to_string(available) +
                    " bytes free on selected drive, and you need " + std::to_string(need) +
                    ".  You must free this much space before you can install this system!",
                -1);
            return kInvalid;
        }
        // 2. The loaded system's data first.
        if (Flags().SystemLoaded && QVSaveGameData(true, true) != 0) {
            ReportError("Error saving game data!");
            return kInvalid;
        }
        // 3. to 6. Unpack under a temporary name.
        const std::string loadedCode = state.LoadedSystemHeader.SystemCode;
        identifier_ = GetQVGUID(true);
        unpack_ = AddBackslash(systemFolder + identifier_);
        if (!vb::FileExists(path_)) return kInvalid;
        name_ = GetFileNamePart(path_);
        loading.SetTitle("Install System");
        loading.SetInfo("Decompressing system file " + name_ + ".", 4);
        // The unpacker reads the packed file under the identifier's name; a second name (not a
        // move) leaves the file itself where it was whatever happens to this process.
        secondName_ = systemFolder + identifier_ + ".VXI";
        try {
            vb::LinkFile(path_, secondName_);
        } catch (const vb::RuntimeError&) {
            vb::FileCopy(path_, secondName_); // a file system that keeps one name a file
        }
        if (Service<RendererViewExports>().VXVUnpackVXI(systemFolder + identifier_) != 1)
            return Refuse("its list of files cannot be read");

        // 7. and 8. The new header. The unpack folder holds only what the packed file named
        // as one plain file name; the renderer library refuses any other entry.
        const auto headers = vb::Dir(unpack_ + "*.MSF");
        if (headers.empty()) return kInvalid;
        const std::string headerFile = headers.front();
        SystemHeader header;
        if (sysLoadSystemHeader(unpack_ + headerFile, header) != kDone) {
            qvMessageBox("Error reading the system file!", 48, "Error!");
            return kInvalid;
        }
        // Every file is checked before anything is asked or any system's folder is touched.
        if (const std::string problem = CheckStagedFiles(unpack_, header); !problem.empty())
            return Refuse(problem);
        // 9. New or update.
        bool update = false;
        for (const auto& entry : state.SystemList)
            if (entry.SystemCode == header.SystemCode) {
                update = true;
                header.Folder = entry.Folder;
            }
        LoadingWindow().AdvanceStep();
        if (update && BareName(header.Folder).empty()) {
            ReportError("Error installing system: the listed folder '" + header.Folder +
                        "' is not a folder name!");
            return kInvalid;
        }

        // 10. The update's checks.
        bool oldRead = false;
        bool fullWipe = false;
        if (update) {
            loading.Hide();
            SystemHeader old;
            oldRead =
                sysLoadSystemHeader(systemFolder + AddBackslash(header.Folder) + headerFile, old) == kDone;
            if (!oldRead) {
                if (Upper(BareName(header.Folder)) != "VEXMOR" &&
                    Declined("Error loading old system header! Continue? (" + systemFolder + "," +
                                 header.Folder + "," + headerFile + ")",
                             4, "Error!"))
                    return kInvalid;
            } else {
                if (!header.RequiredVersion.empty() && old.SystemVersion < header.RequiredVersion) {
                    qvMessageBox("This version of the system requires that you have a previous version of at "
                                 "least " +
                                     header.RequiredVersion + "!  You are currently running " +
                                     old.SystemVersion + ".",
                                 48, "Cannot Install");
                    return kInvalid;
                }
                const bool wipe = !header.WipeVersion.empty();
                fullWipe = wipe && CompareVersionTexts(header.WipeVersion, old.SystemVersion) >= 0;
                if (fullWipe &&
                    Declined("This new version requires a manditory wipe of all game files.  Proceed?", 4,
                             "Manditory Wipe Required"))
                    return kInvalid;
                if (wipe && !fullWipe && header.WipeCharactersFlag != 0 &&
                    Declined("This new version requires a manditory wipe of character files.  Proceed?", 4,
                             "Manditory Wipe Required"))
                    return kInvalid;
                if (header.RemoveItemsFlag != 0 &&
                    Declined(
                        "Due to changes in game data, this new version will remove all items and companions "
                        "from your characters.  Proceed?",
                        4, "Manditory Wipe Required"))
                    return kInvalid;
                if (header.UnequipFlag != 0)
                    qvMessageBox("All characters items will be unequipped due to changes...", 64, "Notice");
                if (header.ReturnToCityFlag != 0)
                    qvMessageBox("All characters will be returned to the city (alive) due to changes...", 64,
                                 "Notice");
            }
        }
        LoadingWindow().AdvanceStep();

        // 12. The target folder: the listed one, else one named after the system.
        std::string target;
        if (update && vb::FolderExists(systemFolder + header.Folder)) {
            target = AddBackslash(BareName(header.Folder));
        } else {
            std::string folderName = BareName(header.SystemName);
            if (folderName.empty()) {
                qvMessageBox("Error reading the system file!", 48, "Error!");
                return kInvalid;
            }
            for (int k = 1; vb::FolderExists(systemFolder + folderName); ++k)
                folderName += std::to_string(k);
            target = folderName + "/";
        }
        target_ = target;

        // 13. to 15. The wipe and the files go in together once the staging folder is
        // committed; from then on a crash only delays them to the next start.
        for (const auto& file : vb::Dir(unpack_))
            fileList_ += file + ",";
        if (update) MarkUpdateConversionPending(unpack_);
        CommitStaging(unpack_, StagedInstall{target, header.SystemCode, header.SystemName, fullWipe});
        committed_ = true;
        FinishStaging(unpack_);
        LoadingWindow().AdvanceStep();
        Cleanup();
        Flags().SystemLoaded = false;

        // 17. An update brings the stored game state in line: its load runs the conversion
        // the committed files carry the mark of.
        if (update) {
            std::string folder = header.Folder;
            if (sysLoadSystem(folder, true) != kDone) {
                ReportError("Error loading the installed system!");
                return kInvalid;
            }
        }
        // 18. The list (written by the next save).
        LoadingWindow().AdvanceStep();
        ListInstalledSystem(SystemListEntry{header.SystemCode, header.SystemName, target});
        LoadingWindow().Unload();
        if (header.SystemCode == loadedCode) state.SystemOwnerValue = 0;
        if (!noLoad_) {
            std::string folder = target;
            if (sysLoadSystem(folder, true) != kDone) ReportError("Error loading the installed system!");
        }
        return kDone;
    }

    std::string Where() const {
        const int step = LoadingWindow().CurrentStep();
        return unpack_ + "," + target_ + ", Step " + (step < 0 ? std::string("NL") : std::to_string(step)) +
               ", " + Folders().systemFolder + " -- " + fileList_;
    }

  private:
    // A package that fails its checks: said once, and nothing of it stays.
    int Refuse(const std::string& problem) {
        ReportError("The system file " + name_ + " cannot be installed: " + problem +
                    ".  The installed systems are unchanged.");
        return kInvalid;
    }

    // Takes back what a stopped install left: the unpack folder (unless committed: the next
    // start finishes it) and the packed file's second name.
    void Cleanup() {
        if (!unpack_.empty() && !committed_) DiscardStaging(unpack_);
        unpack_.clear();
        if (!secondName_.empty()) {
            Quietly([&] { RemoveSecondName(secondName_, path_); });
            secondName_.clear();
        }
    }

    std::string path_;
    bool noLoad_;
    std::string name_;
    std::string identifier_;
    std::string unpack_;
    std::string secondName_;
    bool committed_ = false;
    std::string target_;
    std::string fileList_;
};

} // namespace

std::string BareName(const std::string& name) {
    std::string bare = name;
    while (!bare.empty() && (bare.back() == '/' || bare.back() == '\\'))
        bare.pop_back();
    if (bare.empty() || bare == "." || bare == "..") return {};
    for (unsigned char c : bare)
        if (c < 32 || c == '/' || c == '\\' || c == ':') return {};
    return bare;
}

int CompareVersionTexts(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Numbers of any length: compare without leading zeros, by length, then by digits.
            auto strip = [](std::string s) {
                s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
                return s;
            };
            const std::string x = strip(a.substr(i, ei - i)), y = strip(b.substr(j, ej - j));
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (x != y) return x < y ? -1 : 1;
            i = ei;
            j = ej;
        } else {
            const int x = std::toupper(static_cast<unsigned char>(a[i]));
            const int y = std::toupper(static_cast<unsigned char>(b[j]));
            if (x != y) return x < y ? -1 : 1;
            ++i;
            ++j;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

int sysInstallSystem(const std::string& path, bool noLoad) {
    Install install(path, noLoad);
    int result = kInvalid;
    const bool ran = RunAndCatch(
        [&](const std::string& description) {
            ReportError("Error '" + description + "' occurred in (" + ProgramTitle() +
                        ")modVEXMORSystem:sysInstallSystem! (" + install.Where() + ")");
        },
        [&] { result = install.Run(); });
    if (!ran || result != kDone) LoadingWindow().Unload();
    return ran ? result : kInvalid;
}

int sysRemoveSystemFiles(const std::string& unpackFolder, const std::string& identifier,
                         const std::string& packedPath) {
    DiscardStaging(unpackFolder);
    Quietly([] { DoMPEvents(); });
    Quietly([&] { RemoveSecondName(Folders().systemFolder + identifier + ".VXI", packedPath); });
    return 0;
}

void FinishInterruptedInstalls() {
    for (const auto& install : RecoverInterruptedInstalls())
        ListInstalledSystem(SystemListEntry{install.systemCode, install.systemName, install.target});
}

int sysDeleteSystem(const std::string& folder) {
    const std::string bare = BareName(folder);
    const std::string base = Folders().systemFolder + bare + "/";
    if (bare.empty() || !vb::FolderExists(base)) return 0;
    if (vb::FolderExists(base + "Source")) RemoveFolderWithFiles(base + "Source");
    for (const char* resource : {"VEXMORObjects", "VEXMORTextures", "VEXMORSoundFX", "VEXMORGraphics"}) {
        const std::string path = base + "Resource/" + resource;
        if (!vb::FolderExists(path)) continue;
        DeleteFilesIn(path);
        // A Source folder that still holds files stays.
        if (vb::FolderExists(path + "/Source")) Quietly([&] { vb::RmDir(path + "/Source"); });
    }
    if (vb::FolderExists(base + "Resource")) RemoveFolderWithFiles(base + "Resource");
    RemoveFolderWithFiles(base);
    const bool listed = RunAndReport(StandardErrorText("modVEXMORSystem", "sysDeleteSystem"), [&] {
        auto& list = System().SystemList;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const SystemListEntry& e) { return e.Folder == folder; });
        if (it != list.end()) list.erase(it);
    });
    return listed ? -1 : 0;
}

} // namespace vx
