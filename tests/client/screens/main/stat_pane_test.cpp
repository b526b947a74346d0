// The character page: each field of qvcharStats as a table (texts, the bold rule, bars, tool
// tips), the Force gate, the user record written only offline, the portraits' redraw, and
// the page's own controls (experience icon, sketch cycle, the misc pane's Info button).
#include "client/foundation/settings.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/stat_pane.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using vx::screens::StatPane;
using vxtest::MainWindowTest;

// One row per check: arrange changes the first party member, one field number is redrawn, and
// shown turns the result into text to compare with expected. Rows hold functions rather than
// values because each field shows up in a different control.
struct FieldCase {
    std::string name;
    int field;
    std::function<void(vx::CharacterRecord&)> arrange;
    // Takes both windows because the captions and icons belong to the pane, while the two bars
    // (imgStatsGraph) belong to the main window.
    std::function<std::string(StatPane&, vx::screens::FrmMain&)> shown;
    std::string expected;
};

std::string Caption(forms::Label& label) {
    return label.Caption();
}

// A quarter of the bar's full width (1215 twips), within a pixel.
std::string BarShare(forms::Image& bar) {
    // A quarter is 303.75 twips and a pixel is 15, so any width strictly between 288.75 and 318.75
    // passes. Otherwise the real width is returned, which puts the number into the failure
    // message.
    return std::abs(bar.Width() - 1215.0f / 4) < 15 ? "a quarter" : std::to_string(bar.Width());
}

// Experience relative to what the next level needs (computed for the character as arranged).
std::function<void(vx::CharacterRecord&)> ExperienceBelowNeed(std::int64_t below, std::int32_t capOffset) {
    // Captures by value, since the returned function runs long after this call has ended. Nothing
    // is computed while the table is being built; the need is asked for once the fixture has a
    // party.
    return [=](vx::CharacterRecord& c) {
        c.Guilds[0].Level = 3;
        // Asks for party member 0, so the record passed in must be that member, and its level has
        // to be set first for the need to match it.
        const std::int32_t need = vx::qvcharGetExp(0);
        // Experience is stored in ten-thousandths, like gold, so the product is made in 64 bits. A
        // below of 100 leaves the character 100 points short; -5 puts it 5 points past the need.
        c.Experience = (std::int64_t{need} - below) * 10000;
        // The cap is in whole points and sits capOffset above the experience just set. With below
        // at -5, offset 0 makes both need + 5, shown as "Pinned", and offset 1 leaves one point of
        // room, shown as "1 TP".
        c.PinnedExperience = need - static_cast<std::int32_t>(below) + capOffset;
    };
}

const std::vector<FieldCase> kFields = {
    {"Name", 1, [](auto&) {}, [](StatPane& p, auto&) { return Caption(p.lblCharInfo[2]); }, "Arin"},
    {"Description", 2, [](auto&) {}, [](StatPane& p, auto&) { return Caption(p.lblCharInfo[3]); },
     "Male Giant Neutral Thief"},
    {"TitleAndLevel", 3, [](auto& c) { c.Guilds[0].Level = 23; },
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[4]); }, "Forager, Level 23"},
    {"AgeOfTwentyYears", 4, [](auto& c) { c.AgeDays = 7300; },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[2]); }, "20"},
    {"AgeADayShort", 4, [](auto& c) { c.AgeDays = 7299; },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[2]); }, "19"},
    {"SpellPoints", 5,
     [](auto& c) {
         // The expected maximum of 110 agrees with 5 * (10 + 12). The current 1234 lies far above
         // it on purpose: it is shown as it is, not cut to the maximum, and with a thousands
         // separator.
         c.Attributes[1] = 10;
         c.Attributes[2] = 12;
         c.SpellPoints = 1234;
     },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[5]); }, "1,234/110"},
    {"SpellPointBarIsAShare", 5,
     [](auto& c) {
         // These two attributes give a maximum of 100, so 25 points fill a quarter of the bar.
         c.Attributes[1] = 10;
         c.Attributes[2] = 10;
         c.SpellPoints = 25;
     },
     [](StatPane&, auto& f) { return BarShare(f.imgStatsGraph[1]); }, "a quarter"},
    {"NoSpellPointsKeepTheBar", 5, [](auto& c) { c.SpellPoints = 5; },
     [](StatPane& p, auto& f) {
         // A maximum of 0 gives no share to divide by, so the bar stays at its full 1215 twips
         // while the caption still reads "5/0".
         return Caption(p.lblStatInfo[5]) + " " + std::to_string(std::lround(f.imgStatsGraph[1].Width()));
     },
     "5/0 1215"},
    {"SpellLevelRoundsUp", 6, [](auto& c) { c.Guilds[0].Level = 23; },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[3]); }, "12"},
    {"SpellLevelAtLeastOne", 6, [](auto& c) { c.Guilds[0].Level = 0; },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[3]); }, "1"},
    {"NegativeHitsAreStoredAsZero", 7, [](auto& c) { c.Hits = -5; },
     [](StatPane& p, auto&) {
         // Reads the stored hits as well as the caption, because the redraw corrects the record
         // itself: -5 becomes 0 in both places.
         return Caption(p.lblStatInfo[4]) + " " + std::to_string(vx::Party().Member(0).Hits);
     },
     "0/20 0"},
    {"HitBarIsAShare", 7, [](auto& c) { c.Hits = 5; },
     [](StatPane&, auto& f) { return BarShare(f.imgStatsGraph[0]); }, "a quarter"},
    {"NoMaximumHitsKeepTheBar", 7,
     [](auto& c) {
         // Hits and maximum are both 0 here, so a share would be 0/0; the bar must keep its width
         // instead.
         c.Hits = 0;
         c.MaxHits = 0;
     },
     [](StatPane&, auto& f) { return std::to_string(std::lround(f.imgStatsGraph[0].Width())); }, "1215"},
    {"AttackAndDefenceFloored", 8,
     [](auto& c) {
         // The pair tells flooring from truncation and from rounding: 12.9 gives 12, and -0.5
         // gives -1 where truncation would give 0.
         c.Attack = 12.9f;
         c.Defence = -0.5f;
     },
     [](StatPane& p, auto&) { return Caption(p.lblStatInfo[0]) + " " + Caption(p.lblStatInfo[1]); }, "12 -1"},
    {"ExperienceStillNeeded", 9, ExperienceBelowNeed(100, 1000),
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[1]); }, "100"},
    {"ExperienceAtTheCapIsPinned", 9, ExperienceBelowNeed(-5, 0),
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[1]); }, "Pinned"},
    {"ExperienceOneBelowTheCap", 9, ExperienceBelowNeed(-5, 1),
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[1]); }, "1 TP"},
    {"Gold", 10, [](auto& c) { c.Gold = std::int64_t{1234567} * 10000; },
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[0]); }, "1,234,567"},
    {"NoGold", 10, [](auto& c) { c.Gold = 0; }, [](StatPane& p, auto&) { return Caption(p.lblCharInfo[0]); },
     "0"},
    {"AttributeWellAboveTheRaceIsBold", 11,
     [](auto& c) {
         // The label shows attribute plus modifier, 23 + 2 = 25, in bold. The next row, with 22,
         // is the plain side of the rule.
         c.Attributes[0] = 23;
         c.AttributeModifiers[0] = 2;
     },
     [](StatPane& p, auto&) { return Caption(p.lblStat[0]) + (p.lblStat[0].FontBold() ? " bold" : ""); },
     "25 bold"},
    {"AttributeJustBelowIsPlain", 11, [](auto& c) { c.Attributes[0] = 22; },
     [](StatPane& p, auto&) { return Caption(p.lblStat[0]) + (p.lblStat[0].FontBold() ? " bold" : ""); },
     "22"},
    {"LevitatingIcon", 12, [](auto& c) { c.Conditions[3] = 1; },
     [](StatPane& p, auto&) {
         // Joins the tip and the visibility into one text, so a right tip on a hidden icon fails
         // too. The same condition reads "Levitating" at 1 and "Flying (0.5)" at 0.5.
         return p.imgSpecial[3].ToolTipText() + (p.imgSpecial[3].Visible() ? " shown" : "");
     },
     "Levitating shown"},
    {"FlyingIcon", 12, [](auto& c) { c.Conditions[3] = 0.5f; },
     [](StatPane& p, auto&) { return p.imgSpecial[3].ToolTipText(); }, "Flying (0.5)"},
    {"NoStatusHidesTheIcon", 12, [](auto& c) { c.Conditions[0] = 0; },
     [](StatPane& p, auto&) { return std::string(p.imgSpecial[0].Visible() ? "shown" : "hidden"); },
     "hidden"},
    {"AllRedrawsEveryField", 50, [](auto& c) { c.Gold = std::int64_t{7} * 10000; },
     [](StatPane& p, auto&) { return Caption(p.lblCharInfo[2]) + " " + Caption(p.lblCharInfo[0]); },
     "Arin 7"},
};

// Joins the main window fixture with the rows, so each row starts from a freshly set up party and
// window and cannot see what an earlier row arranged.
class StatFields : public MainWindowTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(StatFields, RedrawTheField) {
    const auto& c = GetParam();
    // Must be member 0: the experience rows ask for the need of that member, and the hits row
    // reads its stored record back.
    c.arrange(Member(0));
    // Force can stay off because the fixture's shown character is also the active one.
    Panes().stats.qvcharStats(false, c.field);
    EXPECT_EQ(c.shown(Panes().stats, *main), c.expected);
    // Errors inside the redraw are reported, not thrown, so a caption that happens to match could
    // hide one. The front() is evaluated just when the check fails, that is, when the list has an
    // entry.
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Fields, StatFields, testing::ValuesIn(kFields), vxtest::ParamName());

TEST_F(MainWindowTest, AnotherFieldNumberRedrawsNothing) {
    // 13 lies between the last single field used above, 12, and the sketch's 14. The captions
    // start empty, so an empty name proves that nothing was drawn, and the empty call list that no
    // graphic or portrait was asked for.
    Panes().stats.qvcharStats(false, 13);
    EXPECT_EQ(Panes().stats.lblCharInfo[2].Caption(), "");
    EXPECT_TRUE(seams.calls.empty());
}

TEST_F(MainWindowTest, WithoutForceOnlyTheActiveCharacterIsRedrawnButTheSketchAlways) {
    // Shows the second character while the first stays active, which is the state in which Force
    // makes a difference.
    vx::Party().ShownCharacter = 1;
    // With a single entry the highest valid sketch is 0, so the 5 set below cannot be kept.
    vx::Tables().DefaultSketchTable = {{"Sketch0.bmp", "", 1, 0, 0}};
    Member(1).Sketch = 5; // past the table: the sketch routine resets it
    Panes().stats.qvcharStats(false, 14);
    EXPECT_EQ(Member(1).Sketch, 0);
    EXPECT_EQ(renderer.loaded, std::vector<std::string>{"Sketch0.bmp"});
    Panes().stats.qvcharStats(false, 1);
    EXPECT_EQ(Panes().stats.lblCharInfo[2].Caption(), "");
    // Same field and character as the call before; Force alone turns the empty caption into
    // "Bela".
    Panes().stats.qvcharStats(true, 1);
    EXPECT_EQ(Panes().stats.lblCharInfo[2].Caption(), "Bela");
    // Field 50 never loads the sketch.
    Panes().stats.qvcharStats(true, 50);
    // Still the one load made for field 14, although this redraw was both forced and complete.
    EXPECT_EQ(renderer.loaded.size(), 1u);
}

TEST_F(MainWindowTest, OfflineTheUserRecordFollowsTheCharacter) {
    auto& c = Member(0);
    c.Hits = 7;
    // All attributes at 10 give the maximum of 100 spell points expected below, again 5 * (10 +
    // 10).
    c.Attributes = {10, 10, 10, 10, 10, 10};
    c.SpellPoints = 30;
    c.Conditions[0] = 2.5f;
    Panes().stats.qvcharStats(false, 50);
    EXPECT_EQ(User(0).Hits, 7);
    EXPECT_EQ(User(0).MaxHits, 20);
    EXPECT_EQ(User(0).SpellPoints, 30);
    EXPECT_EQ(User(0).MaxSpellPoints, 100);
    EXPECT_EQ(User(0).Special[0], 2); // halves to even
    // The comparison covers order and number: hits are drawn before the portraits, and the
    // portraits are redrawn once, though hits, spell points and status each ask for it when
    // redrawn alone.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"HitsGraphic 0 0", "modUpdatePartyInfo"}));
}

TEST_F(MainWindowTest, OfflineACharacterOutsideTheLocalPartyGetsNothingRedrawn) {
    // Party keys are the character's index plus one as text, so "1" is character 0.
    vx::Party().PartyInfo.RemoveMember("1");
    // Force is on, so the missing party entry is what stops the redraw; Force does not override
    // it.
    Panes().stats.qvcharStats(true, 50);
    EXPECT_EQ(Panes().stats.lblCharInfo[2].Caption(), "");
    EXPECT_TRUE(seams.calls.empty());
}

// Overrides just the connection question; every other answer stays the base class's own.
class Connected : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

TEST_F(MainWindowTest, ConnectedTheRecordIsTheFirstMembersAndIsNotWritten) {
    // Declared before the slot that points to it, so it is destroyed after the slot has let go of
    // it.
    Connected link;
    vx::ScopedService<vx::UsersLink> linkSlot{link};
    // Shown and active move together, which keeps the Force gate open for the unforced call below.
    vx::Party().ShownCharacter = vx::Party().ActiveCharacter = 1;
    // Offline, a missing party entry stops the redraw. Here the caption is expected all the same,
    // so that gate does not hold while connected.
    vx::Party().PartyInfo.RemoveMember("2");
    Member(1).Hits = 3;
    Panes().stats.qvcharStats(false, 7);
    EXPECT_EQ(Panes().stats.lblStatInfo[4].Caption(), "3/20");
    // Both records are checked, because a write could land on the first member's record or on the
    // character's own.
    EXPECT_EQ(User(0).Hits, 0);
    EXPECT_EQ(User(1).Hits, 0);
    // The first number is the character, 1, and the second the record used, 0, the first member's.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"HitsGraphic 1 0", "modUpdatePartyInfo"}));
}

struct PortraitCase {
    int field;
    bool portraits;
};
// Tells which field numbers redraw the party portraits. Hits, spell points and status do; name,
// age and experience do not.
class PortraitRedraw : public MainWindowTest, public testing::WithParamInterface<PortraitCase> {};
TEST_P(PortraitRedraw, FollowsHitsSpellPointsStatusAndAll) {
    Panes().stats.qvcharStats(false, GetParam().field);
    // Counts one kind of call instead of comparing the list, since some fields also record a hits
    // graphic. Field 50 must give 1, not one for each field that asks.
    const auto count = std::count(seams.calls.begin(), seams.calls.end(), "modUpdatePartyInfo");
    EXPECT_EQ(count, GetParam().portraits ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Fields, PortraitRedraw,
                         testing::Values(PortraitCase{1, false}, PortraitCase{4, false},
                                         PortraitCase{5, true}, PortraitCase{7, true}, PortraitCase{9, false},
                                         PortraitCase{12, true}, PortraitCase{50, true}));

TEST_F(MainWindowTest, AnAttributeSumOutsideTheIntegerRangeIsReportedAndEarlierFieldsStay) {
    // 32767 is the largest 16-bit Integer, so adding the modifier of 1 overflows when the
    // attribute's text is made.
    Member(0).Attributes[0] = 32767;
    Member(0).AttributeModifiers[0] = 1;
    Panes().stats.qvcharStats(false, 50);
    // Fields are drawn in turn, the name well before the attributes, so it is already in place
    // when the overflow ends the redraw.
    EXPECT_EQ(Panes().stats.lblCharInfo[2].Caption(), "Arin");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Error 'Overflow' occurred in MAINMOD2:qvcharStats");
}

TEST_F(MainWindowTest, TheExperienceIconSwapsTotalAndNeededTwiceBack) {
    auto& stats = Panes().stats;
    Member(0).Experience = std::int64_t{4321} * 10000;
    // Index 1 is the experience icon. The click flips the flag, changes the tip and redraws the
    // caption in one go, with no call to qvcharStats from the test.
    stats.imgCharInfoTooltip_Click(1);
    EXPECT_TRUE(stats.ShowTotalExperience());
    EXPECT_EQ(stats.imgCharInfoTooltip[1].ToolTipText(), vx::screens::kTotalExperienceTip);
    EXPECT_EQ(stats.lblCharInfo[1].Caption(), "4,321");
    stats.imgCharInfoTooltip_Click(1);
    EXPECT_FALSE(stats.ShowTotalExperience());
    EXPECT_EQ(stats.imgCharInfoTooltip[1].ToolTipText(), vx::screens::kExperienceNeededTip);
}

TEST_F(MainWindowTest, TheGoldIconDoesNothing) {
    Panes().stats.imgCharInfoTooltip_Click(0);
    EXPECT_FALSE(Panes().stats.ShowTotalExperience());
    // The caption is still in its undrawn, empty state, so the click on index 0 did not even cause
    // a redraw.
    EXPECT_EQ(Panes().stats.lblCharInfo[0].Caption(), "");
}

// Default sketches count up from 0 and custom ones down from -1, so with two custom and ten
// default sketches the ring runs -2, -1, 0 to 9. Buttons are 1 for left, 2 for right and 4 for the
// middle.
struct SketchStep {
    std::string name;
    int from;
    int button;
    int custom;
    int to;
};
// Left steps down and right steps up, each wrapping at the ends: left from -2 gives 9, right from
// 9 gives -2. Without custom sketches the ends differ: right from 9 returns to 0, but left from 0
// stays there.
const std::vector<SketchStep> kSketchSteps = {
    {"LeftFromZeroToTheLastCustom", 0, 1, 2, -1},
    {"LeftFromTheFirstCustomToTheLastDefault", -2, 1, 2, 9},
    {"RightFromTheLastDefaultToTheFirstCustom", 9, 2, 2, -2},
    {"RightFromMinusOneToZero", -1, 2, 2, 0},
    {"LeftFromZeroWithoutCustomStays", 0, 1, 0, 0},
    {"RightFromTheLastWithoutCustomToZero", 9, 2, 0, 0},
    {"MiddleButtonKeeps", 4, 4, 2, 4},
};
class SketchCycle : public testing::TestWithParam<SketchStep> {};
TEST_P(SketchCycle, Steps) {
    const auto& s = GetParam();
    // The last argument is the highest default index, 9, not the number of sketches.
    EXPECT_EQ(vx::screens::NextSketch(s.from, s.button, s.custom, 9), s.to);
}
INSTANTIATE_TEST_SUITE_P(Cases, SketchCycle, testing::ValuesIn(kSketchSteps), vxtest::ParamName());

// Runs the same cycle through the real button, with ten default sketches in the table and the
// number of custom ones decided by a file on disk.
class SketchButton : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Done after the base SetUp and starting from an empty table, so the indices 0 to 9 match
        // the file names exactly.
        vx::Tables().DefaultSketchTable.clear();
        for (int i = 0; i < 10; ++i)
            vx::Tables().DefaultSketchTable.push_back({"Sketch" + std::to_string(i) + ".bmp", "", 1, 1, 0});
    }
    // Writes count blank records in the game's own format; the tests need their number, not their
    // pictures.
    void WriteCustomSketches(int count) {
        const auto bytes =
            vx::WriteSketchFile(std::vector<vx::SketchRecord>(static_cast<std::size_t>(count)));
        const std::filesystem::path path = vx::SketchFilePath();
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes from being changed as line ends. The stream is a temporary,
        // so the file is closed and complete before the next statement, and so before the click.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(SketchButton, LeftFromTheFirstCustomSketchNamesTheLastGameSketch) {
    WriteCustomSketches(2);
    Member(0).Sketch = -2;
    Panes().stats.imgSketch_MouseDown(forms::vbLeftButton);
    EXPECT_EQ(Member(0).Sketch, 9);
    // Names count from 1, so index 9 is #10. The words come from the sketch's table row, not from
    // the character, who is a male giant.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Game Sketch #10: Giant, Female"});
    EXPECT_EQ(User(0).Sketch, 9);
    EXPECT_EQ(renderer.loaded.back(), "Sketch9.bmp");
}

TEST_F(SketchButton, LeftFromZeroNamesTheCustomSketchEvenWithoutAUser) {
    WriteCustomSketches(2);
    // With no user records left there is nothing to copy the choice to; the character must still
    // change and the name still be logged.
    vx::GameUsersData().users.clear();
    Panes().stats.imgSketch_MouseDown(forms::vbLeftButton);
    EXPECT_EQ(Member(0).Sketch, -1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Custom Sketch #1"});
}

TEST_F(SketchButton, WithoutTheSketchFileLeftFromZeroStays) {
    // No file was written, so there are no custom sketches and left from 0 has nowhere to go. The
    // current sketch is named in the log anyway.
    Panes().stats.imgSketch_MouseDown(forms::vbLeftButton);
    EXPECT_EQ(Member(0).Sketch, 0);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Game Sketch #1: Giant, Female"});
}

struct InfoSwap {
    std::string name;
    std::string before;
    std::string after;
    std::string title; // what the redrawn page is titled
};
// The tag holds numbers split by "|", the first being the kind shown. The button swaps that number
// between detail and description and leaves the rest, so the same thing stays selected.
class MiscInfoButton : public MainWindowTest, public testing::WithParamInterface<InfoSwap> {};
TEST_P(MiscInfoButton, SwapsDetailAndDescriptionAndRedraws) {
    SetDescribedThings();
    main->QVActivateDataSection(0, 3);
    // Set after the section is opened, so the click finds the row's tag and not one left by
    // opening it.
    main->lblCall.SetTag(GetParam().before);
    Panes().stats.panMiscInfo_Click();
    EXPECT_EQ(main->lblCall.Tag(), GetParam().after);
    EXPECT_EQ(MiscTitle(), GetParam().title);
}
// The kinds change 5 to 8, 6 to 1 and 4 to 7. Kind 2 has no counterpart: its tag stays as it was
// and the page keeps the general title.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MiscInfoButton,
    testing::Values(InfoSwap{"SpellDetail", "5|12|0|0|0|0", "8|12|0|0|0|0", "Fireball"},
                    InfoSwap{"ItemDescription", "6|3|1|0|0|0", "1|3|1|0|0|0", "Sword (g)"},
                    InfoSwap{"MonsterDetail", "4|7|0|0|0|0", "7|7|0|0|0|0", "STORE: Ogre"},
                    InfoSwap{"OtherKindsStay", "2|1|0|0|0|0", "2|1|0|0|0|0", vx::screens::kMiscPaneTitle}),
    vxtest::ParamName());

} // namespace
