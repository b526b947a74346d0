// Everything of the forms layer in one include.
#pragma once

#include "platform/forms/clipboard.hpp"
#include "platform/forms/common_controls.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/form_drag.hpp"
#include "platform/forms/input.hpp"
#include "platform/forms/list_controls.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/forms/picture.hpp"
#include "platform/forms/property.hpp"
#include "platform/forms/types.hpp"
#include "platform/forms/visual.hpp"
#include "platform/forms/web_controls.hpp"
