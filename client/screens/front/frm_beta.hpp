// frmBETA, "BETA & Bug Reports": links to report a bug, view the known bugs and send
// feedback by e-mail. The addresses are the maker's, kept as settings with the project's
// defaults; a setting left empty hides its link.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::screens {

class FrmBeta : public forms::Form {
  public:
    FrmBeta();

    enum Link { kReportPage = 0, kReportMail = 1, kFeedbackMail = 2, kKnownBugsPage = 3 };

    forms::Label lblInfo{*this, "lblInfo"};
    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ControlArray<forms::Label> lblBugReportLink{*this, "lblBugReportLink"};
    forms::SSPanel panCommand{*this, "panCommand"};

    // What link `index` opens: a web page, or "mailto:" and an address; "" for none.
    std::string LinkTarget(int index) const;

  private:
    void LinkClick(int index);
};

// Opens the page (placed as a game dialog) and waits until it is closed.
void ShowBugReports();

} // namespace vx::screens
