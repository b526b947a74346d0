// Spells on a picked item: the strength of the spell by its power, Identify by how much it
// reveals, Uncurse by whether it can lift the item, and the hook the main window calls.
#include "client/spells/item_spells.hpp"

#include "client/data/game_tables.hpp"
#include "client/rules/party_state.hpp"
#include "client/spells/spell_rule_hooks.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/spells/spell_fixture.hpp"
#include "tests/support/data_fakes.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

// Member 1 is the active character. A test puts an item in that member's slot 3 with Carry, casts
// on it through qvcharSpellOnItem, and reads the outcome from the entry, the message log and the
// library records.
class ItemSpellTest : public SpellTest {
  protected:
    void SetUp() override {
        SpellTest::SetUp();
        MakeCasters(2);
        // qvcharSpellOnItem is given a slot but no character and works on the active one, so this
        // index must match the member Carry fills.
        vx::Party().ActiveCharacter = 1;
        vx::Tables().data.ItemClassTable = {{"Rings", 0}, {}};
        vx::Tables().data.ItemCategoryTable = {{"Jewels", -1}, {}};
    }
    // An item kind of `level` in slot 3 of the active character.
    vx::InventoryEntry& Carry(int level, int idLevel, int cursed = 0, int kindCurse = 0,
                              bool equipped = false) {
        // A curse has two places: kindCurse goes on the item kind's record, cursed on the carried
        // entry. The Uncurse cases need the two set apart.
        vx::ItemRecord item;
        item.Name = "Ring";
        item.Level = static_cast<std::int16_t>(level);
        item.Cursed = static_cast<std::int16_t>(kindCurse);
        const int row = AddItem(item);
        // A reference into the live inventory, so a test sees the spell's changes without fetching
        // the entry again.
        auto& entry = Member(1).Inventory[3];
        entry.TableIndex = static_cast<std::int16_t>(row);
        entry.IDLevel = static_cast<std::int16_t>(idLevel);
        entry.Cursed = static_cast<std::int16_t>(cursed);
        entry.Equipped = equipped ? 1 : 0;
        return entry;
    }
    // Must be declared before librarySlot_, which is built from it and is destroyed first.
    vxtest::RecordingWorldRecords library_;
    vx::ScopedService<vx::WorldRecordsLink> librarySlot_{library_};
};

TEST_F(ItemSpellTest, StrengthIsThePowerToTheFortyFifthHundredthsRoundedDown) {
    // The pairs stand on both sides of the steps, so a small change of exponent or rounding shows:
    // 166^0.45 is about 9.98 and gives 9, 167^0.45 is about 10.004 and gives 10.
    const std::pair<int, int> bounds[] = {{0, 0},   {1, 1},    {4, 1},   {5, 2},   {11, 2},  {12, 3},
                                          {21, 3},  {22, 4},   {35, 4},  {36, 5},  {53, 5},  {54, 6},
                                          {75, 6},  {76, 7},   {101, 7}, {102, 8}, {131, 8}, {132, 9},
                                          {166, 9}, {167, 10}, {206, 10}};
    for (const auto& [power, strength] : bounds)
        EXPECT_EQ(vx::ItemSpellStrength(power), strength) << power;
}

TEST_F(ItemSpellTest, IdentifyRevealsAsMuchAsItsStrengthAllows) {
    struct Case {
        const char* what;
        int power, itemLevel, idLevel;
        int after; // the entry's level afterwards
        std::string message;
    };
    // A lower identification level means more is known. The level reached is the item's level
    // minus the strength, not below 0, and it counts only when under 4 and under the present one.
    // Power 36 has strength 5, so a level 5 item goes from 4 to 0; power 1 on a level 5 item
    // reaches 4 and is refused although the entry stands at 6.
    const Case cases[] = {
        {"power 1 on a level 2 item", 1, 2, 4, 1, "Slot #4 was identified as: Ring"},
        {"strength reaching the level", 36, 5, 4, 0, "Slot #4 was identified as: Ring"},
        {"already known", 36, 1, 0, 0,
         "The current power of the spell cannot reveal any more about this item..."},
        {"would only reach level 4", 1, 5, 6, 6,
         "The current power of the spell cannot reveal any more about this item..."},
        {"no better than now", 5, 4, 2, 2,
         "The current power of the spell cannot reveal any more about this item..."},
    };
    for (const auto& c : cases) {
        svc_.log.clear();
        library_.libraryRecords.clear();
        auto& entry = Carry(c.itemLevel, c.idLevel);
        // The call returns true even when nothing is revealed, so the message and the entry have
        // to tell the cases apart. Index 3 appears to the player as slot #4.
        EXPECT_TRUE(vx::qvcharSpellOnItem(vx::kSelectIdentify, 3, c.power)) << c.what;
        EXPECT_EQ(entry.IDLevel, c.after) << c.what;
        EXPECT_EQ(svc_.log, std::vector<std::string>{c.message}) << c.what;
        const bool revealed = c.after != c.idLevel;
        ASSERT_EQ(library_.libraryRecords.size(), revealed ? 1u : 0u) << c.what;
        if (revealed) {
            EXPECT_EQ(library_.libraryRecords[0], (vxtest::RecordingWorldRecords::LibraryRecord{
                                                      1, entry.TableIndex, c.after, -1, false}));
        }
    }
}

TEST_F(ItemSpellTest, UncurseLiftsWhatItsStrengthReaches) {
    struct Case {
        const char* what;
        int power, itemLevel, cursed, kindCurse;
        bool equipped;
        bool done;
        int cursedAfter;
        bool equippedAfter;
        std::string message;
    };
    // Power 36 has strength 5, which lifts a level 5 item but not a level 6 one. The result is
    // false for an item that is not cursed, yet true for a curse too strong to lift. With a curse
    // on the kind itself the item comes off but its entry stays marked.
    const Case cases[] = {
        {"not cursed", 36, 1, 0, 0, true, false, 0, true, "Item is not cursed!"},
        {"too strong a curse", 36, 6, 1, 0, true, true, 1, true,
         "The current power of the spell cannot remove this item..."},
        {"lifted and taken off", 36, 5, 1, 0, true, true, 0, false, "Item has been separated from you."},
        {"cursed by nature stays marked", 36, 5, 1, 2, true, true, 1, false,
         "Item has been separated from you."},
        {"lying in the pack is not put on", 36, 5, 1, 0, false, true, 0, false,
         "Item has been separated from you."},
    };
    for (const auto& c : cases) {
        svc_.log.clear();
        auto& entry = Carry(c.itemLevel, 0, c.cursed, c.kindCurse, c.equipped);
        EXPECT_EQ(vx::qvcharSpellOnItem(vx::kSelectUncurse, 3, c.power), c.done) << c.what;
        EXPECT_EQ(entry.Cursed, c.cursedAfter) << c.what;
        EXPECT_EQ(entry.Equipped == 1, c.equippedAfter) << c.what;
        EXPECT_EQ(svc_.log, std::vector<std::string>{c.message}) << c.what;
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ItemSpellTest, OtherKindsEndSelectionAndTheRuleHookReachesTheSpell) {
    auto& entry = Carry(2, 4);
    // Power 50 has strength 5, enough to identify this level 2 item fully, so the unchanged level
    // 4 below shows that kinds 0 and 7 leave it alone.
    EXPECT_TRUE(vx::qvcharSpellOnItem(0, 3, 50));
    EXPECT_TRUE(vx::qvcharSpellOnItem(7, 3, 50));
    EXPECT_EQ(entry.IDLevel, 4);
    vx::SpellRuleHooks hooks;
    EXPECT_TRUE(hooks.qvcharSpellOnItem(vx::kSelectIdentify, 3, 1));
    EXPECT_EQ(entry.IDLevel, 1);
    // A slot outside the inventory raises a VB runtime error instead of returning false.
    EXPECT_THROW(vx::qvcharSpellOnItem(vx::kSelectIdentify, 41, 1), vb::RuntimeError);
}

} // namespace
} // namespace spelltest
