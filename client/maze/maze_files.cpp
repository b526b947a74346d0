/*
 * Gives the maze files one way to and from disk: the caller supplies a function that parses or
 * builds the data, and these helpers add the path, the key, the error report and the result code.
 * The parsers count data offsets from 0, and MazeDataReader turns them into file positions. The
 * remaining helpers read and write pieces that several files have in common.
 */
#include "client/maze/maze_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::int32_t MazeOwnerValue() {
    return System().SystemOwnerValue;
}

std::string MazeFilePath(const std::string& name, const std::string& folder) {
    const std::string path = sysGetFileName(name, folder);
    // Raised as an error so that callers running under RunReported end with their failure value
    // and do not go on with an empty path.
    if (path.empty()) vb::Raise(vb::ErrPathNotFound);
    return path;
}

std::int16_t ReadOptionalMazeFile(const std::string& name, const ErrorText& text,
                                  const std::function<void(std::span<const std::uint8_t>)>& parse,
                                  const std::function<void()>& whenMissing, const SealKey& key) {
    return RunReported(text, std::int16_t{-2}, [&] {
        const std::string path = MazeFilePath(name);
        // Absence is an ordinary state for these files, so it is tested first and gives 0, the
        // same result as a successful read.
        if (!vb::FileExists(path)) {
            if (whenMissing) whenMissing();
            return std::int16_t{0};
        }
        return static_cast<std::int16_t>(ReadSecuredFile(path, parse, key));
    });
}

std::int16_t WriteMazeFile(const std::string& name, const std::string& folder, const ErrorText& text,
                           const std::function<std::vector<std::uint8_t>()>& build, const SealKey& key) {
    return RunReported(text, std::int16_t{-3}, [&] {
        // Built before the file is touched: an error in build leaves the existing file as it is.
        const std::vector<std::uint8_t> data = build();
        return static_cast<std::int16_t>(WriteSecuredFile(MazeFilePath(name, folder), data, key));
    });
}

RecordReader MazeDataReader(std::span<const std::uint8_t> data, std::size_t offset, const std::string& file,
                            const std::string& record) {
    return DataReaderAt(data, SecuredDataStart + static_cast<std::int64_t>(offset), file, record);
}

void WriteVersionText(RecordWriter& w) {
    w.FixedText(kDataVersion, kVersionTextSize);
}

RecordReader ReaderAfterVersionText(std::span<const std::uint8_t> data, const std::string& file,
                                    const std::string& record) {
    // The record is called "version" while the text is skipped, so data too short for it is
    // reported under that name; the caller's name applies from then on.
    RecordReader r = MazeDataReader(data, 0, file, "version");
    r.Skip(kVersionTextSize);
    r.SetRecord(record);
    return r;
}

void PatchLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Low byte first: 281 becomes 25, 1, 0, 0. The four bytes must already exist, since at()
    // throws past the end.
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

void WriteTextList(RecordWriter& w, const std::vector<std::string>& texts) {
    // The count is stored as an Integer, so a longer list is refused and not cut short.
    if (texts.size() > 32767) throw DataError("too many texts to write");
    w.Integer(static_cast<std::int16_t>(texts.size()));
    for (const std::string& text : texts)
        w.LongCountedText(text);
}

void ReadTextList(RecordReader& r, std::vector<std::string>& texts) {
    std::int16_t count = 0;
    r.Integer(count);
    // Each text takes at least its 4-byte length, which bounds the count before the list is sized.
    r.CheckCount(count, static_cast<std::int64_t>(r.remaining() / 4), "text count");
    texts.assign(static_cast<std::size_t>(count), std::string());
    for (std::string& text : texts)
        r.LongCountedText(text);
}

} // namespace vx
