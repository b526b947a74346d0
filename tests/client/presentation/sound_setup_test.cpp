/*
 * Checks how the sound engine is started, refused, ended and restarted, and which wave the
 * monster, item and spell players choose. The tests fill the shared tables, flags and settings,
 * script the random values, call the players and then read the ordered call list of a recording
 * sound library. A set player turns one random value into one of three table entries, and that
 * entry's number appears in the name of the wave file loaded. A start resets the loaded waves, so
 * what is loaded depends on the order of starts and plays.
 */
#include "client/rules/rules_tables.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "tests/client/presentation/presentation_fixture.hpp"
#include "tests/support/recording_renderer_exports.hpp"

#include <filesystem>
#include <fstream>
#include <map>

namespace vxtest {
namespace {

class SoundSetupTest : public PresentationTest {
  protected:
    std::string SystemPath() const { return dir.folder() + "System/Vexmor/"; }
    // The file name carries the sound number (sound 7 loads s7a.wav), so this list shows which
    // table entry a player picked.
    std::vector<std::string> Loads() const { return sound.Calls("VXSLoadWAVFile"); }
};

TEST_F(SoundSetupTest, InitializeGivesThePlacesResetsTheTablesAndPlaysIntr) {
    // The flag has to be down for VXSInit to be called; the tests that leave it alone begin with
    // sound already running.
    vx::Flags().SoundStarted = false;
    vx::Tables().sound.SoundDefTable[7].PlayId = "INTR";
    // Stale entries, so that the size checked at the end proves the reset: 4 before, then entry 0
    // plus the one wave loaded for INTR.
    vx::SoundEffects().LoadedWaves.resize(4);
    ASSERT_TRUE(vx::qvInitializeFX(0));
    // The whole list is compared because order matters: the places must be given before the first
    // wave is looked for, and the INTR sound comes last, once the tables are fresh.
    EXPECT_EQ(
        sound.calls,
        (std::vector<std::string>{
            "VXSInit", "VXSSetSoundDir ", "VXSSetSoundDir " + SystemPath() + "Resource/VEXMORSoundFX/",
            "VXSSetSoundDir " + dir.folder() + "System/Vexmor/Resource/VEXMORSoundFX/", "VXSSetWorldScale 3",
            "VXSLoadWAVFile s7a.wav", "VXSListener 1 (0,0,-1) (0,0,0)", "VXSPlay 101 0.5 (0,0,0) (0,0,0)"}));
    EXPECT_EQ(vx::SoundEffects().LoadedWaves.size(), 2u) << "entry 0 and the INTR sound";
    EXPECT_EQ(vx::SoundEffects().SoundSlots.size(), vx::Tables().sound.SoundDefTable.size());
}

TEST_F(SoundSetupTest, TheDefaultSystemsSoundArchiveIsUsedWhenThere) {
    std::filesystem::create_directories(dir.path() / "System" / "Vexmor" / "Resource");
    // One byte is enough, as the file's presence alone turns the third place from the folder into
    // the archive.
    std::ofstream(dir.path() / "System" / "Vexmor" / "Resource" / "VEXMORSoundFX.VXR") << "x";
    ASSERT_TRUE(vx::qvInitializeFX(0));
    EXPECT_EQ(sound.Calls("VXSSetSoundDir")[2],
              "VXSSetSoundDir " + dir.folder() + "System/Vexmor/Resource/VEXMORSoundFX.VXR");
}

TEST_F(SoundSetupTest, AnEmptySoundTableGetsOneBlankEntry) {
    MakeSoundTable(0);
    ASSERT_TRUE(vx::qvInitializeFX(0));
    EXPECT_EQ(vx::SoundEffects().SoundSlots.size(), 1u);
    // With just the blank entry 0 in the table, sound 1 is out of range and the play is refused.
    EXPECT_FALSE(vx::VXSPlayWave(1));
}

struct NotYetCase {
    const char* name;
    std::function<void()> setup;
};

class InitializeRefusals : public SoundSetupTest, public testing::WithParamInterface<NotYetCase> {};

// A refused start must leave everything as it was: no call reaches the library, and the three
// stale waves are still there because the tables were not reset.
TEST_P(InitializeRefusals, DoNothing) {
    GetParam().setup();
    vx::SoundEffects().LoadedWaves.resize(3);
    EXPECT_FALSE(vx::qvInitializeFX(0));
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(vx::SoundEffects().LoadedWaves.size(), 3u);
}

// A folder name of spaces counts as no current system, just as an unregistered resource set or
// switched-off effects stop the start.
INSTANTIATE_TEST_SUITE_P(Cases, InitializeRefusals,
                         testing::ValuesIn(std::vector<NotYetCase>{
                             {"EffectsOff", [] { vx::Settings().NoFX = true; }},
                             {"ResourcesNotRegistered", [] { vx::Lifecycle().ResourcesRegistered = false; }},
                             {"NoCurrentSystem", [] { vx::Folders().currentSystemFolder = "  "; }},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundSetupTest, AnEngineThatWillNotStartIsAskedAboutUntilNo) {
    vx::Flags().SoundStarted = false;
    vx::Tables().sound.SoundDefTable[7].PlayId = "INTR";
    // Three failures are scripted but two are used: the first answer, 6, leads to a second
    // VXSInit, and 7 ends the asking.
    sound.initResults = {0, 0, 0};
    boxes.answers = {"6", "7"};
    EXPECT_TRUE(vx::qvInitializeFX(0)) << "the tables are still started afresh";
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].title, "Sound Init Error");
    EXPECT_EQ(boxes.asked[0].prompt,
              "The Sound Engine failed to initialize.  This could be due to another program "
              "locking the sound resources.  Do you want to Retry initialization?");
    EXPECT_EQ(sound.Calls("VXSInit").size(), 2u);
    // Giving up switches the effects off for the session, which is also why the INTR play that
    // follows does not reach the library.
    EXPECT_TRUE(vx::Settings().NoFX);
    EXPECT_FALSE(vx::Flags().SoundStarted);
    EXPECT_TRUE(sound.Calls("VXSSetSoundDir").empty());
    EXPECT_TRUE(sound.Calls("VXSPlay").empty()) << "the INTR play is refused";
}

// One looping and one plain sound are loaded first, so that ending the engine has something to
// unload.
TEST_F(SoundSetupTest, OffAndOnAgainEndsAndStartsTheEngineWithFreshTables) {
    vx::VXSPlayWave(5, [] {
        vx::WaveOptions o;
        o.looping = true;
        return o;
    }());
    vx::VXSPlayWave(3);
    EXPECT_TRUE(vx::qvDeInitializeFX());
    EXPECT_FALSE(vx::Flags().SoundStarted);
    EXPECT_TRUE(vx::qvDeInitializeFX()) << "a second end does nothing";
    ASSERT_TRUE(vx::qvInitializeFX(0));
    // No entry is marked INTR here, so the restart loads nothing and entry 0 stands alone.
    EXPECT_EQ(vx::SoundEffects().LoadedWaves.size(), 1u);
    const auto& c = sound.calls;
    // Gives the index of a line's first occurrence; a line that was not recorded gives the list's
    // size and so counts as later than the recorded ones.
    const auto at = [&](const std::string& line) { return std::find(c.begin(), c.end(), line) - c.begin(); };
    // Waves belong to the running engine, so they are unloaded before VXSDone, and the new VXSInit
    // comes after it.
    EXPECT_LT(at("VXSUnload 501"), at("VXSDone"));
    EXPECT_LT(at("VXSDone"), at("VXSInit"));
    EXPECT_EQ(sound.Calls("VXSDone").size(), 1u);
    vx::VXSPlayWave(3);
    EXPECT_EQ(sound.Calls("VXSLoadWAVFile s3a.wav").size(), 2u) << "loaded again into the new engine";
}

// Monster kind 1 carries the sound sets: attack 1,2,3; hurt 4,5,6; death 7,8,9; general 10,11,3; hit 4,5,6.
void MakeMonsterKind() {
    // The sets are fifteen consecutive two-byte integers from offset 300, three to a set: attack
    // at 300 to 304, hurt at 306 to 310, death at 312 to 316, general at 318 to 322 and hit at 324
    // to 328.
    auto& table = vx::Tables().monsters.MonsterTable;
    table.resize(2);
    const std::array<std::int16_t, 15> sets{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 4, 5, 6};
    for (std::size_t i = 0; i < sets.size(); ++i)
        table[1].SetIntegerAt(300 + 2 * i, sets[i]);
}

TEST_F(SoundSetupTest, MonsterSetsPickOneOfThreeByRnd) {
    MakeMonsterKind();
    // A pick is three times the roll, rounded down: 0.34 gives 1.02 and so the second entry, 0.99
    // gives 2.97 and so the third. The last two rolls pick 8 from the death set and 4 from the
    // hurt set.
    vb::ScriptRandom({0.0f, 0.34f, 0.99f, 0.5f, 0.1f});
    vx::musPlayMonsterAttackSound(1);
    vx::musPlayMonsterAttackSound(1);
    vx::musPlayMonsterAttackSound(1);
    vx::musPlayMonsterDeathSound(1);
    vx::musPlayMonsterHurtSound(1);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"VXSLoadWAVFile s1a.wav", "VXSLoadWAVFile s2a.wav",
                                                 "VXSLoadWAVFile s3a.wav", "VXSLoadWAVFile s8a.wav",
                                                 "VXSLoadWAVFile s4a.wav"}));
    // Kind 5 lies outside the two-row table, and the error is passed on rather than swallowed.
    EXPECT_THROW(vx::musPlayMonsterHitSound(5), vb::RuntimeError)
        << "set players leave errors to their callers";
    vx::Settings().NoFX = true;
    vx::musPlayMonsterHitSound(1);
    EXPECT_EQ(Loads().size(), 5u);
}

TEST_F(SoundSetupTest, AGeneralSoundPlaysAtItsPlaceAndIsNotBroadcast) {
    MakeMonsterKind();
    EnterDungeon(2, 2, 1);
    vx::Flags().Connected = true;
    // 0.7 times three is 2.1, so the third general sound, number 3, is played.
    vb::ScriptRandom({0.7f});
    vx::musPlayMonsterGeneralSound(1, {4, 0, 5});
    EXPECT_EQ(sound.Calls("VXSPlay"), (std::vector<std::string>{"VXSPlay 101 0.5 (4,0,5) (0,0,0)"}));
    EXPECT_EQ(Loads(), (std::vector<std::string>{"VXSLoadWAVFile s3a.wav"}));
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(SoundSetupTest, ItemSetsAndTheWearersSex) {
    // The rules tables outlive a single test, so they are reset before use and again at the end.
    vx::ResetRulesTables();
    auto& items = vx::RulesData().ItemTable;
    items.resize(2);
    items[1].Sounds1 = {1, 2, 3, 0};
    items[1].Sounds2 = {4, 5, 6, 0};
    items[1].Sounds3 = {7, 8, 9, 0};
    items[1].Sounds4 = {10, 11, 3, 0};
    vx::Party().Member(0).Sex = 1;
    // The rolls pick the second, first, third and second entry in turn: sounds 2, 4, 9 and 11.
    vb::ScriptRandom({0.5f, 0.0f, 0.9f, 0.4f});
    // This player takes the party member before the item; Sex 1 selects the b variant of the wave,
    // s2b.wav.
    vx::musPlayItemSound1(0, 1);
    vx::musPlayItemSound2(1, 0);
    // The second argument moves the pick from Sounds2 to Sounds3, and musPlayItemSound3 reads
    // Sounds4.
    vx::musPlayItemSound2(1, 1);
    vx::musPlayItemSound3(1);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"VXSLoadWAVFile s2b.wav", "VXSLoadWAVFile s4a.wav",
                                                 "VXSLoadWAVFile s9a.wav", "VXSLoadWAVFile s11a.wav"}));
    vx::ResetRulesTables();
}

TEST_F(SoundSetupTest, SpellCastSoundsAndTheirClassDefaults) {
    auto& spells = vx::Tables().spells;
    spells.SpellCount = 3;
    spells.SpellTable.resize(4);
    // Offset 40 holds the spell's own cast sound and offset 2 its class. Zero or a negative sound
    // falls back to the class default: class 5 gives sound 4, class 9 gives 44.
    spells.SpellTable[0].SetIntegerAt(40, 6);
    spells.SpellTable[1].SetIntegerAt(40, 0);
    spells.SpellTable[1].SetIntegerAt(2, 5);
    spells.SpellTable[2].SetIntegerAt(40, -1);
    spells.SpellTable[2].SetIntegerAt(2, 9);
    // The defaults reach up to 44, so both the sound table and its slots have to be large enough.
    MakeSoundTable(50);
    vx::SoundEffects().SoundSlots.assign(50, {0, 0});
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(vx::qvPlaySpellCast(s));
    EXPECT_EQ(Loads(), (std::vector<std::string>{"VXSLoadWAVFile s6a.wav", "VXSLoadWAVFile s4a.wav",
                                                 "VXSLoadWAVFile s44a.wav"}));
    // Classes 0, 1, 2 and 9 have sounds of their own; the others tried here share sound 4.
    const std::map<int, int> defaults{{0, 28}, {1, 42}, {2, 33}, {9, 44}, {3, 4}, {22, 4}};
    for (const auto& [spellClass, expected] : defaults)
        EXPECT_EQ(vx::DefaultSpellSound(spellClass), expected) << spellClass;
    vx::Settings().NoFX = true;
    EXPECT_FALSE(vx::qvPlaySpellCast(0));
}

// Sub-group 0: three monsters of kind 1; sub-group 2: one monster of no kind.
class FakeGroups : public vx::MonsterGroupServices {
  public:
    std::vector<std::string> nearest;
    vx::SubGroupSounds SubGroup(int group, int sub) override {
        if (group != 5) return {};
        if (sub == 0) return {3, 1};
        if (sub == 2) return {1, -1};
        return {};
    }
    std::int32_t monGetNearestMonsterID(int group, int sub, int start, float range, const vx::SoundVector& p,
                                        bool a, bool b) override {
        nearest.push_back(std::to_string(group) + "/" + std::to_string(sub) + " " + std::to_string(start) +
                          " " + RecordingSound::F(range) + " " + RecordingSound::V(p) +
                          (a && b ? " both" : ""));
        // Sub-group 0 answers with object 40 and sub-group 2 with 42, matching the figures placed
        // in the test.
        return 40 + sub;
    }
};

TEST_F(SoundSetupTest, GeneralSoundsRollOncePerMonsterAndOneMore) {
    MakeMonsterKind();
    FakeGroups groups;
    // The monsters the groups name stand two rows on, each on the column of its number.
    RecordingRendererExports places;
    for (const std::uint32_t object : {40u, 42u})
        places.objects[object] = vxv::Location{static_cast<float>(object), 0, 2, 0, 0.25f, 0};
    vxtest::ScopedRecordingRenderer placed(places);
    vx::InstallService<vx::MonsterGroupServices>(&groups);
    EnterDungeon(3, 4, 1);
    vx::Party().Member(0).CellGroup = 5;
    // Sub-group 0: rolls 0.1 (heard; pick 0.0), 0.6, 0.2 (heard; pick 0.5), 0.9; sub-group 2: 0.3 (no kind),
    // 0.8.
    vb::ScriptRandom({0.1f, 0.0f, 0.6f, 0.2f, 0.5f, 0.9f, 0.3f, 0.8f});
    EXPECT_TRUE(vx::qvPlayMonsterGeneralSounds());
    // The first search starts at the party's cell and each later one at the monster found before
    // it. The monster without a kind is still searched for, but no sound is played for it.
    EXPECT_EQ(groups.nearest, (std::vector<std::string>{"5/0 -1 -1 (2,0,3) both", "5/0 -1 -1 (40,0,2) both",
                                                        "5/2 -1 -1 (40,0,2) both"}));
    EXPECT_EQ(sound.Calls("VXSPlay"), (std::vector<std::string>{"VXSPlay 101 0.5 (40,0,2) (0,0,0)",
                                                                "VXSPlay 102 0.5 (40,0,2) (0,0,0)"}));
    EXPECT_EQ(Loads(), (std::vector<std::string>{"VXSLoadWAVFile s10a.wav", "VXSLoadWAVFile s11a.wav"}));
}

TEST_F(SoundSetupTest, GeneralSoundsNeedAGroupAndTheMonsterGroups) {
    PlaceLeader(3, 4, 1, -1);
    EXPECT_FALSE(vx::qvPlayMonsterGeneralSounds());
    EXPECT_TRUE(reports.empty());
    // The group passed in replaces the missing one, so the call gets as far as the absent service
    // and reports it.
    EXPECT_FALSE(vx::qvPlayMonsterGeneralSounds(2)) << "no monster groups yet";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available"), std::string::npos) << reports[0];
}

} // namespace
} // namespace vxtest
