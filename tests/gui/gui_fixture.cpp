/*
 * Backs the GUI test fixture: GuiTestUi records every message and save request and answers message
 * boxes and file dialogs from queues a test fills beforehand, while GuiApp assembles the program
 * over a temporary program directory and builds its window in start. Tests reach widgets through
 * the binding pointer that start takes from the window, so start must run before widget or
 * widgetAs. The destructor clears that pointer before the window and the program go. The free
 * helpers type text through an input-method commit and save screenshots only when a folder is
 * named.
 */
#include "gui_fixture.h"

#include "platform/qt_convert.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>

namespace penlark::test {

int GuiTestUi::messageBox(const GbText& text, int buttonsAndIcon, const GbText& title)
{
    messages.push_back(text);
    if (realMessageBoxes) return QtUiServices::messageBox(text, buttonsAndIcon, title);
    // An empty queue answers Ok, so a test that queues nothing accepts every question it is asked.
    if (answers.empty()) return answer::Ok;
    const int next = answers.front();
    answers.pop_front();
    return next;
}

std::optional<std::filesystem::path> GuiTestUi::openFileDialog(const FileDialogRequest&)
{
    if (dialogAnswers.empty()) return std::nullopt;
    auto next = dialogAnswers.front();
    dialogAnswers.pop_front();
    return next;
}

std::optional<std::filesystem::path> GuiTestUi::saveFileDialog(const FileDialogRequest& request)
{
    saveRequests.push_back(request);
    // Saving records the request and then draws from the open dialog's queue, so one queue answers
    // both kinds of dialog in the order they are asked.
    return openFileDialog(request);
}

GuiApp::GuiApp()
    : app(assembleProgram({.settings = settings, .ui = ui, .clock = clock, .files = files, .recoveryTimer = &recoveryTimer}))
{
}

GuiApp::GuiApp(const AppFolders& folders)
    : settings(folders.settings),
      app(assembleProgram(
          {.settings = settings, .ui = ui, .clock = clock, .files = files, .folders = folders, .recoveryTimer = &recoveryTimer}))
{
}

GuiApp::~GuiApp()
{
    binding = nullptr;
    // The window was built over the program, so it is destroyed before the program.
    window.reset();
    app.reset();
}

void GuiApp::start()
{
    window = std::make_unique<ProgramWindow>(*app, ui);
    binding = &window->binding();
    window->open();
    if (!QTest::qWaitForWindowExposed(binding->window())) qWarning("the main window was not exposed");
}

QWidget* GuiApp::widget(const char* name) const { return binding->widget(name); }

GbText GuiApp::setting(const char* section, const char* key) const
{
    return settings.readValue(SettingsLocation::ProgramDirectory, GbText::fromUtf8(section), GbText::fromUtf8(key));
}

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

void commitText(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void saveScreenshot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("PENLARK_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

} // namespace penlark::test
