/*
 * Turns an icon's ligature name into a glyph drawn with one of two packaged icon fonts. The first
 * request for either style registers both fonts and keeps their family names for the rest of the
 * process. Painting looks up the family, and an empty one leads to a ring instead of text. Pixmaps
 * go through the same painting path.
 */
#include "app/core/theme/material_icons.h"

#include "app/core/theme/app_fonts.h"
#include "app/core/theme/packaged_fonts.h"

#include <QFontDatabase>
#include <QPixmap>

namespace torvelina {

namespace {

struct IconFonts {
    QString outlined;
    QString round;
};

QString loadIconFont(const QString& fontsourceDir, const QString& package) {
    if (fontsourceDir.isEmpty()) return {};
    const int id =
        AppFonts::registerFace(fontsourceDir, package, QStringLiteral("latin"), QStringLiteral("400"));
    if (id < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// Built once, on first use. A font that fails to load then stays an empty family until the process
// ends. The indexes rely on iconPackages() listing the outlined package before the round one.
const IconFonts& iconFonts() {
    static const IconFonts fonts = [] {
        const QString dir = AppFonts::fontsourceDir();
        const QStringList packages = packaged_fonts::iconPackages();
        return IconFonts{loadIconFont(dir, packages.at(0)), loadIconFont(dir, packages.at(1))};
    }();
    return fonts;
}

const QString& familyOf(MaterialIcon::Style style) {
    return style == MaterialIcon::Style::outlined ? iconFonts().outlined : iconFonts().round;
}

}  // namespace

bool MaterialIcons::available(MaterialIcon::Style style) { return !familyOf(style).isEmpty(); }

QFont MaterialIcons::font(MaterialIcon::Style style, int pixelSize) {
    // paint() checks available() before coming here, because an empty family would not select an
    // icon font.
    QFont font(familyOf(style));
    // Qt refuses pixel sizes of zero or less, so 1 is the floor.
    font.setPixelSize(std::max(1, pixelSize));
    // Without merging, Qt does not borrow missing glyphs from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    // The names become glyphs through the fonts' ligatures; nothing may split them.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void MaterialIcons::paint(QPainter& painter, MaterialIcon icon, const QRectF& box, const QColor& color) {
    // A 40 by 24 box gives a side of 24 and a square starting 8 from the left.
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!available(icon.style)) {
        // For a side of 24 the ring is 12 across with a pen of 2.
        painter.setPen(QPen(color, std::max(1.0, side / 12)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square.adjusted(side / 4, side / 4, -side / 4, -side / 4));
        painter.restore();
        return;
    }
    painter.setPen(color);
    painter.setFont(font(icon.style, int(std::lround(side))));
    painter.drawText(square, Qt::AlignCenter, QString::fromLatin1(icon.name));
    painter.restore();
}

QPixmap MaterialIcons::pixmap(MaterialIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
    // Physical pixels: size 24 at ratio 1.5 makes 36 by 36. With the ratio set on the pixmap,
    // painting still uses 24 logical units.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, icon, QRectF(0, 0, size, size), color);
    return pixmap;
}

}  // namespace torvelina
