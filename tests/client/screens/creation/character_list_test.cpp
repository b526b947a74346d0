// The character list in its three modes and the deletion of a stored character: the lines
// and counts, wrapped lines, loading through the menu's loader, and what a deletion changes
// (the slot table, the mastership, the unique items, the users, the registry) and what No or
// a refused slot leaves alone.
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/character_deletion.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/creation/frm_char_list.hpp"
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

using vx::screens::FrmCharList;
// Amounts in a Stored are whole gold and are multiplied by this when the record is built, so 5
// gold is held as 50000.
constexpr std::int64_t kGold = 10000; // one gold in Currency

// Every character as wide as its text: no line wraps unless a test narrows the list.
class CharacterWidths : public vx::TextMeasurer {
  public:
    // A test raises this before the list is filled; at 12 the 71 characters of a usual line
    // measure 852 and no longer fit.
    int perCharacter = 1;
    // Ignores the window and its font, so wrapping depends on the text length alone and is the
    // same on every machine.
    int MeasureTextWidth(HWND, const std::string& text) override {
        return perCharacter * static_cast<int>(text.size());
    }
};

// Installed in a ScopedService for the length of a test, it makes the list believe it is
// connected, which switches it to the multiplayer characters.
class ConnectedLink : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// A character in plain values, for designated initializers: a test names only what matters to it.
// The defaults describe a living Fighter of the loaded system and read "Level 3 Fighter, in the
// City, 10/12 Hits, owns 1,234 gold", so changing one of them changes the expected lines of many
// tests.
struct Stored {
    std::string name;
    // Must equal the SystemCode given in SetUp; a character with another code is counted in the
    // total but gets no line.
    std::string system = "SYS1";
    bool multiplayer = false;
    // Index into the guild table: 0 is the Fighter and 1 the Mage. It also selects the entry that
    // receives the level.
    int guild = 0;
    int level = 3;
    // 0 reads as "in the City"; a level of 2 reads as "in Dungeon".
    int mazeLevel = 0;
    int hits = 10, maxHits = 12;
    std::int64_t gold = 1000, bank = 234;
    // 0 adds nothing to the line, 1 adds [DEAD] and 8 adds [ROCK].
    int death = 0;
};

// Runs the window against a real scrambled character file in the test's folders. Store fills the
// file, Open and Choose drive the list, and CharacterFileImage reads back what was changed. Its
// helpers are public because CharacterLine, which does not derive from it, uses Record too.
class CharacterListTest : public FoundationTest {
  public:
    // The order counts: the tables must be there before the guilds are counted, and the owner
    // value and the folder before the character file is written.
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        LoadCreationTables();
        vx::Tables().data.GuildCount = static_cast<std::int16_t>(vx::RulesData().GuildTable.size());
        // The same 77 is written out in SealCharacterFile and CharacterFileImage. With a different
        // value here the file would not unscramble for the code under test.
        vx::System().SystemOwnerValue = 77;
        vx::System().LoadedSystemHeader.SystemCode = "SYS1";
        vx::System().LoadedSystemHeader.SystemName = "Testland";
        std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
        // An empty slot table to begin with, so the first character stored gets slot 1 and the
        // tests can rely on the numbering.
        SealCharacterFile(vx::CharacterFileImage::Empty().bytes());
    }
    // Many tests end with the window already closed by its own button, hence the check. Closing
    // all files also covers a helper that left early on a failed assertion with its file still
    // open.
    void TearDown() override {
        if (forms::IsFormLoaded(window)) window.Unload();
        vb::CloseAllFiles();
        FoundationTest::TearDown();
    }
    // Makes the given bytes the whole content of the character file and scrambles it for owner 77.
    // A failed assertion here leaves only this helper, not the calling test.
    static void SealCharacterFile(const std::vector<std::uint8_t>& image) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, vx::sysGetFileName(vx::kCharacterFileName));
        vb::UseMemoryImage(fn, image);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
    }
    // The unscrambled bytes of the character file. Tests take one image before and one after an
    // action and compare them whole, which shows a change anywhere in the file.
    static std::vector<std::uint8_t> CharacterFileImage() {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, vx::sysGetFileName(vx::kCharacterFileName));
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(vx::QVDecryptFile(fn, 77));
        auto bytes = vb::MemoryImage(fn);
        vb::CloseFile(fn);
        return bytes;
    }
    // Turns the plain values into a record as the file holds it, with texts padded to their fixed
    // widths. The slot is left alone: saving assigns it, or a test sets it by hand.
    static vx::CharacterRecord Record(const Stored& s) {
        vx::CharacterRecord r;
        r.Name = vx::PadText(s.name, 30);
        r.SystemCode = vx::PadText(s.system, 22);
        r.MultiplayerCharacter = s.multiplayer ? 1 : 0;
        r.CurrentGuild = static_cast<std::int16_t>(s.guild);
        // The level belongs to a guild, not to the character, so it goes into the entry of the
        // current guild; a level in another entry would not show in the line.
        r.Guilds[static_cast<std::size_t>(s.guild)].Level = static_cast<std::int16_t>(s.level);
        r.MazeLevel = static_cast<std::int16_t>(s.mazeLevel);
        r.Hits = static_cast<std::int16_t>(s.hits);
        r.MaxHits = static_cast<std::int16_t>(s.maxHits);
        // Carried and banked gold are kept apart here but shown as one sum: 1000 carried and 234
        // banked read as 1,234.
        r.Gold = s.gold * kGold;
        r.BankGold = s.bank * kGold;
        r.DeathState = static_cast<std::int16_t>(s.death);
        // A stored character has its own user key (loading registers the user under it).
        int key = 0;
        // The sum of the name's character codes: "Keep" gives 75 + 101 + 101 + 112 = 389. Names
        // made of the same letters would share a key, so a test should not store two such names.
        // Thirty characters sum to at most 7650, which fits the 16-bit field.
        for (const char ch : s.name)
            key += static_cast<unsigned char>(ch);
        r.UserKey = static_cast<std::int16_t>(key);
        // -1 marks a place as empty. Left at 0, each place would point at the first row of the
        // item table.
        for (auto& e : r.Inventory)
            e.TableIndex = -1;
        for (auto& e : r.BankItems)
            e.TableIndex = -1;
        return r;
    }
    // Stores the character in the first free slot; its slot number.
    static int Store(const vx::CharacterRecord& record) {
        // Saving works on a party member, so the record becomes the only member, is saved as
        // member 0, and has its slot read back from there.
        vx::Party().PartyCharacters.assign(1, record);
        EXPECT_EQ(vx::SaveCharacterRecord(0), 0);
        const int slot = vx::Party().Member(0).Slot;
        // Puts a blank member in its place, so a name found in the party later was loaded by the
        // window and is not left over from storing.
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        return slot;
    }
    static int Store(const Stored& s) { return Store(Record(s)); }

    // The list as shown, top to bottom; a wrapped character gives several entries.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < window.RTVListTextChars.ListCount(); ++i)
            lines.push_back(window.RTVListTextChars.List(i));
        return lines;
    }
    // Every message box so far as "title: prompt", in the order asked, so one comparison checks
    // texts, order and number.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : boxes.asked)
            prompts.push_back(box.title + ": " + box.prompt);
        return prompts;
    }
    // The window is shown first and then told its mode, since it is the mode method that fills the
    // list and sets the buttons.
    void Open(int mode) {
        window.Show();
        if (mode == FrmCharList::kView) window.modShowCharacters();
        if (mode == FrmCharList::kSelect) window.modSelectCharacters();
        if (mode == FrmCharList::kDelete) window.modDeleteCharacters();
    }
    // Takes a position in the list, counted from 0, and not a slot number; the two differ when
    // lines wrap or characters are left out.
    void Choose(int line) { window.RTVListTextChars.SetListIndex(line); }
    void Action() { forms::input::Click(window.imgCommand(FrmCharList::kAction)); }

    // Each fake is declared before the ScopedService that installs it, and the window after them
    // all. Members are destroyed in reverse order, so the window goes first and no slot outlives
    // its fake.
    CharacterWidths widths;
    vx::ScopedService<vx::TextMeasurer> widthSlot{widths};
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    rulestest::FakeServices rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    // The slots the window asked to load, in order, including attempts that failed.
    std::vector<int> loads;
    // Set to false, the loader refuses before it touches the file or the party.
    bool loaderWorks = true;
    // The menu's loading as far as the list needs it: the stored character by its slot.
    FrmCharList window{[this](int member, int charIndex) {
        // Noted before anything can fail, so a test can tell a refused load from one that was not
        // asked for.
        loads.push_back(charIndex);
        if (!loaderWorks) return false;
        vx::CharacterRecord record;
        // The slot only leads to the name; the load itself goes by name, with the padding cut off.
        // A result other than 0 from either call counts as a failed load.
        if (vx::QVReadCharacter(charIndex, record) != 0) return false;
        return vx::QVcharLoadCharacter(vb::RTrim(record.Name), member, false) == 0;
    }};
};

// ---- lines and counts ---------------------------------------------------------------------

struct LineCase {
    std::string name;
    Stored character;
    std::string line;
};

// Formatting a line needs only the tables, so this fixture does without the window and the
// character file and resets the game state itself.
class CharacterLine : public testing::TestWithParam<LineCase> {
  protected:
    void SetUp() override { LoadCreationTables(); }
    void TearDown() override { vx::ResetGameState(); }
};

TEST_P(CharacterLine, ReadsAsTheListShowsIt) {
    auto record = CharacterListTest::Record(GetParam().character);
    // The index counts from 0 and the line from 1, so index 1 begins with "2)".
    EXPECT_EQ(vx::screens::CharacterListLine(1, record), GetParam().line);
}

// The first case is all defaults; the others change the place, the sum of gold (5 + 0) or the
// death state, which adds its mark at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterLine,
    testing::ValuesIn(std::vector<LineCase>{
        {"InTheCity", {"Mirela"}, "2) Mirela (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold."},
        {"InTheDungeon",
         {.name = "Bran", .guild = 1, .level = 7, .mazeLevel = 2, .gold = 5, .bank = 0},
         "2) Bran (Level 7 Mage), in Dungeon, 10/12 Hits, owns 5 gold."},
        {"Dead",
         {.name = "Osk", .death = 1},
         "2) Osk (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold. [DEAD]"},
        {"Rock",
         {.name = "Osk", .death = 8},
         "2) Osk (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold. [ROCK]"},
    }),
    ParamName{});

// The number before a name is the character's place before the system filter: Other takes 1 and
// gets no line, so the list starts at 2.
TEST_F(CharacterListTest, OnlyTheLoadedSystemsCharactersOfThePlayModeAreListed) {
    Store({.name = "Other", .system = "SYS2"});
    Store({.name = "Mirela"});
    Store({.name = "Bran", .guild = 1});
    Open(FrmCharList::kView);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "2) Mirela (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold.",
                           "3) Bran (Level 3 Mage), in the City, 10/12 Hits, owns 1,234 gold."}));
    EXPECT_EQ(window.lblNumber.Caption(), "Total of 3 characters, 2 for this system, 0 are Multiplayer.");
    EXPECT_EQ(window.lblInformation.Caption(), "List of Characters for the Testland system.");
    // Viewing has nothing to cancel, so one button is enough, and in this mode it closes the
    // window.
    EXPECT_TRUE(window.imgCommand(FrmCharList::kAction).Visible());
    EXPECT_FALSE(window.imgCommand(FrmCharList::kCancel).Visible());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    forms::input::SaveScreenshot(window, "character-list-view");
}

// The play mode filters before the numbering and the total, unlike the system. Netta is stored
// second but is shown as 1, and Solo is missing even from the total.
TEST_F(CharacterListTest, WhileConnectedTheMultiplayerCharactersAreListedAndCounted) {
    Store({.name = "Solo"});
    Store({.name = "Netta", .multiplayer = true});
    // Connected only after both characters are stored, so the link affects the list and not the
    // saving.
    ConnectedLink connected;
    vx::ScopedService<vx::UsersLink> link{connected};
    Open(FrmCharList::kSelect);
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "1) Netta (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold."});
    EXPECT_EQ(window.lblNumber.Caption(), "Total of 1 characters, 1 for this system, 1 are Multiplayer.");
    EXPECT_EQ(window.lblInformation.Caption(), "List of Multiplayer Characters for the Testland system.");
}

// The buttons expected for a mode when no character can be listed.
struct EmptyCase {
    std::string name;
    int mode;
    bool actionVisible;
    bool cancelVisible;
};

class EmptyList : public CharacterListTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyList, ShowsNoneDisabled) {
    // One character of another system, so the list is empty although the file is not: the total
    // says 1 and the system count 0.
    Store({.name = "Elsewhere", .system = "SYS2"});
    Open(GetParam().mode);
    // The placeholder is an ordinary line, so the list must be disabled to keep it from being
    // chosen as a character.
    EXPECT_EQ(Lines(), std::vector<std::string>{"<NONE>"});
    EXPECT_FALSE(window.RTVListTextChars.Enabled());
    EXPECT_EQ(window.imgCommand(FrmCharList::kAction).Visible(), GetParam().actionVisible);
    EXPECT_EQ(window.imgCommand(FrmCharList::kCancel).Visible(), GetParam().cancelVisible);
    EXPECT_EQ(window.lblNumber.Caption(), "Total of 1 characters, 0 for this system, 0 are Multiplayer.");
    // In view mode the action button only closes, so it has to work without a character.
    if (GetParam().mode == FrmCharList::kView) {
        Action();
        EXPECT_FALSE(forms::IsFormLoaded(window));
    }
}

// Selecting and deleting need a character, so there the action button disappears and Cancel is the
// only way out.
INSTANTIATE_TEST_SUITE_P(Modes, EmptyList,
                         testing::ValuesIn(std::vector<EmptyCase>{
                             {"View", FrmCharList::kView, true, false},
                             {"Select", FrmCharList::kSelect, false, true},
                             {"Delete", FrmCharList::kDelete, false, true},
                         }),
                         ParamName{});

// Each part of a wrapped line carries the slot in its item data, so a click on the second part
// must load the same character as a click on the first.
TEST_F(CharacterListTest, AWideLineWrapsAndEachPartLoadsTheSameCharacter) {
    Store({.name = "First"});
    const int slot = Store({.name = "Wrapped"});
    widths.perCharacter = 12; // about 45 characters to a line
    Open(FrmCharList::kSelect);
    // Two characters without wrapping would give two lines; a third proves that at least one was
    // split.
    ASSERT_GE(Lines().size(), 3u);
    int continuation = -1;
    // A continuation starts with " --", which the rfind at position 0 tests. The slot is compared
    // as well, because the line of First wraps too.
    for (int i = 0; i < window.RTVListTextChars.ListCount(); ++i)
        if (Lines()[static_cast<std::size_t>(i)].rfind(" --", 0) == 0 &&
            window.RTVListTextChars.ItemData(i) == slot)
            continuation = i;
    ASSERT_GE(continuation, 0);
    Choose(continuation);
    Action();
    EXPECT_EQ(loads, std::vector<int>{slot});
    EXPECT_EQ(vb::RTrim(vx::Party().Member(0).Name), "Wrapped");
    EXPECT_FALSE(forms::IsFormLoaded(window));
}

// The window stays open so the player can choose again. The name is compared untrimmed: it must be
// the empty text, not thirty blanks.
TEST_F(CharacterListTest, AFailedLoadKeepsTheWindowOpenWithAnEmptyName) {
    const int slot = Store({.name = "Mirela"});
    loaderWorks = false;
    Open(FrmCharList::kSelect);
    Choose(0);
    Action();
    EXPECT_EQ(loads, std::vector<int>{slot});
    EXPECT_TRUE(forms::IsFormLoaded(window));
    EXPECT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(vx::Party().Member(0).Name, "");
}

TEST_F(CharacterListTest, CancelClosesInEveryMode) {
    Store({.name = "Mirela"});
    Open(FrmCharList::kDelete);
    forms::input::Click(window.imgCommand(FrmCharList::kCancel));
    EXPECT_FALSE(forms::IsFormLoaded(window));
    EXPECT_TRUE(loads.empty());
}

// Entering a button plays the sound and moving on to the list only clears the highlight, so two
// buttons give 66 twice and the third move adds nothing.
TEST_F(CharacterListTest, TheButtonsFollowThePointerWithTheirSound) {
    Store({.name = "Mirela"});
    Open(FrmCharList::kSelect);
    forms::input::MouseMove(window.imgCommand(0), 0, 0, 1, 1);
    forms::input::MouseMove(window.imgCommand(1), 0, 0, 1, 1);
    EXPECT_EQ(window.HoverButton(), 1);
    forms::input::MouseMove(window.RTVListTextChars, 0, 0, 1, 1);
    EXPECT_EQ(window.HoverButton(), -1);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{66, 66}));
}

// ---- deleting -----------------------------------------------------------------------------

TEST_F(CharacterListTest, DeletingFreesTheSlotAndCountsOneLess) {
    Store({.name = "Keep"});
    const int slot = Store({.name = "Gone"});
    const auto before = vx::CharacterFileImage(CharacterFileImage());
    // The setting names the character about to be deleted; it must be emptied, or it would point
    // at one that no longer exists.
    vx::WriteSetting("Character", "Gone");
    Open(FrmCharList::kDelete);
    Choose(1);
    // Taken in order: 6 is Yes to the question and 1 is OK to the notice that follows.
    boxes.answers = {"6", "1"};
    Action();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"DELETE CHARACTER: Delete Gone?",
                                                   "CHARACTER DELETED: Character has been deleted!"}));
    const auto after = vx::CharacterFileImage(CharacterFileImage());
    // Deleting turns the slot's entry negative and removes no bytes. The length therefore stays
    // the same while the count drops by one.
    EXPECT_EQ(after.Entry(slot), -before.Entry(slot));
    EXPECT_EQ(after.CharacterCount(), before.CharacterCount() - 1);
    EXPECT_EQ(after.Length(), before.Length());
    EXPECT_EQ(vx::ReadSetting("Character"), "");
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "1) Keep (Level 3 Fighter), in the City, 10/12 Hits, owns 1,234 gold."});
    EXPECT_TRUE(forms::IsFormLoaded(window));
    // Thirty blanks here, a cleared record, unlike the empty text after a failed load.
    EXPECT_EQ(vx::Party().Member(0).Name, std::string(30, ' '));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The character is loaded before the question is asked, so No finds it in the party and leaves it
// there; only the file must be untouched.
TEST_F(CharacterListTest, AnsweringNoChangesNoFileAndKeepsTheLoadedCharacter) {
    const int slot = Store({.name = "Stays"});
    const auto before = CharacterFileImage();
    vx::WriteSetting("Character", "Other");
    Open(FrmCharList::kDelete);
    Choose(0);
    boxes.answers = {"7"};
    Action();
    EXPECT_EQ(CharacterFileImage(), before);
    EXPECT_EQ(vb::RTrim(vx::Party().Member(0).Name), "Stays");
    EXPECT_EQ(loads, std::vector<int>{slot});
    EXPECT_EQ(Lines().size(), 1u);
}

// The failure is reported in place of the question, so the single box also proves that no deletion
// was offered.
TEST_F(CharacterListTest, ALoadThatFailsForTheDeletionSaysSoAndDeletesNothing) {
    Store({.name = "Stays"});
    const auto before = CharacterFileImage();
    loaderWorks = false;
    Open(FrmCharList::kDelete);
    Choose(0);
    Action();
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Error!: Error loading character for delete!"});
    EXPECT_EQ(CharacterFileImage(), before);
}

// The master set up for guild 1 and whether deleting a level 9 Mirela of that guild must release
// the post.
struct MasterCase {
    std::string name;
    std::string master;
    int masterLevel;
    bool released;
};

class MastershipRelease : public CharacterListTest, public testing::WithParamInterface<MasterCase> {};

TEST_P(MastershipRelease, EmptiesOnlyTheMastershipOfTheSameNameAndLevel) {
    const auto& c = GetParam();
    auto& masters = vx::Tables().GuildMasterTable;
    // One row for each guild, so the character's guild number is also the index of its master.
    masters.assign(vx::RulesData().GuildTable.size(), vx::GuildMasterRecord{});
    masters[1].Name = vx::PadText(c.master, 30);
    masters[1].Level = static_cast<std::int16_t>(c.masterLevel);
    auto character = Record({.name = "Mirela", .guild = 1, .level = 9});
    EXPECT_EQ(vx::ReleaseMastership(character), c.released);
    if (c.released) {
        EXPECT_NE(vb::Trim(masters[1].Name), "Mirela"); // the guild's default master took over
        EXPECT_FALSE(masters[1].IsFree());
    } else {
        EXPECT_EQ(vb::Trim(masters[1].Name), c.master);
    }
}

// Name and level must both match: a Mirela of level 8 in the table is not the deleted one of level
// 9 and keeps the post.
INSTANTIATE_TEST_SUITE_P(Cases, MastershipRelease,
                         testing::ValuesIn(std::vector<MasterCase>{
                             {"SameNameAndLevel", "Mirela", 9, true},
                             {"SameNameOtherLevel", "Mirela", 8, false},
                             {"OtherName", "Aldo", 9, false},
                         }),
                         ParamName{});

// Rows 1 and 3 are unique through Extras[3] = -1 and row 2 is not. Row 1 carried and row 3 in the
// last bank place make 2; reading the spare place 40 as well would make 3.
TEST_F(CharacterListTest, UniqueItemsCarriedOrBankedAreReleased) {
    auto& items = vx::RulesData().ItemTable;
    items.resize(4);
    items[1].ItemID = 11;
    items[1].Extras[3] = -1;
    items[2].ItemID = 12;
    items[3].ItemID = 13;
    items[3].Extras[3] = -1;
    auto character = Record({.name = "Mirela"});
    character.Inventory[0].TableIndex = 1;
    character.Inventory[5].TableIndex = 2;
    character.BankItems[39].TableIndex = 3;
    character.Inventory[40].TableIndex = 1; // the spare slot is never read
    EXPECT_EQ(vx::ReleaseUniqueItems(character), 2);
}

// The entry is found by the user key written as text, so 7 becomes "7". The second call still
// finds it after the first has emptied its name.
TEST_F(CharacterListTest, TheUserEntryGoesWhenAloneAndLosesItsNameWhenConnected) {
    auto& users = vx::GameUsersData().users;
    users["7"].CharName = "Mirela";
    auto character = Record({.name = "Mirela"});
    character.UserKey = 7;
    vx::ReleaseDeletedUser(character, true);
    // An ASSERT, because users["7"] on the next line would create a missing entry and hide the
    // failure.
    ASSERT_TRUE(users.count("7"));
    EXPECT_EQ(users["7"].CharName, "");
    vx::ReleaseDeletedUser(character, false);
    EXPECT_FALSE(users.count("7"));
}

struct RefusedCase {
    std::string name;
    int slot;
};

class RefusedSlot : public CharacterListTest, public testing::WithParamInterface<RefusedCase> {};

// The slot is checked before anything else is released. Ghost holds a mastership of its name and
// level and is named in the settings, so a deletion that went on regardless would change one of
// them.
TEST_P(RefusedSlot, IsLeftAloneAndReportedAndNothingElseChanges) {
    Store({.name = "Keep"});
    const auto before = CharacterFileImage();
    auto& masters = vx::Tables().GuildMasterTable;
    masters.assign(vx::RulesData().GuildTable.size(), vx::GuildMasterRecord{});
    masters[0].Name = vx::PadText("Ghost", 30);
    masters[0].Level = 3;
    vx::WriteSetting("Character", "Ghost");
    auto ghost = Record({.name = "Ghost"});
    ghost.Slot = static_cast<std::int16_t>(GetParam().slot);
    EXPECT_EQ(vx::DeleteStoredCharacter(ghost), vx::kDeletionSlotRefused);
    EXPECT_EQ(CharacterFileImage(), before);
    EXPECT_EQ(vb::Trim(masters[0].Name), "Ghost");
    EXPECT_EQ(vx::ReadSetting("Character"), "Ghost");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("holds no character to delete"), std::string::npos) << reports[0];
}

// 0 and -3 lie below the table and 1001 beyond it. 5 lies inside but was not used, as Keep took
// slot 1.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedSlot,
                         testing::ValuesIn(std::vector<RefusedCase>{
                             {"Zero", 0}, {"Negative", -3}, {"BeyondTheTable", 1001}, {"NeverUsed", 5}}),
                         ParamName{});

// Freeing makes the entry negative, so a second pass that only changed the sign again would bring
// the character back. It must be refused and leave the file as it is.
TEST_F(CharacterListTest, AFreedSlotCannotBeDeletedTwice) {
    const int slot = Store({.name = "Once"});
    auto once = Record({.name = "Once"});
    once.Slot = static_cast<std::int16_t>(slot);
    EXPECT_EQ(vx::DeleteStoredCharacter(once), vx::kDeleted);
    const auto after = CharacterFileImage();
    EXPECT_EQ(vx::DeleteStoredCharacter(once), vx::kDeletionSlotRefused);
    EXPECT_EQ(CharacterFileImage(), after);
}

TEST_F(CharacterListTest, AFileThatDoesNotUnscrambleChangesNothingElse) {
    const int slot = Store({.name = "Locked"});
    // Set after storing, since saving needs the owner the file was scrambled for.
    vx::System().SystemOwnerValue = 78; // another owner: the file does not unscramble
    vx::WriteSetting("Character", "Locked");
    auto locked = Record({.name = "Locked"});
    locked.Slot = static_cast<std::int16_t>(slot);
    // The file comes first here too: when it cannot be read, the setting keeps its name.
    EXPECT_EQ(vx::DeleteStoredCharacter(locked), vx::kDeletionUnscrambleFailed);
    EXPECT_EQ(vx::ReadSetting("Character"), "Locked");
}

} // namespace
} // namespace vxtest
