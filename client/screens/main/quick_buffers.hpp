// The quick-use buffers of the active character as the buffers pane shows them, and the
// call tag through which screens hand the misc page six numbers.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace vx::screens {

inline constexpr int kBufferCount = 10;
// A buffer value: -1 empty, 0 to 39 an inventory slot, 40 and above spell row (value - 40).
inline constexpr int kEmptyBuffer = -1;
inline constexpr int kSpellBufferBase = 40;

// The six numbers joined by "|" (4|0|0|0|0|0).
std::string CallTagText(const std::array<std::int16_t, 6>& numbers);

// mdcharGetBufferString: the buffer's display text (R + " " + T). An inventory slot whose
// entry has no item (table index below 1) empties the buffer. A buffer index outside 0 to 10
// or a value below -1 is reported and gives an empty text.
std::string mdcharGetBufferString(int index, int value);

// The buffers pane: the pictures and the selection line.
struct BufferControls {
    forms::ControlArray<forms::Image>& pictures;
    forms::Label& selected;
};
// mdcharShowBuffer: the buffer's picture and tool tip.
void mdcharShowBuffer(BufferControls pane, int index);
// mdcharSelectBuffer: the buffer's text in the selection line; 0.
int mdcharSelectBuffer(BufferControls pane, int index);

} // namespace vx::screens
