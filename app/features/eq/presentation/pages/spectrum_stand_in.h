#pragma once
// The curve area of the equalizer page until the free-curve editor takes its place: a dark
// panel with the frequency grid and the live spectrum with its falling peaks, redrawn only when
// the spectrum's version moves on.

#include <QList>
#include <QWidget>

#include <cstdint>

namespace torvelina {

class SpectrumStandIn : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumStandIn(QWidget* parent = nullptr);

    // An empty spectrum draws no bars.
    void setSpectrum(const QList<double>& spectrum, const QList<double>& peaks, std::uint64_t version);
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> spectrum_;
    QList<double> peaks_;
    std::uint64_t version_ = 0;
    bool shown_ = false;
    int paints_ = 0;
};

}  // namespace torvelina
