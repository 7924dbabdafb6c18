// An older version's equalizer settings meet the smart EQ in the running program: opening the
// settings screen loads the active surface, which migrates the legacy curve into both studio
// documents and keeps a damaged document aside instead of writing over it.

#include "app/app/torvelina_audio_app.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/eq/data/eq_preset_codec.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"

#include <QAbstractButton>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Seeds the preferences with a legacy curve and a damaged document, starts the program in this
// process, opens the settings and then watches the stored preferences until both equalizer
// documents can be read. The seeding has to come before the start, and the checks read storage
// rather than widgets, so they cover what a later start would find.
class SmartEqSettingsE2eTest : public EndToEndTest {
protected:
    // Nothing stored and text that does not decode both come back as nullopt, so a caller can poll
    // until a readable document is there.
    std::optional<eq::EqDocument> storedDocument(const PreferenceKey& key) const {
        const std::optional<QString> text = data.preferences()->getString(key.key());
        if (!text) return std::nullopt;
        auto decoded = eq::EqPresetCodec::decode(*text);
        if (!decoded) return std::nullopt;
        return decoded.value().document();
    }
};

TEST_F(SmartEqSettingsE2eTest, OpeningSettingsMigratesTheLegacyCurveAndKeepsADamagedDocument) {
    // Cut off in the middle of a word, so it cannot be parsed as JSON.
    const QString damaged = QStringLiteral("{\"schemaVersion\": 1, \"document\": tru");
    {
        auto stored = data.preferences();
        ASSERT_TRUE(stored->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("en")));
        ASSERT_TRUE(stored->setBool(prefs::eqEnabled.key(), true));
        ASSERT_TRUE(stored->setString(prefs::currentEqPreset.key(), QStringLiteral("Custom")));
        // Ten gains from the lowest band up: the leading 6 is expected at node 0, 32 Hz, and the
        // closing -3 at node 9.
        ASSERT_TRUE(stored->setString(prefs::customEqBands.key(), QStringLiteral("6,5,4,3,2,1,0,-1,-2,-3")));
        ASSERT_TRUE(stored->setString(prefs::simpleEqDocumentV1.key(), damaged));
    }
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);

    shell->navigationPane()->settingsButton()->click();
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            auto* page = program.find<SettingsPage>(QStringLiteral("page_settings"));
            return page && page->isVisible();
        },
        10s));
    // The damaged text does not decode, so the second half of this condition holds only once a
    // readable document has taken its place.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return storedDocument(prefs::parametricEqDocumentV1) && storedDocument(prefs::simpleEqDocumentV1); },
        10s));

    const eq::EqDocument parametric = *storedDocument(prefs::parametricEqDocumentV1);
    EXPECT_EQ(parametric.name(), QStringLiteral("Custom"));
    EXPECT_TRUE(parametric.enabled());
    // An ASSERT, because node 9 is read below.
    ASSERT_EQ(parametric.parametricNodes().size(), 10);
    EXPECT_EQ(parametric.parametricNodes()[0].id, QStringLiteral("fluid_migrated_0"));
    EXPECT_EQ(parametric.parametricNodes()[0].frequencyHz, 32.0);
    EXPECT_EQ(parametric.parametricNodes()[0].gainDb, 6.0);
    EXPECT_EQ(parametric.parametricNodes()[9].gainDb, -3.0);

    const eq::EqDocument graphic = *storedDocument(prefs::simpleEqDocumentV1);
    EXPECT_EQ(graphic.mode(), eq::EqMode::graphic15);
    EXPECT_EQ(graphic.name(), QStringLiteral("Custom"));
    EXPECT_TRUE(graphic.enabled());
    // Only bounds here, not the exact gains: above 3 dB where the legacy curve began at 6, and
    // below -1 where it ended at -3.
    EXPECT_GT(graphic.graphicPoints().first().gainDb, 3.0) << "the legacy curve's lift in the lows";
    EXPECT_LT(graphic.graphicPoints().last().gainDb, -1.0) << "and its cut in the highs";

    QStringList aside;
    const auto stored = data.preferences();
    for (const QString& key : stored->keys())
        if (key.startsWith(QString::fromLatin1(prefs::eqDocumentSetAsidePrefix.name))) aside << key;
    // Exactly one copy: the parametric document had nothing stored to set aside. Its key contains
    // the original key, and its text must match the damaged one character for character.
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(aside[0].contains(prefs::simpleEqDocumentV1.key()));
    EXPECT_EQ(stored->getString(aside[0]), damaged);
    EXPECT_NE(program.find<ShellPage>(QStringLiteral("windowsShellPage")), nullptr) << "the program runs on";
}

}  // namespace
}  // namespace torvelina::e2e
