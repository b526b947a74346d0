// The system's header, texts, talk, languages, sounds, sketches, story, quests,
// bounty templates and the plain text files.
#include <algorithm>
#include <cstdlib>

#include "tools/content/interface_pictures.hpp"
#include "tools/content/system_builder.hpp"

namespace vx::content {
namespace {

// Texts by number ({"0": "...", "7": "..."}); numbers without a text stay empty.
std::vector<std::string> NumberedTexts(const Json& table, const std::string& where) {
    // A table of another JSON type is refused here, before the loop reads its entries as key and
    // value. An empty object is accepted and gives an empty list.
    if (!table.is_object()) throw ContentError(where + ": {\"number\": text} expected");
    std::vector<std::string> texts;
    for (auto it = table.begin(); it != table.end(); ++it) {
        char* end = nullptr;
        const long number = std::strtol(it.key().c_str(), &end, 10);
        // A key has to be a number from its first character to its last. An end still at the key's
        // start means nothing was read, and an end before the closing NUL means something follows
        // the digits, so "" and "7x" are both refused.
        if (end == it.key().c_str() || *end != '\0' || number < 0 || number > 32767 ||
            !it.value().is_string())
            throw ContentError(where + ": \"" + it.key() + "\" is no text number with a text");
        // The list grows only as far as the highest number met so far, so keys may come in
        // whatever order. With the keys "0" and "7" it ends at eight entries, and 1 to 6 hold
        // empty strings.
        if (texts.size() <= static_cast<std::size_t>(number))
            texts.resize(static_cast<std::size_t>(number) + 1);
        texts[static_cast<std::size_t>(number)] = it.value().get<std::string>();
    }
    return texts;
}

void BuildInfoTexts(SourceTables& source, GameSystem& system) {
    const std::pair<const char*, const char*> files[] = {
        {"texts/story.json", "VEXMORInfoStory.VXD"},
        {"texts/quest.json", "VEXMORInfoQuest.VXD"},
        {"texts/dungeon.json", "VEXMORInfoDungeon.VXD"},
        {"texts/general.json", "VEXMORInfoGeneral.VXD"},
    };
    for (const auto& [table, file] : files)
        system.info[file] = NumberedTexts(source.Table(table), table);
}

// Builds two info files that belong together: the talk texts by number, and an index whose lines
// list the text numbers of each entry. names.talkEntries receives each entry's line position in
// that index.
void BuildTalk(SourceTables& source, GameSystem& system, NameIndex& names) {
    const Json& table = source.Table("talk.json");
    system.info["VEXMORInfoTalk.VXD"] = NumberedTexts(table.at("talk"), "talk.json talk");
    auto& index = system.info["VEXMORInfoTalkIndex.VXD"];
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "index", "talk.json")) {
        const std::string where = "talk.json index " + std::to_string(i);
        const std::string name = RequiredText(entry, "Name", where);
        // A line is the name, two hyphens and the numbers with commas between them: the name Smith
        // with talks 3, 7 and 12 gives "Smith--3,7,12". An entry with no talks keeps the bare
        // "Smith--".
        std::string text = name + "--";
        const Json& talks = ListOf(entry, "talk", where);
        for (std::size_t k = 0; k < talks.size(); ++k) {
            std::int16_t number = 0;
            Assign(talks[k], number, where);
            text += (k ? "," : "") + std::to_string(number);
        }
        // The number stored is the position the push below gives the line, so the two statements
        // must stay together. When two entries share a name, the later position replaces the
        // earlier one.
        names.talkEntries[name] = static_cast<std::int16_t>(i++);
        index.push_back(text);
    }
}

void BuildLanguages(SourceTables& source, GameSystem& system) {
    std::size_t i = 0;
    for (const auto& entry : ListOf(source.Table("languages.json"), "languages", "languages.json")) {
        const std::string where = "languages.json language " + std::to_string(i++);
        LanguageRecord language;
        language.Name = RequiredText(entry, "Name", where);
        language.Difficulty = IntegerOf(entry, "Difficulty", where, 1);
        const Json& substitutions = ListOf(entry, "Substitutions", where);
        // Position k in both lists stands for the letter k places after A, so a list of another
        // length would shift or lose letters. The length is checked before the loop indexes the
        // list.
        if (substitutions.size() != 26) throw ContentError(where + ": 26 substitutions (A to Z) expected");
        for (std::size_t k = 0; k < 26; ++k)
            language.Substitutions[k] = substitutions[k].get<std::string>();
        const Json& weights = ListOf(entry, "Weights", where);
        if (weights.size() != 26) throw ContentError(where + ": 26 weights (A to Z) expected");
        for (std::size_t k = 0; k < 26; ++k)
            Assign(weights[k], language.Weights[k], where + ".Weights");
        system.languages.push_back(language);
    }
}

// Lays out the sound table so that a sound's position is its number, and records that position
// under the sound's PlayId and Name for the steps that refer to sounds. The ambient entries come
// second because they look their sound up in names.sounds, which the first loop fills.
void BuildSounds(SourceTables& source, GameSystem& system, NameIndex& names) {
    const Json& table = source.Table("sounds.json");
    auto& sound = system.sound;
    sound.SoundDefTable.clear();
    // A sound numbered by the game's rules carries its "Number"; the numbers it skips get the
    // spare sound, so every index below it plays something.
    auto record = [](const Json& entry, const std::string& where) {
        SoundDefRecord def;
        def.Text0 = TextOf(entry, "Name", where);
        def.FileName0 = TextOf(entry, "FileName0", where);
        def.FileName1 = TextOf(entry, "FileName1", where);
        return def;
    };
    const SoundDefRecord spare =
        table.contains("spare") ? record(table.at("spare"), "sounds.json spare") : SoundDefRecord{};
    // At the start of each turn i equals the table's size, which makes it the next free number.
    // This relies on the table having been cleared above.
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "sounds", "sounds.json")) {
        std::string where = "sounds.json sound " + std::to_string(i);
        if (entry.contains("Number")) {
            const int number = IntegerOf(entry, "Number", where);
            // A number below i already belongs to a sound or a spare. With three sounds placed i
            // is 3, so Number 2 is refused, Number 3 fits directly, and Number 5 puts spares at 3
            // and 4 first.
            if (number < static_cast<int>(i) || number > 32767)
                throw ContentError(where + ": number " + std::to_string(number) +
                                   " is taken or out of range");
            for (; i < static_cast<std::size_t>(number); ++i)
                sound.SoundDefTable.push_back(spare);
            where = "sounds.json sound " + std::to_string(i);
        }
        SoundDefRecord def = record(entry, where);
        def.PlayId = TextOf(entry, "PlayId", where);
        def.Value[6] = IntegerOf(entry, "Category", where);
        // Sounds with an empty PlayId or Name get no entry in that map. A repeated PlayId or Name
        // ends up pointing at the last sound that carries it.
        if (!def.PlayId.empty()) names.sounds[def.PlayId] = static_cast<std::int16_t>(i);
        if (!def.Text0.empty()) names.soundNames[def.Text0] = static_cast<std::int16_t>(i);
        ++i;
        sound.SoundDefTable.push_back(def);
    }
    sound.SoundCount = static_cast<std::int16_t>(sound.SoundDefTable.size());
    sound.AmbientSoundTable.clear();
    i = 0;
    for (const auto& entry : ListOf(table, "ambient", "sounds.json")) {
        const std::string where = "sounds.json ambient " + std::to_string(i++);
        AmbientSoundRecord ambient;
        ambient.Sound = Lookup(names.sounds, RequiredText(entry, "sound", where), "sound", where);
        ambient.Text = TextOf(entry, "Name", where);
        ambient.Mode = IntegerOf(entry, "Mode", where);
        ambient.Interval = entry.value("Interval", 5.0f);
        sound.AmbientSoundTable.push_back(ambient);
    }
    sound.AmbientSoundCount = static_cast<std::int16_t>(sound.AmbientSoundTable.size());
}

// Turns a name in an entry into an item or monster number. Kind 1 means an item and every other
// value a monster; the record types number their kinds differently, so callers translate before
// calling.
std::int16_t ItemOrMonster(const NameIndex& names, const Json& entry, const char* key, int kind,
                           const std::string& where) {
    const std::string name = RequiredText(entry, key, where);
    return kind == 1 ? Lookup(names.itemIds, name, "item", where)
                     : Lookup(names.monsterIds, name, "monster", where);
}

void BuildQuests(SourceTables& source, GameSystem& system, const NameIndex& names) {
    const Json& table = source.Table("story.json");
    std::size_t i = 0;
    for (const auto& entry : ListOf(table, "missions", "story.json")) {
        const std::string where = "story.json mission " + std::to_string(i++);
        StoryRecord m;
        m.CompleteText = IntegerOf(entry, "CompleteText", where);
        m.NewsText = IntegerOf(entry, "NewsText", where);
        m.StoryIndex = IntegerOf(entry, "StoryIndex", where, -1);
        m.AssignText = IntegerOf(entry, "AssignText", where);
        m.MissionText = RequiredText(entry, "MissionText", where);
        // The start item is optional, and its item number is stored as decimal text: item 42
        // becomes "42".
        if (entry.contains("StartItem"))
            m.StartItem =
                std::to_string(Lookup(names.itemIds, RequiredText(entry, "StartItem", where), "item", where));
        m.Requirements = TextOf(entry, "Requirements", where);
        m.Reward = TextOf(entry, "Reward", where);
        system.story.push_back(m);
    }
    // The order is part of the data: a kind's position becomes q.Kind, so monster is 0, item 1 and
    // companion 2. Inserting a word in front of another would renumber the quests.
    const char* kinds[] = {"monster", "item", "companion"};
    i = 0;
    for (const auto& entry : ListOf(table, "quests", "story.json")) {
        const std::string where = "story.json quest " + std::to_string(i++);
        QuestRecord q;
        q.Guild = static_cast<std::int16_t>(
            IndexOf(names.guilds, RequiredText(entry, "Guild", where), "guild", where));
        q.GuildLevel = IntegerOf(entry, "GuildLevel", where);
        const std::string kind = RequiredText(entry, "Kind", where);
        const auto k = std::find(std::begin(kinds), std::end(kinds), kind);
        if (k == std::end(kinds)) throw ContentError(where + ": kind monster, item or companion expected");
        q.Kind = static_cast<std::uint8_t>(k - std::begin(kinds));
        // Only kind 1 looks among the items. Kinds 0 and 2 both look among the monsters, since a
        // companion is named by its monster.
        q.Target = ItemOrMonster(names, entry, "Target", q.Kind == 1 ? 1 : 0, where);
        q.NeedsStory = entry.value("NeedsStory", false) ? 1 : 0;
        q.AssignText = IntegerOf(entry, "AssignText", where, -1);
        q.CompleteText = IntegerOf(entry, "CompleteText", where, -1);
        q.Gold = NumberOf(entry, "Gold", where);
        q.StoryIndex = IntegerOf(entry, "StoryIndex", where, -1);
        // RewardItem is tried first, so an entry that has both keys gives the item. With neither
        // key RewardKind and RewardNumber keep the record's initial values. RewardKind 2 marks an
        // item here, while ItemOrMonster takes 1 for one.
        if (entry.contains("RewardItem")) {
            q.RewardKind = 2;
            q.RewardNumber = ItemOrMonster(names, entry, "RewardItem", 1, where);
        } else if (entry.contains("RewardCompanion")) {
            q.RewardKind = 1;
            q.RewardNumber = ItemOrMonster(names, entry, "RewardCompanion", 0, where);
        }
        system.quests.push_back(q);
    }
    i = 0;
    for (const auto& entry : ListOf(table, "bounties", "story.json")) {
        const std::string where = "story.json bounty " + std::to_string(i++);
        BountyTemplate b;
        b.Level = IntegerOf(entry, "Level", where);
        b.TextNumber = IntegerOf(entry, "TextNumber", where);
        b.WantedKind = IntegerOf(entry, "WantedKind", where);
        // Wanted: 0 an item, 1 a monster to kill, 2 a monster to bring; offered: 0 an item,
        // 1 a companion, 2 gold alone.
        b.WantedId = ItemOrMonster(names, entry, "Wanted", b.WantedKind == 0 ? 1 : 0, where);
        b.OfferedKind = IntegerOf(entry, "OfferedKind", where);
        if (entry.contains("Offered"))
            b.OfferedId = ItemOrMonster(names, entry, "Offered", b.OfferedKind == 0 ? 1 : 0, where);
        // The gold is a Currency: its raw value x10000.
        b.Gold = static_cast<std::int64_t>(NumberOf(entry, "Gold", where)) * 10000;
        system.bounties.push_back(b);
    }
}

void BuildSketches(SourceTables& source, GameSystem& system, const NameIndex& names) {
    std::size_t i = 0;
    for (const auto& entry : ListOf(source.Table("sketches.json"), "sketches", "sketches.json")) {
        const std::string where = "sketches.json sketch " + std::to_string(i++);
        DefaultSketchRecord s;
        s.BitmapName = RequiredText(entry, "BitmapName", where);
        s.Text = TextOf(entry, "Text", where);
        s.Race = static_cast<std::int16_t>(
            IndexOf(names.races, RequiredText(entry, "Race", where), "race", where));
        s.Sex = IntegerOf(entry, "Sex", where);
        s.Value = IntegerOf(entry, "Value", where);
        system.sketches.push_back(s);
    }
}

void BuildHeaderAndFiles(SourceTables& source, GameSystem& system) {
    const Json& table = source.Table("system.json");
    const std::string where = "system.json";
    SystemHeader& h = system.header;
    h.SystemCode = RequiredText(table, "SystemCode", where);
    h.SystemName = RequiredText(table, "SystemName", where);
    h.CreatedOn = RequiredText(table, "CreatedOn", where);
    h.SystemVersion = RequiredText(table, "SystemVersion", where);
    h.Creator = RequiredText(table, "Creator", where);
    h.RequiredVersion = TextOf(table, "RequiredVersion", where);
    h.WipeVersion = TextOf(table, "WipeVersion", where);
    const Json& music = table.at("music");
    // The music file has three lines, each ended by a carriage return and line feed. With random
    // play off, city tracks 2 and 3 and dungeon track 4, the lines are "RAND 0", "CITY 2,3" and
    // "DUNG 4".
    std::string file = "RAND " + std::string(music.value("random", false) ? "1" : "0") + "\r\n";
    for (const auto& [key, line] : {std::pair{"city", "CITY"}, std::pair{"dungeon", "DUNG"}}) {
        file += std::string(line) + " ";
        const Json& tracks = ListOf(music, key, where + ".music");
        for (std::size_t k = 0; k < tracks.size(); ++k)
            file += (k ? "," : "") + std::to_string(tracks[k].get<int>());
        file += "\r\n";
    }
    system.musicFile = file;
    std::string boot;
    for (const auto& line : ListOf(table, "boot", where))
        boot += line.get<std::string>() + "\r\n";
    system.bootFile = boot;
    for (const auto& page : ListOf(table, "helpPages", where)) {
        const std::string name = page.get<std::string>();
        system.helpPages[name] = source.Text("help/" + name);
    }
    system.pictures = ReadPictureTable(source.Text("pictures/interface.txt"), "pictures/interface.txt");
    system.pictureFolder = (source.folder() / "pictures").string();
    const auto general = NumberedTexts(source.Table("general_strings.json"), "general_strings.json");
    // NumberedTexts fills gaps with empty strings, so leaving out the empty ones keeps the map to
    // numbers that have a text. A number given an empty text is dropped as well.
    for (std::size_t n = 0; n < general.size(); ++n)
        if (!general[n].empty()) system.generalStrings[static_cast<int>(n)] = general[n];
}

} // namespace

// Runs the steps that read no names filled elsewhere. BuildTalk and BuildSounds add to names, so
// whatever looks up a talk entry or a sound has to come after this call.
void BuildTexts(SourceTables& source, GameSystem& system, NameIndex& names) {
    BuildInfoTexts(source, system);
    BuildTalk(source, system, names);
    BuildLanguages(source, system);
    BuildSounds(source, system, names);
}

// Expects names to hold the items, monsters, guilds and races by now. None of the three steps adds
// to it: the quests and sketches only read it.
void BuildStory(SourceTables& source, GameSystem& system, NameIndex& names) {
    BuildQuests(source, system, names);
    BuildSketches(source, system, names);
    BuildHeaderAndFiles(source, system);
}

} // namespace vx::content
