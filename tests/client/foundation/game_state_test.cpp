// The named state objects: every piece of the game's state is registered under one of them,
// and ResetGameState (or the reset of its object) puts it back to its start value.
#include "client/foundation/game_state.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/bounty_records.hpp"
#include "client/monsters/character_melee.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_combat_turn.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/store_restocking.hpp"
#include "client/rules/worth.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using vx::GameStateObject;

// dirty moves the piece away from its start value and fresh tells whether it is at that value. The
// two have to look at the same fields, or a reset that misses one would pass unseen. object is the
// state object whose reset must restore the piece.
struct PieceCase {
    std::string name; // as registered
    GameStateObject object;
    std::function<void()> dirty;
    std::function<bool()> fresh;
};

// GoogleTest finds this function through the type's namespace and uses it in failure messages.
// Without it, the parameter would be printed as the raw bytes of the structure.
void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

// Seals a small file and opens it again: unsealing keeps a note of it.
void KeepASecuredFileNote() {
    // Static, so repeated calls work in one folder and write the same NOTE.VXD instead of making a
    // new folder for each test that dirties this piece.
    static const vxtest::TempDir dir;
    const std::string path = (dir.path() / "NOTE.VXD").string();
    int fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    // The three content bytes go in at SecuredDataStart, the position from which secured data is
    // kept, and not simply at the front of the file.
    vb::PutBytes(fn, vx::SecuredDataStart, std::vector<std::uint8_t>{1, 2, 3});
    // Sealing works on the open file number. The expectation does not stop the helper, so the file
    // is closed even if sealing fails.
    EXPECT_TRUE(vx::QVEncryptFile(fn, false, 0, true));
    vb::CloseFile(fn);
    // The number was given back by CloseFile, so a new one is fetched for the second opening and
    // the old one is not relied on.
    fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    // This is the step that matters to the case: after it SecuredFileNotesHeld must say yes, and
    // the session reset must make it say no again.
    EXPECT_TRUE(vx::QVDecryptFile(fn, 0, true));
    vb::CloseFile(fn);
}

// Built at the first call and shared afterwards, so the begin and end iterators taken from
// separate calls belong to the same vector. Building the list changes no game state: the lambdas
// run only when a test calls them.
const std::vector<PieceCase>& Pieces() {
    // One entry for each registered piece, usually with a single field standing for the whole
    // piece. Start values are not all zero: the companion slot and the last step level start at
    // -1. Where the start value is a matter of the type, as with NoFX or the table sizes, the
    // check compares with a newly constructed object instead of repeating the number here.
    static const std::vector<PieceCase> pieces = {
        // foundation
        {"program flags", GameStateObject::Session, [] { vx::Flags().InGame = true; },
         [] { return !vx::Flags().InGame; }},
        {"error filter", GameStateObject::Session, [] { vx::ErrorFilter().ErrorBurstCount = 4; },
         [] { return vx::ErrorFilter().ErrorBurstCount == 0; }},
        {"client settings", GameStateObject::Settings,
         [] { vx::Settings().NoFX = !vx::ClientSettings{}.NoFX; },
         [] { return vx::Settings().NoFX == vx::ClientSettings{}.NoFX; }},
        {"screen focus", GameStateObject::Screens, [] { vx::ScreenFocus().KeyQueueCount = 3; },
         [] { return vx::ScreenFocus().KeyQueueCount == 0; }},
        {"screen layout", GameStateObject::Screens, [] { vx::ScreenLayout()[0].DesignWidth = 777; },
         [] { return vx::ScreenLayout()[0].DesignWidth == 0; }},
        {"graphic servers", GameStateObject::Screens,
         [] { vx::GraphicServers().servers.emplace_back("UI", nullptr); },
         [] { return vx::GraphicServers().servers.empty(); }},
        {"program title", GameStateObject::Session, [] { vx::SetProgramTitle("Another"); },
         [] { return vx::ProgramTitle() == "VEXMOR"; }},
        {"message boxes", GameStateObject::Screens,
         [] {
             // Both fields are changed and both are checked, so a reset that cleared the count but
             // left the loading window marked as taken would fail.
             vx::GameBoxes().openBoxes = 2;
             vx::GameBoxes().loadingTakenByBox = true;
         },
         [] { return vx::OpenMessageBoxCount() == 0 && !vx::GameBoxes().loadingTakenByBox; }},
        {"companion pictures", GameStateObject::Screens,
         [] {
             // The count and a key are separate fields. With the count back at 0 an old key would
             // go unnoticed, so fresh looks at Keys[1] too.
             vx::CompanionPictures().Count = 1;
             vx::CompanionPictures().Keys[1] = 12;
         },
         [] { return vx::CompanionPictures().Count == 0 && vx::CompanionPictures().Keys[1] == 0; }},
        // data
        {"secured file notes", GameStateObject::Session, KeepASecuredFileNote,
         [] { return !vx::SecuredFileNotesHeld(); }},
        {"game tables", GameStateObject::Tables, [] { vx::Tables().GuildTitleTable.resize(4); },
         [] { return vx::Tables().GuildTitleTable.size() == vx::GameTables{}.GuildTitleTable.size(); }},
        {"game system", GameStateObject::Tables,
         [] {
             // This piece covers two stores, the system record and the security key texts, which
             // are set through a function of their own. The reset has to empty both.
             vx::System().SystemOwnerValue = 77;
             vx::SetSecurityKeyTexts({"01/02/2003", "VXSYS-0001", "Vexmor"});
         },
         [] {
             // systemCode stands for the three texts that were set together.
             return vx::System().SystemOwnerValue == 0 && vx::CurrentSecurityKeyTexts().systemCode.empty();
         }},
        {"data folders", GameStateObject::Settings,
         [] {
             // Both folders are replaced at once. Their start values differ in kind: the system
             // folder starts empty, while the current system folder starts as "Vexmor/", so a
             // reset that blanked both would fail.
             vx::Folders() = vx::DataFolders{"/elsewhere/System/", "Other/"};
         },
         [] { return vx::Folders().systemFolder.empty() && vx::Folders().currentSystemFolder == "Vexmor/"; }},
        // rules
        {"rules tables", GameStateObject::Tables, [] { vx::RulesData().RaceTable.resize(5); },
         [] { return vx::RulesData().RaceTable.size() == vx::RulesTables{}.RaceTable.size(); }},
        {"worths", GameStateObject::Tables, [] { vx::Worths().MaxItemWorth = 5; },
         [] { return vx::Worths().MaxItemWorth == 0; }},
        {"party", GameStateObject::Party,
         [] {
             // Three places give an upper bound of 2, which makes 2 a valid active character. The
             // start value is an upper bound of 0, a party with one place whose index is also the
             // active one.
             vx::Party().PartyCharacters.resize(3);
             vx::Party().ActiveCharacter = 2;
         },
         [] { return vx::Party().UpperBound() == 0 && vx::Party().ActiveCharacter == 0; }},
        {"companion detail", GameStateObject::Party, [] { vx::CompanionDetail().slot = 2; },
         [] { return vx::CompanionDetail().slot == -1; }},
        {"ability results", GameStateObject::Party, [] { vx::AbilityState().BestSpellGuild = 3; },
         [] { return vx::AbilityState().BestSpellGuild == 0; }},
        {"world clock", GameStateObject::World, [] { vx::WorldClock().WorldUpdateSeconds = 9; },
         [] { return vx::WorldClock().WorldUpdateSeconds == 0; }},
        {"store restocking", GameStateObject::World, [] { vx::Restocking().LastStoreRestock = 9; },
         [] { return vx::Restocking().LastStoreRestock == 0; }},
        {"combat round", GameStateObject::World, [] { vx::CombatRound().RoundBusy = true; },
         [] { return !vx::CombatRound().RoundBusy; }},
        {"game users", GameStateObject::World, [] { vx::GameUsersData().users["1"].Name = "Ayla"; },
         [] { return vx::GameUsersData().users.empty(); }},
        {"rule reports", GameStateObject::Session,
         [] {
             // The same text is reported twice on purpose: the repeat is the one held back, and
             // held back reports are what the check counts.
             vx::ReportRuleErrorOnce("the same fault");
             vx::ReportRuleErrorOnce("the same fault");
         },
         [] { return vx::SuppressedRuleReports() == 0; }},
        {"attack and defence busy flag", GameStateObject::Session, [] { vx::SetADBusy() = true; },
         [] { return !vx::SetADBusy(); }},
        {"carry busy flag", GameStateObject::Session, [] { vx::CarryBusy() = true; },
         [] { return !vx::CarryBusy(); }},
        {"fight load busy flag", GameStateObject::Session, [] { vx::LoadFightBusy() = true; },
         [] { return !vx::LoadFightBusy(); }},
        {"death busy flag", GameStateObject::Session, [] { vx::DeathBusy() = true; },
         [] { return !vx::DeathBusy(); }},
        // maze and systems
        {"maze", GameStateObject::World, [] { vx::Maze().LastItemEventTime = 5; },
         [] { return vx::Maze().LastItemEventTime == 0; }},
        {"movement", GameStateObject::World, [] { vx::Movement().LastStepLevel = 3; },
         [] { return vx::Movement().LastStepLevel == -1; }},
        {"system life cycle", GameStateObject::Session, [] { vx::Lifecycle().LoadedSystemName = "Vexmor"; },
         [] { return vx::Lifecycle().LoadedSystemName.empty(); }},
        // records
        {"record replies", GameStateObject::Session, [] { vx::RecordReplies().HallReplyCategory = -1; },
         [] { return vx::RecordReplies().HallReplyCategory == 0; }},
        {"bounty table", GameStateObject::World, [] { vx::Bounties().BountyCounter = 7; },
         [] { return vx::Bounties().BountyCounter == 0; }},
        // presentation
        {"view bridge", GameStateObject::Bridge, [] { vx::ViewBridge().DungeonInitialized = true; },
         [] { return !vx::ViewBridge().DungeonInitialized; }},
        {"music", GameStateObject::Bridge, [] { vx::Music().MusicRandom = true; },
         [] { return !vx::Music().MusicRandom; }},
        {"sound effects", GameStateObject::Bridge, [] { vx::SoundEffects().WaveLoadFailed = true; },
         [] { return !vx::SoundEffects().WaveLoadFailed; }},
        {"languages", GameStateObject::Tables, [] { vx::Languages().LanguageTable.resize(4); },
         [] { return vx::Languages().LanguageTable.size() == 1; }},
        // monsters and spells
        {"monster groups", GameStateObject::World, [] { vx::Groups().SharedDungeonState = true; },
         [] { return !vx::Groups().SharedDungeonState; }},
        {"monster turns", GameStateObject::World, [] { vx::MonsterTurns().LastHelpCryTime = 3; },
         [] { return vx::MonsterTurns().LastHelpCryTime == 0; }},
        {"melee", GameStateObject::World, [] { vx::Melee().AttackErrorShown = true; },
         [] { return !vx::Melee().AttackErrorShown; }},
        {"chests", GameStateObject::World, [] { vx::Chests().ChestBusy = -1; },
         [] { return vx::Chests().ChestBusy == 0; }},
        {"bounty records access", GameStateObject::Session,
         [] { vx::BountyAccess().unavailable = &vx::Service<vx::WorldRecordsLink>(); },
         [] { return vx::BountyAccess().unavailable == nullptr; }},
        {"treasure sharing", GameStateObject::World,
         [] {
             // The flag and the queue are changed together, because a queue that outlived the
             // reset would carry an entry of the old game into the next one.
             vx::TreasureSharing().busy = true;
             vx::TreasureSharing().queued.push_back(2);
         },
         [] { return !vx::TreasureSharing().busy && vx::TreasureSharing().queued.empty(); }},
        {"light spell", GameStateObject::World, [] { vx::LightSpell().LightSpellTime = 4; },
         [] { return vx::LightSpell().LightSpellTime == 0; }},
        {"casting", GameStateObject::World, [] { vx::Casting().CastingInProgress = true; },
         [] { return !vx::Casting().CastingInProgress; }},
    };
    return pieces;
}

// The objects that EachObject resets one at a time. A new object has to be added here by hand;
// otherwise its pieces are covered only by the reset of the whole state.
const std::vector<GameStateObject> kObjects = {
    GameStateObject::Tables,   GameStateObject::Party,   GameStateObject::World, GameStateObject::Session,
    GameStateObject::Settings, GameStateObject::Screens, GameStateObject::Bridge};

// The state is global to the process, so it is reset before a test and again after it. A test that
// stops halfway through an assertion then leaves nothing dirty for the next one.
class GameStateTest : public testing::Test {
  protected:
    void SetUp() override { vx::ResetGameState(); }
    void TearDown() override { vx::ResetGameState(); }

  private:
    // Takes the errors that are reported while pieces are dirtied or reset. As a member it is in
    // place before SetUp runs and stays until after TearDown, so both resets are covered.
    vxtest::RecordingErrorReporter reporter_;
    // Declared after the reporter and so destroyed before it, which ends the installation while
    // the reporter still exists.
    vx::ScopedService<vx::ErrorReporter> reporterSlot_{reporter_};
};

class EachPiece : public GameStateTest, public testing::WithParamInterface<PieceCase> {};

// Follows one piece through the three states. For the message boxes the open count goes from 0 to
// 2 and, after the reset, back to 0.
TEST_P(EachPiece, ResetGameStatePutsItBackToItsStartValue) {
    const PieceCase& c = GetParam();
    // If the piece is not at its start value here, the SetUp reset has already failed for it and
    // the rest of the test would prove nothing.
    ASSERT_TRUE(c.fresh()) << "a fresh program starts with the start value";
    c.dirty();
    // Guards against an empty case: if dirty changed nothing that fresh looks at, the final check
    // would pass even without a reset.
    ASSERT_FALSE(c.fresh()) << "the case changes the piece";
    vx::ResetGameState();
    EXPECT_TRUE(c.fresh());
}

// The registered names contain spaces, which GoogleTest does not accept in test names, so they go
// through SafeParamName instead of the plain ParamName.
INSTANTIATE_TEST_SUITE_P(GameState, EachPiece, testing::ValuesIn(Pieces()), vxtest::SafeParamName());

class EachObject : public GameStateTest, public testing::WithParamInterface<GameStateObject> {};

// Everything is dirtied, then a single object is reset. For Party, the pieces "party", "companion
// detail" and "ability results" must be fresh and the others still dirty.
TEST_P(EachObject, ItsResetPutsBackItsOwnPiecesAndNoOther) {
    const GameStateObject object = GetParam();
    for (const PieceCase& c : Pieces())
        c.dirty();
    // Only this one object is reset; what stays dirty is cleaned up by TearDown.
    vx::ResetStateObject(object);
    // Comparing the two truth values catches both mistakes at once: a piece of this object that
    // was missed, and a piece of another object that was reset along with it. The expectation does
    // not stop the loop, so a failure lists the pieces concerned by name.
    for (const PieceCase& c : Pieces())
        EXPECT_EQ(c.fresh(), c.object == object) << c.name;
}

// The test is named after the object, so a failure shows at once which reset is concerned. The
// names must differ from each other, since GoogleTest does not allow the same test name twice.
INSTANTIATE_TEST_SUITE_P(GameState, EachObject, testing::ValuesIn(kObjects),
                         [](const testing::TestParamInfo<GameStateObject>& object) {
                             return std::string(vx::GameStateObjectName(object.param));
                         });

// A piece registered without a case here would go unchecked; a case without its piece
// would check state that no reset owns.
TEST(GameStateParts, EveryRegisteredPieceHasItsCaseUnderTheSameObject) {
    // Collects the names while the register is walked, first to find duplicates and then for the
    // check in the opposite direction below.
    std::set<std::string> registered;
    for (const vx::GameStatePart& part : vx::GameStateParts()) {
        const std::string name(part.name);
        // insert reports false in second when the name is already in the set, which means two
        // pieces were registered under one name.
        EXPECT_TRUE(registered.insert(name).second) << name << " is registered twice";
        const auto found = std::find_if(Pieces().begin(), Pieces().end(),
                                        [&](const PieceCase& c) { return c.name == name; });
        // The end iterator must not be dereferenced, so the object comparison is skipped for this
        // piece. The loop goes on, and one run names all the pieces that lack a case.
        if (found == Pieces().end()) {
            ADD_FAILURE() << name << " has no case";
            continue;
        }
        // Name and object must both agree: a piece moved to another object without its case being
        // moved shows up here.
        EXPECT_EQ(found->object, part.object) << name;
    }
    // The opposite direction: a case whose piece was renamed or removed from the register has a
    // count of 0 and is named.
    for (const PieceCase& c : Pieces())
        EXPECT_EQ(registered.count(c.name), 1u) << c.name << " is not registered";
}

TEST(GameStateParts, AreResetFromTheHighestLayerDown) {
    // Held in a local copy, so the neighbours compared below come from one and the same list.
    const std::vector<vx::GameStatePart> parts = vx::GameStateParts();
    // Starts at 1 because each step compares a part with the one before it. A list with one part
    // or none has no pairs and passes.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Layers may stay equal or fall from one part to the next but not rise: 3, 3, 1 passes, 3,
        // 1, 3 does not. Comparing neighbours is enough to prove it for the whole list.
        EXPECT_GE(parts[i - 1].layer, parts[i].layer) << parts[i - 1].name << " before " << parts[i].name;
        if (parts[i - 1].layer == parts[i].layer) {
            // Within a layer the names must rise strictly, which gives one fixed order that does
            // not depend on when the pieces were registered. Two equal names side by side in a
            // layer fail here too.
            EXPECT_LT(parts[i - 1].name, parts[i].name);
        }
    }
}

} // namespace
