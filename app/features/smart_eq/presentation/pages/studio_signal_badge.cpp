/*
 * Works out from the player, reverb and loudness states which label describes the signal, and
 * paints it. A change in one of the three watched providers runs refresh, which collects the
 * facts, lets two free functions turn them into a kind and a text, and asks for layout and paint
 * when the text differs. The free functions depend on nothing but their arguments, so the rules
 * can be exercised without a widget.
 */
#include "app/features/smart_eq/presentation/pages/studio_signal_badge.h"

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/l10n/app_localizations.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

// Compared with magnitudes, so a balance of -0.05 dB counts as processing and one of 0.04 dB does
// not.
constexpr double kAudibleDb = 0.05;

QFont badgeFont() { return studio::figureFont(9, true); }

}  // namespace

// Processing outranks DSD, and DSD outranks bit-perfect: a .dsf file with 6 dB of added gain is
// dsd, but with a balance of 1 dB as well it is dsp. A DSD file without added gain falls through
// to the DAC test.
SignalBadgeKind signalBadgeKind(const SignalBadgeFacts& f) {
    bool processed = f.loudnessOn && std::abs(f.loudnessGainDb) >= kAudibleDb;
    const QString lower = f.path.toLower();
    const bool dsd = (lower.endsWith(QStringLiteral(".dsf")) || lower.endsWith(QStringLiteral(".dff"))) && f.dsdGainDb > 0.0;
    processed = processed || f.planActive || std::abs(f.balanceDb) >= kAudibleDb || f.reverbOn;
    if (processed) return SignalBadgeKind::dsp;
    if (dsd) return SignalBadgeKind::dsd;
    return f.dacActive ? SignalBadgeKind::bitPerfect : SignalBadgeKind::none;
}

QString signalBadgeText(const SignalBadgeFacts& facts, const QString& bitPerfectText) {
    const SignalBadgeKind kind = signalBadgeKind(facts);
    if (kind == SignalBadgeKind::none) return {};
    if (kind == SignalBadgeKind::bitPerfect) return bitPerfectText;
    QString text = kind == SignalBadgeKind::dsp ? QStringLiteral("DSP") : QStringLiteral("DSD");
    // Four significant digits keep the fraction of common rates: 44100 gives "44.1 kHz" and 192000
    // gives "192 kHz".
    if (facts.dacActive && facts.dacRateHz > 0)
        text += QStringLiteral(" • ") + QString::number(facts.dacRateHz / 1000.0, 'g', 4) + QStringLiteral(" kHz");
    return text;
}

SignalBadge::SignalBadge(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("studioSignalBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(badgeFont());
    watches_.push_back(container_.listen(playback::playerProvider, [this](const playback::PlayerState&) { refresh(); }));
    watches_.push_back(container_.listen(reverbProvider, [this](const ReverbState&) { refresh(); }));
    watches_.push_back(container_.listen(library::loudnessAlignmentProvider,
                                         [this](const library::LoudnessAlignmentState&) { refresh(); }));
    refresh();
}

SignalBadgeFacts SignalBadge::facts() const {
    const playback::PlayerState& player = container_.read(playback::playerProvider);
    SignalBadgeFacts facts;
    // This system has no USB DAC output and no native DSP plan of the studio's own.
    facts.balanceDb = player.stereoBalanceDb();
    facts.reverbOn = container_.read(reverbProvider).isEnabled;
    // Without a track the path is empty, which matches neither DSD suffix.
    facts.path = player.currentTrack() ? player.currentTrack()->filePath : QString();
    const auto& loudness = container_.notifier(library::loudnessAlignmentProvider);
    facts.loudnessOn = loudness.state().isEnabled;
    facts.loudnessGainDb = loudness.gainDbForPath(facts.path);
    facts.dsdGainDb = container_.read(sharedPreferencesProvider)->getDouble(prefs::ostirDsdGainDb.key()).value_or(0.0);
    return facts;
}

void SignalBadge::refresh() {
    const SignalBadgeFacts now = facts();
    kind_ = signalBadgeKind(now);
    const QString text = signalBadgeText(now, AppLocalizations::of(this).wBitPerfectSection());
    // The player also reports changes that leave the label alone; stopping here spares a layout
    // and a repaint for those.
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

// Without text a small fixed size is reported, so the hint does not drop to zero.
QSize SignalBadge::sizeHint() const {
    if (text_.isEmpty()) return {8, 14};
    return {fontMetrics().horizontalAdvance(text_) + 2, fontMetrics().height()};
}

void SignalBadge::paintEvent(QPaintEvent* /*event*/) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setFont(font());
    if (kind_ == SignalBadgeKind::bitPerfect) {
        p.setPen(QColor(0x00, 0xD8, 0x4A));
    } else {
        // The gradient spans the widget's width, so the colour runs across the whole label and not
        // within single letters.
        QLinearGradient green(0, 0, width(), 0);
        green.setColorAt(0, QColor(0x8C, 0xFF, 0x8A));
        green.setColorAt(1, QColor(0x00, 0xD8, 0x4A));
        p.setPen(QPen(QBrush(green), 1));
    }
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace torvelina::smart_eq
