#include "app/features/desktop/presentation/desktop_transport.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/desktop/domain/transport_rules.h"
#include "app/features/desktop/presentation/transport/transport_time_readout.h"
#include "app/features/desktop/presentation/transport/transport_track_info.h"
#include "app/features/desktop/presentation/transport/transport_volume.h"
#include "app/features/desktop/presentation/waveform_seek_bar.h"
#include "app/features/playback/domain/utils/station_open_failure.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

constexpr int kSkipSide = 40;
constexpr int kSkipIcon = 26;
constexpr int kPlaySide = 46;
constexpr int kButtonGap = 10;
constexpr int kReadoutGap = 10;
constexpr int kButtonsWidth = kSkipSide + kButtonGap + kPlaySide + kButtonGap + kSkipSide;

// The skin's dimmed colour for a skip button that cannot be used.
QColor dimmed(const PlayerSkin& skin) {
    QColor color = skin.textMuted;
    color.setAlphaF(0.7);
    return color;
}

}  // namespace

DesktopTransport::DesktopTransport(DesktopWaveformService* waveforms, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windows-desktop-transport"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    trackInfo_ = new TransportTrackInfo(this);
    previous_ = new IconButton(icons::skipPreviousRounded, kSkipIcon, this);
    previous_->setObjectName(QStringLiteral("transportPrevious"));
    playPause_ = new IconButton(icons::playArrowRounded, 28, this);
    playPause_->setObjectName(QStringLiteral("transportPlayPause"));
    next_ = new IconButton(icons::skipNextRounded, kSkipIcon, this);
    next_->setObjectName(QStringLiteral("transportNext"));
    positionReadout_ = new TransportTimeReadout(this);
    positionReadout_->setObjectName(QStringLiteral("transportPosition"));
    seekBar_ = new WaveformSeekBar(waveforms, this);
    durationReadout_ = new TransportTimeReadout(this);
    durationReadout_->setObjectName(QStringLiteral("transportDuration"));
    volume_ = new TransportVolume(this);
    // The actions are read at the moment of the press: the shell's latest inputs decide.
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.previous) inputs_.previous();
    });
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.playPause) inputs_.playPause();
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.next) inputs_.next();
    });
    refresh();
}

void DesktopTransport::setInputs(Inputs inputs) {
    const bool pageChanged = inputs.onPlayerPage != inputs_.onPlayerPage;
    // The player publishes its position many times a second: a tick that moves nothing else
    // updates the timeline only. The actions are taken as the same ones (the shell hands the same
    // actions each time); the buttons read them from the inputs when pressed.
    const bool timelineOnly = movesOnlyTheTimeline(inputs);
    inputs_ = std::move(inputs);
    if (timelineOnly) {
        refreshTimeline();
    } else {
        refresh();
    }
    if (pageChanged) layOut();
}

bool DesktopTransport::movesOnlyTheTimeline(const Inputs& next) const {
    const playback::PlayerState& shown = inputs_.state;
    return next.station == inputs_.station && next.logos == inputs_.logos && next.onPlayerPage == inputs_.onPlayerPage &&
           next.canGoNext == inputs_.canGoNext && next.canGoPrevious == inputs_.canGoPrevious &&
           next.state.copyWith(
               {.position = shown.position(), .bufferedPosition = shown.bufferedPosition()}) == shown;
}

void DesktopTransport::refreshTimeline() {
    const playback::PlayerState& state = inputs_.state;
    const bool live = isLiveTrack(state);
    // A station that did not open is not on the air: its readouts stop saying so.
    const bool onAir = live && !playback::stationFailedToOpen(state);
    const auto duration = shownTransportDuration(state);
    // Runs on every position tick: the texts are worded when the whole seconds they show change,
    // and looked up (up the widget tree) only for a stream.
    const ShownTimes times{onAir, std::chrono::duration_cast<std::chrono::seconds>(state.position()),
                           std::chrono::duration_cast<std::chrono::seconds>(duration)};
    if (times != shownTimes_) {
        shownTimes_ = times;
        positionReadout_->setText(onAir ? AppLocalizations::of(this).liveRu()
                                        : formatTransportDuration(state.position()));
        // The right readout says "LIVE" in every language.
        durationReadout_->setText(onAir ? QStringLiteral("LIVE") : formatTransportDuration(duration));
    }

    WaveformSeekBar::Config bar;
    if (state.currentTrack() && !live) bar.sourcePath = state.currentTrack()->filePath;
    bar.position = live ? std::chrono::microseconds{0} : state.position();
    bar.duration = duration;
    bar.onSeek = inputs_.seek;
    bar.live = live;
    bar.liveState = liveSignalStateOf(state);
    seekBar_->setConfig(std::move(bar));
}

void DesktopTransport::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    // With opaque skin colours the bar's fill covers every pixel: the widgets behind it are not
    // painted again for each move of the playhead.
    setAttribute(Qt::WA_OpaquePaintEvent, skin.surface.alpha() == 255 && skin.background.alpha() == 255);
    const AppLocalizations& t = AppLocalizations::of(this);
    const playback::PlayerState& state = inputs_.state;
    const bool hasTrack = state.currentTrack().has_value();
    shownTimes_.reset();  // worded again: the language may have changed

    trackInfo_->setTrack(state.currentTrack(), inputs_.station, inputs_.logos, inputs_.openPlayer);

    previous_->setEnabled(hasTrack && inputs_.canGoPrevious);
    previous_->setIconColor(inputs_.canGoPrevious ? skin.accent : dimmed(skin));
    previous_->setToolTip(t.previousTrack());
    previous_->setAccessibleName(t.previousTrack());
    next_->setEnabled(hasTrack && inputs_.canGoNext);
    next_->setIconColor(inputs_.canGoNext ? skin.accent : dimmed(skin));
    next_->setToolTip(t.nextTrack());
    next_->setAccessibleName(t.nextTrack());
    playPause_->setEnabled(hasTrack);
    playPause_->setDisc(skin.accent);
    playPause_->setIconColor(skin.background);
    playPause_->setIcon(state.isPlaying() ? icons::pauseRounded : icons::playArrowRounded);
    playPause_->setToolTip(state.isPlaying() ? t.pause() : t.play());
    playPause_->setAccessibleName(playPause_->toolTip());

    refreshTimeline();

    volume_->setVolume(state.volume(), inputs_.volume);

    // Hidden elements keep their state; on the player page only the timeline shows.
    const bool controls = !inputs_.onPlayerPage;
    const TransportLayout layout = TransportLayout::forWidth(width());
    trackInfo_->setVisible(controls && layout.trackInfoWidth > 0);
    volume_->setVisible(controls && layout.volumeWidth > 0);
    previous_->setVisible(controls);
    playPause_->setVisible(controls);
    next_->setVisible(controls);
}

void DesktopTransport::layOut() {
    const TransportLayout layout = TransportLayout::forWidth(width());
    const bool controls = !inputs_.onPlayerPage;
    const int h = height();
    const auto centreY = [h](int side) { return (h - side) / 2; };
    double x = layout.sideMargin;
    double right = width() - layout.sideMargin;
    if (layout.trackInfoWidth > 0) {
        // On the player page the block keeps its width as empty space.
        trackInfo_->setGeometry(int(x), centreY(64), int(layout.trackInfoWidth), 64);
        x += layout.trackInfoWidth + layout.gap;
    }
    if (layout.volumeWidth > 0) {
        volume_->setGeometry(int(right - layout.volumeWidth), centreY(40), int(layout.volumeWidth), 40);
        right -= layout.volumeWidth + layout.gap;
    }
    if (controls) {
        previous_->setGeometry(int(x), centreY(kSkipSide), kSkipSide, kSkipSide);
        playPause_->setGeometry(int(x) + kSkipSide + kButtonGap, centreY(kPlaySide), kPlaySide, kPlaySide);
        next_->setGeometry(int(x) + kSkipSide + kButtonGap + kPlaySide + kButtonGap, centreY(kSkipSide),
                           kSkipSide, kSkipSide);
        x += kButtonsWidth + layout.gap;
    }
    const int readoutY = centreY(TransportTimeReadout::kHeight);
    positionReadout_->move(int(x), readoutY);
    durationReadout_->move(int(right) - TransportTimeReadout::kWidth, readoutY);
    const int barLeft = int(x) + TransportTimeReadout::kWidth + kReadoutGap;
    const int barRight = int(right) - TransportTimeReadout::kWidth - kReadoutGap;
    seekBar_->setGeometry(barLeft, centreY(WaveformSeekBar::kHeight), std::max(0, barRight - barLeft),
                          WaveformSeekBar::kHeight);
    const bool showInfo = controls && layout.trackInfoWidth > 0;
    const bool showVolume = controls && layout.volumeWidth > 0;
    trackInfo_->setVisible(showInfo);
    volume_->setVisible(showVolume);
}

void DesktopTransport::resizeEvent(QResizeEvent*) { layOut(); }

void DesktopTransport::restyle() {
    refresh();
    update();
}

bool DesktopTransport::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType() ||
        event->type() == QEvent::ParentChange)
        restyle();
    return QWidget::event(event);
}

void DesktopTransport::paintEvent(QPaintEvent*) {
    // A position tick repaints the strip of the timeline the playhead crossed, over this
    // background: it is drawn once per size and skin, and each paint copies the part asked for.
    const PlayerSkin& skin = SkinScope::of(this);
    const BackgroundKey key{size(),
                            devicePixelRatioF(),
                            skin.surface.rgba(),
                            skin.background.rgba(),
                            skin.border.rgba(),
                            skin.accent.rgba()};
    if (!(key == backgroundKey_)) {
        background_ = paintedBackground(key);
        backgroundKey_ = key;
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), background_);
}

QImage DesktopTransport::paintedBackground(const BackgroundKey& key) {
    const QSize pixels(std::max(1, int(std::ceil(key.size.width() * key.devicePixelRatio))),
                       std::max(1, int(std::ceil(key.size.height() * key.devicePixelRatio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.devicePixelRatio);
    image.fill(Qt::transparent);
    const int w = key.size.width();
    const int h = key.size.height();
    QPainter p(&image);
    QLinearGradient fill(QPointF(0, 0), QPointF(0, h));
    fill.setColorAt(0, QColor::fromRgba(key.surface));
    fill.setColorAt(1, QColor::fromRgba(key.background));
    p.fillRect(QRect(0, 0, w, h), fill);
    p.fillRect(QRect(0, 0, w, 1), QColor::fromRgba(key.border));
    QColor glow = QColor::fromRgba(key.accent);
    glow.setAlphaF(0.18);
    QLinearGradient sheen(QPointF(0, 0), QPointF(w, 0));
    sheen.setColorAt(0, Qt::transparent);
    sheen.setColorAt(0.5, glow);
    sheen.setColorAt(1, Qt::transparent);
    p.fillRect(QRect(0, 1, w, 1), sheen);
    return image;
}

}  // namespace torvelina
