// The records as the data layer and the rules reach them: the library's recording, the text
// markup and the hall's ratings. The guild log, the news and the bounty records are answered
// as the slot's default answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world_records_link.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {

class RecordsService : public WorldRecordsLink {
  public:
    int ExpandTextMarkup(int mode, std::string& text) override;
    void RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster, bool countFind) override;
    void RecordMonsterInLibrary(const std::vector<std::uint8_t>& subGroupImage, int killed, int flag, int third,
                                int character) override;
    // The rating in percent; 0 for a category without one.
    float qvhalGetIndexValue(int category, int characterIndex) override;

    // What the rules ask of the hall and the library besides: a value checked against the
    // hall, and a monster kind the companion store stocked (the row negated).
    void CheckRecord(int category, int character, vb::Currency value);
    void RecordStockedMonsterRow(int negatedRow);
};

} // namespace vx
