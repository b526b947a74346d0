// Shared set-up of the maze tests: a fresh maze state, a temporary game system folder,
// the recording data services, collected error reports, and a view that records calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "tests/client/maze/recording_maze_view.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/temp_dir.hpp"

namespace mazetest {

using Bytes = std::vector<std::uint8_t>;

class MazeTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the game system folder.
    std::string SystemPath(const std::string& name) const;
    Bytes ReadDisk(const std::string& name) const;
    void WriteDisk(const std::string& name, const Bytes& bytes) const;
    // Seals `data` as a secured file of the game system folder.
    void SealFile(const std::string& name, const Bytes& data, std::int32_t owner = 0) const;
    // The data of a secured file of the game system folder (from byte 13).
    Bytes UnsealedData(const std::string& name) const;

    vxtest::TempDir dir_;
    vxtest::RecordingErrorReporter errorReporter_;
    std::vector<std::string>& reports_ = errorReporter_.reports;
    vxtest::DataLinkFakes data_;
    RecordingView view_;

  private:
    vx::ErrorReporter* previousReporter_ = nullptr;
};

// A dungeon in memory: `levels` levels of rows x columns, cells laid out, `groups` groups.
vx::DungeonTables MakeDungeon(int levels, int rows, int columns, int groups = 1);
// Makes `tables` the loaded dungeon, with an empty base set and a new world's play set.
void LoadDungeon(const vx::DungeonTables& tables);
// An object kind table: entry 0 and then the given kinds numbered in order.
void SetObjectKinds(std::vector<vx::ObjectKind> kinds);
vx::ObjectKind Kind(const std::string& stringId, std::int16_t classValue = 0, std::int16_t blocking = 0);
// The modifiers / objects of a cell of the loaded dungeon, as many as it holds.
std::vector<vx::CellModifier> ModifiersAt(int column, int row, int level);
std::vector<vx::MazeObject> ObjectsAt(int column, int row, int level);

// Reads a Long / Integer at `offset` of `bytes`.
std::int32_t LongAt(const Bytes& bytes, std::size_t offset);
std::int16_t IntegerAt(const Bytes& bytes, std::size_t offset);

} // namespace mazetest
