// The client as its own main starts it, with a user at the keys: every box that waits is
// answered by Enter as soon as it shows (the install notice on a fresh home), and the program
// ends at the second turn of the loop after the main menu was shown (its first paint done), so
// the start-up benchmark can take the processor time of a whole first start from its end.
#include "client/app/client_wiring.hpp"
#include "client/startup/client_startup.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kEnter = 13;

forms::Form* ShownForm(const std::string& name) {
    for (forms::Form* form : forms::Forms())
        if (form != nullptr && form->Name() == name && form->Visible()) return form;
    return nullptr;
}

// Looks once a turn of the loop (the welcome's pause turns it too); a box seen is answered
// through the same key path a person's Enter takes.
void Watch() {
    if (ShownForm("frmMenu") != nullptr) {
        forms::input::AtNextTurn([] { std::_Exit(0); });
        return;
    }
    if (forms::Form* box = ShownForm("frmMessageBox")) {
        // Named on the error output, so a run by hand shows a box that should not have come.
        std::string texts;
        for (forms::Control* control : box->Controls())
            if (auto* label = dynamic_cast<forms::Label*>(control); label && !label->Caption().empty())
                texts += " [" + label->Caption() + "]";
        std::fprintf(stderr, "answered a box:%s\n", texts.c_str());
        forms::input::PressKey(*box, kEnter);
    }
    forms::input::AtNextTurn(Watch);
}

} // namespace

int main(int argc, char** argv) {
    vx::WireClient();
    forms::input::AtNextTurn(Watch);
    const int result = vx::Main(argc, argv);
    std::fprintf(stderr, "the client ended before its main menu showed\n");
    return result == 0 ? 1 : result;
}
