#pragma once

#include "view/main_form.h"
#include "view/view.h"

namespace penlark {

// The main window "MainWindow" and its controls, built from its form (the program's adds the
// pages of what stands beside the form).
class MainView : public View {
public:
    explicit MainView(Form form = mainWindowForm());
};

} // namespace penlark
