/*
 * Turns an intake snapshot into coloured text in a two-column grid. A new snapshot and a language
 * change take the same path: stickyVerdict() chooses between the fresh verdict and the one on
 * show, and refresh() then rewrites every label from the stored snapshot. Captions are rewritten
 * each time as well, so no text from an earlier language stays behind.
 */
#include "app/features/radio/presentation/widgets/live_intake_line.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace torvelina::radio {

namespace {

// The leading FF is needed: these go through QColor::fromRgba, which reads the alpha byte.
constexpr QRgb kIntakeRed = 0xFFD45757, kIntakeAmber = 0xFFE0A458, kIntakeCyan = 0xFF35C3D1,
               kIntakeGreen = 0xFF00FF88, kIntakeGrey = 0xFF9A9FA8, kIntakeLight = 0xFFE2E2E6;

QFont intakeFont(qreal points) {
    QFont font(QStringLiteral("Montserrat"));
    font.setPointSizeF(points);
    font.setWeight(QFont::Bold);
    return font;
}

void paintLabel(QLabel* label, const QString& text, QColor colour) {
    label->setText(text);
    // name() gives #rrggbb without alpha, so a translucent colour would come out opaque.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

}  // namespace

LiveIntakeLine::LiveIntakeLine(const QString& keyPrefix, QWidget* parent) : QWidget(parent) {
    setObjectName(keyPrefix + QStringLiteral("-line"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Row order is shared with refresh(), which addresses the labels by index 0 to 3; a change
    // here needs the same change there.
    static const std::array<const char*, 4> words{"format", "weight", "speed", "verdict"};
    for (std::size_t i = 0; i < words.size(); ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setFont(intakeFont(8));
        values_[i] = new QLabel(this);
        values_[i]->setObjectName(keyPrefix + QLatin1Char('-') + QLatin1String(words[i]));
        values_[i]->setFont(intakeFont(9));
        values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_[i]->setWordWrap(true);
        grid->addWidget(labels_[i], int(i), 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(values_[i], int(i), 1);
    }
    grid->setColumnStretch(1, 1);
    refresh();
}

// Status outranks reserve: failed, stalled and connecting are reported however much is buffered.
// After that the reserve decides, so buffering with 2 s in hand still reads as thin, and the
// buffering word appears only below 1.5 s. An empty reserve reads as measuring unless the stream
// is playing, when it reads as low.
LiveIntakeVerdict LiveIntakeLine::verdict(const LiveIntakeSnapshot& s) {
    const auto& t = L10n::current();
    const auto micros = s.buffered.count();
    auto of = [](const QString& text, QRgb colour) {
        return LiveIntakeVerdict{text, QColor::fromRgba(colour)};
    };
    switch (s.status) {
        case LiveIntakeStatus::failed:
            return of(t.intakeAirBroke(), kIntakeRed);
        case LiveIntakeStatus::stalled:
            return of(t.intakeStalled(), kIntakeAmber);
        case LiveIntakeStatus::connecting:
            return of(t.intakeConnecting(), kIntakeGrey);
        default:
            break;
    }
    if (micros >= 10'000'000) return of(t.intakeReserveConfident(), kIntakeGreen);
    if (micros >= 3'000'000) return of(t.intakeReserveHolding(), kIntakeCyan);
    if (micros >= 1'500'000) return of(t.intakeReserveThin(), kIntakeAmber);
    if (s.status == LiveIntakeStatus::buffering) return of(t.intakeBuffering(), kIntakeAmber);
    if (micros == 0 && s.status != LiveIntakeStatus::playing) return of(t.intakeMeasuring(), kIntakeGrey);
    return of(t.intakeReserveLow(), kIntakeRed);
}

// Keeps the verdict on show while the reserve is close to a threshold and both verdicts are
// reserve words. With "holding" on show, 2.9 s is within 0.25 s of 3 and changes nothing, while
// 2.7 s switches to "thin". Status words are outside the list, so a stall or failure shows at once
// and is also left at once.
LiveIntakeVerdict LiveIntakeLine::stickyVerdict(const LiveIntakeSnapshot& s) {
    LiveIntakeVerdict fresh = verdict(s);
    if (shown_ && shown_->text != fresh.text) {
        const double seconds =
            double(std::chrono::duration_cast<std::chrono::milliseconds>(s.buffered).count()) / 1000.0;
        const bool nearThreshold = std::fabs(seconds - 1.5) < 0.25 || std::fabs(seconds - 3.0) < 0.25 ||
                                   std::fabs(seconds - 10.0) < 0.5;
        const auto& t = L10n::current();
        // Verdicts are told apart by their translated text, so both must be in the current
        // language; event() clears the old one for that reason.
        const QStringList reserveWords{t.intakeReserveConfident(), t.intakeReserveHolding(),
                                       t.intakeReserveThin(), t.intakeReserveLow()};
        if (nearThreshold && reserveWords.contains(fresh.text) && reserveWords.contains(shown_->text))
            return *shown_;
    }
    return fresh;
}

void LiveIntakeLine::setSnapshot(const LiveIntakeSnapshot& snapshot) {
    snapshot_ = snapshot;
    // The right side still reads the previous shown_, which is what makes the verdict stick.
    shown_ = stickyVerdict(snapshot_);
    refresh();
}

void LiveIntakeLine::refresh() {
    const auto& t = L10n::current();
    const QColor light = QColor::fromRgba(kIntakeLight);
    paintLabel(labels_[0], t.intakeFormat(), light);
    paintLabel(labels_[1], t.intakeStreamWeight(), light);
    paintLabel(labels_[2], t.intakeNetSpeed(), light);
    paintLabel(labels_[3], t.intakeEngineVerdict(), light);

    const LiveIntakeSnapshot& s = snapshot_;
    // An empty decoder name or a rate of zero is left out; with neither known the row shows a
    // dash.
    QStringList format;
    if (!s.decoderName.isEmpty()) format.append(playback::humaneCodecName(s.decoderName));
    if (s.sampleRateHz > 0) format.append(playback::formatOstirRate(s.sampleRateHz));
    const bool lossless = !s.decoderName.isEmpty() && playback::isLosslessCodec(s.decoderName);
    paintLabel(values_[0], format.isEmpty() ? QStringLiteral("—") : format.join(QStringLiteral(" · ")),
               lossless ? QColor::fromRgba(kIntakeGreen) : light);
    // Below 1 kbps the weight counts as not measured yet, whereas the speed row shows a dash in
    // that case.
    paintLabel(values_[1],
               s.measuredBitrateKbps < 1 ? t.intakeMeasuring()
                                         : QStringLiteral("~") + fmtKbps(double(s.measuredBitrateKbps)),
               light);
    paintLabel(values_[2], s.netSpeedKbps < 1 ? QStringLiteral("—") : fmtKbps(double(s.netSpeedKbps)), light);
    // shown_ is empty only until the first snapshot or language change; until then the row shows
    // the verdict of the default snapshot.
    const LiveIntakeVerdict shown = shown_.value_or(verdict(s));
    paintLabel(values_[3], shown.text, shown.colour);
}

bool LiveIntakeLine::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        shown_.reset();  // the old verdict's words belong to the old language
        shown_ = stickyVerdict(snapshot_);
        refresh();
    }
    // Passed on in every case, so QWidget still does its own handling of the event.
    return QWidget::event(event);
}

}  // namespace torvelina::radio
