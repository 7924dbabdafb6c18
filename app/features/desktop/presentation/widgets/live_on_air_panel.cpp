/*
 * Shows the state of a live stream as a column of labels, a buffer gauge and an intake line. The
 * engine's state is first reduced to LiveOnAirFacts, the part the panel displays. present compares
 * these with shown_ and calls refresh only when they differ. refresh writes all changing texts
 * from shown_ alone, so it can also run without a new engine state, as it does after construction
 * and on a language change.
 */
#include "app/features/desktop/presentation/widgets/live_on_air_panel.h"

#include "app/features/desktop/presentation/widgets/signal_path_elements.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/live_intake_line.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

namespace style = signal_path_style;
using native_audio::LiveState;

namespace {

QFont onAirFont(qreal points, QFont::Weight weight) {
    QFont font(QString::fromLatin1(style::kFamily));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// QColor::name() gives #rrggbb, so any alpha in the colour is dropped in the style sheet.
QString colourRule(QRgb colour) { return QStringLiteral("color: %1;").arg(QColor::fromRgba(colour).name()); }

}  // namespace

QString liveStateLabel(const AppLocalizations& t, LiveState state) {
    // Without a default branch a compiler can warn about an enumerator missing here; a value
    // outside the enumerators reads as off.
    switch (state) {
        case LiveState::off:
            return t.wLiveOff();
        case LiveState::connecting:
            return t.wLiveConnecting();
        case LiveState::buffering:
            return t.wLiveBuffering();
        case LiveState::playing:
            return t.wLivePlaying();
        case LiveState::stalled:
            return t.wLiveStalled();
        case LiveState::failed:
            return t.wLiveFailed();
    }
    return t.wLiveOff();
}

radio::LiveIntakeSnapshot liveIntakeSnapshot(const native_audio::DynamicAudioState& engine) {
    radio::LiveIntakeSnapshot snapshot;
    switch (engine.liveState) {
        case LiveState::connecting:
            snapshot.status = radio::LiveIntakeStatus::connecting;
            break;
        case LiveState::buffering:
            snapshot.status = radio::LiveIntakeStatus::buffering;
            break;
        case LiveState::playing:
            snapshot.status = radio::LiveIntakeStatus::playing;
            break;
        case LiveState::stalled:
            snapshot.status = radio::LiveIntakeStatus::stalled;
            break;
        case LiveState::failed:
            snapshot.status = radio::LiveIntakeStatus::failed;
            break;
        case LiveState::off:
            snapshot.status = radio::LiveIntakeStatus::off;
            break;
    }
    snapshot.buffered = engine.liveBuffered;
    // A missing decoder name and a blank one both become an empty string.
    snapshot.decoderName = engine.decoderName.value_or(QString()).trimmed();
    snapshot.sampleRateHz = engine.sampleRateHz;
    snapshot.measuredBitrateKbps = engine.liveMeasuredBitrateKbps;
    snapshot.netSpeedKbps = engine.liveNetSpeedKbps;
    return snapshot;
}

LiveOnAirFacts liveOnAirFacts(const native_audio::DynamicAudioState& engine) {
    // The values go in by position, so their order has to match LiveOnAirFacts.
    return {engine.liveState, engine.liveError, engine.liveStallCount, liveIntakeSnapshot(engine)};
}

LiveOnAirPanel::LiveOnAirPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windows-live-on-air"));
    auto* column = new QVBoxLayout(this);
    // The wider left margin keeps the contents clear of the gold strip, 2 pixels wide, that
    // paintEvent draws at that edge.
    column->setContentsMargins(12, 10, 10, 10);
    column->setSpacing(6);
    // refresh doesn't touch this label, so its text is the same in every language.
    title_ = new QLabel(QStringLiteral("ON AIR"), this);
    QFont titleFont = onAirFont(7, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title_->setFont(titleFont);
    title_->setStyleSheet(colourRule(style::kGold));
    column->addWidget(title_);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("windows-live-state"));
    state_->setFont(onAirFont(11, QFont::DemiBold));
    column->addWidget(state_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("windows-live-error"));
    error_->setFont(onAirFont(8, QFont::Normal));
    error_->setWordWrap(true);
    error_->setStyleSheet(colourRule(style::kDimGrey));
    column->addWidget(error_);
    gauge_ = new radio::LiveBufferGauge(14, /*showLabel=*/true, this);
    gauge_->setObjectName(QStringLiteral("windows-live-buffer"));
    column->addWidget(gauge_);
    intake_ = new radio::LiveIntakeLine(QStringLiteral("windows-live-intake"), this);
    column->addWidget(intake_);
    stalls_ = new QLabel(this);
    stalls_->setObjectName(QStringLiteral("windows-live-stalls"));
    stalls_->setFont(onAirFont(8, QFont::Bold));
    stalls_->setStyleSheet(colourRule(style::kPending));
    column->addWidget(stalls_);
    // Fills the labels from the default facts, so the panel is consistent before the first call of
    // present.
    refresh();
}

void LiveOnAirPanel::present(const native_audio::DynamicAudioState& engine) {
    LiveOnAirFacts shown = liveOnAirFacts(engine);
    // Engine updates that change nothing shown here end at this line, without setting texts or
    // style sheets again.
    if (shown == shown_) return;
    shown_ = std::move(shown);
    refresh();
}

// Goes straight to the gauge and isn't part of shown_, so it takes effect without a refresh.
void LiveOnAirPanel::setDrivingMode(bool on) { gauge_->setDrivingMode(on); }

void LiveOnAirPanel::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool failed = shown_.state == LiveState::failed;
    state_->setText(liveStateLabel(t, shown_.state));
    state_->setStyleSheet(colourRule(failed ? style::kDimGrey : style::kLightGrey));
    // An error the engine gave, at most three lines of it.
    const QString error = shown_.error.value_or(QString()).trimmed();
    // An error text that comes with any state but failed stays hidden, and a failure without a
    // text leaves no empty line.
    error_->setVisible(failed && !error.isEmpty());
    // With a line spacing of 13 the label ends at 39 pixels, and wrapped text beyond that is cut
    // off. The limit is computed from the label's current font on each refresh.
    error_->setMaximumHeight(3 * error_->fontMetrics().lineSpacing());
    error_->setText(error);
    gauge_->setBuffered(shown_.intake.buffered);
    intake_->setSnapshot(shown_.intake);
    // The count appears from the first stall on; at 0 the label is hidden and takes no room in the
    // column.
    stalls_->setVisible(shown_.stallCount > 0);
    stalls_->setText(t.wStalls(int(shown_.stallCount)));
}

bool LiveOnAirPanel::event(QEvent* event) {
    // Qt doesn't translate texts set from code, so they are written again here. Calling present
    // with the same facts wouldn't do it, as it would return early.
    if (event->type() == QEvent::LanguageChange) refresh();
    return QWidget::event(event);
}

void LiveOnAirPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painted before the child widgets, which draw over it; the strip then covers the left edge of
    // the background.
    p.fillRect(rect(), QColor::fromRgba(style::kStage));
    p.fillRect(QRect(0, 0, 2, height()), QColor::fromRgba(style::kGold));
}

}  // namespace torvelina
