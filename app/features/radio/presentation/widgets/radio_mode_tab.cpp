/*
 * Paints two kinds of checkable button, both from a skin and a selected flag handed in through
 * setLook. setLook stores a copy of the skin, passes the flag on as the checked state and asks for
 * a repaint. When selected, a button is filled with its highlight colour and its text takes the
 * skin's background colour, so that it stands out on the fill.
 */
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"

#include "app/core/theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {
constexpr MaterialIcon kRussiaTabIcon{"flag", MaterialIcon::Style::round};
}

RadioModeTab::RadioModeTab(radio::RadioMode mode, QWidget* parent) : QAbstractButton(parent), mode_(mode) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(58);
}

void RadioModeTab::setLook(const PlayerSkin& skin, bool selected, bool quiet) {
    skin_ = skin;
    selected_ = selected;
    quiet_ = quiet;
    // A click toggles the checked state of a checkable button by itself, but painting reads
    // selected_, so the look changes only through setLook.
    setChecked(selected);
    update();
}

void RadioModeTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor amber = QColor::fromRgba(kHiResAmber);
    const bool hiRes = mode_ == radio::RadioMode::hiRes;
    // Quiet comes first, so it also takes the amber from the Hi-Res tab.
    const QColor tabColour = quiet_ ? skin_.textSecondary : hiRes ? amber : skin_.accent;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(selected_ ? QPen(tabColour, 1) : QPen(skin_.border, 1));
    p.setBrush(selected_ ? tabColour : skin_.surface);
    p.drawRoundedRect(box, 12, 12);
    const QColor ink = selected_ ? skin_.background : skin_.textSecondary;

    // The mark's box is 36 by 24 and centred: in a tab 80 wide it runs from 22 to 58. The label's
    // line starts at 34, below the mark's end at 31.
    const QRectF mark(width() / 2.0 - 18, 7, 36, 24);
    if (hiRes) {
        // On a quiet display the badge is left out and this tab shows its label alone.
        if (!quiet_) {
            p.setPen(QPen(amber, 1));
            p.setBrush(Qt::black);
            p.drawRect(mark.adjusted(0.5, 0.5, -0.5, -0.5));
            const QRectF upper(mark.left(), mark.top(), mark.width(), mark.height() / 2);
            // The upper half is amber under black letters and the lower half stays black under
            // amber ones. The inset of 1 keeps the fill off the frame.
            p.fillRect(upper.adjusted(1, 1, -1, 0), amber);
            QFont small = font();
            small.setPixelSize(8);
            small.setWeight(QFont::Black);
            p.setFont(small);
            p.setPen(Qt::black);
            p.drawText(upper, Qt::AlignCenter, QStringLiteral("Hi-Res"));
            p.setPen(amber);
            p.drawText(upper.translated(0, mark.height() / 2), Qt::AlignCenter, QStringLiteral("RADIO"));
        }
    } else {
        // A mode that is neither Hi-Res, russia nor world gets the favourite icon, and so would a
        // mode added later.
        const MaterialIcon icon = mode_ == radio::RadioMode::russia  ? kRussiaTabIcon
                                  : mode_ == radio::RadioMode::world ? icons::publicRounded
                                                                     : icons::favoriteRounded;
        // Taking 6 from each side turns the 36 by 24 box into a square of 24.
        MaterialIcons::paint(p, icon, mark.adjusted(6, 0, -6, 0), ink);
    }
    QFont label = font();
    label.setPixelSize(12);
    label.setWeight(selected_ ? QFont::Bold : QFont::Normal);
    p.setFont(label);
    p.setPen(ink);
    const QRectF line(4, 34, width() - 8, 18);
    // The label is the button's own text, which setLook does not touch. It is measured in the font
    // just set, because the bold face of a selected tab is wider and may be cut sooner.
    p.drawText(line, Qt::AlignCenter, QFontMetrics(label).elidedText(text(), Qt::ElideRight, int(line.width())));
}

RadioArtistTile::RadioArtistTile(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(52);
}

// Title and subtitle are kept in the tile's own fields and not in the button's text.
void RadioArtistTile::setLook(const PlayerSkin& skin, bool selected, const QString& title, const QString& subtitle) {
    skin_ = skin;
    selected_ = selected;
    title_ = title;
    subtitle_ = subtitle;
    setChecked(selected);
    update();
}

void RadioArtistTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(selected_ ? QPen(skin_.accent, 1) : QPen(skin_.border, 1));
    p.setBrush(selected_ ? skin_.accent : skin_.surface);
    p.drawRoundedRect(box, 12, 12);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::ExtraBold);
    p.setFont(titleFont);
    p.setPen(selected_ ? skin_.background : skin_.textPrimary);
    p.drawText(QRectF(14, 8, width() - 28, 18), Qt::AlignLeft | Qt::AlignVCenter, title_);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(11);
    p.setFont(subtitleFont);
    p.setPen(selected_ ? skin_.background : skin_.textSecondary);
    // The subtitle's row runs from 27 to 43, just under the title's, which ends at 26 in a tile 52
    // high.
    p.drawText(QRectF(14, 27, width() - 28, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(subtitleFont).elidedText(subtitle_, Qt::ElideRight, width() - 28));
}

}  // namespace torvelina
