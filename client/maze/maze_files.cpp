#include "client/maze/maze_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_owner.hpp"
#include "platform/vbrt/files.hpp"

namespace vx {

std::int32_t MazeOwnerValue() {
    return SystemOwnerValue();
}

std::string MazeFilePath(const std::string& name, const std::string& folder) {
    // Never with the delete switch: writers replace a file only once its successor is complete.
    const std::string path = sysGetFileName(name, folder);
    if (path.empty())
        vb::Raise(vb::ErrPathNotFound);
    return path;
}

bool MazeFileExists(const std::string& path) {
    return vb::FileExists(path);
}

int OpenSecuredFile(const std::string& path, std::int32_t expectedOwner) {
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    if (!QVDecryptFile(fn, expectedOwner))
        return 0; // the layer has closed it
    return fn;
}

std::span<const std::uint8_t> SecuredFileData(int fileNumber) {
    const std::vector<std::uint8_t>& image = vb::MemoryImage(fileNumber);
    if (image.size() < kSecuredHeaderSize)
        return {};
    return std::span<const std::uint8_t>(image).subspan(kSecuredHeaderSize);
}

bool SealAndClose(int fileNumber, std::int32_t owner) {
    if (!QVEncryptFile(fileNumber, false, owner))
        return false; // the layer has closed it; the disk keeps the old file
    vb::CloseFile(fileNumber);
    return true;
}

void CloseQuietly(int fileNumber) {
    if (fileNumber > 0 && vb::IsFileOpen(fileNumber))
        vb::CloseFile(fileNumber);
}

bool WriteSecuredFile(const std::string& path, std::span<const std::uint8_t> data, std::int32_t owner) {
    const bool existed = vb::FileExists(path);
    std::vector<std::uint8_t> image(kSecuredHeaderSize, 0);
    image.insert(image.end(), data.begin(), data.end());
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    vb::UseMemoryImage(fn, std::move(image));
    if (!QVEncryptFile(fn, false, owner)) {
        // Opening created an empty file where there was none: take it away again.
        if (!existed)
            vb::Kill(path);
        return false;
    }
    vb::CloseFile(fn);
    return true;
}

RecordReader DataReaderAt(std::span<const std::uint8_t> data, std::size_t offset, const std::string& file,
                          const std::string& record) {
    const std::size_t start = offset < data.size() ? offset : data.size();
    RecordReader reader(data.subspan(start), RecordContext{file, record, static_cast<std::int64_t>(kSecuredHeaderSize + offset)});
    if (offset > data.size())
        reader.Fail("position lies past the end of the file");
    return reader;
}

void PatchLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace vx
