/*
 * Tells whether a file of the world is damaged and keeps its bytes under a dated name. SealBroken
 * gives the verdict; the caller then picks SetDamagedFileAside, which renames the file away, or
 * KeepEssentialCopy, which leaves it in place and copies it. Both get their target from
 * DamagedCopyPath. The table supplies the words for the player, and the list in Lifecycle()
 * carries the essential files on to the restore offer.
 */
#include "client/systems/damaged_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

// The row order is part of the contract, with the essential rows first. Each `held` text is
// dropped into "It held ..., which is lost", so it must stay a phrase without a capital or a full
// stop. The size must match the rows: with too few, the spare entries would have null names, which
// FindWorldFile would hand to UCase.
constexpr std::array<WorldFile, 24> kWorldFiles = {{
    {"VEXMORSystemData.VXD", "this installation's identity, which every saved file is stamped with", true,
     true},
    {"VEXMORCharacters.VXD", "every stored character", true, true},
    {"VEXMORDungeon.VXD", "the dungeon's maze", true, true},
    {"VEXMORMazeItems.VXD", "the items lying in the dungeon", true, true},
    {"VEXMORDungeonGroups.VXD", "the dungeon's monster groups", true, true},
    {"VEXMORPartyData.VXD", "who travels in which party", false, false},
    {"VEXMORLibrary.VXD", "the library's records of the monsters and items met", false, true},
    {"VEXMORGameBounties.VXD", "the bounties on the bounty board", false, true},
    {"VEXMORBountyIndex.VXD", "which bounties were already handed out", false, false},
    {"VEXMORGameNews.VXD", "the news", false, false},
    {"VEXMORGameNewsIndex.VXD", "the index of the news", false, false},
    {"VEXMORHallOfRecords.VXD", "the hall of records", false, true},
    {"VEXMORGuildLogs.VXD", "the guild logs", false, false},
    {"VEXMORStoryIndex.VXD", "the story events reached and the current mission", false, true},
    {"VEXMORItemIndex.VXD", "which items were found before", false, true},
    {"VEXMORStore.VXD", "the store's stock", false, true},
    {"VEXMORCompanionStore.VXD", "the companion store's stock", false, true},
    {"VEXMORGuildMasters.VXD", "the guild masters", false, true},
    {"VEXMORGuildSpells.VXD", "the spells the guilds teach", false, true},
    {"VEXMORMazeMonsters.VXD", "the monster groups roaming the dungeon", false, true},
    {"VEXMORMazeItemIndex.VXD", "which items lie where in the dungeon", false, true},
    {"VEXMORMultiConfig.VXD", "the internet play settings", false, true},
    {"VEXMORAutomap.VXD", "the map of the dungeon drawn so far", false, false},
    {"VEXMORObjectsISP.VXD", "the dungeon's objects in single play", false, true},
}};

// A file that cannot be opened gives an empty vector, not an exception, so SealBroken sees it as a
// short file. Binary mode keeps the bytes exactly as the seal covered them.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// There is no time of day in it, so two copies made on one day start from the same name and need
// the counter in DamagedCopyPath.
std::string Today() {
    return vb::FormatDate(vb::Now(), "yyyy-mm-dd");
}

} // namespace

// The span points into a constant table that lasts for the whole run, so callers may keep it, and
// likewise a pointer from FindWorldFile.
std::span<const WorldFile> WorldFiles() {
    return kWorldFiles;
}

// Both names are put in upper case before they are compared. A caller must be ready for null, as
// SetDamagedFileAside is with its general wording.
const WorldFile* FindWorldFile(std::string_view name) {
    const std::string wanted = vb::UCase(std::string(name));
    for (const auto& file : kWorldFiles)
        if (vb::UCase(file.name) == wanted) return &file;
    return nullptr;
}

std::string DamagedCopyPath(const std::string& path) {
    const std::string base = path + ".damaged-" + Today();
    std::string candidate = base;
    // The first copy of a day has no number, and the count starts at 2: with the base name and
    // "-2" both taken, the result ends in "-3". Folders are tested too, since one of that name
    // would also block the target. The name is only found, not reserved, so it should be used at
    // once.
    for (int n = 2; vb::FileExists(candidate) || vb::FolderExists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool SealBroken(const std::string& name, bool shortCounts) {
    const std::string path = vb::ResolvePath(sysGetFileName(name));
    if (!vb::FileExists(path)) return false;
    const auto bytes = ReadWhole(path);
    // Too short to be sealed at all: where the load has a maker, its test for short files
    // makes it anew.
    if (bytes.size() <= kSecuredHeaderSize) return shortCounts;
    // The seal is tested with the keys current at this moment, so the right system must be
    // selected before the call; otherwise an undamaged file is judged broken.
    return !SecuredFileIntact(bytes, CurrentSecurityKeyTexts(), false);
}

bool SetDamagedFileAside(const std::string& name) {
    const std::string path = vb::ResolvePath(sysGetFileName(name));
    if (!vb::FileExists(path)) return false;
    const std::string copy = DamagedCopyPath(path);
    try {
        // A rename leaves the old name free for the new file. If it fails, the damaged file is
        // still there under its own name, and false tells the caller so.
        vb::Name(path, copy);
    } catch (const vb::RuntimeError& error) {
        ReportError("The damaged file " + path + " could not be set aside: " + error.description());
        return false;
    }
    const WorldFile* file = FindWorldFile(name);
    const std::string bare = FileNamePart(path);
    // The box already speaks of the new file as made, so a caller that gets true has to go on and
    // make it.
    qvMessageBox("The file " + bare + " was damaged.  It held " +
                     (file != nullptr ? std::string(file->held) : std::string("part of the world")) +
                     ", which is lost; it has been made anew as in a new world.\r\n\r\nThe damaged file is "
                     "kept as " +
                     copy + ".",
                 48, "Damaged File");
    return true;
}

void KeepEssentialCopy(const std::string& name) {
    auto& damaged = Lifecycle().DamagedEssential;
    const auto noted = std::find_if(damaged.begin(), damaged.end(), [&](const DamagedFile& f) {
        return vb::UCase(f.name) == vb::UCase(name);
    });
    // Leaving before the copy is made keeps repeated calls for one file from piling up "-2" and
    // "-3" copies.
    if (noted != damaged.end()) return;
    const std::string path = vb::ResolvePath(sysGetFileName(name));
    std::string copy;
    // A missing file is still noted, with an empty copy path, so the restore offer names it as
    // well.
    if (vb::FileExists(path)) {
        copy = DamagedCopyPath(path);
        try {
            vb::FileCopy(path, copy);
        } catch (const vb::RuntimeError& error) {
            ReportError("The damaged file " + path + " could not be copied: " + error.description());
            // The empty path marks that there is no copy, and DamagedFileLine then leaves out the
            // part that would name one.
            copy.clear();
        }
    }
    damaged.push_back({name, copy});
}

// This is the live list, not a snapshot. A later KeepEssentialCopy can move its elements, so do
// not hold an iterator or an element across such a call.
const std::vector<DamagedFile>& DamagedEssentialFiles() {
    return Lifecycle().DamagedEssential;
}

std::string DamagedFileLine(const DamagedFile& file) {
    if (file.copy.empty()) return "Damaged: " + file.name;
    return "Damaged: " + file.name + " (a copy is kept as " + file.copy + ")";
}

} // namespace vx
