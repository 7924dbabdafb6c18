/*
 * Draws one selectable tile by hand from the Look it was last given. setLook() stores the Look and
 * starts the fade of the frame and fill; paintEvent() combines the fade's progress with the stored
 * texts. Inline tiles shrink title and subtitle together onto one baseline, while stacked tiles
 * shrink only the title and wrap or elide the subtitle. A click just calls the callback, so a tile
 * becomes selected only through a later setLook().
 */
#include "app/features/smart_eq/presentation/widgets/reverb_tile.h"

#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/smart_eq/domain/reverb_stage_values.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace torvelina::smart_eq {

namespace {

constexpr double kReverbTileTitlePt = 14.0 * 0.75;  // 14 px
// Pixels turned into points at 0.75 each, so 9 px becomes 6.75 pt.
constexpr double kReverbTileSubtitlePt = 9.0 * 0.75;

// The font scaled down until `text` fits `width`.
QFont reverbFittedFont(QFont font, const QString& text, double width) {
    // A 10.5 pt title 140 px wide in a 100 px space becomes 7.5 pt. The size never drops below 5
    // pt, so a very long text can still be too wide. The check for zero avoids dividing by the
    // width of an empty text.
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0) font.setPointSizeF(std::max(5.0, font.pointSizeF() * width / natural));
    return font;
}

}  // namespace

ReverbTile::ReverbTile(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)), pick_(new LitAnimation(this)) {
    pick_->setDurationMs(170);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, hence the test.
        if (onTap_) onTap_();
    });
}

void ReverbTile::setLook(Look look) {
    look_ = std::move(look);
    setText(look_.title);
    pick_->fadeTo(look_.selected ? 1.0 : 0.0);
    // Needed for changes the fade does not carry, such as a new title or dimming.
    update();
}

bool ReverbTile::showsSubtitle() const {
    if (look_.inlineLayout) return true;
    // Compares the tile's font with the application's default, so the height needed for the
    // subtitle can follow enlarged text.
    const double scale = QFontInfo(font()).pointSizeF() / QFont().pointSizeF();
    return reverbTileShowsSubtitle(height(), scale, look_.subtitleLines);
}

void ReverbTile::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (look_.dimmed) p.setOpacity(0.55);
    const double lit = pick_->progress();
    // The frame's pen grows to 2 px and half of it lies outside the path, so the 1 px inset keeps
    // it within the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The frame colour switches halfway through the fade, while width and fill change gradually:
    // at 0.6 the frame is in the accent, 1.6 px wide, over a fill of 6 % opacity.
    p.setPen(QPen(lit > 0.5 ? look_.accent : QColor(studio::kUnlitFrame), 1.0 + lit));
    p.setBrush(lit > 0 ? studio::withOpacity(look_.accent, 0.10 * lit) : QColor(studio::kUnlitFill));
    p.drawRoundedRect(box, 10, 10);

    QFont title = font();
    title.setPointSizeF(kReverbTileTitlePt);
    title.setWeight(look_.selected ? QFont::Bold : QFont::Medium);
    QFont subtitle = font();
    subtitle.setPointSizeF(kReverbTileSubtitlePt);
    const QColor titleInk = look_.selected ? look_.accent : QColor(0xD9, 0xDC, 0xE1);
    const QRectF inner = box.adjusted(6, 4, -6, -4);
    if (look_.inlineLayout) {
        const QString gap = QStringLiteral("  ");
        const double width = QFontMetricsF(title).horizontalAdvance(look_.title + gap) +
                             QFontMetricsF(subtitle).horizontalAdvance(look_.subtitle);
        // One factor for both texts keeps their proportion: 150 px of text in 120 px gives 0.8, so
        // 10.5 pt becomes 8.4 and 6.75 pt becomes 5.4. The widths are measured again afterwards
        // for centring.
        const double factor = width > inner.width() && width > 0 ? inner.width() / width : 1.0;
        title.setPointSizeF(kReverbTileTitlePt * factor);
        subtitle.setPointSizeF(kReverbTileSubtitlePt * factor);
        const double titleWidth = QFontMetricsF(title).horizontalAdvance(look_.title + gap);
        const double total = titleWidth + QFontMetricsF(subtitle).horizontalAdvance(look_.subtitle);
        const double baseline = inner.center().y() + QFontMetricsF(title).ascent() / 2.5;
        const double left = inner.center().x() - total / 2;
        p.setFont(title);
        p.setPen(titleInk);
        p.drawText(QPointF(left, baseline), look_.title);
        p.setFont(subtitle);
        p.setPen(studio::kDimText);
        p.drawText(QPointF(left + titleWidth, baseline), look_.subtitle);
        return;
    }
    title = reverbFittedFont(title, look_.title, inner.width());
    const bool withSubtitle = showsSubtitle();
    const double titleHeight = QFontMetricsF(title).height();
    const double subtitleHeight = withSubtitle ? QFontMetricsF(subtitle).lineSpacing() * look_.subtitleLines : 0.0;
    // Title and subtitle are centred as one block; the full number of subtitle lines is reserved
    // even if the text needs fewer.
    const double top = inner.center().y() - (titleHeight + subtitleHeight) / 2;
    p.setFont(title);
    p.setPen(titleInk);
    p.drawText(QRectF(inner.left(), top, inner.width(), titleHeight), Qt::AlignCenter, look_.title);
    if (!withSubtitle) return;
    p.setFont(subtitle);
    p.setPen(studio::kDimText);
    const QFontMetricsF metrics(subtitle);
    QStringList lines;
    QString rest = look_.subtitle;
    for (int i = 0; i < look_.subtitleLines && !rest.isEmpty(); ++i) {
        // The last permitted line takes all the remaining text and ends in an ellipsis if that is
        // too wide.
        if (i == look_.subtitleLines - 1) {
            lines << metrics.elidedText(rest, Qt::ElideRight, inner.width());
            break;
        }
        // Starts with the whole rest and steps back one space at a time until the part before the
        // space fits.
        int cut = static_cast<int>(rest.size());
        while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > inner.width()) cut = rest.lastIndexOf(' ', cut - 1);
        // With no space to break at, cut is 0 or less; taking the whole rest ends the loop instead
        // of adding an empty line.
        if (cut <= 0) cut = static_cast<int>(rest.size());
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    double y = top + titleHeight;
    for (const QString& line : lines) {
        p.drawText(QRectF(inner.left(), y, inner.width(), metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}

}  // namespace torvelina::smart_eq
