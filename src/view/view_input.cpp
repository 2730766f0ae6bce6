// A View's events: the handlers it holds, and what the user does, reported by the binding or a
// test, which changes the model first and then raises the event once.
#include "view/view.h"

#include <algorithm>

namespace penlark {

// Writing to the map replaces any earlier handler for the same control and event kind, so each
// pair holds at most one handler.
void View::on(std::string_view name, EventKind kind, Handler handler)
{
    handlers_[{std::string(name), kind}] = std::move(handler);
}

bool View::hasHandler(std::string_view name, EventKind kind) const
{
    return handlers_.contains({std::string(name), kind});
}

bool View::raise(Event& event)
{
    // The lookup uses the control's name and the event kind; when nothing is registered the event
    // is dropped and false is returned.
    const auto found = handlers_.find({event.control, event.kind});
    if (found == handlers_.end()) return false;
    // A copy, so a handler may replace handlers while it runs.
    Handler handler = found->second;
    handler(event);
    return true;
}

bool View::raise(std::string_view name, EventKind kind)
{
    Event event;
    event.kind = kind;
    event.control = std::string(name);
    return raise(event);
}

void View::userEditText(std::string_view name, GbText value)
{
    Control& target = mutableControl(name);
    target.text = std::move(value);
    textRenewed(target);
    // The old selection is clamped into the new text. For example, if the text shrinks to 4 bytes
    // while the selection was start 6, length 3, it becomes start 4, length min(3, 4 - 4) = 0.
    target.selStart = std::min(target.selStart, static_cast<int>(target.text.size()));
    target.selLength = std::min(target.selLength, static_cast<int>(target.text.size()) - target.selStart);
    raise(name, EventKind::TextChanged);
}

void View::userReplaceText(std::string_view name, int start, int length, const GbText& inserted, int selStart,
                           int selLength)
{
    Control& target = mutableControl(name);
    const int size = static_cast<int>(target.text.size());
    // Out-of-range input is clamped rather than rejected. With a 5-byte text, start 7 and length 3
    // become start 5 and length 0, which is a pure append.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    target.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), inserted);
    // The splice is recorded after the bytes are replaced, so the revision and the index describe
    // the text as it now is.
    textSpliced(target, static_cast<std::size_t>(start), static_cast<std::size_t>(length), inserted.size());
    const int newSize = static_cast<int>(target.text.size());
    // The selection reported by the caller is measured in the new text and clamped to its size.
    target.selStart = std::clamp(selStart, 0, newSize);
    target.selLength = std::clamp(selLength, 0, newSize - target.selStart);
    raise(name, EventKind::TextChanged);
}

void View::userSelect(std::string_view name, int start, int length)
{
    Control& target = mutableControl(name);
    // The selection is stored as given, with no clamping and no event.
    target.selStart = start;
    target.selLength = length;
}

void View::userClick(std::string_view name)
{
    Control& target = mutableControl(name);
    // The check box toggles before Clicked is raised, so the handler reads the new state.
    if (target.kind == ControlKind::CheckBox) target.checked = !target.checked;
    if (target.kind == ControlKind::RadioButton) {
        // Choosing one radio button clears the others of the same parent.
        for (Control& other : controls_) {
            // The loop also clears the target itself, which is then set, so exactly one button in
            // the group ends up checked.
            if (other.kind == ControlKind::RadioButton && other.parent == target.parent) other.checked = false;
        }
        target.checked = true;
    }
    raise(name, EventKind::Clicked);
}

void View::userSelectIndex(std::string_view name, int index)
{
    Control& target = mutableControl(name);
    target.selectedIndex = index;
    // The index is stored unchecked. A tab control reports PageChanged; every other kind reports
    // ItemSelected.
    raise(name, target.kind == ControlKind::TabControl ? EventKind::PageChanged : EventKind::ItemSelected);
}

void View::userPickColor(std::string_view name, Color value)
{
    mutableControl(name).selectedColor = value;
    raise(name, EventKind::ColorChanged);
}

// Goes through setWindowSize, which raises SizeChanged only when the size changes.
void View::userResize(int outerWidth, int outerHeight) { setWindowSize(outerWidth, outerHeight); }

// The state is stored without an event and without notifying the observer.
void View::userChangeWindowState(WindowState state) { controls_.front().windowState = state; }

void View::userMove(int left, int top)
{
    controls_.front().left = left;
    controls_.front().top = top;
}

void View::userFocus(std::string_view name) { focused_ = control(name).name; }

void View::userLeaveFocus(std::string_view name)
{
    // Focus is cleared only if this control held it, but FocusLost is raised either way.
    if (focused_ == name) focused_.clear();
    raise(name, EventKind::FocusLost);
}

bool View::userKey(std::string_view name, int key, int modifiers)
{
    Event event;
    event.kind = EventKind::KeyPressed;
    event.control = std::string(name);
    event.key = key;
    event.modifiers = modifiers;
    raise(event);
    // Returns false when no handler ran or the handler left handled unset, so the key then goes on
    // to the control.
    return event.handled;
}

void View::userLeftButtonDown(std::string_view name) { raise(name, EventKind::LeftButtonDown); }

void View::userDropFiles(std::vector<std::filesystem::path> paths)
{
    Event event;
    event.kind = EventKind::FileDropped;
    // Dropped files and tray events are addressed to the window, so only a handler on the window's
    // name receives them.
    event.control = windowName();
    event.paths = std::move(paths);
    raise(event);
}

void View::userTrayEvent(int trayEvent)
{
    Event event;
    event.kind = EventKind::TrayEvent;
    event.control = windowName();
    event.trayEvent = trayEvent;
    raise(event);
}

void View::timerFired(std::string_view timer)
{
    // A timer whose interval is 0 raises nothing, even if the binding still fires it.
    if (control(timer).interval > 0) raise(timer, EventKind::Timer);
}

} // namespace penlark
