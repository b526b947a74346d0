/*
 * Writes numbers and dates as text by a pattern, and reads a written date back. A number first
 * becomes a Decimal, so that rounding works on decimal digits and not on binary fractions;
 * FormatDecimal then picks the pattern's section for its sign, ParseSection cuts that section into
 * tokens, and Render rounds the digits and lays them over the tokens. Dates take another path:
 * FormatDateTokens splits the value once and walks the pattern letter by letter. DateText builds
 * on that walker, and DateFromText reads back its date and date-with-time forms. Nothing is kept
 * between calls.
 */
#include "platform/vbrt/format.hpp"

#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace vb {
namespace {

// A number as decimal digits: value = 0.digits x 10^point (digits without leading or
// trailing zeros; empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Restores the form Decimal promises after its digits were changed. Trailing zeros go without
// touching the point, but each leading zero cut lowers it by one: "0050" with point 3 becomes "5"
// with point 1, still 5. The sign is left alone, even when no digits remain.
void Tidy(Decimal& d) {
    const auto last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.point = 0;
    } else if (first > 0) {
        d.digits.erase(0, first);
        d.point -= static_cast<int>(first);
    }
}

Decimal FromDouble(double v, int significant) {
    Decimal d;
    d.negative = v < 0;
    // Infinity and NaN print without an exponent, so they must leave before the search for 'e'
    // below. Like zero they come back with no digits.
    if (v == 0 || !std::isfinite(v)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
    const std::string text = buf;
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    // The printed form has its point after the first digit, Decimal has it before, hence the 1.
    // 1234.5 prints as 1.2345...e+03 and gets digits "12345" and point 4.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    Tidy(d);
    return d;
}

// The amount is an integer counting ten-thousandths, so the point stands four digits from the
// right: 125000 gives "125" with point 2, which is 12.5. No double is involved, so every digit is
// exact.
Decimal FromCurrency(Currency c) {
    Decimal d;
    d.negative = c < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the lowest 64-bit value,
    // which has no positive counterpart.
    const auto magnitude = d.negative ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    d.digits = std::to_string(magnitude);
    d.point = static_cast<int>(d.digits.size()) - 4;
    Tidy(d);
    return d;
}

// Keeps `places` digits after the point, rounding half away from zero.
void RoundTo(Decimal& d, int places) {
    // How many of the stored digits survive. It can be negative when the number starts with zeros
    // after the point.
    const int keep = d.point + places;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place is then a zero ahead of the stored digits, so the value is under
    // half a unit and vanishes: 0.0004 at two places has point -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        Tidy(d);
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    // The carry runs left through nines. If it passes the first digit, a new '1' goes in front and
    // the point moves: 9.96 at one place turns "99" into "00", then "100" with point 2, which is
    // 10. With keep at 0 the same branch makes 0.01 of 0.005.
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
            d.digits[static_cast<std::size_t>(i)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    Tidy(d);
}

// The digits before the point, with the zeros that Tidy cut put back: "12" with point 4 gives
// "1200". When the point is 0 or less the result is empty rather than "0", so a '#' place shows
// nothing for 0.5.
std::string WholeDigits(const Decimal& d) {
    if (d.point <= 0) return {};
    std::string out = d.digits.substr(0, static_cast<std::size_t>(d.point));
    out.resize(static_cast<std::size_t>(d.point), '0');
    return out;
}

// Digit i after the point, counted from 0. Places outside the stored digits read as '0' on both
// sides: 0.05 is "5" with point -1, so i = 0 looks at index -1 and i = 1 finds the 5.
char FractionDigit(const Decimal& d, int i) {
    const int index = d.point + i;
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                   : '0';
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in "1234567" that is at 6 and at 3 left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// One section of a number pattern, split into its parts.
struct Token {
    enum Kind { Zero, Hash, Point, Literal } kind;
    std::string text;
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    bool percent = false;
};

// Cuts at each ';' outside quotes. Quotes and backslashes stay in the pieces, because ParseSection
// still has to interpret them. There is at least one section, even for an empty pattern, so
// FormatDecimal can index the first unchecked.
std::vector<std::string> SplitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(c);
        // The escaped character is taken along at once, so that \; does not split and \" does not
        // open a quote.
        if (c == '\\' && !quoted && i + 1 < pattern.size()) sections.back().push_back(pattern[++i]);
    }
    return sections;
}

Section ParseSection(std::string_view s) {
    Section section;
    bool seenPoint = false, seenDigit = false;
    // Joins neighbouring literal text into one token.
    auto literal = [&](std::string text) {
        if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal)
            section.tokens.back().text += text;
        else
            section.tokens.push_back({Token::Literal, std::move(text)});
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '0' || c == '#') {
            section.tokens.push_back({c == '0' ? Token::Zero : Token::Hash, {}});
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            section.tokens.push_back({Token::Point, {}});
            // Only the first point is the decimal point; a later one falls through to the
            // literals.
            seenPoint = true;
        } else if (c == ',' && seenDigit && !seenPoint) {
            section.grouping = true;
        } else if (c == '%') {
            section.percent = true;
            literal("%");
        } else if (c == '\\' && i + 1 < s.size()) {
            literal(std::string(1, s[++i]));
        } else if (c == '"') {
            const auto end = s.find('"', i + 1);
            // An unclosed quote runs to the end of the section.
            const auto stop = end == std::string_view::npos ? s.size() : end;
            literal(std::string(s.substr(i + 1, stop - i - 1)));
            i = stop;
        } else {
            literal(std::string(1, c));
        }
    }
    return section;
}

std::string Render(Decimal d, const Section& section) {
    if (section.percent) d.point += 2;
    int wholePlaces = 0, fractionPlaces = 0, firstZero = -1;
    std::vector<Token::Kind> fractionKinds;
    bool afterPoint = false;
    for (const auto& t : section.tokens) {
        if (t.kind == Token::Point) afterPoint = true;
        if (t.kind != Token::Zero && t.kind != Token::Hash) continue;
        if (afterPoint) {
            ++fractionPlaces;
            fractionKinds.push_back(t.kind);
        } else {
            // From the first '0' on, every whole place is shown, also those written as '#': "#0##"
            // has 4 places with the first '0' at index 1, so at least 3 digits appear and 5
            // becomes "005".
            if (t.kind == Token::Zero && firstZero < 0) firstZero = wholePlaces;
            ++wholePlaces;
        }
    }
    RoundTo(d, fractionPlaces);
    std::string whole = WholeDigits(d);
    const std::size_t minimum = firstZero < 0 ? 0 : static_cast<std::size_t>(wholePlaces - firstZero);
    if (whole.size() < minimum) whole.insert(0, minimum - whole.size(), '0');
    // Grouping comes after the padding so that added zeros get commas too: 5 with "0,000" is
    // "0,005".
    if (section.grouping) whole = Grouped(whole);

    // Trailing '#' places after the point drop their zeros.
    std::string fraction;
    for (int i = 0; i < fractionPlaces; ++i)
        fraction.push_back(FractionDigit(d, i));
    // Stops at the first place from the right that is a '0' or has a non-zero digit. 1.5 with
    // "0.0##" has fraction "500" and keeps one digit, while "0.#0" keeps both.
    std::size_t keep = fraction.size();
    while (keep > 0 && fractionKinds[keep - 1] == Token::Hash && fraction[keep - 1] == '0')
        --keep;

    std::string out;
    int wholeIndex = 0, fractionIndex = 0;
    bool inFraction = false;
    const auto wholeLength = static_cast<int>(whole.size());
    for (const auto& t : section.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            out.push_back('.');
            inFraction = true;
            break;
        case Token::Zero:
        case Token::Hash:
            if (inFraction) {
                if (static_cast<std::size_t>(fractionIndex) < keep)
                    out.push_back(fraction[static_cast<std::size_t>(fractionIndex)]);
                ++fractionIndex;
            } else if (section.grouping) {
                // With commas the digits no longer match the places one to one, so the whole text
                // goes out at the first place and the later places write nothing.
                if (wholeIndex++ == 0) out += whole;
            } else {
                // Digits fill the places from the right; the first place takes any excess.
                const int j = wholeLength - wholePlaces + wholeIndex;
                // For 1234 with "00", j starts at 2, so the first place writes "123" and the
                // second "4". For 5 with "##", j starts at -1 and the first place stays empty.
                if (wholeIndex == 0 && j >= 0)
                    out += whole.substr(0, static_cast<std::size_t>(j) + 1);
                else if (j >= 0)
                    out.push_back(whole[static_cast<std::size_t>(j)]);
                ++wholeIndex;
            }
            break;
        }
    }
    // Tested after rounding, so -0.004 with "0.00" has no digits left and no minus. The sign
    // precedes leading literals as well: -5 with "$0" is "-$5".
    if (d.negative && !d.digits.empty()) return '-' + out;
    return out;
}

// The section is chosen by the value before rounding: 0.001 is not zero here, even if its section
// then shows it as 0. A missing or empty second or third section falls back to the first.
std::string FormatDecimal(Decimal d, bool isZero, std::string_view pattern) {
    const auto sections = SplitSections(pattern);
    std::size_t chosen = 0;
    if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
        chosen = 1;
        // The negative section brings its own marks, so Render must not add a minus: -5 with
        // "0;(0)" is "(5)".
        d.negative = false;
    } else if (isZero && sections.size() >= 3 && !sections[2].empty()) {
        chosen = 2;
    }
    return Render(d, ParseSection(sections[chosen]));
}

// Dates.

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

int WeekdayIndex(Date value) {
    const auto days = static_cast<long long>(std::trunc(value));
    // The second modulo keeps days before day 0 in range: day -1 gives 5, Friday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7); // day 0 was a Saturday
}

std::string FormatDateTokens(Date value, std::string_view pattern) {
    const DateParts p = SplitDate(value);
    // Looked up in the whole pattern beforehand, because the hour usually stands before the mark
    // that makes it a 12-hour one.
    const bool twelveHour = InStr(pattern, "AM/PM", Compare::Text) > 0;
    std::string out;
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = static_cast<char>(LowerChar(static_cast<unsigned char>(pattern[i])));
        std::size_t n = 1;
        // The run's length selects the form, and case is ignored, so "Mm" counts as two.
        while (i + n < pattern.size() && LowerChar(static_cast<unsigned char>(pattern[i + n])) == c)
            ++n;
        // Hours 0 and 12 both show as 12.
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        const int hour = twelveHour ? hour12 : p.hour;
        if (c == 'a' && pattern.substr(i, 5).size() == 5 && SameText(pattern.substr(i, 5), "AM/PM")) {
            // The first letter alone decides the case of the mark.
            const bool upper = pattern[i] == 'A';
            out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        switch (c) {
        case 'd':
            if (n >= 4)
                out += kDayNames[WeekdayIndex(value)];
            else if (n == 3)
                out += std::string(kDayNames[WeekdayIndex(value)]).substr(0, 3);
            else
                out += n == 2 ? TwoDigits(p.day) : std::to_string(p.day);
            break;
        case 'm':
            if (afterHour && n <= 2)
                out += n == 2 ? TwoDigits(p.minute) : std::to_string(p.minute);
            else if (n >= 4)
                out += kMonthNames[p.month - 1];
            else if (n == 3)
                out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
            else
                out += n == 2 ? TwoDigits(p.month) : std::to_string(p.month);
            break;
        case 'y':
            out += n >= 3 ? std::to_string(p.year) : TwoDigits(p.year % 100);
            break;
        case 'h':
            out += n >= 2 ? TwoDigits(hour) : std::to_string(hour);
            break;
        case 'n':
            out += n >= 2 ? TwoDigits(p.minute) : std::to_string(p.minute);
            break;
        case 's':
            out += n >= 2 ? TwoDigits(p.second) : std::to_string(p.second);
            break;
        case '"': {
            const auto end = pattern.find('"', i + 1);
            const auto stop = end == std::string_view::npos ? pattern.size() : end;
            out += pattern.substr(i + 1, stop - i - 1);
            // This can step past the end when the quote is unclosed; the loop's test with < ends
            // there.
            i = stop + 1;
            continue;
        }
        case '\\':
            if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
            i += 2;
            continue;
        default:
            // Taken from the pattern and not from c, so unknown letters keep their case.
            out += pattern.substr(i, n);
            break;
        }
        // Colons and blanks leave the flag as it is, so "h:mm" and "h mm" both mean minutes. Other
        // runs clear it, including the minutes themselves: in "h:mm m/d" the second m is the
        // month.
        if (c == 'h')
            afterHour = true;
        else if (c != ':' && c != ' ')
            afterHour = false;
        i += n;
    }
    return out;
}

// DateFromText expects exactly these two layouts, joined by one blank; a change here needs the
// same change there.
constexpr const char* kShortDate = "m/d/yyyy";
constexpr const char* kLongTime = "h:nn:ss AM/PM";

} // namespace

std::string Format(double value, std::string_view pattern) {
    if (pattern.empty()) return CStr(value);
    // Fifteen digits drop the noise of the binary form: 1.005 is stored slightly lower, yet
    // becomes "1005" here and rounds to 1.01 with "0.00".
    return FormatDecimal(FromDouble(value, 15), value == 0, pattern);
}

std::string Format(float value, std::string_view pattern) {
    if (pattern.empty()) return CStr(value);
    // Seven digits undo the widening: 0.1f as a double is 0.10000000149..., which comes back as
    // 0.1.
    return FormatDecimal(FromDouble(static_cast<double>(value), 7), value == 0, pattern);
}

std::string Format(std::int32_t value, std::string_view pattern) {
    if (pattern.empty()) return CStr(value);
    // An Int32 has at most ten digits, so fifteen lose nothing.
    return FormatDecimal(FromDouble(value, 15), value == 0, pattern);
}

std::string FormatCurrency(Currency value, std::string_view pattern) {
    if (pattern.empty()) return CurrencyText(value);
    return FormatDecimal(FromCurrency(value), value == 0, pattern);
}

std::string FormatDate(Date value, std::string_view pattern) {
    // The names are compared before the pattern is walked, since their letters would otherwise be
    // read as day, hour or second tokens.
    if (SameText(pattern, "General Date") || pattern.empty()) return DateText(value);
    if (SameText(pattern, "Short Date")) return FormatDateTokens(value, kShortDate);
    if (SameText(pattern, "Long Time")) return FormatDateTokens(value, kLongTime);
    if (SameText(pattern, "Short Time")) return FormatDateTokens(value, "hh:nn");
    return FormatDateTokens(value, pattern);
}

std::string DateText(Date value) {
    const bool hasTime = value != std::trunc(value);
    const bool hasDate = std::trunc(value) != 0;
    if (!hasTime) return FormatDateTokens(value, kShortDate);
    if (!hasDate) return FormatDateTokens(value, kLongTime);
    return FormatDateTokens(value, std::string(kShortDate) + " " + kLongTime);
}

namespace {

// Reads 1 to `most` digits at `at`; nothing when there are none.
std::optional<int> DigitsAt(std::string_view text, std::size_t& at, std::size_t most) {
    int value = 0;
    std::size_t read = 0;
    while (at < text.size() && read < most && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++read;
    }
    if (read == 0) return std::nullopt;
    return value;
}

bool TakeChar(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

} // namespace

// Works strictly left to right: each field must be followed by its separator, and the first
// mismatch gives nothing.
std::optional<Date> DateFromText(std::string_view text) {
    std::size_t at = 0;
    const auto month = DigitsAt(text, at, 2);
    if (!month || !TakeChar(text, at, '/')) return std::nullopt;
    const auto day = DigitsAt(text, at, 2);
    if (!day || !TakeChar(text, at, '/')) return std::nullopt;
    const std::size_t yearStart = at;
    const auto year = DigitsAt(text, at, 4);
    // The year needs all four digits, while month and day may have one or two.
    if (!year || at - yearStart != 4) return std::nullopt;
    const Date date = DateSerial(*year, *month, *day);
    const DateParts parts = SplitDate(date);
    // The date must split back into the month and day that were read. 2/30 cannot pass, as no date
    // has those parts.
    if (parts.month != *month || parts.day != *day) return std::nullopt;
    if (at == text.size()) return date;
    if (!TakeChar(text, at, ' ')) return std::nullopt;
    const auto hour = DigitsAt(text, at, 2);
    if (!hour || !TakeChar(text, at, ':')) return std::nullopt;
    const auto minute = DigitsAt(text, at, 2);
    if (!minute || !TakeChar(text, at, ':')) return std::nullopt;
    const auto second = DigitsAt(text, at, 2);
    if (!second || !TakeChar(text, at, ' ')) return std::nullopt;
    // Everything left must be exactly "AM" or "PM" in capitals, so trailing text fails as well.
    const std::string_view mark = text.substr(at);
    if (*hour < 1 || *hour > 12 || *minute > 59 || *second > 59 || (mark != "AM" && mark != "PM"))
        return std::nullopt;
    // The modulo turns 12 into 0 first: 12 AM is 0, 12 PM is 12, 1 PM is 13.
    const int hour24 = (*hour % 12) + (mark == "PM" ? 12 : 0);
    return date + TimeSerial(hour24, *minute, *second);
}

} // namespace vb
