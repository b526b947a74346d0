// The character file "VEXMORCharacters.VXD": a secured file whose slot table maps slots
// 1 to 1000 to the positions of fixed-size character records (file form). Characters
// are listed for the current play mode, found by name, written back in place, and
// leave the party with a final save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/character_file_setup.hpp"
#include "client/rules/character_record.hpp"

namespace vx {

inline constexpr const char* kCharacterFileName = "VEXMORCharacters.VXD";
// The slot count of the data layer's character file, as the Integer the slot loops count in.
inline constexpr int kCharacterSlotCount = static_cast<int>(kCharacterSlots);
inline constexpr std::int64_t kCharacterCountPosition = 21;
inline constexpr std::int64_t kSlotTablePosition = 23;
inline constexpr std::int64_t kFirstRecordPosition = 4023;

// The character file's content (header included), positions counted from 1 as on disk.
// Every position is checked against the content before use; a damaged file is refused
// with a DataError naming the file, the slot and the position.
class CharacterFileImage {
  public:
    explicit CharacterFileImage(std::vector<std::uint8_t> bytes);
    // The file as made for a new game system: version text, count 0, 1000 empty entries.
    static CharacterFileImage Empty();

    std::string Version() const;
    std::int16_t CharacterCount() const;
    void SetCharacterCount(std::int16_t count);
    // Entry of slot 1..1000: > 0 the record's position, 0 never used, < 0 deleted.
    std::int32_t Entry(int slot) const;
    void SetEntry(int slot, std::int32_t value);

    // The record at `position`; its Slot is set to `slot`.
    CharacterRecord ReadRecord(std::int32_t position, int slot) const;
    // Writes in place, or appends at length + 1.
    void WriteRecord(std::int32_t position, const CharacterRecord& record, int slot);

    std::int64_t Length() const { return static_cast<std::int64_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    void CheckSlot(int slot) const;
    void CheckSlotTable() const;
    [[noreturn]] void Fail(const std::string& record, std::int64_t position, const std::string& what) const;

    std::vector<std::uint8_t> bytes_;
};

// Results: 0 success, -1 failure, -2 the file failed to unscramble, -3 it failed to be sealed.
int QVReadCharacter(int slot, CharacterRecord& record);
int QVWriteCharacter(int slot, const CharacterRecord& record);
// Stores PartyCharacters(index): in place, or a never-saved one into the first free slot.
int SaveCharacterRecord(int index);
// The periodic save: every party member with a name stored by SaveCharacterRecord.
void SavePartyCharacters();
// Finds the stored character `name` (trimmed, any case) and puts it into the party at `index`.
int QVcharLoadCharacter(const std::string& name, int index, bool sameGroupOnly);
// The live characters of one play mode, each with its Slot set; the count appended.
int QVCharGetList(std::vector<CharacterRecord>& list, bool multiplayer);
// Frees slot `slot`: its table entry becomes the negative of the record's position (the record
// stays and its place may be reused) and the count one less; the file never shrinks.
// 0 freed, -1 a slot outside 1..1000 or without a record (reported, nothing changed),
// -2 the file failed to unscramble, -3 it failed to be sealed.
int QVDeleteCharacterSlot(int slot);
// True when a stored character of the current play mode has that name.
bool QVcharCheckName(const std::string& name);
// Saves the member and takes it out of the party, closing the gap. Always 0.
int qvcharUnload(int index);

} // namespace vx
