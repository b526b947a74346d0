// UserRecord: one user's state as message 5 carries it between client and server, and the
// change list ("|item|value" after "|item|value") that carries only the fields that moved.
// Client and server both compile it. One field table drives every form: the 460-byte image
// (each field at its offset), the change list's items, their order and the fields a change
// list never carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/server_info.hpp"

namespace vx {

class clsUserInfo;

inline constexpr std::size_t kUserRecordSize = 460;
// The record in a message: its bytes two to a 16-bit unit.
inline constexpr std::size_t kUserRecordUnits = kUserRecordSize / 2;

struct UserRecord {
    std::int16_t InGame = 0; // -1 while the user's play runs
    std::string Name = NeverSetText(30);
    std::string CharName = NeverSetText(30);
    std::string Address = NeverSetText(128); // "host:port"
    std::int16_t ConnectionID = 0;           // filled in by the server
    std::int16_t Guild = 0;
    std::int16_t Hits = 0;
    std::int16_t MaxHits = 0;
    std::int16_t Level = 0;
    std::int16_t LocationX = 0;
    std::int16_t LocationY = 0; // the dungeon level, 0 in the city
    std::int16_t LocationZ = 0;
    std::int16_t Group = 0; // -1 in the city
    std::int16_t Alignment = 0;
    std::int16_t Dead = 0;
    std::int16_t Sex = 0;
    std::int16_t Race = 0;
    std::int16_t Sketch = 0;
    std::int16_t SpellPoints = 0;
    std::int16_t MaxSpellPoints = 0;
    std::array<float, 10> Special{};
    std::int16_t Carried = 0; // the carry partner's connection id, -1 none
    std::array<std::int16_t, 3> Automap{};

    bool operator==(const UserRecord&) const = default;
};

enum class UserFieldForm : std::uint8_t {
    Truth,   // 16-bit -1/0; "True"/"False" in a change list
    Text,    // fixed width, two bytes a character; the full width in a change list
    Integer, // 16-bit; decimal
    Single,  // 32-bit float; decimal with up to seven significant digits
};

// One field of the record. Truth and Integer fields live in `integer`, or in Automap(index)
// when index is 0 or more; a Single is Special(index); a Text lives in `text`.
struct UserField {
    const char* name;
    std::uint16_t offset; // bytes from the record's start
    UserFieldForm form;
    std::uint8_t item;  // its number in a change list; 0: it travels only in whole records
    std::uint8_t width; // characters of a text
    std::int16_t UserRecord::*integer = nullptr;
    std::string UserRecord::*text = nullptr;
    std::int8_t index = -1;
};

// Every field of the record once, in the order a change list writes them (Special(9), which
// no change list carries, after Special(8)).
std::span<const UserField> UserRecordFields();
// The field of a change-list item number; null for a number the list does not know.
const UserField* UserFieldOfItem(int item);
// Bytes the field takes in the image.
std::size_t UserFieldBytes(const UserField& field);

// The 460-byte image: texts as UTF-16LE code units, the two bytes before Special zero.
std::vector<std::uint8_t> UserRecordBytes(const UserRecord& record);
// The record from its image, one character per unit (Windows-1252, '?' for what the code page
// lacks) so every text keeps its width. Raises DataError unless the image is 460 bytes.
UserRecord UserRecordFromBytes(std::span<const std::uint8_t> image);

// How a change list writes the three texts: the client sends them at full width with their
// padding; the server sends them as its user objects hold them (trailing blanks removed).
enum class ChangeListTexts : std::uint8_t { FullWidth, Trimmed };

// A field's value as a change list writes it.
std::string UserFieldText(const UserRecord& record, const UserField& field,
                          ChangeListTexts texts = ChangeListTexts::FullWidth);
// Whether the field differs between two records: texts by their full fixed-length value,
// Singles as numbers.
bool UserFieldDiffers(const UserRecord& a, const UserRecord& b, const UserField& field);
// The change list of `now` against `last`: an item for each field with an item number that
// differs, in the table's order; empty when nothing moved.
std::string UserChangeList(const UserRecord& now, const UserRecord& last,
                           ChangeListTexts texts = ChangeListTexts::FullWidth);

// One item of a received change list, its value converted: a Text field's text (Name and
// CharName without blanks at either end, Address as it came), a Truth field's -1/0, a number
// rounded to the nearest whole (halves to even) within 16 bits.
struct UserChange {
    const UserField* field = nullptr;
    std::string text;
    std::int16_t number = 0;
};
// Reads a change list: after each "|" the leading number is the item, its value runs to the
// next "|" (or the end; a value holding "|" is cut there and its rest read as the next item).
// Items the list does not know are skipped. Raises DataError naming the item when a value
// cannot be converted, before anything is applied.
std::vector<UserChange> ReadUserChangeList(std::string_view list);
// Applies one item through the user's setters (a location or group moves the figure).
void ApplyUserChange(clsUserInfo& user, const UserChange& change);

// A record's Single state as the user objects keep it: rounded half to even; DataError when
// it is no number or beyond 16 bits.
std::int16_t SpecialInteger(float value);
// The record of a user object, as both senders build it: texts padded, Special(i) as floats.
UserRecord UserRecordOf(const clsUserInfo& user);

} // namespace vx
