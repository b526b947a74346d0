// Inside the forms layer only: the input glue between toolkit events and the language's
// events, and the drag-and-drop state machine.
#pragma once

#include "platform/forms/visual.hpp"

#include <QCursor>
#include <QEvent>

#include <optional>

namespace forms::detail {

// The cursor of a mouse-pointer constant (none: the default).
std::optional<QCursor> CursorFor(int pointer, const Picture& icon);
// Drag, hover and focus state forget an object that goes away.
void ForgetVisual(Visual& v);
void BeginDrag(Control& source);
void EndDrag(bool drop);
// The input filter's work on one toolkit event of `v`'s widget; true when consumed.
bool HandleInputEvent(Visual& v, QObject* watched, QEvent* event);

} // namespace forms::detail
