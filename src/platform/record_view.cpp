/*
 * Draws the writing record and places it in a form. RecordChart paints a RecordSummary as a
 * calendar of kWeeks columns of seven shaded days, with month names and a key, and below it one
 * bar per day up to today, with an optional goal line. QtRecordView puts a chart in the form's
 * "记录图表" area and registers itself as app.record's display, so recordChanged can hand the chart a
 * fresh summary.
 */
#include "platform/record_view.h"

#include "app/app.h"
#include "history/record_page.h"
#include "platform/focus_mode.h"
#include "platform/form_binding.h"
#include "platform/qt_convert.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace penlark {

namespace {

// Shades of the program's own button blue, from nothing written to the most.
const std::array<QColor, 5> kShades = {QColor(0xEB, 0xED, 0xF0), QColor(0xC6, 0xDB, 0xFF), QColor(0x7F, 0xB2, 0xFF),
                                       QColor(0x2E, 0x82, 0xF0), QColor(0x00, 0x4F, 0xB8)};
const QColor kInk(0x55, 0x55, 0x55);
// Marks today's calendar cell and draws the goal line and its value.
const QColor kGoal(0xE0, 0x60, 0x20);

QString count(std::int64_t value) { return toQString(chineseCount(value)); }

} // namespace

RecordChart::RecordChart(App& app, QWidget* parent) : QWidget(parent), app_(app)
{
    // paintEvent fills its whole rect white first, so Qt need not clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RecordChart::setSummary(RecordSummary summary)
{
    summary_ = std::move(summary);
    update();
}

void RecordChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown by a click on its tab as well as by F9: the numbers are made fresh either way.
    refreshRecordPage(app_);
}

void RecordChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    // With no heat levels nothing else is drawn, bars included.
    if (summary_.heatLevels.empty()) {
        painter.setPen(kInk);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有写作记录"));
        return;
    }
    // The calendar takes the top 92 pixels; the bars start 4 pixels below it and take the rest.
    paintCalendar(painter, QRect(0, 0, width(), 92));
    paintBars(painter, QRect(0, 96, width(), height() - 96));
}

void RecordChart::paintCalendar(QPainter& painter, const QRect& area)
{
    constexpr int kPitch = 10;
    // A 10-pixel pitch with 9-pixel cells leaves a 1-pixel gap between days.
    constexpr int kCell = 9;
    const int left = area.left() + 26;
    const int top = area.top() + 14;

    painter.setPen(kInk);
    const QString weekdays[] = {QStringLiteral("一"), QStringLiteral("三"), QStringLiteral("五")};
    for (int i = 0; i < 3; ++i) {
        // Labels go on rows 0, 2 and 4 counted from the Monday row, two pitches apart.
        painter.drawText(QRect(area.left(), top + i * 2 * kPitch - 2, 22, kPitch + 4), Qt::AlignRight | Qt::AlignVCenter,
                         weekdays[i]);
    }
    const QFontMetrics metrics(painter.font());
    for (int week = 0; week < RecordSummary::kWeeks; ++week) {
        const DayNumber monday = summary_.heatFirstDay + week * 7;
        // A month's name over the week its first day falls in, the current month's included.
        const CivilDate sunday = civilDateOf(monday + 6);
        // Stepping back sunday.day - 1 days from Sunday lands on the month's first day: a Sunday
        // on the 3rd gives the Friday two days before, inside the week, so the name is drawn; a
        // Sunday on the 10th gives a day before Monday, so it is not.
        const DayNumber first = monday + 6 - (sunday.day - 1);
        // The today bound keeps a month that has not begun off the current week.
        if (first >= monday && first <= summary_.today) {
            const QString name = QString::number(sunday.month) + QStringLiteral("月");
            const int x = std::min(left + week * kPitch, area.right() - metrics.horizontalAdvance(name));
            painter.setPen(kInk);
            painter.drawText(QPoint(x, top - 3), name);
        }
        for (int weekday = 0; weekday < 7; ++weekday) {
            // Levels are stored week by week, seven per week; a negative level leaves the day
            // blank, and any other must index kShades, 0 to 4.
            const int level = summary_.heatLevels[static_cast<std::size_t>(week * 7 + weekday)];
            if (level < 0) continue;
            const QRect cell(left + week * kPitch, top + weekday * kPitch, kCell, kCell);
            painter.fillRect(cell, kShades[static_cast<std::size_t>(level)]);
            if (monday + weekday == summary_.today) {
                // Four filled edges: exactly on the cell at any scale, where a stroked outline
                // falls half a unit off it.
                for (const QRect& edge : {QRect(cell.left(), cell.top(), kCell, 1), QRect(cell.left(), cell.bottom(), kCell, 1),
                                          QRect(cell.left(), cell.top(), 1, kCell), QRect(cell.right(), cell.top(), 1, kCell)}) {
                    painter.fillRect(edge, kGoal);
                }
            }
        }
    }
    // The key: from few to many.
    const int keyLeft = left + RecordSummary::kWeeks * kPitch - 5 * kPitch - 24;
    // keyLeft puts the key's right end, the edge of the "多" label at keyLeft + 74, at left +
    // kWeeks * 10, the grid's own right edge; the key sits one row below the seventh day.
    painter.setPen(kInk);
    painter.drawText(QRect(keyLeft - 24, top + 7 * kPitch, 22, 12), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("少"));
    for (std::size_t i = 0; i < kShades.size(); ++i) {
        painter.fillRect(QRect(keyLeft + static_cast<int>(i) * kPitch, top + 7 * kPitch + 2, kCell, kCell), kShades[i]);
    }
    painter.drawText(QRect(keyLeft + 5 * kPitch + 2, top + 7 * kPitch, 22, 12), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("多"));
}

void RecordChart::paintBars(QPainter& painter, const QRect& area)
{
    // 40 pixels on the left hold the 36-pixel axis labels; 14 at the bottom hold the 12-pixel date
    // labels.
    const int left = area.left() + 40;
    const int right = area.right() - 8;
    const int top = area.top() + 8;
    const int bottom = area.bottom() - 14;
    const int barCount = static_cast<int>(summary_.bars.size());
    if (barCount == 0 || bottom <= top) return;
    // At least 1, so a summary with barMax 0 divides by 1 rather than 0.
    const std::int64_t scale = std::max<std::int64_t>(summary_.barMax, 1);
    const double pitch = static_cast<double>(right - left) / barCount;
    auto yOf = [&](std::int64_t value) {
        // Heights scale linearly: with 100 pixels between top and bottom and a scale of 500, a
        // value of 250 sits 50 pixels above the baseline.
        return bottom - static_cast<int>(static_cast<double>(value) * (bottom - top) / static_cast<double>(scale));
    };

    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.drawLine(left, bottom, right, bottom);
    painter.setPen(kInk);
    // The axis's top only where there is a scale: nothing written and no goal has none.
    if (summary_.barMax > 0) {
        painter.drawText(QRect(area.left(), top - 6, 36, 12), Qt::AlignRight | Qt::AlignVCenter,
                         count(summary_.barMax));
    }
    painter.drawText(QRect(area.left(), bottom - 6, 36, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));

    for (int i = 0; i < barCount; ++i) {
        const std::int64_t value = summary_.bars[static_cast<std::size_t>(i)];
        const int x = left + static_cast<int>(i * pitch);
        // Three pixels of each pitch are left as the gap, but a bar is never narrower than 2.
        const int barWidth = std::max(2, static_cast<int>(pitch) - 3);
        // barsMetGoal is read at the same index, so it must be at least as long as bars.
        const bool met = summary_.barsMetGoal[static_cast<std::size_t>(i)];
        if (value > 0) {
            const int y = yOf(value);
            // Nonzero bars are at least 1 pixel tall; days that met the goal take the darkest
            // shade, others a middle one.
            painter.fillRect(QRect(x, y, barWidth, std::max(1, bottom - y)), met ? kShades[4] : kShades[2]);
        }
        // Dates under every fifth day, counting back from today.
        if ((barCount - 1 - i) % 5 == 0) {
            // The last bar is today and each bar before it a day earlier: with 30 bars, bars 29,
            // 24, 19, 14, 9 and 4 get a date.
            const CivilDate date = civilDateOf(summary_.today - (barCount - 1 - i));
            painter.setPen(kInk);
            painter.drawText(QRect(x - 10, bottom + 1, barWidth + 20, 12), Qt::AlignCenter,
                             QString::number(date.month) + QLatin1Char('/') + QString::number(date.day));
        }
    }
    // Drawn after the bars, so the dashed line lies over them.
    if (summary_.goal > 0) {
        const int y = yOf(summary_.goal);
        QPen dashed(kGoal);
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        painter.drawLine(left, y, right, y);
        // Its value on the axis, where no bar covers it.
        painter.setPen(kGoal);
        painter.drawText(QRect(area.left(), y - 6, 36, 12), Qt::AlignRight | Qt::AlignVCenter, count(summary_.goal));
    }
}

QtRecordView::QtRecordView(FormBinding& binding, App& app, FocusMode* focus) : app_(app), focus_(focus)
{
    if (QWidget* area = binding.widget("记录图表")) {
        // The area's size is settled by the layout after the window is built: follow it.
        chart_ = new RecordChart(app, area);
        auto* fill = new QVBoxLayout(area);
        // With no margins the chart covers the area exactly.
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(chart_);
    }
    if (app.record != nullptr) app.record->display = this;
}

QtRecordView::~QtRecordView()
{
    // Cleared only while it still points at this view, so a display that has since taken its place
    // stays.
    if (app_.record != nullptr && app_.record->display == this) app_.record->display = nullptr;
}

void QtRecordView::recordChanged()
{
    if (chart_ != nullptr && app_.record != nullptr) chart_->setSummary(app_.record->summary());
}

void QtRecordView::quietNotice(const GbText& text)
{
    // With no focus mode the notice is dropped.
    if (focus_ != nullptr) focus_->notice(toQString(text));
}

} // namespace penlark
