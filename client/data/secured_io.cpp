/*
 * Carries secured files between disk and parsers. A DataFile holds a file number for one scope;
 * Unseal or SetData binds a plain image to that number, Data reads from it, and Seal scrambles it
 * again. Data has to be read between Unseal and Seal, since outside them the number gives sealed
 * bytes. Failures come back as result codes or, through RunAndCatch, as a description and false.
 */
#include "client/data/secured_io.hpp"

#include <stdexcept>

#include "client/data/secured_files.hpp"
#include "client/foundation/error_report.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

DataFile::DataFile(const std::string& path) : path_(path) {
    // A missing file is made only by the rename of its whole sealed content.
    fn_ = vb::FreeFile();
    vb::OpenBinaryForReplace(fn_, path);
}

DataFile::~DataFile() {
    try {
        Close();
    } catch (const vb::RuntimeError&) {
        // Closing never fails in a way a caller could act on.
    }
}

bool DataFile::IsOpen() const {
    return fn_ != 0 && vb::IsFileOpen(fn_);
}

bool DataFile::Unseal(std::int32_t expectedOwner, bool fixedKey) {
    return QVDecryptFile(fn_, expectedOwner, fixedKey);
}

std::vector<std::uint8_t> DataFile::Data() const {
    const auto length = vb::Lof(fn_);
    // Up to 12 bytes there is only header, so the result is empty; a file of 20 bytes gives the 8
    // from position 13 on.
    if (length <= SecuredDataStart - 1) return {};
    return vb::GetBytes(fn_, SecuredDataStart, static_cast<std::size_t>(length - (SecuredDataStart - 1)));
}

void DataFile::SetData(std::span<const std::uint8_t> data) {
    // Seal passes plainFile as false, so QVEncryptFile expects the header's 12 bytes to be in the
    // image already and writes the real header over these zeros.
    std::vector<std::uint8_t> image(SecuredDataStart - 1, 0);
    image.insert(image.end(), data.begin(), data.end());
    vb::UseMemoryImage(fn_, std::move(image));
}

bool DataFile::Seal(std::int32_t owner, bool fixedKey) {
    return QVEncryptFile(fn_, false, owner, fixedKey);
}

void DataFile::Close() {
    // The test lets this run again on a closed number: a refused Unseal or a failed Seal has
    // closed it before the destructor gets here.
    if (IsOpen()) vb::CloseFile(fn_);
}

bool SecuredFilePresent(const std::string& path) {
    if (!vb::FileExists(path)) return false;
    try {
        return vb::FileLen(path) > static_cast<std::int64_t>(kSecuredHeaderSize);
    } catch (const vb::RuntimeError&) {
        return false; // gone or unreadable since the check
    }
}

bool MissingOrCutShort(const std::string& path, std::int64_t minimum) {
    if (!vb::FileExists(path)) return true;
    std::int64_t length = 0;
    try {
        length = vb::FileLen(path);
    } catch (const vb::RuntimeError&) {
        return true; // gone since the check
    }
    // With the default minimum of 13, a file of 12 bytes is removed and one of 13 is kept,
    // whatever it contains.
    if (length >= minimum) return false;
    try {
        vb::Kill(path);
    } catch (const vb::RuntimeError&) {
        return false; // left in place: its reader then refuses it and says why
    }
    LogNotice("The file " + FileNamePart(path) + " held " + std::to_string(length) +
              " bytes, too few to be whole; it is made anew.");
    return true;
}

int ReadSecuredFile(const std::string& path, const std::function<void(std::span<const std::uint8_t>)>& parse,
                    const SealKey& key) {
    DataFile file(path);
    if (!file.Unseal(key.expectedOwner, key.fixedKey)) {
        file.Close();
        return kUnsealFailed;
    }
    const auto data = file.Data();
    parse(data);
    // Stamps key.owner into the header. When that gives the header already on disk, the plain
    // image is dropped and nothing is written; a different owner value makes the file be written
    // again.
    if (!file.Seal(key.owner, key.fixedKey)) return kSealFailed;
    file.Close();
    return kDone;
}

int WriteSecuredFile(const std::string& path, std::span<const std::uint8_t> data, const SealKey& key) {
    DataFile file(path);
    file.SetData(data);
    if (!file.Seal(key.owner, key.fixedKey)) {
        file.Close();
        return kSealFailed;
    }
    file.Close();
    return kDone;
}

RecordReader DataReader(std::span<const std::uint8_t> data, const std::string& file, std::string record) {
    return RecordReader(data, RecordContext{file, std::move(record), SecuredDataStart - 1});
}

RecordReader DataReaderAt(std::span<const std::uint8_t> data, std::int64_t position, const std::string& file,
                          std::string record) {
    // Positions count from 1 and include the header, so position 21 is data offset 8. An offset
    // equal to the data's size is accepted and gives a reader with no bytes left.
    const std::int64_t offset = position - SecuredDataStart;
    if (offset < 0 || offset > static_cast<std::int64_t>(data.size()))
        throw DataError(file + ": record '" + record + "' at position " + std::to_string(position) +
                        ": outside the file's data (" + std::to_string(data.size()) + " bytes)");
    return RecordReader(data.subspan(static_cast<std::size_t>(offset)),
                        RecordContext{file, std::move(record), position - 1});
}

ErrorText StandardErrorText(std::string module, std::string procedure) {
    return [module = std::move(module), procedure = std::move(procedure)](const std::string& description) {
        return ErrorReportText(description, module, procedure);
    };
}

ErrorText ErrorTextEndingWith(std::string ending) {
    // The quote opened before the description is left open, so the ending has to begin by closing
    // it.
    return [ending = std::move(ending)](const std::string& description) {
        return "Error '" + description + ending;
    };
}

bool RunAndCatch(const std::function<void(const std::string& description)>& onError,
                 const std::function<void()>& run) {
    // An out_of_range, as a checked container access throws, is described as the runtime's
    // subscript error. Exceptions of other types pass through to the caller.
    try {
        run();
        return true;
    } catch (const vb::RuntimeError& err) {
        onError(err.description());
    } catch (const DataError& err) {
        onError(err.what());
    } catch (const std::out_of_range&) {
        onError(vb::ErrorDescription(vb::ErrSubscript));
    }
    return false;
}

bool RunAndReport(const ErrorText& text, const std::function<void()>& run) {
    return RunAndCatch([&](const std::string& description) { ReportError(text(description)); }, run);
}

std::string FileNamePart(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace vx
