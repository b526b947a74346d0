/*
 * Gives each maze test a clean world, undoes it afterwards, and supplies helpers that build
 * dungeons, object kinds and files. Set-up resets the global game state, points the data folders
 * at a temporary directory and installs the fixture's own reporter and view; tear-down withdraws
 * them again. SealFile and UnsealedData mirror each other around a 12-byte front part of the file
 * image, while ReadDisk and WriteDisk handle the raw bytes as they lie on disk.
 */
#include "tests/client/maze/maze_fixture.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_state.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/small_maze.hpp"

namespace mazetest {

void MazeTest::SetUp() {
    vx::ResetGameState();
    vxtest::InstallOwnServices();
    vx::SetSecurityKeyTexts(vx::SecurityKeyTexts{"01/02/2003", "VXSYS-0001", "Vexmor"});
    vx::SetFixedSeed(std::nullopt);
    vx::Folders().systemFolder = dir_.folder();
    vx::Folders().currentSystemFolder = "Vexmor/";
    // WriteDisk uses an ofstream, which creates a file but not its folder, so the folder has to
    // exist before a test runs.
    std::filesystem::create_directories(dir_ / "Vexmor");
    // The global service now points at a member of this fixture. The earlier reporter is kept so
    // that TearDown can put it back before that member is destroyed.
    previousReporter_ = vx::InstallService<vx::ErrorReporter>(&errorReporter_);
    vxtest::InstallRecordingRenderer(&view_.exports);
    vb::ResetRandom();
    vx::InitializeModifierData();
}

void MazeTest::TearDown() {
    vb::CloseAllFiles();
    vxtest::InstallRecordingRenderer(nullptr);
    vx::InstallService<vx::ErrorReporter>(previousReporter_);
    vx::SetSecurityKeyTexts({});
    vx::Folders() = vx::DataFolders{};
    vx::ResetGameState();
    vb::ResetRandom();
}

std::string MazeTest::SystemPath(const std::string& name) const {
    return (dir_ / "Vexmor" / name).string();
}

// A missing file reads as empty Bytes, not as an error.
Bytes MazeTest::ReadDisk(const std::string& name) const {
    std::ifstream in(SystemPath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void MazeTest::WriteDisk(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(SystemPath(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Puts 12 zero bytes before the data, so the data starts where UnsealedData begins to read. A
// failed ASSERT leaves only this helper: the calling test goes on, and TearDown closes the file.
void MazeTest::SealFile(const std::string& name, const Bytes& data, std::int32_t owner) const {
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, SystemPath(name));
    Bytes image(12, 0);
    image.insert(image.end(), data.begin(), data.end());
    vb::UseMemoryImage(fn, image);
    ASSERT_TRUE(vx::QVEncryptFile(fn, false, owner));
    vb::CloseFile(fn);
}

Bytes MazeTest::UnsealedData(const std::string& name) const {
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, SystemPath(name));
    if (!vx::QVDecryptFile(fn)) return {};
    Bytes image = vb::ReadAllBytes(fn);
    vb::CloseFile(fn);
    return Bytes(image.begin() + 12, image.end());
}

vx::DungeonTables MakeDungeon(int levels, int rows, int columns, int groups) {
    return vxtest::SmallDungeon(levels, rows, columns, groups);
}

void LoadDungeon(const vx::DungeonTables& tables) {
    vxtest::LoadMaze(tables);
}

vx::ObjectKind Kind(const std::string& stringId, std::int16_t classValue, std::int16_t blocking) {
    vx::ObjectKind k;
    k.stringId = stringId;
    k.classValue = classValue;
    k.blocking = blocking;
    return k;
}

// Entry 0 is a blank kind, which makes an entry's index equal to its number. Handles are 100 plus
// the number: the fourth given kind has number 4 and handle 104.
void SetObjectKinds(std::vector<vx::ObjectKind> kinds) {
    kinds.insert(kinds.begin(), vx::ObjectKind{});
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i].number = static_cast<std::int16_t>(i);
    vx::Maze().objectKinds.kinds = kinds;
    vx::Maze().objectKinds.defHandles.assign(kinds.size(), 0);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        vx::Maze().objectKinds.defHandles[i] = static_cast<std::int32_t>(100 + i);
}

// The lookup returns how many modifiers the cell holds; resizing to that count lets tests rely on
// size().
std::vector<vx::CellModifier> ModifiersAt(int column, int row, int level) {
    std::vector<vx::CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    const auto count = vx::GetModifiers(static_cast<std::int16_t>(level), modifiers, ids,
                                        vx::QVCurrentPosition(static_cast<std::int16_t>(column),
                                                              static_cast<std::int16_t>(row),
                                                              static_cast<std::int16_t>(level)));
    modifiers.resize(static_cast<std::size_t>(count));
    return modifiers;
}

std::vector<vx::MazeObject> ObjectsAt(int column, int row, int level) {
    std::vector<vx::MazeObject> objects;
    std::vector<std::int32_t> ids;
    const auto count = vx::GetObjects(static_cast<std::int16_t>(level), objects, ids,
                                      vx::QVCurrentPosition(static_cast<std::int16_t>(column),
                                                            static_cast<std::int16_t>(row),
                                                            static_cast<std::int16_t>(level)));
    objects.resize(static_cast<std::size_t>(count));
    return objects;
}

// Low byte first: FF FF FF 00 gives 16777215. The bytes are gathered unsigned so that a high top
// byte is not shifted into a sign bit, and at() throws when the data is too short.
std::int32_t LongAt(const Bytes& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::int16_t IntegerAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

} // namespace mazetest
