/*
 * Joins two time labels and a slider into a seek bar, with hold_ deciding which position is shown.
 * Reported positions enter through setInputs, drags through the slider's callbacks, and both end
 * in refresh, which writes the labels and gives the slider its parameters again. Only a release
 * calls the seek callback. Fonts and colours are set apart from this, in restyle.
 */
#include "app/features/player/presentation/widgets/progress_slider.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace torvelina::player {

// The clock must be in place before the body runs, because the refresh at its end already reads
// it.
ProgressSlider::ProgressSlider(QWidget* parent) : QWidget(parent), clock_([] { return HoldClock::now(); }) {
    setObjectName(QStringLiteral("playerProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(QStringLiteral("playerElapsed"));
    elapsed_->setFixedWidth(52);
    elapsed_->setAlignment(Qt::AlignCenter);
    elapsed_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so presses on the elapsed time are caught in eventFilter.
    elapsed_->installEventFilter(this);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("playerSeekSlider"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("playerTotal"));
    total_->setFixedWidth(44);
    total_->setAlignment(Qt::AlignCenter);
    row->addWidget(elapsed_);
    row->addWidget(slider_, 1);
    row->addWidget(total_);
    restyle();
    refresh();
}

void ProgressSlider::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

// An unknown duration gives 1 so that the slider's range is never empty: 0 becomes 1, 180000 stays
// as it is.
std::int64_t ProgressSlider::maximumMs() const {
    const std::int64_t duration = inputs_.duration.count();
    return duration > 0 ? duration : 1;
}

QString ProgressSlider::elapsedText() const { return elapsed_->text(); }
QString ProgressSlider::totalText() const { return total_->text(); }

void ProgressSlider::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    QFont label(skin.bodyFont);
    label.setPixelSize(12);
    label.setWeight(QFont::DemiBold);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    elapsed_->setFont(label);
    total_->setFont(label);
    const QString color = QStringLiteral("color: %1;").arg(skin.textSecondary.name(QColor::HexArgb));
    elapsed_->setStyleSheet(color);
    total_->setStyleSheet(color);
    SliderThemeData theme;
    theme.thumbShape = RoundThumbShape{8};
    theme.trackHeight = 4;
    theme.activeTrackColor = skin.accent;
    theme.thumbColor = skin.accent;
    theme.inactiveTrackColor = skin.border;
    QColor halo = skin.accent;
    halo.setAlphaF(0.3);
    theme.overlayColor = halo;
    theme.overlayRadius = 16;
    slider_->setSliderTheme(theme);
}

void ProgressSlider::refresh() {
    const std::int64_t duration = std::max<std::int64_t>(0, inputs_.duration.count());
    shownMs_ = hold_.shown(inputs_.position.count(), clock_());
    elapsed_->setText(elapsedLabel(shownMs_, duration, inputs_.showRemaining));
    total_->setText(formatPlayerDuration(duration));
    const std::int64_t maximum = maximumMs();
    double value = 0;
    // A drag uses the slider's own fractional value and so keeps the thumb where the user put it.
    // held() must imply that dragValue() is set, as it is dereferenced here.
    if (hold_.held()) {
        value = *hold_.dragValue();
    } else if (duration > 0) {
        value = double(shownMs_);
    }
    TorvelinaSlider::Params params;
    params.min = 0;
    params.max = double(maximum);
    params.value = std::clamp(value, 0.0, double(maximum));
    params.keyboardStep = 0.02;
    params.onChanged = [this](double ms) {
        hold_.drag(ms);
        refresh();
    };
    params.onChangeEnd = [this](double ms) {
        // The release is recorded and shown before seek is called, so a position reported during
        // that call already meets the hold.
        const std::int64_t target = hold_.release(ms, clock_());
        refresh();
        if (inputs_.seek) inputs_.seek(std::chrono::milliseconds(target));
    };
    slider_->setParams(std::move(params));
}

bool ProgressSlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == elapsed_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (inputs_.toggleRemaining) inputs_.toggleRemaining();
        // The left press is consumed even when no toggle callback is set; other events go on to
        // the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ProgressSlider::event(QEvent* event) {
    // A new parent triggers a restyle too, so the skin is looked up again from the widget's new
    // place.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange) restyle();
    return QWidget::event(event);
}

}  // namespace torvelina::player
