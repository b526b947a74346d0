// The Glyph ritual: used on a glyph square with the three story items, it tells the story,
// seals the portal and makes the user evil; once per world.
#include <array>
#include <string>

#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/item_use.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// The order fixes which flag each item sets in qvcharUseGlyph; a fourth item would need a larger
// array and a wider test there.
constexpr std::array<int, 3> kStoryItemIDs = {379, 380, 381};
constexpr int kGlyphSquareModifier = 25;
constexpr int kStoryGlyphUsed = 12345;
constexpr int kStoryGlyphNews = 87;
constexpr const char* kStoryFile = "VEXMORInfoStory.VXD";

void PlayFailure() {
    Service<SoundServices>().VXSPlayWave(musGetIndexFromPlayID("GFAI"));
}

// Every sound whose play id is "GSUC".
void PlaySuccess() {
    // The play ids are trimmed and upper-cased before the comparison, so padding or case in the
    // table does not hide a sound.
    const auto& table = Tables().sound.SoundDefTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (vb::UCase(vb::Trim(table[i].PlayId)) == "GSUC")
            Service<SoundServices>().VXSPlayWave(static_cast<int>(i));
}

// An empty slot answers -1 without a table lookup, since its negative index has no row; -1 matches
// none of the story items.
int KindIDOf(const InventoryEntry& e) {
    return e.TableIndex < 0 ? -1 : ItemKind(e.TableIndex).ItemID;
}

} // namespace

// Returns true when the slot held the Glyph or a story item, even if the attempt was refused, and
// false for other items. The checks run in order: item, square, story items, then the world's used
// mark; none of them changes the character.
bool qvcharUseGlyph(int index, int slot) {
    bool handled = false;
    RunReported("QVMainModule2", "qvcharUseGlyph", [&] {
        auto& c = Party().Member(index);
        const int id = KindIDOf(c.Inventory.at(static_cast<std::size_t>(slot)));
        for (const int story : kStoryItemIDs)
            if (id == story) {
                LogMessage("You cannot use this item by itself...");
                handled = true;
                return;
            }
        if (id != kGlyphItemID) return;
        // Set before the checks, so that each refusal below still counts as a handled use.
        handled = true;
        if (MazeRules().CellModifierOfKind(kGlyphSquareModifier, c.MazeX, c.MazeZ, c.MazeLevel) < 0) {
            PlayFailure();
            LogMessage("Nothing happens when you use the Glyph here...");
            return;
        }
        // One flag for each story item instead of a count: two copies of item 379 set only the
        // first flag and do not stand in for 380.
        std::array<bool, 3> present{};
        for (int s = 0; s < 40; ++s) {
            const int held = KindIDOf(c.Inventory[static_cast<std::size_t>(s)]);
            for (std::size_t i = 0; i < kStoryItemIDs.size(); ++i)
                if (held == kStoryItemIDs[i]) present[i] = true;
        }
        if (!present[0] || !present[1] || !present[2]) {
            LogMessage("You are missing one or more items that need to be used with the Glyph!");
            PlayFailure();
            return;
        }
        StoryRecordServices& records = StoryRecords();
        if (records.qvCheckStoryIndex(kStoryGlyphUsed)) {
            LogMessage("The Glyph has already been used!");
            return;
        }
        PlaySuccess();
        // The news has its own mark, written before the seal, while the used mark follows the
        // seal. If sealing raises an error, the ritual can be tried again without a second news
        // entry.
        if (!records.qvCheckStoryIndex(kStoryGlyphNews)) {
            Service<WorldRecordsLink>().WriteNewsEntry(qvReadInfoFile(kStoryFile, 87));
            records.qvWriteStoryIndex(kStoryGlyphNews);
        }
        AskMessageBox(qvReadInfoFile(kStoryFile, 88), 0, "");
        MazeRules().ProcessPortalSeal();
        records.qvWriteStoryIndex(kStoryGlyphUsed);
        AskMessageBox(qvReadInfoFile(kStoryFile, 89), 0, "");
        // Statistics are scaled like Currency, so adding the scale itself counts one: a stored
        // 30000 (3) becomes 40000 (4).
        c.Statistics[8] = vb::CurAdd(c.Statistics[8], vb::kCurrencyScale);
        // 2 is the row of "Evil" in AlignmentNames; it is set before the refresh so that the panes
        // draw the new value.
        c.Alignment = 2;
        MainPanes().RefreshStats(true, 50);
    });
    return handled;
}

} // namespace vx
