/*
 * Draws the compact player bar and turns its clicks into player actions. Everything shown comes
 * from one Inputs value: fromContainer() builds it from the providers, or the owner passes it to
 * setInputs(). refresh() then derives the progress, the second line and what each skip button
 * does, and updates the child widgets. paintEvent() adds the progress strip from those derived
 * values, while a timer moves the strip's segment whenever progress has no fixed value to show.
 */
#include "app/features/player/presentation/widgets/mini_player.h"

#include "app/core/navigation/tab_history.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/player/presentation/widgets/player_colors.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/station_cycle.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/images/sized_image_loader.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina::player {

namespace {

constexpr int kMiniBarHeight = 2;
constexpr int kMiniRunningFrameMs = 16;
constexpr QRgb kMiniBufferingFrom = 0xFF3DDCFF;
constexpr QRgb kMiniBufferingTo = 0xFFB388FF;

// The thumbnail, decoded at the size it is shown.
class MiniArt : public QWidget {
public:
    explicit MiniArt(QWidget* parent) : QWidget(parent) {
        setFixedSize(MiniPlayer::kArtSide, MiniPlayer::kArtSide);
        // The loader is shared, so its signal also reports other widgets' pictures; a repaint
        // follows just for this widget's own path.
        connect(&SizedImageLoader::shared(), &SizedImageLoader::loaded, this,
                [this](const QString& source, int) {
                    if (source == path_) update();
                });
    }
    void setPath(const QString& path) {
        if (path == path_) return;
        path_ = path;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half the 0.5 pen, so the outline drawn at the end stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        p.fillPath(shape, skin.surface);
        std::optional<QImage> picture;
        // Asks for device pixels, not logical ones: at a ratio of 1.5 the side is 66 for a 44 px
        // thumbnail.
        const int side = int(std::lround(devicePixelRatioF() * MiniPlayer::kArtSide));
        // As long as the loader has no picture to give, the note icon below is painted; the loaded
        // signal then brings another paint.
        if (!path_.isEmpty()) picture = SizedImageLoader::shared().get(path_, side);
        if (picture && !picture->isNull()) {
            p.save();
            p.setClipPath(shape);
            // Scales the picture to cover the square and centres it. A 200 x 100 picture becomes
            // 87 x 43.5 in the 43.5 box, and the clip cuts 21.75 from each side.
            const QSizeF size = QSizeF(picture->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                               size.width(), size.height()),
                        *picture);
            // Lifts the clip before the outline is drawn, since it would cut off the outer half of
            // the stroke.
            p.restore();
        } else {
            MaterialIcons::paint(p, icons::musicNoteRounded, QRectF(box.center().x() - 10, box.center().y() - 10, 20, 20),
                                 fadedBy(skin.accent, 0.5));
        }
        p.setPen(QPen(fadedBy(skin.accent, 0.3), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    QString path_;
};

}  // namespace

MiniPlayer::MiniPlayer(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("miniPlayer"));
    row_ = new QWidget(this);
    art_ = new MiniArt(row_);
    title_ = new ElidedLabel(row_);
    title_->setObjectName(QStringLiteral("miniPlayerTitle"));
    second_ = new QStackedWidget(row_);
    buffering_ = new radio::RadioBufferingIndicator(160, 6, QColor::fromRgba(kMiniBufferingFrom),
                                                    QColor::fromRgba(kMiniBufferingTo));
    auto* bufferingBox = new QWidget;
    auto* bufferingLayout = new QHBoxLayout(bufferingBox);
    bufferingLayout->setContentsMargins(0, 0, 0, 0);
    bufferingLayout->addWidget(buffering_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bufferingLayout->addStretch(1);
    fallback_ = new ElidedLabel;
    artist_ = new ElidedLabel;
    artist_->setObjectName(QStringLiteral("miniPlayerArtist"));
    // refresh() casts secondLine_ straight to a page index, so the order of these pages must match
    // the values of MiniSecondLine.
    second_->addWidget(bufferingBox);
    second_->addWidget(fallback_);
    second_->addWidget(artist_);
    // A fixed height keeps the title from shifting when the pages change.
    second_->setFixedHeight(18);
    previous_ = new IconButton(icons::skipPreviousRounded, 28, row_);
    previous_->setObjectName(QStringLiteral("miniPlayerPrevious"));
    previous_->setMinimumSize(36, 36);
    play_ = new IconButton(icons::playArrowRounded, 36, row_);
    play_->setObjectName(QStringLiteral("miniPlayerPlay"));
    play_->setMinimumSize(40, 40);
    next_ = new IconButton(icons::skipNextRounded, 28, row_);
    next_->setObjectName(QStringLiteral("miniPlayerNext"));
    next_->setMinimumSize(36, 36);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    texts->addWidget(title_);
    texts->addWidget(second_);
    texts->addStretch(1);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);
    row->addWidget(art_, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    // The top margin keeps the row clear of the progress strip, which paintEvent() draws on the
    // bar itself.
    column->setContentsMargins(0, kMiniBarHeight, 0, 0);
    column->setSpacing(0);
    column->addWidget(row_, 1);

    running_.setInterval(kMiniRunningFrameMs);
    connect(&running_, &QTimer::timeout, this, [this] {
        // One sweep is 1500 ms of timer steps. The remainder carries over, so 1488 + 16 wraps to 4
        // and not to 0.
        runningPhase_ = (runningPhase_ + kMiniRunningFrameMs) % 1500;
        // Repaints the strip alone, not the whole bar, for each frame.
        update(0, 0, width(), kMiniBarHeight);
    });
    // The handlers look up the step and the function at the time of the click, so new inputs
    // change what a button does without reconnecting it. An unset function is skipped.
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (previousStep_ == MiniStep::station && inputs_.switchStation) inputs_.switchStation(-1);
        if (previousStep_ == MiniStep::queue && inputs_.previous) inputs_.previous();
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (nextStep_ == MiniStep::station && inputs_.switchStation) inputs_.switchStation(+1);
        if (nextStep_ == MiniStep::queue && inputs_.next) inputs_.next();
    });
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.playPause) inputs_.playPause();
    });

    if (container_) {
        // The bar is filled once here; after that a change in the player or in the quiet-driving
        // setting rebuilds all inputs.
        setInputs(fromContainer());
        player_ = container_->listen(playback::playerProvider, [this](const auto&) { setInputs(fromContainer()); });
        quiet_ = container_->listen(quietDrivingProvider, [this](const auto&) { setInputs(fromContainer()); });
    } else {
        refresh();
    }
}

MiniPlayer::~MiniPlayer() = default;

// Takes a snapshot of the providers plus the actions for the buttons. The actions capture the raw
// container pointer, so the container must outlive them.
MiniPlayer::Inputs MiniPlayer::fromContainer() {
    ProviderContainer* c = container_;
    Inputs inputs;
    inputs.state = c->read(playback::playerProvider);
    // Either source is enough: a quiet skin or the quiet-driving setting.
    inputs.calm = SkinScope::of(this).quiet || c->read(quietDrivingProvider);
    inputs.cyclableRadio = radio::canCycleRadio(*c, inputs.state);
    // With no engine, hasPrevious and hasNext keep their default of false.
    if (const auto& engine = c->read(playback::audioEngineProvider)) {
        inputs.hasPrevious = engine->hasPrevious();
        inputs.hasNext = engine->hasNext();
    }
    // Reads the player's state when it is called, so a step starts from the station playing at
    // that moment and not from the one in this snapshot.
    inputs.switchStation = [c](int step) { radio::switchRadioStation(*c, c->read(playback::playerProvider), step); };
    inputs.previous = [c] {
        startDetached(c->notifier(playback::playerProvider).previous(), "going to the previous track");
    };
    inputs.next = [c] { startDetached(c->notifier(playback::playerProvider).next(), "going to the next track"); };
    inputs.playPause = [c] {
        startDetached(c->notifier(playback::playerProvider).togglePlayPause(), "play or pause");
    };
    inputs.openPlayer = [c] { c->notifier(tabHistoryProvider).goTo(1); };
    return inputs;
}

void MiniPlayer::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

// Brings every child widget in line with inputs_ and the current skin. It keeps no history, so it
// can be called for any change.
void MiniPlayer::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    const playback::PlayerState& state = inputs_.state;
    const std::optional<playback::Track>& track = state.currentTrack();
    // Nothing playing: no space taken, the page above gets it.
    setFixedHeight(track ? kHeight : 0);
    // Hidden together with the zero height, so no child widget remains visible when there is no
    // track.
    row_->setVisible(track.has_value());
    progress_ = miniProgress(state, inputs_.calm);
    secondLine_ = miniSecondLine(state);
    if (progress_.running && track) {
        // start() on an active timer restarts its interval, so refreshes arriving faster than 16
        // ms would hold back the animation.
        if (!running_.isActive()) running_.start();
    } else {
        // Also stops when there is no track. runningPhase_ is kept, so the next run goes on from
        // where the segment stood.
        running_.stop();
    }
    // An empty path makes the thumbnail fall back to the note icon.
    static_cast<MiniArt*>(art_)->setPath(track && track->albumArtPath ? *track->albumArtPath : QString());
    title_->setText(track ? track->title : QString());
    styleLabel(title_, {skin.textPrimary, 14, 600, skin.bodyFont});
    fallback_->setText(t.stableStreamSaving());
    styleLabel(fallback_, {skin.accent, 12, 500, QString()});
    artist_->setText(track ? track->artist : QString());
    styleLabel(artist_, {fadedBy(skin.textSecondary, 0.7), 12, 400, skin.bodyFont});
    second_->setCurrentIndex(int(secondLine_));

    // Each side is decided separately, so one button can be active while the other is disabled.
    // The click handlers use these same results.
    previousStep_ = miniStep(inputs_.cyclableRadio, inputs_.hasPrevious);
    nextStep_ = miniStep(inputs_.cyclableRadio, inputs_.hasNext);
    previous_->setEnabled(previousStep_ != MiniStep::disabled);
    previous_->setIconColor(previousStep_ != MiniStep::disabled ? skin.accent : skin.textMuted);
    next_->setEnabled(nextStep_ != MiniStep::disabled);
    next_->setIconColor(nextStep_ != MiniStep::disabled ? skin.accent : skin.textMuted);
    play_->setIcon(state.isPlaying() ? icons::pauseRounded : icons::playArrowRounded);
    play_->setIconColor(skin.background);
    play_->setDisc(skin.accent);
    update();
}

QString MiniPlayer::title() const { return title_->text(); }

// Returns the text of the page now showing. The buffering page has an indicator and no text, so it
// gives an empty string.
QString MiniPlayer::secondLineText() const {
    switch (secondLine_) {
    case MiniSecondLine::buffering: return {};
    case MiniSecondLine::fallback: return fallback_->text();
    case MiniSecondLine::artist: return artist_->text();
    }
    return {};
}

void MiniPlayer::paintEvent(QPaintEvent*) {
    if (!inputs_.state.currentTrack()) return;
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.fillRect(rect(), skin.background);
    // Hairlines above and below.
    p.setPen(QPen(fadedBy(skin.accent, 0.3), 0.5));
    // A quarter pixel is half the hairline's width, which keeps the line within the bar's edge.
    p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
    p.setPen(QPen(fadedBy(skin.accent, 0.15), 0.5));
    p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    const QRectF bar(0, 0, width(), kMiniBarHeight);
    p.fillRect(bar, fadedBy(skin.border, 0.3));
    // Calm mode swaps the accent for the secondary text colour, in both the running and the fixed
    // form.
    const QColor fill = progress_.calm ? skin.textSecondary : skin.accent;
    if (progress_.running) {
        // A segment a third of the width sweeps across and comes round again.
        const double phase = runningPhase_ / 1500.0;
        const double segment = width() / 3.0;
        // The segment starts just outside the left edge and ends just outside the right one. On a
        // bar 300 wide it is 100 long: left is -100 at phase 0, 100 at half and close to 300 at
        // the end. The intersection trims what lies outside.
        const double left = -segment + phase * (width() + segment);
        p.fillRect(QRectF(left, 0, segment, kMiniBarHeight).intersected(bar), fill);
    } else if (progress_.value > 0) {
        // The value is a share of the width: 0.25 on a bar 400 wide fills 100 px. Zero leaves the
        // bare track.
        p.fillRect(QRectF(0, 0, width() * progress_.value, kMiniBarHeight), fill);
    }
}

// Acts on release, and checks the position again, so a press dragged off the bar before letting go
// does not open the player.
void MiniPlayer::mouseReleaseEvent(QMouseEvent* event) {
    // The buttons take their own clicks; anywhere else on the bar opens the player.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        inputs_.state.currentTrack() && inputs_.openPlayer)
        inputs_.openPlayer();
}

bool MiniPlayer::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange ||
        event->type() == SkinScope::changedEventType()) {
        // A new skin can change its quiet flag, which feeds calm, so the inputs are read again.
        // The other events, and a bar without a container, reuse the inputs already held.
        if (container_ && event->type() == SkinScope::changedEventType()) {
            setInputs(fromContainer());
        } else {
            refresh();
        }
    }
    return QWidget::event(event);
}

}  // namespace torvelina::player
