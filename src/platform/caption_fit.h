#pragma once

#include "view/control.h"

class QWidget;

namespace penlark {

// Fits a control's caption into its box in the fonts of this platform, whose metrics differ
// from those the forms were drawn with: the font steps down a little, and a flat button's
// caption may take two lines, until the whole caption shows. Controls without a caption, and
// captions that fit, keep the form's font.
void fitCaption(const Control& control, QWidget* widget);

} // namespace penlark
