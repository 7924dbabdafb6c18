#pragma once
// The HSB picker: a saturation-and-brightness square with the hue strip beside it, and two rows
// of readouts (H S B, then R G B). Every pick is handed on as an 8-bit colour.

#include "app/features/player/domain/accent_color.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina::player {

class AccentColorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSquareSide = 200;
    static constexpr int kStripWidth = 26;
    static constexpr int kStripGap = 14;
    static constexpr double kLowestValue = 0.02;

    struct Look {
        QColor text;
        QColor dim;
        QString font;
    };

    AccentColorPanel(const QColor& color, std::function<void(const QColor&)> onChanged,
                     QWidget* parent = nullptr);

    // A colour from outside (the skin's accent as published).
    void setColor(const QColor& color);
    void setLook(const Look& look);
    const HsvColor& hsv() const { return hsv_.hsv(); }

    // Positions relative to the square's, respectively the strip's, top left corner.
    void pickSquare(QPointF at);
    void pickHue(QPointF at);

private:
    void emitHsv(const HsvColor& hsv);
    void refreshReadouts();

    PickerHsv hsv_;
    std::function<void(const QColor&)> onChanged_;
    Look look_;
    QWidget* square_;
    QWidget* strip_;
    QLabel* readouts_[6];
};

}  // namespace torvelina::player
