// The source tables of the default game system: JSON files under content/, read with
// a packaged JSON library. Every failure names the file and the entry.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/content/record_layouts.hpp"

namespace vx::content {

using Json = nlohmann::json;

// A source table that cannot be turned into the system: the message names the place.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SourceTables {
  public:
    explicit SourceTables(std::filesystem::path folder);

    // The parsed file `name` (relative to the content folder), read once.
    const Json& Table(const std::string& name);
    // A plain text file of the content folder.
    std::string Text(const std::string& name) const;
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::map<std::string, Json> tables_;
};

// Values of a JSON entry, with the place for the message.
std::string TextOf(const Json& entry, const char* key, const std::string& where, std::string fallback = "");
std::string RequiredText(const Json& entry, const char* key, const std::string& where);
std::int32_t NumberOf(const Json& entry, const char* key, const std::string& where,
                      std::int32_t fallback = 0);
std::int16_t IntegerOf(const Json& entry, const char* key, const std::string& where,
                       std::int16_t fallback = 0);
// The entry's array under `key`, or an empty array.
const Json& ListOf(const Json& entry, const char* key, const std::string& where);

// Assigns a JSON value to a record member, checking its range.
void Assign(const Json& value, std::int16_t& target, const std::string& where);
void Assign(const Json& value, std::int32_t& target, const std::string& where);
void Assign(const Json& value, float& target, const std::string& where);
void Assign(const Json& value, std::uint8_t& target, const std::string& where);
template <class T, std::size_t N>
void Assign(const Json& value, std::array<T, N>& target, const std::string& where) {
    if (!value.is_array() || value.size() > N)
        throw ContentError(where + ": a list of at most " + std::to_string(N) + " numbers expected");
    for (std::size_t i = 0; i < value.size(); ++i)
        Assign(value[i], target[i], where + "[" + std::to_string(i) + "]");
}

// Fills the members a visitor names from the entry's keys; a key in neither `fields`
// nor `otherKeys` is refused (a misspelt field would otherwise be dropped).
template <class Visit>
void FillFields(const Json& entry, Visit&& visit, std::span<const char* const> otherKeys,
                const std::string& where) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (const char* other : otherKeys)
            if (it.key() == other) known = true;
        if (known) continue;
        visit([&](const char* name, auto& member) {
            if (it.key() != name) return;
            Assign(it.value(), member, where + "." + name);
            known = true;
        });
        if (!known) throw ContentError(where + ": unknown field \"" + it.key() + "\"");
    }
}

// Writes the entry's keys that `fields` names into `numeric` at their offsets.
void FillNumericFields(const Json& entry, std::span<const FieldSpec> fields, std::span<std::uint8_t> numeric,
                       std::span<const char* const> otherKeys, const std::string& where);
// Sets one field (element `element` of an array) at its offset.
void SetNumericField(std::span<std::uint8_t> numeric, const FieldSpec& field, int element, double value,
                     const std::string& where);

// A bit mask from a list of names (bit = index in `names`), "all", or a number.
std::int32_t MaskOf(const Json& value, std::span<const std::string> names, const std::string& where);

} // namespace vx::content
