#pragma once
// Gives a label its colour and type through its own style sheet: the application's style sheet
// sets the font of every widget, which a plain setFont cannot override. Restyles only on a change,
// so labels that refresh every second stay cheap.

#include <QColor>
#include <QString>

class QWidget;

namespace torvelina {

struct LabelStyle {
    QColor colour;
    double pixelSize = 14;
    int weight = 400;  // CSS weight: 400 normal, 600 semi-bold, 700 bold, 900 heavy
    QString family;    // "": the application's body font
    double letterSpacing = 0;
};

void styleLabel(QWidget* label, const LabelStyle& style);

}  // namespace torvelina
