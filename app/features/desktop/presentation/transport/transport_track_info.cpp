/*
 * Holds the current track and what a tap should do, and passes station and artwork on to the
 * cover. setTrack() is the one way in for both; it also switches the block between a clickable
 * state and an inert one. The two labels draw themselves, so refreshTexts() and restyle() push
 * strings, fonts and colours into them when the track, language, skin or parent calls for it.
 * Mouse and keyboard both end in the stored openPlayer_ callback.
 */
#include "app/features/desktop/presentation/transport/transport_track_info.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/desktop/presentation/transport/transport_cover.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr const char* kBrand = "TORVELINA AUDIO";

}  // namespace

TransportTrackInfo::TransportTrackInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transportTrackInfo"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    cover_ = new TransportCover(this);
    row->addWidget(cover_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addStretch();
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("transportTitle"));
    artist_ = new ElidedLabel(this);
    artist_->setObjectName(QStringLiteral("transportArtist"));
    texts->addWidget(title_);
    texts->addWidget(artist_);
    texts->addStretch();
    row->addLayout(texts, 1);
    restyle();
    refreshTexts();
}

void TransportTrackInfo::setTrack(const std::optional<playback::Track>& track,
                                  const std::optional<radio::RadioStation>& station, ProviderContainer* logos,
                                  std::function<void()> openPlayer) {
    // Replaced on every call, even for the same track, so the latest callback is the one that
    // runs.
    openPlayer_ = std::move(openPlayer);
    // Compared before track_ is overwritten; the texts are rewritten only for a different track.
    const bool changed = track != track_;
    track_ = track;
    cover_->setStation(station, logos);
    cover_->setArtworkPath(track_ ? track_->albumArtPath : std::nullopt);
    // A disabled widget gets no mouse or key input, and with Qt::NoFocus the Tab key passes it by.
    setEnabled(track_.has_value());
    setCursor(track_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(track_ ? Qt::TabFocus : Qt::NoFocus);
    if (changed) refreshTexts();
}

QString TransportTrackInfo::titleText() const { return title_->text(); }
QString TransportTrackInfo::artistText() const { return artist_->text(); }

void TransportTrackInfo::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    title_->setText(track_ ? track_->title : t.trackNotSelected());
    artist_->setText(track_ ? track_->artist : QString::fromLatin1(kBrand));
    // Read back from the labels, so that the accessible name matches the texts with and without a
    // track.
    setAccessibleName(title_->text() + QStringLiteral(" — ") + artist_->text());
    setToolTip(track_ ? title_->text() + QLatin1Char('\n') + artist_->text() : QString());
}

void TransportTrackInfo::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    QFont titleFont(skin.bodyFont);
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    QFont artistFont(skin.bodyFont);
    artistFont.setPixelSize(12);
    artist_->setFont(artistFont);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, skin.textPrimary);
    title_->setPalette(titlePalette);
    QPalette artistPalette = artist_->palette();
    artistPalette.setColor(QPalette::WindowText, skin.textSecondary);
    artist_->setPalette(artistPalette);
    update();
}

bool TransportTrackInfo::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refreshTexts();
    // The skin is looked up from this widget, so a new parent can bring another one.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) restyle();
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hovered_ = event->type() == QEvent::Enter;
        update();
    }
    return QWidget::event(event);
}

void TransportTrackInfo::mouseReleaseEvent(QMouseEvent* event) {
    // Opens on release, and only inside the block: pressing here and dragging off before letting
    // go does nothing.
    if (event->button() == Qt::LeftButton && track_ && rect().contains(event->position().toPoint()) &&
        openPlayer_) {
        openPlayer_();
        event->accept();
        return;
    }
    // The base class ignores the event, which lets it go on to the parent.
    QWidget::mouseReleaseEvent(event);
}

void TransportTrackInfo::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        track_ && openPlayer_) {
        openPlayer_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TransportTrackInfo::paintEvent(QPaintEvent*) {
    // Keyboard focus gets the same highlight as the mouse, so a Tab user sees where they are.
    if (!track_ || !(hovered_ || hasFocus())) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

}  // namespace torvelina
