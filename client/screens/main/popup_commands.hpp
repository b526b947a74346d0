// The commands of the popup menu's items, by menu type: the item menu on the main window's
// selected inventory slot, the party member menu, the automap annotations of the cell the
// automap mouse stored, the companion menu on the selected companion slot and the bank menu
// over the whole party. Refusals and results go to the message log.
#pragma once

#include "client/screens/main/automap_annotations.hpp"

#include <string>

namespace vx::screens {

class FrmMain;

// Runs item `item` of menu `type`. False after a refusal that keeps the menu form loaded
// (guild-issued, traded or cursed items kept, companions kicked out in the city); true
// otherwise, after which the menu form is unloaded.
bool RunPopupCommand(FrmMain& main, int type, int item);

// The refusals a command gives.
inline constexpr const char* kUseOutsideDungeon = "Must be in Dungeon to Use items.";
inline constexpr const char* kGuildItemKept = "Cannot drop Guild-Issued Items!";
inline constexpr const char* kTradedItemKept = "Cannot drop items currently in trade!";
inline constexpr const char* kCursedItemKept = "You can't drop the item!  It's cursed!";
inline constexpr const char* kOptionsInCombat = "Cannot set default options while in Combat!";
inline constexpr const char* kKickOutInCity = "You cannot kick out companions in the city!";
inline constexpr const char* kGoodCompanionSpared = "It is against your ways to attack a Good companion.";

} // namespace vx::screens
