#pragma once
// The header row of the player page's equalizer card: title, the seven status words (what the
// user asked for against what the engine confirms) and whether post-DSP sound is being measured.

#include "app/features/player/presentation/widgets/eq_monitor_values.h"

#include <QWidget>

namespace torvelina::player {

class EqMonitorHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;
    static constexpr int kStatusGap = 7;

    explicit EqMonitorHeader(QWidget* parent = nullptr);

    void setStatuses(QList<EqMonitorStatus> statuses, bool hasLiveSpectrum);
    const QList<EqMonitorStatus>& statuses() const { return statuses_; }
    bool hasLiveSpectrum() const { return live_; }
    QString signalText() const { return eqMonitorSignalText(live_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<EqMonitorStatus> statuses_;
    bool live_ = false;
};

}  // namespace torvelina::player
