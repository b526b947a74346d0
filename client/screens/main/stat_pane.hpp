// The character page of the main window's stat panel (picStatPane(0)) and the gold and
// experience of the bottom strip: qvcharStats redraws one field of the displayed
// character, or all of them, and keeps the character's user record in step in single play.
// Also the page's own controls: the experience icon, the sketch and the misc pane's Info
// button.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/panel_controls.hpp"

#include <string>

namespace vx::screens {

class FrmMain;

// Fields of qvcharStats.
enum StatField : int {
    kStatName = 1,
    kStatDescription = 2,
    kStatTitle = 3,
    kStatAge = 4,
    kStatSpellPoints = 5,
    kStatSpellLevel = 6,
    kStatHits = 7,
    kStatAttackDefence = 8,
    kStatExperience = 9,
    kStatGold = 10,
    kStatAttributes = 11,
    kStatStatus = 12,
    kStatSketch = 14,
    kStatAll = 50,
};

inline constexpr const char* kExperienceNeededTip =
    "Exp. required for next Level (click for total experience)";
inline constexpr const char* kTotalExperienceTip = "Total Experience (click for req. experience)";

// The spell point bars' picture: a plain blue strip.
forms::Picture SpellBarPicture();

class StatPane {
  public:
    explicit StatPane(FrmMain& form);

    // qvcharStats: redraws `field` of the displayed character; without `force` only while the
    // active character is the displayed one (the sketch, field 14, always).
    void qvcharStats(bool force, int field);

    // The experience icon (index 1) swaps total and needed experience; the gold icon does nothing.
    void imgCharInfoTooltip_Click(int index);
    bool ShowTotalExperience() const { return showTotalExperience_; }
    // Steps the active character's sketch: the left button back, the right button forward,
    // through the custom sketches (negative) and the default ones.
    void imgSketch_MouseDown(int button);
    // The misc pane between the detail and the description view of what it shows.
    void panMiscInfo_Click();

    forms::ControlArray<forms::Label> lblCharInfo; // 0 gold, 1 experience, 2 name, 3 description, 4 title
    forms::ControlArray<forms::Label>
        lblStatInfo; // 0 attack, 1 defence, 2 age, 3 spell level, 4 hits, 5 spell points
    forms::ControlArray<forms::Label> lblStat;            // the six attributes
    forms::ControlArray<forms::Image> imgSpecial;         // the nine status icons
    forms::ControlArray<forms::Image> imgCharInfoTooltip; // 0 gold, 1 experience
    forms::ControlArray<forms::Label> lblStatCaption;     // the fixed captions of the page
    forms::Image imgSketch;
    forms::SSPanel panMiscInfo;

  private:
    void Build();
    void Redraw(bool force, int field);

    FrmMain& form_;
    bool showTotalExperience_ = false;
};

// The sketch after `sketch` for the mouse button (1 back, 2 forward, other: unchanged).
int NextSketch(int sketch, int button, int customCount, int lastDefault);

} // namespace vx::screens
