// Bringing the stored game state of an updated system in line with its new data files.
#include "client/data/character_file_setup.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/save_group.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_install.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// Only these three codes count as failure; any other value, even another negative one, passes.
bool Failed(int result) {
    return result == -1 || result == -2 || result == -3;
}

void DeleteIfPresent(const std::string& path) {
    if (vb::FileExists(path)) vb::Kill(path);
}

// Looks a slot's item number up in the new item table.
void Reindex(InventoryEntry& slot) {
    const auto& items = Tables().items;
    // The scan stops at the smaller of the stated count and the rows really held, so a count
    // larger than the table cannot run past its end.
    for (int i = 0; i < items.ItemCount && i < static_cast<int>(items.ItemTable.size()); ++i)
        if (items.ItemTable[static_cast<std::size_t>(i)].IntegerAt(ItemTableEntry::kNumber) == slot.ItemID) {
            // The item number identifies the item and the row is only where it sits now: if number
            // 57 stands in row 12 of the new table, TableIndex becomes 12 whatever it was before.
            slot.TableIndex = static_cast<std::int16_t>(i);
            return;
        }
    // The new table no longer has this number, so the whole entry is reset, not just its row.
    slot = InventoryEntry{};
}

bool MonsterKnown(std::int16_t id) {
    const auto& monsters = Tables().monsters;
    for (int i = 0; i < monsters.MonsterCount && i < static_cast<int>(monsters.MonsterTable.size()); ++i)
        if (monsters.MonsterTable[static_cast<std::size_t>(i)].Id() == id) return true;
    return false;
}

// One stored character, adjusted in party entry 0.
void Adjust(const SystemHeader& header) {
    // The lookups below use the tables in memory, so the updated system must already be loaded.
    // The caller reads the character into entry 0 first and writes it back afterwards.
    auto& c = Party().Member(0);
    for (int i = 0; i < kUsableSlots; ++i) {
        auto& slot = c.Inventory[static_cast<std::size_t>(i)];
        auto& bank = c.BankItems[static_cast<std::size_t>(i)];
        // Taking everything off goes together with clearing the wielded item, the hands in use,
        // the per-class marks, the modifiers and the resistances further down; leaving one out
        // would keep traces of items no longer worn.
        if (slot.Equipped == 1) slot.Equipped = 0;
        Reindex(slot);
        Reindex(bank);
        // Item table row 0 is no item.
        for (auto* s : {&slot, &bank})
            if (s->TableIndex == 0) {
                s->TableIndex = -1;
                s->ItemID = -1;
            }
    }
    for (int i = 0; i < 6; ++i)
        c.AttributeModifiers[static_cast<std::size_t>(i)] = 0;
    if (c.Conditions[2] != 0) Environment().monParalyzeCharacter(0, 1, 0);
    qvcharSetAD(0, 2);
    const int guildCount = std::min<int>(Tables().data.GuildCount, kGuildSlots);
    // The best attack and the best defence are sought separately and may come from different
    // guilds. With guilds at 10.5/4 and 7/9.2, the character gains 10 and 9, since nearbyint by
    // default rounds a half to the even number.
    float attack = 0, defence = 0;
    for (int g = 0; g < guildCount; ++g) {
        attack = std::max(attack, c.Guilds[static_cast<std::size_t>(g)].GuildAttack);
        defence = std::max(defence, c.Guilds[static_cast<std::size_t>(g)].GuildDefence);
    }
    c.Attack += static_cast<float>(std::nearbyint(attack));
    c.Defence += static_cast<float>(std::nearbyint(defence));
    c.WieldedItem = {-1, -1};
    c.HandsInUse = 0;
    // Hits above zero contradict a death state, so such a character is made alive at full hits;
    // one without hits stays as stored.
    if (c.Hits > 0 && c.DeathState > 0) {
        c.Hits = c.MaxHits;
        c.DeathState = 0;
    }
    const int classes = std::min<int>(Tables().data.ItemCategoryCount, 36);
    for (int k = 0; k < classes; ++k)
        c.EquippedByClass[static_cast<std::size_t>(k)] = 0;
    for (int g = 0; g < guildCount; ++g)
        c.Guilds[static_cast<std::size_t>(g)].QuestDone = 0;
    for (int k = 0; k < 4; ++k) {
        auto& companion = c.Companions[static_cast<std::size_t>(k)];
        // A companion whose monster is gone from the new table is dropped.
        if (!MonsterKnown(companion.MonsterID)) {
            companion = CompanionEntry{};
            companion.MonsterType = -1;
        }
    }
    if (header.ReturnToCityFlag != 0) {
        c.MazeLevel = 0;
        c.CellGroup = -1;
    }
    for (int i = 0; i < 11; ++i) {
        c.ItemResistances[static_cast<std::size_t>(i)] = 0;
        c.SpellResistances[static_cast<std::size_t>(i)] = 0;
    }
    qvcharResetSpecial(0);
}

} // namespace

int sysUpdateSystemFiles(const SystemHeader& header) {
    // The result stays kInvalid until the last statement, so an early return or a run-time error
    // both end as a failure.
    int result = kInvalid;
    RunAndReport(StandardErrorText("modVEXMORSystem", "sysUpdateSystemFiles"), [&] {
        LoadingWindow().SetInfo("Processing Game Update...", 1);
        // The file names are appended directly, so header.Folder must already end in a separator,
        // as the loader leaves it.
        const std::string base = Folders().systemFolder + header.Folder;
        // Rebuilt only when present; a missing one is made by the next load.
        if (vb::FileExists(base + "VEXMORObjectsISP.VXD")) {
            vb::Kill(base + "VEXMORObjectsISP.VXD");
            qvCreateGameObjectIndexFile();
        }
        for (const char* name : {"VEXMORAutomapAnnotations.VXD", "VEXMORAutomapAnnotationsIndex.VXD",
                                 "VEXMORMazeItemIndex.VXD", "VEXMORItemIndex.VXD", "VEXMORGuildMasters.VXD"})
            DeleteIfPresent(base + name);
        // A failure here is reported but does not stop the conversion.
        if (qvCreateMazeItemIndexFile() != 0)
            ReportError("SysUpdateFiles: Error creating maze item index file!");
        auto& party = Party();
        party.ActiveCharacter = 0;
        if (header.WipeCharactersFlag != 0 && vb::FileExists(base + "VEXMORCharacters.VXD")) {
            vb::Kill(base + "VEXMORCharacters.VXD");
            if (Failed(sysCreateCharacterFile())) return;
        }
        sysFixCharacterFile();
        for (const bool kind : {false, true}) {
            std::vector<CharacterRecord> list;
            // An empty list also skips the makers at the end of this pass; what was deleted above
            // is then made by the next load.
            if (QVCharGetList(list, kind) <= 0) continue;
            for (const auto& stored : list) {
                if (party.PartyCharacters.empty()) party.PartyCharacters.resize(1);
                // One unreadable character fails the whole conversion.
                if (QVReadCharacter(stored.Slot, party.Member(0)) != 0) return;
                // A blank name marks a slot without a character, which is left unwritten.
                if (vb::Trim(party.Member(0).Name).empty()) continue;
                Adjust(header);
                QVWriteCharacter(stored.Slot, party.Member(0));
            }
            qvCreateMazeItemIndexFile();
            qvCreateMonGroupFile();
            qvCreateGMFile(0);
        }
        // Entry 0 served as the work area; a blank name keeps the last converted character from
        // passing for a party member.
        party.Member(0).Name = std::string(30, ' ');
        result = kDone;
    });
    return result;
}

int sysFinishUpdateConversion(const SystemHeader& header) {
    const std::string folder = Folders().systemFolder + AddBackslash(header.Folder);
    bool converted = false;
    {
        SaveGroup group;
        if (sysUpdateSystemFiles(header) == kDone) {
            // The mark's end belongs to the same group as the converted files, so neither can be
            // stored without the other.
            MarkUpdateConversionDone(folder);
            converted = RunAndReport(StandardErrorText("modVEXMORSystem", "sysUpdateSystemFiles"),
                                     [&] { group.Commit(); });
        }
    }
    if (!converted) {
        qvMessageBox("Error updating system files!", 48, "Error!");
        return kInvalid;
    }
    // Comes only after the commit. If a crash prevents it, sysLoadSystem finds the conversion no
    // longer pending and removes the mark itself.
    RemoveUpdateConversionMark(folder);
    return kDone;
}

} // namespace vx
