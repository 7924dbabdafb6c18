/*
 * Shows the scan controls and turns their clicks into calls on the caller's Actions. A click
 * changes nothing here: the owner answers by handing a new RadioState to setState, and refresh
 * then works out every button's text, look and enabled state, and the progress part, from that one
 * stored copy. The progress bar beneath runs its own timer while it is visible and sweeps a block
 * across when there is no fraction to show.
 */
#include "app/features/radio/presentation/widgets/radio_scan_controls.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/radio_pane_rules.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr QRgb kStopRed = 0xFFB3392F;

}  // namespace

RadioScanProgressBar::RadioScanProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(4); }

// Setting a fraction stops the sweep and setting none lets it go on from where it stood, because
// phase_ is left alone here.
void RadioScanProgressBar::setFraction(std::optional<double> fraction) {
    fraction_ = fraction;
    update();
}

void RadioScanProgressBar::showEvent(QShowEvent*) {
    // A widget can get further show events while it is already visible, for instance when its
    // window is restored; the check keeps a second timer from starting and its id from overwriting
    // the first.
    if (!timer_) timer_ = startTimer(30);
}

void RadioScanProgressBar::hideEvent(QHideEvent*) {
    if (timer_) killTimer(timer_);
    // Zero stands for "no timer", so the next show event starts one again.
    timer_ = 0;
}

void RadioScanProgressBar::timerEvent(QTimerEvent*) {
    // The timer keeps ticking while a fraction is set, but costs no repaint.
    if (fraction_) return;
    // Fifty steps of 30 ms make one sweep, about a second and a half.
    phase_ = (phase_ + 2) % 100;
    update();
}

void RadioScanProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor accent = SkinScope::of(this).accent;
    QColor track = accent;
    track.setAlphaF(0.2);
    p.fillRect(rect(), track);
    if (fraction_) {
        // The clamp keeps the fill inside the track when the fraction lies outside 0 to 1.
        p.fillRect(QRectF(0, 0, width() * std::clamp(*fraction_, 0.0, 1.0), height()), accent);
    } else {
        // A third of the bar sweeping across.
        const qreal span = width() / 3.0;
        // The block starts just outside the left edge and leaves at the right, so the wrap of
        // phase_ does not show as a jump. At a width of 300 the span is 100: phase 0 gives x =
        // -100, phase 50 gives 100 and phase 98 gives 292.
        const qreal x = (width() + span) * phase_ / 100.0 - span;
        p.fillRect(QRectF(x, 0, span, height()), accent);
    }
}

RadioScanControls::RadioScanControls(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 8);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    poll_ = new LabelledButton(this);
    poll_->setObjectName(QStringLiteral("radioPollButton"));
    quality_ = new LabelledButton(this);
    quality_->setObjectName(QStringLiteral("radioQualityButton"));
    for (auto* button : {poll_, quality_}) {
        button->setFixedHeight(30);
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    // The phase is read at the click, not when the button was made, so one connection serves both
    // starting and stopping. An Actions member left empty makes the click do nothing. The two scan
    // buttons differ only in the deep flag they pass to start.
    connect(poll_, &QAbstractButton::clicked, this, [this] {
        if (radio::isScanRunning(state_.scanPhase)) {
            if (actions_.stop) actions_.stop();
        } else if (actions_.start) {
            actions_.start(false);
        }
    });
    connect(quality_, &QAbstractButton::clicked, this, [this] {
        if (radio::isScanRunning(state_.scanPhase)) {
            if (actions_.stop) actions_.stop();
        } else if (actions_.start) {
            actions_.start(true);
        }
    });
    order_ = new LabelledButton(this);
    order_->setObjectName(QStringLiteral("radioOrderButton"));
    experience_ = new LabelledButton(this);
    experience_->setObjectName(QStringLiteral("radioExperienceButton"));
    for (auto* button : {order_, experience_}) {
        button->setFixedHeight(26);
        column->addWidget(button);
    }
    connect(order_, &QAbstractButton::clicked, this, [this] {
        // Asks for the opposite of the stored order; the button's own text turns only once
        // setState brings the new value.
        if (actions_.setScanOrder) actions_.setScanOrder(!state_.useScanOrder);
    });
    connect(experience_, &QAbstractButton::clicked, this, [this] {
        if (actions_.freezeDossier) actions_.freezeDossier();
    });
    progress_ = new QWidget(this);
    auto* progressColumn = new QVBoxLayout(progress_);
    progressColumn->setContentsMargins(0, 4, 0, 0);
    progressColumn->setSpacing(4);
    bar_ = new RadioScanProgressBar(progress_);
    bar_->setObjectName(QStringLiteral("radioScanProgressBar"));
    caption_ = new QLabel(progress_);
    caption_->setObjectName(QStringLiteral("radioScanProgressText"));
    caption_->setWordWrap(true);
    progressColumn->addWidget(bar_);
    progressColumn->addWidget(caption_);
    column->addWidget(progress_);
    // Gives the buttons texts and looks from the default state_, before the first setState.
    refresh();
}

void RadioScanControls::setState(const radio::RadioState& state) {
    // A copy is kept because the click handlers and a later language or skin change read it again
    // without a new setState.
    state_ = state;
    refresh();
}

void RadioScanControls::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    const bool running = radio::isScanRunning(state_.scanPhase);

    // Dresses one scan button; own is the phase during which it acts as the stop button. The
    // tooltip stays the start hint even then.
    const auto lookScanButton = [&](LabelledButton* button, radio::RadioScanPhase own, MaterialIcon startIcon,
                                    const QString& startText, const QString& hint, bool accentFill) {
        const RadioScanButtonRole role = radioScanButtonRole(state_.scanPhase, own);
        // Built anew on each refresh, so a rim from the start look does not linger on the red stop
        // look.
        LabelledButton::Look look;
        look.radius = 8;
        look.fontPixelSize = 12;
        if (role == RadioScanButtonRole::stop) {
            look.fill = QColor::fromRgba(kStopRed);
            look.foreground = Qt::white;
            button->setMaterialIcon(icons::stopRounded);
            button->setText(texts.wStopShort());
        } else {
            if (accentFill) {
                look.fill = skin.accent;
                look.foreground = QColor::fromRgba(0xFF0A0A0A);
            } else {
                look.fill = QColor(0x1E, 0x1E, 0x24);
                QColor rim = skin.accent;
                rim.setAlphaF(0.7);
                look.rim = rim;
                look.foreground = skin.textPrimary;
            }
            button->setMaterialIcon(startIcon);
            button->setText(startText);
        }
        button->setLook(look);
        button->setToolTip(hint);
        button->setEnabled(role != RadioScanButtonRole::disabled);
    };
    lookScanButton(poll_, radio::RadioScanPhase::firstByte, icons::speedRounded, texts.wPollShort(),
                   texts.wRollCallHint(), true);
    lookScanButton(quality_, radio::RadioScanPhase::quality, icons::searchRounded, texts.wQualityShort(),
                   texts.wQualityCheckHint(), false);

    LabelledButton::Look plain;
    plain.fill = QColor(0x1E, 0x1E, 0x24);
    plain.rim = skin.border;
    plain.foreground = skin.textPrimary;
    plain.radius = 8;
    plain.fontPixelSize = 11;
    plain.bold = false;
    order_->setLook(plain);
    // Icon and text name the order a click would switch to, not the one in use.
    order_->setMaterialIcon(state_.useScanOrder ? icons::restartAltRounded : icons::boltRounded);
    order_->setText(state_.useScanOrder ? texts.wOriginalOrder() : texts.wFastestFirst());
    order_->setEnabled(radioOrderButtonEnabled(state_));
    experience_->setLook(plain);
    experience_->setMaterialIcon(icons::insightsRounded);
    experience_->setText(texts.rebuildFromExperience());
    experience_->setEnabled(radioExperienceButtonEnabled(state_));

    // Hiding this container also sends the bar its hide event, which stops the sweep's timer;
    // showing it starts the timer again.
    progress_->setVisible(running);
    // With no scan running the bar and caption keep their last values, unseen, until the next scan
    // overwrites them.
    if (running) {
        const RadioScanProgress progress = radioScanProgress(state_);
        bar_->setFraction(progress.fraction);
        switch (progress.caption) {
            case RadioScanProgress::Caption::betweenPasses:
                caption_->setText(texts.scanStatusBetweenPasses());
                break;
            case RadioScanProgress::Caption::rollCallStarting:
                caption_->setText(texts.wRollCallEllipsis());
                break;
            case RadioScanProgress::Caption::qualityStarting:
                caption_->setText(texts.wQualityCheckingEllipsis());
                break;
            case RadioScanProgress::Caption::counts:
                caption_->setText(
                    texts.wScanProgress(progress.qualityPhase ? texts.wQualityLower() : texts.wPollLower(),
                                        progress.completed, progress.total));
                break;
        }
        styleLabel(caption_, {skin.textSecondary, 10, 400, skin.bodyFont});
    }
}

bool RadioScanControls::event(QEvent* event) {
    // Texts and colours are copied into the buttons by refresh, so both kinds of change need a
    // full pass.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina
