/*
 * Reads the JSON source tables and turns their values into checked numbers, texts, bit masks and
 * record bytes. SourceTables parses a table at its first request and keeps it; the free functions
 * then pick values out of single entries. They take the place of the value as `where` and add the
 * key to it on the way down, so a message points at the very value. Whole numbers go through
 * Ranged, which refuses a fraction or an overflow rather than cutting it, while floats are merely
 * narrowed. Failures to open, parse, type or range leave as ContentError.
 */
#include "tools/content/source_tables.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <limits>
#include <sstream>

namespace vx::content {
namespace {

// True becomes -1 and false 0, so a table can write a flag as a JSON boolean. For a std::uint8_t
// target true is refused later by Ranged, since -1 lies below 0.
double NumberValue(const Json& value, const std::string& where) {
    if (value.is_boolean()) return value.get<bool>() ? -1 : 0;
    if (!value.is_number()) throw ContentError(where + ": a number expected");
    return value.get<double>();
}

// A number as a designer wrote it: 40000, -1, 1.5.
std::string NumberText(double v) {
    // The stream's usual 6 digits would show 1234567 as 1.23457e+06; 15 digits print each 32-bit
    // number in full and still show 0.1 as 0.1.
    std::ostringstream text;
    text << std::setprecision(15) << v;
    return text.str();
}

// The limits are compared as doubles before the cast, because casting a double that does not fit
// the target is undefined. For std::int16_t, 40000 is above 32767 and throws; 1.5 differs from its
// floor 1 and throws as well.
template <class T> T Ranged(const Json& value, const std::string& where) {
    const double v = NumberValue(value, where);
    if (v != std::floor(v) || v < static_cast<double>(std::numeric_limits<T>::min()) ||
        v > static_cast<double>(std::numeric_limits<T>::max()))
        throw ContentError(where + ": " + NumberText(v) + " is no whole number in range");
    return static_cast<T>(v);
}

} // namespace

SourceTables::SourceTables(std::filesystem::path folder) : folder_(std::move(folder)) {}

// The returned reference stays good while further tables are loaded, since a std::map does not
// move its elements.
const Json& SourceTables::Table(const std::string& name) {
    auto found = tables_.find(name);
    if (found != tables_.end()) return found->second;
    std::ifstream in(folder_ / name);
    if (!in) throw ContentError(name + ": cannot be opened in " + folder_.string());
    try {
        // The right side is evaluated first, so a parse that throws leaves no empty entry for the
        // next call to find.
        return tables_[name] = Json::parse(in);
    } catch (const Json::exception& e) {
        throw ContentError(name + ": " + e.what());
    }
}

// Binary mode keeps the line ends as they are in the file. Nothing is kept here, so each call
// reads the file again.
std::string SourceTables::Text(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) throw ContentError(name + ": cannot be opened in " + folder_.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fallback serves a missing key only; a key that holds null or a number is an error.
std::string TextOf(const Json& entry, const char* key, const std::string& where, std::string fallback) {
    const auto found = entry.find(key);
    if (found == entry.end()) return fallback;
    if (!found->is_string()) throw ContentError(where + "." + key + ": a text expected");
    return found->get<std::string>();
}

// Only the key's presence is required: an empty text passes.
std::string RequiredText(const Json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key)) throw ContentError(where + ": \"" + key + "\" is missing");
    return TextOf(entry, key, where);
}

std::int32_t NumberOf(const Json& entry, const char* key, const std::string& where, std::int32_t fallback) {
    const auto found = entry.find(key);
    if (found == entry.end()) return fallback;
    return Ranged<std::int32_t>(*found, where + "." + key);
}

std::int16_t IntegerOf(const Json& entry, const char* key, const std::string& where, std::int16_t fallback) {
    const auto found = entry.find(key);
    if (found == entry.end()) return fallback;
    return Ranged<std::int16_t>(*found, where + "." + key);
}

const Json& ListOf(const Json& entry, const char* key, const std::string& where) {
    // Static, so the reference handed out for a missing key outlives the call. Otherwise the
    // reference points into `entry` and lives no longer than that does.
    static const Json empty = Json::array();
    const auto found = entry.find(key);
    if (found == entry.end()) return empty;
    if (!found->is_array()) throw ContentError(where + "." + key + ": a list expected");
    return *found;
}

void Assign(const Json& value, std::int16_t& target, const std::string& where) {
    target = Ranged<std::int16_t>(value, where);
}
void Assign(const Json& value, std::int32_t& target, const std::string& where) {
    target = Ranged<std::int32_t>(value, where);
}
void Assign(const Json& value, std::uint8_t& target, const std::string& where) {
    target = Ranged<std::uint8_t>(value, where);
}
void Assign(const Json& value, float& target, const std::string& where) {
    target = static_cast<float>(NumberValue(value, where));
}

// `element` is held against the end of the record here, not against field.count; keeping it below
// the count is up to the caller, as FillNumericFields does.
void SetNumericField(std::span<std::uint8_t> numeric, const FieldSpec& field, int element, double value,
                     const std::string& where) {
    const std::size_t at = field.offset + FieldWidth(field.type) * static_cast<std::size_t>(element);
    if (at + FieldWidth(field.type) > numeric.size()) throw ContentError(where + ": field past the record");
    std::uint32_t bits = 0;
    const Json number = value;
    switch (field.type) {
    case FieldType::Byte:
        bits = Ranged<std::uint8_t>(number, where);
        break;
    case FieldType::Integer:
        bits = static_cast<std::uint16_t>(Ranged<std::int16_t>(number, where));
        break;
    case FieldType::Long:
        bits = static_cast<std::uint32_t>(Ranged<std::int32_t>(number, where));
        break;
    case FieldType::Single: {
        const float f = static_cast<float>(value);
        // Copies the float's bit pattern; a plain conversion to an integer would lose the
        // fraction.
        std::memcpy(&bits, &f, sizeof bits);
        break;
    }
    }
    // The low byte goes first whatever the host's byte order: an Integer of -2 is 0xFFFE and is
    // stored as FE, FF.
    for (std::size_t i = 0; i < FieldWidth(field.type); ++i)
        numeric[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Fields the entry does not name keep the bytes `numeric` already holds, so defaults must be in
// place before the call.
void FillNumericFields(const Json& entry, std::span<const FieldSpec> fields, std::span<std::uint8_t> numeric,
                       std::span<const char* const> otherKeys, const std::string& where) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool other = false;
        for (const char* key : otherKeys)
            if (it.key() == key) other = true;
        if (other) continue;
        const FieldSpec* field = FindField(fields, it.key());
        if (field == nullptr) throw ContentError(where + ": unknown field \"" + it.key() + "\"");
        const std::string place = where + "." + it.key();
        if (field->count == 1) {
            SetNumericField(numeric, *field, 0, NumberValue(it.value(), place), place);
            continue;
        }
        // A shorter list is allowed: it fills the first elements and leaves the rest untouched.
        if (!it.value().is_array() || it.value().size() > static_cast<std::size_t>(field->count))
            throw ContentError(place + ": a list of at most " + std::to_string(field->count) +
                               " numbers expected");
        for (std::size_t i = 0; i < it.value().size(); ++i)
            SetNumericField(numeric, *field, static_cast<int>(i), NumberValue(it.value()[i], place), place);
    }
}

// With three names "all" gives (1 << 3) - 1 = 7; from 31 names on it gives -1, all bits set, which
// also avoids a shift by 32. An empty list gives 0.
std::int32_t MaskOf(const Json& value, std::span<const std::string> names, const std::string& where) {
    if (value.is_number()) return Ranged<std::int32_t>(value, where);
    if (value.is_string() && value.get<std::string>() == "all")
        return names.size() >= 31 ? -1 : static_cast<std::int32_t>((1u << names.size()) - 1);
    if (!value.is_array()) throw ContentError(where + ": a list of names, \"all\" or a number expected");
    std::uint32_t mask = 0;
    for (const auto& name : value) {
        bool found = false;
        // The mask has 32 bits, so a name at index 32 or beyond counts as not found.
        for (std::size_t i = 0; i < names.size() && i < 32; ++i)
            if (name.is_string() && names[i] == name.get<std::string>()) {
                mask |= 1u << i;
                found = true;
            }
        if (!found) throw ContentError(where + ": no such name " + name.dump());
    }
    return static_cast<std::int32_t>(mask);
}

} // namespace vx::content
