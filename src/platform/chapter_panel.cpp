/*
 * Builds and keeps the chapter panel: a heading with a book chooser, a two-column list of chapters
 * and their counts, the book's totals, a chapter goal box with its progress bar, and a row of
 * buttons, plus a toggle and a goal line placed on the main window itself. The book's core calls
 * listChanged, countsChanged and panelMoved through ChapterListDisplay, and each ends in
 * showTotals, which redraws the totals, the bar, the goal box and the line. Clicks and edits go
 * back to the core's chapter functions; opening a row goes through a queued call. The panel
 * registers itself as the book's display and as the scanner's receiver, and the destructor undoes
 * both.
 */
#include "platform/chapter_panel.h"

#include "app/app.h"
#include "book/chapter_commands.h"
#include "book/chapter_list.h"
#include "platform/form_binding.h"
#include "platform/qt_convert.h"
#include "versions/versions_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace penlark {

namespace {

// The toggle at the right end of the toolbar row, where the window is wider than the form's
// toolbar; the day's progress line left of it keeps the room between.
constexpr int kToolbarEnd = 848;
constexpr int kToggleWidth = 26;
// The chapter goal's line: along the top of the editor, under the toolbar row.
constexpr int kGoalLineHeight = 3;
const QColor kGoalInk(0xE0, 0x60, 0x20);

} // namespace

// A child of the bound form's window, so it can be laid over the form by geometry.
ChapterPanel::ChapterPanel(FormBinding& binding, App& app) : QWidget(binding.window()), app_(app)
{
    setObjectName(QStringLiteral("章节列表"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    heading_ = new QLabel(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    heading_->setMinimumWidth(40);
    // The hint with no book and a long book name are read whole, on two lines if need be.
    heading_->setWordWrap(true);
    auto* choose = new QToolButton(this);
    choose->setText(QStringLiteral("选书"));
    choose->setToolTip(QStringLiteral("选一个放章节文件的文件夹作为这本书"));
    connect(choose, &QToolButton::clicked, this, [this] { chooseBookFolder(app_); });
    top->addWidget(heading_, 1);
    top->addWidget(choose);
    column->addLayout(top);

    // Two columns: the title stretches, the count is only as wide as its text.
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("章节"));
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A click opens a chapter, and so does Enter on the current row.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { openRow(item); });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openRow(item); });
    column->addWidget(list_, 1);

    totals_ = new QLabel(this);
    column->addWidget(totals_);

    auto* goalRow = new QHBoxLayout;
    goal_ = new QLabel(QStringLiteral("每章目标"), this);
    goalBox_ = new QSpinBox(this);
    // 0 to 100000 in steps of 500; 0 shows the special text instead of a number.
    goalBox_->setRange(0, 100000);
    goalBox_->setSingleStep(500);
    goalBox_->setSpecialValueText(QStringLiteral("不设"));
    goalBox_->setSuffix(QStringLiteral(" 字"));
    goalBox_->setValue(static_cast<int>(chapterGoal(app_)));
    // A field of its own whatever the page's colours: on a dark page it would read as a label,
    // its arrows drawn in the page's ink on light buttons.
    QPalette field = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // Setting each role to its own colour marks it as set, so the box keeps the application's
        // colours instead of taking the page colours listChanged gives the panel.
        if (r != QPalette::NoRole) field.setColor(r, field.color(r));
    }
    goalBox_->setPalette(field);
    // Each change of the box goes to the core; showTotals writes the box back only when its value
    // differs.
    connect(goalBox_, &QSpinBox::valueChanged, this, [this](int value) { setChapterGoal(app_, value); });
    goalRow->addWidget(goal_);
    goalRow->addWidget(goalBox_, 1);
    column->addLayout(goalRow);
    goalBar_ = new QProgressBar(this);
    // The bar counts in thousandths, as chapterGoalPermille returns them.
    goalBar_->setRange(0, 1000);
    goalBar_->setTextVisible(true);
    goalBar_->setMaximumHeight(16);
    column->addWidget(goalBar_);

    buttons_ = new QHBoxLayout;
    auto* next = new QPushButton(QStringLiteral("下一章"), this);
    next->setToolTip(QStringLiteral("保存本章，开始下一章（Ctrl+Shift+N）"));
    next->setFocusPolicy(Qt::NoFocus);
    connect(next, &QPushButton::clicked, this, [this] { startNextChapter(app_); });
    buttons_->addWidget(next);
    auto* versions = new QPushButton(QStringLiteral("历史版本"), this);
    versions->setToolTip(QStringLiteral("本章保存过的各个版本（Ctrl+Shift+H）"));
    versions->setFocusPolicy(Qt::NoFocus);
    connect(versions, &QPushButton::clicked, this, [this] { openVersionsWindow(app_); });
    buttons_->addWidget(versions);
    auto* rename = new QPushButton(QStringLiteral("改名"), this);
    rename->setObjectName(QStringLiteral("章节改名按钮"));
    rename->setToolTip(QStringLiteral("给这一章的文件改名，历史版本随之改名"));
    rename->setFocusPolicy(Qt::NoFocus);
    connect(rename, &QPushButton::clicked, this, [this] { renameRow(); });
    buttons_->addWidget(rename);
    buttons_->addStretch(1);
    column->addLayout(buttons_);

    // The toggle and the goal line are children of the window, not the panel, so they stay visible
    // while the panel is hidden; the destructor deletes them itself.
    toggle_ = new QToolButton(binding.window());
    toggle_->setObjectName(QStringLiteral("章节列表按钮"));
    toggle_->setText(QStringLiteral("章"));
    toggle_->setToolTip(QStringLiteral("显示或隐藏章节列表（F8）"));
    toggle_->setFocusPolicy(Qt::NoFocus);
    connect(toggle_, &QToolButton::clicked, this, [this] { toggleChapterList(app_); });
    goalLine_ = new QWidget(binding.window());
    goalLine_->setObjectName(QStringLiteral("本章目标"));
    goalLine_->setAutoFillBackground(true);
    QPalette ink = goalLine_->palette();
    ink.setColor(QPalette::Window, kGoalInk);
    goalLine_->setPalette(ink);
    goalLine_->hide();

    if (app_.book != nullptr) {
        app_.book->display = this;
        // Hands each finished scan to the GUI thread; nothing is taken once the panel is gone.
        QPointer<ChapterPanel> self(this);
        App* owner = &app_;
        app_.book->scanner.setArrived([self, owner] {
            QMetaObject::invokeMethod(
                qApp, [self, owner] {
                    if (self != nullptr) takeChapterScan(*owner);
                },
                Qt::QueuedConnection);
        });
    }
    // Starts hidden; listChanged then shows it only if the book's panel is shown.
    hide();
    listChanged();
}

ChapterPanel::~ChapterPanel()
{
    // Detaches only while the book still points at this panel, so another display is left in
    // place.
    if (app_.book != nullptr && app_.book->display == this) {
        app_.book->display = nullptr;
        app_.book->scanner.setArrived({});
    }
    // The QPointer is null if the window already deleted the widget, and deleting null does
    // nothing.
    delete toggle_;
    delete goalLine_;
}

void ChapterPanel::listChanged()
{
    // With no book, or the panel hidden, only the placement, the toggle and the totals are
    // updated.
    const bool shown = app_.book != nullptr && app_.book->panelShown;
    panelMoved();
    setVisible(shown);
    if (!shown) {
        showTotals();
        return;
    }
    // Raised above the editor it overlaps.
    raise();
    // The editor's colours, so the list reads as part of the page whatever the theme.
    const QColor back = toQColor(app_.view.backColor("编辑框1"));
    const QColor ink = toQColor(app_.view.textColor("编辑框1"));
    QPalette colours = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) colours.setColor(role, back);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) colours.setColor(role, ink);
    colours.setColor(QPalette::AlternateBase, back.lighter(115));
    setPalette(colours);

    heading_->setText(toQString(bookHeading(app_)));
    heading_->setToolTip(pathToQString(currentBookFolder(app_)));
    const std::vector<ChapterRow> rows = chapterRows(app_);
    // Painting is off while the list is rebuilt, so it is drawn once.
    list_->setUpdatesEnabled(false);
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    // Stays -1 when no row is open, which countsChanged and renameRow rely on.
    openRow_ = -1;
    QFont bold = list_->font();
    bold.setBold(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChapterRow& row = rows[i];
        auto* item = new QTreeWidgetItem({toQString(row.title), toQString(rowCountText(row))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, pathToQString(row.path));
        if (row.open) {
            // The open chapter: marked, in bold.
            item->setText(0, QStringLiteral("▶ ") + item->text(0));
            item->setFont(0, bold);
            item->setFont(1, bold);
            openRow_ = static_cast<int>(i);
        }
        items.append(item);
    }
    list_->addTopLevelItems(items);
    if (openRow_ >= 0) {
        // NoUpdate moves the cursor to the open row without selecting it.
        list_->setCurrentItem(items[openRow_], 0, QItemSelectionModel::NoUpdate);
        list_->scrollToItem(items[openRow_]);
    }
    list_->setUpdatesEnabled(true);
    showTotals();
}

void ChapterPanel::countsChanged()
{
    // Only the open row's count is rewritten, and only when it differs.
    if (openRow_ >= 0 && openRow_ < list_->topLevelItemCount() && app_.book != nullptr) {
        const QString count = QString::number(app_.book->openCharacters);
        QTreeWidgetItem* item = list_->topLevelItem(openRow_);
        if (item->text(1) != count) item->setText(1, count);
    }
    showTotals();
}

void ChapterPanel::showTotals()
{
    totals_->setText(toQString(bookTotalsText(app_)));
    const int permille = chapterGoalPermille(app_);
    const QString goal = toQString(chapterGoalText(app_));
    // A negative permille means no goal, so the bar is hidden.
    goalBar_->setVisible(permille >= 0);
    if (permille >= 0) {
        goalBar_->setValue(permille);
        goalBar_->setFormat(goal);
    }
    if (goalBox_->value() != chapterGoal(app_)) goalBox_->setValue(static_cast<int>(chapterGoal(app_)));
    if (goalLine_ != nullptr) {
        // As far across the editor as the chapter is toward its goal.
        const PanelPlace place = chapterPanelPlace(app_);
        const int editorWidth = place.left - app_.view.left("编辑框1");
        // The line spans the editor in proportion: with the editor from 10 to 610 pixels and 250
        // permille it is 150 pixels wide, just above the panel's top.
        const int width = permille < 0 ? 0 : editorWidth * permille / 1000;
        goalLine_->setGeometry(app_.view.left("编辑框1"), place.top - kGoalLineHeight, width, kGoalLineHeight);
        goalLine_->setToolTip(goal);
        goalLine_->setVisible(width > 0);
        if (width > 0) goalLine_->raise();
    }
}

void ChapterPanel::panelMoved()
{
    const PanelPlace place = chapterPanelPlace(app_);
    // The panel's own geometry is set only while it is shown; the toggle is placed either way.
    if (app_.book != nullptr && app_.book->panelShown) setGeometry(place.left, place.top, place.width, place.height);
    // The toggle at the toolbar row's end, while the window is wider than the toolbar.
    const int room = app_.view.width("MainWindow") - 18 - kToolbarEnd;
    if (toggle_ != nullptr) {
        toggle_->setGeometry(kToolbarEnd + room - kToggleWidth, 9, kToggleWidth, 24);
        toggle_->setVisible(room >= kToggleWidth);
        toggle_->setCheckable(true);
        toggle_->setChecked(app_.book != nullptr && app_.book->panelShown);
    }
    showTotals();
}

void ChapterPanel::renameRow()
{
    // The current row, else the open one; with neither, nothing is renamed.
    const int current = list_->currentItem() != nullptr ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    const int row = current >= 0 ? current : openRow_;
    if (row >= 0) renameChapterRow(app_, static_cast<std::size_t>(row));
}

void ChapterPanel::openRow(QTreeWidgetItem* item)
{
    const int row = list_->indexOfTopLevelItem(item);
    // An item that is not a top-level row of the list is ignored.
    if (row < 0) return;
    // After the click is done with: opening rebuilds the list under it.
    QMetaObject::invokeMethod(
        this, [this, row] { openChapterRow(app_, static_cast<std::size_t>(row)); }, Qt::QueuedConnection);
}

} // namespace penlark
