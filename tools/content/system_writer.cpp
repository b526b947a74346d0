#include "tools/content/system_writer.hpp"

#include <fstream>

#include "client/data/base_data_files.hpp"
#include "client/data/info_files.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_list.hpp"
#include "client/maze/maze_items.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/source_tables.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"

namespace vx::content {
namespace {

constexpr const char* kMusicFile = "CDMusic.TXT";

// The sealed files of the system with the data each holds, in writing order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SealedFiles(const GameSystem& s) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {kSoundDataFile, WriteSoundData(s.sound)},
        {kDataFile, WriteCoreData(s.core)},
        {kGuildTitlesFile, WriteGuildTitlesData(s.titles)},
        {kSpellsFile, WriteSpellsData(s.spells)},
        {kItemsFile, WriteItemsData(s.items)},
        {kMonstersFile, WriteMonstersData(s.monsters)},
        {kStorylineFile, WriteStorylineData(s.story)},
        {kQuestDataFile, WriteQuestData(s.quests)},
        {kBountyDataFile, WriteBountyData(s.bounties)},
        {kSketchDataFile, WriteSketchData(s.sketches)},
        {kLanguagesFile, WriteLanguageData(s.languages)},
    };
    for (const auto& [name, texts] : s.info)
        files.emplace_back(name, WriteInfoFileData(texts));
    return files;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw ContentError("cannot write " + path.string());
}

} // namespace

std::vector<std::string> SystemFileNames(const GameSystem& system) {
    std::vector<std::string> names = {kSystemHeaderFile,         kMusicFile,          "VEXMORDungeon.VXD",
                                      "VEXMORDungeonGroups.VXD", "VEXMORObjects.VXD", "VEXMORObjectsI.VXD",
                                      "VEXMORTextures.VXD",      kMazeItemsFileName};
    for (const auto& [name, data] : SealedFiles(system))
        names.push_back(name);
    return names;
}

void WriteSystemFiles(const GameSystem& system, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string base = folder.string() + "/";
    // The header is sealed with the fixed key so an installer can read it before the
    // system's own key is known; everything else with the key its three texts make.
    if (WriteSystemHeaderFile(base + kSystemHeaderFile, system.header) != kDone)
        throw ContentError("sealing " + std::string(kSystemHeaderFile) + " failed");
    const SecurityKeyTexts previous = CurrentSecurityKeyTexts();
    SetSecurityKeyTexts({system.header.CreatedOn, system.header.SystemCode, system.header.SystemName});
    try {
        for (const auto& [name, data] : SealedFiles(system))
            if (WriteSecuredFile(base + name, data) != kDone)
                throw ContentError("sealing " + name + " failed");
        if (generator::WriteDungeonFiles(system.dungeon, base) != 0)
            throw ContentError("writing the dungeon files failed");
        // The home places of items that lie in the maze from the start: none in this system,
        // but the file is one the game data save seals again, so it must be there.
        if (WriteMazeItemsFile({}, base) != 0) throw ContentError("writing the maze items file failed");
    } catch (...) {
        SetSecurityKeyTexts(previous);
        throw;
    }
    SetSecurityKeyTexts(previous);
    WriteText(folder / kMusicFile, system.musicFile);
}

void WriteProgramFiles(const GameSystem& system, const std::filesystem::path& programFolder) {
    WriteText(programFolder / "VexmorBoot.TXT", system.bootFile);
    for (const auto& [name, page] : system.helpPages)
        WriteText(programFolder / "Help" / "html" / name, page);
}

void PackSystemFolder(const std::filesystem::path& folder) {
    std::filesystem::path packed = folder;
    packed += ".VXI";
    std::filesystem::remove(packed); // the packer adds to an existing file
    std::string errors;
    vxv::SetErrorBoxSink([&](const std::string& text, const std::string&) { errors += text + "\n"; });
    const int result = VXVPackVXI(folder.string().c_str());
    vxv::SetErrorBoxSink(nullptr);
    if (result != 1 || !errors.empty())
        throw ContentError("packing " + packed.string() + " failed: " + errors);
}

std::filesystem::path WritePackedSystem(const GameSystem& system, const std::filesystem::path& work) {
    namespace fs = std::filesystem;
    const fs::path stage = work / "VEXMOR";
    fs::remove_all(stage);
    WriteSystemFiles(system, stage);
    // The renderer finds textures, models and bitmaps only under the system's Resource folder:
    // each kind travels as the archive the resource set-up mounts for it.
    const auto archive = [&](const char* name, auto write) {
        const fs::path folder = work / name;
        fs::remove_all(folder);
        write(system, folder);
        const fs::path packed = PackResourceArchive(folder);
        fs::copy_file(packed, stage / packed.filename(), fs::copy_options::overwrite_existing);
    };
    archive(kTextureArchive, [](const GameSystem& s, const fs::path& folder) {
        WriteTextures(s, folder);
        WriteFontTextures(folder);
    });
    archive(kObjectArchive, WriteModels);
    archive(kGraphicsArchive, [](const GameSystem& s, const fs::path& folder) {
        WriteBitmaps(s, folder);
        WriteAutomapPictures(folder);
    });
    fs::copy_file(WriteSoundArchive(system, work), stage / kSoundArchive,
                  fs::copy_options::overwrite_existing);
    fs::copy_file(WriteMusicArchive(system, work), stage / kMusicArchive,
                  fs::copy_options::overwrite_existing);
    PackSystemFolder(stage);
    return work / "VEXMOR.VXI";
}

} // namespace vx::content
