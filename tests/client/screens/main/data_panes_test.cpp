// The switch of the stat and bottom panes: refusals keep the slot, the buttons' pictures, the
// items button's "X" mark, the resistance pane's languages and the guild pane's penalty
// format, the automap pane once the dungeon is prepared, the misc pane's refresh from the
// call tag (nesting, case, short tags) and the user list's refusal offline.
#include "client/data/world_records_link.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/small_maze.hpp"

#include <fstream>

namespace {

using vxtest::MainWindowTest;

// Stands in for the renderer and keeps the argument of each VXVRenderPriority call in order, so a
// test can compare the whole list and notice a missing, repeated or wrong call.
class PriorityRecorder : public vxtest::BitmapRenderer {
  public:
    void VXVRenderPriority(int on) override { priorities.push_back(on); }
    std::vector<int> priorities;
};

// The first argument of QVActivateDataSection picks the group, 0 for the stat panes and 1 for the
// bottom ones, and the second the pane within it. SetUp leaves bottom pane 2 in the item slot,
// bottom pane 5 in the message slot and stat pane 0 showing. The tests below and the derived
// fixtures measure their changes from that state.
class DataPanes : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        main->QVActivateDataSection(1, 2);
        main->QVActivateDataSection(1, 5);
        main->QVActivateDataSection(0, 0);
        // Drops whatever the three switches logged, so that log.Texts() holds just what the test
        // itself causes.
        log.lines.clear();
        // The starting automap state for the fixture. The tests that need another one write 1 or 2
        // over it before they ask for pane 1.
        vxtest::WriteAutomapFile(0);
    }
    // Declared before the slot that is built from it. Members are destroyed in reverse order, so
    // the slot goes first and never refers to a dead recorder.
    PriorityRecorder priorities;
    vx::ScopedService<vx::RendererViewExports> prioritySlot{priorities};
};

TEST_F(DataPanes, TheAutomapWhileTheDungeonLoadsIsRefusedAndTheSlotKeepsItsPane) {
    // The flag selects this refusal: the request is the same as in the next test, but the log must
    // name the loading and not the missing visit.
    vx::ViewBridge().DungeonRegistering = true;
    vxtest::WriteAutomapFile(1);
    EXPECT_FALSE(main->QVActivateDataSection(1, 1));
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"You must wait for the dungeon to finish loading first!"});
    // The refusal has to come before any pane is hidden. If pane 2 were taken down first, the slot
    // would be left blank.
    EXPECT_EQ(main->ActiveItemFrame(), 2);
    EXPECT_TRUE(main->picItemPane[2].Visible());
    EXPECT_FALSE(main->picItemPane[1].Visible());
}

TEST_F(DataPanes, TheAutomapBeforeTheDungeonWasEverEnteredIsRefused) {
    // Neither dungeon flag is set here and the automap file is still the one from SetUp.
    EXPECT_FALSE(main->QVActivateDataSection(1, 1));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"You haven't been into the dungeon yet!"});
    EXPECT_EQ(main->ActiveItemFrame(), 2);
    EXPECT_TRUE(main->picItemPane[2].Visible());
}

TEST_F(DataPanes, ThePreparedDungeonOnlyRaisesTheRenderPriority) {
    vxtest::WriteAutomapFile(2);
    vx::ViewBridge().DungeonInitialized = true;
    EXPECT_TRUE(main->QVActivateDataSection(1, 1));
    // The whole list is compared, so exactly one call with 3 passes; a second call or another
    // value fails.
    EXPECT_EQ(priorities.priorities, std::vector<int>{3});
    // Pane 1 takes the item slot from pane 2, which is why picAutomap shows and pane 2 is hidden,
    // the reverse of the two refusals above.
    EXPECT_EQ(main->ActiveItemFrame(), 1);
    EXPECT_TRUE(main->picAutomap.Visible());
    EXPECT_FALSE(main->picItemPane[2].Visible());
}

TEST_F(DataPanes, TheAreaPaneLooksAroundAndTheSwitchKeepsTheRightSlot) {
    // The look around brings the party's users up to date from their characters.
    User(0).CIIndex = 0;
    // The 13 is set on the character alone. User(0).Hits can match it below only if activating
    // pane 3 copied it across.
    Member(0).Hits = 13;
    EXPECT_TRUE(main->QVActivateDataSection(1, 3));
    EXPECT_EQ(User(0).Hits, 13);
    EXPECT_EQ(main->ActiveItemFrame(), 3);
    EXPECT_EQ(main->ActiveMessageFrame(), 5);
    EXPECT_TRUE(main->picItemPane[5].Visible());
    // Pane 4 takes the slot that pane 5 held and leaves pane 3 alone. The pane's number therefore
    // decides which of the two bottom slots it goes to, not which slot was used last.
    EXPECT_TRUE(main->QVActivateDataSection(1, 4));
    EXPECT_FALSE(main->picItemPane[5].Visible());
    EXPECT_TRUE(main->picItemPane[3].Visible());
}

TEST_F(DataPanes, TheSamePaneAgainIsFilledAgainWithoutHidingIt) {
    // Here the outgoing and the incoming pane are the same. A switch that hid the old pane after
    // showing the new one would leave nothing visible.
    EXPECT_TRUE(main->QVActivateDataSection(1, 2));
    EXPECT_TRUE(main->picItemPane[2].Visible());
    EXPECT_TRUE(main->QVActivateDataSection(0, 0));
    EXPECT_TRUE(main->picStatPane[0].Visible());
}

class UsersOnline : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

TEST_F(DataPanes, TheUserListIsRefusedOfflineAndShownOnline) {
    // The button's index is also the pane's number. The right button asks for the user list, while
    // the left one asks for the same pane without it.
    main->imgItemSelection_MouseDown(3, forms::vbRightButton);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"User List only available in Multiplayer!"});
    EXPECT_EQ(main->ActiveItemFrame(), 2);
    EXPECT_FALSE(main->ShowUserList());
    // Installed halfway through, so the same click is tried first without multiplayer and then
    // with it. The object is declared before its slot because the slot is built from it.
    UsersOnline online;
    vx::ScopedService<vx::UsersLink> onlineSlot{online};
    main->imgItemSelection_MouseDown(3, forms::vbRightButton);
    EXPECT_TRUE(main->ShowUserList());
    EXPECT_EQ(main->ActiveItemFrame(), 3);
    // Pane 3 is already active, so this click has to change the list flag even though the pane
    // stays the same.
    main->imgItemSelection_MouseDown(3, forms::vbLeftButton);
    EXPECT_FALSE(main->ShowUserList());
}

// The misc pane redraws from the call tag; the renderer, asked for the spell's rune while the
// page is drawn, calls back into the refresh.
class NestingRenderer : public vxtest::BitmapRenderer {
  public:
    HBITMAP VXVLoadBitmap(const std::string& name) override {
        // The base class records the name before the nested call is made, so the list of loads
        // counts the outer draw even when the inner call does nothing.
        const HBITMAP bitmap = BitmapRenderer::VXVLoadBitmap(name);
        // FormCallback runs here while the outer FormCallback is still drawing. The pointer is
        // null until a test sets it, and loads before then simply return the bitmap.
        if (main != nullptr) main->FormCallback("UPDATE");
        return bitmap;
    }
    // Not owned. The test points it at the fixture's window, which has to outlive the renderer's
    // use of it.
    vx::screens::FrmMain* main = nullptr;
};

TEST_F(DataPanes, TheMiscRefreshIgnoresCaseAndANestedCall) {
    SetDescribedThings();
    NestingRenderer nesting;
    nesting.main = main.get();
    vx::ScopedService<vx::RendererViewExports> nestingSlot{nesting};
    main->QVActivateDataSection(0, 3);
    // Activating the pane may load pictures of its own, so the list is emptied to count from the
    // refresh alone.
    nesting.loaded.clear();
    // Six fields parted by bars. The first chooses the kind of page and the second the entry: 5
    // with 12 draws the spell Fireball, and 7 with 0, in the next test, draws the store page of
    // the Ogre.
    main->lblCall.SetTag("5|12|0|0|0|0");
    main->lblCall.SetCaption("old");
    main->FormCallback("update");
    // A single load shows that the nested refresh was turned away. Without the guard each load
    // would start another refresh, which would load again without end.
    EXPECT_EQ(nesting.loaded, std::vector<std::string>{"Rune Fireball.bmp"});
    EXPECT_EQ(MiscTitle(), "Fireball");
    EXPECT_EQ(main->lblCall.Caption(), "");
    main->FormCallback("UPDATE");
    // The second refresh adds one load to the first. A guard left set would keep the count at 1.
    EXPECT_EQ(nesting.loaded.size(), 2u) << "the guard is released after each call";
}

TEST_F(DataPanes, AShortCallTagIsReportedAndTheNextRefreshStillRuns) {
    SetDescribedThings();
    main->QVActivateDataSection(0, 3);
    // Two fields instead of six. The failure has to end up in reports and must not leave
    // FormCallback as an exception, which would end the test here.
    main->lblCall.SetTag("5|12");
    main->FormCallback("UPDATE");
    EXPECT_EQ(MiscTitle(), vx::screens::kMiscPaneTitle) << "the page as it was";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(")frmMain:FormCallback"), std::string::npos) << reports[0];
    // A complete tag straight after the failed one. If the error path left the guard set, this
    // refresh would be ignored and the title would not change.
    main->lblCall.SetTag("7|0|0|0|0|0");
    main->FormCallback("UPDATE");
    EXPECT_EQ(MiscTitle(), "STORE: Ogre");
}

TEST_F(DataPanes, TheMiscRefreshWaitsForTheMiscPane) {
    SetDescribedThings();
    // SetUp left stat pane 0 showing, so the misc pane is not active. A valid tag must then
    // neither load a picture nor touch the title.
    renderer.loaded.clear();
    main->lblCall.SetTag("5|12|0|0|0|0");
    main->FormCallback("UPDATE");
    EXPECT_EQ(MiscTitle(), vx::screens::kMiscPaneTitle) << "the page as it was";
    EXPECT_TRUE(renderer.loaded.empty());
}

class MainWindowStart : public vxtest::FoundationTest {};

TEST_F(MainWindowStart, PlayBringsUpTheItemsMessagesAndCharacterPanes) {
    // A window of its own: the fixture's has switched its panes already.
    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    vx::screens::FrmMain main;
    // A leftover call tag and spell class 3 are planted here, so that the empty tag and the class
    // of -1 checked below can only come from the two initialising calls.
    main.lblCall.SetTag("5|1|0|0|0|0");
    main.Panes().spells.SetSpellClass(3);
    main.QVInitializeCharPane(0);
    main.QVInitializeCharPane(1);
    EXPECT_TRUE(main.picCharData[0].Visible());
    EXPECT_TRUE(main.picCharData[1].Visible());
    EXPECT_EQ(main.lblCall.Tag(), "");
    // The misc pane has a tag of its own in the same six-field form. It starts with 6 and does not
    // take over the 5 that was planted in lblCall.
    EXPECT_EQ(main.picStatPane[3].Tag(), "6|0|0|0|0|0");
    EXPECT_EQ(main.ActiveStatFrame(), 0);
    EXPECT_EQ(main.ActiveItemFrame(), 2);
    EXPECT_EQ(main.ActiveMessageFrame(), 5);
    EXPECT_EQ(main.Panes().spells.SpellClass(), -1);
    EXPECT_EQ(main.lblMessage_.Count(), 8) << "the rows that fill the messages pane";
    vx::Flags().ShuttingDown = true;
    main.Unload();
}

struct LanguageCase {
    std::string name;
    // Entry i is the difficulty of the language at position i of the names array in the test, so a
    // case may list three at most.
    std::vector<int> difficulties;
    std::string caption;
};
class SpokenLanguages : public DataPanes, public testing::WithParamInterface<LanguageCase> {};
// Difficulty 2 gives (100 - 1) / 2 = 49.5, shown as 50%, while 3 gives about 33 and 200 gives 0,
// both too low to be listed. When the first language falls short the caption opens with "(only
// common)", and a later one that is understood follows after two spaces.
TEST_P(SpokenLanguages, ListThoseUnderstoodAboveFortyPercent) {
    auto& table = vx::Languages().LanguageTable;
    table.clear();
    const char* names[] = {"Common", "Elvish", "Dwarvish"};
    for (std::size_t i = 0; i < GetParam().difficulties.size(); ++i) {
        vx::LanguageRecord language;
        // The name is padded to 64 characters, yet the expected captions hold it bare, so the pane
        // also has to drop the padding.
        language.Name = vx::PadText(names[i], 64);
        language.Difficulty = static_cast<std::int16_t>(GetParam().difficulties[i]);
        table.push_back(language);
    }
    // The caption is put together while the pane is activated, so the table must be complete by
    // now.
    main->QVActivateDataSection(0, 1);
    EXPECT_EQ(main->lblPaneResistanceLanguages.Caption(), GetParam().caption);
    EXPECT_EQ(main->lblPaneResistanceLanguages.ToolTipText(), "Spoken Languages");
}
// A listener without skill understands (100 - d / 2) / d percent of a language of difficulty d.
INSTANTIATE_TEST_SUITE_P(
    Tables, SpokenLanguages,
    testing::Values(LanguageCase{"NoneOnlyCommon", {200, 200}, "(only common)"},
                    LanguageCase{"CommonAndAnother", {1, 2}, "Common (100%), Elvish (50%)"},
                    LanguageCase{"OnlyALaterOne", {3, 1}, "(only common)  Elvish (100%)"}),
    vxtest::ParamName());

TEST_F(DataPanes, ResistancesReadAsPercentWithTheirNames) {
    // Set before the activation, which is when the captions and hover texts are filled in.
    Member(0).Resistances[0] = 15;
    main->QVActivateDataSection(0, 1);
    EXPECT_EQ(main->lblPaneResistanceRes[0].Caption(), "15%");
    EXPECT_EQ(main->imgPaneResistanceResTooltip[0].ToolTipText(), "15% Resistance -- Fire");
    EXPECT_EQ(main->lblPaneResistanceAbility[2].ToolTipText(), "Regeneration Ability");
}

// One line of the abilities pane: the name a player reads and the value right of it.
struct PaneLine {
    std::string name;
    bool ability; // a row of the abilities, else of the resistances
    // Counts within its own group: 0 to 10 for the resistances and 0 to 2 for the abilities.
    int index;
    std::string label;
    std::string value;
};
class AbilitiesPaneLines : public DataPanes, public testing::WithParamInterface<PaneLine> {
  protected:
    void SetUp() override {
        DataPanes::SetUp();
        // Entry i belongs to row i, and the cases read the first eleven. Zero, a negative value
        // and 100 are among them, so the sign and the missing or extra digits are covered.
        Member(0).Resistances = {10, 20, 5, 0, 15, 25, 30, -5, 100, 10, 40, 0};
        // Abilities 7, 8 and 9 fill the ability rows 0, 1 and 2. A fraction loses its leading zero
        // (0.25 reads ".25") and a whole number has no point (2 reads "2").
        Member(0).Abilities[7] = 1.5f;
        Member(0).Abilities[8] = 2;
        Member(0).Abilities[9] = 0.25f;
        main->QVActivateDataSection(0, 1);
    }
};
TEST_P(AbilitiesPaneLines, ShowTheNameLeftOfItsValue) {
    const auto& line = GetParam();
    // The names of both groups share one control array, with the eleven resistances first. Ability
    // 2 therefore has its name at 11 + 2 = 13, while its value sits at index 2 of a separate
    // array.
    const int name = line.ability ? 11 + line.index : line.index;
    const auto& label = main->lblPaneResistanceName[name];
    const auto& value =
        line.ability ? main->lblPaneResistanceAbility[line.index] : main->lblPaneResistanceRes[line.index];
    EXPECT_EQ(label.Caption(), line.label);
    EXPECT_EQ(value.Caption(), line.value);
    EXPECT_TRUE(label.Visible() && value.Visible());
    // Positions are relative to the container, so the comparisons of Top and Left below mean
    // something only when both labels sit in the same pane.
    EXPECT_EQ(&label.GetContainer(), &main->picStatPane[1]);
    EXPECT_EQ(&value.GetContainer(), &main->picStatPane[1]);
    // On one line, the name first and the value after it.
    EXPECT_EQ(label.Top(), value.Top());
    EXPECT_LE(label.Left() + label.Width(), value.Left());
    // The hover texts stay as they were.
    const std::string tip = line.ability ? main->imgPaneResistanceAbilityTooltip[line.index].ToolTipText()
                                         : main->imgPaneResistanceResTooltip[line.index].ToolTipText();
    // The two kinds of hover text share different parts with the row: an ability's text holds its
    // name, as in "Regeneration Ability", and a resistance's text holds its value, as in "15%
    // Resistance -- Fire".
    EXPECT_NE(tip.find(line.ability ? line.label : line.value), std::string::npos) << tip;
}
INSTANTIATE_TEST_SUITE_P(
    Lines, AbilitiesPaneLines,
    testing::Values(
        PaneLine{"Fire", false, 0, "Fire", "10%"}, PaneLine{"Cold", false, 1, "Cold", "20%"},
        PaneLine{"Electrical", false, 2, "Electrical", "5%"}, PaneLine{"Mind", false, 3, "Mind", "0%"},
        PaneLine{"Disease", false, 4, "Disease", "15%"}, PaneLine{"Poison", false, 5, "Poison", "25%"},
        PaneLine{"Magic", false, 6, "Magic", "30%"}, PaneLine{"Stone", false, 7, "Stone", "-5%"},
        PaneLine{"Paralysis", false, 8, "Paralysis", "100%"}, PaneLine{"Drain", false, 9, "Drain", "10%"},
        PaneLine{"Acid", false, 10, "Acid", "40%"}, PaneLine{"Breathing", true, 0, "Breathing", "1.5"},
        PaneLine{"Sight", true, 1, "Sight", "2"}, PaneLine{"Regeneration", true, 2, "Regeneration", ".25"}),
    vxtest::ParamName());

TEST_F(DataPanes, TheAbilitiesPaneHeadsEachGroupAboveItsLines) {
    main->QVActivateDataSection(0, 1);
    const auto& headings = main->lblPaneResistanceHeading;
    // An ASSERT, because the lines below index the headings and should not run when one is
    // missing.
    ASSERT_EQ(headings.Count(), 3);
    EXPECT_EQ(headings[0].Caption(), "Resistances");
    EXPECT_EQ(headings[1].Caption(), "Abilities");
    EXPECT_EQ(headings[2].Caption(), "Languages");
    // Each heading above the first line of its group and below the last line of the one before.
    EXPECT_LT(headings[0].Top(), main->lblPaneResistanceRes[0].Top());
    // Index 10 is the last resistance and, two lines further down, index 2 the last ability.
    EXPECT_GT(headings[1].Top(), main->lblPaneResistanceRes[10].Top());
    EXPECT_LT(headings[1].Top(), main->lblPaneResistanceAbility[0].Top());
    EXPECT_GT(headings[2].Top(), main->lblPaneResistanceAbility[2].Top());
    EXPECT_LT(headings[2].Top(), main->lblPaneResistanceLanguages.Top());
}

// The hall's totals by category: magic 10, fighting 9, thieving 11.
class SkillTotals : public vx::WorldRecordsLink {
  public:
    // The second argument is ignored, so the totals are the same whatever is passed there. The
    // 41.5 makes the rounding visible, since the pane must show "42", and 1234 must appear without
    // a thousands separator.
    float qvhalGetIndexValue(int category, int) override {
        return category == 10 ? 41.5f : category == 9 ? 1234.0f : category == 11 ? 7.0f : 0.0f;
    }
};

// One skill of the guild pane: the name a player reads, its value right of it, the hover text.
struct SkillLine {
    std::string name;
    int index;
    std::string label;
    std::string value;
    std::string tip;
};
class GuildPane : public DataPanes {
  protected:
    // Members are built before SetUp runs, so the totals are already in place when the panes are
    // first filled.
    SkillTotals totals;
    vx::ScopedService<vx::WorldRecordsLink> totalsSlot{totals};
};
class GuildPaneSkills : public GuildPane, public testing::WithParamInterface<SkillLine> {
  protected:
    void SetUp() override {
        GuildPane::SetUp();
        main->QVActivateDataSection(0, 2);
    }
};
TEST_P(GuildPaneSkills, ShowTheNameLeftOfItsValue) {
    const auto& line = GetParam();
    // The rows run magic, fighting, thieving as 0, 1, 2, while the link numbers them 10, 9, 11. A
    // row that mixed up the categories would show another row's total.
    const auto& label = main->lblPaneGuildSkillName[line.index];
    const auto& value = main->lblPaneGuildSkills[line.index];
    EXPECT_EQ(label.Caption(), line.label);
    EXPECT_EQ(value.Caption(), line.value);
    EXPECT_TRUE(label.Visible() && value.Visible());
    EXPECT_EQ(&label.GetContainer(), &main->picStatPane[2]);
    EXPECT_EQ(&value.GetContainer(), &main->picStatPane[2]);
    EXPECT_EQ(label.Top(), value.Top());
    EXPECT_LE(label.Left() + label.Width(), value.Left());
    // The hover texts stay as they were.
    EXPECT_EQ(main->imgPaneGuildSkillsTooltip[line.index].ToolTipText(), line.tip);
}
INSTANTIATE_TEST_SUITE_P(Lines, GuildPaneSkills,
                         testing::Values(SkillLine{"Magic", 0, "Magic", "42", "Magic Ability"},
                                         SkillLine{"Fighting", 1, "Fighting", "1234", "Fighting Ability"},
                                         SkillLine{"Thieving", 2, "Thieving", "7", "Thieving Ability"}),
                         vxtest::ParamName());

TEST_F(GuildPane, HeadsEachGroupAboveItsLines) {
    vx::RulesData().GuildTable[0].Name = "Shieldwarden";
    // Every ability has a range, so each row has a value to show.
    for (auto& guild : vx::RulesData().GuildTable)
        guild.AbilityFactor.fill(1.0f);
    // Guild 0 of the member goes with entry 0 of the table, so the pane reads "Shieldwarden (3)".
    // Both must be set before the pane is activated.
    Member(0).Guilds[0].Level = 3;
    main->QVActivateDataSection(0, 2);
    const auto& headings = main->lblPaneGuildHeading;
    ASSERT_EQ(headings.Count(), 3);
    EXPECT_EQ(headings[0].Caption(), "Guilds (level)");
    EXPECT_EQ(headings[1].Caption(), "Skill totals");
    EXPECT_EQ(headings[2].Caption(), "Abilities: best guild (%)");
    EXPECT_NE(main->lblPaneGuildInfo.Caption().find("Shieldwarden (3)"), std::string::npos);
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_LT(headings[0].Top(), main->lblPaneGuildInfo.Top());
    EXPECT_GT(headings[1].Top(), main->lblPaneGuildInfo.Top());
    EXPECT_LT(headings[1].Top(), main->lblPaneGuildSkills[0].Top());
    EXPECT_GT(headings[2].Top(), main->lblPaneGuildPenalty.Top());
    EXPECT_LT(headings[2].Top(), main->lblPaneGuildAbilities[0].Top());
    // Every ability line names its ability first; the rows stack without touching.
    for (int j = 0; j < 7; ++j) {
        const auto& row = main->lblPaneGuildAbilities[j];
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // test for the prefix: 0 when the row begins with the ability's name and a colon, npos
        // otherwise.
        EXPECT_EQ(row.Caption().rfind(std::string(vx::AbilityNames[static_cast<std::size_t>(j)]) + ": ", 0),
                  0u)
            << row.Caption();
        // Row 0 has no row above it to compare with.
        if (j > 0) {
            const auto& above = main->lblPaneGuildAbilities[j - 1];
            EXPECT_LE(above.Top() + above.Height(), row.Top()) << j;
        }
    }
}

struct PenaltyCase {
    std::string name;
    float value;
    std::string text;
};
class PenaltyFormat : public testing::TestWithParam<PenaltyCase> {};
// At most three decimals are kept, rounded, so 12.3456 becomes "12.346". A whole 2 keeps its point
// and reads "2.", unlike the abilities pane, where it reads "2".
TEST_P(PenaltyFormat, HasNoLeadingZeroAndAlwaysThePoint) {
    EXPECT_EQ(vx::screens::PenaltyText(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Values, PenaltyFormat,
                         testing::Values(PenaltyCase{"Quarter", 0.25f, ".25"},
                                         PenaltyCase{"Eighth", 0.125f, ".125"}, PenaltyCase{"Whole", 2, "2."},
                                         PenaltyCase{"ThreeDecimals", 12.3456f, "12.346"}),
                         vxtest::ParamName());

// The buttons' pictures come from the interface pack: released none, shown its own number.
class ButtonPictures : public DataPanes {
  protected:
    void SetUp() override {
        // The folder and all four packs are written before DataPanes::SetUp opens the window and
        // before the graphic servers are created, since both steps may already look for pictures.
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        // Every pixel of a picture holds the picture's own number, so reading one pixel tells
        // which picture a button carries. Bottom button i uses 113 + i and stat button i uses 119
        // + i.
        for (int n = 113; n <= 122; ++n)
            ui[n] = vxg::PackPicture{2, 2, std::vector<std::uint32_t>(4, static_cast<std::uint32_t>(n))};
        for (const auto* pack :
             {"GeneralGraphics.VXG", "CityGraphics.VXG", "GuildGraphics.VXG", "UIGraphics.VXG"}) {
            // The other three packs are written without pictures, so a button that looked in the
            // wrong one would find nothing.
            const auto bytes = vxg::WritePicturePack(
                std::string(pack) == "UIGraphics.VXG" ? ui : std::map<std::int32_t, vxg::PackPicture>{}, {});
            // The stream is a temporary and closes at the end of the statement, so each pack is
            // complete on disk before the next one starts. Binary mode keeps the bytes from being
            // changed as line ends.
            std::ofstream(folder + pack, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        DataPanes::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
    }
    // The pack folder and the report callback are set through free functions and would outlast the
    // fixture, so both are reset for the tests that follow.
    void TearDown() override {
        DataPanes::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    // Keeps the low 24 bits and drops the top byte of the pixel. Zero stands for no picture and
    // cannot be mistaken for one, because the numbers start at 113.
    static std::uint32_t Shown(const forms::Image& button) {
        return button.GetPicture().IsNothing() ? 0 : button.GetPicture().Pixel(0, 0) & 0xFFFFFF;
    }
};

TEST_F(ButtonPictures, TheShownPanesButtonsCarryTheirPicturesAndTheOthersNone) {
    // Pane 0 pushes pane 2 out of the item slot and pane 4 pushes pane 5 out of the message slot,
    // so buttons 2 and 5 have just been released when they are checked.
    main->QVActivateDataSection(1, 0);
    main->QVActivateDataSection(1, 4);
    main->QVActivateDataSection(0, 2);
    EXPECT_EQ(Shown(main->imgItemSelection[0]), 113u);
    EXPECT_EQ(Shown(main->imgItemSelection[4]), 117u);
    EXPECT_EQ(Shown(main->imgItemSelection[2]), 0u);
    EXPECT_EQ(Shown(main->imgItemSelection[5]), 0u);
    EXPECT_EQ(Shown(main->imgStatSelection[2]), 121u);
    EXPECT_EQ(Shown(main->imgStatSelection[0]), 0u);
}

struct DeInitCase {
    std::string name;
    int index;
    bool statPanel, bottomPanel; // visible afterwards
};
class DeInitializeCharPane : public MainWindowTest, public testing::WithParamInterface<DeInitCase> {};
TEST_P(DeInitializeCharPane, HidesOnlyThePanelItNames) {
    // Both panels are shown first, so one that is hidden afterwards was hidden by the call.
    main->picCharData[0].SetVisible(true);
    main->picCharData[1].SetVisible(true);
    // True is expected for -1 and 2 as well: an index outside the two panels hides nothing and is
    // not treated as a failure.
    EXPECT_TRUE(main->QVDeInitializeCharPane(GetParam().index));
    EXPECT_EQ(main->picCharData[0].Visible(), GetParam().statPanel);
    EXPECT_EQ(main->picCharData[1].Visible(), GetParam().bottomPanel);
}
INSTANTIATE_TEST_SUITE_P(Cases, DeInitializeCharPane,
                         testing::ValuesIn(std::vector<DeInitCase>{
                             {"StatPanel", 0, false, true},
                             {"BottomPanel", 1, true, false},
                             {"NoPanelBelow", -1, true, true},
                             {"NoPanelAbove", 2, true, true},
                         }),
                         vxtest::ParamName());

} // namespace
