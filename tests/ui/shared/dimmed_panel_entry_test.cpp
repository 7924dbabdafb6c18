// The shared mechanics of the window's dialogs: the dimmed page, the centred panel and the ways
// out beside it.

#include "app/shared/widgets/dimmed_panel_entry.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Makes the base class testable: dismiss() counts instead of closing, so one probe can be
// dismissed repeatedly, and closeEntry is made public.
class Probe : public DimmedPanelEntry {
public:
    explicit Probe(QSize panelSize, int dimAlpha = 140)
        : DimmedPanelEntry(
              Look(QStringLiteral("probe-panel"), Qt::darkGray, Qt::white).withDimAlpha(dimAlpha)) {
        // With a fixed panel size the expected positions depend only on the size of the entry.
        panel()->setFixedSize(panelSize);
        resize(600, 400);
        show();
    }
    void dismiss() override { ++dismissals; }
    using DimmedPanelEntry::closeEntry;
    int dismissals = 0;
};

TEST(DimmedPanelEntryTest, AClickBesideThePanelOrEscapeDismissesAndAClickOnItDoesNot) {
    Probe probe(QSize(200, 100));
    QTest::mouseClick(&probe, Qt::LeftButton, {}, probe.panel()->geometry().center());
    QTest::keyClick(&probe, Qt::Key_A);
    // Neither a click inside the panel nor a key other than Escape may count.
    EXPECT_EQ(probe.dismissals, 0);

    QTest::mouseClick(&probe, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(probe.dismissals, 1);
    QTest::keyClick(&probe, Qt::Key_Escape);
    EXPECT_EQ(probe.dismissals, 2);
}

TEST(DimmedPanelEntryTest, ThePanelStaysCentredAndNeverRisesAboveTheTop) {
    Probe probe(QSize(200, 100));
    // Half of the space left over: (600 - 200) / 2 = 200 across and (400 - 100) / 2 = 150 down.
    EXPECT_EQ(probe.panel()->geometry(), QRect(200, 150, 200, 100));
    probe.resize(1000, 700);
    EXPECT_EQ(probe.panel()->geometry(), QRect(400, 300, 200, 100));

    Probe tall(QSize(200, 500));
    // Centring would give (400 - 500) / 2 = -50; the position is held at 0 so that the top of the
    // panel stays reachable.
    EXPECT_EQ(tall.panel()->pos(), QPoint(200, 0));
}

TEST(DimmedPanelEntryTest, ThePageBesideThePanelIsDimmed) {
    for (const int alpha : {140, 150}) {
        Probe probe(QSize(200, 100), alpha);
        QImage image(probe.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Without flags neither the window background nor the children are drawn, so the pixel
        // holds just what the entry paints: black with the chosen alpha over transparency.
        probe.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 0, alpha));
    }
}

TEST(DimmedPanelEntryTest, ClosingHidesTheEntryOnceAndDeletesItLater) {
    QPointer<Probe> probe = new Probe(QSize(200, 100));
    EXPECT_TRUE(probe->closeEntry());
    EXPECT_TRUE(probe->isHidden());
    // The entry still exists because deletion is deferred, so a second close is possible and must
    // report that nothing was left to do.
    EXPECT_FALSE(probe->closeEntry());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(probe.isNull());
}

}  // namespace
}  // namespace torvelina
