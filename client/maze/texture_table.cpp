/*
 * Converts the texture table between its file bytes and the vectors of TextureTables, and answers
 * lookups in the shared table at Maze().textures. Loading and writing leave the file work to
 * ReadOptionalMazeFile and WriteMazeFile, which get the parser or the serializer as a callback.
 * Both directions must keep one order: version text, file list, the two counts, textures, wall
 * kinds.
 */
#include "client/maze/texture_table.hpp"

#include <cstdlib>

#include "client/data/secured_io.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {

namespace {

// A table without a file: the no-texture and no-wall entries alone.
void EmptyTables(TextureTables& t) {
    t.fileList.clear();
    t.textures.assign(1, Texture{});
    t.wallKinds.assign(1, WallKind{});
}
} // namespace

std::vector<std::uint8_t> TextureFileData(const TextureTables& t) {
    // The counts are stored in 16 bits, so a larger table would be written with a wrapped count.
    if (t.textures.size() > 32767 || t.wallKinds.size() > 32767)
        throw DataError(std::string(kTextureFileName) + ": too many entries to write");
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    WriteVersionText(w);
    WriteTextList(w, t.fileList);
    w.Integer(static_cast<std::int16_t>(t.textures.size()));
    w.Integer(static_cast<std::int16_t>(t.wallKinds.size()));
    // Taken by value because Transfer wants a non-const record, the same field list serving
    // reading and writing.
    for (Texture texture : t.textures)
        Transfer(w, texture);
    for (WallKind kind : t.wallKinds)
        Transfer(w, kind);
    return data;
}

void ParseTextureFileData(std::span<const std::uint8_t> data, TextureTables& out) {
    TextureTables t;
    RecordReader r = ReaderAfterVersionText(data, kTextureFileName, "file list");
    ReadTextList(r, t.fileList);
    std::int16_t textures = 0, wallKinds = 0;
    r.SetRecord("counts");
    r.Integer(textures);
    r.Integer(wallKinds);
    // Bounds the count by the records that fit: 1600 bytes left allow 10 textures of 156. The
    // unsigned subtraction for the wall kinds relies on this.
    r.CheckCount(textures, static_cast<std::int64_t>(r.remaining() / kTextureSize), "texture count");
    if (textures == 0) {
        // No textures: the wall kinds are not read.
        std::vector<std::string> texts = std::move(t.fileList);
        // Clears the file list too, which is why the texts are moved aside first and put back
        // afterwards.
        EmptyTables(t);
        t.fileList = std::move(texts);
        out = std::move(t);
        return;
    }
    r.CheckCount(wallKinds,
                 static_cast<std::int64_t>((r.remaining() - textures * kTextureSize) / kWallKindSize),
                 "wall kind count");
    t.textures.resize(static_cast<std::size_t>(textures));
    for (std::size_t i = 0; i < t.textures.size(); ++i) {
        r.SetRecord("texture " + std::to_string(i));
        Transfer(r, t.textures[i]);
    }
    t.wallKinds.resize(static_cast<std::size_t>(wallKinds));
    for (std::size_t i = 0; i < t.wallKinds.size(); ++i) {
        r.SetRecord("wall kind " + std::to_string(i));
        Transfer(r, t.wallKinds[i]);
    }
    // Assigned last, so an exception during parsing leaves the caller's table as it was.
    out = std::move(t);
}

std::int16_t LoadTextures(TextureTables& tables) {
    return ReadOptionalMazeFile(
        kTextureFileName, StandardErrorText("QVTextureModule", "LoadTextures"),
        [&](std::span<const std::uint8_t> data) { ParseTextureFileData(data, tables); },
        [&] { EmptyTables(tables); });
}

std::int16_t WriteTextureFile(const TextureTables& tables, const std::string& folder) {
    return WriteMazeFile(kTextureFileName, folder, StandardErrorText("QVTextureModule", "WriteTextureFile"),
                         [&] { return TextureFileData(tables); });
}

std::int16_t GetTextureKindFromStringID(const std::string& id) {
    const std::string wanted = vb::UCase(vb::Trim(id));
    std::vector<Texture>& textures = Maze().textures.textures;
    // The index bound keeps the result within an Int16. A result of 0 can mean no match or a match
    // at entry 0.
    for (std::size_t i = 0; i < textures.size() && i <= 32767; ++i)
        if (NormalizeStringId(textures[i].stringId, 6) == wanted) return static_cast<std::int16_t>(i);
    return 0;
}

std::int16_t GetTextureFromIndex(std::int16_t number) {
    const std::vector<Texture>& textures = Maze().textures.textures;
    for (std::size_t i = 0; i < textures.size() && i <= 32767; ++i)
        if (textures[i].number == number) return static_cast<std::int16_t>(i);
    return -1;
}

const WallKind* WallKindOfWord(std::int16_t word) {
    const std::vector<WallKind>& kinds = Maze().textures.wallKinds;
    // Widened to int before abs, as -32768 has no positive Int16. Word -12 and word 12 both name
    // kind 12.
    const auto index = static_cast<std::size_t>(std::abs(static_cast<int>(word)));
    return index < kinds.size() ? &kinds[index] : nullptr;
}

} // namespace vx
