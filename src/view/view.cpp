/*
 * Keeps a form's controls in a vector with a name-to-index map. Every setter stores the change in
 * the Control and then tells the observer which property changed, so the platform binding follows
 * the model. Text changes also give the control a new revision number and keep any EditorIndex for
 * it in step: a whole new text rebuilds the index, while a splice updates it from start, removed
 * and inserted. The window is always controls_.front(), and status bars are re-docked to its
 * bottom whenever its size or frame extents change.
 */
#include "view/view.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace penlark {

namespace {
// Every status bar gets this fixed height when docked, overriding the form's value.
constexpr int kStatusBarHeight = 24;

// The window's size is kept as given, however absurd; docked geometry saturates rather than
// wrapping around.
int saturated(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }
} // namespace

// The checks run before anything else, so a form without a window first, or with a repeated name,
// throws instead of producing a View. Status bars are docked at once so their geometry is right
// from the start.
View::View(Form form) : controls_(std::move(form.controls))
{
    if (controls_.empty() || controls_.front().kind != ControlKind::Window)
        throw std::invalid_argument("a form starts with its window");
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!index_.emplace(controls_[i].name, i).second)
            throw std::invalid_argument("duplicate control name " + controls_[i].name);
    }
    dockStatusBars();
}

bool View::has(std::string_view name) const { return index_.contains(std::string(name)); }

const Control& View::control(std::string_view name) const
{
    const auto found = index_.find(std::string(name));
    if (found == index_.end()) throw std::out_of_range("no control named " + std::string(name));
    return controls_[found->second];
}

// Reuses control()'s lookup and its out_of_range; controls_ itself is not const, so the element
// the cast exposes is writable.
Control& View::mutableControl(std::string_view name) { return const_cast<Control&>(control(name)); }

void View::notify(const Control& control, Property property)
{
    if (observer_ != nullptr) observer_->propertyChanged(control, property);
}

const TextRevision& View::textRevision(std::string_view name) const
{
    // Controls whose text has never changed share this one default revision.
    static const TextRevision none;
    const auto found = revisions_.find(control(name).name);
    return found == revisions_.end() ? none : found->second;
}

// Indexes are built lazily on the first request, from the current text. After that, textRenewed
// and textSpliced keep them current. The emplace goes through control(name), so an unknown name
// throws before anything is inserted.
const EditorIndex& View::textIndex(std::string_view name) const
{
    if (const auto found = indexes_.find(name); found != indexes_.end()) return found->second;
    EditorIndex& index = indexes_.emplace(control(name).name, EditorIndex()).first->second;
    index.rebuild(text(name).bytes());
    return index;
}

// Replaces any existing index for the control with one split into pieces of pieceBytes.
void View::indexTextInPieces(std::string_view name, std::size_t pieceBytes)
{
    EditorIndex index(pieceBytes);
    index.rebuild(text(name).bytes());
    indexes_.insert_or_assign(control(name).name, std::move(index));
}

// Example: with lastRevision_ at 7 and the control's revision number at 3, the revision becomes
// {8, 3}, and the previous number is kept as the second member.
void View::textRenewed(const Control& control)
{
    TextRevision& revision = revisions_[control.name];
    revision = TextRevision{++lastRevision_, revision.number};
    if (const auto found = indexes_.find(control.name); found != indexes_.end()) {
        found->second.rebuild(control.text.bytes());
    }
}

// Same numbering as textRenewed, with the splice recorded so a consumer can update from the
// changed range; an existing index is patched with replaced() rather than rebuilt.
void View::textSpliced(const Control& control, std::size_t start, std::size_t removed, std::size_t inserted)
{
    TextRevision& revision = revisions_[control.name];
    revision = TextRevision{++lastRevision_, revision.number, true, start, removed, inserted};
    if (const auto found = indexes_.find(control.name); found != indexes_.end()) {
        found->second.replaced(control.text.bytes(), start, removed, inserted);
    }
}

// Any out-of-range index, including the -1 of no selection, gives an empty text instead of
// throwing.
GbText View::itemText(std::string_view name, int index) const
{
    const auto& items = control(name).items;
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<std::size_t>(index)];
}

GbText View::currentItemText(std::string_view name) const { return itemText(name, selectedIndex(name)); }

// Unlike the flag setters, this notifies and raises TextChanged even when the new text equals the
// old.
void View::setText(std::string_view name, GbText value)
{
    Control& target = mutableControl(name);
    target.text = std::move(value);
    textRenewed(target);
    if (target.kind == ControlKind::EditBox) {
        // A new text puts the caret at the start, as an edit control does.
        target.selStart = 0;
        target.selLength = 0;
    }
    notify(target, Property::Text);
    if (target.kind == ControlKind::EditBox) raise(name, EventKind::TextChanged);
}

void View::setCaption(std::string_view name, GbText value)
{
    Control& target = mutableControl(name);
    target.caption = std::move(value);
    notify(target, Property::Caption);
}

void View::setEnabled(std::string_view name, bool value)
{
    Control& target = mutableControl(name);
    // Enabled, visible and checked return early when unchanged, so repeated calls send no
    // notification; the other setters notify every time.
    if (target.enabled == value) return;
    target.enabled = value;
    notify(target, Property::Enabled);
}

void View::setVisible(std::string_view name, bool value)
{
    Control& target = mutableControl(name);
    if (target.visible == value) return;
    target.visible = value;
    notify(target, Property::Visible);
}

void View::setChecked(std::string_view name, bool value)
{
    Control& target = mutableControl(name);
    if (target.checked == value) return;
    target.checked = value;
    notify(target, Property::Checked);
}

void View::setSelectedIndex(std::string_view name, int value)
{
    Control& target = mutableControl(name);
    const int last = static_cast<int>(target.items.size()) - 1;
    // Example: with 3 items, 5 becomes 2 and -4 becomes -1. With no items, last is -1, so every
    // value becomes -1.
    target.selectedIndex = value > last ? last : std::max(value, -1);
    notify(target, Property::SelectedIndex);
}

void View::setSelectedColor(std::string_view name, Color value)
{
    Control& target = mutableControl(name);
    target.selectedColor = value;
    notify(target, Property::SelectedColor);
}

void View::setLeft(std::string_view name, int value)
{
    Control& target = mutableControl(name);
    target.left = value;
    notify(target, Property::Geometry);
}

void View::setTop(std::string_view name, int value)
{
    Control& target = mutableControl(name);
    target.top = value;
    notify(target, Property::Geometry);
}

void View::setWidth(std::string_view name, int value)
{
    // Routing the window through setWindowSize keeps the status bars docked and raises
    // SizeChanged.
    if (name == windowName()) return setWindowSize(value, window().height);
    Control& target = mutableControl(name);
    target.width = value;
    notify(target, Property::Geometry);
}

void View::setHeight(std::string_view name, int value)
{
    if (name == windowName()) return setWindowSize(window().width, value);
    Control& target = mutableControl(name);
    target.height = value;
    notify(target, Property::Geometry);
}

void View::setWindowSize(int width, int height)
{
    Control& target = controls_.front();
    // An unchanged size does nothing and raises no SizeChanged. Otherwise the bars are docked
    // before the window's geometry is notified, and SizeChanged comes last.
    if (target.width == width && target.height == height) return;
    target.width = width;
    target.height = height;
    dockStatusBars();
    notify(target, Property::Geometry);
    raise(target.name, EventKind::SizeChanged);
}

// The extents are subtracted from the window's size when docking. This method notifies only the
// status bars, through dockStatusBars.
void View::setFrameExtents(int horizontal, int vertical)
{
    frameWidth_ = horizontal;
    frameHeight_ = vertical;
    dockStatusBars();
}

void View::dockStatusBars()
{
    const Control& frame = controls_.front();
    for (Control& bar : controls_) {
        if (bar.kind != ControlKind::StatusBar) continue;
        bar.left = 0;
        // Example: with the window at 1119 by 838 and extents of 16 and 39, a bar is 1103 wide
        // with its top at 838 - 39 - 24 = 775.
        bar.width = saturated(std::int64_t{frame.width} - frameWidth_);
        bar.height = kStatusBarHeight;
        bar.top = saturated(std::int64_t{frame.height} - frameHeight_ - kStatusBarHeight);
        notify(bar, Property::Geometry);
    }
}

void View::setBackColor(std::string_view name, Color value)
{
    Control& target = mutableControl(name);
    target.backColor = value;
    notify(target, Property::BackColor);
}

void View::setTextColor(std::string_view name, Color value)
{
    Control& target = mutableControl(name);
    target.textColor = value;
    notify(target, Property::TextColor);
}

void View::setFontSize(std::string_view name, double points)
{
    Control& target = mutableControl(name);
    target.font.points = points;
    notify(target, Property::Font);
}

void View::setAlignment(std::string_view name, int value)
{
    Control& target = mutableControl(name);
    target.alignment = value;
    notify(target, Property::Alignment);
}

void View::setSelection(std::string_view name, int start, int length)
{
    Control& target = mutableControl(name);
    const int size = static_cast<int>(target.text.size());
    // Example: with a text of size 10, start 12 and length 5 become 10 and 0, and start 4 with
    // length 20 becomes 4 and 6.
    target.selStart = std::clamp(start, 0, size);
    target.selLength = std::clamp(length, 0, size - target.selStart);
    notify(target, Property::Selection);
}

void View::setPicture(std::string_view name, Picture value)
{
    Control& target = mutableControl(name);
    target.picture = value;
    notify(target, Property::Picture);
}

void View::setButtonColors(std::string_view name, const ButtonColors& colors)
{
    Control& target = mutableControl(name);
    target.buttonColors = colors;
    notify(target, Property::ButtonColors);
}

void View::setInterval(std::string_view name, int milliseconds)
{
    Control& target = mutableControl(name);
    target.interval = milliseconds;
    notify(target, Property::Interval);
}

void View::setWindowState(WindowState state)
{
    Control& target = controls_.front();
    target.windowState = state;
    notify(target, Property::WindowState);
}

void View::setTopMost(bool value)
{
    Control& target = controls_.front();
    target.topMost = value;
    notify(target, Property::TopMost);
}

void View::setStatusPart(std::string_view statusBar, int panel, GbText value)
{
    Control& target = mutableControl(statusBar);
    // An out-of-range panel is ignored without notifying, whereas statusPart below throws through
    // at().
    if (panel < 0 || panel >= static_cast<int>(target.panels.size())) return;
    target.panels[static_cast<std::size_t>(panel)].text = std::move(value);
    notify(target, Property::StatusPanels);
}

void View::setStatusPartWidth(std::string_view statusBar, int panel, int width)
{
    Control& target = mutableControl(statusBar);
    if (panel < 0 || panel >= static_cast<int>(target.panels.size())) return;
    // Any width below -1 becomes -1, the panel that stretches to the right edge.
    target.panels[static_cast<std::size_t>(panel)].width = std::max(width, -1);
    notify(target, Property::StatusPanels);
}

const StatusPanel& View::statusPart(std::string_view statusBar, int panel) const
{
    return control(statusBar).panels.at(static_cast<std::size_t>(panel));
}

void View::deleteAllRows(std::string_view listView)
{
    Control& target = mutableControl(listView);
    target.items.clear();
    notify(target, Property::Items);
}

void View::insertRow(std::string_view listView, int position, GbText value)
{
    Control& target = mutableControl(listView);
    // Example: with 4 rows, position -3 inserts first and position 9 appends.
    const auto at = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(target.items.size())));
    target.items.insert(target.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
    notify(target, Property::Items);
}

void View::setFocus(std::string_view name)
{
    const Control& target = control(name);
    // Focus is kept by the control's stored name, so a lookup that fails throws before focused_
    // changes.
    focused_ = target.name;
    notify(target, Property::Focus);
}

void View::selectAll(std::string_view name)
{
    Control& target = mutableControl(name);
    target.selStart = 0;
    target.selLength = static_cast<int>(target.text.size());
    notify(target, Property::Selection);
}

// Works in two edits: the removal is not joined, and the insertion passes removes as joinPrevious
// so it is marked as joined to that removal. With no selection and an empty replacement nothing
// happens.
void View::replaceSelectedText(std::string_view name, GbText replacement)
{
    const Control& target = control(name);
    const bool removes = target.selLength > 0;
    if (removes) editText(name, target.selStart, target.selLength, GbText(), false);
    // The removal's handler may have moved the caret; the insertion goes where it now is.
    if (!replacement.empty()) editText(name, control(name).selStart, 0, replacement, removes);
}

// The range is clamped first, and the observer receives the clamped values. If editRequested
// returns true, the Text and Selection notifications are skipped, but the model is still spliced
// and TextChanged is still raised. Example: "abcdef" with start 2, length 3 and "XY" becomes
// "abXYf" with the caret at 4.
void View::editText(std::string_view name, int start, int length, const GbText& inserted, bool joinPrevious)
{
    Control& target = mutableControl(name);
    const int size = static_cast<int>(target.text.size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    const bool mirrored = observer_ != nullptr && observer_->editRequested(target, start, length, inserted, joinPrevious);
    const auto at = static_cast<std::size_t>(start);
    target.text = target.text.substr(0, at) + inserted + target.text.substr(at + static_cast<std::size_t>(length));
    textSpliced(target, at, static_cast<std::size_t>(length), inserted.size());
    target.selStart = start + static_cast<int>(inserted.size());
    target.selLength = 0;
    if (!mirrored) {
        notify(target, Property::Text);
        notify(target, Property::Selection);
    }
    raise(name, EventKind::TextChanged);
}

void View::raiseWindow()
{
    // Without an observer this does nothing, and no property of the window changes.
    if (observer_ != nullptr) observer_->raiseRequested(controls_.front());
}

} // namespace penlark
