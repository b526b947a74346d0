#include "platform/forms/property.hpp"

#include "platform/vbrt/strings.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace forms {
namespace {

// Every white-space character counts here (tabs, line ends), not only the blanks vb::Trim takes.
std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12x" leaves strtod short of the
// end and raises Type mismatch, as empty text does.
double TextToNumber(const std::string& text) {
    const std::string t = Trimmed(text);
    if (vb::SameText(t, "True")) return -1;
    if (vb::SameText(t, "False")) return 0;
    if (t.empty()) vb::Raise(vb::ErrTypeMismatch);
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (!end || *end != '\0') vb::Raise(vb::ErrTypeMismatch);
    return d;
}

// Whole numbers below 1e15 print without point or exponent, so 3.0 gives "3"; others keep up to 15
// significant digits, so 0.1 gives "0.1".
std::string NumberToText(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

} // namespace

bool PropertyValue::ToBool() const {
    return ToDouble() != 0.0;
}

std::int64_t PropertyValue::ToLong() const {
    // Integers skip the trip through double, which would lose digits above 2^53.
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    const double d = ToDouble();
    // The limit lies just under 2^63 (about 9.223e18), so the cast below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int64_t>(std::nearbyint(d)); // halves go to the even neighbour
}

double PropertyValue::ToDouble() const {
    struct Visitor {
        double operator()(std::monostate) const { return 0; }
        double operator()(bool b) const { return b ? -1 : 0; }
        double operator()(std::int64_t i) const { return static_cast<double>(i); }
        double operator()(double d) const { return d; }
        double operator()(const std::string& s) const { return TextToNumber(s); }
        double operator()(const Picture& p) const { return static_cast<double>(p.Handle()); }
    };
    return std::visit(Visitor{}, v_);
}

std::string PropertyValue::ToText() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return NumberToText(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Picture& p) const { return p.Source().Describe(); }
    };
    return std::visit(Visitor{}, v_);
}

Picture PropertyValue::ToPicture() const {
    if (const auto* p = std::get_if<Picture>(&v_)) return *p;
    if (IsEmpty()) return {};
    vb::Raise(vb::ErrTypeMismatch);
}

bool PropertyValue::operator==(const PropertyValue& other) const {
    // The kinds must match too: an integer 1 and a double 1.0 are unequal, and pictures are equal
    // only when they share pixels.
    return v_ == other.v_;
}

PropertyList::PropertyList(const PropertyList& base, std::vector<PropertyDef> own) : defs_(base.defs_) {
    for (auto& d : own) {
        bool replaced = false;
        for (auto& existing : defs_)
            if (vb::SameText(existing.name, d.name)) {
                // Overwriting in place keeps the base's order, so a redefined property stays where
                // the base listed it.
                existing = d;
                replaced = true;
            }
        if (!replaced) defs_.push_back(std::move(d));
    }
}

const PropertyDef* PropertyList::Find(std::string_view name) const {
    // The pointer leads into the list itself, so it is good only as long as that list lives.
    for (const auto& d : defs_)
        if (vb::SameText(d.name, name)) return &d;
    return nullptr;
}

} // namespace forms
