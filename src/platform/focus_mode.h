#pragma once

#include "focus/focus_mode.h"

#include <QPointer>
#include <QPlainTextEdit>
#include <QRect>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace penlark {

struct App;
class FormBinding;

// Focus mode: the editor alone, full screen, as a centred column, in its own colours. The
// very editor widget moves into a full-screen window and back, so its text, caret,
// selection, undo history, key handling and counting are never copied or touched.
//
// Before a session (the editor disabled) the title box comes along above the column and
// takes the keys; Enter starts the session and the editor takes them. Keys that reach the
// main window while the window manager has not yet handed over the focus, or not at all, go
// to the focus window's widget, and back after leaving: no keystroke lands nowhere.
class FocusMode : public QWidget, public FocusDisplay {
public:
    // Draws focus mode for `app` from now until it is destroyed.
    FocusMode(FormBinding& binding, App& app);
    ~FocusMode() override;

    bool active() const { return editor_ != nullptr; }
    // A column so many characters wide, its lines spaced at this percentage of their height.
    void enter(int columnCharacters, int lineSpacingPercent);
    void leave();
    // A short line in the corner, for a few seconds.
    void notice(const QString& text);

    bool inFocusMode() const override { return active(); }
    void enterFocusMode(int columnCharacters, int lineSpacingPercent) override { enter(columnCharacters, lineSpacingPercent); }
    void leaveFocusMode() override { leave(); }
    void quietNotice(const GbText& text) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A widget of the main window shown here for a while, and where it lives otherwise.
    struct Borrowed {
        QPointer<QWidget> widget;
        QPointer<QWidget> home;
        QPointer<QWidget> above;  // the sibling that was stacked just above it
        QRect homeGeometry;
    };
    void borrow(Borrowed& borrowed, QWidget* widget);
    void giveBack(Borrowed& borrowed);
    // The title box here exactly while the editor cannot take keys, the focus on whichever can.
    void followSession();
    // Where keys typed now belong: the widget with the focus in the window on top.
    QWidget* keyTarget() const;
    // The window manager may keep the main window active (focus stealing prevention): ask again.
    void insistOnTop(int triesLeft);
    void placeColumn();
    // The editor's lines apart by so many percent of their height; 100 puts them back together.
    static void spaceLines(QPlainTextEdit* editor, int percent);
    void showCount();

    FormBinding& binding_;
    App& app_;
    QPointer<QPlainTextEdit> editor_;  // while in focus mode
    Borrowed editorHome_;
    Borrowed titleHome_;
    QString titlePlaceholder_;
    QRect placed_;       // the column, as last placed
    QRect titlePlaced_;  // the title box, as last placed
    int columnCharacters_ = 40;
    int lineSpacingPercent_ = 100;
    int scrollValue_ = 0;
    bool placing_ = false;
    QLabel* corner_ = nullptr;
    QTimer* countTimer_ = nullptr;
    QString notice_;
    int noticeTicks_ = 0;
};

} // namespace penlark
