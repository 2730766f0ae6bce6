/*
 * Binds the View's controls to the Qt widgets of one FormWindow, in both directions. Model changes
 * arrive through propertyChanged and editRequested and are written under an UpdateGuard on
 * updating_, so the signals the widgets emit in reply are dropped rather than sent back as user
 * input. User input arrives through the signals wired in connectSignals and through eventFilter,
 * and reaches the View as user actions only while updating_ is zero. Each multi-line editor passes
 * its edits and selection through its own EditorMirror, while line edits send their whole text
 * each time. detach must run before the widgets or the View go away, and ends all of this traffic.
 */
#include "platform/form_binding.h"

#include "platform/caption_fit.h"
#include "platform/form_widgets.h"
#include "platform/key_codes.h"
#include "platform/qt_convert.h"
#include "platform/update_guard.h"
#include "text/editor_positions.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in a static function at file
// scope and initPlatformResources forwards to it.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace penlark {

void initPlatformResources() { initAssets(); }

namespace {

// The two helpers convert between model text and the widget's UTF-16 text, in opposite directions.
QString widgetText(const GbText& text) { return qStringOfUtf16(widgetTextOf(text)); }

GbText modelText(const QString& text) { return textOfWidget(utf16Of(text)); }

} // namespace

// main_ is true only when no owner window is given.
FormBinding::FormBinding(View& view, QWidget* owner) : view_(view), main_(owner == nullptr)
{
    window_ = new FormWindow(*this, owner);
    // The window and its widgets are built before the binding registers as observer, so the first
    // notification already finds every widget.
    build();
    view_.setObserver(this);
}

FormBinding::~FormBinding()
{
    // detach comes first so no View notification or widget signal reaches the binding while it is
    // torn down; the timers are stopped again in case detach ran earlier.
    detach();
    for (auto& [name, timer] : timers_) timer->stop();
    // window_ is a QPointer, so this is a null delete when the owner's window has already
    // destroyed it.
    delete window_.data();
}

void FormBinding::detach()
{
    // Repeated calls do nothing, which lets both the destructor and other callers use detach.
    if (detached_) return;
    detached_ = true;
    view_.setObserver(nullptr);
    for (auto& [name, timer] : timers_) timer->stop();
    // The mirrors are deleted before their widgets, so none outlives the binding.
    for (auto& [name, mirror] : mirrors_) delete mirror.data();
    mirrors_.clear();
    // The widgets go with their window, which the owner's window may already have taken.
    if (window_.isNull()) return;
    for (auto& [name, widget] : widgets_) {
        if (widget != window_) widget->disconnect(this);
        widget->removeEventFilter(this);
    }
}

// Unknown names give nullptr rather than throwing, and every caller checks for that.
QWidget* FormBinding::widget(std::string_view name) const
{
    const auto found = widgets_.find(std::string(name));
    return found == widgets_.end() ? nullptr : found->second;
}

void FormBinding::propertyChanged(const Control& control, Property property)
{
    // window_ goes null once the owner's window has destroyed it and the widgets with it; nothing
    // is left to write to.
    if (window_.isNull()) return;  // the widgets went with the owner's window
    UpdateGuard guard(updating_);
    apply(control, property);
    // These properties change the room the text needs, so the caption is fitted again after the
    // new value is applied.
    if (property == Property::Text || property == Property::Caption || property == Property::Font ||
        property == Property::Geometry || property == Property::Items) {
        if (QWidget* target = widget(control.name); target != nullptr) fitCaption(control, target);
    }
}

bool FormBinding::editRequested(const Control& control, int start, int length, const GbText& inserted,
                                bool joinPrevious)
{
    // Returning false tells the caller that the control is not a multi-line editor and no edit was
    // made.
    auto* edit = qobject_cast<QPlainTextEdit*>(widget(control.name));
    if (edit == nullptr) return false;
    UpdateGuard guard(updating_);
    EditorMirror* mirror = mirrorOf(control.name);
    // An edit through the cursor, not a new text, so it joins the widget's undo history.
    QTextCursor cursor(edit->document());
    // Both byte positions are converted while the mirror still maps the model's text from before
    // the splice.
    cursor.setPosition(mirror->widgetPositionOfByte(start));
    cursor.setPosition(mirror->widgetPositionOfByte(start + length), QTextCursor::KeepAnchor);
    // The mirror is told before insertText, because the widget reports its change synchronously
    // from inside that call.
    mirror->programEditing(start, length, inserted);
    if (joinPrevious) {
        // Joining the previous edit block makes this insertion and the one before it a single undo
        // step in the widget.
        cursor.joinPreviousEditBlock();
    } else {
        cursor.beginEditBlock();
    }
    cursor.insertText(widgetText(inserted));
    cursor.endEditBlock();
    mirror->programEdited();
    // After insertText the cursor sits just after the inserted text, so the caret ends up there.
    edit->setTextCursor(cursor);
    return true;
}

void FormBinding::raiseRequested(const Control&)
{
    if (window_.isNull()) return;
    // A minimised window is restored first, since raising and activating it alone would not bring
    // it back on screen.
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void FormBinding::apply(const Control& control, Property property)
{
    if (control.kind == ControlKind::Timer) {
        if (property != Property::Interval) return;
        // Timers have no widget; at throws if no timer was made for this name. An interval of zero
        // or less stops the timer.
        QTimer* timer = timers_.at(control.name);
        if (control.interval > 0) {
            timer->start(control.interval);
        } else {
            timer->stop();
        }
        return;
    }
    QWidget* target = widget(control.name);
    if (target == nullptr) return;

    switch (property) {
    case Property::Geometry:
        if (control.kind == ControlKind::Window) {
            applyWindowSize(control);
        } else {
            // Control coordinates are made relative to the origin pageOrigin gives, and negative
            // sizes become zero for QRect.
            const QPoint origin = pageOrigin(control);
            QRect placed(control.left - origin.x(), control.top - origin.y(), std::max(control.width, 0),
                         std::max(control.height, 0));
            // Inside a group box or a page, a control is cut at the edge of what holds it
            // rather than hiding part of itself (a scroll bar, a frame) beyond it.
            if (QWidget* holder = target->parentWidget(); holder != nullptr && holder != window_.data()) {
                // Only an offset that pushed the control past the holder's edge is undone; a
                // control placed at a negative position in the model keeps it.
                if (placed.left() < 0 && control.left >= 0) placed.moveLeft(0);
                if (placed.top() < 0 && control.top >= 0) placed.moveTop(0);
                // Example: holder 200 wide, left 150, width 100 gives width 50. A control starting
                // at or beyond the holder's right edge is not cut.
                if (placed.left() < holder->width()) {
                    placed.setWidth(std::min(placed.width(), holder->width() - placed.left()));
                }
            }
            target->setGeometry(placed);
        }
        break;
    case Property::Visible:
        // The window's own visibility is not driven by this property.
        if (control.kind != ControlKind::Window) target->setVisible(control.visible);
        break;
    case Property::Enabled: target->setEnabled(control.enabled); break;
    case Property::Text: applyText(control, target); break;
    case Property::Caption:
        // An empty caption leaves the button's current text as it is.
        if (auto* button = qobject_cast<QPushButton*>(target); button != nullptr && !control.caption.empty()) {
            button->setText(toQString(control.caption));
        }
        break;
    case Property::BackColor:
    case Property::TextColor: applyColours(control); break;
    case Property::Font: target->setFont(toQFont(control.font)); break;
    case Property::Alignment:
        if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
            QTextOption option = edit->document()->defaultTextOption();
            // Only the value 1 centres; any other value aligns left.
            option.setAlignment(control.alignment == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
            edit->document()->setDefaultTextOption(option);
        } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->setAlignment(control.alignment == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        break;
    case Property::Selection: applySelection(control, target); break;
    case Property::Checked:
        // Setting checked on a button that is not checkable would do nothing, so only checkable
        // buttons take it.
        if (auto* button = qobject_cast<QAbstractButton*>(target); button != nullptr && button->isCheckable()) {
            button->setChecked(control.checked);
        }
        break;
    case Property::SelectedIndex:
        // Each widget kind is tried in turn. A tab widget is given at least 0 because it has no
        // "no tab" index.
        if (auto* combo = qobject_cast<QComboBox*>(target)) combo->setCurrentIndex(control.selectedIndex);
        if (auto* tabs = qobject_cast<QTabWidget*>(target)) tabs->setCurrentIndex(std::max(control.selectedIndex, 0));
        if (auto* list = qobject_cast<QListWidget*>(target)) list->setCurrentRow(control.selectedIndex);
        break;
    case Property::Items:
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            // clear drops the current index, so the model's selection is applied again after the
            // items are refilled.
            combo->clear();
            for (const GbText& item : control.items) combo->addItem(toQString(item));
            combo->setCurrentIndex(control.selectedIndex);
        } else if (auto* list = qobject_cast<QListWidget*>(target)) {
            list->clear();
            for (const GbText& row : control.items) list->addItem(toQString(row));
            list->setCurrentRow(control.selectedIndex);
        }
        break;
    case Property::Picture:
        if (auto* picture = dynamic_cast<PictureBox*>(target)) picture->setPicture(control.picture);
        // For the window itself, the picture also becomes the window icon.
        if (control.kind == ControlKind::Window) window_->setWindowIcon(iconOf(control.picture));
        break;
    case Property::ButtonColors:
        if (auto* button = dynamic_cast<FlatButton*>(target)) button->setColours(control.buttonColors);
        break;
    case Property::SelectedColor:
        if (auto* swatch = dynamic_cast<ColourSwatch*>(target)) swatch->setColour(control.selectedColor);
        break;
    case Property::StatusPanels:
        if (auto* bar = dynamic_cast<StatusBarWidget*>(target)) bar->setPanels(control.panels);
        break;
    case Property::WindowState:
        if (control.kind == ControlKind::Window) {
            if (control.windowState == WindowState::Minimised) window_->showMinimized();
            if (control.windowState == WindowState::Maximised) window_->showMaximized();
            if (control.windowState == WindowState::Normal) {
                window_->showNormal();
                window_->raise();
                window_->activateWindow();
            }
        }
        break;
    case Property::TopMost:
        if (control.kind == ControlKind::Window) {
            const bool shown = window_->isVisible();
            // Changing window flags hides a visible window, so it is shown again only if it was
            // visible before.
            window_->setWindowFlag(Qt::WindowStaysOnTopHint, control.topMost);
            if (shown) window_->show();
        }
        break;
    case Property::Focus: target->setFocus(Qt::OtherFocusReason); break;
    // Intervals matter only for timers, which are handled before the switch.
    case Property::Interval: break;
    }
}

void FormBinding::applyText(const Control& control, QWidget* target)
{
    const QString text = toQString(control.text);
    if (control.kind == ControlKind::Window) {
        // For the window, the text is its title.
        target->setWindowTitle(text);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        // A hidden read-only box (the detailed count, rewritten at every keystroke behind the
        // closed settings panel) takes its text when it is next shown.
        if (shown_ && edit->isReadOnly() && !edit->isVisible()) {
            // The deferred text is written by the shown handler from connectSignals, or by
            // applySelection if a selection comes first.
            textsToShow_.insert(control.name);
            return;
        }
        textsToShow_.erase(control.name);
        // setPlainText replaces the whole document and clears the widget's undo history, unlike
        // the cursor edit in editRequested.
        edit->setPlainText(widgetText(control.text));
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        line->setText(text);
        line->setCursorPosition(0);  // the model puts the caret at the start of a new text
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(target)) {
        box->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // A combo box takes the text as its current text, not as a new item.
        combo->setCurrentText(text);
    }
}

void FormBinding::applySelection(const Control& control, QWidget* target)
{
    // A deferred text must reach the widget before the positions are applied, or they would index
    // a stale text.
    if (textsToShow_.contains(control.name)) applyText(view_.control(control.name), target);
    EditorMirror* mirror = mirrorOf(control.name);
    // With a mirror, positions come from the view's index; otherwise they are computed from the
    // control's text itself.
    const int start = mirror != nullptr ? mirror->widgetPositionOfByte(control.selStart)
                                        : widgetPositionOfByte(control.text, control.selStart);
    const int end = mirror != nullptr ? mirror->widgetPositionOfByte(control.selStart + control.selLength)
                                      : widgetPositionOfByte(control.text, control.selStart + control.selLength);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        // QLineEdit takes a start and a length, not two ends.
        line->setSelection(start, end - start);
    }
}

void FormBinding::editorTextEdited(const std::string& name, QWidget* target)
{
    // Changes caused by the binding's own writes are not user edits.
    if (updating_ > 0) return;
    if (EditorMirror* mirror = mirrorOf(name)) {
        UpdateGuard guard(updating_);  // the handler's own writes must not come back as edits
        mirror->userEdited();
        return;
    }
    // Without a mirror, the whole text is read back and replaces the model's text.
    GbText text;
    int anchor = 0;
    int position = 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        // toRawText keeps the document's own separator characters, which modelText then converts.
        text = modelText(edit->document()->toRawText());
        anchor = edit->textCursor().anchor();
        position = edit->textCursor().position();
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        text = fromQString(line->text());
        position = line->cursorPosition();
        // With nothing selected, the anchor equals the caret, so the selection comes out empty.
        anchor = line->hasSelectedText() ? line->selectionStart() : position;
    }
    // The ends are sorted, so a selection made backwards gives the same start and length.
    const int start = bytePositionOfWidget(text, std::min(anchor, position));
    const int end = bytePositionOfWidget(text, std::max(anchor, position));
    view_.userSelect(name, start, end - start);
    UpdateGuard guard(updating_);  // the handler's own writes must not come back as edits
    view_.userEditText(name, std::move(text));
}

void FormBinding::editorSelectionMoved(const std::string& name, QWidget* target)
{
    if (updating_ > 0) return;
    if (EditorMirror* mirror = mirrorOf(name)) return mirror->userSelected();
    // The model's text is used for the byte positions; it matches a line edit's text because each
    // user edit of it is sent whole.
    const GbText& text = view_.text(name);
    int anchor = 0;
    int position = 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        anchor = edit->textCursor().anchor();
        position = edit->textCursor().position();
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        position = line->cursorPosition();
        anchor = line->hasSelectedText() ? line->selectionStart() : position;
        // The position becomes the selection's far end, so the span is right whatever the
        // direction; selectedText's size is in the same UTF-16 units as widget positions.
        if (line->hasSelectedText()) position = anchor + static_cast<int>(line->selectedText().size());
    }
    const int start = bytePositionOfWidget(text, std::min(anchor, position));
    const int end = bytePositionOfWidget(text, std::max(anchor, position));
    view_.userSelect(name, start, end - start);
}

EditorMirror* FormBinding::mirrorOf(const std::string& name) const
{
    const auto found = mirrors_.find(name);
    return found == mirrors_.end() ? nullptr : found->second.data();
}

void FormBinding::asUser(const std::function<void()>& action)
{
    // User actions that arrive during the binding's own writes, or after detach, are dropped.
    if (updating_ > 0 || detached_) return;
    UpdateGuard guard(updating_);
    action();
}

void FormBinding::connectSignals(const Control& control, QWidget* target)
{
    const std::string name = control.name;

    if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        // The mirror treats any change made while updating_ is above zero as the program's.
        auto* mirror = new EditorMirror(view_, name, edit, [this] { return updating_ > 0; });
        mirrors_[name] = mirror;
        // When the editor is about to be shown, a text deferred by applyText is written, under the
        // guard so it is not taken as an edit.
        connect(mirror, &EditorMirror::shown, this, [this, name, edit] {
            if (detached_ || !textsToShow_.contains(name)) return;
            textsToShow_.erase(name);
            UpdateGuard guard(updating_);
            edit->setPlainText(widgetText(view_.text(name)));
        });
        // textChanged also fires for the program's writes; editorTextEdited drops those through
        // updating_.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, name, edit] { editorTextEdited(name, edit); });
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
                [this, name, edit] { editorSelectionMoved(name, edit); });
        connect(edit, &QPlainTextEdit::selectionChanged, this, [this, name, edit] { editorSelectionMoved(name, edit); });
        edit->installEventFilter(this);
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        // QLineEdit::textEdited fires only for the user's edits, not for setText.
        connect(line, &QLineEdit::textEdited, this, [this, name, line] { editorTextEdited(name, line); });
        connect(line, &QLineEdit::cursorPositionChanged, this, [this, name, line] { editorSelectionMoved(name, line); });
        connect(line, &QLineEdit::selectionChanged, this, [this, name, line] { editorSelectionMoved(name, line); });
        line->installEventFilter(this);
    } else if (auto* swatch = dynamic_cast<ColourSwatch*>(target)) {
        connect(swatch, &ColourSwatch::colourChosen, this,
                [this, name](Color colour) { asUser([&] { view_.userPickColor(name, colour); }); });
    } else if (auto* picture = dynamic_cast<PictureBox*>(target)) {
        connect(picture, &PictureBox::leftButtonPressed, this,
                [this, name] { asUser([&] { view_.userLeftButtonDown(name); }); });
    } else if (auto* bar = dynamic_cast<StatusBarWidget*>(target)) {
        connect(bar, &StatusBarWidget::leftButtonPressed, this,
                [this, name] { asUser([&] { view_.userLeftButtonDown(name); }); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        // Check boxes and radio buttons are made checkable so that a click toggles them.
        if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, name] { asUser([&] { view_.userClick(name); }); });
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // currentChanged of tabs and currentRowChanged of lists also fire on the program's
        // changes; asUser drops those.
        connect(combo, &QComboBox::activated, this,
                [this, name](int index) { asUser([&] { view_.userSelectIndex(name, index); }); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(target)) {
        connect(tabs, &QTabWidget::currentChanged, this,
                [this, name](int index) { asUser([&] { view_.userSelectIndex(name, index); }); });
    } else if (auto* list = qobject_cast<QListWidget*>(target)) {
        connect(list, &QListWidget::currentRowChanged, this,
                [this, name](int row) { asUser([&] { view_.userSelectIndex(name, row); }); });
    }
}

bool FormBinding::eventFilter(QObject* watched, QEvent* event)
{
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr) return false;
    const std::string name = target->objectName().toStdString();
    // Only widgets whose object name is one of the View's controls are handled.
    if (!view_.has(name)) return false;

    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = virtualKeyOf(key->key());
        // Keys with no virtual-key code pass through to the widget untouched.
        if (code == 0) return false;
        // Our handlers see the key before any shortcut or the widget's own meaning of it.
        if (event->type() == QEvent::ShortcutOverride) {
            if (view_.hasHandler(name, EventKind::KeyPressed) && isCommandKey(code, modifiersOf(key->modifiers()))) {
                // Accepting ShortcutOverride stops Qt from firing a shortcut and delivers the key
                // as a KeyPress instead; returning false lets it continue.
                event->accept();
            }
            return false;
        }
        if (!view_.hasHandler(name, EventKind::KeyPressed)) return false;
        UpdateGuard guard(updating_);
        const bool handled = view_.userKey(name, code, modifiersOf(key->modifiers()));
        // A handled key returns true, so the widget never sees it.
        return handled;
    }
    case QEvent::FocusIn: view_.userFocus(name); return false;
    case QEvent::FocusOut:
        // A focus loss caused by the binding's own writes, such as a setFocus elsewhere, is not
        // reported as the user's.
        if (updating_ == 0) {
            UpdateGuard guard(updating_);
            view_.userLeaveFocus(name);
        }
        return false;
    default: return false;
    }
}

} // namespace penlark
