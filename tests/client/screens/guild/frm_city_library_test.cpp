// The guild library through the forms layer: the local lists of item and monster kinds, the
// server's list from a recorded answer, the wait for it on the monotonic clock, one request
// at a time, the entry's text and picture, and the screen as the hall opens it.
#include "client/records/library_recording.hpp"
#include "client/records/library_texts.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/screens/guild/frm_city_library.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/guild/guild_rooms_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vx::screens::FrmCityLibrary;

// Fills only the id and the knowledge and leaves the record's other fields at their defaults.
// Entry(0, -1) stands for a library row in which nothing is recorded, and such a row is not
// listed.
vx::LibraryRecord Entry(std::int16_t id, std::int16_t knowledge) {
    vx::LibraryRecord record;
    record.Id = id;
    record.Knowledge = knowledge;
    return record;
}

// The monster kinds' names as the library's texts use them.
class KindNames : public vx::RulesEnvironment {
  public:
    // The first argument plays no part. The name comes from the kind's row, and a count above 1
    // adds an "s", so row 1 gives "Rat" for one and "Rats" for two.
    std::string MonsterKindName(int, int count, int kindRow) override {
        return vx::MonsterKind(kindRow).Name + (count > 1 ? "s" : "");
    }
};

class LibraryTest : public vxtest::GuildRoomsTest {
  protected:
    void SetUp() override {
        GuildRoomsTest::SetUp();
        // Items 11 Dagger (class Blade of the general class Weapon), 12 Cursed Ring (class
        // Band of Jewelry), 13 Lantern; monsters 101 Ogre, 102 Rat.
        vx::Tables().data.ItemClassTable = {{"Blade", 0}, {"Band", 1}, {"", 0}};
        // The count takes in the two named rows and leaves out the blank third one. The number
        // beside a class name is the row of its general class, so Band with 1 belongs to Jewelry.
        vx::Tables().data.ItemClassCount = 2;
        vx::Tables().data.ItemCategoryTable = {{"Weapon", 0}, {"Jewelry", 0}, {"", 0}};
        vx::Tables().data.ItemCategoryCount = 2;
        vx::Tables().data.MonsterClassTable = {{"Giant", 0}, {"Rodent", 0}};
        std::vector<vx::ItemRecord> items(3);
        const char* itemNames[] = {"Dagger", "Cursed Ring", "Lantern"};
        for (int i = 0; i < 3; ++i) {
            items[static_cast<std::size_t>(i)].Name = itemNames[i];
            // The ids begin at 11 while the rows begin at 0, so a test fails if the code mixes up
            // an item's id and its row.
            items[static_cast<std::size_t>(i)].ItemID = static_cast<std::int16_t>(11 + i);
            items[static_cast<std::size_t>(i)].InfoIndex = -1;
        }
        // Class 1 is the Band row, which in turn points to Jewelry. The other two items keep the
        // default class.
        items[1].Class = 1;
        items[1].Cursed = 1;
        SetItems(items);
        std::vector<vx::MonsterRecord> monsters(2);
        monsters[0].Name = "Ogre";
        monsters[0].ID = 101;
        monsters[1].Name = "Rat";
        monsters[1].ID = 102;
        monsters[1].LikeType = 1;
        for (auto& m : monsters)
            m.InfoText = -1;
        SetMonsters(monsters);
        vx::Tables().monsters.MonsterTable.emplace_back();
        // Each row starts unrecorded, so a test lists just the rows it fills through Record.
        vx::Tables().ItemLibrary.assign(4, Entry(0, -1));
        vx::Tables().MonsterLibrary.assign(3, Entry(0, -1));
        // The first count is for monsters and the second for items: {0, 2} goes with two item
        // entries and no monster entry.
        vx::Tables().LibraryEntryCounts = {0, 0};
        library = std::make_unique<FrmCityLibrary>();
    }
    void TearDown() override {
        // A test may have closed the screen already, so Unload runs only if it is still loaded.
        // The rooms are released before the base fixture is torn down, because the hall test opens
        // a screen that this fixture does not own.
        if (library && library->Loaded()) library->Unload();
        library.reset();
        vx::screens::ReleaseGuildRooms();
        GuildRoomsTest::TearDown();
    }
    // Overwrites one row of the chosen local library. LibraryEntryCounts is not touched, so a test
    // that checks the caption sets the counts itself.
    void Record(int kind, int row, std::int16_t id, std::int16_t knowledge) {
        auto& table = kind == vx::kItemLibrary ? vx::Tables().ItemLibrary : vx::Tables().MonsterLibrary;
        table[static_cast<std::size_t>(row)] = Entry(id, knowledge);
    }
    // While connected, the request and the whole wait for its answer run inside Load. A test must
    // therefore set onReply before it calls this.
    void Open() {
        library->Load();
        library->Show();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < library->RTVListTextList.ListCount(); ++i)
            lines.push_back(library->RTVListTextList.List(i));
        return lines;
    }
    // The number kept with each line is the row of its entry in the local library or in the
    // server's answer. It differs from the line's position as soon as a row before it is left out.
    std::vector<int> ItemData() const {
        std::vector<int> data;
        for (int i = 0; i < library->RTVListTextList.ListCount(); ++i)
            data.push_back(library->RTVListTextList.ItemData(i));
        return data;
    }
    // Button 0 leaves the screen, 1 lists the items and 2 lists the monsters.
    void Press(int button) { forms::input::Click(library->imgCommand(button)); }

    std::unique_ptr<FrmCityLibrary> library;
    KindNames names;
    // Declared after names because it is built from it. Members are destroyed in reverse order, so
    // the slot goes before the object it refers to.
    vx::ScopedService<vx::RulesEnvironment> namesSlot{names};
};

// ---- the names of item entries ----------------------------------------------------------------

struct ItemNameCase {
    const char* name;
    std::int16_t id;
    // 1 tells the general class, 2 the class, 3 the name and 4 also whether the item is cursed.
    // The cases with 0 and 5 expect "Unidentified Item".
    std::int16_t knowledge;
    const char* listed;
};

class ItemNames : public LibraryTest, public testing::WithParamInterface<ItemNameCase> {};

// The name is worked out by a static method, so the screen is not loaded here. Knowledge outside 1
// to 4 is an ordinary case that gives the fallback name without a report.
TEST_P(ItemNames, AnItemIsListedUnderWhatIsKnownOfIt) {
    EXPECT_EQ(FrmCityLibrary::modGetItemName(Entry(GetParam().id, GetParam().knowledge)), GetParam().listed);
    EXPECT_TRUE(reports.empty());
}

// For id 12 with knowledge 1 the path is item row 1, its class 1 (Band), then general class 1,
// which gives "Jewelry". The curse shows only at knowledge 4 and only on an item that has one, so
// the Dagger's name stays the same at 3 and 4.
INSTANTIATE_TEST_SUITE_P(Knowledge, ItemNames,
                         testing::Values(ItemNameCase{"GeneralClass", 11, 1, "Weapon"},
                                         ItemNameCase{"Class", 11, 2, "Blade"},
                                         ItemNameCase{"Name", 11, 3, "Dagger"},
                                         ItemNameCase{"NameNotCursed", 11, 4, "Dagger"},
                                         ItemNameCase{"CursedGeneralClass", 12, 1, "Jewelry"},
                                         ItemNameCase{"CursedClass", 12, 2, "Band"},
                                         ItemNameCase{"CursedNameUntold", 12, 3, "Cursed Ring"},
                                         ItemNameCase{"CursedNameTold", 12, 4, "Cursed Ring (cursed)"},
                                         ItemNameCase{"NothingKnown", 11, 0, "Unidentified Item"},
                                         ItemNameCase{"BeyondKnowledge", 13, 5, "Unidentified Item"}),
                         vxtest::ParamName());

// An id that no item has is an error, unlike knowledge out of range: the name is empty instead of
// "Unidentified Item", and one report names the method.
TEST_F(LibraryTest, AnItemOfNoTableIsNamedEmptyAndReported) {
    EXPECT_EQ(FrmCityLibrary::modGetItemName(Entry(99, 3)), "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("frmCityLibrary:modGetItemName!"), std::string::npos) << reports[0];
}

// ---- alone: the local library -----------------------------------------------------------------

TEST_F(LibraryTest, OpeningListsTheRecordedItemsOfTheLocalLibrary) {
    Record(vx::kItemLibrary, 0, 11, 2);
    // Row 1 stays unrecorded between the two filled rows. The list closes the gap, but the numbers
    // kept with its lines remain 0 and 2, the rows needed later to find the texts.
    Record(vx::kItemLibrary, 2, 13, 4);
    vx::Tables().LibraryEntryCounts = {0, 2};
    Open();
    EXPECT_EQ(library->Mode(), vx::screens::kLibraryItemMode);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Blade", "Lantern"}));
    EXPECT_EQ(ItemData(), (std::vector<int>{0, 2}));
    EXPECT_EQ(library->EntryIds(), (std::vector<std::int16_t>{11, 13}));
    EXPECT_EQ(library->lblEntries.Caption(), "There are 2 Item Entries.");
    EXPECT_TRUE(library->RTVListTextList.Enabled());
    // Without a connection the list is built from the tables alone and no request goes out.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(library->imgCommand(i).Visible()) << i;
    EXPECT_EQ(Shown(library->imgCommand(0)), 1040u);
    EXPECT_EQ(Shown(library->imgCommand(1)), 1042u);
    EXPECT_EQ(Shown(library->imgCommand(2)), 1044u);
}

TEST_F(LibraryTest, AnEmptyLibraryShowsNoEntriesInADisabledList) {
    Open();
    // The placeholder is a real line of the list, so the disabled state and the caption's 0 are
    // what tell it from an entry.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<NO ENTRIES>"}));
    EXPECT_FALSE(library->RTVListTextList.Enabled());
    EXPECT_EQ(library->lblEntries.Caption(), "There are 0 Item Entries.");
    // Clicking the placeholder shows nothing.
    library->RTVListTextList.SetListIndex(0);
    EXPECT_EQ(library->RTVListTextInfo.Text(), "");
    EXPECT_TRUE(reports.empty());
}

TEST_F(LibraryTest, TheMonsterButtonListsTheRecordedMonstersAndClearsTheTextFirst) {
    Record(vx::kItemLibrary, 0, 11, 3);
    Record(vx::kMonsterLibrary, 1, 102, 1);
    vx::Tables().LibraryEntryCounts = {1, 1};
    Open();
    // An entry is chosen first so that there is text to clear. Without it the check for empty text
    // after the button press would pass in any case.
    library->RTVListTextList.SetListIndex(0);
    EXPECT_NE(library->RTVListTextInfo.Text(), "");
    Press(2);
    EXPECT_EQ(library->Mode(), vx::screens::kLibraryMonsterMode);
    EXPECT_EQ(library->RTVListTextInfo.Text(), "");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Rat"}));
    // The Rat is the first line of the list but sits in row 1 of the monster library.
    EXPECT_EQ(ItemData(), (std::vector<int>{1}));
    EXPECT_EQ(library->EntryIds(), (std::vector<std::int16_t>{102}));
    EXPECT_EQ(library->lblEntries.Caption(), "There are 1 Monster Entries.");
    Press(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Dagger"}));
}

TEST_F(LibraryTest, ChoosingAnEntryShowsItsLibraryTextAndItsPicture) {
    Record(vx::kItemLibrary, 2, 13, 3);
    vx::Tables().LibraryEntryCounts = {0, 1};
    Open();
    // Forgets the pictures loaded while opening, so the list checked below holds just the one that
    // choosing the entry loads.
    renderer.loaded.clear();
    library->RTVListTextList.SetListIndex(0);
    // The 2 is the Lantern's row in the library, not its position in the list, which is 0.
    EXPECT_EQ(library->RTVListTextInfo.Text(), vx::qvGetLibraryString(2, vx::kItemLibrary));
    EXPECT_EQ(renderer.loaded, (std::vector<std::string>{"Lantern.bmp"}));
    EXPECT_FALSE(library->imgGraphic.GetPicture().IsNothing());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

struct PictureNameCase {
    const char* name;
    const char* itemName;
};

class RefusedPictureNames : public LibraryTest, public testing::WithParamInterface<PictureNameCase> {};

TEST_P(RefusedPictureNames, AnItemWhosePictureNameIsAPathShowsNoPicture) {
    // The picture's file name is the item's name with ".bmp" added, so changing the name of item
    // row 2 is enough to change the path that would be loaded.
    vx::RulesData().ItemTable[2].Name = GetParam().itemName;
    Record(vx::kItemLibrary, 2, 13, 3);
    Open();
    renderer.loaded.clear();
    library->RTVListTextList.SetListIndex(0);
    EXPECT_TRUE(renderer.loaded.empty());
    EXPECT_TRUE(library->imgGraphic.GetPicture().IsNothing());
    // The name is refused before it reaches the renderer: nothing is loaded, the picture stays
    // empty and one report is made.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("is not a plain file name"), std::string::npos) << reports[0];
    // The text is shown all the same.
    EXPECT_NE(library->RTVListTextInfo.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedPictureNames,
                         testing::Values(PictureNameCase{"Slash", "../../etc/passwd"},
                                         PictureNameCase{"SlashInside", "Bags/Sack"},
                                         PictureNameCase{"Backslash", "C\\Windows"},
                                         PictureNameCase{"Drive", "C:Sack"},
                                         PictureNameCase{"DotDot", "..Sack"}),
                         vxtest::ParamName());

// A name passes if it is not empty and holds no slash, backslash, colon or pair of dots. A single
// dot inside is allowed, as in "Mr. Ring.bmp", while "a...bmp" fails because two dots stand
// together.
TEST(PlainPictureName, OnlyAPlainNameIsAPictureName) {
    EXPECT_TRUE(vx::screens::IsPlainPictureName("Long Sword.bmp"));
    EXPECT_TRUE(vx::screens::IsPlainPictureName("Mr. Ring.bmp"));
    EXPECT_FALSE(vx::screens::IsPlainPictureName(""));
    EXPECT_FALSE(vx::screens::IsPlainPictureName("a/b.bmp"));
    EXPECT_FALSE(vx::screens::IsPlainPictureName("a\\b.bmp"));
    EXPECT_FALSE(vx::screens::IsPlainPictureName("a:b.bmp"));
    EXPECT_FALSE(vx::screens::IsPlainPictureName("a...bmp"));
}

// ---- connected: the server's list ----------------------------------------------------------------

TEST_F(LibraryTest, ConnectedTheItemListIsTheServersRecordedAnswer) {
    users.connected = true;
    // The local library is not asked while connected.
    Record(vx::kItemLibrary, 0, 11, 4);
    // Runs while the screen waits and plays the server's part. It fills the answer only after the
    // request has gone out and only if none is there yet.
    onReply = [this] {
        if (Sent().size() == 1 && vx::RecordReplies().ItemLibraryReply.empty())
            vx::RecordReplies().ItemLibraryReply = {Entry(13, 3), Entry(12, 4)};
    };
    Open();
    ASSERT_EQ(Sent().size(), 1u);
    // The last field tells the kind asked for: "1" for items and "0" for monsters.
    EXPECT_EQ(Sent()[0], (std::vector<std::string>{"44", "2", "1"}));
    // The server's order is kept, so id 13 comes before 12. The Dagger recorded in the local
    // library does not appear.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Lantern", "Cursed Ring (cursed)"}));
    EXPECT_EQ(ItemData(), (std::vector<int>{0, 1}));
    EXPECT_EQ(library->EntryIds(), (std::vector<std::int16_t>{13, 12}));
    EXPECT_EQ(library->lblEntries.Caption(), "There are 2 Item Entries.");
    library->RTVListTextList.SetListIndex(1);
    // While connected the first argument is the entry's row in the server's answer, here 1 for the
    // Cursed Ring.
    EXPECT_EQ(library->RTVListTextInfo.Text(), vx::qvGetLibraryString(1, vx::kItemLibrary, 1));
    EXPECT_EQ(renderer.loaded.back(), "Cursed Ring.bmp");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(LibraryTest, ConnectedTheMonsterListAsksForMonsters) {
    users.connected = true;
    onReply = [this] {
        // The kind is read from the latest request, because opening asks for items first and the
        // button then asks for monsters. Each branch answers only its own kind.
        if (!Sent().empty() && Sent().back()[2] == "0" && vx::RecordReplies().MonsterLibraryReply.empty())
            vx::RecordReplies().MonsterLibraryReply = {Entry(102, 2), Entry(101, 1)};
        if (!Sent().empty() && Sent().back()[2] == "1" && vx::RecordReplies().ItemLibraryReply.empty())
            vx::RecordReplies().ItemLibraryReply = {Entry(11, 1)};
    };
    Open();
    Press(2);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], (std::vector<std::string>{"44", "2", "0"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Rat", "Ogre"}));
    EXPECT_EQ(library->EntryIds(), (std::vector<std::int16_t>{102, 101}));
    EXPECT_EQ(library->lblEntries.Caption(), "There are 2 Monster Entries.");
}

struct SilentServerCase {
    const char* name;
    // Button 1 stands for the item list, which opening asks for by itself, so that case presses
    // nothing.
    int button;
    const char* error;
};

class SilentServer : public LibraryTest, public testing::WithParamInterface<SilentServerCase> {};

TEST_P(SilentServer, WithoutAnAnswerInTenSecondsTheListIsEmptyAndTheErrorShown) {
    users.connected = true;
    // Each pump is a second on the monotonic clock; the date jumps back at midnight and
    // must not end the wait early or late.
    int waited = 0;
    onReply = [&] {
        if (++waited == 3) vb::SetClock(kToday - 3);
    };
    Open();
    // Opening has already waited in vain for the items. The count starts again from 0 so that the
    // 10 checked below belongs to the monster request alone.
    if (GetParam().button != 1) {
        waited = 0;
        Press(GetParam().button);
    }
    // Ten pumps of one second each make the ten seconds. A wait measured by the date would be
    // thrown off by the jump at the third pump.
    EXPECT_EQ(waited, 10);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<NO ENTRIES>"}));
    EXPECT_FALSE(library->RTVListTextList.Enabled());
    // After a failed request the caption carries the error in place of a count, and the mouse
    // pointer must be back to normal.
    EXPECT_EQ(library->lblEntries.Caption(), GetParam().error);
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SilentServer,
                         testing::Values(SilentServerCase{"Items", 1, "Error querying Item Entries!"},
                                         SilentServerCase{"Monsters", 2, "Error querying Monster Entries!"}),
                         vxtest::ParamName());

TEST_F(LibraryTest, ARequestWaitingForItsAnswerRefusesASecondOne) {
    users.connected = true;
    int turn = 0;
    onReply = [&] {
        // The first turn presses a button from inside the running wait, and the second brings the
        // answer to the first request. The press must neither send a request nor change the mode,
        // or the item answer would be listed under the wrong kind.
        if (++turn == 1) {
            // The player presses the monster button while the item list waits.
            Press(2);
            return;
        }
        if (turn == 2) vx::RecordReplies().ItemLibraryReply = {Entry(11, 3)};
    };
    Open();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(library->Mode(), vx::screens::kLibraryItemMode);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Dagger"}));
    EXPECT_FALSE(library->Waiting());
}

TEST_F(LibraryTest, AKindTheGameLacksIsLeftOutOfTheServersListWithOneReport) {
    users.connected = true;
    onReply = [] {
        if (vx::RecordReplies().ItemLibraryReply.empty())
            vx::RecordReplies().ItemLibraryReply = {Entry(77, 3), Entry(11, 3), Entry(78, 1)};
    };
    Open();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Dagger"}));
    EXPECT_EQ(ItemData(), (std::vector<int>{1}));
    // The caption counts all three entries of the answer, though only one is listed. The two
    // unknown ones share a single report.
    EXPECT_EQ(library->lblEntries.Caption(), "There are 3 Item Entries.");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("2 entries of the server's answer name no item kind"), std::string::npos)
        << reports[0];
    library->RTVListTextList.SetListIndex(0);
    EXPECT_EQ(library->RTVListTextInfo.Text(), vx::qvGetLibraryString(1, vx::kItemLibrary, 0));
}

TEST_F(LibraryTest, LeavingWhileTheListWaitsDropsTheAnswer) {
    users.connected = true;
    int turn = 0;
    onReply = [&] {
        // Leaves the screen in the middle of the wait. The answer arrives one turn later, when
        // there is no open list to put it in.
        if (++turn == 1) Press(0);
        if (turn == 2) vx::RecordReplies().ItemLibraryReply = {Entry(11, 3)};
    };
    // Load alone is called because the screen is already closed when it returns, and showing it
    // afterwards would defeat the check.
    library->Load();
    EXPECT_EQ(turn, 2);
    EXPECT_FALSE(library->Loaded());
    EXPECT_FALSE(library->Waiting());
    EXPECT_EQ(library->RTVListTextList.ListCount(), 0);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(LibraryTest, OpenedAnewWhileTheListWaitsTheNewOpeningGetsItsOwnList) {
    users.connected = true;
    int turn = 0;
    onReply = [&] {
        // The second Load runs inside the wait of the first one, so two openings overlap and the
        // older one must not fill the newer one's list.
        if (++turn == 1) {
            library->Unload();
            library->Load();
            return;
        }
        if (vx::RecordReplies().ItemLibraryReply.empty())
            vx::RecordReplies().ItemLibraryReply = {Entry(static_cast<std::int16_t>(10 + Sent().size()), 3)};
    };
    Open();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Cursed Ring"}));
    EXPECT_EQ(library->lblEntries.Caption(), "There are 1 Item Entries.");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// ---- the screen as the hall opens it ------------------------------------------------------------

TEST_F(LibraryTest, TheHallOpensTheLibraryAsAChildOfTheMainWindow) {
    Record(vx::kItemLibrary, 0, 11, 3);
    Record(vx::kItemLibrary, 1, 12, 4);
    Record(vx::kMonsterLibrary, 0, 101, 3);
    vx::Tables().LibraryEntryCounts = {1, 2};
    vx::screens::ShowGuildLibrary();
    forms::Form* shown = nullptr;
    // ShowGuildLibrary opens a screen of its own and not the fixture's, so the test finds it by
    // name. The cast below relies on that name.
    for (forms::Form* form : forms::Forms())
        if (form->Name() == "frmCityLibrary") shown = form;
    ASSERT_NE(shown, nullptr);
    auto& screen = static_cast<FrmCityLibrary&>(*shown);
    EXPECT_TRUE(screen.Visible());
    EXPECT_TRUE(screen.MDIChild());
    EXPECT_EQ(screen.RTVListTextList.ListCount(), 2);
    // The city picture under the interface frame, whose black rows let it through.
    EXPECT_EQ(screen.GetImage().Pixel(0, 0) & 0xFFFFFF, 0x503820u);
    EXPECT_EQ(screen.GetImage().Pixel(0, 6) & 0xFFFFFF, 112u);
    screen.RTVListTextList.SetListIndex(1);
    forms::input::SaveScreenshot(screen, "guild_library_items");
    forms::input::Click(screen.imgCommand(2));
    screen.RTVListTextList.SetListIndex(0);
    forms::input::SaveScreenshot(screen, "guild_library_monsters");
    // Opening again starts afresh with the items.
    vx::screens::ShowGuildLibrary();
    // The same screen object serves the second opening. It was left on the monsters with a text
    // shown, so both must be reset.
    EXPECT_EQ(screen.Mode(), vx::screens::kLibraryItemMode);
    EXPECT_EQ(screen.RTVListTextInfo.Text(), "");
    // 27 is the Escape key, which closes the screen.
    forms::input::KeyDown(screen, 27);
    EXPECT_FALSE(screen.Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
