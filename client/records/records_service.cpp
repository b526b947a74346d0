#include "client/records/records_service.hpp"

#include "client/data/text_markup.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"

namespace vx {

int RecordsService::ExpandTextMarkup(int mode, std::string& text) {
    return TakeTextMarkup(mode, text);
}

void RecordsService::RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster, bool countFind) {
    qvhalRecordItemInLibrary(characterIndex, tableRow, idLevel, monster, countFind);
}

void RecordsService::RecordMonsterInLibrary(const std::vector<std::uint8_t>& subGroupImage, int killed, int flag,
                                            int third, int character) {
    std::vector<std::uint8_t> image = subGroupImage;
    qvhalRecordMonsterInLibrary(image, killed != 0, flag != 0, third != 0, character);
}

float RecordsService::qvhalGetIndexValue(int category, int characterIndex) {
    return static_cast<float>(vx::qvhalGetIndexValue(category, characterIndex, 0).value_or(0));
}

void RecordsService::CheckRecord(int category, int character, vb::Currency value) {
    qvhalCheckRecord(category, character, value);
}

void RecordsService::RecordStockedMonsterRow(int negatedRow) {
    RecordStockedMonster(-negatedRow);
}

} // namespace vx
