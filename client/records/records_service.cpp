/*
 * Hands calls from the data layer and the rules to the free functions that do the work, and adds
 * no state of its own. Where the two sides differ, a member converts: numbers become flags, a
 * missing rating becomes 0, a negated row turns positive and story indexes are narrowed to 16
 * bits. Several members share the name of the function they call, so the records:: or vx:: in
 * front is what keeps them from calling themselves.
 */
#include "client/records/records_service.hpp"

#include "client/records/bounty_files.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/story_news.hpp"

namespace vx {

void RecordsService::WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) {
    records::WriteGuildLogEntry(characterIndex, guild, text);
}
void RecordsService::WriteNewsEntry(const std::string& text) {
    records::WriteNewsEntry(text);
}
void RecordsService::WriteReportedNewsEntry(const std::string& text, std::int32_t reporter) {
    // With a reporter the server can put names in place of "++" and "**". The member above passes
    // none, and on the server a text with "**" then raises an error and is not written.
    records::WriteNewsEntry(text, reporter);
}
void RecordsService::ResetBountyTable() {
    records::ResetBountyTable();
}
int RecordsService::ReadBountyTemplate(int number, BountyTemplate& templ) {
    return records::ReadBountyTemplate(number, templ);
}
void RecordsService::AddBountyFromTemplate(const BountyTemplate& templ) {
    records::AddBountyFromTemplate(templ);
}
int RecordsService::WriteBountyFile() {
    return records::WriteBountyFile();
}
std::vector<BountyRecord> RecordsService::BountyTable() {
    return records::BountyTable();
}
bool RecordsService::CheckBountyIndex(int number) {
    return records::CheckBountyIndex(number);
}
void RecordsService::WriteBountyIndex(int number) {
    records::WriteBountyIndex(number);
}
void RecordsService::CompleteBounty(std::int32_t number, const std::string& claimedBy) {
    records::CompleteBounty(number, claimedBy);
}

void RecordsService::qvGenerateBounty() {
    vx::qvGenerateBounty();
}

void RecordsService::RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                                         bool countFind) {
    qvhalRecordItemInLibrary(characterIndex, tableRow, idLevel, monster, countFind);
}

void RecordsService::RecordMonsterInLibrary(std::vector<std::uint8_t>& subGroupImage, int killed, int flag,
                                            int third, int character) {
    // Any number but zero counts as true, so 1 and VB's True of -1 work alike.
    vx::qvhalRecordMonsterInLibrary(subGroupImage, killed != 0, flag != 0, third != 0, character);
}

float RecordsService::qvhalGetIndexValue(int category, int characterIndex) {
    // A caller cannot tell a missing rating from one that is really 0.
    return static_cast<float>(vx::qvhalGetIndexValue(category, characterIndex, 0).value_or(0));
}

void RecordsService::qvhalCheckRecord(int category, int character, std::int64_t currencyValue) {
    vx::qvhalCheckRecord(category, character, currencyValue);
}

void RecordsService::qvhalRecordMonsterInLibrary(int negatedRow) {
    // Takes the sign off again: -12 stands for row 12.
    RecordStockedMonster(-negatedRow);
}

bool RecordsService::qvCheckStoryIndex(int entry) {
    // The free function takes its index by reference, so the narrowed value needs a variable. Only
    // the low 16 bits are kept, so `entry` must lie within -32768 to 32767 to be looked up as
    // itself.
    auto index = static_cast<std::int16_t>(entry);
    return vx::qvCheckStoryIndex(index);
}

void RecordsService::qvWriteStoryIndex(int entry) {
    vx::qvWriteStoryIndex(static_cast<std::int16_t>(entry));
}

} // namespace vx
