// The records as the data layer and the rules reach them: the guild log, the news, the
// bounty records, the library's recording, the text markup and the hall's ratings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world_records_link.hpp"
#include "client/records/bounty_files.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {

class RecordsService : public WorldRecordsLink, public StoryRecordServices {
  public:
    void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) override;
    void WriteNewsEntry(const std::string& text) override;
    void WriteReportedNewsEntry(const std::string& text, std::int32_t reporter) override;
    void ResetBountyTable() override;
    int ReadBountyTemplate(int number, BountyTemplate& templ) override;
    void AddBountyFromTemplate(const BountyTemplate& templ) override;
    int WriteBountyFile() override;
    std::vector<BountyRecord> BountyTable() override;
    bool CheckBountyIndex(int number) override;
    void WriteBountyIndex(int number) override;
    void CompleteBounty(std::int32_t number, const std::string& claimedBy) override;
    bool ItemFoundBefore(std::int16_t itemNumber) override { return qvCheckItemIndex(itemNumber); }
    void qvGenerateBounty() override;
    void RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                             bool countFind) override;
    void RecordMonsterInLibrary(std::vector<std::uint8_t>& subGroupImage, int killed, int flag, int third,
                                int character) override;
    // The rating in percent; 0 for a category without one.
    float qvhalGetIndexValue(int category, int characterIndex) override;

    // What the rules ask of the hall and the library besides: a value checked against the
    // hall, and a monster kind the companion store stocked (the row negated).
    using StoryRecordServices::qvhalCheckRecord;
    void qvhalCheckRecord(int category, int character, std::int64_t currencyValue) override;
    void qvhalRecordMonsterInLibrary(int negatedRow) override;
    // The story index, kept by the records.
    bool qvCheckStoryIndex(int entry) override;
    void qvWriteStoryIndex(int entry) override;
};

} // namespace vx
