// Building a form's widgets: one widget per control, under its parent or tab page, with every
// property applied once.
#include "platform/form_binding.h"

#include "platform/form_widgets.h"
#include "platform/qt_convert.h"
#include "platform/update_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>

namespace penlark {

namespace {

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
    UpdateGuard guard(updating_);
    const Control& frame = view_.window();
    widgets_[frame.name] = window_;
    window_->setAutoFillBackground(true);
    window_->setAcceptDrops(main_);

    for (const Control& control : view_.controls()) {
        if (&control == &frame) continue;
        if (control.kind == ControlKind::Timer) {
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
        applyAll(control);
        connectSignals(control, created);
    }

    // A caption's "&" marks the key that jumps to the box after it.
    const auto& controls = view_.controls();
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widget(controls[i].name));
        if (label == nullptr || controls[i].text.bytes().find('&') == std::string::npos) continue;
        if (QWidget* next = widget(controls[i + 1].name); next != nullptr) label->setBuddy(next);
    }

    applyAll(frame);
    window_->move(frame.left, frame.top);
    applyWindowSize(frame);
}

QWidget* FormBinding::parentWidgetOf(const Control& control)
{
    if (control.parent.empty() || control.parent == view_.windowName()) return window_;
    if (control.page >= 0) {
        auto& pages = tabPages_[control.parent];
        if (control.page < static_cast<int>(pages.size())) return pages[static_cast<std::size_t>(control.page)];
    }
    QWidget* parent = widget(control.parent);
    return parent != nullptr ? parent : window_.data();
}

QWidget* FormBinding::create(const Control& control)
{
    QWidget* parent = parentWidgetOf(control);
    switch (control.kind) {
    case ControlKind::EditBox: {
        if (control.multiLine) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setVerticalScrollBarPolicy(control.verticalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            edit->setReadOnly(control.readOnly);
            edit->setAcceptDrops(false);  // files dropped on the editor go to the window
            if (!control.border) edit->setFrameShape(QFrame::NoFrame);
            if (control.ibeamCursor) edit->viewport()->setCursor(Qt::IBeamCursor);
            return edit;
        }
        auto* line = new QLineEdit(parent);
        line->setReadOnly(control.readOnly);
        line->setFrame(control.border || control.sunken);
        line->setAcceptDrops(false);
        if (control.integerInput) {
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
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(parent);
        box->setAutoFillBackground(true);
        return box;
    }
    case ControlKind::CheckBox: return new QCheckBox(parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(true);
        return radio;
    }
    case ControlKind::ComboBox: return new QComboBox(parent);
    case ControlKind::ColorPicker: return new ColourSwatch(parent);
    case ControlKind::PictureBox: return new PictureBox(parent);
    case ControlKind::TabControl: {
        auto* tabs = new QTabWidget(parent);
        auto& pages = tabPages_[control.name];
        for (const GbText& caption : control.items) {
            auto* page = new QWidget(tabs);
            page->setAutoFillBackground(true);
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
    return nullptr;
}

void FormBinding::applyAll(const Control& control)
{
    for (Property property :
         {Property::Font, Property::Geometry, Property::Text, Property::Caption, Property::BackColor,
          Property::TextColor, Property::Alignment, Property::Checked, Property::Items, Property::SelectedIndex,
          Property::Picture, Property::ButtonColors, Property::SelectedColor, Property::StatusPanels,
          Property::Enabled, Property::Visible}) {
        apply(control, property);
    }
    if (QWidget* target = widget(control.name); target != nullptr && !control.tooltip.empty()) {
        target->setToolTip(toQString(control.tooltip));
    }
    if (control.kind == ControlKind::Window) window_->setWindowIcon(iconOf(control.picture));
}

void FormBinding::applyColours(const Control& control)
{
    QWidget* target = widget(control.name);
    switch (control.kind) {
    case ControlKind::Window:
    case ControlKind::GroupBox:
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
