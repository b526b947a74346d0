// Properties by name: every form and control lists its properties, so code can read and set
// them late-bound (by name, as the game does with "Animating"), tests can read any property,
// and a control-array element loaded at run time copies them from its first element.
#pragma once

#include "platform/forms/picture.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace forms {

class Visual;

class PropertyValue {
  public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Picture>;

    PropertyValue() = default;
    PropertyValue(bool v) : v_(v) {}
    PropertyValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    PropertyValue(std::int64_t v) : v_(v) {}
    PropertyValue(std::uint32_t v) : v_(static_cast<std::int64_t>(v)) {}
    PropertyValue(float v) : v_(static_cast<double>(v)) {}
    PropertyValue(double v) : v_(v) {}
    PropertyValue(std::string v) : v_(std::move(v)) {}
    PropertyValue(const char* v) : v_(std::string(v)) {}
    PropertyValue(Picture v) : v_(std::move(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    // Conversions as the language makes them: True is -1, "True"/"False" are booleans, numbers
    // print without trailing zeros. A text that is no number raises "Type mismatch" (13).
    bool ToBool() const;
    std::int64_t ToLong() const;
    double ToDouble() const;
    std::string ToText() const;
    Picture ToPicture() const;
    const Storage& Raw() const { return v_; }

    bool operator==(const PropertyValue& other) const;

  private:
    Storage v_;
};

struct PropertyDef {
    std::string name;
    std::function<PropertyValue(const Visual&)> get;
    std::function<void(Visual&, const PropertyValue&)> set; // empty: read-only
    bool copiedOnLoad = true; // copied to a control-array element loaded at run time
};

class PropertyList {
  public:
    PropertyList() = default;
    PropertyList(const PropertyList& base, std::vector<PropertyDef> own);
    // Case-insensitive, as the language looks names up; null when unknown.
    const PropertyDef* Find(std::string_view name) const;
    const std::vector<PropertyDef>& All() const { return defs_; }

  private:
    std::vector<PropertyDef> defs_;
};

} // namespace forms
