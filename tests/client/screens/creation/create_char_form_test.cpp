// The creation wizard driven headless through the forms layer: its state at load, the panel
// switch and its refusals, the choice groups, held statistic buttons, the summary and the
// finish button, the name box, the exit question, and the way from the main menu to a
// stored and loaded character.
#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/screens/creation/character_roster_windows.hpp"
#include "client/screens/creation/frm_create_char.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/rules/creation_tables.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmCreateChar;

constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;

// Works on a wizard that is built but not yet shown, so a test can still prepare the party or the
// file before Show clears the party.
class CreateCharForm : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        // Emptied first, so a name found here after finishing was written by the wizard.
        vx::WriteSetting("Character", "");
        LoadCreationTables();
        // Has to match the 77 used in SealCharacterFile, or storing the finished character could
        // not unscramble the file.
        vx::System().SystemOwnerValue = 77;
        std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
        // With an empty slot table the first character finished gets slot 1.
        SealCharacterFile(vx::CharacterFileImage::Empty().bytes());
        // A party from before: the wizard keeps only a cleared first entry.
        vx::Party().PartyCharacters.resize(3);
        vx::Party().PartyCharacters[1].Name = vx::PadText("Old", 30);
    }
    // Tests that finish or abort have already closed the wizard, so it is unloaded only if it is
    // still there.
    void TearDown() override {
        if (forms::IsFormLoaded(wizard)) wizard.Unload();
        vb::CloseAllFiles();
        FoundationTest::TearDown();
    }
    // Writes the bytes as the whole character file and scrambles it for owner 77. The folder must
    // exist by then.
    static void SealCharacterFile(const std::vector<std::uint8_t>& image) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, vx::sysGetFileName(vx::kCharacterFileName));
        vb::UseMemoryImage(fn, image);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
    }
    // Looked up anew at each call: the wizard replaces the party's entries when it loads, and a
    // reference kept from before could dangle.
    static vx::CharacterRecord& Made() { return vx::Party().Member(0); }
    void Type(const std::string& text) { forms::input::TypeText(wizard.txtName, text); }
    // Name, race, sex, alignment and guild chosen as a player would.
    void ChooseUpToTheGuild(const std::string& name, int race, int sex, int alignment, int guild) {
        Type(name);
        forms::input::KeyDown(wizard.txtName, kKeyReturn);
        forms::input::Click(wizard.lblRace(race));
        forms::input::Click(wizard.lblSex(sex));
        forms::input::Click(wizard.lblAlignment(alignment));
        forms::input::Click(wizard.lblGuild(guild));
    }
    // Every box so far as "title: prompt"; one without a title starts with ": ".
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : boxes.asked)
            prompts.push_back(box.title + ": " + box.prompt);
        return prompts;
    }

    // Fakes before their slots and the wizard last: destruction runs backwards, so the wizard goes
    // while its services are still installed.
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    // What filling a new record asks of the other rules (levels, specials, the guild log).
    rulestest::FakeServices rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    FrmCreateChar wizard;
};

// SetUp leaves three members, one of them named; after loading there must be a single cleared one.
TEST_F(CreateCharForm, LoadingClearsThePartyToOneEntryAndShowsTheNamePanel) {
    wizard.Show();
    ASSERT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(vb::Trim(Made().Name), "");
    // -1 means not chosen yet. 0 would not do, as it is the first race, guild or alignment.
    EXPECT_EQ(Made().Race, -1);
    EXPECT_EQ(Made().CurrentGuild, -1);
    EXPECT_EQ(Made().Attributes[0], -1);
    EXPECT_EQ(wizard.Caption(), "Create New Character");
    EXPECT_EQ(wizard.CurrentPanel(), 0);
    // -1 says that no points have been dealt, which differs from a pool of 0, where all have been
    // spent.
    EXPECT_EQ(wizard.Points().Pool, -1);
    EXPECT_TRUE(wizard.txtName.Visible());
    EXPECT_FALSE(wizard.Selection("lblRace").Visible());
    EXPECT_EQ(wizard.lblFinalName.Caption(), "<undefined>");
    EXPECT_EQ(wizard.lblFinalGuild.Caption(), "<undefined>");
    EXPECT_EQ(wizard.lblFinalStat(3).Caption(), "?");
    EXPECT_FALSE(wizard.imgFinished.Visible());
    // The choices are labelled from the loaded tables in table order, so a label's index is the
    // number stored in the record.
    EXPECT_EQ(wizard.lblRace(1).Caption(), "Elf");
    EXPECT_EQ(wizard.lblGuild(2).Caption(), "Thief");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Shows the order of the refusals: the name is checked first for every other panel, and only then
// does the statistics panel ask for a guild.
TEST_F(CreateCharForm, ATakenNameKeepsTheNamePanelAndTheGuildCheckComesAfterIt) {
    auto stored = vx::CharacterRecord{};
    stored.Name = vx::PadText("Mirela", 30);
    // Stored before Show, because saving uses party member 0 and the wizard clears the party when
    // it loads.
    vx::Party().PartyCharacters.assign(1, stored);
    ASSERT_EQ(vx::SaveCharacterRecord(0), 0);
    wizard.Show();
    Type("Mirela");
    forms::input::Click(wizard.imgPanel(5));
    EXPECT_EQ(wizard.CurrentPanel(), 0);
    forms::input::Click(wizard.imgPanel(1));
    EXPECT_EQ(wizard.CurrentPanel(), 0);
    // Changes the name to one that is not stored, which opens the way past the first check.
    Type("x");
    forms::input::Click(wizard.imgPanel(5));
    EXPECT_EQ(wizard.CurrentPanel(), 0);
    // The sex panel needs only a valid name; the race may still be open.
    forms::input::Click(wizard.imgPanel(2));
    EXPECT_EQ(wizard.CurrentPanel(), 2);
    // The box has no title, so the text begins with the separator that Prompts puts in.
    const std::string taken = ": Another character with that name already exists!  Choose another name!";
    EXPECT_EQ(Prompts(),
              (std::vector<std::string>{
                  taken, taken,
                  "Select Stats: You must first select a starting class before you can change stats!"}));
}

// Only the quote is dropped and the letters around it stay, in the record as well as in the
// summary.
TEST_F(CreateCharForm, AQuoteTypedIntoTheNameNeverReachesIt) {
    wizard.Show();
    Type("Mi\"rela");
    EXPECT_EQ(vb::Trim(Made().Name), "Mirela");
    EXPECT_EQ(wizard.lblFinalName.Caption(), "Mirela");
}

// The alignments depend on the race, so opening their panel without one chooses race 0, and the
// choice stays in the record and the summary.
TEST_F(CreateCharForm, OpeningTheAlignmentsWithoutARaceTakesRaceZeroAndDisablesWhatItLacks) {
    wizard.Show();
    Type("Mirela");
    forms::input::Click(wizard.imgPanel(3));
    EXPECT_EQ(Made().Race, 0);
    EXPECT_EQ(wizard.lblFinalRace.Caption(), "Human");
    forms::input::Click(wizard.imgPanel(1));
    // Choosing another race must bring the enabled alignments up to date the next time their panel
    // opens.
    forms::input::Click(wizard.lblRace(2)); // Orc: Evil only
    forms::input::Click(wizard.imgPanel(3));
    EXPECT_FALSE(wizard.lblAlignment(0).Enabled());
    EXPECT_FALSE(wizard.lblAlignment(1).Enabled());
    EXPECT_TRUE(wizard.lblAlignment(2).Enabled());
}

// A guild is enabled when the alignment allows it. Italics mean that it is allowed but its minimum
// statistics are not yet met.
TEST_F(CreateCharForm, GuildsAreClosedWithoutAnAlignmentAndItalicUntilTheirMinimumsAreMet) {
    wizard.Show();
    Type("Mirela");
    forms::input::Click(wizard.imgPanel(4));
    for (int g = 0; g < 4; ++g)
        EXPECT_FALSE(wizard.lblGuild(g).Enabled()) << g;
    forms::input::Click(wizard.imgPanel(1));
    forms::input::Click(wizard.lblRace(0));
    forms::input::Click(wizard.lblSex(0));
    forms::input::Click(wizard.lblAlignment(1)); // Neutral Human: Fighter, Mage, Thief
    ASSERT_EQ(wizard.CurrentPanel(), 4);
    // The Paladin is closed to a Neutral character. The same list serves for the italics, since a
    // closed guild is not set in italics.
    const std::vector<bool> open = {true, true, true, false};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(wizard.lblGuild(g).Enabled(), open[static_cast<std::size_t>(g)]) << g;
        // Nothing is dealt yet: every open guild with a minimum is in italics.
        EXPECT_EQ(wizard.lblGuild(g).GetFont().Italic, open[static_cast<std::size_t>(g)]) << g;
    }
    // Pointing at a guild is enough to show its minimums; nothing is chosen by it.
    forms::input::MouseMove(wizard.lblGuild(1), 0, 0, 10, 10);
    EXPECT_NE(wizard.lblGuildInfo.Caption().find("Requires: 0 St, 14 In, 0 Wi, 0 Co, 0 Ch, 10 De"),
              std::string::npos)
        << wizard.lblGuildInfo.Caption();
    forms::input::Click(wizard.lblGuild(1));
    EXPECT_EQ(wizard.CurrentPanel(), 5);
    EXPECT_FALSE(wizard.lblGuild(1).GetFont().Italic);
    // In the order St, In, Wi, Co, Ch, De: the Human's 8 everywhere, with In raised to the Mage's
    // 14 and De to 10.
    EXPECT_EQ(Made().Attributes, (vx::StatValues{8, 14, 8, 8, 8, 10}));
    EXPECT_EQ(wizard.lblStat(1).Caption(), "14");
    // The statistics themselves count against the 88 points: 8 + 14 + 8 + 8 + 8 + 10 = 56, so 32
    // remain to be spent.
    EXPECT_EQ(wizard.lblStatPoints.Caption(), std::to_string(88 - 56));
    EXPECT_TRUE(wizard.imgFinished.Visible());
}

// The race maximum, where adding stops: in the race's info box and beside each statistic.
TEST_F(CreateCharForm, TheRaceMaximumIsShownWithTheRaceAndBesideEachStatistic) {
    wizard.Show();
    Type("Mirela");
    forms::input::KeyDown(wizard.txtName, kKeyReturn);
    // The info box follows the pointer, so the maximum can be read before a race is chosen.
    forms::input::MouseMove(wizard.lblRace(1), 0, 0, 10, 10);
    const std::string info = wizard.lblRaceInfo.Caption();
    EXPECT_NE(info.find("\r\n\r\nHighest: 16 St, 19 In, 18 Wi, 16 Co, 18 Ch, 19 De"), std::string::npos)
        << info;
    forms::input::Click(wizard.lblRace(1));
    forms::input::Click(wizard.lblSex(1));
    forms::input::Click(wizard.lblAlignment(0));
    // The maximums belong to the statistics panel and must stay hidden while the guilds are shown.
    for (int s = 0; s < 6; ++s)
        EXPECT_FALSE(wizard.lblStatMax(s).Visible()) << s;
    forms::input::Click(wizard.lblGuild(1)); // Mage
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    // The Elf's six values from the info box again, in the same order.
    const std::vector<std::string> shown = {"up to 16", "up to 19", "up to 18",
                                            "up to 16", "up to 18", "up to 19"};
    for (int s = 0; s < 6; ++s) {
        EXPECT_TRUE(wizard.lblStatMax(s).Visible()) << s;
        EXPECT_EQ(wizard.lblStatMax(s).Caption(), shown[static_cast<std::size_t>(s)]) << s;
    }
    // Leaving for the sketch must hide them again, or they would lie over that panel.
    forms::input::Click(wizard.imgPanel(6));
    for (int s = 0; s < 6; ++s)
        EXPECT_FALSE(wizard.lblStatMax(s).Visible()) << s;
}

// A Good character may become a Paladin, so only the points stand in the way: raising the
// statistics to its minimums costs more than there is. The panel stays so that another guild can
// be chosen.
TEST_F(CreateCharForm, TooFewPointsForAGuildLeavesItUnchosen) {
    wizard.Show();
    ChooseUpToTheGuild("Mirela", 0, 0, 0, 3); // a good Human cannot pay for the Paladin
    EXPECT_EQ(Made().CurrentGuild, -1);
    EXPECT_EQ(wizard.CurrentPanel(), 4);
    EXPECT_TRUE(wizard.lblGuild(3).GetFont().Italic);
    // An ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked.back().title, "Sorry!");
    EXPECT_FALSE(wizard.imgFinished.Visible());
}

// The press itself makes the first step and the timer the later ones, so a short click still
// counts as one point.
TEST_F(CreateCharForm, AHeldAddButtonStepsOnPressAndEveryTickUntilTheMaximum) {
    wizard.Show();
    ChooseUpToTheGuild("Mirela", 0, 0, 0, 0);
    ASSERT_EQ(wizard.CurrentPanel(), 5);
    // Fighter rebalanced: Strength 12, pool 34; a Human's maximum is 18.
    forms::input::MouseDown(wizard.imgStatAdd(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Made().Attributes[0], 13);
    int ticks = 0;
    // Tick reports whether the timer was running, so the loop ends when the button stops itself;
    // the limit of 50 only keeps a failing test from running forever.
    while (forms::input::Tick(wizard.timCounter) && ticks < 50)
        ++ticks;
    EXPECT_EQ(Made().Attributes[0], 18);
    EXPECT_EQ(ticks, 6); // five more points, then the tick that stops at the maximum
    EXPECT_EQ(wizard.lblStat(0).Caption(), "18");
    // Strength went from 12 to 18, six points in all. The 34 before that is 88 less 54, the sum of
    // 12, 10 and four times 8.
    EXPECT_EQ(wizard.Points().Pool, 34 - 6);
    // Taking stops at the Fighter's minimum, not the race's base.
    forms::input::MouseDown(wizard.imgStatSub(3), forms::vbLeftButton, 0, 1, 1);
    // The counter goes on from the loop above, so the limit is higher; it is only a guard and is
    // not checked.
    while (forms::input::Tick(wizard.timCounter) && ticks < 100)
        ++ticks;
    EXPECT_EQ(Made().Attributes[3], 10);
    // Releasing must leave the timer off, or the statistic would go on changing without a pressed
    // button.
    forms::input::MouseUp(wizard.imgStatSub(3), forms::vbLeftButton, 0, 1, 1);
    EXPECT_FALSE(wizard.timCounter.Enabled());
}

// The guild's minimums were worked out on the old race's statistics, so a new race throws away
// both guild and points, and the finish button goes with them. The alignment is kept as long as
// the new race allows it.
TEST_F(CreateCharForm, ChoosingARaceAgainClearsTheGuildAndDealsAnew) {
    wizard.Show();
    ChooseUpToTheGuild("Mirela", 0, 0, 0, 0);
    forms::input::Click(wizard.imgPanel(1));
    forms::input::Click(wizard.lblRace(1));
    EXPECT_EQ(Made().CurrentGuild, -1);
    EXPECT_EQ(wizard.Points().Pool, -1);
    EXPECT_FALSE(wizard.imgFinished.Visible());
    forms::input::Click(wizard.lblSex(1));
    EXPECT_EQ(Made().Alignment, 0); // an Elf may be Good
}

// The key goes to the form and not to the name box. The name is emptied so that the caller can
// tell an aborted creation from a finished one.
TEST_F(CreateCharForm, EscapeAsksAndYesLeavesAnEmptyName) {
    wizard.Show();
    Type("Mirela");
    boxes.answers = {"6"};
    forms::input::KeyDown(wizard, kKeyEscape);
    EXPECT_FALSE(forms::IsFormLoaded(wizard));
    EXPECT_EQ(vb::Trim(vx::Party().Member(0).Name), "");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Abort Character Creation?");
    // 4 for Yes and No plus 32 for the question mark, as in Visual Basic's MsgBox.
    EXPECT_EQ(boxes.asked[0].flags, 36);
}

// 7 is No. This time the exit button asks, and the wizard must still be loaded afterwards.
TEST_F(CreateCharForm, AnExitAnsweredNoKeepsTheWizard) {
    wizard.Show();
    boxes.answers = {"7"};
    forms::input::Click(wizard.panExit);
    EXPECT_TRUE(forms::IsFormLoaded(wizard));
}

TEST_F(CreateCharForm, EachPanelHasItsScreenshot) {
    wizard.Show();
    // Listed by panel number, so names[4] belongs to panel 4. Each step below makes the choice
    // that opens the next panel and then takes its picture.
    const std::vector<std::string> names = {"name",  "race",       "sex",   "alignment",
                                            "guild", "statistics", "sketch"};
    Type("Mirela");
    forms::input::SaveScreenshot(wizard, "create-char-" + names[0]);
    forms::input::KeyDown(wizard.txtName, kKeyReturn);
    forms::input::SaveScreenshot(wizard, "create-char-" + names[1]);
    forms::input::Click(wizard.lblRace(0));
    forms::input::SaveScreenshot(wizard, "create-char-" + names[2]);
    forms::input::Click(wizard.lblSex(0));
    forms::input::SaveScreenshot(wizard, "create-char-" + names[3]);
    forms::input::Click(wizard.lblAlignment(0));
    forms::input::SaveScreenshot(wizard, "create-char-" + names[4]);
    forms::input::Click(wizard.lblGuild(0));
    forms::input::SaveScreenshot(wizard, "create-char-" + names[5]);
    // Choosing a guild leads to the statistics and no further; the sketch has to be opened by its
    // own button.
    forms::input::Click(wizard.imgPanel(6));
    EXPECT_EQ(wizard.CurrentPanel(), 6);
    EXPECT_FALSE(forms::input::SaveScreenshot(wizard, "create-char-" + names[6]).empty());
}

// An Elf Mage, whose minimums can be paid, so every choice is made and the finish button is there.
TEST_F(CreateCharForm, FinishingStoresTheCharacterAndCloses) {
    wizard.Show();
    ChooseUpToTheGuild("Mirela", 1, 1, 0, 1);
    ASSERT_TRUE(wizard.imgFinished.Visible());
    forms::input::Click(wizard.imgFinished);
    EXPECT_FALSE(forms::IsFormLoaded(wizard));
    EXPECT_EQ(vb::Trim(Made().Name), "Mirela");
    EXPECT_EQ(Made().Slot, 1);
    EXPECT_EQ(vx::ReadSetting("Character"), "Mirela");
    // True means that the name is taken, so the character was found in the file and not only in
    // the party.
    EXPECT_TRUE(vx::QVcharCheckName("Mirela"));
}

// The name is typed with blanks around it and must still be recognised as reserved. The last check
// shows that nothing was stored under the trimmed name either.
TEST_F(CreateCharForm, AReservedNameKeepsTheWizardOpen) {
    wizard.Show();
    ChooseUpToTheGuild(" from server ", 0, 0, 0, 0);
    forms::input::Click(wizard.imgFinished);
    EXPECT_TRUE(forms::IsFormLoaded(wizard));
    EXPECT_FALSE(vx::QVcharCheckName("from server"));
}

// The whole way: the main menu's "Create a Character" opens the wizard, a player fills it in
// while the menu waits, and the menu finds the stored character loaded as the leader.
TEST_F(CreateCharForm, FromTheMainMenuToAStoredAndLoadedCharacter) {
    // Lets the menu open the real windows for creating a character; the slot stays installed until
    // the test ends.
    vx::screens::CharacterRosterWindows roster;
    vx::ScopedService<vx::screens::CharacterRoster> rosterSlot{roster};
    vx::WriteSetting("NotFirstTime", "True");
    forms::MdiForm main{"frmMain"};
    vx::screens::FrmMenu menu;
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(vx::screens::FrmMenu::kCharacters));
    bool filled = false;
    // ItemClick does not return until the wizard is closed, so the player's input has to come from
    // inside the message pump. Set before the click, or nothing would ever fill in the form.
    pump.onPump = [&] {
        // This function takes over the pump's hook, so it must also answer message boxes, which
        // would otherwise wait forever.
        if (boxes.autoAnswer) boxes.AnswerNewest();
        if (filled) return;
        for (forms::Form* form : forms::Forms()) {
            // The menu opens a wizard of its own. The fixture's wizard is of the same type but was
            // not shown, which is why the window must be loaded as well.
            auto* open = dynamic_cast<FrmCreateChar*>(form);
            if (open == nullptr || !forms::IsFormLoaded(*open)) continue;
            // Set before the first input: if that input pumps messages again, the function returns
            // at once and does not fill in the form twice.
            filled = true;
            forms::input::TypeText(open->txtName, "Tamsin");
            forms::input::KeyDown(open->txtName, kKeyReturn);
            forms::input::Click(open->lblRace(2));
            forms::input::Click(open->lblSex(0));
            // An Orc may only be Evil, so alignment 2 is the one label that is enabled here.
            forms::input::Click(open->lblAlignment(2));
            forms::input::Click(open->lblGuild(2));
            forms::input::Click(open->imgFinished);
        }
    };
    // Back from this call the wizard is closed and the menu has done its loading, so everything
    // below can be checked directly.
    menu.ItemClick(1);
    EXPECT_TRUE(filled);
    ASSERT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(vb::Trim(Made().Name), "Tamsin");
    EXPECT_EQ(Made().Race, 2);
    EXPECT_EQ(Made().CurrentGuild, 2);
    EXPECT_EQ(vx::ReadSetting("Character"), "Tamsin");
    std::vector<vx::CharacterRecord> list;
    // Read from the file again, which proves the character was stored and does not merely sit in
    // the party.
    ASSERT_EQ(vx::QVCharGetList(list, false), 1);
    EXPECT_EQ(vb::Trim(list[0].Name), "Tamsin");
    EXPECT_EQ(menu.MenuMode(), vx::screens::FrmMenu::kMain);
    menu.Unload();
    main.Unload();
}

} // namespace
} // namespace vxtest
