// The studio graph's painter into a picture: too small a canvas draws nothing, visuals off leave
// out the glows, the spectrum and the halo but keep the curve and the nodes; its inputs compare
// the model by identity, the spectrum by version and numbers with NaN as a change; each graph
// keeps its own pictures.

#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph.h"

#include "platform/state/provider_container.h"
#include "support/drain_events.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using Geometry = ParametricEqGeometry;

std::shared_ptr<const ParametricEqVisualModel> oneBoost() {
    return std::make_shared<ParametricEqVisualModel>(ParametricEqVisualModel::of(
        {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0, 6.0, 1.0, 1.0, true}}));
}

ParametricEqGraphInputs playing(bool visualsOn) {
    ParametricEqGraphInputs in;
    in.model = oneBoost();
    in.selectedNodeId = QStringLiteral("fluid_1");
    QList<double> spectrum;
    for (int i = 0; i < 64; ++i) spectrum.append(0.6);
    in.spectrum = spectrum;
    in.peakHold = QList<double>(64, 0.97);
    in.signalLevel = 0.8;
    in.signalFlash = 0.5;
    in.visualsOn = visualsOn;
    in.title = QStringLiteral("ONE  ·  1");
    return in;
}

QImage painted(QSize size, const ParametricEqGraphInputs& in, ParametricEqGraphPictures& pictures) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, QSizeF(size), in, pictures);
    return image;
}

QImage painted(QSize size, const ParametricEqGraphInputs& in) {
    ParametricEqGraphPictures pictures;
    return painted(size, in, pictures);
}

long long alphaIn(const QImage& image, const QRect& area) {
    long long sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += qAlpha(image.pixel(x, y));
    return sum;
}

int litPixels(const QImage& image, const QRect& area) {
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) lit += qAlpha(image.pixel(x, y)) > 8 ? 1 : 0;
    return lit;
}

TEST(ParametricEqGraphPainterTest, ACanvasOf60By40DrawsNothing) {
    const QImage image = painted(QSize(60, 40), playing(true));
    EXPECT_EQ(litPixels(image, image.rect()), 0);
}

TEST(ParametricEqGraphPainterTest, VisualsOffLeaveOutSpectrumGlowAndHaloButKeepCurveAndNodes) {
    const QSize size(800, 400);
    const QImage on = painted(size, playing(true));
    const QImage off = painted(size, playing(false));
    const QRectF rect = Geometry::graphRect(QSizeF(size));
    // The spectrum stands at 0.6 of 0.68 of the height in the high frequencies, far from the boost.
    const int spectrumY = int(rect.bottom() - 0.6 * 0.68 * rect.height());
    const QRect highs(int(Geometry::frequencyToX(rect, 12000)), spectrumY - 3, 20, 6);
    EXPECT_GT(litPixels(on, highs), 20) << "the spectrum line";
    // Red clip ticks at 0.97.
    const int tickY = int(std::round(rect.bottom() - 0.97 * 0.68 * rect.height()));
    const QColor tick = on.pixelColor(int(std::round(rect.left() + 60 * rect.width() / 63)), tickY);
    EXPECT_GT(tick.red(), tick.blue() + 40) << "a held clip is a red tick";
    // Off: under the spectrum's line, only the grid's faint lines.
    int brightOff = 0;
    for (int x = highs.left(); x <= highs.right(); ++x)
        for (int y = highs.top(); y <= highs.bottom(); ++y) brightOff += off.pixelColor(x, y).lightness() > 120 ? 1 : 0;
    EXPECT_EQ(brightOff, 0) << "no spectrum with visuals off";
    // The halo lies 13..19 px around the selected node; off, that ring is empty.
    const QPointF node(Geometry::frequencyToX(rect, 1000), Geometry::gainY(rect, 6.0));
    const QRect halo(int(node.x()) + 13, int(node.y()) + 13, 4, 4);
    EXPECT_GT(alphaIn(on, halo), alphaIn(off, halo) + 16 * 20) << "the halo and glows around the selected node";
    // Both keep the curve at the boost and the node's gold body.
    EXPECT_GT(off.pixelColor(node.toPoint()).red(), 150);
    EXPECT_GT(litPixels(off, QRect(int(Geometry::frequencyToX(rect, 300)), int(rect.top()), 1, int(rect.height()))), 5);
}

// The music moves the spectrum, the level and the flash on every frame; the curves' pictures are
// made once per shape and strength step, so a second pass over the same range makes none, while
// an edit of the curve does.
TEST(ParametricEqGraphPainterTest, FramesOfSoundLayDownKeptPicturesAndAnEditMakesNewOnes) {
    const QSize size(900, 360);
    ParametricEqGraphInputs in = playing(true);
    in.isBassEnabled = true;
    in.bassAmount = 0.6;
    in.isCrystalEnabled = true;
    in.crystalAmount = 0.5;
    const auto sweep = [&](int pass) {
        for (int frame = 0; frame <= 10; ++frame) {
            QList<double> spectrum;
            for (int i = 0; i < 64; ++i) spectrum.append(0.5 + 0.4 * std::sin(0.2 * i + frame + pass));
            in.spectrum = spectrum;
            in.signalLevel = frame / 10.0;
            in.signalFlash = 1.0 - frame / 10.0;
            in.crystalFlash = frame / 10.0;
            painted(size, in);
        }
    };
    sweep(0);
    const int made = graphGlowPicturesMade();
    sweep(1);
    EXPECT_EQ(graphGlowPicturesMade(), made) << "frames of sound blur nothing new";
    in.model = std::make_shared<ParametricEqVisualModel>(ParametricEqVisualModel::of(
        {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 2000.0, -4.0, 1.0, 1.0, true}}));
    painted(size, in);
    EXPECT_GT(graphGlowPicturesMade(), made) << "an edited curve gets its own pictures";
}

TEST(ParametricEqGraphPainterTest, InputsCompareTheModelByIdentityAndNaNAsAChange) {
    const ParametricEqGraphInputs a = playing(true);
    ParametricEqGraphInputs b = a;
    EXPECT_EQ(a, b);
    b.model = oneBoost();  // equal content, a new model
    EXPECT_NE(a, b);
    b = a;
    b.spectrumVersion = a.spectrumVersion + 1;
    EXPECT_NE(a, b);
    b = a;
    b.signalLevel = std::nan("");
    ParametricEqGraphInputs c = b;
    EXPECT_NE(b, c) << "NaN is never steady";
    b = a;
    b.title = QStringLiteral("OTHER");
    EXPECT_NE(a, b);
}

// A graph on screen, with no providers behind it.
struct ShownGraph {
    ShownGraph() {
        graph.resize(600, 300);
        graph.show();
    }
    ProviderContainer container;
    ParametricEqGraph graph{&container};
};

TEST(ParametricEqGraphPainterTest, TheGraphRepaintsOnlyWhenItsInputsChange) {
    ShownGraph shown;
    ParametricEqGraph& graph = shown.graph;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const ParametricEqGraphInputs in = playing(true);
    graph.setInputs(in);
    testing_support::drainEvents();
    const long long paints = graph.paints();
    graph.setInputs(in);
    testing_support::drainEvents();
    EXPECT_EQ(graph.paints(), paints) << "the same inputs";
    ParametricEqGraphInputs next = in;
    ++next.spectrumVersion;
    graph.setInputs(next);
    testing_support::drainEvents();
    EXPECT_EQ(graph.paints(), paints + 1) << "a new spectrum version";
}

// A switched-off document fades the graph to 30 % over 170 ms, and a switched-on one back.
TEST(ParametricEqGraphPainterTest, TheGraphFadesTo30PercentOver170MsWhenTheDocumentIsOff) {
    ShownGraph shown;
    ParametricEqGraph& graph = shown.graph;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.setDimmed(true);
    EXPECT_GT(graph.contentOpacity(), 0.9) << "a fade, not a jump";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(graph.contentOpacity() - 0.3) < 1e-9; }, 1000));
    graph.setDimmed(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(graph.contentOpacity() - 1.0) < 1e-9; }, 1000));
}

// Two graphs of different sizes painting in turn: each draws its grid once and keeps it.
TEST(ParametricEqGraphPainterTest, TwoGraphsOfDifferentSizesKeepTheirOwnPictures) {
    ParametricEqGraphPictures wide, small;
    ParametricEqGraphInputs quiet = playing(true);
    quiet.spectrum.reset();
    QImage wideFirst, wideAgain;
    for (int frame = 0; frame < 3; ++frame) {
        (frame == 0 ? wideFirst : wideAgain) = painted(QSize(800, 400), quiet, wide);
        painted(QSize(500, 260), playing(true), small);
    }
    EXPECT_EQ(wide.gridsDrawn, 1);
    EXPECT_EQ(small.gridsDrawn, 1);
    EXPECT_EQ(wideAgain, wideFirst) << "the kept grid draws as the first one did";
    EXPECT_TRUE(wide.spectrum.image().isNull()) << "no spectrum painted here";
    EXPECT_FALSE(small.spectrum.image().isNull());
}

}  // namespace
