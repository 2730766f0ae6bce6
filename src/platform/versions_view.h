#pragma once

#include "versions/version_history.h"

#include <QPointer>
#include <QTextEdit>

namespace penlark {

struct App;
class QtUiServices;

// The versions window's comparison in colour: removed text red and struck through, added
// text on green, long unchanged stretches left out with their length. Drawn into the window's
// comparison area, found through the window's binding whenever the window is built anew.
class QtVersionsView final : public VersionsDisplay {
public:
    QtVersionsView(QtUiServices& ui, App& app);
    ~QtVersionsView() override;
    QtVersionsView(const QtVersionsView&) = delete;
    QtVersionsView& operator=(const QtVersionsView&) = delete;

    void showComparison(const std::vector<ComparisonPiece>& pieces) override;
    // The widget that shows the comparison, when the window is open.
    QTextEdit* comparisonWidget() const { return comparison_; }

private:
    QTextEdit* comparisonArea();

    QtUiServices& ui_;
    App& app_;
    QPointer<QTextEdit> comparison_;
};

} // namespace penlark
