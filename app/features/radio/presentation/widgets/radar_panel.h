#pragma once
// The radio page's radar panel, in the place of the mode tabs and genre chips while it is open:
// the radar square beside the scan's title, hint and progress; while a scan runs its progress
// bar, counters, info and fastest lines, the STOP button and the reordering note; otherwise the
// quick sweep and deep check tiles, and after a scan its status line and "Rank by my experience".
// Everything it shows is worked out from the radio state on every publication; the panel keeps
// no state of its own, so a scan started here goes on when it closes.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace torvelina {

class ElidedLabel;
class EtherRadarScope;
class LabelledButton;
class RadarScanTile;

// The panel's 8-pixel progress bar with rounded ends.
class RadarProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RadarProgressBar(QWidget* parent = nullptr);
    void setValue(double value, const QColor& track, const QColor& bar);
    double value() const { return value_; }
    const QColor& barColour() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
    QColor track_;
    QColor bar_;
};

class RadarPanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool deep)> start;
        std::function<void()> stop;
        std::function<void()> freezeDossier;
    };
    struct Counter {
        QLabel* number;
        QLabel* caption;
    };

    explicit RadarPanel(Actions actions, QWidget* parent = nullptr);

    void setState(const radio::RadioState& state, UtcMicros now, bool quiet);

    EtherRadarScope* scope() const { return scope_; }
    ElidedLabel* title() const { return title_; }
    QLabel* hint() const { return hint_; }
    QLabel* progressText() const { return progressText_; }
    RadarProgressBar* progressBar() const { return bar_; }
    const Counter& counter(int index) const { return counters_.at(std::size_t(index)); }
    ElidedLabel* infoLine() const { return info_; }
    ElidedLabel* fastestLine() const { return fastest_; }
    QLabel* statusLine() const { return status_; }
    LabelledButton* experienceButton() const { return experience_; }
    // The quick sweep's tile, which is the STOP button while a scan runs.
    RadarScanTile* scanTile() const { return scanTile_; }
    RadarScanTile* deepTile() const { return deepTile_; }
    QLabel* reorderingHint() const { return reordering_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeScope();

    Actions actions_;
    radio::RadioState state_;
    UtcMicros now_{};
    bool quiet_ = false;

    EtherRadarScope* scope_;
    ElidedLabel* title_;
    QLabel* hint_;
    QLabel* progressText_;
    RadarProgressBar* bar_;
    QWidget* counterRow_;
    std::array<Counter, 4> counters_{};
    QWidget* divider_;
    ElidedLabel* info_;
    ElidedLabel* fastest_;
    QLabel* status_;
    LabelledButton* experience_;
    RadarScanTile* scanTile_;
    RadarScanTile* deepTile_;
    QLabel* reordering_;
};

}  // namespace torvelina
