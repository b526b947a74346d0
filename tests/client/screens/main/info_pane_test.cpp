// The misc page of the main window: spell, item and companion views built from the tables as
// the active character knows them, the description views from the info files, and what a
// failing view leaves on the page.
#include "client/data/data_paths.hpp"
#include "client/data/info_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/screens/main/info_texts.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>

namespace {

using vx::screens::InfoView;

// Tests fill the tables, call Show with a tag and read the captions back. The tag's fields are
// split by bars: the first picks the view (1 item, 4 companion or store monster, 5 spell, 6 to 8
// their descriptions) and the second is the row for items and spells. For items the third adds a
// mark to the title and the fourth is the identification level, 0 being complete.
class InfoPaneTest : public vxtest::MainWindowTest {
  protected:
    void TearDown() override {
        // Seal sets these texts for the whole program, so they are emptied here to keep one test's
        // key from reaching the next.
        vx::SetSecurityKeyTexts({});
        MainWindowTest::TearDown();
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        vx::Tables().data.MonsterClassCount = 6;
        // The number beside each class is its row in the category table below. Giant points to 0,
        // which is why the troll, of class 3, is called "Folk" once the character knows its
        // category; in the same way Blade leads to "Weapon".
        vx::Tables().data.MonsterClassTable = {{"Humanoid", 0}, {"Beast", 1},  {"Undead", 2},
                                               {"Giant", 0},    {"Dragon", 1}, {"Demon", 2}};
        vx::Tables().data.MonsterCategoryTable = {{"Folk", 0}, {"Creature", 0}, {"Spirit", 0}};
        vx::Tables().data.ItemClassTable = {{"Blade", 0}, {"Helm", 1}};
        vx::Tables().data.ItemCategoryTable = {{"Weapon", 0}, {"Armour", 0}};
        vx::RulesData().GuildTable[0].ItemLevelFactor = 0.1f;
        vx::RulesData().GuildTable[1].ItemLevelFactor = 0.1f;
        main->QVActivateDataSection(0, 3);
        // Opening the page may load pictures of its own. Clearing the list afterwards lets tests
        // compare it whole, so that one expected name also means one load.
        renderer.loaded.clear();
    }
    // The page redrawn from a call tag, as the screens that describe a thing ask for it.
    void Show(const std::string& tag) {
        // The tag has to be in place before the callback, because "UPDATE" carries no arguments
        // and the page learns what to show from lblCall.
        main->lblCall.SetTag(tag);
        main->FormCallback("UPDATE");
    }
    vx::screens::InfoPane& Info() { return Panes().info; }
    std::string Data() { return Info().lblPaneMiscData.Caption(); }
    std::string Description() { return Info().lblPaneMiscDescription.Caption(); }
    // The button sits on the stats pane, not on the info pane that holds the texts.
    bool InfoButton() { return Panes().stats.panMiscInfo.Visible(); }
    // Writes an info file in the encrypted form the description views read. The key texts are set
    // before QVEncryptFile is called and stay set, since reading the file back needs the same
    // ones. The function returns void because ASSERT_TRUE, on failure, leaves it with a plain
    // return.
    static void Seal(const std::string& name, const std::vector<std::string>& texts) {
        vx::SetSecurityKeyTexts(vx::SecurityKeyTexts{"01/02/2003", "VXSYS-0001", "Vexmor"});
        const auto data = vx::WriteInfoFileData(texts);
        // The texts start at offset 12, after twelve zero bytes.
        std::vector<std::uint8_t> image(12, 0);
        image.insert(image.end(), data.begin(), data.end());
        const std::string path = vx::sysGetFileName(name);
        // The folder may not exist in a fresh test directory, and opening a file does not create
        // it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        // The image is attached to the open file number first, as that number is all QVEncryptFile
        // is given to find its data.
        vb::UseMemoryImage(fn, image);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 0));
        vb::CloseFile(fn);
    }
};

// ---- spells -------------------------------------------------------------------------------

struct SpellCase {
    std::string name;
    vx::SpellRecord spell; // shown as row 0
    std::string data;
    std::string description;
};

// Builds a spell that no guild teaches. The defaults of -1 matter: a resistance of -1 leaves out
// the "(Res: ...)" line while 0 gives "(Res: Fir)", and an InfoText of -1 keeps the info button
// hidden. Groups, MaxPerGroup and Range supply "2 groups,4 mons max per group (range of 3)".
vx::SpellRecord Spell(std::int16_t spellClass, std::int16_t effect, std::int16_t power = 0,
                      std::int16_t resistance = -1) {
    vx::SpellRecord s;
    s.Name = "Spark";
    s.Class = spellClass;
    s.EffectCode = effect;
    s.Power = power;
    s.ExtraPower = 5;
    s.ResistanceKind = resistance;
    s.Groups = 2;
    s.MaxPerGroup = 4;
    s.Range = 3;
    s.InfoText = -1;
    return s;
}
// Takes its spell by value, so it can change the result of Spell() inside the case table. Index 0
// is Str and 5 is Dex, giving "Str (12), Dex (10)".
vx::SpellRecord WithStats(vx::SpellRecord s) {
    s.StatRequirement[0] = 12;
    s.StatRequirement[5] = 10;
    return s;
}

// These two strings must stay above kSpellCases: globals in one source file are initialised in
// order, and the table joins them into its texts. They show the fallback for a spell without a
// teacher, the first guild with 0 points.
const std::string kGuildLine = "Guild:Thief (0 points)\r\n";
const std::string kCastLine = "Cast at SL 0 by your Thief training.";

// A power of 0 drops the damage or heal line, as the first two rows show. Effects 253 and 280
// reach the whole party and replace the group line with their own. Healing and charm spells carry
// the same Groups of 2 as the damage spell, yet no group line is expected for them.
const SpellCase kSpellCases[] = {
    {"PartyResistance", Spell(13, 253), "Class:Resistant\r\n" + kGuildLine,
     "Stats Req: <none>\r\nThis spell affects the entire party\r\nSpecial:Resists Mind\r\n" + kCastLine},
    {"PartyDamageOfAClass", Spell(4, 280), "Class:Damage\r\n" + kGuildLine,
     "Stats Req: <none>\r\nThis spell affects the entire party\r\nSpecial:Damages or Kills Target(s)\r\n"
     "Only Affects Demons\r\n" +
         kCastLine},
    {"StatRequirements", WithStats(Spell(0, 0, 8, 0)),
     "Class:Fire\r\n (Res: Fir)\r\nDamage:8/6\r\n" + kGuildLine,
     "Stats Req:Str (12), Dex (10)\r\nSpecial:Damages or Kills Target(s)\r\n"
     "Spell affects 2 groups,4 mons max per group (range of 3).\r\n" +
         kCastLine},
    {"HealingNeverAffectsGroups", Spell(9, 0, 10), "Class:Heal\r\nHeal:10/6\r\n" + kGuildLine,
     "Stats Req: <none>\r\nSpecial:Heals wounds\r\n" + kCastLine},
    {"Charm", Spell(7, 0), "Class:Charm\r\n" + kGuildLine,
     "Stats Req: <none>\r\nSpecial:Attempts to Bind/Charm Target(s)\r\n" + kCastLine},
};

class SpellDetail : public InfoPaneTest, public testing::WithParamInterface<SpellCase> {};
TEST_P(SpellDetail, WritesTheClassLinesAndTheRequirements) {
    SetSpells({GetParam().spell});
    Show("5|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "Spark");
    EXPECT_EQ(Data(), GetParam().data);
    EXPECT_EQ(Description(), GetParam().description);
    EXPECT_EQ(renderer.loaded, std::vector<std::string>{"Rune Spark.bmp"});
    EXPECT_TRUE(Info().imgGraphic.Visible());
    EXPECT_FALSE(InfoButton()) << "no info text";
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Spells, SpellDetail, testing::ValuesIn(kSpellCases), vxtest::ParamName());

TEST_F(InfoPaneTest, TheBestTeachingGuildNamesTheCastLevel) {
    vx::SpellRecord s = Spell(4, 0);
    // Only guild 1 teaches this spell and the member has level 6 in it, so it replaces the Thief
    // fallback. The checks stop at the opening bracket so that the points formula is not fixed
    // here.
    s.GuildLevel[1] = 1;
    s.GuildFactor[1] = 1;
    // Text 0 is a valid first entry, so the button must show; only a negative number means there
    // is no text.
    s.InfoText = 0;
    Member(0).Guilds[1].Level = 6;
    SetSpells({s});
    Show("5|0|0|0|0|0");
    EXPECT_NE(Data().find("Guild:Sorcerer ("), std::string::npos) << Data();
    EXPECT_NE(Description().find(" by your Sorcerer training."), std::string::npos) << Description();
    EXPECT_TRUE(InfoButton());
}

struct EffectCase {
    std::string name;
    int code;
    int spellClass;
    std::string text;
};
// The class decides first for some codes: 0 heals in class 9, 90 charms in class 7 and 75 damages
// in class 4. The other rows use class 0 and go by the code alone. 20 and 25 are tried as two ends
// of one meaning, and 19, 61 and 103 as codes that fall between known ones and give "Unknown!".
const EffectCase kEffects[] = {
    {"ZeroHeals", 0, 9, "Heals wounds"},
    {"ClassBoundCharm", 90, 7, "Attempts to Bind/Charm Target(s)"},
    {"ClassBoundDamage", 75, 4, "Damages or Kills Target(s)"},
    {"RemovesPoison", 1, 0, "Removes Poison"},
    {"Paralysis", 10, 0, "Removes Paralysis"},
    {"RockEleven", 11, 0, "Detects Rock"},
    {"RockThirtyEight", 38, 0, "Detects Rock"},
    {"RaiseFirst", 20, 0, "Raises the Dead"},
    {"RaiseLast", 25, 0, "Raises the Dead"},
    {"TrapsKeepTheirSpelling", 37, 0, "Idenfities Chest Traps"},
    {"BindLevel", 41, 0, "Increases the Bind Level of a Companion"},
    {"ResistFire", 50, 0, "Resists Fire"},
    {"ResistAcid", 60, 0, "Resists Acid"},
    {"KillsOrNothing", 100, 0, "Kills target(s) or has no effect"},
    {"LifeBinding", 150, 0, "Binds a companion to the caster for life"},
    {"Nineteen", 19, 0, "Unknown!"},
    {"OneHundredThree", 103, 0, "Unknown!"},
    {"SixtyOne", 61, 0, "Unknown!"},
};
// SpellEffectText works from its two arguments alone, so this suite needs neither the window nor
// the tables.
class SpellEffect : public testing::TestWithParam<EffectCase> {};
TEST_P(SpellEffect, NamesTheEffect) {
    EXPECT_EQ(vx::screens::SpellEffectText(GetParam().code, GetParam().spellClass), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Codes, SpellEffect, testing::ValuesIn(kEffects), vxtest::ParamName());

// ---- items --------------------------------------------------------------------------------

vx::ItemRecord Blade() {
    vx::ItemRecord i;
    i.Name = "Rune Blade";
    i.AttackBonus = 3;
    i.DefenceBonus = 1;
    i.Charges = 4;
    i.Hands = 2;
    i.Swings = 3;
    i.UseCode = 1;
    // This is a spell's Number, not its row. A SpellLevel of 0 stands for the caster's own level
    // and gives "at the casters Spell Level" in place of a figure.
    i.CastSpell = 7;
    i.SpellLevel = 0;
    i.Cursed = 1;
    i.ClassRestricted = -1;
    // Bit n stands for guild n, so 0b11 names the first two guilds, shown as "Thie" and "Sorc".
    i.GuildMask = 0b11;
    i.GuildLevelBase = 10;
    i.StatRequirements[0] = 12;
    // Str has a requirement and a modifier and shows as "12[2] Str". Con has only the modifier, so
    // it appears as "[-1] Con" with no number in front.
    i.StatModifiers[0] = 2;
    i.StatModifiers[3] = -1;
    i.Specials[4] = 2.5f;
    i.Resistances[0] = 20;
    i.Resistances[10] = 5;
    // A multiplier of 1 means no difference and prints nothing, so the array is filled with it
    // before single kinds are changed. Left at 0, each kind would read "NA". From there 1.5
    // becomes +50%, 0 becomes NA and 0.75 becomes -25%.
    i.KindMultipliers.fill(1.0f);
    i.KindMultipliers[0] = 1.5f;
    i.KindMultipliers[1] = 0.0f;
    i.KindMultipliers[2] = 0.75f;
    i.InfoIndex = 1;
    return i;
}

struct ItemCase {
    std::string name;
    std::string tag;
    std::string title;
    std::string description;
    std::string guilds;
    bool infoButton;
};
// Each level hides more. Level 1 drops the title marks, the curse, the charges, the modifiers and
// the guild levels; level 2 hides the name and keeps the class; level 3 keeps only the category.
// Level 4 still reads "Barely" but loses the category too. The info button goes with level 0
// alone.
const ItemCase kItemCases[] = {
    {"Complete", "1|0|2|0|0|0", "Rune Blade (n) (cursed)",
     "ID Lev:Completely Identified\r\nA3/D1 [4], Blade (Class Restricted)\r\n"
     "Stats:12[2] Str [-1] Con \r\nModifies Stat(s)\r\nTwo-handed Item, 3 swings\r\n"
     "Casts \"Spark\"at the casters Spell Level\r\nCritical Hit(2.5) \r\n"
     " +50% on Humanoids, NA on Beasts,  -25% on Undeads\r\nResistances: 20% Fir, 5% Aci\r\n",
     "Thie(4), Sorc(4)", true},
    {"Mostly", "1|0|2|1|0|0", "Rune Blade",
     "ID Lev:Mostly identified\r\nA3/D1, Blade\r\nStats:12 Str \r\nTwo-handed Item, 3 swings\r\n",
     "Thie(?), Sorc(?)", false},
    {"Partially", "1|0|2|2|0|0", "<Unknown>", "ID Lev:Partially identified\r\nBlade\r\n", "<unknown>", false},
    {"Barely", "1|0|0|3|0|0", "<Unknown>", "ID Lev:Barely identified\r\nWeapon\r\n", "<unknown>", false},
    {"BeyondBarely", "1|0|0|4|0|0", "<Unknown>", "ID Lev:Barely identified\r\nUnknown\r\n", "<unknown>",
     false},
};
class ItemDetail : public InfoPaneTest, public testing::WithParamInterface<ItemCase> {};
TEST_P(ItemDetail, ShowsWhatTheIdentificationLevelAllows) {
    // Spell number 7 is put in row 1 behind a blank row, so the name is found only by a search on
    // the number.
    std::vector<vx::SpellRecord> spells(2);
    spells[1].Name = "Spark";
    spells[1].Number = 7;
    SetSpells(spells);
    SetItems({Blade()});
    Show(GetParam().tag);
    EXPECT_EQ(MiscTitle(), GetParam().title);
    EXPECT_EQ(Description(), GetParam().description);
    EXPECT_EQ(Data(), GetParam().guilds);
    EXPECT_EQ(InfoButton(), GetParam().infoButton);
    // The picture is loaded at each level, even where the title says "<Unknown>".
    EXPECT_EQ(renderer.loaded, std::vector<std::string>{"Rune Blade.bmp"});
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Levels, ItemDetail, testing::ValuesIn(kItemCases), vxtest::ParamName());

struct ItemLineCase {
    std::string name;
    std::int16_t hands;
    std::int16_t swings;
    std::int16_t useCode;
    std::string line;
    // The default lets a row leave this out; false turns the case into a check that the text is
    // absent.
    bool present = true;
};
// Codes 499 and 502 stand on either side of the guild-issued range that 501 belongs to, the upper
// end being set by the number of guilds in the table.
const ItemLineCase kItemLines[] = {
    {"NoHands", 0, 2, 0, "Requires no hands\r\n"},
    {"OneSwing", 1, 1, 0, "One-handed Item, 1 swing\r\n"},
    {"NoSwings", 2, 0, 0, "Two-handed Item\r\n"},
    {"GuildIssued", 1, 0, 501, "This is a Guild-Issued Item\r\n"},
    {"BelowGuildIssue", 1, 0, 499, "Guild-Issued", false},
    {"PastTheGuilds", 1, 0, 502, "Guild-Issued", false},
    {"GuildInterest", 1, 0, 15, "This is a Guild Interest Item\r\n"},
    {"SpellPoints", 1, 0, 12, "Adds 200 Spell Points\r\n"},
    {"Age", 1, 0, 14, "Subtracts Age\r\n"},
};
class ItemLines : public InfoPaneTest, public testing::WithParamInterface<ItemLineCase> {};
TEST_P(ItemLines, WritesTheLineOfTheCase) {
    vx::ItemRecord i;
    i.Name = "Thing";
    i.Hands = GetParam().hands;
    i.Swings = GetParam().swings;
    i.UseCode = GetParam().useCode;
    // A CastSpell of 0 would be taken as a spell number, and a number that is not found ends the
    // view with a report; -1 means that the item casts nothing.
    i.CastSpell = -1;
    i.KindMultipliers.fill(1.0f);
    SetItems({i});
    Show("1|0|0|0|0|0");
    EXPECT_EQ(Description().find(GetParam().line) != std::string::npos, GetParam().present) << Description();
    EXPECT_NE(Description().find("Stats:<no requirements>"), std::string::npos);
    EXPECT_NE(Description().find("Resistances: <NONE>\r\n"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Lines, ItemLines, testing::ValuesIn(kItemLines), vxtest::ParamName());

TEST_F(InfoPaneTest, AnItemRowOutsideTheTableHidesThePictureAndKeepsTheTexts) {
    SetItems({Blade()});
    // The picture and title are given known values first, so the test can tell a picture that was
    // hidden and a title that was left alone from their starting state.
    Info().imgGraphic.SetVisible(true);
    Info().lblPaneMiscInfo.SetCaption("before");
    // With one item in the table, row 5 lies past the end and row -1 before it. Both are turned
    // away quietly, without a report.
    Show("1|5|0|0|0|0");
    EXPECT_FALSE(Info().imgGraphic.Visible());
    EXPECT_EQ(MiscTitle(), "before");
    Show("1|-1|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "before");
    EXPECT_TRUE(reports.empty());
}

TEST_F(InfoPaneTest, AnItemCastingAnUnknownSpellIsReportedAndKeepsItsTitle) {
    SetSpells({});
    SetItems({Blade()});
    // The title is written before the description looks for spell 7, so it survives the failure.
    // There is exactly one report, and it names the inner routine.
    Show("1|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "Rune Blade (cursed)");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("qvcharShowInfo2"), std::string::npos) << reports[0];
}

// ---- companions and store monsters --------------------------------------------------------

vx::MonsterRecord Troll() {
    vx::MonsterRecord m;
    m.Name = "Troll";
    m.Size = 4;
    m.LikeType = 3;
    m.BaseHits = 40;
    m.Stats[0] = 17;
    m.Stats[3] = 15;
    m.Specials[1] = 1;
    m.SpecialAttack[1] = 0.5f;
    m.SpellClasses[0] = 2;
    m.Resistances[0] = 30;
    m.Breathing = 0;
    m.InfoText = 0;
    m.TalkNumber = -1;
    m.AttacksWhenTalkedTo = 1;
    return m;
}

// A slot of -1 stands for a store monster and 0 or more for one of the member's companions, shown
// counting from 1. Knowledge runs backwards: 3 is nothing and 0 is all.
struct MonsterCase {
    std::string name;
    int slot;
    std::string companionName;
    int knowledge;
    std::string title;
    std::string description;
};
// At 3 only the size shows, 2 adds the category, and 1 adds alignment, fighting figures, stats and
// resistances without their percentages. 0 adds the powers and the exact figures. The bind level
// of an own companion shows even at 3. Where no powers are listed the text still goes on with ",
// only breathes Air", so the leading comma is expected.
const MonsterCase kMonsterCases[] = {
    {"StoreKnowingNothing", -1, "", 3, "STORE: Troll",
     "Info: Very Big\r\n, only breathes Air, You know Nothing"},
    {"StoreLotsToLearn", -1, "", 2, "STORE: Troll",
     "Info: Very Big Folk\r\n, only breathes Air, Lots more to learn"},
    {"StoreMoreToLearn", -1, "", 1, "STORE: Troll",
     "Info: Very Big Folk (Neutral)\r\nA5/D6, Avg. Hits 40 (Attacks when talked to)\r\nStr 17, Con 15\r\n"
     "Is Fire Resistant, only breathes Air, More to learn"},
    {"UnnamedCompanionKnowingAll", 0, " ", 0, "Comp. #1 (Troll)",
     "Info: Very Big Folk (Neutral)\r\nA5/D6, Avg. Hits 40 (Attacks when talked to)\r\nStr 17, Con 15\r\n"
     "Bind Level 3 (Willing)\r\nInvisible, Can Disease, Can Cast \"Fire\" Spells, Is 30% Fire Resistant, "
     "only breathes Air, You know All"},
    {"NamedCompanion", 2, "Grub", 3, "Comp. #3 \"Grub\" (Troll)",
     "Info: Very Big\r\nBind Level 3 (Willing)\r\n, only breathes Air, You know Nothing"},
};
class MonsterDetail : public InfoPaneTest, public testing::WithParamInterface<MonsterCase> {};
TEST_P(MonsterDetail, ShowsWhatTheCharacterKnows) {
    SetMonsters({Troll()});
    vx::CompanionEntry entry;
    // Names are stored padded to 15 characters, so the page has to strip the blanks: "Grub" must
    // come back without them, and a name of blanks counts as unnamed.
    entry.Name = vx::PadText(GetParam().companionName, 15);
    entry.MonsterType = 0;
    entry.Hits = 1;
    entry.Alignment = 1;
    entry.Attack = 5;
    entry.Defence = 6;
    entry.BindLevel = 3;
    entry.IDLevel = static_cast<std::int16_t>(GetParam().knowledge);
    auto& detail = vx::CompanionDetail();
    detail.slot = static_cast<std::int16_t>(GetParam().slot);
    detail.entry = entry;
    if (GetParam().slot >= 0) {
        Member(0).Companions[static_cast<std::size_t>(GetParam().slot)] = entry;
        // For an own companion the page must read the member's slot and not this copy. If it used
        // the copy, "stale" would turn up in the title.
        detail.entry.Name = "stale";
    }
    Show("4|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), GetParam().title);
    std::string description = Description();
    // The word in brackets after the bind level is not under test, so whatever stands there is
    // replaced by "Willing". 14 is the length of "Bind Level 3 (", and store monsters, which lack
    // the line, skip the step.
    if (const auto bind = description.find("Bind Level 3 ("); bind != std::string::npos) {
        const auto close = description.find(")\r\n", bind);
        description.replace(bind + 14, close - bind - 14, "Willing");
    }
    EXPECT_EQ(description, GetParam().description);
    EXPECT_EQ(InfoButton(), GetParam().knowledge == 0);
    EXPECT_FALSE(main->panMiscTalk.Visible()) << "the troll cannot talk";
    EXPECT_TRUE(Info().imgGraphic.Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Knowledge, MonsterDetail, testing::ValuesIn(kMonsterCases), vxtest::ParamName());

struct ResistCase {
    std::string name;
    std::int16_t resistance;
    std::int16_t breathing;
    std::string ending;
};
// When each resistance is above 90 one phrase replaces the list, and when each is 0 a bracketed
// note does. A breathing value of 3 has no text but keeps its separator, which explains the ", , "
// in the third row.
const ResistCase kResistCases[] = {
    {"AllAbove90", 95, 0,
     "Invisible, Can Disease, Can Cast \"Fire\" Spells, 90%+ resistant to all magic, only breathes Air, You "
     "know All"},
    {"NoneAndBoth", 0, 2,
     "Invisible, Can Disease, Can Cast \"Fire\" Spells, (No resistances), breathes both Air and Water, You "
     "know All"},
    {"UnknownBreathingDoublesTheSeparator", 95, 3, "90%+ resistant to all magic, , You know All"},
    {"Water", 0, 1, "(No resistances), only breathes Water, You know All"},
};
class MonsterResistances : public InfoPaneTest, public testing::WithParamInterface<ResistCase> {};
TEST_P(MonsterResistances, EndTheDescription) {
    vx::MonsterRecord m = Troll();
    m.Resistances.fill(GetParam().resistance);
    m.Breathing = GetParam().breathing;
    SetMonsters({m});
    vx::CompanionDetail().slot = -1;
    vx::CompanionDetail().entry.MonsterType = 0;
    vx::CompanionDetail().entry.IDLevel = 0;
    Show("4|0|0|0|0|0");
    const std::string& ending = GetParam().ending;
    const std::string text = Description();
    // Must come before the subtraction below: with a text shorter than the ending the unsigned
    // difference would wrap and substr would throw.
    ASSERT_GE(text.size(), ending.size()) << text;
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}
INSTANTIATE_TEST_SUITE_P(Resistances, MonsterResistances, testing::ValuesIn(kResistCases),
                         vxtest::ParamName());

TEST_F(InfoPaneTest, ATalkingCompanionOfAGroupShowsTheTalkButton) {
    vx::MonsterRecord m = Troll();
    // 0 is a valid talk entry, so here only the number of hits decides whether the button shows.
    m.TalkNumber = 0;
    SetMonsters({m});
    vx::CompanionDetail().slot = -1;
    vx::CompanionDetail().entry.MonsterType = 0;
    vx::CompanionDetail().entry.Hits = 2;
    Show("4|0|0|0|0|0");
    EXPECT_TRUE(main->panMiscTalk.Visible());
    // The second Show has to hide a button that the first one made visible, which a test starting
    // from a hidden button would not prove.
    vx::CompanionDetail().entry.Hits = 0;
    Show("4|0|0|0|0|0");
    EXPECT_FALSE(main->panMiscTalk.Visible()) << "a dead group does not talk";
}

TEST_F(InfoPaneTest, AnEmptiedCompanionSlotEndsTheViewAfterShowingThePicture) {
    SetMonsters({Troll()});
    // The detail copy still names a monster while the member's slot is empty. The picture comes
    // from the copy and appears, but the texts need the slot, so the old title stays. Once the
    // copy is emptied too, the picture goes as well.
    vx::CompanionDetail().slot = 1;
    vx::CompanionDetail().entry.MonsterType = 0;
    Member(0).Companions[1].MonsterType = -1;
    Info().lblPaneMiscInfo.SetCaption("before");
    Show("4|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "before");
    EXPECT_TRUE(Info().imgGraphic.Visible());
    vx::CompanionDetail().entry.MonsterType = -1;
    Show("4|0|0|0|0|0");
    EXPECT_FALSE(Info().imgGraphic.Visible());
}

// ---- description views ----------------------------------------------------------------------

TEST_F(InfoPaneTest, DescriptionViewsReadTheInfoFiles) {
    // Each file has two entries and the one not wanted is empty, so reading the wrong index gives
    // a blank. The spell and the blade ask for entry 1, the troll for entry 0.
    Seal(vx::screens::kSpellInfoFile, {"", "A spark of fire."});
    Seal(vx::screens::kItemInfoFile, {"", "An old blade."});
    Seal(vx::screens::kMonsterInfoFile, {"Trolls mend.", ""});
    vx::SpellRecord s = Spell(0, 0);
    s.InfoText = 1;
    SetSpells({s});
    SetItems({Blade()});
    SetMonsters({Troll()});
    vx::CompanionDetail().slot = -1;
    vx::CompanionDetail().entry.MonsterType = 0;

    Show("8|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "Spark");
    EXPECT_EQ(Description(), "A spark of fire.");
    Show("6|0|1|0|0|0");
    EXPECT_EQ(MiscTitle(), "Rune Blade (g) (cursed)");
    EXPECT_EQ(Description(), "An old blade.");
    // A leftover tag on the button must be cleared by the next description view, so one is planted
    // here.
    Panes().stats.panMiscInfo.SetTag("x");
    Show("7|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "STORE: Troll");
    EXPECT_EQ(Description(), "Trolls mend.");
    EXPECT_EQ(Panes().stats.panMiscInfo.Tag(), "");
    EXPECT_TRUE(renderer.loaded.empty()) << "the description views keep the picture";
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(InfoPaneTest, AMissingInfoFileShowsAnEmptyText) {
    SetSpells({Spell(0, 0)});
    // Old text is put in first, so an empty result shows that the view cleared it.
    Info().lblPaneMiscDescription.SetCaption("before");
    Show("8|0|0|0|0|0");
    EXPECT_EQ(Description(), "");
}

// Before the player points at anything (F8 at the start of play), the page says what it is
// for; the first thing described takes its place.
TEST_F(InfoPaneTest, TheFirstViewSaysWhatThePageShows) {
    // No tag is set here, unlike in Show, so the page is drawn as it stands after opening.
    main->FormCallback("UPDATE");
    EXPECT_EQ(MiscTitle(), vx::screens::kMiscPaneTitle);
    EXPECT_EQ(Description(), vx::screens::kMiscPaneHint);
    EXPECT_TRUE(Info().lblPaneMiscDescription.Visible());
    EXPECT_FALSE(InfoButton());
    SetSpells({Spell(0, 0)});
    Show("8|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "Spark");
    EXPECT_NE(Description(), vx::screens::kMiscPaneHint);
}

// A renderer without the picture: the error is reported and the texts are still shown.
TEST_F(InfoPaneTest, AMissingPictureKeepsTheTexts) {
    vx::RendererViewExports none;
    // Puts an empty set of renderer functions in place until the test ends. It is declared after
    // the object it refers to, so it is destroyed first and never refers to a dead one.
    vx::ScopedService<vx::RendererViewExports> noneSlot{none};
    SetSpells({Spell(9, 0, 10)});
    Show("5|0|0|0|0|0");
    EXPECT_EQ(MiscTitle(), "Spark");
    EXPECT_EQ(Description(), "Stats Req: <none>\r\nSpecial:Heals wounds\r\n" + kCastLine);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("qvcharShowInfo"), std::string::npos) << reports[0];
}

TEST_F(InfoPaneTest, OtherKindsLeaveThePage) {
    SetDescribedThings();
    // These kinds draw nothing on the page, so the opening title must outlast them all, even with
    // things to describe in the tables.
    for (const char* tag : {"2|0|0|0|0|0", "3|0|0|0|0|0", "9|0|0|0|0|0", "0|0|0|0|0|0"}) {
        Show(tag);
        EXPECT_EQ(MiscTitle(), vx::screens::kMiscPaneTitle) << tag;
    }
    EXPECT_TRUE(renderer.loaded.empty());
}

// Each view on the page, kept as a picture.
TEST_F(InfoPaneTest, ScreenshotsOfTheViews) {
    SetMonsters({Troll()});
    // Row 0 is the spell being shown. Row 1 exists for the blade, whose description looks up spell
    // number 7 and would otherwise end early with a report.
    std::vector<vx::SpellRecord> spells(2);
    spells[0] = WithStats(Spell(0, 0, 8, 0));
    spells[1].Name = "Spark";
    spells[1].Number = 7;
    SetSpells(spells);
    SetItems({Blade()});
    vx::CompanionDetail().slot = -1;
    vx::CompanionDetail().entry.MonsterType = 0;
    const std::pair<const char*, const char*> views[] = {{"5|0|0|0|0|0", "info_pane_spell"},
                                                         {"1|0|2|0|0|0", "info_pane_item"},
                                                         {"4|0|0|0|0|0", "info_pane_monster"}};
    for (const auto& [tag, file] : views) {
        Show(tag);
        // Only the presence of the saved picture is checked, so a change in how a view looks does
        // not fail here and has to be judged by eye.
        EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(main->picStatPane[3], file)))
            << file;
    }
}

} // namespace
