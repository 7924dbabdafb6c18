/*
 * Lays live stream figures over a radar, or a search notice while there are none. Provider
 * subscriptions, held only while the widget is shown, fill a few fields; each change goes through
 * rebuild, which places the two child widgets and marks the cached picture stale. paintEvent then
 * draws that picture, and layer() redraws it only when it is stale or the size or pixel ratio has
 * changed. numbers_ decides between the two faces: with a value the read-outs, plate and gauge
 * show, without one the heading, title and buffering indicator.
 */
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/utils/gaussian_blur.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/tabular_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina::radio {

namespace {

const QColor kReadoutGrey = QColor::fromRgb(0xE6E6E6);
const QColor kSearchFrom = QColor::fromRgb(0x3DDCFF);
const QColor kSearchTo = QColor::fromRgb(0xB388FF);
constexpr int kSearchCaptionPixels = 12;
constexpr int kSearchTitleGap = 4;
constexpr int kSearchIndicatorGap = 10;
constexpr int kSearchHeadPixels = 13;
constexpr int kSearchTitlePixels = 11;
constexpr double kSearchHeadSpacing = 1.6;
constexpr double kPlateSpacing = 0.2;
constexpr double kPlateRadius = 8;
constexpr double kPlateSidePadding = 0.7;  // per pixel of the plate's text
constexpr double kGlowOpacity = 0.85;
constexpr int kGlowReduction = 4;
constexpr double kMargin = 0.04;  // of the shorter side, as the read-outs' layout keeps

QFont telemetryFont(double pixels, QFont::Weight weight) {
    QFont font(QStringLiteral("Montserrat"));
    // A font's pixel size must be above zero, so a very small radar still gets 1.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

// One line of tabular figures at the left or right of `box`, cut with an ellipsis when too long.
void paintTabularLine(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment side) {
    // The width is measured with tabular figures, the way the line is drawn when it fits. A line
    // that is too long is cut and drawn with ordinary glyph widths instead.
    const double width = tabularTextWidth(p.font(), text);
    if (width > box.width()) {
        const QString cut = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width());
        p.drawText(box, int(side | Qt::AlignVCenter) | Qt::TextSingleLine, cut);
        return;
    }
    // A right-hand line ends at the box's right edge: one 60 wide in a box ending at 200 starts at
    // 140.
    const double left = side & Qt::AlignRight ? box.right() - width : box.left();
    paintTabularText(p, QRectF(left, box.top(), width, box.height()), text);
}

// A soft dark halo behind everything drawn on `ink` so far, beneath it.
QImage withDarkGlow(const QImage& ink, double sigma) {
    QImage shadow = ink;
    {
        QPainter p(&shadow);
        // SourceIn keeps the alpha of what is there and replaces its colour, which leaves a black
        // silhouette of the ink. The copy detaches on painting, so `ink` keeps its colours. The
        // inner block ends the painter before the shadow is read.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), Qt::black);
    }
    QImage out(ink.size(), QImage::Format_ARGB32_Premultiplied);
    // With the ink's pixel ratio set, the drawing below is in logical units, the same as the
    // ink's.
    out.setDevicePixelRatio(ink.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The halo is soft: blurred on a copy a quarter of the size, scaled up as it is laid down.
    const QSize small = (shadow.size() / kGlowReduction).expandedTo(QSize(1, 1));
    // Sigma shrinks with the picture, so the blur looks equally wide once scaled back up: 4 on the
    // full size is 1 on the quarter-size copy.
    const QImage halo = gaussianBlur(shadow.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                     sigma / kGlowReduction, BlurEdges::transparent);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(kGlowOpacity);
    // The target rectangle stretches the small halo over the whole picture; the ink goes on
    // afterwards at full opacity, so it stays sharp on top.
    p.drawImage(QRectF(QPointF(0, 0), ink.deviceIndependentSize()), halo);
    p.setOpacity(1);
    p.drawImage(QPointF(0, 0), ink);
    return out;
}

}  // namespace

RadioRadarTelemetry::RadioRadarTelemetry(ProviderContainer* container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      indicator_(new RadioBufferingIndicator(kSearchWidth, kSearchHeight, kSearchFrom, kSearchTo, this,
                                             kSearchCaptionPixels)) {
    setObjectName(QStringLiteral("radioRadarTelemetry"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    indicator_->setObjectName(QStringLiteral("radioRadarSearching"));
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needs indicator_, which the initialiser list has made by now; the gauge is made inside this
    // call.
    rebuild();
}

RadioRadarTelemetry::~RadioRadarTelemetry() = default;

void RadioRadarTelemetry::setQuiet(bool quiet) {
    if (quiet == quiet_) return;
    quiet_ = quiet;
    rebuild();
}

RadarTelemetryTexts RadioRadarTelemetry::texts() const {
    return numbers_ ? radarTelemetryTexts(*numbers_, AppLocalizations::of(this)) : RadarTelemetryTexts{};
}

RadarTelemetryLayout RadioRadarTelemetry::layout() const {
    // The layout depends on whether there is a format line, so a change of that line has to place
    // the children again and not only repaint.
    return radarTelemetryLayout(QSizeF(size()), !formatLine_.isEmpty());
}

void RadioRadarTelemetry::follow() {
    // A second show without a hide in between must not subscribe twice, so a list that is already
    // filled ends the call. The callbacks capture `this` and are dropped by unfollow when the
    // widget is hidden.
    if (!container_ || !subscriptions_.empty()) return;
    ProviderContainer& c = *container_;
    subscriptions_.push_back(
        c.watch(radioLiveNumbersProvider, [this](const AsyncValue<std::optional<RadioLiveNumbers>>& value) {
            const auto* numbers = value.valueOrNull();
            // No value yet and a value that holds no numbers end the same way: numbers_ is empty
            // and the search notice shows.
            numbers_ = numbers ? *numbers : std::nullopt;
            rebuild();
        }));
    subscriptions_.push_back(
        c.watch(playback::nowPlayingFormatProvider, [this](const AsyncValue<playback::NowPlayingFormat>& value) {
            const auto* format = value.valueOrNull();
            // Without a format the line becomes empty, which also takes the plate away.
            formatLine_ = format ? format->formatLine() : QString();
            codecLabel_ = format ? format->codecLabel().value_or(QString()) : QString();
            rebuild();
        }));
    // Picks the title alone out of the player state; no current track gives an empty title, and
    // paintSearching then leaves its line out.
    const auto titleOf = [](const playback::PlayerState& state) {
        return state.currentTrack() ? state.currentTrack()->title : QString();
    };
    subscriptions_.push_back(c.watch(select(playback::playerProvider, titleOf), [this](const QString& title) {
        title_ = title;
        rebuild();
    }));
    subscriptions_.push_back(c.watch(radioStartupProgressProvider, [this](const AsyncValue<std::optional<double>>& value) {
        const auto* progress = value.valueOrNull();
        // Goes straight to the indicator without a rebuild: the indicator is a child that paints
        // itself, so the cached picture stays valid.
        indicator_->setProgress(progress ? *progress : std::nullopt);
    }));
}

void RadioRadarTelemetry::unfollow() { subscriptions_.clear(); }

void RadioRadarTelemetry::rebuild() {
    // Only marks the picture; it is drawn at the next paint. Three changes before one paint
    // therefore cost a single redraw.
    layerStale_ = true;
    arrange();
    update();
}

void RadioRadarTelemetry::arrange() {
    const RadarTelemetryLayout at = layout();
    const int thickness = std::max(1, int(std::lround(at.gauge.height())));
    // Compared after rounding, so small resizes keep the gauge: heights of 5.2 and 5.4 both give
    // 5, while 5.6 gives 6 and a new gauge.
    if (!gauge_ || thickness != gaugeThickness_) {
        // Its thickness is fixed when it is made: a new size of radar makes a new one.
        delete gauge_;
        gauge_ = new LiveBufferGauge(thickness, false, this);
        gauge_->setObjectName(QStringLiteral("radioRadarGauge"));
        gauge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        gaugeThickness_ = thickness;
    }
    // Lines up the bar inside the gauge, not the gauge's own top edge: for a bar meant to be at
    // 100 that lies 6 below the widget's top, the widget goes to 94.
    gauge_->setGeometry(int(std::lround(at.gauge.left())), int(std::lround(at.gauge.top() - gauge_->barRect().top())),
                        int(std::lround(at.gauge.width())), gauge_->sizeHint().height());
    const QRectF box = searchIndicatorBox();
    indicator_->move(int(std::lround(box.left())), int(std::lround(box.top())));
    const PlayerSkin& skin = SkinScope::of(this);
    // The gauge may have just been made, so its mode, its value and its visibility are all set
    // after that point on each pass. A child added to a shown parent stays hidden until it is told
    // to show.
    gauge_->setDrivingMode(quiet_);
    indicator_->setQuiet(quiet_, skin.textSecondary);
    // Milliseconds to microseconds: 1500 ms becomes 1,500,000.
    if (numbers_) gauge_->setBuffered(std::chrono::microseconds(texts().bufferedMs * 1000));
    // Both depend on the same test, turned round, so exactly one of the two is asked to show.
    gauge_->setVisible(numbers_.has_value());
    indicator_->setVisible(!numbers_.has_value());
}

QRectF RadioRadarTelemetry::searchIndicatorBox() const {
    const double a = std::min(width(), height());
    const QSizeF size(indicator_->size());
    // Centred, and 4% of the shorter side above the bottom edge: on a radar of 400 by 300 that is
    // 12 pixels.
    return {(width() - size.width()) / 2, height() - kMargin * a - size.height(), size.width(), size.height()};
}

void RadioRadarTelemetry::paintReadouts(QPainter& p, const RadarTelemetryLayout& at) const {
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const RadarTelemetryTexts shown = texts();
    const QFont valueFont = telemetryFont(at.valuePixels, QFont::ExtraBold);
    const QFont labelFont = telemetryFont(at.labelPixels, QFont::Bold);
    const double valueHeight = QFontMetricsF(valueFont).height();
    const auto corner = [&](const QRectF& box, const QString& value, const QString& label, Qt::Alignment side) {
        p.setPen(kReadoutGrey);
        p.setFont(valueFont);
        paintTabularLine(p, QRectF(box.left(), box.top(), box.width(), valueHeight), value, side);
        p.setFont(labelFont);
        const double lineHeight = QFontMetricsF(labelFont).lineSpacing();
        // The label starts where the value's line ends and has room for two wrapped lines, since
        // its length changes with the language.
        p.drawText(QRectF(box.left(), box.top() + valueHeight, box.width(), 2 * lineHeight),
                   int(side | Qt::AlignTop) | Qt::TextWordWrap, label);
    };
    corner(at.weight, shown.weight, l10n.intakeStreamWeight(), Qt::AlignLeft);
    corner(at.speed, shown.speed, l10n.intakeNetSpeed(), Qt::AlignRight);
    // The reserve's colour comes with the texts, unlike the fixed grey of the two corners.
    p.setPen(shown.reserveColour);
    p.setFont(telemetryFont(at.reservePixels, QFont::Bold));
    paintTabularLine(p, at.reserve, shown.reserve, Qt::AlignLeft);
}

void RadioRadarTelemetry::paintPlate(QPainter& p, const RadarTelemetryLayout& at) const {
    if (formatLine_.isEmpty() || at.plate.isEmpty()) return;
    const QColor colour = radarFormatPlateColour(codecLabel_, SkinScope::of(this).accent);
    QFont font = telemetryFont(at.platePixels, QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kPlateSpacing);
    const double padding = kPlateSidePadding * at.platePixels;
    double textWidth = QFontMetricsF(font).horizontalAdvance(formatLine_);
    const double room = at.plate.width() - 2 * padding;
    // The `room > 0` test keeps a plate narrower than its padding from scaling the font by zero or
    // less.
    if (textWidth > room && room > 0) {
        // Scaled down to fit on its one line.
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * room / textWidth))));
        textWidth = QFontMetricsF(font).horizontalAdvance(formatLine_);
    }
    // The box hugs the text and keeps to the plate's right edge. The cap is still needed after
    // scaling, because the letter spacing is absolute and does not shrink with the font.
    const double boxWidth = std::min(at.plate.width(), textWidth + 2 * padding);
    const QRectF box(at.plate.right() - boxWidth, at.plate.top(), boxWidth, at.plate.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(sound_lab::withAlpha(colour, 0.28), 1));
    p.setBrush(QColor(0, 0, 0, int(std::lround(0.3 * 255))));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kPlateRadius, kPlateRadius);
    p.setPen(colour);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, formatLine_);
    p.restore();
}

void RadioRadarTelemetry::paintSearching(QPainter& p) const {
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QRectF indicator = searchIndicatorBox();
    // Built from the bottom up: `bottom` starts 10 above the indicator and moves over the title
    // when there is one. Without a title the heading drops into its place.
    double bottom = indicator.top() - kSearchIndicatorGap;
    if (!title_.isEmpty()) {
        const QFont titleFont = telemetryFont(kSearchTitlePixels, QFont::DemiBold);
        const QFontMetricsF metrics(titleFont);
        const QRectF line(0, bottom - metrics.height(), width(), metrics.height());
        p.setFont(titleFont);
        p.setPen(kReadoutGrey);
        // Leaves 4% of the width free on each side: 300 wide gives the title 276.
        p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine,
                   metrics.elidedText(title_, Qt::ElideRight, std::max(0.0, width() - 2 * kMargin * width())));
        bottom = line.top() - kSearchTitleGap;
    }
    QFont head = telemetryFont(kSearchHeadPixels, QFont::ExtraBold);
    head.setLetterSpacing(QFont::AbsoluteSpacing, kSearchHeadSpacing);
    const double height = QFontMetricsF(head).height();
    p.setFont(head);
    p.setPen(SkinScope::of(this).accent);
    p.drawText(QRectF(0, bottom - height, width(), height), Qt::AlignCenter | Qt::TextSingleLine, l10n.stationSearch());
}

const QImage& RadioRadarTelemetry::layer() {
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fractional ratio still covers the last pixels: 101 at 1.25 is 126.25,
    // so 127.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // Size and ratio are checked besides the flag, because moving to another screen can change the
    // ratio without a rebuild. The reference returned is to the member, whose picture is replaced
    // at the next redraw.
    if (!layerStale_ && layer_.size() == pixels && layer_.devicePixelRatio() == ratio) return layer_;
    layerStale_ = false;
    ++layersDrawn_;
    QImage ink(pixels, QImage::Format_ARGB32_Premultiplied);
    ink.setDevicePixelRatio(ratio);
    ink.fill(Qt::transparent);
    const RadarTelemetryLayout at = layout();
    {
        // The block ends this painter before withDarkGlow reads the ink.
        QPainter p(&ink);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (numbers_) {
            paintReadouts(p, at);
        } else {
            paintSearching(p);
        }
    }
    const double a = std::min(width(), height());
    // The blur works on device pixels, hence the ratio: a shorter side of 300 gives 2.4, or 4.8 at
    // a ratio of 2. Below 187.5 the minimum of 1.5 applies.
    layer_ = withDarkGlow(ink, std::max(1.5, 0.008 * a) * ratio);
    if (numbers_) {
        QPainter p(&layer_);
        // Drawn after the glow, so the plate, which has a dark fill of its own, gets no halo.
        paintPlate(p, at);
    }
    return layer_;
}

void RadioRadarTelemetry::paintEvent(QPaintEvent*) {
    // An empty size would make an image without pixels, which cannot be painted on.
    if (width() <= 0 || height() <= 0) return;
    QPainter p(this);
    p.drawImage(QPointF(0, 0), layer());
}

void RadioRadarTelemetry::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is worked out from the widget's size, so the children move and the picture goes
    // stale together.
    rebuild();
}

void RadioRadarTelemetry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void RadioRadarTelemetry::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    unfollow();
}

bool RadioRadarTelemetry::event(QEvent* event) {
    // The picture holds translated words and skin colours, so a change of either makes it stale.
    // The event still goes on to the base class.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) rebuild();
    return QWidget::event(event);
}

}  // namespace torvelina::radio
