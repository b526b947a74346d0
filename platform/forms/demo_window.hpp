// A sample main window of the forms layer: the main window frame with its docked panels and
// a child screen with a few controls and a GDI drawing. Tests take its screenshot.
#pragma once

#include "platform/forms/forms.hpp"

namespace forms::demo {

class SampleScreen : public Form {
  public:
    SampleScreen();
    Label lblTitle{*this, "lblTitle"};
    PictureBox picScene{*this, "picScene"};
    ListBox lstPlaces{*this, "lstPlaces"};
    CommandButton cmdMessage{*this, "cmdMessage"};
    CommandButton cmdExit{*this, "cmdExit"};
    // Paints the scene box through GDI (a device context of the box, brushes and a blit).
    void DrawScene();
};

class SampleWindow : public MdiForm {
  public:
    SampleWindow();
    // Docked in the order made: the bottom panel takes the whole width, the stat panel the
    // height left above it.
    PictureBox picBottom{*this, "picCharData1"};
    PictureBox picStats{*this, "picCharData0"};
    Label lblParty{picStats, "lblParty"};
    ControlArray<SSPanel> panCommand{picStats, "panCommand"};
    RTVListText lstMessages{picBottom, "RTVListTextMessages"};
    RTVScrollbar vsbMessages{picBottom, "RTVScrollbarMessages"};
    SSPanel prgProgress{picBottom, "prgProgress"};
    TextBox txtChat{picBottom, "txtMessage"};
    Timer timPulse{*this, "timPulse"};
    SampleScreen screen;
};

// The main loop of the sample: posted messages are dispatched; with nothing to do it waits
// for the next event (a few milliseconds at most) instead of spinning. Returns WM_QUIT's code,
// or 0 once `main` is unloaded.
int RunMainLoop(Form& main);
// Shows the sample window and runs the loop until it is closed.
int RunSample();

} // namespace forms::demo
