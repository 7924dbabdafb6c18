/*
 * Compiles an equalizer document into sections with finite coefficients and derives the rest of
 * the plan from them. compile checks its arguments, then chooses a route by the mode's family; the
 * graphic and the node route both end in designSection. The later order matters: the preamp needs
 * the response's boost, the sampled output gains need the preamp, and the id hashes the settled
 * preamp and sections. withHearingContour takes a compiled plan and sends the contour's bands
 * through the graphic route. A caller's bad argument to compile throws, while design and budget
 * failures come back in the Result.
 */
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/fnv1a64.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/value_errors.h"
#include "app/core/utils/vector_state.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace torvelina::eq {

using audio::BiquadCoefficients;
using audio::ParametricEqBand;
using audio::ParametricEqDesigner;
using audio::ParametricEqFilterType;

namespace {

// In dB. A gain no larger than this, up or down, gets no section and so takes nothing from the
// section budget.
constexpr double kSilentGainDb = 1e-9;
constexpr double kLimiterCeilingDbfs = -1.0;
constexpr int kChannelCount = 2;

ArgumentError refusedRate(double sampleRateHz) {
    return ArgumentError::value(sampleRateHz, QStringLiteral("sampleRate"));
}

bool compilableRate(double sampleRateHz) {
    return std::isfinite(sampleRateHz) && sampleRateHz >= 8000.0 && sampleRateHz <= 768000.0;
}

void validateCompilationRequest(double sampleRateHz, std::int64_t generation) {
    // The rate is checked first, so a request with both values wrong is reported as a bad
    // sampleRate.
    if (!compilableRate(sampleRateHz)) throw refusedRate(sampleRateHz);
    if (generation < 0) throw ArgumentError::integer(generation, QStringLiteral("generation"));
}

double safeFrequency(double frequencyHz, double sampleRateHz) {
    // Keeps the centre just under half the sample rate: 20000 Hz at a rate of 32000 becomes 15680
    // Hz. The inner max is there because std::clamp requires an upper bound no lower than its
    // lower one.
    return std::clamp(frequencyHz, 10.0, std::max(10.0, 0.49 * sampleRateHz));
}

Result<EqPlanSection> designSection(const QString& id, const ParametricEqBand& band, double sampleRateHz) {
    TORVELINA_TRY_ASSIGN(const BiquadCoefficients c, ParametricEqDesigner::design(band, sampleRateHz));
    // A design can succeed and still hold an infinity or a NaN, so all five coefficients are
    // tested before a section exists. The section keeps the band as given here, with its clamped
    // frequency, and the fingerprint later reads that same band.
    if (!std::isfinite(c.b0) || !std::isfinite(c.b1) || !std::isfinite(c.b2) || !std::isfinite(c.a1) ||
        !std::isfinite(c.a2))
        return stateErrorOf(QStringLiteral("Non-finite coefficients for EQ control ") + id);
    return EqPlanSection{id, band, c};
}

Result<QList<EqPlanSection>> compileGraphic(const QList<EqPoint>& points, double sampleRateHz) {
    QList<double> frequencies;  // disabled points too: they set their neighbours' Q
    frequencies.reserve(points.size());
    for (const EqPoint& point : points) frequencies.append(point.frequencyHz);
    QList<EqPlanSection> sections;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const EqPoint& point = points[i];
        if (!point.enabled || point.gainDb == 0.0 || std::fabs(point.gainDb) <= kSilentGainDb) continue;
        // The index i counts all points, including skipped ones, because frequencies was filled
        // from the full list. Q is derived from the unclamped frequencies; only the band's own
        // centre is clamped. The 1.0 is the shelf slope, which also enters the fingerprint text.
        const ParametricEqBand band{ParametricEqFilterType::peak,
                                    safeFrequency(point.frequencyHz, sampleRateHz),
                                    point.gainDb,
                                    EqFrequencySets::qualityAt(frequencies, i),
                                    1.0,
                                    true};
        TORVELINA_TRY_ASSIGN(EqPlanSection section, designSection(point.id, band, sampleRateHz));
        sections.append(std::move(section));
    }
    return sections;
}

Result<QList<EqPlanSection>> compileParametricNodes(const QList<EqParametricNode>& nodes,
                                                    double sampleRateHz) {
    QList<EqParametricNode> kept;
    for (const EqParametricNode& node : nodes)
        if (node.enabled && std::fabs(node.gainDb) > kSilentGainDb) kept.append(node);
    // Sorting makes the sections, and with them the id, independent of the order in which nodes
    // with different keys are listed. It compares the nodes' own frequencies, before clamping, so
    // two nodes above the clamp limit still sort by what the document says. Nodes equal in
    // frequency, type and id keep their given order.
    std::stable_sort(kept.begin(), kept.end(), [](const EqParametricNode& a, const EqParametricNode& b) {
        if (a.frequencyHz != b.frequencyHz) return a.frequencyHz < b.frequencyHz;
        if (a.type != b.type) return static_cast<int>(a.type) < static_cast<int>(b.type);
        return a.id < b.id;  // UTF-16 code unit order
    });
    QList<EqPlanSection> sections;
    sections.reserve(kept.size());
    for (const EqParametricNode& node : kept) {
        ParametricEqBand band = EqLayers::asBand(node);
        band.frequencyHz = safeFrequency(node.frequencyHz, sampleRateHz);
        band.enabled = true;
        TORVELINA_TRY_ASSIGN(EqPlanSection section, designSection(node.id, band, sampleRateHz));
        sections.append(std::move(section));
    }
    return sections;
}

double resolvePreampDb(const EqDocument& document, bool hasSections, const DesignedEqResponse& response,
                       std::optional<double> maximumBoostDb) {
    if (!document.enabled() || !hasSections) return 0.0;
    switch (document.headroomPolicy()) {
        case EqHeadroomPolicy::off:
            return 0.0;
        case EqHeadroomPolicy::manual:
            return document.manualPreampDb();
        case EqHeadroomPolicy::automatic:
            if (document.limiterPolicy() == EqLimiterPolicy::protect)
                return 0.0;  // the limiter catches peaks
            // The boost is passed in only when a response was requested; otherwise it is worked
            // out here. The preamp, and so the id, therefore does not depend on computeResponse.
            return ParametricEqResponse::recommendedPreampDb(maximumBoostDb ? *maximumBoostDb
                                                                            : response.maximumBoostDb());
    }
    return 0.0;
}

QString p17(double value) { return precisionNumberText(value, 17); }

// Measures the bands together, since overlapping sections add up and the highest point of the sum
// cannot be read from the sections one by one.
double sectionsBoostDb(const QList<EqPlanSection>& sections, double sampleRateHz) {
    QList<ParametricEqBand> bands;
    bands.reserve(sections.size());
    for (const EqPlanSection& section : sections) bands.append(section.band);
    return DesignedEqResponse(bands, sampleRateHz).maximumBoostDb();
}

Result<QList<EqPoint>> hearingContourPoints(const std::map<int, double>& contourDb) {
    // The limit counts every band of the contour, including those with a gain of 0 that would give
    // no section.
    if (contourDb.size() > std::size_t(EqPlanCompiler::hearingContourBandLimit))
        return stateErrorOf(QStringLiteral("Hearing contour has %1 bands, more than %2")
                                .arg(contourDb.size())
                                .arg(EqPlanCompiler::hearingContourBandLimit));
    QList<EqPoint> points;
    // The map yields its keys in rising order and without duplicates, so the points come out
    // sorted by frequency.
    for (const auto& [frequencyHz, gainDb] : contourDb) {
        if (frequencyHz < 10 || frequencyHz > 24000 || !std::isfinite(gainDb))
            return stateErrorOf(QStringLiteral("Hearing contour band outside the equalizer's range: %1 Hz, %2 dB")
                                    .arg(frequencyHz)
                                    .arg(gainDb));
        points.append({QStringLiteral("hearing_") + QString::number(frequencyHz), double(frequencyHz), gainDb, true});
    }
    return points;
}

}  // namespace

QString EqPlanCompiler::fingerprintText(EqMode mode, bool enabled, double sampleRateHz, int channelCount,
                                        double preampDb, EqLimiterPolicy limiterPolicy,
                                        double limiterCeilingDbfs, const QList<EqPlanSection>& sections) {
    const QChar bar = QLatin1Char('|');
    // Seventeen significant digits tell any two different doubles apart, so the smallest change of
    // a value changes the text. The coefficients are left out because they follow from the band
    // and the sample rate, which are both written. Any change to this layout changes the ids of
    // all plans.
    QString text = QStringLiteral("eq-plan-v1|");
    text += nameOf(mode) + bar;
    text += (enabled ? QStringLiteral("true") : QStringLiteral("false")) + bar;
    text += p17(sampleRateHz) + bar;
    text += QString::number(channelCount) + bar;
    text += p17(preampDb) + bar;
    text += nameOf(limiterPolicy) + bar;
    text += p17(limiterCeilingDbfs) + bar;
    for (const EqPlanSection& section : sections) {
        const ParametricEqBand& band = section.band;
        text += section.id + bar + nameOf(nodeTypeOf(band.type)) + bar + p17(band.frequencyHz) + bar +
                p17(band.gainDb) + bar + p17(band.quality) + bar + p17(band.shelfSlope) + QLatin1Char(';');
    }
    return text;
}

Result<void> EqPlanCompiler::checkSampleRate(double sampleRateHz) {
    if (!compilableRate(sampleRateHz)) return Error(refusedRate(sampleRateHz).what());
    return {};
}

Result<void> EqPlanCompiler::checkSectionBudget(EqMode mode, qsizetype sectionCount) {
    const int budget = compiledSectionBudgetOf(mode);
    // A count equal to the budget still passes.
    if (sectionCount > budget)
        return stateErrorOf(QStringLiteral("Compiled section budget exceeded for %1: %2 > %3")
                                .arg(nameOf(mode))
                                .arg(sectionCount)
                                .arg(budget));
    return {};
}

Result<EqPlan> EqPlanCompiler::withHearingContour(const EqPlan& plan,
                                                  const std::map<int, double>& contourDb) const {
    // A default-constructed plan has a rate of 0 and is refused here, before anything is designed
    // for it.
    TORVELINA_TRY(checkSampleRate(plan.sampleRate));
    TORVELINA_TRY_ASSIGN(const QList<EqPoint> points, hearingContourPoints(contourDb));
    TORVELINA_TRY_ASSIGN(const QList<EqPlanSection> contour, compileGraphic(points, plan.sampleRate));
    if (contour.isEmpty()) return plan;
    EqPlan heard = plan;
    heard.sections.append(contour);
    // What counts is how far the highest point of the whole curve rises, not the contour's own
    // peak. If the plan peaks at 6 dB and the combined curve at 7, the added boost is 1 dB, even
    // where the contour lifts another region by 4. A contour that lowers the peak gives 0, so it
    // never raises the preamp.
    const double addedBoostDb =
        std::max(0.0, sectionsBoostDb(heard.sections, plan.sampleRate) - sectionsBoostDb(plan.sections, plan.sampleRate));
    const bool limited = plan.limiterPolicy == EqLimiterPolicy::protect || plan.forcePeakProtection;
    const double preampChangeDb = limited ? 0.0 : -addedBoostDb;
    heard.preampDb += preampChangeDb;
    heard.preampLinear = std::pow(10.0, heard.preampDb / 20.0);
    heard.maximumBoostDb += addedBoostDb;
    // Decibel gains of sections in series add up. Where the contour gives 3 dB and the preamp fell
    // by 1, eqGainDb rises by 3 and outputGainDb by 2.
    for (EqResponsePoint& point : heard.response) {
        double contourDbAt = 0.0;
        for (const EqPlanSection& section : contour)
            contourDbAt += section.coefficients.magnitudeDb(point.frequencyHz, plan.sampleRate);
        point.eqGainDb += contourDbAt;
        point.outputGainDb += contourDbAt + preampChangeDb;
    }
    // The hash covers just the contour's sections and the preamp change; the plan's own sections
    // are already represented by the id it is appended to.
    heard.id += QStringLiteral("-hearing-") +
                fnv1a64Hex(fingerprintText(plan.mode, true, plan.sampleRate, plan.channelCount, preampChangeDb,
                                           plan.limiterPolicy, plan.limiterCeilingDbfs, contour));
    return heard;
}

Result<EqPlan> EqPlanCompiler::compile(const EqDocument& document, double sampleRateHz,
                                       Options options) const {
    clearUpperVectorState();
    validateCompilationRequest(sampleRateHz, options.generation);

    EqPlan plan;
    // A disabled document skips this block but goes through all later steps: it gets no sections
    // and a preamp of 0, and its id still records the mode, rate and limiter policy.
    if (document.enabled()) {
        switch (familyOf(document.mode())) {
            case EqFamily::graphic: {
                TORVELINA_TRY_ASSIGN(plan.sections, compileGraphic(document.graphicPoints(), sampleRateHz));
                break;
            }
            case EqFamily::parametric: {
                TORVELINA_TRY_ASSIGN(
                    plan.sections,
                    compileParametricNodes(EqLayers::effectiveNodes(document.parametricNodes(), sampleRateHz),
                                           sampleRateHz));
                break;
            }
            case EqFamily::advanced: {
                // The fitted nodes take the same route as a parametric document's, so they are
                // filtered, sorted and clamped in the same way.
                const EqCurveFitResult fit = fitter_.fit(document, sampleRateHz);
                TORVELINA_TRY_ASSIGN(plan.sections, compileParametricNodes(fit.nodes, sampleRateHz));
                plan.fitRmsDb = fit.rmsErrorDb;
                break;
            }
        }
    }

    TORVELINA_TRY(checkSectionBudget(document.mode(), plan.sections.size()));

    QList<ParametricEqBand> bands;
    bands.reserve(plan.sections.size());
    for (const EqPlanSection& section : plan.sections) bands.append(section.band);
    // These bands have just designed as sections, so the response's own design of them holds too.
    const DesignedEqResponse response(bands, sampleRateHz);

    // Left empty when no response is requested, so that resolvePreampDb can tell a boost that was
    // not computed from one of 0 dB.
    std::optional<double> maximumBoostDb;
    if (options.computeResponse) maximumBoostDb = response.maximumBoostDb();
    plan.maximumBoostDb = maximumBoostDb.value_or(0.0);
    plan.preampDb = resolvePreampDb(document, !plan.sections.isEmpty(), response, maximumBoostDb);
    if (options.computeResponse) {
        const QList<ParametricEqResponsePoint> sampled = response.sampleLogarithmic(responsePointCount);
        plan.response.reserve(sampled.size());
        for (const ParametricEqResponsePoint& point : sampled)
            plan.response.append({point.frequencyHz, point.gainDb, plan.preampDb + point.gainDb});
    }
    // Hashed only now that the preamp and sections are final. The mode, policy, rate, channel
    // count and ceiling given here must be the same values that are stored in the plan below.
    plan.id = fnv1a64Hex(fingerprintText(document.mode(), document.enabled(), sampleRateHz, kChannelCount,
                                         plan.preampDb, document.limiterPolicy(), kLimiterCeilingDbfs,
                                         plan.sections));
    plan.preampLinear = std::pow(10.0, plan.preampDb / 20.0);
    plan.mode = document.mode();
    plan.limiterPolicy = document.limiterPolicy();
    plan.sampleRate = sampleRateHz;
    plan.generation = options.generation;
    plan.channelCount = kChannelCount;
    plan.limiterCeilingDbfs = kLimiterCeilingDbfs;
    plan.forcePeakProtection = false;
    return plan;
}

}  // namespace torvelina::eq
