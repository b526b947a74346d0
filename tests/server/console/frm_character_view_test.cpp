// The Character Viewer: the two texts of a fixture record (numbers, dates, hours, slots, bank,
// companions), every name index checked with the text written before a bad one kept, and the
// window: the request now and at each 10-s tick, a record only from the viewed connection, a
// connection without a character, a gone user, Exit, and the status window's command.
#include "server/console/frm_character_view.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "tests/server/console/console_data_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"
#include "platform/vbrt/dates.hpp"

#include <filesystem>
#include <functional>

namespace frm_character_view_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Ends every line with CR LF, the last one included, as the viewer's texts do. An empty list gives
// an empty string, which is what a text stopped before its first line must equal.
std::string Text(const Strings& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The record holds these amounts as Currency in a scaled 64-bit integer, which keeps four
// decimals: 12345.6789 comes out unrounded in the Experience line.
std::int64_t Cur(double value) {
    return vb::CCur(value);
}

// An evil female elf of the Wizards with two companions, three items and one in the bank.
vx::CharacterRecord Fixture() {
    // Returned by value, so a test can spoil its own copy without touching the next one's. The
    // names shown for it come from the game tables, and kFixtureStats and kFixtureItems must be
    // changed together with the values here.
    vx::CharacterRecord r;
    r.Name = "Ysolde";
    r.Race = 1;
    r.Sex = 1;
    r.Alignment = 2;
    // Shown in years of 365 days: 7482.5 / 365 = 20.5.
    r.AgeDays = 7482.5f;
    r.Attributes = {18, 12, 9, 15, 11, 7};
    // Only the first six modifiers are shown; the 5 in the seventh place must not appear in the
    // "Stats Adj" line.
    r.AttributeModifiers = {1, 0, -1, 2, 0, 0, 5};
    r.Attack = 12.5f;
    r.Defence = 3.25f;
    r.Hits = 40;
    r.MaxHits = 52;
    r.SpellPoints = 9;
    r.Experience = Cur(12345.6789);
    r.Gold = Cur(250.5);
    r.BankGold = Cur(1000);
    r.ExtraSwings = 2;
    // Picks both the name and the level: guild 1 is Wizard, and its level 7 is read from the entry
    // with the same index in Guilds.
    r.CurrentGuild = 1;
    r.Guilds[1].Level = 7;
    // Entry 5 is seconds played, 4,500,000 / 3600 = 1250 hours. Entry 6 is a date whose fraction
    // is the time of day, .75 for 6 PM. The last entry, 77, has no line in the expected text.
    r.Statistics = {Cur(42),
                    Cur(3),
                    Cur(1),
                    Cur(2),
                    Cur(0),
                    Cur(4500000),
                    Cur(vb::DateSerial(2025, 6, 1) + vb::TimeSerial(18, 0, 0)),
                    Cur(5),
                    Cur(77)};
    // Type 0 is a real monster, the Rat, so an entry without a companion has to be marked with -1.
    for (auto& companion : r.Companions)
        companion.MonsterType = -1;
    r.Companions[0].MonsterType = 1;
    r.Companions[0].Hits = 8;
    r.Companions[0].MaxHits = 10;
    // Entry 1 stays free between the two companions, which shows that the numbers in the text are
    // places and not a running count: "1)" is followed by "3)".
    r.Companions[2].MonsterType = 0;
    r.Companions[2].Hits = 3;
    r.Companions[2].MaxHits = 4;
    // The fifth entry is never shown.
    r.Companions[4].MonsterType = 2;
    r.Inventory[0].TableIndex = 1;
    r.Inventory[2].TableIndex = 2;
    // At this level the name and the charges in brackets are shown, while level 5 on slot 40 below
    // gives "UnIdentified Item" instead of the name.
    r.Inventory[2].IDLevel = 3;
    r.Inventory[2].Charges = 12;
    r.Inventory[39].TableIndex = 3;
    r.Inventory[39].IDLevel = 5;
    // The 41st slot is never used.
    r.Inventory[40].TableIndex = 1;
    // A negative item index means an empty slot and is passed over without an error, unlike a
    // negative race.
    r.Inventory[5].TableIndex = -1;
    r.BankItems[4].TableIndex = 3;
    r.BankItems[4].IDLevel = 1;
    // These charges are not expected in the text: the bank line reads just "Slot 5: Rope".
    r.BankItems[4].Charges = 6;
    return r;
}

// The order and number of these 29 lines matter beyond the full comparison, since other tests take
// the first lines by count. The guild is the 14th line, the COMPANIONS heading the 27th, and the
// two companions the 28th and 29th.
const Strings kFixtureStats = {"Race: Elf",
                               "Sex: Female",
                               "Alignment: Evil",
                               "Age: 20.5",
                               "",
                               "Stats:18/12/9/15/11/7",
                               "Stats Adj:1/0/-1/2/0/0",
                               "Att: 12.5, Def: 3.25",
                               "Hits: 40/52, Spell Points: 9",
                               "Experience: 12345.6789",
                               "Gold: 250.5",
                               "Bankgold: 1000",
                               "Extra Swings: 2",
                               "CurrentGuild: Wizard (7)",
                               "",
                               "STATISTICS",
                               "Monsters Killed: 42",
                               "Times Died: 3",
                               "Complications: 1",
                               "Monster Quests: 2",
                               "Item Quests: 0",
                               "Time Played: 1,250.00 Hrs",
                               "Created on: 6/1/2025 6:00:00 PM",
                               "Monsters Charmed: 5",
                               "",
                               "",
                               "COMPANIONS",
                               "1) Wolf 8/10",
                               "3) Rat 3/4"};
// Slot numbers are the array index plus one. This list has to stay above kBadIndexCases, which
// copies from it during static initialization; within one source file that runs in order of
// definition.
const Strings kFixtureItems = {
    "CHARACTER ITEMS", "Slot 1: Dagger", "Slot 3: Wand of Light [12]", "Slot 40: UnIdentified Item", "",
    "BANK ITEMS",      "Slot 5: Rope"};

// The count is not checked and must not exceed the number of lines.
Strings Head(const Strings& lines, std::size_t count) {
    return Strings(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

class CharacterTexts : public console_data_fixture::ConsoleDataTest {};

TEST_F(CharacterTexts, ShowTheFixtureRecordWhole) {
    vx::server::CharacterViewTexts texts;
    WriteCharacterViewTexts(Fixture(), texts);
    EXPECT_EQ(texts.stats, Text(kFixtureStats));
    EXPECT_EQ(texts.items, Text(kFixtureItems));
}

// The first 27 lines run up to and including the COMPANIONS heading. In the items both headings
// and the blank line between them remain.
TEST_F(CharacterTexts, AnEmptyCharacterEndsWithTheCompanionsHeading) {
    vx::CharacterRecord r = Fixture();
    for (auto& companion : r.Companions)
        companion.MonsterType = -1;
    r.Inventory = {};
    r.BankItems = {};
    vx::server::CharacterViewTexts texts;
    WriteCharacterViewTexts(r, texts);
    EXPECT_EQ(texts.stats, Text(Head(kFixtureStats, 27)));
    EXPECT_EQ(texts.items, Text({"CHARACTER ITEMS", "", "BANK ITEMS"}));
}

struct HoursCase {
    const char* name;
    double seconds;
    const char* line;
};

// The lines expect hours with no zero before the point below one hour, thousands grouped, and two
// decimals: 4000 / 3600 = 1.111 becomes 1.11.
const HoursCase kHoursCases[] = {
    {"None", 0, "Time Played: .00 Hrs"},
    {"HalfAnHour", 1800, "Time Played: .50 Hrs"},
    {"ThousandsGrouped", 4500000, "Time Played: 1,250.00 Hrs"},
    {"RoundedToTheHundredth", 4000, "Time Played: 1.11 Hrs"},
};

class PlayedHours : public CharacterTexts, public testing::WithParamInterface<HoursCase> {};

TEST_P(PlayedHours, AreWrittenWithTwoDecimals) {
    vx::CharacterRecord r = Fixture();
    r.Statistics[5] = Cur(GetParam().seconds);
    vx::server::CharacterViewTexts texts;
    WriteCharacterViewTexts(r, texts);
    // The line breaks on both sides make the whole line count, so a longer number ending in the
    // same digits would not match.
    EXPECT_NE(texts.stats.find(std::string("\r\n") + GetParam().line + "\r\n"), std::string::npos)
        << texts.stats;
}

INSTANTIATE_TEST_SUITE_P(Console, PlayedHours, testing::ValuesIn(kHoursCases), vxtest::ParamName{});

struct BadIndexCase {
    const char* name;
    // Called on a fresh fixture record just before the texts are written; it may change the global
    // tables as well as the record.
    std::function<void(vx::CharacterRecord&)> spoil;
    std::size_t statsLines; // of the fixture's, written before the bad index
    Strings items;          // written before it
};

// The stats are written before the items, so a bad index among the stats leaves the items empty,
// and a bad item is met only after all 29 stats lines. The smaller counts are the lines above the
// bad one: 13 for the guild, 28 for the second companion.
const BadIndexCase kBadIndexCases[] = {
    {"RaceBeyondTheTable", [](vx::CharacterRecord& r) { r.Race = 3; }, 0, {}},
    {"RaceNegative", [](vx::CharacterRecord& r) { r.Race = -1; }, 0, {}},
    {"SexBeyondTheNames", [](vx::CharacterRecord& r) { r.Sex = 2; }, 1, {}},
    {"AlignmentBeyondTheNames", [](vx::CharacterRecord& r) { r.Alignment = 3; }, 2, {}},
    {"GuildBeyondTheTable", [](vx::CharacterRecord& r) { r.CurrentGuild = 3; }, 13, {}},
    {"GuildBeyondTheRecordsEntries",
     [](vx::CharacterRecord& r) {
         // With the table grown to 20 entries, guild 16 is a valid table index, so the error has
         // to come from the check against the record's own Guilds entries.
         vx::Tables().data.GuildTable.resize(20);
         r.CurrentGuild = 16;
     },
     13,
     {}},
    {"CompanionBeyondTheTable", [](vx::CharacterRecord& r) { r.Companions[2].MonsterType = 3; }, 28, {}},
    {"ItemBeyondTheTable",
     [](vx::CharacterRecord& r) { r.Inventory[2].TableIndex = 4; },
     29,
     {"CHARACTER ITEMS", "Slot 1: Dagger"}},
    {"BankItemBeyondTheTable", [](vx::CharacterRecord& r) { r.BankItems[4].TableIndex = 400; }, 29,
     Head(kFixtureItems, 6)},
};

class BadIndex : public CharacterTexts, public testing::WithParamInterface<BadIndexCase> {};

// The texts are filled through a reference as the writing goes on, so the lines finished before
// the exception are still there to compare. A version that returned the texts as its result would
// lose them.
TEST_P(BadIndex, StopsTheTextsWithWhatWasWrittenBeforeIt) {
    const BadIndexCase& c = GetParam();
    vx::CharacterRecord r = Fixture();
    c.spoil(r);
    vx::server::CharacterViewTexts texts;
    EXPECT_THROW(WriteCharacterViewTexts(r, texts), vb::RuntimeError);
    EXPECT_EQ(texts.stats, Text(Head(kFixtureStats, c.statsLines)));
    EXPECT_EQ(texts.items, Text(c.items));
}

INSTANTIATE_TEST_SUITE_P(Console, BadIndex, testing::ValuesIn(kBadIndexCases), vxtest::ParamName{});

// Slot 40 has level 5, so its fixed wording is used and index 999, far outside the table, raises
// no error.
TEST_F(CharacterTexts, AnUnidentifiedItemIsNotLookedUp) {
    vx::CharacterRecord r = Fixture();
    r.Inventory[39].TableIndex = 999;
    vx::server::CharacterViewTexts texts;
    WriteCharacterViewTexts(r, texts);
    EXPECT_EQ(texts.items, Text(kFixtureItems));
}

// Users 1 to 3 logged in as "A" to "C" (heroes "A's hero" ...); 4 connected, not logged in.
class CharacterViewer : public console_data_fixture::ConsoleDataTest {
  protected:
    void SetUp() override {
        ConsoleDataTest::SetUp();
        for (int id = 1; id <= 4; ++id) {
            Connect(id);
            // '@' comes just before 'A' in ASCII, so ids 1, 2 and 3 give "A", "B" and "C".
            if (id <= 3) LogIn(id, std::string(1, static_cast<char>('@' + id)));
        }
    }
    // The client's answer has the same number, 49, as the server's request, followed by the
    // record. The outcome tells whether the server took the message: Refused when the sender is
    // not the connection being viewed.
    MessageOutcome SendRecord(int id, const vx::CharacterRecord& record = Fixture()) {
        return DispatchUnits(id, u"49~!:" + vx::CharacterToMessageUnits(record));
    }
    // Dereferences the form without a check, so a test must have opened the viewer before using
    // this or the helpers below.
    static FrmCharacterView& Viewer() { return *CharacterViewForm(); }
    static std::string Title() { return Viewer().lblName.Caption(); }
    static std::string Stats() { return Viewer().txtStats.Text(); }
    static std::string Items() { return Viewer().txtItems.Text(); }
};

TEST_F(CharacterViewer, AsksAtOnceAndShowsTheRecordOfTheViewedConnection) {
    OpenCharacterViewWindow(2);
    ASSERT_TRUE(CharacterViewLoaded());
    EXPECT_EQ(Viewer().Caption(), "Character Viewer");
    EXPECT_EQ(Viewer().MdiParent(), &MainWindow());
    EXPECT_EQ(Title(), "Querying Character Data...");
    EXPECT_EQ(Sent(2), (Strings{"49"}));
    ASSERT_EQ(SendRecord(2), MessageOutcome::Served);
    EXPECT_EQ(Title(), "B's hero (B)");
    EXPECT_EQ(Stats(), Text(kFixtureStats));
    EXPECT_EQ(Items(), Text(kFixtureItems));
    // Returns -1 when a record was shown and 0 when there was none to show, as the tests below
    // rely on.
    EXPECT_EQ(Viewer().modUpdateCharacterData(), -1);
    // The statistics stand in their box without a bar; the inventory and bank scroll.
    EXPECT_EQ(Viewer().txtStats.ScrollBars(), forms::vbSBNone);
    EXPECT_EQ(Viewer().txtItems.ScrollBars(), forms::vbVertical);
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(Viewer(), "server_character_view")));
}

// One request goes out on opening and one at each of the two ticks, which makes three. Ticks are
// raised by hand, so the test does not wait for the real interval.
TEST_F(CharacterViewer, AsksAgainEveryTenSeconds) {
    OpenCharacterViewWindow(2);
    forms::Timer& timer = Viewer().timUpdate;
    EXPECT_EQ(timer.Interval(), 10000);
    ASSERT_TRUE(timer.Running());
    EXPECT_TRUE(forms::input::Tick(timer));
    EXPECT_TRUE(forms::input::Tick(timer));
    EXPECT_EQ(Sent(2), (Strings{"49", "49", "49"}));
    for (const int other : {1, 3})
        EXPECT_TRUE(Sent(other).empty()) << other;
}

TEST_F(CharacterViewer, RecordsFromOtherConnectionsAreIgnored) {
    OpenCharacterViewWindow(2);
    vx::CharacterRecord other = Fixture();
    // Makes this record differ from the fixture, whose race is 1.
    other.Race = 0;
    EXPECT_EQ(SendRecord(3, other), MessageOutcome::Refused);
    EXPECT_EQ(Title(), "Querying Character Data...");
    EXPECT_EQ(Stats(), "");
    // A record kept from the connection viewed before is not shown under the next one's name.
    ASSERT_EQ(SendRecord(2), MessageOutcome::Served);
    OpenCharacterViewWindow(3);
    EXPECT_EQ(Title(), "Querying Character Data...");
    // Updating by hand puts the new user's name in the title but finds no record for connection 3.
    // It sends no request either, so the only one to connection 3 is that of the opening.
    EXPECT_EQ(Viewer().modUpdateCharacterData(), 0);
    EXPECT_EQ(Title(), "C's hero (C)");
    EXPECT_EQ(Stats(), "");
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(Sent(3), (Strings{"49"}));
}

// A name of blanks counts as no character even though a record has arrived. The title still uses
// it as it is: two blanks, then " (C)", hence three spaces in front of the bracket.
TEST_F(CharacterViewer, AUserWithoutACharacterSaysSo) {
    ServerUser(3)->CharName = "  ";
    OpenCharacterViewWindow(3);
    ASSERT_EQ(SendRecord(3), MessageOutcome::Served);
    EXPECT_EQ(Title(), "   (C)");
    EXPECT_EQ(Stats(), "NO CHAR LOADED YET");
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(Viewer().modUpdateCharacterData(), 0);
}

// The request is sent without regard to the login; both names are empty, which leaves only " ()"
// of the title.
TEST_F(CharacterViewer, AConnectionNotLoggedInHasNoCharacter) {
    OpenCharacterViewWindow(4);
    EXPECT_EQ(Sent(4), (Strings{"49"}));
    EXPECT_EQ(Viewer().modUpdateCharacterData(), 0);
    EXPECT_EQ(Title(), " ()");
    EXPECT_EQ(Stats(), "NO CHAR LOADED YET");
}

TEST_F(CharacterViewer, LongNamesStandWholeInTheTitle) {
    const std::string longName(60, 'L');
    ServerUser(1)->CharName = longName;
    ServerUser(1)->Name = longName;
    OpenCharacterViewWindow(1);
    ASSERT_EQ(SendRecord(1), MessageOutcome::Served);
    EXPECT_EQ(Title(), longName + " (" + longName + ")");
}

TEST_F(CharacterViewer, AGoneUserIsShownAtTheNextTickAndNotAskedAgain) {
    OpenCharacterViewWindow(2);
    ASSERT_EQ(SendRecord(2), MessageOutcome::Served);
    transport.DisconnectUser(2);
    // Drops the request sent on opening, so that an empty list afterwards proves the tick sent
    // nothing.
    ClearSent();
    EXPECT_TRUE(forms::input::Tick(Viewer().timUpdate));
    EXPECT_EQ(Title(), "USER IS NOW GONE!");
    EXPECT_EQ(Stats(), Text(kFixtureStats)) << "the last record stays";
    EXPECT_TRUE(Sent(2).empty());
}

// The error does not reach the message's sender: the outcome is still Served, the log gets one
// entry, and the window shows the two lines, race and sex, that come before the alignment.
TEST_F(CharacterViewer, ABadIndexIsReportedAndTheTextBeforeItShown) {
    OpenCharacterViewWindow(2);
    vx::CharacterRecord r = Fixture();
    r.Alignment = 7;
    ASSERT_EQ(SendRecord(2, r), MessageOutcome::Served);
    EXPECT_EQ(Stats(), Text(Head(kFixtureStats, 2)));
    EXPECT_EQ(Items(), "");
    EXPECT_EQ(LoggedCount(")frmCharacterView:modUpdateCharacterData!"), 1);
}

// Opening the same connection again must not bring back its earlier record: the title returns to
// the querying text, the stats are empty and a new request goes out.
TEST_F(CharacterViewer, ExitStopsTheAskingAndTheNextOpeningStartsAfresh) {
    OpenCharacterViewWindow(2);
    ASSERT_EQ(SendRecord(2), MessageOutcome::Served);
    Viewer().cmdExit.RaiseClick();
    EXPECT_FALSE(CharacterViewLoaded());
    EXPECT_FALSE(Viewer().timUpdate.Running());
    ClearSent();
    OpenCharacterViewWindow(2);
    EXPECT_EQ(Title(), "Querying Character Data...");
    EXPECT_EQ(Stats(), "");
    EXPECT_EQ(Sent(2), (Strings{"49"}));
}

// Goes through the status window's own button handler with a line selected for connection 3, and
// expects the viewer to open without any message box.
TEST_F(CharacterViewer, TheStatusWindowsCommandViewsTheSelectedUser) {
    auto& connected = StatusWindow().lsvConnected;
    connected.SetSelectedItem(&connected.AddItem(std::nullopt, "*3", "3"));
    StatusWindow().ServerButtonClick(FrmServer::kViewCharacter);
    ASSERT_TRUE(CharacterViewLoaded());
    EXPECT_EQ(Viewer().ViewedConnection(), 3);
    EXPECT_EQ(Sent(3), (Strings{"49"}));
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace frm_character_view_test
