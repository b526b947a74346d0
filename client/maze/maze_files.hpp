// What the maze files share: where they lie, the owner value they carry, and reading
// a file's data at an offset. Reading and writing go through the data layer's secured
// files (read whole into memory; written sealed through a temporary file).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"
#include "client/data/secured_io.hpp"

namespace vx {

// The owner value the game's progress files carry (this installation's).
std::int32_t MazeOwnerValue();

// Path of a data file of the current game system (in `folder` when given). Never with
// the delete switch: a writer replaces a file only once its successor is complete.
std::string MazeFilePath(const std::string& name, const std::string& folder = "");

// Reads the secured data file `name` of the game system through `parse`. 0 read, or no
// such file (`whenMissing` runs then); -2 refused or damaged; -3 not sealed again. A
// run-time error or damaged data is reported with `text`.
std::int16_t ReadOptionalMazeFile(const std::string& name, const ErrorText& text,
                                  const std::function<void(std::span<const std::uint8_t>)>& parse,
                                  const std::function<void()>& whenMissing = {}, const SealKey& key = {});
// Writes what `build` makes as the data of the secured file `name` (in `folder` when
// given). 0 written; -3 not written (an error is reported with `text`).
std::int16_t WriteMazeFile(const std::string& name, const std::string& folder, const ErrorText& text,
                           const std::function<std::vector<std::uint8_t>()>& build, const SealKey& key = {});

// Most maze files begin their data with the version text, six characters without a length.
inline constexpr std::size_t kVersionTextSize = 6;
void WriteVersionText(RecordWriter& w);
// A reader at the start of the data, past the version text (which is not checked).
RecordReader ReaderAfterVersionText(std::span<const std::uint8_t> data, const std::string& file,
                                    const std::string& record);

// A reader at `offset` of a secured file's data (data offset 0 is file position 13).
RecordReader MazeDataReader(std::span<const std::uint8_t> data, std::size_t offset, const std::string& file,
                            const std::string& record);

// Puts a Long at `offset` of `bytes` (patching an offset table after the fact).
void PatchLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);

// Counted-text lists (a Long length and the characters each) after an Integer count.
void WriteTextList(RecordWriter& w, const std::vector<std::string>& texts);
void ReadTextList(RecordReader& r, std::vector<std::string>& texts);

} // namespace vx
