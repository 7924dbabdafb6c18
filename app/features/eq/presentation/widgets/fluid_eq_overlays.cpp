/*
 * Draws each audio effect's contribution over the equalizer graph, straight into the caller's
 * painter. The dynamic EQ, bass and crystal overlays turn their settings into biquad sections,
 * read the sections' gain in dB at log-spaced frequencies and map the result to pixels through
 * ParametricEqGeometry. The compressor has no frequency shape here, so it appears as horizontal
 * lines at its applied and target gain, and the reverb as text alone. Nothing is kept between
 * calls except the pictures an optional GlowLayerCache holds for the bass and crystal curves.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_overlays.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/features/eq/domain/bass_profile.h"
#include "app/features/eq/domain/crystal_profile.h"
#include "app/features/eq/domain/reverb_profile.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/dynamic_eq_solar_marker.h"
#include "app/features/eq/presentation/widgets/fluid_eq_overlay_values.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/soft_glow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina::fluid_eq {

namespace {

using Geometry = ParametricEqGeometry;
// Coefficients fit only the rate they were designed for, so designing and reading a response both
// use this one value; two different rates would shift every curve along the frequency axis.
constexpr double kRate = ParametricEqGeometry::kResponseSampleRateHz;

// Builds one peak filter for a band. A failed design yields default coefficients instead of an
// error, so callers get exactly one set per band and need no error path.
audio::BiquadCoefficients peakCut(double frequencyHz, double gainDb, double quality) {
    const Result<audio::BiquadCoefficients> designed = audio::ParametricEqDesigner::design(
        {audio::ParametricEqFilterType::peak, frequencyHz, gainDb, quality, 1.0, true}, kRate);
    return designed ? designed.value() : audio::BiquadCoefficients{};
}

// Screen blending only brightens what lies below, which makes the stroke look like light. The save
// and restore keep that mode from reaching whatever is painted next.
void screenStroke(QPainter& p, const QPainterPath& path, const QPen& pen) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.strokePath(path, pen);
    p.restore();
}

// The sections depend only on the amount: designed once per paint, not once per sample.
QPainterPath sectionCurve(const QRectF& rect, const native_audio::SectionEffectProfile& profile, double amount) {
    // The sections run in series, so their gains multiply and their dB values simply add: +4 dB
    // and +2 dB at one frequency draw as +6 dB. The unit circle position is worked out once per
    // frequency and shared by all sections.
    const QList<eq::EqPlanSection> sections = profile.settingsFor(true, amount, kRate).sections;
    return Geometry::monotonicCurvePath(Geometry::logSamples(rect, 192, [&](double hz) {
        const audio::UnitCircleFrequency at = audio::UnitCircleFrequency::at(hz, kRate);
        double db = 0.0;
        for (const eq::EqPlanSection& section : sections) db += section.coefficients.magnitudeDb(at);
        return db;
    }));
}

}  // namespace

// Paints from the back to the front: dots for how far each band could cut, a thin curve for each
// band that cuts now, the sum of all bands, then the markers and the label, so later parts stay
// readable.
void paintDynamicEqResponse(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in) {
    const QColor purple(0xB8, 0x6C, 0xFF);
    const QList<DynamicEqOverlayBand> bands = dynamicEqOverlayBands(in);
    std::vector<audio::BiquadCoefficients> present;
    bool anyActive = false;
    for (const DynamicEqOverlayBand& band : bands) {
        // Every band adds an entry, even one that cuts nothing. That keeps present.back() below
        // pointing at this band's own filter and lets the total cover the whole list.
        present.push_back(peakCut(band.frequencyHz, band.appliedGainDb, band.quality));
        anyActive = anyActive || band.active();
        // The limit is stored as a positive number, so it is negated to become a cut. At 0.005 dB
        // or less the dots would only trace the zero line, and they are left out.
        if (band.maximumCutDb > 0.005) {
            const audio::BiquadCoefficients possible = peakCut(band.frequencyHz, -band.maximumCutDb, band.quality);
            p.setPen(Qt::NoPen);
            p.setBrush(sound_lab::withAlpha(purple, 0.22));
            // Every 7th of 192 log samples: 28 dots.
            for (int i = 0; i < 192; i += 7) {
                // Dividing by 191 puts i = 0 on the left edge and i = 191 on the right, and 1000^t
                // spreads three decades between them. The last dot, i = 189, has t = 0.99 and lies
                // at about 930 times the minimum frequency.
                const double t = i / 191.0;
                const double hz = ParametricEqGeometry::kMinimumHz * std::pow(1000.0, t);
                p.drawEllipse(QPointF(rect.left() + t * rect.width(), Geometry::gainY(rect, possible.magnitudeDb(hz, kRate))),
                              0.9, 0.9);
            }
        }
        // This limit is finer than the one in active(): a cut of -0.007 dB gets its own thin curve
        // but does not switch on the fill below.
        if (band.cutting()) {
            const audio::BiquadCoefficients& cut = present.back();
            const QPainterPath curve = Geometry::monotonicCurvePath(
                Geometry::logSamples(rect, 192, [&](double hz) { return cut.magnitudeDb(hz, kRate); }));
            p.strokePath(curve, QPen(sound_lab::withAlpha(purple, 0.48), 1.05));
        }
    }
    // Overlapping bands add in dB, so -2 dB and -1 dB at one frequency give -3 dB. The points are
    // kept because both the line and the fill are built from them.
    const std::vector<QPointF> total = Geometry::logSamples(rect, 256, [&](double hz) {
        const audio::UnitCircleFrequency at = audio::UnitCircleFrequency::at(hz, kRate);
        double db = 0.0;
        for (const audio::BiquadCoefficients& c : present) db += c.magnitudeDb(at);
        return db;
    });
    const QPainterPath curve = Geometry::monotonicCurvePath(total);
    // The fill shows only while some band really cuts. The glow and the line after it are drawn in
    // either case, so an armed EQ stays visible.
    if (anyActive) {
        QLinearGradient fill(0, rect.top(), 0, rect.bottom());
        fill.setColorAt(0, sound_lab::withAlpha(purple, 0.07));
        fill.setColorAt(1, sound_lab::withAlpha(purple, 0.26));
        p.fillPath(Geometry::monotonicFillPath(total, rect), fill);
    }
    glowStroke(p, curve, sound_lab::withAlpha(purple, 0.3), 6.0, 4.0);
    p.strokePath(curve, roundPen(purple, 2.15));
    for (const DynamicEqOverlayBand& band : bands) {
        // With a limit of 6 dB a reported -9 becomes -6 and a reported +1 becomes 0. std::abs
        // keeps the lower bound from passing the upper one, which std::clamp does not allow. A NaN
        // gain passes through the clamp, so the next line turns it into 0.
        const double m = std::clamp(band.rawAppliedGainDb, -std::abs(band.maximumCutDb), 0.0);
        const double marked = std::isfinite(m) ? m : 0.0;
        paintDynamicEqSolarMarker(p, QPointF(Geometry::frequencyToX(rect, band.frequencyHz), Geometry::gainY(rect, marked)),
                                  band.isLearning, marked, band.detectorLevelDb, band.maximumCutDb, band.thresholdDb);
    }
    Geometry::paintText(p, dynamicEqLabel(bands), QPointF(rect.right() - 178, rect.top() + 7), sound_lab::withAlpha(purple, 0.88));
}

// Shows the reduction as a tinted band between 0 dB and the applied gain, and strands from there
// towards the gain being aimed at. Depth, drive and pull from the visual state only steer alpha,
// width and colour, never the height of a line.
void paintCompressorGain(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in) {
    const WidebandCompressorVisualState s = widebandCompressorVisualState(
        in.isCompressorActive, in.compressorAppliedGainDb, in.compressorDetectorLevelDb,
        in.compressorMaximumReductionDb, in.compressorRequestedGainDb, in.compressorThresholdDbfs);
    const QColor a(0xFF, 0xC6, 0x5C), b(0xFF, 0x76, 0x59), c(0xFF, 0x4F, 0x8B);
    const double ya = Geometry::gainY(rect, s.appliedGainDb), yt = Geometry::gainY(rect, s.targetGainDb);
    const double y0 = Geometry::gainY(rect, 0.0);
    const bool reducing = compressorReducing(s);
    // Makes a left-to-right gradient in the three compressor colours. Leaving out the middle
    // colour gives an invalid QColor, which selects b.
    const auto across = [&](double alphaA, double alphaB, double alphaC, const QColor& middle = QColor()) {
        QLinearGradient g(rect.left(), 0, rect.right(), 0);
        g.setColorAt(0, sound_lab::withAlpha(a, alphaA));
        g.setColorAt(0.5, sound_lab::withAlpha(middle.isValid() ? middle : b, alphaB));
        g.setColorAt(1, sound_lab::withAlpha(c, alphaC));
        return g;
    };
    const auto line = [&](double y) { return QLineF(rect.left(), y, rect.right(), y); };
    if (reducing) {
        // Sorting the two heights gives the rectangle a top and a bottom in the right order,
        // whichever of the lines is higher on screen.
        QLinearGradient band(0, std::min(y0, ya), 0, std::max(y0, ya));
        band.setColorAt(0, sound_lab::withAlpha(a, 0.02));
        band.setColorAt(0.5, sound_lab::withAlpha(b, 0.08 + 0.1 * s.depth));
        band.setColorAt(1, sound_lab::withAlpha(c, 0.13 + 0.12 * s.depth));
        p.fillRect(QRectF(QPointF(rect.left(), std::min(y0, ya)), QPointF(rect.right(), std::max(y0, ya))), band);
    }
    if (s.targetGainDb < -0.005) {
        for (int i = 1; i <= 7; ++i) {
            // The strands fade and thin out towards the target: f falls from 0.90 at i = 1 to 0.28
            // at i = 7, where the line lies exactly on yt.
            const double f = 1.0 - 0.72 * i / 7.0;
            p.setPen(roundPen(across((0.05 + 0.2 * s.pull) * f, (0.08 + 0.34 * s.pull) * f, (0.04 + 0.22 * s.pull) * f),
                              2.15 - 1.55 * i / 7.0 + 0.45 * s.pull * f));
            p.drawLine(line(ya + (yt - ya) * i / 7.0));
        }
        // The target line goes over the last strand, with a pale centre so that it stands out from
        // the fan. It grows brighter and wider with pull.
        p.setPen(roundPen(across(0.18 + 0.52 * s.pull, 0.22 + 0.7 * s.pull, 0.14 + 0.46 * s.pull, QColor(0xFF, 0xF5, 0xC7)),
                          0.65 + 0.75 * s.pull));
        p.drawLine(line(yt));
    }
    QPainterPath gainLine;
    gainLine.moveTo(rect.left(), ya);
    gainLine.lineTo(rect.right(), ya);
    // The glow comes before the solid line so the line keeps a sharp edge on top of it. At rest
    // its width is fixed at 4 and only drive changes its strength.
    glowStroke(p, gainLine,
               sound_lab::withAlpha(b, reducing ? 0.16 + 0.16 * s.depth + 0.16 * s.drive + 0.34 * s.pull : 0.08 + 0.16 * s.drive),
               reducing ? 7.0 + 3.0 * s.drive + 6.0 * s.pull : 4.0, 3.5 + 2.5 * s.drive + 5.0 * s.pull);
    p.setPen(roundPen(reducing ? across(1, 1, 1) : across(0.34, 0.28, 0.24),
                      reducing ? 1.8 + 0.8 * s.drive + 1.8 * s.pull : 1.0 + 0.5 * s.drive));
    p.drawLine(line(ya));
    // A second, thinner pass along the same height gives the line a bright core, moving from white
    // to pale yellow as pull rises.
    if (reducing) {
        p.setPen(QPen(sound_lab::withAlpha(sound_lab::lerp(Qt::white, QColor(0xFF, 0xF1, 0xA8), s.pull), 0.2 + 0.18 * s.depth + 0.6 * s.pull),
                      0.55 + 1.15 * s.pull));
        p.drawLine(line(ya));
    }
    Geometry::paintText(p, compressorLabel(s), QPointF(rect.left() + 8, rect.top() + 7),
                        sound_lab::withAlpha(b, reducing ? 0.8 + 0.1 * s.drive + 0.1 * s.pull : 0.48 + 0.32 * s.drive));
}

std::vector<QPointF> nodeResponsePoints(const QRectF& rect, const eq::EqParametricNode& node) {
    // The cast carries the type across by its number, so both enums have to give each filter type
    // the same value. If one is reordered, the graph draws the wrong shape without any error.
    const audio::ParametricEqBand band{audio::ParametricEqFilterType(int(node.type)), node.frequencyHz, node.gainDb,
                                       node.quality, node.shelfSlope, node.enabled};
    // As in peakCut, a failed design falls back to default coefficients, so the caller still
    // receives its 192 points.
    const Result<audio::BiquadCoefficients> designed = audio::ParametricEqDesigner::design(band, kRate);
    const audio::BiquadCoefficients coefficients = designed ? designed.value() : audio::BiquadCoefficients{};
    return Geometry::logSamples(rect, 192, [&](double hz) { return coefficients.magnitudeDb(hz, kRate); });
}

// The spectrum pointer is dereferenced without a check, so it must be set even when the optional
// behind it is empty. A zero or non-finite amount draws nothing, not even the label.
void paintBassCurve(QPainter& p, const QRectF& rect, const EffectCurveInputs& in, EffectCurveLook look) {
    const double amount = effectAmount(in.amount);
    if (amount <= 1e-9) return;
    const QPainterPath curve = sectionCurve(rect, native_audio::BassProfile, amount);
    // The exponent lifts small amounts, so a weak effect is still visible: an amount of 0.5 gives
    // g = 0.55. g sets colour and strength, while e adds the movement of the live signal.
    const double g = std::pow(amount, 0.85);
    const double e = bassEnergy(*in.spectrum, in.flash);
    const QColor warm(0xFF, 0xC4, 0x6B);
    const QColor c2 = sound_lab::withAlpha(sound_lab::lerp(warm, QColor(0xFF, 0x8A, 0x3C), g), 0.16 + 0.6 * g + 0.16 * e);
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    gradient.setColorAt(0, sound_lab::withAlpha(sound_lab::lerp(warm, QColor(0xFF, 0x4A, 0x22), g), 0.14 + 0.56 * g + 0.14 * e));
    gradient.setColorAt(0.55, c2);
    gradient.setColorAt(1, sound_lab::withAlpha(warm, 0.18 + 0.64 * g + 0.16 * e));
    // A g of 0.12 corresponds to an amount of about 0.083; below that the curve has no glow.
    if (look.glows && g > 0.12) {
        const double alpha = 0.05 + 0.1 * g + 0.08 * e;
        if (look.glowCache) {
            // Only the alpha follows the energy: one picture per amount.
            const double full = 0.05 + 0.1 * g + 0.08;
            // The picture is blurred at full energy and faded when drawn: with g = 1 and e = 0.5
            // the factor is 0.19 / 0.23 = 0.83. The alpha of c2 moves with the energy, so the key
            // takes rgb(), which leaves alpha out; otherwise the blur would be redone as the
            // signal changes.
            look.glowCache->draw(p, curve, mixKey(pathKey(curve), c2.rgb()), 0.0, alpha / full, [&](double) {
                return std::vector<GlowLayer>{{sound_lab::withAlpha(c2, full), 3.4 + 1.8 * g, 2.4 + 1.6 * g}};
            });
        } else {
            glowStroke(p, curve, sound_lab::withAlpha(c2, alpha), 3.4 + 1.8 * g, 2.4 + 1.6 * g);
        }
    }
    if (look.glowCache) {
        // The line kept as pictures made at full energy: the energy steps its width and scales
        // its alpha.
        const double full = 0.16 + 0.6 * g + 0.16;
        // The same gradient as above with e fixed at 1, so the kept picture does not depend on the
        // present energy.
        QLinearGradient strongest(rect.left(), 0, rect.right(), 0);
        strongest.setColorAt(0, sound_lab::withAlpha(sound_lab::lerp(warm, QColor(0xFF, 0x4A, 0x22), g), 0.14 + 0.56 * g + 0.14));
        strongest.setColorAt(0.55, sound_lab::withAlpha(c2, full));
        strongest.setColorAt(1, sound_lab::withAlpha(warm, 0.18 + 0.64 * g + 0.16));
        // One factor, taken from the middle stop, fades the whole line. The ends differ only
        // slightly: with g = 1 and e = 0 the middle needs 0.826 and the left end 0.833. The
        // offsets 5 and 6 in the keys separate the line from its core on the same curve.
        look.glowCache->draw(
            p, curve, mixKey(pathKey(curve), 5.0 + g), e, (0.16 + 0.6 * g + 0.16 * e) / full,
            [&](double energy) { return std::vector<GlowLayer>{{strongest, 1.8 + 1.1 * g + 0.45 * energy, 0.0}}; },
            GlowLayerCache::Between::overlay);
        if (look.glows && e > 0.08) {
            // The core's alpha at full energy, which the draw call scales down to the present one.
            const double core = 0.06 + 0.16 * g + 0.12;
            look.glowCache->draw(p, curve, mixKey(pathKey(curve), 6.0 + g), 0.0, (0.06 + 0.16 * g + 0.12 * e) / core,
                                 [&](double) {
                                     return std::vector<GlowLayer>{
                                         {sound_lab::withAlpha(QColor(0xFF, 0xE2, 0xA8), core), 0.7, 0.0}};
                                 });
        }
    } else {
        // Without a cache the same widths and alphas are computed from the present energy and
        // stroked directly. A change to the look has to be made in both branches.
        screenStroke(p, curve, roundPen(gradient, 1.8 + 1.1 * g + 0.45 * e));
        if (look.glows && e > 0.08)
            screenStroke(p, curve, QPen(sound_lab::withAlpha(QColor(0xFF, 0xE2, 0xA8), 0.06 + 0.16 * g + 0.12 * e), 0.7));
    }
    // The labels in the left corner stack in rows about 16 pixels apart: compressor at 7, crystal
    // at 22, bass at 38 and reverb at 54. Moving one can make it overlap its neighbour.
    if (look.labels)
        Geometry::paintText(p, percentLabel(QStringLiteral("ZIDIZOV "), amount), QPointF(rect.left() + 8, rect.top() + 38),
                            sound_lab::withAlpha(warm, 0.4 + 0.25 * g + 0.15 * e));
}

// Works like the bass curve, but the amount never changes the colours: it shapes the curve and,
// when the look asks for it, fades it through h.
void paintCrystalCurve(QPainter& p, const QRectF& rect, const EffectCurveInputs& in, EffectCurveLook look) {
    const double amount = effectAmount(in.amount);
    if (amount <= 1e-9) return;
    const QPainterPath curve = sectionCurve(rect, native_audio::CrystalProfile, amount);
    const double e = crystalEnergy(*in.spectrum, in.flash);
    // The fade starts at 0.3 so that a small amount stays visible; an amount of 0.25 gives h =
    // 0.56. The glows, line and core all take it through faded, but the label does not.
    const double h = look.crystalAlphaFollowsAmount ? 0.3 + 0.7 * std::pow(amount, 0.72) : 1.0;
    const auto faded = [h](const QColor& colour, double alpha) { return sound_lab::withAlpha(colour, alpha * h); };
    const QColor ice(0x6A, 0xD7, 0xFF), white(0xEA, 0xFB, 0xFF), grey(0xB9, 0xD7, 0xE6);
    if (look.glows && look.glowCache) {
        // Made at full energy; the energy steps the widths and blurs and scales the alpha.
        look.glowCache->draw(p, curve, mixKey(pathKey(curve), h), e, (0.025 + 0.075 * e) / 0.1, [&](double energy) {
            // Widest layer first, so the narrow and stronger ones land on top. Each holds its
            // full-energy alpha of 0.1 / n, and the factor passed to draw takes that down to a
            // quarter when e is 0.
            std::vector<GlowLayer> layers;
            for (int n = 3; n >= 1; --n)
                layers.push_back({faded(ice, 0.1 / n), 4.0 + 3.2 * n + 2.0 * energy, 2.8 + 2.0 * n + 2.5 * energy});
            return layers;
        });
    } else if (look.glows) {
        for (int n = 3; n >= 1; --n)
            glowStroke(p, curve, faded(ice, (0.025 + 0.075 * e) / n), 4.0 + 3.2 * n + 2.0 * e, 2.8 + 2.0 * n + 2.5 * e);
    }
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    gradient.setColorAt(0, faded(ice, 1.0));
    gradient.setColorAt(0.72, faded(white, 1.0));
    gradient.setColorAt(1, faded(grey, 1.0));
    // Unlike the bass line, this one keeps its alpha whatever the energy, so the factor is 1.0 and
    // only the width moves, from 1.45 to 2.3.
    if (look.glowCache) {
        look.glowCache->draw(
            p, curve, mixKey(pathKey(curve), 7.0 + h), e, 1.0,
            [&](double energy) { return std::vector<GlowLayer>{{gradient, 1.45 + 0.85 * energy, 0.0}}; },
            GlowLayerCache::Between::overlay);
        // The white core appears above an energy of 0.04. Its picture is made at 0.53, the alpha
        // that 0.05 + 0.48 * e reaches at full energy.
        if (look.glows && e > 0.04)
            look.glowCache->draw(
                p, curve, mixKey(pathKey(curve), 8.0 + h), e, (0.05 + 0.48 * e) / 0.53,
                [&](double energy) { return std::vector<GlowLayer>{{faded(white, 0.53), 0.55 + 0.65 * energy, 0.0}}; },
                GlowLayerCache::Between::overlay);
    } else {
        screenStroke(p, curve, roundPen(gradient, 1.45 + 0.85 * e));
        if (look.glows && e > 0.04) screenStroke(p, curve, QPen(faded(white, 0.05 + 0.48 * e), 0.55 + 0.65 * e));
    }
    if (look.labels)
        Geometry::paintText(p, percentLabel(QStringLiteral("VIZADIV "), amount), QPointF(rect.left() + 8, rect.top() + 22),
                            sound_lab::withAlpha(white, 0.64 + 0.3 * e));
}

// The empty look selects the defaults: glows and labels on, no cache. Whether the effect is active
// is tested by the caller, not here.
void paintBassResponse(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in) {
    paintBassCurve(p, rect, {in.bassAmount, &in.spectrum, in.signalFlash}, {});
}

// The crystal curve has its own flash as the floor of its energy, where the bass uses the signal
// flash.
void paintCrystalResponse(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in) {
    paintCrystalCurve(p, rect, {in.crystalAmount, &in.spectrum, in.crystalFlash}, {});
}

void paintReverbSpace(QPainter& p, const QRectF& rect, const FluidEqPaintInputs& in) {
    const native_audio::ReverbSettings settings =
        native_audio::ReverbProfile::settingsFor(in.isReverbActive, in.reverbPreset, effectAmount(in.reverbAmount));
    // Written as a negated comparison so that a NaN wet level also ends here, which wet <= 1e-9
    // would let through.
    if (!settings.enabled || !(settings.wet > 1e-9)) return;
    // The percentage comes from the profile's settings, not from the raw input, so it matches the
    // amount the profile settled on.
    Geometry::paintText(p, percentLabel(QStringLiteral("REVERB SPACE "), settings.amount),
                        QPointF(rect.left() + 8, rect.top() + 54),
                        sound_lab::withAlpha(QColor(0xD5, 0xE0, 0xF0), 0.56 + 0.3 * effectAmount(in.signalFlash)));
}

}  // namespace torvelina::fluid_eq
