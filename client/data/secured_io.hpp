// The steps every data-file reader and writer of this layer shares: open a file by
// number for one scope, unseal it into memory, hand its data to a parser, seal new
// data without ever leaving plain data on disk, and turn a run-time error or a
// damaged file into one report and a failure result.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"
#include "client/data/secured_files.hpp"

namespace vx {

// Results of the data-file procedures.
inline constexpr int kDone = 0;
inline constexpr int kInvalid = -1;      // missing, damaged or refused
inline constexpr int kUnsealFailed = -2; // QVDecryptFile refused the file
inline constexpr int kSealFailed = -3;   // QVEncryptFile failed

// A file opened for binary access for the length of a scope; closed on every path. A
// missing file stays in memory until Seal puts its whole sealed content in place.
class DataFile {
  public:
    explicit DataFile(const std::string& path);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    int number() const { return fn_; }
    const std::string& path() const { return path_; }
    bool IsOpen() const;

    // QVDecryptFile; on false the file is closed and unchanged.
    bool Unseal(std::int32_t expectedOwner = 0, bool fixedKey = false);
    // The data, positions 13 to the end.
    std::vector<std::uint8_t> Data() const;
    // From now on the file's content is a blank header and `data` (in memory only).
    void SetData(std::span<const std::uint8_t> data);
    // QVEncryptFile (not a plain file); on false the file has been closed.
    bool Seal(std::int32_t owner = 0, bool fixedKey = false);
    // Closes without sealing. A file that was missing never reached the disk.
    void Close();

  private:
    std::string path_;
    int fn_ = 0;
};

// True when `path` holds something that can be a secured file: a header and data. A
// shorter file (left empty by an interrupted first write of an older build) counts as
// missing wherever a creator makes its own file when it is missing.
bool SecuredFilePresent(const std::string& path);

// Start-up's test for a file it makes itself when missing: true when `path` is missing or
// holds fewer than `minimum` bytes (by default a secured file's header without data), as a
// full disk or an older build's interrupted write can leave it. A short file is removed and
// the error log says so, so that its creator makes it whole and the log says it once.
bool MissingOrCutShort(const std::string& path,
                       std::int64_t minimum = static_cast<std::int64_t>(kSecuredHeaderSize) + 1);

// How a secured file is checked on reading and stamped on sealing.
struct SealKey {
    std::int32_t expectedOwner = 0;
    std::int32_t owner = 0;
    bool fixedKey = false;
};

// Reads a secured file: unseal (-2 when refused), parse the data, reseal (-3 when
// that fails), close. A parser that throws leaves the file sealed as it was.
int ReadSecuredFile(const std::string& path, const std::function<void(std::span<const std::uint8_t>)>& parse,
                    const SealKey& key = {});

// Writes `data` as the whole content of a secured file at `path`, replacing an old
// file only once the new one is sealed: 0, or -3 when sealing fails.
int WriteSecuredFile(const std::string& path, std::span<const std::uint8_t> data, const SealKey& key = {});

// A data reader over the data bytes of a secured file, whose offsets read as file offsets.
RecordReader DataReader(std::span<const std::uint8_t> data, const std::string& file,
                        std::string record = "header");
// A reader from file position `position` (1-based) of a secured file's data to its end.
RecordReader DataReaderAt(std::span<const std::uint8_t> data, std::int64_t position, const std::string& file,
                          std::string record);

// "Error '" + description + the procedure's own ending.
using ErrorText = std::function<std::string(const std::string& description)>;
// The standard form: "' occurred in (" + title + ")" + module + ":" + procedure + "!".
ErrorText StandardErrorText(std::string module, std::string procedure);
// A fixed ending after the description, for procedures that report in their own words.
ErrorText ErrorTextEndingWith(std::string ending);

// Hands the description of what `run` throws (run-time error or damaged data) to
// `onError`; false when it threw.
bool RunAndCatch(const std::function<void(const std::string& description)>& onError,
                 const std::function<void()>& run);
// Reports what `run` throws with `text`; false when it threw.
bool RunAndReport(const ErrorText& text, const std::function<void()>& run);

// Runs `body`; a run-time error or a damaged file is reported with `text` and gives `failure`.
template <class Result, class Body> Result RunReported(const ErrorText& text, Result failure, Body&& body) {
    Result result = failure;
    if (RunAndReport(text, [&] { result = body(); })) return result;
    return failure;
}

// The file name part of a path, for messages.
std::string FileNamePart(const std::string& path);

} // namespace vx
