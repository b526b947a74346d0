// The client. Until the start-up of the game takes its place, it shows the forms layer's
// sample window and ends when that window is closed.
#include "platform/forms/demo_window.hpp"

int main() {
    return forms::demo::RunSample();
}
