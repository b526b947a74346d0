/*
 * Reads and replaces whole record files and supplies the small pieces their decoders share: the
 * version text, checked counts and random ids. A read finds the path, loads the bytes and runs the
 * caller's decoder over a RecordReader; an exception from it becomes a shown error and a Damaged
 * result instead of reaching the caller. A write goes the other way, from finished bytes to an
 * owner-only file. No state is kept here between calls.
 */
#include "server/records/record_files.hpp"

#include "server/shell/server_logs.hpp"

#include "client/data/data_paths.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/owner_only_file.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>

namespace vx::server {

std::string ReadRecordVersion(RecordReader& reader) {
    reader.SetRecord("version");
    std::string version;
    reader.LongCountedText(version);
    return version;
}

void WriteRecordVersion(RecordWriter& writer, const std::string& version) {
    writer.LongCountedText(version);
}

std::int32_t ReadRecordCount(RecordReader& reader, std::size_t recordBytes, const char* what) {
    std::int32_t count = 0;
    reader.Long(count);
    // The floor of one byte keeps the division from dividing by zero when a caller passes 0. With
    // 50 bytes left and 24 bytes a record, 2 records fit, so a count of 3 is refused.
    const auto fits = static_cast<std::int64_t>(reader.remaining() / std::max<std::size_t>(recordBytes, 1));
    reader.CheckCount(count, fits, what);
    return count;
}

std::int32_t DrawRecordId(double range, const std::function<bool(const std::string&)>& taken) {
    // The loop ends only when a free id is drawn, so `range` must leave ids that are not taken. A
    // draw of 0.25 over a range of 10 gives 2.5, which rounds to 2.
    for (;;) {
        const std::int32_t id = vb::CLng(static_cast<double>(vb::Rnd()) * range);
        if (!taken(std::to_string(id))) return id;
    }
}

std::string ServerRecordPath(const std::string& fileName, RecordFolder folder) {
    if (folder == RecordFolder::System) return sysGetFileName(fileName);
    const std::string& program = Folders().program;
    return program.empty() ? std::string() : program + fileName;
}

RecordFileRead ReadServerRecordFile(const std::string& fileName, const std::string& place,
                                    const std::function<void(RecordReader&)>& decode, RecordFolder folder) {
    const std::string path = ServerRecordPath(fileName, folder);
    if (path.empty() || !vb::FileExists(path)) return RecordFileRead::Missing;
    std::vector<std::uint8_t> bytes;
    try {
        vb::FileNumber file(path);
        bytes = vb::ReadAllBytes(file.get());
    } catch (const std::exception& error) {
        // A file that could not be read may still be whole, so it keeps its name; only a failed
        // decode sets it aside.
        ShowError(ServerErrorText(AsRuntimeError(error), place));
        return RecordFileRead::Damaged;
    }
    try {
        RecordReader reader(bytes, RecordContext{fileName, "", 0});
        decode(reader);
        if (!reader.AtEnd()) reader.Fail("bytes after the last record");
        return RecordFileRead::Read;
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(vb::RuntimeError(5, error.what()), place));
    }
    // Kept for whoever wants to look; the next save writes what was read before the damage.
    try {
        vb::NameReplacing(path, path + ".corrupt");
        AddProcess(fileName + " is damaged: it was set aside as " + fileName + ".corrupt");
    } catch (const std::exception& error) {
        ShowError(ServerErrorText(AsRuntimeError(error), place));
    }
    return RecordFileRead::Damaged;
}

bool WriteServerRecordFile(const std::string& fileName, const std::string& place,
                           const std::vector<std::uint8_t>& bytes, RecordFolder folder) {
    return AnswerOrShowError(place, false, [&] {
        const std::string path = ServerRecordPath(fileName, folder);
        if (path.empty()) vb::Raise(vb::ErrPathNotFound, "No folder for " + fileName);
        // It holds password hashes and addresses: no one but the server's own user reads it.
        vb::WriteOwnerOnlyFile(path, bytes);
        return true;
    });
}

} // namespace vx::server
