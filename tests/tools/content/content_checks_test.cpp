// The tool's checks refuse a system that leaves a rule without content or names
// something that is not there: each case breaks the shipped system in one place.
#include "tests/tools/content/content_fixture.hpp"

#include <algorithm>
#include <bit>
#include <functional>

#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/rules/race_guild_records.hpp"
#include "tests/support/param_name.hpp"

namespace contenttest {
namespace {

using vx::content::GameSystem;

// One way to break a system. The case passes when some line of the answer contains `expected`, so
// further problems that the same change causes do no harm. PrintTo shows the name, as a
// std::function has no readable form in a test report.
struct BrokenCase {
    std::string name;
    std::function<void(GameSystem&)> breakIt;
    std::string expected; // a line of the checks' answer contains this
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// The reference points into the system's own table, so a case's change takes effect in place.
// Entries without a name are passed over even when their number matches. A number that is not
// found throws, so the case fails instead of quietly breaking nothing.
vx::ItemTableEntry& ItemById(GameSystem& s, std::int16_t id) {
    for (auto& item : s.items.ItemTable)
        if (item.Number() == id && !item.Name.empty()) return item;
    throw std::runtime_error("no item " + std::to_string(id));
}

// Goes by MonsterCount and not by the table's size, so entries beyond the count would stay as they
// are.
void ForEachMonster(GameSystem& s, const std::function<void(vx::MonsterTableEntry&)>& f) {
    for (int i = 0; i < s.monsters.MonsterCount; ++i)
        f(s.monsters.MonsterTable[static_cast<std::size_t>(i)]);
}

// A stair with this level must exist, because the search's result is dereferenced at once. The
// reference is good only while `stairs` is not changed.
const vx::content::Stair& StairTo(const GameSystem& s, int level) {
    return *std::find_if(s.stairs.begin(), s.stairs.end(), [&](const auto& st) { return st.level == level; });
}

// Takes column, row and level, in that order. Columns and rows count from 1 and the cells lie row
// by row: on a level 30 columns wide, column 5 of row 2 is (2 - 1) * 30 + 5 - 1 = 34 cells after
// the level's first. The level is used as an index as it stands, with nothing taken off.
vx::DungeonCell& CellOf(GameSystem& s, int c, int r, int l) {
    auto& d = s.dungeon.dungeon;
    return d.cells[static_cast<std::size_t>(d.levelFirstCell[static_cast<std::size_t>(l)] +
                                            (r - 1) * d.levels[static_cast<std::size_t>(l)].columns + c - 1)];
}

// Shortens only the list of specials; the words of the dungeon's cells are not touched.
void EraseSpecials(GameSystem& s, std::int16_t kind) {
    std::erase_if(s.specials, [&](const auto& sp) { return sp.kind == kind; });
}

// Many rows spoil a record instead of removing it, so that its neighbours keep their places.
// NoStoryItem, for one, writes 390 at position 0 of item 380: the record is still in the table,
// but nothing answers to 380 any more, which is what the expected text reports.
const std::vector<BrokenCase> kCases = {
    {"FewerRaces", [](GameSystem& s) { s.core.RaceCount = 8; }, "fewer than 9 races"},
    {"NoGlyph", [](GameSystem& s) { ItemById(s, 378).SetIntegerAt(0, 377); }, "no glyph"},
    {"NoStoryItem", [](GameSystem& s) { ItemById(s, 380).SetIntegerAt(0, 390); }, "no story item 380"},
    {"NoCrest", [](GameSystem& s) { ItemById(s, 303).SetIntegerAt(0, 398); }, "has no crest (item 303)"},
    {"GuildWithoutTitles",
     [](GameSystem& s) { std::erase_if(s.titles, [](const auto& t) { return t.Guild == 3; }); },
     "has no titles"},
    {"GuildWithoutStartingItems",
     [](GameSystem& s) {
         std::erase_if(s.core.StartingItemTable, [](const auto& st) { return st.Guild == 0; });
     },
     "has no starting items"},
    {"StartingItemComesAligned",
     [](GameSystem& s) {
         // The alignment mask: every alignment.
         ItemById(s, s.core.StartingItemTable.front().ItemNumber)
             .SetLongAt(vx::ItemTableEntry::kAlignmentMask, 15);
     },
     "may come aligned or cursed"},
    {"ClassNobodyCanFind",
     [](GameSystem& s) {
         // Every item of class 27 has to change, since one with its frequency left would still be
         // there to draw. The items themselves stay in the table.
         for (auto& item : s.items.ItemTable)
             if (item.Class() == 27) item.SetIntegerAt(12, 0); // Frequency: never found
     },
     "has no item a quest or treasure can draw"},
    {"SpellCodeMissing",
     [](GameSystem& s) {
         // All spells with this code lose it, because a single one left over would still supply
         // the effect.
         for (auto& spell : s.spells.SpellTable)
             if (spell.IntegerAt(20) == 150) spell.SetIntegerAt(20, 0);
     },
     "no spell of effect code 150"},
    {"MonsterOutOfOrder",
     [](GameSystem& s) {
         // A swap keeps the count and every record, so the order is all that changes. The last
         // monster is found through MonsterCount, not through the end of the table.
         std::swap(s.monsters.MonsterTable[0],
                   s.monsters.MonsterTable[static_cast<std::size_t>(s.monsters.MonsterCount - 1)]);
     },
     "not ordered by like-type"},
    {"MonsterOfLevelZero", [](GameSystem& s) { s.monsters.MonsterTable[2].SetIntegerAt(204, 0); },
     "level below 1"},
    {"MonsterWithoutConstitution", [](GameSystem& s) { s.monsters.MonsterTable[3].SetIntegerAt(206 + 6, 0); },
     "constitution below 1"},
    {"NoThief",
     [](GameSystem& s) { ForEachMonster(s, [](vx::MonsterTableEntry& m) { m.SetLongAt(68 + 4 * 13, 0); }); },
     "no thief"},
    {"TreasureNamesNoItem",
     [](GameSystem& s) { s.monsters.TreasureClauseTable[1].Text = "CHEST ITEM 'Sword of Nowhere' % 20"; },
     "names no item"},
    {"TreasureNamesNoClass",
     [](GameSystem& s) { s.monsters.TreasureClauseTable[1].Text = "CHEST CLASS FROGS"; }, "names no class"},
    {"NoLava", [](GameSystem& s) { EraseSpecials(s, vx::ModLava); }, "no lava square"},
    {"NoGlyphSquare", [](GameSystem& s) { EraseSpecials(s, vx::ModPortal); }, "no glyph square"},
    {"TeleporterIntoNowhere",
     [](GameSystem& s) {
         // The target is kept as text and the answer repeats it, so these three numbers and those
         // in the expected text must be changed together.
         for (auto& sp : s.specials)
             if (sp.kind == vx::ModTeleporter) sp.text = "3,3,12";
     },
     "teleporter target 3,3,12"},
    {"StairsTaken",
     [](GameSystem& s) {
         // Without the stairs up from level 4 and the teleporters, whoever falls to 4 stays below.
         std::erase_if(s.stairs, [](const auto& st) { return st.level == 4; });
         EraseSpecials(s, vx::ModTeleporter);
     },
     "no way back to the city"},
    {"StairwellClosed",
     [](GameSystem& s) {
         // The stair's column and row are looked up on level 2, where the way down to level 3
         // begins. That cell gets the floor of cell 1,1 of the same level, which therefore must
         // not itself lead down.
         const auto& st = StairTo(s, 3);
         auto& cell = CellOf(s, st.column, st.row, 2);
         cell.words[vx::WordFloor] = CellOf(s, 1, 1, 2).words[vx::WordFloor];
         // A teleporter landing on level 3 would keep it within reach, so these go too.
         std::erase_if(s.specials, [](const auto& sp) { return sp.kind == vx::ModTeleporter; });
     },
     "level 3 cannot be reached"},
    {"NoGuardian",
     [](GameSystem& s) {
         // Every group is changed, as one guardian left over would satisfy the check.
         for (auto& def : s.dungeon.dungeon.groupDefinitions)
             def.SetIntegerAt(10, 3);
     },
     "no guardian group"},
    {"GroupWithoutPowerLimit", [](GameSystem& s) { s.dungeon.dungeon.groupValues[1] = 0; },
     "has no power limit"},
    {"HardMonstersOnLevelOne",
     [](GameSystem& s) { s.dungeon.dungeon.groupDefinitions[1].SetIntegerAt(16, 6); },
     "too hard for level 1"},
    {"EasierDeeper", [](GameSystem& s) { s.dungeon.dungeon.groupDefinitions[9].SetIntegerAt(16, 1); },
     "easier than those above"},
    {"UnknownWallKind", [](GameSystem& s) { CellOf(s, 5, 5, 2).words[vx::WordEast] = 99; }, "wall kind 99"},
    {"DoorWithoutModel",
     [](GameSystem& s) {
         for (auto& w : s.dungeon.textures.wallKinds)
             if (w.door != 0) w.name.clear();
     },
     "names no model, so it never swings open"},
    {"ItemWithoutDescription", [](GameSystem& s) { s.info["VEXMORInfoItems.VXD"][3].clear(); },
     "has no description"},
    {"MissionWantsNoSuchItem", [](GameSystem& s) { s.story[1].Requirements = "INDEX 1,ITEM 999"; },
     "mission requirement ITEM 999 names no item"},
    {"BaneWeaponOfNothing",
     [](GameSystem& s) {
         // Only a monster that already has a bane weapon is given the missing item: 12 would
         // become 999, while 0 stays 0.
         ForEachMonster(s, [](vx::MonsterTableEntry& m) { m.SetIntegerAt(264, m.IntegerAt(264) ? 999 : 0); });
     },
     "its bane weapon is no item"},
    {"SilentSoundSquare",
     [](GameSystem& s) {
         // 500 must not be the number of a sound; should the sounds ever reach that far, the case
         // needs a higher one.
         for (auto& sp : s.specials)
             if (sp.kind == vx::ModPlaySoundEnter) sp.value = 500;
     },
     "a sound square names no sound"},
    {"OneBountyTemplate", [](GameSystem& s) { s.bounties.resize(1); }, "fewer than two bounty templates"},
    {"GlyphTextMissing", [](GameSystem& s) { s.info["VEXMORInfoStory.VXD"][88].clear(); },
     "no glyph story text 88"},
    {"TalkOfNothing", [](GameSystem& s) { s.info["VEXMORInfoTalkIndex.VXD"][0] = "chatter--99"; },
     "names no talk"},
    {"NoTutorial", [](GameSystem& s) { s.helpPages.erase("tutor.htm"); }, "no help page tutor.htm"},
    {"PhraseMissing", [](GameSystem& s) { s.generalStrings.erase(1301); }, "general phrase 1301 missing"},
    {"NoIntroSound",
     [](GameSystem& s) {
         // The entry keeps its place under another play id, so no other sound moves.
         for (auto& d : s.sound.SoundDefTable)
             if (d.PlayId == "INTR") d.PlayId = "XXXX";
     },
     "no sound with play id INTR"},
    {"BloodDripTextureMissing", [](GameSystem& s) { s.core.ParticleDefTable[2].Curve[3][2] = 999; },
     "names texture 999"},
    {"MonsterSoundWithoutFile",
     [](GameSystem& s) { s.monsters.MonsterTable[0].SetIntegerAt(300, s.sound.SoundCount); },
     "which has no file"},
    {"MonsterWithoutDeathSounds",
     [](GameSystem& s) {
         // All three are cleared, so that this monster has no death sound left at all. The other
         // monsters keep theirs.
         for (std::size_t at : {312, 314, 316})
             s.monsters.MonsterTable[0].SetIntegerAt(at, 0);
     },
     "has no DeathSounds"},
    {"NoFigureForARace",
     [](GameSystem& s) {
         for (auto& t : s.dungeon.textures.textures)
             if (t.stringId == "OGRINF") t.stringId = "OGRINX";
     },
     "no player figure OGRINF"},
    {"PlayerFigureGlows",
     [](GameSystem& s) {
         for (auto& t : s.dungeon.textures.textures)
             if (t.stringId == "VAELM") t.blend = 1;
     },
     "the player figure VAELM would be drawn as light added to the view"},
    {"NoInternetPlayHelp", [](GameSystem& s) { s.helpPages.erase("internet.htm"); },
     "no help page internet.htm"},
    {"NoOwnFigure", [](GameSystem& s) { s.dungeon.objectKinds.kinds.resize(vx::kOwnFigureObjectKind); },
     "no object kind 193, which the client names"},
    {"ChestKindIsAGap",
     [](GameSystem& s) {
         // Emptying both texts leaves the slot in the list, so the kinds after 8 keep their
         // numbers. NoOwnFigure above covers the other way to lose a kind: resizing to 193 leaves
         // 0 to 192, one short of the kind wanted.
         auto& chest = s.dungeon.objectKinds.kinds.at(vx::kChestObjectKind);
         chest.stringId.clear();
         chest.definitionFile.clear();
     },
     "no object kind 8, which the client names"},
    {"SpellShowsNoEffect", [](GameSystem& s) { s.spells.SpellTable[0].SetIntegerAt(112, 500); },
     "shows particle effect 500"},
    {"SparkTextureMissing",
     [](GameSystem& s) { s.core.ParticleDefTable[0].Param[20] = std::bit_cast<float>(std::int32_t{998}); },
     "names texture 998"},
    {"TrapEffectMissing",
     [](GameSystem& s) {
         // Ids are replaced whole whatever follows ACID, so no variant remains for the trap to
         // use.
         for (auto& m : s.core.MasterParticleTable)
             if (m.Id.starts_with("ACID")) m.Id = "XACID";
     },
     "no particle effect for the trap Acid Spray"},
    // Guild 0 (the Shieldwardens) teaches no spell.
    {"FighterGuildStartsWithSpellPoints",
     [](GameSystem& s) {
         // Added at the end, so the guild keeps its other starting items. The expected text names
         // the item, and so depends on what item 37 is called.
         s.core.StartingItemTable.push_back({0, 37});
     }, // a Mana Draught
     "teaches no spell but starts its members with Mana Draught"},
    {"FighterGuildPromisesSpells",
     [](GameSystem& s) {
         // The description is found through the record's InfoIndex, because a guild's number need
         // not be the number of its text.
         const auto guild = vx::GuildFromRaw(s.core.GuildTable[0]);
         s.info["VEXMORInfoRaceGuild.VXD"][static_cast<std::size_t>(guild.InfoIndex)] =
             "They cast every spell.";
     },
     "teaches no spell but its description speaks of spells"},
    {"FighterGuildFrail", [](GameSystem& s) { s.core.GuildTable[0].SetIntegerAt(0, 2); },
     "gains fewer hits a level than a guild that casts"},
    {"NoPartyBlood",
     [](GameSystem& s) {
         // A near miss counts as missing: BLOOD does not stand in for BLOOD1.
         for (auto& m : s.core.MasterParticleTable)
             if (m.Id == "BLOOD1") m.Id = "BLOOD";
     },
     "no particle effect BLOOD1"},
};

class BrokenSystemTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSystemTest, TheChecksNameWhatIsWrong) {
    // Each case breaks an object of its own, so its damage cannot reach the next case.
    GameSystem broken = Shipped();
    GetParam().breakIt(broken);
    const auto problems = vx::content::CheckGameSystem(broken);
    // Where the line stands in the answer does not matter. A failure prints all the lines that did
    // come back, which shows what the change led to instead.
    EXPECT_TRUE(
        std::any_of(problems.begin(), problems.end(),
                    [&](const std::string& p) { return p.find(GetParam().expected) != std::string::npos; }))
        << "expected \"" << GetParam().expected << "\" in " << testing::PrintToString(problems);
}

// Each row of kCases becomes a test, so a new case needs only a new row; googletest wants the
// generated names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSystemTest, testing::ValuesIn(kCases), vxtest::ParamName());

} // namespace
} // namespace contenttest
