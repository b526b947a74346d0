// Writes the seed corpus of every fuzz target with the project's own writers:
//   fuzz_seed_writer <corpus folder>   (tests/fuzz/corpus in the source tree)
// Each target gets a folder of small valid inputs in the form its harness takes
// (a leading variant byte where the harness has one). Pictures have no writer of
// their own in the game, so their seeds are built here from their layouts.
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
#include "client/foundation/message_units.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/group_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/user_record.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/presentation/sketch_file.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/registry/settings_file.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_world_files.hpp"
#include "tests/fuzz/server_message_families.hpp"
#include "view/engine/error_box.hpp"
#include "view/imaging/compression.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/resource_archive.hpp"

#include "client/net/server_info.hpp"
#include "client/protocol/message_framing.hpp"
#include "tests/view/resources/resource_module_sample.hpp"
#include "tools/content/system_builder.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Root of the corpus. main sets it before the first group of seeds runs, Put resolves each target
// folder against it, and FamilySeeds later reads the service seeds back from below it, so it must
// not change during a run.
fs::path gOut;
// Seeds whose writer threw. Seed counts here instead of ending the program, so one failing writer
// still lets the others run, and main turns a count above zero into exit code 1.
int gFailures = 0;

// Writes one seed of a target ("quest_files" or "quest_files_fuzz").
void Put(std::string target, const std::string& name, const Bytes& bytes) {
    // Callers use both spellings, and both must lead to one folder: "quest_files" becomes
    // "quest_files_fuzz", while "bmp_reader_fuzz" stays as it is. FamilySeeds opens folders
    // directly and so has to spell out the suffix itself.
    if (!target.ends_with("_fuzz")) target += "_fuzz";
    fs::create_directories(gOut / target);
    // Truncation makes a later seed with the same target and name replace the earlier one. Two
    // seeds of one target therefore need different names, or only the last one written is left.
    std::ofstream out(gOut / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Puts the byte a harness takes first in front of the data. It often selects a reader, but some
// targets use it as a number: the item to look up in maze_item_lookup, or the read size in
// net_receive. With empty data the seed is that single byte.
Bytes With(std::uint8_t variant, const Bytes& data) {
    // The braces matter: they make a vector holding one element with this value. With parentheses,
    // a variant of 5 would give five zero bytes instead.
    Bytes b{variant};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Copies the characters by the string's own length and adds no terminator. Zero characters inside
// the string survive, which the signature in Texture depends on.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Reads the file as raw bytes, with no text conversion. A file that cannot be opened comes back as
// an empty vector rather than as an exception, so callers that need an error must raise it before
// they get here, as PackedFile does.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs one seed's writer; a writer that refuses its own defaults is reported.
void Seed(const char* what, const std::function<void()>& write) {
    // Seeds put before the exception stay on disk; only the rest of this writer is lost. The
    // writers throw std::runtime_error when a game function reports failure, and library
    // exceptions such as a missing folder's arrive here too, because they also derive from
    // std::exception.
    try {
        write();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed %s: %s\n", what, e.what());
        ++gFailures;
    }
}

// Appends the lowest n bytes of v, least significant first, and drops what lies above them. For
// example, the value 1078 (0x436) with n = 4 appends 36 04 00 00. The 64-bit parameter lets sizes
// and 32-bit fields share one function; n may be at most 8.
void LittleEndian(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An uncompressed 4 x 2 picture of 8-bit palette indexes, and an RLE8 one.
Bytes Bmp(bool rle) {
    // The RLE8 data are count and index pairs with escapes: four pixels of index 1, end of line
    // (0, 0), two pixels of index 7, end of line, end of bitmap (0, 1). The second row thus covers
    // only two of its four pixels. The plain rows are four bytes wide, already a multiple of four,
    // so they need no padding.
    const Bytes pixels = rle ? Bytes{4, 1, 0, 0, 2, 7, 0, 0, 0, 1} : Bytes{0, 1, 2, 3, 4, 5, 6, 7};
    Bytes b = Text("BM");
    // Where the pixels start: the file header of 14 bytes, the information header of 40 and 256
    // palette entries of 4 bytes make 1078. The plain picture has 8 pixel bytes, so its file size
    // field is 1086; the RLE8 one has 10 and gets 1088. Adding a field below means changing this
    // sum as well.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    LittleEndian(b, offset + pixels.size(), 4);
    LittleEndian(b, 0, 4);
    LittleEndian(b, offset, 4);
    // The information header begins with its own size, 40, followed by width 4 and height 2. A
    // positive height means that rows are stored from the bottom up, so the first four pixel
    // values belong to the lower row.
    LittleEndian(b, 40, 4);
    LittleEndian(b, 4, 4);
    LittleEndian(b, 2, 4);
    LittleEndian(b, 1, 2);
    LittleEndian(b, 8, 2);
    // Compression 1 is RLE8, which is only valid with the 8 bits per pixel written just above; 0
    // is uncompressed. The two pictures differ in this field, their pixel bytes and the sizes
    // derived from them.
    LittleEndian(b, rle ? 1 : 0, 4);
    LittleEndian(b, pixels.size(), 4);
    LittleEndian(b, 2835, 4);
    LittleEndian(b, 2835, 4);
    LittleEndian(b, 256, 4);
    LittleEndian(b, 0, 4);
    // A grey ramp of as many entries as the header's colour count declares. Entry 5 is 0x050505
    // and is stored as 05 05 05 00: blue, green, red and a reserved zero.
    for (int i = 0; i < 256; ++i)
        LittleEndian(b, static_cast<std::uint32_t>(i * 0x010101), 4);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// One 4 x 2 frame of a texture file in the given pixel format (grey or palette).
Bytes Texture(std::uint32_t code) {
    // The explicit length 8 keeps the zero at the end of the signature. Without it the string
    // would stop after seven characters, and each field behind it would move forward by one byte.
    Bytes b = Text(std::string("VXTv1.0\0", 8));
    for (const std::uint32_t field : {1u, 4u, 2u, code})
        LittleEndian(b, field, 4);
    // Signature and four fields take 8 + 16 = 24 bytes; zeros fill the header up to 40, where the
    // palette or the pixels begin.
    b.resize(40, 0);
    // The bit 0x800 in the code decides whether a palette follows the header. 0x808 has it, so
    // that file is 40 + 1024 + 8 = 1072 bytes long; 0x108 lacks it and gives 48. The palette
    // entries carry 0xFF in their top byte, unlike those in Bmp.
    if (code & 0x800)
        for (int i = 0; i < 256; ++i)
            LittleEndian(b, static_cast<std::uint32_t>(i * 0x010101) | 0xFF000000u, 4);
    // Eight pixels of one byte each for 4 x 2. The values run from 0 to 210 in steps of 30, so
    // they fit a byte and are valid palette indexes too.
    for (std::uint8_t p = 0; p < 8; ++p)
        b.push_back(static_cast<std::uint8_t>(p * 30));
    return b;
}

// Appends one complete chunk: length, type, data and checksum. The length counts the data alone,
// and numbers are stored with the most significant byte first, unlike in the other picture formats
// here. The type must point at four characters or more, of which exactly four are taken.
void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    for (int i = 3; i >= 0; --i)
        png.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    // The checksum covers type and data but not the length, which is why those two are gathered in
    // one buffer first. For IEND, which has no data, it is taken over the four type letters alone.
    const auto crc = static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
    for (int i = 3; i >= 0; --i)
        png.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

// A 3 x 2 true-colour picture (colour type 2) or grey with alpha (4).
Bytes Png(std::uint8_t colourType) {
    // Three bytes per pixel for colour type 2, two for grey with alpha. Any other type passed in
    // would also get two, so a new colour type needs its own case here.
    const int channels = colourType == 2 ? 3 : 2;
    Bytes raw;
    for (int y = 0; y < 2; ++y) {
        raw.push_back(static_cast<std::uint8_t>(y)); // filters none, then sub
        // Each row is one filter byte and three pixels: 10 bytes for true colour, 7 for grey with
        // alpha. Values past 255 wrap, as with the last byte of the second colour row, 8 * 40 + 1
        // = 321, which becomes 65. In the row filtered with sub, these bytes are differences from
        // the pixel to the left, not colours.
        for (int i = 0; i < 3 * channels; ++i)
            raw.push_back(static_cast<std::uint8_t>(i * 40 + y));
    }
    // compressBound gives the largest size the packed data can take. packedSize goes into compress
    // as the room available and comes back as the bytes used; the resize then cuts off the unused
    // rest, which would otherwise end up inside IDAT.
    Bytes packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width 3 and height 2 as big-endian numbers, 8 bits per channel, the colour type, then the
    // standard compression and filter methods and no interlacing. The sizes must agree with the
    // rows built above.
    Bytes header{0, 0, 0, 3, 0, 0, 0, 2, 8, colourType, 0, 0, 0};
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", packed);
    PngChunk(png, "IEND", {});
    return png;
}

// Puts a picture into a memory sink, the form in which the packed-file writers take a file to
// store. The write starts at offset 0, and the size has to fit 32 bits.
vxv::RefHandle<vxv::ByteSink> SinkOf(const Bytes& bytes) {
    auto sink = vxv::MakeRef<vxv::MemoryByteSink>();
    sink->WriteAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return sink;
}

// A packed file holding two pictures, written by the packed-file writer itself.
template <class Packed> Bytes PackedFile(const fs::path& folder, const char* name) {
    const fs::path path = folder / name;
    // A file left under this name must not mix into the new one, so the writer starts with no file
    // at the path.
    fs::remove(path);
    {
        // The inner block ends this function's hold on the packed file before ReadFile opens the
        // same path. Moving the read into the block would read while the writer object is still
        // held.
        auto packed = vxv::MakeRef<Packed>(path.string());
        packed->StartEmpty();
        // The steps depend on their order and stop at the first that fails: open, store both
        // pictures, then flush them to disk. The exception reaches Seed, which reports it and
        // counts one failure.
        if (!packed->Open() || !packed->StoreFile("wall.bmp", SinkOf(Bmp(false))) ||
            !packed->StoreFile("sky.png", SinkOf(Png(2))) || !packed->Flush())
            throw std::runtime_error(std::string("cannot write ") + name);
    }
    return ReadFile(path);
}

// The data of a character file holding the named characters in the first slots, as a save leaves it.
Bytes CharacterFileData(const std::vector<std::string>& names) {
    // Starts from the image of a file without characters and appends one record per name.
    // Characters fill the slots from 1 upwards without gaps, so "Aric" and "Bela" take slots 1 and
    // 2 and the stored count is 2.
    auto image = vx::CharacterFileImage::Empty();
    for (std::size_t i = 0; i < names.size(); ++i) {
        vx::CharacterRecord hero;
        hero.Name = vx::PadText(names[i], 30);
        const int slot = static_cast<int>(i) + 1;
        // Positions count from 1, so Length() + 1 is the first byte behind the present end. It is
        // worked out anew for each character and before its record is written; the same number
        // then goes into the slot's entry, which is how the record is found again.
        const auto position = static_cast<std::int32_t>(image.Length() + 1);
        image.WriteRecord(position, hero, slot);
        image.SetEntry(slot, position);
    }
    image.SetCharacterCount(static_cast<std::int16_t>(names.size()));
    Bytes bytes = image.Take();
    // The image begins with the header of a secured file, while these harnesses take the data
    // behind it. Cutting it off gives the same form as the result of EmptyCharacterFileData, which
    // is stored as a seed unchanged.
    bytes.erase(bytes.begin(), bytes.begin() + vx::kSecuredHeaderSize);
    return bytes;
}

// The data of a secured file of the loaded system as its writer left it.
Bytes SecuredData(const std::string& name, const vx::SealKey& key = {}) {
    Bytes data;
    // The reader hands the data to the callback, which copies them out of the span for use after
    // the call. A status other than kDone becomes an exception for Seed. The name is resolved in
    // the loaded system's folder, so GameSeeds must have set the folders and the system header
    // before.
    if (vx::ReadSecuredFile(
            vx::sysGetFileName(name),
            [&](std::span<const std::uint8_t> bytes) { data.assign(bytes.begin(), bytes.end()); },
            key) != vx::kDone)
        throw std::runtime_error("cannot read back " + name);
    return data;
}

// A fixed identifier, so the same sources give the same seeds.
class FixedIdentifier : public vx::IdentifierSource {
  public:
    vx::GuidParts NewGuid() override { return {0x1234ABCD, 0x5678, 0x1A2B, {1, 2, 3, 4, 5, 6, 7, 8}}; }
};

// The files the game reads at start-up and at play that its own code only reads: the system
// data file, the story index, the custom sketches, and the text files the content tool writes.
void StartAndPlaySeeds(const fs::path& content) {
    Seed("system_identity", [] {
        // The identifier source is replaced only while this writer runs, and the clock is set to a
        // fixed time before the file is made. Both would otherwise differ from run to run and
        // change the seed's bytes with them.
        FixedIdentifier fixed;
        const vx::ScopedService<vx::IdentifierSource> identifiers(fixed);
        vb::SetClock(45000.5);
        if (vx::sysCreateSystemDataFile() != vx::kDone)
            throw std::runtime_error("cannot write the system data");
        vb::UseSystemClock();
        Put("system_identity", "identifier", SecuredData(vx::kSystemDataFile));
    });
    Seed("maze_item_lookup", [] {
        // The first byte is the number of the item to look up, not a variant. Item 5 has a home in
        // the list, item 3 has none between the existing 1 and 5, and item 1 meets a list without
        // entries.
        const Bytes homes = vx::MazeItemsFileData({{1, {2, 3, 1}}, {5, {1, 4, 2}}});
        Put("maze_item_lookup", "found", With(5, homes));
        Put("maze_item_lookup", "not-there", With(3, homes));
        Put("maze_item_lookup", "none", With(1, vx::MazeItemsFileData({})));
    });
    Seed("story_index", [] {
        // As a new game starts it, then two stories finished.
        if (vx::qvWriteStoryIndex(-1, true) != vx::kDone || vx::qvWriteStoryIndex(3) != vx::kDone ||
            vx::qvWriteStoryIndex(4) != vx::kDone)
            throw std::runtime_error("cannot write the story index");
        // One index serves four seeds that differ only in their first byte, 0 to 3, so each
        // operation of the harness starts from the same valid file.
        const Bytes index = SecuredData(vx::kStoryIndexFileName);
        Put("story_index", "set", With(0, index));
        Put("story_index", "append", With(1, index));
        Put("story_index", "current", With(2, index));
        Put("story_index", "done", With(3, index));
    });
    Seed("news_files", [] {
        // Both files go first, so that the entries below are the whole content whatever was
        // written to this system before.
        fs::remove(vx::sysGetFileName(vx::kNewsFile));
        fs::remove(vx::sysGetFileName(vx::kNewsIndexFile));
        vb::SetClock(45000.5); // the entries' day, so the same sources give the same seeds
        for (const char* text : {"The keep fell", "A dragon was seen"}) {
            std::string entry = text;
            if (!vx::qvWriteNewsEntry(entry)) throw std::runtime_error("cannot write the news");
        }
        // These seeds are the files' raw bytes, taken with ReadFile; the story index above goes
        // through SecuredData because it is a secured file.
        Put("news_files", "news", With(0, ReadFile(vx::sysGetFileName(vx::kNewsFile))));
        vb::UseSystemClock();
        Put("news_files", "news-index", With(1, ReadFile(vx::sysGetFileName(vx::kNewsIndexFile))));
        Put("news_files", "empty", With(0, {}));
    });
    Seed("guild_log", [] {
        Put("guild_log", "two", vx::GuildLogFileBytes({{1, 45000, "Aric joined"}, {2, 45001, "Bela left"}}));
        Put("guild_log", "empty", vx::GuildLogFileBytes({}));
    });
    Seed("bounty_files", [] {
        vx::BountyState board;
        vx::BountyRecord bounty;
        // The bounty's number and the board's counter below agree at 3, so the seed is a board
        // that is consistent in itself. The first byte then separates the board (0), the templates
        // (1) and the two index files (2 and 3).
        bounty.Number = 3;
        bounty.Text = "Bring the rat's tail";
        board.BountyTable = {bounty};
        board.BountyCounter = 3;
        Put("bounty_files", "board", With(0, vx::BountyFileData(board)));
        Put("bounty_files", "empty-board", With(0, vx::BountyFileData(vx::BountyState{})));
        vx::BountyTemplate templ;
        // The last value, 80000, is above 65535 and so does not fit in 16 bits, while the other
        // seven are small. The same template list is also a seed of quest_files.
        templ = {1, 2, 3, 4, 5, 6, 7, 80000};
        Put("bounty_files", "templates", With(1, vx::WriteBountyData({templ, templ})));
        Put("bounty_files", "template-index", With(2, Bytes{4, 0, 9, 0}));
        Put("bounty_files", "item-index", With(3, Bytes{7, 0, 9, 0, 0, 0}));
    });
    Seed("custom_sketches", [] {
        Put("custom_sketches", "two",
            With(0, vx::WriteSketchFile(
                        {{"Sketches/Hero.bmp", "A hero", ""}, {"Sketches/Mage.png", "A mage", ""}})));
        Put("custom_sketches", "none", With(0, vx::WriteSketchFile({})));
        // Variant 1 takes a bare picture instead of a sketch file, so the pictures built above
        // serve as seeds here too.
        Put("custom_sketches", "bmp-picture", With(1, Bmp(false)));
        Put("custom_sketches", "png-picture", With(1, Png(2)));
    });
    Seed("sketch_manager", [] {
        const auto two =
            vx::WriteSketchFile({{"Sketches/Hero.bmp", "A hero", ""}, {"Sketches/Mage.bmp", "A mage", ""}});
        Put("sketch_manager", "two", two);
        Put("sketch_manager", "none", vx::WriteSketchFile({}));
        // One sketch written over two: the former tail stays behind the record.
        Put("sketch_manager", "kept-tail", vx::SketchFileOver(two, {{"Sketches/Hero.bmp", "A hero", ""}}));
        // The damage goes into a copy, so the valid list stays as it is. One changed byte leaves
        // the rest of the file well formed, and the reader gets as far as following the offset.
        Bytes damaged = two;
        damaged[6] = 0x7f; // the second record lies beyond the file
        Put("sketch_manager", "damaged-offset", damaged);
    });
    Seed("default system texts", [&] {
        const auto system = vx::content::BuildGameSystem(content);
        Put("boot_file", "default", Text(system.bootFile));
        // One whose gate lets a newer system through to its settings.
        Put("boot_file", "settings", Text("VERSION:9.99\r\nMusicVolume|64\r\nWipeSystem|True\r\n"));
        Put("music_file", "default", Text(system.musicFile));
        std::string random = system.musicFile;
        // Both texts have six characters, so the rest of the file keeps its place. If the content
        // tool stopped writing "RAND 0", find would give npos and replace would throw
        // std::out_of_range, which Seed reports under this group's name.
        random.replace(random.find("RAND 0"), 6, "RAND 1");
        Put("music_file", "random", Text(random));
    });
}

// Has to be the first group to run. It points the game's folders into the work folder and sets the
// loaded system's header, on which SecuredData and the file writers of StartAndPlaySeeds depend,
// and it writes the service seeds that FamilySeeds turns into family messages.
void GameSeeds(const fs::path& work) {
    // Both folder names end in a slash because the game joins them by plain appending. Together
    // they give System/Vexmor/ under the work folder, the directory created just below; the two
    // must be changed together.
    vx::Folders().systemFolder = (work / "System").string() + "/";
    vx::Folders().currentSystemFolder = "Vexmor/";
    fs::create_directories(work / "System" / "Vexmor");
    vx::SystemHeader header;
    header.SystemCode = "VXSYS-0001";
    header.SystemName = "Vexmor";
    header.CreatedOn = "01/02/2003";
    header.SystemVersion = "1.2";
    vx::SetLoadedSystemHeader(header);

    Seed("secured_file", [&] {
        // Sealed files as they lie on disk: one with the system's key, one with the fixed key.
        const std::string path = vx::sysGetFileName("Sealed.VXD");
        // Both writes use the same path, so the first result has to be read before the second
        // replaces it. ReadFile keeps the sealed form; SecuredData would unseal it, and this
        // target is about the sealing itself.
        vx::WriteSecuredFile(path, vx::EmptyCharacterFileData(vx::kDataVersion));
        Put("secured_file", "system-key", With(0, ReadFile(path)));
        vx::WriteSecuredFile(path, vx::WriteInfoFileData({"A sealed text"}), vx::SealKey{.fixedKey = true});
        Put("secured_file", "fixed-key", With(1, ReadFile(path)));
    });
    // The first byte selects the table's reader and each table comes from its own writer. Most
    // tables are default or empty, which gives short files that are still complete; the guild
    // titles hold two real records.
    Seed("base_data", [] {
        Put("base_data", "guild-titles",
            With(0, vx::WriteGuildTitlesData({{0, 1, "Adventurer"}, {1, 5, "Knight"}})));
        Put("base_data", "sound", With(1, vx::WriteSoundData(vx::SoundTables{})));
        Put("base_data", "data", With(2, vx::WriteCoreData(vx::CoreTables{})));
        Put("base_data", "items", With(3, vx::WriteItemsData(vx::ItemTables{})));
        Put("base_data", "spells", With(4, vx::WriteSpellsData(vx::SpellTables{})));
        Put("base_data", "monsters", With(5, vx::WriteMonstersData(vx::MonsterTables{})));
        Put("base_data", "guild-spells", With(6, vx::WriteGuildSpellsData({}, 0, 0)));
        Put("base_data", "store", With(7, vx::WriteStockData({}, 0, 0)));
        Put("base_data", "guild-masters", With(9, vx::WriteGuildMastersData({}, 0)));
    });
    Seed("system_list", [&] {
        vx::RecordWriter list;
        std::string id = "0123456789ABCDEFGHIJKL";
        list.CountedText(id);
        // The number of entries that follow. It is written by hand and must stay equal to the
        // length of the array below, since nothing here derives one from the other.
        list.Integer(2);
        vx::SystemListEntry entries[] = {{"", "Vexmor", "Vexmor/"}, {"VXSYS-0002", "Other", "Other/"}};
        for (auto& e : entries)
            Transfer(list, e);
        Put("system_list", "list", With(0, list.Take()));
        vx::RecordWriter head;
        // Transfer gets a copy, so the header that GameSeeds set up stays untouched. Of the ten
        // numbers that go with it, the first three are 1, 2 and 3 and the other seven are zero.
        auto h = header;
        std::array<std::int32_t, 10> longs{1, 2, 3};
        Transfer(head, h, longs);
        Put("system_list", "header", With(1, head.Take()));
    });
    Seed("info_file", [] { Put("info_file", "texts", vx::WriteInfoFileData({"First", "Second text", ""})); });
    Seed("quest_files", [] {
        Put("quest_files", "story", With(0, vx::WriteStorylineData({vx::StoryRecord{}, vx::StoryRecord{}})));
        Put("quest_files", "quests", With(1, vx::WriteQuestData({vx::QuestRecord{}, vx::QuestRecord{}})));
        vx::BountyTemplate bounty;
        bounty = {1, 2, 3, 4, 5, 6, 7, 80000};
        Put("quest_files", "bounties", With(2, vx::WriteBountyData({bounty})));
    });
    Seed("hall_library", [] {
        vx::RecordWriter hall;
        for (auto& record : vx::DefaultHallRecords())
            Transfer(hall, record);
        const Bytes hallData = hall.Take();
        // The same hall bytes are stored behind 0 and 2, and the library bytes behind 1 and 3, so
        // a reader of the data and a reader of the file start from equal content.
        Put("hall_library", "hall", With(0, hallData));
        Put("hall_library", "hall-file", With(2, hallData));
        vx::RecordWriter library;
        // Two item rows and one monster row, with both counts at 1. The second item row is
        // therefore blank and lies beyond its count, which is a valid state: a count may be lower
        // than its table's size but not higher.
        std::vector<vx::LibraryRecord> items(2), monsters(1);
        items[0].Id = 3;
        items[0].Knowledge = 4;
        std::array<std::int16_t, 2> counts{1, 1};
        vx::TransferLibraryFile(library, items, monsters, counts);
        const Bytes libraryData = library.Take();
        Put("hall_library", "library", With(1, libraryData));
        Put("hall_library", "library-file", With(3, libraryData));
    });
    Seed("small_files", [] {
        Put("small_files", "item-index", With(0, Bytes{7, 0, 9, 0, 0, 0}));
        vx::DefaultSketchRecord sketch;
        sketch.BitmapName = "Hero.bmp";
        sketch.Text = "A hero";
        Put("small_files", "sketches", With(1, vx::WriteSketchData({vx::DefaultSketchRecord{}, sketch})));
    });
    // The character file's seeds serve its list and its loads by name alike.
    for (const char* target : {"character_file", "character_load"})
        Seed(target, [target] {
            Put(target, "empty", vx::EmptyCharacterFileData(vx::kDataVersion));
            Put(target, "one-character", CharacterFileData({"Aric"}));
            Put(target, "two-characters", CharacterFileData({"Aric", "Bela"}));
            // The older format, which a load converts.
            Bytes old = vx::EmptyCharacterFileData(vx::kOldCharacterVersion);
            // Adds one record's worth of zeros behind the old header data, so that the conversion
            // has a whole blank record to work on and not only an empty list.
            old.resize(old.size() + vx::kCharacterFileRecordSize, 0);
            Put(target, "old-format", old);
        });
    Seed("party_file", [] {
        Put("party_file", "two",
            vx::WritePartyFile({{vx::PadText("Aric", 30), vx::PadText("KEY", 22)},
                                {vx::PadText("Bela", 30), vx::PadText("KEY", 22)}}));
    });
    Seed("dungeon_file", [] {
        vx::DungeonTables tables;
        // One level, at most 2 rows by 2 columns, and one group. The level and group tables below
        // have to match these numbers.
        tables.header = {1, 2, 2, 1};
        // Levels are numbered from 1, so one level needs two elements and element 0 stays blank.
        // The level's rows and columns must be filled in before LayOutDungeonCells, which lays out
        // the cells from them. The three group tables have one element each, as the header's group
        // count says.
        tables.levels.resize(2);
        tables.levels[1].rows = 2;
        tables.levels[1].columns = 2;
        tables.levels[1].levelNumber = 1;
        vx::LayOutDungeonCells(tables);
        tables.groupDefinitions.resize(1);
        tables.groupValues.resize(1);
        tables.groupCellIndex.resize(1);
        Put("dungeon_file", "dungeon", With(0, vx::DungeonFileData(tables)));
        Put("dungeon_file", "groups", With(1, vx::DungeonGroupFileData(tables)));
    });
    Seed("maze_objects", [] {
        vx::ObjectKindTables kinds;
        kinds.kinds.resize(2);
        Put("maze_objects", "kinds", With(0, vx::ObjectKindFileData(kinds)));
        Put("maze_objects", "index", With(1, vx::MazeObjectIndexData(vx::EmptyObjectSet({1, 2, 2, 0}))));
    });
    Seed("maze_items", [] {
        vx::MazeItemIndex index;
        // The three parts describe the same single item: the total of 1 is the sum of the level
        // counts 1 and 0, and there is one entry. A change to one of them needs the others changed
        // as well.
        index.totalCount = 1;
        index.levelCounts = {1, 0};
        index.entries = {{1, 1, 1}};
        Put("maze_items", "index", With(2, vx::MazeItemIndexFileData(index, 2)));
    });
    Seed("texture_table", [] {
        vx::TextureTables tables;
        tables.textures.resize(2);
        tables.wallKinds.resize(2);
        Put("texture_table", "textures", vx::TextureFileData(tables));
    });
    Seed("server_settings", [] {
        vx::server::ServerSettings settings;
        vx::server::ApplyServerDefaults(settings);
        Put("server_settings", "defaults", vx::server::EncodeServerSettings(settings));
        vx::server::AssignFixed(settings.Info.ServerPassword, "#vx1:0123456789abcdef0123456789", 32);
        // With 300 characters the text's length no longer fits in one byte, unlike the lengths of
        // the other texts here. The flag set below to -1 is Visual Basic's True.
        settings.WelcomeText = std::string(300, 'w');
        settings.Billboard.AdminMessage = "Welcome, adventurers";
        settings.Billboard.BountyPostsPerDay = 3;
        settings.Options.Logging = -1;
        Put("server_settings", "filled", vx::server::EncodeServerSettings(settings));
    });
    Seed("guild_masters", [] {
        vx::server::GuildMasterList masters;
        Put("guild_masters", "empty", vx::server::WriteGuildMastersData(masters));
        for (std::int16_t guild = 0; guild < 3; ++guild) {
            // A new record for each round, because the last step moves it into the list. Guilds 0,
            // 1 and 2 get the levels 10, 11 and 12 and the experience 1000, 2000 and 3000, so no
            // two records are alike.
            vx::clsGuildMaster master;
            master.CharName = "Master " + std::to_string(guild);
            master.UserName = "admin";
            master.Time = "12/15/2026";
            master.QVUID = "uid-" + std::to_string(guild);
            master.Experience = 1000 * (guild + 1);
            master.Guild = guild;
            master.Level = static_cast<std::int16_t>(10 + guild);
            masters.Put(std::move(master));
        }
        Put("guild_masters", "three", vx::server::WriteGuildMastersData(masters));
    });
    Seed("server_users", [] {
        // One object grows through the whole group, and each Put encodes it as it is at that
        // moment: first empty, then with two users and a character, at last the same content under
        // another version. The order of the steps therefore decides what each seed holds. The
        // bounties and the guild log are built in the same way.
        vx::server::UsersFile file;
        Put("server_users", "empty", vx::server::EncodeUsersFile(file));
        file.users.push_back(
            {"10.0.0.1:4000", "Hero", "plain", "0123456789ABCDEF012345", "Ann", "3/14/2026"});
        file.users.push_back({"10.0.0.2:4001", "", "$p3AbCdEfGh0123456789abcdefghij", "FEDC", "Bea", ""});
        file.characters.push_back({"0123456789ABCDEF012345", "Hero"});
        Put("server_users", "two", vx::server::EncodeUsersFile(file));
        file.version = "0.9";
        Put("server_users", "other_version", vx::server::EncodeUsersFile(file));
    });
    Seed("server_bans", [] {
        vx::server::BansFile file;
        Put("server_bans", "empty", vx::server::EncodeBansFile(file));
        file.bans.push_back({"Ann", "flooding", "0123456789ABCDEF012345", "10.0.0.1:4000"});
        file.bans.push_back({"", "", "FEDC", ""});
        Put("server_bans", "two", vx::server::EncodeBansFile(file));
    });
    Seed("server_dungeon", [] {
        // The first byte is the loaded dungeon's group count.
        const auto put = [](const std::string& name, std::int32_t groups, const std::function<void()>& fill) {
            // The order is fixed: the header gives the group count, SizeServerDungeon makes the
            // tables that large, and only then may fill touch a group. With a count of 0 there is
            // no group to touch, so the "empty" seed passes a fill that does nothing.
            vx::Maze().dungeon.header = vx::DungeonHeader{1, 4, 4, groups};
            vx::server::SizeServerDungeon();
            fill();
            // The harness needs the group count before it can read the file, so the count goes in
            // front as a single byte. The values used here are 0 and 3; a count above 255 would
            // lose its upper bits.
            Bytes bytes = {static_cast<std::uint8_t>(groups)};
            const auto file = vx::server::BuildServerDungeonFile();
            bytes.insert(bytes.end(), file.begin(), file.end());
            Put("server_dungeon", name, bytes);
        };
        put("empty", 0, [] {});
        put("marked", 3, [] { vx::GroupSlot(0, 0).KindIndex = vx::server::kPopulateMarker; });
        put("populated", 3, [] {
            // Groups 1 and 2 are filled and group 0 stays as sizing left it, so one file holds
            // both kinds. The identifier ends in the group's number and is 22 characters long;
            // at() throws if the table has fewer than three elements, and Seed reports that.
            for (int g = 1; g < 3; ++g) {
                vx::MonsInfo& lead = vx::GroupSlot(g, 0);
                lead = vx::BlankMonsInfo();
                lead.KindIndex = static_cast<std::int16_t>(g);
                lead.Count = 2;
                lead.Hostile = 1;
                lead.LastTime = 40000.5f;
                vx::server::DungeonState().GroupCreatedIDs.at(static_cast<std::size_t>(g)) =
                    "0123456789ABCDEF01234" + std::to_string(g);
                vx::GroupTreasure(g).ContainerKind = 2;
                vx::GroupTreasure(g).Gold = 1500000;
            }
        });
    });
    Seed("server_bounties", [] {
        vx::server::BountiesFile file;
        Put("server_bounties", "empty", vx::server::EncodeBountiesFile(file));
        vx::clsBounty bounty;
        bounty.SourceMessage = "Need a sword";
        bounty.WantedValue = 7;
        bounty.Offered = vx::BountyGoods::Gold;
        bounty.OfferedValue = 500;
        bounty.BountyID = 391613358;
        bounty.SourceUserName = "Ann";
        bounty.SourceCharName = "Hero";
        bounty.QVUID = "0123456789ABCDEF012345";
        bounty.Time = "3/14/2026 3:09:26 PM";
        file.bounties.push_back(bounty);
        // The list holds a copy of the first bounty, so the same object can be changed and added
        // again. The second differs in its number and in having a mail address.
        bounty.BountyID = 12;
        bounty.EMailAddress = "ann@example.org";
        file.bounties.push_back(bounty);
        Put("server_bounties", "two", vx::server::EncodeBountiesFile(file));
        file.version = "0.9";
        Put("server_bounties", "other_version", vx::server::EncodeBountiesFile(file));
    });
    Seed("billboard_messages", [] {
        vx::server::BillboardMessagesFile file;
        Put("billboard_messages", "empty", vx::server::EncodeBillboardMessagesFile(file));
        vx::clsBaseMessage message;
        message.MessageID = 5;
        message.Message = "Hello";
        message.UserName = "Ann";
        message.CharacterName = "Hero";
        message.QVUID = "0123456789ABCDEF012345";
        message.Time = "3/14/2026 3:09:26 PM";
        file.serverMessages.push_back(message);
        vx::clsPrivateMessage personal;
        personal.DestCharName = "Bea's hero";
        personal.DestUsername = "Bea";
        personal.DestCharQVUID = "FEDC";
        // Each personal message contains a whole message of its own, copied from the server
        // message. Changing the number and clearing the identifier below affects only the second
        // one. One server message and two personal ones make the three of the seed's name.
        personal.Message = message;
        file.personalMessages.push_back(personal);
        personal.Message.MessageID = 6;
        personal.Message.QVUID = "";
        file.personalMessages.push_back(personal);
        Put("billboard_messages", "three", vx::server::EncodeBillboardMessagesFile(file));
    });
    Seed("server_guild_log", [] {
        vx::server::GuildLogFile file;
        Put("server_guild_log", "empty", vx::server::EncodeGuildLogFile(file));
        file.entries.push_back(
            {"3/14/2026 3:09:26 PM", "0123456789ABCDEF012345", "Aric died", "Aric", "Ann", 4711, 3});
        file.entries.push_back({"", "", "", "", "", 1566453432, 0});
        Put("server_guild_log", "two", vx::server::EncodeGuildLogFile(file));
        file.version = "0.9";
        Put("server_guild_log", "other_version", vx::server::EncodeGuildLogFile(file));
    });
    Seed("server_transactions", [] {
        std::vector<vx::server::clsTransaction> records;
        Put("server_transactions", "empty", vx::server::EncodeTransactions(records));
        records.push_back({"Ann", "QV-A", "Bea", "QV-B", "Gave 50 Gold", "3/14/2026", "Aric", "Bela"});
        records.push_back(
            {"Ann", "QV-A", "STORE", "", "Sold the item Sword((u))", "3/14/2026", "Aric", "STORE"});
        std::vector<std::uint8_t> bytes = vx::server::EncodeTransactions(records);
        Put("server_transactions", "two", bytes);
        // Cutting seven bytes leaves the first record whole and the second without its end, as
        // when a write breaks off part way through.
        bytes.resize(bytes.size() - 7);
        Put("server_transactions", "torn", bytes);
    });
    Seed("server_monitored_chat", [] {
        std::vector<vx::clsBaseMessage> records;
        Put("server_monitored_chat", "empty", vx::server::EncodeMonitoredMessages(records));
        vx::clsBaseMessage line;
        line.CharacterName = "Aric";
        line.QVUID = "QV-A";
        // The quotation marks belong to the message text, so the encoder meets them inside a
        // field. The second record is left blank and adds a line whose fields are all empty.
        line.Message = "Aric -- \"hello\"";
        line.Time = "3/14/2026";
        line.UserName = "Ann";
        records = {line, vx::clsBaseMessage{}};
        Put("server_monitored_chat", "two", vx::server::EncodeMonitoredMessages(records));
    });
    Seed("server_user_info", [] {
        // Payload units of code 5 as a client sends them about its own player.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            // Payloads are 16-bit units and a seed is a file of bytes, so each unit becomes two
            // bytes. FamilySeeds undoes this step when it reads these files back. In the payloads,
            // the message code comes first and "~!:" separates the fields.
            Put("server_user_info", name, vx::UnitsToBytes(payload));
        };
        vx::clsUserInfo user;
        user.Name = "Ann";
        user.CharName = "Hero";
        user.Hits = 12;
        // A binary record travels inside the text message: its bytes are packed two to a unit and
        // stand as the last field, behind the separators. The places, cells and group records of
        // the later services are passed in the same way.
        put("whole_record", u"5~!:5~!:" + vx::BytesToUnits(vx::UserRecordBytes(vx::UserRecordOf(user))));
        put("movement", u"5~!:7~!:2~!:" + vx::BytesToUnits(Bytes{10, 0, 2, 0, 5, 0}) + u"~!:3");
        // Behind the code and the sub-code comes a change list of item numbers and values in turn:
        // item 7 becomes 12, item 13 becomes -1, item 32 becomes True, item 2 becomes Eve and item
        // 21 becomes 2.5. Numbers, a flag, text and a fraction are thus all present.
        put("changes", u"5~!:48~!:|7|12|13|-1|32|True|2|Eve|21|2.5");
        put("leaving", u"5~!:6");
        put("figure_gone", u"5~!:8");
        put("log_in", u"1~!:Ann~!:ID1~!:pw~!:pw");
        put("ban_check", u"21~!:ID1");
        put("bounty_post", u"27~!:23~!:1~!:100~!:1~!:50~!:Gold for gold~!:ann@example.org");
        put("bounty_list", u"27~!:21");
        put("bounty_withdrawal", u"27~!:28~!:391613358");
        put("personal_message", u"27~!:26~!:Bea~!:~!:ID2~!:Hello");
        put("message_deletion", u"27~!:29~!:5");
        put("guild_master_query", u"31~!:42~!:0");
        put("guild_level", u"31~!:43~!:0~!:5~!:100");
    });
    Seed("server_party", [] {
        // Payload units from connection 1, which leads a party with 2 and was asked for its
        // character: party requests, companions, the character record and the action status.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            Put("server_party", name, vx::UnitsToBytes(payload));
        };
        // Six bytes become three units, one for each part of a place. The move sends a further
        // field behind it, while the teleport ends with the place.
        const std::u16string place = vx::BytesToUnits(Bytes{10, 0, 2, 0, 5, 0});
        put("join", u"47~!:0~!:3");
        put("leave", u"47~!:1");
        put("kick", u"47~!:6~!:2");
        put("left_behind", u"47~!:8~!:2");
        put("move", u"47~!:9~!:" + place + u"~!:3");
        put("teleport", u"47~!:10~!:" + place);
        put("companion_add", u"43~!:5~!:1~!:" + vx::BytesToUnits(Bytes{2, 0, 7, 0, 9, 0}));
        put("companion_delete", u"43~!:6~!:1");
        vx::CharacterRecord record;
        record.Name = "Hero";
        put("character", u"49~!:" + vx::CharacterToMessageUnits(record));
        put("entering", u"50~!:1");
    });
    Seed("dungeon_service", [] {
        // Payload units from connection 1, standing in group 1: doors, queries, kills, chests,
        // traps, combat and an effect.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            Put("dungeon_service", name, vx::UnitsToBytes(payload));
        };
        const std::u16string cell = vx::BytesToUnits(Bytes{1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
        vx::MonsInfo rats = vx::BlankMonsInfo();
        rats.KindIndex = 1;
        rats.ShownKindIndex = 1;
        rats.Count = 3;
        put("door", u"36~!:0~!:" + cell + u"~!:1");
        put("group_query", u"36~!:1~!:0~!:1");
        put("replaced", u"36~!:1~!:1~!:1~!:2~!:" + vx::MonsInfoUnits(rats));
        put("chest_query", u"36~!:1~!:2~!:1");
        put("kill", u"36~!:1~!:4~!:1~!:0~!:1~!:0~!:0");
        put("last_kill", u"36~!:1~!:4~!:1~!:1~!:1~!:0~!:0");
        put("charmed", u"36~!:1~!:4~!:1~!:0~!:2~!:-1~!:0");
        put("chest_opened", u"36~!:1~!:5~!:1");
        put("trap", u"36~!:1~!:6~!:1~!:17");
        put("summoning_trap", u"36~!:1~!:6~!:1~!:15");
        put("trap_removed", u"36~!:1~!:8~!:1");
        put("unlocked", u"36~!:1~!:9~!:1");
        put("combat_started", u"36~!:2~!:0~!:1");
        put("round_done", u"36~!:2~!:1~!:1");
        put("effect", u"36~!:5~!:3~!:" + cell + u"~!:0~!:2~!:0~!:2~!:0~!:1~!:False~!:-1~!:0");
    });
    Seed("record_services", [] {
        // The record requests a client sends: story checks and marks, the news, the hall, the
        // library's recordings and lists, and the guild spells.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            Put("record_services", name, vx::UnitsToBytes(payload));
        };
        put("story_current", u"38~!:0~!:0~!:True");
        put("story_done", u"38~!:0~!:3~!:False");
        put("story_mark", u"38~!:1~!:3~!:0");
        put("story_set", u"38~!:1~!:5~!:-1");
        put("news_count", u"38~!:2");
        put("news_read", u"38~!:3~!:1");
        put("news_write", u"38~!:4~!:++ found ** at the gate.");
        put("hall_read", u"42~!:0~!:3");
        put("hall_check", u"42~!:1~!:3~!:25.5");
        put("hall_creature", u"42~!:1~!:6~!:2");
        put("library_item", u"44~!:0~!:2~!:0~!:1~!:-1~!:False");
        // A record of 44 bytes, or 22 units, with three bytes set and the others zero, so it
        // reaches the handler at full length with few values in it.
        Bytes image(44, 0);
        image[12] = 1;
        image[14] = 2;
        image[24] = 1;
        put("library_monster", u"44~!:1~!:" + vx::BytesToUnits(image) + u"~!:-1~!:0~!:-1~!:False~!:1");
        put("library_list", u"44~!:2~!:1");
        put("guild_spells", u"41~!:0");
        put("guild_taught", u"41~!:1~!:2~!:1");
    });
    Seed("store_service", [] {
        // The store requests a client sends: both stock lists, and a purchase and a sale in
        // each store; a sale to a full count of the fuzz target's item store.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            Put("store_service", name, vx::UnitsToBytes(payload));
        };
        put("item_list", u"29~!:30");
        put("companion_list", u"29~!:33");
        put("item_bought", u"29~!:32~!:1~!:0~!:0~!:1");
        put("item_sold", u"29~!:32~!:1~!:1~!:2~!:1");
        put("item_sold_full", u"29~!:32~!:1~!:1~!:3~!:1");
        put("companion_bought", u"29~!:35~!:1~!:0~!:1~!:1");
        put("companion_sold", u"29~!:35~!:1~!:1~!:2~!:1");
    });
    Seed("player_relays", [] {
        // What players pass to each other: chat of every kind, ignore toggles, tavern notices,
        // sounds with and without a place, and seer requests.
        const auto put = [](const std::string& name, const std::u16string& payload) {
            Put("player_relays", name, vx::UnitsToBytes(payload));
        };
        put("say", u"4~!:0~!:0~!:hello all");
        put("whisper", u"4~!:2~!:1~!:psst");
        put("group", u"4~!:-1~!:2~!:this way");
        put("action", u"4~!:0~!:3~!:waves");
        put("ignore", u"4~!:1~!:5");
        // The separator at the end leaves an empty last field, so this ignore message has one
        // field more than the one above it.
        put("ignore_with_text", u"4~!:2~!:5~!:");
        put("tavern_join", u"32~!:45~!:2~!:note");
        put("tavern_leave", u"32~!:46~!:2~!:1");
        put("tavern_more", u"32~!:45~!:2~!:x~!:y");
        // Packs three floats by their bit patterns, 12 bytes or six units in all. The value 2.0 is
        // 0x40000000 and gives the bytes 00 00 00 40. Converting the numbers to integers instead
        // would give the handler other coordinates.
        const auto place = [](float x, float y, float z) {
            Bytes bytes;
            for (const float value : {x, y, z})
                LittleEndian(bytes, std::bit_cast<std::uint32_t>(value), 4);
            return vx::BytesToUnits(bytes);
        };
        put("sound_near", u"40~!:12~!:0~!:" + place(2.0f, 1.0f, 1.0f));
        put("sound_placeless", u"40~!:3~!:1~!:" + place(0.0f, 0.0f, -1.0f));
        put("seer_found", u"39~!:5");
        put("seer_none", u"39~!:7");
    });
    Seed("settings_file", [] {
        registry::KeyContents key;
        key.keyName = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor";
        // The numbers are the Windows registry's value types: 1 is a string, 4 a 32-bit number and
        // 3 raw binary. The string's data include their closing zero, and the number's four bytes
        // 0, 1, 0, 0 are 256 in little-endian order.
        key.values.push_back({"WorkingDirectory", 1, Bytes{'/', 'h', 'o', 'm', 'e', 0}});
        key.values.push_back({"MusicVolume", 4, Bytes{0, 1, 0, 0}});
        key.values.push_back({"Blob", 3, Bytes{1, 0xFF}});
        Put("settings_file", "values", Text(registry::FormatSettings(key)));
    });
    Seed("languages", [] {
        vx::LanguageRecord elvish;
        elvish.Name = "Elvish" + std::string(58, ' ');
        elvish.Difficulty = 40;
        // Gives each letter its own weight and a short replacement: letter 0 gets "ael " with
        // weight 1, letter 1 "bel " with weight 2. The remainder keeps the first character between
        // a and z even if the table has more than 26 entries. The name above is filled up to 64
        // characters.
        for (std::size_t letter = 0; letter < elvish.Substitutions.size(); ++letter) {
            elvish.Substitutions[letter] = std::string(1, static_cast<char>('a' + letter % 26)) + "el ";
            elvish.Weights[letter] = static_cast<std::int16_t>(letter + 1);
        }
        Put("languages", "two", vx::WriteLanguageData({elvish, vx::LanguageRecord{}}));
        Put("languages", "none", vx::WriteLanguageData({}));
    });
    Seed("automap_file", [] {
        // A new world's file, and one whose first arrival is on level 3 and the party as deep as 5.
        Bytes records = vx::NewAutomapFileBytes();
        Put("automap_file", "new_world", records);
        // Makes room for four records of 18 bytes, 72 in all, so that the two writes below, at the
        // starts of records 1 and 2, lie inside the data. The maximum keeps a longer file from
        // being shortened, since resize would also cut.
        records.resize(std::max<std::size_t>(records.size(), 4 * 18));
        records[18] = 3;
        records[36] = 5;
        Put("automap_file", "levels", records);
        Put("automap_file", "short", Bytes{7});
    });
    Seed("server_dispatch", [] {
        // Messages of the game server as payload units, little-endian: a chat line, a stock
        // list, a guild spell table, a change list, a library answer, a hall entry, the seer's
        // place, a bounty, and the players' messages.
        auto put = [](const std::string& name, int code, const std::vector<vx::MessageField>& fields) {
            Put("server_dispatch", name, vx::UnitsToBytes(vx::ServerMessageText(code, fields)));
        };
        using vx::MessageField;
        put("chat", 4, vx::TextFields({"0", "Hello there"}));
        // The count field says 2, and the raw field is 28 bytes long: 14 for each entry, the size
        // that the single entry below sends on its own. The parentheses in Bytes(28, 1) mean 28
        // bytes of value 1, not the two bytes 28 and 1.
        put("stock", 29,
            {MessageField::Text("30"), MessageField::Text("2"), MessageField::Raw(Bytes(28, 1))});
        put("stock_entry", 29,
            {MessageField::Text("31"), MessageField::Text("3"), MessageField::Raw(Bytes(14, 2)),
             MessageField::Text("True")});
        put("guild_spells", 41,
            {MessageField::Text("0"), MessageField::Raw(Bytes{1, 0, 3, 0, 5, 0, 2, 0, 15, 0, 0xFA, 0xFF})});
        put("changes", 48, vx::TextFields({"7", "|7|55|13|120|31|True|21|4"}));
        put("library", 44,
            {MessageField::Text("2"), MessageField::Text("0"), MessageField::Text("1"),
             MessageField::Raw(Bytes(100, 0))});
        put("hall", 42,
            {MessageField::Text("0"), MessageField::Text("3"), MessageField::Raw(Bytes(72, 0x41))});
        put("seer", 39, {MessageField::Text("-1"), MessageField::Raw(Bytes{3, 0, 4, 0, 5, 0})});
        put("bounty", 27,
            vx::TextFields({"22", "12", "a@b", "QV", "1", "500", "Char", "Note", "User", "noon", "0", "77"}));
        put("companion", 43,
            {MessageField::Text("5"), MessageField::Text("7"), MessageField::Text("2"),
             MessageField::Raw(Bytes{14, 0, 5, 0, 9, 0})});
        put("story", 38, vx::TextFields({"0", "12", "1"}));
        put("banned", 22, vx::TextFields({"Reason"}));
        put("ping", 8, {});
        // The other players: their records and departures, the dungeon's doors, the party, a
        // gift's answer and a carry's place.
        vx::clsUserInfo other;
        // The number 7 stands for this player in the record, and the departure below names the
        // same 7, so the two seeds fit together when a fuzzer joins them.
        other.ConnectionID = 7;
        other.Name = "Ann";
        other.CharName = "Hero";
        put("users", 5,
            {MessageField::Text("5"), MessageField::Text("1"),
             MessageField::Raw(vx::UserRecordBytes(vx::UserRecordOf(other)))});
        put("user_gone", 5, vx::TextFields({"6", "7"}));
        put("door", 36, {MessageField::Text("0"), MessageField::Raw(Bytes(12, 1)), MessageField::Text("1")});
        put("party_join", 47, vx::TextFields({"0", "2", "1", "1"}));
        put("party_teleport", 47, {MessageField::Text("10"), MessageField::Raw(Bytes{2, 0, 5, 0, 1, 0})});
        put("gift_answer", 13, vx::TextFields({"7", "25", "3"}));
        put("carry_place", 18,
            {MessageField::Text("7"), MessageField::Text("16"), MessageField::Raw(Bytes{2, 0, 1, 0, 1, 0})});
    });
}

// The dispatcher's family targets: a state byte (new, checked, logged in), the code's index in
// its family, then the fields' units. Each message below, and every message the targets of
// single services were given above, goes to the family of its code in all three states.
void PutFamilyMessage(const std::string& name, const std::u16string& payload) {
    // Splits at the first separator only: "36~!:1~!:2~!:1" gives the code "36" and the fields
    // "1~!:2~!:1". Without a separator, as in "45", the whole payload is the code and the fields
    // are empty. The 3 is the separator's length in units.
    const std::size_t separator = payload.find(u"~!:");
    const std::u16string code = payload.substr(0, separator);
    const std::u16string fields = separator == std::u16string::npos ? u"" : payload.substr(separator + 3);
    for (const vxfuzz::MessageFamily& family : vxfuzz::MessageFamilies()) {
        // Codes are compared as text, so only the plain decimal form matches; "036" would not be
        // found. A family that lacks the code is passed over, and a message whose code is in no
        // family writes nothing.
        const auto at = std::find_if(family.codes.begin(), family.codes.end(), [&](std::int32_t c) {
            const std::string text = std::to_string(c);
            return code == std::u16string(text.begin(), text.end());
        });
        if (at == family.codes.end()) continue;
        for (std::uint8_t state = 0; state < 3; ++state) {
            // The code travels as its position in the family's list, not as its value. Reordering
            // or inserting codes in a family therefore changes the meaning of seeds already
            // written, and the corpus has to be generated again.
            Bytes seed{state, static_cast<std::uint8_t>(at - family.codes.begin())};
            const Bytes units = vx::UnitsToBytes(fields);
            seed.insert(seed.end(), units.begin(), units.end());
            // The state number in the name keeps the three files apart, for example "door_0",
            // "door_1" and "door_2". Messages from different services can land in one family
            // folder, so equal names within a family have to stand for the same message; the later
            // one replaces the earlier.
            Put("dispatch_" + std::string(family.name), name + "_" + std::to_string(state), seed);
        }
    }
}

// Works on files, not on shared lists: it writes its own messages, then reads back the folders
// that GameSeeds filled. It must run after GameSeeds, since a folder that does not exist makes the
// directory iterator throw, and being one single Seed call, the group ends there.
void FamilySeeds() {
    Seed("server families", [] {
        const std::vector<std::pair<const char*, std::u16string>> messages = {
            {"description", u"0"},
            {"log_in", u"1~!:Ann~!:ID1~!:pw~!:pw"},
            {"log_in_new_name", u"1~!:Dan~!:ID1~!:"},
            {"log_in_other_installation", u"1~!:Bea~!:ID9~!:pw"},
            {"version", u"2~!:VXM~!:1.2"},
            {"version_old", u"2~!:VXM~!:1.0"},
            {"user_count", u"3"},
            {"ping_answer", u"8"},
            {"ban_check", u"21~!:ID1"},
            {"ban_check_banned", u"21~!:BANNED"},
            {"echo", u"45"},
            {"user_list", u"6"},
            {"group_change", u"37~!:2"},
            {"gold_asked", u"12~!:2~!:30"},
            {"gold_given", u"13~!:2~!:1~!:40"},
            {"item_offered",
             u"14~!:3~!:" + vx::BytesToUnits(Bytes{0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0})},
            {"item_taken", u"15~!:2~!:1"},
            {"raise_asked", u"16~!:2~!:1"},
            {"pick_up", u"18~!:3~!:16~!:" + vx::BytesToUnits(Bytes{2, 0, 1, 0, 1, 0})},
            {"spell_cast", u"24~!:2~!:5~!:1"},
            {"spell_answer", u"25~!:2~!:1"},
        };
        for (const auto& [name, payload] : messages)
            PutFamilyMessage(name, payload);
        // The single services' seeds, written above, as payload units.
        for (const char* target : {"server_user_info_fuzz", "server_party_fuzz", "dungeon_service_fuzz",
                                   "record_services_fuzz", "store_service_fuzz", "player_relays_fuzz"}) {
            // A seed's file name becomes the message's name and its bytes become units again. A
            // new service whose messages should reach the family targets only needs its folder
            // added to the list above, provided its seeds are plain payload units without a
            // leading byte.
            for (const auto& entry : fs::directory_iterator(gOut / target))
                PutFamilyMessage(entry.path().filename().string(), vx::BytesToUnits(ReadFile(entry.path())));
        }
    });
}

// The server's frame reader: a state byte, then a connection's stream of wire units; and the
// user record's readers: the image (0) and change lists (1).
void ServerStreamSeeds() {
    Seed("server_frame", [] {
        const auto unit = [](const std::u16string& payload) { return vx::WireBytes(payload); };
        // Sets complete messages one behind the other after the state byte, as a connection
        // delivers them. The state is the same as in the family seeds: 0 new, 1 checked, 2 logged
        // in.
        const auto stream = [&](std::uint8_t state, std::initializer_list<std::u16string> payloads) {
            Bytes bytes{state};
            for (const std::u16string& payload : payloads) {
                const Bytes wire = unit(payload);
                bytes.insert(bytes.end(), wire.begin(), wire.end());
            }
            return bytes;
        };
        Put("server_frame", "log_in",
            stream(0, {u"21~!:ID1", u"2~!:VXM~!:1.2", u"1~!:Ann~!:ID1~!:pw~!:pw", u"6"}));
        Put("server_frame", "play", stream(2, {u"4~!:0~!:0~!:hello all", u"37~!:2", u"12~!:2~!:30", u"8"}));
        Put("server_frame", "flood",
            stream(2, {u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8", u"8"}));
        Put("server_frame", "before_log_in", stream(0, {u"4~!:0~!:0~!:hi", u"29~!:30", u"45"}));
        Bytes damaged = stream(1, {u"3"});
        // A framed message ends with a mark of three units, six bytes, so the seventh byte from
        // the end is the last one before the mark. Flipping one bit there spoils the check while
        // the mark still ends the message.
        damaged[damaged.size() - 7] ^= 1;
        Put("server_frame", "damaged_check", damaged);
        Bytes odd = stream(2, {u"45"});
        // The insertion comes behind the state byte and the first whole unit. Each later byte
        // moves by one, so units no longer start on even offsets and the stream's length is odd.
        odd.insert(odd.begin() + 3, 'x');
        Put("server_frame", "odd_length", odd);
        Bytes mark = vx::EndMarkBytes();
        // The state byte followed directly by an end mark: a message with no content at all.
        Bytes empty{2};
        empty.insert(empty.end(), mark.begin(), mark.end());
        Put("server_frame", "empty_line", empty);
        Bytes longest{2};
        // The new size counts the state byte, so 1100 bytes of 'A', or 550 units, stand before the
        // mark. An ordinary message follows, so that the seed also covers what the reader does
        // after a line that is too long.
        longest.resize(1 + 1100, 'A');
        longest.insert(longest.end(), mark.begin(), mark.end());
        const Bytes after = unit(u"45");
        longest.insert(longest.end(), after.begin(), after.end());
        Put("server_frame", "over_the_longest", longest);
        Put("server_frame", "no_code", stream(2, {u"~!:5", u"x5"}));
    });
    Seed("user_record", [] {
        vx::clsUserInfo user;
        user.Name = "Ann";
        user.CharName = "Hero";
        user.Address = "127.0.0.1:40001";
        user.Hits = 12;
        user.SetSpecial(2, 3);
        Put("user_record", "image", With(0, vx::UserRecordBytes(vx::UserRecordOf(user))));
        Put("user_record", "short_image", With(0, Bytes(100, 0x41)));
        Put("user_record", "changes", With(1, Text("|7|12|13|-1|32|True|2|Eve|21|2.5")));
        // The second and third change lists vary the pairs of the first: here item 7 gets a value
        // that is no number, followed by a good pair. The next seed has the items 99 and 0 and
        // then an empty item with the value 7.
        Put("user_record", "bad_value", With(1, Text("|7|x|13|1")));
        Put("user_record", "unknown_items", With(1, Text("|99|1|0|5||7")));
        // The change list comes from the writer itself: it is given the changed record first and
        // the former one second. Place, group and name differ, so the seed has the form a real
        // update takes.
        vx::UserRecord moved = vx::UserRecordOf(user);
        moved.LocationX = 9;
        moved.Group = 2;
        moved.Name = "Bea";
        Put("user_record", "written", With(1, Text(vx::UserChangeList(moved, vx::UserRecordOf(user)))));
    });
}

// The player identity file: a written one with a password and two addresses, an empty one, and
// the written one cut short.
void IdentitySeeds() {
    Seed("player_identity", [] {
        vx::PlayerIdentity identity;
        identity.name = "Ann";
        identity.password = u"\x1234\x5678";
        // Addresses count from 1, so a count of 2 needs three elements, and element 0 stays
        // unused. Count and size must be changed together.
        identity.count = 2;
        identity.book.resize(3);
        vx::AssignFixed(identity.book[1].Address, "127.0.0.1:26000", 128);
        vx::AssignFixed(identity.book[2].Address, "gameserver:26000", 128);
        identity.book[2].Ping = 37;
        const Bytes written = vx::EncodeIdentity(identity);
        Put("player_identity", "two_addresses", written);
        Put("player_identity", "empty", vx::EncodeIdentity(vx::PlayerIdentity{}));
        // Half of a valid file: its beginning is right, and the data end before the reader has all
        // its fields.
        Put("player_identity", "cut_short", Bytes(written.begin(), written.begin() + written.size() / 2));
    });
}

// Wire units as a game server and the master server send them; the first byte is the size of
// the control's reads.
void NetSeeds() {
    Seed("net_receive", [] {
        // Widens each character to one unit before framing, which is right for the plain ASCII
        // texts used here.
        const auto unit = [](const std::string& payload) {
            return vx::WireBytes(std::u16string(payload.begin(), payload.end()));
        };
        Bytes logIn;
        // The answers are joined into one stream and stored with 6 as the first byte, so the reads
        // do not line up with the messages, and a message has to be put together from several
        // reads.
        for (const char* answer : {"21~!:1", "2~!:1~!:1", "1~!:1~!:7", "23~!:Welcome!"}) {
            const Bytes bytes = unit(answer);
            logIn.insert(logIn.end(), bytes.begin(), bytes.end());
        }
        Put("net_receive", "log_in_answers", With(6, logIn));
        std::vector<vx::ServerInfo> servers(2);
        vx::AssignFixed(servers[0].ServerName, "First", 64);
        vx::AssignFixed(servers[1].ServerName, "Second", 64);
        servers[1].NumUsers = 0x3A7E; // "~:" inside the record's bytes
        Bytes records;
        for (const auto& info : servers) {
            const Bytes image = vx::ServerInfoWireImage(info);
            records.insert(records.end(), image.begin(), image.end());
        }
        // The text field gives the number of records and must agree with the two images joined
        // above. The bytes "~:" in the second record look much like a separator, so the seed
        // covers a raw field that must not be split there.
        Put("net_receive", "master_list",
            With(0, vx::WireBytes(vx::MessageCode::MasterList,
                                  {vx::MessageField::Text("2"), vx::MessageField::Raw(records)})));
        Bytes damaged = unit("8");
        damaged[damaged.size() - 7] ^= 1;
        Put("net_receive", "damaged_check", With(3, damaged));
        Bytes open = unit("48~!:3~!:1~!:5");
        // Takes away the six bytes of the end mark. The message is complete except for its end, so
        // it stays in the receive buffer waiting for more.
        open.resize(open.size() - 6);
        Put("net_receive", "open_tail", With(63, open));
        // A mark's bytes across two units, then the real mark.
        Put("net_receive", "odd_mark",
            With(1, Bytes{'A', '|', 0, '|', 0, '|', 0, 0, '|', 0, '|', 0, '|', 0}));
        // Written out by hand instead of through WireBytes: the units of "35~!:2" with the end
        // mark directly behind them and no framing added in between.
        Put("net_receive", "plain_payload",
            With(9, Bytes{'3', 0, '5', 0, '~', 0, '!', 0, ':', 0, '2', 0, '|', 0, '|', 0, '|', 0}));
    });
}

void RendererSeeds(const fs::path& work) {
    // Error messages of the view code go to the error stream, where a run from a script can show
    // them. This comes before the packed-file writers so that their messages take this way as
    // well.
    vxv::SetErrorBoxSink([](const std::string& title, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    });
    Put("bmp_reader_fuzz", "plain", Bmp(false));
    Put("bmp_reader_fuzz", "rle8", Bmp(true));
    Put("png_reader_fuzz", "rgb", Png(2));
    Put("png_reader_fuzz", "grey-alpha", Png(4));
    // The two codes take the two ways through Texture: 0x108 has no palette, 0x808 has one.
    Put("texture_file_fuzz", "grey", Texture(0x108));
    Put("texture_file_fuzz", "palette", Texture(0x808));
    Put("res_library_fuzz", "three-resources", vxvtest::ModuleFile());
    Seed("packed files", [&] {
        // Both files are built before the first of the four seeds is stored, so a failure in
        // either writer stores none of them. The directory targets and the entry targets then
        // share the same bytes.
        const Bytes vxi = PackedFile<vxv::PackedImageFile>(work, "Seed.VXI");
        const Bytes vxr = PackedFile<vxv::ResourceArchive>(work, "Seed.VXR");
        Put("vxi_directory_fuzz", "two-pictures", vxi);
        Put("vxr_directory_fuzz", "two-pictures", vxr);
        Put("vxi_entry_fuzz", "two-pictures", vxi);
        Put("vxr_entry_fuzz", "two-pictures", vxr);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gOut = argv[1];
    // A fixed folder under the system's temporary directory, emptied at the start so that files of
    // an earlier, interrupted run cannot enter the seeds. It is separate from the corpus and is
    // removed at the end.
    const fs::path work = fs::temp_directory_path() / "vexmor-seed-writer";
    fs::remove_all(work);
    fs::create_directories(work);
    // GameSeeds stays first: FamilySeeds reads its files, and StartAndPlaySeeds uses the folders
    // and the system header it sets. The groups between them build their seeds from their own
    // data.
    GameSeeds(work);
    FamilySeeds();
    ServerStreamSeeds();
    NetSeeds();
    IdentitySeeds();
    StartAndPlaySeeds(VEXMOR_CONTENT_DIR);
    RendererSeeds(work);
    // Files the game code still has open are closed before their folder is removed.
    vb::CloseAllFiles();
    fs::remove_all(work);
    // A failed writer gives exit code 1 even though the other seeds were written; code 2 above is
    // kept for a wrong call.
    return gFailures == 0 ? 0 : 1;
}
