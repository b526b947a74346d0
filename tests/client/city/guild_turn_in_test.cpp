// Turning in items: the offer by the guild's need of the spell, the guild learning a new
// spell once, declining, and the closing message.
#include <gtest/gtest.h>

#include "client/city/guild_turn_in.hpp"
#include "client/data/base_records.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::guild;
using Box = vxtest::RecordingMessageBoxes::Box;

// Item kinds, used both to fill the item table and to recognise what a slot still carries.
constexpr int kScroll = 1, kPlainRelic = 2;

class GuildTurnIn : public vxtest::GuildFixture {
  protected:
    void SetUp() override {
        GuildFixture::SetUp();
        // A negative need marks a spell the guild has not learned yet; its size is the level the
        // spell gets once learned. AddSpell returns the row in SpellTable, kept in spark, which is
        // a different number from the 7 that the scroll repeats in CastSpell.
        spark = AddSpell("Spark", 7, 0, {{kMage, -3}});
        Item(kScroll).Name = "Scroll";
        Item(kScroll).GuildInterest = 1;
        Item(kScroll).UseCode = 15;
        Item(kScroll).CastSpell = 7;
        Item(kScroll).Price = 800;
        // The relic interests the guild at the same price but is given no spell here, which sets
        // it apart from the scroll.
        Item(kPlainRelic).GuildInterest = 1;
        Item(kPlainRelic).Price = 800;
    }
    // Reads the table anew on each call, so a test sees the change that a turn-in makes.
    int Need() const {
        return vx::Tables().spells.SpellTable.at(static_cast<std::size_t>(spark)).GuildLevel(kMage);
    }
    int spark = 0;
    const std::string closing =
        "We have finished going through your inventory and have found nothing of further interest.";
};

// Prices are whole gold, while offers are in ten-thousandths of a gold piece, so 300 gold is
// written 300 * 10000.
struct OfferCase {
    const char* name;
    int price, need;
    std::int64_t offer;
};
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}
class Offers : public testing::TestWithParam<OfferCase> {};
// The sign of the need picks the rate. At a price of 800 an unlearned spell brings 300 gold, a
// known one 50 and an unusable one 25. FourDecimals shows that fractions survive: 7 at the known
// rate of one sixteenth is 0.4375 gold, stored as 4375.
TEST_P(Offers, ByTheGuildsNeed) {
    EXPECT_EQ(TurnInOffer(GetParam().price, GetParam().need), GetParam().offer);
}
INSTANTIATE_TEST_SUITE_P(Cases, Offers,
                         testing::ValuesIn(std::vector<OfferCase>{
                             {"NewSpell", 800, -3, 300 * 10000},
                             {"KnownSpell", 800, 3, 50 * 10000},
                             {"UnusableSpell", 800, 0, 25 * 10000},
                             {"FourDecimals", 7, 3, 4375},
                         }),
                         vxtest::ParamName());

// The first scroll teaches the spell, which changes how the second one is priced within the same
// call. The relic in slot 6 is there to show that interest alone brings no offer.
TEST_F(GuildTurnIn, NewSpellIsLearnedOnceThenOfferedAsKnown) {
    Carry(0, kScroll);
    Carry(4, kScroll);
    Carry(6, kPlainRelic);
    boxes.answer = kMessageBoxYes;
    TurnInItems();
    // Learning turns the sign round, from -3 to 3.
    EXPECT_EQ(Need(), 3);
    EXPECT_EQ(vx::Tables().spells.SpellTable.at(static_cast<std::size_t>(spark)).GuildValue(kMage), 4);
    // Offer, thanks, second offer, closing message: the second scroll gets no thanks box because
    // nothing new is taught.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    EXPECT_EQ(boxes.boxes[0], (Box{"The item Scroll will offer a new spell to the Guild!  We are very "
                                   "interested!\r\rDo you wish to turn "
                                   "in the Scroll for 300 gold?",
                                   36, "Turn in Item?"}));
    // The same text is expected in the box and in the guild log, so it is built once; the class
    // name comes from the game's own table.
    const std::string thanks =
        "Thank you, \"Aldo\"!  Turning in the Scroll has taught us \"Spark\", a new spell of the \"" +
        std::string(vx::SpellClassNames[0]) +
        "\" class!  All guild members will now have access to this spell at a spell level of 3 and require a "
        "starting cost of 8 spell points to cast it!";
    EXPECT_EQ(boxes.boxes[1], (Box{thanks, 48, "Congratulations!"}));
    EXPECT_NE(boxes.boxes[2].text.find("already familiar with this spell taught by the item Scroll"),
              std::string::npos);
    EXPECT_NE(boxes.boxes[2].text.find(" for 50 gold?"), std::string::npos);
    EXPECT_EQ(boxes.boxes[3], (Box{closing, 64, "Mage's Guild"}))
        << "the relic teaches nothing and is passed over";
    // One entry only, although two scrolls were handed over.
    EXPECT_EQ(hooks.LogTexts(), std::vector<std::string>{thanks});
    // 300 for the new spell plus 50 for the known one.
    EXPECT_EQ(Character().Gold, 350 * 10000);
    EXPECT_EQ(Slot(0).TableIndex, -1);
    EXPECT_EQ(Slot(4).TableIndex, -1);
    EXPECT_EQ(Slot(6).TableIndex, kPlainRelic);
}

TEST_F(GuildTurnIn, DecliningKeepsTheItemAndGoesOn) {
    Carry(0, kScroll);
    Carry(1, kScroll);
    // The first answer refuses the scroll in slot 0, the second accepts the one in slot 1, and the
    // third goes to the thanks box that follows.
    boxes.answers = {7, kMessageBoxYes, 1};
    TurnInItems();
    EXPECT_EQ(Slot(0).TableIndex, kScroll);
    EXPECT_EQ(Slot(1).TableIndex, -1);
    // The refused scroll taught nothing, so it was the second one that made the spell known.
    EXPECT_EQ(Need(), 3);
    EXPECT_EQ(boxes.boxes.back().text, closing);
}

TEST_F(GuildTurnIn, GuildThatCannotUseTheSpellStillBuys) {
    auto& entry = vx::Tables().spells.SpellTable.at(static_cast<std::size_t>(spark));
    // Replaces the -3 from SetUp; 0 means the guild can never use the spell, and a purchase must
    // leave it at 0.
    entry.SetGuildLevel(kMage, 0);
    Carry(0, kScroll);
    boxes.answer = kMessageBoxYes;
    TurnInItems();
    EXPECT_EQ(Need(), 0);
    EXPECT_EQ(Character().Gold, 25 * 10000);
    EXPECT_NE(
        boxes.boxes[0].text.find("The guild cannot do anything with the item Scroll, but they are still "
                                 "interested in it for library purposes."),
        std::string::npos);
    // With nothing learned there is no news for the guild log.
    EXPECT_TRUE(hooks.guildLog.empty());
}

TEST_F(GuildTurnIn, InternetPlayTellsTheServer) {
    vxtest::ConnectedUsers users;
    vxtest::RecordingServerLink server;
    // The slots are declared after the objects they refer to, so they are destroyed first and do
    // not outlive them.
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    Carry(0, kScroll);
    boxes.answer = kMessageBoxYes;
    TurnInItems();
    ASSERT_FALSE(server.sent.empty());
    std::vector<std::string> fields;
    for (const auto& f : server.sent[0])
        fields.push_back(f.text);
    // Only the first message is compared, and field by field as text; the third field is the
    // spell's table row, not the 7 that the item carries.
    EXPECT_EQ(fields, (std::vector<std::string>{"41", "1", std::to_string(spark), "0"}));
}

TEST_F(GuildTurnIn, NothingOfInterestGivesOnlyTheClosingMessage) {
    // Kind 3 gets no GuildInterest in SetUp, so CheckInventory finds nothing until the relic is
    // added below.
    Carry(0, 3);
    EXPECT_FALSE(CheckInventory());
    TurnInItems();
    // The closing message appears even when no offer was made.
    EXPECT_EQ(boxes.boxes, (std::vector<Box>{{closing, 64, "Mage's Guild"}}));
    Carry(1, kPlainRelic);
    EXPECT_TRUE(CheckInventory());
}

// A guild named in the plural ends in s: its possessive takes only the apostrophe.
TEST_F(GuildTurnIn, AGuildNameEndingInSTakesOnlyTheApostrophe) {
    vx::RulesData().GuildTable[kMage].Name = "Shieldwardens";
    TurnInItems();
    EXPECT_EQ(boxes.boxes, (std::vector<Box>{{closing, 64, "Shieldwardens' Guild"}}));
}

} // namespace
