// The least a windowed program of the forms layer does: one 800 x 600 window shown, then its
// main loop waiting for events. The start-up benchmark's baseline. With --until-shown it ends
// at the second turn of its loop after the window was shown (its first paint done), so the
// benchmark can take the processor time of a start from the program's end.
#include "platform/forms/demo_window.hpp"
#include "platform/forms/input.hpp"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    forms::Form window("frmTrivial");
    window.SetCaption("Trivial");
    window.Move(0, 0, 800 * 15, 600 * 15); // twips
    window.Show();
    if (argc > 1 && std::string(argv[1]) == "--until-shown")
        forms::input::AtNextTurn([] { forms::input::AtNextTurn([] { std::_Exit(0); }); });
    return forms::demo::RunMainLoop(window);
}
