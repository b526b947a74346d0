/*
 * Converts a user's state between the live user object, a UserRecord, the fixed 460-byte image and
 * the change list text. A single constexpr table holds each field's offset, form, item number and
 * member, and the image codec, the comparison and the list writer loop over it. For sending,
 * UserRecordOf takes a record from the user, which then becomes an image or is compared with the
 * last record to give a change list. For receiving, ReadUserChangeList converts a complete list
 * first, and ApplyUserChange then puts its items into the user one at a time.
 */
#include "client/net/user_record.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "client/data/record_codec.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/record_forms.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

using F = UserFieldForm;
using R = UserRecord;

// In change-list order. The offsets are the protocol's; the check below proves that the
// fields tile the 460 bytes with only the two bytes before Special left over.
constexpr std::array<UserField, 34> kFields{{
    {"Name", 2, F::Text, 2, 30, nullptr, &R::Name},
    {"CharName", 62, F::Text, 3, 30, nullptr, &R::CharName},
    {"Address", 122, F::Text, 4, 128, nullptr, &R::Address},
    {"ConnectionID", 378, F::Integer, 5, 0, &R::ConnectionID},
    {"Guild", 380, F::Integer, 6, 0, &R::Guild},
    {"Alignment", 396, F::Integer, 14, 0, &R::Alignment},
    {"Sex", 400, F::Integer, 16, 0, &R::Sex},
    {"Race", 402, F::Integer, 17, 0, &R::Race},
    {"Sketch", 404, F::Integer, 18, 0, &R::Sketch},
    {"InGame", 0, F::Truth, 1, 0, &R::InGame},
    {"Hits", 382, F::Integer, 7, 0, &R::Hits},
    {"MaxHits", 384, F::Integer, 8, 0, &R::MaxHits},
    {"Level", 386, F::Integer, 9, 0, &R::Level},
    {"LocationX", 388, F::Integer, 10, 0, &R::LocationX},
    {"LocationY", 390, F::Integer, 11, 0, &R::LocationY},
    {"LocationZ", 392, F::Integer, 12, 0, &R::LocationZ},
    {"Group", 394, F::Integer, 13, 0, &R::Group},
    {"Dead", 398, F::Integer, 15, 0, &R::Dead},
    {"SpellPoints", 406, F::Integer, 19, 0, &R::SpellPoints},
    {"MaxSpellPoints", 408, F::Integer, 20, 0, &R::MaxSpellPoints},
    {"Special(0)", 412, F::Single, 21, 0, nullptr, nullptr, 0},
    {"Special(1)", 416, F::Single, 22, 0, nullptr, nullptr, 1},
    {"Special(2)", 420, F::Single, 23, 0, nullptr, nullptr, 2},
    {"Special(3)", 424, F::Single, 24, 0, nullptr, nullptr, 3},
    {"Special(4)", 428, F::Single, 25, 0, nullptr, nullptr, 4},
    {"Special(5)", 432, F::Single, 26, 0, nullptr, nullptr, 5},
    {"Special(6)", 436, F::Single, 27, 0, nullptr, nullptr, 6},
    {"Special(7)", 440, F::Single, 28, 0, nullptr, nullptr, 7},
    {"Special(8)", 444, F::Single, 29, 0, nullptr, nullptr, 8},
    // No item number: Special(9) reaches the others only with a whole record.
    {"Special(9)", 448, F::Single, 0, 0, nullptr, nullptr, 9},
    {"Carried", 452, F::Integer, 30, 0, &R::Carried},
    {"Automap(0)", 454, F::Truth, 31, 0, nullptr, nullptr, 0},
    {"Automap(1)", 456, F::Truth, 32, 0, nullptr, nullptr, 1},
    {"Automap(2)", 458, F::Truth, 33, 0, nullptr, nullptr, 2},
}};

// A text takes two bytes a character: Name is 30 wide and starts at 2, so it covers 60 bytes and
// CharName follows at 62. It is constexpr because the compile-time check below depends on it.
constexpr std::size_t FieldBytes(const UserField& f) {
    switch (f.form) {
    case F::Text:
        return 2u * f.width;
    case F::Single:
        return 4;
    default:
        return 2;
    }
}

// MaxSpellPoints ends at byte 409 and Special(0) starts at 412, which leaves 410 and 411 without a
// field.
constexpr std::size_t kPaddingOffset = 410;

// Every byte of the record belongs to exactly one field, but the two of padding; each item
// number appears once.
constexpr bool FieldsTileTheRecord() {
    for (std::size_t byte = 0; byte < kUserRecordSize; ++byte) {
        // Counts the fields that cover this byte: 0 means a gap and 2 an overlap. Either one fails
        // the check unless the byte is padding, where 0 is required.
        int owners = 0;
        for (const UserField& f : kFields)
            if (byte >= f.offset && byte < f.offset + FieldBytes(f)) ++owners;
        const bool padding = byte == kPaddingOffset || byte == kPaddingOffset + 1;
        if (owners != (padding ? 0 : 1)) return false;
    }
    // Compares each pair once. Item 0 means that a field has no number, so it is left out of the
    // test for duplicates.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        for (std::size_t j = i + 1; j < kFields.size(); ++j)
            if (kFields[i].item != 0 && kFields[i].item == kFields[j].item) return false;
    return true;
}
// A wrong offset, width or item number in the table stops the build here, before two programs can
// disagree about the bytes.
static_assert(FieldsTileTheRecord(), "the UserRecord fields must tile its 460 bytes");

// For Truth and Integer fields only. An index of 0 or more picks an Automap flag, otherwise the
// member pointer is followed. A Text field has a null pointer here, and a Single's index belongs
// to Special, not Automap.
std::int16_t& IntegerOf(UserRecord& record, const UserField& f) {
    return f.index >= 0 ? record.Automap[static_cast<std::size_t>(f.index)] : record.*(f.integer);
}
std::int16_t IntegerOf(const UserRecord& record, const UserField& f) {
    return f.index >= 0 ? record.Automap[static_cast<std::size_t>(f.index)] : record.*(f.integer);
}
// For Single fields only, whose index runs from 0 to 9 in the table.
float SingleOf(const UserRecord& record, const UserField& f) {
    return record.Special[static_cast<std::size_t>(f.index)];
}

// Writes the low byte first: 0x0141 becomes 41 01. The caller must leave room for two bytes at the
// offset.
void PutUnit(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t unit) {
    out[at] = static_cast<std::uint8_t>(unit & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(unit >> 8);
}
std::uint16_t UnitAt(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

[[noreturn]] void BadItem(int item, const std::string& why) {
    throw DataError("change list item " + std::to_string(item) + ": " + why);
}

// The leading number of a value, rounded half to even, within 16 bits.
// The leading number of a text; none when it is past what a number holds ("1e999").
std::optional<double> LeadingNumber(std::string_view text) {
    // Turns the overflow error into an empty result so each caller can decide: ItemNumber refuses
    // the value, while ReadUserChangeList treats the item as unknown.
    try {
        return vb::Val(std::string(text));
    } catch (const vb::RuntimeError&) {
        return std::nullopt;
    }
}

std::int16_t ItemNumber(int item, const std::string& value) {
    const auto leading = LeadingNumber(value);
    if (!leading) BadItem(item, "number out of range");
    // Rounding comes before the range test, so 32767.4 passes as 32767 while 32767.5 rounds to
    // 32768 and is refused.
    const double number = std::nearbyint(*leading);
    // Written as a negated "inside the range" test so that NaN, which fails both comparisons, is
    // refused too.
    if (!(number >= std::numeric_limits<std::int16_t>::min() &&
          number <= std::numeric_limits<std::int16_t>::max()))
        BadItem(item, "number out of range");
    return static_cast<std::int16_t>(number);
}

std::int16_t ItemTruth(int item, const std::string& value) {
    // The two words must match exactly, including case. Other values are read as a number, where 0
    // is false and any other number is true.
    if (value == "True") return -1;
    if (value == "False") return 0;
    try {
        return vb::CDbl(value) != 0 ? std::int16_t{-1} : std::int16_t{0};
    } catch (const std::exception&) {
        BadItem(item, "not a truth value");
    }
}

} // namespace

// The span views a table with static storage, so it and the field pointers taken from it stay
// valid for the whole run.
std::span<const UserField> UserRecordFields() {
    return kFields;
}

const UserField* UserFieldOfItem(int item) {
    // Without this test a search for 0 would find Special(9), which carries 0 to say that it has
    // no item number.
    if (item <= 0) return nullptr;
    for (const UserField& f : kFields)
        if (f.item == item) return &f;
    return nullptr;
}

std::size_t UserFieldBytes(const UserField& field) {
    return FieldBytes(field);
}

std::vector<std::uint8_t> UserRecordBytes(const UserRecord& record) {
    // Starting from zeros gives the two padding bytes their value, since no field writes them.
    std::vector<std::uint8_t> out(kUserRecordSize, 0);
    for (const UserField& f : kFields) {
        switch (f.form) {
        case F::Text: {
            std::u16string units = vb::Cp1252ToUtf16(PadText(record.*(f.text), f.width));
            // Holds the converted text to exactly the field's width, so the loop below cannot read
            // past it or write into the next field.
            units.resize(f.width, u' ');
            for (std::size_t i = 0; i < f.width; ++i)
                PutUnit(out, f.offset + 2 * i, units[i]);
            break;
        }
        case F::Single: {
            std::uint32_t bits = 0;
            const float value = SingleOf(record, f);
            // Copies the float's bit pattern, not its numeric value. 1.0 is 0x3F800000 and goes
            // out as 00 00 80 3F, low unit first.
            std::memcpy(&bits, &value, sizeof bits);
            PutUnit(out, f.offset, static_cast<std::uint16_t>(bits & 0xFFFF));
            PutUnit(out, f.offset + 2u, static_cast<std::uint16_t>(bits >> 16));
            break;
        }
        case F::Truth:
        case F::Integer:
            // The cast keeps the 16 bits as they are, so -1 is written as FF FF.
            PutUnit(out, f.offset, static_cast<std::uint16_t>(IntegerOf(record, f)));
            break;
        }
    }
    return out;
}

UserRecord UserRecordFromBytes(std::span<const std::uint8_t> image) {
    // The later reads have no bounds checks of their own; they rely on this exact size and on the
    // table fitting it.
    if (image.size() != kUserRecordSize)
        throw DataError("UserRecord needs " + std::to_string(kUserRecordSize) + " bytes, " +
                        std::to_string(image.size()) + " given");
    UserRecord record;
    for (const UserField& f : kFields) {
        switch (f.form) {
        case F::Text: {
            std::string& text = record.*(f.text);
            // A new record's texts start out filled, so they must be emptied before characters are
            // appended.
            text.clear();
            for (std::size_t i = 0; i < f.width; ++i) {
                // Converts one unit at a time so that each yields its own character. A surrogate
                // pair converted together could come out shorter and break the fixed width.
                const char16_t unit = static_cast<char16_t>(UnitAt(image, f.offset + 2 * i));
                text += vb::Utf16ToCp1252(std::u16string_view(&unit, 1));
            }
            break;
        }
        case F::Single: {
            const std::uint32_t bits =
                UnitAt(image, f.offset) | (std::uint32_t{UnitAt(image, f.offset + 2u)} << 16);
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            record.Special[static_cast<std::size_t>(f.index)] = value;
            break;
        }
        case F::Truth:
        case F::Integer:
            // Truth values are kept just as they came; ApplyRecord reduces them to true or false
            // when it sets the user.
            IntegerOf(record, f) = static_cast<std::int16_t>(UnitAt(image, f.offset));
            break;
        }
    }
    return record;
}

std::string UserFieldText(const UserRecord& record, const UserField& field, ChangeListTexts texts) {
    switch (field.form) {
    case F::Text: {
        const std::string full = PadText(record.*(field.text), field.width);
        // The choice of width affects texts alone; numbers and truth values are written the same
        // way for both senders.
        return texts == ChangeListTexts::FullWidth ? full : vb::RTrim(full);
    }
    case F::Single:
        return vb::CStr(SingleOf(record, field));
    case F::Truth:
        return IntegerOf(record, field) != 0 ? "True" : "False";
    case F::Integer:
        break;
    }
    return std::to_string(IntegerOf(record, field));
}

bool UserFieldDiffers(const UserRecord& a, const UserRecord& b, const UserField& field) {
    switch (field.form) {
    case F::Text:
        // Padding both sides first makes "Bob" and "Bob" with trailing blanks equal, so a
        // difference in padding alone sends nothing.
        return PadText(a.*(field.text), field.width) != PadText(b.*(field.text), field.width);
    case F::Single: {
        const float x = SingleOf(a, field);
        const float y = SingleOf(b, field);
        // Two NaNs are the same state: a damaged value is not sent again every tick.
        return x != y && !(std::isnan(x) && std::isnan(y));
    }
    case F::Truth:
    case F::Integer:
        break;
    }
    return IntegerOf(a, field) != IntegerOf(b, field);
}

// If Hits goes from 10 to 12 and Level from 3 to 4, the result is "|7|12|9|4".
std::string UserChangeList(const UserRecord& now, const UserRecord& last, ChangeListTexts texts) {
    std::string list;
    for (const UserField& f : kFields) {
        // A change in Special(9) alone therefore leaves the list empty.
        if (f.item == 0 || !UserFieldDiffers(now, last, f)) continue;
        list += '|';
        list += std::to_string(f.item);
        list += '|';
        list += UserFieldText(now, f, texts);
    }
    return list;
}

// Traced on "|7|12|9|4": the first bar is dropped, 7 is the item and "12" its value, and "|9|4" is
// left for the next round. There 9 takes "4" and the text is used up.
std::vector<UserChange> ReadUserChangeList(std::string_view rest) {
    std::vector<UserChange> changes;
    // An empty text or a lone bar has no item left to read.
    while (rest.size() > 1) {
        rest.remove_prefix(1);
        // An item number past what a number holds names no item.
        const double number = LeadingNumber(rest.substr(0, rest.find('|'))).value_or(0.0);
        // The limit keeps the cast to int within range. Larger numbers and NaN become 0, which no
        // lookup finds.
        const int item = std::fabs(number) < 1e6 ? static_cast<int>(std::nearbyint(number)) : 0;
        const std::size_t bar = rest.find('|');
        rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        std::string value;
        const std::size_t next = rest.find('|');
        if (next != std::string_view::npos) {
            value = std::string(rest.substr(0, next));
            // Keeps the bar at the front, because the next round begins by removing one character.
            rest = rest.substr(next);
        } else {
            value = std::string(rest);
            rest = {};
        }
        const UserField* field = UserFieldOfItem(item);
        // The value has already been consumed, so skipping an unknown item leaves the reading in
        // step with the next one.
        if (!field) continue;
        UserChange change;
        change.field = field;
        switch (field->form) {
        case F::Text:
            change.text = field->item == 4 ? value : vb::Trim(value);
            break;
        case F::Truth:
            change.number = ItemTruth(item, value);
            break;
        case F::Integer:
        case F::Single:
            // States arrive as text and are rounded to whole numbers here, as SpecialInteger does
            // for a whole record.
            change.number = ItemNumber(item, value);
            break;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

void ApplyUserChange(clsUserInfo& user, const UserChange& change) {
    // The change must have a field; ReadUserChangeList adds no change without one.
    const UserField& f = *change.field;
    const std::int16_t v = change.number;
    // Must come before the index test: Special fields have an index too and would otherwise be
    // taken for Automap flags.
    if (f.form == F::Single) return user.SetSpecial(f.index, v);
    if (f.index >= 0) {
        user.AutomapFlag(f.index) = v != 0 ? -1 : 0;
        return;
    }
    // Items 21 to 29 and 31 to 33 have returned above, so the cases are the plain members, 1 to 20
    // and 30.
    switch (f.item) {
    case 1:
        user.InGame = v != 0;
        break;
    case 2:
        user.SetName(change.text);
        break;
    case 3:
        user.CharName = change.text;
        break;
    case 4:
        user.Address = change.text;
        break;
    case 5:
        user.ConnectionID = v;
        break;
    case 6:
        user.Guild = v;
        break;
    case 7:
        user.Hits = v;
        break;
    case 8:
        user.MaxHits = v;
        break;
    case 9:
        user.Level = v;
        break;
    case 10:
        user.SetLocationX(v);
        break;
    case 11:
        user.SetLocationY(v);
        break;
    case 12:
        user.SetLocationZ(v);
        break;
    case 13:
        user.SetGroup(v);
        break;
    case 14:
        user.Alignment = v;
        break;
    case 15:
        user.SetDead(v);
        break;
    case 16:
        user.Sex = v;
        break;
    case 17:
        user.Race = v;
        break;
    case 18:
        user.Sketch = v;
        break;
    case 19:
        user.SpellPoints = v;
        break;
    case 20:
        user.MaxSpellPoints = v;
        break;
    case 30:
        user.SetCarried(v);
        break;
    default:
        break;
    }
}

std::int16_t SpecialInteger(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));
    // NaN fails both comparisons and is refused along with values beyond the range, so the cast
    // below always has a number that fits.
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        throw DataError("UserRecord state value out of range");
    return static_cast<std::int16_t>(rounded);
}

UserRecord UserRecordOf(const clsUserInfo& user) {
    UserRecord r;
    r.InGame = user.InGame ? -1 : 0;
    // The widths here and in the next two lines must equal those in the field table: 30, 30 and
    // 128.
    AssignFixed(r.Name, user.Name, 30);
    AssignFixed(r.CharName, user.CharName, 30);
    AssignFixed(r.Address, user.Address, 128);
    // The user's id can be wider than the record's 16 bits. An id of 40000 raises an overflow here
    // instead of wrapping to -25536.
    if (user.ConnectionID < std::numeric_limits<std::int16_t>::min() ||
        user.ConnectionID > std::numeric_limits<std::int16_t>::max())
        vb::Raise(vb::ErrOverflow);
    r.ConnectionID = static_cast<std::int16_t>(user.ConnectionID);
    r.Guild = user.Guild;
    r.Hits = user.Hits;
    r.MaxHits = user.MaxHits;
    r.Level = user.Level;
    r.LocationX = user.LocationX();
    r.LocationY = user.LocationY();
    r.LocationZ = user.LocationZ();
    r.Group = user.Group();
    r.Alignment = user.Alignment;
    r.Dead = user.Dead();
    r.Sex = user.Sex;
    r.Race = user.Race;
    r.Sketch = user.Sketch;
    r.SpellPoints = user.SpellPoints;
    r.MaxSpellPoints = user.MaxSpellPoints;
    // A whole number within 16 bits fits a float exactly, so the receiver's rounding gives back
    // the same state.
    for (std::size_t i = 0; i < r.Special.size(); ++i)
        r.Special[i] = static_cast<float>(user.SpecialValue(static_cast<int>(i)));
    r.Carried = user.Carried;
    for (std::size_t i = 0; i < r.Automap.size(); ++i)
        r.Automap[i] = user.Automap[i] != 0 ? -1 : 0;
    return r;
}

} // namespace vx
