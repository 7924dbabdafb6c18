/*
 * Builds the studio's transport row and keeps it in step with the player: station or track
 * buttons, a seek slider with its times, the codec label and the volume. User input goes to the
 * player's notifier or the radio switch, and the widgets are set from player state in refresh,
 * which runs again when that state changes. The codec label follows a provider of its own through
 * refreshCodec. A separate helper spaces out volume levels sent through a callback, so that a drag
 * does not send every step at once.
 */
#include "app/features/smart_eq/presentation/pages/studio_transport.h"

#include "app/core/theme/material_icons.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/features/radio/presentation/providers/station_cycle.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

using Duration = playback::PlayerState::Duration;

constexpr int kRowHeight = 40;

// The fixed width keeps the slider from shifting as the digits change.
QLabel* timeLabel(QWidget* parent, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setFixedWidth(34);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(studio::figureFont(8, false));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(studio::kUnlitText).name()));
    return label;
}

QFont codecFont() {
    QFont font = studio::figureFont(7, true);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

}  // namespace

// ---- The USB DAC's volume.

DacVolumeSender::DacVolumeSender(std::function<void(double)> send, Clock& clock)
    : send_(std::move(send)), throttle_(clock, kTrailing, kSpacing) {}

// Stores the level first, because the trailing call reads level_ when it runs and not when it was
// scheduled: after quick changes to 0.2, 0.3 and 0.4 it sends 0.4. So the last level gets through
// even when the throttle refused to send it at once.
void DacVolumeSender::change(double level) {
    level_ = level;
    if (throttle_.takeImmediatePush()) send_(level);
    throttle_.scheduleTrailing([this] { send_(level_); });
}

// ---- The codec label.

CodecTint codecTintOf(const QString& label) {
    if (label.isEmpty()) return CodecTint::none;
    // DSD is tested before lossless, so a label that passes both tests gets the DSD tint.
    if (playback::isDsdCodec(label)) return CodecTint::dsd;
    if (playback::isLosslessCodec(label)) return CodecTint::lossless;
    return CodecTint::plain;
}

CodecLabel::CodecLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studioCodecLabel"));
    setFont(codecFont());
}

void CodecLabel::setLabel(const QString& label) {
    if (label_ == label) return;
    label_ = label;
    // An empty label hides the widget, so the row gives it no space; updateGeometry makes the
    // layout ask for the new width.
    setVisible(!label_.isEmpty());
    updateGeometry();
    update();
}

QSize CodecLabel::sizeHint() const {
    if (label_.isEmpty()) return {0, 0};
    // Measures the upper-case text because that is what paintEvent draws. The 8 pixels are a gap
    // on the right: a text of 50 pixels asks for 58, and paintEvent takes the 8 off again so that
    // the gradient ends with the text.
    return {fontMetrics().horizontalAdvance(label_.toUpper()) + 8, fontMetrics().height()};
}

void CodecLabel::paintEvent(QPaintEvent* /*event*/) {
    if (label_.isEmpty()) return;
    QPainter p(this);
    p.setFont(font());
    const QRectF text(0, 0, width() - 8, height());
    QLinearGradient gradient(text.topLeft(), text.topRight());
    switch (tint()) {
    case CodecTint::dsd:
        gradient.setColorAt(0, QColor(0x8C, 0xFF, 0x8A));
        gradient.setColorAt(1, QColor(0x00, 0xD8, 0x4A));
        p.setPen(QPen(QBrush(gradient), 1));
        break;
    case CodecTint::lossless:
        gradient.setColorAt(0, QColor(0x3D, 0xDC, 0xFF));
        gradient.setColorAt(1, QColor(0xB3, 0x88, 0xFF));
        p.setPen(QPen(QBrush(gradient), 1));
        break;
    default: p.setPen(QColor(0x8A, 0x8F, 0x98)); break;
    }
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label_.toUpper());
}

// ---- The row.

StudioTransport::StudioTransport(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("studioTransport"));
    setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(44, 0, 44, 0);
    row->setSpacing(4);
    previous_ = new IconButton(icons::skipPreviousRounded, 22, this);
    previous_->setObjectName(QStringLiteral("studioPrevious"));
    playPause_ = new IconButton(icons::playArrowRounded, 26, this);
    playPause_->setObjectName(QStringLiteral("studioPlayPause"));
    next_ = new IconButton(icons::skipNextRounded, 22, this);
    next_->setObjectName(QStringLiteral("studioNext"));
    for (IconButton* button : {previous_, playPause_, next_}) {
        button->setIconColor(studio::kGold);
        row->addWidget(button);
    }
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        // Copies the state, so the station switch works from a fixed picture even if the player
        // changes during the call. Whether the button means station or track is decided at each
        // click, not when the row is built.
        const playback::PlayerState state = container_.read(playback::playerProvider);
        if (radio())
            radio::switchRadioStation(container_, state, -1);
        else
            startDetached(container_.notifier(playback::playerProvider).previous(), "the studio's previous");
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        const playback::PlayerState state = container_.read(playback::playerProvider);
        if (radio())
            radio::switchRadioStation(container_, state, +1);
        else
            startDetached(container_.notifier(playback::playerProvider).next(), "the studio's next");
    });
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        startDetached(container_.notifier(playback::playerProvider).togglePlayPause(), "the studio's play/pause");
    });

    auto* seekRow = new QWidget(this);
    // Fixed, so that spare width goes to the volume slider. Inside, two time labels of 34 and two
    // gaps of 2 leave 142 pixels for the seek slider.
    seekRow->setFixedWidth(214);
    auto* seekLayout = new QHBoxLayout(seekRow);
    seekLayout->setContentsMargins(0, 0, 0, 0);
    seekLayout->setSpacing(2);
    position_ = timeLabel(seekRow, Qt::AlignRight);
    position_->setObjectName(QStringLiteral("studioPosition"));
    seek_ = new TorvelinaSlider(seekRow);
    seek_->setObjectName(QStringLiteral("studioSeek"));
    SliderThemeData seekTheme = seek_->sliderTheme();
    seekTheme.trackHeight = 2.4;
    seek_->setSliderTheme(seekTheme);
    duration_ = timeLabel(seekRow, Qt::AlignLeft);
    duration_->setObjectName(QStringLiteral("studioDuration"));
    seekLayout->addWidget(position_);
    seekLayout->addWidget(seek_, 1);
    seekLayout->addWidget(duration_);
    row->addWidget(seekRow);
    row->addSpacing(10);
    codec_ = new CodecLabel(this);
    row->addWidget(codec_);

    speaker_ = new IconButton(icons::volumeUpRounded, 18, this);
    speaker_->setIconColor(studio::kGold);
    // The speaker is a picture made from a button; letting the mouse through keeps it from
    // reacting to hover or clicks.
    speaker_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(speaker_);
    volume_ = new TorvelinaSlider(this);
    volume_->setObjectName(QStringLiteral("studioVolume"));
    SliderThemeData volumeTheme = volume_->sliderTheme();
    volumeTheme.trackHeight = 7;
    volumeTheme.thumbShape = GemThumbShape{studio::kGold, 9};
    volume_->setSliderTheme(volumeTheme);
    // Captures nothing, so the painter does not depend on the lifetime of this row.
    volume_->setTrackPainter([](QPainter& p, const QRectF& area, double thumbX) {
        paintGlassTubeTrack(p, area, thumbX, studio::kGold);
    });
    row->addWidget(volume_, 1);
    volumeText_ = new QLabel(this);
    volumeText_->setObjectName(QStringLiteral("studioVolumeText"));
    volumeText_->setFixedWidth(26);  // "100" in full
    volumeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volumeText_->setFont(studio::figureFont(8, true));
    volumeText_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(studio::kUnlitText).name()));
    row->addWidget(volumeText_);

    watches_.push_back(container_.listen(playback::playerProvider, [this](const playback::PlayerState&) { refresh(); }));
    watches_.push_back(container_.listen(playback::nowPlayingFormatProvider,
                                         [this](const AsyncValue<playback::NowPlayingFormat>&) { refreshCodec(); }));
    // Both run once here, so the row is filled in before the first change arrives.
    refresh();
    refreshCodec();
}

// Shared by the tooltips and the click handlers, so what a button announces and what it does
// follow the same test.
bool StudioTransport::radio() const {
    return radio::canCycleRadio(container_, container_.read(playback::playerProvider));
}

void StudioTransport::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const playback::PlayerState& state = container_.read(playback::playerProvider);
    const bool cycling = radio();
    previous_->setToolTip(cycling ? t.previousStation() : t.previousTrack());
    next_->setToolTip(cycling ? t.nextStation() : t.nextTrack());
    playPause_->setIcon(state.isPlaying() ? icons::pauseRounded : icons::playArrowRounded);

    // A missing duration becomes zero and counts as unknown, as for a stream without an end. The
    // times are then hidden and the seek slider gets default parameters without a callback, so
    // dragging it seeks nowhere.
    const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(state.duration().value_or(Duration{0}));
    const bool known = total.count() > 0;
    position_->setVisible(known);
    duration_->setVisible(known);
    TorvelinaSlider::Params seek;
    if (known) {
        const auto position = std::chrono::duration_cast<std::chrono::milliseconds>(state.position());
        position_->setText(formatTransportTime(position));
        duration_->setText(formatTransportTime(total));
        seek.min = 0;
        seek.max = double(total.count());
        // The reported position may lie past the end; with a total of 200000 ms, a position of
        // 201500 puts the thumb at 200000.
        seek.value = std::clamp(double(position.count()), 0.0, double(total.count()));
        // Every step of a drag seeks, not only its end.
        seek.onChanged = [this](double ms) {
            // The slider works in milliseconds as a double; the cast drops the fraction, so 1234.9
            // seeks to 1234 ms.
            startDetached(container_.notifier(playback::playerProvider)
                              .seekTo(std::chrono::duration_cast<Duration>(std::chrono::milliseconds(std::int64_t(ms)))),
                          "the studio's seek");
        };
    }
    seek_->setParams(std::move(seek));

    // Slider and number both use the clamped level, so a volume of 1.2 shows as a full slider and
    // "100".
    const double level = std::clamp(state.volume(), 0.0, 1.0);
    TorvelinaSlider::Params volume;
    volume.value = level;
    volume.activeColor = studio::kGold;
    // Sends the value to the player and leaves the number alone; the text changes when the
    // player's new state comes back through refresh.
    volume.onChanged = [this](double value) {
        startDetached(container_.notifier(playback::playerProvider).setVolume(value), "the studio's volume");
    };
    volume_->setParams(std::move(volume));
    // Rounds to the nearest per cent: 0.496 shows as 50, and 0.004 as 0 although the level is not
    // quite zero.
    volumeText_->setText(QString::number(std::lround(level * 100.0)));
}

// A format that has no value yet and one without a codec both end as an empty label, which hides
// the widget instead of leaving the previous track's codec on show.
void StudioTransport::refreshCodec() {
    const AsyncValue<playback::NowPlayingFormat>& format = container_.read(playback::nowPlayingFormatProvider);
    const playback::NowPlayingFormat* value = format.valueOrNull();
    codec_->setLabel(value ? value->codecLabel().value_or(QString()) : QString());
}

}  // namespace torvelina::smart_eq
