#pragma once
// The small parts of the player page's equalizer card: the format chip over its graph, and the
// crystal light behind it, whose level follows the treble through a light envelope stepped at
// most every 32 ms; that envelope's ticker runs only while there is treble or afterglow.

#include "app/features/eq/presentation/widgets/signal_light_envelope.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace torvelina {
class CrystalLightField;
class FrameTicker;
}  // namespace torvelina

namespace torvelina::player {

class EqMonitorFormatChip : public QWidget {
    Q_OBJECT
public:
    explicit EqMonitorFormatChip(QWidget* parent = nullptr);

    // An empty line hides the chip.
    void setFormat(const QString& line, const std::optional<QString>& codecLabel);
    const QString& text() const { return text_; }
    QColor color() const { return color_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QString text_;
    QColor color_;
};

class CrystalEnvelopeField : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::microseconds kStepInterval{32'000};

    explicit CrystalEnvelopeField(QWidget* parent = nullptr);

    void setInputs(double amount, double level, const QList<double>& bandEnergies);
    const SignalLightEnvelope& envelope() const { return envelope_; }
    bool tickerRunning() const;
    CrystalLightField* light() const { return light_; }
    // One ticker frame; tests drive it directly.
    void onTick(std::chrono::microseconds elapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasInput() const { return amount_ > 1e-6 && level_ > 1e-6; }
    void syncTicker();
    void pushToLight();

    CrystalLightField* light_;
    FrameTicker* ticker_;
    double amount_ = 0.0;
    double level_ = 0.0;
    QList<double> bands_;
    SignalLightEnvelope envelope_;
    std::optional<std::chrono::microseconds> lastStep_;
};

}  // namespace torvelina::player
