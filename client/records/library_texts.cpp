/*
 * Writes the English description of one library entry. qvGetLibraryString picks the entry, from
 * the tables in memory or from a reply kept in RecordReplies(), and MonsterText or ItemText finds
 * the kind by the entry's ID and appends clause after clause. Knowledge decides how much of the
 * kind is told, while count, place, date and recorder come from the entry itself. Errors raised by
 * a failed look-up leave the text functions and are reported in qvGetLibraryString.
 */
#include "client/records/library_texts.hpp"
#include "client/foundation/text_rules.hpp"

#include <cmath>
#include <cstdlib>

#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const std::string kCrLf = "\r\n";
const std::string kQuote = "\"";

std::string Num(std::int64_t v) {
    return std::to_string(v);
}
// Needed beside the other two: a 16-bit argument converts equally well to 64 bits or float, so the
// call would be ambiguous. For the same reason a plain int has to be widened first.
std::string Num(std::int16_t v) {
    return std::to_string(v);
}
std::string Num(float v) {
    return vb::CStr(v);
}

// A fixed text as set, without its padding; a text never set holds zero characters.
std::string Stored(const std::string& text) {
    return vb::RTrim(ExtractNullString(text));
}

// A list without its closing ", ".
std::string Closed(const std::string& list) {
    // "a, b, " becomes "a, b"; anything shorter than two characters gives an empty text.
    return list.size() >= 2 ? list.substr(0, list.size() - 2) : std::string();
}

template <class Table> const auto& Row(const Table& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// Day 0 stands for no date. The difference is taken in 64 bits and without its sign, so a day 3
// after today reads "3 days ago" just like one 3 before. Callers pass their own punctuation to fit
// their sentence.
std::string DaysAgo(std::int32_t day, const std::string& unknown, const std::string& today,
                    const std::string& yesterday, const std::string& lead) {
    if (day == 0) return unknown;
    const std::int64_t ago = std::llabs(static_cast<std::int64_t>(day) - TodayDayNumber());
    if (ago == 0) return today;
    if (ago == 1) return yesterday;
    return lead + Num(ago) + " days ago.";
}

std::string MonsterText(const LibraryRecord& entry) {
    // The entry holds an ID, not a table row; an ID without a kind ends the whole text with an
    // error.
    const int row = monGetTypeIndex(entry.Id);
    if (row < 0) vb::Raise(vb::ErrSubscript, "No monster kind has the ID " + Num(entry.Id));
    const MonsterRecord m = MonsterKind(row);
    const std::string name = Environment().MonsterKindName(Party().ActiveCharacter, 2, row);
    const std::string size(Row(SizeNames, m.Size));
    // 1 gives the size only, 2 adds the monster class, 3 adds alignment, fighting values and
    // stats, 4 adds abilities and resistances. Other values skip this part.
    const int k = entry.Knowledge;
    std::string text;
    if (k == 1) {
        text = "All that is known about " + name + " is that they are " + size + " in Size.";
    } else if (k == 2 || k == 3 || k == 4) {
        const std::string monsterClass = Row(Tables().data.MonsterClassTable, m.LikeType).Name;
        if (k == 2) {
            text = "All that is known about " + name + " is that they are " + size + " sized " +
                   monsterClass + "s.";
        } else {
            text = name + " are " + size + " sized " + monsterClass + "s who are generally " +
                   std::string(Row(AlignmentNames, m.Alignment)) + " in nature.  " +
                   "With an average A/D of " + Num(m.AvgAttack) + "/" + Num(m.AvgDefence) +
                   ", and average hits of " + Num(m.BaseHits) + " and a ";
            // This list is not trimmed: its last ", " leads straight into the clause about
            // abilities.
            for (std::size_t a = 0; a < StatNames.size(); ++a)
                if (m.Stats[a] > 0) text += Num(m.Stats[a]) + " " + std::string(StatNames[a]) + ", ";
            if (k == 3) {
                text += "it is not yet known if or what special abilities this creature has.";
            } else {
                // `list` gathers properties, attacks and spells together. `attacks` counts only
                // the special attacks and merely picks the wording, so a kind with spells alone
                // reads "abilities include".
                std::string list;
                int attacks = 0;
                for (std::size_t s = 0; s < MonsterPropertyNames.size(); ++s)
                    if (m.Specials[s] > 0)
                        list += std::string(MonsterPropertyNames[s]) + "(" + Num(m.Specials[s]) + "), ";
                for (std::size_t s = 0; s < SpecialAttackNames.size(); ++s)
                    if (m.SpecialAttack[s] > 0) {
                        list += std::string(SpecialAttackNames[s]) + "(" + Num(m.SpecialAttack[s]) + "), ";
                        ++attacks;
                    }
                // The fixed 23 has to stay within both SpellClasses and SpellClassNames.
                for (std::size_t c = 0; c < 23; ++c)
                    if (m.SpellClasses[c] > 0)
                        list += kQuote + std::string(SpellClassNames[c]) + "(" + Num(m.SpellClasses[c]) +
                                ")" + kQuote + " Spells, ";
                text += "it is also known that these creatures";
                if (list.empty())
                    text += " have no special attacks or abilities.";
                else if (attacks > 0)
                    text += " abilities and attacks include: " + Closed(list) + ".";
                else
                    text += " abilities include: " + Closed(list) + ".";
                text += "  " + name + " are ";
                std::string resist;
                for (std::size_t r = 0; r < ResistanceNames.size(); ++r)
                    if (m.Resistances[r] >= 1)
                        resist += Num(m.Resistances[r]) + "% " + std::string(ResistanceNames[r]) + ", ";
                text += resist.empty() ? "not resistant to anything." : Closed(resist) + " resistant.";
            }
        }
    }
    if (k == 0 && m.AttacksWhenTalkedTo != 0) text += kCrLf + "This creature will attack if talked to.";
    text += kCrLf;
    static const char* const kEstimates[] = {
        "It is estimated that very little is known about this creature.",
        "It is estimated that there is a good amount more to learn about this creature.",
        "It is estimated that almost everything is known about this creature.",
        "It is estimated that all is known about this creature."};
    // The guard keeps k - 1 within the four texts, 0 to 3.
    if (k >= 1 && k <= 4) text += kEstimates[k - 1];
    text += "  ";
    if (entry.Final != 0)
        text += "Records have it that Explorers have been killed by this creature " + Num(entry.Final) +
                (entry.Final == 1 ? " time." : " times.");
    else
        text += "There are no known deaths associated with this monster.";
    text += kCrLf;
    // Count is scaled by 10000 and goes through CurrencyText; printed raw, one sighting would read
    // 10000.
    if (entry.Count > 0)
        text += "A total of " + vb::CurrencyText(entry.Count) + " of these creatures have been seen." + kCrLf;
    const std::string recorder = Stored(entry.Recorder);
    text += recorder.empty() ? "It is not known who first recorded this Creature."
                             : kQuote + recorder + kQuote + " was the first to record this Creature.";
    text += kCrLf;
    // Empty where no place was ever stored, as after a first sighting by a lost party. The "?" of
    // an anonymous record is not empty and is printed as it stands.
    const std::string place = Stored(entry.Place);
    text += place.empty() ? "This creature was last seen by a lost character, "
                          : "This creature was last seen at " + place + ", ";
    text += DaysAgo(entry.Date, "it is not known how many days ago.", "just Today.", "just 1 day ago.", "");
    // Only -1 means that there is no further text, so 0 is a usable number.
    if (k == 4 && m.InfoText != -1)
        text += kCrLf + kCrLf + "Additional Information:" + kCrLf +
                qvReadInfoFile("VEXMORInfoMonsters.VXD", m.InfoText);
    return text;
}

// The stat list of requirements or modifiers: "value name, " for each one not 0.
std::string StatList(const std::array<std::int16_t, 7>& values) {
    // Negative values such as -2 are listed too, unlike a monster's stats above. The caller trims
    // the closing ", ".
    std::string list;
    for (std::size_t a = 0; a < StatNames.size(); ++a)
        if (values[a] != 0) list += Num(values[a]) + " " + std::string(StatNames[a]) + ", ";
    return list;
}

// The clauses end differently: some in a full stop, others in ", " or two spaces. One repair after
// the guild list closes the sentence, so whatever stands last before it must end in a full stop or
// in two characters that may be cut.
std::string ItemText(const LibraryRecord& entry) {
    const int row = FindItemIndex(entry.Id);
    if (row < 0) vb::Raise(vb::ErrSubscript, "No item kind has the number " + Num(entry.Id));
    const ItemRecord item = ItemKind(row);
    const int k = entry.Knowledge;
    const bool known = k == 3 || k == 4;
    const auto& itemClass = Row(Tables().data.ItemClassTable, item.Class);
    std::string text = "This item is a member of the " + itemClass.Name + " class.  ";
    if (known) text += "Offering an A/D of " + Num(item.AttackBonus) + "/" + Num(item.DefenceBonus);
    if (k == 4 && item.DamageModifier != 0 && itemClass.Parent == 0)
        text += " and a damage modifier of " + Num(item.DamageModifier);
    if (known) text += " to a properly aligned character, this item ";
    if (k == 4 && item.Cursed != 0) text += "is CURSED, ";
    if (known) {
        // Below 1 hand, swings are not mentioned either. Otherwise Hands picks the word from
        // CountWords, and a value beyond that table raises an error.
        if (item.Hands < 1) {
            text += "requires no hands";
        } else {
            if (item.Swings == 1)
                text += "offers 1 swing and ";
            else if (item.Swings > 1)
                text += "offers " + Num(item.Swings) + " swings and ";
            text += "is a " + std::string(Row(CountWords, item.Hands)) + "-handed Item";
        }
    }
    if (k == 4) {
        // CastSpell is a spell number, not a row, and 0 or less means none. Both branches end in a
        // full stop, which closes the sentence about hands.
        if (item.CastSpell > 0) {
            const int spell = qvcharGetSpellFromIndex(item.CastSpell);
            if (spell < 0) vb::Raise(vb::ErrSubscript, "No spell has the number " + Num(item.CastSpell));
            text += " and Casts " + kQuote + vb::RTrim(SpellRow(spell).Name) + kQuote + " up to " +
                    Num(item.Charges) + " times.";
        } else {
            text += ".";
        }
    }
    text += "  ";
    if (k == 4) {
        std::string list;
        for (std::size_t s = 0; s < 9; ++s)
            if (item.Specials[s] > 0)
                list += std::string(SpecialAbilityNames[s]) + "(" + Num(item.Specials[s]) + ") Ability, ";
        for (std::size_t r = 0; r < ResistanceNames.size(); ++r)
            if (item.Resistances[r] > 0)
                list += std::string(ResistanceNames[r]) + "(" + Num(item.Resistances[r]) + ") Resistance, ";
        text += "This item ";
        text += list.empty() ? "offers no special abilities or resistances."
                             : "also offers the following when equipped: " + Closed(list) + ".";
    }
    std::string modifiers;
    if (known) {
        const std::string requirements = StatList(item.StatRequirements);
        text += "  Requiring ";
        text +=
            requirements.empty() ? "no stats to equip or use," : Closed(requirements) + " to equip or use,";
        modifiers = StatList(item.StatModifiers);
    }
    if (k == 4) {
        modifiers = Closed(modifiers);
        const int use = item.UseCode;
        // Codes 1 to 10 make the modifiers permanent on use. Codes 11 to 15 have fixed phrases and
        // leave the modifiers out. With other codes the modifiers apply while the item is
        // equipped. Where modifiers would be named but there are none, nothing is added.
        if (use >= 1 && use <= 10) {
            if (!modifiers.empty()) text += " and adding " + modifiers + " permanently when used,";
        } else if (use == 11) {
            text += " and adding 50 Spell Points when used,";
        } else if (use == 12) {
            text += " and adding 200 Spell Points when used,";
        } else if (use == 13) {
            text += " and subtracting 1 year of age when used,";
        } else if (use == 14) {
            text += " and subtracting 10 years of age when used,";
        } else if (use == 15) {
            text += " and contains spells knowledge,";
        } else if (!modifiers.empty()) {
            text += " and modifying " + modifiers + " when equipped,";
        }
    }
    if (k == 3) {
        text += " this item is usable by the following Guilds: ";
    } else if (k == 4) {
        text += item.ClassRestricted != 0 ? " this is a Class Restricted Item "
                                          : " this is a non-Class Restricted Item ";
        if (item.GuildInterest != 0) text += "and a Guild Interest Item ";
        text += "that is usable by the following Guilds: ";
    } else {
        text += "No guild information is available.  ";
    }
    if (known) {
        // The two spaces after NONE are what the repair below cuts before it adds its full stop.
        if (item.GuildMask < 1) {
            text += "<NONE>  ";
        } else {
            const auto& guilds = RulesData().GuildTable;
            for (std::size_t g = 0; g < guilds.size(); ++g) {
                // The position in GuildTable doubles as the number IsBitSet tests, so reordering
                // the table would change what existing masks mean.
                if (!IsBitSet(static_cast<std::int16_t>(g), item.GuildMask)) continue;
                text += vb::RTrim(guilds[g].Name);
                if (k == 4) text += " (" + Num(GetItemGuildLevel(row, static_cast<int>(g))) + ")";
                text += ", ";
            }
        }
    }
    // A text ending in "No guild information is available.  " is already closed and stays.
    // Otherwise the last two characters go and a full stop with two spaces follows: a guild list
    // ending in "A, B, " becomes "A, B.  ".
    const bool closed = (!text.empty() && text.back() == '.') ||
                        (text.size() >= 3 && text.compare(text.size() - 3, 3, ".  ") == 0);
    if (!closed) text = (text.size() >= 2 ? text.substr(0, text.size() - 2) : std::string()) + ".  ";
    // Knowledge 1 shares the last branch with 0 and -1, so an item always gets an estimate, unlike
    // a monster.
    if (k == 2)
        text += "It is estimated that there is still much more to be known about this Item.";
    else if (k == 3)
        text += "It is estimated that almost everything is known about this Item.";
    else if (k == 4)
        text += "It is estimated that all is known about this Item.";
    else
        text += "It is estimated that almost nothing is known about this Item.";
    text += "  ";
    // An item identified but never counted as found gets no report of finds.
    if (entry.Count > 0) {
        const std::string place = Stored(entry.Place);
        std::string source;
        // 0 or more is a monster's ID. For a negative source the place decides: "3" has the value
        // 3 and reads as a level, while "the city" and "?" have the value 0 and read as an unknown
        // source.
        if (entry.Source >= 0) {
            const int monster = monGetTypeIndex(entry.Source);
            if (monster < 0) vb::Raise(vb::ErrSubscript, "No monster kind has the ID " + Num(entry.Source));
            source = MonsterKind(monster).Name + " on level " + place;
        } else if (vb::Val(place) != 0) {
            source = "unknown monster on level " + place;
        } else {
            source = "unknown source in " + place;
        }
        text += "Reports have it that " + vb::CurrencyText(entry.Count) +
                " of these items have been found, the last one from " + WithArticle(source) +
                DaysAgo(entry.Date, ", it is not known how many days ago.", " just Today.",
                        ", just 1 day ago.", ", ") +
                "  ";
    }
    const std::string recorder = Stored(entry.Recorder);
    text += recorder.empty() ? "It is not known who first recorded this Item."
                             : kQuote + recorder + kQuote + " was the first to record this Item.";
    if (k == 4 && item.InfoIndex != -1)
        text += kCrLf + kCrLf + "Additional Information:" + kCrLf +
                qvReadInfoFile("VEXMORInfoItems.VXD", item.InfoIndex);
    return text;
}

} // namespace

// A foreign kind returns an empty text without a report, so past the first line whatever is not a
// monster is an item.
std::string qvGetLibraryString(int index, int kind, std::optional<int> listPosition) {
    if (kind != kMonsterLibrary && kind != kItemLibrary) return {};
    return RunReported(
        ErrorTextEndingWith("' occurred in (" + ProgramTitle() + ")HALL:qvGetLibraryString!"), std::string(),
        [&] {
            LibraryRecord entry;
            // With a list position the details come from the reply's element at that position, but
            // the ID from its element at `index`; both are checked against the reply's size. The
            // reply must already be there. `entry` is a copy, so setting its Id leaves the reply
            // as received.
            if (listPosition) {
                const auto& reply = kind == kMonsterLibrary ? RecordReplies().MonsterLibraryReply
                                                            : RecordReplies().ItemLibraryReply;
                entry = Row(reply, *listPosition);
                entry.Id = Row(reply, index).Id;
            } else {
                // Here `index` is the row in the library table itself.
                entry = Row(kind == kMonsterLibrary ? Tables().MonsterLibrary : Tables().ItemLibrary, index);
            }
            return kind == kMonsterLibrary ? MonsterText(entry) : ItemText(entry);
        });
}

} // namespace vx
