// The least a windowed program of the forms layer does: one 800 x 600 window shown, then its
// main loop waiting for events. The start-up benchmark's baseline.
#include "platform/forms/demo_window.hpp"

int main() {
    forms::Form window("frmTrivial");
    window.SetCaption("Trivial");
    window.Move(0, 0, 800 * 15, 600 * 15); // twips
    window.Show();
    return forms::demo::RunMainLoop(window);
}
