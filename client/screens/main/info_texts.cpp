/*
 * Turns spell, item and companion records into the texts, picture choice and button states of an
 * information page. BuildInfoView picks a view function by kind, and that function fills an
 * InfoView while the helpers above it compose the longer texts. Companions are not passed in but
 * come from the shared CompanionDetail state, which is refreshed from the party first. Knowledge
 * is graded by an ID level where 0 shows the most and higher numbers show less. Table lookups
 * through Checked raise a subscript error, so view fields set earlier are kept by a caller that
 * catches it.
 */
#include "client/screens/main/info_texts.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/companion_binding.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/worth.hpp"
#include "client/spells/casting_checks.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr char kQuote = '"';

// The negative test must come before the cast, which would turn -1 into a huge index. The result
// refers into the table and lasts no longer than the table's element.
template <class Table> const auto& Checked(const Table& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

std::string Name(std::string_view name) {
    return std::string(name);
}
// A text shorter than n comes back whole, so short names need no check.
std::string Left(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}
std::string Num(int v) {
    return std::to_string(v);
}
// Separate from the int form so that fractions are written the way CStr does it, 12.5 and not
// 12.500000.
std::string Num(float v) {
    return vb::CStr(v);
}
// Drops a trailing ", " when there is one.
void DropSeparator(std::string& text) {
    // Lists here are built with a separator after each entry, and this removes the last one. Text
    // that ends otherwise is unchanged.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) text.resize(text.size() - 2);
}

std::string MonsterClassName(int monsterClass) {
    return Checked(Tables().data.MonsterClassTable, monsterClass).Name;
}

// Slots count from 0 but are shown from 1: slot 1 with the name Rex and the kind Wolf gives Comp.
// #2 "Rex" (Wolf). A blank name leaves the quoted part out.
std::string CompanionTitle(int slot, const std::string& name, const std::string& monsterName) {
    std::string title = "Comp. #" + Num(slot + 1) + " ";
    if (const std::string trimmed = vb::RTrim(name); !trimmed.empty())
        title += kQuote + trimmed + kQuote + " ";
    return title + "(" + monsterName + ")";
}

// A companion of the active character is read from its slot again, so the page shows what the
// slot holds now; false when the slot has been emptied.
bool RefreshCompanion() {
    auto& detail = CompanionDetail();
    // A negative slot means the entry is not held by the party, such as one in a store, so there
    // is nothing to read again.
    if (detail.slot < 0) return true;
    const auto& companions = Party().Member(Party().ActiveCharacter).Companions;
    const auto& entry = Checked(companions, detail.slot);
    // Tested before the copy, so an emptied slot leaves the old entry in the shared state.
    if (entry.MonsterType == -1) return false;
    detail.entry = entry;
    return true;
}

std::string MonsterTitle(const MonsterRecord& m) {
    const auto& detail = CompanionDetail();
    if (detail.slot < 0) return "STORE: " + m.Name;
    return CompanionTitle(detail.slot, detail.entry.Name, m.Name);
}

std::string ItemSpecials(const ItemRecord& item) {
    std::string text;
    for (std::size_t i = 0; i < SpecialAbilityNames.size(); ++i)
        if (item.Specials[i] > 0) text += Name(SpecialAbilityNames[i]) + "(" + Num(item.Specials[i]) + ") ";
    if (!text.empty()) text += kCrLf;
    std::string classes;
    const int count = Tables().data.MonsterClassCount;
    for (int i = 0; i < count; ++i) {
        const float m = Checked(item.KindMultipliers, i);
        // A multiplier of 1 changes nothing and is skipped. Otherwise 1.5 reads as +50%, 0.75 as
        // -25% and 0 as NA, which is why 0 is tested before the general reduction.
        if (m == 1.0f) continue;
        const std::string name = MonsterClassName(i);
        if (m > 1.0f)
            classes += " +" + Num((m - 1.0f) * 100.0f) + "% on " + name + "s, ";
        else if (m == 0.0f)
            classes += "NA on " + name + "s, ";
        else
            classes += " -" + Num(100.0f - m * 100.0f) + "% on " + name + "s, ";
    }
    if (!classes.empty()) {
        DropSeparator(classes);
        text += classes + kCrLf;
    }
    std::string resistances = "Resistances: ";
    // The text already holds its heading, so emptiness cannot show whether a resistance was added.
    bool any = false;
    for (std::size_t i = 0; i < ResistanceNames.size(); ++i)
        if (item.Resistances[i] > 0) {
            resistances += Num(item.Resistances[i]) + "% " + Left(ResistanceNames[i], 3) + ", ";
            any = true;
        }
    if (any)
        DropSeparator(resistances);
    else
        resistances += "<NONE>";
    return text + resistances + kCrLf;
}

// Codes without a text give an empty string, and ItemDescription still ends the line after it.
std::string ItemUseText(int useCode) {
    if (useCode >= 1 && useCode <= 10) return "Modifies Stat(s)";
    switch (useCode) {
    case 11:
        return "Adds 50 Spell Points";
    case 12:
        return "Adds 200 Spell Points";
    case 13:
    case 14:
        return "Subtracts Age";
    case 15:
        return "Holds Spell Knowledge";
    default:
        return "";
    }
}

// c is the ID level. At 0 everything is written; at 1 charges, class restriction, stat modifiers,
// use, spell and specials drop out; at 2 the class name remains, at 3 just the general class, and
// above that "Unknown".
std::string ItemDescription(const ItemRecord& item, int c) {
    std::string text = "ID Lev:" + qvcharIDLevelName(c) + kCrLf;
    const int guilds = GuildCount();
    // Guild items use one code per guild from 500 on, so with 12 guilds the range is 500 to 511,
    // and with none it is empty.
    if (item.UseCode >= 500 && item.UseCode <= 499 + guilds)
        text += "This is a Guild-Issued Item" + std::string(kCrLf);
    if (c == 0 && item.UseCode == 15) text += "This is a Guild Interest Item" + std::string(kCrLf);
    if (c < 2) {
        text += "A" + Num(item.AttackBonus) + "/D" + Num(item.DefenceBonus);
        // Charges appear only for items of general class 0 that have some.
        if (c == 0 && item.Charges != 0 && GeneralClassOf(item.Class) == 0)
            text += " [" + Num(item.Charges) + "]";
        text += ", ";
    }
    if (c <= 2)
        text += ItemClassName(item.Class);
    else if (c == 3)
        text += GeneralClassName(GeneralClassOf(item.Class));
    else
        text += "Unknown";
    // -1 is how Visual Basic stores True; any other value reads as not restricted.
    if (c == 0) text += item.ClassRestricted == -1 ? " (Class Restricted)" : " (Not Class Restricted)";
    if (c < 2) {
        text += kCrLf;
        std::string stats;
        // A requirement of 12 with a modifier of 2 is written as 12[2] before the stat's short
        // name. At level 1 the modifier is left out, and a stat with nothing to show is skipped
        // name and all.
        for (std::size_t s = 0; s < StatNames.size(); ++s) {
            bool written = false;
            if (item.StatRequirements[s] > 0) {
                stats += Num(item.StatRequirements[s]);
                written = true;
            }
            if (c < 1 && item.StatModifiers[s] != 0) {
                stats += "[" + Num(item.StatModifiers[s]) + "]";
                written = true;
            }
            if (written) stats += " " + Left(StatNames[s], 3) + " ";
        }
        text += "Stats:" + (stats.empty() ? std::string("<no requirements>") : stats);
    }
    text += kCrLf;
    if (c == 0) text += ItemUseText(item.UseCode) + kCrLf;
    if (c < 2) {
        if (item.Hands < 1) {
            text += "Requires no hands" + std::string(kCrLf);
        } else {
            std::string swings;
            // A swing count of 0 or less adds nothing after the hands.
            if (item.Swings == 1)
                swings = ", 1 swing";
            else if (item.Swings > 1)
                swings = ", " + Num(item.Swings) + " swings";
            text += Name(CountWord(item.Hands)) + "-handed Item" + swings + kCrLf;
        }
    }
    // Spell number 0 is a real spell, so only negative numbers mean that the item casts none.
    if (c < 1 && item.CastSpell >= 0) {
        const int spellRow = qvcharGetSpellFromIndex(item.CastSpell);
        text += "Casts " + std::string(1, kQuote) + SpellAt(spellRow).Name + kQuote;
        if (c == 0)
            text += item.SpellLevel < 1 ? "at the casters Spell Level"
                                        : "at a Spell Level of " + Num(item.SpellLevel);
        text += kCrLf;
    }
    if (c < 1) text += ItemSpecials(item);
    return text;
}

// Lists the guilds whose bit is set in the item's mask, each cut to four letters with its level.
// The level is a question mark when the item is not fully identified or has use code 15. Without a
// set bit the text is empty.
std::string ItemGuilds(int row, const ItemRecord& item, int c) {
    if (c > 1) return "<unknown>";
    std::string text;
    for (int g = 0; g < GuildCount(); ++g) {
        if (!IsBitSet(static_cast<std::int16_t>(g), item.GuildMask)) continue;
        text += Left(GuildRow(g).Name, 4);
        text += c != 0 || item.UseCode == 15 ? "(?)" : "(" + Num(GetItemGuildLevel(row, g)) + ")";
        text += ", ";
    }
    DropSeparator(text);
    return text;
}

// Mixes two sources: the kind's record m and the individual entry c, whose IDLevel decides how
// much is told. Size, binding and breathing do not depend on that level; the category needs 2 or
// less, figures and resistances 1 or less, and the special properties exactly 0.
std::string MonsterDescription(const MonsterRecord& m, const CompanionDetailState& detail) {
    const CompanionEntry& c = detail.entry;
    const int k = c.IDLevel;
    std::string text = "Info: " + Name(Checked(SizeNames, m.Size));
    if (k <= 2) {
        // Goes from the kind's class to that class's parent, which is the row in the category
        // table.
        const int general = Checked(Tables().data.MonsterClassTable, m.LikeType).Parent;
        text += " " + Checked(Tables().data.MonsterCategoryTable, general).Name;
    }
    if (k <= 1) text += " (" + Name(Checked(AlignmentNames, c.Alignment)) + ")";
    text += kCrLf;
    if (k <= 1) {
        // Attack and defence are the individual's own, while the average hits are those of its
        // kind.
        text += "A" + Num(c.Attack) + "/D" + Num(c.Defence) + ", Avg. Hits " + Num(m.BaseHits);
        if (m.AttacksWhenTalkedTo != 0) text += " (Attacks when talked to)";
        text += kCrLf;
        std::string stats;
        for (std::size_t s = 0; s < StatNames.size(); ++s)
            if (m.Stats[s] > 0)
                stats += (stats.empty() ? "" : ", ") + Left(StatNames[s], 3) + " " + Num(m.Stats[s]);
        if (!stats.empty()) text += stats + kCrLf;
    }
    // An entry outside the party has no binding to show. For the others the sign picks the
    // wording: -3 is written as Content Level 3 and 3 as Bind Level 3.
    if (detail.slot >= 0) {
        text += c.BindLevel < 0 ? "Content Level " : "Bind Level ";
        text += Num(c.BindLevel < 0 ? -c.BindLevel : static_cast<int>(c.BindLevel));
        text += " (" + monGetBindingText(Party().ShownCharacter, detail.slot) + ")" + kCrLf;
    }
    if (k == 0) {
        for (std::size_t j = 0; j < MonsterPropertyNames.size(); ++j)
            if (m.Specials[j] > 0) text += Name(MonsterPropertyNames[j]) + ", ";
        for (std::size_t j = 0; j < SpecialAttackNames.size(); ++j)
            if (m.SpecialAttack[j] > 0) text += "Can " + Name(SpecialAttackNames[j]) + ", ";
        for (std::size_t j = 0; j < 23; ++j)
            if (m.SpellClasses[j] > 0)
                text +=
                    "Can Cast " + std::string(1, kQuote) + Name(SpellClassNames[j]) + kQuote + " Spells, ";
    }
    if (k <= 1) {
        // One sentence replaces the list when every resistance is 90 or more. A single lower value
        // brings the list back, with percentages at level 0 and just the names at level 1.
        bool allHigh = true;
        for (std::size_t j = 0; j < ResistanceNames.size(); ++j)
            allHigh = allHigh && m.Resistances[j] >= 90;
        if (allHigh) {
            text += "90%+ resistant to all magic, ";
        } else {
            bool any = false;
            for (std::size_t j = 0; j < ResistanceNames.size(); ++j) {
                if (m.Resistances[j] < 1) continue;
                any = true;
                text += "Is " + (k == 0 ? Num(m.Resistances[j]) + "% " : std::string()) +
                        Name(ResistanceNames[j]) + " Resistant, ";
            }
            if (!any) text += "(No resistances), ";
        }
    }
    // The breathing text needs a separator in front. The resistance part has left one at level 1
    // or less, while at higher levels the text ends in a line break and gets it here.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, ", ") != 0) text += ", ";
    switch (m.Breathing) {
    case 0:
        text += "only breathes Air";
        break;
    case 1:
        text += "only breathes Water";
        break;
    case 2:
        text += "breathes both Air and Water";
        break;
    default:
        break;
    }
    switch (k) {
    case 0:
        text += ", You know All";
        break;
    case 1:
        text += ", More to learn";
        break;
    case 2:
        text += ", Lots more to learn";
        break;
    default:
        text += ", You know Nothing";
        break;
    }
    return text;
}

} // namespace

// Expects the code without the 200 that marks a party spell; SpellDetailView takes that off first.
// The ranges are handled before the single codes, and a code in neither gives "Unknown!".
std::string SpellEffectText(int effectCode, int spellClass) {
    // Code 0 and codes 75 to 99 have no effect text of their own, so the spell class decides the
    // wording.
    if (effectCode == 0 || (effectCode >= 75 && effectCode <= 99)) {
        if (spellClass == kClassHeal) return "Heals wounds";
        if (spellClass == kClassCharm) return "Attempts to Bind/Charm Target(s)";
        return "Damages or Kills Target(s)";
    }
    if (effectCode >= 20 && effectCode <= 25) return "Raises the Dead";
    if (effectCode >= 40 && effectCode <= 42) return "Increases the Bind Level of a Companion";
    // The code holds the resistance as an offset from 50, so 53 names the entry at index 3.
    if (effectCode >= 50 && effectCode <= 60)
        return "Resists " + Name(Checked(ResistanceNames, effectCode - 50));
    switch (effectCode) {
    case 1:
        return "Removes Poison";
    case 2:
        return "Removes Disease";
    case 3:
        return "Levitates a Character";
    case 4:
        return "Turns character Invisible";
    case 5:
        return "Allows character to see Invisible";
    case 6:
        return "Protects a Character";
    case 7:
        return "Teleports a Character";
    case 8:
        return "Displaces a Character";
    case 9:
        return "Opens a door in Wall";
    case 10:
        return "Removes Paralysis";
    case 11:
    case 38:
        return "Detects Rock";
    case 12:
        return "Detects Depth";
    case 13:
        return "Determines Location";
    case 14:
        return "Locates a Character";
    case 15:
        return "Pulls Character from Rock";
    case 16:
        return "Sets Mystic Portal Coords";
    case 17:
        return "Teleports to Mystic Portal Coords";
    case 18:
        return "Removes Poison and Disease";
    case 30:
        return "Unlocks Chest";
    case 31:
        return "Unlocks any locked object";
    case 35:
        return "Identifies Items";
    case 36:
        return "Uncurses Items";
    case 37:
        return "Idenfities Chest Traps";
    case 39:
        return "Maps surrounding squares";
    case 100:
        return "Kills target(s) or has no effect";
    case 101:
        return "Locates Items";
    case 102:
        return "Locates Monsters";
    case 150:
        return "Binds a companion to the caster for life";
    default:
        return "Unknown!";
    }
}

std::string ItemInfoTitle(int itemRow, int variant, int idLevel) {
    // Answered before the row is looked up, so an unidentified item gives nothing away in its
    // title.
    if (idLevel > 1) return "<Unknown>";
    const ItemRecord& item = ItemKind(itemRow);
    std::string title = item.Name;
    // Variant 0 is the plain item and gets no mark. The mark shows at level 0 only, as does the
    // cursed note.
    if (idLevel < 1 && variant > 0) title += " " + Name(Checked(AlignmentMarks, variant));
    if (idLevel == 0 && item.Cursed != 0) title += " (cursed)";
    return title;
}

// Fields are set step by step, so an error halfway still leaves a title and picture to show. The
// empty data text set early clears what an earlier page left there.
void SpellDetailView(int spellRow, InfoView& view) {
    const SpellRecord s = SpellAt(spellRow);
    const int active = Party().ActiveCharacter;
    view.title = s.Name;
    view.data = "";
    view.picture = InfoView::Picture::Bitmap;
    view.bitmap = "Rune " + s.Name + ".bmp";
    std::string data = "Class:" + Name(Checked(SpellClassNames, s.Class)) + kCrLf;
    if (s.ResistanceKind >= 0)
        data += " (Res: " + Left(Checked(ResistanceNames, s.ResistanceKind), 3) + ")" + kCrLf;
    // The second figure is the extra power plus 1, so power 5 with extra power 2 reads 5/3. Spells
    // without power get no such line.
    if (s.Power > 0)
        data += (s.Class == kClassHeal ? "Heal:" : "Damage:") + Num(s.Power) + "/" + Num(s.ExtraPower + 1) +
                kCrLf;
    // The result of qvcharSpellLevelFor is used as a guild row here, whatever its name suggests.
    data += "Guild:" + GuildRow(qvcharSpellLevelFor(active, spellRow)).Name + " (" +
            Num(qvcharGetSpellPoints(active, spellRow)) + " points)" + kCrLf;
    view.data = data;

    std::string required;
    for (std::size_t i = 0; i < StatNames.size(); ++i)
        if (s.StatRequirement[i] > 0)
            required += Left(StatNames[i], 3) + " (" + Num(s.StatRequirement[i]) + "), ";
    std::string text = "Stats Req:" + (required.empty() ? std::string(" <none>") : required);
    // Removes the comma after the last stat; the text for no requirements does not end in one and
    // stays as it is.
    DropSeparator(text);
    text += kCrLf;
    int effect = s.EffectCode;
    // Adding 200 marks a spell for the whole party: 235 writes the party line and then goes on as
    // 35, "Identifies Items".
    if (effect >= 200) {
        text += "This spell affects the entire party" + std::string(kCrLf);
        effect -= 200;
    }
    text += "Special:" + SpellEffectText(effect, s.Class) + kCrLf;
    // The same offset scheme picks the monster class, so code 80 names the class at row 5.
    if (effect >= 75 && effect <= 99) text += "Only Affects " + MonsterClassName(effect - 75) + "s" + kCrLf;
    if (s.Power > 0 && s.Class != kClassHeal)
        text += "Spell affects " + Num(s.Groups) + " groups," + Num(s.MaxPerGroup) +
                " mons max per group (range of " + Num(s.Range) + ")." + kCrLf;
    // Must run before BestSpellGuild is read: the call leaves the guild behind the level in the
    // shared AbilityState.
    const int level = GetBestSpellGuildLevel(active, spellRow);
    text += "Cast at SL " + Num(level) + " by your " + GuildRow(AbilityState().BestSpellGuild).Name +
            " training.";
    view.infoButton = s.InfoText >= 0;
    view.description = text;
}

// Sets the title and the text alone, so the data, picture and button of the page stay as they
// were.
void SpellDescriptionView(int spellRow, InfoView& view) {
    const SpellRecord s = SpellAt(spellRow);
    view.title = s.Name;
    view.description = qvReadInfoFile(kSpellInfoFile, s.InfoText);
}

void ItemDetailView(int itemRow, int variant, int idLevel, InfoView& view) {
    const auto& table = RulesData().ItemTable;
    // A row outside the table hides the picture and leaves the texts alone, without raising an
    // error.
    if (itemRow < 0 || itemRow >= static_cast<int>(table.size())) {
        view.picture = InfoView::Picture::Hide;
        return;
    }
    const ItemRecord& item = table[static_cast<std::size_t>(itemRow)];
    view.picture = InfoView::Picture::Bitmap;
    view.bitmap = item.Name + ".bmp";
    view.title = ItemInfoTitle(itemRow, variant, idLevel);
    view.description = ItemDescription(item, idLevel);
    view.data = ItemGuilds(itemRow, item, idLevel);
    // Any level other than 0 hides the button, so the description text is offered for a fully
    // identified item only.
    if (idLevel != 0)
        view.infoButton = false;
    else if (item.InfoIndex >= 0)
        view.infoButton = true;
}

void ItemDescriptionView(int itemRow, int variant, int idLevel, InfoView& view) {
    view.title = ItemInfoTitle(itemRow, variant, idLevel);
    view.description = qvReadInfoFile(kItemInfoFile, ItemKind(itemRow).InfoIndex);
}

// Works on the shared companion state. An entry without a kind hides the picture, and a slot
// emptied since then stops after clearing the data, with the picture on the page kept visible.
void MonsterDetailView(InfoView& view) {
    auto& detail = CompanionDetail();
    view.data = "";
    const int n = detail.entry.MonsterType;
    if (n == -1) {
        view.picture = InfoView::Picture::Hide;
        return;
    }
    view.picture = InfoView::Picture::Show;
    if (!RefreshCompanion()) return;
    view.picture = InfoView::Picture::Companion;
    // Read from the entry again and not from n, because RefreshCompanion may have replaced the
    // entry.
    const MonsterRecord m = MonsterKind(detail.entry.MonsterType);
    view.monster = detail.entry.MonsterType;
    view.title = MonsterTitle(m);
    const int k = detail.entry.IDLevel;
    if (k != 0)
        view.infoButton = false;
    else if (m.InfoText >= 0)
        view.infoButton = true;
    // Talking needs both a kind that has something to say and a companion with at least 1 hit
    // left.
    view.talkButton = m.TalkNumber >= 0 && detail.entry.Hits >= 1;
    view.description = MonsterDescription(m, detail);
}

void MonsterDescriptionView(InfoView& view) {
    auto& detail = CompanionDetail();
    if (detail.entry.MonsterType == -1) return;
    const MonsterRecord m = MonsterKind(detail.entry.MonsterType);
    // Set before the refresh, so the text still appears when the slot has been emptied; the title
    // then stays unchanged.
    view.description = qvReadInfoFile(kMonsterInfoFile, m.InfoText);
    view.clearTags = true;
    if (!RefreshCompanion()) return;
    view.title = MonsterTitle(m);
}

// The first number is the kind. For items the next three are row, variant and ID level, for spells
// the second is the row, and companions take nothing from the array. An unknown kind leaves the
// view empty, which changes nothing on the page.
void BuildInfoView(const std::array<int, 6>& n, InfoView& view) {
    switch (n[0]) {
    case kInfoItem:
        ItemDetailView(n[1], n[2], n[3], view);
        break;
    case kInfoMonster:
        MonsterDetailView(view);
        break;
    case kInfoSpell:
        SpellDetailView(n[1], view);
        break;
    case kInfoItemText:
        ItemDescriptionView(n[1], n[2], n[3], view);
        break;
    case kInfoMonsterText:
        MonsterDescriptionView(view);
        break;
    case kInfoSpellText:
        SpellDescriptionView(n[1], view);
        break;
    default:
        break;
    }
}

} // namespace vx::screens
