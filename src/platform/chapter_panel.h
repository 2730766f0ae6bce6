#pragma once

#include "book/book.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace penlark {

struct App;
class FormBinding;

// The chapter list beside the editor: the book's chapters with their counts, the book's
// totals, the chapter goal, and a row of buttons. Also the toggle at the toolbar row's end and
// the goal's progress as a thin line along the editor's top. Draws what the book says; every rule is the core's.
class ChapterPanel final : public QWidget, public ChapterListDisplay {
public:
    ChapterPanel(FormBinding& binding, App& app);
    ~ChapterPanel() override;

    void listChanged() override;
    void countsChanged() override;
    void panelMoved() override;

    // Where further buttons of the list go, after "下一章".
    QHBoxLayout* buttonRow() const { return buttons_; }
    QTreeWidget* list() const { return list_; }
    QToolButton* toggle() const { return toggle_; }

private:
    void showTotals();
    void openRow(QTreeWidgetItem* item);
    // The row the list's cursor is on, else the open chapter's, gets a new name.
    void renameRow();

    App& app_;
    QTreeWidget* list_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* goal_ = nullptr;
    QProgressBar* goalBar_ = nullptr;
    QSpinBox* goalBox_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QPointer<QToolButton> toggle_;  // at the right end of the toolbar row, where it fits
    QPointer<QWidget> goalLine_;    // the chapter goal's progress along the editor's top
    int openRow_ = -1;
};

} // namespace penlark
