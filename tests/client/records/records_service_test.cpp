// The records service as the data layer and the rules reach it: the library recorded from a
// sub-group's image without touching the caller's copy, whole values checked against the
// hall as Currency, the markup and the ratings.
#include "client/data/record_files.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/records_service.hpp"
#include "client/rules/rules_services.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/data_fakes.hpp"

namespace vxtest {
namespace {

class RecordsServiceTest : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        PartyOfTwoWithTables();
    }
    vx::RecordsService service;
};

TEST_F(RecordsServiceTest, RecordsASubGroupFromItsImage) {
    std::vector<std::uint8_t> image(44, 0);
    image[12] = 2;
    image[14] = 3;
    image[24] = 2;
    service.RecordMonsterInLibrary(image, -1, 0, -1, 1);
    const auto& entry = vx::Tables().MonsterLibrary[2];
    EXPECT_EQ(entry.Final, 1);
    EXPECT_EQ(entry.Count, 30000);
    EXPECT_EQ(entry.Recorder.substr(0, 4), "Bob ");
    EXPECT_EQ(image[21], 1) << "the caller's sub-group is marked counted";
    service.RecordItemInLibrary(0, -1, 0, -1, true);
    EXPECT_EQ(vx::Tables().ItemLibrary[1].Knowledge, 4);
    EXPECT_EQ(vx::Tables().ItemLibrary[1].Place.substr(0, 1), "?");
}

TEST_F(RecordsServiceTest, TheRulesWholeValuesReachTheHallAsCurrency) {
    RecordingWorldRecords guildLog;
    vx::InstallService<vx::WorldRecordsLink>(&guildLog);
    ASSERT_EQ(vx::qvCreateHallFile(), 0);
    service.qvhalCheckRecord(0, 0, 15); // the Strength record is 14
    vx::HallRecord record;
    ASSERT_EQ(vx::qvhalReadEntry(0, record), 0);
    EXPECT_EQ(record.Value, 150000);
    EXPECT_EQ(record.Holder.substr(0, 4), "Ann ");
    service.qvhalRecordMonsterInLibrary(-2);
    EXPECT_EQ(vx::Tables().MonsterLibrary[2].Knowledge, 1);
    EXPECT_EQ(vx::Tables().MonsterLibrary[2].Recorder, std::string(30, ' '));
}

TEST_F(RecordsServiceTest, TheRatings) {
    EXPECT_FLOAT_EQ(service.qvhalGetIndexValue(3, 0), 0.0f) << "no rating for Constitution";
    vx::Party().Member(0).Attributes[5] = 10;
    EXPECT_FLOAT_EQ(service.qvhalGetIndexValue(11, 0), static_cast<float>(*vx::qvhalGetIndexValue(11, 0, 0)));
}

} // namespace
} // namespace vxtest
