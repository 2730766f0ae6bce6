#pragma once

#include "history/writing_record.h"
#include "platform/focus_mode.h"

#include <QPointer>
#include <QWidget>

namespace penlark {

struct App;

class FormBinding;

// The record page's charts: a calendar of the last twelve months, shaded by characters, and
// the last thirty days as bars with the goal as a line. Painted directly: a few hundred
// rectangles cost less than a chart scene, and no charting library draws a calendar.
class RecordChart : public QWidget {
public:
    RecordChart(App& app, QWidget* parent);
    void setSummary(RecordSummary summary);
    const RecordSummary& summary() const { return summary_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintCalendar(class QPainter& painter, const QRect& area);
    void paintBars(class QPainter& painter, const QRect& area);

    App& app_;
    RecordSummary summary_;
};

// The record's platform side: the charts on the record page, and its notices in focus mode's
// corner.
class QtRecordView final : public RecordDisplay {
public:
    QtRecordView(FormBinding& binding, App& app, FocusMode* focus);
    ~QtRecordView() override;
    QtRecordView(const QtRecordView&) = delete;
    QtRecordView& operator=(const QtRecordView&) = delete;

    void recordChanged() override;
    void quietNotice(const GbText& text) override;

    RecordChart* chart() const { return chart_; }
    FocusMode* focusMode() const { return focus_; }

private:
    App& app_;
    QPointer<RecordChart> chart_;
    QPointer<FocusMode> focus_;
};

} // namespace penlark
