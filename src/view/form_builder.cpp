/*
 * Builds a Form one control at a time. window(), add() and addOnPage() all go through
 * addComponent, which gives each control the default GUI font, drops the border for labels and
 * group boxes, and appends the control, so controls keep creation order. Each call returns a
 * reference into the form's vector, which is good only until the next control is added. build()
 * moves the finished form out.
 */
#include "view/form_builder.h"

#include <stdexcept>

namespace penlark {

namespace {
const FontSpec kDefaultGuiFont{"SimSun", 9, false};
}

Control& FormBuilder::window(std::string name, GbText caption, int width, int height)
{
    Control& control = addComponent(ControlKind::Window, std::move(name));
    control.text = std::move(caption);
    control.width = width;
    control.height = height;
    return control;
}

Control& FormBuilder::add(ControlKind kind, std::string name, std::string parent, int left, int top, int width,
                          int height)
{
    Control& control = addComponent(kind, std::move(name));
    control.parent = std::move(parent);
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    return control;
}

Control& FormBuilder::addOnPage(ControlKind kind, std::string name, std::string tabControl, int page, int left,
                                int top, int width, int height)
{
    Control& control = add(kind, std::move(name), std::move(tabControl), left, top, width, height);
    control.page = page;
    return control;
}

Control& FormBuilder::addComponent(ControlKind kind, std::string name)
{
    Control control;
    control.kind = kind;
    control.name = std::move(name);
    control.font = kDefaultGuiFont;
    // Labels and group boxes are the only kinds that start without a border; every other kind
    // keeps Control's default of true.
    if (kind == ControlKind::Label || kind == ControlKind::GroupBox) control.border = false;
    form_.controls.push_back(std::move(control));
    return form_.controls.back();
}

// A linear search by name in creation order. The first match wins, and an unknown name throws
// out_of_range.
Control& FormBuilder::control(std::string_view name)
{
    for (Control& control : form_.controls) {
        if (control.name == name) return control;
    }
    throw std::out_of_range("no control " + std::string(name) + " in the form");
}

} // namespace penlark
