// The game's readers of outside files on any bytes. One program serves every reader: the
// name it is started by ("<reader>_fuzz", a link to it for each) picks the entry of the table.
// Readers of secured data files get the input sealed as the file's data, exactly as
// a game system's file would hold it, and run through the procedure the game calls;
// readers of plain data get the bytes as they are. A reader may refuse its input
// with a report or a data error; anything else escaping (a crash, a foreign
// exception, a failure that reports nothing) is a finding.
#include "client/data/base_data_files.hpp"
#include "client/data/character_file_setup.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/language_file.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/record_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/group_state.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/presentation/sketch_file.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/library_texts.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/startup/boot_file.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/registry/settings_file.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_world_files.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/silent_sound_library.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The reader's name, from the name the program was started by.
std::string& ReaderName() {
    static std::string name;
    return name;
}

using Bytes = std::span<const std::uint8_t>;

// The first byte picks one of `count` variants of a reader; the rest is the file.
struct Variant {
    std::size_t index;
    Bytes rest;
};
Variant Pick(Bytes input, std::size_t count) {
    if (input.empty()) return {0, input};
    return {input[0] % count, input.subspan(1)};
}

std::string& SystemFolder() {
    static std::string folder;
    return folder;
}

// Puts `data` into place as the sealed data file `name` of the loaded system.
bool Seal(const std::string& name, Bytes data, vx::SealKey key = {}) {
    return vx::WriteSecuredFile(vx::sysGetFileName(name), data, key) == vx::kDone;
}

// Puts `data` into place as the plain file `path`.
void WritePlain(const std::string& path, Bytes data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void ReadBaseData(Bytes input) {
    static const char* const kFiles[] = {vx::kGuildTitlesFile, vx::kSoundDataFile, vx::kDataFile,
                                         vx::kItemsFile,       vx::kSpellsFile,    vx::kMonstersFile,
                                         vx::kGuildSpellsFile, vx::kStoreFile,     vx::kCompanionStoreFile,
                                         vx::kGuildMastersFile};
    const auto [which, data] = Pick(input, std::size(kFiles));
    if (Seal(kFiles[which], data)) vx::qvReadDataFile(kFiles[which]);
}

void ReadSystemList(Bytes input) {
    const auto [which, data] = Pick(input, 2);
    const vx::SealKey fixed{.fixedKey = true};
    if (which == 0) {
        if (vx::WriteSecuredFile(vx::SystemListPath(), data, fixed) == vx::kDone)
            vx::sysLoadMasterSystemHeader();
    } else {
        const std::string path = SystemFolder() + vx::kSystemHeaderFile;
        vx::SystemHeader header;
        if (vx::WriteSecuredFile(path, data, fixed) == vx::kDone) vx::sysLoadSystemHeader(path, header);
    }
}

void ReadInfo(Bytes input) {
    const std::string name = vx::kInfoStoryFile;
    if (!Seal(name, input)) return;
    int result = 0;
    for (int index = 0; index < 3; ++index)
        vx::qvReadInfoFile(name, index, result);
}

void ReadQuests(Bytes input) {
    const auto [which, data] = Pick(input, 3);
    static const char* const kFiles[] = {vx::kStorylineFile, vx::kQuestDataFile, vx::kBountyDataFile};
    if (!Seal(kFiles[which], data)) return;
    if (which == 0) vx::sysLoadStorylineInfo();
    if (which == 1) vx::sysLoadQuestInfo();
    if (which == 2) vx::sysLoadBountyInfo();
}

// The hall and library layouts alone (variants 0, 1), and the files through the records'
// readers and writers (2 the hall: every category read, one checked; 3 the library: read,
// recorded into and written back).
void ReadHallAndLibrary(Bytes input) {
    const auto [which, data] = Pick(input, 4);
    if (which == 0 || which == 1) {
        auto reader = vx::DataReader(data, which == 0 ? vx::kHallOfRecordsFile : vx::kLibraryFile);
        if (which == 0) {
            for (int i = 0; i < vx::kHallCategories; ++i) {
                vx::HallRecord record;
                Transfer(reader, record);
            }
        } else {
            std::vector<vx::LibraryRecord> items, monsters;
            std::array<std::int16_t, 2> counts{};
            vx::TransferLibraryFile(reader, items, monsters, counts);
        }
        return;
    }
    if (which == 2) {
        if (!Seal(vx::HallFileName(), data)) return;
        vx::HallRecord record;
        for (int category = -1; category <= vx::kHallCategories; ++category)
            vx::qvhalReadEntry(category, record);
        vx::qvhalCheckRecord(0, 0, 99 * vb::kCurrencyScale);
        return;
    }
    if (!Seal(vx::LibraryFileName(), data) || vx::qvReadLibraryFile() != vx::kDone) return;
    const auto& tables = vx::Tables();
    if (!tables.ItemLibrary.empty()) vx::qvhalRecordItemInLibrary(0, 0, 0, -2, true);
    if (!tables.MonsterLibrary.empty()) vx::qvGetLibraryString(0, vx::kMonsterLibrary);
    vx::qvWriteLibraryFile();
}

void ReadSmallFiles(Bytes input) {
    const auto [which, data] = Pick(input, 2);
    if (which == 0) {
        if (Seal(vx::kItemIndexFile, data)) vx::qvWriteItemIndex(7, 0);
    } else {
        if (Seal(vx::kSketchDataFile, data)) vx::LoadDefaultSketches();
    }
}

void ReadCharacterFile(Bytes input) {
    const vx::SealKey key{.owner = vx::System().SystemOwnerValue};
    if (!Seal(vx::kCharactersFile, input, key)) return;
    std::vector<vx::CharacterRecord> list;
    vx::QVCharGetList(list, false);
    vx::CharacterRecord record;
    vx::QVReadCharacter(1, record);
    vx::sysFixCharacterFile(); // converts a file of the older format
}

void ReadPartyFile(Bytes input) {
    vx::ReadPartyFile(input);
}

void ReadDungeon(Bytes input) {
    const auto [which, data] = Pick(input, 2);
    vx::DungeonTables tables;
    if (which == 0) {
        vx::ParseDungeonFileData(data, tables);
    } else {
        vx::ParseDungeonGroupFileData(data, tables);
    }
}

void ReadObjects(Bytes input) {
    const auto [which, data] = Pick(input, 2);
    if (which == 0) {
        vx::ObjectKindTables tables;
        vx::ParseObjectKindFileData(data, tables);
    } else {
        vx::MazeObjectSet set;
        vx::ParseMazeObjectIndexData(data, "VEXMORObjectIndex.VXD", set);
    }
}

void ReadMazeItems(Bytes input) {
    const auto [levels, data] = Pick(input, 16);
    vx::MazeItemIndex index;
    vx::ParseMazeItemIndexFileData(data, static_cast<std::int16_t>(levels), index);
}

void ReadTextures(Bytes input) {
    vx::TextureTables tables;
    vx::ParseTextureFileData(input, tables);
}

// The automap file as it lies in the system folder (a plain file): its records are read
// as the deepest levels, and a short or empty file reads as none.
void ReadAutomap(Bytes input) {
    WritePlain(vx::sysGetFileName(vx::kAutomapFileName), input);
    for (const int record : {1, vx::kAutomapFirstArrival, vx::kAutomapDeepestEntered, 4})
        vx::ReadAutomapLevel(record);
    vx::CloseAutomapFile();
}

// A languages file that reads writes back to the same bytes (its records are fixed-size).
void ReadLanguages(Bytes input) {
    const auto languages = vx::ParseLanguageData(input);
    const auto written = vx::WriteLanguageData(languages);
    const std::size_t used = 2 + languages.size() * vx::kLanguageRecordSize;
    if (written.size() != used || !std::equal(written.begin(), written.end(), input.begin())) std::abort();
}

void ReadSecured(Bytes input) {
    // The file's bytes as they are, unsealed from memory as the data layer does.
    const int fn = vb::FreeFile();
    vb::OpenBinaryForReplace(fn, SystemFolder() + "Unsealed.VXD");
    vb::UseMemoryImage(fn, std::vector<std::uint8_t>(input.begin(), input.end()));
    const bool fixedKey = !input.empty() && (input.back() & 1);
    if (vx::QVDecryptFile(fn, 0, fixedKey) &&
        vb::Lof(fn) <= static_cast<std::int64_t>(vx::kSecuredHeaderSize))
        std::abort(); // a file without data never unseals
    vb::CloseFile(fn);
}

// The installation's identifier, read as a load reads it and as the multiplayer calls ask for it.
void ReadSystemIdentity(Bytes input) {
    if (!Seal(vx::kSystemDataFile, input)) return;
    vx::sysLoadSystemDataFile();
    vx::GetQVGUID();
    vx::sysSaveSystemDataFile();
}

// The home of a one-of-a-kind item looked up in the maze items file; the first byte picks the item.
void LookUpMazeItem(Bytes input) {
    const auto [item, data] = Pick(input, 8);
    if (vx::WriteSecuredFile(vx::MazeFilePath(vx::kMazeItemsFileName), data) != vx::kDone) return;
    vx::MazeItemPlace place;
    vx::CheckMazeItem(static_cast<std::int16_t>(item), place);
}

// Characters loaded into the party by name: the leader, then a member of the leader's group.
void LoadCharacters(Bytes input) {
    const vx::SealKey key{.owner = vx::System().SystemOwnerValue};
    if (!Seal(vx::kCharactersFile, input, key)) return;
    vx::QVcharLoadCharacter("Aric", 0, false);
    vx::QVcharLoadCharacter("Bela", 1, true);
}

// The story index read back before an index is set (variant 0) or appended (1).
// The story index through the records: set or appended to (0, 1), or the current index and
// a done index asked (2, 3).
void ReadStoryIndex(Bytes input) {
    const auto [which, data] = Pick(input, 4);
    const std::int32_t owner = vx::System().SystemOwnerValue;
    if (!Seal(vx::kStoryIndexFileName, data, vx::SealKey{.owner = owner})) return;
    std::int16_t index = 3;
    if (which < 2)
        vx::qvWriteStoryIndex(5, which == 0);
    else
        vx::qvCheckStoryIndex(index, which == 2);
}

// The news file (0) or its index (1, beside a news file of three entries): counted, every
// entry read, and one more written.
void ReadNews(Bytes input) {
    const auto [which, data] = Pick(input, 2);
    if (which == 0) {
        WritePlain(vx::sysGetFileName(vx::kNewsFile), data);
    } else {
        for (const char* text : {"First", "Second", "Third"}) {
            std::string entry = text;
            vx::qvWriteNewsEntry(entry);
        }
        WritePlain(vx::sysGetFileName(vx::kNewsIndexFile), data);
    }
    const std::int16_t count = vx::qvGetNumNewsEntries();
    for (std::int16_t n = 1; n <= std::min<std::int16_t>(count, 8); ++n)
        vx::qvReadNewsEntry(n);
    std::string text = "More news";
    vx::qvWriteNewsEntry(text);
}

// The guild log file: checked whole, then appended to.
void ReadGuildLog(Bytes input) {
    WritePlain(vx::sysGetFileName(vx::kGuildLogFile), input);
    vx::Party().PartyCharacters.resize(1);
    vx::qvcharWriteGuildLogEntry(0, 1, "joined");
}

// The bounty file (0: read, then written back), the bounty templates (1: the first ones
// read), the index of templates used (2: asked and extended) and the found-items index (3).
void ReadBountyFiles(Bytes input) {
    const auto [which, data] = Pick(input, 4);
    if (which == 0) {
        if (Seal(vx::kGameBountiesFile, data) && vx::qvReadBountyFile() == vx::kDone) vx::qvWriteBountyFile();
    } else if (which == 1) {
        if (!Seal(vx::kBountyDataFile, data)) return;
        vx::BountyTemplate templ;
        for (int index = -1; index < 4; ++index)
            vx::qvReadBountyEntry(index, templ);
    } else if (which == 2) {
        WritePlain(vx::sysGetFileName(vx::kBountyIndexFile), data);
        vx::qvCheckBountyIndex(4);
        vx::qvWriteBountyIndex(5);
    } else {
        if (Seal(vx::kItemIndexFile, data)) vx::qvCheckItemIndex(9);
    }
}

// The boot file beside the program, applied over the default system's header. Its settings
// go to the target's own settings folder, emptied for each input.
void ReadBootFile(Bytes input) {
    namespace fs = std::filesystem;
    static const bool headerWritten = [] {
        vx::SystemHeader header = vx::System().LoadedSystemHeader;
        const std::string path = vx::Folders().systemFolder + "Vexmor/" + vx::kSystemHeaderFile;
        return vx::WriteSystemHeaderFile(path, header) == vx::kDone;
    }();
    if (!headerWritten) std::abort(); // the gates would never be reached
    std::error_code ignored;
    fs::remove_all(std::getenv("XDG_CONFIG_HOME"), ignored);
    const std::string program = SystemFolder() + "Program/";
    fs::create_directories(program);
    WritePlain(program + vx::kBootFileName, input);
    vx::ProcessBootFile(program);
}

// The music file of the system, read and then played from in the city and in the dungeon.
void ReadMusicFile(Bytes input) {
    static vxtest::SilentSoundLibrary silent; // the music reader runs without a device
    const vx::ScopedService<vx::SoundLibrary> sound(silent);
    WritePlain(vx::sysGetFileName(vx::kMusicFile), input);
    if (!vx::modReadMusicFile()) return;
    vx::modPlayCDTrack();
    vx::Party().Member(0).MazeLevel = 1;
    vx::modPlayCDTrack();
}

// The custom sketch file and its sketches (variant 0), or a picture a sketch names (1).
void ReadCustomSketches(Bytes input) {
    namespace fs = std::filesystem;
    const auto [which, data] = Pick(input, 2);
    const std::string folder = vx::Folders().systemFolder + vx::kSketchFolder;
    fs::create_directories(folder);
    vx::SketchRecord sketch;
    if (which == 0) {
        WritePlain(vx::SketchFilePath(), data);
        const int count = vx::CustomSketchCount();
        for (const int index : {1, 2, count, count + 1})
            vx::AddInLoadSketch(index, sketch);
        return;
    }
    const std::string picture = folder + "Sketch.bmp";
    WritePlain(picture, data);
    WritePlain(vx::SketchFilePath(), vx::WriteSketchFile({{picture, "A sketch", ""}}));
    if (vx::AddInLoadSketch(1, sketch)) vx::AddInLoadSketchPicture(sketch.PicturePath);
}

// The sketch manager's whole list: read from the bytes and from the file on disk alike, and
// what was read, written back over the file, reads back unchanged.
void ReadSketchManagerList(Bytes input) {
    namespace fs = std::filesystem;
    const auto list = vx::ReadSketchList(input);
    for (const auto& sketch : list.Sketches)
        if (sketch.PicturePath.size() != vx::kSketchTextLength ||
            sketch.Description.size() != vx::kSketchTextLength ||
            sketch.Spare.size() != vx::kSketchTextLength)
            std::abort();
    fs::create_directories(vx::SketchFolder());
    WritePlain(vx::SketchFilePath(), input);
    const auto loaded = vx::LoadSketchFile();
    if (loaded.Sketches.size() != list.Sketches.size() || loaded.Problem != list.Problem) std::abort();
    vx::SaveSketchFile(list.Sketches);
    const auto again = vx::LoadSketchFile();
    if (!again.Problem.empty() || again.Sketches.size() != list.Sketches.size()) std::abort();
    for (std::size_t i = 0; i < list.Sketches.size(); ++i)
        if (again.Sketches[i].PicturePath != list.Sketches[i].PicturePath ||
            again.Sketches[i].Description != list.Sketches[i].Description)
            std::abort();
}

// The server's settings file: decoded, a file is refused with a data error or reads back as it
// was encoded; read through the server's own procedure, it never escapes as an error.
void ReadServerSettings(Bytes input) {
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    try {
        const auto settings = vx::server::DecodeServerSettings(bytes, vx::server::kServerDataFileName);
        if (vx::server::DecodeServerSettings(vx::server::EncodeServerSettings(settings), "again") != settings)
            std::abort();
    } catch (const vx::DataError&) {
    }
    vx::server::SetServerFolders(SystemFolder(), SystemFolder());
    WritePlain(SystemFolder() + vx::server::kServerDataFileName, input);
    vx::server::ReadServerDataFile();
    // What a refusal leaves behind would pile up over a long run.
    std::filesystem::remove(SystemFolder() + vx::server::kServerDataFileName + ".corrupt");
    std::filesystem::remove(SystemFolder() + vx::server::kErrorLogName);
}

// The server's guild masters file: refused with a data error, or what was read writes back
// to bytes that read and write again unchanged.
void ReadGuildMasters(Bytes input) {
    try {
        const auto written = vx::server::WriteGuildMastersData(vx::server::ReadGuildMastersData(input));
        if (vx::server::WriteGuildMastersData(vx::server::ReadGuildMastersData(written)) != written)
            std::abort();
    } catch (const vx::DataError&) {
    }
}

// The server's users and banned-users files: refused with a data error naming where, or what
// was read writes back to bytes that read and write again unchanged.
template <class File, class Decode, class Encode>
void ReadUserRecordFile(Bytes input, Decode decode, Encode encode) {
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    try {
        File file;
        vx::RecordReader reader(bytes, {"users", "", 0});
        decode(reader, file);
        const std::vector<std::uint8_t> written = encode(file);
        File again;
        vx::RecordReader second(written, {"again", "", 0});
        decode(second, again);
        if (!second.AtEnd() || encode(again) != written) std::abort();
    } catch (const vx::DataError& error) {
        if (std::string_view(error.what()).find("offset") == std::string_view::npos) std::abort();
    }
}

void ReadServerUsers(Bytes input) {
    ReadUserRecordFile<vx::server::UsersFile>(input, vx::server::DecodeUsersFile,
                                              vx::server::EncodeUsersFile);
}

void ReadServerBans(Bytes input) {
    ReadUserRecordFile<vx::server::BansFile>(input, vx::server::DecodeBansFile, vx::server::EncodeBansFile);
}

// The server's dungeon file for a dungeon of the group count in the first byte (at most 64):
// refused with a data error naming where and the tables unchanged, or read whole and written
// back to bytes that read and write again unchanged.
void ReadServerDungeon(Bytes input) {
    if (input.empty()) return;
    vx::Maze().dungeon.header.groupCount = input[0] % 65;
    vx::server::SizeServerDungeon();
    const std::vector<std::uint8_t> bytes(input.begin() + 1, input.end());
    try {
        vx::RecordReader reader(bytes, {vx::server::kServerDungeonFileName, "", 0});
        vx::server::ParseServerDungeonFile(reader);
    } catch (const vx::DataError& error) {
        if (std::string_view(error.what()).find("offset") == std::string_view::npos) std::abort();
        if (vx::Groups().MonsInfoTable.size() != static_cast<std::size_t>(input[0] % 65) * 4 + 1)
            std::abort();
        return;
    }
    if (bytes.size() != 16 + 208 * static_cast<std::size_t>(input[0] % 65)) std::abort();
    // Compared after a second pass: a Single read from the file may be a NaN.
    const std::vector<std::uint8_t> written = vx::server::BuildServerDungeonFile();
    vx::RecordReader second(written, {"again", "", 0});
    vx::server::ParseServerDungeonFile(second);
    if (vx::server::BuildServerDungeonFile() != written) std::abort();
}

// The billboard's files read the same way.
void ReadServerBounties(Bytes input) {
    ReadUserRecordFile<vx::server::BountiesFile>(input, vx::server::DecodeBountiesFile,
                                                 vx::server::EncodeBountiesFile);
}

void ReadBillboardMessages(Bytes input) {
    ReadUserRecordFile<vx::server::BillboardMessagesFile>(input, vx::server::DecodeBillboardMessagesFile,
                                                          vx::server::EncodeBillboardMessagesFile);
}

void ReadServerGuildLog(Bytes input) {
    ReadUserRecordFile<vx::server::GuildLogFile>(input, vx::server::DecodeGuildLogFile,
                                                 vx::server::EncodeGuildLogFile);
}

// An append file: the whole counted records, which written again read back the same and end
// where the writing does; only a negative count is refused.
template <class Decode, class Encode> void ReadAppendFile(Bytes input, Decode decode, Encode encode) {
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    try {
        const auto file = decode(bytes);
        if (file.end > bytes.size()) std::abort();
        const std::vector<std::uint8_t> written = encode(file.records);
        const auto again = decode(written);
        if (again.end != written.size() || encode(again.records) != written) std::abort();
    } catch (const vx::DataError& error) {
        if (std::string_view(error.what()).find("negative record count") == std::string_view::npos)
            std::abort();
    }
}

void ReadServerTransactions(Bytes input) {
    ReadAppendFile(input, vx::server::DecodeTransactionsFile,
                   [](const std::vector<vx::server::clsTransaction>& records) {
                       return vx::server::EncodeTransactions(records);
                   });
}

void ReadServerMonitoredChat(Bytes input) {
    ReadAppendFile(input, vx::server::DecodeMonitoredMessagesFile,
                   [](const std::vector<vx::clsBaseMessage>& records) {
                       return vx::server::EncodeMonitoredMessages(records);
                   });
}

void ReadSettings(Bytes input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    registry::KeyContents key;
    std::string error;
    if (!registry::ParseSettings(text, key, error)) {
        if (error.empty()) std::abort(); // a refusal says why
        return;
    }
    // What was read is written back and reads back to the same file. A file without a
    // key line has no name to write: the registry names the key before it saves.
    if (key.keyName.empty()) return;
    const std::string written = registry::FormatSettings(key);
    registry::KeyContents again;
    if (!registry::ParseSettings(written, again, error) || registry::FormatSettings(again) != written)
        std::abort();
}

struct Reader {
    const char* name;
    void (*read)(Bytes);
};

constexpr Reader kReaders[] = {
    {"secured_file", ReadSecured},
    {"base_data", ReadBaseData},
    {"system_list", ReadSystemList},
    {"info_file", ReadInfo},
    {"quest_files", ReadQuests},
    {"hall_library", ReadHallAndLibrary},
    {"small_files", ReadSmallFiles},
    {"character_file", ReadCharacterFile},
    {"party_file", ReadPartyFile},
    {"dungeon_file", ReadDungeon},
    {"maze_objects", ReadObjects},
    {"maze_items", ReadMazeItems},
    {"texture_table", ReadTextures},
    {"settings_file", ReadSettings},
    {"server_settings", ReadServerSettings},
    {"guild_masters", ReadGuildMasters},
    {"server_users", ReadServerUsers},
    {"server_bans", ReadServerBans},
    {"server_dungeon", ReadServerDungeon},
    {"server_bounties", ReadServerBounties},
    {"billboard_messages", ReadBillboardMessages},
    {"server_guild_log", ReadServerGuildLog},
    {"server_transactions", ReadServerTransactions},
    {"server_monitored_chat", ReadServerMonitoredChat},
    {"languages", ReadLanguages},
    {"automap_file", ReadAutomap},
    {"system_identity", ReadSystemIdentity},
    {"maze_item_lookup", LookUpMazeItem},
    {"character_load", LoadCharacters},
    {"story_index", ReadStoryIndex},
    {"news_files", ReadNews},
    {"guild_log", ReadGuildLog},
    {"bounty_files", ReadBountyFiles},
    {"boot_file", ReadBootFile},
    {"music_file", ReadMusicFile},
    {"custom_sketches", ReadCustomSketches},
    {"sketch_manager", ReadSketchManagerList},
};

const Reader* Chosen() {
    static const Reader* chosen = [] {
        for (const auto& r : kReaders)
            if (r.name == ReaderName()) return &r;
        std::fprintf(stderr, "no reader is named \"%s\": start the program as <reader>_fuzz\n",
                     ReaderName().c_str());
        std::abort();
    }();
    return chosen;
}

// A fresh game system in a private folder (in memory where the machine has one).
void PrepareState() {
    vx::ResetGameState();
    // The data layer's services recorded afresh for each input.
    static std::optional<vxtest::DataLinkFakes> dataLinks;
    dataLinks.reset();
    dataLinks.emplace();
    vx::SetProgramRole(vx::ProgramRole::Client);
    vx::Folders().systemFolder = SystemFolder();
    vx::Folders().currentSystemFolder = "Vexmor/";
    vx::SystemHeader header;
    header.SystemCode = "VXSYS-0001";
    header.SystemName = "Vexmor";
    header.CreatedOn = "01/02/2003";
    header.SystemVersion = "1.2";
    vx::SetLoadedSystemHeader(header);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    namespace fs = std::filesystem;
    std::string program = fs::path((*argv)[0]).filename().string();
    const std::string_view suffix = "_fuzz";
    if (program.ends_with(suffix)) program.resize(program.size() - suffix.size());
    ReaderName() = program;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("vexmor-fuzz-" + ReaderName() + "-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Vexmor");
    SystemFolder() = folder.string() + "/";
    // Settings a reader writes stay in the target's folder, wherever it is run from.
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    vx::InstallService<vx::ErrorReporter>(nullptr); // reports are dropped
    vb::SetClock(45000.5);
    Chosen();
    // Without the scrambling library every secured file would be refused before its
    // reader ran, and the target would fuzz nothing but that refusal.
    PrepareState();
    const std::uint8_t probe[] = {1, 2, 3};
    if (!Seal("Probe.VXD", probe) || vx::ReadSecuredFile(vx::sysGetFileName("Probe.VXD"),
                                                         [](std::span<const std::uint8_t>) {}) != vx::kDone) {
        std::fprintf(stderr,
                     "fuzz target %s: secured files cannot be sealed here (is libVexmorSec.so beside it?)\n",
                     ReaderName().c_str());
        std::abort();
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(SystemFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrepareState();
    try {
        Chosen()->read(Bytes(data, size));
    } catch (const vx::DataError&) {
        // refused with its place named
    } catch (const vb::RuntimeError&) {
        // refused as the runtime's numbered error
    }
    vb::CloseAllFiles();
    return 0;
}
