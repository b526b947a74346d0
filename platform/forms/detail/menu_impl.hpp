// Inside the forms layer only: a form's menu bar holds its top-level menus.
#pragma once

#include "platform/forms/menu.hpp"

#include <QMenuBar>

namespace forms::detail {

void AttachMenuToBar(Menu& menu, QMenuBar* bar);

} // namespace forms::detail
