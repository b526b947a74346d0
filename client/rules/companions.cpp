/*
 * Keeps a character's bound creatures in step with what shows them: the companion entries, the
 * figures in the view, the portraits and the copy in the detail pane. A MonsterType of -1 marks a
 * free slot; binding fills the first such slot and adds a figure, while removal deletes the figure
 * before freeing the slot. Both end in qvcharShowCompanions, which acts only for the shown
 * character.
 */
#include "client/rules/companions.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";
constexpr std::size_t kSpellBindValueAt = 4; // the third Integer after the name

// Checks against the size of the record's array, which is a different constant from the
// kUsedCompanionSlots the loops run over.
CompanionEntry& Slot(CharacterRecord& c, int slot) {
    if (slot < 0 || slot >= kCompanionSlots) vb::Raise(vb::ErrSubscript);
    return c.Companions[static_cast<std::size_t>(slot)];
}

std::string MonsterName(int row) {
    const auto& table = Tables().monsters.MonsterTable;
    if (row < 0 || row >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(row)].Name;
}

// Slots are numbered from 1 for the player. An unnamed creature in slot 0 with 12 of 20 hits and
// bind level 3 reads 1. (kind name) 12\20 (Bind level 3); a named one shows its own name in quotes
// instead, without a look into the monster table.
CompanionPortrait Portrait(int slot, const CompanionEntry& e) {
    CompanionPortrait p;
    p.present = true;
    p.monsterType = e.MonsterType;
    p.hits = e.Hits;
    p.maxHits = e.MaxHits;
    const std::string number = std::to_string(slot + 1);
    const std::string name = vb::Trim(e.Name);
    const std::string label =
        name.empty() ? number + ". (" + MonsterName(e.MonsterType) + ")" : number + ". \"" + name + "\"";
    p.toolTip = label + " " + std::to_string(e.Hits) + "\\" + std::to_string(e.MaxHits) + " (Bind level " +
                std::to_string(e.BindLevel) + ")";
    return p;
}

} // namespace

CompanionDetailState& CompanionDetail() {
    static CompanionDetailState state;
    return state;
}

void ResetCompanionDetail() {
    CompanionDetail() = CompanionDetailState{};
}
VX_GAME_STATE_PART(Party, Rules, "companion detail", ResetCompanionDetail)

void FillCompanionFromKind(CompanionEntry& companion, std::int16_t row, const MonsterRecord& kind,
                           std::int16_t bindLevel) {
    companion.MonsterType = row;
    companion.MonsterID = kind.ID;
    // Both hit fields take the base hits, so the companion starts unhurt.
    companion.Hits = kind.BaseHits;
    companion.MaxHits = kind.BaseHits;
    companion.Alignment = kind.Alignment;
    companion.Attack = kind.AvgAttack;
    companion.Defence = kind.AvgDefence;
    companion.BindLevel = bindLevel;
    companion.IDLevel = 0;
}

bool qvcharCharmMonster(int index, const MonsterSubGroup& subGroup, int hits, int spell) {
    return RetryOrReport(kModule, "qvcharCharmMonster", [&] {
        auto& c = Party().Member(index);
        for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
            auto& e = Slot(c, slot);
            // With no hits, or with all four slots taken, nothing is bound and the call still ends
            // normally; callers learn beforehand from qvcharFreeCompanionSlots whether there is
            // room.
            if (hits <= 0 || e.MonsterType != -1) continue;
            const MonsterRuleFields kind = MonsterFields(subGroup.TypeIndex);
            e.MonsterType = subGroup.TypeIndex;
            e.MonsterID = kind.ID;
            e.Hits = static_cast<std::int16_t>(hits);
            e.MaxHits = subGroup.FrontMaxHits;
            e.Alignment = subGroup.Alignment;
            e.Attack = subGroup.Attack;
            e.Defence = subGroup.Defence;
            // Current hits may not exceed the maximum of the sub-group's front monster: 30 hits
            // against a maximum of 25 are stored as 25.
            if (e.MaxHits < e.Hits) e.Hits = e.MaxHits;
            // A positive `spell` is looked up as a row and its bind value used; 0 or a negative
            // number is stored as the level unchanged.
            e.BindLevel =
                spell > 0 ? SpellRow(spell).IntegerAt(kSpellBindValueAt) : static_cast<std::int16_t>(spell);
            e.IDLevel = qvcharMonsterIDLevel(index, kind.Level, kind.IDDifficulty, true);
            // Comes after the entry is complete, because the figure is made from it.
            AddCompanionObject(MemberUser(index), e, slot, true);
            // Only one creature is bound per call; without the break it would fill the remaining
            // free slots too.
            break;
        }
        qvcharShowCompanions(index);
    });
}

int qvcharFreeCompanionSlots(int index) {
    auto& c = Party().Member(index);
    int free = 0;
    for (int slot = 0; slot < kUsedCompanionSlots; ++slot)
        if (c.Companions[static_cast<std::size_t>(slot)].MonsterType == -1) ++free;
    return free;
}

std::string qvcharGetCompName(int index, int slot) {
    std::string name;
    // The name is declared outside the reported block, so a slot beyond the array is reported and
    // the caller gets an empty string.
    RunReported(kModule, "qvcharGetCompName", [&] {
        if (slot < 0) return;
        const std::string n = vb::RTrim(Slot(Party().Member(index), slot).Name);
        name = n.empty() ? "Companion #" + std::to_string(slot + 1) : "\"" + n + "\"";
    });
    return name;
}

void qvcharShowCompanions(int index) {
    RunReported(kModule, "qvcharShowCompanions", [&] {
        if (index != Party().ShownCharacter) return;
        auto& c = Party().Member(index);
        for (int slot = 0; slot < kUsedCompanionSlots; ++slot) {
            auto& e = Slot(c, slot);
            if (e.MonsterType < 0) {
                // Binding does not set a name, so blanking the empty slot here keeps its next
                // creature from inheriting the old one.
                e.Name = PadText(" ", 15);
                MainPanes().ShowCompanionPortrait(slot, CompanionPortrait{});
                continue;
            }
            const CompanionPortrait portrait = Portrait(slot, e);
            Users().CreatePlayerCompanions(MemberUser(index).Key, true, -1);
            MainPanes().ShowCompanionPortrait(slot, portrait);
        }
        Dialogs().RefreshChoiceDialog();
        qvcharShowCharry();
    });
}

// Also runs for a slot that is already empty, which lets qvcharIsDead call it for all four without
// checking.
bool qvcharRemoveComp(int index, int slot) {
    return RunReported(kModule, "qvcharRemoveComp", [&] {
        auto& c = Party().Member(index);
        auto& e = Slot(c, slot);
        auto& user = MemberUser(index);
        // The user's figures are keyed by the slot number as text; a slot without a figure is
        // passed over.
        if (const auto found = user.Companions.find(std::to_string(slot)); found != user.Companions.end())
            DeleteCompanionObject(user, found->second);
        e.MonsterType = -1;
        // Values below 4 in CarriedCharacter name a companion slot, so a removed companion must
        // not stay marked as carried.
        if (c.CarriedCharacter == slot) c.CarriedCharacter = -1;
        // The detail pane shows one character's companion: another character's slot of the
        // same number is not the one shown.
        auto& detail = CompanionDetail();
        if (detail.slot == slot && detail.character == index) detail.entry.MonsterType = -1;
        qvcharGetCarry(index);
        if (MainWindow().ActiveStatButton() == 3) MainPanes().RepaintStatPage(3);
        // For another character the portraits on screen are not affected and stay as they are.
        if (index == Party().ShownCharacter) qvcharShowCompanions(index);
        ShopScreens().RefreshCompanionStore();
    });
}

} // namespace vx
