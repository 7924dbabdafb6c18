/*
 * Shows the state of a station scan and offers the buttons that start or stop it. The constructor
 * builds every child once; from then on refresh() only rewrites their texts, colours and
 * visibility from the stored state, time and quiet flag. Clicks go out through the action
 * callbacks and change nothing here: the panel looks different only after the owner hands back a
 * new state through setState(). Skin and language changes rerun refresh() on the same stored data.
 */
#include "app/features/radio/presentation/widgets/radar_panel.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/radio/presentation/radar_panel_rules.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/radar_scan_tile.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina {

namespace {

// Used for the layout margins and again in placeScope(), which has to subtract the same padding.
constexpr int kPanelPadding = 12;
constexpr double kScopeShare = 0.34;
constexpr int kScopeMin = 96;
constexpr int kScopeMax = 150;
constexpr double kPanelRollCallPace = 1.2;
constexpr double kPanelQualityPace = 0.7;
const QColor kPanelRollCallSweep = QColor::fromRgb(0x44FF7A);
const QColor kPanelQualitySweep = QColor::fromRgb(0x7FE9FF);
const QColor kPanelStopRed = QColor::fromRgb(0xD32F2F);
const QColor kPanelSmoothGreen = QColor::fromRgb(0x4CAF50);
const QColor kPanelStumblingAmber = QColor::fromRgb(0xFFB300);
constexpr MaterialIcon kPanelQuickIcon{"bolt", MaterialIcon::Style::round};
constexpr MaterialIcon kPanelDeepIcon{"manage_search", MaterialIcon::Style::round};
constexpr MaterialIcon kPanelStopIcon{"stop", MaterialIcon::Style::round};
constexpr MaterialIcon kPanelInsightsIcon{"insights", MaterialIcon::Style::round};

QLabel* panelWrappedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

// A wrapped label that shows at most `lines` lines of its style.
void panelLimitLines(QLabel* label, double pixelSize, const QString& family, int lines) {
    // The family and size should be those the caller gives to styleLabel(), or the limit will cut
    // through a line or leave a gap. With a line spacing of 14, four lines allow 4 * 14 + 2 = 58
    // pixels.
    QFont font(family);
    font.setPixelSize(int(pixelSize));
    label->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
}

QColor panelAlpha(QColor colour, double alpha) {
    // The colour is taken by value, so the skin's own colour is left as it was. The alpha is
    // replaced, not multiplied.
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

// The height of 8 belongs with the corner radius of 4 in paintEvent(): together they give fully
// round ends.
RadarProgressBar::RadarProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }

void RadarProgressBar::setValue(double value, const QColor& track, const QColor& bar) {
    // Clamped before the comparison, so 1.3 following 1.0 counts as no change. refresh() calls
    // this on every state, and the early return spares the repaint when nothing differs.
    value = std::clamp(value, 0.0, 1.0);
    if (value == value_ && track == track_ && bar == bar_) return;
    value_ = value;
    track_ = track;
    bar_ = bar;
    update();
}

void RadarProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(track_);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    if (value_ <= 0) return;
    // The bar is drawn at full width and clipped, not drawn narrower, so its left end keeps the
    // track's curve at small values. At 0.02 of 200 pixels only a 4-pixel slice of the round end
    // shows.
    p.setClipRect(QRectF(0, 0, width() * value_, height()));
    p.setBrush(bar_);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

// Each callback may be empty and is tested before it is called. The child pointers are plain
// because Qt's parent ownership deletes the widgets together with the panel.
RadarPanel::RadarPanel(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("radioRadarPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    scope_ = new EtherRadarScope(this);
    scope_->setObjectName(QStringLiteral("radioRadarScope"));
    // Starts at the smallest size; placeScope() enlarges it once the panel's width is known.
    scope_->setFixedSize(kScopeMin, kScopeMin);
    top->addWidget(scope_, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("radioRadarTitle"));
    hint_ = panelWrappedLabel(this, "radioRadarHint");
    progressText_ = new QLabel(this);
    progressText_->setObjectName(QStringLiteral("radioRadarProgressText"));
    words->addWidget(title_);
    words->addWidget(hint_);
    words->addWidget(progressText_);
    // Takes up the spare height, so the words stay at the top beside the scope.
    words->addStretch(1);
    top->addLayout(words, 1);
    column->addLayout(top);

    bar_ = new RadarProgressBar(this);
    bar_->setObjectName(QStringLiteral("radioRadarProgressBar"));
    column->addWidget(bar_);

    // A widget of its own rather than a bare layout, so that refresh() can hide all the counters
    // with one call.
    counterRow_ = new QWidget(this);
    auto* counters = new QHBoxLayout(counterRow_);
    counters->setContentsMargins(0, 0, 0, 0);
    counters->setSpacing(8);
    // The order is tied to the numbers, captions and colours arrays in refresh(), which are
    // matched by index.
    static constexpr std::array<const char*, 4> kCounterNames{"answered", "silent", "smooth", "stumbling"};
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        counters_[i].number = new QLabel(counterRow_);
        counters_[i].number->setObjectName(QStringLiteral("radioRadarCount_") + QLatin1String(kCounterNames[i]));
        counters_[i].caption = panelWrappedLabel(counterRow_, "radioRadarCountLabel");
        cell->addWidget(counters_[i].number);
        cell->addWidget(counters_[i].caption);
        cell->addStretch(1);
        counters->addLayout(cell, 1);
    }
    column->addWidget(counterRow_);

    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    // Without this the divider would not paint the Window colour that refresh() puts into its
    // palette.
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);
    info_ = new ElidedLabel(this);
    info_->setObjectName(QStringLiteral("radioRadarInfo"));
    fastest_ = new ElidedLabel(this);
    fastest_->setObjectName(QStringLiteral("radioRadarFastest"));
    column->addWidget(info_);
    column->addWidget(fastest_);

    status_ = panelWrappedLabel(this, "radioRadarStatus");
    column->addWidget(status_);
    experience_ = new LabelledButton(this);
    experience_->setObjectName(QStringLiteral("radioRadarExperience"));
    experience_->setMaterialIcon(kPanelInsightsIcon);
    experience_->setFixedHeight(36);
    column->addWidget(experience_);
    connect(experience_, &QAbstractButton::clicked, this, [this] {
        if (actions_.freezeDossier) actions_.freezeDossier();
    });

    scanTile_ = new RadarScanTile(this);
    scanTile_->setObjectName(QStringLiteral("radio_scan_button"));
    deepTile_ = new RadarScanTile(this);
    deepTile_->setObjectName(QStringLiteral("radio_deep_scan_button"));
    column->addWidget(scanTile_);
    column->addWidget(deepTile_);
    // One tile serves as both quick start and stop. The choice is made from the state at the
    // moment of the click, so the connection never has to change when a scan starts or ends;
    // refresh() changes the tile's face to match.
    connect(scanTile_, &QAbstractButton::clicked, this, [this] {
        if (radio::isScanRunning(state_.scanPhase)) {
            if (actions_.stop) actions_.stop();
        } else if (actions_.start) {
            actions_.start(false);
        }
    });
    connect(deepTile_, &QAbstractButton::clicked, this, [this] {
        // The argument tells the two scans apart: true for the deep one, false for the quick one.
        // During a run this tile is hidden and a click on it does nothing.
        if (!radio::isScanRunning(state_.scanPhase) && actions_.start) actions_.start(true);
    });

    reordering_ = panelWrappedLabel(this, "radioRadarReordering");
    column->addWidget(reordering_);
    // Has to come last, because refresh() uses every child created above without testing for null.
    refresh();
}

// The time is stored along with the state, so a later skin or language change shows the same
// figures as before instead of mixing an old state with a newer clock.
void RadarPanel::setState(const radio::RadioState& state, UtcMicros now, bool quiet) {
    state_ = state;
    now_ = now;
    quiet_ = quiet;
    refresh();
}

// Can be called at any time after construction, as it depends only on the stored state and the
// current skin and language. Optional texts fall back to an empty string when hidden, so no old
// text remains in a label that is shown again later.
void RadarPanel::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    const RadarPanelValues v = radarPanelValues(state_, now_);
    const RadarPanelTexts t = radarPanelTexts(v, state_, texts);
    const QString& family = skin.bodyFont;

    // Only the two scanning phases set a pace; in any other phase the scope receives none.
    std::optional<double> pace;
    if (state_.scanPhase == radio::RadioScanPhase::firstByte) pace = kPanelRollCallPace;
    if (state_.scanPhase == radio::RadioScanPhase::quality) pace = kPanelQualityPace;
    scope_->setSweep(pace, v.quality ? kPanelQualitySweep : kPanelRollCallSweep, quiet_);

    title_->setText(t.title);
    styleLabel(title_, {skin.textPrimary, 14, 800, family});
    hint_->setText(t.hint);
    styleLabel(hint_, {skin.textSecondary, 11, 400, family});
    // Applied on every refresh because the skin may bring another font family, and with it another
    // line height.
    panelLimitLines(hint_, 11, family, 4);
    progressText_->setVisible(t.progress.has_value());
    progressText_->setText(t.progress.value_or(QString()));
    styleLabel(progressText_, {skin.accent, 18, 800, family});

    bar_->setVisible(v.running);
    // In quiet mode the bar takes the secondary text colour in place of the accent.
    bar_->setValue(v.progress, skin.border, quiet_ ? skin.textSecondary : skin.accent);

    // The counters outlast the run when it left results, whereas the bar and divider go away with
    // it.
    counterRow_->setVisible(v.running || v.hasResults);
    const std::array<int, 4> numbers{v.answered, v.silent, v.smooth, v.stumbling};
    const std::array<QString, 4> captions{texts.radarAnswered(), texts.radarSilent(), texts.radarSmooth(),
                                          texts.radarStumbling()};
    const std::array<QColor, 4> colours{skin.accent, skin.textSecondary, kPanelSmoothGreen, kPanelStumblingAmber};
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        counters_[i].number->setText(QString::number(numbers[i]));
        styleLabel(counters_[i].number, {colours[i], 20, 800, family});
        counters_[i].caption->setText(captions[i]);
        styleLabel(counters_[i].caption, {skin.textSecondary, 10, 400, family});
        panelLimitLines(counters_[i].caption, 10, family, 2);
    }

    divider_->setVisible(v.running);
    // A widget's palette cannot be edited in place: it is copied, changed and set again.
    QPalette dividerPalette = divider_->palette();
    dividerPalette.setColor(QPalette::Window, skin.border);
    divider_->setPalette(dividerPalette);
    info_->setVisible(t.info.has_value());
    info_->setText(t.info.value_or(QString()));
    styleLabel(info_, {skin.textSecondary, 11, 400, family});
    fastest_->setVisible(t.fastest.has_value());
    fastest_->setText(t.fastest.value_or(QString()));
    styleLabel(fastest_, {skin.accent, 11, 600, family});

    status_->setVisible(t.status.has_value());
    status_->setText(t.status.value_or(QString()));
    styleLabel(status_, {skin.textSecondary, 11, 400, family});
    panelLimitLines(status_, 11, family, 2);
    // Needs both a status line to stand under and a state that uses the scan order.
    experience_->setVisible(t.status.has_value() && state_.useScanOrder);
    experience_->setText(texts.rebuildFromExperience());
    LabelledButton::Look outlined;
    outlined.rim = skin.accent;
    outlined.foreground = skin.accent;
    outlined.radius = 8;
    outlined.fontPixelSize = 12;
    experience_->setLook(outlined);

    // The tile's look follows v.running, while its click handler asks isScanRunning(). The two
    // must agree, or a tile that reads as stop would start a scan. The stop face has no subtitle
    // and is centred.
    if (v.running) {
        RadarScanTile::Look stop;
        stop.fill = kPanelStopRed;
        stop.content = skin.background;
        stop.family = family;
        stop.centred = true;
        scanTile_->setContent(kPanelStopIcon, texts.stopUpper(), QString(), stop);
    } else {
        RadarScanTile::Look quick;
        quick.fill = skin.accent;
        quick.content = skin.background;
        quick.subtitle = panelAlpha(skin.background, 0.85);
        quick.family = family;
        scanTile_->setContent(kPanelQuickIcon, texts.radarQuickScan(), texts.radarQuickScanSubtitle(), quick);
    }
    RadarScanTile::Look deep;
    deep.fill = Qt::transparent;
    deep.frame = skin.accent;
    deep.content = skin.textPrimary;
    deep.subtitle = skin.textSecondary;
    deep.family = family;
    deepTile_->setContent(kPanelDeepIcon, texts.radarDeepCheck(), texts.radarDeepCheckSubtitle(), deep);
    // Hidden during a run, which leaves the stop tile as the only scan control.
    deepTile_->setVisible(!v.running);

    reordering_->setVisible(v.running);
    reordering_->setText(texts.radarReorderingHint());
    styleLabel(reordering_, {skin.textSecondary, 10, 400, family});
    panelLimitLines(reordering_, 10, family, 2);
    // The panel's own background and frame also use skin colours, and the children's setters do
    // not repaint those.
    update();
}

// Sizes the scope as a square, 34 % of the inner width, within 96 to 150 pixels. A panel 400 wide
// has 376 inside, which gives 127; a panel 300 wide would give 93 and is raised to 96.
void RadarPanel::placeScope() {
    const int inner = width() - 2 * kPanelPadding;
    const int side = std::clamp(int(inner * kScopeShare), kScopeMin, kScopeMax);
    // Setting a fixed size triggers another layout pass, so it is skipped when the side is
    // unchanged, as this runs inside resize handling.
    if (scope_->width() != side) scope_->setFixedSize(side, side);
}

void RadarPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeScope();
}

void RadarPanel::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel outline on pixel centres and wholly inside the widget.
    // In a panel 300 wide the left edge covers 0 to 1 and the right edge 299 to 300.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(shape, skin.surface);
    p.setPen(QPen(skin.accent, 1));
    p.drawPath(shape);
}

bool RadarPanel::event(QEvent* event) {
    // Texts and colours were copied into the children, so they have to be written again when the
    // language or skin changes.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

}  // namespace torvelina
