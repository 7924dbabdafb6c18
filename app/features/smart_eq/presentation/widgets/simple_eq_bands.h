#pragma once
// The graphic surface's editor: a count row (readout of the touched band, the band counts 10, 15
// and 31, reset) over the band area, where a press picks the band under the pointer and sets its
// gain from the height, a drag keeps editing that band only, and the release commits the curve
// once. With the keyboard the selected band moves with Left/Right, its gain with Up/Down (0.5 dB),
// Page Up/Down (3 dB) and Home (0 dB); each key commits.

#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QLabel>
#include <QWidget>

#include <optional>

namespace torvelina::smart_eq {

class CountChip;

class SimpleEqBandArea : public QWidget {
    Q_OBJECT
public:
    explicit SimpleEqBandArea(ProviderContainer* container, QWidget* parent = nullptr);
    ~SimpleEqBandArea() override;

    std::optional<int> highlighted() const { return highlighted_; }
    std::optional<int> dragged() const { return dragged_; }
    // The plot as the last paint left it (empty before the first paint).
    QRectF plot() const { return plot_; }
    // Repaints when what it draws has changed since the last paint.
    void refreshPaint();
    long long paints() const { return paints_; }

signals:
    void highlightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<int> bandAt(double x) const;
    void applyAt(int band, double y);
    void press(QPointF at);
    void release();
    void setHighlighted(std::optional<int> band);

    ProviderContainer* container_;
    std::optional<int> highlighted_;
    std::optional<int> dragged_;
    SimpleEqBandsPaint currentPaint() const;

    QRectF plot_;
    std::optional<SimpleEqBandsPaint> painted_;
    long long paints_ = 0;
};

class SimpleEqBands : public QWidget {
    Q_OBJECT
public:
    explicit SimpleEqBands(ProviderContainer* container, QWidget* parent = nullptr);

    SimpleEqBandArea* bandArea() const { return area_; }
    QString readoutText() const;

private:
    void refresh();

    ProviderContainer* container_;
    QLabel* readout_;
    QList<CountChip*> counts_;
    CountChip* reset_;
    SimpleEqBandArea* area_;
    Subscription documentWatch_;
    Subscription selectionWatch_;
};

}  // namespace torvelina::smart_eq
