// What the data layer and the rules above it ask of the world's records: the guild log,
// the news, the bounty records and the hall's library.
// The records subsystem owns these and installs its implementation in this slot; the
// slot's default has no records: what only records a find keeps nothing, what reads or
// writes the bounty records answers "not available" (-1, or the runtime's error). The
// markup of the records' texts is data's own (text_markup.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"
#include "client/foundation/service_slot.hpp"

namespace vx {

class WorldRecordsLink {
  public:
    virtual ~WorldRecordsLink() = default;

    // qvcharWriteGuildLogEntry(character index, guild, text).
    virtual void WriteGuildLogEntry(int /*characterIndex*/, int /*guild*/, const std::string& /*text*/) {}
    // qvWriteNewsEntry(text).
    virtual void WriteNewsEntry(const std::string& /*text*/) {}
    // qvWriteNewsEntry(text, connection id) on the server: the entry tells the deed of that
    // connection's user. Without that form the entry is written as it stands.
    virtual void WriteReportedNewsEntry(const std::string& text, std::int32_t /*reporter*/) {
        WriteNewsEntry(text);
    }
    // The bounty records: the table made the empty marker; qvReadBountyEntry (0, -2, -3);
    // BountyFromTemplate then qvAddBountyEntry; qvWriteBountyFile (0, -3).
    virtual void ResetBountyTable() {}
    virtual int ReadBountyTemplate(int /*number*/, BountyTemplate& /*templ*/) { return -1; }
    virtual void AddBountyFromTemplate(const BountyTemplate& /*templ*/) {}
    virtual int WriteBountyFile() { return -1; }
    // The posted bounties, newest first (one entry of WantedKind -1 when none is posted).
    virtual std::vector<BountyRecord> BountyTable();
    // qvGenerateBounty: may post a new bounty, timed by the play time since the last one.
    // Without the bounty records nothing is posted.
    virtual void qvGenerateBounty() {}
    // qvhalGetIndexValue: the character's standing in a hall-of-records category in percent.
    // Not available without the hall of records.
    virtual float qvhalGetIndexValue(int category, int characterIndex);
    // Whether a bounty template was used (qvCheckBountyIndex); listing one as used
    // (qvWriteBountyIndex).
    virtual bool CheckBountyIndex(int number);
    virtual void WriteBountyIndex(int number);
    // qvCheckItemIndex: true when the item kind has been found before. Without the records
    // nothing has been found.
    virtual bool ItemFoundBefore(std::int16_t /*itemNumber*/) { return false; }
    // Writes `claimedBy` as the claimer of the first bounty with that number (in memory;
    // WriteBountyFile saves it).
    virtual void CompleteBounty(std::int32_t number, const std::string& claimedBy);
    // qvhalRecordItemInLibrary(character, item table row, identification level, source
    // monster, count a find). Finding an item must not fail for want of the library.
    virtual void RecordItemInLibrary(int /*characterIndex*/, int /*tableRow*/, int /*idLevel*/,
                                     int /*monster*/, bool /*countFind*/) {}
    // qvhalRecordMonsterInLibrary(sub-group, killed, flag, counted, character): the library
    // records the sub-group's kind as seen (killed 0) or killed by the character. The
    // sub-group travels as its 44-byte memory image; a counted sighting sets the image's
    // counted marker (offset 21), which the caller keeps so that it counts once. A
    // sighting nobody records is lost to no reader.
    virtual void RecordMonsterInLibrary(std::vector<std::uint8_t>& /*subGroupImage*/, int /*killed*/,
                                        int /*flag*/, int /*third*/, int /*character*/) {}
};
VX_DECLARE_SERVICE(WorldRecordsLink);

// What the rules ask of the hall of records, the library and the story index; the records
// subsystem installs its implementation.
class StoryRecordServices {
  public:
    virtual ~StoryRecordServices() = default;
    // The library records a restocked monster type as an anonymous sighting (the row
    // negated). Not available without the library.
    virtual void qvhalRecordMonsterInLibrary(int negatedRow);
    // The hall of records compares a new value of the category (qvhalCheckRecord); nothing
    // the rules depend on, so it does nothing without the hall. A whole value (an attribute,
    // a monster ID, gold) goes on as its Currency.
    virtual void qvhalCheckRecord(int category, int index, int value) {
        qvhalCheckRecord(category, index, static_cast<std::int64_t>(value) * 10000);
    }
    virtual void qvhalCheckRecord(int /*category*/, int /*index*/, std::int64_t /*currencyValue*/) {}
    // The story index (qvCheckStoryIndex, qvWriteStoryIndex), locally or on the server.
    // Not available without the records.
    virtual bool qvCheckStoryIndex(int entry);
    virtual void qvWriteStoryIndex(int entry);
};
VX_DECLARE_SERVICE(StoryRecordServices);

inline StoryRecordServices& StoryRecords() {
    return Service<StoryRecordServices>();
}

} // namespace vx
