// The sound-lab controls: the knob's absolute drag, keys and value dialog, the meters' colours
// and their tickers, and the backdrop's cached sky.

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/eq/presentation/widgets/vu_meter_painter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// What the knob's callbacks handed over, in order. The callbacks hold a reference to it, so each
// test declares the record before the knob and it outlives the knob.
struct KnobRecord {
    std::vector<double> changes;
    std::vector<double> ends;
    std::vector<QString> submitted;
};

// The callbacks only record and never feed the new value back through setParams. The knob
// therefore keeps the value given here, and each new drag or key press starts from it again.
SoundLabKnob::Params knobParams(double value, KnobRecord& record, bool typed = false) {
    SoundLabKnob::Params params;
    params.label = QStringLiteral("GAIN dB");
    params.value = value;
    params.valueText = QStringLiteral("+3 dB");
    params.onChanged = [&record](double v) { record.changes.push_back(v); };
    params.onChangeEnd = [&record](double v) { record.ends.push_back(v); };
    // Left unset, this callback is what keeps the value dialog from opening.
    if (typed) params.onValueSubmitted = [&record](QString text) { record.submitted.push_back(text); };
    return params;
}

TEST(SoundLabKnob, ADragSetsTheValueFromWhereItStartedOver180Pixels) {
    KnobRecord record;
    SoundLabKnob knob(knobParams(0.2, record));
    knob.beginDrag(500);
    // 90 of 180 px is half the range: 0.2 + 0.5 = 0.7.
    knob.dragTo(410);  // 90 px up
    ASSERT_EQ(record.changes.size(), 1u);
    EXPECT_NEAR(record.changes.back(), 0.7, 1e-12);
    // Measured from the start of the drag, not from the last move: 0.2 + 300/180 is about 1.87,
    // held at 1.0.
    knob.dragTo(200);  // 300 px up: the top
    EXPECT_EQ(record.changes.back(), 1.0);
    knob.endDrag();
    EXPECT_EQ(record.ends, std::vector<double>{1.0});

    // An end without updates reports the value the drag started from.
    knob.beginDrag(300);
    knob.endDrag();
    // 0.2 and not 1.0, because the first drag left the knob's own value as it was given.
    EXPECT_EQ(record.ends.back(), 0.2);
    // A cancelled drag calls nothing.
    knob.beginDrag(300);
    knob.dragTo(250);
    // Counted after the move, so that only the cancel can change the number.
    const std::size_t ends = record.ends.size();
    knob.cancelDrag();
    EXPECT_EQ(record.ends.size(), ends);

    // Outside 0..1 it drags as if clamped.
    KnobRecord high;
    // 1.7 counts as 1.0, and 18 px down takes off 18/180 = 0.1, giving 0.9. Starting from the raw
    // 1.7 would give 1.6, held at 1.0.
    SoundLabKnob over(knobParams(1.7, high));
    over.beginDrag(100);
    over.dragTo(118);
    EXPECT_NEAR(high.changes.back(), 0.9, 1e-12);
}

TEST(SoundLabKnob, ThePointerDragsAndArrowKeysStep) {
    KnobRecord record;
    SoundLabKnob knob(knobParams(0.5, record));
    knob.show();
    const QPoint centre = knob.rect().center();
    QTest::mousePress(&knob, Qt::LeftButton, {}, centre);
    // 45 px up is a quarter of the range, so 0.5 becomes 0.75.
    QTest::mouseMove(&knob, centre - QPoint(0, 45));
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, centre - QPoint(0, 45));
    ASSERT_FALSE(record.ends.empty());
    EXPECT_NEAR(record.ends.back(), 0.75, 1e-9);

    // One key press reports both a change and an end. The step is 0.05 and starts from the given
    // 0.5, not from the 0.75 the drag reached; Left then gives 0.45 for the same reason.
    QTest::keyClick(&knob, Qt::Key_Up);
    EXPECT_NEAR(record.changes.back(), 0.55, 1e-12);
    EXPECT_NEAR(record.ends.back(), 0.55, 1e-12);
    QTest::keyClick(&knob, Qt::Key_Left);
    EXPECT_NEAR(record.ends.back(), 0.45, 1e-12);
}

TEST(SoundLabKnob, TheValueDialogHandsOverTrimmedTextOnly) {
    KnobRecord silent;
    SoundLabKnob plain(knobParams(0.5, silent));
    EXPECT_EQ(plain.showValueDialog(), nullptr) << "without a taker, no dialog";

    KnobRecord record;
    SoundLabKnob knob(knobParams(0.5, record, /*typed=*/true));
    knob.show();
    // Opens the dialog, types the text, then presses OK or rejects. A failed ASSERT leaves only
    // this lambda, not the test around it.
    const auto answer = [&](const QString& text, bool ok) {
        QDialog* dialog = knob.showValueDialog();
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("soundLabKnobField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("GAIN dB"));
        field->setText(text);
        if (ok)
            dialog->findChild<QPushButton*>(QStringLiteral("soundLabKnobOk"))->click();
        else
            dialog->reject();
    };
    answer(QStringLiteral("  -3,5дБ "), true);
    answer(QStringLiteral("   "), true);
    answer(QStringLiteral("12"), false);
    // A single entry covers all three answers: the first is trimmed but keeps its comma and unit,
    // while the blank text and the rejected 12 hand over nothing.
    EXPECT_EQ(record.submitted, std::vector<QString>{QStringLiteral("-3,5дБ")});
    // The dialog opens prefilled with the value text.
    QDialog* dialog = knob.showValueDialog();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("soundLabKnobField"))->text(),
              QStringLiteral("+3 dB"));
    dialog->reject();
}

TEST(SoundLabKnob, ItsPictureIsKeptWhileTheValueStays) {
    KnobRecord record;
    SoundLabKnob knob(knobParams(0.3, record));
    knob.show();
    QImage first = knob.grab().toImage();
    // The second grab must reuse the first picture, which the count of 1 shows.
    knob.grab();
    EXPECT_EQ(knob.renders(), 1);
    // Starting from the current parameters leaves the value as the only difference, so the second
    // render is due to it alone.
    SoundLabKnob::Params moved = knob.params();
    moved.value = 0.8;
    knob.setParams(moved);
    EXPECT_NE(knob.grab().toImage(), first);
    EXPECT_EQ(knob.renders(), 2);
}

// The glow beside the column, between the well's edge and the column.
QColor glowBeside(double level) {
    QImage image(40, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    paintVuMeter(p, QSizeF(40, 300), {level, 0.0, 0.0});
    p.end();
    // The column grows from the bottom. Level 0.5 fills rows 150 to 300, and the sample is taken
    // at 225.
    const int y = int(300 - 300 * level / 2);  // halfway up the column
    return image.pixelColor(1, y);
}

TEST(SoundLabVuMeter, TheColumnGlowsGreenAmberAndRedByLevel) {
    // Only the relations between channels are checked, so the exact shades may change without
    // breaking the test.
    const QColor green = glowBeside(0.5);
    EXPECT_GT(green.green(), green.red() + 10) << green.name().toStdString();
    const QColor amber = glowBeside(0.6);
    EXPECT_GT(amber.red(), amber.green()) << amber.name().toStdString();
    EXPECT_GT(amber.green(), amber.blue() + 10) << amber.name().toStdString();
    const QColor red = glowBeside(0.9);
    EXPECT_GT(red.red(), 2 * red.green()) << red.name().toStdString();
}

TEST(SoundLabVuMeter, AnIdleMeterDrawsOnlyItsWellAndAHighPeakIsRed) {
    QImage idle(30, 200, QImage::Format_ARGB32_Premultiplied);
    idle.fill(Qt::black);
    QPainter p(&idle);
    paintVuMeter(p, QSizeF(30, 200), {});
    p.end();
    // No column: the middle stays dark.
    EXPECT_LT(idle.pixelColor(15, 150).lightness(), 40);

    QImage peaked(30, 200, QImage::Format_ARGB32_Premultiplied);
    peaked.fill(Qt::black);
    QPainter q(&peaked);
    paintVuMeter(q, QSizeF(30, 200), {0.0, 0.86, 0.0});
    q.end();
    // The peak line lies at 200 * 0.14 = 28 rows from the top, and one more row lands inside it.
    // The level is 0, so the red cannot come from the column.
    const QColor line = peaked.pixelColor(15, int(200 * (1 - 0.86)) + 1);
    EXPECT_GT(line.red(), 200);
    EXPECT_LT(line.green(), 150);
}

TEST(SoundLabVuMeter, APairShowsOneLevelOrTwoAndItsMetersSleepWhenQuiet) {
    SoundLabVuMeterPair pair;
    pair.resize(62, 200);
    pair.show();
    pair.setLevels(0.4);
    EXPECT_EQ(pair.left()->level(), 0.4);
    EXPECT_EQ(pair.right()->level(), 0.4);
    // When left and right are given, the meters show those and not the first value.
    pair.setLevels(0.4, 0.2, 0.8);
    EXPECT_EQ(pair.left()->level(), 0.2);
    EXPECT_EQ(pair.right()->level(), 0.8);
    EXPECT_TRUE(pair.left()->animating());

    SingleVuMeter* meter = pair.left();
    meter->setLevel(1.0);
    std::chrono::microseconds t = 10'000us;
    // The ticks are driven by hand with rising times, one 60 Hz frame apart. These five let the
    // meter take in the full level before it drops, and t runs on into the loop below.
    for (int i = 0; i < 5; ++i, t += 16'667us) meter->onTick(t);
    meter->setLevel(0.0);
    // The peak falls for about 2.9 s, then the meter stops.
    int frames = 0;
    // The limit of 1000 frames, about 16.7 s, makes a meter that never sleeps fail the test
    // instead of hanging it.
    while (meter->animating() && frames < 1000) {
        meter->onTick(t);
        t += 16'667us;
        ++frames;
    }
    EXPECT_FALSE(meter->animating());
    // The two bounds allow 162 to 215 frames around the expected fall.
    EXPECT_GT(frames * 16.667, 2700.0);
    EXPECT_LT(frames * 16.667, 3600.0);
    meter->setLevel(0.0);
    EXPECT_FALSE(meter->animating()) << "zero does not wake it";
    meter->setLevel(0.3);
    EXPECT_TRUE(meter->animating());
}

TEST(SoundLabBackdrop, TheSkyIsPaintedOncePerSize) {
    SoundLabBackdrop backdrop;
    const QPixmap& first = backdrop.pixmap({400, 300}, 1.0);
    // Copied to an image at once, since the reference may show another size after the later calls.
    const QImage sky = first.toImage();
    backdrop.pixmap({400, 300}, 1.0);
    EXPECT_EQ(backdrop.renders(), 1);
    // A change of width alone is enough to paint the sky anew.
    backdrop.pixmap({500, 300}, 1.0);
    EXPECT_EQ(backdrop.renders(), 2);
    // The same seed gives the same stars every time.
    SoundLabBackdrop other;
    EXPECT_EQ(other.pixmap({400, 300}, 1.0).toImage(), sky);
}

}  // namespace
}  // namespace torvelina
