// A companion in the wrong medium: its breath counting down, the warnings, the growing
// damage and its death; the right medium refilling the breath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/monsters/companion_breathing.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace {

// Runs the breathing check second by second and watches the breath, the hits, the text lines and
// the sounds. A companion lives in two places here: its entry in the party record holds the hits,
// and its object under the member's game user holds the breath. The helper fills both, because the
// check reads one and writes the other. Tests either count down from a full breath or set the
// breath directly to reach a state at once.
class CompanionBreathingTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::ResetGameUsers();
        vx::InstallService<vx::DungeonHooks>(&text_);
        vx::Party().PartyCharacters.assign(2, vx::CharacterRecord{});
        for (int i = 0; i < 2; ++i) {
            auto& member = vx::Party().Member(i);
            member.Name = i == 0 ? "  Ann  " : "Bob";
            member.UserKey = static_cast<std::int16_t>(10 + i);
            for (auto& slot : member.Companions)
                slot.MonsterType = -1;
            vx::GameUsersData().users[std::to_string(10 + i)].Key = std::to_string(10 + i);
        }
    }
    void TearDown() override {
        // Checked here so that the rule covers the lines of each test in this fixture. It has to
        // happen while the recorder still holds them, and passes when no line was shown.
        for (int colour : text_.colours)
            EXPECT_EQ(colour, 1) << "every breathing line";
        vx::InstallService<vx::DungeonHooks>(nullptr);
        MonsterTest::TearDown();
    }
    // A companion "Fin" of a new kind in slot 0 of `member`, its object's breath full.
    vx::clsCompanion& Companion(int member, std::int16_t level, std::int16_t breathes,
                                std::int16_t hits = 100) {
        vx::MonsterRecord kind = Kind("Eel", 40);
        // Level and medium must be in the record before it is added, since the object below takes
        // its full breath from the kind: level 40 gives 10, level 41 gives 10.25 and level 24
        // gives 6, a quarter of the level.
        kind.Level = level;
        kind.Breathing = breathes;
        const int row = AddKind(kind);
        auto& entry = vx::Party().Member(member).Companions[0];
        entry.Name = "Fin";
        entry.MonsterType = static_cast<std::int16_t>(row);
        entry.Hits = hits;
        entry.MaxHits = hits;
        // Objects are keyed by the slot number as text, and indexing creates the object if it is
        // not there yet.
        auto& companion = vx::MemberUser(member).Companions["0"];
        companion.SetCompType(static_cast<std::int16_t>(row));
        return companion;
    }
    static std::int16_t Hits(int member) { return vx::Party().Member(member).Companions[0].Hits; }

    vxtest::RecordingDungeon text_;
    vxtest::RecordingSoundServices sounds_;
    vx::ScopedService<vx::SoundServices> soundSlot_{sounds_};
};

TEST_F(CompanionBreathingTest, AWaterBreatherOutOfWaterIsWarnedThenLosesMoreEachSecond) {
    // Each call takes 1 from the breath. Seconds 8 to 10 leave 2, 1 and 0, which bring the three
    // warnings without harm. Below 0 the loss is five times the missing breath: -1 costs 5, -2
    // costs 10 and -3 costs 15, so the hits go 95, 85, 70.
    vx::clsCompanion& fin = Companion(0, 40, 1); // full breath 10, warned from 2 (2.5 to even)
    ASSERT_FLOAT_EQ(fin.Breathing, 10);
    std::vector<std::int16_t> hits;
    for (int second = 0; second < 13; ++second) {
        ASSERT_TRUE(vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater));
        hits.push_back(Hits(0));
    }
    EXPECT_FLOAT_EQ(fin.Breathing, -3);
    const std::string warning = "\"Fin\" is getting close to Asphyxiating!!";
    const std::string out = "\"Fin\" is Asphyxiating!!";
    EXPECT_EQ(text_.lines, (std::vector<std::string>{warning, warning, warning, out, out, out}));
    EXPECT_EQ(hits,
              (std::vector<std::int16_t>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 95, 85, 70}));
    EXPECT_EQ(sounds_.Sounds("VXSPlayWaveObject"), (std::vector<int>{67, 67, 67}));
}

TEST_F(CompanionBreathingTest, AFractionalBreathTakesRoundedHits) {
    // Eleven seconds take 10.25 down to -0.75, which costs 0.75 * 5 = 3.75 hits and leaves 7.25
    // before rounding.
    vx::clsCompanion& fin = Companion(0, 41, 1, 11); // 10.25
    for (int second = 0; second < 11; ++second)
        vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater);
    EXPECT_FLOAT_EQ(fin.Breathing, -0.75f);
    EXPECT_EQ(Hits(0), 7) << "11 - 3.75 rounds to 7";
}

TEST_F(CompanionBreathingTest, AnotherMembersCompanionIsNamedWithItsOwner) {
    vx::clsCompanion& fin = Companion(1, 24, 0); // air breather: full 6, warned from 2 (1.5 to even)
    // The check subtracts first and then compares, so 3 becomes 2 and just meets the warning
    // limit. The 0 set further down becomes -1, which is the drowning line.
    fin.Breathing = 3;
    vx::monCheckCompanionBreathing(1, 0, vx::kUnderWater);
    fin.Breathing = 0;
    vx::monCheckCompanionBreathing(1, 0, vx::kUnderWater);
    EXPECT_EQ(text_.lines, (std::vector<std::string>{"Bob's \"Fin\" is getting close to Drowning!!",
                                                     "Bob's \"Fin\" is Drowning!!"}));
}

TEST_F(CompanionBreathingTest, TheRightMediumRefillsAndBothBreathersNeverSuffer) {
    struct Case {
        const char* name;
        std::int16_t breathes;
        int medium;
    } cases[] = {{"air breather out of water", 0, vx::kOutOfWater},
                 {"water breather under water", 1, vx::kUnderWater},
                 {"both, out of water", 2, vx::kOutOfWater},
                 {"both, under water", 2, vx::kUnderWater},
                 {"an unknown medium", 0, 7}};
    for (const auto& c : cases) {
        vx::clsCompanion& fin = Companion(0, 40, c.breathes);
        // Starting below zero shows that one check in a suitable medium restores the full breath
        // at once, with no slow recovery and no last loss of hits. The unknown medium 7 takes the
        // same path.
        fin.Breathing = -2;
        EXPECT_TRUE(vx::monCheckCompanionBreathing(0, 0, c.medium)) << c.name;
        EXPECT_FLOAT_EQ(fin.Breathing, 10) << c.name;
        EXPECT_EQ(Hits(0), 100) << c.name;
    }
    EXPECT_TRUE(text_.lines.empty());
}

TEST_F(CompanionBreathingTest, ADeadCompanionIsSetToZeroAndNoLongerChecked) {
    vx::clsCompanion& fin = Companion(0, 40, 1, 4);
    fin.Breathing = 0;
    vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater);
    EXPECT_EQ(Hits(0), 0) << "4 - 5 is set to exactly 0";
    const auto lines = text_.lines.size();
    vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater);
    // A second countdown would have made this -2. The unchanged breath shows that the check stops
    // at the hits, before it touches the object.
    EXPECT_FLOAT_EQ(fin.Breathing, -1) << "a dead companion is skipped";
    EXPECT_EQ(text_.lines.size(), lines);
}

TEST_F(CompanionBreathingTest, ASlotWithoutObjectIsSkippedAndAMissingUserIsReported) {
    Companion(0, 40, 1);
    // The entry in the party record stays, so only the object is missing. That counts as nothing
    // to do and returns true, while a missing user below returns false and leaves a report.
    vx::MemberUser(0).Companions.clear();
    EXPECT_TRUE(vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater));
    EXPECT_TRUE(text_.lines.empty());
    vx::GameUsersData().users.clear();
    EXPECT_FALSE(vx::monCheckCompanionBreathing(0, 0, vx::kOutOfWater));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("monCheckCompanionBreathing"), std::string::npos) << reports_[0];
    EXPECT_EQ(Hits(0), 100);
}

} // namespace
