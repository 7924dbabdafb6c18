#pragma once
// The scan controls at the top of the desktop radio pane: the poll and quality buttons (each the
// stop button while a scan runs in its own phase, disabled while the other phase runs), the
// order and experience buttons, and while a scan runs its progress bar with a caption.

#include "app/features/radio/presentation/providers/radio_state.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {

class LabelledButton;

class RadioScanProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RadioScanProgressBar(QWidget* parent = nullptr);
    // None: the bar moves without a value.
    void setFraction(std::optional<double> fraction);
    const std::optional<double>& fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<double> fraction_;
    int phase_ = 0;
    int timer_ = 0;
    void timerEvent(QTimerEvent* event) override;
};

class RadioScanControls : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool deep)> start;
        std::function<void()> stop;
        std::function<void(bool useScanOrder)> setScanOrder;
        std::function<void()> freezeDossier;
    };

    explicit RadioScanControls(Actions actions, QWidget* parent = nullptr);

    void setState(const radio::RadioState& state);

    LabelledButton* pollButton() const { return poll_; }
    LabelledButton* qualityButton() const { return quality_; }
    LabelledButton* orderButton() const { return order_; }
    LabelledButton* experienceButton() const { return experience_; }
    RadioScanProgressBar* progressBar() const { return bar_; }
    QLabel* progressText() const { return caption_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    Actions actions_;
    radio::RadioState state_;
    LabelledButton* poll_;
    LabelledButton* quality_;
    LabelledButton* order_;
    LabelledButton* experience_;
    QWidget* progress_;
    RadioScanProgressBar* bar_;
    QLabel* caption_;
};

}  // namespace torvelina
