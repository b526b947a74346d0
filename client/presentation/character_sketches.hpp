// Character sketches and companion pictures: a character's portrait from the system's default
// sketches or the player's custom sketches (the sketch file shared by every game system), and
// a companion's picture drawn by the renderer from the monster's figure, the last ten kept.
#pragma once

#include "platform/forms/forms.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

// ---- the custom sketch file -----------------------------------------------------------------
// SKETCHES.VXD in "Sketches/" under the System folder, shared by every game system:
// Integer count at byte 1, the Long byte position (from 1) of sketch n's record at byte
// 3 + 4 (n - 1), and each record three texts of 255 bytes (picture path, description, spare).
inline constexpr const char* kSketchFolder = "Sketches/";
inline constexpr const char* kSketchFile = "SKETCHES.VXD";
inline constexpr std::size_t kSketchTextLength = 255;
inline constexpr std::size_t kSketchRecordSize = 3 * kSketchTextLength;

struct SketchRecord {
    std::string PicturePath; // 255 characters, blank padded
    std::string Description; // 255 characters, blank padded
    std::string Spare;       // 255 zero bytes as written
};

std::string SketchFilePath();
// The file's bytes for `sketches` (sketch 1 first); the same input gives the same bytes.
std::vector<std::uint8_t> WriteSketchFile(const std::vector<SketchRecord>& sketches);
// The count at byte 1 (0 when the file has fewer than two bytes).
int SketchCount(std::span<const std::uint8_t> file);
// The count checked against what the file holds (every sketch's position and record inside
// it): the count, or -1 with `problem` naming the first thing that does not fit.
int CheckedSketchCount(std::span<const std::uint8_t> file, std::string& problem);
// The number of custom sketches the file really holds; 0 without a sketch file or when it is
// damaged.
int CustomSketchCount();
// Why the custom sketch file cannot be read; empty when it can or when there is none.
std::string CustomSketchFileProblem();
// What a screen says of a damaged sketch file.
inline constexpr const char* kSketchFileDamagedText =
    "Your custom sketch file is damaged, so none of its sketches can be shown.";

enum class SketchRead { Read, OutOfRange, Damaged };
// Sketch `index` of the file's bytes, every position checked against the bytes there.
SketchRead ReadSketchRecord(std::span<const std::uint8_t> file, int index, SketchRecord& sketch,
                            std::string& problem);

// Fills `sketch` with custom sketch `index`; false (after its message) when there is no file or
// no such sketch.
bool AddInLoadSketch(int index, SketchRecord& sketch);
// The picture of a sketch's path; empty (after a report) when it cannot be loaded.
forms::Picture AddInLoadSketchPicture(const std::string& picturePath);

// ---- portraits and companions ---------------------------------------------------------------
// Sets the image's picture to the sketch; may write 0 into `sketch`.
bool graGetCharacterSketch(std::int16_t& sketch, forms::Image& target);
// Stretches the sketch over the whole box; may write 0 into `sketch`.
bool LoadDungeonSketch(std::int16_t& sketch, forms::PictureBox& box);
// The picture of the monster's figure (cached by its texture number), or an empty picture.
forms::Picture CreateCompanionPicture(std::int16_t& monster);
// Stretches the companion's picture over the whole box.
bool LoadDungeonCompanion(std::int16_t& monster, forms::PictureBox& box);

inline constexpr int kCompanionPictureSlots = 10;
struct CompanionPictureCache {
    int Count = 0;
    std::array<forms::Picture, kCompanionPictureSlots + 1> Pictures; // slots 1..Count; slot 0 never filled
    std::array<std::int16_t, kCompanionPictureSlots + 1> Keys{};     // texture numbers; 0 when unfilled
};
CompanionPictureCache& CompanionPictures();
void ResetCompanionPictures();

} // namespace vx
