// The misc page of the main window's stat panel (picStatPane(3)): what the call tag names, a
// spell, an item or a companion, in its detail or its description view.
#pragma once

#include "client/screens/main/info_texts.hpp"
#include "platform/forms/controls.hpp"

#include <array>

namespace vx::screens {

class FrmMain;

// What the page shows before the player points at anything.
inline constexpr const char* kMiscPaneTitle = "Misc. Info";
inline constexpr const char* kMiscPaneHint =
    "Nothing is described here yet. Right-click a spell in the Spells pane, choose Item Information "
    "in an item's menu, or press Information in a store or the bank: what you chose is described "
    "here.";

class InfoPane {
  public:
    explicit InfoPane(FrmMain& form);

    // qvcharShowInfo: the view of the call tag's six numbers (kinds 1, 4 to 8; others do
    // nothing). What was written before an error stays on the page.
    void qvcharShowInfo(const std::array<int, 6>& numbers);
    // qvcharShowInfo2: the detail views of an item (kind 1) and a companion (kind 4).
    void qvcharShowInfo2(const std::array<int, 6>& numbers);

    forms::Label lblPaneMiscInfo;
    forms::Label lblPaneMiscData;
    forms::Label lblPaneMiscDescription;
    forms::Image imgGraphic;

  private:
    void Build();
    void Show(const std::array<int, 6>& numbers, const char* procedure);
    void Apply(const InfoView& view);

    FrmMain& form_;
};

} // namespace vx::screens
