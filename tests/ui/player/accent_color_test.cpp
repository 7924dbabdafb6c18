// The accent colour functions, the two pickers and the accent dialog over a container as
// start-up hands it over: codes read and written, hue, saturation and brightness both ways,
// the pickers' ends and re-seeding, and what each action of the dialog leaves stored.

#include "app/features/player/domain/accent_color.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/player/presentation/widgets/accent_color_dialog.h"
#include "app/features/player/presentation/widgets/accent_color_panel.h"
#include "app/features/player/presentation/widgets/accent_color_wheel.h"
#include "appearance_test_window.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using testing_support::drainEvents;

TEST(AccentColorCodeTest, SixHexDigitsAndNothingElseMakeAColour) {
    // Blanks at either end and the hash are dropped, and small letters count: 1A, 2B and 3C are
    // 26, 43 and 60.
    const auto parsed = colorFromHex(QStringLiteral(" # 1a2B3c "));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->red(), 26);
    EXPECT_EQ(parsed->green(), 43);
    EXPECT_EQ(parsed->blue(), 60);
    EXPECT_EQ(parsed->alpha(), 255);
    // A hash is dropped wherever it stands, whereas a blank inside the code makes it invalid, as
    // the list below shows.
    EXPECT_EQ(colorFromHex(QStringLiteral("#1A#2B3C")), QColor(0x1A, 0x2B, 0x3C));
    // "+00001", "-00001" and "0x1234" are six characters long and a plain number parser could take
    // them. The last entry consists of Arabic-Indic digits, which are digits in Unicode but not in
    // a colour code.
    for (const char* refused : {"1A2B", "1A2B3C4", "+00001", "-00001", "0x1234", "1A2B3G", "", "#", "1A 2B3C",
                                "\u0661\u0662\u0663\u0664\u0665\u0666"})
        EXPECT_FALSE(colorFromHex(QString::fromUtf8(refused)).has_value()) << refused;
}

TEST(AccentColorCodeTest, TheCodeIsSixCapitalDigitsPaddedWithoutAlpha) {
    EXPECT_EQ(hexOfColor(QColor(0, 0, 15)), QStringLiteral("00000F"));
    EXPECT_EQ(hexOfColor(QColor::fromRgba(0x20ABCDEF)), QStringLiteral("ABCDEF"));
    EXPECT_EQ(cleanAccentCode(QStringLiteral("#1a2B3C")), QStringLiteral("1A2B3C"));
    // Cleaning is more lenient than parsing: it drops inner blanks and cuts after the sixth digit,
    // so text that colorFromHex() would refuse can still become a full code.
    EXPECT_EQ(cleanAccentCode(QStringLiteral(" 1A 2B 3C 4D")), QStringLiteral("1A2B3C"));
    EXPECT_EQ(cleanAccentCode(QStringLiteral("##")), QString());
}

TEST(AccentColorHsvTest, GreysAndPrimariesGoThereAndBack) {
    // A grey has no hue of its own, so 0 is the agreed value. All 256 greys are tried because k /
    // 255 has to round back to exactly k.
    for (int k = 0; k <= 255; ++k) {
        const QColor grey(k, k, k);
        const HsvColor hsv = HsvColor::fromColor(grey);
        EXPECT_EQ(hsv.hue, 0) << k;
        EXPECT_EQ(hsv.saturation, 0) << k;
        EXPECT_EQ(hsv.toColor(), grey) << k;
    }
    // The six corners of the colour circle, 60 degrees apart, where one or two channels are full
    // and the others are zero.
    const struct {
        QRgb rgb;
        double hue;
    } primaries[] = {{0xFFFF0000, 0},   {0xFFFFFF00, 60},  {0xFF00FF00, 120},
                     {0xFF00FFFF, 180}, {0xFF0000FF, 240}, {0xFFFF00FF, 300}};
    for (const auto& p : primaries) {
        const HsvColor hsv = HsvColor::fromColor(QColor::fromRgba(p.rgb));
        EXPECT_DOUBLE_EQ(hsv.hue, p.hue);
        EXPECT_DOUBLE_EQ(hsv.saturation, 1);
        EXPECT_DOUBLE_EQ(hsv.value, 1);
        EXPECT_EQ(hsv.toColor(), QColor::fromRgba(p.rgb));
    }
    // Every emitted value is an 8-bit colour: the nearest step of each channel.
    EXPECT_EQ((HsvColor{1, 359.9, 1, 0.02}.toColor()), QColor(5, 0, 0));
}

// Collects what a picker reports: the size of the list counts the reports, and its last entry is
// the colour the owner of the picker was given last.
class AccentPickerTest : public ::testing::Test {
protected:
    QList<QColor> emitted;
    std::function<void(const QColor&)> record = [this](const QColor& c) { emitted.append(c); };
};

TEST_F(AccentPickerTest, ThePanelsEndsStopShortOfWrappingAndOfBlack) {
    AccentColorPanel panel(QColor(200, 40, 40), record);
    // The strip maps 200 units to 360 degrees, so its end would be 360, the same red as 0. The cap
    // of 359.9 keeps the marker from jumping to the other end.
    panel.pickHue(QPointF(10, 200));
    EXPECT_DOUBLE_EQ(panel.hsv().hue, 359.9);
    panel.pickHue(QPointF(10, 900));
    EXPECT_DOUBLE_EQ(panel.hsv().hue, 359.9);
    // Left of the square and below it: saturation is clamped to 0, and brightness stops at 0.02
    // because black would lose both hue and saturation.
    panel.pickSquare(QPointF(-40, 260));
    EXPECT_DOUBLE_EQ(panel.hsv().saturation, 0);
    EXPECT_DOUBLE_EQ(panel.hsv().value, 0.02);
    panel.pickSquare(QPointF(100, 0));
    EXPECT_DOUBLE_EQ(panel.hsv().saturation, 0.5);
    EXPECT_DOUBLE_EQ(panel.hsv().value, 1);
    // Four picks give four reports, even though the second one left the hue at 359.9.
    ASSERT_EQ(emitted.size(), 4);
    EXPECT_EQ(emitted.last(), panel.hsv().toColor());

    // A press on the square as the user makes it: the top right corner is the pure hue.
    panel.show();
    QWidget* square = panel.findChild<QWidget*>(QStringLiteral("accentSquare"));
    panel.pickHue(QPointF(0, 0));
    // The last pixel column is 199 of 200, a saturation of 0.995. The weaker channels become 255 *
    // 0.005 = 1.275, rounded to 1, hence 255, 1, 1 and not a pure red.
    QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(square->width() - 1, 0));
    EXPECT_EQ(emitted.last(), QColor(255, 1, 1));
}

TEST_F(AccentPickerTest, TheWheelTurnsClockwiseFromTheRightAndPicksTheRimOutside) {
    // With a size of 200 the centre is at (100, 100). As y grows downwards, the angle runs
    // clockwise: the bottom (100, 200) is 90 degrees and (150, 150) is 45.
    AccentColorWheel wheel(QColor(255, 0, 0), record, 200);
    const struct {
        QPointF at;
        double hue;
    } cases[] = {{{200, 100}, 0}, {{100, 200}, 90}, {{0, 100}, 180}, {{100, 0}, 270}, {{150, 150}, 45}};
    for (const auto& c : cases) {
        wheel.pick(c.at);
        EXPECT_NEAR(wheel.hsv().hue, c.hue, 1e-9) << c.at.x() << "," << c.at.y();
    }
    // Three radii from the centre: the direction still gives the hue, while the saturation is held
    // at 1.
    wheel.pick(QPointF(400, 100));
    EXPECT_DOUBLE_EQ(wheel.hsv().saturation, 1);
    EXPECT_DOUBLE_EQ(wheel.hsv().hue, 0);
    wheel.setValue(0);
    EXPECT_DOUBLE_EQ(wheel.hsv().value, 0.02);
    EXPECT_DOUBLE_EQ(wheel.slider()->params().min, 0.02);
    // The slider's left end, dragged there by the user.
    wheel.setValue(1);
    // The wheel sits in no layout, so it needs a size of its own before the slider has a left end
    // to click on.
    wheel.resize(wheel.sizeHint());
    wheel.show();
    QTest::mouseClick(wheel.slider(), Qt::LeftButton, {}, QPoint(0, wheel.slider()->height() / 2));
    EXPECT_DOUBLE_EQ(wheel.hsv().value, 0.02);
    // Black typed elsewhere: the slider shows its minimum.
    wheel.setColor(QColor(0, 0, 0));
    // The colour's brightness is 0, below the slider's range, so the slider has to be given 0.02
    // instead.
    EXPECT_DOUBLE_EQ(wheel.slider()->params().value, 0.02);
}

// An RGB grey cannot carry a hue. If the picker rebuilt its state from the colour it has just
// reported, the hue chosen at saturation 0 would fall back to 0 with the echo, so a colour equal
// to its own must leave the state alone.
TEST_F(AccentPickerTest, TheEchoOfItsOwnChangeKeepsAHueChosenAtZeroSaturation) {
    AccentColorPanel panel(QColor(128, 128, 128), record);
    panel.pickSquare(QPointF(0, 100));  // saturation 0: a grey
    panel.pickHue(QPointF(0, 50));      // hue 90 on that grey
    ASSERT_DOUBLE_EQ(panel.hsv().hue, 90);
    panel.setColor(emitted.last());  // the skin hands the grey back
    EXPECT_DOUBLE_EQ(panel.hsv().hue, 90);
    // A colour from outside re-seeds; a grey re-seeds with hue 0 and saturation 0.
    panel.setColor(QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(panel.hsv().hue, 240);
    panel.setColor(QColor(90, 90, 90));
    EXPECT_DOUBLE_EQ(panel.hsv().hue, 0);
    EXPECT_DOUBLE_EQ(panel.hsv().saturation, 0);

    AccentColorWheel wheel(QColor(128, 128, 128), record, 200);
    wheel.pick(QPointF(100, 100));
    wheel.pick(QPointF(100, 100));
    wheel.setColor(emitted.last());
    // Red differs from the wheel's own grey, so it is taken as a colour from outside and moves the
    // marker from the centre to the rim.
    wheel.setColor(QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(wheel.hsv().saturation, 1);
}

class AccentDialogTest : public ::testing::Test {
protected:
    AccentColorDialog* open() {
        auto* dialog = showAccentColorDialog(w.stack, w.container.get());
        drainEvents();
        return dialog;
    }
    // Accent writes are delayed, so the pending one is forced out first. The reload then reads
    // what is really on disk and not the values held in memory.
    std::optional<std::int64_t> storedAccent(const QString& skinId = QStringLiteral("torvelina")) {
        w.skins().writePendingAccent();
        return w.prefs.reload()->getInt(QStringLiteral("player_skin_accent_") + skinId);
    }
    static void type(QLineEdit* field, const QString& text) {
        // With the old text selected, the first key replaces it; otherwise the new digits would be
        // added to the old code.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        drainEvents();
    }

    AppearanceTestWindow w;
};

TEST_F(AccentDialogTest, ATypedCodeRecoloursAtOnceAndCancelWithoutAnOwnAccentRemovesIt) {
    // No accent of the user's own exists here, so this is the skin's colour, which is not stored
    // under the accent key.
    const QColor builtIn = w.skins().state().accent;
    AccentColorDialog* dialog = open();
    EXPECT_EQ(dialog->codeField()->text(), hexOfColor(builtIn));
    type(dialog->codeField(), QStringLiteral("1a2b3"));
    EXPECT_EQ(w.skins().state().accent, builtIn);  // incomplete: nothing stored
    QTest::keyClicks(dialog->codeField(), QStringLiteral("c"));
    EXPECT_EQ(w.skins().state().accent, QColor(0x1A, 0x2B, 0x3C));
    // The stored number is ARGB with full alpha, hence the FF in front of the six digits.
    EXPECT_EQ(storedAccent(), std::int64_t(0xFF1A2B3C));
    // A typed grey re-seeds the picker in use with hue 0 and saturation 0.
    type(dialog->codeField(), QStringLiteral("808080"));
    // The first field is alpha, followed by hue, saturation and brightness; 0x80 is 128 of 255.
    EXPECT_EQ(dialog->colorPanel()->hsv(), (HsvColor{1, 0, 0, 128 / 255.0}));
    // Picks leave a code being typed alone.
    dialog->colorPanel()->pickSquare(QPointF(200, 0));
    // The field still has the focus from typing, and a pick that rewrote it would pull the text
    // from under the user.
    EXPECT_EQ(dialog->codeField()->text(), QStringLiteral("808080"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(w.skins().state().accent, builtIn);
    // The entry has to be gone: storing the built-in colour instead would turn it into an accent
    // of the user's own.
    EXPECT_FALSE(storedAccent().has_value());
}

TEST_F(AccentDialogTest, APastedCodeWithItsHashStaysWholeAndApplies) {
    AccentColorDialog* dialog = open();
    dialog->codeField()->setFocus();
    dialog->codeField()->selectAll();
    // Seven characters at once. A limit of six applied before the hash is removed would cut off
    // the final C and leave an incomplete code.
    dialog->codeField()->insert(QStringLiteral("#1A2B3C"));  // as a paste does
    drainEvents();
    EXPECT_EQ(dialog->codeField()->text(), QStringLiteral("1A2B3C"));
    EXPECT_EQ(w.skins().state().accent, QColor(0x1A, 0x2B, 0x3C));
}

TEST_F(AccentDialogTest, CancelRestoresTheOwnAccentOfTheOpeningAndSkinsOwnRemovesIt) {
    // Set before the dialog opens, because the state at opening is what Cancel goes back to.
    w.skins().setAccent(QColor(0, 128, 255));
    AccentColorDialog* dialog = open();
    dialog->setMode(AccentColorDialog::Mode::wheel);
    dialog->colorWheel()->pick(QPointF(100, 200));
    // Nobody is typing here, so the field follows the pick.
    EXPECT_EQ(dialog->codeField()->text(), hexOfColor(w.skins().state().accent));
    EXPECT_NE(w.skins().state().accent, QColor(0, 128, 255));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(storedAccent(), std::int64_t(0xFF0080FF));
    EXPECT_EQ(w.skins().state().accent, QColor(0, 128, 255));

    dialog = open();
    // Unlike Cancel, this drops the stored accent even though there was one when the dialog
    // opened.
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(storedAccent().has_value());
    EXPECT_FALSE(w.skins().hasOwnAccent());
}

TEST_F(AccentDialogTest, CancelUnderMonochromeRestoresTheStoredAccentNotTheGrey) {
    w.skins().setAccent(QColor(0, 128, 255));
    // From here the accent in the skin's state is a grey, while the stored one is still 0080FF. A
    // dialog that remembered the visible colour would write the grey back on Cancel.
    w.skins().setMonochrome(true);
    AccentColorDialog* dialog = open();
    dialog->colorPanel()->pickSquare(QPointF(150, 20));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(storedAccent(), std::int64_t(0xFF0080FF));
    // Leaving monochrome brings the user's own accent back into view, which shows that it was not
    // just the stored number that survived.
    w.skins().setMonochrome(false);
    EXPECT_EQ(w.skins().state().accent, QColor(0, 128, 255));
}

TEST_F(AccentDialogTest, ClickingOutsideKeepsWhatWasPicked) {
    // A QPointer turns null when the dialog is deleted, so the check after the click works whether
    // closing hides the dialog or destroys it.
    QPointer<AccentColorDialog> dialog = open();
    dialog->colorPanel()->pickSquare(QPointF(200, 0));
    const QColor picked = w.skins().state().accent;
    // The dialog's own widget receives the click: a point in its corner lies outside the visible
    // card and closes it, keeping the colour.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    drainEvents();
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(w.skins().state().accent, picked);
    EXPECT_EQ(storedAccent(), std::int64_t(picked.rgba()));
}

TEST(SkinNotifierAccentWrites, ADragIsPublishedAtEveryStepAndWrittenAtMostOncePerInterval) {
    testing::TempPreferences prefs;
    SkinNotifier notifier(prefs.store);
    int published = 0;
    Subscription counting = notifier.listen([&](const PlayerSkin&) { ++published; });
    // The event loop does not run between the steps, so the twenty notifications have to be sent
    // from within setAccent(), and no delayed write can happen in between.
    for (int i = 1; i <= 20; ++i) notifier.setAccent(QColor(i, 0, 0));
    EXPECT_EQ(published, 20);
    EXPECT_EQ(notifier.state().accent, QColor(20, 0, 0));
    EXPECT_EQ(notifier.ownAccent(), QColor(20, 0, 0));
    // The first step is on disk at once, the last one once the interval has passed.
    EXPECT_EQ(prefs.reload()->getInt(QStringLiteral("player_skin_accent_torvelina")),
              std::int64_t(0xFF010000));
    // 0x14 is 20, the last step. The wait turns the event loop so that the delayed write can run,
    // and the file is read anew on every try.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return prefs.reload()->getInt(QStringLiteral("player_skin_accent_torvelina")) ==
                   std::int64_t(0xFF140000);
        },
        2000));
}

}  // namespace
}  // namespace torvelina::player
