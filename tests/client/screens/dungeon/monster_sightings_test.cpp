// The monsters of the party's group on the heartbeat: the idle talk line and the
// identification rolls, with the generator scripted and counted, over the real group tables,
// monster names and talk files.
#include "client/data/info_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_sightings.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/rules/monster_record.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/screens/dungeon/heartbeat_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;

// One row of expected chances, in percent, for a skill value. Each of the two rolls, identifying
// and correcting a wrong kind, is listed in clear sight and in fog.
struct ChanceCase {
    const char* name;
    float skill;
    int first;
    int firstInFog;
    int correction;
    int correctionInFog;
};

// The rows agree with 20 plus the skill times a slope: 1.25 for the first roll, 1 for it in fog, 1
// for a correction and 0.75 for that in fog. Skill 40 so gives 70, 60, 60 and 50. The results are
// held between 5 and 80 for the first roll and between 10 and 90 for a correction. Skill 2 shows
// the rounding: 22.5 and 21.5 both become 22.
const ChanceCase kChances[] = {
    {"NoSkill", 0, 20, 20, 20, 20},
    {"FullSkillIsCapped", 100, 80, 80, 90, 90},
    {"NegativeSkillHasAFloor", -50, 5, 5, 10, 10},
    {"Middle", 40, 70, 60, 60, 50},
    {"HalvesRoundToEven", 2, 22, 22, 22, 22},
};

class IdentificationChanceTest : public testing::TestWithParam<ChanceCase> {};

TEST_P(IdentificationChanceTest, SkillFogAndCaps) {
    const auto& k = GetParam();
    EXPECT_EQ(vx::heartbeat::FirstIdentificationChance(k.skill, false), k.first);
    EXPECT_EQ(vx::heartbeat::FirstIdentificationChance(k.skill, true), k.firstInFog);
    EXPECT_EQ(vx::heartbeat::CorrectionChance(k.skill, false), k.correction);
    EXPECT_EQ(vx::heartbeat::CorrectionChance(k.skill, true), k.correctionInFog);
}
INSTANTIATE_TEST_SUITE_P(Table, IdentificationChanceTest, testing::ValuesIn(kChances), ParamName());

// Sub-groups seen: the first two.
int FirstTwoInSight(int sub) {
    return sub < 2 ? 1 : 0;
}

// Puts two party members into cell group 1 and builds monster kinds, talk lists and talk texts for
// them to meet. The kinds are 0 Rat, 1 Bat and 2 Imp; tests place them with Fill and then script
// the random numbers before calling the heartbeat.
class SightingsTest : public HeartbeatTest {
  protected:
    void SetUp() override {
        HeartbeatTest::SetUp();
        MakeUsableParty(2);
        Member(0).CellGroup = 1;
        Member(1).CellGroup = 1;
        vx::Party().ActiveCharacter = 0;
        // Blank slots for each test, so a sub-group that a test does not fill has nobody in it.
        vx::Groups().MonsInfoTable.assign(13, vx::MonsInfo{});
        vx::ResetMonsterObjects(3);
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterTable.assign(4, {});
        monsters.MonsterCount = 3;
        const char* names[] = {"Rat", "Bat", "Imp"};
        for (int kind = 0; kind < 3; ++kind) {
            vx::MonsterRecord record;
            record.Name = names[kind];
            // Peaceful lists are 3 for Rat and 4 for Bat, hostile lists 6 for Bat and 7 for Imp.
            // The -1 leaves Imp without peaceful talk and Rat without hostile talk, which lets
            // tests check that a silent kind is passed over.
            record.PeacefulTalk = static_cast<std::int16_t>(kind == 2 ? -1 : 3 + kind);
            record.HostileTalk = static_cast<std::int16_t>(kind == 0 ? -1 : 5 + kind);
            vx::SetMonsterKind(kind, record);
        }
        // Each talk list names one entry, ten times its number; the entries' texts.
        std::vector<std::string> lists(8);
        // List 4 holds "List--40", which leads to talk 40, "calm"; so the text in a line tells
        // which kind spoke and in which mood.
        for (int list : {3, 4, 6, 7})
            lists[static_cast<std::size_t>(list)] = "List--" + std::to_string(list * 10);
        SealInfoFile(vx::kTalkIndexFile, lists);
        std::vector<std::string> talks(71);
        talks[30] = "peace";
        talks[40] = "calm";
        talks[60] = "grr";
        talks[70] = "arr";
        SealInfoFile(vx::kTalkInfoFile, talks);
    }
    // Writes texts as an encrypted information file, the form in which the talk code reads them.
    // The data is built in memory behind twelve zero bytes, and the encryption runs on the still
    // open file before it is closed.
    void SealInfoFile(const std::string& name, const std::vector<std::string>& texts) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, (dir_.path() / "Test" / name).string());
        std::vector<std::uint8_t> image(12, 0);
        const auto data = vx::WriteInfoFileData(texts);
        image.insert(image.end(), data.begin(), data.end());
        vb::UseMemoryImage(fn, image);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
    }
    static vx::MonsInfo& Sub(int s) { return vx::GroupSlot(1, s); }
    // Shown and true kind start out equal, so a test that wants a mistaken monster must change
    // ShownKindIndex afterwards. Only the mood of sub-group 0 counts for the talk of the whole
    // group.
    static void Fill(int s, int kind, int count, int hostile = 0) {
        Sub(s).KindIndex = static_cast<std::int16_t>(kind);
        Sub(s).ShownKindIndex = static_cast<std::int16_t>(kind);
        Sub(s).Count = static_cast<std::int16_t>(count);
        Sub(s).Hostile = static_cast<std::int16_t>(hostile);
    }
    static void SetInvisible(int kind, float value) {
        // Changes a copy of the whole record, so that the kind keeps its name and talk lists.
        vx::MonsterRecord record = vx::MonsterKind(kind);
        record.Specials[1] = value;
        vx::SetMonsterKind(kind, record);
    }
};

TEST_F(SightingsTest, AHostileGroupTalksFromItsFirstSubGroupWithAListAtMostOnce) {
    Fill(0, 0, 1, 1); // no hostile talk
    Fill(2, 1, 3, 0); // hostile through sub-group 0's mood
    Fill(3, 2, 1, 0);
    // 0.2 passes the talk roll, while 0.25 in the next test misses it. The 0.0 picks the entry
    // from the list. Rat has no hostile list and costs no draw, and Imp is not reached once Bat
    // has spoken.
    vb::ScriptRandom({0.2f, 0.0f});
    vx::heartbeat::MonsterTalk();
    // One monster speaks, named alone although three stand there.
    EXPECT_THAT(dungeon_.ColouredLines(), ElementsAre("8 A Bat from Group 3: grr."));
    EXPECT_EQ(vb::RandomDraws(), 2u) << "the talk roll and the pick from the list, once";
}

// Sub-group 0 is peaceful, so Bat uses its peaceful list although its own mood is hostile. Rat's
// draw of 0.25 misses, Bat's 0.1 passes and 0.0 picks the text.
TEST_F(SightingsTest, APeacefulGroupTalksPeacefullyAndAMissedDrawPassesOn) {
    Fill(0, 0, 2, 0);
    Fill(1, 1, 1, 1);
    vb::ScriptRandom({0.25f, 0.1f, 0.0f});
    vx::heartbeat::MonsterTalk();
    EXPECT_THAT(dungeon_.ColouredLines(), ElementsAre("8 The Bat from Group 2: calm."));
    EXPECT_EQ(vb::RandomDraws(), 3u);
}

// Mood 2 in sub-group 0 is neither peaceful nor hostile. The group stops there without a draw,
// even though Bat has lists for both moods.
TEST_F(SightingsTest, AnUnknownMoodSilencesTheGroup) {
    Fill(0, 1, 2, 2);
    Fill(1, 1, 1, 1);
    vx::heartbeat::MonsterTalk();
    EXPECT_TRUE(dungeon_.lines.empty());
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(SightingsTest, AGoodRollIdentifiesAndAnotherCorrectsWithLinesAndLibrary) {
    Fill(0, 1, 2);
    // The monsters are Bats taken for Imps and not yet identified, so both rolls are due: the
    // first draw identifies, the second corrects the kind.
    Sub(0).NameLevel = 2;
    Sub(0).ShownKindIndex = 2;
    vb::ScriptRandom({0.0f, 0.0f});
    vx::heartbeat::IdentifyMonsters(0, FirstTwoInSight);
    EXPECT_EQ(vb::RandomDraws(), 2u);
    EXPECT_EQ(Sub(0).NameLevel, 0);
    EXPECT_EQ(Sub(0).ShownKindIndex, 1);
    // The first line still names the kind the party took them for; the second the true kind.
    EXPECT_THAT(dungeon_.ColouredLines(),
                ElementsAre("0 You properly identified the monster(s) in group 1 as Imps.",
                            "0 You properly identified the monster(s) in group 1 as Bats."));
    EXPECT_EQ(data_.records.monsterLibraryRecords.size(), 2u);
    // The monster list was drawn anew after each.
    EXPECT_EQ(CallsOf("ClearDungeonText 4 0").size(), 2u);
}

// The first member spends two draws: 0.0 identifies and 0.99 fails to correct. The second member
// finds NameLevel settled and spends only the correction draw, which makes three instead of four.
TEST_F(SightingsTest, AnIdentifiedSubGroupIsNotRolledAgainButAWrongKindIsRolledByEveryMember) {
    Fill(1, 1, 1);
    Sub(1).NameLevel = 1;
    Sub(1).ShownKindIndex = 0;
    vb::ScriptRandom({0.0f, 0.99f, 0.99f});
    vx::heartbeat::IdentifyMonsters(0, FirstTwoInSight);
    vx::heartbeat::IdentifyMonsters(1, FirstTwoInSight);
    EXPECT_EQ(vb::RandomDraws(), 3u);
    EXPECT_EQ(Sub(1).ShownKindIndex, 0);
    EXPECT_THAT(dungeon_.lines, ElementsAre("You properly identified the monster(s) in group 2 as Rat."));
}

// The name is the one the identifying member sees: only Bela sees the invisible kind.
TEST_F(SightingsTest, AnotherMembersLineCarriesItsName) {
    Fill(0, 1, 1);
    // The shown kind is already the true one, so no correction is due and a single scripted draw
    // is enough.
    Sub(0).NameLevel = 1;
    SetInvisible(1, 1);
    Member(0).MazeLevel = 1;
    Member(1).MazeLevel = 1;
    Member(1).Conditions[5] = 1;
    vb::ScriptRandom({0.0f});
    vx::heartbeat::IdentifyMonsters(1, FirstTwoInSight);
    EXPECT_THAT(dungeon_.lines,
                ElementsAre("\"Bela\" properly identified the monster(s) in group 1 as Bat."));
}

// A kind's invisibility against a member's ability to see it; rolled tells whether a draw is made
// at all.
struct HiddenCase {
    const char* name;
    float invisible;
    float seeInvisible;
    bool rolled;
};

const HiddenCase kHidden[] = {
    {"Visible", 0, 0, true},
    {"InvisibleUnseen", 1, 0, false},
    {"InvisibleSeen", 1, 1, true},
    {"NegativeNeverIdentified", -1, 1, false},
};

class HiddenMonsterTest : public SightingsTest, public testing::WithParamInterface<HiddenCase> {};

// The scripted 0.0 would succeed, so NameLevel reaches 0 exactly when a roll takes place. A hidden
// monster must be skipped before the draw, not rolled and then dropped.
TEST_P(HiddenMonsterTest, InvisibleMonstersNeedSeeInvisible) {
    const auto& k = GetParam();
    Fill(0, 1, 1);
    Sub(0).NameLevel = 1;
    SetInvisible(1, k.invisible);
    Member(0).Conditions[5] = k.seeInvisible;
    vb::ScriptRandom({0.0f});
    vx::heartbeat::IdentifyMonsters(0, FirstTwoInSight);
    EXPECT_EQ(vb::RandomDraws(), k.rolled ? 1u : 0u);
    EXPECT_EQ(Sub(0).NameLevel == 0, k.rolled);
}
INSTANTIATE_TEST_SUITE_P(Table, HiddenMonsterTest, testing::ValuesIn(kHidden), ParamName());

// Sub-group 2 is due both an identification and a correction, but FirstTwoInSight answers 0 for
// it, so neither costs a draw.
TEST_F(SightingsTest, MonstersOutOfSightAreLeftAlone) {
    Fill(2, 1, 1);
    Sub(2).NameLevel = 1;
    Sub(2).ShownKindIndex = 0;
    vx::heartbeat::IdentifyMonsters(0, FirstTwoInSight);
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(Sub(2).NameLevel, 1);
}

} // namespace
} // namespace vxtest
