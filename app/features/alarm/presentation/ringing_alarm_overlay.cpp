/*
 * Lays a nearly opaque page over the screens below while an alarm rings and offers one action,
 * stopping it. The ringing service's currentAlarm drives it: follow shows or hides the overlay,
 * while stopAlarm only starts the stop and leaves the hiding to the next change of currentAlarm.
 * What is shown derives from ringing_ and stopping_ in refresh, which therefore has to run after
 * either changes while the overlay is up. Mouse, wheel, keys and Tab are caught in event,
 * keyPressEvent and focusNextPrevChild.
 */
#include "app/features/alarm/presentation/ringing_alarm_overlay.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "platform/state/async_tasks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// The leading F5 is the alpha, 245 of 255, so about 4 % of what lies below still shows through.
constexpr QRgb kGround = 0xF5050507;
constexpr int kMaxContentWidth = 560;

// The ring with the alarm-on icon.
class RingingBadge : public QWidget {
public:
    explicit RingingBadge(QWidget* parent) : QWidget(parent) { setFixedSize(112, 112); }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor accent = SkinScope::of(this).accent;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor glow = accent;
        glow.setAlphaF(0.12);
        p.setBrush(glow);
        p.setPen(QPen(accent, 2.5));
        // The pen is centred on the outline and reaches 1.25 pixels outwards; the inset of 2 keeps
        // the ring from being clipped at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        MaterialIcons::paint(p, icons::alarmOnRounded, QRectF(rect()).adjusted(30, 30, -30, -30), accent);
    }
};

}  // namespace

RingingAlarmOverlay::RingingAlarmOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ringingAlarmOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    // The column fills the window up to its widest and stays centred beyond: the stop button spans
    // it, the brand sits at its left edge.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(32, 28, 32, 36);
    auto* content = new QWidget(this);
    content->setMaximumWidth(kMaxContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch(1);
    // In a window 1000 wide the margins leave 936; the column stops at 560 and the two stretches
    // share the other 376, 188 each.
    outer->addWidget(content, 1000);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    brand_ = new QLabel(QStringLiteral("TORVELINA AUDIO"), content);
    brand_->setObjectName(QStringLiteral("ringingAlarmBrand"));
    column->addWidget(brand_);
    column->addStretch(1);
    badge_ = new RingingBadge(content);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    time_ = new QLabel(content);
    time_->setObjectName(QStringLiteral("ringingAlarmTime"));
    time_->setAlignment(Qt::AlignCenter);
    column->addWidget(time_);
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("ringingAlarmTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    triggered_ = new QLabel(content);
    triggered_->setObjectName(QStringLiteral("ringingAlarmTriggered"));
    triggered_->setAlignment(Qt::AlignCenter);
    column->addWidget(triggered_);
    column->addStretch(1);

    auto* stopCell = new QGridLayout;
    stop_ = new LabelledButton(content);
    stop_->setObjectName(QStringLiteral("ringingAlarmStop"));
    stop_->setMaterialIcon(icons::stopRounded);
    stop_->setFixedHeight(60);
    connect(stop_, &QAbstractButton::clicked, this, &RingingAlarmOverlay::stopAlarm);
    stopCell->addWidget(stop_, 0, 0);
    // Shares the button's grid cell and, being created later, lies on top of it; mouse events pass
    // through to the button.
    spinner_ = new BusySpinner(22, Qt::white, content);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
    stopCell->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    column->addLayout(stopCell);

    hide();
    // Comes last because follow uses the widgets built above.
    subscription_ = alarm::AlarmRingingService::currentAlarm().listen(
        [this](const std::optional<alarm::RingingAlarm>& ringing) { follow(ringing); });
}

// stopping_ is cleared here only when nothing rings any more. If another alarm takes over during a
// stop, the button stays busy until runStop ends and frees it.
void RingingAlarmOverlay::follow(const std::optional<alarm::RingingAlarm>& ringing) {
    ringing_ = ringing;
    if (!ringing_) {
        stopping_ = false;
        hide();
        return;
    }
    refresh();
    show();
    // Repeated for each alarm, since widgets created or raised since the last one may lie above
    // the overlay.
    raise();
    stop_->setFocus(Qt::OtherFocusReason);
}

void RingingAlarmOverlay::stopAlarm() {
    // A second press while a stop is under way is dropped, so one stop runs at a time.
    if (stopping_ || !ringing_) return;
    stopping_ = true;
    refresh();
    startDetached(runStop(QPointer<RingingAlarmOverlay>(this)), "stopping the alarm");
}

// Reaches the overlay only through the QPointer, as it may be destroyed while the stop is awaited.
QCoro::Task<> RingingAlarmOverlay::runStop(QPointer<RingingAlarmOverlay> overlay) {
    auto stopping = alarm::AlarmRingingService::stop();
    const Result<void> stopped = co_await stopping;
    // Still shown (a newer alarm, or a stop that failed): the button may be pressed again.
    if (overlay && overlay->stopping_) {
        overlay->stopping_ = false;
        if (overlay->ringing_) overlay->refresh();
    }
    // Needs no overlay, so a failed stop is logged even when the overlay has gone.
    if (!stopped.ok()) qWarning("The alarm could not be stopped: %s", stopped.errorMessage().c_str());
}

bool RingingAlarmOverlay::focusNextPrevChild(bool) {
    // The focus stays on the stop button: nothing below is reachable while the alarm shows.
    stop_->setFocus(Qt::TabFocusReason);
    // A child hands the Tab request up through its parents until it arrives here; answering true
    // ends it before the window moves the focus elsewhere.
    return true;
}

void RingingAlarmOverlay::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    styleLabel(brand_, {skin.accent, 12, 700, skin.bodyFont, 2.0});
    styleLabel(time_, {Qt::white, 96, 200, skin.titleFont});
    styleLabel(title_, {Qt::white, 22, 500, skin.bodyFont});
    QColor dim(Qt::white);
    dim.setAlphaF(0.6);
    styleLabel(triggered_, {dim, 15, 400, skin.bodyFont});
    if (ringing_) {
        time_->setText(ringing_->startedAt.toString(QStringLiteral("HH:mm")));
        // At most two lines, then an ellipsis.
        const QFontMetrics metrics(title_->font());
        // The 64 are the left and right margins of 32: a window 500 wide gives 436, one 1000 wide
        // is capped at 560, and below 184 the floor of 120 holds.
        const int lineWidth = std::max(120, std::min(width() - 64, kMaxContentWidth));
        QString title = ringing_->title;
        // Measures the title as a single line against two line widths: at 436 it stays whole up to
        // 872. A longer one is cut to 872 less three average characters, slack for the gap that
        // word wrap leaves at the end of the first line.
        if (metrics.horizontalAdvance(title) > lineWidth * 2)
            title = metrics.elidedText(title, Qt::ElideRight, lineWidth * 2 - metrics.averageCharWidth() * 3);
        title_->setText(title);
        title_->setToolTip(ringing_->title);
    }
    triggered_->setText(texts.alarmTriggered());
    LabelledButton::Look look;
    QColor red = QColor::fromRgba(TorvelinaColors::error);
    if (stopping_) red.setAlphaF(0.65);
    look.fill = red;
    look.foreground = Qt::white;
    look.radius = 18;
    look.fontPixelSize = 18;
    stop_->setLook(look);
    stop_->setText(stopping_ ? QString() : texts.stop());
    stop_->setMaterialIcon(stopping_ ? std::nullopt : std::optional<MaterialIcon>(icons::stopRounded));
    // A disabled button takes no clicks; calls from keyPressEvent are turned away by the test in
    // stopAlarm.
    stop_->setEnabled(!stopping_);
    spinner_->setVisible(stopping_);
}

void RingingAlarmOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kGround));
}

void RingingAlarmOverlay::keyPressEvent(QKeyEvent* event) {
    // Nothing below is reachable by keys while the alarm shows; Tab stays among the overlay's own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        stopAlarm();
    }
    // Accepted whatever the key, so that it does not travel on to the parent widgets.
    event->accept();
}

bool RingingAlarmOverlay::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LanguageChange:
        case QEvent::Resize:
            // A resize counts because the cut of the title depends on width(). While nothing rings
            // this is skipped, since follow refreshes before it shows the overlay.
            if (ringing_) refresh();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // The screens below cannot be used while the alarm shows.
            QWidget::event(event);
            // QWidget's own handlers ignore mouse and wheel events, which would send them on to
            // the parent, so the event is accepted after the base class has run.
            event->accept();
            return true;
        default:
            if (event->type() == SkinScope::changedEventType() && ringing_) refresh();
            break;
    }
    return QWidget::event(event);
}

}  // namespace torvelina
