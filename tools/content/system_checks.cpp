// The tool refuses a system that leaves a rule without content, or whose tables name
// something that is not there.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <ranges>
#include <set>
#include <span>
#include <sstream>

#include "client/data/store_guild_files.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/race_guild_records.hpp"
#include "tools/content/system_builder.hpp"

namespace vx::content {
namespace {

// These are lower bounds, and a system may hold more. The guilds have an upper bound too, the
// number of default guild masters, which Catalogue tests.
constexpr int kMinRaces = 9;
constexpr int kMinGuilds = 12;
constexpr int kMinLevels = 8;
constexpr int kFixedRuleClasses = 35; // item classes 0 to 34 carry rules of their own
constexpr std::int16_t kGlyph = 378;
constexpr std::int16_t kStoryItems[] = {379, 380, 381};
// Guild g has its crest at item ID 299 + g: guild 0 at 299, guild 11 at 310. The crests must
// therefore be numbered in the order of the guild table.
constexpr std::int16_t kFirstCrest = 299;
constexpr std::int16_t kSpellPointsUse = 11, kMoreSpellPointsUse = 12; // item use codes that add spell points
constexpr int kGlyphTexts[] = {87, 88, 89};
// Texts compares these play ids exactly, case included, whereas the particle ids below are matched
// by Particles without regard to case.
const char* const kPlayIds[] = {"INTR", "CA1", "GFAI", "STAP", "GSUC"};
const char* const kParticleIds[] = {"BLOOD1", "PORTAL", "SPORTAL"};
// Only the first three letters of each name reach the lookup, so "Field of Age" asks for FIE and
// "Flesh to Stone" for FLE. A name added here needs three opening letters that no other trap has,
// or both would be satisfied by the same effect.
const char* const kTrapNames[] = {
    "Poison Gas", "Plague Spores", "Exploding Trap", "Striking Flame", "Corrosion",      "Fate",
    "Teleporter", "Anti-Magic",    "Fright",         "Field of Age",   "Flesh to Stone", "Life Drain",
    "Acid Spray", "Discharge",     "Guardian",       "Alarm",          "Destruction"};
const char* const kHelpPages[] = {"welcome.htm", "bugreports.htm", "tutor.htm",
                                  "keys.htm",    "playing.htm",    "internet.htm"};

// Walks the finished system and writes one line for each problem it meets, going on after a
// failure so that a single run shows as many as possible. The checks share the system, the decoded
// items and the list of problems, and they change only the last, so their order decides no more
// than the order of the lines. The system is held by reference and must outlive the Checker.
class Checker {
  public:
    // The items are decoded once, because many checks search them. Row i of ItemTable becomes
    // items_[i], which lets Catalogue look at items_[0] for the first row.
    explicit Checker(const GameSystem& s) : s_(s) {
        for (int i = 0; i < s.items.ItemCount; ++i)
            items_.push_back(ItemFromRaw(s.items.ItemTable[static_cast<std::size_t>(i)]));
    }

    std::vector<std::string> Run() {
        Catalogue();
        Spells();
        Monsters();
        Treasure();
        Texts();
        InfoIndexes();
        Missions();
        Dungeon();
        ObjectKinds();
        Reachability();
        SoundSets();
        // The list is moved out, because returning a member would otherwise copy it. That leaves
        // the Checker without its findings, so Run is meant for one call per object.
        return std::move(problems_);
    }

  private:
    void Missing(const std::string& what) { problems_.push_back(what); }
    // The text is put together before the call, whether the check holds or not, so it must not
    // read through a pointer that may be null. A failed check does not stop its caller either:
    // code after it has to guard itself against what was just reported.
    void Require(bool ok, const std::string& what) {
        if (!ok) Missing(what);
    }

    // The pointer leads into items_, which does not change after the constructor. Should an ID
    // occur twice, the first item wins; Catalogue reports the duplicate.
    const ItemRecord* ItemById(std::int16_t id) const {
        for (const auto& item : items_)
            if (item.ItemID == id) return &item;
        return nullptr;
    }
    // An unknown file, a negative number, a number past the end and an empty text all count as no
    // text. The range is tested before the entry is read, so callers may pass a record's number
    // unchecked.
    bool HasText(const char* file, int number) const {
        const auto found = s_.info.find(file);
        return found != s_.info.end() && number >= 0 && number < static_cast<int>(found->second.size()) &&
               !found->second[static_cast<std::size_t>(number)].empty();
    }
    // Records name a spell by its number, the integer at offset 0, which need not equal its row.
    // The result is the row, or -1 when no spell has the number; row 0 is a valid answer, so
    // callers test for >= 0.
    int SpellRowByNumber(std::int16_t number) const {
        for (int i = 0; i < s_.spells.SpellCount; ++i)
            if (s_.spells.SpellTable[static_cast<std::size_t>(i)].IntegerAt(0) == number) return i;
        return -1;
    }
    // `name` must be one of kMonsterFields, as the field found is used at once. A Byte field is
    // read as one byte and any other as a 16-bit integer, so Single fields go through
    // MonsterSingle instead. For a field two bytes wide, element 3 starts 6 bytes past the field's
    // offset.
    std::int16_t MonsterField(const MonsterTableEntry& m, const char* name, int element = 0) const {
        const FieldSpec* f = FindField(kMonsterFields, name);
        const std::size_t at = f->offset + FieldWidth(f->type) * static_cast<std::size_t>(element);
        return f->type == FieldType::Byte ? m.ByteAt(at) : m.IntegerAt(at);
    }
    // The record gives out four raw bytes as an integer, and memcpy turns the same bits back into
    // the float they were stored from. Element 13 lies 4 * 13 = 52 bytes past the field's offset.
    float MonsterSingle(const MonsterTableEntry& m, const char* name, int element) const {
        const FieldSpec* f = FindField(kMonsterFields, name);
        const std::int32_t bits = m.LongAt(f->offset + 4 * static_cast<std::size_t>(element));
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // A sound a record names plays a file of its own; every monster kind sounds when it
    // attacks, is hurt and dies.
    void SoundSet(std::int16_t sound, const std::string& who) {
        // Zero and negative numbers stand for no sound and pass. Whether a record needs a sound at
        // all is for the caller to decide.
        if (sound <= 0) return;
        const auto& table = s_.sound.SoundDefTable;
        // Both limits come before the file name in the condition, so a number past the table is
        // reported and never used as an index.
        Require(sound < s_.sound.SoundCount && static_cast<std::size_t>(sound) < table.size() &&
                    !table[static_cast<std::size_t>(sound)].FileName0.empty(),
                who + " names sound " + std::to_string(sound) + ", which has no file");
    }
    void SoundSets() {
        for (int i = 0; i < s_.monsters.MonsterCount; ++i) {
            const auto& m = s_.monsters.MonsterTable[static_cast<std::size_t>(i)];
            for (const char* set :
                 {"AttackSounds", "HurtSounds", "DeathSounds", "GeneralSounds", "HitSounds"}) {
                // One filled slot of the three is enough; the other two may stay at 0. Each slot
                // that is filled still has to name a sound with a file.
                bool any = false;
                for (int k = 0; k < 3; ++k) {
                    SoundSet(MonsterField(m, set, k), m.Name);
                    any = any || MonsterField(m, set, k) > 0;
                }
                // General and hit sounds are optional, so an empty set of those is no problem,
                // though the numbers in them were checked above. The comparison goes through
                // string_view because comparing two char pointers would compare addresses.
                if (std::string_view(set) != "GeneralSounds" && std::string_view(set) != "HitSounds")
                    Require(any, m.Name + " has no " + set);
            }
        }
        for (const auto& item : items_)
            for (const auto* set : {&item.Sounds1, &item.Sounds2, &item.Sounds3, &item.Sounds4})
                for (std::int16_t sound : *set)
                    SoundSet(sound, item.Name);
        for (int i = 0; i < s_.spells.SpellCount; ++i) {
            const auto& spell = s_.spells.SpellTable[static_cast<std::size_t>(i)];
            // The integer at offset 40 is the spell's sound; a spell without one passes, as
            // SoundSet accepts 0.
            SoundSet(spell.IntegerAt(40), spell.Name);
        }
    }

    void Catalogue() {
        const auto& core = s_.core;
        Require(core.RaceCount >= kMinRaces, "fewer than " + std::to_string(kMinRaces) + " races");
        Require(core.GuildCount >= kMinGuilds, "fewer than " + std::to_string(kMinGuilds) + " guilds");
        Require(core.GuildCount <= static_cast<int>(kDefaultGuildMasters.size()),
                "more guilds than default guild masters");
        // g is the row in GuildTable and also the number that titles, starting items and crests go
        // by. Moving a guild to another row without renumbering those gives it the belongings of
        // its neighbour.
        for (int g = 0; g < core.GuildCount; ++g) {
            const GuildRecord guild = GuildFromRaw(core.GuildTable[static_cast<std::size_t>(g)]);
            const std::string name = "guild " + guild.Name;
            Require(
                std::any_of(s_.titles.begin(), s_.titles.end(), [&](const auto& t) { return t.Guild == g; }),
                name + " has no titles");
            Require(std::any_of(core.StartingItemTable.begin(), core.StartingItemTable.end(),
                                [&](const auto& st) { return st.Guild == g; }),
                    name + " has no starting items");
            Require(guild.AttackStep > 0 && guild.DefenceStep > 0 && guild.ADInterval > 0 &&
                        guild.ADLastLevel > 0,
                    name + " has no attack and defence schedule");
            Require(std::any_of(guild.AbilityFactor.begin(), guild.AbilityFactor.end(),
                                [](float f) { return f > 0; }),
                    name + " has no ability factors");
            // Both are bit masks, so 0 lets in no race or no alignment. Other values pass,
            // including the -1 that stands for all bits.
            Require(guild.AllowedRaces != 0 && guild.AllowedAlignments != 0, name + " admits nobody");
            Require(ItemById(static_cast<std::int16_t>(kFirstCrest + g)) != nullptr,
                    name + " has no crest (item " + std::to_string(kFirstCrest + g) + ")");
        }
        GuildsWithoutSpells();
        for (const auto& start : core.StartingItemTable) {
            // A number without an item is reported once: the second check below lets a null item
            // pass, which also keeps it from reading through the pointer.
            const ItemRecord* item = ItemById(start.ItemNumber);
            Require(item != nullptr, "starting item " + std::to_string(start.ItemNumber) + " is no item");
            // A new member wears it at once: one of another alignment, or a cursed one, would
            // stick to the member and taint its aura for every guild it joins later.
            Require(item == nullptr || (item->AlignmentMask < 2 && item->Cursed == 0),
                    "starting item " + std::to_string(start.ItemNumber) + " may come aligned or cursed");
        }
        // Both the place and the ID matter. The class checks below take the class of items_[0] as
        // that of the bare hands and excuse it from needing an item to draw.
        Require(!items_.empty() && items_[0].ItemID == 0, "item 0 (bare hands) is not the first item");
        Require(ItemById(kGlyph) != nullptr, "no glyph (item 378)");
        for (auto id : kStoryItems)
            Require(ItemById(id) != nullptr, "no story item " + std::to_string(id));
        Require(core.ItemClassCount >= kFixedRuleClasses,
                "fewer than " + std::to_string(kFixedRuleClasses) + " item classes");
        for (int c = 0; c < core.ItemClassCount; ++c) {
            const std::string name = "item class " + core.ItemClassTable[static_cast<std::size_t>(c)].Name;
            Require(std::any_of(items_.begin(), items_.end(), [&](const auto& i) { return i.Class == c; }),
                    name + " has no item");
            // The class of the bare hands is excused, and so are classes from 35 up, which need
            // just some item. Any other class needs one that is not cursed and has a frequency
            // above 0: a class whose items are all cursed fails. With no items at all, -1 matches
            // no class and every fixed class is reported.
            if (c != (items_.empty() ? -1 : items_[0].Class) && c < kFixedRuleClasses)
                Require(std::any_of(
                            items_.begin(), items_.end(),
                            [&](const auto& i) { return i.Class == c && i.Frequency > 0 && i.Cursed == 0; }),
                        name + " has no item a quest or treasure can draw");
        }
        bool teaches = false;
        std::set<std::int16_t> ids;
        for (const auto& item : items_) {
            // insert gives false in `second` when the ID is already in the set, so the first
            // holder passes and each later one is reported.
            Require(ids.insert(item.ItemID).second, "item ID " + std::to_string(item.ItemID) + " twice");
            // Items of this use code and guild interest count as spell teachers. The spell must
            // exist for each of them, while the check after the loop wants at least one such item
            // overall.
            if (item.UseCode == 15 && item.GuildInterest == -1) {
                teaches = true;
                Require(SpellRowByNumber(item.KnowledgeSpell()) >= 0, item.Name + " teaches no spell");
            }
            // A negative number means the item casts nothing; 0 may be a real spell number and is
            // looked up.
            if (item.CastSpell >= 0)
                Require(SpellRowByNumber(item.CastSpell) >= 0, item.Name + " casts no spell");
        }
        Require(teaches, "no guild-interest item that teaches a spell");
        int common = 0;
        // IsCommonItemKind takes the raw table entry, hence the walk over ItemTable instead of the
        // decoded items_.
        for (int i = 0; i < s_.items.ItemCount; ++i)
            common += IsCommonItemKind(s_.items.ItemTable[static_cast<std::size_t>(i)]) ? 1 : 0;
        Require(common >= 10, "the store has fewer than 10 common item kinds to stock");
        // A seer entry holds a row of the spell table and is checked against the row count, unlike
        // the items' spell numbers, which go through SpellRowByNumber.
        for (const auto& seer : core.SeerSpellTable)
            Require(seer.Spell >= 0 && seer.Spell < s_.spells.SpellCount, "a seer spell names no spell");
        Require(!core.SeerSpellTable.empty(), "the seer casts no spells");
        Require(!core.ParticleDefTable.empty() && !core.MasterParticleTable.empty() &&
                    !core.ParticleLinkTable.empty(),
                "no particle effects");
        Particles();
    }

    // A guild that teaches no spell is a fighting guild: its description does not promise
    // spells, it starts its members with nothing that casts or gives spell points, and it gains
    // at least as many hits a level as any guild that casts.
    void GuildsWithoutSpells() {
        // Works in two passes, because the most hits of any casting guild is known only once all
        // guilds have been seen. The first pass sorts the guilds and checks the fighters' texts
        // and starting items; the second compares hits. If the casting guilds gain 4 and 6 hits a
        // level, each fighting guild needs at least 6.
        const auto& core = s_.core;
        const auto& texts = s_.info.find("VEXMORInfoRaceGuild.VXD");
        int castersMostHits = 0;
        std::vector<int> fighters;
        for (int g = 0; g < core.GuildCount; ++g) {
            bool teaches = false;
            // A guild teaches a spell when its level entry in the spell's record is not 0, so one
            // such spell among all is enough to make it a casting guild.
            for (int i = 0; i < s_.spells.SpellCount; ++i)
                teaches = teaches || s_.spells.SpellTable[static_cast<std::size_t>(i)].GuildLevel(
                                         static_cast<std::size_t>(g)) != 0;
            const GuildRecord guild = GuildFromRaw(core.GuildTable[static_cast<std::size_t>(g)]);
            if (teaches) {
                castersMostHits = std::max<int>(castersMostHits, guild.HitsPerLevel);
                continue;
            }
            fighters.push_back(g);
            const std::string name = "guild " + guild.Name;
            // A missing description is passed over here, since InfoIndexes reports it; this check
            // is about the wording only.
            if (texts != s_.info.end() && guild.InfoIndex >= 0 &&
                guild.InfoIndex < static_cast<int>(texts->second.size())) {
                std::string text = texts->second[static_cast<std::size_t>(guild.InfoIndex)];
                std::transform(text.begin(), text.end(), text.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // The text was put in lower case, so "Spells" is found too. The phrase "no spell"
                // anywhere excuses the whole text: "they learn no spells" passes, while "their
                // spells are feared" is reported.
                Require(text.find("spell") == std::string::npos || text.find("no spell") != std::string::npos,
                        name + " teaches no spell but its description speaks of spells");
            }
            for (const auto& start : core.StartingItemTable) {
                if (start.Guild != g) continue;
                const ItemRecord* item = ItemById(start.ItemNumber);
                // Catalogue has already reported a starting item that does not exist.
                if (item == nullptr) continue;
                Require(item->CastSpell < 0 && item->UseCode != kSpellPointsUse &&
                            item->UseCode != kMoreSpellPointsUse,
                        name + " teaches no spell but starts its members with " + item->Name +
                            ", which casts or gives spell points");
            }
        }
        // When no guild casts, castersMostHits is still 0 and sets no real bar.
        for (const int g : fighters) {
            const GuildRecord guild = GuildFromRaw(core.GuildTable[static_cast<std::size_t>(g)]);
            Require(guild.HitsPerLevel >= castersMostHits,
                    "guild " + guild.Name +
                        " teaches no spell but gains fewer hits a level than "
                        "a guild that casts");
        }
    }

    // Every definition's textures are in the texture table, and every effect the rules look
    // up by id is there: blood on the party, the portal seal, and each trap by the first
    // three letters of its name.
    void Particles() {
        const auto& core = s_.core;
        std::set<int> textures;
        // Entries numbered 0 are left out of the set, so a definition that names texture 0 is
        // reported like one that names an unknown texture.
        for (const auto& t : s_.dungeon.textures.textures)
            if (t.number > 0) textures.insert(t.number);
        for (const auto& def : core.ParticleDefTable) {
            std::vector<float> numbers;
            // These two kinds keep the texture number as integer bits inside a float slot. Texture
            // 5 read as a plain float would be about 7e-45 and round to 0, so the bits are taken
            // back as an integer first.
            if (def.Kind == 0 || def.Kind == 1)
                numbers = {static_cast<float>(std::bit_cast<std::int32_t>(def.Param[20]))};
            // This kind keeps its five texture numbers as ordinary float values, spread over the
            // parameters and the last curve; lround below brings each to its whole number.
            // Definitions of other kinds leave the list empty and are not checked for textures.
            if (def.Kind == 2)
                numbers = {def.Param[18], def.Param[17], def.Param[19], def.Curve[3][3], def.Curve[3][2]};
            for (float n : numbers)
                Require(textures.contains(static_cast<int>(std::lround(n))),
                        "particle " + def.Name + " names texture " + std::to_string(std::lround(n)) +
                            ", which is not in the texture table");
        }
        // Matches by prefix and without regard to case: the trap "Poison Gas" asks for "Poi",
        // which becomes POI and would be met by an effect named "Poison1". An effect id shorter
        // than the one asked for cannot match. `id` is taken by value because it is changed in
        // place.
        auto found = [&](std::string id) {
            std::ranges::transform(id, id.begin(), [](unsigned char c) { return std::toupper(c); });
            return std::ranges::any_of(core.MasterParticleTable, [&](const auto& m) {
                std::string own = m.Id.substr(0, id.size());
                std::ranges::transform(own, own.begin(), [](unsigned char c) { return std::toupper(c); });
                return own == id;
            });
        };
        for (const char* id : kParticleIds)
            Require(found(id), std::string("no particle effect ") + id);
        for (const char* trap : kTrapNames)
            Require(found(std::string(trap).substr(0, 3)),
                    std::string("no particle effect for the trap ") + trap);
        for (int i = 0; i < s_.spells.SpellCount; ++i) {
            const auto& spell = s_.spells.SpellTable[static_cast<std::size_t>(i)];
            const int effect = spell.IntegerAt(112);
            // The effect is an index into MasterParticleTable, in which 0 is the first entry.
            // There is no value for "no effect" here: a negative number is reported too.
            Require(effect >= 0 && static_cast<std::size_t>(effect) < core.MasterParticleTable.size(),
                    spell.Name + " shows particle effect " + std::to_string(effect) +
                        ", which does not exist");
        }
        // Links hold the row of a definition, so taking a row out of ParticleDefTable shifts what
        // the links after it show.
        for (const auto& link : core.ParticleLinkTable)
            Require(link.Def >= 0 && static_cast<std::size_t>(link.Def) < core.ParticleDefTable.size(),
                    "a particle effect names no definition");
    }

    void Spells() {
        std::set<int> codes;
        for (int i = 0; i < s_.spells.SpellCount; ++i) {
            const auto& spell = s_.spells.SpellTable[static_cast<std::size_t>(i)];
            // A code from 200 up covers the same effect as the code 200 below it: a spell of code
            // 215 counts as 15. The wanted list therefore names the lower codes only.
            codes.insert(spell.IntegerAt(20) >= 200 ? spell.IntegerAt(20) - 200 : spell.IntegerAt(20));
            bool taught = false;
            // Spells taught by nobody are refused, as GuildsWithoutSpells tells casting guilds
            // from fighting ones by the same level entries.
            for (std::size_t g = 0; g < static_cast<std::size_t>(s_.core.GuildCount); ++g)
                taught = taught || spell.GuildLevel(g) != 0;
            Require(taught, "spell " + spell.Name + " is taught by no guild");
        }
        std::vector<int> wanted;
        for (int c = 0; c <= 25; ++c)
            wanted.push_back(c);
        // Codes between the listed ones, such as 26 to 29, are not asked for; a spell may use them
        // without being needed here.
        for (int c : {30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 100, 101, 102, 103, 104, 105, 150})
            wanted.push_back(c);
        for (int c = 50; c <= 60; ++c)
            wanted.push_back(c);
        // Each like-type needs a spell of its own at 75 plus its index, so like-type 3 asks for
        // code 78. The limit of 25 keeps the run at 75 to 99, clear of the separate codes from 100
        // on.
        for (int t = 0; t < static_cast<int>(s_.likeTypes.size()) && t < 25; ++t)
            wanted.push_back(75 + t);
        for (int c : wanted)
            Require(codes.count(c) != 0, "no spell of effect code " + std::to_string(c));
    }

    void Monsters() {
        const auto& table = s_.monsters.MonsterTable;
        const int count = s_.monsters.MonsterCount;
        // The loop judges each monster by itself and gathers in these sets what the whole table
        // offers; the checks after the loop then look for values no monster has.
        std::set<int> attacks, classes, temperaments, blocks, breathing, likeTypes;
        bool thief = false, talker = false, common = false;
        std::set<std::int16_t> ids;
        for (int i = 0; i < count; ++i) {
            const auto& m = table[static_cast<std::size_t>(i)];
            const std::string name = "monster " + m.Name;
            Require(ids.insert(m.Id()).second, name + ": its ID is taken");
            Require(MonsterField(m, "Level") >= 1, name + ": level below 1");
            Require(MonsterField(m, "Stats", 3) >= 1, name + ": constitution below 1");
            Require(MonsterField(m, "EncounterLevel") >= 1, name + ": encounter level below 1");
            // The table must be sorted by like-type and, within one, by encounter level, with ties
            // allowed. Like-type 2 at level 9 followed by like-type 3 at level 1 passes; like-type
            // 2 at level 5 followed by like-type 2 at level 4 is reported. Comparing each row with
            // the one before it is enough to prove the whole order.
            if (i > 0) {
                const auto& before = table[static_cast<std::size_t>(i - 1)];
                const bool ordered =
                    MonsterField(before, "LikeType") < MonsterField(m, "LikeType") ||
                    (MonsterField(before, "LikeType") == MonsterField(m, "LikeType") &&
                     MonsterField(before, "EncounterLevel") <= MonsterField(m, "EncounterLevel"));
                Require(ordered, name + ": not ordered by like-type and rising encounter level");
            }
            // A value above 0 means the monster has the attack, and the slot's index is the
            // attack's number. The spell classes below work the same way.
            for (int a = 0; a < 15; ++a)
                if (MonsterSingle(m, "SpecialAttack", a) > 0) attacks.insert(a);
            for (int c = 0; c < 23; ++c)
                if (MonsterField(m, "SpellClasses", c) > 0) classes.insert(c);
            temperaments.insert(MonsterField(m, "Temperament"));
            blocks.insert(MonsterField(m, "BlockHelp"));
            breathing.insert(MonsterField(m, "Breathing"));
            likeTypes.insert(MonsterField(m, "LikeType"));
            thief = thief || MonsterSingle(m, "SpecialAttack", 13) > 0;
            // Talk entry 0 is a real one, so a monster that talks has a number of 0 or more.
            talker = talker || MonsterField(m, "TalkNumber") >= 0;
            common = common || IsCommonMonsterKind(m);
            // The key is matched against the Id of each treasure list and is not a row of the
            // table, so lists may be reordered freely as far as this check goes.
            const std::int16_t key = MonsterField(m, "Treasure");
            Require(std::any_of(s_.monsters.TreasureStringTable.begin(),
                                s_.monsters.TreasureStringTable.end(),
                                [&](const auto& t) { return t.Id == key; }),
                    name + ": no treasure list " + std::to_string(key));
            // The figure is an index into the textures, where 0 is not accepted. The texture found
            // must in turn name an object kind. The range is tested first, so a wrong number is
            // reported and not read.
            const std::int16_t figure = MonsterField(m, "Figure");
            const auto& textures = s_.dungeon.textures.textures;
            Require(figure > 0 && figure < static_cast<int>(textures.size()) &&
                        textures[static_cast<std::size_t>(figure)].figureObjectKind > 0,
                    name + ": its figure has no object kind");
            for (const char* talk : {"TalkNumber", "BattleCryTalk", "PeacefulTalk", "HostileTalk"}) {
                const std::int16_t entry = MonsterField(m, talk);
                // Zero means something different by field: as a battle cry it stands for none, in
                // the other three it names entry 0, which must then exist. Negative numbers mean
                // no talk in all four.
                if (entry > 0 || (entry == 0 && std::string(talk) != "BattleCryTalk"))
                    Require(HasText("VEXMORInfoTalkIndex.VXD", entry),
                            name + ": no talk entry " + std::to_string(entry));
            }
            // The two banes mark "none" differently: for the weapon it is 0 or less, for the spell
            // just a negative number, so bane spell 0 is looked up.
            const std::int16_t bane = MonsterField(m, "BaneWeaponID");
            if (bane > 0) Require(ItemById(bane) != nullptr, name + ": its bane weapon is no item");
            const std::int16_t baneSpell = MonsterField(m, "BaneSpell");
            if (baneSpell >= 0)
                Require(SpellRowByNumber(baneSpell) >= 0, name + ": its bane spell is no spell");
            // CompanionID is checked as a monster's ID in this mode alone; under another mode its
            // value is not looked at.
            if (MonsterField(m, "CompanionMode") == 4)
                Require(MonsterById(MonsterField(m, "CompanionID")), name + ": its companion is no monster");
            // For the three victory fields a negative number means none and 0 is already a valid
            // entry. The first two are text numbers of different files, the third an index into
            // the bounty templates.
            const std::int16_t victory = MonsterField(m, "VictoryText");
            if (victory >= 0) Require(HasText("VEXMORInfoGeneral.VXD", victory), name + ": no victory text");
            const std::int16_t story = MonsterField(m, "VictoryStory");
            if (story >= 0) Require(HasText("VEXMORInfoStory.VXD", story), name + ": no victory story text");
            const std::int16_t bounty = MonsterField(m, "VictoryBounty");
            if (bounty >= 0)
                Require(bounty < static_cast<int>(s_.bounties.size()), name + ": no bounty template");
        }
        for (int a = 0; a < 15; ++a)
            Require(attacks.count(a) != 0, "no monster with special attack " + std::to_string(a));
        for (int c = 0; c < 23; ++c)
            Require(classes.count(c) != 0, "no monster casting spell class " + std::to_string(c));
        for (int t = 0; t <= 2; ++t)
            Require(temperaments.count(t) != 0, "no monster of temperament " + std::to_string(t));
        for (int b = 0; b <= 3; ++b)
            Require(blocks.count(b) != 0, "no monster of block class " + std::to_string(b));
        // Both values must occur in the table, each on at least one monster; one of them alone
        // does not satisfy the check.
        Require(breathing.count(1) && breathing.count(2), "no water-breathing monsters");
        // Like-types without a monster are reported by name, since spells and the order of the
        // table are built around them.
        for (int t = 0; t < static_cast<int>(s_.likeTypes.size()); ++t)
            Require(likeTypes.count(t) != 0,
                    "like-type " + s_.likeTypes[static_cast<std::size_t>(t)] + " has no monster");
        Require(thief, "no thief among the monsters");
        Require(talker, "no monster that talks");
        Require(common, "the companion store has no common monster kind");
    }

    // Every item a treasure clause names by ITEM or CLASS exists.
    void Treasure() {
        const auto& t = s_.monsters;
        for (const auto& clause : t.TreasureClauseTable) {
            std::string upper = clause.Text;
            for (auto& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The opening ITEM ' is 6 characters long, so the name starts at at + 6 and runs to
            // the next quote. In ITEM 'LONG SWORD' the word stands at 0 and the closing quote at
            // 16, which leaves 16 - 0 - 6 = 10 characters. One item is read per clause, the first.
            if (const auto at = upper.find("ITEM '"); at != std::string::npos) {
                const auto end = upper.find('\'', at + 6);
                const std::string name = upper.substr(at + 6, end - at - 6);
                Require(std::any_of(items_.begin(), items_.end(),
                                    [&](const ItemRecord& i) {
                                        // Apostrophes are left out of the item's name because in a
                                        // clause one would end the quoted name. An item called
                                        // Thief's Hood is thus written 'THIEFS HOOD' in a clause.
                                        std::string n;
                                        for (char c : i.Name)
                                            if (c != '\'')
                                                n += static_cast<char>(
                                                    std::toupper(static_cast<unsigned char>(c)));
                                        return n == name;
                                    }),
                        "treasure clause \"" + clause.Text + "\" names no item");
            }
            // Searches the clause as written, not its upper-case copy, and compares with table
            // names put in upper case, so the clause must spell both the keyword and the class in
            // capitals. The name ends at the next space or at the end of the clause, so it is one
            // word. Item classes and item categories both count.
            if (const auto at = clause.Text.find("CLASS "); at != std::string::npos) {
                std::string name = clause.Text.substr(at + 6);
                name = name.substr(0, name.find(' '));
                bool found = false;
                for (const auto* table : {&s_.core.ItemClassTable, &s_.core.ItemCategoryTable})
                    for (const auto& c : *table) {
                        std::string n = c.Name;
                        for (auto& ch : n)
                            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                        // Spare table entries have an empty name; without the test, a clause with
                        // nothing after the keyword would match one of them.
                        found = found || (!n.empty() && n == name);
                    }
                Require(found, "treasure clause \"" + clause.Text + "\" names no class");
            }
        }
        // Follows the list's chain of links, which are numbered from 1; 0 or less ends it. A chain
        // 4, 7, 0 takes two steps and must have a ClauseCount of 2. The limit on steps is there
        // for a chain that runs in a circle, which would otherwise never end.
        for (const auto& list : t.TreasureStringTable) {
            int link = list.FirstLink, steps = 0;
            while (link >= 1 && steps++ <= static_cast<int>(t.TreasureLinkTable.size()))
                link = t.TreasureLinkTable.at(static_cast<std::size_t>(link)).NextLink;
            Require(steps == list.ClauseCount, "treasure list " + list.Text + " has a broken chain");
        }
    }

    // Every kind's description number leads to a text.
    void InfoIndexes() {
        // Items, spells and monsters each have a text file of their own, while races and guilds
        // index the same one. The index is a position in the file, so inserting a text in the
        // middle moves the descriptions of all that follow.
        for (const auto& item : items_)
            Require(HasText("VEXMORInfoItems.VXD", item.InfoIndex), item.Name + " has no description");
        for (int i = 0; i < s_.spells.SpellCount; ++i) {
            const auto& spell = s_.spells.SpellTable[static_cast<std::size_t>(i)];
            Require(HasText("VEXMORInfoSpell.VXD", spell.IntegerAt(38)), spell.Name + " has no description");
        }
        for (int i = 0; i < s_.monsters.MonsterCount; ++i) {
            const auto& m = s_.monsters.MonsterTable[static_cast<std::size_t>(i)];
            Require(HasText("VEXMORInfoMonsters.VXD", MonsterField(m, "InfoText")),
                    m.Name + " has no description");
        }
        for (int r = 0; r < s_.core.RaceCount; ++r) {
            const RaceRecord race = RaceFromRaw(s_.core.RaceTable[static_cast<std::size_t>(r)]);
            Require(HasText("VEXMORInfoRaceGuild.VXD", race.InfoIndex), race.Name + " has no description");
        }
        for (int g = 0; g < s_.core.GuildCount; ++g) {
            const GuildRecord guild = GuildFromRaw(s_.core.GuildTable[static_cast<std::size_t>(g)]);
            Require(HasText("VEXMORInfoRaceGuild.VXD", guild.InfoIndex), guild.Name + " has no description");
        }
    }

    // The numbers a mission's requirements and reward name are items and monsters.
    void Missions() {
        for (const auto& m : s_.story) {
            std::stringstream tokens(m.Requirements);
            std::string token;
            // The requirements are tokens parted by commas, each a word with a number:
            // ITEM379,RWMON12 asks for item 379 and monster 12.
            while (std::getline(tokens, token, ',')) {
                const auto number =
                    static_cast<std::int16_t>(std::atoi(token.c_str() + token.find_first_of("0123456789")));
                // rfind with position 0 matches at the start of the token only, so RITEM is not
                // caught by the test for ITEM and needs its own. Tokens that begin with other
                // words are not checked.
                if (token.rfind("ITEM", 0) == 0 || token.rfind("RITEM", 0) == 0)
                    Require(ItemById(number) != nullptr, "mission requirement " + token + " names no item");
                if (token.rfind("RWMON", 0) == 0)
                    Require(MonsterById(number), "mission requirement " + token + " names no monster");
            }
            // The first letter tells the kind of reward and the number follows directly, so I380
            // is item 380. An empty reward or one with another letter passes.
            if (!m.Reward.empty() && m.Reward[0] == 'I')
                Require(ItemById(static_cast<std::int16_t>(std::atoi(m.Reward.c_str() + 1))) != nullptr,
                        "mission reward " + m.Reward + " names no item");
            if (!m.Reward.empty() && m.Reward[0] == 'M')
                Require(MonsterById(static_cast<std::int16_t>(std::atoi(m.Reward.c_str() + 1))),
                        "mission reward " + m.Reward + " names no monster");
        }
    }
    bool MonsterById(std::int16_t id) const {
        for (int i = 0; i < s_.monsters.MonsterCount; ++i)
            if (s_.monsters.MonsterTable[static_cast<std::size_t>(i)].Id() == id) return true;
        return false;
    }

    // Covers the texts and the other content that has no records of its own to check: files that
    // must not be empty, numbers that lead from talks, missions, quests and bounties to their
    // texts, and the fixed ids the game asks for.
    void Texts() {
        for (const char* file : {"VEXMORInfoItems.VXD", "VEXMORInfoMonsters.VXD", "VEXMORInfoSpell.VXD",
                                 "VEXMORInfoRaceGuild.VXD", "VEXMORInfoStory.VXD", "VEXMORInfoQuest.VXD",
                                 "VEXMORInfoDungeon.VXD", "VEXMORInfoGeneral.VXD", "VEXMORInfoTalk.VXD",
                                 "VEXMORInfoTalkIndex.VXD"})
            Require(s_.info.count(file) != 0 && !s_.info.at(file).empty(),
                    std::string("no texts in ") + file);
        for (int n : kGlyphTexts)
            Require(HasText("VEXMORInfoStory.VXD", n), "no glyph story text " + std::to_string(n));
        // Talk entries list talk texts that exist.
        if (s_.info.count("VEXMORInfoTalkIndex.VXD"))
            for (const auto& entry : s_.info.at("VEXMORInfoTalkIndex.VXD")) {
                // An entry holds its list after a double dash: with "greeting--3,7" the talks 3
                // and 7 must both exist.
                std::stringstream list(entry.substr(entry.find("--") + 2));
                std::string piece;
                while (std::getline(list, piece, ','))
                    Require(HasText("VEXMORInfoTalk.VXD", std::stoi(piece)),
                            "talk entry " + entry + " names no talk");
            }
        Require(!s_.story.empty(), "no storyline");
        for (const auto& m : s_.story) {
            Require(HasText("VEXMORInfoStory.VXD", m.AssignText),
                    "mission \"" + m.MissionText + "\" has no text");
            Require(HasText("VEXMORInfoStory.VXD", m.CompleteText),
                    "mission \"" + m.MissionText + "\" has no ending");
            // News is optional and a number of 0 or less means none, whereas the texts that assign
            // and complete a mission are required of each.
            if (m.NewsText > 0)
                Require(HasText("VEXMORInfoStory.VXD", m.NewsText), "mission news text missing");
        }
        Require(!s_.quests.empty(), "no guild quests");
        for (const auto& q : s_.quests) {
            // A quest may go without either text; a negative number says so, and 0 is a real text
            // number.
            if (q.AssignText >= 0)
                Require(HasText("VEXMORInfoQuest.VXD", q.AssignText), "quest text missing");
            if (q.CompleteText >= 0)
                Require(HasText("VEXMORInfoQuest.VXD", q.CompleteText), "quest ending missing");
        }
        Require(s_.bounties.size() >= 2, "fewer than two bounty templates");
        for (const auto& b : s_.bounties)
            Require(HasText("VEXMORInfoQuest.VXD", b.TextNumber), "bounty template text missing");
        Require(!s_.languages.empty(), "no languages");
        Require(!s_.sketches.empty(), "no character sketches");
        for (const char* id : kPlayIds)
            Require(std::any_of(s_.sound.SoundDefTable.begin(), s_.sound.SoundDefTable.end(),
                                [&](const auto& d) { return d.PlayId == id; }),
                    std::string("no sound with play id ") + id);
        for (const char* page : kHelpPages)
            Require(s_.helpPages.count(page) != 0, std::string("no help page ") + page);
        Require(s_.musicFile.find("CITY ") != std::string::npos &&
                    s_.musicFile.find("DUNG ") != std::string::npos,
                "the music file lists no city or dungeon tracks");
        Require(!s_.bootFile.empty(), "the boot file is empty");
        // The bounty maker's phrase blocks: a count text at 4 to 15, then that many phrases.
        const int bases[] = {200, 400, 300, 500, 700, 600, 800, 1000, 900, 1100, 1200, 1300};
        // Pairs with `bases` by position: text 6 counts the phrases from 400 on, text 5 those from
        // 300. If text 6 reads "3", the phrases 400, 401 and 402 must exist. Reordering one array
        // without the other checks the wrong blocks.
        const int counts[] = {4, 6, 5, 7, 9, 8, 10, 12, 11, 13, 14, 15};
        for (int k = 0; k < 12; ++k) {
            const auto found = s_.generalStrings.find(counts[k]);
            const int n = found == s_.generalStrings.end() ? 0 : std::atoi(found->second.c_str());
            // A missing count gives n = 0, so the block is reported once here and the loop over
            // its phrases does not run.
            Require(n >= 1, "general phrase count " + std::to_string(counts[k]) + " missing");
            for (int p = 0; p < n; ++p)
                Require(s_.generalStrings.count(bases[k] + p) != 0,
                        "general phrase " + std::to_string(bases[k] + p) + " missing");
        }
    }

    // Columns, rows and levels count from 1, but the cells of all levels lie in one array, row
    // after row. On a level 30 columns wide, column 5 of row 3 is 2 * 30 + 4 = 64 cells after the
    // level's first. Coordinates outside the dungeon give null, so callers may ask for a neighbour
    // beyond the edge but must test the answer.
    const DungeonCell* CellAt(int c, int r, int l) const {
        const auto& d = s_.dungeon.dungeon;
        if (l < 1 || l > d.header.levelCount) return nullptr;
        const auto& level = d.levels[static_cast<std::size_t>(l)];
        if (c < 1 || c > level.columns || r < 1 || r > level.rows) return nullptr;
        return &d.cells[static_cast<std::size_t>(d.levelFirstCell[static_cast<std::size_t>(l)] +
                                                 (r - 1) * level.columns + c - 1)];
    }
    // The sign of a wall word does not change its kind: -7 and 7 both lead to kind 7. Zero, the
    // open side, and numbers past the table give null.
    const WallKind* Kind(std::int16_t word) const {
        const auto& kinds = s_.dungeon.textures.wallKinds;
        const int k = word < 0 ? -word : word;
        return k > 0 && k < static_cast<int>(kinds.size()) ? &kinds[static_cast<std::size_t>(k)] : nullptr;
    }
    // Nothing there (0) and a secret door (a negative word) can be passed whatever the kind; a
    // positive word needs a kind that is a door or can be walked through.
    bool Passable(std::int16_t word) const {
        const WallKind* k = Kind(word);
        return word == 0 || word < 0 || (k && (k->door || k->walkThrough));
    }
    // Differs from Passable on purpose of the floor: here 0 is not an opening, and neither is a
    // negative word. Only a positive floor word of a door or walk-through kind drops whoever
    // enters to the level below.
    bool DropOff(const DungeonCell& cell) const {
        const WallKind* k = Kind(cell.words[WordFloor]);
        return cell.words[WordFloor] > 0 && k && (k->door || k->walkThrough);
    }

    // Every object kind the rules reach by number or by string id, with a model.
    void ObjectKinds() {
        const auto& kinds = s_.dungeon.objectKinds.kinds;
        // A gap in the numbering is a blank kind (no id, no model); every other kind has a model.
        auto blank = [](const ObjectKind& k) { return k.stringId.empty() && k.definitionFile.empty(); };
        // An object kind's number must equal its place in the table, because kinds are fetched by
        // using the number as an index, as the loop over the containers does below. Entry 0 is not
        // checked.
        for (std::size_t i = 1; i < kinds.size(); ++i) {
            Require(kinds[i].number == static_cast<std::int16_t>(i), "object kind " + std::to_string(i) +
                                                                         " has the number " +
                                                                         std::to_string(kinds[i].number));
            Require(blank(kinds[i]) || !kinds[i].definitionFile.empty(),
                    "object kind " + kinds[i].stringId + " has no model");
        }
        // The kinds the client names by number: the containers and its own characters' figure.
        for (const int number :
             {kBoxObjectKind, kChestObjectKind, kOtherContainerObjectKind, kOwnFigureObjectKind})
            Require(number < static_cast<int>(kinds.size()) &&
                        !blank(kinds[static_cast<std::size_t>(number)]),
                    "no object kind " + std::to_string(number) + ", which the client names");
        // Compares the whole id with case, so an id in lower case does not satisfy a lookup in
        // capitals.
        auto has = [&](const std::string& id) {
            return std::any_of(kinds.begin(), kinds.end(),
                               [&](const ObjectKind& k) { return k.stringId == id; });
        };
        // The signs perception leaves and the automap annotation.
        for (const char* id : {"EXTING", "AMAGIC", "STUD", "NOTP", "NORTH", "EAST", "SOUTH", "WEST", "ANNO"})
            Require(has(id), std::string("no object kind ") + id);
        for (const auto& c : s_.core.ItemClassTable)
            Require(has(ItemClassStringId(c.Name)), "no object kind for item class " + c.Name);
        // Other players' figures: the race's name and the sex's first letter in upper case,
        // shown by the kind and texture of that id; a name longer than an id shows "CWARR".
        auto figure = [&](const std::string& id) {
            const auto& textures = s_.dungeon.textures.textures;
            const auto texture = std::find_if(textures.begin(), textures.end(),
                                              [&](const auto& t) { return t.stringId == id; });
            // The object kind and the texture must both carry the id. When the texture is missing,
            // that is reported here and the blend check below lets it pass, since there is no
            // entry to read.
            Require(has(id) && texture != textures.end(), "no player figure " + id);
            // The blend flag adds a texture's light to what stands behind it: a glowing ghost
            // in place of a character.
            Require(texture == textures.end() || texture->blend == 0,
                    "the player figure " + id + " would be drawn as light added to the view");
        };
        figure("CWARR");
        for (const auto& race : s_.core.RaceTable)
            for (const char sex : {'M', 'F'}) {
                if (race.Name.empty()) continue; // the spare entry
                // "Ogrin" with M gives OGRINM, six characters, which is checked. "Halvet" with F
                // would be seven characters, too long for an id, and is covered by the CWARR
                // figure above.
                std::string id = race.Name + sex;
                std::ranges::transform(id, id.begin(), [](unsigned char c) { return std::toupper(c); });
                if (id.size() <= 6) figure(id);
            }
    }

    void Dungeon() {
        // Checks the special squares first, then walls and doors, then the group areas and their
        // strength, and last the stairs. Whether the parts connect is left to Reachability.
        const auto& d = s_.dungeon.dungeon;
        Require(d.header.levelCount >= kMinLevels,
                "fewer than " + std::to_string(kMinLevels) + " dungeon levels");
        std::set<int> kinds;
        for (const auto& sp : s_.specials) {
            kinds.insert(sp.kind);
            const DungeonCell* cell = CellAt(sp.column, sp.row, sp.level);
            Require(cell && !cell->rock, "a special square lies in rock or outside the dungeon");
            // What sp.value means depends on the kind of square: the number of a dungeon text
            // here, an item's ID or a sound index in the checks below.
            if (sp.kind == ModDescription)
                Require(HasText("VEXMORInfoDungeon.VXD", sp.value),
                        "description square names no dungeon text");
            if (sp.kind == ModTeleporter) {
                // The target is written as column, row and level: "12,4,3" is column 12, row 4 on
                // level 3. Numbers that sscanf does not fill stay 0, for which CellAt returns
                // null, so a cut-off text is reported as no open cell.
                int c = 0, r = 0, l = 0;
                const bool parsed = std::sscanf(sp.text.c_str(), "%d,%d,%d", &c, &r, &l) == 3;
                const DungeonCell* target = CellAt(c, r, l);
                Require(parsed && target && !target->rock,
                        "teleporter target " + sp.text + " is no open cell");
            }
            if (sp.kind == ModItem) Require(ItemById(sp.value) != nullptr, "an item square names no item");
            // Sound 0, which SoundSet accepts as silence for a record, is refused here: a square
            // made to play a sound has to name one.
            if (sp.kind == ModPlaySoundEnter || sp.kind == ModPlaySoundLeave || sp.kind == ModPlayRandomSound)
                Require(sp.value > 0 && sp.value < s_.sound.SoundCount, "a sound square names no sound");
        }
        for (auto [kind, name] : {std::pair{ModPit, "pit"},
                                  {ModTeleporter, "teleporter"},
                                  {ModWater, "water"},
                                  {ModLava, "lava"},
                                  {ModQuickSand, "quicksand"},
                                  {ModFog, "fog"},
                                  {ModAntiMagic, "anti-magic"},
                                  {ModNoTP, "no-teleport"},
                                  {ModDescription, "description"},
                                  {ModPortal, "glyph"},
                                  {ModUnderWater, "breath"},
                                  {ModEnterCity, "Enter City"}})
            Require(kinds.count(kind) != 0, std::string("no ") + name + " square");
        bool door = false, secret = false;
        // Entry 0 of the cells is skipped. The loop relies on the wall words lying next to each
        // other from WordEast to WordSouth. A negative word counts as a secret door and not as an
        // ordinary one, so the dungeon needs both.
        for (std::size_t i = 1; i < d.cells.size(); ++i)
            for (int w = WordEast; w <= WordSouth; ++w) {
                const std::int16_t word = d.cells[i].words[static_cast<std::size_t>(w)];
                secret = secret || word < 0;
                door = door || (word > 0 && Kind(word) && Kind(word)->door);
            }
        for (std::size_t i = 1; i < d.cells.size(); ++i)
            for (const std::int16_t word : std::span(d.cells[i].words).first<6>())
                if (word != 0 && !Kind(word)) {
                    Missing("a cell names wall kind " + std::to_string(word) + ", which does not exist");
                    // One such cell is enough to report. Setting i to the last cell ends the outer
                    // loop after the break, as the break alone leaves just the inner one;
                    // otherwise one missing wall kind could fill the list with a line for each
                    // cell that uses it.
                    i = d.cells.size() - 1;
                    break;
                }
        for (const auto& w : s_.dungeon.textures.wallKinds) {
            // A kind numbered 0 is let off; any other must name a texture inside the table, and
            // texture 0 does not count as one.
            Require(w.number == 0 ||
                        (w.texture > 0 && w.texture < static_cast<int>(s_.dungeon.textures.textures.size())),
                    "wall kind " + std::to_string(w.number) + " names no texture");
            // The view makes a door only of a kind with a model; without one it never swings.
            Require(w.door == 0 || !w.name.empty(),
                    "door kind " + std::to_string(w.number) + " names no model, so it never swings open");
        }
        Require(door, "no doors");
        Require(secret, "no secret doors");
        std::set<int> events;
        bool guardian = false;
        // Groups count from 1, and g indexes the definitions, the power limits and the cell ranges
        // alike, so the three tables must keep the same order.
        for (std::size_t g = 1; g < d.groupDefinitions.size(); ++g) {
            const auto& def = d.groupDefinitions[g];
            events.insert(def.EventKind());
            Require(d.groupValues.at(g) > 0, "group " + std::to_string(g) + " has no power limit");
            Require(def.IntegerAt(18) > 0, "group " + std::to_string(g) + " has no regeneration time");
            Require(d.groupCellIndex.at(g).count > 0, "group " + std::to_string(g) + " has no cells");
            guardian = guardian || (def.IntegerAt(8) > 0 && def.IntegerAt(10) == 0);
            // An area's event value is read by its kind: a dungeon text for kinds 1, 2 and 11, a
            // sound for 4 and 12. Kind 2 is checked where it occurs, but the list below does not
            // require one.
            if (def.EventKind() == 11)
                Require(HasText("VEXMORInfoDungeon.VXD", def.EventValue()), "group area text missing");
            if (def.EventKind() == 4 || def.EventKind() == 12)
                Require(def.EventValue() > 0 && def.EventValue() < s_.sound.SoundCount,
                        "group " + std::to_string(g) + " plays no sound");
            if (def.EventKind() == 1 || def.EventKind() == 2)
                Require(HasText("VEXMORInfoDungeon.VXD", def.EventValue()), "group description missing");
        }
        for (int e : {0, 1, 4, 11, 12})
            Require(events.count(e) != 0, "no group area of kind " + std::to_string(e));
        Require(guardian, "no guardian group");
        // A new party meets level-1 monsters on level 1.
        for (std::size_t g = 1; g < d.groupDefinitions.size(); ++g) {
            const auto& range = d.groupCellIndex[g];
            // A group without cells was reported above and has no first cell to take a level from.
            if (range.count == 0) continue;
            // The level of the first cell stands for the whole group, so this holds for areas that
            // lie on one level.
            const int level = d.groupCells[static_cast<std::size_t>(range.first)].level;
            const int base = d.groupDefinitions[g].IntegerAt(16);
            // The base may be at most one above the level's number: on level 1 it is 1 or 2, on
            // level 3 up to 4.
            Require(base >= 1 && base <= level + 1,
                    "group " + std::to_string(g) + " is too hard for level " + std::to_string(level));
        }
        // Deeper areas are made for stronger parties.
        std::map<int, int> hardest;
        for (std::size_t g = 1; g < d.groupDefinitions.size(); ++g) {
            const auto& range = d.groupCellIndex[g];
            if (range.count == 0) continue;
            const int level = d.groupCells[static_cast<std::size_t>(range.first)].level;
            // A level not yet in the map starts at 0, so the first group met there sets its value
            // and later ones can only raise it.
            hardest[level] = std::max(hardest[level], static_cast<int>(d.groupDefinitions[g].IntegerAt(16)));
        }
        int before = 0;
        // The map is ordered by level, so this goes from the top down. Hardest bases of 2, 3 and 3
        // pass, as equal ones are allowed; 2, 3 and 2 are reported for level 3. Levels without a
        // group are not in the map and are passed over.
        for (const auto& [level, base] : hardest) {
            Require(base >= before,
                    "the areas of level " + std::to_string(level) + " are easier than those above");
            before = base;
        }
        std::set<int> up;
        // A stair is listed at the level it leads up from; on level 1 it leads to the city.
        for (const auto& st : s_.stairs)
            up.insert(st.level);
        for (int l = 1; l <= d.header.levelCount; ++l)
            Require(up.count(l) != 0, "no stairs up from level " + std::to_string(l));
    }

    // Every level is reached from the entrance, and from every cell reached the way
    // leads back to the city.
    void Reachability() {
        // Treats the dungeon as a graph with one-way edges. It first gathers where each open cell
        // leads by walking, falling, stairs, teleporters and city squares, then searches forward
        // from the entrance and backward from the city. A cell found by the first search but not
        // by the second would trap a party.
        const auto& d = s_.dungeon.dungeon;
        using Node = std::tuple<int, int, int>; // level 0: the city
        // Cells count from 1 in all three numbers, so this node cannot be mistaken for one.
        const Node city{0, 0, 0};
        std::map<Node, std::vector<Node>> edges;
        // Indexed by facing: 1 north, 2 east, 3 south, 4 west, with rows growing to the north.
        // Facing 2 thus moves one column up and no row. Entry 0 moves nowhere and the loop over
        // the four sides does not use it. `wall` follows the same order and must change along with
        // these two.
        const int dc[] = {0, 0, 1, 0, -1}, dr[] = {0, 1, 0, -1, 0};
        const CellWord wall[] = {WordNorth, WordNorth, WordEast, WordSouth, WordWest};
        for (int l = 1; l <= d.header.levelCount; ++l) {
            const auto& level = d.levels[static_cast<std::size_t>(l)];
            for (int r = 1; r <= level.rows; ++r)
                for (int c = 1; c <= level.columns; ++c) {
                    const DungeonCell* cell = CellAt(c, r, l);
                    if (cell->rock) continue;
                    auto& out = edges[{c, r, l}];
                    // A cell with an open floor has a single way out, straight down to the same
                    // column and row. If rock or nothing lies below, it gets no edge and the
                    // search ends there.
                    if (DropOff(*cell)) {
                        const DungeonCell* below = CellAt(c, r, l + 1);
                        if (below && !below->rock) out.push_back({c, r, l + 1});
                        continue; // nobody stands on an open floor
                    }
                    for (int f = 1; f <= 4; ++f) {
                        const DungeonCell* next = CellAt(c + dc[f], r + dr[f], l);
                        // Only the wall word of the cell being left is asked, not that of its
                        // neighbour. A wall passable from one side alone therefore gives an edge
                        // in one direction, which is why the way back needs a search of its own.
                        if (next && !next->rock && Passable(cell->words[wall[f]]))
                            out.push_back({c + dc[f], r + dr[f], l});
                    }
                }
        }
        for (const auto& st : s_.stairs) {
            // Stairs lead one level up and one step ahead: from column 5, row 3 on level 2 with
            // facing 2 they end at column 6, row 3 on level 1. Just the way up is added here, so
            // the way down has to come from open floors and teleporters.
            const DungeonCell* to = CellAt(st.column + dc[st.facing], st.row + dr[st.facing], st.level - 1);
            if (st.level == 1)
                edges[{st.column, st.row, 1}].push_back(city);
            else if (to && !to->rock)
                edges[{st.column, st.row, st.level}].push_back(
                    {st.column + dc[st.facing], st.row + dr[st.facing], st.level - 1});
        }
        // Must come after the walls and stairs, because a teleporter throws away the edges its
        // cell has gathered so far.
        for (const auto& sp : s_.specials) {
            if (sp.kind == ModEnterCity) edges[{sp.column, sp.row, sp.level}].push_back(city);
            int c = 0, r = 0, l = 0;
            if (sp.kind == ModTeleporter && std::sscanf(sp.text.c_str(), "%d,%d,%d", &c, &r, &l) == 3) {
                auto& out = edges[{sp.column, sp.row, sp.level}];
                // assign replaces the whole list, so walking on from the cell or taking stairs
                // there no longer counts. Adding the target instead would let the search cross a
                // teleporter that a party cannot cross.
                out.assign(1, {c, r, l}); // the teleporter moves whoever steps on it
            }
        }
        std::set<Node> reached;
        std::deque<Node> queue{{s_.header.EntranceX, s_.header.EntranceY, s_.header.EntranceLevel}};
        while (!queue.empty()) {
            const Node n = queue.front();
            queue.pop_front();
            // A cell can stand in the queue several times before its turn; only its first turn is
            // followed up, which also ends the search when the ways run in circles.
            if (!reached.insert(n).second) continue;
            // Indexing makes an empty list for a place with no way out, such as the city, so the
            // search simply stops there.
            for (const auto& next : edges[n])
                queue.push_back(next);
        }
        // Counts from 1, so the city, level 0 in the nodes, is not taken for a dungeon level.
        for (int l = 1; l <= d.header.levelCount; ++l)
            Require(std::any_of(reached.begin(), reached.end(),
                                [&](const Node& n) { return std::get<2>(n) == l; }),
                    "level " + std::to_string(l) + " cannot be reached from the entrance");
        // Backwards from the city.
        std::map<Node, std::vector<Node>> back;
        // With each edge turned round, one search from the city finds all the cells that can get
        // back to it, which saves a search from every cell reached.
        for (const auto& [from, outs] : edges)
            for (const auto& to : outs)
                back[to].push_back(from);
        std::set<Node> returns;
        // The first search has emptied the queue, so it can be used again with the city as its
        // only start.
        queue.assign(1, city);
        while (!queue.empty()) {
            const Node n = queue.front();
            queue.pop_front();
            if (!returns.insert(n).second) continue;
            for (const auto& prev : back[n])
                queue.push_back(prev);
        }
        // Cells the party cannot reach are not asked about. The city itself may be among those
        // reached and passes, being the start of the second search.
        for (const auto& n : reached)
            if (!returns.count(n)) {
                Missing("no way back to the city from column " + std::to_string(std::get<0>(n)) + ", row " +
                        std::to_string(std::get<1>(n)) + ", level " + std::to_string(std::get<2>(n)));
                // Stops at the first cell, since a closed-off area would otherwise give a line for
                // each of its cells. After mending one, another may show up at the next run.
                break;
            }
    }

    // A reference and not a copy, so the system must stay unchanged and alive while the checks
    // run.
    const GameSystem& s_;
    std::vector<ItemRecord> items_;
    std::vector<std::string> problems_;
};

} // namespace

// The Checker lasts for this one call, and the lines returned are texts of their own that do not
// refer back to `system`.
std::vector<std::string> CheckGameSystem(const GameSystem& system) {
    return Checker(system).Run();
}

} // namespace vx::content
