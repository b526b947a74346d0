// Saving the party, re-forming it when the leader is loaded again, and members leaving.
#include "client/foundation/settings.hpp"
#include "client/rules/party_file.hpp"
#include "rules_fakes.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/param_name.hpp"

#include <fstream>
#include <iterator>

namespace {

using rulestest::RulesFixture;

// Works on real files in a temporary directory: characters go through the character file and the
// party through the party file, so a test can change either one between saving and re-forming.
class PartyFileTest : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        UseExperienceTables();
        // The helpers below store characters in this file and load them from it, so it has to
        // exist first.
        WriteEmptyCharacterFile();
        ASSERT_TRUE(vxtest::CreateClientKey()); // as installed: the leader's name is remembered there
    }

    // Stores the characters and loads them as the party, the first as leader.
    void FormParty(const std::vector<vx::CharacterRecord>& members) {
        // The order matters: characters take file slots in the order stored, counting from 1, so
        // the second member, Bela, is slot 2 wherever a test edits the file.
        for (const auto& m : members)
            ASSERT_EQ(SaveNew(m), 0);
        // Clears the party in memory, so the members that follow come from the file.
        vx::ResetPartyState();
        for (std::size_t i = 0; i < members.size(); ++i)
            ASSERT_EQ(vx::QVcharLoadCharacter(vx::TrimmedName(members[i].Name), static_cast<int>(i), false),
                      0);
    }

    // Unloads everyone (saving) and loads the leader alone again.
    void ReloadLeader(const std::string& leader) {
        // Unloads from the highest index down, which leaves the indexes of those still waiting
        // unchanged. The loop stops at the leader, whom the reset below drops.
        while (vx::Party().UpperBound() > 0)
            vx::qvcharUnload(vx::Party().UpperBound());
        vx::ResetPartyState();
        ASSERT_EQ(vx::QVcharLoadCharacter(leader, 0, false), 0);
        // Removes earlier messages, so the tests see only what re-forming the party logs.
        fake_.log.clear();
    }

    // A stored character with no companions, carrying nobody.
    static vx::CharacterRecord Unaccompanied(const std::string& name) {
        // Zero is a valid kind index, so an empty companion place has to be marked with -1.
        auto r = Character(name);
        for (auto& companion : r.Companions)
            companion.MonsterType = -1;
        r.CarriedCharacter = -1;
        return r;
    }

    // Reads the file itself rather than any state in memory, so the tests see what was really
    // written.
    std::vector<vx::PartyMemberRecord> PartyFile() const {
        std::ifstream in((dir_.path() / "Test" / vx::kPartyFileName).string(), std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        return vx::ReadPartyFile(bytes);
    }

    // Names in party order with the padding removed; the first is the leader.
    std::vector<std::string> PartyNames() const {
        std::vector<std::string> names;
        for (const auto& m : vx::Party().PartyCharacters)
            names.push_back(vx::TrimmedName(m.Name));
        return names;
    }

    // Changes a stored character in the character file.
    void Edit(int slot, const std::function<void(vx::CharacterRecord&)>& change) {
        vx::CharacterRecord r;
        ASSERT_EQ(vx::QVReadCharacter(slot, r), 0);
        change(r);
        ASSERT_EQ(vx::QVWriteCharacter(slot, r), 0);
    }
};

// Saving with true gives every member's record the same new key, and loading brings back the
// stored characters that share the leader's key, in their old order.
TEST_F(PartyFileTest, ASavedPartyIsReformedWithItsKey) {
    // Cora's companion died beside her: the last to rejoin takes up her dead.
    vx::RulesData().RaceTable.assign(1, vx::RaceRecord{});
    vx::Tables().monsters.MonsterTable.assign(2, vx::MonsterTableEntry{});
    // Kind 0 must exist because Cora's companion refers to it; the second entry is the blank one
    // after the last kind.
    vx::Tables().monsters.MonsterCount = 1;
    auto cora = Unaccompanied("Cora");
    cora.Companions[0].MonsterType = 0;
    // No hits out of 30 makes the companion dead. Cora is placed last because only the last to
    // rejoin is expected to take up her dead.
    cora.Companions[0].Hits = 0;
    cora.Companions[0].MaxHits = 30;
    FormParty({Unaccompanied("Aric"), Unaccompanied("Bela"), cora});
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    const auto records = PartyFile();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(vx::TrimmedName(records[0].PartyKey), "");
    for (const auto& r : records)
        EXPECT_EQ(r.PartyKey, records[0].PartyKey);
    EXPECT_EQ(records[1].Name, vx::PadText("Bela", 30));
    // A single-player leader is remembered under this setting; multiplayer uses another one.
    EXPECT_EQ(vx::ReadSetting("Character"), "Aric");

    ReloadLeader("Aric");
    EXPECT_EQ(vx::qvmulLoadParty(), 0);
    EXPECT_EQ(PartyNames(), (std::vector<std::string>{"Aric", "Bela", "Cora"}));
    EXPECT_EQ(fake_.log,
              (std::vector<std::string>{"AUTOLOAD PARTY: \"Bela\" is now a member of your party.",
                                        "AUTOLOAD PARTY: \"Cora\" is now a member of your party."}));
    EXPECT_EQ(vx::Party().Member(2).CarriedCharacter, 0);
    EXPECT_EQ(vx::Party().Member(2).Companions[0].MonsterType, 0);
    // Both were stored with -1, so the rejoin must set the value for Cora and leave Bela's alone.
    EXPECT_EQ(vx::Party().Member(1).CarriedCharacter, -1);
    EXPECT_EQ(reports_, std::vector<std::string>{});
}

// Saving with false keeps the records but blanks their keys. Both keys are then equal, yet Bela
// does not rejoin: a blank key must not count as a match.
TEST_F(PartyFileTest, APartySavedWithoutKeepingIsNotReformed) {
    FormParty({Character("Aric"), Character("Bela")});
    // The first save gives the records real keys, so the second has something to erase.
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    ASSERT_EQ(vx::qvmulSaveParty(false), -1);
    const auto records = PartyFile();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].PartyKey, std::string(22, ' '));
    EXPECT_EQ(records[1].PartyKey, std::string(22, ' '));
    ReloadLeader("Aric");
    vx::qvmulLoadParty();
    EXPECT_EQ(PartyNames(), std::vector<std::string>{"Aric"});
    EXPECT_TRUE(fake_.log.empty());
}

TEST_F(PartyFileTest, OnlyTheMembersOfTheLastSaveAreReformed) {
    FormParty({Character("Aric"), Character("Bela"), Character("Cora")});
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    // Copied before the second save, which replaces the key in this record.
    const std::string firstKey = PartyFile()[0].PartyKey;
    vx::qvcharUnload(1); // Bela leaves
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    // After the second save Aric and Cora carry the new key while Bela's record still holds the
    // first. Loading matches on the leader's key, so the old record is passed over without having
    // been removed.
    const auto records = PartyFile();
    ASSERT_EQ(records.size(), 3u); // records are reused, never removed
    EXPECT_NE(records[0].PartyKey, firstKey);
    EXPECT_EQ(records[1].PartyKey, firstKey);
    EXPECT_EQ(records[2].PartyKey, records[0].PartyKey);
    ReloadLeader("Aric");
    vx::qvmulLoadParty();
    EXPECT_EQ(PartyNames(), (std::vector<std::string>{"Aric", "Cora"}));
}

// The change makes Bela unfit to join, and the line is the exact message expected for it.
struct RefusalCase {
    std::string name;
    std::function<void(vx::CharacterRecord&)> change; // applied to Bela on file
    std::string line;
};

// Prints the label, since the function in the case has no readable form.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds on the party fixture, so each case gets its own directory and character file.
class PartyRefusalTest : public PartyFileTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PartyRefusalTest, AMemberThatCannotJoinIsSavedAndLeftOut) {
    FormParty({Character("Aric"), Character("Bela"), Character("Cora")});
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    ReloadLeader("Aric");
    // Has to come after ReloadLeader: that unloads Bela and saves her, which would undo an earlier
    // edit.
    Edit(2, GetParam().change);
    vx::qvmulLoadParty();
    EXPECT_EQ(PartyNames(), (std::vector<std::string>{"Aric", "Cora"}));
    // One line for each member, in party order. Refusing Bela must not stop Cora, who comes after
    // her, from joining.
    ASSERT_EQ(fake_.log.size(), 2u);
    EXPECT_EQ(fake_.log[0], GetParam().line);
    EXPECT_EQ(fake_.log[1], "AUTOLOAD PARTY: \"Cora\" is now a member of your party.");
}

// Each case changes a single field, so its message can only come from that check. All other fields
// stay as Character made them and would let Bela join.
INSTANTIATE_TEST_SUITE_P(
    Checks, PartyRefusalTest,
    testing::ValuesIn(std::vector<RefusalCase>{
        {"Dead", [](vx::CharacterRecord& r) { r.DeathState = 1; },
         "AUTOLOAD PARTY: \"Bela\" is dead!  Can't join!"},
        {"OppositeAlignment", [](vx::CharacterRecord& r) { r.Alignment = 2; },
         "AUTOLOAD PARTY: \"Bela\" is oppositely aligned to one or more members of the party!"},
        {"OnAnotherLevel", [](vx::CharacterRecord& r) { r.MazeLevel = 3; },
         "AUTOLOAD PARTY: \"Bela\" is not here anymore!"},
    }),
    vxtest::ParamName());

TEST_F(PartyFileTest, ADeletedMemberIsReportedAndThePartyFormsWithoutIt) {
    FormParty({Character("Aric"), Character("Bela"), Character("Cora")});
    ASSERT_EQ(vx::qvmulSaveParty(true), -1);
    ReloadLeader("Aric");
    auto image = ReadCharacterFile();
    // A negative index entry marks a deleted character, so flipping the sign of slot 2 deletes
    // Bela while her name stays in the party file.
    image.SetEntry(2, -image.Entry(2));
    WriteCharacterFile(image.bytes());
    vx::qvmulLoadParty();
    EXPECT_EQ(PartyNames(), (std::vector<std::string>{"Aric", "Cora"}));
    // Searches the log instead of fixing a position, because loading a missing character may log
    // lines of its own.
    EXPECT_NE(std::find(fake_.log.begin(), fake_.log.end(),
                        "An error occurred auto-loading \"Bela\".  Has the character been deleted?"),
              fake_.log.end());
}

// The flag on the leader stops the save before anything is written: it returns 0, makes no party
// file and leaves both remembered names empty.
TEST_F(PartyFileTest, AMultiplayerLeaderSavesNothing) {
    FormParty({Character("Aric")});
    vx::Party().PartyCharacters[0].MultiplayerCharacter = 1;
    EXPECT_EQ(vx::qvmulSaveParty(true), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Test" / vx::kPartyFileName));
    EXPECT_EQ(vx::ReadSetting("Character"), "");
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "");
}

TEST_F(PartyFileTest, AfterConnectingTheLeaderIsRememberedAsTheMultiplayerCharacter) {
    FormParty({Character("Aric")});
    // The leader is not flagged as multiplayer here; this state alone moves the remembered name
    // from one setting to the other. The save itself still succeeds with -1.
    fake_.gameDataSaved = true;
    ASSERT_EQ(vx::qvmulSaveParty(false), -1);
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "Aric");
    EXPECT_EQ(vx::ReadSetting("Character"), "");
}

TEST_F(PartyFileTest, ADamagedPartyFileIsReportedAndKept) {
    FormParty({Character("Aric")});
    const auto path = dir_.path() / "Test" / vx::kPartyFileName;
    // Writes 2 + 5 = 7 bytes, which do not form a valid party file. The length is given because
    // the second byte is a NUL.
    std::ofstream(path, std::ios::binary) << std::string("\x05\x00", 2) << "short";
    EXPECT_EQ(vx::qvmulSaveParty(true), 0);
    vx::qvmulLoadParty();
    // One report from the save and one from the load; neither lets the error out to the caller.
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_NE(reports_[0].find("VEXMORPartyData.VXD"), std::string::npos) << reports_[0];
    // Still 7 bytes, so the failed save did not replace the damaged file with a new one.
    EXPECT_EQ(std::filesystem::file_size(path), 7u);
    EXPECT_EQ(PartyNames(), std::vector<std::string>{"Aric"});
}

TEST_F(PartyFileTest, TheLeaderCannotLeave) {
    FormParty({Character("Aric"), Character("Bela")});
    // CurrentCharacter decides who leaves. The argument is 1 here, as in the tests below, and yet
    // it is the leader who is refused.
    vx::Party().CurrentCharacter = 0;
    vx::qvmulCharLeave(1);
    EXPECT_EQ(fake_.log, std::vector<std::string>{"Leader cannot leave Party!"});
    EXPECT_EQ(vx::Party().UpperBound(), 1);
}

TEST_F(PartyFileTest, NoOneLeavesWhileMonstersAreAbout) {
    FormParty({Character("Aric"), Character("Bela")});
    vx::Party().PartyCharacters[0].MazeLevel = 2;
    vx::Party().CurrentCharacter = 1;
    // Monsters in the area block the leaving, so the party must still have both members
    // afterwards.
    fake_.monsters = 3;
    vx::qvmulCharLeave(1);
    EXPECT_EQ(fake_.log, std::vector<std::string>{"\"Bela\" cannot leave while monsters are in the area!"});
    EXPECT_EQ(vx::Party().UpperBound(), 1);
}

TEST_F(PartyFileTest, AMemberLeavesOnlyWhenTheAnswerIsYes) {
    FormParty({Character("Aric"), Character("Bela")});
    vx::Party().CurrentCharacter = 1;
    // The answers are the Windows message box results: 7 is No and 6 is Yes. The 36 in the
    // recorded call is 4 for the Yes and No buttons plus 32 for the question icon.
    fake_.boxAnswer = 7;
    vx::qvmulCharLeave(1);
    EXPECT_EQ(vx::Party().UpperBound(), 1);
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "Box 36 Leave: Ask \"Bela\" to Leave?"),
              fake_.calls.end());
    // The refused attempt left the party as it was, so the same call can be made again with the
    // other answer.
    fake_.boxAnswer = 6;
    vx::qvmulCharLeave(1);
    EXPECT_EQ(PartyNames(), std::vector<std::string>{"Aric"});
}

// A connected user points at a character by index. Unloading that character must clear the link,
// take the user out of the game and the party, and delete the player object, or the user would go
// on pointing at an empty slot.
TEST_F(PartyFileTest, UnloadingACharacterDetachesItsUsers) {
    FormParty({Character("Aric"), Character("Bela")});
    vx::Party().PartyInfo.AddMember("2");
    fake_.users["2"].CIIndex = 1;
    EXPECT_EQ(vx::QVcharUnloadCharacter(1), -1);
    EXPECT_EQ(fake_.users["2"].CIIndex, -1);
    EXPECT_FALSE(fake_.users["2"].InGame);
    EXPECT_EQ(fake_.users["2"].SaveIndex, -1);
    EXPECT_FALSE(vx::Party().PartyInfo.HasMember("2"));
    // The slot is blanked, not removed, so index 1 can still be read here.
    EXPECT_EQ(vx::Party().PartyCharacters[1].Name, std::string(30, ' '));
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "DeletePlayerObject 2"), fake_.calls.end());
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "MultiplayerGame 0"), 0);
    // Multiplayer is switched off only when the leader at index 0 is unloaded; unloading Bela
    // above left the count at zero.
    vx::QVcharUnloadCharacter(0);
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "MultiplayerGame 0"), 1);
}

} // namespace
