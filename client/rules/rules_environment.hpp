// What the game rules (abilities, specials, item display) ask of the monster groups,
// the dungeon view and the windows, beside the services every character rule uses
// (rules_services.hpp). The owners install an implementation at start-up. Until then
// a call that only shows something does nothing, and one whose answer or effect the
// rules depend on raises a run-time error, so it fails visibly.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class RulesEnvironment {
  public:
    virtual ~RulesEnvironment() = default;

    // Monster groups: the monster ID of a cell group's record in the monster group table.
    virtual std::int16_t GroupMonsterID(int cellGroup) = 0;
    // Redraws the list of monster groups in sight (monShowMonsters).
    virtual void monShowMonsters(int group) = 0;
    // Starts (action 0) or ends (action 1) a paralysis; ending also rebuilds attack and defence.
    virtual void monParalyzeCharacter(int index, int action, int duration) = 0;

    // The dungeon view: light range and eye height of the active character.
    virtual void QVSetCharSight(int index) = 0;
    virtual void QVSetHeightOffset(int index) = 0;

    // Main window: the page the stat panel shows (1 = resistances and abilities), and the
    // refill of one of its sections.
    virtual int ActiveStatButton() = 0;
    virtual void ActivateDataSection(int panel, int section) = 0;

    // Dungeon window, when loaded: the breath-left text of its breathing gauge.
    virtual void SetBreathingGaugeTag(const std::string& tag) = 0;
    // Item store, when loaded: refills its info pane.
    virtual void RefreshItemStoreInfo() = 0;
};

// The installed environment; tests install a recording fake and reset it afterwards.
RulesEnvironment*& InstalledRulesEnvironment();

// For the display calls: nullptr while nothing is installed.
RulesEnvironment* Environment();
// For the calls the rules depend on: raises "Object required" naming `what` when missing.
RulesEnvironment& RequiredEnvironment(const char* what);

} // namespace vx
