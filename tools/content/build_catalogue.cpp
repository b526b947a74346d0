// Races, guilds and their titles and starting items, item and monster classes, items,
// spells, the seer's spells, particles, treasure lists and monsters.
#include <algorithm>
#include <bit>

#include "client/rules/item_record.hpp"
#include "client/rules/race_guild_records.hpp"
#include "tools/content/system_builder.hpp"

namespace vx::content {
namespace {

// Races and guilds both have their AllowedAlignments mask made against this list, so a change here
// alters the masks of both.
const std::vector<std::string> kAlignments = {"Good", "Neutral", "Evil"};

// Pairs each JSON key with the member it fills, for FillFields in BuildRaces. The order here does
// not set the layout of the stored record: the bytes are written by TransferRaceFields, so a new
// field has to be known to both.
template <class F> void VisitRace(RaceRecord& r, F&& f) {
    f("StatMinimum", r.StatMinimum);
    f("Field12", r.Field12);
    f("StatMaximum", r.StatMaximum);
    f("Resistance", r.Resistance);
    f("Field50", r.Field50);
    f("Size", r.Size);
    f("StatPoints", r.StatPoints);
    f("Field60", r.Field60);
    f("ExperienceFactor", r.ExperienceFactor);
    f("Ability", r.Ability);
}

// AllowedAlignments, AllowedRaces and InfoIndex are left out on purpose: BuildGuilds works them
// out from names and positions rather than taking plain numbers.
template <class F> void VisitGuild(GuildRecord& g, F&& f) {
    f("HitsPerLevel", g.HitsPerLevel);
    f("ADGrowthLevel", g.ADGrowthLevel);
    f("HitsAboveFullGain", g.HitsAboveFullGain);
    f("ExperienceFactor", g.ExperienceFactor);
    f("QuestChance", g.QuestChance);
    f("StatRequirement", g.StatRequirement);
    f("AbilityFactor", g.AbilityFactor);
    f("Field66", g.Field66);
    f("Field68", g.Field68);
    f("GoldFactor", g.GoldFactor);
    f("ItemLevelFactor", g.ItemLevelFactor);
    f("AttackStep", g.AttackStep);
    f("DefenceStep", g.DefenceStep);
    f("ADLastLevel", g.ADLastLevel);
    f("ADInterval", g.ADInterval);
    f("PenaltyWeight", g.PenaltyWeight);
    f("Field292", g.Field292);
}

// Class, GuildMask, SpellIndex, CastSpell and InfoIndex are missing because BuildItems derives
// them from names. UseCode, GuildInterest, Extras and the four sound sets can be given as numbers
// here, but "teaches" and "soundSets" are applied later and replace them.
template <class F> void VisitItem(ItemRecord& r, F&& f) {
    f("ItemID", r.ItemID);
    f("AttackBonus", r.AttackBonus);
    f("DefenceBonus", r.DefenceBonus);
    f("Price", r.Price);
    f("Level", r.Level);
    f("Frequency", r.Frequency);
    f("Specials", r.Specials);
    f("Swings", r.Swings);
    f("UseCode", r.UseCode);
    f("Charges", r.Charges);
    f("GuildLevelBase", r.GuildLevelBase);
    f("DamageModifier", r.DamageModifier);
    f("AlignmentMask", r.AlignmentMask);
    f("Hands", r.Hands);
    f("Resistances", r.Resistances);
    f("StatRequirements", r.StatRequirements);
    f("StatModifiers", r.StatModifiers);
    f("Cursed", r.Cursed);
    f("SpellLevel", r.SpellLevel);
    f("ClassRestricted", r.ClassRestricted);
    f("KindMultipliers", r.KindMultipliers);
    f("GuildInterest", r.GuildInterest);
    f("Extras", r.Extras);
    f("Sounds1", r.Sounds1);
    f("Sounds2", r.Sounds2);
    f("Sounds3", r.Sounds3);
    f("Sounds4", r.Sounds4);
}

// Kind has to be filled before PlaceParticleTextures runs, since it decides which texture keys are
// allowed. Some elements of Param given here are then overwritten by texture numbers.
template <class F> void VisitParticle(ParticleDefRecord& p, F&& f) {
    f("StartValue", p.StartValue);
    f("InstallValue", p.InstallValue);
    f("Kind", p.Kind);
    f("Param", p.Param);
    f("TargetParam", p.TargetParam);
    f("StartCount", p.StartCount);
    f("StartSpan", p.StartSpan);
}

// A sound set: up to `N` sound names, each the index of the sound of that name; the rest 0.
template <std::size_t N>
std::array<std::int16_t, N> SoundSet(const Json& list, const NameIndex& names, const std::string& where) {
    // The size is checked before anything is copied, so the loop below cannot run past the fixed
    // array. A shorter list, even an empty one, is accepted.
    if (!list.is_array() || list.size() > N)
        throw ContentError(where + ": a list of at most " + std::to_string(N) + " sound names expected");
    std::array<std::int16_t, N> set{};
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[k].is_string()) throw ContentError(where + ": a sound is named by its Name");
        set[k] = Lookup(names.soundNames, list[k].get<std::string>(), "sound", where);
    }
    return set;
}

// The numeric block of a record as its field list writes it.
template <std::size_t N, class Record, class Fields>
std::array<std::uint8_t, N> NumericBlock(Record& record, Fields&& transferFields) {
    RecordWriter writer;
    transferFields(writer, record);
    const auto bytes = writer.Take();
    // N is the exact size the stored record must have, 102 bytes for a race and 304 for a guild or
    // an item. A field added to or dropped from the transfer function stops the build here instead
    // of shifting the fields behind it.
    if (bytes.size() != N) throw ContentError("record of " + std::to_string(bytes.size()) + " bytes");
    std::array<std::uint8_t, N> block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

std::vector<std::string>& InfoFile(GameSystem& system, const char* name) {
    return system.info[name];
}

// Appends the entry's description to the named file and returns its position there, so the first
// text gets 0 and the order of calls fixes the numbers. Records store this number, which means
// texts must not be reordered or removed afterwards.
std::int16_t AddInfo(GameSystem& system, const char* file, const Json& entry, const std::string& where) {
    auto& texts = InfoFile(system, file);
    texts.push_back(RequiredText(entry, "info", where));
    return static_cast<std::int16_t>(texts.size() - 1);
}

// Adds one blank entry after the real ones. The table is taken by value, so the caller's vector
// keeps its own size, and the counts stored beside these tables leave the blank one out.
template <class T> std::vector<T> WithSpare(std::vector<T> table) {
    table.emplace_back();
    return table;
}

// Fills the name lists that later steps search as well as the tables themselves. Categories are
// read before the classes or like-types that refer to them, because each reference is turned into
// a position in the list gathered so far.
void BuildClasses(SourceTables& source, GameSystem& system, NameIndex& names) {
    const Json& items = source.Table("item_classes.json");
    // A category is a name, or a name with the number of its items a character may wear at
    // once (0: none can be equipped, the default; below 0: no limit). Category 0 holds the
    // weapons a character wields.
    std::vector<ClassNameRecord> itemClasses, itemCategories;
    std::size_t n = 0;
    for (const auto& c : ListOf(items, "categories", "item_classes.json")) {
        const std::string where = "item_classes.json category " + std::to_string(n++);
        const bool plain = c.is_string();
        const std::string name = plain ? c.get<std::string>() : RequiredText(c, "Name", where);
        names.itemCategories.push_back(name);
        // A plain string means a limit of 0. The object form gives the name and reads the limit
        // from MaxEquipped.
        itemCategories.push_back({name, plain ? std::int16_t{0} : IntegerOf(c, "MaxEquipped", where)});
    }
    std::size_t i = 0;
    for (const auto& c : ListOf(items, "classes", "item_classes.json")) {
        const std::string where = "item_classes.json class " + std::to_string(i++);
        const std::string name = RequiredText(c, "Name", where);
        names.itemClasses.push_back(name);
        itemClasses.push_back(
            {name, static_cast<std::int16_t>(IndexOf(names.itemCategories, RequiredText(c, "category", where),
                                                     "item category", where))});
    }
    const Json& monsters = source.Table("monsters.json");
    for (const auto& c : ListOf(monsters, "categories", "monsters.json"))
        names.monsterCategories.push_back(c.get<std::string>());
    // Monster categories carry no number of their own, so their second member is 0; for like-types
    // the same member holds the category's position.
    std::vector<ClassNameRecord> likeTypes, monsterCategories;
    for (const auto& name : names.monsterCategories)
        monsterCategories.push_back({name, 0});
    i = 0;
    for (const auto& t : ListOf(monsters, "likeTypes", "monsters.json")) {
        const std::string where = "monsters.json like-type " + std::to_string(i++);
        const std::string name = RequiredText(t, "Name", where);
        names.likeTypes.push_back(name);
        likeTypes.push_back({name, static_cast<std::int16_t>(IndexOf(names.monsterCategories,
                                                                     RequiredText(t, "category", where),
                                                                     "monster category", where))});
    }
    system.likeTypes = names.likeTypes;
    auto& core = system.core;
    // Counts come from the local vectors, before WithSpare adds the blank entry to the copies
    // stored below.
    core.ItemClassCount = static_cast<std::int16_t>(itemClasses.size());
    core.ItemCategoryCount = static_cast<std::int16_t>(itemCategories.size());
    core.MonsterClassCount = static_cast<std::int16_t>(likeTypes.size());
    core.MonsterCategoryCount = static_cast<std::int16_t>(monsterCategories.size());
    core.ItemClassTable = WithSpare(itemClasses);
    core.ItemCategoryTable = WithSpare(itemCategories);
    core.MonsterClassTable = WithSpare(likeTypes);
    core.MonsterCategoryTable = WithSpare(monsterCategories);
}

void BuildRaces(SourceTables& source, GameSystem& system, NameIndex& names) {
    // Keys that this function reads itself, handed to FillFields beside the visited ones because
    // VisitRace does not mention them.
    const char* other[] = {"Name", "info", "AllowedAlignments"};
    std::size_t i = 0;
    for (const auto& entry : ListOf(source.Table("races.json"), "races", "races.json")) {
        const std::string where = "races.json race " + std::to_string(i++);
        RaceRecord race;
        race.Name = RequiredText(entry, "Name", where);
        FillFields(
            entry, [&](auto&& f) { VisitRace(race, f); }, other, where);
        // A race without AllowedAlignments is treated as if it said "all".
        race.AllowedAlignments = MaskOf(entry.value("AllowedAlignments", Json("all")), kAlignments, where);
        race.InfoIndex = AddInfo(system, "VEXMORInfoRaceGuild.VXD", entry, where);
        // The position in this list is the race's number. BuildGuilds makes its AllowedRaces masks
        // from the list and uses its length to place the guild descriptions, so races have to be
        // complete before guilds start.
        names.races.push_back(race.Name);
        RaceTableEntry raw;
        raw.Name = race.Name;
        raw.Numeric = NumericBlock<102>(race, [](auto& w, RaceRecord& r) { TransferRaceFields(w, r); });
        system.core.RaceTable.push_back(raw);
    }
    // Taken before the blank entry is added, so it counts real races only.
    system.core.RaceCount = static_cast<std::int16_t>(system.core.RaceTable.size());
    system.core.RaceTable.emplace_back();
}

// Guilds with their titles; starting items wait for the items.
void BuildGuilds(SourceTables& source, GameSystem& system, NameIndex& names,
                 std::vector<std::pair<int, std::string>>& startingItems) {
    const char* other[] = {"Name", "info", "AllowedAlignments", "AllowedRaces", "titles", "startingItems"};
    const Json& guilds = ListOf(source.Table("guilds.json"), "guilds", "guilds.json");
    // Gathers the guild names in file order, so a position here equals the guild's row in
    // GuildTable. BuildSpells and BuildItems resolve guild names against this list, and
    // BuildCatalogue uses it to name the guild in its messages.
    for (const auto& entry : guilds)
        names.guilds.push_back(entry.value("Name", std::string()));
    std::size_t i = 0;
    for (const auto& entry : guilds) {
        const int index = static_cast<int>(i);
        const std::string where = "guilds.json guild " + std::to_string(i++);
        GuildRecord guild;
        guild.Name = RequiredText(entry, "Name", where);
        FillFields(
            entry, [&](auto&& f) { VisitGuild(guild, f); }, other, where);
        guild.AllowedAlignments = MaskOf(entry.value("AllowedAlignments", Json("all")), kAlignments, where);
        guild.AllowedRaces = MaskOf(entry.value("AllowedRaces", Json("all")), names.races, where);
        // Reserved for the descriptions of races first, then guilds, in one file.
        guild.InfoIndex = static_cast<std::int16_t>(names.races.size() + index);
        GuildTableEntry raw;
        raw.Name = guild.Name;
        raw.Numeric = NumericBlock<304>(guild, [](auto& w, GuildRecord& g) { TransferGuildFields(w, g); });
        system.core.GuildTable.push_back(raw);
        // Titles of all guilds go into one flat list, and each carries its guild's index to show
        // where it belongs. The shape is checked first because title[0] and title[1] are read
        // without further tests.
        for (const auto& title : ListOf(entry, "titles", where)) {
            if (!title.is_array() || title.size() != 2 || !title[1].is_string())
                throw ContentError(where + ".titles: [level, title] pairs expected");
            std::int16_t level = 0;
            Assign(title[0], level, where + ".titles");
            system.titles.push_back({static_cast<std::int16_t>(index), level, title[1].get<std::string>()});
        }
        // Only the names are kept here, paired with the guild's index. Item numbers do not exist
        // until BuildItems has run, so BuildCatalogue resolves these pairs afterwards.
        for (const auto& item : ListOf(entry, "startingItems", where))
            startingItems.emplace_back(index, item.get<std::string>());
    }
    // The race descriptions are already in this list, one per race, and the guilds' follow in the
    // same order as above. That is what makes the InfoIndex values set in the loop come true: with
    // 10 races, guild 2 was given 12, and its text lands at position 12. A text added in between
    // would shift the guilds' descriptions.
    auto& texts = InfoFile(system, "VEXMORInfoRaceGuild.VXD");
    i = 0;
    for (const auto& entry : guilds)
        texts.push_back(RequiredText(entry, "info", "guilds.json guild " + std::to_string(i++)));
    system.core.GuildCount = static_cast<std::int16_t>(system.core.GuildTable.size());
}

void BuildSpells(SourceTables& source, GameSystem& system, NameIndex& names) {
    const char* other[] = {"Name", "info", "guilds", "castSound"};
    const Json& table = source.Table("spells.json");
    std::size_t i = 0;
    auto& spells = system.spells.SpellTable;
    spells.clear();
    for (const auto& entry : ListOf(table, "spells", "spells.json")) {
        const std::string where = "spells.json spell " + std::to_string(i);
        // Defaults are set first, then the numbers from the file, then the values found by name.
        // Moving FillNumericFields above the defaults would wipe out a Number the file gives.
        SpellTableEntry spell;
        spell.Name = RequiredText(entry, "Name", where);
        spell.SetIntegerAt(0, static_cast<std::int16_t>(i + 1)); // Number, unless given
        spell.SetIntegerAt(36, -1);                              // resisted by nothing
        FillNumericFields(entry, kSpellFields, spell.Numeric, other, where);
        // The position of the description is known only after it is added, so it is written after
        // the numeric fields and replaces whatever they put at this offset.
        spell.SetIntegerAt(38, AddInfo(system, "VEXMORInfoSpell.VXD", entry, where));
        // A sound given by name replaces a CastSound given as a number, since it is set later.
        if (entry.contains("castSound"))
            SetNumericField(spell.Numeric, *FindField(kSpellFields, "CastSound"), 0,
                            Lookup(names.soundNames, RequiredText(entry, "castSound", where), "sound", where),
                            where + ".castSound");
        const auto guilds = entry.find("guilds");
        if (guilds != entry.end()) {
            if (!guilds->is_object())
                throw ContentError(where + ".guilds: {guild: [level, factor]} expected");
            // Each key is a guild's name and its value the level and factor for that guild. Guilds
            // not mentioned keep what the record already holds.
            for (auto g = guilds->begin(); g != guilds->end(); ++g) {
                const int guild = IndexOf(names.guilds, g.key(), "guild", where);
                if (!g.value().is_array() || g.value().size() != 2)
                    throw ContentError(where + ".guilds." + g.key() + ": [level, factor] expected");
                std::int16_t level = 0, factor = 0;
                Assign(g.value()[0], level, where);
                Assign(g.value()[1], factor, where);
                spell.SetGuildLevel(static_cast<std::size_t>(guild), level);
                spell.SetGuildValue(static_cast<std::size_t>(guild), factor);
            }
        }
        // Checked before the insertion, because the map assignment below would quietly replace the
        // earlier row and leave two spells sharing one name.
        if (names.spellRows.count(spell.Name)) throw ContentError(where + ": a second spell " + spell.Name);
        // The counter moves on only here, so the messages, the default Number and the row all
        // refer to the same spell. The first spell has row 0 and, by default, number 1.
        names.spellRows[spell.Name] = static_cast<std::int16_t>(i++);
        spells.push_back(spell);
    }
    system.spells.SpellCount = static_cast<std::int16_t>(spells.size());
    spells.emplace_back();

    // The seer's list comes after the spells since it finds them by name. It stores the row in
    // SpellTable, not the spell's number.
    i = 0;
    for (const auto& entry : ListOf(table, "seer", "spells.json")) {
        const std::string where = "spells.json seer " + std::to_string(i++);
        SeerSpellRecord seer;
        seer.Spell = Lookup(names.spellRows, RequiredText(entry, "spell", where), "spell", where);
        seer.Cost = NumberOf(entry, "Cost", where);
        seer.Level = IntegerOf(entry, "Level", where);
        seer.ToolTip = TextOf(entry, "ToolTip", where);
        system.core.SeerSpellTable.push_back(seer);
    }
}

// Turns a row in SpellTable into the spell's own number, kept at offset 0. The two differ: row 4
// has number 5 unless the file gives another. A row outside the table makes at() throw.
std::int16_t SpellNumber(const GameSystem& system, std::int16_t row) {
    return system.spells.SpellTable.at(static_cast<std::size_t>(row)).IntegerAt(0);
}

// Needs the item classes, guilds and spells to be built already, since items refer to all three by
// name. Each record is completed in memory first and only then written out as its 304-byte block,
// so a later change to the local item would not reach the table.
void BuildItems(SourceTables& source, GameSystem& system, NameIndex& names) {
    const char* other[] = {"Name", "info", "class", "guilds", "casts", "teaches", "soundSets"};
    std::size_t i = 0;
    auto& items = system.items.ItemTable;
    items.clear();
    for (const auto& entry : ListOf(source.Table("items.json"), "items", "items.json")) {
        const std::string where = "items.json item " + std::to_string(i++);
        ItemRecord item;
        item.Name = RequiredText(entry, "Name", where);
        // -1 stands for no spell, as 0 is the row of the first spell.
        item.SpellIndex = -1;
        item.CastSpell = -1;
        FillFields(
            entry, [&](auto&& f) { VisitItem(item, f); }, other, where);
        item.Class = static_cast<std::int16_t>(
            IndexOf(names.itemClasses, RequiredText(entry, "class", where), "item class", where));
        item.GuildMask = MaskOf(entry.value("guilds", Json("all")), names.guilds, where);
        if (entry.contains("casts")) {
            // The record keeps both forms of the reference, the row and the number. An item that
            // casts the first spell gets SpellIndex 0 and, by default, CastSpell 1.
            item.SpellIndex = Lookup(names.spellRows, RequiredText(entry, "casts", where), "spell", where);
            item.CastSpell = SpellNumber(system, item.SpellIndex);
        }
        // Runs after FillFields, so for an item that teaches a spell these three values win over
        // any given in the entry. Extras[0] receives the spell's number rather than its row.
        if (entry.contains("teaches")) {
            const auto row = Lookup(names.spellRows, RequiredText(entry, "teaches", where), "spell", where);
            item.Extras[0] = SpellNumber(system, row);
            item.UseCode = 15;
            item.GuildInterest = -1;
        }
        if (entry.contains("soundSets")) {
            // Swings (voiced by the wielder's sex), a landed blow on flesh or on armour, a kill.
            const Json& sets = entry.at("soundSets");
            // Pairs each key with the address of the member it fills. The pointers refer to this
            // iteration's item, so the table has to be built anew for each one. A key that is
            // absent leaves that member as FillFields left it.
            const std::pair<const char*, std::array<std::int16_t, 4>*> kSets[] = {
                {"swing", &item.Sounds1},
                {"hit", &item.Sounds2},
                {"hitArmour", &item.Sounds3},
                {"kill", &item.Sounds4}};
            for (const auto& [key, target] : kSets)
                if (sets.contains(key))
                    *target = SoundSet<4>(sets.at(key), names, where + ".soundSets." + key);
        }
        item.InfoIndex = AddInfo(system, "VEXMORInfoItems.VXD", entry, where);
        if (names.itemIds.count(item.Name)) throw ContentError(where + ": a second item " + item.Name);
        // Maps the name to the ItemID from the record, not to its row in the table, so the
        // starting items resolved later carry ItemIDs.
        names.itemIds[item.Name] = item.ItemID;
        ItemTableEntry raw;
        raw.Name = item.Name;
        raw.Numeric = NumericBlock<304>(item, [](auto& w, ItemRecord& r) { TransferItemFields(w, r); });
        items.push_back(raw);
    }
    // The blank entry added below is not counted.
    system.items.ItemCount = static_cast<std::int16_t>(items.size());
    system.items.ItemFileStamp = 1;
    items.emplace_back();
}

// A definition names its textures; the record carries their numbers where the renderer's
// install takes them: radial and target in the last parameter, as an integer; blood its
// spurt, two splat and two drip textures as Singles spread over parameters and the fourth curve.
void PlaceParticleTextures(const Json& entry, ParticleDefRecord& def, const NameIndex& names,
                           const std::string& where) {
    // Gives the number as a float because that is how the parameters are stored. A 16-bit number
    // fits a float exactly, so the conversion back to an integer below loses nothing.
    auto number = [&](const Json& name) {
        if (!name.is_string()) throw ContentError(where + ": a texture is named by its Id");
        return static_cast<float>(Lookup(names.textures, name.get<std::string>(), "texture", where));
    };
    // One texture is for definitions other than blood, whose Kind is 2. The number goes in as a
    // bit pattern: texture 5 is stored as the bytes of the integer 5, which is not the same as the
    // float 5.0.
    if (entry.contains("texture")) {
        if (def.Kind == 2) throw ContentError(where + ": a blood definition names its five \"textures\"");
        // Handed over as it stands, so it holds the integer's bytes.
        def.Param[20] = std::bit_cast<float>(static_cast<std::int32_t>(number(entry["texture"])));
    }
    if (entry.contains("textures")) {
        const Json& list = entry["textures"];
        if (def.Kind != 2 || !list.is_array() || list.size() != 5)
            throw ContentError(where + ": \"textures\" lists the spurt, two splat and two drip textures "
                                       "of a blood definition");
        // Unlike the single texture above, these are ordinary float values. The list order is
        // spurt, splat, splat, drip, drip, and the slots are not in rising order. Curve[3] must
        // have been read from the file before this point, or reading it would overwrite the two
        // drip textures.
        def.Param[18] = number(list[0]);
        def.Param[17] = number(list[1]);
        def.Param[19] = number(list[2]);
        def.Curve[3][3] = number(list[3]);
        def.Curve[3][2] = number(list[4]);
    }
}

void BuildParticles(SourceTables& source, GameSystem& system, NameIndex& names) {
    const char* other[] = {"Name", "Tag", "Curve", "texture", "textures"};
    const Json& table = source.Table("particles.json");
    auto& core = system.core;
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "definitions", "particles.json")) {
        const std::string where = "particles.json definition " + std::to_string(i);
        ParticleDefRecord def;
        def.Name = RequiredText(entry, "Name", where);
        def.Tag = TextOf(entry, "Tag", where);
        FillFields(
            entry, [&](auto&& f) { VisitParticle(def, f); }, other, where);
        const Json& curves = ListOf(entry, "Curve", where);
        // Stops at whichever runs out first: curves past the end of the record's array are
        // ignored, and those not given keep their initial values.
        for (std::size_t c = 0; c < curves.size() && c < def.Curve.size(); ++c)
            Assign(curves[c], def.Curve[c], where + ".Curve");
        PlaceParticleTextures(entry, def, names, where);
        // Rows are counted from 0, so they match the positions in ParticleDefTable only if that
        // table was empty at the start.
        names.particles[def.Name] = static_cast<std::int16_t>(i++);
        core.ParticleDefTable.push_back(def);
    }
    i = 0;
    for (const auto& entry : ListOf(table, "effects", "particles.json")) {
        const std::string where = "particles.json effect " + std::to_string(i++);
        MasterParticleRecord master;
        master.Name = RequiredText(entry, "Name", where);
        master.Id = RequiredText(entry, "Id", where);
        // An effect without links keeps -1, the same value that ends a chain.
        master.FirstLink = -1;
        const Json& links = ListOf(entry, "links", where);
        for (std::size_t k = 0; k < links.size(); ++k) {
            ParticleLinkRecord link;
            link.Def =
                Lookup(names.particles, RequiredText(links[k], "definition", where), "particle", where);
            link.SourceKind = NumberOf(links[k], "SourceKind", where, 1);
            link.TargetKind = NumberOf(links[k], "TargetKind", where, 2);
            // Links of all effects share one table, and those of one effect lie side by side. If
            // the table holds 7 links and the effect has three, FirstLink is 7 and the chain runs
            // 7, 8, 9 and then -1.
            const auto index = static_cast<std::int32_t>(core.ParticleLinkTable.size());
            if (k == 0) master.FirstLink = index;
            link.NextLink = k + 1 < links.size() ? index + 1 : -1;
            core.ParticleLinkTable.push_back(link);
        }
        core.MasterParticleTable.push_back(master);
    }
    // One zero handle per definition, so this has to wait until the definitions are all in.
    core.ParticleHandleTable.assign(core.ParticleDefTable.size(), 0);
}

// Stores each treasure list as a chain of links, with one clause per link. The blank link 0 puts
// link numbers one ahead of clause numbers: a first list with three clauses has FirstLink 1, links
// 1, 2, 3 and then 0, and clauses 0, 1 and 2.
void BuildTreasure(SourceTables& source, GameSystem& system, NameIndex& names) {
    auto& t = system.monsters;
    t.TreasureStringTable.clear();
    t.TreasureClauseTable.clear();
    // Link 0 is never reached: a next link below 1 ends a chain.
    t.TreasureLinkTable.assign(1, TreasureLinkRecord{});
    std::size_t i = 0;
    for (const auto& entry : ListOf(source.Table("treasure.json"), "lists", "treasure.json")) {
        const std::string where = "treasure.json list " + std::to_string(i++);
        TreasureStringRecord list;
        list.Id = IntegerOf(entry, "Key", where);
        list.Text = RequiredText(entry, "Name", where);
        const Json& clauses = ListOf(entry, "clauses", where);
        list.ClauseCount = static_cast<std::int16_t>(clauses.size());
        list.FirstLink = static_cast<std::int16_t>(t.TreasureLinkTable.size());
        for (std::size_t k = 0; k < clauses.size(); ++k) {
            TreasureLinkRecord link;
            link.Clause = static_cast<std::int16_t>(t.TreasureClauseTable.size());
            // Computed before the push, when the table's size is still this link's own position,
            // so size plus 1 is the link that the next round adds.
            link.NextLink =
                k + 1 < clauses.size() ? static_cast<std::int16_t>(t.TreasureLinkTable.size() + 1) : 0;
            t.TreasureLinkTable.push_back(link);
            t.TreasureClauseTable.push_back({0, clauses[k].get<std::string>()});
        }
        if (names.treasureKeys.count(list.Text)) throw ContentError(where + ": a second list " + list.Text);
        // Monsters name a list by its text, and this hands them the Key from the file rather than
        // the row.
        names.treasureKeys[list.Text] = list.Id;
        t.TreasureStringTable.push_back(list);
    }
    t.MonsterIntegerList.clear();
}

void BuildMonsters(SourceTables& source, GameSystem& system, NameIndex& names) {
    const char* other[] = {"Name",       "info",          "LikeType",     "Treasure",    "Figure",
                           "TalkNumber", "BattleCryTalk", "PeacefulTalk", "HostileTalk", "CompanionLikeType",
                           "soundSets"};
    std::size_t i = 0;
    auto& monsters = system.monsters.MonsterTable;
    monsters.clear();
    for (const auto& entry : ListOf(source.Table("monsters.json"), "monsters", "monsters.json")) {
        const std::string where = "monsters.json monster " + std::to_string(i++);
        MonsterTableEntry m;
        m.Name = RequiredText(entry, "Name", where);
        // Writes the first element of a numeric field by its name. The result of FindField is
        // dereferenced directly, so the name has to be one that kMonsterFields contains.
        auto set = [&](const char* field, double value) {
            SetNumericField(m.Numeric, *FindField(kMonsterFields, field), 0, value, where + "." + field);
        };
        // No bane weapon is -1: item 0 is the bare hands.
        for (const char* none : {"BaneWeaponID", "BaneSpell", "TalkNumber", "PeacefulTalk", "HostileTalk",
                                 "VictoryText", "VictoryStory", "VictoryBounty"})
            set(none, -1);
        set("Blows", 1);
        set("SubGroups", 1);
        set("GroupSize", 1);
        set("Temperament", 1);
        // The defaults above come first so that numbers in the file can replace them. Fields given
        // by name follow, since they need the lists built earlier.
        FillNumericFields(entry, kMonsterFields, m.Numeric, other, where);
        set("LikeType", IndexOf(names.likeTypes, RequiredText(entry, "LikeType", where), "like-type", where));
        set("CompanionLikeType",
            entry.contains("CompanionLikeType")
                ? IndexOf(names.likeTypes, RequiredText(entry, "CompanionLikeType", where), "like-type",
                          where)
                : 0);
        set("Treasure",
            Lookup(names.treasureKeys, RequiredText(entry, "Treasure", where), "treasure list", where));
        set("Figure", Lookup(names.textures, RequiredText(entry, "Figure", where), "texture", where));
        // Only the keys that are present are resolved, so a missing one keeps its value from
        // above.
        for (const char* talk : {"TalkNumber", "BattleCryTalk", "PeacefulTalk", "HostileTalk"})
            if (entry.contains(talk))
                set(talk, Lookup(names.talkEntries, RequiredText(entry, talk, where), "talk entry", where));
        if (entry.contains("soundSets")) {
            const Json& sets = entry.at("soundSets");
            const std::pair<const char*, const char*> kSets[] = {{"attack", "AttackSounds"},
                                                                 {"hurt", "HurtSounds"},
                                                                 {"death", "DeathSounds"},
                                                                 {"general", "GeneralSounds"},
                                                                 {"hit", "HitSounds"}};
            for (const auto& [key, field] : kSets) {
                if (!sets.contains(key)) continue;
                const std::string at = where + ".soundSets." + key;
                const auto sounds = SoundSet<3>(sets.at(key), names, at);
                // Writes all three elements, so a set that is given replaces the whole field: two
                // names fill elements 0 and 1 and set element 2 to 0.
                for (std::size_t k = 0; k < sounds.size(); ++k)
                    SetNumericField(m.Numeric, *FindField(kMonsterFields, field), static_cast<int>(k),
                                    sounds[k], at);
            }
        }
        set("InfoText", AddInfo(system, "VEXMORInfoMonsters.VXD", entry, where));
        if (names.monsterIds.count(m.Name)) throw ContentError(where + ": a second monster " + m.Name);
        // Read only now because the Id comes from the record, which has to be filled first.
        names.monsterIds[m.Name] = m.Id();
        monsters.push_back(m);
    }
    system.monsters.MonsterCount = static_cast<std::int16_t>(monsters.size());
    system.monsters.MonsterFileStamp = 1;
    monsters.emplace_back();
}

} // namespace

// Returns the position of the first match, for lists where the position is the number to store. A
// missing name throws, so callers never have to test for a "not found" value.
int IndexOf(const std::vector<std::string>& names, const std::string& name, const std::string& what,
            const std::string& where) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw ContentError(where + ": no " + what + " named \"" + name + "\"");
    return static_cast<int>(found - names.begin());
}

// Unlike IndexOf, returns the number stored with the name, which may be a row, an Id or a key
// depending on the map.
std::int16_t Lookup(const std::map<std::string, std::int16_t>& index, const std::string& name,
                    const std::string& what, const std::string& where) {
    const auto found = index.find(name);
    if (found == index.end()) throw ContentError(where + ": no " + what + " named \"" + name + "\"");
    return found->second;
}

// The order follows the references. Races come before guilds, guilds before spells, spells before
// items, and treasure lists before monsters; items and monsters also need the classes. Sound
// names, textures and talk entries are only looked up here, so the caller must have put them into
// names beforehand.
void BuildCatalogue(SourceTables& source, GameSystem& system, NameIndex& names) {
    BuildClasses(source, system, names);
    BuildRaces(source, system, names);
    std::vector<std::pair<int, std::string>> startingItems;
    BuildGuilds(source, system, names, startingItems);
    BuildSpells(source, system, names);
    BuildItems(source, system, names);
    // Items now have their ItemIDs, so the names set aside by BuildGuilds can be resolved. An
    // unknown item throws with the guild's name in the message.
    for (const auto& [guild, item] : startingItems)
        system.core.StartingItemTable.push_back(
            {static_cast<std::int16_t>(guild),
             Lookup(names.itemIds, item, "item", "guilds.json " + names.guilds.at(guild)), 0});
    BuildParticles(source, system, names);
    BuildTreasure(source, system, names);
    BuildMonsters(source, system, names);
}

} // namespace vx::content
