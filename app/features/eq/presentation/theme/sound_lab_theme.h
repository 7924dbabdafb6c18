#pragma once
// The equalizer screen's sound-lab look: its colours and text face, the dark nebula backdrop
// with its star field, and the gold bevelled frame around the page's content.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

namespace torvelina {

namespace sound_lab {

inline constexpr QColor kGold(0xDA, 0xA5, 0x20);  // goldenrod
inline constexpr QColor kDarkGold(0xB8, 0x86, 0x0B);
inline constexpr QColor kBackground(0x05, 0x06, 0x0C);
inline constexpr QColor kCaption(0xD7, 0xDB, 0xE2);
inline constexpr QColor kDivider(0x30, 0x34, 0x3B);

// A colour with its opacity replaced.
QColor withAlpha(QColor colour, double alpha);
QColor lerp(const QColor& a, const QColor& b, double t);

// "Montserrat" at a point size (or pixel size) and weight.
QFont font(double pointSize, QFont::Weight weight = QFont::Normal);
QFont pixelFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// The rectangle's outline with its four corners cut at 45 degrees by `bevel`.
QPainterPath beveledRectPath(const QRectF& rect, double bevel);

}  // namespace sound_lab

// The nebula backdrop: violet, teal and gold glows on near-black, 220 fixed stars (seed 1147)
// and a vignette. Painted once per size and device pixel ratio; a paint only blits it.
class SoundLabBackdrop {
public:
    explicit SoundLabBackdrop(bool starfield = true) : starfield_(starfield) {}

    void paint(QPainter& painter, const QRectF& area);
    // The cached picture for `size` at `dpr` (made when the size, ratio or star field changed).
    const QPixmap& pixmap(QSize size, double dpr);
    void setStarfield(bool starfield);
    // Pictures made since creation.
    int renders() const { return renders_; }

    static void render(QPainter& painter, const QRectF& area, bool starfield);

private:
    bool starfield_;
    QPixmap cache_;
    int renders_ = 0;
};

// The gold frame drawn over the page's content, inset 10 pixels, which ignores the pointer.
class SoundLabFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 10;
    explicit SoundLabFrame(QWidget* parent = nullptr);

    // The rectangle the content takes inside a parent of `size`.
    static QRect contentRect(QSize size) {
        return QRect(QPoint(0, 0), size).adjusted(kInset, kInset, -kInset, -kInset);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvelina
