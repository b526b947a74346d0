/*
 * Fills the shared companion detail from one slot of a party member, then switches the main window
 * to the pane that describes it. The identification level is settled before the library record is
 * built, so the recorded sighting carries the improved level.
 */
#include "client/screens/companion_slots.hpp"

#include "client/data/world_records_link.hpp"
#include "client/monsters/group_records.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/frm_main.hpp"

namespace vx::screens {
namespace {

constexpr std::int16_t kCompanionInfoKind = 4;
constexpr int kStatPanel = 0, kMiscPane = 3;

} // namespace

bool ShowCompanionDetails(FrmMain& main, int member, int slot) {
    // A reference, so the level written below reaches the member's own entry; at() throws for a
    // slot outside the list.
    auto& entry = Party().Member(member).Companions.at(static_cast<std::size_t>(slot));
    if (entry.MonsterType < 0) return false;
    auto& detail = CompanionDetail();
    detail.entry = entry;
    detail.slot = static_cast<std::int16_t>(slot);
    detail.character = static_cast<std::int16_t>(member);
    const MonsterRuleFields kind = MonsterFields(entry.MonsterType);
    const std::int16_t known = qvcharMonsterIDLevel(member, kind.Level, kind.IDDifficulty, true);
    // A lower level is a better identification: what the member learned since stays.
    if (known < entry.IDLevel) {
        // The detail holds a copy made earlier, so both are written: stored 3 and known 1 leave 1
        // in both, while known 5 leaves 3.
        entry.IDLevel = known;
        detail.entry.IDLevel = known;
    }
    MonsInfo seen = BlankMonsInfo();
    seen.KindIndex = entry.MonsterType;
    seen.ShownKindIndex = entry.MonsterType;
    seen.NameLevel = static_cast<std::uint8_t>(entry.IDLevel);
    auto image = MonsInfoImage(seen);
    Service<WorldRecordsLink>().RecordMonsterInLibrary(image, 0, -1, 0, Party().ActiveCharacter);
    Service<PartyScreens>().qvcharSetInfo({kCompanionInfoKind, 0, 0, 0, 0, 0});
    main.QVActivateDataSection(kStatPanel, kMiscPane);
    return true;
}

} // namespace vx::screens
