#include "client/maze/texture_table.hpp"

#include <cstdlib>

#include "client/foundation/error_report.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_text.hpp"

namespace vx {

namespace {
constexpr std::size_t kVersionSize = 6;

// A table without a file: the no-texture and no-wall entries alone.
void EmptyTables(TextureTables& t) {
    t.fileList.clear();
    t.textures.assign(1, Texture{});
    t.wallKinds.assign(1, WallKind{});
}
} // namespace

std::vector<std::uint8_t> TextureFileData(const TextureTables& t) {
    if (t.fileList.size() > 32767 || t.textures.size() > 32767 || t.wallKinds.size() > 32767)
        throw DataError(std::string(kTextureFileName) + ": too many entries to write");
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    w.FixedText(kDataVersion, kVersionSize);
    w.Integer(static_cast<std::int16_t>(t.fileList.size()));
    for (const std::string& text : t.fileList)
        w.LongCountedText(text);
    w.Integer(static_cast<std::int16_t>(t.textures.size()));
    w.Integer(static_cast<std::int16_t>(t.wallKinds.size()));
    for (Texture texture : t.textures)
        Transfer(w, texture);
    for (WallKind kind : t.wallKinds)
        Transfer(w, kind);
    return data;
}

void ParseTextureFileData(std::span<const std::uint8_t> data, TextureTables& out) {
    TextureTables t;
    RecordReader r = DataReaderAt(data, 0, kTextureFileName, "file list");
    std::string version;
    r.FixedText(version, kVersionSize);
    std::int16_t texts = 0;
    r.Integer(texts);
    r.CheckCount(texts, static_cast<std::int64_t>(r.remaining() / 4), "file list count");
    t.fileList.resize(static_cast<std::size_t>(texts));
    for (std::string& text : t.fileList)
        r.LongCountedText(text);
    std::int16_t textures = 0, wallKinds = 0;
    r.SetRecord("counts");
    r.Integer(textures);
    r.Integer(wallKinds);
    r.CheckCount(textures, static_cast<std::int64_t>(r.remaining() / kTextureSize), "texture count");
    if (textures == 0) {
        // No textures: the wall kinds are not read.
        EmptyTables(t);
        t.fileList.resize(static_cast<std::size_t>(texts));
        out = std::move(t);
        return;
    }
    r.CheckCount(wallKinds, static_cast<std::int64_t>((r.remaining() - textures * kTextureSize) / kWallKindSize),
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
    out = std::move(t);
}

std::int16_t LoadTextures(TextureTables& tables) {
    int fn = 0;
    try {
        const std::string path = MazeFilePath(kTextureFileName);
        if (!MazeFileExists(path)) {
            EmptyTables(tables);
            return 0;
        }
        fn = OpenSecuredFile(path);
        if (fn == 0)
            return -2;
        ParseTextureFileData(SecuredFileData(fn), tables);
        return SealAndClose(fn) ? 0 : -3;
    } catch (const DataError& e) {
        CloseQuietly(fn);
        ReportError(ErrorReportText(e.what(), "QVTextureModule", "LoadTextures"));
    } catch (const vb::RuntimeError& e) {
        CloseQuietly(fn);
        ReportRuntimeError(e, "QVTextureModule", "LoadTextures");
    }
    return -2;
}

std::int16_t WriteTextureFile(const TextureTables& tables, const std::string& folder) {
    try {
        return WriteSecuredFile(MazeFilePath(kTextureFileName, folder), TextureFileData(tables)) ? 0 : -3;
    } catch (const DataError& e) {
        ReportError(ErrorReportText(e.what(), "QVTextureModule", "WriteTextureFile"));
    } catch (const vb::RuntimeError& e) {
        ReportRuntimeError(e, "QVTextureModule", "WriteTextureFile");
    }
    return -3;
}

std::int16_t GetTextureKindFromStringID(const std::string& id) {
    const std::string wanted = UpperText(TrimBlanks(id));
    std::vector<Texture>& textures = Maze().textures.textures;
    for (std::size_t i = 0; i < textures.size() && i <= 32767; ++i)
        if (NormalizeStringId(textures[i].stringId, 6) == wanted)
            return static_cast<std::int16_t>(i);
    return 0;
}

std::int16_t GetTextureFromIndex(std::int16_t number) {
    const std::vector<Texture>& textures = Maze().textures.textures;
    for (std::size_t i = 0; i < textures.size() && i <= 32767; ++i)
        if (textures[i].number == number)
            return static_cast<std::int16_t>(i);
    return -1;
}

const WallKind* WallKindOfWord(std::int16_t word) {
    const std::vector<WallKind>& kinds = Maze().textures.wallKinds;
    const auto index = static_cast<std::size_t>(std::abs(static_cast<int>(word)));
    return index < kinds.size() ? &kinds[index] : nullptr;
}

} // namespace vx
