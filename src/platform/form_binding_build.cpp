// Building a form's widgets: one widget per control, under its parent or tab page, with every
// property applied once.
#include "platform/form_binding.h"

#include "platform/caption_fit.h"
#include "platform/form_widgets.h"
#include "platform/qt_convert.h"
#include "platform/spaced_text_layout.h"
#include "platform/update_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace penlark {

namespace {

// The application's style with tabs no larger than the form's tab strip.
class CompactTabs : public QProxyStyle {
public:
    // Takes the base style's size and only caps a tab's height at kTabHeight: a tab the style
    // would make 27 px tall becomes 21, one of 18 stays 18. Every other kind of contents keeps the
    // base size.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab) result.setHeight(std::min(result.height(), kTabHeight));
        return result;
    }
    // Narrow too, so a page or two more still fits the strip without scroll arrows.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Sets the horizontal padding of each tab to kTabPadding, whatever the base style would
        // give. Every other metric is passed through unchanged.
        if (metric == PM_TabBarTabHSpace) return kTabPadding;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    static constexpr int kTabHeight = 21;
    static constexpr int kTabPadding = 16;
};

// The application's style with a narrower drop-down arrow, so the form's narrow boxes have
// room for their items.
class CompactCombo : public QProxyStyle {
public:
    // For a box whose frame starts at x 0 and is 100 wide, right() is 99, so the arrow spans x 84
    // to 99 over the full height. The edit field starts at x 3 and is 100 - 16 - 4 = 80 wide, so
    // it ends at 82. It is also set 2 px in from the top and bottom.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const QRect frame = option->rect;
        if (control == CC_ComboBox && part == SC_ComboBoxArrow) {
            return QRect(frame.right() - kArrow + 1, frame.top(), kArrow, frame.height());
        }
        if (control == CC_ComboBox && part == SC_ComboBoxEditField) {
            return QRect(frame.left() + 3, frame.top() + 2, frame.width() - kArrow - 4, frame.height() - 4);
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // Grows the content size by the arrow width plus 6 px across and by 4 px down. This
        // replaces the base style's size, so the hint matches the narrow arrow placed by
        // subControlRect.
        if (type == CT_ComboBox) return QSize(size.width() + kArrow + 6, size.height() + 4);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    static constexpr int kArrow = 16;
};

// The application's style with a group box's caption set in from its edge, clear of the frame.
class InsetGroupCaption : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        // Lets the base style place the caption first, then moves only the label part right by
        // kInset. The frame and the contents keep their places.
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_GroupBox && part == SC_GroupBoxLabel) rect.translate(kInset, 0);
        return rect;
    }

private:
    static constexpr int kInset = 6;
};

// Runs its action whenever the watched widget is laid out anew or shown.
class LayoutWatcher : public QObject {
public:
    // Parented to the watched object, so the watcher is deleted along with it.
    LayoutWatcher(QObject* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Each of resize, move and show runs the action. Returning false leaves the event to the
        // widget as usual.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

// kNoColor leaves the palette untouched, so the widget keeps the colour it inherits. Otherwise the
// palette is copied, changed in one role and set back.
void setRole(QWidget* widget, QPalette::ColorRole role, Color colour)
{
    if (colour == kNoColor) return;
    QPalette palette = widget->palette();
    palette.setColor(role, toQColor(colour));  // every colour group, the disabled one too
    widget->setPalette(palette);
}

} // namespace

void FormBinding::build()
{
    // While this guard lives, updating_ is positive, so signals raised by the first property
    // writes count as the binding's own writes.
    UpdateGuard guard(updating_);
    const Control& frame = view_.window();
    // Registers the window under the frame's name, so widget(name) and the final applyAll(frame)
    // find it.
    widgets_[frame.name] = window_;
    window_->setAutoFillBackground(true);
    // Only the main window takes dropped files.
    window_->setAcceptDrops(main_);

    for (const Control& control : view_.controls()) {
        // The frame gets its properties only at the end, once every child widget exists.
        if (&control == &frame) continue;
        if (control.kind == ControlKind::Timer) {
            // Timers get no widget. The binding owns each one, keyed by name, and its timeout
            // passes that name to the view; only the interval needs applying.
            auto* timer = new QTimer(this);
            timers_[control.name] = timer;
            connect(timer, &QTimer::timeout, this, [this, name = control.name] { view_.timerFired(name); });
            apply(control, Property::Interval);
            continue;
        }
        QWidget* created = create(control);
        if (created == nullptr) continue;  // dialogs, drop target, audio: no widget of their own
        widgets_[control.name] = created;
        created->setObjectName(QString::fromStdString(control.name));
        // Properties and caption fitting come before connectSignals, so these first writes reach
        // no signal handler.
        applyAll(control);
        fitCaption(control, created);
        connectSignals(control, created);
    }

    // A caption's "&" marks the key that jumps to the box after it.
    const auto& controls = view_.controls();
    // Pairs each control with the one after it in view order. The i + 1 bound skips the last
    // control and makes an empty list run no pass.
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widget(controls[i].name));
        // Only a label whose text holds an '&' gets a buddy. When the next control has no widget,
        // such as a timer, no buddy is set.
        if (label == nullptr || controls[i].text.bytes().find('&') == std::string::npos) continue;
        if (QWidget* next = widget(controls[i + 1].name); next != nullptr) label->setBuddy(next);
    }

    // When the tab control lays its pages out, their controls take their places from its corner.
    for (auto& [tabsName, pages] : tabPages_) {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            // One watcher per page captures the tab control's name and the page index. Placement
            // depends on pageOrigin, which reads where the page lies inside the tab control, so
            // geometry is applied again whenever that page moves, resizes or shows.
            auto* watcher = new LayoutWatcher(pages[page], [this, name = tabsName, page = static_cast<int>(page)] {
                // The model may be gone by the time the widgets report layout.
                if (detached_) return;
                // Geometry writes made here must not count as the user's.
                UpdateGuard placing(updating_);
                for (const Control& control : view_.controls()) {
                    if (control.parent != name || control.page != page) continue;
                    apply(control, Property::Geometry);
                    if (QWidget* target = widget(control.name); target != nullptr) fitCaption(control, target);
                }
            });
            pages[page]->installEventFilter(watcher);
        }
    }

    // A group box sized anew places its controls anew, so they stay inside it.
    for (const Control& control : view_.controls()) {
        if (control.kind != ControlKind::GroupBox) continue;
        QWidget* box = widget(control.name);
        if (box == nullptr) continue;
        // Every control whose parent is this group box is placed again, whatever its page.
        box->installEventFilter(new LayoutWatcher(box, [this, name = control.name] {
            if (detached_) return;
            UpdateGuard placing(updating_);
            for (const Control& child : view_.controls()) {
                if (child.parent != name) continue;
                apply(child, Property::Geometry);
                if (QWidget* target = widget(child.name); target != nullptr) fitCaption(child, target);
            }
        }));
    }

    // A group box whose first control lies over its caption does not show it: on the form the
    // control covers it.
    for (const Control& control : controls) {
        // The cast is null for widgets that are not group boxes and for controls with no widget.
        auto* box = qobject_cast<QGroupBox*>(widget(control.name));
        if (box == nullptr) continue;
        // The box's first control in view order.
        const auto first = std::find_if(controls.begin(), controls.end(),
                                        [&control](const Control& child) { return child.parent == control.name; });
        // The title is cleared only when that first child is a tab control with top at most 0 and
        // left at most 8. A tab control at left 8, top 0 clears it; one at left 12 keeps it.
        if (first != controls.end() && first->top <= 0 && first->left <= 8 && first->kind == ControlKind::TabControl) {
            box->setTitle(QString());
        }
    }

    // The window's properties, then its position, then its size come last, after all children are
    // built.
    applyAll(frame);
    window_->move(frame.left, frame.top);
    applyWindowSize(frame);
}

QPoint FormBinding::pageOrigin(const Control& control) const
{
    // A negative page means the control sits on no tab page, so it has no offset. An unknown tab
    // control or a page index past the last page also gives (0, 0).
    if (control.page < 0) return {};
    const auto found = tabPages_.find(control.parent);
    if (found == tabPages_.end() || control.page >= static_cast<int>(found->second.size())) return {};
    QWidget* page = found->second[static_cast<std::size_t>(control.page)];
    QWidget* tabs = widget(control.parent);
    // mapTo needs the tab control to be an ancestor of the page. For a page drawn 21 px below the
    // tab control's top, the origin has y 21.
    return tabs != nullptr && tabs->isAncestorOf(page) ? page->mapTo(tabs, QPoint(0, 0)) : QPoint();
}

QWidget* FormBinding::parentWidgetOf(const Control& control)
{
    // Controls with no parent, or whose parent is the window's own name, go straight on the
    // window.
    if (control.parent.empty() || control.parent == view_.windowName()) return window_;
    if (control.page >= 0) {
        // operator[] inserts an empty page list for an unknown parent. A page index out of range
        // falls through to the parent lookup.
        auto& pages = tabPages_[control.parent];
        if (control.page < static_cast<int>(pages.size())) return pages[static_cast<std::size_t>(control.page)];
    }
    QWidget* parent = widget(control.parent);
    // The control falls back to the window when no widget has the parent's name.
    return parent != nullptr ? parent : window_.data();
}

QWidget* FormBinding::create(const Control& control)
{
    QWidget* parent = parentWidgetOf(control);
    switch (control.kind) {
    case ControlKind::EditBox: {
        if (control.multiLine) {
            auto* edit = new QPlainTextEdit(parent);
            SpacedTextLayout::install(edit);  // plain until focus mode spaces the lines
            // Without a vertical scroll bar, the policy keeps it hidden even when the text
            // overflows.
            edit->setVerticalScrollBarPolicy(control.verticalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            edit->setReadOnly(control.readOnly);
            edit->setAcceptDrops(false);  // files dropped on the editor go to the window
            if (!control.border) edit->setFrameShape(QFrame::NoFrame);
            if (control.ibeamCursor) edit->viewport()->setCursor(Qt::IBeamCursor);
            return edit;
        }
        auto* line = new QLineEdit(parent);
        line->setReadOnly(control.readOnly);
        // The line box draws a frame when the control has either a border or a sunken look.
        line->setFrame(control.border || control.sunken);
        line->setAcceptDrops(false);
        if (control.integerInput) {
            // The pattern accepts any mix of digits and minus signs, including an empty box, so
            // "-" or "1-2" still pass.
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), line));
        }
        return line;
    }
    case ControlKind::FlatButton: return new FlatButton(parent);
    case ControlKind::PushButton: return new QPushButton(parent);
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(control.wordWrap);
        // Text sits at the left and is centred vertically in the label's height.
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(parent);
        // setStyle does not take ownership, so the style is parented to its box and goes when the
        // box does. The combo box and tab bar styles below follow the same pattern.
        auto* inset = new InsetGroupCaption;
        inset->setParent(box);
        box->setStyle(inset);
        box->setAutoFillBackground(true);
        return box;
    }
    case ControlKind::CheckBox: return new QCheckBox(parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(parent);
        // Auto-exclusive radio buttons form a group with the others under the same parent widget.
        radio->setAutoExclusive(true);
        return radio;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        auto* compact = new CompactCombo;
        compact->setParent(combo);
        combo->setStyle(compact);
        return combo;
    }
    case ControlKind::ColorPicker: return new ColourSwatch(parent);
    case ControlKind::PictureBox: return new PictureBox(parent);
    case ControlKind::TabControl: {
        auto* tabs = new QTabWidget(parent);
        // Tabs no taller than the form's, so the controls just below them stay clear.
        auto* compact = new CompactTabs;
        compact->setParent(tabs);
        // Only the tab bar gets the compact style; the pages and their controls keep the
        // application's style.
        tabs->tabBar()->setStyle(compact);
        // Makes one page per item caption, in order, so a control's page number indexes this list.
        auto& pages = tabPages_[control.name];
        for (const GbText& caption : control.items) {
            auto* page = new QWidget(tabs);
            page->setAutoFillBackground(true);
            // Pages are filled white whatever the tab control's colours.
            page->setPalette(QPalette(Qt::white));
            tabs->addTab(page, toQString(caption));
            pages.push_back(page);
        }
        return tabs;
    }
    case ControlKind::ListView: return new QListWidget(parent);
    case ControlKind::StatusBar: return new StatusBarWidget(parent);
    case ControlKind::Window:
    case ControlKind::Timer:
    case ControlKind::OpenFileDialog:
    case ControlKind::SaveFileDialog:
    case ControlKind::DropTarget:
    case ControlKind::AudioPlayer:
    case ControlKind::AudioRecorder: break;
    }
    // Kinds without a widget return null, and build skips them.
    return nullptr;
}

void FormBinding::applyAll(const Control& control)
{
    // Every property is applied once, in this fixed order, so Enabled and Visible are set only
    // after content, colours and geometry.
    for (Property property :
         {Property::Font, Property::Geometry, Property::Text, Property::Caption, Property::BackColor,
          Property::TextColor, Property::Alignment, Property::Checked, Property::Items, Property::SelectedIndex,
          Property::Picture, Property::ButtonColors, Property::SelectedColor, Property::StatusPanels,
          Property::Enabled, Property::Visible}) {
        apply(control, property);
    }
    // Sets a tooltip only when the control has text for one.
    if (QWidget* target = widget(control.name); target != nullptr && !control.tooltip.empty()) {
        target->setToolTip(toQString(control.tooltip));
    }
    // The window takes its icon from the picture property.
    if (control.kind == ControlKind::Window) window_->setWindowIcon(iconOf(control.picture));
}

void FormBinding::applyColours(const Control& control)
{
    QWidget* target = widget(control.name);
    switch (control.kind) {
    case ControlKind::Window:
    case ControlKind::GroupBox:
        // Windows and group boxes colour their Window and WindowText roles, and edit boxes their
        // Base and Text roles. Labels, check boxes and radio buttons take only a text colour;
        // their back colour is not applied here.
        setRole(target, QPalette::Window, control.backColor);
        setRole(target, QPalette::WindowText, control.textColor);
        break;
    case ControlKind::EditBox:
        setRole(target, QPalette::Base, control.backColor);
        setRole(target, QPalette::Text, control.textColor);
        break;
    case ControlKind::Label:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: setRole(target, QPalette::WindowText, control.textColor); break;
    default: break;
    }
}

} // namespace penlark
