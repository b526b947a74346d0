// Lookups in the loaded tables: a sound by its play id.
#include "client/rules/table_lookups.hpp"

#include "client/data/game_tables.hpp"
#include "tests/client/rules/game_rules_fixture.hpp"

#include <string>

namespace rulestest {
namespace {

class TableLookupsTest : public GameRulesTest {
  protected:
    // Ten sounds with the play ids P0 to P9.
    static void NumberedSounds() {
        auto& sounds = vx::Tables().sound.SoundDefTable;
        sounds.assign(10, vx::SoundDefRecord{});
        for (std::size_t i = 0; i < sounds.size(); ++i)
            sounds[i].PlayId = "P" + std::to_string(i);
    }
};

TEST_F(TableLookupsTest, PlayIdsAreFoundWithoutRegardToCase) {
    NumberedSounds();
    vx::Tables().sound.SoundDefTable[7].PlayId = "INTR";
    EXPECT_EQ(vx::musGetIndexFromPlayID("intr"), 7);
    EXPECT_EQ(vx::musGetIndexFromPlayID("p3"), 3);
    EXPECT_EQ(vx::musGetIndexFromPlayID("CA1"), 0);
    vx::Tables().sound.SoundDefTable[9].PlayId = "INTR";
    EXPECT_EQ(vx::musGetIndexFromPlayID("INTR"), 7) << "the first match";
}

} // namespace
} // namespace rulestest
