/*
 * Shows the current track as an elided title above a centred line of subtitle and album, or a
 * prompt when there is no track. setInputs(), language changes and skin changes all lead to
 * refresh(), which sets the texts, fonts, colours and visibility afresh from inputs_. The title is
 * cut to fit by elideTitle(), which starts from the full text in fullTitle_ and runs again on each
 * resize. The shown...() methods decide which text wins, an override or the track's own. AlbumLink
 * paints the album name and acts as a link while it holds a callback.
 */
#include "app/features/player/presentation/widgets/track_info.h"

#include "app/core/skins/skin_scope.h"
#include "app/l10n/app_localizations.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina::player {

namespace {

constexpr int kTitlePixels = 16;

QFont trackInfoFont(const QString& family, int pixels, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Straight blend of all four channels: 0 gives `from`, 1 gives `to`, and 0.45 lies a little nearer
// to `from`.
QColor mixedColor(const QColor& from, const QColor& to, double amount) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}

QString textColorStyle(const QColor& color) {
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

}  // namespace

// Lets QTextLayout find the line breaks, then elides just the last permitted line, since
// QFontMetrics can shorten a single line but not a wrapped paragraph. With two lines allowed, a
// text that fits on one ends at the invalid second line and is returned without an ellipsis. A
// width of 0 or less, as before a layout, returns the text unchanged.
QString elideToLines(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0 || lines < 1) return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList shown;
    for (int line = 0; line < lines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid()) break;
        textLine.setLineWidth(width);
        if (line == lines - 1) {
            // Takes everything from the start of this line, not just what fits on it; otherwise
            // nothing would be left over to cause the ellipsis.
            const QString rest = text.mid(textLine.textStart());
            shown << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // The layout counts the space at a break as part of the line; trimming keeps it from
        // shifting centred text.
        shown << text.mid(textLine.textStart(), textLine.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

AlbumLink::AlbumLink(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerAlbumLink"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The callback decides the mode: with one the widget is a focusable link, without one plain text.
// Both branches set the same four properties, so a reused widget loses its link traits when the
// next album has no callback.
void AlbumLink::setAlbum(const QString& album, std::function<void()> open, const QColor& linkColor,
                         const QColor& plainColor, const QFont& font) {
    album_ = album;
    open_ = std::move(open);
    linkColor_ = linkColor;
    plainColor_ = plainColor;
    QFont shown = font;
    if (open_) shown.setWeight(QFont::DemiBold);
    // Has to come before updateGeometry(), because sizeHint() measures with font().
    setFont(shown);
    const AppLocalizations& t = AppLocalizations::of(this);
    if (open_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(t.openThisAlbum());
        setAccessibleName(t.openAlbumNamed(album));
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
        setToolTip(album);
        setAccessibleName(album);
    }
    updateGeometry();
    update();
}

QSize AlbumLink::sizeHint() const {
    const QFontMetrics metrics(font());
    // The extra height makes room for the underline, which is drawn 2 pixels below the baseline.
    return {metrics.horizontalAdvance(album_) + 2, metrics.height() + 2};
}

void AlbumLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    // The layout may grant less than sizeHint() asks for, so the name is cut to the real width.
    const QString text = metrics.elidedText(album_, Qt::ElideRight, width());
    p.setFont(font());
    QColor color = open_ ? linkColor_ : plainColor_;
    if (open_) color.setAlphaF(color.alphaF() * 0.82);
    p.setPen(color);
    p.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (open_) {
        QColor underline = linkColor_;
        underline.setAlphaF(underline.alphaF() * 0.45);
        const int y = metrics.ascent() + 2;
        p.setPen(QPen(underline, hasFocus() ? 1.5 : 1));
        // Follows the elided text rather than the widget's full width. The half pixel centres a
        // 1-wide line on a pixel row, which keeps it sharp with antialiasing on.
        p.drawLine(QPointF(0, y + 0.5), QPointF(std::min(width(), metrics.horizontalAdvance(text)), y + 0.5));
    }
}

void AlbumLink::mouseReleaseEvent(QMouseEvent* event) {
    if (open_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
    QWidget::mouseReleaseEvent(event);
}

void AlbumLink::keyPressEvent(QKeyEvent* event) {
    if (open_ &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        open_();
        return;
    }
    // Other keys, and all keys without a callback, go to the base class so that a parent can still
    // handle them.
    QWidget::keyPressEvent(event);
}

TrackInfo::TrackInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playerTrackInfo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("playerTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    title_->setMinimumWidth(1);
    // The title's own length must not ask for width: the label takes what the layout gives, and
    // elideTitle() fits the text to that. Otherwise a long title could widen the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title_);
    secondLine_ = new QWidget(this);
    auto* row = new QHBoxLayout(secondLine_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    subtitle_ = new QLabel(secondLine_);
    subtitle_->setObjectName(QStringLiteral("playerSubtitle"));
    subtitle_->setMinimumWidth(1);
    separator_ = new QLabel(QStringLiteral("  \u00B7  "), secondLine_);
    album_ = new AlbumLink(secondLine_);
    // Equal stretches on both sides keep the subtitle, separator and album centred as one group.
    row->addStretch(1);
    row->addWidget(subtitle_, 0);
    row->addWidget(separator_);
    row->addWidget(album_, 0);
    row->addStretch(1);
    column->addWidget(secondLine_);
    emptyTitle_ = new QLabel(this);
    emptyTitle_->setObjectName(QStringLiteral("playerEmptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyHint_ = new QLabel(this);
    emptyHint_->setAlignment(Qt::AlignCenter);
    column->addWidget(emptyTitle_);
    column->addWidget(emptyHint_);
    refresh();
}

void TrackInfo::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

QString TrackInfo::shownTitle() const {
    if (!inputs_.track) return {};
    // A blank title override falls back to the track's title, so a track's title is not blanked
    // out by an empty override.
    if (inputs_.titleOverride && !inputs_.titleOverride->trimmed().isEmpty())
        return inputs_.titleOverride->trimmed();
    return inputs_.track->title;
}

QString TrackInfo::shownSubtitle() const {
    if (!inputs_.track) return {};
    // Unlike the title, a blank override counts here: it replaces the artist with nothing, and
    // refresh() then hides the label.
    if (inputs_.subtitleOverride) return inputs_.subtitleOverride->trimmed();
    return inputs_.track->artist;
}

QString TrackInfo::shownAlbum() const {
    if (!inputs_.track || !inputs_.showAlbum) return {};
    return inputs_.track->album;
}

bool TrackInfo::albumIsLink() const { return album_->isLink() && !shownAlbum().isEmpty(); }

bool TrackInfo::showsEmptyState() const { return !inputs_.track.has_value(); }

void TrackInfo::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool empty = showsEmptyState();
    emptyTitle_->setVisible(empty);
    emptyHint_->setVisible(empty);
    title_->setVisible(!empty);
    // Leaves before fullTitle_ is updated, so it can still hold the previous track's title;
    // elideTitle() checks for this state itself.
    if (empty) {
        secondLine_->setVisible(false);
        emptyTitle_->setText(t.chooseTrack());
        emptyTitle_->setFont(trackInfoFont(skin.titleFont, 16, QFont::Bold));
        emptyTitle_->setStyleSheet(textColorStyle(skin.textMuted));
        emptyHint_->setText(t.toPlay());
        emptyHint_->setFont(trackInfoFont(skin.bodyFont, 12, QFont::Normal));
        emptyHint_->setStyleSheet(textColorStyle(skin.textMuted));
        return;
    }
    fullTitle_ = shownTitle();
    // Set before elideTitle() below, which measures with the label's font.
    title_->setFont(trackInfoFont(skin.titleFont, kTitlePixels, QFont::Bold));
    title_->setStyleSheet(textColorStyle(skin.accent));
    if (inputs_.maxLines) {
        // A fixed height keeps the rows below in place whatever the title's length.
        title_->setFixedHeight(int(std::ceil(kTitlePixels * 1.25 * *inputs_.maxLines)));
    } else {
        // Undoes an earlier setFixedHeight(), which had set both the minimum and the maximum.
        title_->setMinimumHeight(0);
        title_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    elideTitle();

    const QString a = shownSubtitle();
    const QString b = shownAlbum();
    // Hiding the whole row, not just its labels, also removes its space from the column.
    secondLine_->setVisible(!a.isEmpty() || !b.isEmpty());
    subtitle_->setText(a);
    subtitle_->setVisible(!a.isEmpty());
    subtitle_->setFont(trackInfoFont(skin.bodyFont, 13, QFont::Medium));
    subtitle_->setStyleSheet(textColorStyle(mixedColor(skin.textSecondary, skin.textPrimary, 0.45)));
    separator_->setVisible(!a.isEmpty() && !b.isEmpty());
    separator_->setFont(trackInfoFont(skin.bodyFont, 13, QFont::Normal));
    separator_->setStyleSheet(textColorStyle(skin.textMuted));
    album_->setVisible(!b.isEmpty());
    album_->setAlbum(b, inputs_.onOpenAlbum, skin.accent, skin.textMuted,
                     trackInfoFont(skin.bodyFont, 13, QFont::Medium));
}

void TrackInfo::elideTitle() {
    if (showsEmptyState()) return;
    // Without a line limit the title is still cut at two lines; what differs is that the label's
    // height is then free to follow the text.
    const int lines = inputs_.maxLines.value_or(2);
    title_->setText(elideToLines(fullTitle_, title_->font(), title_->width(), lines));
    // The tooltip carries the full title, since the label may show a shortened one.
    title_->setToolTip(fullTitle_);
}

void TrackInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Starts again from fullTitle_, so a title cut in a narrow window gets its words back when the
    // window widens.
    elideTitle();
}

bool TrackInfo::event(QEvent* event) {
    // Texts and colours are copied into the labels by refresh(), so a change of language or skin
    // shows only after it runs again. The event still goes on to the base class.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina::player
