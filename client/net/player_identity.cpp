/*
 * Loads, holds and saves the player's identity: name, scrambled password, address book and master
 * server. In memory these are spread over AddressBookData() and NetState(). CurrentIdentity
 * gathers them into one PlayerIdentity for writing and AdoptIdentity spreads a decoded one back.
 * Both directions of the file run through TransferIdentity, so the field order is stated once. The
 * row edits work directly on the shared book and keep at least one slot in it, blank while the
 * count is 0. Changes reach the disk only through WriteMultiDataFile.
 */
#include "client/net/player_identity.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/sec_library.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/connection_state.hpp"
#include "client/rules/new_character.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/owner_only_file.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <type_traits>

namespace vx {
namespace {

// The identity's one field list. The reader sizes what it reads from the counts it finds; the
// counts are checked against the bytes left before anything is taken.
template <class Io> void TransferIdentity(Io& io, PlayerIdentity& id) {
    // Decided at compile time from the Io's base class. When reading, sizes come from the file and
    // are checked; when writing, they come from the record itself.
    constexpr bool reading = std::is_base_of_v<RecordReader, Io>;
    io.SetRecordName("player name");
    io.CountedText(id.name);
    io.SetRecordName("password");
    std::int16_t bytes = static_cast<std::int16_t>(id.password.size() * 2);
    io.Integer(bytes);
    std::vector<std::uint8_t> raw;
    if constexpr (reading) {
        // An odd length would leave half a 16-bit unit, and a negative one would turn into a huge
        // size in the cast below.
        if (bytes < 0 || bytes % 2 != 0) io.Fail("a password length of " + std::to_string(bytes) + " bytes");
        io.CheckCount(bytes, static_cast<std::int64_t>(io.remaining()), "password bytes");
        io.Bytes(raw, static_cast<std::size_t>(bytes));
        id.password.clear();
        // Units are stored low byte first: the bytes 34 12 (hexadecimal) become the unit 0x1234.
        // The writing branch splits them in the same order.
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
            id.password.push_back(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
    } else {
        for (char16_t unit : id.password) {
            raw.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            raw.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        io.Bytes(raw, raw.size());
    }
    io.SetRecordName("address count");
    io.Integer(id.count);
    if constexpr (reading) {
        if (id.count < 0) io.Fail("an address count of " + std::to_string(id.count));
        // The product is formed in 64 bits and compared with the bytes left before the book is
        // sized. An entry takes 128 + 64 + 2 + 8 + 32 + 32 = 266 bytes, so a count of 3 needs 798.
        io.CheckCount(static_cast<std::int64_t>(id.count) * static_cast<std::int64_t>(kAddressEntrySize),
                      static_cast<std::int64_t>(io.remaining()), "address book bytes");
        // A count of 0 still makes one blank slot, as in a newly made PlayerIdentity.
        id.book.assign(id.count > 0 ? static_cast<std::size_t>(id.count) : 1, ServerAddressEntry{});
    }
    // The blank slot of an empty book is not part of the file: with a count of 0 the master
    // server's record follows the count directly.
    if (id.count > 0)
        for (std::size_t i = 0; i < static_cast<std::size_t>(id.count); ++i) {
            io.SetRecordName("address " + std::to_string(i));
            Transfer(io, id.book[i]);
        }
    io.SetRecordName("master server");
    Transfer(io, id.master);
}

// The reader and writer under one name for the record being worked on.
struct IdentityReader : RecordReader {
    using RecordReader::RecordReader;
    void SetRecordName(std::string name) { SetRecord(std::move(name)); }
};
// Gives the writer the same SetRecordName call as the reader, with nothing to do, so that the one
// template compiles for both.
struct IdentityWriter : RecordWriter {
    void SetRecordName(const std::string&) {}
};

// Reading and writing catch their exceptions and end here, so a failure becomes a report instead
// of leaving the procedure.
void ReportFailure(const std::exception& error, const char* procedure) {
    ReportError(ErrorReportText(AsRuntimeError(error).description(), "frmMultiPlayer", procedure));
}

PlayerIdentity CurrentIdentity() {
    const AddressBookState& book = AddressBookData();
    PlayerIdentity id;
    id.name = NetState().mpPlayerName;
    id.password = book.password;
    id.count = book.AddressBookCount;
    id.book = book.AddressBook;
    id.master = NetState().MasterServerInfo;
    return id;
}

// The log-in text is not in the file; it is worked out again from the scrambled password here, so
// that the two agree after a load.
void AdoptIdentity(const PlayerIdentity& id) {
    AddressBookState& book = AddressBookData();
    NetState().mpPlayerName = id.name;
    book.password = id.password;
    NetState().mpPlayerPassword = LoginPasswordText(id.password);
    book.AddressBookCount = id.count;
    book.AddressBook = id.book;
    NetState().MasterServerInfo = id.master;
}

} // namespace

// The password's byte length is counted as two per unit, and each unit is split into exactly two
// bytes.
static_assert(sizeof(char16_t) == 2);

// Works on a copy whose count is first brought into the range 0 to the book's size, because the
// transfer indexes the book by the count. A count of 3 with two rows is written as 2.
std::vector<std::uint8_t> EncodeIdentity(const PlayerIdentity& identity) {
    PlayerIdentity copy = identity;
    if (copy.count < 0) copy.count = 0;
    if (static_cast<std::size_t>(copy.count) > copy.book.size())
        copy.count = static_cast<std::int16_t>(copy.book.size());
    IdentityWriter writer;
    TransferIdentity(writer, copy);
    return writer.Take();
}

PlayerIdentity DecodeIdentity(std::span<const std::uint8_t> bytes) {
    IdentityReader reader(bytes, RecordContext{kMultiDataFile, "player name", 0});
    PlayerIdentity id;
    TransferIdentity(reader, id);
    return id;
}

// One instance for the run, made at the first call. A reset assigns into it, so a reference to the
// state stays good, but one to a row does not.
AddressBookState& AddressBookData() {
    static AddressBookState state;
    return state;
}

void ResetAddressBook() {
    AddressBookData() = AddressBookState{};
}
VX_GAME_STATE_PART(Session, Net, "address book", ResetAddressBook)

std::string MultiDataFilePath() {
    return sysGetFileName(kMultiDataFile);
}

// A missing file is a normal first start, not an error. The result is true on every path, a
// reported failure included, so it does not tell whether a file was loaded.
bool ReadMultiDataFile() {
    try {
        const std::string path = MultiDataFilePath();
        if (path.empty()) vb::Raise(vb::ErrPathNotFound, "The game system's folder is not available");
        if (!vb::FileExists(path)) {
            NetState().mpPlayerName.clear();
            ClearAddressBook();
            ServerInfo& master = NetState().MasterServerInfo;
            const std::string host = vb::Trim(ReadSetting(kMasterServerSetting));
            // Set to NUL characters first, so that without a setting MasterServerAddress finds a
            // NUL in front and returns an empty text.
            master.Address = NeverSetText(128);
            if (!host.empty()) AssignFixed(master.Address, host, 128);
            AssignFixed(master.Port, kDefaultMasterPort, 5);
            return true;
        }
        std::vector<std::uint8_t> bytes;
        {
            vb::FileNumber file(path);
            bytes = vb::ReadAllBytes(file.get());
        }
        // Decoding finishes before anything is adopted; if it throws, the run's identity is
        // untouched.
        AdoptIdentity(DecodeIdentity(bytes));
    } catch (const std::exception& error) {
        ReportFailure(error, "ReadMultiDataFile");
    }
    return true;
}

int WriteMultiDataFile() {
    try {
        const std::string path = MultiDataFilePath();
        if (path.empty()) vb::Raise(vb::ErrPathNotFound, "The game system's folder is not available");
        vb::WriteOwnerOnlyFile(path, EncodeIdentity(CurrentIdentity()));
        return -1;
    } catch (const std::exception& error) {
        ReportFailure(error, "WriteMultiDataFile");
        return 0;
    }
}

// The reference points into the book's vector, so use it before the next append, removal or
// clearing.
ServerAddressEntry& AppendAddress(const std::string& address, const std::string& name) {
    AddressBookState& book = AddressBookData();
    if (book.AddressBookCount <= 0) {
        book.AddressBookCount = 0;
        book.AddressBook.assign(1, ServerAddressEntry{});
    } else {
        // With two entries the vector grows to three slots, the count becomes 3 and the last slot
        // is the new one.
        book.AddressBook.resize(static_cast<std::size_t>(book.AddressBookCount) + 1);
    }
    ++book.AddressBookCount;
    ServerAddressEntry& entry = book.AddressBook.back();
    AssignFixed(entry.Address, address, 128);
    // Without a name the field keeps its NUL characters, which AddressLine shows as "[NONAME]".
    if (!name.empty()) AssignFixed(entry.Name, name, 64);
    return entry;
}

bool RemoveAddress(int index) {
    AddressBookState& book = AddressBookData();
    if (index < 0 || index >= book.AddressBookCount) return false;
    book.AddressBook.erase(book.AddressBook.begin() + index);
    --book.AddressBookCount;
    if (book.AddressBook.empty()) book.AddressBook.assign(1, ServerAddressEntry{});
    // A selection past the new end is dropped: with three entries and row 2 selected, a removal
    // leaves a count of 2 and the selection becomes -1.
    if (book.SelectedAddressIndex >= book.AddressBookCount) book.SelectedAddressIndex = -1;
    return true;
}

void ClearAddressBook() {
    AddressBookState& book = AddressBookData();
    book.AddressBookCount = 0;
    book.AddressBook.assign(1, ServerAddressEntry{});
}

std::string AddressLine(const ServerAddressEntry& entry) {
    std::string line;
    const std::string name = vb::Trim(entry.Name);
    // A never set name begins with NUL and a blank one is empty after trimming; both count as no
    // name.
    if (!entry.Name.empty() && entry.Name.front() != '\0' && !name.empty())
        line = "[" + name + "] ";
    else
        line = "[NONAME] ";
    line += vb::Trim(ExtractNullString(entry.Address)) + " ";
    switch (entry.Ping) {
    case -2:
        return line + "~ERROR";
    case -1:
        return line + "~MP";
    case 0:
        return line + "~LAN";
    default:
        return line + "~" + std::to_string(entry.Ping) + "ms";
    }
}

std::string GetAddressString(int index) {
    const AddressBookState& book = AddressBookData();
    // The limit is the number of slots, not the entry count, so index 0 of an empty book gives the
    // blank slot's line.
    if (index < 0 || static_cast<std::size_t>(index) >= book.AddressBook.size()) return {};
    return AddressLine(book.AddressBook[static_cast<std::size_t>(index)]);
}

std::string MasterServerAddress() {
    const std::string& address = NetState().MasterServerInfo.Address;
    if (address.empty() || address.front() == '\0') return {};
    return vb::Trim(ExtractNullString(address));
}

// Splits at the first colon: "host:4000" gives "host" and "4000", while "host" alone takes the
// default port. Both parts are cut before they go into their fixed-width fields.
void SetMasterServer(const std::string& typed) {
    ServerInfo& master = NetState().MasterServerInfo;
    const std::size_t colon = typed.find(':');
    const std::string address = colon == std::string::npos ? typed : typed.substr(0, colon);
    const std::string port =
        colon == std::string::npos ? std::string(kDefaultMasterPort) : typed.substr(colon + 1);
    AssignFixed(master.Address, vb::Left(address, 128), 128);
    AssignFixed(master.Port, vb::Left(port, 5), 5);
}

// Takes over the character name's rules and adds "|". Whichever rule fails, the player gets the
// same text.
std::string PlayerNameRefusal(const std::string& name) {
    if (name.find('|') != std::string::npos || !CharacterNameRefusal(name).empty())
        return "A player name may not contain \"|\", \"~!:\" or control characters!";
    return {};
}

// Scrambles the converted text in place, skipping an empty one, then sets the kept password and
// the log-in text together so that they never differ.
void SetTypedPassword(const std::string& typed) {
    std::u16string units = vb::Cp1252ToUtf16(typed);
    if (!units.empty()) SecMangleString(std::span<char16_t>(units.data(), units.size()), FixedSeed());
    AddressBookData().password = units;
    NetState().mpPlayerPassword = LoginPasswordText(units);
}

// Four digits for each unit, low byte first as in the file: the unit 0x1A2B becomes "2B1A".
std::string LoginPasswordText(const std::u16string& scrambled) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(scrambled.size() * 4);
    for (char16_t unit : scrambled) {
        const auto low = static_cast<unsigned>(unit & 0xFF);
        const auto high = static_cast<unsigned>(unit >> 8);
        for (unsigned byte : {low, high}) {
            text.push_back(kDigits[byte >> 4]);
            text.push_back(kDigits[byte & 0xF]);
        }
    }
    return text;
}

} // namespace vx
