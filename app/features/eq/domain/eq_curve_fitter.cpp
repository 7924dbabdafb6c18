/*
 * Fits a small set of parametric bands to an Advanced curve by greedy search. The target is
 * smoothed and a dictionary of filter shapes is sampled at the curve's points; each round then
 * projects what is still unmatched on every shape, shortlists the most promising and measures
 * those with real filter designs before keeping one band. Rounds end when the section budget is
 * used up, the error is small enough or no band helps enough. All the vectors share one index, the
 * kept point in rising frequency, so their order and length must stay in step.
 */
#include "app/features/eq/domain/eq_curve_fitter.h"

#include "app/core/audio/parametric_eq/parametric_eq_designer.h"
#include "app/core/utils/value_errors.h"
#include "app/core/utils/vector_state.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace torvelina::eq {

using audio::BiquadCoefficients;
using audio::ParametricEqBand;
using audio::ParametricEqDesigner;
using audio::ParametricEqFilterType;
using audio::UnitCircleFrequency;

namespace {

// Points above this share of the sample rate are ignored: at 48000 Hz the limit is 22560 Hz.
constexpr double kSafeNyquistFraction = 0.47;
constexpr double kMinimumRateHz = 8000.0;
constexpr double kMaximumRateHz = 768000.0;
constexpr double kSmoothingWidthOctaves = 0.11;
constexpr double kSmoothingReachOctaves = 0.33;
constexpr double kPeakQualities[] = {0.35, 0.5, 0.707, 1.0, 1.4, 2.0, 3.0, 4.5};
constexpr double kShelfSlopes[] = {0.5, 1.0};
constexpr double kHighestLowShelfHz = 1600.0;
constexpr double kLowestHighShelfHz = 800.0;
// Used both as the least energy of a usable shape and as the margin within which two scores or
// errors count as equal.
constexpr double kTolerance = 1e-12;
constexpr double kSmallestGainDb = 0.04;
constexpr std::size_t kShortlistLength = 12;
constexpr double kGainScales[] = {1.0, 0.75, 0.5, 0.25};
constexpr double kStopErrorDb = 0.18;
constexpr double kSmallestImprovementDb = 0.012;
constexpr double kFlatDb = 1e-9;

// The dictionary: unit-gain filter shapes, each offered at -1 dB (candidate index 2k) and at
// +1 dB (2k + 1). A cookbook peak or shelf at -G is the exact inverse of the same filter at +G,
// so the -1 dB response in dB is the negation of the +1 dB one: only that one is held (rows of
// n values, contiguous so the projections stream through them) and both variants share its
// energy, so they are kept or dropped together.
struct FitShape {
    ParametricEqFilterType type;
    double frequencyHz;
    double quality;
    double shelfSlope;
    // Sum of the squared +1 dB response over all points; the projection is divided by it to get a
    // gain, so it must not be near zero.
    double energy;
};

struct Dictionary {
    std::vector<FitShape> shapes;
    std::vector<double> responses;  // shapes.size() rows of n values, at +1 dB
    std::size_t n = 0;
    const double* response(std::size_t shape) const { return responses.data() + shape * n; }
    std::size_t candidateCount() const { return 2 * shapes.size(); }
    // Candidates 6 and 7 are both shape 3, at -1 dB and +1 dB.
    static std::size_t shapeOf(std::size_t candidate) { return candidate / 2; }
    static double unitSignOf(std::size_t candidate) { return candidate % 2 == 0 ? -1.0 : 1.0; }
};

struct ScoredCandidate {
    std::size_t index;
    // A magnitude, always positive; the direction comes from the candidate index.
    double projectedGainDb;
    double score;
};

struct ExactChoice {
    std::size_t index;
    ParametricEqBand band;
    std::vector<double> response;  // the current response with this band added
    double errorDb;
};

// Both vectors must have the same length and at least one value; the fit makes sure of two points
// before it calls this.
double rmsDifference(const std::vector<double>& x, const std::vector<double>& y) {
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = x[i] - y[i];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// Writes one dB value per point, so the output must have room for as many values as there are
// points.
void responseOfBand(const ParametricEqBand& band, double sampleRateHz,
                    const std::vector<UnitCircleFrequency>& at, double* out) {
    // The dictionary's shapes and gains are finite, and finite bands always design.
    const BiquadCoefficients c = ParametricEqDesigner::design(band, sampleRateHz).value();
    for (std::size_t j = 0; j < at.size(); ++j) out[j] = c.magnitudeDb(at[j]);
}

// Each output is the Gaussian-weighted mean (0.11 octave wide, 0.33 octave reach) of its
// neighbours: detail narrower than about a third of an octave is removed before fitting.
std::vector<double> regularize(const std::vector<double>& gains, const std::vector<double>& frequencies) {
    const std::size_t n = gains.size();
    std::vector<double> smoothed(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Frequencies rise, so the points within reach form one run around k.
        std::size_t first = k;
        while (first > 0 &&
               std::fabs(std::log2(frequencies[first - 1] / frequencies[k])) <= kSmoothingReachOctaves)
            --first;
        // The point itself has distance 0 and weight 1, so the sum of weights never drops below 1.
        // A neighbour 0.11 octave away weighs about 0.61, one at 0.33 octave about 0.01.
        double weighted = 0.0;
        double weights = 0.0;
        for (std::size_t i = first; i < n; ++i) {
            const double d = std::fabs(std::log2(frequencies[i] / frequencies[k]));
            if (d > kSmoothingReachOctaves) break;
            const double ratio = d / kSmoothingWidthOctaves;
            const double w = std::exp(-0.5 * (ratio * ratio));
            weighted += w * gains[i];
            weights += w;
        }
        smoothed[k] = weighted / weights;
    }
    return smoothed;
}

Dictionary buildCandidates(const std::vector<double>& frequencies, double sampleRateHz,
                           const std::vector<UnitCircleFrequency>& at) {
    Dictionary dictionary;
    dictionary.n = frequencies.size();
    // Twelve is the most a point can add: eight peaks, two low shelves and two high shelves, which
    // happens from 800 to 1600 Hz. Other points add ten.
    dictionary.shapes.reserve(frequencies.size() * 12);
    dictionary.responses.reserve(frequencies.size() * 12 * dictionary.n);
    std::vector<double> unit(dictionary.n);
    const auto addCandidate = [&](ParametricEqFilterType type, double f, double quality, double slope) {
        // The response is sampled at a gain of 1 dB, so a projection divided by the energy reads
        // directly as a gain in dB.
        responseOfBand({type, f, 1.0, quality, slope, true}, sampleRateHz, at, unit.data());
        double energy = 0.0;
        for (double u : unit) energy += u * u;
        // A shape that hardly acts at any point would make that division blow up. Written as a
        // negation, the test also drops an energy that is NaN.
        if (!(energy > kTolerance)) return;
        dictionary.shapes.push_back({type, f, quality, slope, energy});
        dictionary.responses.insert(dictionary.responses.end(), unit.begin(), unit.end());
    };
    for (const double f : frequencies) {
        for (const double q : kPeakQualities) addCandidate(ParametricEqFilterType::peak, f, q, 1.0);
        if (f <= kHighestLowShelfHz)
            for (const double s : kShelfSlopes) addCandidate(ParametricEqFilterType::lowShelf, f, 1.0, s);
        if (f >= kLowestHighShelfHz)
            for (const double s : kShelfSlopes) addCandidate(ParametricEqFilterType::highShelf, f, 1.0, s);
    }
    return dictionary;
}

// Projections of the residual on every shape at +1 dB, eight shapes at a time so the sums run
// side by side; each sum still adds its terms in point order. The -1 dB variant's projection is
// the exact negation.
void projectAll(const Dictionary& dictionary, const std::vector<double>& residual, std::vector<double>& out) {
    constexpr std::size_t kLanes = 8;
    const std::size_t count = dictionary.shapes.size();
    const std::size_t n = dictionary.n;
    out.resize(count);
    std::size_t c = 0;
    for (; c + kLanes <= count; c += kLanes) {
        const double* u = dictionary.response(c);
        double p[kLanes] = {};
        for (std::size_t j = 0; j < n; ++j) {
            const double r = residual[j];
            // Rows are contiguous, so lane k of this block starts k * n values after the first
            // one.
            for (std::size_t lane = 0; lane < kLanes; ++lane) p[lane] += r * u[lane * n + j];
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane) out[c + lane] = p[lane];
    }
    // The shapes left over when the count is not a multiple of eight are summed one at a time,
    // with the same order of terms.
    for (; c < count; ++c) {
        const double* u = dictionary.response(c);
        double p = 0.0;
        for (std::size_t j = 0; j < n; ++j) p += residual[j] * u[j];
        out[c] = p;
    }
}

std::vector<ScoredCandidate> shortlistCandidates(const Dictionary& dictionary,
                                                 const std::vector<double>& residual,
                                                 const std::vector<bool>& used,
                                                 std::vector<double>& projections) {
    projectAll(dictionary, residual, projections);
    std::vector<ScoredCandidate> list;
    list.reserve(kShortlistLength + 1);
    for (std::size_t c = 0; c < dictionary.candidateCount(); ++c) {
        if (used[c]) continue;
        // With a stored projection of -6 and an energy of 2, the +1 dB variant is dropped and the
        // -1 dB one has p = 6. Its gain is 3 dB, if the section maximum allows it, and its score 2
        // * 3 * 6 - 9 * 2 = 18.
        const double p = Dictionary::unitSignOf(c) * projections[Dictionary::shapeOf(c)];
        if (p <= 0.0) continue;  // only the sign variant pointing the residual's way survives
        const double energy = dictionary.shapes[Dictionary::shapeOf(c)].energy;
        const double g = std::clamp(p / energy, 0.0, EqCurveFitter::maximumSectionGainDb);
        if (g < kSmallestGainDb) continue;
        // This form also holds when the gain was clamped; the shorter p * p / energy would be
        // right only at the unclamped gain.
        const double score = 2.0 * g * p - g * g * energy;  // drop of the squared residual
        auto at = list.begin();
        while (at != list.end() && !(score - at->score > kTolerance)) ++at;
        if (at == list.end() && list.size() >= kShortlistLength) continue;
        list.insert(at, {c, g, score});
        if (list.size() > kShortlistLength) list.pop_back();
    }
    return list;
}

// The RMS error against the smoothed target of the current response with `band` added (left
// in `trial`). Its squares are summed in point order, as rmsDifference does; the sum only
// grows, so once it shows an error above the best's by more than the tie tolerance the trial
// can neither win nor tie, and the remaining points are not designed: none.
std::optional<double> errorWithBand(const ParametricEqBand& band, double sampleRateHz,
                                    const std::vector<UnitCircleFrequency>& at,
                                    const std::vector<double>& current, const std::vector<double>& smoothed,
                                    const std::optional<ExactChoice>& best, std::vector<double>& trial) {
    const std::size_t n = at.size();
    double bound = std::numeric_limits<double>::infinity();
    if (best) {
        const double worst = best->errorDb + kTolerance;
        // The error limit is turned into a limit on the sum of squares, which saves a division and
        // a root per point. With 10 points and a best error of 0.5 dB the sum may reach about 2.5.
        bound = static_cast<double>(n) * worst * worst * (1.0 + 1e-9);  // margin for the last roundings
    }
    const BiquadCoefficients c = ParametricEqDesigner::design(band, sampleRateHz).value();  // finite band
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        trial[j] = current[j] + c.magnitudeDb(at[j]);
        const double d = smoothed[j] - trial[j];
        sum += d * d;
        if (sum > bound) return std::nullopt;
    }
    return std::sqrt(sum / static_cast<double>(n));
}

bool betterChoice(const std::optional<ExactChoice>& best, double errorDb, std::size_t index) {
    if (!best) return true;
    if (errorDb < best->errorDb - kTolerance) return true;
    // On a tie the lower index wins, although the shortlist is ordered by score. A tie between two
    // gains of the same candidate keeps the one tried first, which is the larger.
    return std::fabs(errorDb - best->errorDb) <= kTolerance && index < best->index;
}

int typeOrder(ParametricEqFilterType type) { return static_cast<int>(type); }

EqParametricNode toNode(const ParametricEqBand& band, int index) {
    // The number is padded to two digits: 3 gives "advanced_fit_03", while 100 keeps its three
    // digits.
    return {QStringLiteral("advanced_fit_%1").arg(index, 2, 10, QLatin1Char('0')),
            nodeTypeOf(band.type),
            band.frequencyHz,
            band.gainDb,
            band.quality,
            band.shelfSlope,
            true};
}

void validateRequest(const EqDocument& document, double sampleRateHz) {
    if (familyOf(document.mode()) != EqFamily::advanced)
        throw ArgumentError::named(nameOf(document.mode()), QStringLiteral("document"),
                                   QStringLiteral("Advanced 64/128 document required"));
    // NaN would pass both range comparisons, so it has to be caught by the finite test.
    if (!std::isfinite(sampleRateHz) || sampleRateHz < kMinimumRateHz || sampleRateHz > kMaximumRateHz)
        throw ArgumentError::value(sampleRateHz, QStringLiteral("sampleRate"));
    static_assert(EqCurveFitter::maximumSectionGainDb > 0.0 && EqCurveFitter::maximumSectionGainDb <= 24.0);
}

}  // namespace

EqCurveFitResult EqCurveFitter::fit(const EqDocument& document, double sampleRateHz) const {
    clearUpperVectorState();
    validateRequest(document, sampleRateHz);
    const double boundaryHz = kSafeNyquistFraction * sampleRateHz;
    std::vector<double> frequencies;
    std::vector<double> targets;
    for (const EqPoint& point : document.advancedPoints()) {
        if (point.frequencyHz > boundaryHz) continue;
        frequencies.push_back(point.frequencyHz);
        // A disabled point still counts, as a target of 0 dB, so the fit is pulled towards flat
        // there instead of being free to do anything.
        targets.push_back(point.enabled ? point.gainDb : 0.0);
    }
    if (frequencies.size() < 2)
        throw ArgumentError::value(
            sampleRateHz, QStringLiteral("sampleRate"),
            QStringLiteral("Does not leave at least two Advanced points below the safe Nyquist boundary"));
    // A flat curve needs no bands, so it returns before the costly dictionary is built. The test
    // uses the raw targets, not the smoothed ones.
    if (std::all_of(targets.begin(), targets.end(), [](double t) { return std::fabs(t) <= kFlatDb; }))
        return {};

    const std::size_t n = frequencies.size();
    std::vector<UnitCircleFrequency> at;
    at.reserve(n);
    // The per-frequency terms depend only on the point and the rate, so they are worked out once
    // and reused for every design.
    for (const double f : frequencies) at.push_back(UnitCircleFrequency::at(f, sampleRateHz));

    const std::vector<double> smoothed = regularize(targets, frequencies);
    const Dictionary dictionary = buildCandidates(frequencies, sampleRateHz, at);
    // Marked per candidate, not per shape: once a boost has been chosen, the cut of the same shape
    // stays available to correct it in a later round.
    std::vector<bool> used(dictionary.candidateCount(), false);
    std::vector<ParametricEqBand> bands;
    std::vector<double> current(n, 0.0);
    double error = rmsDifference(smoothed, current);

    const auto budget = static_cast<std::size_t>(compiledSectionBudgetOf(document.mode()));
    std::vector<double> residual(n);
    std::vector<double> projections;
    std::vector<double> trial(n);
    while (bands.size() < budget && error > kStopErrorDb) {
        // The residual is taken anew from the combined response, so each round aims at what the
        // earlier bands left over.
        for (std::size_t j = 0; j < n; ++j) residual[j] = smoothed[j] - current[j];
        const std::vector<ScoredCandidate> shortlist =
            shortlistCandidates(dictionary, residual, used, projections);
        if (shortlist.empty()) break;

        std::optional<ExactChoice> best;
        for (const ScoredCandidate& scored : shortlist) {
            const FitShape& candidate = dictionary.shapes[Dictionary::shapeOf(scored.index)];
            const double unitSign = Dictionary::unitSignOf(scored.index);
            std::vector<double> tried;
            // The projection treats a response in dB as proportional to its gain, which real
            // filters follow only roughly. Smaller fractions are therefore measured too, and the
            // exact error decides.
            for (const double scale : kGainScales) {
                const double value = scale * scored.projectedGainDb;
                if (std::find(tried.begin(), tried.end(), value) != tried.end()) continue;
                tried.push_back(value);
                // A projected gain of 0.1 dB is tried at 0.1, 0.075 and 0.05; 0.025 falls below
                // the smallest gain. The full gain always passes, since the shortlist applied the
                // same limit.
                if (value < kSmallestGainDb) continue;
                const ParametricEqBand band{
                    candidate.type,
                    candidate.frequencyHz,
                    std::clamp(value * unitSign, -maximumSectionGainDb, maximumSectionGainDb),
                    candidate.quality,
                    candidate.shelfSlope,
                    true};
                const std::optional<double> trialError =
                    errorWithBand(band, sampleRateHz, at, current, smoothed, best, trial);
                // When no error comes back, the trial vector is only partly filled, so it must not
                // be copied into the best choice.
                if (!trialError || !betterChoice(best, *trialError, scored.index)) continue;
                if (!best) best.emplace();
                best->index = scored.index;
                best->band = band;
                best->response = trial;
                best->errorDb = *trialError;
            }
        }
        // The best band is discarded, not added, when it gains too little: going from 0.500 to
        // 0.490 dB improves by 0.010, so the search stops without it.
        if (!best || error - best->errorDb < kSmallestImprovementDb) break;
        bands.push_back(best->band);
        used[best->index] = true;
        // Moving the trial's response in avoids summing all the bands again; the best choice is
        // not used for its response after this.
        current = std::move(best->response);
        error = best->errorDb;
    }

    const QList<ParametricEqBand> chosen(bands.begin(), bands.end());
    // The result is evaluated afresh from the complete set of bands instead of reusing the running
    // sum, and at the original frequencies.
    const DesignedEqResponse fitted(chosen, sampleRateHz);
    std::vector<double> final(n);
    for (std::size_t j = 0; j < n; ++j) final[j] = fitted.gainDbAt(frequencies[j]);

    // Bands were chosen by usefulness, so they are put in rising frequency for the result. Type,
    // gain and quality settle equal frequencies, and the stable sort leaves full ties in the order
    // chosen.
    std::stable_sort(bands.begin(), bands.end(), [](const ParametricEqBand& a, const ParametricEqBand& b) {
        if (a.frequencyHz != b.frequencyHz) return a.frequencyHz < b.frequencyHz;
        if (a.type != b.type) return typeOrder(a.type) < typeOrder(b.type);
        if (a.gainDb != b.gainDb) return a.gainDb < b.gainDb;
        return a.quality < b.quality;
    });
    EqCurveFitResult result;
    // Measured against the unsmoothed targets, so it includes the detail that smoothing removed
    // and can be well above the error at which the search stopped.
    result.rmsErrorDb = rmsDifference(targets, final);
    // Numbering follows the sort, so the node ids rise with frequency.
    for (std::size_t i = 0; i < bands.size(); ++i) result.nodes.append(toNode(bands[i], static_cast<int>(i)));
    return result;
}

}  // namespace torvelina::eq
