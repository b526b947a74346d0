/*
 * Checks the master list of installed systems, the header file of a single system, and the
 * messages shown when a system is installed. The list and the header are both sealed with a fixed
 * key, because they must open before any system's own key is known. Loading a header into
 * LoadedSystemHeader then supplies the key texts for that system's data. The loaders return 0, -1
 * for a missing header and -2 for refused content, and a header that fails to load leaves the
 * caller's record as it was. A report is expected only when a file opens but its content is
 * malformed.
 */
#include "client/data/system_list.hpp"

#include "client/data/sec_library.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

class SystemListTest : public vxtest::DataFixture {
  protected:
    std::string ListPath() const { return vx::SystemListPath(); }
    std::string HeaderPath() const { return Path(vx::kSystemHeaderFile); }
};

TEST_F(SystemListTest, FirstStartCreatesTheDefaultList) {
    // With no file on disk and no list in memory, the entry checked below can only come from the
    // default list.
    vx::System().SystemList.clear();
    ASSERT_EQ(vx::sysLoadMasterSystemHeader(), 0);
    ASSERT_TRUE(std::filesystem::exists(ListPath()));
    const auto& state = vx::System();
    ASSERT_EQ(state.SystemList.size(), 1u);
    EXPECT_EQ(state.SystemList[0], (vx::SystemListEntry{"", "Vexmor", "Vexmor/"}));
    EXPECT_EQ(state.MasterListIdentifier.size(), 22u);
    EXPECT_EQ(state.MasterListIdentifier.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_TRUE(services_.messageBoxes.boxes.empty());
}

TEST_F(SystemListTest, ListRoundTripsInFixedKeyMode) {
    auto& state = vx::System();
    state.MasterListIdentifier = "0123456789ABCDEF012345";
    // The blank entry in the middle shows that empty texts keep their place and do not end the
    // list.
    state.SystemList = {{"A-1", "Alpha", "Alpha/"}, {"", "", ""}, {"C-3", "Gamma World", "Gamma/"}};
    ASSERT_EQ(vx::sysSaveMasterSystemHeader(), 0);
    const auto data = UnsealAt(ListPath(), 0, true);
    ASSERT_TRUE(data);
    // The file holds a counted identifier and a 16-bit entry count, then three texts for each
    // entry, each behind a 4-byte length. The blank entry is therefore just three zero lengths, 12
    // bytes.
    auto expected = ByteBuilder{}.Counted("0123456789ABCDEF012345").I(3);
    expected.L(3).T("A-1").L(5).T("Alpha").L(6).T("Alpha/");
    expected.L(0).L(0).L(0);
    expected.L(3).T("C-3").L(11).T("Gamma World").L(6).T("Gamma/");
    EXPECT_EQ(*data, expected.bytes);
    EXPECT_FALSE(UnsealAt(ListPath(), 0, false).has_value()) << "not readable with a system key";

    const auto saved = state.SystemList;
    vx::SetLoadedSystemHeader(vxtest::TestHeader("ANY-OTHER")); // the fixed key ignores the loaded system
    // Emptied so that the comparison below cannot pass on what was left in memory.
    state.SystemList.clear();
    state.MasterListIdentifier.clear();
    ASSERT_EQ(vx::sysLoadMasterSystemHeader(), 0);
    EXPECT_EQ(state.SystemList, saved);
    EXPECT_EQ(state.MasterListIdentifier, "0123456789ABCDEF012345");
}

TEST_F(SystemListTest, ListWithoutEntriesIsRefusedAndStaysSealed) {
    SealAt(ListPath(), ByteBuilder{}.Counted("ID").I(0).bytes, 0, true);
    // The bytes on disk are compared afterwards, since a refused list must not be rewritten or
    // left unsealed.
    const auto before = ReadDisk(ListPath());
    EXPECT_EQ(vx::sysLoadMasterSystemHeader(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("entry count 0 below 1"));
    EXPECT_THAT(reports_[0], HasSubstr("modVEXMORSystem:sysLoadMasterSystemHeader!"));
    EXPECT_EQ(ReadDisk(ListPath()), before);
    EXPECT_EQ(vx::System().SystemList.size(), 1u) << "the list in memory is unchanged";
}

TEST_F(SystemListTest, HostileEntryCountIsRefused) {
    // Only 4 bytes follow the count, while even a blank entry needs three 4-byte lengths, so the
    // largest possible count is 0. Checking this first avoids making room for 32000 entries.
    SealAt(ListPath(), ByteBuilder{}.Counted("ID").I(32000).L(0).bytes, 0, true);
    EXPECT_EQ(vx::sysLoadMasterSystemHeader(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("entry count 32000 out of range 0..0"));
}

TEST_F(SystemListTest, ListOfAnotherKeyIsRefused) {
    // The content is well formed and only the key is wrong, so the load fails at opening and no
    // malformed record is reported.
    SealAt(ListPath(), ByteBuilder{}.Counted("ID").I(1).L(0).L(0).L(0).bytes, 0, false);
    EXPECT_EQ(vx::sysLoadMasterSystemHeader(), -2);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SystemListTest, FailedCreationGoesOnWithTheListInMemory) {
    // The folder does not exist, so the default list can be neither found nor written. The load
    // still returns 0 and the program can go on.
    vx::Folders().systemFolder = dir_.folder() + "NoSuchFolder/";
    EXPECT_EQ(vx::sysLoadMasterSystemHeader(), 0);
    // The save reports its own failure first, then the creation that called it.
    ASSERT_EQ(services_.messageBoxes.boxes.size(), 2u);
    EXPECT_EQ(services_.messageBoxes.boxes[0].text, "Error saving master system list after create!");
    EXPECT_EQ(services_.messageBoxes.boxes[1].text, "Error creating master system header!");
    EXPECT_EQ(services_.messageBoxes.boxes[1].flags, 48);
    EXPECT_EQ(services_.messageBoxes.boxes[1].title, "Error!");
    EXPECT_EQ(vx::System().SystemList[0].SystemName, "Vexmor");
}

// A header with the spare and reserved members filled in and differing values in neighbouring
// members, so that a skipped or swapped field shows up in a comparison.
vx::SystemHeader FullHeader() {
    auto h = vxtest::TestHeader("CODE-7");
    h.Spare4 = "spare four";
    h.Spare6 = "x";
    h.Creator = "The Makers";
    h.EntranceX = 3;
    h.EntranceY = 4;
    h.EntranceLevel = 1;
    h.UnequipFlag = -1;
    h.RemoveItemsFlag = 0;
    h.ReturnToCityFlag = -1;
    h.WipeCharactersFlag = 1;
    h.Reserved2 = {5, 6};
    h.Reserved5 = {7, 8, 9, 10, 11};
    h.ReservedText = "reserved";
    h.WipeVersion = "1.0";
    h.RequiredVersion = "0.9";
    h.Spare20 = "s20";
    h.Spare21 = "s21";
    return h;
}

TEST_F(SystemListTest, HeaderReadsEveryMemberAndTheTenLongs) {
    // The negative value and the largest 32-bit value show that sign and full width survive.
    const std::array<std::int32_t, 10> longs = {1, -2, 3, 4, 5, 6, 7, 8, 9, 0x7FFFFFFF};
    ASSERT_EQ(vx::WriteSystemHeaderFile(HeaderPath(), FullHeader(), longs), 0);
    vx::SystemHeader read;
    // The folder is not stored in the header file, so loading must leave the caller's value alone.
    read.Folder = "Kept/";
    ASSERT_EQ(vx::sysLoadSystemHeader(HeaderPath(), read), 0);
    auto expected = FullHeader();
    expected.Folder = "Kept/";
    EXPECT_EQ(read, expected);
    // The ten longs go to the shared state even when the header is read into a separate record.
    EXPECT_EQ(vx::System().HeaderLongs, longs);
    EXPECT_EQ(vx::System().LoadedSystemHeader.SystemCode, "VXSYS-0001")
        << "another record is not the loaded one";
}

TEST_F(SystemListTest, SpareValuesDoNotChangeWhatIsRead) {
    auto plain = FullHeader();
    // Empty texts shorten the file and move everything behind them, so the later members are read
    // correctly only if each length is followed.
    plain.Spare4 = plain.Spare6 = plain.ReservedText = plain.Spare20 = plain.Spare21 = "";
    plain.Reserved2 = {};
    plain.Reserved5 = {};
    ASSERT_EQ(vx::WriteSystemHeaderFile(HeaderPath(), plain), 0);
    vx::SystemHeader a;
    ASSERT_EQ(vx::sysLoadSystemHeader(HeaderPath(), a), 0);
    ASSERT_EQ(vx::WriteSystemHeaderFile(HeaderPath(), FullHeader()), 0);
    vx::SystemHeader b;
    ASSERT_EQ(vx::sysLoadSystemHeader(HeaderPath(), b), 0);
    EXPECT_EQ(a.WipeVersion, b.WipeVersion);
    EXPECT_EQ(a.RequiredVersion, "0.9");
    EXPECT_EQ(a.EntranceLevel, b.EntranceLevel);
}

TEST_F(SystemListTest, LoadingTheLoadedHeaderSetsTheDataKey) {
    auto h = FullHeader();
    h.CreatedOn = "07/07/2007";
    ASSERT_EQ(vx::WriteSystemHeaderFile(HeaderPath(), h), 0);
    // Passing the shared record itself is what makes the loader refresh the key texts; a separate
    // record would leave them alone.
    ASSERT_EQ(vx::sysLoadSystemHeader(HeaderPath(), vx::System().LoadedSystemHeader), 0);
    const auto& keys = vx::CurrentSecurityKeyTexts();
    EXPECT_EQ(keys.createdOn, "07/07/2007");
    EXPECT_EQ(keys.systemCode, "CODE-7");
    EXPECT_EQ(keys.systemName, "Vexmor");
}

TEST_F(SystemListTest, MissingHeaderLeavesTheRecordUnchanged) {
    auto h = FullHeader();
    EXPECT_EQ(vx::sysLoadSystemHeader(HeaderPath(), h), -1);
    EXPECT_EQ(h, FullHeader());
}

TEST_F(SystemListTest, HeaderSealedWithASystemKeyIsRefused) {
    // The length does not matter here, because the file is refused before any member is read.
    SealAt(HeaderPath(), Bytes(200, 0), 0, false);
    auto h = FullHeader();
    EXPECT_EQ(vx::sysLoadSystemHeader(HeaderPath(), h), -2);
    EXPECT_EQ(h, FullHeader());
}

TEST_F(SystemListTest, TruncatedHeaderIsRefused) {
    // The first text is complete, but the next length promises 100000 bytes where none follow. The
    // failure comes after a successful read, so an unchanged record shows that nothing is handed
    // over until the whole header is read.
    SealAt(HeaderPath(), ByteBuilder{}.L(4).T("ABCD").L(100000).bytes, 0, true);
    auto h = FullHeader();
    EXPECT_EQ(vx::sysLoadSystemHeader(HeaderPath(), h), -2);
    EXPECT_EQ(h, FullHeader());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("VexmorSystemHeader.MSF: record 'header'"));
    EXPECT_THAT(reports_[0], HasSubstr("modVEXMORSystem:sysLoadSystemHeader!"));
}

TEST_F(SystemListTest, AddSystemSaysHowTheInstallWent) {
    EXPECT_FALSE(vx::sysAddSystem("NEW.VXI"));
    ASSERT_EQ(services_.installer.installs.size(), 1u);
    EXPECT_EQ(services_.installer.installs[0], vx::Folders().systemFolder + "NEW.VXI");
    EXPECT_EQ(services_.loading.unloads, 1);
    ASSERT_EQ(services_.messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes.boxes[0].text, "Installation of system Failed!");
    EXPECT_EQ(services_.messageBoxes.boxes[0].flags, 64);
    EXPECT_EQ(services_.messageBoxes.boxes[0].title, "Install System");

    services_.installer.result = 0;
    EXPECT_TRUE(vx::sysAddSystem("NEW.VXI"));
    EXPECT_EQ(services_.messageBoxes.boxes.back().text, "Installation of system Successful!");
    // The count is cumulative, so staying at 1 means that only the failed install unloaded.
    EXPECT_EQ(services_.loading.unloads, 1);
}

} // namespace
