/*
 * A View built from mainWindowForm unless another form is given.
 */
#include "view/main_view.h"

#include <utility>

namespace penlark {

MainView::MainView(Form form) : View(std::move(form)) {}

} // namespace penlark
