/*
 * Loads the graphic document and seeds one from the parametric document when the stored one cannot
 * be used. loadOrSeedFrom keeps the same order as the parametric store: set the old text aside,
 * build, then save over the key. The curve itself is made in seed, which neither reads nor writes
 * preferences.
 */
#include "app/features/smart_eq/data/simple_eq_store.h"

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/smart_eq/data/stored_eq_document.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

namespace torvelina::smart_eq {

namespace {

QString simpleKey() { return prefs::simpleEqDocumentV1.key(); }

}  // namespace

SimpleEqStore::SimpleEqStore(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)) {}

eq::EqDocument SimpleEqStore::defaultDocument() {
    return eq::EqDocument::flat(eq::EqMode::graphic15, QString::fromLatin1(kSmartEqDefaultName),
                                QString::fromLatin1(kDocumentId));
}

Result<void> SimpleEqStore::save(const eq::EqDocument& document) const {
    return writeStoredEqDocument(*preferences_, simpleKey(), document);
}

eq::EqDocument SimpleEqStore::loadOrSeedFrom(const std::function<eq::EqDocument()>& loadParametric) const {
    const std::optional<Result<eq::EqDocument>> stored = readStoredEqDocument(*preferences_, simpleKey());
    // value() may be read only after the first two tests. Any mode of the graphic family is
    // accepted, not just graphic15.
    if (stored && *stored && eq::familyOf(stored->value().mode()) == eq::EqFamily::graphic) return stored->value();
    // A stored value that decoded can only be here because of its family, so the reason kept with
    // it differs from a decoding error.
    if (stored)
        setAsideStoredEqDocument(*preferences_, simpleKey(),
                                 *stored ? QStringLiteral("not a graphic document")
                                         : QString::fromStdString(stored->error().message));
    // loadParametric runs only on this path, so a loader that migrates and writes does so only
    // when a seed is needed.
    eq::EqDocument seeded = seed(loadParametric());
    if (const Result<void> saved = save(seeded); !saved)
        Log::warning(QStringLiteral("Smart EQ: the seeded graphic document was not stored"),
                     QString::fromStdString(saved.error().message));
    return seeded;
}

eq::EqDocument SimpleEqStore::seed(const std::optional<eq::EqDocument>& parametric) {
    eq::EqDocument base = defaultDocument();
    // Without nodes the parametric name and enabled flag are not carried over either.
    if (!parametric || parametric->parametricNodes().isEmpty()) return base;
    const QList<double> gains = SimpleEqProjection::fromParametricNodes(
        parametric->parametricNodes(), eq::EqFrequencySets::forMode(eq::EqMode::graphic15));
    QList<eq::EqPoint> points = base.graphicPoints();
    // Gains are matched to points by position; if there were fewer gains than points, the
    // remaining points would stay flat.
    for (qsizetype i = 0; i < points.size() && i < gains.size(); ++i) points[i].gainDb = gains[i];
    // The fields not named here, such as the id and the mode, stay those of the default document.
    return base.copyWith({.name = parametric->name(), .enabled = parametric->enabled(), .graphicPoints = points});
}

}  // namespace torvelina::smart_eq
