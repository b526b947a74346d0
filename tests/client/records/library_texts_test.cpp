// The library's texts about a monster or item kind, knowledge 0 to 4, as golden texts on
// small tables.
#include "client/records/library_recording.hpp"
#include "client/records/library_texts.hpp"
#include "client/rules/rules_environment.hpp"
#include "tests/client/records/records_fixture.hpp"

namespace vxtest {
namespace {

// Compares the wording of qvGetLibraryString with golden texts for one library row at a time.
// SetUp gives row 0 of the monster and item tables known figures, and the tests then write Id,
// Knowledge and the sighting facts straight into the library row, where Id 101 or 11 ties it to
// its kind. KindNames replaces the naming service, so "Beast0s" is simply row 0 with a count above
// one. Monster kinds are stored converted, so changing one means reading it, editing it and
// writing it back with ToMonsterTableEntry.
class KindNames : public vx::RulesEnvironment {
  public:
    std::string MonsterKindName(int, int count, int kindRow) override {
        return "Beast" + std::to_string(kindRow) + (count > 1 ? "s" : "");
    }
};

std::string Fixed(const std::string& text, std::size_t width) {
    std::string s = text;
    s.resize(width, ' ');
    return s;
}

class LibraryTexts : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        PartyOfTwoWithTables();
        // The service is installed by address, so names is a fixture member and lasts as long as
        // the test that uses it.
        vx::InstallService<vx::RulesEnvironment>(&names);
        auto& data = vx::Tables().data;
        data.MonsterClassTable = {{"Hound", 0}, {"Wolf", 0}};
        data.ItemClassTable = {{"Weapon", 0}, {"Ring", 1}};
        auto& monsters = vx::Tables().monsters;
        vx::MonsterRecord kind = vx::MonsterRecordOf(monsters.MonsterTable[0]);
        // These figures surface in the golden texts: Size 2 reads "Normal", LikeType 1 picks
        // "Wolf" from the class table above, Alignment 1 reads "Neutral", Stats[0] is the "12
        // Strength" and Resistances[0] the "10% Fire resistant".
        kind.Size = 2;
        kind.LikeType = 1;
        kind.Alignment = 1;
        kind.AvgAttack = 5;
        kind.AvgDefence = 6;
        kind.BaseHits = 20;
        kind.Stats[0] = 12;
        kind.Resistances[0] = 10;
        kind.InfoText = -1;
        monsters.MonsterTable[0] = vx::ToMonsterTableEntry(kind);
        auto& item = vx::RulesData().ItemTable[0];
        item.AttackBonus = 4;
        item.DefenceBonus = 2;
        // Reads as "Two-handed Item" in the texts, next to "3 swings" from the field below.
        item.Hands = 2;
        item.Swings = 3;
        item.InfoIndex = -1;
    }

    // Returns a reference, so tests set up the row by assigning through it.
    vx::LibraryRecord& Monster() { return vx::Tables().MonsterLibrary[0]; }
    vx::LibraryRecord& Item() { return vx::Tables().ItemLibrary[0]; }

    KindNames names;
};

// The ending for a row with no kills, recorder, place or date. It is the same at every knowledge
// because those facts belong to the entry, not to what is known of the kind. A count of zero adds
// no sentence.
const std::string kMonsterTail =
    "There are no known deaths associated with this monster.\r\nIt is not known who first recorded this "
    "Creature.\r\nThis creature was last seen by a lost character, it is not known how many days ago.";

struct MonsterCase {
    int knowledge;
    std::string head;
};

TEST_F(LibraryTexts, AMonsterIsDescribedAsFarAsItIsKnown) {
    // Knowledge 1 tells the size, 2 adds the class, 3 adds alignment, A/D, hits and stats but
    // leaves abilities open, and 4 settles abilities and resistances. At 0 just a line break and
    // two blanks come before the ending.
    const std::vector<MonsterCase> cases = {
        {0, "\r\n  "},
        {1, "All that is known about Beast0s is that they are Normal in Size.\r\nIt is estimated that very "
            "little is "
            "known about this creature.  "},
        {2, "All that is known about Beast0s is that they are Normal sized Wolfs.\r\nIt is estimated that "
            "there is a "
            "good amount more to learn about this creature.  "},
        {3, "Beast0s are Normal sized Wolfs who are generally Neutral in nature.  With an average A/D of "
            "5/6, and "
            "average hits of 20 and a 12 Strength, it is not yet known if or what special abilities this "
            "creature "
            "has.\r\nIt is estimated that almost everything is known about this creature.  "},
        {4, "Beast0s are Normal sized Wolfs who are generally Neutral in nature.  With an average A/D of "
            "5/6, and "
            "average hits of 20 and a 12 Strength, it is also known that these creatures have no special "
            "attacks or "
            "abilities.  Beast0s are 10% Fire resistant.\r\nIt is estimated that all is known about this "
            "creature.  "},
    };
    for (const auto& c : cases) {
        // A fresh record clears the recorder, place, date and counts, on which the shared ending
        // depends.
        Monster() = vx::LibraryRecord{};
        Monster().Id = 101;
        Monster().Knowledge = static_cast<std::int16_t>(c.knowledge);
        EXPECT_EQ(vx::qvGetLibraryString(0, vx::kMonsterLibrary), c.head + kMonsterTail) << c.knowledge;
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(LibraryTexts, AMonstersAbilitiesAndTheEntrysFacts) {
    auto kind = vx::MonsterRecordOf(vx::Tables().monsters.MonsterTable[0]);
    kind.Specials[1] = 50;
    // With the 10 from SetUp cleared, the text must say "not resistant to anything" instead of
    // naming a percentage.
    kind.Resistances[0] = 0;
    vx::Tables().monsters.MonsterTable[0] = vx::ToMonsterTableEntry(kind);
    Monster().Id = 101;
    Monster().Knowledge = 4;
    Monster().Final = 1;
    // Stored in ten-thousandths, so it reads as "A total of 3".
    Monster().Count = 30000;
    Monster().Recorder = Fixed("Ann", 30);
    // Stored with two trailing blanks, which the text must trim before the comma. The recorder's
    // padding is likewise gone inside the quotes.
    Monster().Place = Fixed("12,7,3", 8);
    Monster().Date = Today() - 1;
    EXPECT_EQ(
        vx::qvGetLibraryString(0, vx::kMonsterLibrary),
        "Beast0s are Normal sized Wolfs who are generally Neutral in nature.  With an average A/D of 5/6, "
        "and "
        "average hits of 20 and a 12 Strength, it is also known that these creatures abilities include: "
        "Invisible(50).  Beast0s are not resistant to anything.\r\nIt is estimated that all is known about "
        "this "
        "creature.  Records have it that Explorers have been killed by this creature 1 time.\r\nA total of 3 "
        "of "
        "these creatures have been seen.\r\n\"Ann\" was the first to record this Creature.\r\nThis creature "
        "was "
        "last seen at 12,7,3, just 1 day ago.");
    // Adding an attack changes the lead-in from "abilities include" to "abilities and attacks
    // include" and lists Poison(2) after Invisible(50).
    kind.SpecialAttack[0] = 2;
    kind.AttacksWhenTalkedTo = -1;
    vx::Tables().monsters.MonsterTable[0] = vx::ToMonsterTableEntry(kind);
    Monster().Final = 2;
    // A difference of zero days reads "Today", where yesterday's date above gave "1 day ago" in
    // the singular.
    Monster().Date = Today();
    const std::string text = vx::qvGetLibraryString(0, vx::kMonsterLibrary);
    EXPECT_NE(text.find(" abilities and attacks include: Invisible(50), Poison(2)."), std::string::npos)
        << text;
    EXPECT_NE(text.find("by this creature 2 times."), std::string::npos);
    EXPECT_NE(text.find(", just Today."), std::string::npos);
    Monster().Knowledge = 0;
    // The first 41 characters are the line break and the 39 of the sentence, so the warning must
    // come first, even at knowledge 0.
    EXPECT_EQ(vx::qvGetLibraryString(0, vx::kMonsterLibrary).substr(0, 41),
              "\r\nThis creature will attack if talked to.");
}

TEST_F(LibraryTexts, AnItemIsDescribedAsFarAsItIsKnown) {
    const std::string unknown =
        "This item is a member of the Weapon class.    No guild information is available.  ";
    // Knowledge 3 opens the figures, hands, stats and guilds. The gap after "Two-handed Item"
    // stays without a word on special abilities, which knowledge 4 fills in.
    const std::string known3 = "This item is a member of the Weapon class.  Offering an A/D of 4/2 to a "
                               "properly aligned character, this "
                               "item offers 3 swings and is a Two-handed Item    Requiring no stats to equip "
                               "or use, this item is usable "
                               "by the following Guilds: <NONE>.  ";
    // Items gain little at first: 0 and 1 give the same text, and 2 changes just the closing
    // estimate.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, unknown + "It is estimated that almost nothing is known about this Item.  "},
        {1, unknown + "It is estimated that almost nothing is known about this Item.  "},
        {2, unknown + "It is estimated that there is still much more to be known about this Item.  "},
        {3, known3 + "It is estimated that almost everything is known about this Item.  "},
    };
    for (const auto& [knowledge, head] : cases) {
        Item() = vx::LibraryRecord{};
        Item().Id = 11;
        Item().Knowledge = static_cast<std::int16_t>(knowledge);
        EXPECT_EQ(vx::qvGetLibraryString(0, vx::kItemLibrary),
                  head + "It is not known who first recorded this Item.")
            << knowledge;
    }
    // Builds on the row left by the last loop pass, which keeps Id 11 and has no recorder or
    // finds. Knowledge 4 adds the special abilities sentence and the class restriction.
    Item().Knowledge = 4;
    EXPECT_EQ(
        vx::qvGetLibraryString(0, vx::kItemLibrary),
        "This item is a member of the Weapon class.  Offering an A/D of 4/2 to a properly aligned character, "
        "this item offers 3 swings and is a Two-handed Item.  This item offers no special abilities or "
        "resistances.  Requiring no stats to equip or use, this is a non-Class Restricted Item that is "
        "usable "
        "by the following Guilds: <NONE>.  It is estimated that all is known about this Item.  It is not "
        "known "
        "who first recorded this Item.");
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(LibraryTexts, AFullyKnownItemNamesTheGuildLevelOfEveryGuildThatUsesIt) {
    auto& guilds = vx::RulesData().GuildTable;
    guilds.resize(2);
    // The trailing blanks must not appear in the text, which expects "Wardens (20)".
    guilds[0].Name = "Wardens   ";
    guilds[1].Name = "Sages";
    auto& item = vx::RulesData().ItemTable[0];
    // Bits 0 and 1 admit guilds 0 and 1. SetUp leaves the mask unset, which is why the other texts
    // say <NONE>.
    item.GuildMask = 0b11;
    item.GuildLevelBase = 10;
    guilds[0].ItemLevelFactor = 0.5f;  // (0.5 + 0.5 x 2.97) x 10 = 19.85
    guilds[1].ItemLevelFactor = 0.01f; // below 1: at least 1
    Item().Id = 11;
    Item().Knowledge = 4;
    const std::string text = vx::qvGetLibraryString(0, vx::kItemLibrary);
    // 19.85 is shown rounded as 20. The second guild works out at (0.01 + 0.01 x 2.97) x 10 =
    // 0.397, which the minimum lifts to 1.
    EXPECT_NE(text.find("usable by the following Guilds: Wardens (20), Sages (1).  "), std::string::npos)
        << text;
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(LibraryTexts, AnItemsFindsTellWhereFrom) {
    Item().Id = 11;
    // Where and by whom an item was found is told even at knowledge 1, since it comes from the
    // entry and not from the kind.
    Item().Knowledge = 1;
    Item().Count = 20000;
    Item().Source = -2;
    Item().Place = Fixed("the city", 8);
    Item().Recorder = Fixed("Bob", 30);
    const std::string text = vx::qvGetLibraryString(0, vx::kItemLibrary);
    EXPECT_NE(
        text.find(
            "Reports have it that 2 of these items have been found, the last one from an unknown source "
            "in the city, it is not known how many days ago.  \"Bob\" was the first to record this Item."),
        std::string::npos)
        << text;
    // Id 102 is monster row 1, named in the singular as "a Beast1". A numeric place reads "on
    // level 3", while the city above reads "in the city".
    Item().Source = 102;
    Item().Place = Fixed("3", 8);
    Item().Date = Today() - 5;
    EXPECT_NE(vx::qvGetLibraryString(0, vx::kItemLibrary).find("from a Beast1 on level 3, 5 days ago.  "),
              std::string::npos);
    // The same -2 that gave "an unknown source" for the undated city find gives "an unknown
    // monster" for this dated find on a level.
    Item().Source = -2;
    Item().Date = Today();
    EXPECT_NE(
        vx::qvGetLibraryString(0, vx::kItemLibrary).find("from an unknown monster on level 3 just Today.  "),
        std::string::npos);
}

TEST_F(LibraryTexts, TheServersAnswerIsReadByListPosition) {
    auto& replies = vx::RecordReplies();
    replies.ItemLibraryReply.assign(2, vx::LibraryRecord{});
    replies.ItemLibraryReply[0].Id = 11;
    replies.ItemLibraryReply[1].Id = 99;
    replies.ItemLibraryReply[1].Recorder = Fixed("Cid", 30);
    // The third argument is a zero-based position in the server's reply. Only entry 1 carries
    // "Cid", so finding that name shows the reply was read and not the local table.
    EXPECT_NE(vx::qvGetLibraryString(0, vx::kItemLibrary, 1).find("\"Cid\" was the first"),
              std::string::npos);
}

TEST_F(LibraryTexts, AnUnknownKindOrAKindNoTableHoldsGivesNoText) {
    // A library kind that does not exist yields an empty text without a report, whereas a row
    // whose Id matches no monster yields an empty text and one report.
    EXPECT_EQ(vx::qvGetLibraryString(0, 2), "");
    EXPECT_TRUE(reports_.empty());
    Monster().Id = 555;
    EXPECT_EQ(vx::qvGetLibraryString(0, vx::kMonsterLibrary), "");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(")HALL:qvGetLibraryString!"), std::string::npos) << reports_[0];
}

} // namespace
} // namespace vxtest
