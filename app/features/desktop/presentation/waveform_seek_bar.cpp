/*
 * Joins the player's state, the seek model and the painter. setConfig passes position and length
 * to the model, and paintInput turns the model's fraction, the load and the live animation into a
 * description of one frame. paintEvent stores that description in onScreen_, and updateChanged
 * compares the next one with it to repaint as little as possible. Mouse, keyboard and
 * accessibility actions end in seekTo, which reports the target through onSeek.
 */
#include "app/features/desktop/presentation/waveform_seek_bar.h"

#include "app/l10n/app_localizations.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace torvelina {

namespace {

// Clamped before rounding, so a step past either end reads 0% or 100%; 0.426 reads 43%.
QString percentText(double fraction) {
    return QString::number(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

class WaveformSeekBarAccessible : public QAccessibleWidget {
public:
    explicit WaveformSeekBarAccessible(WaveformSeekBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return bar()->accessibleLabel();
            case QAccessible::Value:
                return bar()->valueText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Follows seekability and not the widget's own enabled flag, which the bar leaves alone.
        s.disabled = !bar()->seekingEnabled();
        s.focusable = bar()->seekingEnabled();
        return s;
    }
    QStringList actionNames() const override {
        if (!bar()->seekingEnabled()) return {};
        return {increaseAction(), decreaseAction()};
    }
    void doAction(const QString& action) override {
        if (action == increaseAction()) bar()->stepBy(WaveformSeekModel::kAccessibleStep);
        if (action == decreaseAction()) bar()->stepBy(-WaveformSeekModel::kAccessibleStep);
    }
    QString localizedActionDescription(const QString& action) const override {
        // The description is the value the step would lead to: at 42 % with a step of 5 % it reads
        // 47%.
        if (action == increaseAction()) return bar()->valueTextAfterStep(WaveformSeekModel::kAccessibleStep);
        if (action == decreaseAction()) return bar()->valueTextAfterStep(-WaveformSeekModel::kAccessibleStep);
        return QAccessibleWidget::localizedActionDescription(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a WaveformSeekBar.
    WaveformSeekBar* bar() const { return static_cast<WaveformSeekBar*>(widget()); }
};

}  // namespace

void installWaveformSeekBarAccessibility() {
    static std::once_flag once;
    // The constructor of each bar comes through here; the flag lets the first call register the
    // factory and the later ones pass.
    std::call_once(once, [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            // The name must match the class name in Qt's meta-object, namespace included. A null
            // result leaves other objects to Qt's other factories.
            if (className == QLatin1String("torvelina::WaveformSeekBar") && object && object->isWidgetType())
                return new WaveformSeekBarAccessible(static_cast<WaveformSeekBar*>(object));
            return nullptr;
        });
    });
}

WaveformSeekBar::WaveformSeekBar(DesktopWaveformService* service, QWidget* parent)
    : QWidget(parent), service_(service) {
    installWaveformSeekBarAccessibility();
    setObjectName(QStringLiteral("windowsWaveformSeekBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    // Loops until stopped. It isn't started here; syncLiveAnimation does that when a live state
    // needs motion.
    animation_.setLoopCount(-1);
    animation_.setDuration(kConnectingPeriodMs);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void WaveformSeekBar::setConfig(Config config) {
    const bool first = !configured_;
    // Compared before config_ is overwritten below. A missing path and an empty one count as the
    // same source, and the first configuration always counts as a change so that load_ gets set.
    const bool sourceChanged =
        first || config.sourcePath.value_or(QString()) != config_.sourcePath.value_or(QString()) ||
        config.live != config_.live;
    const bool liveChanged = first || config.live != config_.live || config.liveState != config_.liveState;
    config_ = std::move(config);
    configured_ = true;
    // Must come before the seekingEnabled checks below, which read the model's new playback state.
    // A drag under way is dropped once seeking goes off.
    model_.setPlayback(config_.position, config_.duration, config_.live);
    if (!model_.seekingEnabled()) model_.cancelDrag();
    if (sourceChanged) reload();
    if (liveChanged) syncLiveAnimation(!first);
    // Position ticks come many times a second: the cursor and focus follow a change of seekability.
    if (const bool seekable = model_.seekingEnabled(); seekable != shownSeekable_) {
        // shownSeekable_ starts empty, which differs from both true and false, so the first
        // configuration sets the cursor and focus policy in either case.
        shownSeekable_ = seekable;
        setCursor(seekable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(seekable ? Qt::TabFocus : Qt::NoFocus);
    }
    updateChanged();
}

void WaveformSeekBar::updateChanged() {
    // The playhead's line and its antialiased edges, and the fallback line's round cap, lie within
    // this many pixels of the played length.
    constexpr int kPlayheadReachPx = 3;
    const WaveformPaintInput next = paintInput();
    // Nothing has been painted yet, so there is no frame to compare with.
    if (!onScreen_) {
        update();
        return;
    }
    if (next == *onScreen_) return;
    // The frame on screen with only its progress replaced: if this equals the next frame, nothing
    // but the playhead moved.
    WaveformPaintInput moved = *onScreen_;
    moved.progress = next.progress;
    if (!(moved == next)) {
        update();
        return;
    }
    // Going from 0.5 to 0.502 on a width of 1000 repaints x = 497 up to 505. onScreen_ changes
    // only in paintEvent, so several ticks before one paint all measure from the frame really
    // shown, and Qt joins their strips.
    const double from = onScreen_->progress * width();
    const double to = next.progress * width();
    const int left = static_cast<int>(std::floor(std::min(from, to))) - kPlayheadReachPx;
    const int right = static_cast<int>(std::ceil(std::max(from, to))) + kPlayheadReachPx;
    update(QRect(left, 0, right - left, height()));
}

void WaveformSeekBar::reload() {
    // The showing part restarts with the pair (live, path): the previous track's waveform is
    // never drawn for the next one, and a late result of an abandoned load is ignored.
    const int token = ++loadToken_;
    load_ =
        config_.live || !service_ ? WaveformLoad::finishedWith(nullptr) : service_->load(config_.sourcePath);
    // A load that is already finished needs no callback, as paintInput reads its result directly.
    // The callback only asks for a repaint.
    if (!load_->finished())
        load_->whenFinished(this, [this, token](const Waveform&) {
            if (token == loadToken_) update();
        });
}

void WaveformSeekBar::syncLiveAnimation(bool restart) {
    const auto state = config_.liveState;
    const bool animated =
        config_.live && (state == LiveSignalState::connecting || state == LiveSignalState::playing ||
                         state == LiveSignalState::reconnecting);
    if (!animated) {
        animation_.stop();
        // Back to the start value, so a still state doesn't keep the phase at which the motion
        // stopped.
        animation_.setCurrentTime(0);
        return;
    }
    const int period = state == LiveSignalState::playing ? kPlayingPeriodMs : kConnectingPeriodMs;
    // Without a forced restart, an animation already running at the right period goes on from its
    // phase.
    if (!restart && animation_.state() == QAbstractAnimation::Running && animation_.duration() == period)
        return;
    animation_.stop();
    animation_.setDuration(period);
    animation_.start();
}

double WaveformSeekBar::shownFraction() { return model_.shownFraction(now()); }

QString WaveformSeekBar::accessibleLabel() const {
    const AppLocalizations& t = AppLocalizations::of(this);
    return config_.live ? t.liveBroadcast() : t.wPlaybackPosition();
}

QString WaveformSeekBar::valueText() { return percentText(shownFraction()); }

QString WaveformSeekBar::valueTextAfterStep(double step) { return percentText(shownFraction() + step); }

// Steps from the fraction on screen, which includes a pending seek, so quick repeated steps add
// up: 40 %, 45 %, 50 %.
bool WaveformSeekBar::stepBy(double step) {
    if (!model_.seekingEnabled()) return false;
    seekTo(model_.seekFraction(shownFraction() + step, now()));
    return true;
}

WaveformPaintInput WaveformSeekBar::paintInput() {
    WaveformPaintInput input;
    // On the device pixel the playhead lands on: a position tick that stays within one pixel
    // leaves the frame as it is, so it repaints nothing.
    input.progress = devicePixelProgress(shownFraction(), width() * paintedPixelRatio_);
    input.live = config_.live;
    input.liveState = config_.liveState;
    // Stays 0 for a file, so the animation can't make two file frames compare as different.
    if (config_.live) input.animation = animation_.currentValue().toDouble();
    // load_ is null until the first configuration. An unfinished load gives no samples, which
    // makes the painter draw its plain line.
    if (!config_.live && load_) {
        input.loading = !load_->finished();
        input.samples = load_->finished() ? load_->result() : nullptr;
    }
    return input;
}

void WaveformSeekBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Looked up once per paint: a move to a screen of another ratio repaints the whole bar.
    paintedPixelRatio_ = devicePixelRatioF();
    // Has to follow the line above, since paintInput rounds the progress with that ratio.
    onScreen_ = paintInput();
    painter_.paint(painter, QSizeF(size()), paintedPixelRatio_, *onScreen_);
}

void WaveformSeekBar::seekTo(std::optional<WaveformSeekModel::Milliseconds> target) {
    // Repaints even without a target, because the end of a drag may change what is shown.
    update();
    if (!target || !config_.onSeek) return;
    config_.onSeek(std::chrono::duration_cast<std::chrono::microseconds>(*target));
}

void WaveformSeekBar::cancelDrag() {
    // Also forgets a press that hasn't become a drag, so the release that follows doesn't seek.
    pressX_.reset();
    if (!model_.dragging()) return;
    model_.cancelDrag();
    update();
}

void WaveformSeekBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !model_.seekingEnabled()) return QWidget::mousePressEvent(event);
    // A press only records where it began; the seek waits for the release.
    pressX_ = event->position().x();
    event->accept();
}

void WaveformSeekBar::mouseMoveEvent(QMouseEvent* event) {
    // After Escape pressX_ is empty, so moves with the button still held don't start the drag
    // again.
    if (!pressX_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const double x = event->position().x();
    // A horizontal move beyond the system's drag distance turns the press into a drag.
    if (!model_.dragging() && std::abs(x - *pressX_) < QApplication::startDragDistance()) return;
    // Once dragging, the distance check above no longer applies, so moving back close to the press
    // stays a drag.
    model_.dragTo(x, width());
    update();
}

void WaveformSeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressX_) return QWidget::mouseReleaseEvent(event);
    pressX_.reset();
    if (model_.dragging()) {
        seekTo(model_.endDrag(now()));
    } else {
        // A press that never passed the drag distance counts as a click at the point of release.
        seekTo(model_.click(event->position().x(), width(), now()));
    }
    event->accept();
}

void WaveformSeekBar::keyPressEvent(QKeyEvent* event) {
    // Escape abandons a drag; the arrow keys step as the slider's actions do.
    if (event->key() == Qt::Key_Escape && model_.dragging()) {
        cancelDrag();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        // While seeking is off stepBy returns false and the key goes on to QWidget.
        if (stepBy(event->key() == Qt::Key_Right ? WaveformSeekModel::kAccessibleStep
                                                 : -WaveformSeekModel::kAccessibleStep)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void WaveformSeekBar::focusOutEvent(QFocusEvent* event) {
    // Losing focus or being hidden abandons the drag without a seek, since the release may no
    // longer reach the bar.
    cancelDrag();
    QWidget::focusOutEvent(event);
}

void WaveformSeekBar::hideEvent(QHideEvent* event) {
    cancelDrag();
    QWidget::hideEvent(event);
}

}  // namespace torvelina
