// The hall of records page over a real hall file: the two columns and their rows, each
// category's line, records that came with the world, an unreadable hall, and the menu
// opening it.
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/record_files.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/settings.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/records/frm_hall.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"
#include "platform/vbrt/format.hpp"

#include <filesystem>
#include <fstream>
#include <functional>

namespace vxtest {
namespace {

using vx::screens::FrmHall;

// Writes records into a freshly made hall file, loads the page and compares the captions of its
// labels with the expected text. The fixture builds the folder, the hall file and a two-creature
// monster table, and then each test follows the same order: change the records or the surroundings
// first, load the window second, read the labels last. Heading and Detail turn a category from 0
// to 11 into the label that shows it, so the tests can ignore how the page splits its columns.
// Values are kept in ten-thousandths, so 18 * kOne is shown as 18.
constexpr std::int64_t kOne = 10000;

class HallScreen : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The folder has to exist before the hall file is created in the next step.
        std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
        ASSERT_EQ(vx::qvCreateHallFile(), 0);
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterTable.clear();
        for (int i = 0; i < 2; ++i) {
            vx::MonsterRecord kind;
            kind.Name = "Beast" + std::to_string(i);
            // The IDs are 101 and 102, well apart from the table positions 0 and 1, so a lookup by
            // position instead of ID would not find the right name.
            kind.ID = static_cast<std::int16_t>(101 + i);
            monsters.MonsterTable.push_back(vx::ToMonsterTableEntry(kind));
        }
        // A blank entry stays behind the two creatures, so the table holds three entries while
        // MonsterCount says 2.
        monsters.MonsterTable.emplace_back();
        monsters.MonsterCount = 2;
    }
    void TearDown() override {
        // A test may already have closed the window, so it is unloaded only if still loaded, and
        // before the base fixture takes its surroundings down.
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    // Writes one record over the category's present one. A date of 0 marks a record that came with
    // the world; another value is the day it was set. A failed write ends only this helper, not
    // the calling test, though the test is still marked as failed.
    static void Set(int category, std::int64_t value, const std::string& holder, std::int32_t date) {
        vx::HallRecord record;
        record.Value = value;
        record.Holder = holder;
        // The holder is a field of exactly 30 characters: shorter names are padded with spaces,
        // longer ones cut. The expected captions hold the bare name, so the page must drop the
        // padding.
        record.Holder.resize(30, ' ');
        record.Date = date;
        ASSERT_EQ(vx::qvhalWriteEntry(category, record), 0);
    }
    // The detail label of a category.
    forms::Label& Detail(int category) {
        // Categories 0 to 5 use the first label array and 6 to 11 the second, counted from 0
        // again: category 8 is lblHistoryChar(2).
        return category < 6 ? window.lblRecordChar(category) : window.lblHistoryChar(category - 6);
    }
    forms::Label& Heading(int category) {
        return category < 6 ? window.lblRecordStat(category) : window.lblHistoryStat(category - 6);
    }
    // Returns the text after the carriage return that ends the "Set by" line. Without one, find
    // gives npos, adding 1 wraps to 0, and the whole caption comes back.
    static std::string ValueLine(const std::string& caption) {
        return caption.substr(caption.find('\r') + 1);
    }

    // Declared before the window and therefore destroyed after it, so the sound service outlives
    // the form that uses it.
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    FrmHall window;
};

TEST_F(HallScreen, ShowsTwelveHeadingsInTwoColumnsOfSixRows) {
    window.Load();
    const std::vector<std::string> headings = {
        "Strongest",
        "Smartest",
        "Wisest",
        "Healthiest",
        "Most Attractive",
        "Quickest",
        "Deadliest Creature Defeated",
        "Most Experienced Explorer",
        "Wealthiest Explorer",
        "Master of Fighting",
        "Master of Magic",
        "Master of Thieving",
    };
    for (int category = 0; category < 12; ++category) {
        EXPECT_EQ(Heading(category).Caption(), headings[static_cast<std::size_t>(category)]);
        EXPECT_TRUE(Heading(category).Visible()) << category;
        EXPECT_FALSE(Detail(category).Caption().empty()) << category;
        // Each row below the last one's detail, at most a pixel from the designed 935 twips.
        const int row = category % 6;
        // Categories 0 and 6 head their columns, so both start at the same height. In the other
        // rows category - 1 is the row above in the same column.
        if (row == 0) {
            EXPECT_FLOAT_EQ(Heading(category).Top(), 930.0f);
        } else {
            const auto& above = Detail(category - 1);
            EXPECT_NEAR(Heading(category).Top(),
                        above.Top() + 0.7f * above.Height() + Heading(category).Height(), 15.0f)
                << category;
            EXPECT_NEAR(Heading(category).Top() - Heading(category - 1).Top(), 935.0f, 15.0f) << category;
        }
        EXPECT_NEAR(Detail(category).Top(), Heading(category).Top() + 240.0f, 15.0f) << category;
    }
    // A doubled ampersand in a caption is drawn as a single one; a lone one would mark an access
    // key.
    EXPECT_EQ(window.lblLabel(1).Caption(), "Records && Masters of Abilities");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

struct LineCase {
    std::string name;
    int category;
    std::int64_t value;
    std::string line;
};

class HallLines : public HallScreen, public testing::WithParamInterface<LineCase> {};

TEST_P(HallLines, DescribeTheValueOfTheirCategory) {
    const auto& c = GetParam();
    Set(c.category, c.value, "Ayla", 0);
    window.Load();
    EXPECT_EQ(Detail(c.category).Caption(), "Set by Original RecordHolder \"Ayla\"\r" + c.line);
}

// Ratings are rounded to whole numbers with halves going to the even side: 454000 is 45.4 and
// gives 45, 465000 is 46.5 and gives 46, not 47. The creature's value is its ID, so 102 finds
// Beast1, while 999 matches nothing and leaves the quotes empty.
INSTANTIATE_TEST_SUITE_P(Categories, HallLines,
                         testing::ValuesIn(std::vector<LineCase>{
                             {"Strength", 0, 18 * kOne, "With a 18 Strength"},
                             {"Intelligence", 1, 17 * kOne, "With a 17 Intelligence"},
                             {"Charisma", 4, 21 * kOne, "With a 21 Charisma"},
                             {"Dexterity", 5, 9 * kOne, "With a 9 Dexterity"},
                             {"DeadliestCreature", 6, 102 * kOne, "Defeated a \"Beast1\""},
                             {"AnUnknownCreatureHasNoName", 6, 999 * kOne, "Defeated a \"\""},
                             {"Experience", 7, 1234567 * kOne, "Having 1,234,567 total experience"},
                             {"SmallWealth", 8, 999 * kOne, "Having a total of 999 gold in the Bank"},
                             {"Wealth", 8, 54321 * kOne, "Having a total of 54,321 gold in the Bank"},
                             {"Fighting", 9, 454000, "Having a combined fighting skill of 45"},
                             {"MagicRoundsToEven", 10, 465000, "Having a spell knowledge && power of 46"},
                             {"Thieving", 11, 12 * kOne, "Having a total thieving skill of 12"},
                         }),
                         ParamName());

TEST_F(HallScreen, ARecordSetInPlayNamesItsDay) {
    const std::int32_t day = 45000;
    // The nonzero date selects the "Set on" wording. The expected text goes through the same date
    // formatting, so the check holds under any regional short date setting.
    Set(3, 16 * kOne, "Bob", day);
    window.Load();
    EXPECT_EQ(Detail(3).Caption(),
              "Set on " + vb::FormatDate(day, "Short Date") + " by \"Bob\"\rWith a 16 Constitution");
}

TEST_F(HallScreen, ATooLargeRatingLeavesItsRowWithoutDetail) {
    // This rating comes to 40000 once scaled. The next category gets an ordinary value to show
    // that the large one does not stop the rows after it.
    Set(9, 40000 * kOne, "Cid", 0);
    Set(10, 12 * kOne, "Dee", 0);
    window.Load();
    EXPECT_EQ(Heading(9).Caption(), "Master of Fighting");
    EXPECT_EQ(ValueLine(Detail(10).Caption()), "Having a spell knowledge && power of 12")
        << "the page goes on";
    EXPECT_TRUE(reports.empty()) << reports.front();
}

struct DamagedHallCase {
    std::string name;
    std::function<void(const std::string& path)> damage;
};

class DamagedHall : public HallScreen, public testing::WithParamInterface<DamagedHallCase> {};

// A hall file that cannot be read keeps every heading and says in each row why it shows no
// record, instead of an empty page.
TEST_P(DamagedHall, KeepsEveryHeadingAndSaysTheFileIsDamaged) {
    // A good record is written before the damage, so the loop also proves that category 0 no
    // longer shows it.
    Set(0, 18 * kOne, "Ayla", 0);
    GetParam().damage(vx::sysGetFileName(vx::HallFileName()));
    window.Load();
    for (int category = 0; category < 12; ++category) {
        EXPECT_FALSE(Heading(category).Caption().empty()) << category;
        EXPECT_EQ(Detail(category).Caption(), vx::screens::kHallUnreadableText) << category;
    }
    reports.clear(); // the reads report the damaged file themselves
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHall,
    testing::ValuesIn(std::vector<DamagedHallCase>{
        {"CutInsideItsHeader", [](const std::string& path) { std::filesystem::resize_file(path, 20); }},
        {"CutInHalf",
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         }},
        {"OverwrittenPastItsHeader",
         [](const std::string& path) {
             // Opening for both reading and writing keeps the existing contents; writing alone
             // would empty the file. The 64 bytes of noise then replace what stands from the
             // middle on.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path) / 2));
             const std::string noise(64, '\x5a');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         }},
    }),
    ParamName());

class ConnectedLink : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// Connected, the records come from the server: a record it does not give is not blamed on a
// local file.
TEST_F(HallScreen, WhileConnectedARecordTheServerDoesNotGiveSaysSo) {
    ConnectedLink link;
    // The slot is declared after the link, so it lets go of the link before the link is destroyed
    // at the end of the test.
    vx::ScopedService<vx::UsersLink> linkSlot{link};
    window.Load();
    for (int category = 0; category < 12; ++category)
        EXPECT_EQ(Detail(category).Caption(), vx::screens::kHallNotAnsweredText) << category;
    reports.clear();
}

TEST_F(HallScreen, OpeningAgainShowsTheCurrentRecords) {
    Set(0, 18 * kOne, "Ayla", 0);
    window.Load();
    window.Unload();
    // The same window object is loaded twice with a different record in between, so a caption kept
    // from the first load would show up as Ayla's 18.
    Set(0, 19 * kOne, "Bob", 0);
    window.Load();
    EXPECT_EQ(Detail(0).Caption(), "Set by Original RecordHolder \"Bob\"\rWith a 19 Strength");
}

TEST_F(HallScreen, TheCloseButtonSoundsOnHoverAndCloses) {
    window.Load();
    forms::input::MouseEnter(window.panCommand);
    // Compared before the click, so the list must hold exactly the one sound made by the hover.
    EXPECT_EQ(sounds.Calls("VXSPlayWave"), std::vector<std::string>{"VXSPlayWave 103"});
    forms::input::MouseExit(window.panCommand);
    forms::input::Click(window.panCommand);
    EXPECT_FALSE(forms::IsFormLoaded(window));
}

TEST_F(HallScreen, TheMenuOpensItAndWaitsUntilItIsClosed) {
    CreateClientKey();
    vx::WriteSetting("NotFirstTime", "True");
    vx::screens::FrmMenu menu;
    menu.Load();
    ASSERT_TRUE(menu.modSwitchToMenu(vx::screens::FrmMenu::kCharacters));
    std::string shown;
    // ItemClick below does not return while the hall is open, so the hall has to be read and
    // closed from inside the message pump. This hall is the menu's own, not the fixture's window,
    // and is therefore looked up among the open forms.
    pump.onPump = [&] {
        for (forms::Form* form : forms::Forms()) {
            // The name check is what makes the cast below valid; a hall that is not yet visible is
            // left for a later pump.
            if (form->Name() != "frmHall" || !form->Visible()) continue;
            auto* hall = static_cast<FrmHall*>(form);
            shown = hall->lblRecordStat(0).Caption();
            forms::input::Click(hall->panCommand);
        }
    };
    menu.ItemClick(4);
    EXPECT_EQ(shown, "Strongest");
    EXPECT_TRUE(reports.empty()) << reports.front();
    // Once the hall has closed, the menu must be ready to take clicks again.
    EXPECT_FALSE(menu.ClickBusy());
    menu.Unload();
}

TEST_F(HallScreen, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    // Reports made while the picture servers start are dropped, as they have no bearing on the
    // picture.
    reports.clear();
    Set(8, 54321 * kOne, "Ayla", 45000);
    window.Load();
    window.Show();
    // Lets the pending paint messages run before the window is captured.
    forms::DoEvents();
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(window, "hall_of_records")));
}

} // namespace
} // namespace vxtest
