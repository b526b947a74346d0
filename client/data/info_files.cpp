/*
 * Reads one numbered text from a sealed info file and builds the data of such a file. The data is
 * a count, a table of offsets and then the texts; reader and writer must agree on offsets that
 * count from 1.
 */
#include "client/data/info_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/language_filter.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {

std::string qvReadInfoFile(const std::string& name, int index) {
    int result = 0;
    return qvReadInfoFile(name, index, result);
}

std::string qvReadInfoFile(const std::string& name, int index, int& result) {
    std::string text;
    result = RunReported(ErrorTextEndingWith("' occurred in MAINSHD:qvReadInfoFile."), kInvalid, [&] {
        const auto path = sysGetFileName(name);
        if (!vb::FileExists(path)) return kInvalid;
        return ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) {
            auto header = DataReader(data, name);
            std::int16_t count = 0;
            header.Integer(count);
            // An index outside the table is no error: the text stays empty and the result is that
            // of the read.
            if (index < 0 || index >= count) return;
            auto entry = DataReaderAt(data, SecuredDataStart + 2 + 4LL * index, name,
                                      "offset " + std::to_string(index));
            std::int32_t offset = 0;
            entry.Long(offset);
            // Offset 1 means the first data byte, hence the minus one. With two texts the table
            // takes 2 + 4 * 2 = 10 bytes, so the first text has offset 11.
            auto reader =
                DataReaderAt(data, SecuredDataStart - 1LL + offset, name, "text " + std::to_string(index));
            reader.CountedText(text);
        });
    });
    // Other results still return the text, passed through the language filter.
    if (result == kInvalid || result == kUnsealFailed) return {};
    return modCheckLanguage(text);
}

std::vector<std::uint8_t> WriteInfoFileData(const std::vector<std::string>& texts) {
    RecordWriter table;
    RecordWriter body;
    const auto count = static_cast<std::int16_t>(texts.size());
    table.Integer(count);
    // The table size must be known before the first offset is written, as every text lies behind
    // the whole table.
    const std::size_t tableSize = 2 + 4 * texts.size();
    for (const auto& text : texts) {
        table.Long(static_cast<std::int32_t>(tableSize + body.bytes().size() + 1));
        body.CountedText(text);
    }
    auto data = table.Take();
    const auto& rest = body.bytes();
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

} // namespace vx
