/*
 * Paints a station's row and tells which part of it lies under a point. The layout grows inward
 * from the right edge: the heart is placed first, the badge against the heart, the state mark
 * against the badge, and the text takes what is left beside the logo. The same rectangle functions
 * serve painting, hit testing and tooltips, so a change to one moves all three together. The
 * delegate holds no row state; on each call it reads the station, the facts and the scan results
 * from the model.
 */
#include "app/features/radio/presentation/widgets/radio_station_delegate.h"

#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_station_list_model.h"
#include "app/features/radio/presentation/widgets/station_letter_badge.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "app/l10n/app_localizations.h"
#include "app/core/localization/l10n.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace torvelina {

namespace {

constexpr int kRowLogo = 56;
constexpr int kRowPadding = 10;
constexpr int kRowHeartSide = 40;
constexpr int kRowBadgeMinWidth = 58;
constexpr int kRowBadgeHeight = 20;
constexpr int kRowBufferBarWidth = 200;
const QColor kRowCyan = QColor::fromRgb(0x3DDCFF);
const QColor kRowViolet = QColor::fromRgb(0xB388FF);
const QColor kFallbackRowCyan = QColor::fromRgb(0x35C3D1);

QFont rowFont(const QString& family, int pixels, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont rowBadgeFont(const QString& family) { return rowFont(family, 10, QFont::ExtraBold); }

}  // namespace

// Draws text with every digit in a cell as wide as the font's widest digit, so a number that
// changes in place does not make its neighbours jitter. Other characters keep their own width. The
// text starts at the left of the box and is centred vertically.
void paintFixedDigitText(QPainter& p, const QRectF& box, const QString& text) {
    const QFontMetricsF metrics(p.font());
    double digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const auto advance = [&](QChar c) { return c.isDigit() ? digit : metrics.horizontalAdvance(c); };
    double total = 0;
    for (const QChar c : text) total += advance(c);
    QString shown = text;
    // Too long a text is cut where the ellipsis still fits behind it. If the box is narrower than
    // the ellipsis, room is negative, no character is kept and the ellipsis alone is drawn.
    if (total > box.width()) {
        const QString ellipsis = QStringLiteral("…");
        const double room = box.width() - metrics.horizontalAdvance(ellipsis);
        double used = 0;
        qsizetype keep = 0;
        while (keep < text.size() && used + advance(text[keep]) <= room) used += advance(text[keep++]);
        shown = text.left(keep) + ellipsis;
    }
    double x = box.left();
    // drawText with a point takes the baseline, so the middle of ascent and descent is put on the
    // box's centre. With ascent 12, descent 4 and the centre at 20 the baseline is 24 and the
    // glyphs span 12 to 28.
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    for (const QChar c : shown) {
        const double width = advance(c);
        // A narrow digit such as 1 is centred in its cell rather than left with a gap after it.
        const double inset = c.isDigit() ? (width - metrics.horizontalAdvance(c)) / 2 : 0;
        p.drawText(QPointF(x + inset, baseline), QString(c));
        x += width;
    }
}

RadioStationDelegate::RadioStationDelegate(const RadioStationListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// The item takes the full pitch, while the row's contents are placed within kRadioRowHeight from
// its top.
QSize RadioStationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRadioRowPitch};
}

// QRect::right() is left + width - 1, hence the + 1. For a row from 0 to 399 the heart spans 350
// to 389 and leaves 10 pixels free at the edge.
QRect RadioStationDelegate::heartRect(const QRect& row) {
    return {row.right() - kRowPadding - kRowHeartSide + 1, row.top() + (kRadioRowHeight - kRowHeartSide) / 2, kRowHeartSide,
            kRowHeartSide};
}

QRect RadioStationDelegate::badgeRect(const QRect& row, const std::optional<radio::RadioBadgeText>& badge) {
    // Without a badge an empty rectangle next to the heart is returned, so the state mark and the
    // text, which are measured from its left edge, move into the free space.
    if (!badge) return {heartRect(row).left() - 4, row.top() + kRadioRowHeight / 2, 0, 0};
    // A label 40 wide needs 52 with its padding and gets the minimum of 58; one of 50.3 is rounded
    // up to 51 and gets 63.
    const int width = std::max(kRowBadgeMinWidth, int(std::ceil(QFontMetricsF(rowBadgeFont({})).horizontalAdvance(badge->label))) + 12);
    return {heartRect(row).left() - 6 - width, row.top() + (kRadioRowHeight - kRowBadgeHeight) / 2, width, kRowBadgeHeight};
}

QRect RadioStationDelegate::stateMarkRect(const QRect& row, RadioRowStateMark mark,
                                          const std::optional<radio::RadioBadgeText>& badge) {
    // Keeps 8 pixels between the mark and the badge, or the empty spot a missing badge leaves.
    const int right = badgeRect(row, badge).left() - 8;
    switch (mark) {
        case RadioRowStateMark::bufferBar:
            return {right - kRowBufferBarWidth, row.top() + (kRadioRowHeight - 29) / 2, kRowBufferBarWidth, 29};
        case RadioRowStateMark::pending:
        case RadioRowStateMark::playing:
            return {right - 20, row.top() + (kRadioRowHeight - 20) / 2, 20, 20};
        case RadioRowStateMark::none:
            break;
    }
    // No mark: zero width at the right limit, so the text may run up to it.
    return {right, row.top() + kRadioRowHeight / 2, 0, 0};
}

// Points from kRadioRowHeight downwards, the divider included, hit nothing even though they lie
// inside the item's rectangle.
RadioStationDelegate::Hit RadioStationDelegate::hitTest(const QRect& row, const QPoint& point) {
    if (point.y() >= row.top() + kRadioRowHeight || !row.contains(point)) return Hit::none;
    return heartRect(row).contains(point) ? Hit::heart : Hit::row;
}

std::optional<radio::RadioBadgeText> RadioStationDelegate::badgeOf(const radio::RadioStation& station) const {
    const radio::RadioState* state = model_->radioState();
    // Without a radio state there are no scan results to describe, and the row goes without a
    // badge.
    if (!state) return std::nullopt;
    return radio::RadioBadgeText::describe(state->scanFor(station), state->standingOf(station));
}

bool RadioStationDelegate::bufferBarFor(const radio::RadioStation& station) const {
    const RadioRowFacts& facts = model_->facts();
    return facts.currentStationId == station.id && facts.buffering && !facts.quiet;
}

QColor RadioStationDelegate::badgeColour(radio::RadioBadgeTone tone) const {
    const PlayerSkin& skin = model_->facts().skin;
    // A quiet display drops the colour coding; the badge's label still tells the result.
    if (model_->facts().quiet) return skin.textSecondary;
    switch (tone) {
        case radio::RadioBadgeTone::good:
            return QColor::fromRgb(0x36D17C);
        case radio::RadioBadgeTone::warn:
            return QColor::fromRgb(0xFFB300);
        case radio::RadioBadgeTone::bad:
            return QColor::fromRgb(0xD32F2F);
        case radio::RadioBadgeTone::neutral:
            return skin.textSecondary;
        case radio::RadioBadgeTone::accent:
            return skin.accent;
    }
    return skin.textSecondary;
}

// Order matters here: the slide translation comes first so that everything up to the restore moves
// with it, and the mark is settled before the text because its rectangle decides how wide the name
// may be.
void RadioStationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const radio::RadioStation* station = model_->station(index.row());
    // Returns before save(), so the painter's state stack stays balanced.
    if (!station) return;
    const RadioRowFacts& facts = model_->facts();
    const PlayerSkin& skin = facts.skin;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Shifts the painting only; row keeps the item's resting position, so the rectangles below
    // need no correction.
    const double slide = model_->slideOffset(station->streamUrl);
    p.translate(0, slide);
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver) p.fillRect(QRect(row.left(), row.top(), row.width(), kRadioRowHeight), QColor(255, 255, 255, 10));

    const bool current = facts.currentStationId == station->id;
    const bool pending = facts.pendingStationId == station->id;
    const bool bufferBar = bufferBarFor(*station);
    const bool favourite = facts.favoriteIds.contains(station->id);
    // Warmed stations are marked only in favourites mode; elsewhere such a row shows the ordinary
    // heart.
    const bool warmed = facts.favouritesMode && facts.warmedIds.contains(station->id);
    const auto badge = badgeOf(*station);
    const RadioRowStateMark mark = radioRowStateMark(bufferBar, pending, current);

    // Logo.
    const QRectF logo(row.left() + kRowPadding, row.top() + (kRadioRowHeight - kRowLogo) / 2.0, kRowLogo, kRowLogo);
    radio::StationLogoPictures* logos = model_->logos();
    // The letter badge steps in when there is no picture store, the station has no stream address,
    // or the store has no picture to give.
    const auto picture = logos && !station->streamUrl.isEmpty() ? logos->picture(*station, kRowLogo) : std::nullopt;
    if (picture)
        radio::StationLogoPictures::paint(p, logo, *picture);
    else
        radio::StationLetterBadge::paint(p, logo, station->name, skin);

    // Name and second line.
    const QRect markBox = stateMarkRect(row, mark, badge);
    const int textLeft = int(logo.right()) + 12;
    // With no mark, markBox is already the limit 8 pixels short of the badge; a real mark needs
    // its own gap of 8 besides.
    const int textRight = (mark == RadioRowStateMark::none ? markBox.left() : markBox.left() - 8);
    const RadioStationDetails details = radioStationDetails(*station);
    const RadioRowSecondLine second = radioRowSecondLine(current, facts.fallback, bufferBar, details.exists());
    // The line is dropped when live numbers are called for but have not arrived. The switch
    // further down dereferences facts.liveNumbers and relies on this check.
    const bool hasSecond = second != RadioRowSecondLine::none &&
                           !(second == RadioRowSecondLine::liveNumbers && !facts.liveNumbers);
    const QFont nameFont = rowFont(skin.bodyFont, 14, current ? QFont::Bold : QFont::Medium);
    p.setFont(nameFont);
    p.setPen(current ? skin.accent : skin.textPrimary);
    const QFontMetrics nameMetrics(nameFont);
    // In a very narrow row the limits can cross; a width of 0 is used rather than a negative one.
    const int width = std::max(0, textRight - textLeft);
    // The height of 1000 is only generous room for wrapping, so the result tells how tall the
    // whole name would be.
    const QRect nameBounds = nameMetrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, station->name);
    const int nameHeight = std::min(nameBounds.height(), nameMetrics.lineSpacing() * 2);
    const int secondHeight = hasSecond ? 16 : 0;
    // Name, gap and second line are centred as one block: a name 34 high with its second line
    // makes 34 + 3 + 16 = 53, and half of what the row has left goes above it.
    const int top = row.top() + (kRadioRowHeight - nameHeight - (hasSecond ? secondHeight + 3 : 0)) / 2;
    QString name = station->name;
    if (nameBounds.height() > nameMetrics.lineSpacing() * 2) {
        // Two lines at most: the second one ends in an ellipsis.
        QTextLayout layout(name, nameFont);
        layout.beginLayout();
        // Only the first line is laid out, since all that is needed is where it breaks. The
        // remainder is then elided to the width of one line and joined on again, and drawText
        // wraps the result.
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        const QString head = name.left(first.textLength());
        name = head + nameMetrics.elidedText(name.mid(first.textLength()), Qt::ElideRight, width);
    }
    p.drawText(QRect(textLeft, top, width, nameHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name);
    const QRectF secondBox(textLeft, top + nameHeight + 3, width, secondHeight);
    switch (hasSecond ? second : RadioRowSecondLine::none) {
        case RadioRowSecondLine::fallbackNote:
            p.setFont(rowFont(skin.bodyFont, 11, QFont::DemiBold));
            p.setPen(facts.quiet ? skin.textSecondary : kFallbackRowCyan);
            p.drawText(secondBox, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(L10n::current().stableStreamReducedQuality(), Qt::ElideRight, width));
            break;
        case RadioRowSecondLine::liveNumbers:
            p.setFont(rowFont(skin.bodyFont, 12, QFont::ExtraBold));
            p.setPen(facts.quiet ? skin.textSecondary : radio::LiveBufferGauge::colorForSeconds(facts.liveNumbers->bufferSeconds));
            // Fixed digit cells keep this line still while its numbers change.
            paintFixedDigitText(p, secondBox, radioLiveNumbersLine(*facts.liveNumbers));
            break;
        case RadioRowSecondLine::details:
            paintDetails(p, secondBox, *station, details);
            break;
        case RadioRowSecondLine::none:
            break;
    }

    // State mark (the buffering bar itself is a widget the page lays over the row).
    if (mark == RadioRowStateMark::pending) {
        // A quiet display gets a still dot in place of the turning arc.
        if (facts.quiet) {
            p.setPen(Qt::NoPen);
            p.setBrush(skin.textSecondary);
            p.drawEllipse(QRectF(markBox).center(), 5, 5);
        } else {
            p.setPen(QPen(skin.accent, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus turns
            // the arc clockwise. A spinTurn of 0.25 gives -1440, a quarter turn; the arc itself
            // always covers 270 degrees.
            const int start = int(-facts.spinTurn * 360 * 16);
            p.drawArc(QRectF(markBox).adjusted(2, 2, -2, -2), start, 270 * 16);
        }
    } else if (mark == RadioRowStateMark::playing) {
        MaterialIcons::paint(p, icons::equalizerRounded, markBox, facts.quiet ? skin.textSecondary : skin.accent);
    }

    // Badge.
    if (badge) {
        // The half-pixel inset puts the one-pixel frame on whole pixels, which keeps it crisp
        // under antialiasing.
        const QRectF box = QRectF(badgeRect(row, badge)).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor colour = badgeColour(badge->tone);
        QColor fill = colour;
        fill.setAlphaF(0.12f);
        QColor frame = colour;
        frame.setAlphaF(0.70f);
        p.setPen(QPen(frame, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, 5, 5);
        p.setPen(colour);
        p.setFont(rowBadgeFont(skin.bodyFont));
        const double textWidth = QFontMetricsF(p.font()).horizontalAdvance(badge->label);
        // The label is centred by its natural width, but fixed digit cells can make it wider. The
        // box therefore starts 2 pixels early and is 8 wider, so that a label is not cut for a few
        // extra pixels.
        paintFixedDigitText(p, QRectF(box.center().x() - textWidth / 2 - 2, box.top(), textWidth + 8, box.height()), badge->label);
    }

    // Favourite button.
    const double hold = facts.heldStationId == station->id ? facts.holdProgress : 0.0;
    // Warmed outranks favourite, so a warmed station shows the bolt in place of the filled heart.
    const MaterialIcon icon = warmed ? icons::boltRounded : favourite ? icons::favoriteRounded : icons::favoriteBorderRounded;
    MaterialIcons::paint(p, icon, QRectF(heartRect(row)).adjusted(9, 9, -9, -9),
                         radioHeartColor(favourite, warmed, skin.textMuted, hold));

    // Divider, indented under the text.
    p.restore();
    painter->fillRect(QRect(row.left() + 66, row.top() + kRadioRowHeight, row.width() - 66, 1), skin.border);
}

// Draws country, codec and the rest on one line, each starting where the one before it ended. The
// codec gets its full width; only the country and the rest are shortened.
void RadioStationDelegate::paintDetails(QPainter& p, const QRectF& box, const radio::RadioStation& station,
                                        const RadioStationDetails& details) const {
    const RadioRowFacts& facts = model_->facts();
    const QFont plain = rowFont(facts.skin.bodyFont, 11, QFont::Normal);
    const QFont bold = rowFont(facts.skin.bodyFont, 11, QFont::Bold);
    const QFontMetricsF metrics(plain);
    const QString separator = QStringLiteral(" • ");
    // A lossless codec is set in bold with a colour gradient, except on a quiet display. The
    // choice is made before measuring because bold text is wider.
    const bool gradient = !details.codecPart.isEmpty() && playback::isLosslessCodec(station.codec) && !facts.quiet;
    const double codecWidth =
        details.codecPart.isEmpty() ? 0 : QFontMetricsF(gradient ? bold : plain).horizontalAdvance(details.codecPart);
    // The country carries the separator behind it whenever something follows. The rest brings one
    // in front only after a codec, so country and rest without a codec are still parted by a
    // single separator.
    const QString countryText =
        details.country.isEmpty() ? QString()
                                  : details.country + ((!details.codecPart.isEmpty() || !details.rest.isEmpty()) ? separator : QString());
    const QString restText = details.rest.isEmpty() ? QString()
                                                    : (details.codecPart.isEmpty() ? QString() : separator) + details.rest;
    // The country and the rest share what the codec leaves, 2 to 3.
    const double free = std::max(0.0, box.width() - codecWidth);
    const double countryNeed = metrics.horizontalAdvance(countryText);
    const double restNeed = metrics.horizontalAdvance(restText);
    double countryRoom = countryNeed;
    double restRoom = restNeed;
    // Room one side does not need goes to the other. With 100 free, a country of 70 and a rest of
    // 50, the country is first held to 40, the rest gets its 50, and the last line raises the
    // country to 50. With 30 and 90 the country keeps 30 and the rest is cut to 70.
    if (countryNeed + restNeed > free) {
        countryRoom = std::min(countryNeed, free * 2 / 5);
        restRoom = std::min(restNeed, free - countryRoom);
        countryRoom = std::min(countryNeed, free - restRoom);
    }
    p.setFont(plain);
    p.setPen(facts.skin.textMuted);
    double x = box.left();
    if (!countryText.isEmpty()) {
        p.drawText(QRectF(x, box.top(), countryRoom, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(countryText, Qt::ElideRight, countryRoom));
        x += countryRoom;
    }
    if (!details.codecPart.isEmpty()) {
        if (gradient) {
            // The glyphs are filled as a path so the gradient can run through them; addText takes
            // a baseline, worked out as for the fixed-digit text.
            QPainterPath path;
            const QFontMetricsF boldMetrics(bold);
            path.addText(QPointF(x, box.center().y() + (boldMetrics.ascent() - boldMetrics.descent()) / 2), bold,
                         details.codecPart);
            // The gradient spans exactly the codec's width, so the text runs through both colours
            // whatever its length.
            QLinearGradient fill(QPointF(x, 0), QPointF(x + codecWidth, 0));
            fill.setColorAt(0, kRowCyan);
            fill.setColorAt(1, kRowViolet);
            p.fillPath(path, fill);
        } else {
            p.drawText(QRectF(x, box.top(), codecWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter, details.codecPart);
        }
        x += codecWidth;
    }
    if (!restText.isEmpty())
        p.drawText(QRectF(x, box.top(), restRoom, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(restText, Qt::ElideRight, restRoom));
}

// Gives the heart and the badge tooltips of their own; events other than tooltips, and rows
// without a station, go to the base class.
bool RadioStationDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const radio::RadioStation* station = model_->station(index.row());
    if (!station || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const RadioRowFacts& facts = model_->facts();
    const AppLocalizations& texts = L10n::current();
    QString tip;
    // The hint follows the same order as the icon: warmed first, then favourite or not.
    if (heartRect(option.rect).contains(event->pos())) {
        const bool warmed = facts.favouritesMode && facts.warmedIds.contains(station->id);
        tip = warmed ? texts.steadyAirHint()
                     : facts.favoriteIds.contains(station->id) ? texts.removeFromFavoritesShort() : texts.toFavorites();
    } else if (const auto badge = badgeOf(*station); badge && badgeRect(option.rect, badge).contains(event->pos())) {
        tip = badge->hint;
    }
    // Away from the heart and badge, or with an empty hint, a tooltip still open from another spot
    // is taken down. Returning true reports the event as handled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

}  // namespace torvelina
