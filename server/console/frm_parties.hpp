// frmParties, "Current Parties": a child window of the main window that lists each party's
// leader, then its other members indented, then a blank line. Every line's item data is the
// connection id of the user it names, -1 on the blank lines.
#pragma once

#include "server/console/console_windows.hpp"
#include "server/dungeon/server_parties.hpp"

#include "platform/forms/forms.hpp"

#include <cstdint>

namespace vx::server {

class FrmParties : public forms::Form {
  public:
    FrmParties();

    // Refills the list; the selected position stays selected while the list still reaches it.
    // -1, or 0 after a reported error (the lines added so far stay).
    std::int16_t modUpdateParties();

    forms::ListBox lstParties{*this, "lstParties"};
    // Designed without an action.
    forms::CommandButton cmdCommand{*this, "cmdCommand"};
};

// The one window, made on first use.
FrmParties& PartiesWindowForm();
bool PartiesWindowLoaded();
void UnloadPartiesWindow();

// The parties' slot: the list follows every party change while the window is loaded.
class ConsolePartiesWindow : public PartiesWindow {
  public:
    void UpdateParties() override;
};

} // namespace vx::server
