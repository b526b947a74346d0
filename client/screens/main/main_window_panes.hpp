// The panes of frmMain that have modules of their own, made on the form with it, and the
// small handlers of the two panels: the misc pane's picture buttons and the panels' keys.
#pragma once

#include "client/screens/main/automap_pane.hpp"
#include "client/screens/main/companion_slots.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/info_pane.hpp"
#include "client/screens/main/items_pane.hpp"
#include "client/screens/main/party_portraits.hpp"
#include "client/screens/main/spells_pane.hpp"
#include "client/screens/main/stat_pane.hpp"

namespace vx::screens {

class FrmMain;

// Pictures of the misc pane's buttons ("UI"): Info and Talk, each released then lit.
inline constexpr int kMiscInfoPicture = 1942, kMiscTalkPicture = 1944;
inline constexpr int kButtonHoverSound = 103;

struct MainWindowPanes {
    explicit MainWindowPanes(FrmMain& form);
    StatPane stats;
    SpellsPane spells;
    ItemsPane items;
    PartyPortraits portraits;
    // The displayed character's companions and the carry line.
    CompanionSlots companions;
    // The popup menu, a window of its own that lives as long as the main window.
    FrmPopup popup;
    InfoPane info;
    AutomapPane automap;
};

} // namespace vx::screens
