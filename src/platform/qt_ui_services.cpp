#include "platform/qt_ui_services.h"

#include "platform/form_binding.h"
#include "platform/qt_convert.h"
#include "view/view.h"

#include <QApplication>
#include <QProgressDialog>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTreeView>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace penlark {

namespace {
// "文本文档（*.txt）" names its pattern in brackets already; Qt adds its own, so the form's
// copy goes ("文本文档 (*.txt)", not "文本文档（*.txt） (*.txt)").
QString withoutPatternInBrackets(QString description)
{
    static const QRegularExpression bracketedPattern(QStringLiteral("\\s*[（(][^（()）]*\\*[^（()）]*[)）]$"));
    return description.remove(bracketedPattern).trimmed();
}

// What a window manager's title bar needs beside the title: the window's icon and its
// buttons. Qt allows 50 pixels, so a short message's title showed as "…".
constexpr int kTitleBarAllowance = 160;
constexpr int kNarrowestMessage = 320;
constexpr QSize kSmallestFileDialog(800, 500);

// The room a window has on the screen of `near`, its frame taken off (the frame of `near`
// stands for it before the window has one of its own).
QSize roomOnScreen(const QWidget* near)
{
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QSize frame(0, 0);
    if (near != nullptr && near->isWindow()) frame = near->frameGeometry().size() - near->size();
    return screen->availableGeometry().size() - frame;
}

// A message box at least as wide as its title needs and wide enough to read its text whole.
// The box fixes its own size from its layout's minimum, so the width goes in as a spacer.
void widenForTitle(QMessageBox& box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
    const int width = std::min(std::max(kNarrowestMessage, titleWidth), roomOnScreen(box.parentWidget()).width());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Names, sizes and dates side by side without cutting, within the screen: the name takes the
// room the other columns leave.
void sizeFileDialog(QFileDialog& dialog)
{
    dialog.resize(dialog.sizeHint().expandedTo(kSmallestFileDialog).boundedTo(roomOnScreen(dialog.parentWidget())));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}
} // namespace

QStringList qtFilters(const GbText& filter)
{
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = withoutPatternInBrackets(parts[i].trimmed());
        const QString pattern = parts[i + 1].trimmed();
        if (pattern.isEmpty()) continue;
        filters << QStringLiteral("%1 (%2)").arg(description, QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return filters;
}

QtUiServices::QtUiServices() = default;

QtUiServices::~QtUiServices()
{
    windows_.clear();
    delete tray_;
}

void QtUiServices::setMainWindow(QWidget* window, View* mainView)
{
    mainWindow_ = window;
    mainView_ = mainView;
}

QWidget* QtUiServices::messageOwner() const
{
    // The window the writer is in, when it is one of the program's own: the find window's
    // "找不到" goes back to the find window, so the next Enter searches again instead of
    // reaching the editor.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != mainWindow_) {
        for (const auto& [view, binding] : windows_) {
            if (binding && binding->window() == active) return active;
        }
    }
    return mainWindow_;
}

int QtUiServices::messageBox(const GbText& text, int buttonsAndIcon, const GbText& title)
{
    const QPointer<QWidget> owner = messageOwner();
    QMessageBox box(owner);
    box.setWindowTitle(title.empty() ? QStringLiteral("信息：") : toQString(title));
    box.setText(toQString(text));
    box.setTextFormat(Qt::PlainText);
    switch (buttonsAndIcon & 0xF0) {
    case mb::IconError: box.setIcon(QMessageBox::Critical); break;
    case mb::IconQuestion: box.setIcon(QMessageBox::Question); break;
    case mb::IconWarning: box.setIcon(QMessageBox::Warning); break;
    case mb::IconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (buttonsAndIcon & 0x0F) {
    case mb::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case mb::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case mb::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    widenForTitle(box);
    box.exec();
    // Back to the window the message came from, also where the window manager would pick
    // another one.
    if (owner != nullptr && owner != mainWindow_ && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Cancel: return answer::Cancel;
    case QMessageBox::Yes: return answer::Yes;
    case QMessageBox::No: return answer::No;
    case QMessageBox::Ok: return answer::Ok;
    default: return (buttonsAndIcon & 0x0F) == mb::Ok ? answer::Ok : answer::Cancel;
    }
}

namespace {
std::optional<std::filesystem::path> runFileDialog(QWidget* owner, const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(owner, toQString(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(qtFilters(request.filter));
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(toQString(request.defaultExtension));
    if (!request.initialDirectory.empty()) dialog.setDirectory(pathToQString(request.initialDirectory));
    if (!request.proposedName.empty()) dialog.selectFile(pathToQString(request.proposedName));
    sizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return pathFromQString(dialog.selectedFiles().front());
}
} // namespace

std::optional<std::filesystem::path> QtUiServices::openFileDialog(const FileDialogRequest& request)
{
    return runFileDialog(mainWindow_, request, false);
}

std::optional<std::filesystem::path> QtUiServices::saveFileDialog(const FileDialogRequest& request)
{
    return runFileDialog(mainWindow_, request, true);
}

std::optional<std::filesystem::path> QtUiServices::browseForFolder(const GbText& title)
{
    // Over the folder tool that asks for it.
    QFileDialog dialog(messageOwner(), toQString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    sizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return pathFromQString(dialog.selectedFiles().front());
}

void QtUiServices::openUrl(const std::string& address)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

GbText QtUiServices::clipboardText() { return fromQString(QApplication::clipboard()->text()); }

void QtUiServices::setClipboardText(const GbText& text) { QApplication::clipboard()->setText(toQString(text)); }

void QtUiServices::setTrayIcon(Picture icon, const GbText& tooltip)
{
    if (icon == Picture::None) {
        if (tray_ != nullptr) tray_->hide();
        return;
    }
    // Where the desktop has no notification area the program simply runs without the icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(this);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (mainView_ == nullptr) return;
            if (reason == QSystemTrayIcon::Trigger) mainView_->userTrayEvent(tray::LeftClick);
            if (reason == QSystemTrayIcon::DoubleClick) mainView_->userTrayEvent(tray::DoubleClick);
            if (reason == QSystemTrayIcon::Context) mainView_->userTrayEvent(tray::RightClick);
        });
    }
    tray_->setIcon(iconOf(icon));
    tray_->setToolTip(toQString(tooltip));
    tray_->show();
}

bool QtUiServices::runProgram(const std::string& commandLine)
{
    // The shell's folder window has no Linux program of that name: open the folder in the
    // desktop's file manager instead.
    static const std::string explorer = "explorer.exe ";
    if (commandLine.starts_with(explorer)) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(commandLine.substr(explorer.size()))));
    }
    QStringList arguments = QProcess::splitCommand(QString::fromStdString(commandLine));
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

GbText QtUiServices::currentUserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return GbText::fromUtf8(entry->pw_name);
    }
    return GbText::fromUtf8(qEnvironmentVariable("USER").toStdString());
}

namespace {
// A small window comes up over the middle of the main window, inside the screen.
void centreOver(QWidget* widget, const QWidget* owner)
{
    if (owner == nullptr) return;
    const QRect over = owner->frameGeometry();
    // Before it is first shown the window has no frame yet: count the owner's.
    QSize frame = widget->frameGeometry().size();
    if (frame == widget->size()) frame += owner->frameGeometry().size() - owner->size();
    QRect placed(QPoint(), frame);
    placed.moveCenter(over.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    }
    widget->move(placed.topLeft());
}
} // namespace

void QtUiServices::showWindow(View& window)
{
    auto& binding = windows_[&window];
    if (!binding) {
        binding = std::make_unique<FormBinding>(window, mainWindow_);
        if (binding->window() != nullptr) centreOver(binding->window(), mainWindow_);
    }
    QWidget* widget = binding->window();
    if (widget == nullptr) return;
    if (widget->isMinimized()) widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void QtUiServices::hideWindow(View& window, bool destroy)
{
    const auto found = windows_.find(&window);
    if (found == windows_.end()) return;
    if (QWidget* widget = found->second->window()) widget->hide();
    if (!destroy) return;
    // This may run inside the window's own close handling: let go of the model at once and
    // of the widgets once control is back in the event loop.
    std::unique_ptr<FormBinding> binding = std::move(found->second);
    windows_.erase(found);
    binding->detach();
    if (binding->busy()) {
        binding.release()->deleteLater();
    }
}

void QtUiServices::showProgress(const GbText& label, std::size_t done, std::size_t total)
{
    if (done >= total || total == 0) {
        if (progress_) progress_->deleteLater();
        progress_ = nullptr;
        return;
    }
    if (!progress_) {
        progress_ = new QProgressDialog(toQString(label), QString(), 0, 1000, mainWindow_);
        progress_->setWindowTitle(QStringLiteral("Penlark"));
        progress_->setWindowModality(Qt::WindowModal);
        // Only a task that outlasts a moment shows a bar.
        progress_->setMinimumDuration(400);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
    }
    // A window-modal bar repaints (and takes no input meanwhile) when its value changes.
    progress_->setValue(static_cast<int>(done * 1000 / total));
}

FormBinding* QtUiServices::bindingOf(const View& window) const
{
    const auto found = windows_.find(&window);
    return found == windows_.end() ? nullptr : found->second.get();
}

} // namespace penlark
