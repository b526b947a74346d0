/*
 * Builds the starter monster kinds and their treasure lists in memory and writes them as one
 * secured file. Each kind starts from a shared set of defaults, gets its own numbers and is then
 * converted to a table entry. The treasure lists are flattened into three tables that refer to
 * each other by index. A kind points to its treasure by list key, so the keys used in the kinds
 * and in the lists must agree.
 */
#include "tools/generator/monster_kinds.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/secured_io.hpp"

namespace vx::generator {

namespace {

// One treasure list before it is flattened: the key is what a kind's Treasure field holds, and the
// clauses keep their order in the chain. A list may have no clauses.
struct TreasureList {
    std::int16_t key;
    std::string name;
    std::vector<std::string> clauses;
};

// The lists in the file's three tables: the list index, the chain nodes and the clauses.
void AddTreasureLists(MonsterTables& t, const std::vector<TreasureList>& lists) {
    // Old contents are dropped first, because the indexes stored below are taken from the sizes of
    // the tables as they grow.
    t.TreasureStringTable.clear();
    t.TreasureLinkTable.assign(1, TreasureLinkRecord{}); // node 0 ends every chain
    t.TreasureClauseTable.clear();
    for (const TreasureList& list : lists) {
        TreasureStringRecord index;
        index.Id = list.key;
        index.Text = list.name;
        index.ClauseCount = static_cast<std::int16_t>(list.clauses.size());
        // The list's first node is the next one to be pushed, so the current size is its index.
        // The starter lists get 0 (no clauses), 1, 3 and 5.
        index.FirstLink = list.clauses.empty() ? 0 : static_cast<std::int16_t>(t.TreasureLinkTable.size());
        for (std::size_t i = 0; i < list.clauses.size(); ++i) {
            TreasureLinkRecord link;
            // Read before the clause is pushed, so it is that clause's own index. Node and clause
            // must be added in pairs; node 0 has no clause, so node 5 refers to clause 4.
            link.Clause = static_cast<std::int16_t>(t.TreasureClauseTable.size());
            const bool last = i + 1 == list.clauses.size();
            // This node is not in the table yet: size() is its own index and size() + 1 the
            // following node's. The last list, with three clauses, runs 5, 6, 7 and then 0.
            link.NextLink = last ? 0 : static_cast<std::int16_t>(t.TreasureLinkTable.size() + 1);
            t.TreasureLinkTable.push_back(link);
            t.TreasureClauseTable.push_back(TreasureClauseRecord{0, list.clauses[i]});
        }
        t.TreasureStringTable.push_back(index);
    }
}

} // namespace

// Fields not set here keep the defaults of MonsterRecord, and callers override what differs, as
// the rat does with its group size.
MonsterRecord BaseMonsterKind(const std::string& name, std::int16_t id, std::int16_t likeType,
                              std::uint8_t encounterLevel) {
    MonsterRecord m;
    m.Name = name;
    m.ID = id;
    m.LikeType = likeType;
    m.EncounterLevel = encounterLevel;
    m.SubGroups = 1;
    m.Power = 0.25f;
    m.Frequency = 10;
    m.Alignment = 2;
    m.Temperament = 1;
    m.GroupSize = 3;
    m.Blows = 1;
    m.CompanionLikeType = likeType;
    // In the fields from here on "none" is -1, unlike Treasure, where 0 is the key of the empty
    // list.
    m.BaneWeaponID = -1;
    m.BaneSpell = -1;
    m.InfoText = -1;
    m.TalkNumber = -1;
    m.PeacefulTalk = -1;
    m.HostileTalk = -1;
    m.VictoryText = -1;
    m.VictoryStory = -1;
    m.VictoryBounty = -1;
    return m;
}

MonsterTables BuildStarterMonsters() {
    std::vector<MonsterRecord> kinds;

    MonsterRecord rat = BaseMonsterKind("Giant Rat", 1, LikeVermin, 1);
    rat.AvgAttack = 6;
    rat.AvgDefence = 4;
    rat.BaseHits = 4;
    rat.Level = 1;
    rat.Stats = {3, 1, 1, 3, 1, 6, 0};
    rat.GroupSize = 4;
    // Attacks and resistances are numbered separately: Disease is 1 here but 4 among the
    // resistances, and Poison is 0 here but 5 there.
    rat.SpecialAttack[1] = 0.1f; // Disease
    rat.Resistances[4] = 50;     // Disease
    rat.Size = 0;
    rat.Treasure = 1;
    kinds.push_back(rat);

    MonsterRecord spider = BaseMonsterKind("Cave Spider", 2, LikeVermin, 2);
    spider.AvgAttack = 10;
    spider.AvgDefence = 8;
    spider.BaseHits = 8;
    spider.Level = 3;
    spider.Stats = {5, 1, 2, 4, 1, 9, 0};
    spider.SpecialAttack[0] = 0.2f; // Poison
    spider.SpecialAttack[5] = 1.0f; // Spit Acid
    spider.Resistances[5] = 75;     // Poison
    spider.Size = 1;
    spider.Treasure = 1;
    kinds.push_back(spider);

    MonsterRecord kobold = BaseMonsterKind("Kobold", 3, LikeHumanoid, 1);
    kobold.AvgAttack = 8;
    kobold.AvgDefence = 7;
    kobold.BaseHits = 6;
    kobold.Level = 2;
    kobold.Stats = {6, 4, 3, 5, 3, 7, 0};
    kobold.GoldPerMonster = 5;
    kobold.LockChance = 10;
    kobold.TrapChance = 20;
    // One bit for each trap kind, so kinds 1 and 3 give 2 + 8 = 10.
    kobold.TrapKinds = (1 << 1) | (1 << 3); // Poison Gas, Exploding Trap
    kobold.SubGroups = 2;
    kobold.CompanionMode = 1;
    kobold.Size = 1;
    kobold.Treasure = 2;
    kinds.push_back(kobold);

    MonsterRecord shaman = BaseMonsterKind("Kobold Shaman", 4, LikeHumanoid, 2);
    shaman.AvgAttack = 7;
    shaman.AvgDefence = 8;
    shaman.BaseHits = 9;
    shaman.Level = 4;
    shaman.Stats = {5, 9, 8, 5, 6, 7, 0};
    shaman.SpellChance = 30;
    shaman.SpellClasses[0] = 1; // Fire
    shaman.GoldPerMonster = 12;
    shaman.Size = 1;
    shaman.Treasure = 3;
    kinds.push_back(shaman);

    MonsterRecord skeleton = BaseMonsterKind("Skeleton", 5, LikeUndead, 3);
    skeleton.AvgAttack = 14;
    skeleton.AvgDefence = 12;
    skeleton.BaseHits = 14;
    skeleton.Level = 5;
    skeleton.Stats = {10, 1, 1, 10, 1, 6, 0};
    skeleton.Temperament = 2;      // fearless
    skeleton.Resistances[1] = 50;  // Cold
    skeleton.Resistances[5] = 100; // Poison
    skeleton.Specials[4] = 0.25f;  // Weapon Resistance
    skeleton.Size = 2;
    skeleton.Treasure = 3;
    kinds.push_back(skeleton);

    MonsterTables t;
    t.MonsterFileStamp = 1;
    // Counted without the blank entry added below: the count is 5 while the table ends up with 6
    // rows.
    t.MonsterCount = static_cast<std::int16_t>(kinds.size());
    t.MonsterTable.clear();
    for (const MonsterRecord& kind : kinds)
        t.MonsterTable.push_back(ToMonsterTableEntry(kind));
    t.MonsterTable.emplace_back(); // the blank entry after the last kind
    // Every key that a kind above stores in Treasure needs a list here: 1 for the rat and spider,
    // 2 for the kobold, 3 for the shaman and skeleton.
    AddTreasureLists(
        t, {
               {0, "Nothing", {}},
               {1, "Vermin", {"GOLD 2 % 80", "BOX GOLD 10 % 20"}},
               {2, "Kobold Hoard", {"BOX GOLD 25", "CHEST GOLD 40 LEV <3 CLASS WEAPON % 30"}},
               {3, "Crypt", {"CHEST GOLD 60 LEV >1 LEV <5", "CHEST WITH 'Ring' % 10", "BOX GOLD 30"}},
           });
    return t;
}

// The result of the secured write is passed on unchanged, so callers test it against 0.
int WriteMonstersFile(const MonsterTables& monsters, const std::string& folder) {
    return WriteSecuredFile(folder + kMonstersFile, WriteMonstersData(monsters));
}

} // namespace vx::generator
