#pragma once

#include "view/control.h"

#include <functional>
#include <vector>

namespace penlark {

class FormBuilder;

// What stands beside the form adds pages of its own to the settings panel's tab control,
// after the form's pages and in this order: each adds its tab and its controls.
using PanelPages = std::vector<std::function<void(FormBuilder& form, const char* tabControl)>>;

// The main window as it stands when built, before start-up restores the saved settings.
Form mainWindowForm(const PanelPages& pages = {});

} // namespace penlark
