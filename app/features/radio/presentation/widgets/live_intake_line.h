#pragma once
// Four label/value rows of a live stream's intake: format, stream weight, receive speed and the
// engine's verdict on the reserve. The verdict holds still while the reserve hovers at one of
// its thresholds, so it does not flicker between two reserve words.

#include "app/features/radio/domain/live_intake_snapshot.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;

namespace torvelina::radio {

struct LiveIntakeVerdict {
    QString text;
    QColor colour;
    bool operator==(const LiveIntakeVerdict&) const = default;
};

class LiveIntakeLine : public QWidget {
    Q_OBJECT
public:
    // The value labels are named `keyPrefix` + "-format", "-weight", "-speed", "-verdict"; the
    // whole column `keyPrefix` + "-line".
    explicit LiveIntakeLine(const QString& keyPrefix, QWidget* parent = nullptr);

    void setSnapshot(const LiveIntakeSnapshot& snapshot);
    const std::optional<LiveIntakeVerdict>& shownVerdict() const { return shown_; }

    // The fresh verdict of a snapshot, in the current language.
    static LiveIntakeVerdict verdict(const LiveIntakeSnapshot& snapshot);

protected:
    bool event(QEvent* event) override;

private:
    LiveIntakeVerdict stickyVerdict(const LiveIntakeSnapshot& snapshot);
    void refresh();

    LiveIntakeSnapshot snapshot_;
    std::optional<LiveIntakeVerdict> shown_;
    std::array<QLabel*, 4> labels_{};
    std::array<QLabel*, 4> values_{};
};

}  // namespace torvelina::radio
