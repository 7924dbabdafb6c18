#include "app/features/windows/presentation/widgets/windows_live_on_air_panel.h"

#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/live_intake_line.h"
#include "app/features/windows/presentation/widgets/windows_signal_path_elements.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina {

namespace style = signal_path_style;
using native_audio::WindowsLiveState;

namespace {

QFont onAirFont(qreal points, QFont::Weight weight) {
    QFont font(QString::fromLatin1(style::kFamily));
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QString colourRule(QRgb colour) { return QStringLiteral("color: %1;").arg(QColor::fromRgba(colour).name()); }

}  // namespace

QString windowsLiveStateLabel(const AppLocalizations& t, WindowsLiveState state) {
    switch (state) {
        case WindowsLiveState::off:
            return t.wLiveOff();
        case WindowsLiveState::connecting:
            return t.wLiveConnecting();
        case WindowsLiveState::buffering:
            return t.wLiveBuffering();
        case WindowsLiveState::playing:
            return t.wLivePlaying();
        case WindowsLiveState::stalled:
            return t.wLiveStalled();
        case WindowsLiveState::failed:
            return t.wLiveFailed();
    }
    return t.wLiveOff();
}

radio::LiveIntakeSnapshot windowsLiveIntakeSnapshot(const native_audio::WindowsDynamicAudioState& engine) {
    radio::LiveIntakeSnapshot snapshot;
    switch (engine.liveState) {
        case WindowsLiveState::connecting:
            snapshot.status = radio::LiveIntakeStatus::connecting;
            break;
        case WindowsLiveState::buffering:
            snapshot.status = radio::LiveIntakeStatus::buffering;
            break;
        case WindowsLiveState::playing:
            snapshot.status = radio::LiveIntakeStatus::playing;
            break;
        case WindowsLiveState::stalled:
            snapshot.status = radio::LiveIntakeStatus::stalled;
            break;
        case WindowsLiveState::failed:
            snapshot.status = radio::LiveIntakeStatus::failed;
            break;
        case WindowsLiveState::off:
            snapshot.status = radio::LiveIntakeStatus::off;
            break;
    }
    snapshot.buffered = engine.liveBuffered;
    snapshot.decoderName = engine.decoderName.value_or(QString()).trimmed();
    snapshot.sampleRateHz = engine.sampleRateHz;
    snapshot.measuredBitrateKbps = engine.liveMeasuredBitrateKbps;
    snapshot.netSpeedKbps = engine.liveNetSpeedKbps;
    return snapshot;
}

WindowsLiveOnAirFacts windowsLiveOnAirFacts(const native_audio::WindowsDynamicAudioState& engine) {
    return {engine.liveState, engine.liveError, engine.liveStallCount, windowsLiveIntakeSnapshot(engine)};
}

WindowsLiveOnAirPanel::WindowsLiveOnAirPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windows-live-on-air"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 10, 10);
    column->setSpacing(6);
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
    refresh();
}

void WindowsLiveOnAirPanel::present(const native_audio::WindowsDynamicAudioState& engine) {
    WindowsLiveOnAirFacts shown = windowsLiveOnAirFacts(engine);
    if (shown == shown_) return;
    shown_ = std::move(shown);
    refresh();
}

void WindowsLiveOnAirPanel::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool failed = shown_.state == WindowsLiveState::failed;
    state_->setText(windowsLiveStateLabel(t, shown_.state));
    state_->setStyleSheet(colourRule(failed ? style::kDimGrey : style::kLightGrey));
    // An error the engine gave, at most three lines of it.
    const QString error = shown_.error.value_or(QString()).trimmed();
    error_->setVisible(failed && !error.isEmpty());
    error_->setMaximumHeight(3 * error_->fontMetrics().lineSpacing());
    error_->setText(error);
    gauge_->setBuffered(shown_.intake.buffered);
    intake_->setSnapshot(shown_.intake);
    stalls_->setVisible(shown_.stallCount > 0);
    stalls_->setText(t.wStalls(int(shown_.stallCount)));
}

bool WindowsLiveOnAirPanel::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refresh();
    return QWidget::event(event);
}

void WindowsLiveOnAirPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(style::kStage));
    p.fillRect(QRect(0, 0, 2, height()), QColor::fromRgba(style::kGold));
}

}  // namespace torvelina
