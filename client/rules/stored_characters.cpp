/*
 * Keeps characters in one sealed file with a slot table, and moves them in and out of the party.
 * Each file operation unseals the whole file into a CharacterFileImage, works on that, and seals
 * it again if it made a change. A slot entry above 0 is the 1-based position of a live record, one
 * below 0 is the negated position of a deleted record whose room can be reused, and 0 has no
 * record. Loading places a record in the party and ties it to a game user; unloading saves it and
 * closes the gap.
 */
#include "client/rules/stored_characters.hpp"
#include "client/rules/game_users.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "MAINMOD";
constexpr int kLoadColour = 10;

// Reads low byte first. Each byte is widened to unsigned before the shift, so a set top bit does
// not overflow a signed int. The caller makes sure that four bytes exist at `at`.
std::int32_t LoadLong(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
        static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The mirror of LoadLong. Shifting the unsigned value keeps negative entries intact: -2 is stored
// as FE FF FF FF and read back as -2.
void StoreLong(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The character file opened and unscrambled into its memory image; closed on leaving,
// so a failure anywhere (a damaged image refused in the constructor too) leaves the
// sealed file on disk as it was and its file number free. A missing or empty file is
// not opened at all: only its creator makes it.
class OpenCharacterFile {
  public:
    OpenCharacterFile() {
        const std::string path = sysGetFileName(kCharacterFileName);
        // Leaves ok() false, just as a failed unsealing does, so a caller that must tell the two
        // apart has to test for the file first.
        if (!SecuredFilePresent(path)) return;
        file_.emplace(path, vb::FileNumber::Creation::OnReplace);
        // Seal() passes the same owner value; the two must stay in step or the file will not open
        // again.
        ok_ = QVDecryptFile(file_->get(), System().SystemOwnerValue);
        if (ok_) image_.emplace(vb::MemoryImage(file_->get()));
    }
    OpenCharacterFile(const OpenCharacterFile&) = delete;
    OpenCharacterFile& operator=(const OpenCharacterFile&) = delete;

    bool ok() const { return ok_; }
    // Call only after ok() has returned true: otherwise image_ is empty and the dereference is
    // undefined.
    CharacterFileImage& image() { return *image_; }

    // Seals the changed content and replaces the file whole: 0, or -3.
    int Seal() {
        // Changes to the image reach the file only through this step, so an operation that returns
        // without calling Seal() leaves the stored file unchanged.
        vb::UseMemoryImage(file_->get(), image_->bytes());
        return QVEncryptFile(file_->get(), false, System().SystemOwnerValue) ? 0 : -3;
    }

  private:
    std::optional<vb::FileNumber> file_;
    bool ok_ = false;
    std::optional<CharacterFileImage> image_;
};

void ReportFailure(const std::string& description, const char* procedure) {
    ReportError(ErrorReportText(description, kModule, procedure));
}

// Only the stored name is trimmed, since it may carry padding; `wanted` must come without outer
// spaces. Case is ignored on both sides.
bool NameMatches(const std::string& stored, const std::string& wanted) {
    return vb::UCase(vb::Trim(stored)) == vb::UCase(wanted);
}

// A name field made of zero bytes is not an empty string, so its first character is tested as
// well.
bool IsLive(const CharacterRecord& record) {
    return !record.Name.empty() && record.Name[0] != '\0';
}

// Compared as a truth value, so any nonzero flag counts as multiplayer.
bool InMode(const CharacterRecord& record, bool multiplayer) {
    return (record.MultiplayerCharacter != 0) == multiplayer;
}

// Takes the last index, not a size: 3 gives four elements and -1 gives none.
template <class T> void ResizeTo(std::vector<T>& v, int upperBound) {
    v.resize(static_cast<std::size_t>(upperBound + 1));
}

} // namespace

CharacterFileImage::CharacterFileImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    // Must come before CheckSlotTable, whose reads of the count and the entries do not check the
    // length themselves.
    if (Length() < kFirstRecordPosition - 1)
        Fail("slot table", Length(), "the file is too short for its slot table");
    CheckSlotTable();
}

// The seal proves who wrote the file, not that the table is sound: a count or an entry
// that no writer makes would list records cut from other records' bytes. Entries past
// the end are refused when read.
void CharacterFileImage::CheckSlotTable() const {
    const int count = CharacterCount();
    if (count < 0 || count > kCharacterSlotCount)
        Fail("character count", kCharacterCountPosition,
             "the count " + std::to_string(count) + " is not 0 to " + std::to_string(kCharacterSlotCount));
    for (int slot = 1; slot <= kCharacterSlotCount; ++slot) {
        const std::int64_t entry = Entry(slot);
        // Unused and deleted slots are passed over; a deleted slot's position is checked by
        // WriteRecord when it is reused.
        if (entry <= 0) continue;
        // The first record has offset 0 and each later one a whole multiple of kCharacterFileSize,
        // so an entry even one byte off is refused.
        const std::int64_t offset = entry - kFirstRecordPosition;
        if (offset < 0 || offset % static_cast<std::int64_t>(kCharacterFileSize) != 0)
            Fail("character of slot " + std::to_string(slot), entry,
                 "the slot table points outside the records");
    }
}

CharacterFileImage CharacterFileImage::Empty() {
    // The zeros already form a valid table: a count of 0 and no slot in use. Only the version text
    // has to be added.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFirstRecordPosition - 1), 0);
    RecordWriter writer;
    writer.CountedText(kDataVersion);
    const auto head = writer.Take();
    // File positions count from 1 and vector indexes from 0, hence the minus 1 here and in the
    // other accessors.
    std::copy(head.begin(), head.end(), bytes.begin() + (SecuredDataStart - 1));
    return CharacterFileImage(std::move(bytes));
}

void CharacterFileImage::Fail(const std::string& record, std::int64_t position,
                              const std::string& what) const {
    // Callers have no return after Fail and rely on this throw. The functions that open the file
    // catch DataError and report it.
    throw DataError(std::string(kCharacterFileName) + ": " + record + " at position " +
                    std::to_string(position) + ": " + what);
}

std::string CharacterFileImage::Version() const {
    const std::span<const std::uint8_t> head = std::span(bytes_).subspan(SecuredDataStart - 1, 8);
    RecordReader reader(head, {kCharacterFileName, "version", SecuredDataStart - 1});
    std::string version;
    reader.CountedText(version);
    return version;
}

std::int16_t CharacterFileImage::CharacterCount() const {
    const auto at = static_cast<std::size_t>(kCharacterCountPosition - 1);
    // The cast to 16 bits restores the sign: bytes FF FF read as -1, which CheckSlotTable refuses,
    // and not as 65535.
    return static_cast<std::int16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

void CharacterFileImage::SetCharacterCount(std::int16_t count) {
    const auto at = static_cast<std::size_t>(kCharacterCountPosition - 1);
    bytes_[at] = static_cast<std::uint8_t>(count & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(count) >> 8);
}

void CharacterFileImage::CheckSlot(int slot) const {
    if (slot < 1 || slot > kCharacterSlotCount) vb::Raise(vb::ErrSubscript);
}

std::int32_t CharacterFileImage::Entry(int slot) const {
    CheckSlot(slot);
    // Slots count from 1 and take four bytes each, so slot 3 lies 8 bytes after the start of the
    // table.
    return LoadLong(bytes_, static_cast<std::size_t>(kSlotTablePosition - 1 + 4 * (slot - 1)));
}

void CharacterFileImage::SetEntry(int slot, std::int32_t value) {
    CheckSlot(slot);
    StoreLong(bytes_, static_cast<std::size_t>(kSlotTablePosition - 1 + 4 * (slot - 1)), value);
}

CharacterRecord CharacterFileImage::ReadRecord(std::int32_t position, int slot) const {
    const std::string name = "character of slot " + std::to_string(slot);
    // The sum is made in 64 bits, so a position near the 32-bit limit cannot wrap round and pass.
    // A record that ends exactly at the end of the image is accepted.
    if (position < kFirstRecordPosition ||
        position - 1 + static_cast<std::int64_t>(kCharacterFileSize) > Length())
        Fail(name, position, "the slot table points outside the records");
    const auto bytes = std::span(bytes_).subspan(static_cast<std::size_t>(position - 1), kCharacterFileSize);
    CharacterRecord record = CharacterFromFileBytes(bytes, {kCharacterFileName, name, position - 1});
    // The slot is the table place that led here, whatever the record's own bytes gave.
    record.Slot = static_cast<std::int16_t>(slot);
    return record;
}

void CharacterFileImage::WriteRecord(std::int32_t position, const CharacterRecord& record, int slot) {
    const std::string name = "character of slot " + std::to_string(slot);
    // One past the last byte means a new record: an image of 1000 bytes takes it at position 1001.
    // Any other position must lie wholly inside the image.
    const bool append = position == Length() + 1;
    if (position < kFirstRecordPosition ||
        (!append && position - 1 + static_cast<std::int64_t>(kCharacterFileSize) > Length()))
        Fail(name, position, "the slot table points outside the records");
    // Converted before the image grows, so a failure here leaves the image as it was.
    const auto bytes = CharacterToFileBytes(record);
    if (append) bytes_.resize(bytes_.size() + bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + (position - 1));
}

// Returns 0 when read, -2 when the file did not open, and -1 for a slot without a live record or
// an error that was reported. `record` is assigned only on success.
int QVReadCharacter(int slot, CharacterRecord& record) {
    try {
        OpenCharacterFile file;
        if (!file.ok()) return -2;
        auto& image = file.image();
        // The range is tested first because Entry raises for a slot outside the table; here such a
        // slot quietly gives -1.
        if (slot < 1 || slot > kCharacterSlotCount || image.Entry(slot) <= 0) return -1;
        record = image.ReadRecord(image.Entry(slot), slot);
        return 0;
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVReadCharacter");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "QVReadCharacter");
    }
    return -1;
}

// Replaces the record of a slot already in use; it does not claim a new slot, which
// SaveCharacterRecord does. Every failure gives -1, including a file that did not open and a
// failed seal.
int QVWriteCharacter(int slot, const CharacterRecord& record) {
    try {
        OpenCharacterFile file;
        if (!file.ok()) return -1;
        auto& image = file.image();
        // A slot without a record of its own is never written through.
        if (slot < 1 || slot > kCharacterSlotCount || image.Entry(slot) <= 0) {
            ReportError("Character slot " + std::to_string(slot) + " holds no character to write!");
            return -1;
        }
        image.WriteRecord(image.Entry(slot), record, slot);
        return file.Seal() == 0 ? 0 : -1;
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVWriteCharacter");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "QVWriteCharacter");
    }
    return -1;
}

int SaveCharacterRecord(int index) {
    try {
        auto& member = Party().Member(index);
        // A nameless place counts as saved, and the file is not opened.
        if (TrimmedName(member.Name).empty()) return 0;
        OpenCharacterFile file;
        if (!file.ok()) return -2;
        auto& image = file.image();
        // A nonzero slot means that the member has a record to overwrite. Zero means it was not
        // stored before and needs a slot. The -1 set by qvcharUnload falls into the first branch
        // and is refused there.
        if (member.Slot != 0) {
            const int slot = member.Slot;
            if (slot < 1 || slot > kCharacterSlotCount || image.Entry(slot) <= 0) {
                ReportError("Character slot " + std::to_string(slot) + " of \"" + TrimmedName(member.Name) +
                            "\" holds no character to write!");
                return -1;
            }
            image.WriteRecord(image.Entry(slot), member, slot);
        } else {
            // Takes the lowest slot that is unused or deleted.
            int slot = 1;
            while (slot <= kCharacterSlotCount && image.Entry(slot) > 0)
                ++slot;
            if (slot > kCharacterSlotCount) {
                ReportError("The character file is full!  \"" + TrimmedName(member.Name) +
                            "\" could not be saved.");
                return -1;
            }
            const std::int32_t entry = image.Entry(slot);
            // A deleted slot gives back the position of its old record, which is overwritten in
            // place; an unused slot appends at the end. The negation is done in 64 bits because
            // the lowest 32-bit value has no positive counterpart.
            const auto position =
                static_cast<std::int32_t>(entry < 0 ? -static_cast<std::int64_t>(entry) : image.Length() + 1);
            image.WriteRecord(position, member, slot);
            // Set after the write, which throws on a bad position, so the table does not come to
            // name a record that was not written.
            image.SetEntry(slot, position);
            member.Slot = static_cast<std::int16_t>(slot);
            image.SetCharacterCount(static_cast<std::int16_t>(image.CharacterCount() + 1));
        }
        return file.Seal();
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "SaveCharacterRecord");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "SaveCharacterRecord");
    }
    return -1;
}

// The results are not looked at, so one failed save does not keep the other members from being
// saved. Each save opens and seals the file anew.
void SavePartyCharacters() {
    for (int i = 0; i <= Party().UpperBound(); ++i)
        if (!vb::Trim(Party().Member(i).Name).empty()) SaveCharacterRecord(i);
}

// Finds the stored character by name and mode, puts it at `index`, then finds the game user it
// belongs to and fills in that user's data. Returns 0 when loaded, -2 when the file did not open,
// and -1 when the character is not available or an error was reported.
int QVcharLoadCharacter(const std::string& name, int index, bool sameGroupOnly) {
    try {
        auto& party = Party();
        const bool multiplayer = Users().MultiplayerMode();
        if (multiplayer) Users().SetMultiplayerGame(true);
        if (index < 0) vb::Raise(vb::ErrSubscript);
        bool alreadyLoaded = false;
        {
            // The enclosing block closes the file before the party and the users are set up.
            OpenCharacterFile file;
            if (!file.ok()) return -2;
            auto& image = file.image();
            if (image.CharacterCount() > 0) {
                for (int slot = 1; slot <= kCharacterSlotCount; ++slot) {
                    const std::int32_t entry = image.Entry(slot);
                    if (entry <= 0) continue;
                    CharacterRecord record = image.ReadRecord(entry, slot);
                    const bool named = NameMatches(record.Name, name);
                    // A member joining behind the leader must be in the leader's cell group. A
                    // record of that name from another group ends the search with nothing loaded.
                    if (sameGroupOnly && index != 0 && named &&
                        record.CellGroup != party.PartyCharacters[0].CellGroup)
                        break;
                    if (!named || !InMode(record, multiplayer)) continue;
                    // The whole party is searched, not just the place at `index`, so one stored
                    // character cannot fill two places.
                    const auto present = std::find_if(
                        party.PartyCharacters.begin(), party.PartyCharacters.end(),
                        [&](const CharacterRecord& m) { return SameStoredName(m.Name, record.Name); });
                    if (present != party.PartyCharacters.end()) {
                        LogMessage("An already loaded character \"" + TrimmedName(record.Name) +
                                       "\" was attempted to load again...",
                                   kLoadColour);
                        alreadyLoaded = true;
                        break;
                    }
                    // Grows the party but does not shrink it: index 1 in a party of four keeps all
                    // four places. The three arrays below are resized along with the members
                    // because they share their indexes.
                    const int upper = std::max(party.UpperBound(), index);
                    ResizeTo(party.PartyCharacters, upper);
                    ResizeTo(party.PartyLevelMarks, upper);
                    ResizeTo(party.PartyTimeMarks, upper);
                    ResizeTo(party.ChestRounds, upper);
                    party.PartyCharacters[static_cast<std::size_t>(index)] = std::move(record);
                    break;
                }
            }
        }
        // A leader found already loaded is not refused; the set-up below runs again for the record
        // at place 0.
        if (index == 0) alreadyLoaded = false;
        const auto& leader = party.PartyCharacters[0];
        // When the search found nothing, the party was not grown, so an upper bound below `index`
        // shows the failure for a joining member and an empty leader name shows it for place 0.
        if (alreadyLoaded || TrimmedName(leader.Name).empty() || leader.Name[0] == '\0' ||
            party.UpperBound() < index) {
            LogMessage("\"" + name + "\" is no longer available for the party!", kLoadColour);
            return -1;
        }

        party.PartyTimeMarks.assign(4, 0.0f);
        auto& member = party.Member(index);
        if (member.CarriedCharacter > 3) DropCarried(index);
        if (member.Slot != -1) member.PinnedExperience = qvcharExpToNext(index);
        // Loading the leader starts a new member list; members that join later are added to it.
        if (index == 0) party.PartyInfo.SetMembers({});
        auto& users = Users();
        const std::string trimmed = TrimmedName(member.Name);
        if (multiplayer) GameUser(users.OwnConnectionId()).CharName = trimmed;
        // The search below walks these users, so they are rebuilt first. A second rebuild follows
        // once the ids and companions are set.
        RebuildGameUsers();
        const std::string playerName = multiplayer ? users.PlayerUserName() : std::string();
        for (const auto& key : GameUserKeys()) {
            // In multiplayer the user is found by the player's own name, otherwise by the name of
            // the character.
            const bool mine =
                multiplayer ? GameUser(key).Name == playerName : GameUser(key).CharName == trimmed;
            if (!mine) continue;
            // Keys are numbers held as text. std::stoi throws a std::logic_error type for other
            // text or too large a number, which the last handler catches.
            member.UserKey = static_cast<std::int16_t>(std::stoi(key));
            if (multiplayer) {
                party.PartyInfo.SetMembers({});
                users.CheckSingleParty();
            } else {
                party.PartyInfo.AddMember(key);
            }
            GameUser(key).QVUID = GetQVGUID();
            GameUser(key).CIIndex = static_cast<std::int16_t>(party.UpperBound());
            for (int c = 0; c < 4; ++c) {
                const auto& companion = member.Companions[static_cast<std::size_t>(c)];
                // A MonsterType below 0 marks an empty companion place.
                if (companion.MonsterType >= 0) AddUserCompanion(key, companion, c);
            }
            break;
        }
        // Key 0 is taken to mean that no user was matched. It is reported, but the load goes on
        // and returns 0.
        if (member.UserKey == 0) ReportError("Error! Character " + trimmed + " collectionindex 0!");
        RebuildGameUsers();
        if (multiplayer) users.SendUserRecord();
        return 0;
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVcharLoadCharacter");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "QVcharLoadCharacter");
    } catch (const std::logic_error& err) { // a user key that is not a number
        ReportFailure(err.what(), "QVcharLoadCharacter");
    }
    return -1;
}

// Returns how many characters of the mode were found, 0 also when there is no file, -2 when
// unsealing failed and -1 after a reported error. `list` is replaced only when at least one was
// found; otherwise it keeps its old content.
int QVCharGetList(std::vector<CharacterRecord>& list, bool multiplayer) {
    try {
        // Tested here because OpenCharacterFile gives the same result for a missing file and a
        // failed unsealing; without it a player with no characters yet would get the error report.
        if (!SecuredFilePresent(sysGetFileName(kCharacterFileName))) return 0;
        OpenCharacterFile file;
        if (!file.ok()) {
            ReportError("QVCharGetList Decryption Failure!");
            return -2;
        }
        auto& image = file.image();
        const int count = image.CharacterCount();
        if (count <= 0) return 0;
        std::vector<CharacterRecord> out;
        int found = 0;
        // The stored count covers both modes. With 5 characters, 3 of them multiplayer, a
        // single-player list finds 2 and goes through every slot; the early end applies only when
        // all 5 are of the wanted mode.
        for (int slot = 1; slot <= kCharacterSlotCount && found < count; ++slot) {
            const std::int32_t entry = image.Entry(slot);
            if (entry <= 0) continue;
            CharacterRecord record = image.ReadRecord(entry, slot);
            if (!IsLive(record) || !InMode(record, multiplayer)) continue;
            out.push_back(std::move(record));
            ++found;
        }
        if (found > 0) list = std::move(out);
        return found;
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVCharGetList");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "QVCharGetList");
    }
    return -1;
}

int QVDeleteCharacterSlot(int slot) {
    try {
        OpenCharacterFile file;
        if (!file.ok()) return -2;
        auto& image = file.image();
        if (slot < 1 || slot > kCharacterSlotCount || image.Entry(slot) <= 0) {
            ReportError("Character slot " + std::to_string(slot) + " holds no character to delete!");
            return -1;
        }
        // Only the sign changes: the record's bytes stay, and SaveCharacterRecord uses the
        // position again for the next character that gets this slot.
        image.SetEntry(slot, -image.Entry(slot));
        // Kept in step with the table, since loading and listing stop at once when the count is 0.
        image.SetCharacterCount(static_cast<std::int16_t>(image.CharacterCount() - 1));
        return file.Seal();
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVDeleteCharacterSlot");
    } catch (const DataError& err) {
        ReportFailure(err.what(), "QVDeleteCharacterSlot");
    }
    return -1;
}

bool QVcharCheckName(const std::string& name) {
    try {
        std::vector<CharacterRecord> list;
        // An empty list and a failed read both answer false. Only characters of the current mode
        // are compared, so a name may be used once in each mode.
        if (QVCharGetList(list, Users().MultiplayerMode()) <= 0) return false;
        return std::any_of(list.begin(), list.end(),
                           [&](const CharacterRecord& r) { return NameMatches(r.Name, name); });
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "QVcharCheckName");
    }
    return false;
}

// Saves the member, takes it out of the users and the party, and moves later members down one
// place. The result is 0 on every path, so a failure shows only in the error report.
int qvcharUnload(int index) {
    try {
        auto& party = Party();
        auto& member = party.Member(index);
        // The party's list and the users are keyed by the member's user key, not its place.
        const std::string key = std::to_string(member.UserKey);
        party.PartyInfo.RemoveMember(key);
        // Cleared before the save, so that the stored record does not keep it.
        member.CarriedCharacter = -1;
        // Must run before the name and slot are cleared below: SaveCharacterRecord skips a
        // nameless member and finds the record by its slot. A failed save returns with the member
        // still in its place.
        if (!TrimmedName(member.Name).empty() && SaveCharacterRecord(index) != 0) {
            ReportError("Error Saving Character in MAINMOD:qvcharUnload!");
            return 0;
        }
        auto& users = Users();
        if (HasGameUser(key)) {
            GameUser(key).CIIndex = -1;
            users.DeletePlayerObject(key);
        }
        // Matters when this is the only member: nothing moves down and nothing is popped, so place
        // 0 stays as a blank record.
        member.Name = PadText(" ", 30);
        member.Slot = -1;
        const int upper = party.UpperBound();
        // Removing place 1 of four copies 2 to 1 and 3 to 2, and the last place is then dropped.
        // The order and chest arrays may be shorter than the party, so each copy checks its source
        // index.
        for (int i = index; i < upper; ++i) {
            const auto from = static_cast<std::size_t>(i + 1);
            const auto to = static_cast<std::size_t>(i);
            party.PartyCharacters[to] = party.PartyCharacters[from];
            if (from < party.CombatActions.size()) party.CombatActions[to] = party.CombatActions[from];
            if (from < party.ChestRounds.size()) party.ChestRounds[to] = party.ChestRounds[from];
        }
        if (upper > 0) {
            // The vacated place keeps no order or chest count of the member that moved down.
            if (static_cast<std::size_t>(upper) < party.CombatActions.size())
                party.CombatActions[static_cast<std::size_t>(upper)] = CombatAction{};
            if (static_cast<std::size_t>(upper) < party.ChestRounds.size())
                party.ChestRounds[static_cast<std::size_t>(upper)] = 0;
            // Reached only with more than one member, so the party keeps at least place 0, which
            // other code here reads directly.
            party.PartyCharacters.pop_back();
        }
        // Read again, because the party may have become one shorter.
        const int newUpper = party.UpperBound();
        for (int i = 0; i <= newUpper; ++i) {
            // Members have moved, so the users whose Name equals a member's get that member's new
            // place.
            const std::string trimmed = TrimmedName(party.PartyCharacters[static_cast<std::size_t>(i)].Name);
            for (const auto& userKey : GameUserKeys())
                if (GameUser(userKey).Name == trimmed)
                    GameUser(userKey).CIIndex = static_cast<std::int16_t>(i);
        }
        const bool inPlay = MainPanes().InPlay();
        // Done while CurrentCharacter still holds its old value; the lines below then bring both
        // indexes into range.
        if (inPlay && party.CurrentCharacter > newUpper)
            MainPanes().SwitchCharacter(std::min<int>(newUpper, party.ActiveCharacter));
        // With the upper bound down from 3 to 2, an index of 3 becomes 2; smaller ones stay as
        // they are.
        party.ActiveCharacter = static_cast<std::int16_t>(std::min<int>(party.ActiveCharacter, newUpper));
        party.CurrentCharacter = static_cast<std::int16_t>(std::min<int>(party.CurrentCharacter, newUpper));
        if (inPlay) {
            Dialogs().RefreshChoiceDialog();
            MainPanes().UpdatePartyInfo();
        }
    } catch (const vb::RuntimeError& err) {
        ReportFailure(err.description(), "qvcharUnload");
    }
    return 0;
}

} // namespace vx
