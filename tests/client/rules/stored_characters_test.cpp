// The character file: slots, saving, listing, loading by name and unloading.
#include "rules_fakes.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using rulestest::RulesFixture;
using Bytes = std::vector<std::uint8_t>;

// Begins each test with the experience tables in place, which loading a character needs for
// PinnedExperience. The character file is left to the test: one that writes none runs with the
// file missing.
class StoredCharactersTest : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        UseExperienceTables();
    }
    // Reads the file as raw bytes, without opening it as an image, so a before and after
    // comparison also works on files the rules refuse.
    Bytes DiskBytes() const {
        std::ifstream in(CharacterPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Forgets the party in memory but leaves the file alone, so a later load finds nobody already
    // loaded.
    void StartEmptyParty() { vx::ResetPartyState(); }
};

TEST_F(StoredCharactersTest, ANewCharacterTakesTheFirstSlotAtTheEndOfTheFile) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    EXPECT_EQ(vx::Party().PartyCharacters[0].Slot, 1);
    auto image = ReadCharacterFile();
    EXPECT_EQ(image.Version(), "1.00v3");
    EXPECT_EQ(image.CharacterCount(), 1);
    EXPECT_EQ(image.Entry(1), vx::kFirstRecordPosition);
    // An entry of 0 marks a slot that has never held a character.
    EXPECT_EQ(image.Entry(2), 0);
    // The header and slot table take 4022 bytes and each record 5785, so one character makes 9807
    // bytes.
    EXPECT_EQ(image.Length(), 4022 + 5785);
    // The first record is written while its Slot is still 0.
    EXPECT_EQ(image.bytes()[4022], 0);
    EXPECT_EQ(image.ReadRecord(image.Entry(1), 1).Name, vx::PadText("Aric", 30));
}

TEST_F(StoredCharactersTest, ASavedCharacterIsWrittenBackInPlace) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela")), 0);
    vx::Party().PartyCharacters[0].Gold = 500 * 10000LL;
    // The member already has slot 1, so the save goes over its old record. The length below stays
    // at two records, 4022 + 2 * 5785 = 15592, and Bela's record is unchanged.
    ASSERT_EQ(vx::SaveCharacterRecord(0), 0);
    auto image = ReadCharacterFile();
    EXPECT_EQ(image.CharacterCount(), 2);
    EXPECT_EQ(image.Length(), 4022 + 2 * 5785);
    EXPECT_EQ(image.ReadRecord(image.Entry(1), 1).Gold, 500 * 10000LL);
    EXPECT_EQ(image.ReadRecord(image.Entry(2), 2).Name, vx::PadText("Bela", 30));
}

TEST_F(StoredCharactersTest, ThePeriodicSaveWritesEveryNamedMemberAndSkipsABlankOne) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    auto& party = vx::Party().PartyCharacters;
    party.push_back(Character("   "));
    party.push_back(Character("Bela"));
    party[0].Gold = 70 * 10000LL;
    // Three cases in one pass: Aric has slot 1 and is overwritten, the name of spaces is passed
    // over and keeps Slot 0, and Bela with Slot 0 is given slot 2.
    vx::SavePartyCharacters();
    auto image = ReadCharacterFile();
    EXPECT_EQ(image.CharacterCount(), 2) << "the blank member takes no slot";
    EXPECT_EQ(image.ReadRecord(image.Entry(1), 1).Gold, 70 * 10000LL);
    EXPECT_EQ(image.ReadRecord(image.Entry(2), 2).Name, vx::PadText("Bela", 30));
    EXPECT_EQ(party[2].Slot, 2);
    EXPECT_EQ(party[1].Slot, 0);
}

TEST_F(StoredCharactersTest, ADeletedCharactersSlotIsReusedInPlace) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela")), 0);
    auto image = ReadCharacterFile();
    // Deleting negates the entry instead of clearing it, so the record's position is kept and its
    // space can be used again.
    image.SetEntry(1, -image.Entry(1)); // Aric deleted
    // The count covers live characters only, so it has to drop along with the deletion.
    image.SetCharacterCount(1);
    WriteCharacterFile(image.bytes());
    StartEmptyParty();
    ASSERT_EQ(SaveNew(Character("Cora")), 0);
    EXPECT_EQ(vx::Party().PartyCharacters[0].Slot, 1);
    image = ReadCharacterFile();
    // The entry is positive again with its old position, which makes the slot live.
    EXPECT_EQ(image.Entry(1), vx::kFirstRecordPosition);
    EXPECT_EQ(image.CharacterCount(), 2);
    EXPECT_EQ(image.Length(), 4022 + 2 * 5785); // overwritten, not appended
    EXPECT_EQ(image.ReadRecord(image.Entry(1), 1).Name, vx::PadText("Cora", 30));
}

TEST_F(StoredCharactersTest, AFullSlotTableRefusesANewCharacterWithAMessage) {
    auto image = vx::CharacterFileImage::Empty();
    // With each entry above zero there is neither an unused slot (0) nor a deleted one (negative)
    // to take. They can share one position because the save is refused before a record is needed.
    for (int slot = 1; slot <= vx::kCharacterSlotCount; ++slot)
        image.SetEntry(slot, vx::kFirstRecordPosition);
    image.SetCharacterCount(1000);
    WriteCharacterFile(image.bytes());
    const Bytes before = DiskBytes();
    EXPECT_EQ(SaveNew(Character("Dara")), -1);
    // The refused member keeps Slot 0, so it still counts as unsaved and a later save can try
    // again.
    EXPECT_EQ(vx::Party().PartyCharacters[0].Slot, 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "The character file is full!  \"Dara\" could not be saved.");
    EXPECT_EQ(DiskBytes(), before);
}

TEST_F(StoredCharactersTest, ASlotWithoutARecordIsNeverWrittenThrough) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    auto image = ReadCharacterFile();
    image.SetEntry(1, -image.Entry(1));
    WriteCharacterFile(image.bytes());
    const Bytes before = DiskBytes();
    auto record = Character("Aric");
    // Slot 1 is deleted and slot 2 was never used; 0, -1 and 1001 lie outside the table of 1000
    // slots.
    for (const int slot : {1, 2, 0, -1, 1001})
        EXPECT_EQ(vx::QVWriteCharacter(slot, record), -1) << slot;
    vx::Party().PartyCharacters[0].Slot = 1; // its entry is now negative
    // Only a Slot of 0 asks for a new slot. A member whose slot is dead, or set to -1, must fail
    // here and not be appended as a second copy.
    EXPECT_EQ(vx::SaveCharacterRecord(0), -1);
    vx::Party().PartyCharacters[0].Slot = -1; // taken out of a party
    EXPECT_EQ(vx::SaveCharacterRecord(0), -1);
    EXPECT_EQ(DiskBytes(), before);
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_[0], "Character slot 1 holds no character to write!");
}

TEST_F(StoredCharactersTest, ReadAndWriteBySlot) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    vx::CharacterRecord read;
    ASSERT_EQ(vx::QVReadCharacter(1, read), 0);
    // The stored record still holds Slot 0 from its first save, so the read must set Slot from the
    // slot it was asked for.
    EXPECT_EQ(read.Slot, 1);
    read.Hits = 9;
    ASSERT_EQ(vx::QVWriteCharacter(1, read), 0);
    vx::CharacterRecord again;
    // A marker value: the failed read of slot 2 must leave the caller's record as it was.
    again.Hits = 4;
    EXPECT_EQ(vx::QVReadCharacter(2, again), -1);
    EXPECT_EQ(again.Hits, 4); // untouched
    ASSERT_EQ(vx::QVReadCharacter(1, again), 0);
    EXPECT_EQ(again.Hits, 9);
}

TEST_F(StoredCharactersTest, TheListHoldsTheLiveCharactersOfOneModeWithTheirSlots) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela", 1)), 0);
    // A name that begins with a zero character is stored and takes slot 3, but the list treats it
    // as no character. That is why Cora's slot below is 4.
    ASSERT_EQ(SaveNew(Character(std::string(1, '\0') + "Ghost")), 0);
    ASSERT_EQ(SaveNew(Character("Cora")), 0);
    std::vector<vx::CharacterRecord> list;
    // The result is the number listed, and false asks for the single-player characters. Each Slot
    // comes from the slot table and not from the place in the list, so it can be used to read or
    // write the record.
    ASSERT_EQ(vx::QVCharGetList(list, false), 2);
    EXPECT_EQ(list[0].Name, vx::PadText("Aric", 30));
    EXPECT_EQ(list[0].Slot, 1);
    EXPECT_EQ(list[1].Name, vx::PadText("Cora", 30));
    EXPECT_EQ(list[1].Slot, 4);
    // The same vector is passed again and its old contents are replaced, not added to.
    ASSERT_EQ(vx::QVCharGetList(list, true), 1);
    EXPECT_EQ(list[0].Name, vx::PadText("Bela", 30));
    EXPECT_EQ(list[0].Slot, 2);
}

TEST_F(StoredCharactersTest, TheListStopsWhenTheCountIsReached) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela")), 0);
    auto image = ReadCharacterFile();
    // Two live records but a count of 1: the scan ends once it has met as many live characters as
    // the count says, so Bela in slot 2 is not reached.
    image.SetCharacterCount(1);
    WriteCharacterFile(image.bytes());
    std::vector<vx::CharacterRecord> list;
    EXPECT_EQ(vx::QVCharGetList(list, false), 1);
}

TEST_F(StoredCharactersTest, AMissingFileListsNothingAndEveryNameIsFree) {
    // One marked entry shows that a missing file leaves the caller's list as it was, though the
    // result is 0. Callers should go by the result and not by the list's size.
    std::vector<vx::CharacterRecord> list(1);
    list[0].Hits = 3;
    EXPECT_EQ(vx::QVCharGetList(list, false), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Hits, 3);
    EXPECT_FALSE(vx::QVcharCheckName("Aric"));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(StoredCharactersTest, TheNameCheckSeesOnlyTheCurrentMode) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela", 1)), 0);
    // True means the name is taken, whatever its case.
    EXPECT_TRUE(vx::QVcharCheckName("ARIC"));
    EXPECT_FALSE(vx::QVcharCheckName("Bela"));
    // Switching the mode turns the answers round: a name is taken only among characters of the
    // mode being played, so both modes may hold the same name.
    fake_.multiplayer = true;
    EXPECT_FALSE(vx::QVcharCheckName("Aric"));
    EXPECT_TRUE(vx::QVcharCheckName("bela"));
}

TEST_F(StoredCharactersTest, ACharacterIsLoadedByNameWithoutRegardToCase) {
    WriteEmptyCharacterFile();
    auto aric = Character("Aric");
    // A companion of a kind the monster table has, so that it is registered with the user.
    vx::Tables().monsters.MonsterTable.resize(5);
    vx::Tables().monsters.MonsterCount = 5;
    // Type 4 is the last row of the five-row table. The other three places are set to -1, which
    // marks them empty, so exactly one companion is left to register.
    aric.Companions[1].MonsterType = 4;
    aric.Companions[1].MaxHits = 9;
    aric.Companions[0].MonsterType = -1;
    aric.Companions[2].MonsterType = -1;
    aric.Companions[3].MonsterType = -1;
    aric.Guilds[0].Level = 1;
    ASSERT_EQ(SaveNew(aric), 0);
    StartEmptyParty();
    ASSERT_EQ(vx::QVcharLoadCharacter("aRIC", 0, false), 0);
    const auto& leader = vx::Party().PartyCharacters[0];
    EXPECT_EQ(leader.Name, vx::PadText("Aric", 30));
    EXPECT_EQ(leader.Slot, 1);
    // Guild 0 is at level 1 and level 2 needs 46 experience, so the pin is 46 - 1 = 45.
    EXPECT_EQ(leader.PinnedExperience, 45) << "one below what level 2 needs";
    // Outside a multiplayer game the player's user has key 1. The party's list and the users hold
    // the same key as the text "1".
    EXPECT_EQ(leader.UserKey, 1);
    EXPECT_TRUE(vx::Party().PartyInfo.HasMember("1"));
    // CIIndex is the member's place in the party, here 0.
    EXPECT_EQ(fake_.users.at("1").CIIndex, 0);
    EXPECT_EQ(fake_.users.at("1").QVUID, vx::GetQVGUID());
    EXPECT_EQ(vx::Party().PartyTimeMarks, std::vector<float>(4, 0.0f));
    EXPECT_EQ(fake_.users.at("1").Companions.count("1"), 1u) << "the companion registered with the user";
    EXPECT_TRUE(fake_.log.empty());
    EXPECT_TRUE(reports_.empty());
}

// A character stored while carrying a dead one puts the body down where it stands: the
// body's stored record moves there and its user is no longer carried.
TEST_F(StoredCharactersTest, ACharacterLoadedWhileCarryingPutsTheBodyDownWhereItStands) {
    WriteEmptyCharacterFile();
    auto aric = Character("Aric");
    aric.MazeX = 6;
    aric.MazeZ = 9;
    aric.MazeLevel = 2;
    // CarriedCharacter holds the carried user's key plus 4, so 11 means user 7; -1 means nobody is
    // carried.
    aric.CarriedCharacter = 7 + 4;
    ASSERT_EQ(SaveNew(aric), 0);
    ASSERT_EQ(SaveNew(Character("Dorn")), 0);
    StartEmptyParty();
    fake_.users["7"] = rulestest::FakeUser{"Dorn", "Dorn", "", -1, false, 2, 0};
    fake_.users["7"].Key = "7";
    // The link is kept at both ends, in the carrier's record and in the carried user. The load has
    // to set both to -1.
    fake_.users["7"].Carried = 0;
    ASSERT_EQ(vx::QVcharLoadCharacter("Aric", 0, false), 0);
    EXPECT_EQ(vx::Party().Member(0).CarriedCharacter, -1);
    EXPECT_EQ(fake_.users.at("7").Carried, -1);
    EXPECT_EQ(fake_.log, std::vector<std::string>{"You are no longer carrying \"Dorn\"."});
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "CreatePlayerObject 7"), fake_.calls.end());
    const auto body = ReadCharacterFile();
    // Dorn is not in the party, so his new place can only be seen in slot 2 of the file.
    const vx::CharacterRecord dorn = body.ReadRecord(body.Entry(2), 2);
    EXPECT_EQ(vx::TrimmedName(dorn.Name), "Dorn");
    EXPECT_EQ(std::vector<int>({dorn.MazeX, dorn.MazeZ, dorn.MazeLevel}), std::vector<int>({6, 9, 2}));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(StoredCharactersTest, LoadingAnAlreadyLoadedCharacterGivesTwoLinesAndFails) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    StartEmptyParty();
    ASSERT_EQ(vx::QVcharLoadCharacter("Aric", 0, false), 0);
    EXPECT_EQ(vx::QVcharLoadCharacter("aric", 1, false), -1);
    ASSERT_EQ(fake_.log.size(), 2u);
    // This line gives the name as stored and the next one the name as it was asked for, hence the
    // different case.
    EXPECT_EQ(fake_.log[0], "An already loaded character \"Aric\" was attempted to load again...");
    EXPECT_EQ(fake_.log[1], "\"aric\" is no longer available for the party!");
    EXPECT_EQ(fake_.logColours, (std::vector<int>{10, 10}));
    // The failed load must not leave an empty member at index 1.
    EXPECT_EQ(vx::Party().UpperBound(), 0);
    // Into index 0 the mark is cleared: the leader stays and the load succeeds.
    fake_.log.clear();
    EXPECT_EQ(vx::QVcharLoadCharacter("Aric", 0, false), 0);
    EXPECT_EQ(fake_.log.size(), 1u);
}

TEST_F(StoredCharactersTest, WithSameGroupOnlyACharacterElsewhereIsNotLoaded) {
    WriteEmptyCharacterFile();
    auto aric = Character("Aric");
    aric.CellGroup = 5;
    auto bela = Character("Bela");
    bela.CellGroup = 7;
    ASSERT_EQ(SaveNew(aric), 0);
    ASSERT_EQ(SaveNew(bela), 0);
    StartEmptyParty();
    // True as the last argument admits only characters in the party's CellGroup. The first member
    // has no group to match and passes; Bela then fails with 7 against 5, until the same load is
    // made with false.
    ASSERT_EQ(vx::QVcharLoadCharacter("Aric", 0, true), 0);
    EXPECT_EQ(vx::QVcharLoadCharacter("Bela", 1, true), -1);
    EXPECT_EQ(fake_.log.back(), "\"Bela\" is no longer available for the party!");
    EXPECT_EQ(vx::QVcharLoadCharacter("Bela", 1, false), 0);
    EXPECT_EQ(vx::Party().UpperBound(), 1);
}

TEST_F(StoredCharactersTest, ACharacterOfTheOtherModeIsNotLoaded) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric", 1)), 0);
    StartEmptyParty();
    EXPECT_EQ(vx::QVcharLoadCharacter("Aric", 0, false), -1);
    fake_.multiplayer = true;
    fake_.playerUserName = "player";
    fake_.ownConnectionId = 12;
    // In a multiplayer game the member's user is found by the connection's own id, so user 12 must
    // exist before the load, and UserKey becomes 12 instead of 1.
    fake_.users["12"] = rulestest::FakeUser{"player", "", "", -1, true, 0, 0};
    EXPECT_EQ(vx::QVcharLoadCharacter("Aric", 0, false), 0);
    EXPECT_EQ(vx::Party().PartyCharacters[0].UserKey, 12);
    EXPECT_EQ(fake_.users.at("12").CharName, "Aric");
    // The load changed the user, so the record has to be sent for others to see the character.
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "SendUserRecord"), fake_.calls.end());
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "MultiplayerGame 1"), fake_.calls.end());
}

TEST_F(StoredCharactersTest, AFileThatFailsItsCheckIsReportedAndLeftAsItWas) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    vx::System().SystemOwnerValue = 78; // another installation's file
    const Bytes before = DiskBytes();
    std::vector<vx::CharacterRecord> list;
    // A file that fails its check gives -2; a file that passes but has a bad slot table gives -1.
    EXPECT_EQ(vx::QVCharGetList(list, false), -2);
    EXPECT_NE(std::find(reports_.begin(), reports_.end(), "QVCharGetList Decryption Failure!"),
              reports_.end());
    // Saving checks the existing file first, so a file that can't be read is not overwritten.
    EXPECT_EQ(vx::SaveCharacterRecord(0), -2);
    EXPECT_EQ(DiskBytes(), before);
}

TEST_F(StoredCharactersTest, ADamagedSlotTableIsRefusedAndNothingIsWritten) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    auto image = ReadCharacterFile();
    image.SetEntry(2, 999999); // past the end
    image.SetCharacterCount(2);
    WriteCharacterFile(image.bytes());
    const Bytes before = DiskBytes();
    std::vector<vx::CharacterRecord> list;
    // One bad entry refuses the whole list, although slot 1 is sound.
    EXPECT_EQ(vx::QVCharGetList(list, false), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("VEXMORCharacters.VXD: character of slot 2 at position 999999"),
              std::string::npos)
        << reports_[0];
    EXPECT_EQ(DiskBytes(), before);
}

// A sealed file whose table no writer makes is refused with a message on listing, never
// read as characters cut from other records' bytes or silently listed as empty.
struct TableDamage {
    const char* name;
    std::function<void(vx::CharacterFileImage&)> damage;
    const char* report;
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface and
// not through TestWithParam.
class DamagedSlotTables : public StoredCharactersTest, public testing::WithParamInterface<TableDamage> {};

TEST_P(DamagedSlotTables, AreRefusedWithAMessage) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela")), 0);
    auto image = ReadCharacterFile();
    GetParam().damage(image);
    // Writing seals the changed image again, so it passes the file's check and only the test of
    // the table can refuse it.
    WriteCharacterFile(image.bytes());
    const Bytes before = DiskBytes();
    std::vector<vx::CharacterRecord> list;
    EXPECT_EQ(vx::QVCharGetList(list, false), -1);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(reports_.size(), 1u);
    // The expected report is a fragment, so a row may leave out the part of the message that
    // depends on the position.
    EXPECT_NE(reports_[0].find(GetParam().report), std::string::npos) << reports_[0];
    EXPECT_EQ(DiskBytes(), before);
}

// Each row breaks one rule: the count lies between 0 and 1000, and an entry points at the start of
// a record. Slot 1's position plus 1 is inside the file but not a whole number of 5785-byte
// records from the first; position 100 falls within the 4022 bytes before the records.
const TableDamage kTableDamages[] = {
    {"NegativeCount", [](vx::CharacterFileImage& i) { i.SetCharacterCount(-1); },
     "VEXMORCharacters.VXD: character count at position 21"},
    {"CountAboveTheSlots", [](vx::CharacterFileImage& i) { i.SetCharacterCount(1001); },
     "VEXMORCharacters.VXD: character count at position 21"},
    {"EntryBetweenRecords", [](vx::CharacterFileImage& i) { i.SetEntry(2, i.Entry(1) + 1); },
     "VEXMORCharacters.VXD: character of slot 2 at position"},
    {"EntryInTheSlotTable", [](vx::CharacterFileImage& i) { i.SetEntry(3, 100); },
     "VEXMORCharacters.VXD: character of slot 3 at position 100"},
};

INSTANTIATE_TEST_SUITE_P(Tables, DamagedSlotTables, testing::ValuesIn(kTableDamages),
                         [](const testing::TestParamInfo<TableDamage>& p) {
                             return std::string(p.param.name);
                         });

// Every way into the character file, for the tests that run them all.
struct CharacterFileCall {
    const char* name;
    std::function<int()> call;
};
// The save and load calls work on party member 0, so a test sets that member up before running the
// list. Each call returns its own status, and 0 is not a failure.
std::vector<CharacterFileCall> EveryCharacterFileCall() {
    return {
        {"read",
         [] {
             vx::CharacterRecord r;
             return vx::QVReadCharacter(1, r);
         }},
        {"write", [] { return vx::QVWriteCharacter(1, vx::CharacterRecord{}); }},
        {"save", [] { return vx::SaveCharacterRecord(0); }},
        {"load", [] { return vx::QVcharLoadCharacter("Aric", 0, false); }},
        {"list",
         [] {
             std::vector<vx::CharacterRecord> list;
             return vx::QVCharGetList(list, false);
         }},
    };
}

// A file refused after it was opened (its image too short for the slot table) gives
// its file number back on every call, so repeated refusals never use them all up.
TEST_F(StoredCharactersTest, ARefusedFileGivesItsFileNumberBack) {
    WriteCharacterFile(std::vector<std::uint8_t>(100, 0));
    // The member needs a name and no slot yet, so that the save goes as far as the file.
    vx::Party().PartyCharacters[0] = Character("Aric");
    for (const auto& c : EveryCharacterFileCall()) {
        for (int i = 0; i < 300; ++i)
            EXPECT_NE(c.call(), 0) << c.name;
        // FreeFile gives the lowest unused number, so 1 means no call left a file open.
        EXPECT_EQ(vb::FreeFile(), 1) << c.name << " left a file open";
    }
    EXPECT_FALSE(reports_.empty());
}

// Reading, writing, saving or loading never makes a character file: an empty one
// would be refused on every later start.
TEST_F(StoredCharactersTest, AMissingFileIsNeverMadeByReadingOrWriting) {
    vx::Party().PartyCharacters[0] = Character("Aric");
    for (const auto& c : EveryCharacterFileCall()) {
        // The result is not checked because it differs by call: listing a missing file gives 0.
        // What matters is that no file appears.
        c.call();
        EXPECT_FALSE(std::filesystem::exists(CharacterPath())) << c.name;
        EXPECT_EQ(vb::FreeFile(), 1) << c.name;
    }
}

// An empty file left by an interrupted write of an older build reads as missing.
TEST_F(StoredCharactersTest, AnEmptyFileListsNothingWithoutAReport) {
    // Opening the stream creates the file and nothing is written, so its length is 0. A short file
    // with some bytes in it is refused instead.
    std::ofstream(CharacterPath(), std::ios::binary).flush();
    std::vector<vx::CharacterRecord> list;
    EXPECT_EQ(vx::QVCharGetList(list, false), 0);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(StoredCharactersTest, UnloadingSavesTheMemberAndClosesTheGap) {
    WriteEmptyCharacterFile();
    for (const char* name : {"Aric", "Bela", "Cora"})
        ASSERT_EQ(SaveNew(Character(name)), 0);
    auto& party = vx::Party();
    party.PartyCharacters[1].Gold = 42 * 10000LL;
    // The combat actions and chest rounds run parallel to the party by place. Cora's place 2 is
    // marked in each, so the checks can tell whether her values move with her to place 1.
    party.CombatActions[2].Action = 2;
    party.ChestRounds[2] = 3;
    party.ActiveCharacter = 2;
    party.CurrentCharacter = 2;
    fake_.inPlay = true;
    fake_.users["7"] = rulestest::FakeUser{"Cora", "Cora", "", 2, true, 0, 0};
    EXPECT_EQ(vx::qvcharUnload(1), 0);
    ASSERT_EQ(party.UpperBound(), 1);
    EXPECT_EQ(party.PartyCharacters[1].Name, vx::PadText("Cora", 30));
    EXPECT_EQ(party.CombatActions[1].Action, 2);
    // The place left free at the end is reset, or the next member to join there would inherit
    // Cora's action.
    EXPECT_EQ(party.CombatActions[2], vx::CombatAction{});
    EXPECT_EQ(party.ChestRounds[1], 3);
    EXPECT_EQ(fake_.users.at("7").CIIndex, 1);
    // Both indexes pointed at Cora in place 2 and must follow her to 1; left at 2 they would lie
    // past the end of the party.
    EXPECT_EQ(party.ActiveCharacter, 1);
    EXPECT_EQ(party.CurrentCharacter, 1);
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "SwitchCharacter 1"), fake_.calls.end());
    auto image = ReadCharacterFile();
    // Bela's gold was changed only in memory, so finding it in slot 2 shows the save came before
    // the removal.
    EXPECT_EQ(image.ReadRecord(image.Entry(2), 2).Gold, 42 * 10000LL);
    EXPECT_EQ(image.ReadRecord(image.Entry(2), 2).CarriedCharacter, -1);
}

// The party's list and the users are keyed by user keys: the member's own entry goes, never
// the entry of whoever's key happens to equal the member's place.
TEST_F(StoredCharactersTest, UnloadingRemovesTheMembersOwnEntryByItsUserKey) {
    WriteEmptyCharacterFile();
    for (const char* name : {"Aric", "Bela", "Cora"})
        ASSERT_EQ(SaveNew(Character(name)), 0);
    auto& party = vx::Party();
    // Cora's key 1 equals Bela's place 1. Code that took the place for a key would remove Cora's
    // entry and player object instead of those of user 5.
    const std::int16_t keys[] = {2, 5, 1};
    const char* names[] = {"Aric", "Bela", "Cora"};
    party.PartyInfo.SetMembers({"2", "5", "1"});
    for (int i = 0; i < 3; ++i) {
        party.PartyCharacters[static_cast<std::size_t>(i)].UserKey = keys[i];
        fake_.users[std::to_string(keys[i])] = rulestest::FakeUser{names[i], names[i], "", i, true, 0, 0};
    }
    // Drops the calls made during setup, so the searches below see only those of the unload.
    fake_.calls.clear();
    EXPECT_EQ(vx::qvcharUnload(1), 0);
    EXPECT_EQ(party.PartyInfo.Members(), (std::vector<std::string>{"2", "1"}));
    // The user itself stays, and -1 says it has no member in the party.
    EXPECT_EQ(fake_.users.at("5").CIIndex, -1);
    EXPECT_EQ(fake_.users.at("1").CIIndex, 1) << "Cora moved up into place 1";
    EXPECT_EQ(fake_.users.at("2").CIIndex, 0);
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "DeletePlayerObject 5"), fake_.calls.end());
    EXPECT_EQ(std::find(fake_.calls.begin(), fake_.calls.end(), "DeletePlayerObject 1"), fake_.calls.end());
}

TEST_F(StoredCharactersTest, AMemberWhoseSaveFailsStaysInTheParty) {
    WriteEmptyCharacterFile();
    ASSERT_EQ(SaveNew(Character("Aric")), 0);
    ASSERT_EQ(SaveNew(Character("Bela")), 0);
    std::filesystem::remove(CharacterPath());
    // Plain text in place of the file makes the save fail its check.
    std::ofstream(CharacterPath()) << "not a character file";
    // The result is 0 even though the member stays, so a caller has to look at the party's size to
    // know whether the unload happened.
    EXPECT_EQ(vx::qvcharUnload(1), 0);
    EXPECT_EQ(vx::Party().UpperBound(), 1);
    EXPECT_EQ(reports_.back(), "Error Saving Character in MAINMOD:qvcharUnload!");
}

} // namespace
