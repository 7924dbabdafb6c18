// The built-in presets: "Flat" and one parametric document per genre.

#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_layers.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::eq;

// The positions are fixed at a few points, so inserting or moving a genre breaks this test even
// when the total stays 36.
TEST(EqBuiltinPresets, AllHasFlatThenTheGenresInOrder) {
    const QList<EqDocument> all = EqBuiltinPresets::all();
    ASSERT_EQ(all.size(), 36);
    EXPECT_EQ(all[0].presetId(), QStringLiteral("builtin_flat"));
    EXPECT_EQ(all[0].name(), QStringLiteral("Flat"));
    EXPECT_EQ(all[0].mode(), EqMode::parametric24);
    EXPECT_TRUE(all[0].parametricNodes().isEmpty());
    EXPECT_EQ(all[1].presetId(), QStringLiteral("builtin_alternative"));
    EXPECT_EQ(all[3].name(), QStringLiteral("Classic"));
    EXPECT_EQ(all[6].name(), QStringLiteral("Full Bass"));
    EXPECT_EQ(all[23].presetId(), QStringLiteral("builtin_softRock"));
    EXPECT_EQ(all[35].presetId(), QStringLiteral("builtin_folk"));
    // Skips "Flat", the one preset without nodes. The genre documents are built switched off, so
    // whoever applies one must take the switch from elsewhere.
    for (const EqDocument& d : all.mid(1)) {
        EXPECT_FALSE(d.enabled());
        ASSERT_EQ(d.parametricNodes().size(), 10);
        // All ten nodes must count as preset targets, the kind the controller refuses to drag on
        // the graph.
        EXPECT_EQ(EqLayers::presetTargets(d.parametricNodes()).size(), 10);
        // Starting from 0 makes the first comparison hold for any positive frequency. The strict
        // comparison also rules out two nodes at the same frequency.
        double previous = 0.0;
        for (const EqParametricNode& n : d.parametricNodes()) {
            EXPECT_EQ(n.type, EqFilterType::peak);
            EXPECT_EQ(n.quality, 0.95);
            EXPECT_GT(n.frequencyHz, previous);
            previous = n.frequencyHz;
        }
        EXPECT_EQ(d.parametricNodes().first().frequencyHz, 32.0);
        EXPECT_EQ(d.parametricNodes().last().frequencyHz, 16000.0);
    }
    // The number in a node id counts from zero, so the id ending in 7 belongs to the eighth node.
    const EqParametricNode rock7 = all[20].parametricNodes()[7];
    EXPECT_EQ(rock7.id, QStringLiteral("builtin_rock_7"));
    EXPECT_EQ(rock7.gainDb, 3.0);
    // Every call builds new documents.
    const QList<EqDocument> again = EqBuiltinPresets::all();
    // Copies of a QList share their storage until one is changed, so different addresses show that
    // the two results do not share one list.
    EXPECT_NE(&again[5].parametricNodes().first(), &all[5].parametricNodes().first());
}

TEST(EqBuiltinPresets, ByIdIsExactAndCaseSensitive) {
    ASSERT_TRUE(EqBuiltinPresets::byId(QStringLiteral("builtin_flat")));
    EXPECT_TRUE(EqBuiltinPresets::byId(QStringLiteral("builtin_flat"))->parametricNodes().isEmpty());
    ASSERT_TRUE(EqBuiltinPresets::byId(QStringLiteral("builtin_classical")));
    EXPECT_EQ(EqBuiltinPresets::byId(QStringLiteral("builtin_classical"))->name(), QStringLiteral("Classic"));
    // The id must match whole: another case, a missing prefix, the prefix alone and a trailing
    // blank all find nothing.
    for (const char* id : {"builtin_Classical", "classical", "builtin_", "builtin_flat ", ""})
        EXPECT_FALSE(EqBuiltinPresets::byId(QString::fromLatin1(id))) << id;
}

}  // namespace
