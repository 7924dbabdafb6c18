#pragma once
// The painted parts of the signal path pane: a stage box (gold left border, a small grey title,
// the value in up to two lines or, for the source, one large line), the short line between two
// stages, and one status row (dot, label, value). Texts with a gradient are filled through a
// painter path of their glyphs.

#include "app/features/desktop/domain/signal_path_view.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace torvelina {

// The pane's fixed colours and family.
namespace signal_path_style {
inline constexpr const char* kFamily = "Montserrat";
inline constexpr QRgb kBackground = 0xFF0C0C0E;
inline constexpr QRgb kStage = 0xFF17171A;
inline constexpr QRgb kGold = 0xFFD4AF37;
inline constexpr QRgb kDarkGold = 0xFF6B5A22;
inline constexpr QRgb kTitleGrey = 0xFF8A8A90;
inline constexpr QRgb kLightGrey = 0xFFE2E2E6;
inline constexpr QRgb kDimGrey = 0xFF76767C;
inline constexpr QRgb kOk = 0xFF40C980;
inline constexpr QRgb kPending = 0xFFDAA520;
using Gradient = std::pair<QRgb, QRgb>;
inline constexpr Gradient kGreenGradient{0xFF8CFF8A, 0xFF00D84A};
inline constexpr Gradient kLosslessGradient{0xFF3DDCFF, 0xFFB388FF};
}  // namespace signal_path_style

class SignalStage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { text, format };
    SignalStage(const QString& title, Kind kind, QWidget* parent = nullptr);

    // `pointSize` 0: the stages' common 9 points, semi-bold; else bold at that size.
    void setValue(const QString& title, const QString& value,
                  std::optional<signal_path_style::Gradient> gradient = std::nullopt, int pointSize = 0);
    QString title() const { return title_; }
    QString value() const { return value_; }
    bool hasGradient() const { return gradient_.has_value(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {80, heightForWidth(240)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The whole value as a tooltip while the box shows it cut short.
    void updateToolTip();
    QFont titleFont() const;
    QFont valueFont() const;
    QStringList valueLines(int width) const;

    QString title_;
    QString value_;
    Kind kind_;
    std::optional<signal_path_style::Gradient> gradient_;
    int pointSize_ = 0;
};

class SignalConnector : public QWidget {
    Q_OBJECT
public:
    explicit SignalConnector(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SignalStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit SignalStatusLine(QWidget* parent = nullptr);

    void setRow(const SignalStatusRow& row);
    const SignalStatusRow& row() const { return row_; }
    QSize sizeHint() const override { return {240, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The label's and value's widths at the line's width, and whether either is cut short.
    struct Fit {
        qreal labelWidth = 0;
        qreal valueWidth = 0;
        bool cut = false;
    };
    Fit fit() const;
    void updateToolTip();

    SignalStatusRow row_;
};

// Fills `text` at (`x`, `baseline`) with a left-to-right gradient across `width`.
void paintGradientText(QPainter& painter, const QFont& font, const QString& text, qreal x, qreal baseline,
                       qreal width, signal_path_style::Gradient gradient);

}  // namespace torvelina
