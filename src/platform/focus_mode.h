#pragma once

#include <QPointer>
#include <QPlainTextEdit>
#include <QRect>
#include <QWidget>

class QLabel;

class QTimer;

namespace penlark {

struct App;
class FormBinding;

// Focus mode: the editor alone, full screen, as a centred column, in its own colours. The
// very editor widget moves into a full-screen window and back, so its text, caret,
// selection, undo history, key handling and counting are never copied or touched.
class FocusMode : public QWidget {
public:
    FocusMode(FormBinding& binding, App& app);
    ~FocusMode() override;

    bool active() const { return editor_ != nullptr; }
    // A column so many characters wide, its lines spaced at this percentage of their height.
    void enter(int columnCharacters, int lineSpacingPercent);
    void leave();
    // A short line in the corner, for a few seconds.
    void notice(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeColumn();
    // The editor's lines apart by so many percent of their height; 100 puts them back together.
    static void spaceLines(QPlainTextEdit* editor, int percent);
    void showCount();

    FormBinding& binding_;
    App& app_;
    QPointer<QPlainTextEdit> editor_;  // while in focus mode
    QPointer<QWidget> home_;           // the editor's parent outside focus mode
    QPointer<QWidget> above_;          // the sibling that was stacked just above it
    QRect homeGeometry_;
    QRect placed_;  // the column, as last placed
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
