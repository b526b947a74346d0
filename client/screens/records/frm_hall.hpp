// frmHall, the hall of records: who holds the best value of each attribute (left column)
// and the deadliest creature defeated, the most experience, gold in the bank and the best
// fighter, mage and thief (right column), with the day each record was set. The page is
// built each time the window opens.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmHall : public forms::Form {
  public:
    FrmHall();

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ControlArray<forms::Label> lblRecordStat{*this, "lblRecordStat"};
    forms::ControlArray<forms::Label> lblRecordChar{*this, "lblRecordChar"};
    forms::ControlArray<forms::Label> lblHistoryStat{*this, "lblHistoryStat"};
    forms::ControlArray<forms::Label> lblHistoryChar{*this, "lblHistoryChar"};
    forms::SSPanel panCommand{*this, "panCommand"};

  private:
    void modShowRecords();
};

// Opens the page (placed as a game dialog) and waits until it is closed.
void ShowHall();

// What an unreadable record of the hall shows instead of its holder: from the local file,
// and from the server while connected.
inline constexpr const char* kHallUnreadableText =
    "This record cannot be read: the hall of records file is damaged.";
inline constexpr const char* kHallNotAnsweredText = "This record could not be had from the server.";

} // namespace vx::screens
