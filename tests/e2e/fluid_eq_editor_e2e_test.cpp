// The free-curve editor in the running program, heard on the captured device: a click on the
// graph at 1 kHz and +6 dB lifts the 1 kHz tone by 6 dB while 100 Hz stays; after a restart the
// node is still there and still heard; a correction typed into its band panel is heard; a drag
// cancelled with Esc leaves the stored curve and the sound as they were.

#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/fluid_eq_band_panel.h"
#include "app/features/eq/presentation/widgets/fluid_eq_canvas.h"
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_editor.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/equalizer_page_driver.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace torvelina::e2e {
// Named, so that its helpers do not meet the other cases' in one unity batch.
namespace fluid_editor_case {

using namespace std::chrono_literals;

// A real mouse and keyboard edit the curve's graph in a program running inside the test process,
// and each edit is checked in the provider's document and in the sound. Expected levels are
// computed from the document the edit produced, not from the numbers aimed at, because a click
// lands on whole pixels. The single test is one chain: the first program creates a node, the
// second loads it, types a new gain and then cancels a drag, so each stage relies on the one
// before.
constexpr double kToleranceDb = 0.5;
const MultiTone kTones{{100, 1000, 3000, 8000}, 0.05, 90.0};
// Positions of 100 Hz and 1000 Hz in kTones, and so in each vector of levels: the tone that must
// stay and the one that must move.
constexpr std::size_t kLow = 0, kPeak = 1;

// Enabled but without nodes, so the node count after the click must be exactly 1. The preset id is
// also the name of the file storedText reads, so the two must change together.
eq::EqDocument flatCurve() {
    return eq::EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                           .name = QStringLiteral("Flat"),
                           .mode = eq::EqMode::parametric24,
                           .enabled = true});
}

class FluidEqEditorEndToEnd : public EndToEndTest {
protected:
    void SetUp() override {
        song = multiToneFile(QStringLiteral("tones.flac"), kTones);
        data.addLibraryTrack(song, QStringLiteral("Tones"), int(kTones.seconds));
        data.storeEqualizer(flatCurve());
        data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
        pointThisProcessAtTheHome();
    }

    // The page, once the player plays and its tones are heard.
    EqualizerPage* playingPage(InProcessProgram& program) {
        // The checks here do not stop the test, since the function returns a value; a page that
        // could not be opened comes back as null for the caller to assert on.
        ProviderContainer& c = program.container();
        EXPECT_TRUE(
            InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
        EXPECT_TRUE(device.waitForSound(std::size_t(kRate), 30s)) << "the tones are heard";
        EqualizerPage* page = openEqualizerPage(program);
        // graphPoint works from the canvas's present size, so a click computed before the layout
        // is done would miss its frequency and gain.
        if (page) InProcessProgram::waitUntil([&] { return page->editor()->canvas()->width() > 400; }, 5s);
        return page;
    }
    // Turns a frequency and a gain into a canvas position with the editor's own coordinate
    // functions. Rounding to whole pixels moves the point slightly, so a click at 6 dB gives a
    // gain near 6, not exactly 6.
    static QPoint graphPoint(EqualizerPage* page, double hz, double db) {
        const QRectF rect = fluid_eq::graphRect(QSizeF(page->editor()->canvas()->size()));
        return QPointF(fluid_eq::xForFrequency(rect, hz), fluid_eq::yForGain(rect, db)).toPoint();
    }
    static bool settled(ProviderContainer& c) {
        return InProcessProgram::waitUntil([&] { return !c.read(eqProvider).isApplying(); }, 10s);
    }
    // Gives an empty string when the file cannot be opened, so a caller must rule that out before
    // comparing: two failed reads would look like an unchanged file.
    QString storedText() const {
        QFile file(data.equalizerFolder() + QStringLiteral("/torvelina_fluid_nodes_v2.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString song;
    ToneEar ear{device, kTones};
};

TEST_F(FluidEqEditorEndToEnd, AClickedNodeIsHeardKeptTypedIntoAndACancelledDragChangesNothing) {
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        ProviderContainer& c = program.container();
        EqualizerPage* page = playingPage(program);
        ASSERT_NE(page, nullptr);
        const std::vector<double> flat = ear.heardNow();
        ASSERT_FALSE(flat.empty());
        ear.expectHeard(flat, {0, 0, 0, 0}, kToleranceDb, "the flat curve");

        QTest::mouseClick(page->editor()->canvas(), Qt::LeftButton, {}, graphPoint(page, 1000, 6));
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return c.read(eqProvider).document().parametricNodes().size() == 1; }, 10s));
        ASSERT_TRUE(settled(c));
        const eq::EqDocument clicked = c.read(eqProvider).document();
        // The click's rounding is already in this document, so the sound is held against what was
        // really set; the next check keeps that within 0.5 dB of the 6 dB aimed at.
        const std::vector<double> expected = ear.curveDb(clicked);
        EXPECT_NEAR(expected[kPeak], 6.0, kToleranceDb) << "the curve passes through +6 dB at 1 kHz";
        const std::vector<double> lifted = ear.heardNow();
        ASSERT_FALSE(lifted.empty());
        EXPECT_NEAR(lifted[kPeak] - flat[kPeak], 6.0, kToleranceDb) << "the 1 kHz tone rises by 6 dB";
        EXPECT_NEAR(lifted[kLow] - flat[kLow], 0.0, kToleranceDb) << "100 Hz stays";
        ear.expectHeard(lifted, expected, kToleranceDb, "the clicked node");
        EXPECT_TRUE(page->editor()->bandPanel()->isVisible()) << "the new node's panel opens";
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/fluid_eq_editor_node.png")));
    }

    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    ProviderContainer& c = again.container();
    EqualizerPage* page = playingPage(again);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(c.read(eqProvider).document().parametricNodes().size(), 1u) << "the node is still there";
    // Kept as a copy, since the document changes below. Its id and frequency still find the node
    // later, but its gain is out of date once the correction is typed.
    const eq::EqParametricNode node = c.read(eqProvider).document().parametricNodes()[0];
    ear.expectHeard(ear.heardNow(), ear.curveDb(c.read(eqProvider).document()), kToleranceDb, "after a restart");

    // Its panel, and a correction typed in Russian units.
    FluidEqEditor* editor = page->editor();
    // The click must hit the existing node, so its height comes from the gain the graph holds for
    // that node id.
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {},
                      graphPoint(page, node.frequencyHz, editor->inputs().graph.nodeCurveGainsDb.value(node.id)));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return editor->bandPanel()->isVisible(); }, 5s));
    QDialog* dialog = editor->bandPanel()->correctionKnob()->showValueDialog();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("soundLabKnobField"));
    ASSERT_NE(field, nullptr);
    // The decimal comma and the Cyrillic unit, written without a space, must both be understood
    // for the text to become -3.5.
    field->setText(QStringLiteral("-3,5дБ"));
    QTest::keyClick(field, Qt::Key_Return);
    // -3.5 has an exact binary form, so the typed value can be compared without a tolerance.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return c.read(eqProvider).document().parametricNodes()[0].gainDb == -3.5; }, 10s));
    ASSERT_TRUE(settled(c));
    const eq::EqDocument typed = c.read(eqProvider).document();
    const std::vector<double> typedExpected = ear.curveDb(typed);
    EXPECT_NEAR(typedExpected[kPeak], -3.5, kToleranceDb);
    const std::vector<double> cut = ear.heardNow();
    ear.expectHeard(cut, typedExpected, kToleranceDb, "the typed correction");
    EXPECT_TRUE(again.screenshot().save(screenshotDir() + QStringLiteral("/fluid_eq_editor_panel.png")));

    // A drag cancelled with Esc: nothing stored, nothing heard changes.
    editor->closePanel();
    const QString stored = storedText();
    // Without this, an unreadable file would make the comparison after the drag pass with two
    // empty strings.
    ASSERT_FALSE(stored.isEmpty());
    // Worked out again because the typed correction has moved the node; the point clicked earlier
    // no longer lies on it.
    const QPoint from = graphPoint(page, node.frequencyHz, editor->inputs().graph.nodeCurveGainsDb.value(node.id));
    const QPoint to = graphPoint(page, 5000, 9);
    QTest::mousePress(editor->canvas(), Qt::LeftButton, {}, from);
    QTest::mouseMove(editor->canvas(), (from + to) / 2);
    QTest::mouseMove(editor->canvas(), to);
    // Proves that the press caught the node and a drag is under way; otherwise the unchanged
    // document at the end would prove nothing.
    ASSERT_TRUE(editor->draggingNodeId().has_value());
    EXPECT_NE(c.read(eqProvider).document(), typed) << "the graph follows the drag";
    // Esc comes while the button is still down, so the release that follows at the target must not
    // bring the cancelled position back.
    QTest::keyClick(editor->canvas(), Qt::Key_Escape);
    QTest::mouseRelease(editor->canvas(), Qt::LeftButton, {}, to);
    EXPECT_EQ(c.read(eqProvider).document(), typed) << "shown as heard";
    // A plain pause of half a second, so that a write made with a delay would show in the file
    // before it is compared.
    InProcessProgram::waitUntil([] { return false; }, 500ms);
    EXPECT_EQ(storedText(), stored) << "the stored document is unchanged";
    ear.expectHeard(ear.heardNow(), typedExpected, kToleranceDb, "after the cancelled drag");
}

}  // namespace fluid_editor_case
}  // namespace torvelina::e2e
