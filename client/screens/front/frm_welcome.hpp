// frmWelcome, the start-up screen: two pictures in turn, the version and legal lines, and the
// loading line into which the start-up steps write their progress.
#pragma once

#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx::screens {

// The program's version information, compiled in.
inline constexpr int kFileRevision = 319;
inline constexpr const char* kVersionDate = "4/7/00";
const std::string& LegalNotice();
const std::string& Trademarks();

class FrmWelcome : public forms::Form {
  public:
    FrmWelcome();

    forms::Label lblVersion{*this, "lblVersion"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::PictureBox picCopyPicture{*this, "picCopyPicture"};

    // Lays out and fills the screen: the first picture for at least two seconds, then the
    // second with the version and legal lines. Returns 0.
    int Initialize();
    // A progress text of start-up, painted at once (start-up keeps the loop busy).
    void SetLoadingText(const std::string& text);

    // How the screen holds its first picture: `seconds` without handling events. Tests
    // replace it; the default waits on the monotonic clock.
    using Pause = std::function<void(double seconds)>;
    static void SetPause(Pause pause);
};

} // namespace vx::screens
