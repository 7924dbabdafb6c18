#pragma once
// Saves a widget's picture into $TORVELINA_TEST_SHOTS (when set) for looking at by eye.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace smart_eq_testing {

inline void saveShotIfAsked(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TORVELINA_TEST_SHOTS");
    if (dir.isEmpty()) return;
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x0B, 0x0D, 0x11));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace smart_eq_testing
