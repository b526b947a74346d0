/*
 * Finds the pictures shown for characters and companions, and reads and writes the custom sketch
 * file. A sketch number of 0 or more picks a default sketch from the game tables, while -n picks
 * custom sketch n, whose record names a picture file. SketchPicture makes that choice for both
 * portrait functions, and ReadSketchRecord does the bounds checks for loading as well as for the
 * check of the whole file. Companion pictures come from the renderer instead and pass through one
 * shared cache keyed by texture number.
 */
#include "client/presentation/character_sketches.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/texture_table.hpp"
#include "client/rules/game_users.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <cmath>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

// Low byte first: 01 02 00 00 gives 513. The caller must have made sure that four bytes lie at
// `at`. The bytes are widened to unsigned before shifting, so the top one cannot run into a sign
// bit.
std::int32_t LongAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The reverse of LongAt; `out` must already reach to at + 4, as nothing is appended.
void PutLong(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Longer text is cut and shorter text padded, so three of these make exactly one record of 765
// bytes.
std::string Fixed(std::string text, char pad) {
    text.resize(kSketchTextLength, pad);
    return text;
}

// The sketch file's bytes; false when there is none.
bool ReadSketchBytes(std::vector<std::uint8_t>& bytes) {
    const auto folder = Folders().systemFolder + kSketchFolder;
    const auto path = winapi::FindInFolderIgnoringCase(folder, kSketchFile);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The picture of default sketch `sketch`, 0 for a number beyond the table; an empty picture
// when its bitmap does not load.
forms::Picture DefaultSketchPicture(std::int16_t& sketch) {
    const auto& table = Tables().DefaultSketchTable;
    if (table.empty()) vb::Raise(vb::ErrSubscript);
    // Written back through the reference, so the caller's number becomes 0 as well. Negative
    // numbers must not come here, as they would pass this test and index outside the table;
    // SketchPicture deals with them first.
    if (sketch > static_cast<int>(table.size()) - 1) sketch = 0;
    const HBITMAP bitmap =
        Service<RendererViewExports>().VXVLoadBitmap(table[static_cast<std::size_t>(sketch)].BitmapName);
    if (!bitmap) return {};
    return PictureFromBitmap(bitmap, 0).WithSource(
        forms::PictureSource::Bitmap(table[static_cast<std::size_t>(sketch)].BitmapName));
}

// The picture of a sketch number; `sketch` may be set to 0. An empty picture when a default
// sketch's bitmap does not load; a run-time error when a custom sketch cannot be read.
forms::Picture SketchPicture(std::int16_t& sketch, bool resetMissingCustom) {
    if (sketch < 0) {
        // Removing a sketch renumbers the later ones, so a character may name one beyond the
        // file's count: it shows default sketch 0 and keeps its number, without a box.
        std::vector<std::uint8_t> bytes;
        // Only the count is looked at here. With two sketches in the file, -3 falls back to
        // default sketch 0, while -2 goes on to AddInLoadSketch, which reads the file again and
        // checks the record itself.
        const int count = ReadSketchBytes(bytes) ? SketchCount(bytes) : 0;
        if (-static_cast<int>(sketch) > count) {
            // A local number takes the possible reset, which keeps the character's own number
            // unchanged.
            std::int16_t fallback = 0;
            return DefaultSketchPicture(fallback);
        }
        SketchRecord record;
        if (AddInLoadSketch(-sketch, record)) return AddInLoadSketchPicture(record.PicturePath);
        // The callers differ here: LoadDungeonSketch wants the error and leaves the number alone,
        // whereas graGetCharacterSketch accepts the reset to default sketch 0.
        if (!resetMissingCustom) vb::Raise(53, "Custom sketch " + std::to_string(-sketch) + " not found");
        qvMessageBox("An Error occurred loading in custom character sketch #" + std::to_string(sketch - 100) +
                         "!  Resetting!",
                     0, "");
        sketch = 0;
    }
    return DefaultSketchPicture(sketch);
}

// Stretches the whole picture over the box (colour-on-colour: nearest pixels).
void StretchOver(const forms::Picture& picture, forms::PictureBox& box) {
    const int mode = box.ScaleMode();
    // The box's size must be read in pixels to match the painting, so the mode changes first. The
    // old mode is put back because other drawing on the box may count in its units.
    box.SetScaleMode(forms::vbPixels);
    box.PaintPicture(picture, 0, 0, box.ScaleWidth(), box.ScaleHeight());
    box.SetScaleMode(mode);
    box.Refresh();
}

} // namespace

std::string SketchFilePath() {
    return Folders().systemFolder + kSketchFolder + kSketchFile;
}

std::vector<std::uint8_t> WriteSketchFile(const std::vector<SketchRecord>& sketches) {
    const std::size_t count = sketches.size();
    // The count goes in as a Long; with sketches the first offset overwrites its upper half.
    std::vector<std::uint8_t> out(std::max<std::size_t>(4, 2 + 4 * count));
    PutLong(out, 0, static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        // Positions count from 1, hence the + 1, and the record starts where the buffer ends now.
        // For two sketches the head is 10 bytes, so the positions are 11 and, 765 bytes later,
        // 776. Each must be taken before its record is appended.
        PutLong(out, 2 + 4 * i, static_cast<std::int32_t>(out.size() + 1));
        const auto& s = sketches[i];
        for (const auto& text : {Fixed(s.PicturePath, ' '), Fixed(s.Description, ' '), Fixed(s.Spare, '\0')})
            out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

int SketchCount(std::span<const std::uint8_t> file) {
    if (file.size() < 2) return 0;
    // The count is a signed 16-bit number, so the bytes FF FF give -1. Callers have to expect a
    // negative result.
    return static_cast<std::int16_t>(file[0] | file[1] << 8);
}

int CheckedSketchCount(std::span<const std::uint8_t> file, std::string& problem) {
    const int count = SketchCount(file);
    // A file too short for a count passes as holding no sketches, with `problem` untouched; only a
    // negative count is called damage.
    if (count < 0 || (count == 0 && file.size() < 2)) {
        if (count < 0) problem = kSketchFile + std::string(": a count of ") + std::to_string(count);
        return count < 0 ? -1 : 0;
    }
    // Each sketch takes a position and a whole record: a count beyond what the bytes can hold
    // is refused before any position is read.
    if (static_cast<std::uint64_t>(count) * (4 + kSketchRecordSize) + 2 > file.size()) {
        // Two sketches need 2 + 2 * 769 = 1540 bytes, which is just what WriteSketchFile produces
        // for them.
        problem = kSketchFile + std::string(": a count of ") + std::to_string(count) + " in " +
                  std::to_string(file.size()) + " bytes";
        return -1;
    }
    SketchRecord sketch;
    // The index stays within the count, so a result other than Read means Damaged, and the reader
    // has already filled in `problem`.
    for (int i = 1; i <= count; ++i)
        if (ReadSketchRecord(file, i, sketch, problem) != SketchRead::Read) return -1;
    return count;
}

int CustomSketchCount() {
    std::vector<std::uint8_t> bytes;
    if (!ReadSketchBytes(bytes)) return 0;
    std::string problem;
    // Turns the -1 of a damaged file into 0, so callers see no custom sketches;
    // CustomSketchFileProblem gives the reason.
    return std::max(CheckedSketchCount(bytes, problem), 0);
}

std::string CustomSketchFileProblem() {
    std::vector<std::uint8_t> bytes;
    if (!ReadSketchBytes(bytes)) return {};
    std::string problem;
    CheckedSketchCount(bytes, problem);
    return problem;
}

// Follows the position table to the record and tests both steps against the file's size before
// touching the bytes. OutOfRange leaves `problem` as it was, and `sketch` is filled only when the
// result is Read.
SketchRead ReadSketchRecord(std::span<const std::uint8_t> file, int index, SketchRecord& sketch,
                            std::string& problem) {
    const int count = SketchCount(file);
    if (index < 1 || index > count) return SketchRead::OutOfRange;
    // Zero-based offset of the table entry: sketch 3 has its position at offset 10. The message
    // adds 1 because the file's bytes are counted from 1.
    const std::size_t entry = 2 + 4 * static_cast<std::size_t>(index - 1);
    if (entry + 4 > file.size()) {
        problem = kSketchFile + std::string(": the position of sketch ") + std::to_string(index) +
                  " at byte " + std::to_string(entry + 1) + " lies beyond its " +
                  std::to_string(file.size()) + " bytes";
        return SketchRead::Damaged;
    }
    const std::int64_t position = LongAt(file, entry);
    // The test for less than 1 comes first, so that a negative number is never turned into a huge
    // unsigned one. In a file of 1540 bytes a record at 776 just fits: 775 + 765 = 1540.
    if (position < 1 || static_cast<std::uint64_t>(position - 1) + kSketchRecordSize > file.size()) {
        problem = kSketchFile + std::string(": the record of sketch ") + std::to_string(index) + " at byte " +
                  std::to_string(position) + " lies outside its " + std::to_string(file.size()) + " bytes";
        return SketchRead::Damaged;
    }
    const auto* at = reinterpret_cast<const char*>(file.data()) + (position - 1);
    // Copied by length, not up to a zero byte, so padding and embedded zeros arrive unchanged.
    sketch.PicturePath.assign(at, kSketchTextLength);
    sketch.Description.assign(at + kSketchTextLength, kSketchTextLength);
    sketch.Spare.assign(at + 2 * kSketchTextLength, kSketchTextLength);
    return SketchRead::Read;
}

bool AddInLoadSketch(int index, SketchRecord& sketch) {
    return AnswerOrReportAt("modAddIns:AddInLoadSketch!", false, [&] {
        std::vector<std::uint8_t> bytes;
        if (!ReadSketchBytes(bytes)) {
            qvMessageBox("Error!  File '" + SketchFilePath() + "' not found!", kExclamation, "Error!");
            return false;
        }
        std::string problem;
        switch (ReadSketchRecord(bytes, index, sketch, problem)) {
        case SketchRead::Read:
            return true;
        case SketchRead::Damaged:
            // A damaged file goes out as a run-time error carrying the reader's text; a number
            // beyond the count only gets the message box below.
            vb::Raise(vb::ErrBadRecordNumber, problem);
        case SketchRead::OutOfRange:
            break;
        }
        // While connected, a sketch number beyond the file's count fails without a box.
        if (!Flags().Connected)
            qvMessageBox("Error!  Passed Sketch Index of " + std::to_string(index) + " exceeds file limit!",
                         kExclamation, "Error!");
        return false;
    });
}

forms::Picture AddInLoadSketchPicture(const std::string& picturePath) {
    return AnswerOrReportAt("modAddIns:AddInLoadSketchPicture!", forms::Picture{}, [&] {
        // The fixed text's padding is no part of the name on this file system.
        auto path = picturePath;
        // Only the end is trimmed, so blanks inside a path survive.
        while (!path.empty() && (path.back() == ' ' || path.back() == '\0'))
            path.pop_back();
        return forms::Picture::Load(path);
    });
}

bool graGetCharacterSketch(std::int16_t& sketch, forms::Image& target) {
    return AnswerOrReportAt("modVEXMORGraphics:graGetCharacterSketch!", false, [&] {
        // An empty picture is set as well, which clears what the image showed before.
        // LoadDungeonSketch leaves its box untouched in that case; both still return true.
        target.SetPicture(SketchPicture(sketch, true));
        target.Refresh();
        return true;
    });
}

bool LoadDungeonSketch(std::int16_t& sketch, forms::PictureBox& box) {
    return AnswerOrReportAt("modVEXMORGraphics:LoadDungeonSketch!'", false, [&] {
        const auto picture = SketchPicture(sketch, false);
        if (picture) StretchOver(picture, box);
        return true;
    });
}

CompanionPictureCache& CompanionPictures() {
    static CompanionPictureCache cache;
    return cache;
}

void ResetCompanionPictures() {
    CompanionPictures() = {};
}
VX_GAME_STATE_PART(Screens, Presentation, "companion pictures", ResetCompanionPictures)

forms::Picture CreateCompanionPicture(std::int16_t& monster) {
    // Kept outside the lambda so that the figure can be removed after it, whichever way the lambda
    // ends.
    std::int32_t temporary = 0;
    auto picture = AnswerOrReportAt(
        "modVEXMORGraphics:CreateCompanionPicture!", forms::Picture{}, [&]() -> forms::Picture {
            const auto& monsters = Tables().monsters.MonsterTable;
            if (monster < 0 || monster >= static_cast<int>(monsters.size())) vb::Raise(vb::ErrSubscript);
            // The cache goes by texture, so two monsters with the same texture number share one
            // picture.
            const std::int16_t key = monsters[static_cast<std::size_t>(monster)].Texture();
            auto& cache = CompanionPictures();
            // Slot 0 is searched too. Its key stays 0 and its picture empty, so texture number 0
            // is answered with an empty picture and nothing is drawn.
            for (int slot = 0; slot <= kCompanionPictureSlots; ++slot)
                if (cache.Keys[slot] == key) return cache.Pictures[slot];

            std::int32_t object = 0;
            // Looks for a companion of this monster that already has an object to draw. Only the
            // first match of each user counts; if its ObjectID is not positive, the search goes on
            // with the next user.
            for (const auto& user : SessionCompanions()) {
                bool found = false;
                for (const auto& companion : user)
                    if (companion.CompType == monster) {
                        object = companion.ObjectID;
                        found = true;
                        break;
                    }
                if (found && object > 0) break;
            }
            // No such object exists, so a temporary figure is built from the texture's object
            // kind. A kind outside the handle list gives definition 0.
            if (object <= 0) {
                const std::int16_t position = GetTextureFromIndex(key);
                if (position < 0) vb::Raise(vb::ErrSubscript);
                const auto& textures = Maze().textures.textures;
                const int kind = textures.at(static_cast<std::size_t>(position)).figureObjectKind;
                const auto& handles = Maze().objectKinds.defHandles;
                const std::int32_t definition = kind >= 0 && kind < static_cast<int>(handles.size())
                                                    ? handles[static_cast<std::size_t>(kind)]
                                                    : 0;
                temporary = AddMazeViewObject(vxv::Location{}, definition);
                if (temporary == 0) {
                    ReportError("Error Adding Temp Mon. Object " + std::to_string(kind) + "," + "0");
                    return {};
                }
                // The definition belongs to the kind of figure; the override gives it this
                // monster's own texture.
                Service<RendererObjectExports>().VXVSetObjectTextureOverride(temporary, position);
                object = temporary;
            }
            // With ten pictures kept, slots 2 to 10 move down by one and the oldest, in slot 1,
            // drops out. A cache hit does not change the order, so age counts, not use.
            if (cache.Count == kCompanionPictureSlots) {
                for (int slot = 1; slot < kCompanionPictureSlots; ++slot) {
                    cache.Pictures[slot] = cache.Pictures[slot + 1];
                    cache.Keys[slot] = cache.Keys[slot + 1];
                }
            }
            const HBITMAP bitmap = Service<RendererObjectExports>().VXVRenderObject(object, 0.6f, 0.08f);
            // With three pictures kept, the new one goes to slot 4; in a full cache the count
            // stays 10 and slot 10, just freed, takes it.
            if (cache.Count < kCompanionPictureSlots) ++cache.Count;
            // A failed drawing is kept as an empty picture under its key, so it is not tried again
            // until the entry drops out or the cache is reset.
            cache.Pictures[cache.Count] = bitmap ? PictureFromBitmap(bitmap, 0) : forms::Picture{};
            cache.Keys[cache.Count] = key;
            return cache.Pictures[cache.Count];
        });
    // The temporary figure leaves the view on the error path too.
    if (temporary != 0) RemoveMazeViewObject(temporary);
    return picture;
}

bool LoadDungeonCompanion(std::int16_t& monster, forms::PictureBox& box) {
    const auto picture = CreateCompanionPicture(monster);
    return AnswerOrReportAt("modVEXMORGraphics:LoadDungeonCompanion!'", false, [&] {
        // An empty picture becomes a run-time error here, so the caller gets false and the box
        // keeps its contents.
        if (!picture) vb::Raise(91);
        StretchOver(picture, box);
        return true;
    });
}

} // namespace vx
