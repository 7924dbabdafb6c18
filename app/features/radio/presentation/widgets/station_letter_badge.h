#pragma once
// The stand-in for a station's logo: a square tinted by a hue drawn from the station's name (so a
// station keeps its colour from run to run) with up to two initials, or a radio icon when the
// name gives none. Pale with a mid-tone frame on a light skin, deep with a lighter frame on a dark
// one.

#include "app/core/skins/player_skin.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace torvelina::radio {

// 0..359: the lower-cased name's UTF-16 units folded as h = (h x 31 + c) mod 2^31, then mod 360.
double stationHue(const QString& name);
// Up to two upper-case letters: bracketed and parenthesised parts left out, words that begin with
// a letter preferred; one word gives its first two units, more give the first unit of each of the
// first two. Empty when the name has no letters or digits outside brackets.
QString stationInitials(const QString& name);
// The WCAG relative luminance of an opaque colour, 0..1.
double relativeLuminance(const QColor& colour);

struct StationBadgeColours {
    QColor fill;
    QColor frame;
    bool operator==(const StationBadgeColours&) const = default;
};
// By the luminance of the skin's surface: below 0.5 is a dark skin.
StationBadgeColours stationBadgeColours(double hue, const QColor& surface);

class StationLetterBadge : public QWidget {
    Q_OBJECT
public:
    explicit StationLetterBadge(QWidget* parent = nullptr);

    void setName(const QString& name);
    const QString& name() const { return name_; }

    // The badge filling `box`, for views that paint their rows.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const PlayerSkin& skin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

}  // namespace torvelina::radio
