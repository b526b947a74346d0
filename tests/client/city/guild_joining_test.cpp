// Joining a guild: the requirements under a book, the question and its cost, switching back
// to a guild, the refusals, and the penalty reminder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/city/guild_joining.hpp"
#include "client/rules/experience.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::guild;
using vxtest::GuildFixture;

// Adds nothing to the fixture; it gives these tests a suite name of their own and a base for the
// parameterized ones.
class GuildJoining : public GuildFixture {};

// The setup runs after the guilds' stat requirements are in place, so a case changes only what it
// is about.
struct RequirementsCase {
    const char* name;
    std::function<void()> setup;
    int guild;
    std::string text;
    bool blocked;
};
// Makes a failing case show its name; without it the test library would fall back to dumping the
// struct's bytes.
void PrintTo(const RequirementsCase& c, std::ostream* os) {
    *os << c.name;
}

class Requirements : public GuildJoining, public testing::WithParamInterface<RequirementsCase> {};

TEST_P(Requirements, TextAndBookTag) {
    // Entries 0, 1 and 5 are Str, Int and Dex; a requirement of 0 is left out of the text.
    Guild(kFighter).StatRequirement = {12, 13, 0, 0, 0, 25, 0};
    Guild(kThief).StatRequirement = {0, 0, 0, 0, 0, 15, 0};
    GetParam().setup();
    const auto r = RequirementsText(GetParam().guild);
    EXPECT_EQ(r.text, GetParam().text);
    EXPECT_EQ(r.blocked, GetParam().blocked);
}

const std::string kFighterStats = "The Fighter's guild requires 12 Str, 13 Int, 25 Dex.  ";

// The fixture's attributes of 14 meet 12 Str and 13 Int but not 25 Dex, so a visitor is welcome
// only after Dex is raised. Refusals add up, one after another, instead of stopping at the first.
// Membership goes before stats: the thief entry at level 3 is accepted with 14 Dex against a
// required 15. The current guild is blocked because there is nothing to join.
INSTANTIATE_TEST_SUITE_P(
    Cases, Requirements,
    testing::ValuesIn(std::vector<RequirementsCase>{
        {"VisitorWelcome", [] { GuildFixture::Character().Attributes[5] = 25; }, 1,
         kFighterStats + "Welcome, Visitor.", false},
        {"StatsTooLow", [] {}, 1, kFighterStats + "Your natural stats are too low to join!", true},
        {"RaceAndAlignmentRefusedThenStats",
         [] {
             // Both masks shrink from 7 to 2, which leaves bit 1 alone, so the character's race
             // and alignment are both turned away.
             GuildFixture::Guild(1).AllowedRaces = 2;
             GuildFixture::Guild(1).AllowedAlignments = 2;
         },
         1,
         kFighterStats +
             "We don't accept your race!\rYou're Good!  Go away!\rYour natural stats are too low to join!",
         true},
        {"AlignmentRefusedOnly",
         [] {
             GuildFixture::Character().Attributes[5] = 25;
             GuildFixture::Character().Alignment = 2;
             // 3 keeps bits 0 and 1, so alignment 2 is the one refused.
             GuildFixture::Guild(1).AllowedAlignments = 3;
         },
         1, kFighterStats + "You're Evil!  Go away!\r", true},
        {"MemberOfAnotherGuild", [] { GuildFixture::Entry(2).Level = 3; }, 2,
         "The Thief's guild requires 15 Dex.  You are already a member.", false},
        {"CurrentGuild", [] {}, 0, "The Mage's guild requires nothing.  You are already a member.", true},
    }),
    vxtest::ParamName());

// The cost is in ten-thousandths of a gold piece and the payment in whole gold, so a case can pin
// down the rounding between the two.
struct CostCase {
    const char* name;
    std::array<float, 9> factors;
    int spells;
    std::int64_t cost; // Currency
    std::int64_t paid; // whole gold
};
void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinCosts : public GuildJoining, public testing::WithParamInterface<CostCase> {};

// The price is checked before the fighter entry gets its level, so JoinCost gives the full price
// whatever the number of guilds; waiving it for a second guild is JoinGuild's doing.
TEST_P(JoinCosts, CostAndPaymentHalvesToEven) {
    const auto& c = GetParam();
    Guild(kThief).AbilityFactor = c.factors;
    for (int s = 0; s < c.spells; ++s)
        AddSpell("Spell" + std::to_string(s), 10 + s, 0, {{kThief, 1}});
    EXPECT_EQ(JoinCost(kThief), c.cost);
    Entry(kFighter).Level = 1; // a second guild already: the third is paid
    SetGold(1000, 0);
    boxes.answer = kMessageBoxYes;
    ASSERT_TRUE(JoinGuild(kThief, hall));
    EXPECT_EQ(Character().Gold, (1000 - c.paid) * 10000);
    // The question names the gold that is taken, not a price rounded another way.
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().text.find("guild is " + std::to_string(c.paid) + "."), std::string::npos)
        << boxes.boxes.back().text;
}

// A factor of 1 adds 25000 and a spell 15000, and the sum is multiplied by 53. One factor gives
// 1325000, or 132.5 gold, paid as 132; one spell gives 795000, or 79.5, paid as 80. Both halves go
// to the even neighbour, where plain rounding up would take 133. The mixed case comes to 70000 *
// 53 = 3710000, exactly 371.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinCosts,
    testing::ValuesIn(std::vector<CostCase>{
        {"OneFactorOfOne", {0, 0, 0, 1, 0, 0, 0, 0, 0}, 0, 1325000, 132},
        {"OneSpell", {}, 1, 795000, 80},
        {"FactorsAndSpells", {1, 0, 0.2f, 0, 0, 0, 0, 0, 0}, 2, (25000 + 15000 + 30000) * 53, 371},
        {"Nothing", {}, 0, 0, 0},
    }),
    vxtest::ParamName());

TEST_F(GuildJoining, SecondGuildIsFreeWithTheQuestionAlone) {
    Guild(kThief).AbilityFactor[3] = 1;
    Entry(kMage).Level = 12; // no warning block
    // Far below the 132 that this factor would cost, so the join could not succeed if a second
    // guild were charged.
    SetGold(10, 0);
    boxes.answer = kMessageBoxYes;
    Character().Experience = 5000 * 10000;
    ASSERT_TRUE(JoinGuild(kThief, hall));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_EQ(text.rfind("Since you are experienced with the ways of one or more other guilds", 0), 0u)
        << text;
    // The closing question is 23 characters long, so this compares the end of the text.
    EXPECT_EQ(text.substr(text.size() - 23), "Join the Thief's guild?");
    EXPECT_EQ(text.find("Cost"), std::string::npos);
    EXPECT_EQ(text.find("WARNING"), std::string::npos);
    EXPECT_EQ(boxes.boxes[0].flags, 36);
    EXPECT_EQ(boxes.boxes[0].title, "Join Guild");
    EXPECT_EQ(Character().Gold, 10 * 10000);
    EXPECT_EQ(Character().CurrentGuild, kThief);
    EXPECT_EQ(Entry(kThief).Level, 1);
    // The old guild's experience is parked in its own entry and the new guild starts from 0;
    // losing either step would mix up the two guilds' progress.
    EXPECT_EQ(Entry(kMage).GuildExperience, 5000 * 10000);
    EXPECT_EQ(Character().Experience, 0);
    EXPECT_EQ(hooks.LogTexts(), std::vector<std::string>{"\"Aldo\" joined our guild."});
    EXPECT_EQ(Character().PinnedExperience, vx::qvcharExpToNext(0));
    // The hall is told in this order, with the character data refreshed last, after the table, the
    // tapestry and the mode.
    EXPECT_EQ(hall.calls, (std::vector<std::string>{"table", "tapestry", "mode 0", "refresh"}));
}

// With mage and fighter already joined the price is asked, and the low levels put the warning in
// front of it. Answering no must leave guild, level and hall screen untouched.
TEST_F(GuildJoining, ThirdGuildAsksWithTheCostAndTheWarning) {
    Entry(kFighter).Level = 2;
    Guild(kThief).AbilityFactor[3] = 1;
    boxes.answer = 7; // No
    EXPECT_FALSE(JoinGuild(kThief, hall));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_EQ(text.rfind("A WARNING!\rYour combined experience is below that which is recommended.\r", 0),
              0u);
    EXPECT_NE(text.find("Cost to join the Thief's guild is 132.\r\rDo you wish to join?"), std::string::npos)
        << text;
    EXPECT_EQ(Character().CurrentGuild, kMage);
    EXPECT_EQ(Entry(kThief).Level, 0);
    EXPECT_TRUE(hall.calls.empty());
}

TEST_F(GuildJoining, WarningBlockEndsAtLevelTen) {
    for (const int level : {9, 10}) {
        boxes.boxes.clear();
        Entry(kMage).Level = static_cast<std::int16_t>(level);
        // Declining keeps the thief's guild unjoined; after a yes the second pass would be a
        // member's switch and ask nothing.
        boxes.answer = 7;
        JoinGuild(kThief, hall);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.rfind("A WARNING!", 0) == 0, level == 9) << level;
    }
}

// A level above 0 in the thief's entry makes this a return, not a join. It is free even with three
// guilds and an empty purse, swaps the two experience values, keeps level 4 and writes nothing to
// the guild log.
TEST_F(GuildJoining, MemberSwitchesBackWithoutQuestionOrCost) {
    Entry(kThief).Level = 4;
    Entry(kThief).GuildExperience = 777 * 10000;
    Character().Experience = 123 * 10000;
    Entry(kFighter).Level = 1;
    SetGold(0, 0);
    ASSERT_TRUE(JoinGuild(kThief, hall));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Character().CurrentGuild, kThief);
    EXPECT_EQ(Character().Experience, 777 * 10000);
    EXPECT_EQ(Entry(kMage).GuildExperience, 123 * 10000);
    EXPECT_EQ(Entry(kThief).Level, 4);
    EXPECT_TRUE(hooks.guildLog.empty());
}

// The curse is checked before membership, so even the free switch back is stopped.
TEST_F(GuildJoining, CursedItemInUseRefusesEvenASwitch) {
    Entry(kThief).Level = 4;
    Carry(0, 1).Equipped = 1;
    Slot(0).Cursed = 1;
    EXPECT_FALSE(JoinGuild(kThief, hall));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], (vxtest::RecordingMessageBoxes::Box{
                                  "Your Aura is Tainted with one or more cursed items!", 48, "Join Guild"}));
    EXPECT_EQ(Character().CurrentGuild, kMage);
}

TEST_F(GuildJoining, ShortOfGoldChangesNothing) {
    Entry(kFighter).Level = 1;
    Guild(kThief).AbilityFactor[0] = 1;
    // The price is 132, and purse and bank together hold 130, so the payment fails although the
    // question was answered with yes. Neither may be drawn on in part.
    SetGold(100, 30);
    boxes.answers = {kMessageBoxYes};
    EXPECT_FALSE(JoinGuild(kThief, hall));
    EXPECT_EQ(boxes.boxes.back().text, "Not enough gold!");
    EXPECT_EQ(Character().Gold, 100 * 10000);
    EXPECT_EQ(Character().BankGold, 30 * 10000);
    EXPECT_EQ(Entry(kThief).Level, 0);
}

// Spark is taught at level 1 and Flare at level 2, so a new member at level 1 hears about Spark
// alone.
TEST_F(GuildJoining, JoinAnnouncesTheFirstLevelsSpells) {
    AddSpell("Spark", 1, 0, {{kThief, 1}});
    AddSpell("Flare", 2, 0, {{kThief, 2}});
    boxes.answer = kMessageBoxYes;
    ASSERT_TRUE(JoinGuild(kThief, hall));
    const auto texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Your spell knowledge has increased!");
    EXPECT_NE(texts[1].find("you learned \"Spark\""), std::string::npos);
    for (const auto& line : texts)
        EXPECT_EQ(line.find("Flare"), std::string::npos);
}

struct PenaltyTextCase {
    const char* name;
    float value;
    const char* text;
};
void PrintTo(const PenaltyTextCase& c, std::ostream* os) {
    *os << c.name;
}
class PenaltyTexts : public testing::TestWithParam<PenaltyTextCase> {};
TEST_P(PenaltyTexts, ThreeDecimalsAtMost) {
    EXPECT_EQ(PenaltyText(GetParam().value), GetParam().text);
}
// The decimal point always stays and a zero before it is dropped: 0 gives ".", 0.5 gives ".5" and
// 2 gives "2.". Digits past the third are rounded, so 1.23456 becomes 1.235.
INSTANTIATE_TEST_SUITE_P(Cases, PenaltyTexts,
                         testing::ValuesIn(std::vector<PenaltyTextCase>{
                             {"Zero", 0, "."},
                             {"Half", 0.5f, ".5"},
                             {"Whole", 2, "2."},
                             {"Rounded", 1.23456f, "1.235"},
                         }),
                         vxtest::ParamName());

// The reminder needs both a level divisible by ten and a second guild: 10 and 20 with two guilds
// show it, 9 with two and 20 with one do not. The call returns true either way, so only the boxes
// tell the cases apart.
TEST_F(GuildJoining, PenaltyReminderOnlyAtTensForMembersOfTwoGuilds) {
    struct Case {
        int level;
        bool second;
        bool shown;
    };
    for (const Case c :
         {Case{10, true, true}, Case{9, true, false}, Case{20, false, false}, Case{20, true, true}}) {
        boxes.boxes.clear();
        Entry(kMage).Level = static_cast<std::int16_t>(c.level);
        // Level 0 takes the membership away again, which matters because the passes share one
        // character.
        Entry(kThief).Level = c.second ? 2 : 0;
        EXPECT_TRUE(PenaltyInfo(0, kMage));
        EXPECT_EQ(boxes.boxes.size(), c.shown ? 1u : 0u) << c.level << " " << c.second;
        if (!c.shown) continue;
        const auto& box = boxes.boxes[0];
        EXPECT_EQ(box.title, "Guild Update");
        EXPECT_EQ(box.flags, 64);
        EXPECT_NE(box.text.find("The Mage's guild requires "), std::string::npos);
        // The text speaks of the level to come, so at level 10 it names level 11.
        EXPECT_NE(box.text.find(") for level " + std::to_string(c.level + 1) + " (Penalty of "),
                  std::string::npos);
        EXPECT_NE(box.text.find("The Thief's guild requires "), std::string::npos);
        EXPECT_NE(box.text.find("\r\nBe sure not to let unattended guild experience requirements"),
                  std::string::npos);
    }
}

} // namespace
