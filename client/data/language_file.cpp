/*
 * Converts the language table between its file bytes and LanguageRecord values, with the one
 * Transfer field list serving both directions. Parsing checks the count against the bytes present
 * before it sizes the vector.
 */
#include "client/data/language_file.hpp"

#include "client/data/secured_io.hpp"

namespace vx {

std::vector<std::uint8_t> WriteLanguageData(std::vector<LanguageRecord> languages) {
    RecordWriter writer;
    writer.Integer(static_cast<std::int16_t>(languages.size()));
    for (auto& language : languages)
        Transfer(writer, language);
    return writer.Take();
}

std::vector<LanguageRecord> ParseLanguageData(std::span<const std::uint8_t> data, const std::string& file) {
    auto reader = DataReader(data, file);
    std::int16_t count = 0;
    reader.Integer(count);
    if (count < 0) reader.Fail("language count " + std::to_string(count) + " is negative");
    // Only whole records count: 500 bytes left allow at most 2 languages, since 500 / 230 rounds
    // down.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / kLanguageRecordSize),
                      "language count");
    std::vector<LanguageRecord> languages(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < languages.size(); ++i) {
        reader.SetRecord("language " + std::to_string(i));
        Transfer(reader, languages[i]);
    }
    return languages;
}

} // namespace vx
