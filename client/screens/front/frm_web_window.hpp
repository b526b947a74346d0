// frmWebWindow: the help lessons inside the game. A lesson is shown from its local copy in
// the program folder, or (with "Display from the web" ticked) from the game's web site; the
// address line asks for any other address. The maker's web addresses are settings with the
// project's defaults; a setting left empty offers no page.
#pragma once

#include "client/foundation/utilities.hpp"
#include "platform/forms/forms.hpp"

#include <cstdint>
#include <string>

namespace vx::screens {

// One of the maker's addresses: the setting `name`, or `fallback` while the setting is
// missing altogether (a value stored empty stays empty).
std::string MakerSetting(const char* name, const char* fallback);

// The page of a help topic: its web address with `web`, else its local copy under the
// program folder; empty when the topic has no page of that kind.
std::string GetHelpLessonPath(std::int32_t topic, std::int16_t web);

class FrmWebWindow : public forms::Form {
  public:
    FrmWebWindow();

    // Shows the topic's lesson and waits until the player closes the window; true then.
    bool Initialize(std::int32_t topic);
    // Shows `address`, or the topic's lesson when it is empty.
    void modNavigate(const std::string& address);

    forms::WebBrowser webVEXMOR{*this, "webVEXMOR"};
    forms::SSPanel panCommand{*this, "panCommand"};
    forms::Label lblURL{*this, "lblURL"};
    forms::SSCheck chkDisplayFromWeb{*this, "chkDisplayFromWeb"};

  private:
    void AskForAddress();

    std::int32_t topic_ = 0;
    std::string typedAddress_;
    forms::FormDrag drag_{*this};
};

} // namespace vx::screens
