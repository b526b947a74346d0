// A game save is whole whenever the program stops: a saver killed at random moments leaves
// a world that the next real start loads with the whole party in its leader's group, and
// that start's own save is whole again.
#include "client/data/data_paths.hpp"
#include "client/data/save_group.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/startup/play_session.hpp"
#include "client/systems/game_save.hpp"
#include "tests/client/startup/startup_fixture.hpp"
#include "tests/support/kill_at_random.hpp"

#include <chrono>
#include <cstdlib>

namespace vxtest {
namespace {

const std::vector<std::string> kMembers = {"Alder", "Brisk", "Corwen", "Dunmore"};

// Kills of a CI run; VEXMOR_SAVE_KILLS asks for a longer run.
int Kills() {
    const char* asked = std::getenv("VEXMOR_SAVE_KILLS");
    const int kills = asked ? std::atoi(asked) : 0;
    return kills > 0 ? kills : 24;
}

class WholeSaveTest : public StartupTest {
  protected:
    void MakeParty() {
        StoreCharacters(kMembers);
        ASSERT_FALSE(HasFatalFailure());
        FormParty(kMembers);
    }
    // The party moves on together: every member to the same new place and cell group.
    static void MoveParty(int step) {
        for (auto& member : vx::Party().PartyCharacters) {
            member.CellGroup = static_cast<std::int16_t>(step % 30000);
            member.MazeX = static_cast<std::int16_t>(step % 17);
            member.MazeZ = static_cast<std::int16_t>(step % 13);
        }
    }
    // The stored records of the members, as a new start reads them.
    static std::vector<vx::CharacterRecord> StoredMembers() {
        std::vector<vx::CharacterRecord> stored;
        for (int slot = 1; slot <= static_cast<int>(kMembers.size()); ++slot) {
            vx::CharacterRecord record;
            EXPECT_EQ(vx::QVReadCharacter(slot, record), 0) << "slot " << slot;
            stored.push_back(record);
        }
        return stored;
    }
    void ExpectWholeParty(const std::string& when) {
        const auto& party = vx::Party().PartyCharacters;
        ASSERT_EQ(party.size(), kMembers.size()) << when;
        for (std::size_t i = 0; i < party.size(); ++i) {
            EXPECT_EQ(vx::TrimmedName(party[i].Name), kMembers[i]) << when;
            EXPECT_EQ(party[i].CellGroup, party[0].CellGroup) << when << ": " << kMembers[i];
            EXPECT_EQ(party[i].MazeX, party[0].MazeX) << when << ": " << kMembers[i];
        }
        for (const auto& line : data.log.Texts())
            EXPECT_EQ(line.find("auto-loading"), std::string::npos) << when << ": " << line;
    }
};

TEST_F(WholeSaveTest, AKilledSaveLeavesTheWholePartyForTheNextStart) {
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    MakeParty();
    ASSERT_FALSE(HasFatalFailure());
    int step = 0;
    const auto save = [&] {
        MoveParty(++step);
        vx::SavePartyAndMembers(true);
        vx::QVSaveGameData(false, true);
    };
    // Kills land anywhere in a whole save, however long one takes on this machine.
    const auto began = std::chrono::steady_clock::now();
    save();
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
    KillWhileWriting(
        Kills(), 31, save,
        [&](int kill) {
            const std::string when = "kill " + std::to_string(kill);
            data.log.lines.clear();
            ASSERT_TRUE(Start()) << when << (BoxTexts().empty() ? "" : ": " + BoxTexts().back());
            ExpectWholeParty(when);
            // The restart's own save is whole as well.
            MoveParty(100000 + kill);
            ASSERT_TRUE(vx::SavePartyAndMembers(true)) << when;
            ASSERT_EQ(vx::QVSaveGameData(false, true), 0) << when;
            for (const auto& record : StoredMembers())
                EXPECT_EQ(record.CellGroup, vx::Party().Member(0).CellGroup) << when;
            EXPECT_FALSE(fs::exists(vx::SaveRecordPath())) << when;
        },
        took * 2);
}

// A save that fails part-way keeps the whole last save: nothing it had staged reaches a file.
TEST_F(WholeSaveTest, ASaveThatFailsPartWayChangesNoFile) {
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    MakeParty();
    ASSERT_FALSE(HasFatalFailure());
    const Bytes party = ReadDisk(Live("VEXMORPartyData.VXD"));
    const Bytes characters = ReadDisk(Live("VEXMORCharacters.VXD"));
    MoveParty(7);
    vx::Party().Member(3).Slot = 999; // a slot that holds no record: this member's write fails
    EXPECT_FALSE(vx::SavePartyAndMembers(true));
    EXPECT_EQ(ReadDisk(Live("VEXMORPartyData.VXD")), party);
    EXPECT_EQ(ReadDisk(Live("VEXMORCharacters.VXD")), characters);
    EXPECT_EQ(vx::RecoverInterruptedSave(), 0) << "nothing was left to finish";
}

} // namespace
} // namespace vxtest
