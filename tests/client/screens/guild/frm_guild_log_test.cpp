// The guild log through the forms layer: the local log of one guild with the entries' ages,
// the clean that keeps the newest entries of all guilds and exports the rest, a damaged or
// missing log, and the server's entries listed as the timer finds them.
#include "client/records/guild_log.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/screens/guild/frm_guild_log.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/format.hpp"
#include "tests/client/screens/guild/guild_rooms_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using vx::screens::FrmGuildLog;
using Bytes = std::vector<std::uint8_t>;

// Days are whole numbers here, so entries can be dated by plain subtraction from today.
constexpr int kDay = static_cast<int>(vxtest::GuildRoomsTest::kToday);

// ---- age prefixes --------------------------------------------------------------------------------

struct AgeCase {
    const char* name;
    // Counted back from today, so a negative number is a day still to come.
    int daysAgo;
    const char* prefix;
};

class AgePrefixes : public testing::TestWithParam<AgeCase> {};

TEST_P(AgePrefixes, AnEntrysLineBeginsWithItsAge) {
    // The prefix uses the distance between the two days without its sign: for -3 the entry is
    // dated kDay + 3 and reads "3 DAYS AGO: ". Only a distance of 1 takes the singular, and long
    // spans stay in days.
    EXPECT_EQ(vx::screens::GuildLogAgePrefix(kDay - GetParam().daysAgo, kDay), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Ages, AgePrefixes,
    testing::Values(AgeCase{"Today", 0, "TODAY: "}, AgeCase{"Yesterday", 1, "1 DAY AGO: "},
                    AgeCase{"TwoDays", 2, "2 DAYS AGO: "}, AgeCase{"FiveDays", 5, "5 DAYS AGO: "},
                    AgeCase{"AYear", 365, "365 DAYS AGO: "},
                    // A date after today (a clock set back) counts its distance.
                    AgeCase{"Tomorrow", -1, "1 DAY AGO: "}, AgeCase{"InThreeDays", -3, "3 DAYS AGO: "}),
    vxtest::ParamName());

class GuildLogTest : public vxtest::GuildRoomsTest {
  protected:
    void SetUp() override {
        GuildRoomsTest::SetUp();
        // The screen is built but not loaded, so that each test can put its log file in place
        // before Open reads it.
        log = std::make_unique<FrmGuildLog>();
    }
    void TearDown() override {
        if (log && log->Loaded()) log->Unload();
        log.reset();
        vx::screens::ReleaseGuildRooms();
        GuildRoomsTest::TearDown();
    }
    static std::string Path(const std::string& name) { return vx::sysGetFileName(name); }
    // Replaces the whole log with the given entries, in the order given. The tests write the
    // oldest entry first.
    static void WriteLog(const std::vector<vx::GuildLogFileEntry>& entries) {
        vx::ReplacePlainRecordFile(Path(vx::kGuildLogFile), vx::GuildLogFileBytes(entries));
    }
    // Returns the raw bytes. A missing file gives an empty result just like an empty one, so tests
    // that care about the difference also check that the file exists.
    static Bytes ReadFile(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::string ReadText(const std::string& name) {
        const Bytes bytes = ReadFile(name);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::vector<vx::GuildLogFileEntry> ReadLog() {
        return vx::ReadGuildLogFile(ReadFile(vx::kGuildLogFile));
    }
    // `count` entries numbered from 1, alternating between guilds 0 and 1, one a day up to today.
    static std::vector<vx::GuildLogFileEntry> Numbered(int count) {
        // With a count of 120, entry 1 belongs to guild 1 and is dated 119 days ago, and entry 120
        // belongs to guild 0 and is dated today. The number in the text shows which entries a
        // clean removed.
        std::vector<vx::GuildLogFileEntry> entries;
        for (int i = 1; i <= count; ++i)
            entries.push_back(
                {static_cast<std::int16_t>(i % 2), kDay - count + i, "entry " + std::to_string(i)});
        return entries;
    }
    void Open(int guild) {
        // The guild is set before Load because loading already reads the log and lists that
        // guild's entries.
        log->SetGuild(guild);
        log->Load();
        log->Show();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < log->lstLog.ListCount(); ++i)
            lines.push_back(log->lstLog.List(i));
        return lines;
    }
    // The answers are queued before the click, since the message boxes appear while the click is
    // handled. "6" is Yes and "7" is No, taken in the order of the questions.
    void Clean(std::vector<std::string> answers) {
        boxes.answers.assign(answers.begin(), answers.end());
        forms::input::Click(log->imgCommand(1));
    }

    std::unique_ptr<FrmGuildLog> log;
};

// ---- alone: the local log --------------------------------------------------------------------------

TEST_F(GuildLogTest, TheGuildsEntriesAreListedNewestFirstWithTheirAges) {
    // The file holds the oldest entry first and the list shows the newest first. The entry of
    // guild 0 lies between those of guild 1 to show that it is left out of both the list and the
    // count.
    WriteLog({{1, kDay - 5, "\"Arin\" joined our guild."},
              {0, kDay - 2, "\"Bela\" joined our guild."},
              {1, kDay - 1, "\"Arin\" was assigned a quest."},
              {1, kDay, "\"Arin\" became the new GuildMaster."}});
    Open(1);
    EXPECT_EQ(log->lblInfo.Caption(), "Log of the Sorcerer");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TODAY: \"Arin\" became the new GuildMaster.",
                                                 "1 DAY AGO: \"Arin\" was assigned a quest.",
                                                 "5 DAYS AGO: \"Arin\" joined our guild."}));
    EXPECT_EQ(log->lblEntries.Caption(), "3 Entries");
    EXPECT_TRUE(log->imgCommand(1).Visible());
    EXPECT_EQ(Shown(log->imgCommand(0)), 2031u);
    EXPECT_EQ(Shown(log->imgCommand(1)), 2033u);
    EXPECT_FALSE(log->lblLoading.Visible());
    EXPECT_FALSE(log->timLoadLog.Enabled());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(GuildLogTest, AGuildWithoutEntriesShowsNoEntries) {
    WriteLog({{1, kDay, "someone else's"}});
    Open(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No Entries"}));
    // The "No Entries" line fills the list but is not counted.
    EXPECT_EQ(log->lblEntries.Caption(), "0 Entries");
}

TEST_F(GuildLogTest, AMissingLogIsCreatedEmpty) {
    Open(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"No Entries"}));
    EXPECT_TRUE(std::filesystem::exists(Path(vx::kGuildLogFile)));
    // The new file holds no bytes at all, not even a count of 0.
    EXPECT_TRUE(ReadFile(vx::kGuildLogFile).empty());
}

TEST_F(GuildLogTest, ALongEntryIsWrappedIntoContinuationLines) {
    vxtest::FixedTextMeasurer measurer(7);
    // The measurer goes in before Open because the lines are wrapped while the list is filled.
    // With fixed measures the result does not depend on a font.
    vx::ScopedService<vx::TextMeasurer> measurerSlot{measurer};
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "guild ";
    WriteLog({{0, kDay - 1, "short"}, {0, kDay, text + "end"}});
    Open(0);
    const auto lines = Lines();
    // Makes sure that the long entry takes at least three lines, so the loop has continuation
    // lines to check and the index from the end stays in range.
    ASSERT_GT(lines.size(), 3u);
    // The newest entry's lines lead, in reading order, the older entry's line follows.
    EXPECT_EQ(lines.front().substr(0, 13), "TODAY: guild ");
    // Skips the first line, which carries the age, and the last, which belongs to the older entry.
    // Every line between them must carry the continuation mark.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, 4), " -- ") << i;
    // The end of the text must survive the wrapping, on the last line of the long entry.
    EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].size() - 3), "end");
    EXPECT_EQ(lines.back(), "1 DAY AGO: short");
    // Entries are counted, not lines, so wrapping does not change the number.
    EXPECT_EQ(log->lblEntries.Caption(), "2 Entries");
}

TEST_F(GuildLogTest, ADamagedLogIsReportedAndShowsError) {
    Bytes bytes = vx::GuildLogFileBytes({{0, kDay, "one"}, {0, kDay, "two"}});
    bytes[0] = 9; // a count the entries do not fill
    vx::ReplacePlainRecordFile(Path(vx::kGuildLogFile), bytes);
    Open(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Error!"}));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].title, "Error!");
    // 48 is the exclamation icon with a single OK button.
    EXPECT_EQ(boxes.asked[0].flags, 48);
    EXPECT_EQ(boxes.asked[0].prompt.substr(0, 6), "Error ");
    EXPECT_NE(boxes.asked[0].prompt.find(" reading Log File!"), std::string::npos);
    // Reading a damaged log must not rewrite it, so its bytes stay as they were.
    EXPECT_EQ(ReadFile(vx::kGuildLogFile), bytes);
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

// ---- cleaning --------------------------------------------------------------------------------------

struct CleanCase {
    const char* name;
    int entries;
    bool exported;
    // The number, from 1, of the oldest entry that stays. With 120 entries it is 120 - 50 + 1 =
    // 71, and with 50 or fewer it is 1 because nothing is removed.
    int firstKept;
};

class Cleaning : public GuildLogTest, public testing::WithParamInterface<CleanCase> {};

TEST_P(Cleaning, TheNewestFiftyEntriesOfAllGuildsStay) {
    const auto& c = GetParam();
    const auto written = Numbered(c.entries);
    WriteLog(written);
    const Bytes before = ReadFile(vx::kGuildLogFile);
    Open(0);
    // The first answer agrees to the clean and the second decides whether the removed entries go
    // to the text file.
    Clean({"6", c.exported ? "6" : "7"});
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].title, "Clean Log File");
    // 36 is 4 for Yes and No buttons plus 32 for the question icon.
    EXPECT_EQ(boxes.asked[0].flags, 36);
    EXPECT_EQ(
        boxes.asked[0].prompt,
        "Cleaning the Guild Log will remove all but 50 entries from the entire guild log with the option of "
        "writing old entries to a text file.  Do you wish to Proceed?");
    EXPECT_EQ(boxes.asked[1].title, "Clean Guild Log");
    EXPECT_EQ(boxes.asked[1].prompt,
              "Do you want the erased log entries to be written to VEXMORGuildLogText.TXT?");
    const auto kept = ReadLog();
    // Entry numbers start at 1 and positions at 0, hence the minus 1. For 120 entries the first 70
    // are skipped and 50 remain.
    const std::vector<vx::GuildLogFileEntry> expected(written.begin() + (c.firstKept - 1), written.end());
    EXPECT_EQ(kept, expected);
    // The file begins with the number of entries. At most 50 are kept, so the first byte alone
    // holds it.
    EXPECT_EQ(ReadFile(vx::kGuildLogFile)[0], static_cast<std::uint8_t>(expected.size()));
    // The backup is the log byte for byte as it was before the clean. It is made whatever the
    // second answer is, and even when no entry has to go.
    EXPECT_EQ(ReadFile(vx::screens::kGuildLogBackupFile), before);
    const bool textWritten = std::filesystem::exists(Path(vx::screens::kGuildLogTextFile));
    // The text file depends only on the second answer. With 30 entries and Yes it is still
    // written, though it holds just the heading.
    EXPECT_EQ(textWritten, c.exported);
    if (c.exported) {
        const std::string text = ReadText(vx::screens::kGuildLogTextFile);
        const std::string date = vb::FormatDate(kDay, "Short Date");
        std::string lines = " \r\nBEGIN GUILD LOG CLEAN (" + date + ")\r\nDone By: \"Arin\"\r\n \r\n";
        // Adds the removed entries, oldest first: 70 of them for 120 entries, one for 51 and none
        // for 50.
        for (int i = 0; i < c.firstKept - 1; ++i) {
            const auto& e = written[static_cast<std::size_t>(i)];
            lines += std::string("GUILD: ") + (e.Guild == 0 ? "Thief" : "Sorcerer") +
                     "\r\n DATE: " + vb::FormatDate(e.Day, "Short Date") + "\r\n  LOG: " + e.Text + "\r\n";
        }
        EXPECT_EQ(text, lines);
    }
    // The list is read again from the cleaned log: guild 0's kept entries.
    int shown = 0;
    // The clean keeps entries of all guilds, but the screen lists guild 0 alone. Of entries 71 to
    // 120 the even ones are its own, so the caption reads "25 Entries".
    for (const auto& e : expected)
        shown += e.Guild == 0 ? 1 : 0;
    EXPECT_EQ(log->lblEntries.Caption(), std::to_string(shown) + " Entries");
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// 51 and 50 lie on either side of the limit: one entry is removed in the first case and none in
// the second.
INSTANTIATE_TEST_SUITE_P(Logs, Cleaning,
                         testing::Values(CleanCase{"HundredTwentyExported", 120, true, 71},
                                         CleanCase{"HundredTwentyKeptOnly", 120, false, 71},
                                         CleanCase{"FiftyOne", 51, true, 2},
                                         CleanCase{"ExactlyFifty", 50, true, 1},
                                         CleanCase{"Thirty", 30, true, 1}, CleanCase{"Empty", 0, true, 1}),
                         vxtest::ParamName());

TEST_F(GuildLogTest, AnExportIsAppendedToTheTextFile) {
    // Two entries more than the limit, so entries 1 and 2 are exported and entry 3 is the oldest
    // that stays.
    WriteLog(Numbered(52));
    std::ofstream(Path(vx::screens::kGuildLogTextFile), std::ios::binary) << "earlier\r\n";
    Open(0);
    Clean({"6", "6"});
    const std::string text = ReadText(vx::screens::kGuildLogTextFile);
    // The earlier text must still come first, followed directly by the blank line that opens the
    // new export.
    EXPECT_EQ(text.substr(0, 12), "earlier\r\n \r\n");
    EXPECT_NE(text.find("  LOG: entry 2\r\n"), std::string::npos);
    EXPECT_EQ(text.find("  LOG: entry 3\r\n"), std::string::npos);
}

TEST_F(GuildLogTest, NoToTheFirstQuestionChangesNothing) {
    WriteLog(Numbered(60));
    const Bytes before = ReadFile(vx::kGuildLogFile);
    Open(0);
    Clean({"7"});
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(ReadFile(vx::kGuildLogFile), before);
    // The backup is made only after the first question is answered with Yes.
    EXPECT_FALSE(std::filesystem::exists(Path(vx::screens::kGuildLogBackupFile)));
}

TEST_F(GuildLogTest, AnEntryOfAnUnknownGuildIsExportedUnderItsNumber) {
    auto entries = Numbered(51);
    // The first entry is the oldest of 51 and so the one that is removed and exported. No guild
    // has the number 9, so the number itself stands in for the name.
    entries[0].Guild = 9;
    WriteLog(entries);
    Open(0);
    Clean({"6", "6"});
    EXPECT_NE(ReadText(vx::screens::kGuildLogTextFile).find("GUILD: 9\r\n"), std::string::npos);
    EXPECT_EQ(ReadLog().size(), 50u);
}

TEST_F(GuildLogTest, CleaningAMissingLogIsReportedAndWritesNothing) {
    Open(0);
    // Opening has just created the log, so it is removed again to have the clean find none.
    std::filesystem::remove(Path(vx::kGuildLogFile));
    Clean({"6", "6"});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("frmGuildLog:modCleanLog!"), std::string::npos) << reports[0];
    // A clean that fails must not leave a new empty log, a backup or a text file behind, and the
    // mouse pointer must return to normal.
    EXPECT_FALSE(std::filesystem::exists(Path(vx::kGuildLogFile)));
    EXPECT_FALSE(std::filesystem::exists(Path(vx::screens::kGuildLogBackupFile)));
    EXPECT_FALSE(std::filesystem::exists(Path(vx::screens::kGuildLogTextFile)));
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(GuildLogTest, CleaningADamagedLogKeepsItWhole) {
    // The screen opens on a sound log first, so the damage is met by the clean and not by the
    // listing.
    Open(0);
    Bytes bytes = vx::GuildLogFileBytes(Numbered(60));
    // The log still announces 60 entries, but its last three bytes are gone.
    bytes.resize(bytes.size() - 3);
    vx::ReplacePlainRecordFile(Path(vx::kGuildLogFile), bytes);
    Clean({"6", "6"});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("frmGuildLog:modCleanLog!"), std::string::npos) << reports[0];
    EXPECT_EQ(ReadFile(vx::kGuildLogFile), bytes);
    // The export was agreed to, yet nothing is written, because an unreadable log stops the clean
    // before any entry is exported.
    EXPECT_FALSE(std::filesystem::exists(Path(vx::screens::kGuildLogTextFile)));
}

// ---- internet play -----------------------------------------------------------------------------------

vx::clsGuildLogEntry ServerEntry(int id, const std::string& text) {
    vx::clsGuildLogEntry entry;
    entry.EntryID = id;
    // The last digit of the id becomes the last digit of the minute, so ids 9, 10 and 11 give
    // 10:09, 10:00 and 10:01 and their lines can be told apart.
    entry.Time = "12/14/2026 10:0" + std::to_string(id % 10);
    entry.CharName = "Arin";
    entry.UserName = "ann";
    entry.LogEntry = text;
    return entry;
}

TEST_F(GuildLogTest, InInternetPlayTheServersEntriesAreListedAsTheyArrive) {
    users.connected = true;
    users.internetParty = true;
    WriteLog({{1, kDay, "a local entry"}});
    // Opening must empty the replies, or this old entry would be listed as part of the new answer.
    vx::RecordReplies().GuildLogEntries["5"] = ServerEntry(5, "left from an earlier request");
    Open(1);
    ASSERT_EQ(Sent().size(), 1u);
    // The last field is the guild whose log is asked for.
    EXPECT_EQ(Sent()[0], (std::vector<std::string>{"30", "38", "1"}));
    EXPECT_TRUE(vx::RecordReplies().GuildLogEntries.empty());
    EXPECT_TRUE(log->timLoadLog.Enabled());
    // The clean works on the local log, so its button is hidden while the server's log is shown.
    // The local entry is not listed either.
    EXPECT_FALSE(log->imgCommand(1).Visible());
    EXPECT_EQ(log->lstLog.ListCount(), 0);

    auto& entries = vx::RecordReplies().GuildLogEntries;
    entries["9"] = ServerEntry(9, "joined our guild.");
    // As plain text "10" sorts before "9", yet the list must show entry 9 first.
    entries["10"] = ServerEntry(10, "made a level.");
    forms::input::Tick(log->timLoadLog);
    EXPECT_TRUE(log->lblLoading.Visible());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"12/14/2026 10:09 (Arin/ann) joined our guild.",
                                                 "12/14/2026 10:00 (Arin/ann) made a level."}));
    EXPECT_EQ(log->lblEntries.Caption(), "There are 2 guild log entries.");
    entries["11"] = ServerEntry(11, "was awarded a crest.");
    // The second tick adds only the new entry. Listing the whole answer again would give five
    // lines instead of three.
    forms::input::Tick(log->timLoadLog);
    EXPECT_EQ(log->lstLog.ListCount(), 3);
    EXPECT_EQ(Lines().back(), "12/14/2026 10:01 (Arin/ann) was awarded a crest.");
    // A tick that finds nothing new ends the loading notice and leaves the list and the count as
    // they are.
    forms::input::Tick(log->timLoadLog);
    EXPECT_FALSE(log->lblLoading.Visible());
    EXPECT_EQ(log->lstLog.ListCount(), 3);
    EXPECT_EQ(log->lblEntries.Caption(), "There are 3 guild log entries.");
}

TEST_F(GuildLogTest, WithoutAnAnswerTheServersListStaysEmpty) {
    users.connected = true;
    users.internetParty = true;
    Open(0);
    // No entry has come in, so the very first tick hides the loading notice and the caption
    // reports 0.
    forms::input::Tick(log->timLoadLog);
    EXPECT_EQ(log->lstLog.ListCount(), 0);
    EXPECT_EQ(log->lblEntries.Caption(), "There are 0 guild log entries.");
    EXPECT_FALSE(log->lblLoading.Visible());
}

TEST_F(GuildLogTest, InInternetPlayWithTheConnectionDownTheLocalLogCanBeCleaned) {
    // Internet play without a connection: nothing is asked of the server and the clean button is
    // there. The local log can be cleaned, but its entries are not listed.
    users.internetParty = true;
    WriteLog(Numbered(55));
    Open(0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(log->imgCommand(1).Visible());
    Clean({"6", "7"});
    EXPECT_EQ(ReadLog().size(), 50u);
    EXPECT_EQ(log->lstLog.ListCount(), 0);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// ---- the screen as the hall opens it ------------------------------------------------------------------

TEST_F(GuildLogTest, TheHallOpensTheLogOfTheCurrentGuild) {
    WriteLog({{0, kDay - 3, "\"Bela\" joined our guild."},
              {0, kDay - 1, "\"Bela\" was assigned the required level 2 quest to slay a Rat."},
              {0, kDay, "\"Bela\" became the new GuildMaster."}});
    vx::screens::ShowGuildLog(0);
    forms::Form* shown = nullptr;
    for (forms::Form* form : forms::Forms())
        if (form->Name() == "frmGuildLog") shown = form;
    ASSERT_NE(shown, nullptr);
    auto& screen = static_cast<FrmGuildLog&>(*shown);
    EXPECT_TRUE(screen.Visible());
    EXPECT_TRUE(screen.MDIChild());
    EXPECT_EQ(screen.lblInfo.Caption(), "Log of the Thief");
    // The city picture under the log's own frame, whose black rows let it through.
    EXPECT_EQ(screen.GetImage().Pixel(0, 0) & 0xFFFFFF, 0x503820u);
    EXPECT_EQ(screen.GetImage().Pixel(0, 6) & 0xFFFFFF, 2030u);
    // The middle entry is long and may be wrapped, so three lines are the least to expect. The
    // caption gives the exact number of entries.
    ASSERT_GE(screen.lstLog.ListCount(), 3);
    EXPECT_EQ(screen.lstLog.List(0), "TODAY: \"Bela\" became the new GuildMaster.");
    EXPECT_EQ(screen.lblEntries.Caption(), "3 Entries");
    forms::input::SaveScreenshot(screen, "guild_log");
    // Opening the log for another guild uses the same screen object, so the title and the list
    // must both change to guild 1, which has no entries here.
    vx::screens::ShowGuildLog(1);
    EXPECT_EQ(screen.lblInfo.Caption(), "Log of the Sorcerer");
    EXPECT_EQ(screen.lstLog.List(0), "No Entries");
    forms::input::Click(screen.imgCommand(0));
    // The leave button unloads the screen and does not merely hide it.
    EXPECT_FALSE(screen.Loaded());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
